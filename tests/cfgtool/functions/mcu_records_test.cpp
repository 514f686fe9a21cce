// Controller record codecs: input filters, output freeze, retentive ranges and protection.
#include "cfgtool/functions/mcu_records.h"
#include "cfgtool/machine_info.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(InputFilter, RoundTripAndCodesPastTheTable) {
    // One code per group, using each valid code 0 to 7 once, so a swapped or shifted byte would
    // show in the round trip.
    const uint8_t record[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    InputFilterSettings s = DecodeInputFilter(record);
    uint8_t out[8] = {};
    EncodeInputFilter(s, out);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 8), std::vector<uint8_t>(record, record + 8));
    EXPECT_STREQ(InputFilterTimeText(s.codes[7]), "12.8");
    EXPECT_STREQ(InputFilterGroupLabel(7), "I3.4 - 7");

    // A code from an older file or the device has no choice item: it reads as "0.0".
    const uint8_t bad[8] = {8, 0xFF, 7, 0, 0, 0, 0, 9};
    // The limit lies between 7 and 8: code 7 survives, while 8, 9 and 0xFF all become 0.
    s = DecodeInputFilter(bad);
    EXPECT_EQ(s.codes[0], 0);
    EXPECT_EQ(s.codes[1], 0);
    EXPECT_EQ(s.codes[2], 7);
    EXPECT_EQ(s.codes[7], 0);
    // Unlike decoding, the text lookups do not fall back to the first item. They return null for a
    // bad index, so a caller must check before using the text.
    EXPECT_EQ(InputFilterTimeText(8), nullptr);
    EXPECT_EQ(InputFilterGroupLabel(-1), nullptr);
    // A choice without a selection stores 0, never 0xFF.
    EXPECT_EQ(InputFilterCodeOfSelection(-1), 0);
    EXPECT_EQ(InputFilterCodeOfSelection(8), 0);
    EXPECT_EQ(InputFilterCodeOfSelection(5), 5);
}

TEST(OutputFreeze, BitOrderAndFlag) {
    // Boxes run from the highest output of each byte down to the lowest, and byte 0 is the flag.
    // The record byte is 1 + box / 8 and the bit is 7 - box % 8: box 64 goes to byte 9, bit 7
    // (0x80), and box 127 to byte 16, bit 0 (0x01).
    struct Case {
        bool enabled;
        int box;
        int byte;
        uint8_t value;
    } cases[] = {
        {true, 7, 1, 0x01},     // Q0.0: last box of the first row
        {true, 0, 1, 0x80},     // Q0.7
        {true, 127, 16, 0x01},  // Q15.0
        {true, 64, 9, 0x80},    // Q8.7: first box of the right grid
        {false, 7, 1, 0x00},    // freezing off stores nothing
    };
    for (const Case& c : cases) {
        OutputFreezeSettings s;
        s.enabled = c.enabled;
        s.boxes[c.box] = true;
        uint8_t out[18];
        // Filled with a non-zero pattern so that a byte the encoder fails to write is caught,
        // including byte 17, which holds no box and must be 0.
        std::fill(out, out + 18, 0xEE);
        EncodeOutputFreeze(s, out);
        EXPECT_EQ(out[0], c.enabled ? 1 : 0);
        for (int i = 1; i < 18; ++i) EXPECT_EQ(out[i], i == c.byte ? c.value : 0) << c.box << " byte " << i;
        // With freezing off the box is not stored, so there is nothing to compare after decoding.
        if (c.enabled) {
            const OutputFreezeSettings back = DecodeOutputFreeze(out);
            EXPECT_TRUE(back.enabled);
            for (int k = 0; k < 128; ++k) EXPECT_EQ(back.boxes[k], k == c.box);
        }
    }
}

TEST(OutputFreeze, FlagOtherThanOneLoadsAsOffWithItsBits) {
    // 0x81 has bits 7 and 0 set, which are boxes 0 and 7. Only a flag of exactly 1 counts as on.
    uint8_t record[18] = {2, 0x81};
    const OutputFreezeSettings s = DecodeOutputFreeze(record);
    EXPECT_FALSE(s.enabled);
    EXPECT_TRUE(s.boxes[0]);
    EXPECT_TRUE(s.boxes[7]);
    uint8_t out[18];
    // Loading keeps the boxes but saving drops them, since the flag is now off. Load and save
    // therefore do not give back the same record.
    EncodeOutputFreeze(s, out);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 18), std::vector<uint8_t>(18, 0));
}

// The limits and spans are worked out from the global machine description, so the fixture installs
// a small known one and puts back an empty one afterwards.
class Retentive : public ::testing::Test {
protected:
    void SetUp() override {
        MachineInfo& m = GetMachineInfo();
        // Starts from a default description, so no field set by an earlier test takes part.
        m = MachineInfo();
        m.vMtyName[0] = "VB", m.vMtySize[0] = 4096;
        m.vMtyName[1] = "MB", m.vMtySize[1] = 64;
        m.vMtyName[2] = "CNT", m.vMtySize[2] = 256;
        m.vMtyCount = m.vMtyParsed = 3;
        m.RetentiveRange1 = 4096;
        m.RetentiveRange2 = 8192;
    }
    void TearDown() override { GetMachineInfo() = MachineInfo(); }
};

TEST_F(Retentive, RangesRoundTripAndDeriveTheirSpans) {
    RetentiveRanges r = DefaultRetentiveRanges();
    uint8_t record[100];
    // The filler makes a checked byte that the encoder did not write differ from its expected
    // value.
    std::fill(record, record + 100, 0xCC);
    EncodeRetentiveRanges(r, record);
    EXPECT_EQ(record[0], 0);
    // Each row takes five bytes with its area code first, so record[5] is the area of the second
    // row. The 16-bit values are stored low byte first.
    EXPECT_EQ(record[1] | record[2] << 8, 156);
    EXPECT_EQ(record[5], 3);
    // The M span comes first at 70: MB 20 count 12 → 4096 + 20, 12 bytes.
    EXPECT_EQ(record[70], 0x5A);
    // The M span starts at RetentiveRange1, here 4096, plus the byte offset 20, giving 4116.
    EXPECT_EQ(record[71] | record[72] << 8, 4116);
    EXPECT_EQ(record[73] | record[74] << 8, 12);
    const RetentiveRanges back = DecodeRetentiveRanges(record);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(back.rows[i].area, r.rows[i].area);
        EXPECT_EQ(back.rows[i].offset, r.rows[i].offset);
        EXPECT_EQ(back.rows[i].count, r.rows[i].count);
    }
}

TEST_F(Retentive, AreaCodePastTheTableReadsAsVB) {
    // Codes 7 and 0xFF sit at bytes 0 and 5, the area bytes of the first two rows. The last valid
    // code is 6.
    uint8_t record[100] = {7, 1, 0, 1, 0, 0xFF, 2, 0, 2, 0};
    const RetentiveRanges r = DecodeRetentiveRanges(record);
    EXPECT_EQ(r.rows[0].area, 0);
    EXPECT_EQ(r.rows[1].area, 0);
}

TEST_F(Retentive, LimitsNeverGoBelowZero) {
    // The largest offset is the area size minus one unit, and the largest count is the space left
    // after the offset divided by the unit. For MD in 64 bytes that is 64 - 4 = 60 and (64 - 60) /
    // 4 = 1; for VW in 4096 bytes it is 4094 and 2048.
    struct Case {
        int area, offset, offsetMax, countMax;
    } cases[] = {
        {0, 0, 4095, 4096},  // VB
        {1, 0, 4094, 2048},  // VW
        {5, 60, 60, 1},      // MD at 60 of 64
        {5, 64, 60, 0},
        {6, 0, 255, 256},    // C
        {6, 300, 255, 0},    // an offset past the area: count 0, not negative
        {7, 0, 0, 0},        // no such area
        {-1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RetentiveOffsetMax(c.area), c.offsetMax) << c.area;
        EXPECT_EQ(RetentiveCountMax(c.area, c.offset), c.countMax) << c.area << " " << c.offset;
    }
    GetMachineInfo().vMtySize[0] = 0x7FFFFFFF;  // a description past what the record holds
    // Both limits are cut to 16 bits, the width of the fields in the record.
    EXPECT_EQ(RetentiveOffsetMax(0), 0xFFFF);
    EXPECT_EQ(RetentiveCountMax(0, 0), 0xFFFF);
    // Taking the offset 0xFFFF from this size does not fit a 32-bit int, so the result has to be 0
    // without relying on a plain int subtraction.
    GetMachineInfo().vMtySize[0] = -0x7FFFFFFF;
    EXPECT_EQ(RetentiveCountMax(0, 0xFFFF), 0);
    GetMachineInfo() = MachineInfo();  // no memory types: every area has size 0
    EXPECT_EQ(RetentiveOffsetMax(2), 0);
    EXPECT_EQ(RetentiveCountMax(2, 0), 0);
}

TEST(Protection, RecordsAndPasswordRules) {
    // The level comes first, then eight password characters and one closing byte. The 'X' in that
    // last place must not become a ninth character, and encoding writes 0 there.
    uint8_t record[10] = {2, 'A', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'X'};
    ProtectionSettings s = DecodeProtection(record);
    EXPECT_EQ(s.level, 2);
    EXPECT_EQ(s.password, "Abcdefgh");  // the ninth byte is taken as zero
    uint8_t out[10];
    EncodeProtection(s, out);
    const uint8_t expected[10] = {2, 'A', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 0};
    EXPECT_EQ(std::vector<uint8_t>(out, out + 10), std::vector<uint8_t>(expected, expected + 10));

    s.level = 0;  // no protection: never a password
    // The settings still hold "Abcdefgh" here, so the ten zeros show that the encoder goes by the
    // level and not by an empty password.
    EncodeProtection(s, out);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 10), std::vector<uint8_t>(10, 0));

    const uint8_t badLevel[10] = {3, 'x'};
    // A level past 2 is read as 0, no protection. The texts count from one while the stored levels
    // count from zero, so level 1 reads as "Level 2".
    EXPECT_EQ(DecodeProtection(badLevel).level, 0);
    EXPECT_EQ(ProtectionLevelText(3), nullptr);
    EXPECT_STREQ(ProtectionLevelText(1), "Level 2 (Partial Protect)");
}

TEST(Protection, PasswordPairChecks) {
    // Level 0 ignores both fields. Other levels need exactly eight printable characters without
    // blanks. A confirmation equal to a bad password still fails, as the 7-character case shows.
    // The literal with \x01 is split because the e and f after it would otherwise be read as more
    // hex digits.
    struct Case {
        int level;
        const char* password;
        const char* confirmation;
        bool passwordOk, confirmationOk, ready;
    } cases[] = {
        {0, "", "", true, true, true},
        {0, "short", "other", true, true, true},
        {1, "1234567", "1234567", false, false, false},   // 7 characters
        {1, "123456789", "123456789", false, false, false},
        {2, "Abcdefgh", "abcdefgh", true, false, false},  // case differs
        {2, "Abcdefgh", "Abcdefgh", true, true, true},
        {2, "Abc efgh", "Abc efgh", false, false, false}, // blank
        {1, "Abc\x01" "efgh", "Abc\x01" "efgh", false, false, false},
    };
    for (const Case& c : cases) {
        const PasswordCheck r = CheckPasswordPair(c.level, c.password, c.confirmation);
        EXPECT_EQ(r.passwordOk, c.passwordOk) << c.password;
        EXPECT_EQ(r.confirmationOk, c.confirmationOk) << c.password;
        EXPECT_EQ(r.readyToApply, c.ready) << c.password;
    }
    // Eight characters, so the length in characters is right, but the last is not ASCII and takes
    // two bytes in UTF-8. The password is refused.
    EXPECT_FALSE(IsValidDevicePassword(wxString::FromUTF8("Abcdefg\xC3\xA9")));
}

}  // namespace
