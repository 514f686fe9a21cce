// Parameter image: framing of the system block record and the memory run lists derived from
// its retentive ranges, in both code families.
#include <gtest/gtest.h>

#include "code_test_util.h"
#include "model/system_block.h"

using namespace comptest;

namespace {

// System blocks with chosen retentive ranges are built into the 512-byte parameter image, which is
// then compared byte by byte. Build fills the image that GetParameterImage returns, and ParamHex
// shows a stretch of it as hex text, so a test has to build first and read before the next build.
// A run takes five bytes, and the two code families differ in where the lists lie and in the byte
// order of address and length.
std::string ParamHex(size_t at, size_t n) {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < n; ++i) bytes.push_back(GetParameterImage()[at + i]);
    return Hex(bytes);
}

// Starting from empty ranges makes sure that only those a test sets itself show up in the run
// lists.
SystemBlock NoRanges() {
    SystemBlock block = DefaultSystemBlock();
    for (int i = 0; i < kRetentiveRangeCount; ++i) block.SetRetentive(i, RetentiveRange{});
    return block;
}

// Ranges fill the slots from 0 in the order given; there may be no more than kRetentiveRangeCount
// of them.
SystemBlock WithRanges(std::initializer_list<RetentiveRange> ranges) {
    SystemBlock block = NoRanges();
    int i = 0;
    for (const RetentiveRange& r : ranges) block.SetRetentive(i++, r);
    return block;
}

void Build(int cpu, const SystemBlock& block) {
    CCodeGenerator gen;
    gen.Init(cpu);
    ASSERT_TRUE(gen.BuildParameterBlock(block));
    ASSERT_EQ(512u, GetParameterImage().GetCount());
}

TEST(ParameterImage, NativeFrameAndRunsWithoutRanges) {
    const SystemBlock block = NoRanges();
    Build(kNativeCpu, block);
    EXPECT_EQ("5A A5", ParamHex(0, 2));
    EXPECT_EQ("5A A5", ParamHex(510, 2));
    EXPECT_EQ("5A 00 9C 00 20", ParamHex(74, 5));
    EXPECT_EQ("5A 03 8C 16 00", ParamHex(79, 5));
    // Record byte n lands at n + 2, behind the two frame bytes. The two runs at 74 to 83 replace
    // record bytes 72 to 81, and the copy goes on after them.
    for (size_t i = 2; i < 74; ++i) EXPECT_EQ(block.bytes[i - 2], GetParameterImage()[i]) << i;
    for (size_t i = 84; i < 172; ++i) EXPECT_EQ(block.bytes[i - 2], GetParameterImage()[i]) << i;
    for (size_t i = 172; i < 510; ++i) EXPECT_EQ(0, GetParameterImage()[i]) << i;
}

TEST(ParameterImage, WordFrameRunsAndCheckByte) {
    const SystemBlock block = NoRanges();
    Build(kWordCpu, block);
    EXPECT_EQ("5A AA", ParamHex(0, 2));
    EXPECT_EQ("5A 9C 00 20 00", ParamHex(102, 5));
    EXPECT_EQ("5A 8C 03 00 16", ParamHex(107, 5));
    EXPECT_EQ(block.bytes[140], GetParameterImage()[142]);  // no retentive run
    // The check byte is the XOR of 2 to 171, so it covers the record with the runs already in
    // place. It is stored twice, at 172 and at 510.
    uint8_t check = 0;
    for (size_t i = 2; i < 172; ++i) check ^= GetParameterImage()[i];
    EXPECT_EQ(check, GetParameterImage()[172]);
    EXPECT_EQ(0xA5, GetParameterImage()[173]);
    EXPECT_EQ(check, GetParameterImage()[510]);
    EXPECT_EQ(0xA5, GetParameterImage()[511]);
    for (size_t i = 174; i < 510; ++i) EXPECT_EQ(0, GetParameterImage()[i]) << i;
}

TEST(ParameterImage, RangeMarking) {
    struct Case {
        const char* name;
        RetentiveRange range;
        const char* clearRuns;  // word-code list at 102, first three runs
        const char* keepRuns;   // word-code list at 142, first run
    };
    // Ranges count in elements but mark bytes. MB4 x2 keeps 2 bytes, leaving runs of 4 and 26 in
    // the 32-byte M area. MW4 and MW5 overlap and keep 3 bytes, MD4 and MD5 keep 5, while two
    // counters take 4.
    const Case cases[] = {
        {"MB4 x2", {kRetMB, 4, 2}, "5A 9C 00 04 00 5A A2 00 1A 00 5A 8C 03 00 16", "5A A0 00 02 00"},
        {"MW4 x2", {kRetMW, 4, 2}, "5A 9C 00 04 00 5A A3 00 19 00 5A 8C 03 00 16", "5A A0 00 03 00"},
        {"MD4 x2", {kRetMD, 4, 2}, "5A 9C 00 04 00 5A A5 00 17 00 5A 8C 03 00 16", "5A A0 00 05 00"},
        {"C5 x2", {kRetC, 5, 2}, "5A 9C 00 20 00 5A 8C 03 0A 01 5A 9A 04 F2 14", "5A 96 04 04 00"},
        {"VW0 x1", {kRetVW, 0, 1}, "5A 9C 00 20 00 5A 8C 03 00 02 5A 8E 05 FE 13", "5A 8C 05 02 00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(kWordCpu, WithRanges({c.range}));
        EXPECT_EQ(c.clearRuns, ParamHex(102, 15));
        EXPECT_EQ(c.keepRuns, ParamHex(142, 5));
    }
}

TEST(ParameterImage, WholeMAreaLeavesOnlyTheVRun) {
    Build(kNativeCpu, WithRanges({{kRetMB, 0, 32}}));
    // With nothing left to clear in M, the V run moves up from 79 to the first place at 74.
    EXPECT_EQ("5A 03 8C 16 00", ParamHex(74, 5));
}

TEST(ParameterImage, EightAndSixRunsFillTheirLists) {
    // Three single bytes in each area leave four gaps there, hence eight clear runs and six kept
    // ones. Five bytes each, they fill 102 to 141 and 142 to 171 right up to the check byte.
    const SystemBlock block = WithRanges(
        {{kRetMB, 2, 1}, {kRetMB, 5, 1}, {kRetMB, 8, 1}, {kRetVB, 0, 1}, {kRetVB, 10, 1}, {kRetVB, 20, 1}});
    Build(kWordCpu, block);
    // Eight clear runs: M [0,2) [3,5) [6,8) [9,32), V up to VB0, VB1..9, VB11..19, VB21.. end.
    EXPECT_EQ("5A 9C 00 02 00", ParamHex(102, 5));
    EXPECT_EQ("5A A5 00 17 00", ParamHex(117, 5));
    EXPECT_EQ("5A 8C 03 00 02", ParamHex(122, 5));
    EXPECT_EQ("5A A1 05 EB 13", ParamHex(137, 5));  // the eighth ends at 141
    EXPECT_EQ("5A 9E 00 01 00", ParamHex(142, 5));
    EXPECT_EQ("5A A0 05 01 00", ParamHex(167, 5));  // the sixth ends at 171
    uint8_t check = 0;
    for (size_t i = 2; i < 172; ++i) check ^= GetParameterImage()[i];
    EXPECT_EQ(check, GetParameterImage()[172]);
}

TEST(ParameterImage, NativeRunsReplaceRecordBytes) {
    SystemBlock block = NoRanges();
    // Record bytes 72 to 81 would land at 74 to 83, so any 0xEE left there shows a place the runs
    // did not overwrite.
    for (size_t i = 72; i < 82; ++i) block.bytes[i] = 0xEE;
    Build(kNativeCpu, block);
    for (size_t i = 74; i < 84; ++i) EXPECT_NE(0xEE, GetParameterImage()[i]) << i;
}

TEST(ParameterImage, MarksOutsideTheMapsAreDropped) {
    // Only MB30 and MB31 of the hundred bytes exist. The kept run is therefore 2 bytes long and
    // the clear run before it 30 (1E).
    Build(kWordCpu, WithRanges({{kRetMB, 30, 100}}));
    EXPECT_EQ("5A 9C 00 1E 00", ParamHex(102, 5));
    EXPECT_EQ("5A BA 00 02 00", ParamHex(142, 5));
}

}  // namespace
