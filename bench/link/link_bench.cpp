// Throughput of the Modbus engine against the simulated controller, beside libmodbus.
//  1. Modbus TCP on loopback with no delay between requests (the headline): writes of 120
//     registers by our engine and by a libmodbus client, in rounds of one block of each side; the
//     side that goes first alternates from round to round. Each round prints both rates, their
//     ratio (ours / libmodbus) and each side's processor time per request; the headline is the
//     median of the rounds. The simulated controller runs in a child process, so the processor
//     time is the clients' own: for the engine every thread of the process (its worker included),
//     for libmodbus the thread that calls it. Reference: ratio at least 1.00.
//  2. With --delay, the same with the product's default of 1 ms between requests (both sides
//     sleep it), reported apart: the sleep dominates it.
//  3. Modbus RTU on a pseudo-terminal paced at 115,200 baud (86.8 µs a character): a 64 KiB
//     transfer in 248-byte memory writes; reference: at most 1.15 × the time the frames, replies
//     and silences take on the wire.
// Options: --rounds N (default 9, at least 9), --requests N (per block, default 10000, at least
// 10000), --load N (N processes that keep a processor busy, for a loaded machine), --delay,
// --no-serial.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <modbus/modbus.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "link/modbus_engine.h"
#include "platform/serial_port_list.h"
#include "tests/sim/sim_servers.h"

namespace {

double Seconds(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double CpuSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

constexpr int kRegisters = 120;

struct Options {
    int rounds = 9;
    int requests = 10000;
    int load = 0;
    bool delay = false;
    bool serial = true;
};

// The simulated controller served from a child process; the pipe tells the port and, closed by
// the parent, ends the child.
class ChildServer {
public:
    bool Start() {
        int toParent[2], toChild[2];
        if (pipe(toParent) != 0 || pipe(toChild) != 0) return false;
        pid_ = fork();
        if (pid_ < 0) return false;
        if (pid_ == 0) {
            close(toParent[0]);
            close(toChild[1]);
            CSimController sim(1);
            sim.SetLogCapacity(64);
            CSimTcpServer server(sim);
            int port = server.Start() ? server.Port() : -1;
            if (write(toParent[1], &port, sizeof port) != sizeof port) _exit(1);
            char c;
            while (read(toChild[0], &c, 1) > 0) {
            }
            server.Stop();
            _exit(0);
        }
        close(toParent[1]);
        close(toChild[0]);
        stop_ = toChild[1];
        const bool ok = read(toParent[0], &port_, sizeof port_) == sizeof port_ && port_ > 0;
        close(toParent[0]);
        return ok;
    }
    ~ChildServer() {
        if (stop_ >= 0) close(stop_);
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
    }
    int Port() const { return port_; }

private:
    pid_t pid_ = -1;
    int stop_ = -1;
    int port_ = -1;
};

// Processes that keep processors busy while the benchmark runs.
class Load {
public:
    explicit Load(int n) {
        for (int i = 0; i < n; ++i) {
            pid_t pid = fork();
            if (pid == 0) {
                volatile unsigned long x = 0;
                for (;;) x = x + 1;
            }
            if (pid > 0) pids_.push_back(pid);
        }
    }
    ~Load() {
        for (pid_t pid : pids_) kill(pid, SIGKILL);
        for (pid_t pid : pids_) waitpid(pid, nullptr, 0);
    }

private:
    std::vector<pid_t> pids_;
};

struct Block {
    double seconds = 0;
    double cpuSeconds = 0;
};

struct TcpClients {
    CModBus bus;
    ModbusRequest request;
    modbus_t* ctx = nullptr;
    std::vector<uint16_t> values = std::vector<uint16_t>(kRegisters);
    int frameDelay = 0;

    bool Open(int port, int delay) {
        frameDelay = delay;
        LinkSettings s;  // the product's defaults but for the address of the simulator
        s.linkKind = kLinkTcp;
        s.ipAddress = "127.0.0.1";
        s.tcpPort = static_cast<uint16_t>(port);
        s.frameDelay = static_cast<uint16_t>(delay);
        if (bus.Open(s) != kLinkOk) return false;
        request.address = 1;
        request.kind = kKindWriteRegisters;
        request.quantity = kRegisters;
        for (int i = 0; i < 2 * kRegisters; ++i) request.data[i] = static_cast<uint8_t>(i);
        for (int i = 0; i < kRegisters; ++i) values[i] = static_cast<uint16_t>(i * 257);
        ctx = modbus_new_tcp("127.0.0.1", port);
        if (!ctx || modbus_connect(ctx) != 0) return false;
        modbus_set_slave(ctx, 1);
        return true;
    }
    ~TcpClients() {
        if (ctx) {
            modbus_close(ctx);
            modbus_free(ctx);
        }
        bus.Stop();
    }

    bool Ours(int n, Block* b) {
        const double cpu0 = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < n; ++i) {
            request.start = (i * 7) % 1000;
            if (!bus.SendRequest(request, 0)) {
                fprintf(stderr, "our write failed: %d\n", request.result);
                return false;
            }
        }
        b->seconds = Seconds(t0);
        b->cpuSeconds = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0;
        return true;
    }
    bool Theirs(int n, Block* b) {
        const double cpu0 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < n; ++i) {
            if (modbus_write_registers(ctx, (i * 7) % 1000, kRegisters, values.data()) != kRegisters) {
                fprintf(stderr, "libmodbus write failed\n");
                return false;
            }
            if (frameDelay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(frameDelay));
        }
        b->seconds = Seconds(t0);
        b->cpuSeconds = CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - cpu0;
        return true;
    }
};

bool TcpRounds(const Options& o, int frameDelay) {
    ChildServer server;
    if (!server.Start()) return false;
    TcpClients c;
    if (!c.Open(server.Port(), frameDelay)) return false;
    // A short warm-up of both, so that the first round does not pay for the first connection.
    Block warm;
    if (!c.Ours(200, &warm) || !c.Theirs(200, &warm)) return false;
    std::vector<double> ratios, ourCpu, theirCpu, ourRate, theirRate;
    const int n = o.requests;
    for (int round = 0; round < o.rounds; ++round) {
        Block ours, theirs;
        const bool engineFirst = round % 2 == 0;
        const bool ok = engineFirst ? c.Ours(n, &ours) && c.Theirs(n, &theirs)
                                    : c.Theirs(n, &theirs) && c.Ours(n, &ours);
        if (!ok) return false;
        ratios.push_back(theirs.seconds / ours.seconds);
        ourRate.push_back(n / ours.seconds);
        theirRate.push_back(n / theirs.seconds);
        ourCpu.push_back(ours.cpuSeconds / n * 1e6);
        theirCpu.push_back(theirs.cpuSeconds / n * 1e6);
        printf("  round %d (%s first): engine %7.0f req/s %6.2f us CPU/req, libmodbus %7.0f req/s %6.2f us "
               "CPU/req, rate ratio %.3f\n",
               round + 1, engineFirst ? "engine" : "libmodbus", ourRate.back(), ourCpu.back(), theirRate.back(),
               theirCpu.back(), ratios.back());
        fflush(stdout);
    }
    const double ourCpuMedian = Median(ourCpu), theirCpuMedian = Median(theirCpu);
    printf("  median of %d rounds: rate ratio %.3f (engine %.0f req/s, libmodbus %.0f req/s); CPU per request "
           "engine %.2f us, libmodbus %.2f us (engine / libmodbus %.3f)\n",
           o.rounds, Median(ratios), Median(ourRate), Median(theirRate), ourCpuMedian, theirCpuMedian,
           ourCpuMedian / theirCpuMedian);
    return true;
}

bool SerialTransfer(int frameDelay, double* seconds, double* wireSeconds) {
    constexpr int kBaud = 115200;
    constexpr int kTotal = 64 * 1024;
    constexpr int kChunk = 248;
    CSimController sim(1);
    CSimSerialServer server(sim, CSimSerialServer::kRtu, kBaud);
    if (!server.Start()) return false;
    int com = RegisterSerialPort(server.Path());
    CModBus bus;
    LinkSettings s;
    s.linkKind = kLinkRtu;
    s.comPort = static_cast<uint8_t>(com);
    s.baudRate = kBaud;
    s.responseTimeout = 1000;
    s.frameDelay = static_cast<uint16_t>(frameDelay);
    if (bus.Open(s) != kLinkOk) return false;
    const double charTime = 10.0 / kBaud;
    double wire = 0;
    auto t0 = std::chrono::steady_clock::now();
    for (int offset = 0; offset < kTotal; offset += kChunk) {
        int n = kTotal - offset < kChunk ? kTotal - offset : kChunk;
        ModbusRequest r;
        r.address = 1;
        r.kind = kKindMemoryWrite;
        r.start = kAreaProgram;
        r.address2 = offset;
        r.quantity2 = n;
        for (int i = 0; i < n; ++i) r.data[i] = static_cast<uint8_t>(offset + i);
        if (!bus.SendRequest(r, 0)) {
            fprintf(stderr, "serial write at %d failed: %d\n", offset, r.result);
            return false;
        }
        // Request (address, 5-byte head, data, CRC), reply (address, 2 bytes, CRC), and the
        // 3.5-character silence after each frame.
        wire += (1 + 5 + n + 2 + 5 + 2 * 3.5) * charTime;
    }
    *seconds = Seconds(t0);
    *wireSeconds = wire;
    bus.Stop();
    UnregisterSerialPort(com);
    return true;
}

bool ParseOptions(int argc, char** argv, Options* o) {
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (!strcmp(a, "--rounds") && hasValue) {
            o->rounds = std::max(9, atoi(argv[++i]));
        } else if (!strcmp(a, "--requests") && hasValue) {
            o->requests = std::max(10000, atoi(argv[++i]));
        } else if (!strcmp(a, "--load") && hasValue) {
            o->load = std::max(0, atoi(argv[++i]));
        } else if (!strcmp(a, "--delay")) {
            o->delay = true;
        } else if (!strcmp(a, "--no-serial")) {
            o->serial = false;
        } else {
            fprintf(stderr, "usage: %s [--rounds N] [--requests N] [--load N] [--delay] [--no-serial]\n", argv[0]);
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!ParseOptions(argc, argv, &o)) return 2;
    Load load(o.load);
    printf("Modbus TCP on loopback, writes of %d registers, %d rounds of %d requests a side, alternating which "
           "goes first; %d busy processes beside (reference: rate ratio at least 1.00)\n",
           kRegisters, o.rounds, o.requests, o.load);
    printf("No delay between requests:\n");
    if (!TcpRounds(o, 0)) {
        fprintf(stderr, "TCP benchmark failed\n");
        return 1;
    }
    if (o.delay) {
        printf("Default settings, 1 ms between requests (both sides sleep it):\n");
        if (!TcpRounds(o, 1)) {
            fprintf(stderr, "TCP benchmark failed\n");
            return 1;
        }
    }
    if (!o.serial) return 0;
    printf("Modbus RTU at 115200 baud, 64 KiB in 248-byte memory writes (reference: at most 1.15):\n");
    for (int frameDelay : {1, 0}) {
        double seconds = 0, wire = 0;
        if (!SerialTransfer(frameDelay, &seconds, &wire)) {
            fprintf(stderr, "serial benchmark failed\n");
            return 1;
        }
        printf("  delay between requests %d ms: took %.3f s, wire time %.3f s, ratio %.3f\n", frameDelay, seconds,
               wire, seconds / wire);
    }
    return 0;
}
