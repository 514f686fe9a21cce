// A loopback TCP relay in front of a simulated device, standing for a slow network (a device
// reached over a cellular or remote link): what the device sends reaches the client a set time
// after it left the device; what the client sends goes through at once. It counts the connections
// it carried, so that a test sees every reconnect.
#pragma once

#include <atomic>
#include <list>
#include <thread>

#include "platform/tcp_socket.h"

class CSimDelayRelay {
public:
    CSimDelayRelay() = default;
    ~CSimDelayRelay();
    CSimDelayRelay(const CSimDelayRelay&) = delete;
    CSimDelayRelay& operator=(const CSimDelayRelay&) = delete;

    // Listens on 127.0.0.1 (any free port) and carries each connection to the device's port on
    // 127.0.0.1; false when it cannot listen.
    bool Start(int devicePort, int delayMs);
    // Closes every connection and ends the threads.
    void Stop();
    int Port() const { return listener_.Port(); }
    // The delay of the bytes the device sends from now on.
    void SetDelayMs(int ms) { delayMs_.store(ms); }
    // Connections accepted since the start.
    int Connections() const { return connections_.load(); }

private:
    struct Connection {
        std::thread thread;
        std::atomic<bool> done{false};
    };
    void Serve();
    void Carry(int clientFd);

    CTcpListener listener_;
    int devicePort_ = 0;
    std::atomic<int> delayMs_{0};
    std::atomic<int> connections_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::list<Connection> carried_;  // the accepting thread's own
};
