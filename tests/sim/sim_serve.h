// What the by-hand simulator programs share: the transport options (--tcp [port], --rtu, --ascii,
// --address N, --baud N) and serving a simulated device until SIGINT or SIGTERM, logging requests.
#pragma once

#include "tests/sim/sim_controller.h"

struct SimServeOptions {
    enum Mode { kNone, kTcp, kRtu, kAscii } mode = kNone;
    int port = 1502;
    int baud = 0;
    int address = 1;
};

// Takes the transport option at argv[i] and its value, leaving i on the last one used; false when
// argv[i] is not one (--baud counts only when withBaud).
bool TakeServeOption(int argc, char** argv, int& i, SimServeOptions& options, bool withBaud);
// A mode chosen, address 1..247, port 0..65535, baud not negative.
bool ServeOptionsValid(const SimServeOptions& options);

struct SimServeText {
    const char* device;      // "simulated controller": start of the listening line
    bool logUnit;            // request lines name the unit
    bool portListHint;       // on a pseudo-terminal, say how the programs find it
};

// Serves sim as options say until interrupted; the exit code (1 when it cannot start).
int ServeUntilInterrupted(CSimController& sim, const SimServeOptions& options, const SimServeText& text);
