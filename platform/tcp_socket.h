// Plain TCP sockets for the Modbus TCP transport and the simulated controller: connect with a
// time-out, whole writes and reads bounded in time, and a loopback listener.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/wake_event.h"

struct addrinfo;

// How a bounded socket operation ended.
enum class TcpIo { kDone, kTimeout, kClosed, kFailed, kInterrupted };

class CTcpSocket {
public:
    // Monotonic milliseconds, the clock of the deadlines below.
    static int64_t NowMs();

    CTcpSocket() = default;
    explicit CTcpSocket(int fd) : fd_(fd) {}
    ~CTcpSocket();
    CTcpSocket(const CTcpSocket&) = delete;
    CTcpSocket& operator=(const CTcpSocket&) = delete;

    // Resolves host (name or dotted address) and connects within timeoutMs; false on failure.
    // While it waits, goOn (when given) is called every few milliseconds; false gives up.
    // A host name with several addresses tries them in turn within the one time-out; once goOn has
    // given up (or Interrupt was called) no later address is tried.
    bool Connect(const std::string& host, int port, int timeoutMs, const std::function<bool()>& goOn = {});
    // As Connect, over numeric addresses given in the order to try them; false for one not numeric.
    bool ConnectToAddresses(const std::vector<std::string>& addresses, int port, int timeoutMs,
                            const std::function<bool()>& goOn = {});
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    // False once the peer has closed or the connection broke.
    bool IsConnected() const;

    // Writes all bytes within timeoutMs; answers the count written.
    size_t SendAll(const uint8_t* data, size_t size, int timeoutMs);
    // Reads exactly size bytes unless the time-out passes or the peer closes; answers the count.
    size_t ReceiveAll(uint8_t* buffer, size_t size, int timeoutMs);
    // Reads what is there (at most size) waiting up to timeoutMs for the first byte; -1 when the
    // connection is gone.
    int ReceiveSome(uint8_t* buffer, size_t size, int timeoutMs);
    // Throws away input that is waiting.
    void DiscardInput();

    // Deadline forms (NowMs clock), for an exchange whose reads share one deadline. SendUntil
    // writes all bytes; ReceiveSomeUntil waits for input and reads what is there (at most size).
    TcpIo SendUntil(const uint8_t* data, size_t size, int64_t deadlineMs, size_t* sent);
    TcpIo ReceiveSomeUntil(uint8_t* buffer, size_t size, int64_t deadlineMs, size_t* received);
    // Ends every wait of this socket at once, now and later, until ClearInterrupt or Connect.
    void Interrupt() { wake_.Signal(); }
    void ClearInterrupt() { wake_.Clear(); }
    int Handle() const { return fd_; }

private:
    bool ConnectFirst(const struct addrinfo* list, int timeoutMs, const std::function<bool()>& goOn);

    int fd_ = -1;
    CWakeEvent wake_;
};

// A listening socket on 127.0.0.1.
class CTcpListener {
public:
    ~CTcpListener();
    // Port 0 picks a free one; false on failure.
    bool Listen(int port = 0);
    int Port() const { return port_; }
    // Waits up to timeoutMs for a connection; answers its descriptor or -1.
    int Accept(int timeoutMs);
    void Close();

private:
    int fd_ = -1;
    int port_ = 0;
};
