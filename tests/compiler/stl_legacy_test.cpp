// Older compact program format: hex dump, decoding bounded by the data and the instruction limit,
// and the full statement list with its copy, preset and renamed operands.
#include <gtest/gtest.h>

#include <vector>

#include "compiler/stl_legacy.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Net = std::vector<wxString>;

uint8_t Op(int operation, int bit) { return static_cast<uint8_t>(operation * 8 + bit); }

CompactProgram Decode(const Bytes& bytes) { return DecodeCompactProgram(bytes.data(), bytes.size()); }

TEST(CompactProgram, HexDumpShowsBigEndianWordsPerSixteenBytes) {
    Bytes bytes;
    for (int i = 0; i < 17; ++i) bytes.push_back(static_cast<uint8_t>(i * 0x11));
    EXPECT_EQ(FormatCompactHexDump(bytes.data(), bytes.size()),
              "adrr 0-1  2-3  4-5  6-7  8-9  a-b  c-d  e-f\n"
              "0000 0011 2233 4455 6677 8899 AABB CCDD EEFF \n"
              "0010 10 \n");
    EXPECT_EQ(FormatCompactHexDump(nullptr, 0), "adrr 0-1  2-3  4-5  6-7  8-9  a-b  c-d  e-f\n");
}

TEST(CompactProgram, DecodesNetworksWithinLength) {
    const Bytes bytes = {'Q', '1',       Op(1, 0), 1, Op(2, 3), 2, Op(5, 0), 3,
                         Op(1, 1), 4,    Op(0, 0), 0, Op(25, 0), 9, Op(15, 2), 6, Op(5, 0), 5};
    const CompactProgram program = Decode(bytes);
    EXPECT_FALSE(program.truncated);
    ASSERT_EQ(program.networks.size(), 2u);
    EXPECT_EQ(program.networks[0], (Net{"LD       V1.0", "AND      V2.3", "OUT      V3.0"}));
    EXPECT_EQ(program.networks[1], (Net{"LD       V4.1", "ORN      V6.2", "OUT      V5.0"}));
    EXPECT_TRUE(program.outputByte[3]);
    EXPECT_TRUE(program.outputByte[5]);
    EXPECT_FALSE(program.outputByte[1]);
    EXPECT_EQ(FormatCompactListing(program),
              "NetWork 1\nLD       V1.0\nAND      V2.3\nOUT      V3.0\n"
              "NetWork 2\nLD       V4.1\nORN      V6.2\nOUT      V5.0\n");
}

TEST(CompactProgram, StopsAtInstructionLimit) {
    Bytes bytes(kCompactProgramLimit + 4, 0);
    bytes[kCompactProgramLimit - 2] = Op(1, 0);
    bytes[kCompactProgramLimit - 1] = 7;
    bytes[kCompactProgramLimit] = Op(5, 0);  // past the limit: never read
    bytes[kCompactProgramLimit + 1] = 8;
    const CompactProgram program = Decode(bytes);
    ASSERT_EQ(program.networks.size(), 1u);
    EXPECT_EQ(program.networks[0], (Net{"LD       V7.0"}));
    EXPECT_FALSE(program.truncated);
}

TEST(CompactProgram, TruncatedInstructionAtEndStopsCleanly) {
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"value cut after two bytes", {Op(1, 0), 1, Op(6, 0), 5}},
        {"value cut after three bytes", {Op(1, 0), 1, Op(6, 0), 5, 0x38}},
        {"odd last byte", {Op(1, 0), 1, Op(5, 0)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Exact-size copy on the heap, so a read past the end is caught under AddressSanitizer.
        std::unique_ptr<uint8_t[]> data(new uint8_t[c.bytes.size()]);
        std::copy(c.bytes.begin(), c.bytes.end(), data.get());
        const CompactProgram program = DecodeCompactProgram(data.get(), c.bytes.size());
        EXPECT_TRUE(program.truncated);
        ASSERT_EQ(program.networks.size(), 1u);
        EXPECT_EQ(program.networks[0], (Net{"LD       V1.0"}));
    }
    EXPECT_TRUE(DecodeCompactProgram(nullptr, 0).networks.empty());
}

TEST(CompactProgram, TimersCountersAndNetworkBreaks) {
    const Bytes bytes = {
        Op(1, 0), 1,  Op(6, 1), 5, 7 * 8, 20,  // timer T8, preset 5 x 10, status byte V20
        Op(6, 0), 3,  8 * 8, 30,                // counter C0, preset 3, status byte V30
        Op(6, 0), 4,  9 * 8, 40,                // neither: no line, no number used
        Op(18, 0), 0,                           // MCS
        Op(1, 7), 20, Op(2, 7), 30, Op(16, 1), 12,
        Op(17, 0), 0,                           // MCR opens a network of its own
        Op(13, 7), 2, Op(20, 0), 0,             // END: a network of its own
        Op(1, 7), 11, Op(6, 2), 2, 7 * 8, 11,   // timer T9, preset 2 x 100, status V11
    };
    const CompactProgram program = Decode(bytes);
    ASSERT_EQ(program.networks.size(), 6u);
    EXPECT_EQ(program.networks[0],
              (Net{"LD       V1.0", "TONR     T8 50", "CTD      C0 3", "MCS"}));
    EXPECT_EQ(program.networks[1], (Net{"LD       V20.7", "AND      V30.7", "SET      V12.1"}));
    EXPECT_EQ(program.networks[2], (Net{"MCR"}));
    EXPECT_EQ(program.networks[3], (Net{"LDN      V2.7"}));
    EXPECT_EQ(program.networks[4], (Net{"LD        SM0.0", "END"}));
    EXPECT_EQ(program.networks[5], (Net{"LD       V11.7", "TONR     T9 200"}));
    EXPECT_TRUE(program.outputByte[12]);

    // Bit 7 of a status byte becomes its timer or counter; V1.7 must not touch V11.7.
    const wxString text = FormatCompactStatementList(program);
    EXPECT_NE(text.Find("LD       T8\nAND      C0\n"), wxNOT_FOUND) << text;
    EXPECT_NE(text.Find("LD       T9\nTONR     T9 200\n"), wxNOT_FOUND) << text;
    EXPECT_NE(text.Find("LDN      V2.7\n"), wxNOT_FOUND) << text;
}

TEST(CompactProgram, FullStatementListAddsCopyAndPresetNetworks) {
    const Bytes bytes = {
        Op(1, 0), 79, Op(5, 0), 0,    // LD V79.0 (first scan), OUT V0.0
        Op(6, 0), 3, 8 * 8, 0,        // counter C0 with its preset from VW100
        Op(1, 1), 79, Op(6, 2), 0, 7 * 8, 1,  // timer T8, preset from VW102, time base 100
    };
    const CompactProgram program = Decode(bytes);
    wxString expected = "NetWork 1\nLD        SM0.0\n";
    for (int v = 1; v < 10; ++v)
        expected << wxString::Format("MOV_B     IB%d         VB%d\n", v - 1, v);
    expected <<
        "NetWork 2\nLD        SM0.0\n"
        "MOV_B     IB0         VB104\n"
        "B_I       VB104       VW104\n"
        "BCD_I     VW104       VW100\n"
        "NetWork 3\nLD        SM0.0\n"
        "MOV_B     IB1         VB106\n"
        "B_I       VB106       VW106\n"
        "BCD_I     VW106       VW106\n"
        "MUL_I     VW106       100         VW102\n"
        "NetWork 4\nLD       SM0.1\nOUT      V0.0\nCTD      C0 VW100\n"
        "NetWork 5\nLD       SM0.6\nTONR     T8 VW102\n"
        "NetWork 6\nLD        SM0.0\nMOV_B     VB0         QB0\n";
    EXPECT_EQ(FormatCompactStatementList(program), expected);
}

}  // namespace
