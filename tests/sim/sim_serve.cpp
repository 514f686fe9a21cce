// Transport options and the serve loop of the by-hand simulator programs.
#include "tests/sim/sim_serve.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include "platform/serial_port_list.h"
#include "tests/sim/sim_servers.h"

namespace {

// A signal handler may write a volatile sig_atomic_t, so OnSignal only sets this flag. The serve
// loop polls it and does the printing and joining outside the handler.
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

}  // namespace

bool TakeServeOption(int argc, char** argv, int& i, SimServeOptions& options, bool withBaud) {
    const char* a = argv[i];
    // A next argument that begins with '-' is taken as another option, not as a value: "--tcp
    // --address 3" keeps port 1502 and sets address 3.
    const bool hasValue = i + 1 < argc && argv[i + 1][0] != '-';
    if (!strcmp(a, "--tcp")) {
        options.mode = SimServeOptions::kTcp;
        if (hasValue) options.port = atoi(argv[++i]);
    } else if (!strcmp(a, "--rtu")) {
        options.mode = SimServeOptions::kRtu;
    } else if (!strcmp(a, "--ascii")) {
        options.mode = SimServeOptions::kAscii;
    } else if (withBaud && !strcmp(a, "--baud") && hasValue) {
        options.baud = atoi(argv[++i]);
    } else if (!strcmp(a, "--address") && hasValue) {
        options.address = atoi(argv[++i]);
    } else {
        // i has not moved here, so the caller can still try argv[i] as an option of its own.
        return false;
    }
    return true;
}

bool ServeOptionsValid(const SimServeOptions& options) {
    // atoi gives 0 for text that is not a number, so "--address abc" is turned down by the lower
    // bound of 1. Zero stays valid for the port (any free one) and for the baud rate (no pacing).
    return options.mode != SimServeOptions::kNone && options.address >= 1 && options.address <= 247 &&
           options.port >= 0 && options.port <= 65535 && options.baud >= 0;
}

int ServeUntilInterrupted(CSimController& sim, const SimServeOptions& options, const SimServeText& text) {
    signal(SIGINT, OnSignal);
    signal(SIGTERM, OnSignal);
    std::unique_ptr<CSimServer> server;
    if (options.mode == SimServeOptions::kTcp) {
        auto tcp = std::make_unique<CSimTcpServer>(sim);
        if (!tcp->Start(options.port)) {
            fprintf(stderr, "cannot listen on 127.0.0.1:%d\n", options.port);
            return 1;
        }
        // The port is asked of the server, since options.port may be 0.
        printf("%s %d: Modbus TCP on 127.0.0.1:%d\n", text.device, options.address, tcp->Port());
        server = std::move(tcp);
    } else {
        const bool rtu = options.mode == SimServeOptions::kRtu;
        auto serial = std::make_unique<CSimSerialServer>(sim, rtu ? CSimSerialServer::kRtu : CSimSerialServer::kAscii,
                                                         options.baud);
        if (!serial->Start()) {
            fprintf(stderr, "cannot create a pseudo-terminal\n");
            return 1;
        }
        printf("%s %d: Modbus %s on %s\n", text.device, options.address, rtu ? "RTU" : "ASCII",
               serial->Path().c_str());
        if (text.portListHint) {
            printf("start the program with %s=%s to find it in the port list (COM161 and up)\n",
                   kSerialPortsVariable, serial->Path().c_str());
        }
        server = std::move(serial);
    }
    // Output to a pipe or file is block-buffered, so without the flush a waiting script would not
    // see the listening line.
    fflush(stdout);
    // Only what is printed is kept: a device served by hand for days stays small.
    sim.SetLogCapacity(1024);
    uint64_t next = 0;
    while (!g_stop) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const uint64_t expected = next;
        const auto fresh = sim.RequestsSince(&next);
        // The difference is what the log dropped between two polls: if next goes from 10 to 1500
        // and 1024 requests come back, 466 are reported as not shown. Testing next >= expected
        // first keeps the unsigned subtraction from wrapping.
        if (next >= expected && fresh.size() < next - expected)
            printf("(%llu requests not shown)\n", static_cast<unsigned long long>(next - expected - fresh.size()));
        for (const SimRequest& r : fresh) {
            const int function = r.pdu.empty() ? 0 : r.pdu[0];
            if (text.logUnit) {
                printf("request unit %d function %d, %zu bytes\n", r.unit, function, r.pdu.size());
            } else {
                printf("request function %d, %zu bytes\n", function, r.pdu.size());
            }
        }
        if (!fresh.empty()) fflush(stdout);
    }
    // The serving thread uses sim, which belongs to the caller, so it is joined before returning.
    server->Stop();
    return 0;
}
