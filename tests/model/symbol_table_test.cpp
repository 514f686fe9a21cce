// Symbol tables: records and their limits, table numbering, captions, lookup, usage counting,
// the symbol section of the project file and the grid model.
#include "model/symbol_grid_table.h"
#include "model/symbol_tab_mrg.h"

#include "base/text.h"
#include "model/gbk_text.h"
#include "support/test_support.h"
#include "model_test_host.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Builds symbol tables in memory, writes them to bytes through the helper Section and reads those
// bytes into a second manager, then compares the two; other tests check exact bytes or feed in
// hand-made ones. Wherever a manager's own tables are used directly, Reset comes first: it
// supplies system table 0 and user table 1 with five empty rows. The grid tests lay a
// CSymbolGridTable over one of these tables, so edits and row changes made through the grid are
// judged against the rows the table owns.
ByteVector Section(const CSymbolTabMrg& m) {
    ByteVector out;
    CByteWriter w(&out);
    EXPECT_TRUE(m.Write(w));
    return out;
}

// Takes the numbers in index order. Index and number part once a table is deleted: with numbers 0,
// 1, 3, 4 the table at index 2 has number 3.
std::vector<int> Numbers(const CSymbolTabMrg& m) {
    std::vector<int> n;
    for (int i = 0; i < m.GetTableCount(); ++i) n.push_back(m.GetTable(i)->GetNumber());
    return n;
}

// Joins the grid's reports into one text, so a single comparison checks their kind, arguments and
// order; two rows inserted before row 4 add "ins 4 2;".
class RecordingListener : public ISymbolGridListener {
public:
    void RowsInserted(int p, int n) override { log += wxString::Format("ins %d %d;", p, n); }
    void RowsAppended(int n) override { log += wxString::Format("app %d;", n); }
    void RowsDeleted(int p, int n) override { log += wxString::Format("del %d %d;", p, n); }
    wxString log;
};

}  // namespace

TEST(SymbolTable, NewProjectSectionIs73Bytes) {
    CSymbolTabMrg m(nullptr);
    m.Reset();
    ByteVector s = Section(m);
    ASSERT_EQ(73u, s.size());
    // A zero byte is followed by three little-endian 32-bit values: 1 table, name length 0, 5
    // symbols. These are 13 bytes, and the five empty rows take 12 zero bytes each, so 13 + 60 =
    // 73. The system table is not part of the count, although Reset creates it.
    ByteVector expected = {0, 1, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0};
    expected.resize(73, 0);
    EXPECT_EQ(expected, s);
}

TEST(SymbolTable, TablesRenumberOnLoadAndFreeNumbersAreReused) {
    CSymbolTabMrg m(nullptr);
    m.Reset();
    // The returned pointers are used after further AddTable calls, so a table has to keep its
    // address while others are added.
    CSymbolTable* t2 = m.AddTable();
    CSymbolTable* t3 = m.AddTable();
    m.AddTable();
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4}), Numbers(m));
    t3->SetName("three");
    // Deleting number 2 leaves a gap: the other tables keep their numbers and 2 becomes the free
    // one.
    ASSERT_TRUE(m.DeleteTable(t2));
    EXPECT_EQ((std::vector<int>{0, 1, 3, 4}), Numbers(m));
    EXPECT_EQ(2, m.GetFreeNumber());

    CSymbolTabMrg loaded(nullptr);
    ByteVector s = Section(m);
    CByteReader in(s);
    ASSERT_TRUE(loaded.Read(in));
    EXPECT_TRUE(in.AtEnd());
    // Numbers are given out afresh by position: the tables saved as 1, 3 and 4 come back as 1, 2
    // and 3, next to a system table 0 that the section does not hold. The table named "three"
    // therefore ends up as number 2.
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), Numbers(loaded));
    EXPECT_EQ("three", loaded.GetTable(2)->GetName());
    EXPECT_TRUE(loaded.GetTable(0)->IsSystemTable());

    // The new table fills the gap in place and is not appended, so the list stays sorted by
    // number.
    CSymbolTable* added = m.AddTable();
    EXPECT_EQ(2, added->GetNumber());
    EXPECT_EQ(2, m.IndexOf(added));
    EXPECT_FALSE(m.DeleteTable(nullptr));
}

TEST(SymbolTable, CaptionsFollowNumberAndName) {
    CSymbolTabMrg m(nullptr);
    m.Reset();
    m.AddTable();
    CSymbolTable* t3 = m.AddTable();
    // The system table shows SYS1 although its number is 0. A user table without a name gets a
    // default one built from its number, and a given name replaces that part but leaves the suffix
    // alone.
    EXPECT_EQ(U8("POU符号(SYS1)"), m.GetSystemTable()->GetCaption());
    EXPECT_EQ(U8("用户定义3(USR3)"), t3->GetCaption());
    t3->SetName("Valves");
    EXPECT_EQ("Valves(USR3)", t3->GetCaption());
}

TEST(SymbolTable, LongTextsAreCutTo511BytesAndReadBack) {
    CSymbolTabMrg m(nullptr);
    m.Reset();
    CSymbolTable* t = m.GetTable(1);
    t->SetName(wxString('n', 600));
    t->Symbols()[0]->SetComment(wxString('c', 600));
    wxString wide;
    // 301 characters make 602 bytes. The limit of 511 is odd and falls inside a character: 255
    // characters take 510 bytes, and the next one would need bytes 511 and 512.
    for (int i = 0; i < 301; ++i) wide += U8("文");  // 2 GBK bytes each
    t->Symbols()[1]->SetComment(wide);
    ByteVector s = Section(m);
    CSymbolTabMrg back(nullptr);
    CByteReader in(s);
    ASSERT_TRUE(back.Read(in));
    EXPECT_EQ(wxString('n', 511), back.GetTable(1)->GetName());
    EXPECT_EQ(wxString('c', 511), back.GetTable(1)->Symbols()[0]->GetComment());
    EXPECT_EQ(255u, back.GetTable(1)->Symbols()[1]->GetComment().length());  // cut on a character
}

TEST(SymbolTable, MalformedSectionsFail) {
    CSymbolTabMrg m(nullptr);
    m.Reset();
    ByteVector good = Section(m);
    struct Case {
        const char* name;
        ByteVector bytes;
    };
    // Bytes 5 to 8 hold the name length, low byte first: 0x00, 0x02 is 512, and 0xFF, 0x01 further
    // down is 511.
    ByteVector len512 = {0, 1, 0, 0, 0, 0x00, 0x02, 0, 0};  // name length 512
    len512.resize(len512.size() + 512, 'x');
    ByteVector len511 = {0, 1, 0, 0, 0, 0xFF, 0x01, 0, 0};
    len511.resize(len511.size() + 511, 'x');
    // The symbol count has to be there even for a table without rows; otherwise the section would
    // end too early.
    len511.insert(len511.end(), {0, 0, 0, 0});  // no symbols
    // The truncated table lacks the last byte of its last row. The negative count reads as -1, and
    // the huge one is 2147483647 with no row bytes behind it, so the reader must not rely on a
    // count before the data bears it out.
    const Case cases[] = {
        {"empty", {}},
        {"count only", {0, 1, 0, 0}},
        {"truncated table", ByteVector(good.begin(), good.end() - 1)},
        {"name length 512", len512},
        {"negative table count", {0, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"huge symbol count", {0, 1, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new manager for each case keeps the remains of one failed read out of the next.
        CSymbolTabMrg r(nullptr);
        CByteReader in(c.bytes);
        EXPECT_FALSE(r.Read(in));
    }
    CSymbolTabMrg r(nullptr);
    CByteReader in(len511);
    EXPECT_TRUE(r.Read(in));
}

TEST(SymbolTable, FindSymbolSearchesUserTablesInNumberOrder) {
    CSymbolTabMrg m(nullptr);
    m.Reset();
    CSymbolTable* t2 = m.AddTable();
    // The match in table 1 sits in row 3 and the one in table 2 in row 0, so "Start" can win
    // through the table order alone, not through the row position.
    m.GetTable(1)->Symbols()[3]->SetAddress("I0.0");
    m.GetTable(1)->Symbols()[3]->SetSymbol("Start");
    t2->Symbols()[0]->SetAddress("I0.0");
    t2->Symbols()[0]->SetSymbol("Other");
    m.GetSystemTable()->Symbols().push_back(std::make_unique<CSymbol>("Q0.0", "sys", ""));
    ASSERT_NE(nullptr, m.FindSymbol("I0.0"));
    EXPECT_EQ("Start", m.FindSymbol("I0.0")->GetSymbol());
    // The comparison is case-sensitive. Addresses typed into the grid are stored in upper case, so
    // a lookup has to use that form.
    EXPECT_EQ(nullptr, m.FindSymbol("i0.0"));
    EXPECT_EQ(nullptr, m.FindSymbol("Q0.0"));  // the system table is not searched
    EXPECT_EQ(nullptr, m.FindSymbol(""));       // nor is an empty text matched to an empty row
}

TEST(SymbolTable, CommitUsageFlagsUnusedButNeverEmptyRows) {
    CSymbol used("I0.0", "a", ""), unused("I0.1", "b", ""), empty;
    used.AdjustPendingUsage(true);
    used.AdjustPendingUsage(true);
    // Committing moves the pending count into the usage and clears it: two pending uses become
    // usage 2, pending 0. The loop runs over pointers so that the symbols themselves change and
    // not copies.
    for (CSymbol* s : {&used, &unused, &empty}) s->CommitUsage();
    EXPECT_EQ(2, used.GetUsage());
    EXPECT_FALSE(used.IsUnused());
    EXPECT_TRUE(unused.IsUnused());
    EXPECT_FALSE(empty.IsUnused());
    EXPECT_EQ(0, used.GetPendingUsage());
    // This acts on the committed count at once, without another commit: 2 becomes 1.
    used.AdjustUsage(false);
    EXPECT_EQ(1, used.GetUsage());
}

TEST(SymbolGrid, EditsTrimUpperCaseAndReportChanges) {
    CSymbolTabMrg m(nullptr);
    m.Reset();
    CSymbolGridTable grid(m.GetTable(1));
    EXPECT_EQ(5, grid.GetNumberRows());
    EXPECT_EQ(5, grid.GetNumberCols());
    // Column 2 is the address, 3 the symbol and 4 the comment. All three are trimmed, but the
    // address alone is turned to upper case; "Start" keeps its spelling.
    grid.SetValue(0, 2, " i0.0 ");
    EXPECT_EQ("I0.0", grid.GetValue(0, 2));
    grid.SetValue(0, 3, "  Start");
    grid.SetValue(0, 4, "motor on ");
    EXPECT_EQ("Start", grid.GetValue(0, 3));
    EXPECT_EQ("motor on", grid.GetValue(0, 4));
    EXPECT_EQ("", grid.GetValue(0, 1));
    // A row past the end gives an empty text and no failure, as does the heading of a column past
    // the last.
    EXPECT_EQ("", grid.GetValue(99, 2));
    EXPECT_EQ(U8("地址"), grid.GetColLabelValue(2));
    EXPECT_EQ(U8("符号"), grid.GetColLabelValue(3));
    EXPECT_EQ(U8("注释"), grid.GetColLabelValue(4));
    EXPECT_EQ("", grid.GetColLabelValue(5));
    EXPECT_TRUE(grid.CanGetValueAs(0, 4, "string"));
    EXPECT_TRUE(grid.CanGetValueAs(0, 1, "bool"));
    EXPECT_FALSE(grid.CanGetValueAs(0, 2, "bool"));
    EXPECT_FALSE(grid.CanGetValueAs(0, 2, "long"));
    EXPECT_FALSE(grid.GetValueAsBool(0, 0));

    // The grid is created before the row is added and still shows "Main", so it reads the table's
    // rows when asked. The edit is dropped because a system table cannot be changed through the
    // grid.
    CSymbolGridTable sys(m.GetSystemTable());
    m.GetSystemTable()->Symbols().push_back(std::make_unique<CSymbol>("Main", "OB0", ""));
    sys.SetValue(0, 2, "X");
    EXPECT_EQ("Main", sys.GetValue(0, 2));
}

// A text the project file cannot hold (it would be saved as '?') is refused before anything is
// stored, the user told which characters: the cell keeps its text, the project is not modified.
// Chinese texts, which the file holds, are taken.
TEST(SymbolGrid, TextsTheFileCannotHoldAreRefusedNamingTheCharacters) {
    struct Case {
        int col;
        const char* typed;
        const char* shown;  // the cell afterwards
        const char* named;  // the characters the message names; null: taken
    };
    // In the second case a character that occurs twice is named once, in order of first
    // appearance, and the storable one before it is left out. The four-byte UTF-8 character in the
    // third case has to be named whole.
    const Case cases[] = {
        {2, "i0.0 한", "I0.1", "한"},
        {3, "泵한글한", "Pump", "한글"},
        {4, "motor \xF0\x9F\x98\x80 on", "motor", "\xF0\x9F\x98\x80"},
        {3, "水泵", "水泵", nullptr},
        {4, "电机启动 ±°", "电机启动 ±°", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        rstest::DocFixture f;
        CSymbolGridTable grid(f.doc.GetSymbolTabMrg()->GetTable(1));
        grid.SetValue(0, 2, "I0.1");
        grid.SetValue(0, 3, "Pump");
        grid.SetValue(0, 4, "motor");
        // The three edits above count as changes too. Clearing the flag and the recorded prompts
        // here makes sure that what is found later comes from the one edit under test.
        f.doc.SetModified(false);
        f.prompt.shown.clear();
        grid.SetValue(0, c.col, U8(c.typed));
        EXPECT_EQ(U8(c.shown), grid.GetValue(0, c.col));
        if (c.named == nullptr) {
            EXPECT_TRUE(f.prompt.shown.empty());
            EXPECT_TRUE(f.doc.IsModified());
            continue;
        }
        EXPECT_FALSE(f.doc.IsModified());
        ASSERT_EQ(1u, f.prompt.shown.size());
        EXPECT_EQ("error", f.prompt.shown[0].kind);
        EXPECT_EQ(UnstorableTextMessage(U8(c.named)), f.prompt.shown[0].text);
        // The comparison above uses the same function that builds the message, so this checks
        // separately that the characters really appear in it.
        EXPECT_NE(wxNOT_FOUND, f.prompt.shown[0].text.Find(U8(c.named)));
    }
}

TEST(SymbolGrid, RowOperationsTellTheGrid) {
    CSymbolTabMrg m(nullptr);
    m.Reset();
    CSymbolGridTable grid(m.GetTable(1));
    RecordingListener l;
    grid.SetListener(&l);
    // Rows go in before an existing row: after the last row is an append.
    EXPECT_FALSE(grid.InsertRows(6, 1));
    EXPECT_FALSE(grid.InsertRows(5, 1));
    EXPECT_FALSE(grid.InsertRows(-1, 1));
    EXPECT_EQ(5, grid.GetNumberRows());
    // From here the row count goes 5 + 2 + 1 = 8. The refused calls above must leave no entry in
    // the log.
    EXPECT_TRUE(grid.InsertRows(4, 2));
    EXPECT_TRUE(grid.AppendRows(1));
    EXPECT_EQ(8, grid.GetNumberRows());
    EXPECT_FALSE(grid.DeleteRows(8, 1));
    EXPECT_FALSE(grid.DeleteRows(-1, 1));
    // Only the two rows that exist from row 6 go, and the grid hears of two.
    EXPECT_TRUE(grid.DeleteRows(6, 10));
    EXPECT_EQ(6, grid.GetNumberRows());
    EXPECT_TRUE(grid.DeleteRows(0, 2));
    EXPECT_EQ(4, grid.GetNumberRows());
    EXPECT_EQ("ins 4 2;app 1;del 6 2;del 0 2;", l.log);

    m.GetTable(1)->DeleteSymbols();
    // In an empty table position 0 equals the row count and is still accepted, whereas position 5
    // was refused with five rows.
    EXPECT_FALSE(grid.InsertRows(1, 1));
    EXPECT_TRUE(grid.InsertRows(0, 1));
    EXPECT_EQ(1, grid.GetNumberRows());
    // The count is cut down to the one row that exists.
    EXPECT_TRUE(grid.DeleteRows(0, std::numeric_limits<int>::max()));
    EXPECT_EQ(0, grid.GetNumberRows());
}

TEST(SymbolTable, ImportsTheSystemSymbolFile) {
    rstest::TempDir dir;
    CSymbolTabMrg src(nullptr);
    CSymbolTable table(&src, 1, false);
    table.Symbols()[0]->SetAddress("SM0.0");
    table.Symbols()[0]->SetSymbol("Always_On");
    ByteVector bytes;
    CByteWriter w(&bytes);
    table.Write(w);
    ASSERT_TRUE(rstest::WriteBytes(dir.File("RungsmithSymbols.sym"), bytes));
    // The cut falls inside the second row. The first row takes 12 + 5 + 9 = 26 bytes and the empty
    // second one 12, which with the name length and symbol count makes more than 40.
    ByteVector cut(bytes.begin(), bytes.begin() + 40);
    ASSERT_TRUE(rstest::WriteBytes(dir.File("cut.sym"), cut));

    CSymbolTabMrg m(nullptr);
    m.Reset();
    CSymbolTable* t = ImportSystemSymbolFile(&m, dir.File("RungsmithSymbols.sym"));
    ASSERT_NE(nullptr, t);
    // Number 2 is the first free one after Reset. The name comes from the import, as the source
    // table was never given one.
    EXPECT_EQ(2, t->GetNumber());
    EXPECT_EQ(U8("系统符号"), t->GetName());
    EXPECT_EQ(5u, t->Symbols().size());
    EXPECT_EQ("Always_On", m.FindSymbol("SM0.0")->GetSymbol());

    EXPECT_EQ(nullptr, ImportSystemSymbolFile(&m, dir.File("missing.sym")));
    // A missing file gives null but a damaged one gives a table, so a non-null result does not
    // mean that the import was complete.
    CSymbolTable* partial = ImportSystemSymbolFile(&m, dir.File("cut.sym"));
    ASSERT_NE(nullptr, partial);
    EXPECT_EQ(1u, partial->Symbols().size());  // what was read stays
}
