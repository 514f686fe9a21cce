// Serves a simulated controller by hand, so the programs can be tried without a device:
//   sim_controller --tcp [port]            Modbus TCP on 127.0.0.1 (default port 1502)
//   sim_controller --rtu|--ascii [--baud N] Modbus RTU or ASCII on a new pseudo-terminal
// Options: --address N (default 1), --cpu N (CPU type, default 3), --password TEXT (the online
// password; the controller starts locked). Runs until interrupted.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/sim/sim_plc.h"
#include "tests/sim/sim_serve.h"

namespace {

int Usage() {
    fprintf(stderr,
            "usage: sim_controller --tcp [port] | --rtu | --ascii  [--baud N] [--address N] [--cpu N]\n"
            "                      [--password TEXT]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    SimServeOptions options;
    int cpu = 3;
    std::string password;
    for (int i = 1; i < argc; ++i) {
        if (TakeServeOption(argc, argv, i, options, true)) continue;
        const char* a = argv[i];
        const bool hasValue = i + 1 < argc && argv[i + 1][0] != '-';
        if (!strcmp(a, "--cpu") && hasValue) {
            cpu = atoi(argv[++i]);
        } else if (!strcmp(a, "--password") && hasValue) {
            password = argv[++i];
        } else {
            return Usage();
        }
    }
    if (!ServeOptionsValid(options) || cpu < 0 || cpu >= GetCpuTypeCount() ||
        password.size() > kOnlinePasswordLength)
        return Usage();
    CSimController sim(static_cast<uint8_t>(options.address));
    CSimPlc plc(sim);
    plc.With([cpu](SimPlcState& state) { return state.cpuType = cpu; });
    if (!password.empty()) plc.SetPassword(password);
    return ServeUntilInterrupted(sim, options, {"simulated controller", true, true});
}
