// A simulated controller on a pseudo-terminal that hears only frames sent at its own baud rate,
// as a real one does: at any other rate it reads garbage and stays silent. A front controller
// whose handlers look at the line's rate before they hand a request to the device stands in
// front of the device; the serial server serves the front.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <string>

#include "platform/serial_port.h"
#include "tests/sim/sim_servers.h"

class CSimRateGate {
public:
    CSimRateGate(CSimController& device, int baudRate) : device_(device), baud_(baudRate), front_(device.Address()) {
        for (int function = 0; function < 256; ++function)
            front_.SetHandler(static_cast<uint8_t>(function), [this](CSimController&, const SimBytes& pdu, SimBytes& reply) {
                if (GetSerialBaudRate(lineFd_) != baud_) return false;
                SimOutcome out = device_.Process('R', device_.Address(), pdu.data(), pdu.size());
                if (!out.respond) return false;
                reply = out.pdu;
                return true;
            });
    }
    ~CSimRateGate() {
        if (server_) server_->Stop();
        if (lineFd_ >= 0) ::close(lineFd_);
    }

    // Serves on a new pseudo-terminal with the framing, paced at the rate; false on failure.
    bool Start(CSimSerialServer::Framing framing) {
        server_ = std::make_unique<CSimSerialServer>(front_, framing, baud_);
        if (!server_->Start()) return false;
        // Opened before the link takes the line exclusively; the line's settings are shared by
        // every open of it.
        lineFd_ = ::open(server_->Path().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        return lineFd_ >= 0;
    }
    const std::string& Path() const { return server_->Path(); }
    // The front's log: every frame that reached the device's port whole.
    CSimController& Front() { return front_; }

private:
    CSimController& device_;
    const int baud_;
    CSimController front_;
    std::unique_ptr<CSimSerialServer> server_;
    std::atomic<int> lineFd_{-1};
};
