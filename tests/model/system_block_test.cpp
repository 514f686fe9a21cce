// System block record: default bytes, field access, version-1 conversion and the take-over of a
// block read from a controller.
#include "model/system_block.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Checks the system block record byte by byte: setters and defaults against fixed offsets, the
// older layout against a source whose bytes are known, and blocks in the controller's frame
// against the take-over result. ControllerBlock builds such a frame from 0x5A, a length byte and a
// little-endian version in bytes 2 to 5, with the rest set to a fill value; version -1 gives four
// bytes 0xFF. The tests add the closing 0xA5 themselves, since its place depends on the length
// byte.
std::vector<uint8_t> ControllerBlock(int32_t version, uint8_t lengthByte, uint8_t fill) {
    std::vector<uint8_t> b(kControllerSystemBlockSize, fill);
    b[0] = 0x5A;
    b[1] = lengthByte;
    b[2] = static_cast<uint8_t>(version);
    b[3] = static_cast<uint8_t>(version >> 8);
    b[4] = static_cast<uint8_t>(version >> 16);
    b[5] = static_cast<uint8_t>(version >> 24);
    return b;
}

}  // namespace

TEST(SystemBlock, DefaultRecordHasTheListedBytes) {
    const SystemBlock& d = DefaultSystemBlock();
    uint8_t expected[kSystemBlockSize] = {};
    // Ports start at byte 4 and take 8 bytes each, so bytes 6 and 14 are the two baud rates.
    // Retentive ranges start at 20 and take 5: area, offset and count, the last two as 16-bit
    // values. Range 1 thus begins at 25, with offset 0x14 = 20 and count 0x0C = 12.
    expected[0] = 2;
    expected[6] = 3;
    expected[8] = 1;
    expected[14] = 3;
    expected[16] = 1;
    expected[21] = 0x9C;
    expected[23] = 0x64;
    expected[25] = 3;
    expected[26] = 0x14;
    expected[28] = 0x0C;
    EXPECT_EQ(0, std::memcmp(expected, d.bytes, kSystemBlockSize));
    EXPECT_EQ(2, d.Version());
    EXPECT_EQ(3, d.Port(1).baudRate);
    EXPECT_EQ(1, d.Port(1).dataBits);
    RetentiveRange r0 = d.Retentive(0), r1 = d.Retentive(1);
    EXPECT_EQ(kRetVB, r0.area);
    EXPECT_EQ(156, r0.offset);
    EXPECT_EQ(100, r0.count);
    EXPECT_EQ(kRetMB, r1.area);
    EXPECT_EQ(20, r1.offset);
    EXPECT_EQ(12, r1.count);
    EXPECT_EQ(0, d.Retentive(5).count);
    EXPECT_EQ(174, GetSystemBlockSize(0));
    EXPECT_EQ(174, GetSystemBlockSize(10));
}

TEST(SystemBlock, FieldsLandAtTheirOffsetsLittleEndian) {
    SystemBlock b;
    // Port 1 begins at 4 + 8 = 12 and its six fields fill bytes 12 to 17; byte 18 stays 0. Range 5
    // begins at 20 + 5 * 5 = 45.
    b.SetPort(1, SystemBlockPort{1, 30, 7, 2, 0, 1});
    b.SetRetentive(5, RetentiveRange{kRetC, 0x1234, 0x0102});
    b.SetInputFilter(7, 6);
    b.SetOutputBits(15, 0xA5);
    // Ten characters are given but the field holds eight, bytes 76 to 83. Byte 84 must stay
    // untouched.
    b.SetPassword("ABCDEFGHIJ", 10);
    EXPECT_EQ(1, b.bytes[12]);
    EXPECT_EQ(30, b.bytes[13]);
    EXPECT_EQ(1, b.bytes[17]);
    EXPECT_EQ(0, b.bytes[18]);
    EXPECT_EQ(kRetC, b.bytes[45]);
    EXPECT_EQ(0x34, b.bytes[46]);
    EXPECT_EQ(0x12, b.bytes[47]);
    EXPECT_EQ(0x02, b.bytes[48]);
    EXPECT_EQ(6, b.bytes[57]);
    EXPECT_EQ(0xA5, b.bytes[74]);
    EXPECT_EQ(0, std::memcmp(b.bytes + 76, "ABCDEFGH", 8));
    EXPECT_EQ(0, b.bytes[84]);
    // Exactly eight bytes, with no room for a terminator, so the returned length is what tells
    // where the text ends.
    char pw[8];
    EXPECT_EQ(8u, b.Password(pw));
    // Out-of-range indexes change nothing.
    SystemBlock copy = b;
    // Unchecked, these writes would hit the neighbouring field: port 2 would land at byte 20 in
    // the first range, range 6 at 50 in the input filters, and filter 8 at 58.
    b.SetPort(2, SystemBlockPort{1, 1, 1, 1, 1, 1});
    b.SetRetentive(6, RetentiveRange{1, 1, 1});
    b.SetInputFilter(8, 1);
    EXPECT_EQ(copy, b);
}

TEST(SystemBlock, ConvertsVersionOneLayout) {
    uint8_t old[kSystemBlockV1Size];
    // Each byte holds its own offset, so a converted byte tells where it was taken from.
    for (size_t i = 0; i < sizeof old; ++i) old[i] = static_cast<uint8_t>(i);
    SystemBlock rec = DefaultSystemBlock();
    rec.bytes[100] = 0x77;
    ConvertSystemBlockV1(old, sizeof old, &rec);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(4 + i, rec.bytes[4 + i]);
    // An old range takes 6 bytes and a new one 5, because the byte after the area is dropped.
    // Range 5 goes from old bytes 66 and 68 to 71 into new bytes 45 to 49.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(36 + 6 * i, rec.bytes[20 + 5 * i]);
        EXPECT_EQ(38 + 6 * i, rec.bytes[21 + 5 * i]);
        EXPECT_EQ(39 + 6 * i, rec.bytes[22 + 5 * i]);
        EXPECT_EQ(40 + 6 * i, rec.bytes[23 + 5 * i]);
        EXPECT_EQ(41 + 6 * i, rec.bytes[24 + 5 * i]);
    }
    for (int i = 0; i < 8; ++i) EXPECT_EQ(132 + i, rec.bytes[50 + i]);
    EXPECT_EQ(140, rec.bytes[58]);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(144 + i, rec.bytes[59 + i]);
    EXPECT_EQ(160, rec.bytes[75]);
    for (int i = 0; i < 24; ++i) EXPECT_EQ(164 + i, rec.bytes[76 + i]);
    EXPECT_EQ(2, rec.bytes[0]);     // version bytes are not copied
    EXPECT_EQ(0x77, rec.bytes[100]);  // bytes past 99 are the caller's
}

TEST(SystemBlock, ConversionOfAShortRecordTakesMissingBytesAsZero) {
    std::vector<uint8_t> old(172, 0xEE);
    SystemBlock rec = DefaultSystemBlock();
    ConvertSystemBlockV1(old.data(), old.size(), &rec);
    for (int i = 76; i < 84; ++i) EXPECT_EQ(0xEE, rec.bytes[i]);  // old 164..171 received
    for (int i = 84; i < 100; ++i) EXPECT_EQ(0, rec.bytes[i]);    // old 172..187 not received
}

TEST(SystemBlock, TakeOverFromController) {
    struct Case {
        const char* name;
        int32_t version;
        uint8_t lengthByte;
        int trailerAt;  // where 0xA5 is put, -1 none
        uint8_t first;
        SystemBlockTakeOver expected;
    };
    // The trailer belongs at the length byte plus 3: 170 gives 173 and 165 gives 168, while 171
    // gives 174, one past the last index. Version 1 is taken without this check.
    const Case cases[] = {
        {"word code v2", 2, 170, 173, 0x5A, kSysBlockTaken},
        {"length 165 trailer at 168", 2, 0xA5, 168, 0x5A, kSysBlockTaken},
        {"native frame without trailer", 2, 0xA5, -1, 0x5A, kSysBlockBadFrame},
        {"wrong first byte", 2, 170, 173, 0x5B, kSysBlockBadFrame},
        {"trailer outside the block", 2, 171, -1, 0x5A, kSysBlockBadFrame},
        {"version 1 needs only 0x5A", 1, 0, -1, 0x5A, kSysBlockTaken},
        {"version 3 refused", 3, 170, 173, 0x5A, kSysBlockBadVersion},
        {"version 0 refused", 0, 0, -1, 0x5A, kSysBlockBadVersion},
        {"negative version refused", -1, 0, -1, 0x5A, kSysBlockBadVersion},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> block = ControllerBlock(c.version, c.lengthByte, 0x11);
        block[0] = c.first;
        // Both possible trailer places are cleared first and the trailer set afterwards; the other
        // way round would wipe it.
        block[173] = 0;
        block[168] = 0;
        if (c.trailerAt >= 0) block[c.trailerAt] = 0xA5;
        SystemBlock rec = DefaultSystemBlock();
        SystemBlockTakeOver r = TakeOverControllerSystemBlock(block.data(), block.size(), &rec);
        EXPECT_EQ(c.expected, r);
        if (r != kSysBlockTaken) {
            // A refused block must leave the caller's record exactly as it was.
            EXPECT_EQ(DefaultSystemBlock(), rec);
            continue;
        }
        // The record ends up as version 2 even when the block was version 1, and the fill value
        // 0x11 must not reach the bytes from 100 on.
        EXPECT_EQ(2, rec.Version());
        for (size_t i = 100; i < kSystemBlockSize; ++i) EXPECT_EQ(0, rec.bytes[i]) << i;
        EXPECT_EQ(0x11, rec.bytes[50]);
    }
}

TEST(SystemBlock, TakeOverRefusesShortBlocks) {
    std::vector<uint8_t> block = ControllerBlock(2, 170, 0);
    block[173] = 0xA5;
    SystemBlock rec = DefaultSystemBlock();
    // The frame itself is valid, so the size alone decides. Five bytes end before the version is
    // complete, and 173 bytes leave out the trailer at index 173.
    EXPECT_EQ(kSysBlockBadFrame, TakeOverControllerSystemBlock(block.data(), 5, &rec));
    EXPECT_EQ(kSysBlockBadFrame, TakeOverControllerSystemBlock(block.data(), 173, &rec));
    EXPECT_EQ(kSysBlockBadFrame, TakeOverControllerSystemBlock(nullptr, 174, &rec));
    EXPECT_EQ(DefaultSystemBlock(), rec);
}
