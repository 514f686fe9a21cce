// The memory replies the link object hands to the program transfers, against the simulated
// controller: the live image of the open project, the source image in address order, the
// parameter buffer, and one monitor round filling the live image from the usage map.
#include <gtest/gtest.h>

#include "model/ladder_src_mrg.h"
#include "tests/transfer/transfer_test_host.h"

namespace {

class MemoryReplies : public ::testing::TestWithParam<SimTransport> {
protected:
    void SetUp() override { ASSERT_TRUE(t.started); }
    CTransfersOnSim t{GetParam()};
};

}  // namespace

TEST_P(MemoryReplies, MemoryReadWithoutProjectFailsWithCode2) {
    ASSERT_TRUE(t.link.Connect());
    ModbusRequest r;
    r.address = 1;
    r.kind = kKindMemoryRead;
    r.start = kAreaData;
    r.address2 = 0;
    r.quantity2 = 8;
    EXPECT_FALSE(t.link.SendRequest(r, 0));
    EXPECT_EQ(kLinkBadAddress, r.result);
    // With an image the bytes arrive; a read past its end writes nothing.
    t.host.memory = std::make_unique<CControlMemory>(3);
    t.plc.SetAreaBytes(2, 0, {1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_TRUE(t.link.SendRequest(r, 0));
    EXPECT_EQ(8, t.host.memory->GetLiveImage()[7]);
    r.address2 = t.host.memory->GetSize() - 4;
    EXPECT_FALSE(t.link.SendRequest(r, 0));
    EXPECT_EQ(kLinkBadAddress, r.result);
}

INSTANTIATE_TEST_SUITE_P(Transports, MemoryReplies,
                         ::testing::Values(SimTransport::Tcp, SimTransport::Rtu, SimTransport::Ascii),
                         [](const auto& info) { return std::string(TransportName(info.param)); });

TEST(MemoryRepliesHooks, RepliesMustFitTheirBuffersAndComeInOrder) {
    CTransfersOnSim t;
    ASSERT_TRUE(t.started);
    t.host.memory = std::make_unique<CControlMemory>(3);
    ASSERT_TRUE(t.link.Connect());

    // A reply carrying more bytes than asked for is refused before any hook sees it.
    t.sim.sim.SetHandler(65, [](CSimController&, const SimBytes& p, SimBytes& r) {
        r = {65, p[1], p[2]};
        r.insert(r.end(), p[2] + 1u, 0xEE);
        return true;
    });
    ModbusRequest read = MemoryRead(kAreaData, 0, 4);
    EXPECT_FALSE(t.link.SendRequest(read, 0));
    EXPECT_EQ(kLinkBadReply, read.result);
    EXPECT_EQ(0, t.host.memory->GetLiveImage()[0]);

    CSimPlc fresh(t.sim.sim);  // the PLC's own handlers again
    t.plc.SetAreaBytes(4, 0, {1, 2, 3, 4, 5, 6, 7, 8});
    t.plc.SetAreaBytes(5, 0, {9, 9, 9, 9});
    // Source replies append only in address order.
    GetSourceImage().clear();
    ModbusRequest second = MemoryRead(kAreaSource, 4, 4);
    EXPECT_FALSE(t.link.SendRequest(second, 0));
    EXPECT_TRUE(GetSourceImage().empty());
    ModbusRequest first = MemoryRead(kAreaSource, 0, 4);
    EXPECT_TRUE(t.link.SendRequest(first, 0));
    EXPECT_TRUE(t.link.SendRequest(second, 0));
    EXPECT_EQ((ByteVector{1, 2, 3, 4, 5, 6, 7, 8}), GetSourceImage());
    // Parameter replies must fit the upload buffer.
    ModbusRequest inside = MemoryRead(kParameterArea2, sizeof t.host.parameters - 4, 4);
    EXPECT_TRUE(t.link.SendRequest(inside, 0));
    ModbusRequest outside = MemoryRead(kParameterArea2, sizeof t.host.parameters - 3, 4);
    EXPECT_FALSE(t.link.SendRequest(outside, 0));
    EXPECT_EQ(kLinkBadAddress, outside.result);
}

TEST(MemoryRepliesMonitor, OneRoundOfReadsFillsTheLiveImage) {
    CTransfersOnSim t(SimTransport::Rtu);
    ASSERT_TRUE(t.started);
    t.host.memory = std::make_unique<CControlMemory>(3);
    t.host.memory->MarkUsedOperands({"VW100", "T3"});
    const int size = t.host.memory->GetSize();
    std::vector<uint8_t> controller(size);
    for (int i = 0; i < size; ++i) controller[i] = static_cast<uint8_t>(i * 13 + 5);
    t.plc.SetAreaBytes(2, 0, controller);
    ASSERT_TRUE(t.link.Connect());
    t.link.BuildMonitorRequests(nullptr);
    const size_t reads = t.link.GetMonitorRequests().size();
    ASSERT_GT(reads, 0u);
    for (size_t i = 0; i < reads + 1 && !t.link.TakeRoundComplete(); ++i) {
        ModbusRequest* r = t.link.GetNextMonitorRequest();
        ASSERT_NE(nullptr, r);
        ASSERT_LE(r->quantity2, kMonitorReadMax);
        if (i < reads) {
            ASSERT_TRUE(t.link.SendRequest(*r, 0));
        }
    }
    // Every used byte holds the controller's value; bytes no read covers stay 0.
    std::vector<bool> read(size, false);
    for (const ModbusRequest& r : t.link.GetMonitorRequests())
        std::fill(read.begin() + r.address2, read.begin() + r.address2 + r.quantity2, true);
    const uint8_t* used = t.host.memory->GetUsageMap();
    const uint8_t* live = t.host.memory->GetLiveImage();
    for (int i = 0; i < size; ++i) {
        ASSERT_TRUE(!used[i] || read[i]) << i;
        ASSERT_EQ(read[i] ? controller[i] : 0, live[i]) << i;
    }
}
