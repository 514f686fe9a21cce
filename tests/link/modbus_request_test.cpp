// Request PDUs of every command kind, their expected reply lengths, and the requests the builder
// refuses.
#include <gtest/gtest.h>

#include "link/controller_rules.h"
#include "link/modbus_request.h"

namespace {

using Bytes = std::vector<uint8_t>;

// expectedLength counts the reply's PDU from the function code on, without address or checksum:
// eight coils give code, byte count and one data byte, so 3.
struct PduCase {
    const char* name;
    ModbusRequest request;
    Bytes pdu;
    int expectedLength;
};

// The kind is the command number the builder switches on, not the Modbus function code. The
// address is set but never shows up in the expected PDUs. The copy into r.data has no bounds
// check, so a case must not pass more bytes than that array holds.
ModbusRequest Make(int kind, int start, int quantity, int address2 = 0, int quantity2 = 0,
                   Bytes data = {}) {
    ModbusRequest r;
    r.address = 1;
    r.kind = static_cast<int8_t>(kind);
    r.start = start;
    r.quantity = quantity;
    r.address2 = address2;
    r.quantity2 = quantity2;
    for (size_t i = 0; i < data.size(); ++i) r.data[i] = data[i];
    return r;
}

// Takes the request by reference because building also writes to it: function code, expected
// length, a corrected start and the handshake bytes. The result is cut to the length the builder
// reports.
Bytes Build(ModbusRequest& r, bool* ok = nullptr) {
    uint8_t pdu[kMaxRequestPdu] = {};
    uint16_t length = 0;
    bool built = BuildRequestPdu(pdu, r, &length);
    if (ok) *ok = built;
    return Bytes(pdu, pdu + length);
}

TEST(ModbusRequest, BuildsEveryKindsPduAndExpectedLength) {
    // The quantity can choose the function: kind 2 with one coil builds code 5, with eight it
    // builds 15, and kind 5 chooses between 6 and 16 likewise. Bit numbers become masks within a
    // byte, so 11 gives 1 << (11 % 8) = 0x08. Reply lengths are derived the same way throughout:
    // ten inputs need 2 + 2 = 4 bytes, ten registers 2 + 20 = 22, and a 16-byte memory read 3 + 16
    // = 19.
    const PduCase cases[] = {
        {"discrete inputs", Make(0, 0x10, 10), {2, 0x00, 0x10, 0x00, 0x0A}, 4},
        {"coils", Make(1, 0, 8), {1, 0, 0, 0, 8}, 3},
        {"single coil", Make(2, 5, 1, 0, 0, {0xFF, 0x00}), {5, 0, 5, 0xFF, 0x00}, 5},
        {"eight coils", Make(2, 5, 8, 0, 0, {0xA5}), {15, 0, 5, 0, 8, 1, 0xA5}, 5},
        {"input registers", Make(3, 0x100, 2), {4, 1, 0, 0, 2}, 6},
        {"holding registers", Make(4, 0, 10), {3, 0, 0, 0, 10}, 22},
        {"single register", Make(5, 7, 1, 0, 0, {0x12, 0x34}), {6, 0, 7, 0x12, 0x34}, 5},
        {"registers", Make(5, 7, 2, 0, 0, {1, 2, 3, 4}), {16, 0, 7, 0, 2, 4, 1, 2, 3, 4}, 5},
        {"read/write", Make(6, 1, 3, 9, 1, {0xAB, 0xCD}), {23, 0, 1, 0, 3, 0, 9, 0, 1, 2, 0xAB, 0xCD}, 8},
        {"mask write", Make(7, 4, 0, 0, 0, {0, 0xF2, 0, 0x25}), {22, 0, 4, 0, 0xF2, 0, 0x25}, 7},
        {"server id", Make(8, 0, 0), {17}, 0},
        {"read file", Make(9, 4, 0, 1, 2), {20, 7, 6, 0, 4, 0, 1, 0, 2}, 0},
        {"write file", Make(10, 4, 0, 7, 1, {6, 0xAF}), {21, 9, 6, 0, 4, 0, 7, 0, 1, 6, 0xAF}, 0},
        {"memory read", Make(11, 2, 0, 0x1234, 16), {65, 2, 16, 0x12, 0x34}, 19},
        {"memory write", Make(12, 5, 0, 0x10, 2, {9, 8}), {66, 5, 2, 0, 0x10, 9, 8}, 2},
        {"bit byte", Make(13, 0x20, 11), {67, 0, 0x20, 0x08}, 2},
        {"write bit", Make(14, 0x20, 7, 0, 1), {68, 0, 0x20, 0x80, 1}, 1},
        {"bit operation", Make(15, 0x21, 0), {70, 0, 0x21, 0x01}, 1},
        {"run status", Make(16, 2, 0), {69, 2}, 26},
        {"run", Make(16, 3, 1), {69, 3, 1}, 3},
        {"device info", Make(16, 4, 0), {69, 4}, 26},
        {"aux block", Make(16, 5, 0), {69, 5}, 31},
        {"power-on reset", Make(16, 6, 0), {69, 6}, 2},
        {"erase", Make(16, 7, 4), {69, 7, 4}, 3},
        {"source header", Make(16, 8, 0), {69, 8}, 18},
        {"password", Make(16, 9, 3, 0, 0, {7, 8, 9}), {69, 9, 7, 8, 9}, 26},
        {"raw device", Make(16, 21, 3, 0, 12, {69, 21, 0x55}), {69, 21, 0x55}, 12},
        {"function 9", Make(17, 0x33, 2, 0, 0, {1, 2}), {9, 0x33, 1, 2}, 2},
        {"fifo", Make(18, 0x04DE, 0), {24, 0x04, 0xDE}, 255},
        {"file service 0", Make(19, 0, 0), {71}, 0},
        {"file service 1", Make(19, 1, 20, 0x0102), {71, 1, 20, 1, 2}, 23},
        {"file service 2", Make(19, 2, 2, 0x0304, 0, {0xAA, 0xBB}), {71, 2, 2, 3, 4, 0xAA, 0xBB}, 3},
        {"file service 51", Make(19, 51, 0x010203), {71, 51, 1, 2, 3}, 6},
        {"file service 52", Make(19, 52, 0x0405), {71, 52, 4, 5}, 255},
        {"file service 53", Make(19, 53, 0x0A0B0C, 0x01020304, 9), {71, 53, 0xA, 0xB, 0xC, 1, 2, 3, 4, 9}, 12},
        {"file service 54", Make(19, 54, 1, 7, 0, {1, 2, 3}), {71, 54, 7, 1, 1, 2, 3}, 4},
        {"raw none", Make(20, 0, 0), {72}, 0},
    };
    for (const PduCase& c : cases) {
        // The table is const and Build changes its request, so each case works on a copy; the
        // fields checked below hold results only after Build has run.
        ModbusRequest r = c.request;
        bool ok = false;
        EXPECT_EQ(Build(r, &ok), c.pdu) << c.name;
        EXPECT_TRUE(ok) << c.name;
        EXPECT_EQ(r.expectedLength, c.expectedLength) << c.name;
        EXPECT_EQ(r.functionCode, c.pdu[0] == 69 && c.request.start >= 20 ? 69 : c.pdu[0]) << c.name;
    }
}

// For this kind expectedLength is an input as well: the caller sets the number of bytes after the
// function code, and the builder adds one for the code, so 6 becomes 7.
TEST(ModbusRequest, RawKindReadsThePresetReplyLength) {
    ModbusRequest r = Make(20, 0, 2, 0, 0, {0x10, 0x20});
    r.expectedLength = 6;
    EXPECT_EQ(Build(r), (Bytes{72, 0x10, 0x20}));
    EXPECT_EQ(r.expectedLength, 7);
}

// The correction is written back to the request too, so a later comparison of the reply with start
// uses the address that was really sent.
TEST(ModbusRequest, NegativeStartIsTakenAsZero) {
    ModbusRequest r = Make(4, -5, 1);
    EXPECT_EQ(Build(r), (Bytes{3, 0, 0, 0, 1}));
    EXPECT_EQ(r.start, 0);
}

// The letters are picked during the build, so the test checks how the bytes relate to each other,
// not fixed values. They are kept in data because the reply's check byte is computed from them.
TEST(ModbusRequest, HandshakeKeepsLettersAndCheckByte) {
    ModbusRequest r = Make(16, 1, 0);
    Bytes pdu = Build(r);
    ASSERT_EQ(pdu.size(), 7u);
    EXPECT_EQ(pdu[2], kHandshakeRequestMarker[0]);
    EXPECT_EQ(pdu[3], kHandshakeRequestMarker[1]);
    EXPECT_TRUE(IsHandshakeLetter(pdu[4]) && IsHandshakeLetter(pdu[5]));
    EXPECT_EQ(pdu[6], HandshakeRequestCheck(pdu[4], pdu[5]));
    EXPECT_EQ(r.data[0], pdu[4]);
    EXPECT_EQ(r.data[1], pdu[5]);
    EXPECT_EQ(r.data[2], pdu[6]);
    EXPECT_EQ(r.expectedLength, 5);
}

TEST(ModbusRequest, RefusesUnknownKindsSubFunctionsAndOversizedRequests) {
    struct Refusal {
        const char* name;
        ModbusRequest request;
    };
    // Several sizes are one step past the 253-byte PDU: 124 registers need 6 + 248 = 254 bytes, a
    // 249-byte memory write 5 + 249 = 254, and 122 read/write registers 10 + 244 = 254. File
    // service 54 sends three bytes per unit, so 86 units would need 258 data bytes.
    const Refusal cases[] = {
        {"kind 21", Make(21, 0, 1)},
        {"kind -1", Make(-1, 0, 1)},
        {"device sub-function 10", Make(16, 10, 0)},
        {"file service 3", Make(19, 3, 0)},
        {"file service 50", Make(19, 50, 0)},
        {"124 registers", Make(5, 0, 124)},
        {"2000 coils", Make(2, 0, 2000)},
        {"negative coil count", Make(2, 0, -8)},
        {"249-byte memory write", Make(12, 2, 0, 0, 249)},
        {"negative memory write", Make(12, 2, 0, 0, -1)},
        {"122 read/write registers", Make(6, 0, 1, 0, 122)},
        {"password past the data", Make(16, 9, 257)},
        {"raw of 253 bytes", Make(20, 0, 253)},
        {"raw device of 254 bytes", Make(16, 20, 254)},
        {"file service 54 past the data", Make(19, 54, 86)},
    };
    for (const Refusal& c : cases) {
        ModbusRequest r = c.request;
        // Starts as true so that the expectation holds only if the builder itself reports the
        // refusal.
        bool ok = true;
        Build(r, &ok);
        EXPECT_FALSE(ok) << c.name;
    }
}

// The accepting side of the limits above: 5 + 248 fills the 253 bytes exactly. Registers go in
// steps of two bytes, so 123 of them end at 6 + 246 = 252 and one more would not fit.
TEST(ModbusRequest, LargestRequestsStillFit) {
    ModbusRequest write = Make(12, 2, 0, 0, 248);
    bool ok = false;
    EXPECT_EQ(Build(write, &ok).size(), 253u);
    EXPECT_TRUE(ok);
    ModbusRequest registers = Make(5, 0, 123);
    EXPECT_EQ(Build(registers, &ok).size(), 252u);
    EXPECT_TRUE(ok);
}

}  // namespace
