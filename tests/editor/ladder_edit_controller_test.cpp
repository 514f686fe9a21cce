// Editing rules of the ladder canvas on small blocks: links, cursor, selection with its anchor,
// rows and networks, instructions into cells with multi-row boxes, clipboard and undo.
#include "editor/ladder_edit_controller.h"

#include "editor/ladder_clip_codec.h"
#include "model/block_edit.h"
#include "model/comment_box.h"
#include "model/element.h"
#include "model/gbk_text.h"
#include "model/instruction_table.h"
#include "model/ladder_manager.h"
#include "model/rung.h"
#include "support/fake_prompt.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>

namespace {

// A view that draws nothing. Its beep count matters most, because that is how a test sees that the
// controller refused a command.
struct FakeView : ILadderEditView {
    void RefreshCell(CElement*) override {}
    void RefreshAll() override { ++repaints; }
    void EnsureVisible(CElement*) override {}
    void ScrollRectIntoView(int, int, int, int) override {}
    void UpdateScrollbars() override {}
    void SetLayoutPending() override {}
    void MeasureBlock() override {}
    void MeasureRung(CRung*) override {}
    void TakeFocus() override {}
    void Beep() override { ++beeps; }
    int repaints = 0;
    int beeps = 0;
};

struct FakeDialogs : ILadderEditDialogs {
    // The scripted replies come first; once they are spent the call cancels if operandRepliesUsed
    // is set, and otherwise falls back to the fixed operand and ok. Only the copy is changed, as
    // in a real dialog, so the cell itself changes only if the controller takes the copy over.
    // With an empty operand this is OK without a change, and modified is false.
    bool EditElement(CElement& copy, const CElement&, int xOffset, bool* modified) override {
        ++elementDialogs;
        lastOffset = xOffset;
        wxString shown;
        copy.GetParamText(0, &shown);
        // The text is noted before a reply overwrites it. That lets a test check what a reopened
        // dialog shows the user.
        operandsOffered.push_back(shown);
        if (!operandReplies.empty()) {
            copy.SetParamText(0, operandReplies.front());
            operandReplies.pop_front();
            *modified = true;
            return true;
        }
        if (operandRepliesUsed) return false;  // the replies are spent: Cancel
        bool changed = false;
        if (!operand.empty()) {
            copy.SetParamText(0, operand);
            changed = true;
        }
        *modified = changed;
        return ok;
    }
    bool EditComment(wxString* text) override {
        offered.push_back(*text);
        if (!replies.empty()) {
            *text = replies.front();
            replies.pop_front();
            return true;
        }
        if (repliesUsed) return false;  // the replies are spent: Cancel
        *text = comment;
        return ok;
    }
    bool AskInsert(int* what, int* where, int* count) override {
        *what = 1;
        *where = 1;
        *count = 2;
        return ok;
    }
    bool ok = true;
    wxString operand;
    std::deque<wxString> operandReplies;  // the element dialog's operands in turn, then Cancel,
    bool operandRepliesUsed = false;      // when operandRepliesUsed
    std::vector<wxString> operandsOffered;  // the first operand each element dialog opened with
    wxString comment;
    std::deque<wxString> replies;  // the dialog's answers in turn, then Cancel, when repliesUsed
    bool repliesUsed = false;
    std::vector<wxString> offered;  // the text each comment dialog opened with
    int elementDialogs = 0;
    int lastOffset = -1;
};

struct FakePicker : IInstructionPicker {
    int PickInstruction(int page, int) override {
        lastPage = page;
        return kind;
    }
    int kind = 0;
    int lastPage = -1;
};

// Keeps one entry in memory as a format and its bytes, both by value. Assigning one fixture's
// clipboard to another therefore carries a copy over to a different block. While the format is
// kNone, Get fails and leaves its outputs alone.
struct FakeClipboard : ILadderClipboard {
    bool Put(LadderClipFormat f, const ByteVector& d) override {
        format = f;
        data = d;
        return true;
    }
    bool Get(LadderClipFormat* f, ByteVector* d) override {
        if (format == LadderClipFormat::kNone) return false;
        *f = format;
        *d = data;
        return true;
    }
    LadderClipFormat format = LadderClipFormat::kNone;
    ByteVector data;
};

// A subroutine block wired to a controller whose surroundings are all fakes. The controller is
// given the view, dialogs, picker and clipboard in its constructor, so it is declared after them
// and is destroyed before them.
struct Fixture {
    explicit Fixture(int networks = 1) : edit(view, dialogs, picker, clipboard) {
        block = manager.CreateBlock(kBlockSubroutine);
        block->CreateLadder();
        // CreateLadder already supplies the first network, so only the remaining ones are
        // appended.
        if (networks > 1) ladder()->AppendRungs(networks - 1);
        ladder()->RenumberRungs();
        // The first contact of network i reads I0.i, which lets the tests recognise a network
        // after it has moved. Put writes to the cell directly and not through the controller, so a
        // new fixture has nothing to undo.
        for (int i = 0; i < networks; ++i) Put(i, 0, 0, ElementKind::CONTACT_NO, wxString::Format("I0.%d", i));
        edit.SetBlock(block);
    }
    CLadder* ladder() { return block->GetLadder(); }
    CRung* Rung(int i) { return ladder()->GetRung(i); }
    CElement* Cell(int rung, int row, int col) { return Rung(rung)->GetElementAt(row, col); }
    int LastColumn(int rung = 0) { return Rung(rung)->GetColumnCount() - 1; }
    void Put(int rung, int row, int col, int kind, const wxString& operand = wxString()) {
        CElement* e = Cell(rung, row, col);
        e->SetKind(kind);
        e->ResetParams();
        if (!operand.empty()) e->SetParamText(0, operand);
    }
    // The network starts with one row, so n added rows give n + 1 in all: 29 makes 30, and
    // kMaxRungRows - 1 fills the network.
    void AddRows(int rung, int n) { Rung(rung)->InsertRows(Cell(rung, 0, 0), true, n); }
    void Go(int rung, int row, int col) { edit.SetCurrentElement(Cell(rung, row, col)); }
    // The stored form of the whole network. Comparing it before and after an edit also catches
    // differences in links, parameters or comment that a check of single cells would miss.
    ByteVector RungBytes(int i) { return ladder()->RungImage(Rung(i)); }
    wxString Operand(CElement* e) {
        wxString t;
        if (e != nullptr) e->GetParamText(0, &t);
        return t;
    }

    CladderManager manager{nullptr};
    CladderInfo* block;
    FakeView view;
    FakeDialogs dialogs;
    FakePicker picker;
    FakeClipboard clipboard;
    LadderEditController edit;
};

}  // namespace

TEST(LadderEdit, LinkTable) {
    struct Case {
        const char* name;
        int startKind;       // kind of cell (0, col)
        bool lastCell;       // cursor on the row's last cell
        EditKey key;
        bool remove;
        int expectKind;      // kind of the start cell afterwards
        int expectCol;       // cursor column afterwards
        bool undo;           // an undo step recorded
    };
    const Case cases[] = {
        {"Ctrl+Right on an empty inner cell draws a wire", ElementKind::EMPTY, false, EditKey::kRight, false,
         ElementKind::WIRE, 3, true},
        {"Ctrl+Left on an empty inner cell draws a wire", ElementKind::EMPTY, false, EditKey::kLeft, false,
         ElementKind::WIRE, 1, true},
        {"Shift+Ctrl+Left on a wire empties it", ElementKind::WIRE, false, EditKey::kLeft, true,
         ElementKind::EMPTY, 1, true},
        {"Ctrl+Right on a contact only moves", ElementKind::CONTACT_NO, false, EditKey::kRight, false,
         ElementKind::CONTACT_NO, 3, false},
        {"Ctrl+Right on the last cell does nothing", ElementKind::EMPTY, true, EditKey::kRight, false,
         ElementKind::EMPTY, -1, false},
        {"Ctrl+Left on the last cell never changes it", ElementKind::EMPTY, true, EditKey::kLeft, false,
         ElementKind::EMPTY, -2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        const int col = c.lastCell ? f.LastColumn() : 2;
        f.Put(0, 0, col, c.startKind, c.startKind == ElementKind::CONTACT_NO ? "I1.0" : "");
        f.Go(0, 0, col);
        f.edit.OnKeyDown(c.key, true, c.remove);
        EXPECT_EQ(c.expectKind, f.Cell(0, 0, col)->GetKind());
        // In the table -1 stands for the start column and -2 for the one left of it, because the
        // last column is known only once the network exists. Values of 0 and up are columns as
        // they are.
        const int expectCol = c.expectCol == -1 ? col : c.expectCol == -2 ? col - 1 : c.expectCol;
        EXPECT_EQ(f.Cell(0, 0, expectCol), f.edit.GetCurrentElement());
        EXPECT_EQ(c.undo, f.block->CanUndo());
    }
}

TEST(LadderEdit, VerticalLinks) {
    {
        SCOPED_TRACE("Ctrl+Down in the last row appends a row and links; one undo step");
        Fixture f;
        const ByteVector before = f.RungBytes(0);
        f.Go(0, 0, 2);
        f.edit.OnKeyDown(EditKey::kDown, true, false);
        ASSERT_EQ(2, f.Rung(0)->GetRowCount());
        EXPECT_EQ(LinkFlag::DOWN, f.Cell(0, 0, 2)->GetLinkFlags());
        EXPECT_EQ(LinkFlag::UP, f.Cell(0, 1, 2)->GetLinkFlags());
        EXPECT_EQ(f.Cell(0, 1, 2), f.edit.GetCurrentElement());
        EXPECT_EQ(1, f.block->GetUndoDepth());
        // The new row and both halves of the link were recorded together, so one undo must return
        // the network to its former bytes. If the row had a step of its own, it would still be
        // there.
        f.edit.Undo();
        EXPECT_EQ(before, f.RungBytes(0));
    }
    {
        SCOPED_TRACE("Shift+Ctrl+Down in the last row also appends a row");
        Fixture f;
        f.Go(0, 0, 2);
        // Removing a link downwards from the last row still adds the row below, but sets no link
        // flag on the upper cell.
        f.edit.OnKeyDown(EditKey::kDown, true, true);
        EXPECT_EQ(2, f.Rung(0)->GetRowCount());
        EXPECT_EQ(0, f.Cell(0, 0, 2)->GetLinkFlags());
    }
    {
        SCOPED_TRACE("Shift+Ctrl+Up removes the link pair");
        Fixture f;
        f.Go(0, 0, 2);
        f.edit.LinkDown(false);
        // LinkDown has made the pair and moved the cursor to row 1, so the removal starts from the
        // lower cell. Both flags must go, DOWN above and UP below, since a single one left behind
        // would describe half a link.
        f.edit.OnKeyDown(EditKey::kUp, true, true);
        EXPECT_EQ(0, f.Cell(0, 0, 2)->GetLinkFlags());
        EXPECT_EQ(0, f.Cell(0, 1, 2)->GetLinkFlags());
        EXPECT_EQ(f.Cell(0, 0, 2), f.edit.GetCurrentElement());
    }
    {
        SCOPED_TRACE("Ctrl+Down in row 31 does nothing");
        Fixture f;
        // This makes 32 rows, so index 31 is the last one allowed and there is no room to append
        // another. The key must then do nothing at all: no link, no undo step and no cursor move.
        f.AddRows(0, kMaxRungRows - 1);
        f.Go(0, 31, 2);
        f.edit.OnKeyDown(EditKey::kDown, true, false);
        EXPECT_EQ(kMaxRungRows, f.Rung(0)->GetRowCount());
        EXPECT_EQ(0, f.Cell(0, 31, 2)->GetLinkFlags());
        EXPECT_FALSE(f.block->CanUndo());
        EXPECT_EQ(f.Cell(0, 31, 2), f.edit.GetCurrentElement());
    }
    {
        SCOPED_TRACE("Ctrl+Up in the first row does nothing; on the first cell it only moves");
        Fixture f;
        f.AddRows(0, 1);
        f.Go(0, 0, 2);
        f.edit.OnKeyDown(EditKey::kUp, true, false);
        EXPECT_EQ(f.Cell(0, 0, 2), f.edit.GetCurrentElement());
        f.Go(0, 1, 0);
        // The links of the first column are read beforehand because they belong to the row as it
        // was created. Ctrl+Up may move the cursor through this column but may not alter them.
        const int railLinks = f.Cell(0, 1, 0)->GetLinkFlags();
        f.edit.OnKeyDown(EditKey::kUp, true, false);
        EXPECT_EQ(f.Cell(0, 0, 0), f.edit.GetCurrentElement());
        EXPECT_EQ(railLinks, f.Cell(0, 1, 0)->GetLinkFlags());
        EXPECT_FALSE(f.block->CanUndo());
    }
}

TEST(LadderEdit, DownMovesPastAThreeRowBox) {
    Fixture f(2);
    // Four rows leave exactly one under the box, which takes rows 0 to 2. Down has to skip the two
    // continuation cells and stop in row 3, not in the next network.
    f.AddRows(0, 3);
    f.Go(0, 0, f.LastColumn());
    f.dialogs.ok = true;
    f.edit.ChangeElementKind(ElementKind::CTUD);
    CElement* box = f.Cell(0, 0, f.LastColumn());
    ASSERT_EQ(ElementKind::CTUD, box->GetKind());
    EXPECT_EQ(ElementKind::BOX_INPUT, f.Cell(0, 1, f.LastColumn())->GetKind());
    EXPECT_EQ(ElementKind::BOX_INPUT, f.Cell(0, 2, f.LastColumn())->GetKind());
    f.edit.SetCurrentElement(box);
    f.edit.OnKeyDown(EditKey::kDown, false, false);
    EXPECT_EQ(f.Cell(0, 3, f.LastColumn()), f.edit.GetCurrentElement());

    // At the end of the block the cursor stays on the box.
    Fixture g;
    // Three rows and a single network mean that the box reaches the end of the block. With no cell
    // below it, the cursor must stay on the box and not slip onto one of its continuation cells.
    g.AddRows(0, 2);
    g.Go(0, 0, g.LastColumn());
    g.edit.ChangeElementKind(ElementKind::CTUD);
    CElement* last = g.Cell(0, 0, g.LastColumn());
    g.edit.SetCurrentElement(last);
    g.edit.OnKeyDown(EditKey::kDown, false, false);
    EXPECT_EQ(last, g.edit.GetCurrentElement());
    // Clicking a continuation cell makes the box current.
    g.edit.OnLeftDown({4, g.Rung(0), g.Cell(0, 2, g.LastColumn())}, false, false);
    EXPECT_EQ(last, g.edit.GetCurrentElement());
}

// A project opens with no cursor: whichever arrow comes first shows it on the block's first cell,
// and the ladder keeps the key.
TEST(LadderEdit, AnArrowWithNoCursorShowsItOnTheFirstCell) {
    for (EditKey key : {EditKey::kLeft, EditKey::kRight, EditKey::kUp, EditKey::kDown}) {
        SCOPED_TRACE(static_cast<int>(key));
        // There are cells to the right and a network below, so an arrow that showed the cursor and
        // also moved it would end on another cell for Right or Down.
        Fixture f(2);
        f.edit.SetCurrentElement(nullptr);
        EXPECT_FALSE(f.edit.OnKeyDown(key, false, false));
        EXPECT_EQ(f.edit.GetCurrentElement(), f.Cell(0, 0, 0));
    }
}

TEST(LadderEdit, InsertRowsIsCutToThirtyTwo) {
    Fixture f;
    f.AddRows(0, 29);  // 30 rows
    f.Go(0, 3, 1);
    // Five rows are asked for where only two fit. The request is cut to two and recorded as one
    // step. The second request finds the network full, inserts nothing and must not record an
    // empty step, so the depth stays at 1.
    f.edit.InsertObjects(1, 1, 5);
    EXPECT_EQ(kMaxRungRows, f.Rung(0)->GetRowCount());
    EXPECT_EQ(1, f.block->GetUndoDepth());
    f.edit.InsertObjects(1, 1, 5);
    EXPECT_EQ(kMaxRungRows, f.Rung(0)->GetRowCount());
    EXPECT_EQ(1, f.block->GetUndoDepth());
}

TEST(LadderEdit, InsertAndDeleteCommands) {
    Fixture f(1);
    f.Go(0, 0, 2);
    f.edit.InsertDeleteCommand(0, true);  // one network: after, whatever Ctrl says
    ASSERT_EQ(2, f.ladder()->GetRungCount());
    EXPECT_EQ(f.Cell(1, 0, 0), f.edit.GetCurrentElement());
    f.Go(0, 0, 2);
    // The three networks go in front of the cursor's network, so the topmost new one takes index
    // 0. Undo brings back the cursor as well as the networks, to column 2 where it stood before
    // the insertion.
    f.edit.InsertObjects(0, 0, 3);
    EXPECT_EQ(5, f.ladder()->GetRungCount());
    EXPECT_EQ(f.Cell(0, 0, 0), f.edit.GetCurrentElement());  // topmost new one
    f.edit.Undo();
    EXPECT_EQ(2, f.ladder()->GetRungCount());
    EXPECT_EQ(f.Cell(0, 0, 2), f.edit.GetCurrentElement());

    // Deleting a row whose last cell continues a box from above removes the box too.
    Fixture g;
    g.AddRows(0, 2);
    g.Go(0, 0, g.LastColumn());
    g.edit.ChangeElementKind(ElementKind::CTU);
    ASSERT_EQ(ElementKind::BOX_INPUT, g.Cell(0, 1, g.LastColumn())->GetKind());
    g.Go(0, 1, 2);
    // Row 1 holds the counter's lower half. Removing only that row would leave the head in row 0
    // without its continuation, so the head's cell is emptied too. The cursor keeps its column and
    // goes up to row 0.
    g.edit.DeleteObjects(1);
    EXPECT_EQ(2, g.Rung(0)->GetRowCount());
    EXPECT_EQ(ElementKind::EMPTY, g.Cell(0, 0, g.LastColumn())->GetKind());
    EXPECT_EQ(g.Cell(0, 0, 2), g.edit.GetCurrentElement());
}

TEST(LadderEdit, KindChangeTable) {
    struct Case {
        int from;
        bool lastColumn;
        int to;
        bool keepsOperand;
    };
    const Case cases[] = {
        {ElementKind::CONTACT_NO, false, ElementKind::CONTACT_N, true},
        {ElementKind::CONTACT_NO, false, ElementKind::EU, false},
        {ElementKind::OUT, true, 56, true},
        {ElementKind::OUT, true, 63, false},
        {ElementKind::CMP_EQ_B, false, ElementKind::CMP_LT_B, true},
        {ElementKind::CMP_EQ_B, false, ElementKind::CMP_EQ_W, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        Fixture f;
        const int col = c.lastColumn ? f.LastColumn() : 1;
        // The starting operand fits the kind, VB0 for compares and Q0.3 for the rest, and is never
        // empty. Comparing the text afterwards therefore shows clearly whether it was kept.
        // Changing a byte compare to a word compare drops it, while another byte compare keeps it.
        f.Put(0, 0, col, c.from, c.from >= ElementKind::FIRST_COMPARE && c.from < ElementKind::FIRST_COIL ? "VB0" : "Q0.3");
        const wxString before = f.Operand(f.Cell(0, 0, col));
        f.Go(0, 0, col);
        f.edit.ChangeElementKind(c.to);
        EXPECT_EQ(c.to, f.Cell(0, 0, col)->GetKind());
        EXPECT_EQ(c.keepsOperand, f.Operand(f.Cell(0, 0, col)) == before);
        EXPECT_EQ(2, f.dialogs.lastOffset);
        EXPECT_EQ(1, f.block->GetUndoDepth());
    }
    EXPECT_TRUE(LadderEditRules::KeepsOperands(55, 62));
    EXPECT_FALSE(LadderEditRules::KeepsOperands(55, 61));
}

TEST(LadderEdit, PlacingRefusalsAndSubroutineCalls) {
    {
        SCOPED_TRACE("contact command on the last cell beeps and changes nothing");
        Fixture f;
        f.Go(0, 0, f.LastColumn());
        f.edit.ContactCommand(ElementKind::CMP_EQ_B);
        EXPECT_EQ(1, f.view.beeps);
        EXPECT_EQ(0, f.dialogs.elementDialogs);
        EXPECT_FALSE(f.block->CanUndo());
    }
    {
        SCOPED_TRACE("a call of subroutine 5 on an inner cell goes to the row end");
        Fixture f;
        f.Put(0, 0, f.LastColumn(), ElementKind::EMPTY);
        f.Go(0, 0, 2);
        // The kind 405 carries the subroutine number and is not stored as such: the cell becomes a
        // CALL with operand "5". A call belongs in the last column, so the controller beeps,
        // places it there and fills columns 2 up to the end with wire, which keeps it connected to
        // the chosen cell.
        f.edit.ChangeElementKind(405);
        EXPECT_EQ(1, f.view.beeps);
        CElement* end = f.Cell(0, 0, f.LastColumn());
        EXPECT_EQ(ElementKind::CALL, end->GetKind());
        EXPECT_EQ("5", f.Operand(end));
        for (int c = 2; c < f.LastColumn(); ++c) EXPECT_EQ(ElementKind::WIRE, f.Cell(0, 0, c)->GetKind());
        EXPECT_EQ(end, f.edit.GetCurrentElement());
    }
    {
        SCOPED_TRACE("OK without a change records nothing");
        Fixture f;
        f.Go(0, 0, 0);
        // The cell is already a normally open contact and the fake dialog reports no change, so
        // kind and operand are both as before and no undo step may appear.
        f.edit.ChangeElementKind(ElementKind::CONTACT_NO);
        EXPECT_FALSE(f.block->CanUndo());
    }
    {
        SCOPED_TRACE("double click on an empty last cell offers a coil, inner cell a contact");
        Fixture f;
        f.Put(0, 0, f.LastColumn(), ElementKind::EMPTY);
        f.dialogs.operand = "Q0.0";
        f.edit.OnLeftDClick({4, f.Rung(0), f.Cell(0, 0, f.LastColumn())});
        EXPECT_EQ(ElementKind::OUT, f.Cell(0, 0, f.LastColumn())->GetKind());
        EXPECT_EQ(0, f.dialogs.lastOffset);
        f.dialogs.operand = "I0.7";
        f.edit.OnLeftDClick({4, f.Rung(0), f.Cell(0, 0, 3)});
        EXPECT_EQ(ElementKind::CONTACT_NO, f.Cell(0, 0, 3)->GetKind());
        EXPECT_EQ("I0.7", f.Operand(f.Cell(0, 0, 3)));
        // After placing into an inner cell the cursor moves one column on, from 3 to 4, ready for
        // the next instruction. The two double clicks make two separate undo steps.
        EXPECT_EQ(f.Cell(0, 0, 4), f.edit.GetCurrentElement());
        EXPECT_EQ(2, f.block->GetUndoDepth());
    }
    {
        SCOPED_TRACE("the navigator places what it picks");
        Fixture f;
        f.Go(0, 0, 1);
        f.picker.kind = ElementKind::CONTACT_NC;
        f.edit.BrowseCommand(0);
        EXPECT_EQ(0, f.picker.lastPage);
        EXPECT_EQ(ElementKind::CONTACT_NC, f.Cell(0, 0, 1)->GetKind());
        // Without a cursor there is no cell to place into, so browsing only beeps. The count of 1
        // also shows that the placement before it made no sound.
        f.edit.SetCurrentElement(nullptr);
        f.edit.BrowseCommand(1);
        EXPECT_EQ(1, f.view.beeps);
    }
}

TEST(LadderEdit, ThreeInputBoxAboveOccupiedRowsInsertsTwoRows) {
    Fixture f;
    f.AddRows(0, 2);
    const int last = f.LastColumn();
    f.Put(0, 1, last, ElementKind::OUT, "Q0.1");
    f.Put(0, 2, last, ElementKind::OUT, "Q0.2");
    f.Go(0, 0, last);
    f.edit.ChangeElementKind(ElementKind::CTUD);
    // The box needs the last cells of rows 1 and 2, and both hold coils. Two rows are inserted to
    // make space, turning 3 rows into 5, and the coils move from rows 1 and 2 to rows 3 and 4 with
    // their operands intact.
    ASSERT_EQ(5, f.Rung(0)->GetRowCount());
    EXPECT_EQ(ElementKind::CTUD, f.Cell(0, 0, last)->GetKind());
    EXPECT_EQ(ElementKind::BOX_INPUT, f.Cell(0, 1, last)->GetKind());
    EXPECT_EQ(ElementKind::BOX_INPUT, f.Cell(0, 2, last)->GetKind());
    EXPECT_EQ("Q0.1", f.Operand(f.Cell(0, 3, last)));
    EXPECT_EQ("Q0.2", f.Operand(f.Cell(0, 4, last)));
}

TEST(LadderEdit, AReplacedMultiRowBoxIsFreed) {
    Fixture f;
    f.AddRows(0, 3);
    const int last = f.LastColumn();
    f.Go(0, 0, last);
    f.edit.ChangeElementKind(ElementKind::CTUD);
    ASSERT_EQ(ElementKind::BOX_INPUT, f.Cell(0, 2, last)->GetKind());
    CElement coil(ElementKind::OUT, nullptr, nullptr, 0);
    coil.ResetParams();
    f.Go(0, 0, last);
    // Putting a one-row coil over the head of a three-row box must also clear the two continuation
    // cells. Otherwise they would refer to a box that is gone.
    ASSERT_TRUE(f.edit.PlaceElement(&coil));
    EXPECT_EQ(ElementKind::OUT, f.Cell(0, 0, last)->GetKind());
    EXPECT_EQ(ElementKind::EMPTY, f.Cell(0, 1, last)->GetKind());
    EXPECT_EQ(ElementKind::EMPTY, f.Cell(0, 2, last)->GetKind());
}

TEST(LadderEdit, ABoxThatCannotFitIsRefused) {
    Fixture f;
    f.AddRows(0, kMaxRungRows - 1);
    const int last = f.LastColumn();
    f.Put(0, 31, last, ElementKind::OUT, "Q0.1");
    // A box starting at row 30 would need rows 31 and 32. Row 31 is occupied, row 32 does not
    // exist, and a full network takes no inserted rows. The change is refused as a whole, with no
    // part of the box written and no undo step.
    f.Go(0, 30, last);
    f.edit.ChangeElementKind(ElementKind::CTUD);
    EXPECT_EQ(kMaxRungRows, f.Rung(0)->GetRowCount());
    EXPECT_NE(ElementKind::CTUD, f.Cell(0, 30, last)->GetKind());
    EXPECT_FALSE(f.block->CanUndo());
}

TEST(LadderEdit, PastingThreeNetworksAtNetworkTwo) {
    Fixture source(3);
    // The networks are picked as 2, 1, 0, yet they must be copied in block order. The cursor is
    // cleared afterwards because a current element would be copied in place of the selected
    // networks.
    for (int i = 0; i < 3; ++i) source.edit.SelectRung(source.Rung(2 - i));  // selected out of order
    source.edit.SetCurrentElement(nullptr);
    ASSERT_TRUE(source.edit.Copy());
    ASSERT_EQ(LadderClipFormat::kNetworks, source.clipboard.format);

    Fixture f(3);
    f.clipboard = source.clipboard;
    f.Go(1, 0, 0);
    f.edit.Paste();
    ASSERT_EQ(6, f.ladder()->GetRungCount());
    // The three copies go in front of the second network: the old I0.0, then I0.0, I0.1 and I0.2
    // from the clipboard, then the old I0.1 and I0.2.
    const wxString expect[] = {"I0.0", "I0.0", "I0.1", "I0.2", "I0.1", "I0.2"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(expect[i], f.Operand(f.Cell(i, 0, 0)));
    std::vector<int> numbers;
    // The whole paste is one undo step with three parts, listed from the highest network number to
    // the lowest. Taking networks out from the back keeps the numbers of those still to be removed
    // valid.
    for (const auto& s : const_cast<UndoSnapshot*>(f.block->PeekUndo())->Steps()) numbers.push_back(s->GetNumber());
    EXPECT_EQ((std::vector<int>{4, 3, 2}), numbers);
    f.edit.Undo();
    EXPECT_EQ(3, f.ladder()->GetRungCount());
}

TEST(LadderEdit, ElementClipboard) {
    Fixture f;
    f.Put(0, 0, 2, ElementKind::CONTACT_NC, "M3.3");
    f.Cell(0, 0, 2)->AddLinkFlags(LinkFlag::DOWN);
    f.Go(0, 0, 2);
    f.edit.SelectRung(f.Rung(0));  // a current element wins over selected networks
    ASSERT_TRUE(f.edit.Copy());
    EXPECT_EQ(LadderClipFormat::kElement, f.clipboard.format);
    // The selection has to be cleared before pasting, because Paste does nothing while networks
    // are selected, as the end of this test shows.
    f.edit.ClearRungSelection(false);
    f.Go(0, 0, 4);
    f.edit.Paste();
    EXPECT_EQ(ElementKind::CONTACT_NC, f.Cell(0, 0, 4)->GetKind());
    EXPECT_EQ("M3.3", f.Operand(f.Cell(0, 0, 4)));
    EXPECT_EQ(0, f.Cell(0, 0, 4)->GetLinkFlags());  // vertical links are not pasted
    // A contact into the last cell beeps and changes nothing.
    f.Go(0, 0, f.LastColumn());
    f.edit.Paste();
    EXPECT_EQ(1, f.view.beeps);
    EXPECT_EQ(ElementKind::NOP, f.Cell(0, 0, f.LastColumn())->GetKind());
    // Paste with selected networks does nothing.
    f.Go(0, 0, 5);
    f.edit.SelectRung(f.Rung(0));
    f.edit.Paste();
    EXPECT_NE(ElementKind::CONTACT_NC, f.Cell(0, 0, 5)->GetKind());
}

TEST(LadderEdit, CodecRoundTripAndDamagedData) {
    Fixture f(3);
    f.Put(1, 0, 3, ElementKind::CONTACT_P, "I2.2");
    const ByteVector bytes = EncodeLadderNetworks(f.ladder()->Rungs());
    std::vector<std::unique_ptr<CRung>> read;
    ASSERT_TRUE(DecodeLadderNetworks(bytes, f.ladder(), &read));
    ASSERT_EQ(3u, read.size());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(f.RungBytes(i), f.ladder()->RungImage(read[i].get()));

    // A count larger than the data: the paste stops at the end of the data.
    ByteVector big = bytes;
    // Bytes 0 and 3 belong to the network count at the front, so the data now claims far more than
    // three networks. Decoding still succeeds with the three that are there, so the count is not
    // relied on as a size.
    big[0] = 0xFF;
    big[3] = 0x7F;
    ASSERT_TRUE(DecodeLadderNetworks(big, f.ladder(), &read));
    EXPECT_EQ(3u, read.size());
    // Cut inside a network: nothing.
    ByteVector cut(bytes.begin(), bytes.end() - 3);
    // Here the third network is incomplete. Decoding fails and empties the output, which still
    // held three networks from the call before, so a caller never gets the first two alone. Two
    // bytes are too short even for the count.
    EXPECT_FALSE(DecodeLadderNetworks(cut, f.ladder(), &read));
    EXPECT_TRUE(read.empty());
    EXPECT_FALSE(DecodeLadderNetworks(ByteVector{1, 0}, f.ladder(), &read));

    // A damaged paste changes nothing.
    f.clipboard.format = LadderClipFormat::kNetworks;
    f.clipboard.data = cut;
    f.Go(0, 0, 0);
    f.edit.Paste();
    EXPECT_EQ(3, f.ladder()->GetRungCount());
    EXPECT_FALSE(f.block->CanUndo());

    CElement e(ElementKind::EMPTY, nullptr, nullptr, 0);
    ASSERT_TRUE(DecodeLadderElement(EncodeLadderElement(*f.Cell(1, 0, 3)), &e));
    EXPECT_EQ(ElementKind::CONTACT_P, e.GetKind());
    EXPECT_EQ("I2.2", f.Operand(&e));
    ByteVector elementBytes = EncodeLadderElement(*f.Cell(1, 0, 3));
    // A single element is stricter than a list of networks: one byte left over after it makes the
    // decoding fail.
    elementBytes.push_back(0);
    CElement extra(ElementKind::EMPTY, nullptr, nullptr, 0);
    EXPECT_FALSE(DecodeLadderElement(elementBytes, &extra));
}

TEST(LadderEdit, UndoRestoresANetworkExactly) {
    Fixture f(2);
    const ByteVector before = f.RungBytes(1);
    f.Go(1, 0, 2);
    f.edit.ChangeElementKind(ElementKind::CONTACT_NC);
    f.dialogs.operand = "M0.0";
    f.Go(1, 0, 3);
    f.edit.ChangeElementKind(ElementKind::CONTACT_NO);
    // The edits differ in nature, with kind changes, an insertion and a deletion, and all start in
    // the second network. Undoing until nothing is left has to end at the very bytes it began
    // with, so a step that records too little shows up here.
    f.edit.InsertObjects(2, 1, 2);
    f.edit.DeleteSelection();
    EXPECT_NE(before, f.RungBytes(1));
    while (f.block->CanUndo()) f.edit.Undo();
    EXPECT_EQ(before, f.RungBytes(1));
}

TEST(LadderEdit, SelectionAndAnchor) {
    {
        SCOPED_TRACE("Shift+Down after deleting the anchor network selects nothing");
        Fixture f(4);
        f.edit.OnLeftDown({2, f.Rung(1), nullptr}, false, false);  // anchor network 2
        f.edit.DeleteSelection();
        ASSERT_EQ(3, f.ladder()->GetRungCount());
        EXPECT_EQ(f.Cell(1, 0, 0), f.edit.GetCurrentElement());
        // The anchor network was deleted with the selection. Shift+Down still moves the cursor to
        // the next network, but with no anchor to extend from it selects nothing.
        f.edit.OnKeyDown(EditKey::kDown, false, true);
        EXPECT_EQ(f.Cell(2, 0, 0), f.edit.GetCurrentElement());
        EXPECT_TRUE(f.block->Selection().empty());
        // A Shift+click then starts a new selection at the clicked network.
        f.edit.OnLeftDown({2, f.Rung(0), nullptr}, false, false);
        f.edit.DeleteSelection();
        f.edit.OnRightDown({2, f.Rung(0), nullptr}, false, false);
        // The right click on network 0 must not leave an anchor behind. If it did, this
        // Shift+click would select both networks and not only the clicked one.
        f.edit.OnLeftDown({2, f.Rung(1), nullptr}, false, true);
        EXPECT_EQ((CRungList{f.Rung(1)}), f.block->Selection());
    }
    {
        SCOPED_TRACE("Shift+click extends from the anchor; Shift+arrows walk");
        Fixture f(5);
        f.edit.OnLeftDown({1, f.Rung(3), nullptr}, false, true);  // empty selection: anchor and select
        EXPECT_EQ((CRungList{f.Rung(3)}), f.block->Selection());
        // The anchor is at index 3 and the click at index 1, so the range covers 1, 2 and 3
        // although it runs upwards.
        f.edit.OnLeftDown({2, f.Rung(1), nullptr}, false, true);
        EXPECT_EQ(3u, f.block->Selection().size());
        f.Go(2, 0, 3);
        f.edit.OnKeyDown(EditKey::kRight, false, false);  // plain arrow clears anchor and selection
        EXPECT_TRUE(f.block->Selection().empty());
        // An anchor cleared by a plain arrow behaves differently from one whose network was
        // deleted: the first Shift+Down selects the cursor's own network, index 2. The next two
        // presses add 3 and 4, which gives three networks with the cursor in the last.
        f.edit.OnKeyDown(EditKey::kDown, false, true);
        EXPECT_EQ((CRungList{f.Rung(2)}), f.block->Selection());
        f.edit.OnKeyDown(EditKey::kDown, false, true);
        f.edit.OnKeyDown(EditKey::kDown, false, true);
        EXPECT_EQ(3u, f.block->Selection().size());
        EXPECT_EQ(f.Cell(4, 0, 0), f.edit.GetCurrentElement());
        // A right click inside a selected network changes nothing.
        CElement* current = f.edit.GetCurrentElement();
        f.edit.OnRightDown({4, f.Rung(3), f.Cell(3, 0, 2)}, false, false);
        EXPECT_EQ(3u, f.block->Selection().size());
        EXPECT_EQ(current, f.edit.GetCurrentElement());
    }
    {
        SCOPED_TRACE("Delete with every network selected leaves one empty network");
        Fixture f(3);
        for (int i = 0; i < 3; ++i) f.edit.SelectRung(f.Rung(i));
        // A block always keeps at least one network, so deleting all three leaves an empty one in
        // their place. Undo must take that one away again, or four networks would remain.
        f.edit.DeleteSelection();
        EXPECT_EQ(1, f.ladder()->GetRungCount());
        EXPECT_EQ(f.Cell(0, 0, 0), f.edit.GetCurrentElement());
        f.edit.Undo();
        EXPECT_EQ(3, f.ladder()->GetRungCount());
        EXPECT_EQ("I0.2", f.Operand(f.Cell(2, 0, 0)));
    }
}

TEST(LadderEdit, ACommentPastItsLimitIsRefusedAndSaid) {
    Fixture f;
    rstest::FakePrompt prompt;
    rstest::ScopedPrompt scope(&prompt);
    // Each 'a' is one byte, so this text is exactly at the limit and is accepted without a
    // message. One more byte is refused whole instead of being cut, and the undo depth stays at
    // the 1 left by the accepted comment.
    f.dialogs.comment = wxString(kMaxRungCommentBytes, 'a');
    f.edit.OnLeftDClick({32, f.Rung(0), nullptr});
    ASSERT_EQ(kMaxRungCommentBytes, f.Rung(0)->GetComment()->GetText().length());
    EXPECT_TRUE(prompt.shown.empty());
    const ByteVector before = f.RungBytes(0);
    f.dialogs.comment += "a";
    f.edit.OnLeftDClick({32, f.Rung(0), nullptr});
    EXPECT_EQ(before, f.RungBytes(0));
    EXPECT_EQ(f.Cell(0, 0, 0), f.edit.GetCurrentElement());
    EXPECT_EQ(1, f.block->GetUndoDepth());
    ASSERT_EQ(1u, prompt.shown.size());
    EXPECT_NE(wxNOT_FOUND, prompt.shown[0].text.Find(ProjectLimitText(ProjectLimit::kCommentBytes)));
}

// An operand the project file cannot hold is not taken: the user is told which characters, and
// the element dialog opens again with the operand as typed; Cancel leaves the cell as it was.
TEST(LadderEdit, AnOperandTheFileCannotHoldGoesBackToTheDialog) {
    const wxString typed = wxString::FromUTF8("I0.0한"), fixed = "I0.5";
    for (bool correct : {true, false}) {
        SCOPED_TRACE(correct ? "corrected" : "cancelled");
        Fixture f;
        rstest::FakePrompt prompt;
        rstest::ScopedPrompt scope(&prompt);
        const ByteVector before = f.RungBytes(0);
        // This makes the fake cancel once its replies run out. In the cancelled case the first
        // dialog returns the typed text and the second cancels. In the corrected case the second
        // returns the storable operand. Either way exactly two dialogs open, the first with the
        // cell's operand and the second with the rejected text.
        f.dialogs.operandRepliesUsed = true;
        f.dialogs.operandReplies = {typed};
        if (correct) f.dialogs.operandReplies.push_back(fixed);
        f.edit.OnLeftDClick({4, f.Rung(0), f.Cell(0, 0, 0)});
        ASSERT_EQ(2u, f.dialogs.operandsOffered.size());
        EXPECT_EQ("I0.0", f.dialogs.operandsOffered[0]);
        EXPECT_EQ(typed, f.dialogs.operandsOffered[1]);
        ASSERT_EQ(1u, prompt.shown.size());
        EXPECT_EQ(UnstorableTextMessage(wxString::FromUTF8("한")), prompt.shown[0].text);
        if (correct) {
            EXPECT_EQ(fixed, f.Operand(f.Cell(0, 0, 0)));
            EXPECT_EQ(1, f.block->GetUndoDepth());
        } else {
            EXPECT_EQ(before, f.RungBytes(0));
            EXPECT_FALSE(f.block->CanUndo());
        }
    }
}

// A comment the project file cannot hold is not taken: the user is told which characters, and
// the dialog opens again with the text as typed, so nothing is lost; Cancel keeps the old comment.
TEST(LadderEdit, ACommentTheFileCannotHoldGoesBackToTheDialog) {
    const wxString typed = wxString::FromUTF8("泵 한글 start"), fixed = wxString::FromUTF8("泵 start");
    for (bool correct : {true, false}) {
        SCOPED_TRACE(correct ? "corrected" : "cancelled");
        Fixture f;
        rstest::FakePrompt prompt;
        rstest::ScopedPrompt scope(&prompt);
        f.dialogs.comment = "old";
        f.edit.OnLeftDClick({32, f.Rung(0), nullptr});
        const ByteVector before = f.RungBytes(0);
        f.dialogs.repliesUsed = true;
        f.dialogs.replies = {typed};
        if (correct) f.dialogs.replies.push_back(fixed);
        // Setting the old comment has already opened one dialog. Its entry is removed so that the
        // count of two covers only the dialogs of the edit under test.
        f.dialogs.offered.clear();
        f.edit.OnLeftDClick({32, f.Rung(0), nullptr});
        ASSERT_EQ(2u, f.dialogs.offered.size());
        EXPECT_EQ("old", f.dialogs.offered[0]);
        EXPECT_EQ(typed, f.dialogs.offered[1]);
        ASSERT_EQ(1u, prompt.shown.size());
        // The message lists just the two characters that cannot be stored. The Chinese character
        // in the same text can be stored, so it is not named and is still part of the corrected
        // comment.
        EXPECT_EQ(UnstorableTextMessage(wxString::FromUTF8("한글")), prompt.shown[0].text);
        if (correct) {
            EXPECT_EQ(fixed, f.Rung(0)->GetComment()->GetText());
            // One step comes from setting "old" and one from the corrected text. A cancelled edit
            // leaves the first step alone, so the depth there is 1.
            EXPECT_EQ(2, f.block->GetUndoDepth());
        } else {
            EXPECT_EQ("old", f.Rung(0)->GetComment()->GetText());
            EXPECT_EQ(before, f.RungBytes(0));
            EXPECT_EQ(1, f.block->GetUndoDepth());
        }
    }
}

TEST(LadderEdit, CommentAndDropTarget) {
    Fixture f;
    f.dialogs.comment = "pump start";
    f.edit.OnLeftDClick({32, f.Rung(0), nullptr});
    // Editing a comment also puts the cursor on the network's first cell, although the click
    // itself named no cell.
    EXPECT_EQ(f.Cell(0, 0, 0), f.edit.GetCurrentElement());
    EXPECT_TRUE(f.block->CanUndo());
    f.edit.SetDropTarget(f.Cell(0, 0, 1), true);
    EXPECT_TRUE(f.Cell(0, 0, 1)->IsDropTarget());
    f.edit.SetDropTarget(f.Cell(0, 0, 1), false);
    EXPECT_FALSE(f.Cell(0, 0, 1)->IsDropTarget());
}
