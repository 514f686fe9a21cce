// Transports of the simulated controller: Modbus RTU or ASCII on a pseudo-terminal (optionally
// paced at a baud rate, as a real line would be), Modbus TCP on a loopback port, and the USB
// framing on a socket-pair device. Each serves on its own thread until stopped.
#pragma once

#include <atomic>
#include <list>
#include <memory>
#include <string>
#include <thread>

#include "platform/pseudo_terminal.h"
#include "platform/tcp_socket.h"
#include "tests/sim/sim_controller.h"

class CSocketPairUsbBackend;

class CSimServer {
public:
    explicit CSimServer(CSimController& sim) : sim_(sim) {}
    virtual ~CSimServer();
    void Stop();

protected:
    void Run();
    virtual void Serve() = 0;
    bool Stopping() const { return stop_.load(); }
    // Sleeps up to ms, ending early when the server is stopped.
    void Pause(int ms);

    CSimController& sim_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

class CSimSerialServer : public CSimServer {
public:
    enum Framing { kRtu, kAscii };
    // baudRate 0 answers at once; otherwise requests and replies take their time on the wire.
    CSimSerialServer(CSimController& sim, Framing framing, int baudRate = 0);
    ~CSimSerialServer() override;
    // Creates the pseudo-terminal and starts serving; false on failure.
    bool Start();
    // Path the link opens.
    const std::string& Path() const { return pty_.SlavePath(); }
    // Frames seen with a bad checksum (dropped, as a device would).
    int BadFrames() const { return badFrames_.load(); }

private:
    void Serve() override;
    void HandleRtu(SimBytes& buffer, int64_t firstByteUs, bool silent);
    void HandleAscii(SimBytes& buffer);
    void Answer(const SimOutcome& out, size_t requestBytes, int64_t firstByteUs);
    void WritePaced(const uint8_t* data, size_t size);
    int64_t CharNanos() const;
    // The time so many characters take on the wire.
    int64_t WireMicros(size_t characters) const;

    Framing framing_;
    int baud_;
    CPseudoTerminal pty_;
    std::atomic<int> badFrames_{0};
    bool gone_ = false;
};

// Serves several connections at once, each on its own thread, as a device with more than one
// client (a programming tool and a panel) does.
class CSimTcpServer : public CSimServer {
public:
    static constexpr size_t kMaxConnections = 8;

    explicit CSimTcpServer(CSimController& sim) : CSimServer(sim) {}
    ~CSimTcpServer() override;
    // Listens on 127.0.0.1 (port 0: any free port) and starts serving; false on failure.
    bool Start(int port = 0);
    int Port() const { return listener_.Port(); }

private:
    struct Connection {
        std::thread thread;
        std::atomic<bool> done{false};
    };
    void Serve() override;
    // One request; false when the connection is to be closed.
    bool ServeConnection(CTcpSocket& socket);

    CTcpListener listener_;
    std::list<Connection> connections_;
};

class CSimUsbServer : public CSimServer {
public:
    explicit CSimUsbServer(CSimController& sim) : CSimServer(sim) {}
    ~CSimUsbServer() override;
    // Adds a device with this instance text to the backend and serves it; false on failure.
    bool Start(CSocketPairUsbBackend& backend, const std::string& instance);

private:
    void Serve() override;
    int fd_ = -1;
};
