// Ladder editing driven as a user drives it: a network drawn with the mouse and the link keys,
// operands given in the properties dialog, compiled to its instruction list; an instruction
// dragged from the instruction tree onto a cell; pictures of the network and the dialogs.
#include "base/text.h"
#include "compiler/compile_context.h"
#include "compiler/compile_pipeline.h"
#include "ladderview/elem_draw_util.h"
#include "ladderview/ui/dc_painter.h"
#include "editor/ui/insert_dlg.h"
#include "editor/ui/inst_brwz.h"
#include "editor/ui/inst_prop_frame.h"
#include "editor/ui/instruction_tree.h"
#include "editor/ui/ladder_canvas.h"
#include "editor/ui/ladder_edit_input.h"
#include "editor/ui/ladder_tabs.h"
#include "ladderview/ui/view_host.h"
#include "gui/core/command_ids.h"
#include "model/element.h"
#include "model/instruction_table.h"
#include "model/ladder_doc.h"
#include "model/ladder_info.h"
#include "model/ladder_manager.h"
#include "model/model_services.h"
#include "model/project_host.h"
#include "model/rung.h"
#include "support/screen_shot.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/radiobox.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/toolbar.h>
#include <wx/modalhook.h>
#include <wx/testing.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace {

// Answers only what the tests ask of a project: CPU type 3, the document, and whether the
// clipboard holds ladder data. The document pointer is null until the Editor constructor sets it,
// which happens after the services have already been handed over.
class TestHost : public IProjectHost {
public:
    // Hands out a pointer to this very object, so the host has to outlive whatever holds the
    // returned services; Editor ensures it by declaring host before hostScope.
    ModelServices Services() {
        ModelServices s;
        s.project = this;
        return s;
    }
    int GetCpuType() const override { return 3; }
    CLadderDoc* GetDocument() const override { return doc; }
    // As the main window answers it.
    bool ClipboardHasLadderData() const override { return LadderClipboardHasData(); }
    CLadderDoc* doc = nullptr;
};

// Posted commands land here; the test hands them to the ladder tab as the main window would.
class TestViewHost : public ILadderViewHost {
public:
    // Keeps just the id and the integer argument of a command event; other kinds of event are
    // dropped. Copying these two values means the event itself need not live on after the call.
    void PostToFrame(const wxEvent& event) override {
        if (const auto* c = dynamic_cast<const wxCommandEvent*>(&event)) posted.push_back({c->GetId(), c->GetInt()});
    }
    std::vector<std::pair<int, int>> posted;
};

// The properties dialog answers with the next operand texts of the queue.
class OperandExpectation : public wxExpectModalBase<CInstPropFrame> {
public:
    // Keeps the pointer and not a copy, so several expectations in one wxTEST_DIALOG draw from one
    // queue in turn, and OnInvoked can shorten it although it is const. The queue must outlive
    // them.
    explicit OperandExpectation(std::deque<wxString>* texts) : texts_(texts) {}

protected:
    // Runs in place of the dialog's modal loop. It puts the front text into the first field only,
    // then calls the dialog's own save handler with a handmade OK command, and its return value
    // becomes what ShowModal gives the caller. Taking the text off the queue is the effect the
    // DoubleClick callers wait for. With no fields or an empty queue the dialog is saved as it
    // stands.
    int OnInvoked(CInstPropFrame* dialog) const override {
        if (!dialog->Fields().empty() && !texts_->empty()) {
            dialog->Fields()[0]->ChangeValue(texts_->front());
            texts_->pop_front();
        }
        wxCommandEvent ok(wxEVT_MENU, wxID_OK);
        dialog->SaveChanges(ok);
        return wxID_OK;
    }

private:
    std::deque<wxString>* texts_;
};

// The drawing kit the application object owns.
CElemDrawUtil& DrawKit() {
    // Built on the first call and then kept for the whole process, so each Editor, in whichever
    // test, paints with the same kit and none of them frees it.
    static CElemDrawUtil* kit = [] {
        auto* k = new CElemDrawUtil;
        k->RefreshSystemColours(LoadSystemColours());
        SetDrawKit(k);
        return k;
    }();
    return *kit;
}

// A complete editor around a new document, built afresh for each test. Its helpers simulate input
// and wait for the model to change, so a step starts when the one before it has shown its effect.
// A wait that fails records an error and lets the test go on, because the helpers use EXPECT and
// not ASSERT.
struct Editor {
    // The services are registered before the body runs, and the draw kit and view host are in
    // place before any window exists. The block can be looked up only after OnNewDocument has
    // filled the document.
    Editor() : hostScope(host.Services()) {
        DrawKit();
        previousViewHost = SetLadderViewHost(&viewHost);
        host.doc = &doc;
        doc.OnNewDocument();
        block = doc.GetLadderManager()->FindBlock(kBlockMain, 0);
        frame = new wxFrame(nullptr, wxID_ANY, "ladder", wxPoint(0, 0), wxSize(900, 500));
        tab = new CLadderTabFrame(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0);
        tab->SetBlock(block);
        // Ties the block back to its page; the destructor has to undo this before the page's
        // window goes.
        block->AttachLadderPage(tab);
        frame->Show();
        canvas = tab->GetEditorCanvas();
        canvas->SetLayoutPending();
        canvas->Refresh();
        rstest::PumpEvents();
    }
    // The block belongs to the document, which lives longer than the windows, so the page is
    // detached first. Destroy on a top-level window only schedules its deletion; pumping events
    // lets that happen while the test's view host is still installed. The earlier view host comes
    // back last.
    ~Editor() {
        block->DetachPage(tab);
        frame->Destroy();
        rstest::PumpEvents(5);
        SetLadderViewHost(previousViewHost);
    }
    CLadder* ladder() { return block->GetLadder(); }
    // Looks in the first network only, with rows and columns counted from 0. The tests compare the
    // returned pointers for identity, for example with the current element or a remembered drop
    // target.
    CElement* Cell(int row, int col) { return ladder()->GetRung(0)->GetElementAt(row, col); }
    // Gives the middle of a cell in screen pixels: a cell at column x 100 and 60 wide yields
    // logical x 130, which is then shifted by the scroll offset and by the canvas position.
    // Pending repaints are carried out first, so the coordinates are read after them.
    wxPoint ScreenOf(CElement* e) {
        canvas->Update();
        const wxPoint logical(e->GetColumnX() + e->GetWidth() / 2, e->GetCellTop() + e->GetHeight() / 2);
        return canvas->ClientToScreen(canvas->CalcScrolledPosition(logical));
    }
    // Simulated input reaches the window through the X server, late on a busy machine: each step
    // waits for its effect.
    void MoveTo(const wxPoint& screen) {
        // Waiting for the real pointer position matters because a button press sent too early
        // would land where the pointer was before.
        sim.MouseMove(screen);
        EXPECT_TRUE(rstest::PumpUntil([&] { return wxGetMousePosition() == screen; }, "the pointer arrives"));
    }
    void Click(CElement* e) {
        MoveTo(ScreenOf(e));
        sim.MouseClick();
        EXPECT_TRUE(rstest::PumpUntil([&] { return block->GetCurrentElement() == e; }, "the click selects the cell"));
    }
    // done: the double click's effect (the properties dialog was answered).
    void DoubleClick(CElement* e, const std::function<bool()>& done) {
        // Does not look at the selection, as Click does; the caller names the effect to wait for,
        // since the dialog may already have been answered by then.
        MoveTo(ScreenOf(e));
        sim.MouseDblClick();
        EXPECT_TRUE(rstest::PumpUntil(done, "the double click opens the properties"));
    }
    // Simulated keys go to the window that has the focus, so the canvas takes it first. The
    // modifiers are passed to both calls: the first presses them and the second releases them,
    // otherwise Ctrl would stay down for the next step.
    void Key(int key, int modifiers, const std::function<bool()>& done) {
        canvas->SetFocus();
        sim.KeyDown(key, modifiers);
        sim.KeyUp(key, modifiers);
        EXPECT_TRUE(rstest::PumpUntil(done, "the key takes effect"));
    }
    // Reads the first parameter only, which is the whole operand of a contact or coil.
    wxString Operand(CElement* e) {
        wxString t;
        e->GetParamText(0, &t);
        return t;
    }

    TestHost host;
    // Must stay below host: its initialiser calls host.Services(), and members are destroyed in
    // reverse order, so the scope ends while the host still exists.
    CScopedModelServices hostScope;
    TestViewHost viewHost;
    ILadderViewHost* previousViewHost = nullptr;
    CLadderDoc doc;
    CladderInfo* block = nullptr;
    wxFrame* frame = nullptr;
    CLadderTabFrame* tab = nullptr;
    CLadderCanvas* canvas = nullptr;
    wxUIActionSimulator sim;
};

}  // namespace

// Builds I0.0 in parallel with I0.1, followed by I0.2 and the coil Q0.0, using the mouse and keys
// alone, and then checks that the compiler reads the same logic from the drawing.
TEST(LadderEditWindow, DrawsANetworkThatCompilesToItsPicture) {
    Editor ed;
    ASSERT_NE(nullptr, ed.canvas);
    // The coil goes into the last column. With 8 columns, for example, this is 7.
    const int last = ed.ladder()->GetRung(0)->GetColumnCount() - 1;
    // The order follows the double clicks below, not the addresses: first contact, second contact,
    // coil, and last the contact on the branch row, which is drawn only after the wires.
    std::deque<wxString> operands{"I0.0", "I0.2", "Q0.0", "I0.1"};
    {
        // One expectation for each dialog, used in order. The waits count the queue down from 4 to
        // 3, 2 and 1, so each double click has been answered before the next is sent.
        wxTEST_DIALOG(
            {
                ed.DoubleClick(ed.Cell(0, 0), [&] { return operands.size() == 3; });
                ed.DoubleClick(ed.Cell(0, 1), [&] { return operands.size() == 2; });
                ed.DoubleClick(ed.Cell(0, last), [&] { return operands.size() == 1; });
            },
            OperandExpectation(&operands), OperandExpectation(&operands), OperandExpectation(&operands));
    }
    // The test never names a kind: a double click on an empty cell gives a contact in the first
    // column and a coil in the last.
    EXPECT_EQ(ElementKind::CONTACT_NO, ed.Cell(0, 0)->GetKind());
    EXPECT_EQ(ElementKind::OUT, ed.Cell(0, last)->GetKind());
    // Wires from the third cell to the coil, then the branch down at the second column.
    ed.Click(ed.Cell(0, 2));
    // Each Ctrl+Right is expected to move the current cell one to the right. With last equal to 7,
    // i runs from 2 to 6 and the fifth press ends on the coil. Waiting for the cell i + 1 keeps
    // the presses from running together.
    for (int i = 2; i < last; ++i)
        ed.Key(WXK_RIGHT, wxMOD_CONTROL, [&] { return ed.block->GetCurrentElement() == ed.Cell(0, i + 1); });
    ed.Click(ed.Cell(0, 1));
    // Linking downwards from the only row has to create a second one, and the new row is the sign
    // that the key has worked.
    ed.Key(WXK_DOWN, wxMOD_CONTROL, [&] { return ed.ladder()->GetRung(0)->GetRowCount() == 2; });
    // Stops the test here if the row is missing, because the next step uses a cell in it.
    ASSERT_EQ(2, ed.ladder()->GetRung(0)->GetRowCount());
    {
        wxTEST_DIALOG(ed.DoubleClick(ed.Cell(1, 0), [&] { return operands.empty(); }), OperandExpectation(&operands));
    }
    EXPECT_EQ("I0.1", ed.Operand(ed.Cell(1, 0)));
    EXPECT_TRUE(ed.block->CanUndo());
    ed.canvas->SetLayoutPending();
    ed.canvas->Refresh();
    rstest::PumpEvents();
    EXPECT_TRUE(SaveWindowShot(ed.canvas, "ladder_edit_network.png"));

    CompileContext context;
    // The context is filled by hand, with the same CPU type that TestHost reports.
    context.document = &ed.doc;
    context.cpuType = 3;
    context.manager = ed.doc.GetLadderManager();
    ASSERT_TRUE(CompileBlock(*ed.block, context));
    std::vector<std::string> lines;
    for (const wxString& l : ed.ladder()->CompileResult().lines) {
        std::string s(l.utf8_str());
        while (!s.empty() && s.back() == ' ') s.pop_back();
        // Trailing blanks are already gone here. An rfind limited to position 0 is a test for a
        // prefix, so heading lines starting with "NetWork" are dropped, as are empty ones, and
        // only instructions remain.
        if (!s.empty() && s.rfind("NetWork", 0) != 0) lines.push_back(s);
    }
    // The blanks inside a line count: the mnemonic is padded to ten characters, so "LD" is
    // followed by eight blanks and "AND" by seven.
    const std::vector<std::string> expect = {"LD        I0.0", "OR        I0.1", "AND       I0.2", "OUT       Q0.0"};
    EXPECT_EQ(expect, lines);
}

// Performs the drag with real pointer input, checks the highlighted cell on the way and the
// command posted on release, and then plays the main window's part by giving that command to the
// canvas input.
TEST(LadderEditWindow, InstructionDraggedFromTheTreeLandsInTheCell) {
    Editor ed;
    auto* tree = new TreeCtrlInstruct(ed.frame);
    tree->SetSize(0, 0, 200, 480);
    // Leaves a gap of 10 pixels beside the tree, which is 200 wide, so the two windows do not
    // overlap.
    ed.tab->SetSize(210, 0, 680, 480);
    // GTK moves the windows at its next frame, which may come after the pending events are done; until
    // then the canvas still covers the whole frame and takes a press meant for the tree.
    const wxPoint origin = ed.frame->ClientToScreen(wxPoint(0, 0));
    ASSERT_TRUE(rstest::PumpUntil(
        [&] {
            return tree->GetScreenPosition() == origin && ed.canvas->GetScreenPosition() == origin + wxPoint(210, 0);
        },
        "the tree and the ladder stand where they were put"));
    // The normally closed contact entry.
    wxTreeItemId found;
    // Each level needs its own cookie, as the inner walk would otherwise lose the outer one's
    // place. The outer loop ends once an entry is found; entries without data are skipped.
    wxTreeItemIdValue c1, c2;
    for (wxTreeItemId cat = tree->GetFirstChild(tree->GetRootItem(), c1); cat.IsOk() && !found.IsOk();
         cat = tree->GetNextChild(tree->GetRootItem(), c1))
        for (wxTreeItemId it = tree->GetFirstChild(cat, c2); it.IsOk(); it = tree->GetNextChild(cat, c2))
            if (tree->GetData(it) && tree->GetData(it)->value == ElementKind::CONTACT_NC) found = it;
    ASSERT_TRUE(found.IsOk());
    CElement* target = ed.Cell(0, 2);
    // Press on the entry and drag it over a first cell, then onto the target, and let go.
    tree->EnsureVisible(found);
    rstest::PumpEvents();
    wxRect item;
    // Asks for the rectangle of the label alone, so its middle is on the text. The call fails for
    // an item that is not visible, hence the EnsureVisible and the pumping before it.
    ASSERT_TRUE(tree->GetBoundingRect(found, item, true));
    const wxPoint start = tree->ClientToScreen(item.GetPosition() + wxPoint(item.width / 2, item.height / 2));
    ed.MoveTo(start);
    ed.sim.MouseDown();
    EXPECT_TRUE(rstest::PumpUntil([&] { return tree->GetSelection() == found; }, "the press selects the entry"));
    const wxPoint first = ed.ScreenOf(ed.Cell(0, 1));
    // Moves in ten steps, as a toolkit starts a drag from motion with the button held and not from
    // the press. Over a distance of 300 pixels each step is 30, and the tenth lands exactly on the
    // first cell because the multiplication comes before the division.
    for (int i = 1; i <= 10; ++i) ed.MoveTo(start + (first - start) * i / 10);
    EXPECT_TRUE(rstest::PumpUntil([&] { return ed.Cell(0, 1)->IsDropTarget(); }, "the first cell is the drop target"));
    ed.sim.MouseMove(ed.ScreenOf(target));
    EXPECT_TRUE(rstest::PumpUntil([&] { return target->IsDropTarget(); }, "the target cell is the drop target"));
    // Only the cell under the pointer may be marked; moving on has to clear the one before.
    EXPECT_FALSE(ed.Cell(0, 1)->IsDropTarget());
    ed.sim.MouseUp();
    EXPECT_TRUE(rstest::PumpUntil([&] { return !ed.viewHost.posted.empty(); }, "the drop posts its command"));
    rstest::PumpEvents();
    EXPECT_FALSE(target->IsDropTarget());
    EXPECT_EQ(target, ed.block->GetCurrentElement());
    // Events were pumped once more after the first command arrived, so a second command posted for
    // the same drop would show up here.
    ASSERT_EQ(1u, ed.viewHost.posted.size());
    EXPECT_EQ(CMD_PLACE_INSTRUCTION, ed.viewHost.posted[0].first);
    EXPECT_EQ(ElementKind::CONTACT_NC, ed.viewHost.posted[0].second);
    // The main window hands 6110 to the ladder view, which opens the properties dialog.
    std::deque<wxString> operands{"M0.5"};
    // The kind travels as the event's integer, taken from what the drop really posted, so both
    // halves of the path are checked together.
    wxCommandEvent place(wxEVT_MENU, CMD_PLACE_INSTRUCTION);
    place.SetInt(ed.viewHost.posted[0].second);
    wxTEST_DIALOG(ed.canvas->GetInput()->OnEditCommand(*ed.canvas, place), OperandExpectation(&operands));
    EXPECT_EQ(ElementKind::CONTACT_NC, target->GetKind());
    EXPECT_EQ("M0.5", ed.Operand(target));
    EXPECT_TRUE(SaveWindowShot(ed.frame, "instruction_tree_drop.png"));
}

// Shows each dialog without a modal loop, saves its picture and checks its layout. The contact and
// compare settings go into a local copy, while the box is set up in the network itself and then
// copied.
TEST(LadderEditWindow, PicturesOfTheEditingDialogs) {
    Editor ed;
    CElement* box = ed.Cell(0, ed.ladder()->GetRung(0)->GetColumnCount() - 1);
    box->SetKind(ElementKind::CTU);
    box->ResetParams();
    box->SetParamText(0, "C5");
    box->SetParamText(1, "10");
    CElement* compare = ed.Cell(0, 1);
    for (CElement* e : {ed.Cell(0, 0), compare, box}) {
        CElement copy(e);
        if (e == ed.Cell(0, 0)) {
            copy.SetKind(ElementKind::CONTACT_NO);
            copy.ResetParams();
            copy.SetParamText(0, "I0.3");
        } else if (e == compare) {
            copy.SetKind(ElementKind::CMP_EQ_B);
            copy.ResetParams();
            copy.SetParamText(0, "VB10");
            copy.SetParamText(1, "VB20");
        }
        const char* picture = e == box ? "properties_box.png" : e == compare ? "properties_compare.png"
                                                                           : "properties_contact.png";
        SCOPED_TRACE(picture);
        auto* dialog = new CInstPropFrame(&copy, ed.frame, wxPoint(100, 100));
        dialog->Show();
        rstest::PumpEvents();
        EXPECT_FALSE(dialog->Fields().empty());
        EXPECT_TRUE(SaveWindowShot(dialog, picture));
        // Every tool inside the dialog, every operand whole in its field.
        const wxToolBar* tools = dynamic_cast<wxToolBar*>(dialog->FindWindow("toolbar"));
        ASSERT_NE(nullptr, tools);
        const wxRect toolRect = tools->GetRect();
        EXPECT_GE(toolRect.x, 0);
        // GetRight is the last pixel inside the rectangle, so one is added: a bar at x 0 and 200
        // wide has 199 there and just fits a client width of 200.
        EXPECT_LE(toolRect.GetRight() + 1, dialog->GetClientSize().x);
        EXPECT_GE(toolRect.width, tools->GetBestSize().x);
        for (CElemTextCtrl* f : dialog->Fields()) {
            // Turns the width of the text into the width of a control holding it, borders
            // included; a narrower field would cut off part of the operand.
            const int need = f->GetSizeFromTextSize(f->GetTextExtent(f->GetValue()).x).x;
            EXPECT_GE(f->GetSize().x, need) << f->GetValue();
            EXPECT_GE(f->GetPosition().x, 0);
            EXPECT_LE(f->GetRect().GetRight() + 1, dialog->GetClientSize().x) << f->GetValue();
        }
        // Enter in the field saves.
        dialog->Fields()[0]->ChangeValue(e == box ? "C6" : "I0.4");
        // The key event is made by hand and given straight to the handler, so this step depends on
        // neither focus nor the X server.
        wxKeyEvent enter(wxEVT_CHAR);
        enter.m_keyCode = WXK_RETURN;
        dialog->OnChar(enter);
        EXPECT_EQ(wxID_OK, dialog->GetReturnCode());
        // The text typed above differs from the one each dialog opened with, for instance C6
        // against C5, so saving has to count as a change.
        EXPECT_TRUE(dialog->IsModified());
        dialog->Destroy();
    }
    auto* browser = new CInstBrwz(ed.frame, ed.doc.GetCpuType());
    browser->SelectPage(2);
    browser->Show();
    rstest::PumpEvents();
    EXPECT_TRUE(SaveWindowShot(browser, "instruction_navigator.png"));
    browser->Destroy();
    auto* insert = new CInsertDlg(ed.frame);
    insert->Show();
    rstest::PumpEvents();
    EXPECT_TRUE(SaveWindowShot(insert, "insert_dialog.png"));
    insert->Destroy();
    rstest::PumpEvents(5);
}

TEST(LadderEditWindow, ContextMenuFollowsTheClickedArea) {
    Editor ed;
    LadderCanvasEditInput* input = GetEditInput(ed.canvas);
    ASSERT_NE(nullptr, input);
    CRung* rung = ed.ladder()->GetRung(0);
    // A right button press on the network number selects the network (the press alone: the
    // context menu it raises would hold the test in its loop).
    wxMouseEvent press(wxEVT_RIGHT_DOWN);
    // The point is given in logical coordinates, 10 below the top of the first cell, and converted
    // to the client coordinates a mouse event carries.
    press.SetPosition(ed.canvas->CalcScrolledPosition(wxPoint(20, ed.Cell(0, 0)->GetCellTop() + 10)));
    input->OnRightDown(*ed.canvas, press);
    EXPECT_TRUE(rung->IsSelected());
    // The menu is attached to no window, so it belongs to the test, which deletes it. Given a
    // network, the menu offers the status chart and row insertion; the one built below without a
    // network lacks the first and has the second disabled.
    wxMenu* selected = input->CreateContextMenu(129, rung);
    ASSERT_NE(nullptr, selected);
    EXPECT_NE(nullptr, selected->FindItem(CMD_CREATE_STATUS_CHART));
    EXPECT_TRUE(selected->FindItem(CMD_INSERT_ROW)->IsEnabled());
    // Searching by label returns an id or wxNOT_FOUND, whereas searching by id returns a pointer,
    // which is why the checks differ.
    EXPECT_NE(wxNOT_FOUND, selected->FindItem(U8("Delete删除 Main(OB0)")));
    delete selected;
    wxMenu* number_menu = input->CreateContextMenu(2, nullptr);
    ASSERT_NE(nullptr, number_menu);
    // Nothing has been edited since the document was created, so there is nothing to undo.
    EXPECT_FALSE(number_menu->FindItem(CMD_UNDO)->IsEnabled());
    EXPECT_FALSE(number_menu->FindItem(CMD_INSERT_ROW)->IsEnabled());
    EXPECT_EQ(nullptr, number_menu->FindItem(CMD_CREATE_STATUS_CHART));
    delete number_menu;
    EXPECT_EQ(nullptr, input->CreateContextMenu(0, nullptr));
}

TEST(LadderEditWindow, NavigatorAndInsertDialogAnswers) {
    Editor ed;
    auto* browser = new CInstBrwz(ed.frame, ed.doc.GetCpuType());
    auto* notebook = dynamic_cast<wxNotebook*>(browser->FindWindow(CInstBrwz::ID_NOTEBOOK));
    ASSERT_NE(nullptr, notebook);
    browser->SelectPage(1);
    browser->SelectPage(3);
    browser->SelectPage(-1);
    // Pages 3 and -1 are outside the range and have to be ignored, leaving the page chosen by the
    // first call.
    EXPECT_EQ(1, notebook->GetSelection());
    auto* coilName = dynamic_cast<wxTextCtrl*>(browser->FindWindow(CInstBrwz::ID_COIL_NAME));
    ASSERT_NE(nullptr, coilName);
    const wxString before = coilName->GetValue();
    browser->ShowInstruction(1);
    browser->ShowInstruction(400);
    // Neither 1 nor 400 may alter the coil name that was there before.
    EXPECT_EQ(before, coilName->GetValue());
    // The compare category lists compare contacts only; OK answers the selected one.
    browser->SelectPage(0);
    auto* categories = dynamic_cast<wxListBox*>(browser->FindWindow(CInstBrwz::ID_CONTACT_CATEGORY));
    auto* contacts = dynamic_cast<wxListBox*>(browser->FindWindow(CInstBrwz::ID_CONTACT_LIST));
    ASSERT_TRUE(categories && contacts);
    categories->SetSelection(2);
    // Setting a list box selection from code sends no event, so the one a user's click would cause
    // is built and sent by hand; its handler refills the contact list.
    wxCommandEvent pick(wxEVT_LISTBOX, CInstBrwz::ID_CONTACT_CATEGORY);
    pick.SetInt(2);
    browser->GetEventHandler()->ProcessEvent(pick);
    ASSERT_GT(contacts->GetCount(), 0u);
    // The client data pointer carries the instruction kind as a plain integer and not an address,
    // so it is cast back through intptr_t.
    for (unsigned i = 0; i < contacts->GetCount(); ++i)
        EXPECT_EQ(5, GetInstructionBrowseCode(static_cast<int>(reinterpret_cast<intptr_t>(contacts->GetClientData(i)))));
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    browser->GetEventHandler()->ProcessEvent(ok);
    // No contact was picked after the list was refilled, so OK has to answer with its first entry.
    EXPECT_EQ(static_cast<int>(reinterpret_cast<intptr_t>(contacts->GetClientData(0))), browser->GetChosenKind());
    browser->Destroy();

    auto* insert = new CInsertDlg(ed.frame);
    auto* object = dynamic_cast<wxRadioBox*>(insert->FindWindow(CInsertDlg::kObjectId));
    auto* where = dynamic_cast<wxRadioBox*>(insert->FindWindow(CInsertDlg::kWhereId));
    auto* count = dynamic_cast<wxSpinCtrl*>(insert->FindWindow(CInsertDlg::kCountId));
    ASSERT_TRUE(object && where && count);
    EXPECT_EQ(0, object->GetSelection());
    EXPECT_EQ(0, where->GetSelection());
    EXPECT_EQ(1, count->GetValue());
    EXPECT_EQ(1, count->GetMin());
    EXPECT_EQ(1000, count->GetMax());
    // Changing these controls from code raises no events, so the dialog has to read their values
    // when OK arrives.
    object->SetSelection(1);
    where->SetSelection(1);
    count->SetValue(3);
    wxCommandEvent insertOk(wxEVT_BUTTON, wxID_OK);
    insert->GetEventHandler()->ProcessEvent(insertOk);
    EXPECT_EQ(1, insert->objectChoice);
    EXPECT_EQ(1, insert->whereChoice);
    EXPECT_EQ(3, insert->insertCount);
    EXPECT_EQ(wxID_OK, insert->GetReturnCode());
    insert->Destroy();
    rstest::PumpEvents(5);
}

// Copies and pastes first a single cell and then a whole network; what is selected at the time of
// the copy decides which.
TEST(LadderEditWindow, CopyAndPasteThroughTheSystemClipboard) {
    Editor ed;
    CElement* source = ed.Cell(0, 1);
    source->SetKind(ElementKind::CONTACT_NC);
    source->ResetParams();
    source->SetParamText(0, "M7.1");
    ILadderCanvasInput* input = ed.canvas->GetInput();
    // Sets the current cell through the controller, so no pointer input is needed here.
    GetEditInput(ed.canvas)->Controller().SetCurrentElement(source);
    input->Copy(*ed.canvas);
    // The clipboard belongs to the display system and may take a while to report new contents, so
    // the paste waits for it.
    EXPECT_TRUE(rstest::PumpUntil([] { return LadderClipboardHasData(); }, "the clipboard holds the copy"));
    EXPECT_TRUE(ed.block->CanPaste());
    GetEditInput(ed.canvas)->Controller().SetCurrentElement(ed.Cell(0, 3));
    input->Paste(*ed.canvas);
    EXPECT_EQ(ElementKind::CONTACT_NC, ed.Cell(0, 3)->GetKind());
    EXPECT_EQ("M7.1", ed.Operand(ed.Cell(0, 3)));
    // Networks: copy the one network, paste it before itself, undo.
    GetEditInput(ed.canvas)->Controller().SetCurrentElement(nullptr);
    // With no current cell and the network selected, Copy takes the network as a whole.
    GetEditInput(ed.canvas)->Controller().SelectRung(ed.ladder()->GetRung(0));
    input->Copy(*ed.canvas);
    GetEditInput(ed.canvas)->Controller().ClearRungSelection(false);
    // A current cell marks the place for the paste. As the clipboard now holds a network, the cell
    // is not overwritten; a second network appears before its own.
    GetEditInput(ed.canvas)->Controller().SetCurrentElement(ed.Cell(0, 0));
    input->Paste(*ed.canvas);
    ASSERT_EQ(2, ed.ladder()->GetRungCount());
    EXPECT_EQ("M7.1", ed.Operand(ed.ladder()->GetRung(0)->GetElementAt(0, 3)));
    // One undo takes back just the pasted network; the cell pasted earlier is a separate step.
    input->Undo(*ed.canvas);
    EXPECT_EQ(1, ed.ladder()->GetRungCount());
}

// Where the X server shows a top-level window (not what the toolkit last asked for).
wxPoint ShownOrigin(wxWindow* window) {
    GdkWindow* gdk = gtk_widget_get_window(static_cast<GtkWidget*>(window->GetHandle()));
    int x = -1, y = -1;
    // A window not yet realised has no GDK window. The result is then (-1, -1), the same value the
    // test starts from.
    if (gdk != nullptr) gdk_window_get_origin(gdk, &x, &y);
    return wxPoint(x, y);
}

// The properties popup opens with its top-left corner at the bottom-left corner of the cell, through
// the real modal loop, for a cell at the left and one further right.
TEST(LadderEditWindow, PropertiesPopupOpensUnderItsCell) {
    Editor ed;
    ASSERT_NE(nullptr, ed.canvas);
    // Under a window manager the frame maps a little later.
    ASSERT_TRUE(rstest::PumpUntil([&] { return ed.canvas->IsShownOnScreen(); }, "the editor shows"));
    for (int column : {0, 3}) {
        SCOPED_TRACE(column);
        CElement* cell = ed.Cell(0, column);
        ed.canvas->Update();
        // Worked out before the popup opens. The y value is the row top plus the cell height: a
        // top of 40 and a height of 50 give 90.
        const wxPoint expected = ed.canvas->ClientToScreen(
            ed.canvas->CalcScrolledPosition(wxPoint(cell->GetColumnX(), cell->GetRowTop() + cell->GetHeight())));
        wxPoint shown(-1, -1), told(-1, -1);
        bool answered = false;
        // The real modal loop runs: a timer reads the popup once it has been on the screen for a few
        // ticks, then cancels it (at the latest after 30 s, found or not).
        int ticks = 0, seen = 0;
        // The double click enters a nested event loop that returns only when the popup is closed,
        // so the closing has to come from something running inside that loop. The timer and its
        // counters are created anew for each column.
        wxTimer timer;
        timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            ++ticks;
            CInstPropFrame* popup = nullptr;
            // Searches the top-level windows for the popup. Requiring IsModal matters because
            // EndModal may be called only on a dialog in its modal loop.
            for (wxWindow* w : wxTopLevelWindows)
                if (auto* p = dynamic_cast<CInstPropFrame*>(w); p != nullptr && p->IsModal()) popup = p;
            // The increment stands last in the condition, so only ticks with the popup on the
            // screen count. Five ticks of 20 ms give the window about 100 ms to settle before its
            // position is read.
            if (popup != nullptr && popup->IsShownOnScreen() && ++seen >= 5) {
                shown = ShownOrigin(popup);
                told = popup->GetScreenPosition();
                answered = true;
            }
            if (popup != nullptr && (answered || ticks > 1500)) popup->EndModal(wxID_CANCEL);
            if (answered || ticks > 1500) timer.Stop();
        });
        ed.MoveTo(ed.ScreenOf(cell));
        // Has to run before the double click, since the popup's loop could otherwise start with
        // nothing to end it.
        timer.Start(20);
        ed.sim.MouseDblClick();
        EXPECT_TRUE(rstest::PumpUntil([&] { return answered; }, "the double click opens the popup"));
        // Allows two pixels either way: with 110 expected, 112 passes and 113 fails.
        EXPECT_LE(std::abs(shown.x - expected.x), 2) << shown.x << " vs " << expected.x;
        EXPECT_LE(std::abs(shown.y - expected.y), 2) << shown.y << " vs " << expected.y;
        // What the toolkit reports agrees with the server (a window manager's frame may move it a pixel).
        EXPECT_LE(std::abs(shown.x - told.x), 2) << shown.x << " vs " << told.x;
        EXPECT_LE(std::abs(shown.y - told.y), 2) << shown.y << " vs " << told.y;
    }
}
