// Serves a simulated RTU by hand, so the configuration tool can be tried without a device:
//   sim_rtu --tcp [port]            Modbus TCP on 127.0.0.1 (default port 1502)
//   sim_rtu --rtu|--ascii           Modbus RTU or ASCII on a new pseudo-terminal
// Options: --address N (default 1), --type NAME (device type name). Runs until interrupted.
#include <cstdio>
#include <cstring>

#include "tests/sim/sim_rtu.h"
#include "tests/sim/sim_serve.h"

namespace {

int Usage() {
    fprintf(stderr, "usage: sim_rtu --tcp [port] | --rtu | --ascii  [--address N] [--type NAME]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    SimServeOptions options;
    const char* type = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (TakeServeOption(argc, argv, i, options, false)) continue;
        const bool hasValue = i + 1 < argc && argv[i + 1][0] != '-';
        if (!strcmp(argv[i], "--type") && hasValue) {
            type = argv[++i];
        } else {
            return Usage();
        }
    }
    if (!ServeOptionsValid(options)) return Usage();
    CSimController sim(static_cast<uint8_t>(options.address));
    CSimRtu rtu(sim);
    if (type) rtu.With([type](SimRtuState& s) { return s.typeName = type, 0; });
    return ServeUntilInterrupted(sim, options, {"simulated RTU", false, false});
}
