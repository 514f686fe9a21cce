// The simulated controller as a long-running device: its request log stays bounded, and its TCP
// server serves several clients at once and ignores frames of another protocol.
#include <gtest/gtest.h>

#include "base/byte_order.h"
#include "tests/link/sim_link.h"

namespace {

TEST(SimController, RequestLogKeepsTheLastRequestsAndCountsThemAll) {
    CSimController sim(1);
    sim.SetLogCapacity(100);
    const uint8_t read[] = {3, 0, 0, 0, 1};
    const uint8_t write[] = {6, 0, 1, 0, 2};
    for (int i = 0; i < 1000; ++i) sim.Process('T', 1, i % 4 == 0 ? write : read, 5);
    EXPECT_EQ(sim.CountRequests(), 1000u);
    EXPECT_EQ(sim.CountRequests(6), 250u);
    const auto log = sim.RequestLog();
    ASSERT_EQ(log.size(), 100u);
    EXPECT_EQ(log.front().seq, 900u);
    EXPECT_EQ(log.back().seq, 999u);

    uint64_t next = 995;
    EXPECT_EQ(sim.RequestsSince(&next).size(), 5u);
    EXPECT_EQ(next, 1000u);
    EXPECT_TRUE(sim.RequestsSince(&next).empty());
    sim.ClearLog();
    EXPECT_EQ(sim.CountRequests(), 0u);
    EXPECT_TRUE(sim.RequestLog().empty());
}

TEST(SimTcpServer, ServesTwoClientsAtOnceAndIgnoresOtherProtocols) {
    CSimLink link;
    ASSERT_TRUE(link.Start(SimTransport::Tcp));
    link.sim.WithMemory([](SimMemory& m) { return m.holding[5] = 0x1234; });
    CRecordingBus first, second;
    ASSERT_EQ(first.Open(link.settings), kLinkOk);
    ASSERT_EQ(second.Open(link.settings), kLinkOk);
    for (int i = 0; i < 3; ++i) {
        ModbusRequest a = ReadHolding(1, 5, 1), b = ReadHolding(1, 5, 1);
        EXPECT_TRUE(first.SendRequest(a, 0)) << int(a.result);
        EXPECT_TRUE(second.SendRequest(b, 0)) << int(b.result);
    }
    EXPECT_EQ(second.Received(), (std::vector<uint8_t>{0x12, 0x34}));

    // A frame of protocol 1 is dropped unanswered; the connection serves the next Modbus frame.
    CTcpSocket raw;
    ASSERT_TRUE(raw.Connect("127.0.0.1", link.settings.tcpPort, 1000));
    uint8_t other[12] = {0, 7, 0, 1, 0, 6, 1, 3, 0, 5, 0, 1};
    ASSERT_EQ(raw.SendAll(other, sizeof other, 1000), sizeof other);
    uint8_t reply[64];
    EXPECT_EQ(raw.ReceiveSome(reply, sizeof reply, 200), 0);
    other[1] = 8;
    other[3] = 0;
    ASSERT_EQ(raw.SendAll(other, sizeof other, 1000), sizeof other);
    ASSERT_EQ(raw.ReceiveAll(reply, 11, 1000), 11u);
    EXPECT_EQ(GetU16BE(reply), 8);
    EXPECT_EQ(GetU16BE(reply + 9), 0x1234);
    EXPECT_EQ(link.sim.CountRequests(3), 7u);  // the frame of protocol 1 never reached the device
}

}  // namespace
