// Throughput of the Modbus engine against the simulated controller:
//  1. Modbus TCP on loopback: writes of 120 registers with our engine and with a libmodbus client
//     in interleaved blocks, with the product's default link settings (1 ms between requests,
//     which the libmodbus client then waits too) and with no delay; the ratio is the median of
//     the blocks' ratios. Reference: ours at least 1.0 × libmodbus.
//  2. Modbus RTU on a pseudo-terminal paced at 115,200 baud: a 64 KiB transfer in 248-byte
//     memory writes; reference: at most 1.15 × the time the frames, replies and silences take on
//     the wire.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <modbus/modbus.h>
#include <thread>
#include <vector>

#include "link/modbus_engine.h"
#include "platform/serial_port_list.h"
#include "tests/sim/sim_servers.h"

namespace {

double Seconds(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

constexpr int kBlocks = 9;
constexpr int kWritesPerBlock = 600;
constexpr int kRegisters = 120;

struct TcpFigures {
    double ours = 0;    // requests per second over all blocks
    double theirs = 0;
    double ratio = 0;   // median of the blocks' ratios
};

// Both clients stay connected and write in alternating blocks, so that a change of load on the
// machine weighs on both alike.
bool TcpRates(int frameDelay, TcpFigures* out) {
    CSimController sim(1);
    sim.SetLogCapacity(64);
    CSimTcpServer server(sim);
    if (!server.Start()) return false;

    CModBus bus;
    LinkSettings s;  // the product's defaults but for the address of the simulator
    s.linkKind = kLinkTcp;
    s.ipAddress = "127.0.0.1";
    s.tcpPort = static_cast<uint16_t>(server.Port());
    s.frameDelay = static_cast<uint16_t>(frameDelay);
    if (bus.Open(s) != kLinkOk) return false;
    ModbusRequest r;
    r.address = 1;
    r.kind = kKindWriteRegisters;
    r.quantity = kRegisters;
    for (int i = 0; i < 2 * kRegisters; ++i) r.data[i] = static_cast<uint8_t>(i);

    modbus_t* ctx = modbus_new_tcp("127.0.0.1", server.Port());
    if (!ctx || modbus_connect(ctx) != 0) return false;
    modbus_set_slave(ctx, 1);
    std::vector<uint16_t> values(kRegisters);
    for (int i = 0; i < kRegisters; ++i) values[i] = static_cast<uint16_t>(i * 257);
    double oursSeconds = 0, theirSeconds = 0;
    std::vector<double> ratios;
    bool ok = true;
    for (int block = 0; block < kBlocks && ok; ++block) {
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kWritesPerBlock && ok; ++i) {
            r.start = (i * 7) % 1000;
            if (!bus.SendRequest(r, 0)) {
                fprintf(stderr, "our write failed: %d\n", r.result);
                ok = false;
            }
        }
        const double ourBlock = Seconds(t0);
        t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kWritesPerBlock && ok; ++i) {
            if (modbus_write_registers(ctx, (i * 7) % 1000, kRegisters, values.data()) != kRegisters) {
                fprintf(stderr, "libmodbus write failed\n");
                ok = false;
            }
            if (frameDelay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(frameDelay));
        }
        const double theirBlock = Seconds(t0);
        oursSeconds += ourBlock;
        theirSeconds += theirBlock;
        ratios.push_back(theirBlock / ourBlock);
    }
    modbus_close(ctx);
    modbus_free(ctx);
    bus.Stop();
    if (!ok) return false;
    std::sort(ratios.begin(), ratios.end());
    out->ours = kBlocks * kWritesPerBlock / oursSeconds;
    out->theirs = kBlocks * kWritesPerBlock / theirSeconds;
    out->ratio = ratios[ratios.size() / 2];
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

}  // namespace

int main() {
    printf("Modbus TCP on loopback, writes of %d registers, %d interleaved blocks of %d (reference: at least "
           "1.00):\n",
           kRegisters, kBlocks, kWritesPerBlock);
    for (int frameDelay : {1, 0}) {
        TcpFigures f;
        if (!TcpRates(frameDelay, &f)) {
            fprintf(stderr, "TCP benchmark failed\n");
            return 1;
        }
        printf("  %s: engine %8.0f requests/s, libmodbus %8.0f requests/s, ratio %.2f\n",
               frameDelay > 0 ? "default settings (1 ms between requests)" : "no delay between requests",
               f.ours, f.theirs, f.ratio);
    }

    printf("Modbus RTU at 115200 baud, 64 KiB in 248-byte memory writes (reference: at most 1.15):\n");
    for (int frameDelay : {1, 0}) {
        double seconds = 0, wire = 0;
        if (!SerialTransfer(frameDelay, &seconds, &wire)) {
            fprintf(stderr, "serial benchmark failed\n");
            return 1;
        }
        printf("  delay between requests %d ms: took %.3f s, wire time %.3f s, ratio %.3f\n", frameDelay,
               seconds, wire, seconds / wire);
    }
    return 0;
}
