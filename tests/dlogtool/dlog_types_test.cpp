/*
 * Checks the conversions between raw record bytes and what is shown: values are decoded into a
 * 32-bit cell and from there into a double, codes are turned into names and sizes, and time stamps
 * become text. Stamp formatting also rewrites the bytes it is given, so the tests hand it a copy
 * or a fresh stamp.
 */
#include "dlogtool/dlog_types.h"

#include "dlog_file_builder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DlogTypes, DecodersReadEveryTypeWithItsSignAndSize) {
    struct Case {
        int type;
        std::vector<uint8_t> bytes;
        int size;
        double value;
    };
    // Bytes come low byte first: {0x34, 0x12} is 0x1234. The rows with equal bytes and different
    // types check the sign, as 0xFFFF is 65535 unsigned and -1 signed.
    const Case cases[] = {
        {kDlogUint8, {0x80}, 1, 128},
        {kDlogInt8, {0x80}, 1, -128},
        {kDlogUint16, {0xFF, 0xFF}, 2, 65535},
        {kDlogInt16, {0xFF, 0xFF}, 2, -1},
        {kDlogInt16, {0x34, 0x12}, 2, 0x1234},
        {kDlogUint32, {0xFF, 0xFF, 0xFF, 0xFF}, 4, 4294967295.0},
        {kDlogInt32, {0xFF, 0xFF, 0xFF, 0xFF}, 4, -1},
        {kDlogInt32, {0x00, 0x00, 0x00, 0x80}, 4, -2147483648.0},
        {kDlogFloat, {0x00, 0x00, 0xC0, 0x3F}, 4, 1.5},
        {kDlogFloat, {0x00, 0x00, 0x20, 0xC1}, 4, -10.0},
    };
    for (const Case& c : cases) {
        // Filled beforehand so that old bits left behind by a one- or two-byte value can show up
        // in the result.
        uint32_t cell = 0xDEADBEEF;
        EXPECT_EQ(DecodeDlogValue(c.type, c.bytes.data(), &cell), c.size) << "type " << c.type;
        EXPECT_EQ(DlogCellToDouble(c.type, cell), c.value) << "type " << c.type;
    }
    uint32_t cell = 7;
    const uint8_t b[4] = {1, 2, 3, 4};
    // 7 is one past the last type code: the size is 0 and the cell keeps its content.
    EXPECT_EQ(DecodeDlogValue(7, b, &cell), 0);
    EXPECT_EQ(cell, 7u);
}

TEST(DlogTypes, TablesNameAndSizeEveryCode) {
    // The position in both arrays is the type code, so their order has to follow the codes.
    const char* types[] = {"uint_8", "int_8", "uint_16", "int_16", "uint_32", "int_32", "float"};
    const int sizes[] = {1, 1, 2, 2, 4, 4, 4};
    for (int t = 0; t < kDlogDataTypeCount; ++t) {
        EXPECT_EQ(DlogDataTypeName(t), types[t]);
        EXPECT_EQ(DlogDataTypeSize(t), sizes[t]);
    }
    EXPECT_EQ(DlogDataTypeSize(7), 0);
    EXPECT_EQ(DlogMemoryTypeName(8), "const");
    EXPECT_EQ(DlogMemoryTypeName(4), "AIW");
    EXPECT_EQ(DlogMemoryTypeName(9), "err");
    EXPECT_EQ(DlogStampKindName(0), "<None>");
    EXPECT_EQ(DlogStampKindName(1), "YYMMDD-HHMMSS");
    EXPECT_EQ(DlogStampKindName(2), "YYMMSS-HHMMSS-ms");
}

TEST(DlogTypes, TimeStampTextOfEveryKindConvertsInPlace) {
    struct Case {
        int kind;
        std::vector<uint8_t> bytes;
        const char* text;
        int size;
        std::vector<uint8_t> after;
    };
    // Stamp bytes are BCD: 0x16 reads as 16 and is then stored back as binary 16. The milliseconds
    // {0x78, 0x09} have the low pair of digits first, giving 0978, and go back as a 16-bit binary
    // number, low byte first.
    const Case cases[] = {
        {kDlogStampNone, {0x16, 0x05}, "\n", 0, {0x16, 0x05}},
        {kDlogStampDateTime, {0x16, 0x05, 0x31, 0x23, 0x59, 0x58}, "2016-05-31 23:59:58\n", 6,
         {16, 5, 31, 23, 59, 58}},
        {kDlogStampDateTimeMs, {0x16, 0x05, 0x31, 0x23, 0x59, 0x58, 0x78, 0x09}, "2016-05-31 23:59:58 0978 ms\n", 8,
         {16, 5, 31, 23, 59, 58, 978 & 0xFF, 978 >> 8}},
        {kDlogStampDateTime, {0x01, 0x01, 0x02, 0x00, 0x00, 0x07}, "2001-01-02 00:00:07\n", 6, {1, 1, 2, 0, 0, 7}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> rec = c.bytes;
        // Existing text shows that the stamp is appended and does not replace it.
        std::string text = "x";
        EXPECT_EQ(FormatDlogTimeStamp(&text, rec.data(), c.kind), c.size);
        EXPECT_EQ(text, std::string("x") + c.text);
        EXPECT_EQ(rec, c.after);
    }
    // A fresh stamp is needed, because a second conversion of the same bytes goes wrong: binary 16
    // is 0x10 and would read as 10.
    std::vector<uint8_t> rec = dlogtest::Stamp(16, 5, 31, 23, 59, 58, 978);
    wxString wtext;
    EXPECT_EQ(FormatDlogTimeStamp(&wtext, rec.data(), kDlogStampDateTimeMs), 8);
    EXPECT_EQ(wtext, "2016-05-31 23:59:58 0978 ms\n");
    std::string none;
    EXPECT_EQ(FormatDlogTimeStamp(&none, rec.data(), 3), 0);
    EXPECT_TRUE(none.empty());
}

}  // namespace
