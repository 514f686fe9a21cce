// Retentive spans and gaps computed from the six ranges and the machine's memory sizes.
#include "cfg_test_support.h"
#include "cfgtool/retentive_table.h"

#include "base/byte_order.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Feeds hand-made retentive records to BuildRetentiveRangeTable and reads back the gaps and spans
// it adds behind the ranges. A record holds five-byte entries: six ranges from byte 0, up to eight
// gaps from byte 30 and up to six spans from byte 70. The addresses depend on the machine
// description loaded last, so each test loads one before it builds. Entries turns the raw bytes
// into Span lists, which the tests compare with the expected ones.
struct Span {
    int start, length;
};
// The offset counts bytes, while count is in elements of the area: {4, 2, 10} starts at 1002 and
// covers 10 words, 20 bytes.
struct Range {
    int area, offset, count;
};

// VB 100, MB 50, 10 counters; M block at 1000, counter-and-V block at 2000.
const char kMachine[] = "[PUBLIC]\nvMtyProp=VB,100|MB,50|CNT,10\nRetentiveRange1=1000\nRetentiveRange2=2000\n";

// Reads entries of a marker byte, a start and a length, and stops at the first zero marker, so a
// list shorter than max ends there.
std::vector<Span> Entries(const uint8_t* rec, int at, int max) {
    std::vector<Span> out;
    for (int i = 0; i < max; ++i) {
        const uint8_t* p = rec + at + 5 * i;
        if (p[0] == 0) break;
        EXPECT_EQ(p[0], 0x5A);
        out.push_back({GetU16LE(p + 1), GetU16LE(p + 3)});
    }
    return out;
}

bool operator==(const Span& a, const Span& b) { return a.start == b.start && a.length == b.length; }

// The second block is 120 bytes long: 10 counters of 2 bytes, then 100 bytes of V. V offset 0 is
// therefore address 2020, and {2, 4, 2} begins at 2024.
TEST(RetentiveTable, SpansAndGapsPerBlock) {
    const struct {
        const char* what;
        std::vector<Range> ranges;
        std::vector<Span> gaps;
        std::vector<Span> spans;
    } cases[] = {
        {"all counts 0", {}, {{1000, 50}, {2000, 120}}, {}},
        {"touching ranges merge", {{3, 0, 10}, {3, 10, 5}}, {{1015, 35}, {2000, 120}}, {{1000, 15}}},
        {"inner range gives the outer span", {{4, 2, 10}, {3, 5, 3}}, {{1000, 2}, {1022, 28}, {2000, 120}}, {{1002, 20}}},
        {"counters and V meet at the boundary", {{6, 0, 10}, {0, 0, 1}}, {{1000, 50}, {2021, 99}}, {{2000, 21}}},
        {"range at the block end leaves no trailing gap", {{5, 42, 2}}, {{1000, 42}, {2000, 120}}, {{1042, 8}}},
        {"double words of V after the counters", {{2, 4, 2}}, {{1000, 50}, {2000, 24}, {2032, 88}}, {{2024, 8}}},
        {"unsorted ranges and an unknown area", {{3, 30, 5}, {9, 0, 5}, {3, 10, 5}},
         {{1000, 10}, {1015, 15}, {1035, 15}, {2000, 120}}, {{1010, 5}, {1030, 5}}},
    };
    for (const auto& c : cases) {
        cfgtest::MachineSandbox box;
        box.WriteList("T");
        box.WriteDescription("T", kMachine);
        ASSERT_EQ(LoadMachineDescription("T"), kMachineLoaded);
        // Zeroed, so the ranges a case does not fill have count 0 and add no span.
        uint8_t rec[kRetentiveRecordSize] = {};
        for (size_t i = 0; i < c.ranges.size(); ++i) {
            rec[5 * i] = static_cast<uint8_t>(c.ranges[i].area);
            PutU16LE(rec + 5 * i + 1, static_cast<uint16_t>(c.ranges[i].offset));
            PutU16LE(rec + 5 * i + 3, static_cast<uint16_t>(c.ranges[i].count));
        }
        uint8_t ranges[30];
        // Kept to show that building leaves the 30 bytes of input ranges as they were.
        std::memcpy(ranges, rec, 30);
        EXPECT_TRUE(BuildRetentiveRangeTable(rec));
        EXPECT_EQ(std::memcmp(ranges, rec, 30), 0) << c.what;
        EXPECT_EQ(Entries(rec, 30, 8), c.gaps) << c.what;
        EXPECT_EQ(Entries(rec, 70, 6), c.spans) << c.what;
    }
}

TEST(RetentiveTable, SameRangesDifferByMachine) {
    cfgtest::MachineSandbox box;
    box.WriteList("A|B");
    box.WriteDescription("A", kMachine);
    box.WriteDescription("B", "[PUBLIC]\nvMtyProp=VB,10|MB,0|CNT,0\nRetentiveRange2=500\n");
    uint8_t a[kRetentiveRecordSize] = {0, 2, 0, 3, 0};
    uint8_t b[kRetentiveRecordSize] = {0, 2, 0, 3, 0};
    ASSERT_EQ(LoadMachineDescription("A"), kMachineLoaded);
    BuildRetentiveRangeTable(a);
    ASSERT_EQ(LoadMachineDescription("B"), kMachineLoaded);
    BuildRetentiveRangeTable(b);
    // V has 10 bytes from 500 here and no counters before it, so offset 2 with count 3 covers 502
    // to 504.
    EXPECT_EQ(Entries(b, 30, 8), (std::vector<Span>{{500, 2}, {505, 5}}));  // an empty M block has no gap
    EXPECT_EQ(Entries(b, 70, 6), (std::vector<Span>{{502, 3}}));
    EXPECT_NE(std::memcmp(a, b, kRetentiveRecordSize), 0);
    EXPECT_EQ(RetentiveAreaSize(0), 10);
    EXPECT_EQ(RetentiveAreaSize(7), 0);
    EXPECT_STREQ(RetentiveAreaTable()[6].text, "C");
}

}  // namespace
