#include "dlogtool/column_scripts.h"

#include "dlogtool/dlog_types.h"

#include <fparser.hh>
#include <gtest/gtest.h>

namespace {

TEST(ColumnScripts, ColumnValueUsesTheScriptOrTheRawValue) {
    CDlogColumnScripts s;
    s.Compile({"x/10", "x*", "", "x*2", "x", "x+y+z+u+v+w", "sin(x)", "if(x>1, x*x*(x-1), 1)"});
    struct Case {
        size_t column;
        int type;
        uint32_t cell;
        double value;
    };
    const Case cases[] = {
        {0, kDlogUint16, 253, 25.3},
        {1, kDlogUint16, 253, 253},  // does not compile: raw
        {2, kDlogUint16, 253, 253},
        {3, kDlogInt16, 0xFFFFFFFF, -2},
        {4, kDlogUint32, 0xFFFFFFFF, 4294967295.0},
        {4, kDlogInt32, 0xFFFFFFFF, -1},
        {5, kDlogUint8, 7, 7},  // the other variables are 0
        {6, kDlogFloat, 0, 0},
        {7, kDlogFloat, 0x40400000, 18},  // 3.0f
        {8, kDlogInt8, 0xFFFFFF80, -128},  // no entry: raw
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(s.ColumnValue(c.column, c.type, c.cell), c.value) << "column " << c.column;
    EXPECT_EQ(s.Count(), 8u);
    EXPECT_FALSE(s.HasScript(1));
    EXPECT_FALSE(s.HasScript(2));
    EXPECT_TRUE(s.HasScript(7));
}

TEST(ColumnScripts, ParseReportsTheParsersWording) {
    FunctionParser p;
    wxString error;
    EXPECT_TRUE(ParseDlogScript(&p, "if(x>1, x*x*(x-1), 1)", &error));
    EXPECT_FALSE(ParseDlogScript(&p, "x*", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(ParseDlogScript(&p, "q+1", &error));
}

TEST(ColumnScripts, ColumnTextAsTheRecordListShowsIt) {
    CDlogColumnScripts s;
    s.Compile({"x/10", "", "x^1000-x^1000", "x^1000", "-(x^1000)"});
    struct Case {
        size_t column;
        int type;
        uint32_t cell;
        const char* text;
    };
    const Case cases[] = {
        {0, kDlogUint16, 253, "25.3"},        {1, kDlogUint16, 65535, "65535"},
        {1, kDlogInt16, 0xFFFFFFFF, "-1"},    {1, kDlogUint32, 0xFFFFFFFF, "4294967295"},
        {1, kDlogInt32, 0x80000000, "-2147483648"}, {1, kDlogFloat, 0x3FC00000, "1.5"},
        {0, kDlogInt8, 0xFFFFFFF6, "-1"},     {5, kDlogUint8, 200, "200"},
        // Values that are no finite number read the same as in a workbook.
        {1, kDlogFloat, 0x7FC00000, "NaN"},   {1, kDlogFloat, 0x7F800000, "inf"},
        {1, kDlogFloat, 0xFF800000, "-inf"},  {2, kDlogUint16, 4, "NaN"},
        {3, kDlogUint16, 4, "inf"},           {4, kDlogUint16, 4, "-inf"},
    };
    for (const Case& c : cases) EXPECT_EQ(s.ColumnText(c.column, c.type, c.cell), c.text) << c.text;
}

}  // namespace
