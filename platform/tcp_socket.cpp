// TCP sockets: non-blocking descriptors driven by poll so every wait has a bound.
#include "platform/tcp_socket.h"

#include <arpa/inet.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Runs TCP connections and a loopback listener on non-blocking descriptors: a call is tried on the
// socket, and where it would block, WaitFor polls for the time left. Both connect entry points
// build an address list and hand it to ConnectFirst, which stores the first descriptor that
// connects; the send and receive methods then work on that one. The socket's waits also watch its
// wake event, so Interrupt ends them from outside, and the event stays set until it is cleared or
// a new connect starts. The listener has no such event and waits only for its time-out.
int64_t NowMs() { return CTcpSocket::NowMs(); }

// Clamped at 0 because poll takes a negative time-out as "wait for ever"; a deadline 5 ms in the
// past gives 0, a single look without waiting.
int LeftMs(int64_t deadline) {
    int64_t left = deadline - NowMs();
    return left < 0 ? 0 : static_cast<int>(left);
}

// Differs from 1, so callers that only test for "ready" stop on an interrupt just as they do on a
// time-out or a failure.
constexpr int kWoken = 2;

// 1 ready, 0 time-out, kWoken when the wake descriptor fired, -1 failure.
// How often a connect that is waited for calls back.
constexpr int kConnectStepMs = 10;

// Without a wake descriptor only the first entry is passed to poll.
int WaitFor(int fd, short events, int timeoutMs, int wakeFd = -1) {
    for (;;) {
        struct pollfd p[2] = {{fd, events, 0}, {wakeFd, POLLIN, 0}};
        int r = poll(p, wakeFd >= 0 ? 2 : 1, timeoutMs);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return -1;
        if (r == 0) return 0;
        // Tested before the descriptor itself, so an interrupt wins even when data is ready at the
        // same moment.
        if (wakeFd >= 0 && (p[1].revents & POLLIN)) return kWoken;
        if (p[0].revents & events) return 1;
        // Only an error or hang-up bit is set, without the event asked for.
        return -1;
    }
}

// TCP_NODELAY sends small writes at once instead of holding them back to be merged. O_NONBLOCK
// matters for accepted descriptors, which do not inherit it from the listener on Linux; connecting
// ones have it already.
void Tune(int fd) {
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

}  // namespace

CTcpSocket::~CTcpSocket() { Close(); }

int64_t CTcpSocket::NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool CTcpSocket::Connect(const std::string& host, int port, int timeoutMs, const std::function<bool()>& goOn) {
    Close();
    // Drops an interrupt left from the previous connection, which would otherwise end the first
    // wait of this one.
    wake_.Clear();
    if (port <= 0 || port > 65535 || host.empty()) return false;
    struct addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    struct addrinfo* list = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &list) != 0 || !list)
        return false;
    const bool ok = ConnectFirst(list, timeoutMs, goOn);
    freeaddrinfo(list);
    return ok;
}

bool CTcpSocket::ConnectToAddresses(const std::vector<std::string>& addresses, int port, int timeoutMs,
                                    const std::function<bool()>& goOn) {
    Close();
    wake_.Clear();
    if (port <= 0 || port > 65535 || addresses.empty()) return false;
    // Both vectors get their full size up front, since the entries point into stores and at each
    // other; growing either one would leave those pointers dangling. They must live until
    // ConnectFirst returns.
    std::vector<struct sockaddr_storage> stores(addresses.size());
    std::vector<struct addrinfo> entries(addresses.size());
    for (size_t i = 0; i < addresses.size(); ++i) {
        struct addrinfo& a = entries[i];
        a.ai_socktype = SOCK_STREAM;
        a.ai_addr = reinterpret_cast<struct sockaddr*>(&stores[i]);
        auto* v4 = reinterpret_cast<struct sockaddr_in*>(&stores[i]);
        auto* v6 = reinterpret_cast<struct sockaddr_in6*>(&stores[i]);
        if (inet_pton(AF_INET, addresses[i].c_str(), &v4->sin_addr) == 1) {
            a.ai_family = v4->sin_family = AF_INET;
            v4->sin_port = htons(static_cast<uint16_t>(port));
            a.ai_addrlen = sizeof *v4;
        } else if (inet_pton(AF_INET6, addresses[i].c_str(), &v6->sin6_addr) == 1) {
            a.ai_family = v6->sin6_family = AF_INET6;
            v6->sin6_port = htons(static_cast<uint16_t>(port));
            a.ai_addrlen = sizeof *v6;
        } else {
            // One address that is not numeric fails the whole call before any connect is tried.
            return false;
        }
        if (i > 0) entries[i - 1].ai_next = &a;
    }
    return ConnectFirst(entries.data(), timeoutMs, goOn);
}

bool CTcpSocket::ConnectFirst(const struct addrinfo* list, int timeoutMs, const std::function<bool()>& goOn) {
    // One deadline covers the whole list, so a slow first address leaves less time for the later
    // ones. The first address is tried even with a time-out of 0.
    const int64_t deadline = NowMs() + (timeoutMs > 0 ? timeoutMs : 0);
    for (const addrinfo* a = list; a; a = a->ai_next) {
        // Given up (the caller's goOn, an interrupt) or out of time: no later address is tried, so
        // one that would answer at once does not open the link after the caller ended the wait.
        if (a != list && (LeftMs(deadline) <= 0 || (goOn && !goOn()))) return false;
        int fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
        if (fd < 0) continue;
        int r = connect(fd, a->ai_addr, a->ai_addrlen);
        int ready = 0;
        bool givenUp = false;
        if (r != 0 && errno == EINPROGRESS) {
            for (;;) {
                const int left = static_cast<int>(LeftMs(deadline));
                // With goOn the wait is cut into steps so that it gets called in between: 25 ms
                // are waited as 10, 10 and 5, with goOn asked after the first two. Without goOn a
                // single wait covers all the time left.
                ready = WaitFor(fd, POLLOUT, goOn ? std::min(left, kConnectStepMs) : left, wake_.Fd());
                if (ready != 0) break;
                if (LeftMs(deadline) <= 0) break;
                if (goOn && !goOn()) {
                    givenUp = true;
                    break;
                }
                if (!goOn) break;
            }
        }
        // A refused connect makes the descriptor writable too, so only SO_ERROR tells success from
        // failure. After a time-out or interrupt r stays non-zero and the descriptor is closed
        // below.
        if (r != 0 && ready == 1) {
            int err = 0;
            socklen_t len = sizeof err;
            r = getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0 ? 0 : -1;
        }
        if (r == 0) {
            Tune(fd);
            fd_ = fd;
            return true;
        }
        close(fd);
        if (givenUp || ready == kWoken) return false;
    }
    return false;
}

void CTcpSocket::Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

// Looks without waiting and reads nothing, so input that is waiting stays there. POLLRDHUP reports
// a peer that has closed its sending side, even while its last bytes are still unread.
bool CTcpSocket::IsConnected() const {
    if (fd_ < 0) return false;
    struct pollfd p {fd_, POLLIN | POLLRDHUP, 0};
    if (poll(&p, 1, 0) < 0) return errno == EINTR;
    if (p.revents & (POLLERR | POLLHUP | POLLNVAL | POLLRDHUP)) return false;
    return true;
}

size_t CTcpSocket::SendAll(const uint8_t* data, size_t size, int timeoutMs) {
    if (fd_ < 0) return 0;
    const int64_t deadline = NowMs() + timeoutMs;
    size_t done = 0;
    while (done < size) {
        // MSG_NOSIGNAL turns a write to a closed connection into an EPIPE error; without it
        // SIGPIPE would end the process by default.
        ssize_t n = send(fd_, data + done, size - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) break;
        // Reached only when the send buffer is full. Time-out, interrupt and failure all end the
        // loop, and the caller sees them alike as a count below size.
        if (WaitFor(fd_, POLLOUT, LeftMs(deadline), wake_.Fd()) != 1) break;
    }
    return done;
}

size_t CTcpSocket::ReceiveAll(uint8_t* buffer, size_t size, int timeoutMs) {
    if (fd_ < 0) return 0;
    const int64_t deadline = NowMs() + timeoutMs;
    size_t done = 0;
    while (done < size) {
        ssize_t n = recv(fd_, buffer + done, size - done, 0);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        // The peer has closed; bytes read before that are still counted.
        if (n == 0) break;
        if (errno == EINTR) continue;
        if (errno != EAGAIN) break;
        if (WaitFor(fd_, POLLIN, LeftMs(deadline), wake_.Fd()) != 1) break;
    }
    return done;
}

// Answers 0 both for a time-out and for an interrupt, and -1 once the peer has closed or the
// connection failed.
int CTcpSocket::ReceiveSome(uint8_t* buffer, size_t size, int timeoutMs) {
    if (fd_ < 0) return -1;
    for (;;) {
        ssize_t n = recv(fd_, buffer, size, 0);
        if (n > 0) return static_cast<int>(n);
        if (n == 0) return -1;
        if (errno == EINTR) continue;
        if (errno != EAGAIN) return -1;
        int r = WaitFor(fd_, POLLIN, timeoutMs, wake_.Fd());
        if (r == 0 || r == kWoken) return 0;
        if (r < 0) return -1;
        // The wait is used up: if the next read finds nothing after all, the socket is looked at
        // once more without starting the full time-out again.
        timeoutMs = 0;
    }
}

void CTcpSocket::DiscardInput() {
    if (fd_ < 0) return;
    uint8_t scrap[256];
    // MSG_DONTWAIT keeps this from blocking even on a descriptor handed to the constructor in
    // blocking mode. The loop ends at an empty buffer, a close or an error.
    while (recv(fd_, scrap, sizeof scrap, MSG_DONTWAIT) > 0) {
    }
}

// sent is kept up to date on the way, so after any result other than kDone it tells how much the
// system had already taken.
TcpIo CTcpSocket::SendUntil(const uint8_t* data, size_t size, int64_t deadlineMs, size_t* sent) {
    *sent = 0;
    if (fd_ < 0) return TcpIo::kFailed;
    while (*sent < size) {
        ssize_t n = send(fd_, data + *sent, size - *sent, MSG_NOSIGNAL);
        if (n > 0) {
            *sent += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) return errno == EPIPE || errno == ECONNRESET ? TcpIo::kClosed : TcpIo::kFailed;
        int r = WaitFor(fd_, POLLOUT, LeftMs(deadlineMs), wake_.Fd());
        if (r == 0) return TcpIo::kTimeout;
        if (r == kWoken) return TcpIo::kInterrupted;
        if (r < 0) return TcpIo::kClosed;
    }
    return TcpIo::kDone;
}

// Answers after the first successful read, which may hold only part of a message; the caller
// repeats the call with the same deadline to get the rest. size must be above 0, because a read of
// 0 bytes looks like a close.
TcpIo CTcpSocket::ReceiveSomeUntil(uint8_t* buffer, size_t size, int64_t deadlineMs, size_t* received) {
    *received = 0;
    if (fd_ < 0) return TcpIo::kFailed;
    // Waiting first: right after a request the reply is never there yet, so a read first would
    // only cost a call.
    for (;;) {
        int r = WaitFor(fd_, POLLIN, LeftMs(deadlineMs), wake_.Fd());
        if (r == 0) return TcpIo::kTimeout;
        if (r == kWoken) return TcpIo::kInterrupted;
        if (r < 0) return TcpIo::kClosed;
        ssize_t n = recv(fd_, buffer, size, 0);
        if (n > 0) {
            *received = static_cast<size_t>(n);
            return TcpIo::kDone;
        }
        if (n == 0) return TcpIo::kClosed;
        // Readiness without data goes back to waiting under the unchanged deadline.
        if (errno == EINTR || errno == EAGAIN) continue;
        return errno == ECONNRESET ? TcpIo::kClosed : TcpIo::kFailed;
    }
}

CTcpListener::~CTcpListener() { Close(); }

bool CTcpListener::Listen(int port) {
    Close();
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    int one = 1;
    // Lets a fixed port be bound again while old connections on it are still in TIME_WAIT.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    struct sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    // A full queue drops the next connect's SYN, which is sent again only a second later: a burst
    // of connects while the accepting thread is held up would miss a short connect wait.
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, SOMAXCONN) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        close(fd);
        return false;
    }
    fd_ = fd;
    // Read back through getsockname, because for port 0 the system chose the number only at bind.
    port_ = ntohs(addr.sin_port);
    return true;
}

// The descriptor returned belongs to the caller, who can hand it to a CTcpSocket to have it
// closed.
int CTcpListener::Accept(int timeoutMs) {
    if (fd_ < 0 || WaitFor(fd_, POLLIN, timeoutMs) != 1) return -1;
    int fd = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd >= 0) Tune(fd);
    return fd;
}

void CTcpListener::Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}
