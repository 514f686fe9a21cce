// Router table and master-command group encoders.
#include "cfgtool/channels/channel_records.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(RouterTable, EntriesRoundTripByteForByte) {
    const RouterEntry slots[4] = {{0, 0xFFFFFFFF}, {255, 0}, {17, 0x00000100}, {3, 0x12345678}};
    uint8_t bytes[kRouterTableRecordSize];
    EncodeRouterTable(slots, bytes);
    // Each slot takes six bytes: the number, the 32-bit value low byte first, then a zero. For the
    // third slot, 17 and 0x100 give 17, 0, 1, 0, 0, 0.
    const uint8_t want[24] = {0,  0xFF, 0xFF, 0xFF, 0xFF, 0, 255, 0,    0,    0,    0,    0,
                              17, 0,    1,    0,    0,    0, 3,   0x78, 0x56, 0x34, 0x12, 0};
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 24), std::vector<uint8_t>(want, want + 24));
    RouterEntry back[4];
    DecodeRouterTable(bytes, back);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(back[i], slots[i]) << i;
}

TEST(CmdGroup, HeaderCarriesIdCountAndLength) {
    CmdGroup g;
    g.idByte = 0x82;
    g.count = 1;
    g.payload = {'a', 'b', 0};
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(EncodeCmdGroup(g, &bytes));
    // The payload follows a four-byte header: id, count, then the payload length, here 3 and 0.
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0x82, 1, 3, 0, 'a', 'b', 0}));
    CmdGroup back;
    ASSERT_TRUE(DecodeCmdGroup(bytes.data(), bytes.size(), &back));
    EXPECT_EQ(back.idByte, 0x82);
    EXPECT_EQ(back.count, 1);
    EXPECT_EQ(back.payload, g.payload);

    CmdGroup empty;
    empty.idByte = 2;
    ASSERT_TRUE(EncodeCmdGroup(empty, &bytes));
    EXPECT_EQ(bytes, (std::vector<uint8_t>{2, 0, 0, 0}));
    // One byte over the maximum must be refused.
    g.payload.assign(kCmdGroupPayloadMax + 1, 0);
    EXPECT_FALSE(EncodeCmdGroup(g, &bytes));
}

TEST(CmdGroup, ReadingRefusesALengthPastTheBuffer) {
    // The header announces five payload bytes, so the group needs 4 + 5 = 9 bytes and only six are
    // there.
    const uint8_t header[] = {1, 1, 5, 0, 'x', 'y'};
    CmdGroup g;
    // A value the buffer does not hold, to show that a refused read leaves the group alone.
    g.count = 9;
    EXPECT_FALSE(DecodeCmdGroup(header, sizeof header, &g));
    EXPECT_EQ(g.count, 9);
    // Three bytes cannot hold even the header.
    EXPECT_FALSE(DecodeCmdGroup(header, 3, &g));
    EXPECT_FALSE(DecodeCmdGroup(nullptr, 0, &g));
    EXPECT_TRUE(DecodeCmdGroup(header, 4 + 2, &g) == false);
}

}  // namespace
