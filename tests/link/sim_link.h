// Test fixture pieces: a simulated controller served on one transport, the link settings that
// reach it, and an engine whose hooks record what they were handed.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "link/modbus_engine.h"
#include "platform/serial_port_list.h"
#include "platform/usb_backend.h"
#include "support/wait_until.h"
#include "tests/sim/sim_servers.h"

enum class SimTransport { Rtu, Ascii, Tcp, Usb };

inline const char* TransportName(SimTransport t) {
    switch (t) {
    case SimTransport::Rtu: return "Rtu";
    case SimTransport::Ascii: return "Ascii";
    case SimTransport::Tcp: return "Tcp";
    default: return "Usb";
    }
}

// A simulated controller on one transport and the settings that reach it.
class CSimLink {
public:
    static constexpr int kReplyTimeoutMs = static_cast<int>(rstest::Scaled(std::chrono::milliseconds(300)).count());

    explicit CSimLink(uint8_t address = 1) : sim(address) {}
    ~CSimLink() {
        if (server) server->Stop();
        if (comNumber) UnregisterSerialPort(comNumber);
        if (usbBackend) SetUsbBackend(nullptr);
    }

    bool Start(SimTransport transport, int baudRate = 0) {
        settings.address = sim.Address();
        // As much longer as this build needs: under a sanitizer on a loaded machine an answered
        // request would otherwise time out now and then.
        settings.responseTimeout = kReplyTimeoutMs;
        settings.frameDelay = 0;
        settings.connectTimeout = 1000;
        switch (transport) {
        case SimTransport::Rtu:
        case SimTransport::Ascii: {
            auto serial = std::make_unique<CSimSerialServer>(
                sim, transport == SimTransport::Rtu ? CSimSerialServer::kRtu : CSimSerialServer::kAscii,
                baudRate);
            if (!serial->Start()) return false;
            comNumber = RegisterSerialPort(serial->Path());
            settings.linkKind = transport == SimTransport::Rtu ? kLinkRtu : kLinkAscii;
            settings.comPort = static_cast<uint8_t>(comNumber);
            settings.baudRate = baudRate > 0 ? baudRate : 115200;
            server = std::move(serial);
            return comNumber != 0;
        }
        case SimTransport::Tcp: {
            auto tcp = std::make_unique<CSimTcpServer>(sim);
            if (!tcp->Start()) return false;
            settings.linkKind = kLinkTcp;
            settings.ipAddress = "127.0.0.1";
            settings.tcpPort = static_cast<uint16_t>(tcp->Port());
            server = std::move(tcp);
            return true;
        }
        case SimTransport::Usb: {
            usbBackend = std::make_shared<CSocketPairUsbBackend>();
            SetUsbBackend(usbBackend);
            auto usb = std::make_unique<CSimUsbServer>(sim);
            if (!usb->Start(*usbBackend, "QX5SIM01")) return false;
            settings.linkKind = kLinkUsb;
            settings.usbPath = wxString::FromUTF8(MakeUsbDevicePath("sim", "QX5SIM01"));
            settings.usbTimeout = kReplyTimeoutMs;
            server = std::move(usb);
            return true;
        }
        }
        return false;
    }

    CSimController sim;
    std::unique_ptr<CSimServer> server;
    std::shared_ptr<CSocketPairUsbBackend> usbBackend;
    int comNumber = 0;
    LinkSettings settings;
};

// An engine that records what its hooks get and answers what the test asks.
class CRecordingBus : public CModBus {
public:
    ~CRecordingBus() override { Stop(); }

    int OnHoldingRegisters(const uint8_t* data, int start, int count, int mode) override {
        Record(data, 2 * count);
        return 1;
    }
    int OnInputRegisters(const uint8_t* data, int start, int count) override {
        Record(data, 2 * count);
        return 1;
    }
    int OnCoils(const uint8_t* data, int start, int count, int mode) override {
        Record(data, (count + 7) / 8);
        return 0;
    }
    int OnDiscreteInputs(const uint8_t* data, int start, int count) override {
        Record(data, (count + 7) / 8);
        return 1;
    }
    int OnMemoryData(const uint8_t* data, int address, int count, int mode, int area) override {
        Record(data, count);
        return hookAnswer;
    }
    int OnMemoryByte(const uint8_t* data, int address, int count) override {
        Record(data, 1);
        return hookAnswer;
    }
    int OnRunStatus(const uint8_t* data, int, int) override { return Block(data, 24); }
    int OnDeviceInfo(const uint8_t* data, int, int) override { return Block(data, 24); }
    int OnAuxInfo(const uint8_t* data, int, int) override { return Block(data, 28); }
    int OnSourceHeader(const uint8_t* data, int, int) override { return Block(data, 16); }
    int OnPasswordAnswer(const uint8_t* data, int, int) override { return Block(data, 24); }
    void OnWorkerExit() override { ++workerExits; }
    void OnOpenStep(int step) override {
        if (openStep) openStep(step);
    }
    void OnWorkerStep(int step) override {
        if (step == kWorkerPolled) {
            workerRounds.fetch_add(1, std::memory_order_relaxed);
        } else if (workerEnding) {
            workerEnding();
        }
    }

    std::vector<uint8_t> Received() {
        std::lock_guard<std::mutex> lock(mutex_);
        return received_;
    }

    int hookAnswer = 0;
    std::atomic<int> workerExits{0};
    // Runs on the opening thread at each step of an open.
    std::function<void(int)> openStep;
    // Rounds of the worker's loop so far.
    std::atomic<uint64_t> workerRounds{0};
    // Runs on the worker, holding the engine's run-state lock, once it has gone offline to end:
    // set it before an open and clear it only after a stop, with no worker left to call it.
    std::function<void()> workerEnding;

private:
    void Record(const uint8_t* data, int n) {
        std::lock_guard<std::mutex> lock(mutex_);
        received_.assign(data, data + n);
    }
    int Block(const uint8_t* data, int n) {
        Record(data, n);
        return hookAnswer;
    }
    std::mutex mutex_;
    std::vector<uint8_t> received_;
};

// Request builders for the tests.
inline ModbusRequest ReadHolding(uint8_t address, int start, int count) {
    ModbusRequest r;
    r.address = address;
    r.kind = kKindReadHoldingRegisters;
    r.start = start;
    r.quantity = count;
    return r;
}

inline ModbusRequest WriteRegisters(uint8_t address, int start, const std::vector<uint16_t>& values) {
    ModbusRequest r;
    r.address = address;
    r.kind = kKindWriteRegisters;
    r.start = start;
    r.quantity = static_cast<int>(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        r.data[2 * i] = static_cast<uint8_t>(values[i] >> 8);
        r.data[2 * i + 1] = static_cast<uint8_t>(values[i]);
    }
    return r;
}

// Memory read or write (functions 65, 66) of count bytes at memoryAddress of an area.
inline ModbusRequest MemoryRequest(int kind, int area, int memoryAddress, int count) {
    ModbusRequest r;
    r.address = 1;
    r.kind = static_cast<int8_t>(kind);
    r.start = area;
    r.address2 = memoryAddress;
    r.quantity2 = count;
    return r;
}

inline ModbusRequest DeviceRequest(uint8_t address, int sub, int quantity = 0) {
    ModbusRequest r;
    r.address = address;
    r.kind = kKindDeviceRequest;
    r.start = sub;
    r.quantity = quantity;
    return r;
}
