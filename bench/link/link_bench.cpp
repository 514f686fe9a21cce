// Throughput of the Modbus engine against the simulated controller:
//  1. Modbus TCP on loopback: 5,000 writes of 120 registers with our engine and with a libmodbus
//     client; reference: ours at least 0.9 × libmodbus.
//  2. Modbus RTU on a pseudo-terminal paced at 115,200 baud: a 64 KiB transfer in 248-byte
//     memory writes; reference: at most 1.15 × the time the frames, replies and silences take on
//     the wire.
#include <chrono>
#include <cstdio>
#include <modbus/modbus.h>
#include <vector>

#include "link/modbus_engine.h"
#include "platform/serial_port_list.h"
#include "tests/sim/sim_servers.h"

namespace {

double Seconds(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

constexpr int kWrites = 5000;
constexpr int kRegisters = 120;

// Both clients write in alternating blocks, so that a change of load on the machine weighs on
// both alike.
bool TcpRates(double* ours, double* theirs) {
    constexpr int kBlocks = 10;
    CSimController sim(1);
    CSimTcpServer server(sim);
    if (!server.Start()) return false;

    CModBus bus;
    LinkSettings s;
    s.linkKind = kLinkTcp;
    s.ipAddress = "127.0.0.1";
    s.tcpPort = static_cast<uint16_t>(server.Port());
    s.responseTimeout = 1000;
    s.frameDelay = 0;  // libmodbus waits nothing between requests either
    ModbusRequest r;
    r.address = 1;
    r.kind = kKindWriteRegisters;
    r.quantity = kRegisters;
    for (int i = 0; i < 2 * kRegisters; ++i) r.data[i] = static_cast<uint8_t>(i);

    modbus_t* ctx = modbus_new_tcp("127.0.0.1", server.Port());
    if (!ctx) return false;
    // The simulator serves one connection at a time: libmodbus connects for its blocks only.
    std::vector<uint16_t> values(kRegisters);
    for (int i = 0; i < kRegisters; ++i) values[i] = static_cast<uint16_t>(i * 257);
    double oursSeconds = 0, theirSeconds = 0;
    bool ok = true;
    for (int block = 0; block < kBlocks && ok; ++block) {
        if (bus.Open(s) != kLinkOk) {
            ok = false;
            break;
        }
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kWrites / kBlocks && ok; ++i) {
            r.start = (i * 7) % 1000;
            if (!bus.SendRequest(r, 0)) {
                fprintf(stderr, "our write failed: %d\n", r.result);
                ok = false;
            }
        }
        oursSeconds += Seconds(t0);
        bus.Stop();
        if (!ok || modbus_connect(ctx) != 0) break;
        modbus_set_slave(ctx, 1);
        t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kWrites / kBlocks && ok; ++i) {
            if (modbus_write_registers(ctx, (i * 7) % 1000, kRegisters, values.data()) != kRegisters) {
                fprintf(stderr, "libmodbus write failed\n");
                ok = false;
            }
        }
        theirSeconds += Seconds(t0);
        modbus_close(ctx);
    }
    modbus_free(ctx);
    *ours = kWrites / oursSeconds;
    *theirs = kWrites / theirSeconds;
    return ok;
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
    double ours = 0, theirs = 0;
    if (!TcpRates(&ours, &theirs)) {
        fprintf(stderr, "TCP benchmark failed\n");
        return 1;
    }
    printf("Modbus TCP, %d writes of %d registers on loopback:\n", kWrites, kRegisters);
    printf("  engine    %8.0f requests/s\n", ours);
    printf("  libmodbus %8.0f requests/s\n", theirs);
    printf("  ratio     %8.2f   (reference: at least 0.90)\n", ours / theirs);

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
