// The response checkers: what each function code accepts, what it refuses, and what reaches the
// hooks.
#include <gtest/gtest.h>

#include "link/controller_rules.h"
#include "link/modbus_reply_check.h"
#include "tests/link/sim_link.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Picks the checker the way a caller of the table would: the first row whose function code equals
// the reply's first byte. The reply is a bare PDU without address or checksum, and it must hold at
// least one byte because reply[0] is read unconditionally. In the cases below 0 means accepted and
// 3 refused; -1 means that no row matched, so a missing row can't pass for either.
int Check(CModBus& bus, const ModbusRequest& r, const Bytes& reply) {
    ReplyCheckRow table[kReplyCheckRows + 1];
    BuildReplyCheckTable(table);
    for (const ReplyCheckRow& row : table) {
        // Code 0 marks the end of the table, which is why the array has one element more than
        // kReplyCheckRows.
        if (row.functionCode == 0) break;
        if (row.functionCode == reply[0]) return row.check(bus, r, reply.data(), static_cast<uint16_t>(reply.size()));
    }
    return -1;
}

// Fills only the fields the checkers compare with a reply. For the codes with sub-functions, 69
// and 71, start carries the sub-function; for 65 and 66 it carries the area.
ModbusRequest Req(int start, int quantity, int address2 = 0, int quantity2 = 0) {
    ModbusRequest r;
    r.start = start;
    r.quantity = quantity;
    r.address2 = address2;
    r.quantity2 = quantity2;
    return r;
}

// The order is part of what is tested: 9 follows 16, and 70 comes before 69. The loop runs to
// kReplyCheckRows, so a new row needs its code added to the list at the same position.
TEST(ModbusReplyCheck, TableHasOneRowPerFunctionInOrder) {
    ReplyCheckRow table[kReplyCheckRows + 1];
    BuildReplyCheckTable(table);
    const uint8_t order[] = {1, 2, 3, 4, 5, 6, 15, 16, 9, 17, 22, 23, 24, 65, 66, 67, 68, 70, 69, 71, 72};
    for (int i = 0; i < kReplyCheckRows; ++i) EXPECT_EQ(table[i].functionCode, order[i]);
    EXPECT_EQ(table[kReplyCheckRows].functionCode, 0);
}

TEST(ModbusReplyCheck, AcceptsAndRefusesByLengthAndEcho) {
    struct Case {
        const char* name;
        ModbusRequest request;
        Bytes reply;
        int expected;
    };
    uint8_t a = 'K', b = 'Q';
    // One byte more than the 30 that sub-function 5 accepts in the next test, so only the length
    // can be the reason for refusal.
    Bytes aux31(31, 0);
    aux31[0] = 69;
    aux31[1] = 5;
    // The checker needs the two letters that were sent to work out the check byte it expects, and
    // it finds them in data[0] and data[1], where the request builder leaves them.
    ModbusRequest handshake = Req(1, 0);
    handshake.data[0] = a;
    handshake.data[1] = b;
    // Lengths follow from the request or from a count inside the reply. Nine coils need two data
    // bytes, so a good reply has 4 bytes with count 2. A FIFO reply with byte count 6 has 3 + 6 =
    // 9 bytes, and the 6 covers a two-byte entry count plus two entries of two bytes; a count of 8
    // would need 11 bytes and is refused. Memory reads must return exactly the count asked for,
    // while file sub-functions 1 and 53 refuse a count above it.
    const Case cases[] = {
        {"coils ok", Req(0, 9), {1, 2, 0xFF, 0x01}, 0},
        {"coils short", Req(0, 9), {1, 1, 0xFF}, 3},
        // An echo of the request has the reply's length for 17 to 24 coils or inputs.
        {"coils echo of the request", Req(0, 24), {1, 0, 0, 0, 0x18}, 3},
        {"inputs echo of the request", Req(0, 17), {2, 0, 0, 0, 0x11}, 3},
        {"coils count off by one", Req(0, 24), {1, 2, 1, 2, 3}, 3},
        {"holding count off by two", Req(0, 2), {3, 2, 0, 1, 0, 2}, 3},
        {"holding echo of the request", Req(0, 1), {3, 0, 0, 0, 1}, 3},
        {"input regs count off", Req(0, 1), {4, 3, 0, 1}, 3},
        {"read/write count off", Req(0, 1), {23, 1, 0xAB, 0xCD}, 3},
        {"inputs ok", Req(0, 8), {2, 1, 0x0F}, 0},
        {"holding ok", Req(0, 2), {3, 4, 0, 1, 0, 2}, 0},
        {"holding long", Req(0, 1), {3, 4, 0, 1, 0, 2}, 3},
        {"input regs ok", Req(0, 1), {4, 2, 0, 1}, 0},
        {"single coil echo", Req(5, 1), {5, 0, 5, 0xFF, 0}, 0},
        {"single coil other address", Req(5, 1), {5, 0, 6, 0xFF, 0}, 3},
        {"single register echo", Req(7, 1), {6, 0, 7, 0x12, 0x34}, 0},
        {"coils echo", Req(5, 8), {15, 0, 5, 0, 8}, 0},
        {"coils other quantity", Req(5, 8), {15, 0, 5, 0, 9}, 3},
        {"registers echo", Req(1, 2), {16, 0, 1, 0, 2}, 0},
        {"function 9", Req(0, 0), {9, 1}, 0},
        {"function 9 long", Req(0, 0), {9, 1, 2}, 3},
        {"server id any", Req(0, 0), {17, 3, 1, 0xFF, 0}, 0},
        {"server id count off", Req(0, 0), {17, 4, 1, 0xFF, 0}, 3},
        {"mask write", Req(4, 0), {22, 0, 4, 0, 0xF2, 0, 0x25}, 0},
        {"mask write other", Req(4, 0), {22, 0, 3, 0, 0xF2, 0, 0x25}, 3},
        {"read/write", Req(0, 1), {23, 2, 0xAB, 0xCD}, 0},
        {"fifo", Req(0, 0), {24, 0, 2, 0, 0}, 0},
        {"fifo two entries", Req(0, 0), {24, 0, 6, 0, 2, 1, 2, 3, 4}, 0},
        {"fifo short", Req(0, 0), {24, 0, 2}, 3},
        {"fifo byte count off", Req(0, 0), {24, 0, 4, 0, 0}, 3},
        {"fifo count past the reply", Req(0, 0), {24, 0, 8, 0, 2, 1, 2, 3, 4}, 3},
        {"memory read", Req(2, 0, 0x10, 2), {65, 2, 2, 7, 8}, 0},
        {"memory read other area", Req(2, 0, 0x10, 2), {65, 4, 2, 7, 8}, 3},
        {"memory read other count", Req(2, 0, 0x10, 2), {65, 2, 3, 7, 8}, 3},
        {"memory read count past the reply", Req(2, 0, 0x10, 200), {65, 2, 200, 7, 8}, 3},
        {"memory read longer than its count", Req(2, 0, 0x10, 2), {65, 2, 2, 7, 8, 9}, 3},
        {"memory write", Req(2, 0), {66, 2}, 0},
        {"memory write other area", Req(2, 0), {66, 5}, 3},
        {"bit byte", Req(0x20, 3), {67, 0x55}, 0},
        {"write bit", Req(0, 0), {68}, 0},
        {"bit operation long", Req(0, 0), {70, 0}, 3},
        {"handshake", handshake, {69, 1, kHandshakeReplyMarker[0], kHandshakeReplyMarker[1], HandshakeReplyCheck(a, b)}, 0},
        {"handshake echo", handshake, {69, 1, kHandshakeRequestMarker[0], kHandshakeRequestMarker[1], HandshakeRequestCheck(a, b)}, 3},
        {"run stop echo", Req(3, 1), {69, 3, 1}, 0},
        {"run stop other", Req(3, 1), {69, 3, 0}, 3},
        {"aux of 31 refused", Req(5, 0), aux31, 3},
        {"reset", Req(6, 0), {69, 6}, 0},
        {"erase", Req(7, 2), {69, 7}, 0},
        {"raw device", Req(22, 0), {69, 22}, 0},
        {"device too short", Req(2, 0), {69}, 3},
        {"unknown device sub", Req(10, 0), {69, 10}, 3},
        {"file 1", Req(1, 2), {71, 1, 2, 9, 9}, 0},
        {"file 1 bad count", Req(1, 2), {71, 1, 3, 9, 9}, 3},
        {"file 1 more than asked", Req(1, 1), {71, 1, 2, 9, 9}, 3},
        {"file reply to another sub-function", Req(53, 0, 0, 4), {71, 2, 0}, 3},
        {"file 2", Req(2, 0), {71, 2, 0}, 0},
        {"file 51", Req(51, 0), {71, 51, 0, 0, 0, 0}, 0},
        {"file 52", Req(52, 0), {71, 52, 0, 0, 1, 9}, 0},
        {"file 53", Req(53, 0, 0, 4), {71, 53, 1, 9}, 0},
        {"file 53 more than asked", Req(53, 0, 0, 1), {71, 53, 2, 9, 9}, 3},
        {"file 54", Req(54, 0), {71, 54, 0, 0}, 0},
        {"file unknown", Req(0, 0), {71, 7, 0}, 3},
        {"file too short", Req(0, 0), {71, 1}, 3},
        {"raw any", Req(0, 0), {72}, 0},
    };
    // One bus serves every case, with hookAnswer left at its default; accepted replies that reach
    // a hook depend on that default mapping to 0.
    CRecordingBus bus;
    for (const Case& c : cases) EXPECT_EQ(Check(bus, c.request, c.reply), c.expected) << c.name;
}

// The hooks get the block without its two leading bytes, function code and sub-function: 30 bytes
// deliver 28, 26 deliver 24 and 18 deliver 16. The sizes also show that Received holds the latest
// block and does not accumulate, since 24 follows 28.
TEST(ModbusReplyCheck, DeviceBlocksReachTheirHooksAtExactLengths) {
    CRecordingBus bus;
    Bytes aux(30, 0);
    aux[0] = 69;
    aux[1] = 5;
    aux[2] = 0x77;
    EXPECT_EQ(Check(bus, Req(5, 0), aux), 0);
    ASSERT_EQ(bus.Received().size(), 28u);
    EXPECT_EQ(bus.Received()[0], 0x77);

    Bytes info(26, 0x11);
    info[0] = 69;
    info[1] = 4;
    EXPECT_EQ(Check(bus, Req(4, 0), info), 0);
    EXPECT_EQ(bus.Received().size(), 24u);
    // 25 bytes are one too few. The length has to match exactly, so a block cut short is refused
    // instead of being delivered in part.
    info.pop_back();
    EXPECT_EQ(Check(bus, Req(4, 0), info), 3);

    Bytes header(18, 0x22);
    header[0] = 69;
    header[1] = 8;
    EXPECT_EQ(Check(bus, Req(8, 0), header), 0);
    EXPECT_EQ(bus.Received().size(), 16u);
}

// First the mapping alone, then through real checkers. An answer without its own entry, such as
// 99, gives the same code as 2, namely 4.
TEST(ModbusReplyCheck, HookAnswersMapToLinkCodes) {
    const struct {
        int hook;
        int code;
    } map[] = {{0, 0}, {1, 2}, {2, 4}, {10, 6}, {99, 4}};
    for (const auto& m : map) EXPECT_EQ(MapHookResult(m.hook), m.code) << m.hook;
    CRecordingBus bus;
    bus.hookAnswer = 10;
    EXPECT_EQ(Check(bus, Req(2, 0, 0, 1), {65, 2, 1, 5}), 6);
    // This answer stays set for the register read below, so the 0 expected there can't come from a
    // hook that agreed.
    bus.hookAnswer = 1;
    EXPECT_EQ(Check(bus, Req(0x10, 0), {67, 5}), 2);
    // The register and coil hooks' answers are not looked at.
    EXPECT_EQ(Check(bus, Req(0, 1), {3, 2, 0, 1}), 0);
}

}  // namespace
