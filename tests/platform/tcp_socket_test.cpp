// TCP sockets on loopback: connect, refused connect, bounded reads, a closed peer.
#include <chrono>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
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
