// SOE models: digital masks and names, analog channels and areas, the bounded records reader.
#include "cfgtool/functions/soe_models.h"

#include "base/byte_order.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(SoeDi, NamesFromGroupsCutAndDropped) {
    SoeDiModel m;
    EXPECT_EQ(m.RowCount(), 12);
    EXPECT_EQ(m.Name(11), "MB7");
    // Each group gives its prefix with numbers from 0: IB0, IB1, QB0, QB1, then MB0 to MB7. That
    // fills the 12 rows and matches the default names.
    const wxString prefixes[] = {"IB", "QB", "MB"};
    const int counts[] = {2, 2, 8};
    m.SetChannels(12, prefixes, counts, 3);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(m.Name(i), SoeDiModel().Name(i));  // the defaults again

    SoeDiModel few;
    // The prefix alone has 16 characters, so the cut to 15 removes its last letter and the number
    // as well.
    const wxString longPrefix[] = {"ABCDEFGHIJKLMNOP", "X"};
    const int many[] = {1, 20};
    // Row 0 takes the single name of the first group, which leaves three rows for X0, X1 and X2
    // out of the 20 that the second group offers.
    few.SetChannels(4, longPrefix, many, 2);
    EXPECT_EQ(few.RowCount(), 4);
    EXPECT_EQ(few.Name(0), "ABCDEFGHIJKLMNO");  // 15 characters
    EXPECT_EQ(few.Name(3), "X2");              // surplus names dropped
    EXPECT_EQ(few.Name(4), "");

    SoeDiModel big;
    // More channels than the model can hold are limited to 12.
    big.SetChannels(40, prefixes, counts, 3);
    EXPECT_EQ(big.RowCount(), 12);
}

TEST(SoeDi, CellsAndRecord) {
    SoeDiModel m;
    const wxString prefixes[] = {"I"};
    const int counts[] = {8};
    m.SetChannels(8, prefixes, counts, 1);
    // Starts with one bit set, so switching the whole channel on has to fill in the other seven.
    m.SetMask(0, 0x01);
    // Column 1 stands for the whole channel: true sets all eight bits and false clears them all.
    ASSERT_TRUE(m.SetBool(0, 1, true));
    EXPECT_EQ(m.Mask(0), 0xFF);
    EXPECT_EQ(m.Text(0, 2), "1111-1111");
    ASSERT_TRUE(m.SetBool(0, 1, false));
    EXPECT_EQ(m.Text(0, 2), "0000-0000");
    ASSERT_TRUE(m.SetBool(1, 3, true));  // column 3 is bit 7
    EXPECT_EQ(m.Text(1, 2), "1000-0000");
    // Column 1 reads as on as soon as one bit of the mask is set, here only bit 7. Columns 3 to 10
    // are bits 7 to 0, so column 10 is bit 0.
    EXPECT_TRUE(m.Bool(1, 1));
    EXPECT_TRUE(m.Bool(1, 3));
    EXPECT_FALSE(m.Bool(1, 10));
    EXPECT_FALSE(m.SetBool(1, 2, true));   // text column
    EXPECT_FALSE(m.SetBool(8, 3, true));   // past the rows
    EXPECT_FALSE(m.SetBool(-1, 3, true));
    EXPECT_EQ(SoeDiModel::MaskText(0xA5), "1010-0101");

    // One mask byte per channel. The 9s sit in the four bytes past the eight channels in use, so
    // the encoder must clear them and not skip them.
    uint8_t record[12] = {0, 0, 0, 0, 0, 0, 0, 0, 9, 9, 9, 9};
    m.Encode(record);
    EXPECT_EQ(record[1], 0x80);
    for (int i = 8; i < 12; ++i) EXPECT_EQ(record[i], 0);  // past the machine's channels
    const uint8_t loaded[12] = {1, 2, 3, 4, 5, 6, 7, 8, 0xAA, 0xAA, 0xAA, 0xAA};
    // Bytes past the row count are ignored on load, so channel 8 stays 0 despite the 0xAA in the
    // record.
    m.Decode(loaded);
    EXPECT_EQ(m.Mask(7), 8);
    EXPECT_EQ(m.Mask(8), 0);
}

class SoeAi : public ::testing::Test {
protected:
    void SetUp() override {
        // Each area has a name, the bytes per channel and its size in bytes. The limits tested
        // below follow from these: AIW holds 64 / 2 = 32 channels.
        const SoeAiArea areas[] = {{"<None>", 0, 0}, {"AIW", 2, 64}, {"VW", 2, 4096}};
        m.SetAreas(areas, 3);
        m.SetRowCount(8);
    }
    SoeAiModel m;
};

TEST_F(SoeAi, DefaultsAndNames) {
    SoeAiModel fresh;
    EXPECT_EQ(fresh.RowCount(), 32);
    // One-digit numbers are padded with a blank so that the default names have equal width.
    EXPECT_EQ(fresh.Name(3), "AI3 ");
    EXPECT_EQ(fresh.Name(12), "AI12");
    EXPECT_EQ(fresh.HValue(0), 1000);
    EXPECT_EQ(fresh.LValue(0), 500);

    // The settings are count A, count B, type A, type B, offset A and offset B. Offsets grow by
    // the unit of the area: AIW10, 12, 14 for the first three rows, then VW100 to VW108 for the
    // other five.
    m.SetChannelNames({3, 5, 1, 2, 10, 100});
    EXPECT_EQ(m.Name(0), "AIW10");
    EXPECT_EQ(m.Name(2), "AIW14");
    EXPECT_EQ(m.Name(3), "VW100");
    EXPECT_EQ(m.Name(7), "VW108");
    m.SetChannelNames({8, 0, 0, 0, 0, 0});
    EXPECT_EQ(m.Name(5), "<None>");
    EXPECT_FALSE(m.HasSource(5));
    // An index past the area list names nothing (and never indexes the table).
    SoeAiModel other;
    // No areas were set on this model, so type 5 has nothing to point at and the default name
    // stays.
    other.SetChannelNames({2, 0, 5, 0, 0, 0});
    EXPECT_EQ(other.Name(0), "AI0 ");
}

TEST_F(SoeAi, CellsAndLimits) {
    // Column 1 switches the H and L enables together and reads as on while either is set, which is
    // why clearing H through column 2 leaves it on.
    ASSERT_TRUE(m.SetBool(0, 1, true));
    EXPECT_TRUE(m.HEnabled(0));
    EXPECT_TRUE(m.LEnabled(0));
    ASSERT_TRUE(m.SetBool(0, 2, false));
    EXPECT_TRUE(m.Bool(0, 1));  // L still on
    EXPECT_FALSE(m.SetBool(0, 4, true));
    EXPECT_EQ(m.Long(0, 0), -1);
    ASSERT_TRUE(m.SetLong(0, 4, 70000));
    EXPECT_FALSE(m.SetLong(8, 4, 1));
    // The last offset at which all channels still fit: 64 - 4 × 2 = 56. Forty channels would need
    // 80 bytes, and area 9 does not exist; both give 0.
    EXPECT_EQ(m.OffsetMax(1, 4), 56);
    EXPECT_EQ(m.OffsetMax(1, 40), 0);  // never below 0
    EXPECT_EQ(m.OffsetMax(9, 1), 0);

    m.SetChannelNames({4, 4, 1, 2, 0, 0});
    uint8_t record[144];
    // The areas written come from the settings passed here, not from the call before: offset B is
    // 6 in the record although the names were set with 0. The H enables start at byte 8 and the 32
    // two-byte values at 12, which puts the L enables at 12 + 64 = 76.
    m.Encode({4, 4, 1, 2, 0, 6}, record);
    EXPECT_EQ(record[0], 4);
    EXPECT_EQ(record[5], 2);
    EXPECT_EQ(GetU16LE(record + 6), 6);
    EXPECT_EQ(record[8], 0x00);   // H of channel 0 cleared above
    EXPECT_EQ(record[76], 0x01);  // L of channel 0
    EXPECT_EQ(GetU16LE(record + 12), 4464);  // 70000 keeps its low 16 bits
    // Rows past the eight in use store 0, not the default 1000.
    for (int i = 8; i < 32; ++i) EXPECT_EQ(GetU16LE(record + 12 + 2 * i), 0) << i;
}

TEST(SoeAiAreas, HugeUnitsAndSizesFromADescriptionStayInRange) {
    SoeAiModel m;
    const SoeAiArea areas[] = {{"<None>", 0, -5}, {"X", 0x7FFFFFFF, 0x7FFFFFFF}};
    m.SetAreas(areas, 2);
    EXPECT_EQ(m.Area(1).unit, 0xFFFF);
    // The unit is cut to 0xFFFF and the size to 0xFFFFFF, so the limit is 16777215 - 2097120 =
    // 14680095 and the product stays within an int. A negative size gives 0.
    EXPECT_EQ(m.OffsetMax(1, 32), 0xFFFFFF - 0xFFFF * 32);
    EXPECT_EQ(m.OffsetMax(0, 32), 0);
    m.SetChannelNames({16, 16, 1, 1, 0xFFFF, 0xFFFF});
    EXPECT_EQ(m.Name(31), "X1048560");  // 15 × 65535 + 65535
}

TEST_F(SoeAi, NoSourceStoresBothEnablesOff) {
    m.SetChannelNames({8, 0, 0, 0, 0, 0});  // every channel named "<None>"
    m.SetBool(2, 1, true);
    uint8_t record[144];
    // Both enables of row 2 were asked for, yet the first enable bytes of H and L must be 0,
    // because a channel without a source has nothing to compare.
    m.Encode({8, 0, 0, 0, 0, 0}, record);
    EXPECT_EQ(record[8], 0);
    EXPECT_EQ(record[76], 0);
}

TEST_F(SoeAi, BadCountsAndTypesAreCheckedOnLoad) {
    struct Case {
        // Count A is held between 1 and the eight rows. Offset A is held to the area limit for
        // that count: two AIW channels allow 64 - 2 × 2 = 60, so 5000 becomes 60.
        uint8_t countA, typeA, typeB;
        uint16_t offsetA;
        int expCountA, expTypeA, expTypeB, expOffsetA;
    } cases[] = {
        {3, 1, 2, 4, 3, 1, 2, 4},
        {200, 1, 2, 0, 8, 1, 0, 0},   // count A past n: n, area B unused
        {0, 1, 1, 0, 1, 1, 1, 0},     // count A at least 1
        {2, 7, 9, 0, 2, 0, 0, 0},     // types past the list read as 0
        {2, 1, 1, 5000, 2, 1, 1, 60}, // offset within its limit
    };
    for (const Case& c : cases) {
        uint8_t record[144] = {};
        record[0] = c.countA;
        record[1] = c.typeA;
        PutU16LE(record + 2, c.offsetA);
        // A wrong count B on purpose. Decode must not use it but take what A leaves of the eight
        // rows.
        record[4] = 99;
        record[5] = c.typeB;
        const SoeAiAreaSettings s = m.Decode(record);
        EXPECT_EQ(s.countA, c.expCountA);
        EXPECT_EQ(s.countB, 8 - c.expCountA);
        EXPECT_EQ(s.typeA, c.expTypeA);
        EXPECT_EQ(s.typeB, c.expTypeB);
        EXPECT_EQ(s.offsetA, c.expOffsetA);
    }
}

// A device of SOE blocks: records by start index, or always 20.
struct FakeDevice {
    std::vector<int> blocks;  // records per block
    bool alwaysFull = false;
    // Read indexes start at 0, so -1 means that no read fails.
    int failAt = -1;
    int reads = 0;
    std::vector<uint16_t> starts{};

    // Answers with a 4-byte header, the record count high byte first at offset 2, and 12 bytes per
    // record. The buffer must therefore hold 4 + 12 × 20 = 244 bytes for a full block. Each call
    // is counted and its start noted before a failure is returned, so failed reads count too.
    bool Read(uint16_t start, uint8_t* buffer, size_t* length) {
        const int index = reads++;
        starts.push_back(start);
        if (index == failAt) return false;
        // Once the listed blocks are used up, the device answers with an empty block.
        const int n = alwaysFull ? 20 : (index < static_cast<int>(blocks.size()) ? blocks[index] : 0);
        buffer[0] = 0x18;
        PutU16BE(buffer + 2, static_cast<uint16_t>(n));
        // Only the first byte of a record is set. It is the year in BCD, so 0x24 gives the "2024-"
        // checked below.
        for (int r = 0; r < n; ++r) buffer[4 + 12 * r] = 0x24;
        *length = 4 + 12 * static_cast<size_t>(n);
        return true;
    }
};

TEST(SoeRecords, BlocksOf20And20And5Give45) {
    FakeDevice device{{20, 20, 5}};
    wxArrayString lines;
    // Old content must be cleared first, or there would be 46 lines.
    lines.Add("old");
    const int n = ReadAllSoeRecords([&](uint16_t s, uint8_t* b, size_t* l) { return device.Read(s, b, l); }, lines);
    EXPECT_EQ(n, 45);
    EXPECT_EQ(lines.GetCount(), 45u);
    // Each start is the number of records read so far. The block of 5 is short of 20 and ends the
    // reading, so there is no fourth request.
    EXPECT_EQ(device.starts, (std::vector<uint16_t>{0, 20, 40}));
    EXPECT_TRUE(lines[0].StartsWith("2024-")) << lines[0];
}

TEST(SoeRecords, EndsAtAFailedReadOrAnEmptyBlock) {
    FakeDevice failing{{20, 20, 20}};
    // The third read fails, and the 40 records from the first two are kept and counted.
    failing.failAt = 2;
    wxArrayString lines;
    EXPECT_EQ(ReadAllSoeRecords([&](uint16_t s, uint8_t* b, size_t* l) { return failing.Read(s, b, l); }, lines), 40);
    // A full block does not show that it is the last, so a second read is needed to find the end.
    FakeDevice empty{{20, 0}};
    EXPECT_EQ(ReadAllSoeRecords([&](uint16_t s, uint8_t* b, size_t* l) { return empty.Read(s, b, l); }, lines), 20);
    EXPECT_EQ(empty.reads, 2);
    // A reader with nothing to call gives 0 records and no lines to read.
    EXPECT_EQ(ReadAllSoeRecords(SoeBlockReader(), lines), 0);
}

TEST(SoeRecords, ADeviceThatAlwaysHasMoreCannotHoldTheReader) {
    FakeDevice device;
    device.alwaysFull = true;
    wxArrayString lines;
    const int n = ReadAllSoeRecords([&](uint16_t s, uint8_t* b, size_t* l) { return device.Read(s, b, l); }, lines);
    // Every 16-bit start number once, then the reader stops.
    EXPECT_EQ(device.reads, 0x10000 / 20 + 1);
    // 65536 / 20 is 3276, so the last of the 3277 reads starts at 3276 × 20 = 65520. The next
    // start, 65540, would wrap to 4 in 16 bits and the reading would never end.
    EXPECT_EQ(device.starts.back(), 65520);
    EXPECT_EQ(n, device.reads * 20);
}

}  // namespace
