// Networks: the stream in all four versions and its refusals, grid editing with the link and
// continuation rules, layout, the analysis tables and the online power-flow pass.
#include "model/rung.h"

#include "base/text.h"
#include "element_test_host.h"
#include "model/comment_box.h"
#include "model/instruction_table.h"
#include "model/ladder_doc.h"
#include "model/ladder_settings.h"
#include "model/ladder_symbol_tab.h"
#include "model/operand_kind.h"
#include "model/symbol_tab_mrg.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using rstest::FakeLadderHost;
using Grid = std::vector<std::string>;

// Cells as tokens: a kind letter and the link flags when not 0 ("W3", "C", ".2").
int KindOf(char c) {
    switch (c) {
    case 'W': return ElementKind::WIRE;
    case 'B': return ElementKind::BOX_INPUT;
    case 'F': return ElementKind::BOX_FILL;
    case 'C': return ElementKind::CONTACT_NO;
    case 'O': return ElementKind::OUT;
    case 'N': return ElementKind::NOP;
    case 'X': return ElementKind::CTU;
    // The dot and any letter not listed above become an empty cell, so a new kind needs its own
    // case here before a grid can use it.
    default: return ElementKind::EMPTY;
    }
}

// Turns a kind back into its letter by trying KindOf on each candidate, which keeps the mapping in
// one place. A new letter must be added to `letters` as well. Kind 0 gives a dot, and a kind
// without a letter gives a question mark.
char LetterOf(int kind) {
    const char letters[] = "WBFCONX";
    for (const char* p = letters; *p; ++p)
        if (KindOf(*p) == kind) return *p;
    return kind == 0 ? '.' : '?';
}

// Splits at any run of blanks, so grids may be padded to line up; the number of tokens is the
// number of cells.
std::vector<std::string> Tokens(const std::string& row) {
    std::istringstream in(row);
    std::vector<std::string> t;
    for (std::string s; in >> s;) t.push_back(s);
    return t;
}

// Makes a network from a grid by writing a version 4 stream and reading it back. Cells and link
// flags therefore arrive exactly as written, without the rules that editing applies. What the
// network held before is discarded, so one object can serve many cases.
void Build(CRung& rung, const Grid& grid) {
    rung.InitNew();
    rung.Clear();
    CByteWriter w;
    // The first row sets the column count. The other rows must have as many tokens, since Read
    // refuses a row whose cell count differs.
    const size_t columns = Tokens(grid[0]).size();
    w.U16LE(4);
    w.I32LE(static_cast<int32_t>(columns));
    w.I32LE(static_cast<int32_t>(grid.size()));
    w.I32LE(0);
    // Columns lie side by side from x 60, each 50 wide: three columns start at 60, 110 and 160 and
    // end at 210, which the geometry tests count on.
    for (size_t c = 0; c < columns; ++c) {
        w.I32LE(static_cast<int32_t>(60 + 50 * c));
        w.I32LE(50);
    }
    for (const std::string& row : grid) {
        const std::vector<std::string> t = Tokens(row);
        w.I32LE(static_cast<int32_t>(t.size()));
        for (const std::string& cell : t) {
            const int kind = KindOf(cell[0]);
            // Kinds and reserved words are big-endian while the counts around them are
            // little-endian; mixing them up shifts a kind into the wrong byte.
            w.U16BE(static_cast<uint16_t>(kind));
            // The link flags are a single digit after the letter: \"W3\" writes 3, a bare \"W\"
            // writes 0.
            w.U8(cell.size() > 1 ? static_cast<uint8_t>(cell[1] - '0') : 0);
            w.U16BE(0);
            // The stream carries no operand count. The reader knows it from the kind, so exactly
            // that many strings must follow or all later fields are read from the wrong place.
            for (int i = 0; i < GetInstructionOperandCount(kind); ++i) w.String32(i ? "C0" : "M0.0");
        }
    }
    // The header cell follows the last row, in the same layout as a cell, and after it comes the
    // comment, here with length 0.
    w.U16BE(17);
    w.U8(0);
    w.U16BE(0);
    w.U32LE(0);
    CByteReader in(w.Data());
    // A failed ASSERT leaves only this function; the calling test carries on with whatever the
    // network then holds.
    ASSERT_TRUE(rung.Read(in));
}

// The counterpart of Build, for comparing grids as text. It shows kinds and link flags only, so
// operands, comment, reserved words and column positions need checks of their own.
Grid Dump(const CRung& rung) {
    Grid grid;
    for (const CRow* row : rung.Rows()) {
        std::string line;
        for (const CElement* c : row->Elements()) {
            if (!line.empty()) line += ' ';
            line += LetterOf(c->GetKind());
            if (c->GetLinkFlags()) line += static_cast<char>('0' + c->GetLinkFlags());
        }
        grid.push_back(line);
    }
    return grid;
}

class RungTest : public testing::Test {
protected:
    RungTest() : scope_(host.Services()), rung(nullptr) {}

    // The stored bytes of a network, used to compare two networks in full. A failed write is
    // reported but still returns what was written.
    static ByteVector Image(CRung& r) {
        CByteWriter w;
        EXPECT_TRUE(r.Write(w));
        return w.Take();
    }

    // The order of these members matters: the scope is made from the host's services, and the
    // network is destroyed first, while both are still there.
    FakeLadderHost host;
    CScopedModelServices scope_;
    CRung rung;
};

// A new network is one row of six wires and a NOP. Writing, reading and writing again must give
// the same bytes, with nothing left over in the stream.
TEST_F(RungTest, NewNetworkRoundTripsByteIdentical) {
    const LadderDrawSettings& s = GetLadderDrawSettings();
    ASSERT_TRUE(rung.InitNew());
    EXPECT_EQ(Dump(rung), (Grid{"W3 W W W W W N"}));
    const ByteVector image = Image(rung);
    CRung back(nullptr);
    CByteReader in(image);
    ASSERT_TRUE(back.Read(in));
    EXPECT_TRUE(in.AtEnd());
    ASSERT_EQ(back.GetColumnCount(), 7);
    // Only the last column has the coil width. The six before it have the contact width and follow
    // each other from x 60.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(back.GetColumn(i)->GetX(), 60 + i * s.contactWidth);
        EXPECT_EQ(back.GetColumn(i)->GetWidth(), s.contactWidth);
    }
    EXPECT_EQ(back.GetColumn(6)->GetWidth(), s.coilWidth);
    EXPECT_EQ(Dump(back), (Grid{"W3 W W W W W N"}));
    EXPECT_EQ(back.GetHeaderElement()->GetKind(), ElementKind::RUNG_HEADER);
    EXPECT_TRUE(back.GetHeaderElement()->GetHeaderText().empty());
    EXPECT_TRUE(back.GetComment()->GetText().empty());
    EXPECT_EQ(Image(back), image);
}

TEST_F(RungTest, RoundTripKeepsOperandsCommentAndReserved) {
    Build(rung, {"W3 C O", ".3 . ."});
    // Build fills in a default operand, so a text of its own is set here to show that the operand
    // itself survives.
    rung.GetElementAt(0, 1)->SetParamText(0, "I0.1");
    rung.GetComment()->SetText(U8("启动 motor\nline two"));
    const ByteVector image = Image(rung);
    CRung back(nullptr);
    CByteReader in(image);
    ASSERT_TRUE(back.Read(in));
    EXPECT_EQ(back.GetElementAt(0, 1)->GetParam(0)->GetText(), "I0.1");
    EXPECT_EQ(back.GetComment()->GetText(), U8("启动 motor\nline two"));
    EXPECT_EQ(Image(back), image);
}

// A network of two columns and one row (a wire and a NOP) in the given stream version.
ByteVector VersionImage(int version) {
    CByteWriter w;
    w.U16LE(static_cast<uint16_t>(version));
    // Version 1 has a block of 1026 bytes ahead of the counts. The filler is not zero, so a reader
    // that failed to step over it would find wrong counts.
    if (version == 1) w.Fill(0xA5, 1026);
    w.I32LE(2);
    w.I32LE(1);
    // The reserved number exists from version 2 on; a version 1 network reports 0 for it.
    if (version >= 2) w.I32LE(9);
    // Position and width of each column. 60 + 55 = 115, so the second column begins where the
    // first ends.
    w.I32LE(60);
    w.I32LE(55);
    w.I32LE(115);
    w.I32LE(101);
    w.I32LE(2);
    // Two cells in the layout Build writes, five bytes each. The final 7 is the second cell's
    // reserved word, which the reading test asks for.
    w.Bytes(ByteVector{0x00, 0x01, 0x03, 0x00, 0x00, 0x00, 0x3D, 0x00, 0x00, 0x07});
    // The header cell came with version 3 and the comment with version 4. Older streams simply end
    // earlier.
    if (version >= 3) w.Bytes(ByteVector{0x00, 0x11, 0x01, 0x00, 0x02});
    if (version >= 4) w.String32("hi");
    return w.Take();
}

TEST_F(RungTest, ReadsEveryStreamVersion) {
    // Version 5 gets the version 4 layout from VersionImage and must be read the same way, so a
    // higher number alone is no ground for refusal.
    for (int version = 1; version <= 5; ++version) {
        SCOPED_TRACE(version);
        const ByteVector image = VersionImage(version);
        CRung r(nullptr);
        CByteReader in(image);
        ASSERT_TRUE(r.Read(in));
        // Reaching the end exactly shows that each version's optional parts were taken and nothing
        // more.
        EXPECT_TRUE(in.AtEnd());
        EXPECT_EQ(Dump(r), (Grid{"W3 N"}));
        EXPECT_EQ(r.GetElementAt(0, 1)->GetReserved(), 7);
        EXPECT_EQ(r.GetColumn(1)->GetX(), 115);
        EXPECT_EQ(r.GetColumn(1)->GetWidth(), 101);
        EXPECT_EQ(r.GetReserved(), version == 1 ? 0 : 9);
        EXPECT_EQ(r.GetHeaderElement()->GetLinkFlags(), version >= 3 ? 1 : 0);
        EXPECT_EQ(r.GetHeaderElement()->GetReserved(), version >= 3 ? 2 : 0);
        EXPECT_EQ(r.GetComment()->GetText(), version >= 4 ? "hi" : "");
    }
}

TEST_F(RungTest, RefusesMalformedStreams) {
    // Version 4 has every optional part, so cutting it at each length passes through all of the
    // fields.
    const ByteVector good = VersionImage(4);
    // Every truncation fails without a crash.
    for (size_t n = 0; n < good.size(); ++n) {
        CRung r(nullptr);
        CByteReader in(good.data(), n);
        EXPECT_FALSE(r.Read(in)) << n;
    }
    struct Case {
        const char* what;
        size_t offset;  // of an int32 or u16 patched in the version-4 image
        int bytes;
        uint32_t value;
    };
    // The offsets follow VersionImage(4): version at 0, columns at 2, rows at 6, reserved at 10,
    // column geometry from 14, the row's cell count at 30, cells from 34, header at 44, comment
    // length at 49. A change to that layout moves them.
    const Case cases[] = {
        {"version 0", 0, 2, 0},
        {"negative columns", 2, 4, 0xFFFFFFFF},
        {"33 columns", 2, 4, 33},
        {"33 rows", 6, 4, 33},
        {"huge rows", 6, 4, 0x7FFFFFFF},
        {"more columns than the stream holds", 2, 4, 20},
        {"two rows", 6, 4, 2},
        {"row with three cells", 30, 4, 3},
        {"row with one cell", 30, 4, 1},
        {"header kind 20", 44, 2, 0x1400},
        {"header kind 300", 44, 2, 0x2C01},
        {"comment longer than the stream", 49, 4, 3},
        {"cell kind 9", 34, 2, 0x0900},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ByteVector bad = good;
        // Writes the lowest byte first, as the counts are stored. Kinds are big-endian, so their
        // values in the table are swapped: 0x1400 puts down 00 14, which is read as kind 20.
        for (int i = 0; i < c.bytes; ++i) bad[c.offset + i] = static_cast<uint8_t>(c.value >> (8 * i));
        CRung r(nullptr);
        CByteReader in(bad);
        EXPECT_FALSE(r.Read(in));
    }
}

// Random byte changes of a real network image are read or refused, never a crash; whatever is
// read keeps one cell per column.
TEST_F(RungTest, SurvivesCorruptedImages) {
    Build(rung, {"W3 C X O", "W3 .2 B .", "W3 W F N"});
    rung.GetElementAt(0, 1)->SetParamText(0, "I0.1");
    rung.GetComment()->SetText("comment");
    const ByteVector good = Image(rung);
    // A fixed seed gives the same 3000 images on each run, so a failing round can be repeated.
    uint32_t seed = 12345;
    // A linear congruential generator on wrapping 32-bit arithmetic. The low eight bits are
    // dropped because they repeat after short periods.
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    for (int round = 0; round < 3000; ++round) {
        ByteVector bad = good;
        // One to four bytes are overwritten. The same place may be hit twice or get its old value,
        // so an image can also come out unchanged.
        const int changes = 1 + static_cast<int>(next() % 4);
        for (int i = 0; i < changes; ++i) bad[next() % bad.size()] = static_cast<uint8_t>(next());
        CRung r(nullptr);
        CByteReader in(bad);
        // Either result is fine. A changed operand or position can still make a valid network, so
        // only the grid shape and the limits are checked.
        if (r.Read(in)) {
            for (const CRow* row : r.Rows()) ASSERT_EQ(row->GetElementCount(), r.GetColumnCount());
            ASSERT_LE(r.GetRowCount(), kMaxRungRows);
            ASSERT_LE(r.GetColumnCount(), kMaxRungColumns);
        }
    }
}

// Cells and operands read from a stream live in the network's own storage, those made by editing
// on the heap; both kinds mix in one network, go away with it and are replaced by a new read.
TEST_F(RungTest, ReadCellsAndEditedCellsLiveTogether) {
    Build(rung, {"W3 C X O", "W3 .2 B .", "W3 W F N"});
    rung.GetElementAt(0, 1)->SetParamText(0, "I0.1");
    // A read cell takes new operands, copies another cell's, and new columns and rows come in.
    CElement* box = rung.GetElementAt(0, 2);
    // This cell came from the stream. Its kind changes first and the operands are reset after
    // that, so the text goes to an operand of the new kind.
    box->SetKind(ElementKind::MOV_W);
    box->ResetParams();
    box->SetParamText(0, "VW10");
    rung.GetElementAt(1, 2)->CopyParams(rung.GetElementAt(0, 1));
    CElement* cursor = rung.GetElementAt(0, 1);
    // Inserting after column 1 makes columns 2 and 3 new and moves the box to column 4. The row
    // inserted next becomes row 1, and the old second row becomes row 2.
    rung.InsertColumns(cursor, true, 2);
    rung.InsertRows(rung.GetElementAt(0, 0), true, 1);
    // Column 2 is one of the inserted ones, so this contact and its operand were made by editing,
    // next to cells that came from the stream.
    rung.GetElementAt(0, 2)->SetKind(ElementKind::CONTACT_NC);
    rung.GetElementAt(0, 2)->ResetParams();
    rung.GetElementAt(0, 2)->SetParamText(0, "M3.3");
    cursor = rung.GetElementAt(2, 0);
    // Removes a row that was read, and the column deletion after it takes away an inserted column,
    // so cells of both origins are destroyed while others of both stay.
    rung.DeleteRow(cursor);
    cursor = rung.GetElementAt(0, 3);
    rung.DeleteColumn(cursor);
    const ByteVector edited = Image(rung);

    // A copy of a read cell owns its operands apart from the network.
    CElement copy(rung.GetElementAt(0, 1));
    ASSERT_EQ(copy.GetParamCount(), 1);
    EXPECT_EQ(copy.GetParam(0)->GetText(), "I0.1");
    // The operand must point back to the copy. Pointing to the original cell would tie it to a
    // network that may be re-read or go away.
    EXPECT_EQ(copy.GetParam(0)->GetOwner(), &copy);

    // Read over the edited network, then again over what that read.
    for (int pass = 0; pass < 2; ++pass) {
        CByteReader in(edited);
        ASSERT_TRUE(rung.Read(in));
        EXPECT_EQ(Image(rung), edited);
    }
    CRung other(nullptr);
    CByteReader in(edited);
    ASSERT_TRUE(other.Read(in));
    EXPECT_EQ(Dump(other), Dump(rung));
    // The contact made by editing now comes from the stream. Dump has no letter for its kind, so
    // its operand and owner are checked directly.
    const CElement* contact = other.GetElementAt(0, 2);
    ASSERT_EQ(contact->GetParamCount(), 1);
    EXPECT_EQ(contact->GetParam(0)->GetText(), "M3.3");
    EXPECT_EQ(contact->GetParam(0)->GetOwner(), contact);
    EXPECT_FALSE(contact->GetParam(0)->HasError());
}

// One edit with the grid before and after it. `row` and `column` give the cursor cell, while
// `after` and `count` matter only to the inserts. `cursorRow` and `cursorColumn` say where the
// cursor must stand afterwards, and `beeps` how often the host was asked to beep.
struct EditCase {
    const char* what;
    Grid before;
    char op;  // 'r' insert rows, 'c' insert columns, 'R' delete row, 'C' delete column, 'b' blank rows
    int row, column;
    bool after;
    int count;
    Grid expected;
    int cursorRow, cursorColumn;
    int beeps;
};

// Flag 1 links a cell to the row below, 2 to the row above, 3 to both; column 0 carries 3 in each
// row. In the first case the link of \"C1\" stays in column 2 as \"W1\", matching the \".2\"
// beneath, while the contact moves to column 4 without it. Deleting a column hands its links to
// the right-hand neighbour, and deleting a row drops the links that pointed at it unless the rows
// on both sides can still meet.
const EditCase kEditCases[] = {
    {"columns before a contact keep the links at their x",
     {"W3 W C1 N", "W3 . .2 N"}, 'c', 0, 2, false, 2,
     {"W3 W W1 W C N", "W3 . .2 . . N"}, 0, 4, 0},
    {"column after the last goes before it", {"W3 W N"}, 'c', 0, 2, true, 1,
     {"W3 W W N"}, 0, 3, 0},
    {"column after a contact", {"W3 C2 N", "W3 .1 N"}, 'c', 0, 1, true, 1,
     {"W3 C2 W N", "W3 .1 . N"}, 0, 1, 0},
    {"delete column 0 of two columns", {"W3 N", "C3 O"}, 'C', 0, 0, false, 0,
     {"W3 N", ".3 O"}, 0, 0, 0},
    {"delete a middle column merges links", {"W3 C1 N", "W3 .2 N"}, 'C', 0, 1, false, 0,
     {"W3 N1", "W3 N2"}, 0, 1, 0},
    {"the last column stays", {"W3 C O1", "W3 . N2"}, 'C', 0, 2, false, 0,
     {"W3 C .", "W3 . ."}, 0, 2, 1},
    {"delete a row with both links", {"W3 W1 N", "W3 W3 N", "W3 W2 N"}, 'R', 1, 1, false, 0,
     {"W3 W1 N", "W3 W2 N"}, 0, 1, 0},
    {"delete a row with an up link", {"W3 W1 N", "W3 W2 N"}, 'R', 1, 1, false, 0,
     {"W3 W N"}, 0, 1, 0},
    {"delete a row with a down link", {"W3 W1 N", "W3 W2 N"}, 'R', 0, 1, false, 0,
     {"W3 W N"}, 0, 1, 0},
    {"the only row becomes wires", {"W3 C O"}, 'R', 0, 1, false, 0, {"W3 W N"}, 0, 1, 0},
    {"row above a box continuation", {"W3 W X", "W3 . B"}, 'r', 1, 0, false, 1,
     {"W3 W X", ".3 . F", "W3 . B"}, 2, 0, 0},
    {"row between links", {"W3 W1 N", "W3 W2 N"}, 'r', 0, 1, true, 1,
     {"W3 W1 N", ".3 .3 .", "W3 W2 N"}, 0, 1, 0},
    {"two rows below the last", {"W3 C O"}, 'r', 0, 0, true, 2,
     {"W3 C O", ".3 . .", ".3 . ."}, 0, 0, 0},
    {"blank rows go", {"W3 C O", ".3 . F", "W3 . ."}, 'b', 0, 0, false, 0,
     {"W3 C O", "W3 . ."}, 0, 0, 0},
};

TEST_F(RungTest, EditsRowsAndColumns) {
    for (const EditCase& c : kEditCases) {
        SCOPED_TRACE(c.what);
        // Host and network are shared by all cases, so the beep count starts again here and Build
        // replaces the grid.
        host.beeps = 0;
        Build(rung, c.before);
        CElement* cursor = rung.GetElementAt(c.row, c.column);
        ASSERT_NE(cursor, nullptr);
        switch (c.op) {
        case 'r': rung.InsertRows(cursor, c.after, c.count); break;
        case 'c': rung.InsertColumns(cursor, c.after, c.count); break;
        case 'R': rung.DeleteRow(cursor); break;
        case 'C': rung.DeleteColumn(cursor); break;
        default: rung.RemoveBlankRows(); break;
        }
        EXPECT_EQ(Dump(rung), c.expected);
        // RemoveBlankRows takes no cursor and may delete the cell this pointer refers to, so it is
        // compared only for the other edits.
        if (c.op != 'b') {
            // After an insert the cursor is still the same cell, perhaps at a new place. A
            // deletion may destroy that cell, so it has to move the pointer to one that is still
            // in the network.
            EXPECT_EQ(cursor, rung.GetElementAt(c.cursorRow, c.cursorColumn));
        }
        EXPECT_EQ(host.beeps, c.beeps);
        // Every row keeps one cell per column, and every cell knows its row and column.
        for (int r = 0; r < rung.GetRowCount(); ++r) {
            ASSERT_EQ(rung.GetRow(r)->GetElementCount(), rung.GetColumnCount());
            for (int k = 0; k < rung.GetColumnCount(); ++k) {
                EXPECT_EQ(rung.GetElementAt(r, k)->GetRow(), rung.GetRow(r));
                EXPECT_EQ(rung.GetElementAt(r, k)->GetColumn(), rung.GetColumn(k));
            }
        }
    }
}

TEST_F(RungTest, InsertedColumnsArePlacedAfterEachOther) {
    // Seven columns and two new ones make nine. The first eight have the contact width, so the
    // inserted pair must push the later columns along rather than share a position.
    const int w = GetLadderDrawSettings().contactWidth;
    ASSERT_TRUE(rung.InitNew());
    rung.InsertColumns(rung.GetElementAt(0, 1), false, 2);
    ASSERT_EQ(rung.GetColumnCount(), 9);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(rung.GetColumn(i)->GetX(), 60 + i * w) << i;
    // A null cursor and a cell of another network must both leave the grid alone; the counts at
    // the end cover all of these calls.
    CElement* nothing = nullptr;
    rung.InsertColumns(nothing, false, 1);
    rung.DeleteColumn(nothing);
    rung.DeleteRow(nothing);
    CRung other(nullptr);
    other.InitNew();
    CElement* foreign = other.GetElementAt(0, 1);
    rung.InsertRows(foreign, false, 1);
    rung.InsertColumns(foreign, false, 1);
    EXPECT_EQ(rung.GetRowCount(), 1);
    EXPECT_EQ(rung.GetColumnCount(), 9);
}

TEST_F(RungTest, LayoutPlacesCommentRowsAndBand) {
    ASSERT_TRUE(rung.InitNew());
    rung.InsertRows(rung.GetElementAt(0, 0), true, 1);
    rung.SetY(100);
    // Top 100, plus 17 for the empty comment, plus two rows of 50, gives 217 as the bottom. The
    // height leaves out the top and is therefore 117.
    EXPECT_EQ(rung.Layout(), 100 + 17 + 100);
    EXPECT_EQ(rung.GetComment()->GetX(), 63);
    EXPECT_EQ(rung.GetComment()->GetY(), 100);
    EXPECT_EQ(rung.GetFirstRowTop(), 117);
    EXPECT_EQ(rung.GetRow(1)->GetY(), 167);
    EXPECT_EQ(rung.GetHeight(), 117);
    // A hidden comment takes no space, so the first row moves up to 100 and the bottom to 200.
    // Showing it again restores the earlier layout.
    host.showComment = false;
    EXPECT_EQ(rung.Layout(), 200);
    EXPECT_EQ(rung.GetFirstRowTop(), 100);
    host.showComment = true;
    EXPECT_EQ(rung.Layout(), 217);
    // A network that was never set up has a default width and reports -1 as first row top, since
    // it has no row.
    CRung empty(nullptr);
    EXPECT_EQ(empty.GetWidth(), 3000);
    EXPECT_EQ(empty.GetFirstRowTop(), -1);
    // A new width does not move the neighbours until the columns are laid out. With false the
    // widths are kept, so column 1 goes to 60 + 80 = 140; with true they return to the settings
    // first.
    rung.GetColumn(0)->SetWidth(80);
    rung.LayoutColumns(false);
    EXPECT_EQ(rung.GetColumn(1)->GetX(), 140);
    rung.LayoutColumns(true);
    EXPECT_EQ(rung.GetColumn(1)->GetX(), 60 + GetLadderDrawSettings().contactWidth);
}

TEST_F(RungTest, RowQueries) {
    struct Case {
        const char* row;
        bool blank, linkOrContinuation;
    };
    // A box continuation \"F\" counts as blank and a box input \"B\" does not, yet both count as
    // continuation. Of the links only the upward one (2) counts, not the downward one (1), and the
    // 3 in column 0 is ignored.
    const Case cases[] = {
        {".3 . .", true, false},   {".3 F .", true, true},    {".3 B .", false, true},
        {"W3 . .", false, false},  {".3 .2 .", true, true},   {".3 .1 .", true, false},
        {".3 . O", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        Build(rung, {c.row});
        EXPECT_EQ(rung.GetFirstRow()->IsBlank(), c.blank);
        EXPECT_EQ(rung.GetFirstRow()->HasLinkOrContinuation(), c.linkOrContinuation);
        EXPECT_EQ(rung.GetFirstRow()->GetRightEdge(), 60 + 3 * 50);
    }
    // A row outside any network has no columns or cells. The queries give 0 or null, and deleting
    // an element that does not exist does nothing.
    CRow lone(nullptr);
    EXPECT_EQ(lone.GetRightEdge(), 0);
    EXPECT_EQ(lone.GetFirstElement(), nullptr);
    EXPECT_EQ(lone.GetElement(0), nullptr);
    lone.DeleteElementAt(3);
}

TEST_F(RungTest, InitFromRowCopiesTheRow) {
    Build(rung, {"W3 C O"});
    rung.GetElementAt(0, 1)->SetParamText(0, "Q0.3");
    CRung copy(nullptr);
    EXPECT_FALSE(copy.InitFromRow(nullptr));
    ASSERT_TRUE(copy.InitFromRow(rung.GetFirstRow()));
    EXPECT_EQ(Dump(copy), (Grid{"W3 C O"}));
    EXPECT_EQ(copy.GetElementAt(0, 1)->GetParam(0)->GetText(), "Q0.3");
    // The source column was 50 wide, but as the last column of a new network it takes the coil
    // width. Its x remains 60 + 2 * 50 = 160.
    EXPECT_EQ(copy.GetColumn(2)->GetWidth(), GetLadderDrawSettings().coilWidth);
    EXPECT_EQ(copy.GetColumn(2)->GetX(), 60 + 2 * 50);
}

// Contact I0.0 and coil Q0.0 on one row, nets numbered left to right from the rail (1).
void WireSimpleNetwork(CRung& rung) {
    Build(rung, {"W3 C W O"});
    rung.GetElementAt(0, 1)->SetParamText(0, "I0.0");
    rung.GetElementAt(0, 3)->SetParamText(0, "Q0.0");
    // Neighbours share a net: the cells get 1-2, 2-3, 3-4 and 4-5 as left and right side. The
    // contact thus separates net 2 from net 3, and the coil lies between 4 and 5.
    for (int c = 0; c < 4; ++c) {
        rung.GetElementAt(0, c)->SetNetId(c + 1, true);
        rung.GetElementAt(0, c)->SetNetId(c + 2, false);
    }
    // Both tables are built after the cells have their net numbers, and the online pass needs
    // them.
    rung.BuildColumnArrays();
    rung.BuildNetTable();
}

TEST_F(RungTest, OnlinePassFollowsPowerFlow) {
    WireSimpleNetwork(rung);
    EXPECT_EQ(rung.NetIds(), (std::vector<int32_t>{1, 2, 3, 4, 5}));
    ASSERT_EQ(rung.ColumnArrays().size(), 4u);
    host.bits[{OPK_I, 0}] = 1;
    host.bits[{OPK_Q, 0}] = 1;
    rung.UpdateOnlineStates();
    // Net 3 is on the far side of the contact, so it is live only while I0.0 is on.
    EXPECT_TRUE(rung.IsNetEnergised(3));
    EXPECT_TRUE(rung.GetElementAt(0, 3)->GetPowerIn());
    EXPECT_TRUE(rung.GetElementAt(0, 3)->GetPowerOut());
    // With the contact open, power ends at net 2. The coil loses its input even though the Q0.0
    // bit in the host is still 1.
    host.bits[{OPK_I, 0}] = 0;
    rung.UpdateOnlineStates();
    EXPECT_TRUE(rung.IsNetEnergised(2));
    EXPECT_FALSE(rung.IsNetEnergised(3));
    EXPECT_FALSE(rung.GetElementAt(0, 3)->GetPowerIn());
    // Net 99 is not in the net table: asking about it gives false, and setting it must do no harm.
    EXPECT_FALSE(rung.IsNetEnergised(99));
    rung.SetNetEnergised(99);
    // A master control that is off leaves the rail dead.
    CElement mcs(ElementKind::MCS, nullptr, nullptr, 0);
    rung.SetMasterControl(&mcs);
    host.bits[{OPK_I, 0}] = 1;
    rung.UpdateOnlineStates();
    EXPECT_FALSE(rung.IsNetEnergised(1));
    EXPECT_FALSE(rung.GetElementAt(0, 1)->GetPowerOut());
    // The master control is taken off before the stage is tried, so that only S0.0 decides about
    // the rail in the next passes.
    rung.SetMasterControl(nullptr);
    CElement lscr(ElementKind::LSCR, nullptr, nullptr, 0);
    lscr.SetParamText(0, "S0.0");
    rung.SetStageElement(&lscr);
    rung.UpdateOnlineStates();
    // I0.0 is on, but S0.0 has not been set, so even net 1 stays dead. Once the stage bit is 1,
    // power runs through to net 5.
    EXPECT_FALSE(rung.IsNetEnergised(1));
    host.bits[{OPK_S, 0}] = 1;
    rung.UpdateOnlineStates();
    EXPECT_TRUE(rung.IsNetEnergised(5));
}

// Deleting a row or column destroys cells, so column arrays built earlier no longer match the grid
// and must be emptied.
TEST_F(RungTest, EditsDropTheColumnArrays) {
    WireSimpleNetwork(rung);
    CElement* cursor = rung.GetElementAt(0, 1);
    rung.DeleteRow(cursor);  // the only row is rebuilt
    EXPECT_TRUE(rung.ColumnArrays().empty());
    // The online pass may come before the arrays are built again, so it has to cope with empty
    // ones.
    rung.UpdateOnlineStates();
    WireSimpleNetwork(rung);
    cursor = rung.GetElementAt(0, 1);
    rung.DeleteColumn(cursor);
    EXPECT_TRUE(rung.ColumnArrays().empty());
}

TEST_F(RungTest, ReferencesAndUsedOperands) {
    WireSimpleNetwork(rung);
    CCrossRefList refs;
    // The 7 is the block number, which comes back in each reference found.
    CrossRefContext context{7, 0, 0};
    rung.AddCrossReferences(refs, context);
    // Only the contact and the coil have operands; the wires between them add nothing to the list.
    ASSERT_EQ(refs.size(), 2u);
    EXPECT_EQ(refs[0].text, "I0.0");
    EXPECT_EQ(refs[0].column, 1);
    EXPECT_EQ(refs[1].column, 3);
    EXPECT_EQ(refs[1].network, &rung);
    refs.clear();
    rung.FindOperandUses(refs, "Q0.0", context);
    ASSERT_EQ(refs.size(), 1u);
    EXPECT_EQ(refs[0].column, 3);
    EXPECT_EQ(refs[0].block, 7);
    rung.RefreshSymbolList(true);
    EXPECT_EQ(rung.GetUsedOperands(), (std::vector<wxString>{"I0.0", "Q0.0"}));
    // The host has no document in this test, so the operands are listed but there are no symbols
    // to match them with.
    EXPECT_TRUE(rung.GetSymbolList().empty());
    EXPECT_TRUE(rung.ContainsElement(rung.GetElementAt(0, 2)));
    // The header cell belongs to the network although it is not in any row of the grid.
    EXPECT_TRUE(rung.ContainsElement(rung.GetHeaderElement()));
    CElement loose(0, nullptr, nullptr, 0);
    EXPECT_FALSE(rung.ContainsElement(&loose));
}

TEST_F(RungTest, SymbolListCountsUsageOfTheFirstMatchingSymbol) {
    CLadderDoc doc;
    host.document = &doc;
    ASSERT_TRUE(doc.OnNewDocument());
    CSymbolTabMrg* symbols = doc.GetSymbolTabMrg();
    ASSERT_NE(symbols, nullptr);
    symbols->Reset();
    CSymbolTable* second = symbols->AddTable();
    CSymbol* start = symbols->GetTable(1)->Symbols()[0].get();
    start->SetAddress("I0.0");
    start->SetSymbol("Start");
    // The same address in a later table: the symbol in table 1 is met first and takes the usage,
    // this one must not.
    second->Symbols()[0]->SetAddress("I0.0");
    CSymbol* lamp = second->Symbols()[1].get();
    lamp->SetAddress("Q0.0");
    WireSimpleNetwork(rung);
    CRung other(nullptr);
    WireSimpleNetwork(other);
    // Incremental refreshes take the old entries' usage back first.
    rung.RefreshSymbolList(false);
    rung.RefreshSymbolList(false);
    EXPECT_EQ(rung.GetSymbolList(), (std::vector<wxString>{"I0.0", "Q0.0"}));
    // The second refresh must not add up: one contact puts this symbol one above the unmatched
    // one, which reads 1. Without taking the old entry back it would be 3.
    EXPECT_EQ(start->GetUsage(), 2);
    EXPECT_EQ(second->Symbols()[0]->GetUsage(), 1);
    // A full recount goes through the pending counts.
    rung.RefreshSymbolList(true);
    other.RefreshSymbolList(true);
    symbols->CommitUsage();
    EXPECT_EQ(start->GetUsage(), 2);
    EXPECT_EQ(lamp->GetUsage(), 2);
    EXPECT_EQ(second->Symbols()[0]->GetUsage(), 0);
    EXPECT_EQ(rung.GetSymbolTab()->GetEntryCount(), 2);
    // Two entries take three lines of 14, plus 13, which is 55; there is one line more than
    // entries.
    EXPECT_EQ(rung.GetSymbolTab()->GetHeight(), 3 * (12 + 2) + 2 + 11);
    host.showSymbols = false;
    EXPECT_EQ(rung.GetSymbolTab()->GetHeight(), 0);
    // The document is a local of this test while the host outlives it, so the pointer is cleared
    // before the document goes away.
    host.document = nullptr;
}

}  // namespace
