// Serves a simulated controller by hand, so the programs can be tried without a device:
//   sim_controller --tcp [port]            Modbus TCP on 127.0.0.1 (default port 1502)
//   sim_controller --rtu|--ascii [--baud N] Modbus RTU or ASCII on a new pseudo-terminal
// Options: --address N (default 1), --cpu N (CPU type, default 3), --password TEXT (the online
// password; the controller starts locked). Runs until interrupted.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "platform/serial_port_list.h"
#include "tests/sim/sim_plc.h"
#include "tests/sim/sim_servers.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

int Usage() {
    fprintf(stderr,
            "usage: sim_controller --tcp [port] | --rtu | --ascii  [--baud N] [--address N] [--cpu N]\n"
            "                      [--password TEXT]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    enum { kNone, kTcp, kRtu, kAscii } mode = kNone;
    int port = 1502, baud = 0, address = 1, cpu = 3;
    std::string password;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        bool hasValue = i + 1 < argc && argv[i + 1][0] != '-';
        if (!strcmp(a, "--tcp")) {
            mode = kTcp;
            if (hasValue) port = atoi(argv[++i]);
        } else if (!strcmp(a, "--rtu")) {
            mode = kRtu;
        } else if (!strcmp(a, "--ascii")) {
            mode = kAscii;
        } else if (!strcmp(a, "--baud") && hasValue) {
            baud = atoi(argv[++i]);
        } else if (!strcmp(a, "--address") && hasValue) {
            address = atoi(argv[++i]);
        } else if (!strcmp(a, "--cpu") && hasValue) {
            cpu = atoi(argv[++i]);
        } else if (!strcmp(a, "--password") && hasValue) {
            password = argv[++i];
        } else {
            return Usage();
        }
    }
    if (mode == kNone || address < 1 || address > 247 || port < 0 || port > 65535 || baud < 0 ||
        cpu < 0 || cpu >= GetCpuTypeCount() || password.size() > kOnlinePasswordLength)
        return Usage();
    signal(SIGINT, OnSignal);
    signal(SIGTERM, OnSignal);
    CSimController sim(static_cast<uint8_t>(address));
    CSimPlc plc(sim);
    plc.With([cpu](SimPlcState& state) { return state.cpuType = cpu; });
    if (!password.empty()) plc.SetPassword(password);
    std::unique_ptr<CSimServer> server;
    if (mode == kTcp) {
        auto tcp = std::make_unique<CSimTcpServer>(sim);
        if (!tcp->Start(port)) {
            fprintf(stderr, "cannot listen on 127.0.0.1:%d\n", port);
            return 1;
        }
        printf("simulated controller %d: Modbus TCP on 127.0.0.1:%d\n", address, tcp->Port());
        server = std::move(tcp);
    } else {
        auto serial = std::make_unique<CSimSerialServer>(
            sim, mode == kRtu ? CSimSerialServer::kRtu : CSimSerialServer::kAscii, baud);
        if (!serial->Start()) {
            fprintf(stderr, "cannot create a pseudo-terminal\n");
            return 1;
        }
        printf("simulated controller %d: Modbus %s on %s\n", address, mode == kRtu ? "RTU" : "ASCII",
               serial->Path().c_str());
        printf("start the program with %s=%s to find it in the port list (COM161 and up)\n",
               kSerialPortsVariable, serial->Path().c_str());
        server = std::move(serial);
    }
    fflush(stdout);
    size_t seen = 0;
    while (!g_stop) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        auto log = sim.RequestLog();
        for (; seen < log.size(); ++seen) {
            printf("request unit %d function %d, %zu bytes\n", log[seen].unit,
                   log[seen].pdu.empty() ? 0 : log[seen].pdu[0], log[seen].pdu.size());
        }
        fflush(stdout);
    }
    server->Stop();
    return 0;
}
