// CPU type tables: names, code families, address bounds, memory image offsets, image layout
// and the resource summary, with the lookups at and beyond their edges.
#include "model/cpu_types.h"

#include "model/operand_kind.h"

#include <gtest/gtest.h>

namespace {

// Pins the fixed per-type tables with literal values: names, series, code families, area bounds,
// offsets in the memory image and its layout. The lookups are plain queries by type index, operand
// kind and address, so the tests need no setup and no particular order. Most of them also probe
// the first index past the end or a negative one, where a neutral answer is expected instead of a
// failure. Bounds and offsets depend on each other: the V area must fit into the image size of its
// type.
TEST(CpuTypes, NamesOutsideTheirRangesAreUnknown) {
    EXPECT_EQ(GetSeriesCount(), 3);
    EXPECT_EQ(GetCpuTypeCount(), 11);
    EXPECT_EQ(GetSeriesName(0), "Brisk");
    EXPECT_EQ(GetSeriesName(2), "QX5");
    EXPECT_EQ(GetSeriesName(3), "UnknownSerial");
    EXPECT_EQ(GetSeriesName(-1), "UnknownSerial");
    EXPECT_EQ(GetCpuTypeName(0), "Brisk-14");
    EXPECT_EQ(GetCpuTypeName(10), "QX5-V10a");
    EXPECT_EQ(GetCpuTypeName(11), "UnknownType");
    EXPECT_EQ(GetCpuTypeName(-1), "UnknownType");
}

TEST(CpuTypes, SeriesAndCodeFamilyPerType) {
    // Types 0 to 3 belong to the first series but split between families 1 and 4 at type 3, so the
    // code family cannot be derived from the series.
    const int series[11] = {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2};
    const int family[11] = {1, 1, 1, 4, 4, 4, 4, 4, 4, 4, 4};
    for (int t = 0; t < 11; ++t) {
        SCOPED_TRACE(t);
        EXPECT_EQ(GetCpuTypeSeries(t), series[t]);
        EXPECT_EQ(GetCpuTypeCodeLevel(t), family[t]);
        EXPECT_EQ(GetCpuInstructionLevel(t), 5);
        EXPECT_EQ(GetCpuTypePortOption(t), 1);
        for (int k = 0; k <= 50; ++k) EXPECT_TRUE(IsOperandKindAvailable(t, k));
        EXPECT_FALSE(IsOperandKindAvailable(t, 51));
        EXPECT_FALSE(IsOperandKindAvailable(t, -1));
    }
    EXPECT_EQ(GetCpuTypeCodeLevel(2), 1);
    EXPECT_EQ(GetCpuTypeCodeLevel(3), 4);
    // Type 11 is one past the last: no operand kind is available and the code level is -1, so
    // callers can tell it from a real family.
    EXPECT_FALSE(IsOperandKindAvailable(11, OPK_I));
    EXPECT_EQ(GetCpuTypeCodeLevel(11), -1);
}

TEST(CpuTypes, AddressBounds) {
    struct Case {
        int type, kind, bound;
    };
    // Bounds are exclusive. Bit areas count bits, so 5120 V bytes give 40960. Byte-addressed words
    // and double words lose the starts that would run over the end: VW has 5120 - 1 = 5119 and VD
    // 5120 - 3 = 5117. The indirect kinds keep the full byte count, as *LD with 64 against 61 for
    // LD. Kinds without a bound, and unknown types, give 0.
    const Case cases[] = {
        {0, OPK_VB, 5120},  {10, OPK_VB, 8120},   {0, OPK_VW, 5119},    {0, OPK_VD, 5117},
        {0, OPK_I, 128},    {0, OPK_V, 40960},    {0, OPK_SM, 2048},    {0, OPK_T, 128},
        {0, OPK_CW, 128},   {0, OPK_ADDR_T, 128}, {0, OPK_IB, 16},      {0, OPK_ADDR_VB, 5120},
        {0, OPK_SMW, 255},  {0, OPK_LD, 61},      {0, OPK_AIW, 32},     {0, OPK_AQW, 32},
        {0, OPK_HC, 6},     {0, OPK_AC, 4},       {0, OPK_IND_AC, 4},   {0, OPK_IND_LD, 64},
        {0, OPK_IND_VD, 5120}, {10, OPK_IND_VD, 8120}, {0, OPK_ADDR_SMB, 0}, {0, OPK_CONST8, 0},
        {0, OPK_CONSTREAL, 0}, {11, OPK_VB, 0},   {0, 53, 0},           {0, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << "/" << c.kind);
        EXPECT_EQ(GetOperandAreaSize(c.type, c.kind), c.bound);
    }
}

TEST(CpuTypes, AddressValidity) {
    EXPECT_TRUE(IsOperandAddressValid(0, OPK_T, 127));
    EXPECT_FALSE(IsOperandAddressValid(0, OPK_T, 128));
    // VW 5118 covers bytes 5118 and 5119, the last two of the area, so 5119 is already too far.
    EXPECT_TRUE(IsOperandAddressValid(0, OPK_VW, 5118));
    EXPECT_FALSE(IsOperandAddressValid(0, OPK_VW, 5119));
    EXPECT_TRUE(IsOperandAddressValid(0, OPK_VD, 5116));
    EXPECT_TRUE(IsOperandAddressValid(0, OPK_I, 127));
    EXPECT_FALSE(IsOperandAddressValid(0, OPK_I, -1));
    // Its bound is zero, so even address 0 is rejected.
    for (int a : {0, 1, 100}) EXPECT_FALSE(IsOperandAddressValid(0, OPK_ADDR_SMB, a));
    for (int k = 46; k <= 52; ++k) EXPECT_FALSE(IsOperandAddressValid(0, k, 0));
    EXPECT_FALSE(IsOperandAddressValid(11, OPK_VB, 0));
}

TEST(CpuTypes, MemoryImageOffsets) {
    struct Case {
        int kind, address, offset;
    };
    // The offset is the start of the area plus a step that depends on the kind. AIW 3 counts
    // words: 780 + 3 * 2 = 786. VW 100 counts bytes: 1420 + 100 = 1520. I 9 is a bit, so only its
    // byte counts: 124 + 9 / 8 = 125. A constant has no area, and its value comes back unchanged.
    const Case cases[] = {
        {OPK_AIW, 3, 786},  {OPK_VW, 100, 1520}, {OPK_I, 9, 125},      {OPK_T, 37, 192},
        {OPK_C, 0, 204},    {OPK_TW, 5, 918},    {OPK_CW, 1, 1166},    {OPK_HC, 2, 24},
        {OPK_AC, 3, 52},    {OPK_IND_AC, 1, 44}, {OPK_SMB, 0, 524},    {OPK_SB, 31, 251},
        {OPK_LD, 4, 60},    {OPK_IND_LD, 4, 60}, {OPK_AQW, 1, 846},    {OPK_ADDR_T, 2, 910},
        {OPK_QD, 0, 140},   {OPK_MW, 2, 158},    {OPK_CONST16, 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << "/" << c.address);
        EXPECT_EQ(GetOperandImageOffset(4, c.kind, c.address), c.offset);
    }
    EXPECT_EQ(GetOperandAreaOffset(0, OPK_ADDR_AIW), 780);
    EXPECT_EQ(GetOperandAreaOffset(0, OPK_ADDR_SMB), 524);
    EXPECT_EQ(GetOperandAreaOffset(0, OPK_CONST32), 0);
}

TEST(CpuTypes, DataAddresses) {
    // Bit 17 of M lies in byte 17 / 8 = 2 after the area start 156, and bit 9 of S in byte 1 after
    // 220. The sums are written out so that a failure shows which part is wrong.
    EXPECT_EQ(GetOperandDataAddress(0, OPK_M, 17), 156 + 128 + 2);
    EXPECT_EQ(GetOperandDataAddress2(0, OPK_VB, 8), 1420 + 256 + 1);
    EXPECT_EQ(GetSBitDataAddress(0, 9), 220 + 128 + 1);
}

TEST(CpuTypes, ImageLayout) {
    EXPECT_EQ(GetMemoryImageSize(9), 8262);
    // The 3000 bytes by which this image is larger match the gap between V areas of 8120 and 5120
    // bytes.
    EXPECT_EQ(GetMemoryImageSize(10), 11262);
    for (int t = 0; t < 11; ++t) {
        SCOPED_TRACE(t);
        EXPECT_EQ(GetSbrVectorCount(t), 128);
        EXPECT_EQ(GetIntVectorCount(t), 128);
        EXPECT_EQ(GetMainLabelCount(t), 128);
        EXPECT_EQ(GetSbrLabelCount(t), 32);
        EXPECT_EQ(GetIntLabelCount(t), 16);
        EXPECT_EQ(GetImagePadCount(t), 20);
        EXPECT_EQ(GetImageEntrySize(t), 2);
        EXPECT_EQ(GetParamBlockSize(t), 512);
        EXPECT_EQ(GetImageBaseOffset(t), 0);
        // The V area, the last area of the image, lies inside it.
        EXPECT_LE(GetOperandAreaOffset(t, OPK_VB) + GetOperandAreaSize(t, OPK_VB),
                  GetMemoryImageSize(t));
    }
    // An unknown type has an image of size zero, so a caller must check for that before using it.
    EXPECT_EQ(GetMemoryImageSize(11), 0);
}

TEST(CpuTypes, ResourceSummary) {
    // The order and the line break after the last entry are part of the result. Inputs and outputs
    // are listed in bytes (16 for 128 bits), analog channels in words.
    EXPECT_EQ(FormatCpuTypeResources(0),
              "IB:16\nQB:16\nMB:32\nSB:32\nLB:64\nVB:5120\nT:128\nC:128\nAI:32\nAQ:32\nACC:4\n");
    EXPECT_TRUE(FormatCpuTypeResources(10).Contains("VB:8120\n"));
    EXPECT_TRUE(FormatCpuTypeResources(11).empty());
}

TEST(CpuTypes, MemoryAreaListPairsWithOperandKinds) {
    // The list has 13 names, and the empty string at index 13 ends it. The same index passed to
    // GetMemoryAreaOperandKind gives the matching kind, so both tables must change together; index
    // 9 pairs Tcur with OPK_TW.
    const char* const* areas = GetMemoryAreaList();
    EXPECT_STREQ(areas[0], "IB");
    EXPECT_STREQ(areas[9], "Tcur");
    EXPECT_STREQ(areas[12], "AQW");
    EXPECT_STREQ(areas[13], "");
    EXPECT_STREQ(areas[14], "");
    EXPECT_EQ(GetMemoryAreaOperandKind(4), OPK_T);
    EXPECT_EQ(GetMemoryAreaOperandKind(9), OPK_TW);
    EXPECT_EQ(GetMemoryAreaOperandKind(13), -1);
    EXPECT_EQ(GetMemoryAreaOperandKind(15), -1);
}

TEST(OperandKinds, NamesAndWidths) {
    EXPECT_EQ(GetOperandKindName(OPK_SMB), "SMB");
    // The word kind of a timer prints as plain T, so the width cannot be told from the name.
    EXPECT_EQ(GetOperandKindName(OPK_TW), "T");
    EXPECT_EQ(GetOperandKindName(OPK_IND_VD), "*VD");
    EXPECT_EQ(GetOperandKindName(OPK_ADDR_AQW), "&AQW");
    EXPECT_EQ(GetOperandKindName(OPK_CONSTREAL), "CONSTREAL");
    EXPECT_TRUE(GetOperandKindName(53).empty());
    // Widths are in bytes, and bit kinds give 0, so a caller must not divide by the result. Names
    // mislead here too: CONST8 has width 4, and ADDR_SMB has 1 although ADDR_C has 4.
    EXPECT_EQ(GetOperandKindWidth(OPK_V), 0);
    EXPECT_EQ(GetOperandKindWidth(OPK_C), 0);
    EXPECT_EQ(GetOperandKindWidth(OPK_LB), 1);
    EXPECT_EQ(GetOperandKindWidth(OPK_CW), 2);
    EXPECT_EQ(GetOperandKindWidth(OPK_AQW), 2);
    EXPECT_EQ(GetOperandKindWidth(OPK_LD), 4);
    EXPECT_EQ(GetOperandKindWidth(OPK_ADDR_C), 4);
    EXPECT_EQ(GetOperandKindWidth(OPK_ADDR_SMB), 1);
    EXPECT_EQ(GetOperandKindWidth(OPK_CONST8), 4);
}

}  // namespace
