// The cross reference and status chart windows as a user meets them: opened from the project
// tree, filled by a project compile, emptied by an edit, a reference double-clicked to its
// element in the ladder view, charts added and deleted from the tree.
#include "compiler/compile_pipeline.h"
#include "ladderview/elem_draw_util.h"
#include "ladderview/ui/dc_painter.h"
#include "editor/ui/ladder_tabs.h"
#include "ladderview/ui/view_host.h"
#include "editor/ui/workspace.h"
#include "gui/core/command_ids.h"
#include "gui/ui/menus.h"
#include "gui/widgets/child_frame.h"
#include "ide/commands/main_window_actions.h"
#include "model/document_observer.h"
#include "model/instruction_table.h"
#include "model/ladder.h"
#include "model/ladder_doc.h"
#include "model/ladder_info.h"
#include "model/ladder_manager.h"
#include "model/model_services.h"
#include "model/project_host.h"
#include "model/text_metrics.h"
#include "monitor/ui/cross_ref_view.h"
#include "monitor/ui/reference_views.h"
#include "monitor/ui/status_view.h"
#include "monitor/ui/symbol_view.h"
#include "model/symbol_tab_mrg.h"
#include "network_notation.h"
#include "support/screen_shot.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>
#include <wx/aui/tabmdi.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dcclient.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A main window for the reference views: model services, the document's observer and the
// views' host in one frame, with the project tree in a pane of its own.
class RefFrame : public wxAuiMDIParentFrame,
                 public IProjectHost,
                 public ITextMetrics,
                 public IDocumentObserver,
                 public ILadderViewHost {
public:
    // Views take this frame as their parent, which works because the frame base is constructed
    // before any member. The model services and the view host are global, so the earlier ones are
    // kept and put back by the destructor.
    RefFrame() : wxAuiMDIParentFrame(nullptr, wxID_ANY, "references", wxPoint(0, 0), wxSize(1000, 700)), views(this, MenuKit(MainWindowActions())) {
        ModelServices services;
        services.project = this;
        services.metrics = this;
        previousModel_ = SetModelServices(services);
        previousView_ = SetLadderViewHost(this);
        // As the main window: its own menu bar comes back when the last work window goes.
        SetMenuBar(CreateStartMenuBar(MenuKit(MainWindowActions())));
    }
    // Runs only when the pending Destroy is worked off, so the global services point at this frame
    // until the fixture has pumped events.
    ~RefFrame() override {
        SetModelServices(previousModel_);
        SetLadderViewHost(previousView_);
    }

    CLadderDoc* GetDocument() const override { return doc; }
    int GetCpuType() const override { return 3; }
    int GetLineHeight() const override { return 14; }
    // A fixed width of 8 per character keeps layout independent of the installed fonts: five
    // characters are always 40 wide.
    int GetTextWidth(const wxString& text) const override { return static_cast<int>(text.length()) * 8; }

    // Plays the main window's part for document events. The reference views hear of every change
    // first; the frame then opens or closes child windows for the few changes that concern it, and
    // ignores the rest.
    void OnDocumentChanged(CLadderDoc& document, const DocumentEvent& e) override {
        views.OnDocumentChanged(document, e);
        switch (e.change) {
        case DocumentChange::ShowBlockInLadder: ::ShowBlockInLadderView(e.block, e.value != 0); break;
        case DocumentChange::BlockViewsClosing:
            // The ladder window, if there is one, is notified before it is closed, while it can
            // still react.
            if (CLadderWorkTabFram* w = GetLadderWorkWindow(false)) w->OnBlockNotify(15);
            CloseChildFrame("ld");
            break;
        case DocumentChange::ContentsDeleted:
            // Windows that are not open are skipped by CloseChildFrame, so the whole list can be
            // tried each time.
            for (const char* child : {"symbol", "status", "cross", "memory"}) CloseChildFrame(child);
            break;
        default: break;
        }
    }
    // Only the ladder view can show a block here; for other views the answer is null.
    CladderInfo* GetShownBlock(BlockView view) const override {
        return view == BlockView::Ladder ? ::GetLadderViewBlock() : nullptr;
    }
    void CloseChildFrame(const wxString& name) {
        if (wxAuiMDIChildFrame* child = FindChildFrame(name)) child->Close();
    }

    wxAuiMDIChildFrame* FindChildFrame(const wxString& name) const override { return FindNamedChildFrame(*this, name); }
    void ActivateChildFrame(wxWindow* child) override { ActivateChildFrameOf(*this, child); }
    wxWindow* GetActiveChildFrame() const override { return GetActiveChild(); }
    wxAuiMDIChildFrame* CreateLadderView() override {
        return new CLadderWorkTabFram(this, wxID_ANY, wxString::FromUTF8("Ladder View 梯形图"));
    }

    // Not owned: the fixture holds the document and sets this pointer after the frame has been
    // built, so it is null until then.
    CLadderDoc* doc = nullptr;
    CReferenceViews views;

private:
    ModelServices previousModel_;
    ILadderViewHost* previousView_ = nullptr;
};

// Depth-first search that tests a node before its children, so the first match in tree order wins.
// Nodes without item data are passed over but still searched below; an invalid id means nothing
// matched.
wxTreeItemId FindNode(TreeCtrlBrow* tree, const wxTreeItemId& from, int kind) {
    if (BrowItemData* data = tree->GetItemData(from))
        if (data->GetKind() == kind) return from;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree->GetFirstChild(from, cookie); child.IsOk(); child = tree->GetNextChild(from, cookie)) {
        const wxTreeItemId hit = FindNode(tree, child, kind);
        if (hit.IsOk()) return hit;
    }
    return wxTreeItemId();
}

// Collects the direct children only, in tree order, so tests can count them and pick one by index.
std::vector<wxTreeItemId> Children(TreeCtrlBrow* tree, const wxTreeItemId& parent) {
    std::vector<wxTreeItemId> out;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId c = tree->GetFirstChild(parent, cookie); c.IsOk(); c = tree->GetNextChild(parent, cookie))
        out.push_back(c);
    return out;
}

class ReferenceViewsTest : public ::testing::Test {
protected:
    // The draw kit is installed before any window exists that may paint with it. The frame
    // observes the document and knows its address before OnNewDocument, so events sent during
    // creation already reach a frame that can answer GetDocument.
    void SetUp() override {
        kit_ = std::make_unique<CElemDrawUtil>();
        kit_->RefreshSystemColours(LoadSystemColours());
        SetDrawKit(kit_.get());
        frame = new RefFrame;
        frame->Show();
        doc = std::make_unique<CLadderDoc>();
        doc->Subscribe(frame);
        frame->doc = doc.get();
        ASSERT_TRUE(doc->OnNewDocument());
        doc->SetCpuType(3);
        doc->ResetOnlineData();
        // Starts from an unmodified project, so that a later change of the flag comes from the
        // test itself.
        doc->SetModified(false);
        treeFrame = new wxFrame(frame, wxID_ANY, "tree", wxPoint(1010, 0), wxSize(260, 500));
        workspace = new CWorkSpace(treeFrame, wxID_ANY);
        // Given before the tree is filled, so that the chart nodes can be built from the views'
        // list.
        workspace->SetReferenceTables(&frame->views);
        treeFrame->Show();
        workspace->FillProjectTree();
        rstest::PumpEvents();
    }
    // The document goes first, while its observer still exists. Destroy on a frame is deferred, so
    // events are pumped to really delete it and its child windows, among them the tree frame; only
    // then is the draw kit withdrawn.
    void TearDown() override {
        doc.reset();
        rstest::PumpEvents();
        frame->Destroy();
        rstest::PumpEvents();
        SetDrawKit(nullptr);
    }
    TreeCtrlBrow* Tree() { return workspace->GetProjectTree(); }
    // Finds the node afresh each time, because refilling the tree makes earlier item ids invalid.
    // A missing node fails the test but returns only from this helper.
    void ActivateNode(int kind) {
        const wxTreeItemId node = FindNode(Tree(), Tree()->GetRootItem(), kind);
        ASSERT_TRUE(node.IsOk()) << kind;
        Tree()->Activate(node);
        rstest::PumpEvents();
    }
    // The symbol window, opened from the project tree's user symbol node.
    CSymbolWorkTabFrame* OpenSymbolWindow() {
        // A document without symbol tables gets its default ones first, and the tree is refilled
        // to match. The result is null if no symbol window came up, so callers assert on it.
        CSymbolTabMrg* symbols = doc->GetSymbolTabMrg();
        if (symbols->GetTableCount() == 0) symbols->Reset();
        workspace->FillProjectTree();
        ActivateNode(BrowKind::kUserSymbols);
        return dynamic_cast<CSymbolWorkTabFrame*>(frame->FindChildFrame("symbol"));
    }
    void SetMainNetworks(const std::vector<comptest::Picture>& pictures) {
        // Replaces the main block's networks. The first rung is deleted until none is left, since
        // each deletion moves the others up; then one rung is appended for each picture.
        CLadder* ladder = doc->GetLadderManager()->MainBlocks()[0]->GetLadder();
        while (ladder->GetRungCount() > 0) ladder->DeleteRung(ladder->GetRung(0));
        for (const auto& p : pictures) ASSERT_NE(nullptr, comptest::AppendRung(*ladder, p));
    }
    bool Compile() {
        // Passing the views as the reference output is what fills the cross reference; the pump
        // lets open pages refresh before the result is returned.
        CompileOutputs outputs;
        outputs.references = &frame->views;
        const bool ok = CompileProject(*doc, outputs);
        rstest::PumpEvents();
        return ok;
    }
    CCrossWorkTabFrame* Cross() { return dynamic_cast<CCrossWorkTabFrame*>(frame->FindChildFrame("cross")); }
    // The cross reference window must already be open, as its pointer is not checked. Kinds 0, 1
    // and 2 are the reference list, the byte usage and the bit usage.
    wxGrid* Grid(int kind) { return Cross()->GetPage(kind)->GetCanvas(); }
    // A page has to be selected and painted before it can be captured, hence the pump between
    // selection and shot.
    void Shot(int kind, const std::string& name) {
        Cross()->GetNotebook()->SetSelection(static_cast<size_t>(kind));
        rstest::PumpEvents();
        EXPECT_TRUE(SaveWindowShot(Cross(), name));
    }

    std::unique_ptr<CElemDrawUtil> kit_;
    RefFrame* frame = nullptr;
    wxFrame* treeFrame = nullptr;
    CWorkSpace* workspace = nullptr;
    std::unique_ptr<CLadderDoc> doc;
};

TEST_F(ReferenceViewsTest, CrossReferenceFollowsCompileAndEdits) {
    SetMainNetworks({{"I0.0 /I0.1 (Q0.0)"}, {"I0.2 k178:VD8,VD100"}, {"I0.3 k93:T37,100"}, {"SM0.1 (V100.3)"}});
    ActivateNode(BrowKind::kCrossReference);
    ASSERT_NE(nullptr, Cross());
    EXPECT_EQ(Cross(), frame->GetActiveChild());
    // Before a compile the pages are empty and marked as not valid, which is a different state
    // from a compile that found no operands.
    for (int kind = 0; kind < 3; ++kind) {
        EXPECT_EQ(0, Grid(kind)->GetNumberRows()) << kind;
        EXPECT_FALSE(Cross()->GetPage(kind)->GetCanvas()->IsValid());
    }
    Shot(0, "cross_reference_before_compile.png");

    ASSERT_TRUE(Compile());
    wxGrid* refs = Grid(0);
    // The networks give 3 + 3 + 2 + 2 operands. The constant 100 in the third network gets no row.
    ASSERT_EQ(10, refs->GetNumberRows());
    struct Row {
        int row;
        const char* operand;
        const char* block;
        const char* position;
    };
    // Positions count network, row and column from 1. VD8 and VD100 belong to the same box, so
    // they share column 2 of network 2.
    const Row rows[] = {
        {0, "I0.0", "Main:(OB0)", "块1, 行1,列1"},
        {1, "I0.1", "Main:(OB0)", "块1, 行1,列2"},
        {2, "Q0.0", "Main:(OB0)", "块1, 行1,列3"},
        {4, "VD8", "Main:(OB0)", "块2, 行1,列2"},
        {5, "VD100", "Main:(OB0)", "块2, 行1,列2"},
        {7, "T37", "Main:(OB0)", "块3, 行1,列2"},
        {9, "V100.3", "Main:(OB0)", "块4, 行1,列2"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.operand);
        EXPECT_EQ(wxString::FromUTF8(r.operand), refs->GetCellValue(r.row, 0));
        EXPECT_EQ(wxString::FromUTF8(r.block), refs->GetCellValue(r.row, 1));
        EXPECT_EQ(wxString::FromUTF8(r.position), refs->GetCellValue(r.row, 2));
    }
    EXPECT_EQ(wxString::FromUTF8("Element元件"), refs->GetColLabelValue(0));

    wxGrid* bytes = Grid(1);
    std::vector<std::string> labels;
    for (int r = 0; r < bytes->GetNumberRows(); ++r) labels.push_back(std::string(bytes->GetRowLabelValue(r).utf8_str()));
    // Each row covers ten bytes and is listed only when one of them is used. VD8 takes VB8 to VB11
    // and so needs both VB0 and VB10; T37 falls under T30.
    EXPECT_EQ((std::vector<std::string>{"IB0   ", "QB0   ", "T30   ", "SMB0  ", "VB0   ", "VB10  ", "VB100 "}), labels);
    // Columns run downwards from +9 to +0, so offset n is in column 9 - n: VB9 is in column 0, T37
    // in column 2 and byte 100 in column 9.
    EXPECT_EQ(wxString("+9"), bytes->GetColLabelValue(0));
    EXPECT_EQ(wxString("D"), bytes->GetCellValue(4, 0));  // VB9 of VD8
    EXPECT_EQ(wxString("Y"), bytes->GetCellValue(2, 2));  // T37
    EXPECT_EQ(wxString("b"), bytes->GetCellValue(6, 9));  // V100.3 in byte 100
    wxGrid* bits = Grid(2);
    // One row for each byte used by bits: I0, Q0, SM0 and V100. Columns run down from +7, so bit 3
    // is in column 7 - 3 = 4.
    ASSERT_EQ(4, bits->GetNumberRows());
    EXPECT_EQ(wxString("V100.0"), bits->GetRowLabelValue(3));
    EXPECT_EQ(wxString("b"), bits->GetCellValue(3, 4));  // bit 3 under "+3"
    for (int kind = 0; kind < 3; ++kind) EXPECT_TRUE(Cross()->GetPage(kind)->GetCanvas()->IsValid());
    Shot(0, "cross_reference_references.png");
    Shot(1, "cross_reference_byte_usage.png");
    Shot(2, "cross_reference_bit_usage.png");

    // An edit puts the notice back without reopening the window.
    doc->SetModified(true);
    rstest::PumpEvents();
    for (int kind = 0; kind < 3; ++kind) EXPECT_EQ(0, Grid(kind)->GetNumberRows()) << kind;
    EXPECT_FALSE(Cross()->GetPage(0)->GetCanvas()->IsValid());
    ActivateNode(BrowKind::kCrossReference);  // opening it again keeps the one window
    // Counted by page name, because looking the window up would find the first one and hide a
    // duplicate.
    int crossWindows = 0;
    for (size_t i = 0; i < frame->GetNotebook()->GetPageCount(); ++i)
        if (frame->GetNotebook()->GetPage(i)->GetName() == "cross") ++crossWindows;
    EXPECT_EQ(1, crossWindows);
}

TEST_F(ReferenceViewsTest, DoubleClickGoesToTheElementInTheLadderView) {
    SetMainNetworks({{"I0.0 (Q0.0)"}, {"M0.0 M0.1 (Q0.1)"}});
    ActivateNode(BrowKind::kCrossReference);
    ASSERT_TRUE(Compile());
    wxGrid* refs = Grid(0);
    // Rows follow the networks: I0.0, Q0.0, M0.0, M0.1, Q0.1. Index 3 is therefore M0.1, in the
    // second network.
    ASSERT_EQ(5, refs->GetNumberRows());
    const CCrossRefObj& target = frame->views.GetCrossTabMrg().References()[3];
    ASSERT_EQ(wxString("M0.1"), target.text);

    // The event carries row and column itself, so the test needs no mouse position and the row
    // need not be scrolled into view.
    wxGridEvent click(refs->GetId(), wxEVT_GRID_CELL_LEFT_DCLICK, refs, 3, 1);
    refs->GetEventHandler()->ProcessEvent(click);
    rstest::PumpEvents();
    wxAuiMDIChildFrame* ladder = frame->FindChildFrame("ld");
    // No ladder window was open before, so the double-click has to create it as well as bring it
    // to the front.
    ASSERT_NE(nullptr, ladder);
    EXPECT_EQ(ladder, frame->GetActiveChild());
    CladderInfo* main = doc->GetLadderManager()->MainBlocks()[0].get();
    EXPECT_EQ(target.element, main->GetCurrentElement());
    EXPECT_TRUE(SaveWindowShot(ladder, "cross_reference_goes_to_element.png"));

    // Rows of the usage maps go nowhere.
    wxGrid* bytes = Grid(1);
    ASSERT_GT(bytes->GetNumberRows(), 0);
    // Clearing the current element and bringing the cross reference to the front makes an unwanted
    // jump visible: it would change one or the other.
    main->SetCurrentElement(nullptr);
    frame->ActivateChildFrame(Cross());
    wxGridEvent mapClick(bytes->GetId(), wxEVT_GRID_CELL_LEFT_DCLICK, bytes, 0, 0);
    bytes->GetEventHandler()->ProcessEvent(mapClick);
    rstest::PumpEvents();
    EXPECT_EQ(Cross(), frame->GetActiveChild());
    EXPECT_EQ(nullptr, main->GetCurrentElement());
}

TEST_F(ReferenceViewsTest, StatusChartsFromTheProjectTree) {
    const wxTreeItemId chartsNode = Tree()->GetStatusChartsNode();
    ASSERT_TRUE(chartsNode.IsOk());
    std::vector<wxTreeItemId> charts = Children(Tree(), chartsNode);
    // A new project already has one chart, so the tree offers a node to open without adding any.
    ASSERT_EQ(1u, charts.size());
    EXPECT_EQ(wxString("CHT0(CHT0)"), Tree()->GetItemText(charts[0]));
    Tree()->Activate(charts[0]);
    rstest::PumpEvents();
    auto* window = dynamic_cast<CStatusWorkTabFrame*>(frame->FindChildFrame("status"));
    ASSERT_NE(nullptr, window);
    EXPECT_EQ(window, frame->GetActiveChild());
    ASSERT_EQ(1u, window->GetNotebook()->GetPageCount());
    auto* page = dynamic_cast<CStatusTabFrame*>(window->GetNotebook()->GetPage(0));
    ASSERT_NE(nullptr, page);
    wxGrid* grid = page->GetCanvas();
    EXPECT_EQ(100, grid->GetNumberRows());
    const char* labels[] = {"Address", "Format", "Current Value", "New Value"};
    for (int c = 0; c < 4; ++c) EXPECT_EQ(wxString(labels[c]), grid->GetColLabelValue(c));
    EXPECT_TRUE(grid->IsReadOnly(0, 2));
    EXPECT_FALSE(grid->IsReadOnly(0, 0));
    // Leaves a value in the first chart, to be compared after the paste command below.
    grid->SetCellValue(0, 0, "VW100");
    grid->SetCellValue(0, 1, "Signed");

    // Two more charts through the tree's command; the window holds one page per chart.
    Tree()->SetCurrentItem(chartsNode);
    for (int i = 0; i < 2; ++i) {
        wxCommandEvent add(wxEVT_MENU, CMD_TREE_ADD_STATUS_CHART);
        Tree()->OnCommand(add);
        rstest::PumpEvents();
    }
    // The window pointer from the first chart is still used: new charts join that window as pages.
    // The last one added is selected, and numbering goes on from CHT0 to CHT2.
    EXPECT_EQ(3u, window->GetNotebook()->GetPageCount());
    EXPECT_EQ(wxString("CHT2(CHT2)"), window->GetNotebook()->GetPageText(window->GetNotebook()->GetSelection()));
    EXPECT_TRUE(SaveWindowShot(window, "status_charts.png"));

    // Undo, Cut, Copy and Paste from the menu are taken and do nothing.
    wxCommandEvent paste(wxEVT_MENU, CMD_PASTE);
    window->GetEventHandler()->ProcessEvent(paste);
    EXPECT_EQ(wxString("VW100"), grid->GetCellValue(0, 0));

    // Deleting charts closes their pages; the last one closes the window.
    CStatusTabMrg& list = frame->views.GetStatusTabMrg();
    // The first chart is deleted until the list is empty, as the others move up. Each close is
    // worked off before the next deletion.
    while (list.GetCount() > 0) {
        list.DeleteTable(list.GetTable(0));
        rstest::PumpEvents();
    }
    EXPECT_EQ(nullptr, frame->FindChildFrame("status"));
}

TEST_F(ReferenceViewsTest, ClosingTheProjectClosesTheWindows) {
    ActivateNode(BrowKind::kCrossReference);
    // Opens the first chart next to the cross reference, so both windows are there to be closed
    // with the document.
    Tree()->Activate(Children(Tree(), Tree()->GetStatusChartsNode())[0]);
    rstest::PumpEvents();
    ASSERT_NE(nullptr, frame->FindChildFrame("cross"));
    ASSERT_NE(nullptr, frame->FindChildFrame("status"));
    doc->OnCloseDocument();
    rstest::PumpEvents();
    EXPECT_EQ(nullptr, frame->FindChildFrame("cross"));
    EXPECT_EQ(nullptr, frame->FindChildFrame("status"));
    // The manager must forget its window when that window closes; a pointer kept here would lead
    // to a deleted frame.
    EXPECT_EQ(nullptr, frame->views.GetCrossTabMrg().GetWindow());
    EXPECT_EQ(0, frame->views.GetStatusTabMrg().GetCount());
}

// Returns an empty string when the clipboard cannot be opened or holds no text. It is closed again
// at once, since it is shared with the rest of the desktop.
wxString ClipboardText() {
    wxString text;
    if (wxTheClipboard->Open()) {
        wxTextDataObject data;
        if (wxTheClipboard->GetData(data)) text = data.GetText();
        wxTheClipboard->Close();
    }
    return text;
}

void PutOnClipboard(const wxString& text) {
    if (wxTheClipboard->Open()) {
        // The clipboard takes ownership of the data object, so it is not deleted here.
        wxTheClipboard->SetData(new wxTextDataObject(text));
        wxTheClipboard->Close();
    }
}

// Types into a cell through its editor, as a user does.
void TypeInto(wxGrid* grid, int row, int col, const wxString& text) {
    // The editor opens on the cursor cell, so the cursor is moved there first.
    grid->SetGridCursor(row, col);
    grid->EnableCellEditControl();
    wxGridCellEditor* cellEditor = grid->GetCellEditor(row, col);  // a reference of our own
    auto* editor = dynamic_cast<wxTextCtrl*>(cellEditor->GetControl());
    cellEditor->DecRef();
    ASSERT_NE(nullptr, editor);
    editor->SetValue(text);
    // The text is saved to the table before the editor is hidden and switched off; only this step
    // carries the typed value into the model.
    grid->SaveEditControlValue();
    grid->HideCellEditControl();
    grid->DisableCellEditControl();
}

TEST_F(ReferenceViewsTest, SymbolTablesAreEditedInTheirPages) {
    CSymbolTabMrg* symbols = doc->GetSymbolTabMrg();
    if (symbols->GetTableCount() == 0) symbols->Reset();
    SetMainNetworks({{"I0.0 (Q0.0)"}});
    // Setting the networks may mark the project modified, so the flag is cleared here; the later
    // check then proves that typing set it.
    doc->SetModified(false);
    auto* window = OpenSymbolWindow();
    ASSERT_NE(nullptr, window);
    // The window holds one page for each symbol table, the system table included, not only the
    // table that was asked for.
    ASSERT_EQ(static_cast<size_t>(symbols->GetTableCount()), window->GetNotebook()->GetPageCount());
    CSymbolTabFrame* page = window->GetSelectedPage();
    ASSERT_NE(nullptr, page);
    ASSERT_FALSE(page->GetSymbolTable()->IsSystemTable());
    CSymbolCanvas* grid = page->GetCanvas();
    ASSERT_EQ(5, grid->GetNumberRows());
    const char* labels[] = {"", "", "地址", "符号", "注释"};
    for (int c = 0; c < 5; ++c) EXPECT_EQ(wxString::FromUTF8(labels[c]), grid->GetColLabelValue(c));

    // Typed symbols reach the model (addresses in capitals) and mark the project modified.
    TypeInto(grid, 0, 2, "i0.0");
    TypeInto(grid, 0, 3, "Start");
    TypeInto(grid, 0, 4, wxString::FromUTF8("启动按钮"));
    TypeInto(grid, 2, 2, "Q0.0");
    TypeInto(grid, 2, 3, "Motor");
    EXPECT_TRUE(doc->IsModified());
    // Looked up in capitals although i0.0 was typed, which shows that the address was converted
    // before it was stored.
    CSymbol* start = symbols->FindSymbol("I0.0");
    ASSERT_NE(nullptr, start);
    EXPECT_EQ(wxString("Start"), start->GetSymbol());
    EXPECT_EQ(wxString("I0.0"), grid->GetCellValue(0, 2));
    EXPECT_TRUE(grid->CanShowPopup());
    rstest::PumpEvents();
    EXPECT_TRUE(SaveWindowShot(window, "symbol_user_table.png"));

    // Rows selected by their labels copy in row order; pasted below they append a row.
    grid->SelectRow(2);
    grid->SelectRow(0, true);
    wxCommandEvent copy(wxEVT_MENU, CMD_COPY);
    window->GetEventHandler()->ProcessEvent(copy);
    // Row 2 was selected before row 0, yet row 0 is copied first. Fields are separated by tabs and
    // each line ends in CR LF; the empty comment of Q0.0 leaves a tab at the end of its line.
    EXPECT_EQ(wxString::FromUTF8("I0.0\tStart\t启动按钮\r\nQ0.0\tMotor\t\r\n"), ClipboardText());
    grid->ClearSelection();
    grid->SetGridCursor(4, 2);
    wxCommandEvent paste(wxEVT_MENU, CMD_PASTE);
    window->GetEventHandler()->ProcessEvent(paste);
    // Two lines pasted at row 4 fill rows 4 and 5. The table had five rows, so one was appended.
    ASSERT_EQ(6, grid->GetNumberRows());
    EXPECT_EQ(wxString("I0.0"), grid->GetCellValue(4, 2));
    EXPECT_EQ(wxString("Motor"), grid->GetCellValue(5, 3));

    // A line ending in a tab empties the column after its last field.
    PutOnClipboard("M0.0\t");
    grid->SetGridCursor(2, 2);
    window->GetEventHandler()->ProcessEvent(paste);
    EXPECT_EQ(wxString("M0.0"), grid->GetCellValue(2, 2));
    // The text splits into M0.0 and an empty field, and the empty field overwrites Motor instead
    // of being skipped.
    EXPECT_EQ(wxString(), grid->GetCellValue(2, 3));

    // Insert a row at the cursor, then delete every row: four empty rows stay.
    grid->SetGridCursor(1, 2);
    wxCommandEvent insert(wxEVT_MENU, CMD_SYMBOL_INSERT_ROW);
    window->GetEventHandler()->ProcessEvent(insert);
    // The new row goes in at the cursor, row 1, and pushes the later rows down; row 0 keeps its
    // symbol.
    ASSERT_EQ(7, grid->GetNumberRows());
    EXPECT_EQ(wxString(), grid->GetCellValue(1, 2));
    EXPECT_EQ(wxString("Start"), grid->GetCellValue(0, 3));
    for (int r = 0; r < grid->GetNumberRows(); ++r) grid->SelectRow(r, true);
    wxCommandEvent remove(wxEVT_MENU, CMD_SYMBOL_DELETE_SELECTION);
    window->GetEventHandler()->ProcessEvent(remove);
    ASSERT_EQ(4, grid->GetNumberRows());
    for (int r = 0; r < 4; ++r) EXPECT_EQ(wxString(), grid->GetCellValue(r, 2)) << r;
    // I0.0 stood in two rows after the paste, so finding nothing means that both were removed from
    // the model.
    EXPECT_EQ(nullptr, symbols->FindSymbol("I0.0"));

    // The system table takes nothing and offers no menu.
    CSymbolTable* system = symbols->GetSystemTable();
    ASSERT_NE(nullptr, system);
    // Showing the table also selects its page, and commands sent to the window act on the selected
    // page.
    symbols->ShowTable(system);
    rstest::PumpEvents();
    CSymbolTabFrame* systemPage = window->GetSelectedPage();
    ASSERT_EQ(system, systemPage->GetSymbolTable());
    CSymbolCanvas* systemGrid = systemPage->GetCanvas();
    ASSERT_GT(systemGrid->GetNumberRows(), 0);
    // Kept to compare after a paste and a delete, both of which must leave the system table as it
    // was.
    const wxString before = systemGrid->GetCellValue(0, 2);
    EXPECT_FALSE(systemGrid->CanShowPopup());
    EXPECT_TRUE(systemGrid->IsReadOnly(0, 2));
    PutOnClipboard("X\tY\tZ");
    systemGrid->SetGridCursor(0, 2);
    window->GetEventHandler()->ProcessEvent(paste);
    systemGrid->SelectRow(0);
    window->GetEventHandler()->ProcessEvent(remove);
    EXPECT_EQ(before, systemGrid->GetCellValue(0, 2));
    rstest::PumpEvents();
    EXPECT_TRUE(SaveWindowShot(window, "symbol_system_table.png"));
}

TEST_F(ReferenceViewsTest, TypedSymbolShowsInTheLadderView) {
    CSymbolTabMrg* symbols = doc->GetSymbolTabMrg();
    if (symbols->GetTableCount() == 0) symbols->Reset();
    SetMainNetworks({{"I0.0 (Q0.0)"}});
    // The ladder view is opened before the symbol is typed, so it has to pick up a change made
    // while it is open.
    doc->GetLadderManager()->ShowAllInLadderView(nullptr);
    auto* window = OpenSymbolWindow();
    ASSERT_NE(nullptr, window);
    CSymbolCanvas* grid = window->GetSelectedPage()->GetCanvas();
    TypeInto(grid, 0, 2, "I0.0");
    TypeInto(grid, 0, 3, "StartButton");
    EXPECT_EQ(wxString("StartButton"), symbols->FindSymbol("I0.0")->GetSymbol());
    wxAuiMDIChildFrame* ladder = frame->FindChildFrame("ld");
    ASSERT_NE(nullptr, ladder);
    frame->ActivateChildFrame(ladder);
    rstest::PumpEvents();
    // The assertions cover only the model and the window; how the symbol is drawn is left to the
    // picture.
    EXPECT_TRUE(SaveWindowShot(ladder, "symbol_in_ladder_view.png"));
}


// Sends the key straight to the grid's handlers, so the result does not depend on which window has
// the keyboard focus.
void PressKey(wxGrid* grid, int key, bool ctrl = false) {
    wxKeyEvent down(wxEVT_KEY_DOWN);
    down.m_keyCode = key;
    down.SetControlDown(ctrl);
    down.SetEventObject(grid);
    grid->GetEventHandler()->ProcessEvent(down);
}

TEST_F(ReferenceViewsTest, SymbolGridKeys) {
    auto* window = OpenSymbolWindow();
    ASSERT_NE(nullptr, window);
    CSymbolCanvas* grid = window->GetSelectedPage()->GetCanvas();
    // Each row gets its own number in the address, so the rows that survive a deletion can be
    // recognised.
    for (int r = 0; r < 5; ++r) TypeInto(grid, r, 2, wxString::Format("M0.%d", r));

    // Delete with rows selected deletes them; without a selection it empties the cursor cell.
    grid->SelectRow(1);
    grid->SelectRow(3, true);
    PressKey(grid, WXK_DELETE);
    // Rows 1 and 3 go and the rest close up: M0.0, M0.2 and M0.4 now stand in rows 0 to 2.
    ASSERT_EQ(3, grid->GetNumberRows());
    EXPECT_EQ(wxString("M0.0"), grid->GetCellValue(0, 2));
    EXPECT_EQ(wxString("M0.2"), grid->GetCellValue(1, 2));
    EXPECT_EQ(wxString("M0.4"), grid->GetCellValue(2, 2));
    grid->SetGridCursor(1, 2);
    PressKey(grid, WXK_DELETE);
    EXPECT_EQ(3, grid->GetNumberRows());
    EXPECT_EQ(wxString(), grid->GetCellValue(1, 2));

    // Esc clears the selection; Ctrl+End and Ctrl+Home go to the last and first cells.
    grid->SelectRow(0);
    PressKey(grid, WXK_ESCAPE);
    EXPECT_FALSE(grid->IsSelection());
    PressKey(grid, WXK_END, true);
    // Three rows and five columns are left, so the last cell is row 2, column 4.
    EXPECT_EQ(2, grid->GetGridCursorRow());
    EXPECT_EQ(4, grid->GetGridCursorCol());
    PressKey(grid, WXK_HOME, true);
    EXPECT_EQ(0, grid->GetGridCursorRow());
    EXPECT_EQ(0, grid->GetGridCursorCol());
}

// The grid's own row calls keep its row count with the table's: a row after the last is an
// append, and a delete past the end removes, and tells the grid of, only the rows that exist.
TEST_F(ReferenceViewsTest, SymbolGridRowCallsKeepTheGridAndTableInStep) {
    auto* window = OpenSymbolWindow();
    ASSERT_NE(nullptr, window);
    CSymbolTable* table = window->GetSelectedPage()->GetSymbolTable();
    CSymbolCanvas* grid = window->GetSelectedPage()->GetCanvas();
    // Compares the grid's own count and the table's symbols with the same number, since either
    // could drift without the other.
    auto inStep = [&](int rows) {
        EXPECT_EQ(rows, grid->GetNumberRows());
        EXPECT_EQ(static_cast<size_t>(rows), table->Symbols().size());
    };
    for (int r = 0; r < 5; ++r) TypeInto(grid, r, 2, wxString::Format("M0.%d", r));

    // With five rows the last valid insert position is 4. Position 5 is refused and nothing
    // changes; AppendRows is the way to add at the end.
    EXPECT_FALSE(grid->InsertRows(5, 1));
    inStep(5);
    EXPECT_TRUE(grid->InsertRows(4, 1));
    inStep(6);
    // Inserting at row 4 leaves an empty row there and moves M0.4 to row 5.
    EXPECT_EQ(wxString(), grid->GetCellValue(4, 2));
    EXPECT_EQ(wxString("M0.4"), grid->GetCellValue(5, 2));
    EXPECT_TRUE(grid->AppendRows(2));
    inStep(8);
    // The cursor is placed on a row about to be deleted, to check that it ends up on one that
    // still exists.
    grid->SetGridCursor(7, 2);
    // Ten rows are asked for from row 5, but only rows 5 to 7 exist, so 8 - 3 = 5 remain and M0.4
    // goes with them.
    EXPECT_TRUE(grid->DeleteRows(5, 10));
    inStep(5);
    EXPECT_EQ(wxString("M0.3"), grid->GetCellValue(3, 2));
    EXPECT_LT(grid->GetGridCursorRow(), 5);
    rstest::PumpEvents();
    EXPECT_TRUE(SaveWindowShot(window, "symbol_rows_after_delete_past_end.png"));
}


TEST_F(ReferenceViewsTest, AcceptedOptionsRecolourTheOpenPages) {
    CSymbolTabMrg* symbols = doc->GetSymbolTabMrg();
    if (symbols->GetTableCount() == 0) symbols->Reset();
    SetMainNetworks({{"I0.0 (Q0.0)"}});
    ActivateNode(BrowKind::kCrossReference);
    ASSERT_TRUE(Compile());
    auto* window = OpenSymbolWindow();
    ASSERT_NE(nullptr, window);
    // The colours are changed in the draw kit itself and reach the open pages only through
    // ApplyOptions.
    kit_->colours[COLOR_ID_Block_Cross] = RsColour(200, 0, 0);
    kit_->colours[COLOR_ID_Symbols] = RsColour(0, 0, 200);
    frame->views.ApplyOptions(doc.get());
    rstest::PumpEvents();
    EXPECT_EQ(wxColour(200, 0, 0), Grid(0)->GetCellTextColour(0, 1));
    EXPECT_EQ(2, Grid(0)->GetNumberRows());  // the lists stay as they were
    // The symbol page is checked too, with a colour of its own, so mixing up the two colour
    // entries would show.
    EXPECT_EQ(wxColour(0, 0, 200), window->GetSelectedPage()->GetCanvas()->GetCellTextColour(0, 3));
}

}  // namespace
