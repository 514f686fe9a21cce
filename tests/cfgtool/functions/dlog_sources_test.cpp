// Data-log sources: formats allowed per memory type, row texts, number fields and the source
// dialog's rules.
#include "cfgtool/functions/dlog_sources.h"

#include <gtest/gtest.h>

namespace {

TEST(DlogSources, AllowedFormatsPerMemoryType) {
    const std::vector<int> all = {0, 1, 2, 3, 4, 5, 6};
    const std::vector<int> words = {2, 3};
    // Types 4 to 7 take only formats 2 and 3, the two 16-bit ones. Type 8 is a known type that has
    // no format to choose, so it gives the same empty list as the unknown types 9 and -1.
    const struct {
        int type;
        std::vector<int> formats;
    } cases[] = {{0, all}, {3, all}, {4, words}, {5, words}, {6, words}, {7, words}, {8, {}}, {9, {}}, {-1, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(AllowedDataFormats(c.type), c.formats);
    }
}

TEST(DlogSources, FormatByExactName) {
    // The comparison respects case and does not trim: "Float" and "uint_16 " with its trailing
    // blank are both unknown.
    const struct {
        const char* name;
        int index;
    } cases[] = {{"uint_8", 0}, {"float", 6}, {"int_32", 5}, {"Float", -1}, {"", -1}, {"uint_16 ", -1}};
    for (const auto& c : cases) EXPECT_EQ(DataFormatFromName(c.name), c.index) << c.name;
}

TEST(DlogSources, RowTexts) {
    // The last column is the byte count, quantity times the size of the format: 3 values of four
    // bytes make 12.
    DlogSourceRecord s{1, 5, 10, 3};
    auto texts = DlogSourceRowTexts(s);
    EXPECT_EQ(texts[0], "QB");
    EXPECT_EQ(texts[1], "10");
    EXPECT_EQ(texts[2], "3");
    EXPECT_EQ(texts[3], "int_32");
    EXPECT_EQ(texts[4], "12");
    s = {8, 0, 0, 65535};
    texts = DlogSourceRowTexts(s);
    EXPECT_EQ(texts[0], "const");
    EXPECT_EQ(texts[4], "65535");
    // A type or format outside the tables is shown as a question mark and its number, so the row
    // stays readable. The byte count is 0, since an unknown format has no size.
    s = {12, 9, 0, 2};
    texts = DlogSourceRowTexts(s);
    EXPECT_EQ(texts[0], "?12");
    EXPECT_EQ(texts[3], "?9");
    EXPECT_EQ(texts[4], "0");
}

TEST(DlogSources, NumberFields) {
    // Reading stops at the first character that is not a digit, so "7abc" is 7, and a result over
    // 16 bits wraps: 65536 becomes 0 and -1 becomes 65535. Only a text without any leading number
    // fails. The form's Read is stricter and refuses the wrapped values.
    const struct {
        const char* text;
        bool ok;
        uint16_t value;
    } cases[] = {{"10", true, 10},      {"  42", true, 42},      {"7abc", true, 7},      {"65536", true, 0},
                 {"-1", true, 65535},   {"+5", true, 5},         {"", false, 0},         {"abc", false, 0},
                 {"-", false, 0},       {"99999999999999999999", true, 65535}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Neither 0 nor any expected result, so a write on failure would be noticed.
        uint16_t v = 1234;
        EXPECT_EQ(ParseDlogSourceNumber(c.text, &v), c.ok);
        if (c.ok) { EXPECT_EQ(v, c.value); }
        if (!c.ok) { EXPECT_EQ(v, 1234); }
    }
}

TEST(DlogSourceForm, ChangingTheMemoryTypeKeepsAnOfferedFormat) {
    // The format survives only if the new type offers it. Type 4 takes no float, so that choice is
    // emptied and not replaced by a default, while int_16 is kept for type 6.
    const struct {
        int from;
        const char* format;
        int to;
        const char* after;
    } cases[] = {{3, "float", 4, ""}, {3, "int_16", 6, "int_16"}, {4, "uint_16", 0, "uint_16"}, {0, "int_8", 7, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        DlogSourceForm form;
        form.Load({static_cast<uint8_t>(c.from), static_cast<uint8_t>(DataFormatFromName(c.format)), 0, 1});
        EXPECT_EQ(form.FormatText(), c.format);
        form.SetMemoryType(c.to);
        EXPECT_EQ(form.FormatText(), c.after);
        DlogSourceRecord r{0, 0, 99, 99};
        // An emptied format makes Read fail, so the user has to choose a new one before the source
        // can be stored.
        EXPECT_EQ(form.Read(&r), *c.after != 0);
        if (*c.after == 0) { EXPECT_EQ(r.address, 99) << "record untouched"; }
    }
}

TEST(DlogSourceForm, ReadTakesTheFields) {
    DlogSourceForm form;
    form.Load({3, 2, 0, 1});
    EXPECT_EQ(form.FormatNames().size(), 7u);
    EXPECT_EQ(form.AddressText(), "0");
    EXPECT_EQ(form.QuantityText(), "1");
    // The type is set before the format because SetMemoryType can empty the format; in the other
    // order a chosen format could be lost.
    form.SetMemoryType(1);
    form.SetFormatText("int_32");
    form.SetAddressText("10");
    form.SetQuantityText("3");
    DlogSourceRecord r;
    ASSERT_TRUE(form.Read(&r));
    EXPECT_EQ(r, (DlogSourceRecord{1, 5, 10, 3}));
    // The ends of the fields' range; a number beyond would be stored wrapped round.
    form.SetAddressText("65535");
    form.SetQuantityText(" 65535");
    ASSERT_TRUE(form.Read(&r));
    EXPECT_EQ(r, (DlogSourceRecord{1, 5, 65535, 65535}));
    // The value decides and not the sign: "-0" is 0 and accepted, while "-1" is refused below.
    form.SetAddressText("-0");
    form.SetQuantityText("0");
    ASSERT_TRUE(form.Read(&r));
    EXPECT_EQ(r, (DlogSourceRecord{1, 5, 0, 0}));

    // Each row spoils one thing in an otherwise valid form. Numbers such as 65536 and -1, which
    // ParseDlogSourceNumber accepts by wrapping, are refused here; type 8 fails because it leaves
    // no format selected.
    const struct {
        const char* address;
        const char* quantity;
        int type;
        const char* format;
    } refused[] = {{"x", "1", 1, "int_32"},     {"1", "", 1, "int_32"},       {"1", "1", 1, ""},
                   {"1", "1", 8, "uint_8"},     {"1", "99999", 1, "int_32"},  {"1", "65536", 1, "int_32"},
                   {"70000", "1", 1, "int_32"}, {"-1", "1", 1, "int_32"},     {"1", "-5", 1, "int_32"}};
    for (const auto& c : refused) {
        SCOPED_TRACE(c.address);
        DlogSourceForm f;
        f.Load({3, 2, 0, 1});
        f.SetMemoryType(c.type);
        f.SetFormatText(c.format);
        f.SetAddressText(c.address);
        f.SetQuantityText(c.quantity);
        // A record unlike both the loaded one and the typed one, so even a partial write by a
        // refused Read would be seen.
        DlogSourceRecord keep{7, 0, 5, 5};
        EXPECT_FALSE(f.Read(&keep));
        EXPECT_EQ(keep, (DlogSourceRecord{7, 0, 5, 5}));
    }
}

TEST(DlogSourceForm, ConstSourceOffersNoFormat) {
    DlogSourceForm form;
    // The stored format is 0, a valid index elsewhere, but with no formats on offer nothing may be
    // selected.
    form.Load({8, 0, 4, 2});
    EXPECT_TRUE(form.FormatNames().empty());
    EXPECT_EQ(form.FormatSelection(), wxNOT_FOUND);
}

}  // namespace

namespace {

TEST(DlogSourceList, BudgetSortAndMenu) {
    DlogSourceListModel m;
    m.SetBudget(4);
    m.SetRows({{3, 2, 0, 1}, {1, 5, 10, 3}, {4, 2, 0, 2}});
    EXPECT_TRUE(m.CanAdd());
    // This is the fourth row and fills the budget of 4.
    m.Append({0, 0, 0, 1});
    EXPECT_FALSE(m.CanAdd()) << "a fifth source is not accepted";
    EXPECT_EQ(m.CellText(1, 0), "QB");
    EXPECT_EQ(m.CellText(1, 4), "12");

    // The first click on the type column sorts upwards and the second click on the same column
    // sorts downwards.
    ASSERT_TRUE(m.ClickColumn(0));
    std::vector<int> types;
    for (const auto& r : m.Rows()) types.push_back(r.memoryType);
    EXPECT_EQ(types, (std::vector<int>{0, 1, 3, 4}));
    ASSERT_TRUE(m.ClickColumn(0));
    types.clear();
    for (const auto& r : m.Rows()) types.push_back(r.memoryType);
    EXPECT_EQ(types, (std::vector<int>{4, 3, 1, 0}));
    // The address column does not sort, and the refused click leaves the descending order that the
    // deletion below relies on.
    EXPECT_FALSE(m.ClickColumn(1));

    // Edit and Delete are disabled because they need a current row. Add is disabled for another
    // reason: the list is still at its budget.
    m.SetCurrent(-1);
    for (const ListMenuItem& item : m.MenuItems()) {
        if (item.id == kDlogSourceEdit || item.id == kDlogSourceDelete) { EXPECT_FALSE(m.IsItemEnabled(item)); }
        if (item.id == kDlogSourceAdd) { EXPECT_FALSE(m.IsItemEnabled(item)); }
    }
    // After the descending sort row 3 is the source of type 0. The selection names rows 0 and 1
    // instead, so type 4 still being in row 0 afterwards shows that it was ignored.
    m.SetCurrent(3);
    m.SetSelection({0, 1});
    ASSERT_TRUE(m.DeleteRows());
    EXPECT_EQ(m.RowCount(), 3u) << "only the current source goes";
    EXPECT_EQ(m.Current(), -1);
    EXPECT_EQ(m.Rows()[0].memoryType, 4);
}

}  // namespace
