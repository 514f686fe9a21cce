// Symbol grid rules: copy texts by selection, paste parsing and placement, delete plans, keys.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "model/gbk_text.h"
#include "model/model_test_host.h"
#include "monitor/symbol_clipboard.h"

namespace {

// A 6-row grid whose cell (r, c) reads "r.c"; rows listed in `rows` are selected whole.
SymbolGridSelection Selection(std::set<int> rows, std::vector<GridCell> cells = {}, std::vector<GridBlock> blocks = {},
                              GridCell cursor = {1, 3}) {
    // Whole rows appear only through isSelected, while cells and blocks are also passed on as
    // lists. The code under test has to find selected rows by asking.
    SymbolGridSelection s;
    s.rowCount = 6;
    s.cursor = cursor;
    s.cells = cells;
    s.blocks = blocks;
    s.hasSelection = !rows.empty() || !cells.empty() || !blocks.empty();
    // Captures copies, because the parameters are gone by the time the returned selection is
    // asked.
    s.isSelected = [rows, cells, blocks](int r, int c) {
        if (rows.count(r)) return true;
        for (const GridCell& cell : cells)
            if (cell.row == r && cell.col == c) return true;
        // Both corners belong to the block: {1,2} to {2,3} covers four cells.
        for (const GridBlock& b : blocks)
            if (r >= b.topLeft.row && r <= b.bottomRight.row && c >= b.topLeft.col && c <= b.bottomRight.col) return true;
        return false;
    };
    return s;
}

// Names each cell after its position, so an expected text shows directly which cells were read and
// in what order.
wxString Cell(int r, int c) { return wxString::Format("%d.%d", r, c); }

TEST(SymbolCopy, TextBySelection) {
    struct Case {
        const char* what;
        SymbolGridSelection selection;
        const char* text;
    };
    // A whole row gives columns 2 to 4 only, so row 3 reads 3.2, 3.3, 3.4. Each line ends with CR
    // LF, the last one too. Single cells and a one-cell block count as no more than the cursor
    // cell.
    const Case cases[] = {
        {"rows in row order", Selection({5, 3}), "3.2\t3.3\t3.4\r\n5.2\t5.3\t5.4\r\n"},
        {"nothing selected: the cursor cell", Selection({}), "1.3\r\n"},
        {"block of cells", Selection({}, {}, {{{1, 2}, {2, 3}}}), "1.2\t1.3\r\n2.2\t2.3\r\n"},
        {"one-cell block: the cursor cell", Selection({}, {}, {{{4, 4}, {4, 4}}}, {4, 4}), "4.4\r\n"},
        {"two blocks, last first", Selection({}, {}, {{{0, 2}, {0, 3}}, {{2, 3}, {2, 4}}}),
         "2.3\t2.4\r\n0.2\t0.3\r\n"},
        {"single cells: the cursor cell", Selection({}, {{0, 2}, {3, 4}}, {}, {3, 4}), "3.4\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(wxString(c.text), BuildSymbolCopyText(c.selection, Cell));
    }
}

TEST(SymbolPaste, LinesAndFields) {
    // CR and LF each end a line and empty lines are dropped, so CR LF does not produce an extra
    // one.
    EXPECT_EQ((std::vector<wxString>{"a", "b", "c"}), SplitClipboardLines("a\r\n\r\nb\rc\n"));
    EXPECT_EQ((std::vector<wxString>{}), SplitClipboardLines("\r\n\n"));
    // Unlike lines, empty fields are kept, since each one stands for a column: three tabs give
    // four fields, and an empty text gives one empty field.
    EXPECT_EQ((std::vector<wxString>{"a", "", "b", ""}), SplitClipboardFields("a\t\tb\t"));
    EXPECT_EQ((std::vector<wxString>{""}), SplitClipboardFields(""));
}

// Flattens each write to "row,col=text", which compares with == and reads well when a case fails.
std::vector<std::string> Writes(const SymbolPastePlan& plan) {
    std::vector<std::string> out;
    for (const SymbolCellWrite& w : plan.writes)
        out.push_back(std::to_string(w.row) + "," + std::to_string(w.col) + "=" + std::string(w.text.utf8_str()));
    return out;
}

TEST(SymbolPaste, Placement) {
    struct Case {
        const char* what;
        const char* text;
        GridCell cursor;
        // Rows the table has before the paste. With 5 rows and the cursor on row 4, the second
        // line falls on row 5, so one row must be appended.
        int rows;
        int append;
        std::vector<std::string> writes;
    };
    // Fields fill columns from the cursor up to column 4 and the rest is dropped: from column 3
    // there is room for two. An empty field is still written and so clears its cell, while columns
    // 0 and 1 refuse the whole paste.
    const Case cases[] = {
        {"third field dropped, row appended", "I0.0\tStart\tgo\r\nI0.1\tStop\tend\r\n", {4, 3}, 5, 1,
         {"4,3=I0.0", "4,4=Start", "5,3=I0.1", "5,4=Stop"}},
        {"whole rows from the address", "VB0\tLevel\tTank\r\n", {0, 2}, 5, 0, {"0,2=VB0", "0,3=Level", "0,4=Tank"}},
        {"trailing tab empties the next column", "Q0.0\t", {1, 2}, 5, 0, {"1,2=Q0.0", "1,3="}},
        {"picture column takes nothing", "Q0.0", {1, 1}, 5, 0, {}},
        {"first column takes nothing", "Q0.0", {1, 0}, 5, 0, {}},
        {"no cursor takes nothing", "Q0.0", {-1, -1}, 0, 0, {}},
        {"empty lines skipped", "\r\nM0.0\r\n\r\nM0.1", {3, 2}, 4, 1, {"3,2=M0.0", "4,2=M0.1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SymbolPastePlan plan = PlanSymbolPaste(wxString::FromUTF8(c.text), c.cursor, c.rows);
        EXPECT_EQ(c.append, plan.rowsToAppend);
        EXPECT_EQ(c.writes, Writes(plan));
    }
}

TEST(SymbolPaste, CopiedRowsPasteBackUnchanged) {
    const SymbolGridSelection rows = Selection({0, 2});
    const wxString text = BuildSymbolCopyText(rows, Cell);
    // Row 6 is one past the last of six, so both lines need new rows. Source rows 0 and 2 land on
    // 6 and 7, as the gap between them is not copied. The columns match because copying starts at
    // column 2, where the cursor stands.
    const SymbolPastePlan plan = PlanSymbolPaste(text, {6, 2}, 6);
    EXPECT_EQ(2, plan.rowsToAppend);
    EXPECT_EQ((std::vector<std::string>{"6,2=0.2", "6,3=0.3", "6,4=0.4", "7,2=2.2", "7,3=2.3", "7,4=2.4"}), Writes(plan));
}

// Plain pairs, so that gtest can compare and print the cells.
std::vector<std::pair<int, int>> Cells(const std::vector<GridCell>& cells) {
    std::vector<std::pair<int, int>> out;
    for (const GridCell& c : cells) out.emplace_back(c.row, c.col);
    return out;
}

// A paste is taken whole or refused whole: its new rows and the bytes of its texts must fit the
// project's limits.
TEST(SymbolPaste, FitsTheProjectsLimitsWholeOrNotAtAll) {
    struct Case {
        const char* name;
        int64_t symbolsLeft;  // room for this many more symbols (-1: no symbol limit near)
        int64_t bytesLeft;    // room for this many more payload bytes (-1: no payload limit near)
        const char* text;
        ProjectLimit refused;
    };
    // Pasted at row 3 of a five-row table: the two last lines become new rows.
    const char* fourRows = "A\tx\nB\ty\nC\tz\nD\tw";
    // Two new empty rows, then texts one byte each in place of "LONGER" and "NAME" and on empty cells.
    const int64_t growth = 2 * 12 + (1 - 6) + (1 - 4) + 6;
    const Case cases[] = {
        {"rows that just fit", 2, -1, fourRows, ProjectLimit::kNone},
        {"a row too many", 1, -1, fourRows, ProjectLimit::kSymbols},
        {"texts that just fit", -1, growth, fourRows, ProjectLimit::kNone},
        {"a byte too many", -1, growth - 1, fourRows, ProjectLimit::kPayload},
        {"texts shorter than those they replace", -1, 0, "", ProjectLimit::kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rstest::DocFixture f;
        CSymbolTabMrg* symbols = f.doc.GetSymbolTabMrg();
        CSymbolGridTable grid(symbols->GetTable(1));
        // Put exactly where the paste begins, so that its first two texts replace these and give
        // bytes back.
        grid.SetValue(3, 2, "LONGER");
        grid.SetValue(3, 3, "NAME");
        if (c.symbolsLeft >= 0) {
            // Appends as many symbols as leave exactly symbolsLeft free below the limit. Were this
            // to fail, the case would test nothing, hence the assert.
            ASSERT_TRUE(grid.AppendRows(static_cast<int>(kMaxProjectSymbols - c.symbolsLeft - symbols->CountUserSymbols())));
        }
        // Comes after the texts and rows are in place, since they take up payload too and would
        // otherwise upset the room that is left.
        if (c.bytesLeft >= 0) rstest::FillPayloadTo(f.doc, kMaxProjectPayload - static_cast<size_t>(c.bytesLeft));
        // Rows 3 and 4 get "A x" and "B y" in place of "LONGER NAME" and nothing; two rows are new.
        SymbolPastePlan plan = PlanSymbolPaste(wxString::FromUTF8(c.text), {3, 2}, 5);
        // An empty text parses to no lines, so the writes are given by hand. They shrink the
        // payload by 5 + 3 = 8 bytes, which must be allowed even with no room left.
        if (c.text[0] == 0) plan.writes = {{3, 2, "L"}, {3, 3, "N"}};
        // Drops whatever the preparation may have shown, so that only messages from
        // SymbolPasteFits are counted.
        f.prompt.shown.clear();
        const bool fits = SymbolPasteFits(plan, grid);
        EXPECT_EQ(c.refused == ProjectLimit::kNone, fits);
        if (fits) {
            EXPECT_TRUE(f.prompt.shown.empty());
        } else {
            // Asserted before shown[0] is read. A refusal gives one message, whichever limit was
            // hit.
            ASSERT_EQ(1u, f.prompt.shown.size());
            EXPECT_EQ(rstest::EditRefusalText(c.refused), f.prompt.shown[0].text);
        }
    }
}

// A paste holding characters the project file cannot hold is refused whole, with one message
// naming them; a Chinese paste fits.
TEST(SymbolPaste, CharactersTheFileCannotHoldRefuseThePasteOnce) {
    rstest::DocFixture f;
    CSymbolGridTable grid(f.doc.GetSymbolTabMrg()->GetTable(1));
    const SymbolPastePlan bad = PlanSymbolPaste(wxString::FromUTF8("I0.0\t한\t泵\nI0.1\t글\t한"), {0, 2}, 5);
    EXPECT_FALSE(SymbolPasteFits(bad, grid));
    ASSERT_EQ(1u, f.prompt.shown.size());
    // The first character occurs twice in the paste but is named once, in order of first
    // appearance. The Chinese text between the two is not listed.
    EXPECT_EQ(UnstorableTextMessage(wxString::FromUTF8("한글")), f.prompt.shown[0].text);
    f.prompt.shown.clear();
    const SymbolPastePlan good = PlanSymbolPaste(wxString::FromUTF8("I0.0\t水泵\t启动"), {0, 2}, 5);
    EXPECT_TRUE(SymbolPasteFits(good, grid));
    EXPECT_TRUE(f.prompt.shown.empty());
}

TEST(SymbolDelete, PlanBySelection) {
    struct Case {
        const char* what;
        SymbolGridSelection selection;
        std::vector<int> rows;
        std::vector<std::pair<int, int>> cells;
    };
    // Rows go highest first because a deletion moves the later rows up: with 3 removed first, the
    // old row 5 would be row 4. Selected rows leave no cells to empty. With single cells the
    // cursor cell is added without a check for duplicates, so {0,4} appears twice.
    const Case cases[] = {
        {"selected rows, highest first", Selection({3, 5}), {5, 3}, {}},
        {"nothing selected empties the cursor cell", Selection({}), {}, {{1, 3}}},
        {"block emptied cell by cell", Selection({}, {}, {{{1, 2}, {2, 3}}}), {}, {{1, 2}, {1, 3}, {2, 2}, {2, 3}}},
        {"single cells and the cursor", Selection({}, {{0, 4}}, {}, {0, 4}), {}, {{0, 4}, {0, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SymbolDeletePlan plan = PlanSymbolDelete(c.selection);
        EXPECT_EQ(c.rows, plan.rowsToDelete);
        EXPECT_EQ(c.cells, Cells(plan.cellsToEmpty));
    }
}

TEST(SymbolKeys, GridTakesTheseKeysFirst) {
    struct Case {
        int key;
        bool ctrl;
        bool selection;
        SymbolKeyAction action;
    };
    // Delete depends on there being a selection, Home and End on Ctrl. What the grid does not
    // claim is passed on, plain letters included, so that it can still reach other handlers.
    const Case cases[] = {
        {WXK_DELETE, false, true, SymbolKeyAction::DeleteSelection},
        {WXK_DELETE, false, false, SymbolKeyAction::PassOn},
        {WXK_ESCAPE, false, true, SymbolKeyAction::ClearSelection},
        {WXK_HOME, true, false, SymbolKeyAction::GoToFirstCell},
        {WXK_HOME, false, false, SymbolKeyAction::PassOn},
        {WXK_END, true, false, SymbolKeyAction::GoToLastCell},
        {'A', false, true, SymbolKeyAction::PassOn},
    };
    for (const Case& c : cases) EXPECT_EQ(c.action, ClassifySymbolKey(c.key, c.ctrl, c.selection)) << c.key;
}

}  // namespace
