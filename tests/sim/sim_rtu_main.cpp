// Serves a simulated RTU by hand, so the configuration tool can be tried without a device:
//   sim_rtu --tcp [port]            Modbus TCP on 127.0.0.1 (default port 1502)
//   sim_rtu --rtu|--ascii           Modbus RTU or ASCII on a new pseudo-terminal
// Options: --address N (default 1), --type NAME (device type name). Runs until interrupted.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include "tests/sim/sim_rtu.h"
#include "tests/sim/sim_servers.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

int Usage() {
    fprintf(stderr, "usage: sim_rtu --tcp [port] | --rtu | --ascii  [--address N] [--type NAME]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    enum { kNone, kTcp, kRtu, kAscii } mode = kNone;
    int port = 1502, address = 1;
    const char* type = nullptr;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        const bool hasValue = i + 1 < argc && argv[i + 1][0] != '-';
        if (!strcmp(a, "--tcp")) {
            mode = kTcp;
            if (hasValue) port = atoi(argv[++i]);
        } else if (!strcmp(a, "--rtu")) {
            mode = kRtu;
        } else if (!strcmp(a, "--ascii")) {
            mode = kAscii;
        } else if (!strcmp(a, "--address") && hasValue) {
            address = atoi(argv[++i]);
        } else if (!strcmp(a, "--type") && hasValue) {
            type = argv[++i];
        } else {
            return Usage();
        }
    }
    if (mode == kNone || address < 1 || address > 247 || port < 0 || port > 65535) return Usage();
    signal(SIGINT, OnSignal);
    signal(SIGTERM, OnSignal);
    CSimController sim(static_cast<uint8_t>(address));
    CSimRtu rtu(sim);
    if (type) rtu.With([type](SimRtuState& s) { return s.typeName = type, 0; });
    std::unique_ptr<CSimServer> server;
    if (mode == kTcp) {
        auto tcp = std::make_unique<CSimTcpServer>(sim);
        if (!tcp->Start(port)) {
            fprintf(stderr, "cannot listen on 127.0.0.1:%d\n", port);
            return 1;
        }
        printf("simulated RTU %d: Modbus TCP on 127.0.0.1:%d\n", address, tcp->Port());
        server = std::move(tcp);
    } else {
        auto serial = std::make_unique<CSimSerialServer>(
            sim, mode == kRtu ? CSimSerialServer::kRtu : CSimSerialServer::kAscii, 0);
        if (!serial->Start()) {
            fprintf(stderr, "cannot create a pseudo-terminal\n");
            return 1;
        }
        printf("simulated RTU %d: Modbus %s on %s\n", address, mode == kRtu ? "RTU" : "ASCII", serial->Path().c_str());
        server = std::move(serial);
    }
    fflush(stdout);
    size_t seen = 0;
    while (!g_stop) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        auto log = sim.RequestLog();
        for (; seen < log.size(); ++seen)
            printf("request function %d, %zu bytes\n", log[seen].pdu.empty() ? 0 : log[seen].pdu[0], log[seen].pdu.size());
        fflush(stdout);
    }
    server->Stop();
    return 0;
}
