// A loopback TCP relay in front of a simulated device, standing for a slow network (a device
// reached over a cellular or remote link): what the device sends reaches the client a set time
// after it left the device, or a time a rule chooses for each reply (a jittery line); what the
// client sends goes through at once. It counts the connections it carried, so that a test sees
// every reconnect.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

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

    // The delay of one reply (a Modbus TCP frame whole), chosen from its bytes; called for the
    // device's replies in their order, over every connection, one at a time.
    using DelayRule = std::function<int(const std::vector<uint8_t>& frame)>;
    // From now on each reply is held as the rule says (never overtaking an earlier one); an empty
    // rule goes back to SetDelayMs's delay.
    void SetDelayRule(DelayRule rule);
    // Every second reply to a run-status read (the polling's) slowMs, every other reply otherMs.
    static DelayRule EverySecondPollReply(int slowMs, int otherMs);
    // Each reply slowMs with a chance of percent in a hundred, otherwise otherMs; the draws follow
    // the seed.
    static DelayRule RandomSlowReplies(int percent, int slowMs, int otherMs, uint32_t seed);
    // Each reply between minMs and maxMs, evenly spread; the draws follow the seed.
    static DelayRule UniformReplies(int minMs, int maxMs, uint32_t seed);

private:
    struct Connection {
        std::thread thread;
        std::atomic<bool> done{false};
    };
    void Serve();
    void Carry(int clientFd);
    // The delay of the frame by the rule; -1 with none.
    int RuleDelay(const std::vector<uint8_t>& frame);

    CTcpListener listener_;
    int devicePort_ = 0;
    std::atomic<int> delayMs_{0};
    std::atomic<bool> hasRule_{false};
    std::mutex ruleMutex_;
    DelayRule rule_;  // under ruleMutex_
    std::atomic<int> connections_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::list<Connection> carried_;  // the accepting thread's own
};
