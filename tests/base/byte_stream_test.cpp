/*
 * Checks the fixed byte orders and the sequential writer and reader built on them. One test writes
 * a field of each kind and reads them back in the same order, since the stream holds no tags to
 * tell fields apart. The others feed truncated or oversized input and require a refusal that
 * leaves the caller's variable as it was.
 */
#include "base/byte_order.h"
#include "base/byte_stream.h"

#include <gtest/gtest.h>

TEST(ByteOrder, BothOrders) {
    uint8_t b[4];
    PutU32LE(b, 0x11223344);
    EXPECT_EQ(b[0], 0x44);
    EXPECT_EQ(GetU32LE(b), 0x11223344u);
    PutU32BE(b, 0x11223344);
    EXPECT_EQ(b[0], 0x11);
    EXPECT_EQ(GetU32BE(b), 0x11223344u);
    PutU16LE(b, 0xABCD);
    EXPECT_EQ(GetU16LE(b), 0xABCD);
    // Stored low byte first, the value lies as CD AB, so reading it high byte first gives 0xCDAB.
    EXPECT_EQ(GetU16BE(b), 0xCDAB);
}

TEST(ByteStream, WriteThenReadEveryField) {
    CByteWriter w;
    w.U8(7);
    w.U16LE(0x1234);
    w.U32LE(0xDEADBEEF);
    w.U16BE(0x1234);
    w.U32BE(0x01020304);
    w.I32LE(-5);
    w.F32LE(1.5f);
    w.F64LE(-2.25);
    w.String32("abc");
    w.Fill(0xEE, 2);
    const ByteVector& d = w.Data();
    // The U8 takes offset 0, so the low byte of the U16LE is at 1; 1 + 2 + 4 bytes later the U16BE
    // starts at 7 with its high byte.
    EXPECT_EQ(d[1], 0x34);
    EXPECT_EQ(d[7], 0x12);

    CByteReader r(d);
    uint8_t u8; uint16_t u16; uint32_t u32; int32_t i32; float f; double g; std::string s;
    ASSERT_TRUE(r.U8(&u8)); EXPECT_EQ(u8, 7);
    ASSERT_TRUE(r.U16LE(&u16)); EXPECT_EQ(u16, 0x1234);
    ASSERT_TRUE(r.U32LE(&u32)); EXPECT_EQ(u32, 0xDEADBEEFu);
    ASSERT_TRUE(r.U16BE(&u16)); EXPECT_EQ(u16, 0x1234);
    ASSERT_TRUE(r.U32BE(&u32)); EXPECT_EQ(u32, 0x01020304u);
    ASSERT_TRUE(r.I32LE(&i32)); EXPECT_EQ(i32, -5);
    ASSERT_TRUE(r.F32LE(&f)); EXPECT_EQ(f, 1.5f);
    ASSERT_TRUE(r.F64LE(&g)); EXPECT_EQ(g, -2.25);
    ASSERT_TRUE(r.String32(511, &s)); EXPECT_EQ(s, "abc");
    ASSERT_TRUE(r.Skip(2));
    EXPECT_TRUE(r.AtEnd());
}

TEST(ByteStream, ShortInputFailsAndStaysFailed) {
    const uint8_t d[] = {1, 2, 3};
    CByteReader r(d, sizeof d);
    uint32_t v = 99;
    EXPECT_FALSE(r.U32LE(&v));
    EXPECT_EQ(v, 99u);
    // Three bytes were there and none was consumed, yet even a one-byte read must now fail.
    uint8_t b = 0;
    EXPECT_FALSE(r.U8(&b));  // a failed reader fails every later read
    EXPECT_FALSE(r.Ok());
    EXPECT_EQ(r.Remaining(), 0u);
}

TEST(ByteStream, StringLengthBounds) {
    // Each case starts with a four-byte little-endian length, so {0, 2, 0, 0} means 2 * 256 = 512,
    // one over the limit of 511.
    const struct { ByteVector bytes; size_t max; bool ok; } cases[] = {
        {{3, 0, 0, 0, 'a', 'b', 'c'}, 511, true},
        {{3, 0, 0, 0, 'a', 'b'}, 511, false},                // length past the input
        {{0, 2, 0, 0}, 511, false},                          // 512 > limit
        {{0xFF, 0xFF, 0xFF, 0xFF, 'a'}, 0xFFFFFFFF, false},  // huge length, no overflow
        {{0, 0, 0, 0}, 0, true},
    };
    for (const auto& c : cases) {
        CByteReader r(c.bytes);
        std::string s = "x";
        EXPECT_EQ(r.String32(c.max, &s), c.ok);
        if (!c.ok) {
            EXPECT_EQ(s, "x");
        }
    }
}
