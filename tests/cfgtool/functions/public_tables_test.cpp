// Public data areas and data centres tables.
#include "cfgtool/functions/public_tables.h"

#include "../cfg_test_support.h"

#include <gtest/gtest.h>

namespace {

TEST(DataAreaTable, FreshRowsAndCells) {
    DataAreaTable t;
    const char* expected[] = {"<None>", "0", "0", "uint_8", "0", ""};
    // The first and last rows stand for the table of 16; row 16 is refused in the next test.
    for (int row : {0, 15})
        for (int col = 0; col < 6; ++col) EXPECT_EQ(t.Text(row, col), expected[col]) << row << " " << col;
    EXPECT_EQ(t.ColumnType(0), "string:80");
    EXPECT_EQ(t.ColumnType(1), "long");
    EXPECT_EQ(t.ColumnType(5), "string");
    // Column 5 holds text, so asking for its number gives -1.
    EXPECT_EQ(t.Number(0, 5), -1);
}

TEST(DataAreaTable, SettingCells) {
    cfgtest::CaptureLog log;
    DataAreaTable t;
    // The offset keeps its low 16 bits, 70000 - 65536 = 4464, and the call still reports success.
    ASSERT_TRUE(t.SetNumber(2, 1, 70000));
    EXPECT_EQ(t.Text(2, 1), "4464");
    ASSERT_TRUE(t.SetText(2, 0, "AIW"));
    EXPECT_EQ(t.Number(2, 0), 5);
    ASSERT_TRUE(t.SetText(2, 3, "float"));
    EXPECT_EQ(t.Number(2, 3), 6);
    EXPECT_TRUE(log.lines.empty());
    // Names are matched with their case. An unknown one is not refused: the call returns true,
    // stores 0 in place of the earlier 5 and logs one line.
    ASSERT_TRUE(t.SetText(2, 0, "aiw"));
    EXPECT_EQ(t.Number(2, 0), 0);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], "Invalid da_mType value 'aiw'.");
    ASSERT_TRUE(t.SetText(2, 3, "double"));
    EXPECT_EQ(log.lines.back(), "Invalid data_fmt value 'double'.");
    EXPECT_FALSE(t.SetNumber(2, 4, 9));  // bytes: not editable
    EXPECT_FALSE(t.SetText(2, 5, "x"));
    EXPECT_FALSE(t.SetNumber(16, 1, 1));
    ASSERT_TRUE(t.SetNumber(3, 0, 200));  // a type past the table stores 0
    EXPECT_EQ(t.Text(3, 0), "<None>");
}

TEST(DataCenterTable, RowsAndAddresses) {
    DataCenterTable t;
    EXPECT_EQ(t.RowCount(), 12);
    // The rows change from static addresses to DNS names between 7 and 8.
    EXPECT_EQ(t.Text(7, 0), "static ip");
    EXPECT_EQ(t.Text(8, 0), "dns name");
    for (int row = 0; row < 12; ++row) EXPECT_TRUE(t.Ok(row));
    EXPECT_FALSE(t.Ok(12));
    // 64 characters fit exactly. A longer address is cut to 64 and still accepted, so true does
    // not mean that the whole text was stored.
    ASSERT_TRUE(t.SetText(3, 1, wxString('a', 64)));
    EXPECT_EQ(t.Text(3, 1), wxString('a', 64));
    ASSERT_TRUE(t.SetText(3, 1, wxString('b', 70)));
    EXPECT_EQ(t.Text(3, 1), wxString('b', 64));
    EXPECT_FALSE(t.SetText(3, 0, "x"));
    EXPECT_FALSE(t.SetText(12, 1, "x"));
    EXPECT_EQ(t.ColumnType(1), "string:64");
    EXPECT_EQ(t.ColumnType(2), "bool");
}

// An address with characters GBK cannot hold is refused and named; the row keeps what it had
// instead of storing '?' for them.
TEST(DataCenterTable, RefusesCharactersTheDeviceCannotStore) {
    DataCenterTable t;
    // A known earlier value, so that a refused entry that still overwrote the row would be seen.
    ASSERT_TRUE(t.SetText(2, 1, "old.example.com"));
    const struct {
        const char* typed;
        const char* named;
    } cases[] = {{"ab한글cd", "한글"}, {"x😀y", "😀"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // A new capture for each case keeps the count at one line per refusal.
        cfgtest::CaptureLog log;
        EXPECT_FALSE(t.SetText(2, 1, wxString::FromUTF8(c.typed)));
        EXPECT_EQ("old.example.com", t.Text(2, 1));
        ASSERT_EQ(1u, log.lines.size());
        EXPECT_NE(wxNOT_FOUND, log.lines[0].Find(wxString::FromUTF8(c.named)));
    }
    cfgtest::CaptureLog log;
    // Each of the four Chinese characters takes two bytes in GBK, so the address needs 8 + 12 = 20
    // bytes, well within the field.
    ASSERT_TRUE(t.SetText(2, 1, wxString::FromUTF8("数据中心.example.com")));  // GBK holds Chinese
    EXPECT_EQ(wxString::FromUTF8("数据中心.example.com"), t.Text(2, 1));
    EXPECT_TRUE(log.lines.empty());
}

}  // namespace
