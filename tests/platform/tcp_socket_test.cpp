// TCP sockets on loopback: connect, refused connect, bounded reads, a closed peer.
#include <chrono>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "platform/tcp_socket.h"
#include "support/wait_until.h"

namespace {

TEST(TcpSocket, ConnectsExchangesAndSeesThePeerClose) {
    CTcpListener listener;
    ASSERT_TRUE(listener.Listen());
    CTcpSocket client;
    ASSERT_TRUE(client.Connect("127.0.0.1", listener.Port(), 1000));
    int fd = listener.Accept(1000);
    ASSERT_GE(fd, 0);
    CTcpSocket server(fd);
    const uint8_t hello[] = {1, 2, 3, 4};
    EXPECT_EQ(client.SendAll(hello, 4, 1000), 4u);
    uint8_t buf[8];
    EXPECT_EQ(server.ReceiveAll(buf, 4, 1000), 4u);
    EXPECT_EQ(buf[3], 4);

    auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(client.ReceiveAll(buf, 4, 50), 0u);  // bounded wait
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(10000));  // it ends

    EXPECT_EQ(server.SendAll(hello, 2, 1000), 2u);
    ASSERT_TRUE(rstest::WaitUntil(
        [&] {
            int waiting = 0;
            return ioctl(client.Handle(), FIONREAD, &waiting) == 0 && waiting == 2;
        },
        "the two bytes arrive"));
    client.DiscardInput();
    EXPECT_EQ(client.ReceiveSome(buf, 8, 10), 0);
    EXPECT_TRUE(client.IsConnected());
    server.Close();
    EXPECT_TRUE(rstest::WaitUntil([&] { return !client.IsConnected(); }, "the client sees the close"));
}

// Clients opening and dropping links faster than the listener's thread accepts them: each connect
// is still taken at once, not left to the retry a dropped one gets a second later.
TEST(TcpListener, TakesABurstOfConnectsBeforeItAcceptsAny) {
    CTcpListener listener;
    ASSERT_TRUE(listener.Listen());
    constexpr int kBurst = 32;
    std::vector<CTcpSocket> clients(kBurst);
    for (int i = 0; i < kBurst; ++i)
        ASSERT_TRUE(clients[i].Connect("127.0.0.1", listener.Port(), 500)) << "client " << i;
    for (int i = 0; i < kBurst; ++i) {
        const int fd = listener.Accept(1000);
        ASSERT_GE(fd, 0) << "connection " << i;
        CTcpSocket accepted(fd);
    }
}

// A listening socket of its own on a loopback address and port (port 0: any), with its backlog.
class RawListener {
public:
    RawListener(const char* address, int port, int backlog) {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        inet_pton(AF_INET, address, &a.sin_addr);
        const int one = 1;
        setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        if (bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd_, backlog) != 0) {
            close(fd_);
            fd_ = -1;
            return;
        }
        socklen_t length = sizeof a;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &length);
        port_ = ntohs(a.sin_port);
    }
    ~RawListener() {
        if (fd_ >= 0) close(fd_);
    }
    bool Ok() const { return fd_ >= 0; }
    int Port() const { return port_; }
    // A connection waits to be accepted now.
    bool HasConnection() const {
        pollfd p{fd_, POLLIN, 0};
        return poll(&p, 1, 0) == 1;
    }

private:
    int fd_ = -1;
    int port_ = 0;
};

// A host name's addresses are tried in turn; once the caller gave up waiting for one (the user's
// Off line), or interrupted the socket, no later one is tried, though it would answer at once.
TEST(TcpSocket, AConnectGivenUpTriesNoFurtherAddress) {
    // The first address never completes a connect: its backlog is full and nobody accepts.
    RawListener full("127.0.0.2", 0, 0);
    ASSERT_TRUE(full.Ok());
    CTcpSocket filler;
    ASSERT_TRUE(filler.Connect("127.0.0.2", full.Port(), 1000));
    RawListener answering("127.0.0.1", full.Port(), 4);
    ASSERT_TRUE(answering.Ok());
    const std::vector<std::string> addresses = {"127.0.0.2", "127.0.0.1"};
    for (const bool interrupt : {false, true}) {
        SCOPED_TRACE(interrupt ? "interrupted" : "given up");
        CTcpSocket client;
        int calls = 0;
        const bool connected = client.ConnectToAddresses(addresses, full.Port(), 5000, [&] {
            ++calls;
            if (!interrupt) return calls < 3;
            if (calls == 3) client.Interrupt();
            return true;
        });
        EXPECT_FALSE(connected);
        EXPECT_GE(calls, 3) << "the first address was not waited for";
        EXPECT_FALSE(answering.HasConnection()) << "the next address was tried after the wait was given up";
    }
    // Without giving up, an address that refuses (nothing listens there) passes on to the next.
    RawListener next("127.0.0.1", 0, 4);
    ASSERT_TRUE(next.Ok());
    CTcpSocket client;
    EXPECT_TRUE(client.ConnectToAddresses({"127.0.0.3", "127.0.0.1"}, next.Port(), 2000, [] { return true; }));
    EXPECT_TRUE(next.HasConnection());
}

TEST(TcpSocket, RefusedOrBadTargetsFail) {
    CTcpListener listener;
    ASSERT_TRUE(listener.Listen());
    int port = listener.Port();
    listener.Close();
    CTcpSocket client;
    EXPECT_FALSE(client.Connect("127.0.0.1", port, 500));
    EXPECT_FALSE(client.Connect("127.0.0.1", 0, 500));
    EXPECT_FALSE(client.Connect("", 502, 500));
    EXPECT_FALSE(client.IsOpen());
}

}  // namespace
