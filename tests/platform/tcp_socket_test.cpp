// TCP sockets on loopback: connect, refused connect, bounded reads, a closed peer.
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

#include "platform/tcp_socket.h"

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
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(1000));

    EXPECT_EQ(server.SendAll(hello, 2, 1000), 2u);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    client.DiscardInput();
    EXPECT_EQ(client.ReceiveSome(buf, 8, 10), 0);
    EXPECT_TRUE(client.IsConnected());
    server.Close();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(client.IsConnected());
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
