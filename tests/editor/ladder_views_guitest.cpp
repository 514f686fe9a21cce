// The ladder views under a display: a project with every element kind of the instruction table
// opens, every block paints as a ladder diagram in its tab (one picture per block), the ladder
// and instruction-list views select each other's pages without looping, the instruction list
// follows a compilation, and the workspace's project tree and the options dialog work as a user
// drives them.
#include "base/text.h"
#include "ladderview/elem_draw_util.h"
#include "ladderview/ladder_geometry.h"
#include "ladderview/ui/dc_painter.h"
#include "editor/ui/find_replace_dlg.h"
#include "editor/ui/ladder_canvas.h"
#include "editor/ui/ladder_tabs.h"
#include "editor/ui/mnemonic_view.h"
#include "editor/ui/option_dlg.h"
#include "ladderview/ui/view_host.h"
#include "editor/ui/workspace.h"
#include "gui/core/command_ids.h"
#include "gui/widgets/child_frame.h"
#include "model/document_observer.h"
#include "model/instruction_table.h"
#include "model/ladder.h"
#include "model/ladder_doc.h"
#include "model/gbk_text.h"
#include "model/ladder_manager.h"
#include "model/model_services.h"
#include "model/project_host.h"
#include "model/rung.h"
#include "model/text_metrics.h"
#include "support/fake_prompt.h"
#include "support/layout_check.h"
#include "support/screen_shot.h"
#include "support/test_support.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>
#include <wx/grid.h>
#include <wx/image.h>
#include <wx/aui/tabmdi.h>
#include <wx/clrpicker.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/spinctrl.h>
#include <wx/testing.h>
#include <wx/uiaction.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// A main window for the views: the model services, the document's observer and the views' host
// in one frame.
class ViewsFrame : public wxAuiMDIParentFrame,
                   public IProjectHost,
                   public ITextMetrics,
                   public IDocumentObserver,
                   public ILadderViewHost {
public:
    // Installs the frame as the model's project and metrics service and as the views' host,
    // keeping what was there for the destructor. GetDrawKit() is dereferenced here, so a kit must
    // be set before a frame is built; SetUp keeps that order.
    ViewsFrame() : wxAuiMDIParentFrame(nullptr, wxID_ANY, "views", wxPoint(0, 0), wxSize(1200, 900)) {
        ModelServices services;
        services.project = this;
        services.metrics = this;
        previousModel_ = SetModelServices(services);
        previousView_ = SetLadderViewHost(this);
        // The line height is measured once with the kit's element font and then served from
        // lineHeight_, while GetTextWidth measures on each call. A later change of the element
        // font would therefore not reach GetLineHeight.
        wxClientDC dc(this);
        dc.SetFont(ToWxFont(GetDrawKit()->elementFont));
        lineHeight_ = dc.GetTextExtent("A").y;
    }
    // Puts the previous services and host back, so the globals do not keep pointing at a deleted
    // frame. This runs when the window is really deleted, which for a top-level window is after
    // Destroy() and some event handling.
    ~ViewsFrame() override {
        SetModelServices(previousModel_);
        SetLadderViewHost(previousView_);
    }

    // IProjectHost, ITextMetrics.
    CLadderDoc* GetDocument() const override { return doc; }
    int GetLineHeight() const override { return lineHeight_; }
    int GetTextWidth(const wxString& text) const override {
        // wxClientDC takes a non-const window, hence the cast in this const method; measuring text
        // leaves the frame as it was.
        wxClientDC dc(const_cast<ViewsFrame*>(this));
        dc.SetFont(ToWxFont(GetDrawKit()->elementFont));
        return dc.GetTextExtent(text).x;
    }

    // IDocumentObserver: the views follow the project.
    void OnDocumentChanged(CLadderDoc&, const DocumentEvent& e) override {
        // Turns document events into view calls. The two Show cases count themselves first, which
        // lets a test tell one request from a ping-pong between the two views; the event's value
        // is passed on as a yes/no flag.
        switch (e.change) {
        case DocumentChange::ShowBlockInLadder:
            ++ladderShows;
            ::ShowBlockInLadderView(e.block, e.value != 0);
            break;
        case DocumentChange::ShowBlockInMnemonic:
            ++mnemonicShows;
            ::ShowBlockInMnemonicView(e.block, e.value != 0);
            break;
        case DocumentChange::ProgramModified: NotifyLadderWorkWindow(14); break;
        case DocumentChange::BlockViewsClosing:
            CloseChildFrame("mon");
            // The code has to reach the ladder window before the next line closes it, because
            // NotifyLadderWorkWindow looks the window up and does nothing once it is gone.
            NotifyLadderWorkWindow(15);
            CloseChildFrame("ld");
            break;
        case DocumentChange::SymbolPagesClosed: CloseChildFrame("symbol"); break;
        case DocumentChange::ContentsDeleted:
            // The block views "mon" and "ld" are not in this list; they are closed by
            // BlockViewsClosing above.
            for (const char* child : {"symbol", "status", "cross", "memory"}) CloseChildFrame(child);
            break;
        default: break;
        }
    }
    CladderInfo* GetShownBlock(BlockView view) const override {
        return view == BlockView::Ladder ? ::GetLadderViewBlock() : ::GetMnemonicViewBlock();
    }
    void NotifyLadderWorkWindow(int code) {
        // Asks for the existing window with false and accepts null, so a notification with no
        // ladder window open is simply dropped.
        if (CLadderWorkTabFram* w = GetLadderWorkWindow(false)) w->OnBlockNotify(code);
    }
    void CloseChildFrame(const wxString& name) {
        // A name without an open child is ignored, so the event handler can close windows without
        // asking first which are open.
        if (wxAuiMDIChildFrame* child = FindChildFrame(name)) child->Close();
    }

    // ILadderViewHost.
    wxAuiMDIChildFrame* FindChildFrame(const wxString& name) const override { return FindNamedChildFrame(*this, name); }
    void ActivateChildFrame(wxWindow* child) override { ActivateChildFrameOf(*this, child); }
    wxWindow* GetActiveChildFrame() const override { return GetActiveChild(); }
    wxAuiMDIChildFrame* CreateLadderView() override {
        // The new child belongs to this frame as its wx parent, so the caller does not delete it.
        return new CLadderWorkTabFram(this, wxID_ANY, wxString::FromUTF8("Ladder View 梯形图"));
    }
    wxAuiMDIChildFrame* CreateStlView() override {
        return new CMonWorkTabFrame(this, wxID_ANY, wxString::FromUTF8("STL View 指令表"));
    }
    void ShowEditPosition(int network, int row, int column) override {
        // Keeps the last reported position as "network row column", so that a test can compare it
        // as one string, such as "1 0 1".
        position = wxString::Format("%d %d %d", network, row, column);
    }
    bool IsMonitoring() const override { return monitoring; }

    // Not owned. The fixture sets it by hand, and GetDocument hands it to the model, so it must
    // follow each change of the open document.
    CLadderDoc* doc = nullptr;
    // What the views get from IsMonitoring(). The draw kit has a monitoring flag of its own, and
    // setting one does not set the other.
    bool monitoring = false;
    // Number of ShowBlockInLadder events seen, together with mnemonicShows the proof that the
    // views do not answer each other endlessly. Tests zero both before the action they measure.
    int ladderShows = 0;
    int mnemonicShows = 0;
    wxString position;

private:
    ModelServices previousModel_;
    ILadderViewHost* previousView_ = nullptr;
    // The starting value is replaced in the constructor by the measured height.
    int lineHeight_ = 14;
};

// Gives a cell its kind and then resets its parameters, in that order, so the reset works on the
// new kind. Wires and box continuation cells in BoxNetwork get SetKind alone.
void Place(CElement* e, int kind) {
    e->SetKind(kind);
    e->ResetParams();
}

// One network per call: every row starts at the rail with a contact; the output column holds
// the given output element, a multi-row box getting its continuation cells below.
class ProjectBuilder {
public:
    // Keeps a reference to the document, which must outlive the builder.
    explicit ProjectBuilder(CLadderDoc& doc) : doc_(doc) {}

    // Places the contacts in row 0 from column 0 on and the coil in column 6. Contacts beyond the
    // fifth are dropped, so columns 5 and 6 stay free of them; BuildEveryKind passes at most
    // three.
    void ContactNetwork(const std::vector<int>& contacts, int coil) {
        CRung* r = NewRung(1);
        for (size_t i = 0; i < contacts.size() && i < 5; ++i) Place(r->GetElementAt(0, static_cast<int>(i)), contacts[i]);
        Place(r->GetElementAt(0, 6), coil);
    }

    // Builds a box with as many rows as its inputs or operands need. With several inputs, 3 inputs
    // and 5 operands give 5 rows: rows 0 to 2 get a contact and wires, rows 1 and 2 end in
    // BOX_INPUT, and rows 3 and 4 are empty and end in BOX_FILL. A box without several inputs
    // takes one row.
    void BoxNetwork(int box) {
        int rows = 1;
        if (HasSeveralInputs(box))
            rows = std::max({GetElementInputCountChecked(box), GetInstructionOperandCount(box), 1});
        // Eight rows at most, which NewRung counts as 30 + 8 * 50 = 430, so even the tallest box
        // stays within its limit of 760 for a block.
        rows = std::min(rows, 8);
        CRung* r = NewRung(rows);
        for (int row = 0; row < rows; ++row) {
            // Row 0 counts as an input row even if the table gives the box no inputs, so the
            // network still starts with a contact.
            const bool input = row == 0 || row < GetElementInputCountChecked(box);
            if (input) Place(r->GetElementAt(row, 0), ElementKind::CONTACT_NO);
            for (int c = 1; c < 6; ++c) r->GetElementAt(row, c)->SetKind(input ? ElementKind::WIRE : ElementKind::EMPTY);
            // The output column of the lower rows holds continuation cells, while the box itself
            // goes into row 0 once the loop is done.
            if (row > 0) r->GetElementAt(row, 6)->SetKind(input ? ElementKind::BOX_INPUT : ElementKind::BOX_FILL);
        }
        Place(r->GetElementAt(0, 6), box);
    }

private:
    // Returns a rung with the wanted number of rows, moving on to another block when the current
    // one is full. A one-row network counts as 80, so nine of them (720) share a block and the
    // tenth would make 800, over 760, and starts the next block.
    CRung* NewRung(int rows) {
        CladderManager* m = doc_.GetLadderManager();
        const int height = 30 + rows * 50;
        if (block_ == nullptr || used_ + height > 760) {
            // Blocks are filled in the order main block, first interrupt, then subroutines. The
            // first two are taken from the document as they are, so it must already contain them,
            // as it does after OnNewDocument in OpenEveryKindProject.
            block_ = nextBlock_ == 0 ? m->MainBlocks()[0].get() : nextBlock_ == 1 ? m->Interrupts()[0].get()
                                                                                 : NextSubroutine(m);
            ++nextBlock_;
            used_ = 0;
            first_ = true;
        }
        used_ += height;
        CLadder* ladder = block_->GetLadder();
        // The first network in a block uses the rung that its ladder already has; appending there
        // too would leave an empty network on top.
        if (!first_) ladder->AppendRungs(1);
        first_ = false;
        CRung* r = ladder->Rungs().back();
        // The rung is expected to start with one row, so rows - 1 more give the wanted height.
        if (rows > 1) r->InsertRows(r->GetElementAt(0, 0), true, rows - 1);
        // Rungs were appended, so the network numbers are brought up to date before the rung is
        // handed out.
        ladder->RenumberRungs();
        return r;
    }
    // Uses up the subroutines the document already has before it creates more. sbrUsed_ goes up on
    // both paths, so a block created here is not handed out a second time.
    CladderInfo* NextSubroutine(CladderManager* m) {
        if (sbrUsed_ < static_cast<int>(m->Subroutines().size())) return m->Subroutines()[sbrUsed_++].get();
        CladderInfo* b = m->CreateBlock(kBlockSubroutine);
        // A created block gets its ladder here, because NewRung goes straight on to GetLadder()
        // and appends to or fills its rungs.
        b->CreateLadder();
        ++sbrUsed_;
        return b;
    }

    CLadderDoc& doc_;
    // The block being filled, owned by the document's manager; null until the first network.
    CladderInfo* block_ = nullptr;
    // Number of blocks started so far, which selects main, interrupt or subroutine for the next
    // one.
    int nextBlock_ = 0;
    int sbrUsed_ = 0;
    // Estimated height of the networks already in block_, in the same measure as the limit of 760;
    // it is not taken from a real layout.
    int used_ = 0;
    // True until the current block has received its first network.
    bool first_ = true;
};

// Every instruction kind and a subroutine call, spread over blocks that each fit one screen.
void BuildEveryKind(CLadderDoc& doc) {
    ProjectBuilder b(doc);
    std::vector<int> contacts;
    for (int k = ElementKind::FIRST_CONTACT; k <= ElementKind::LAST_CONTACT; ++k) contacts.push_back(k);
    int coil = ElementKind::FIRST_COIL;
    // Three contacts go into one network, the last group taking what is left: 10 contacts would
    // give groups of 3, 3, 3 and 1.
    for (size_t i = 0; i < contacts.size(); i += 3) {
        std::vector<int> group(contacts.begin() + i, contacts.begin() + std::min(contacts.size(), i + 3));
        // Each group also uses up one coil kind. When the coils run out first, the remaining
        // contact groups end in a plain OUT; when the contacts run out first, the loop below gives
        // each leftover coil its own network.
        b.ContactNetwork(group, coil <= ElementKind::LAST_COIL ? coil++ : ElementKind::OUT);
    }
    while (coil <= ElementKind::LAST_COIL) b.ContactNetwork({ElementKind::CONTACT_NO}, coil++);
    for (int k = ElementKind::FIRST_BOX; k <= ElementKind::LAST_BOX; ++k) b.BoxNetwork(k);
    // The call kind is added by itself because the loop over FIRST_BOX to LAST_BOX is not relied
    // on to reach it.
    b.BoxNetwork(ElementKind::FIRST_CALL);
}

// Gives each test a draw kit, a visible frame and, through one of the Open functions, a document.
// The frame is a raw pointer that wx deletes, the document belongs to the fixture, and the two
// refer to each other, so TearDown takes them apart in a fixed order.
class LadderViewsTest : public ::testing::Test {
protected:
    void SetUp() override {
        kit_ = std::make_unique<CElemDrawUtil>();
        kit_->RefreshSystemColours(LoadSystemColours());
        // The kit is registered before the frame is created, since the frame's constructor already
        // measures text with the kit's font. The fixture stays the owner; the global gets a plain
        // pointer.
        SetDrawKit(kit_.get());
        frame = new ViewsFrame;
        frame->Show();
    }
    // Closes the views while document, frame and kit still exist, then unsubscribes the frame so
    // that the document's end cannot notify it. The document goes after the frame, whose doc
    // pointer refers to it, and the kit is unregistered last because painting and measuring use
    // it.
    void TearDown() override {
        if (doc) {
            doc->GetLadderManager()->CloseAllViews();
            doc->Unsubscribe(frame);
        }
        rstest::PumpEvents();
        frame->Destroy();
        // Destroy() on a top-level window puts the deletion off to event handling, so events are
        // pumped here to have the frame gone before its document is released.
        rstest::PumpEvents();
        doc.reset();
        SetDrawKit(nullptr);
    }
    // Builds the project, saves it, and opens the saved file as the frame's project.
    void OpenEveryKindProject() {
        // A temporary document is used for building, so what the tests see has been through saving
        // and loading and not just through memory.
        CLadderDoc built;
        built.Subscribe(frame);
        // The frame must name the document that is being built, because the model's services reach
        // the project through GetDocument().
        frame->doc = &built;
        ASSERT_TRUE(built.OnNewDocument());
        BuildEveryKind(built);
        path_ = dir_.File("every_kind.rgx");
        ASSERT_TRUE(built.OnSaveDocument(path_));
        // Cleared before the second document is constructed, so that nothing takes the built one
        // for the current project in between.
        frame->doc = nullptr;
        doc = std::make_unique<CLadderDoc>();
        doc->Subscribe(frame);
        frame->doc = doc.get();
        ASSERT_TRUE(doc->OnOpenDocument(path_));
    }
    // A new project as the frame's project.
    void OpenNewProject() {
        doc = std::make_unique<CLadderDoc>();
        doc->Subscribe(frame);
        frame->doc = doc.get();
        ASSERT_TRUE(doc->OnNewDocument());
    }
    CLadderWorkTabFram* Ladder() { return GetLadderWorkWindow(false); }
    // Shows the block in the ladder window and opens the find dialog with the window's find command.
    CladderFindReplaceDialog* OpenFindDialog(CladderInfo* block) {
        doc->GetLadderManager()->ShowAllInLadderView(block);
        rstest::PumpEvents();
        // Null means that no ladder window came up, or, from the cast below, that the window has
        // no find dialog of this class. Callers assert on the result before using it.
        if (Ladder() == nullptr) return nullptr;
        wxCommandEvent find(wxEVT_MENU, CMD_FIND);
        Ladder()->ProcessWindowEvent(find);
        return dynamic_cast<CladderFindReplaceDialog*>(Ladder()->GetFindDialog());
    }

    // Deleted by wx after TearDown's Destroy(), hence not held in a smart pointer.
    ViewsFrame* frame = nullptr;
    std::unique_ptr<CLadderDoc> doc;
    wxString path_;

private:
    std::unique_ptr<CElemDrawUtil> kit_;
    // The temporary directory of the saved project; as a member it lives as long as the test that
    // works on the opened file.
    rstest::TempDir dir_;
};

// The user presses "Reset All默认" and then OK.
class ResetAndOk : public wxExpectModalBase<COptionDlg> {
public:
    ResetAndOk() = default;

protected:
    // wx calls this in place of the modal loop, and its return value becomes the dialog's result.
    // No OK button is really pressed, so both pages are applied by hand after the reset.
    int OnInvoked(COptionDlg* dialog) const override {
        wxCommandEvent reset(wxEVT_BUTTON, 5999);
        dialog->GetEventHandler()->ProcessEvent(reset);
        dialog->GetColoursPage()->Apply();  // what OK does before the dialog ends
        dialog->GetLadderPage()->Apply();
        return wxID_OK;
    }
};

TEST_F(LadderViewsTest, EveryElementKindOpensAndPaintsAsALadderDiagram) {
    OpenEveryKindProject();
    CladderManager* m = doc->GetLadderManager();
    m->ShowAllInLadderView(nullptr);
    CLadderWorkTabFram* ld = Ladder();
    ASSERT_NE(ld, nullptr);
    // One page per block, whatever number of blocks the builder needed.
    ASSERT_EQ(static_cast<int>(ld->GetNotebook()->GetPageCount()), m->GetBlockCount());
    ld->Maximize();
    rstest::PumpEvents();
    int index = 0;
    // The ASSERT macros return from this lambda and not from the test, so a block that fails does
    // not keep the following ones from being shown.
    m->ForEachBlock([&](CladderInfo* block) {
        CLadderTabFrame* tab = ld->ShowBlock(block, true);
        ASSERT_EQ(ld->GetCurrentTab(), tab);
        // Lets the canvas paint before the picture is taken; the layout checks below rest on that
        // paint as well.
        rstest::PumpEvents();
        CLadderCanvas* canvas = tab->GetEditorCanvas();
        ASSERT_NE(canvas, nullptr);
        // The running number keeps the pictures in block order and their file names distinct.
        EXPECT_TRUE(SaveWindowShot(canvas, wxString::Format("ladder_block_%02d_%s.png", index++, block->GetBlockId())
                                               .ToStdString()));
        // The first paint measured the block and set its scroll range.
        EXPECT_FALSE(canvas->IsLayoutPending());
        int unitX = 0, unitY = 0;
        canvas->GetScrollPixelsPerUnit(&unitX, &unitY);
        // One vertical scroll step is 50 pixels, the same figure NewRung counts for a row.
        EXPECT_EQ(unitY, 50);
        CRung* first = block->GetLadder()->GetFirstRung();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->GetColumn(0)->GetX(), 60);
    });
}

TEST_F(LadderViewsTest, ClickOnACellMakesItCurrentAndShowsItsPosition) {
    OpenEveryKindProject();
    doc->GetLadderManager()->ShowAllInLadderView(nullptr);
    rstest::PumpEvents();
    CLadderTabFrame* tab = Ladder()->GetCurrentTab();
    ASSERT_NE(tab, nullptr);
    CLadderCanvas* canvas = tab->GetEditorCanvas();
    // The cell's coordinates are read next, so the canvas gets another chance to paint and lay out
    // its block first.
    rstest::PumpEvents();
    CElement* cell = tab->GetLadder()->GetFirstRung()->GetElementAt(0, 1);
    // Cell positions are in the coordinates of the whole diagram; CalcScrolledPosition turns them
    // into window coordinates for the current scroll offset. The 10 and 20 move the point from the
    // cell's corner to its inside.
    const wxPoint p = canvas->CalcScrolledPosition(wxPoint(cell->GetColumnX() + 10, cell->GetCellTop() + 20));
    wxUIActionSimulator sim;
    sim.MouseMove(canvas->ClientToScreen(p));
    // A simulated move arrives with a delay, and the click lands wherever the pointer is at that
    // moment, so the test waits for the pointer before it presses.
    ASSERT_TRUE(rstest::PumpUntil([&] { return wxGetMousePosition() == canvas->ClientToScreen(p); }, "the pointer arrives"));
    sim.MouseClick();
    EXPECT_TRUE(rstest::PumpUntil([&] { return tab->GetBlock()->GetCurrentElement() == cell; }, "the click makes the cell current"));
    EXPECT_EQ(tab->GetBlock()->GetCurrentElement(), cell);
    EXPECT_TRUE(cell->IsSelected());
    // The network is reported counting from 1, row and column counting from 0: network 1, row 0,
    // column 1 for the cell picked above.
    EXPECT_EQ(frame->position, "1 0 1");
    EXPECT_TRUE(SaveWindowShot(canvas, "ladder_current_cell.png"));
}

TEST_F(LadderViewsTest, TabsFollowEachOtherWithoutLooping) {
    OpenEveryKindProject();
    CladderManager* m = doc->GetLadderManager();
    m->ShowAllInLadderView(nullptr);
    m->ShowAllInMnemonicView(nullptr);
    rstest::PumpEvents();
    CLadderWorkTabFram* ld = Ladder();
    CMonWorkTabFrame* mon = GetMnemonicWorkWindow(false);
    ASSERT_NE(ld, nullptr);
    ASSERT_NE(mon, nullptr);
    CladderInfo* target = m->Subroutines()[0].get();

    // A click on a ladder tab: the instruction-list view selects the same block, once.
    auto* tabPage = dynamic_cast<CLadderTabFrame*>(target->GetLadderPage(0));
    ASSERT_NE(tabPage, nullptr);
    wxAuiTabCtrl* tabs = nullptr;
    int idx = -1;
    ASSERT_TRUE(ld->GetNotebook()->FindTab(tabPage, &tabs, &idx));
    // Opening both views may already have raised show events, so the counters start again right
    // before the click.
    frame->mnemonicShows = frame->ladderShows = 0;
    // Stands in for the mouse: the event is sent to the tab strip, from which the notebook handles
    // it as a click. The index is the one within that strip, and the notebook finds the strip
    // through the event object, so both must come from the same FindTab call.
    wxAuiNotebookEvent click(wxEVT_AUINOTEBOOK_PAGE_CHANGING, tabs->GetId());
    click.SetSelection(idx);
    click.SetEventObject(tabs);
    tabs->GetEventHandler()->ProcessEvent(click);
    rstest::PumpEvents();
    EXPECT_EQ(ld->GetCurrentTab()->GetBlock(), target);
    ASSERT_NE(mon->GetCurrentPage(), nullptr);
    EXPECT_EQ(mon->GetCurrentPage()->GetBlock(), target);
    // One request to the other view and none back: the selection made on request must not raise a
    // request of its own.
    EXPECT_EQ(frame->mnemonicShows, 1);
    EXPECT_EQ(frame->ladderShows, 0);

    // And back from the instruction-list view.
    CladderInfo* mainBlock = m->MainBlocks()[0].get();
    auto* page = dynamic_cast<CMnemonicTabFrame*>(mainBlock->GetMnemonicPage(0));
    ASSERT_TRUE(mon->GetNotebook()->FindTab(page, &tabs, &idx));
    wxAuiNotebookEvent back(wxEVT_AUINOTEBOOK_PAGE_CHANGING, tabs->GetId());
    back.SetSelection(idx);
    back.SetEventObject(tabs);
    tabs->GetEventHandler()->ProcessEvent(back);
    rstest::PumpEvents();
    EXPECT_EQ(mon->GetCurrentPage()->GetBlock(), mainBlock);
    EXPECT_EQ(ld->GetCurrentTab()->GetBlock(), mainBlock);
    // The counters were not reset for the way back, so the one ladder show is new, and the one
    // instruction-list show is still that of the first click.
    EXPECT_EQ(frame->ladderShows, 1);
    EXPECT_EQ(frame->mnemonicShows, 1);
}

TEST_F(LadderViewsTest, InstructionListFollowsCompilationAndLastPageClosesTheView) {
    OpenEveryKindProject();
    CladderManager* m = doc->GetLadderManager();
    CladderInfo* block = m->MainBlocks()[0].get();
    block->ShowInMnemonicView(true);
    CMonWorkTabFrame* mon = GetMnemonicWorkWindow(false);
    ASSERT_NE(mon, nullptr);
    CMnemonicTabFrame* page = mon->GetCurrentPage();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->GetCanvas()->GetValue().empty());  // never compiled
    // A reference into the ladder's own result, so the assignment below plants a known listing
    // without running the compiler.
    std::vector<wxString>& lines = block->GetLadder()->CompileResult().lines;
    lines = {"NETWORK 1", "LD     I0.0", "=      Q0.0"};
    page->SetBlock(block);  // what a compilation does to the block's pages
    // Each line ends in a line break, the last one included.
    EXPECT_EQ(page->GetCanvas()->GetValue(), "NETWORK 1\nLD     I0.0\n=      Q0.0\n");
    mon->Maximize();
    EXPECT_TRUE(SaveWindowShot(mon, "instruction_list_view.png"));

    // This block's page is the sole one in the view, as no other block was shown there, so
    // detaching it empties the window. It closes with some delay, hence the wait.
    block->DetachViews();
    EXPECT_TRUE(rstest::PumpUntil([&] { return GetMnemonicWorkWindow(false) == nullptr; }, "the instruction-list view closes"));
    EXPECT_EQ(GetMnemonicWorkWindow(false), nullptr);
}

TEST_F(LadderViewsTest, ClosingTheLastLadderPageKeepsTheWindowAndMonitorOffKeepsTheEditor) {
    OpenEveryKindProject();
    CladderInfo* block = doc->GetLadderManager()->MainBlocks()[0].get();
    block->ShowInLadderView(true);
    CLadderWorkTabFram* ld = Ladder();
    ASSERT_NE(ld, nullptr);
    CLadderTabFrame* tab = ld->GetCurrentTab();
    ASSERT_NE(tab, nullptr);
    tab->SwitchView(11);  // no monitor canvas is registered: the editor canvas stays
    EXPECT_NE(tab->GetEditorCanvas(), nullptr);
    block->DetachViews();
    rstest::PumpEvents();
    // In contrast to the instruction-list view, the ladder window outlives its last page: the same
    // window object is still found, now with no pages.
    ASSERT_EQ(Ladder(), ld);
    EXPECT_EQ(ld->GetNotebook()->GetPageCount(), 0u);
}

TEST_F(LadderViewsTest, WorkspaceShowsTheProjectTreeAndInsertsBlocks) {
    OpenEveryKindProject();
    // The workspace gets a top-level frame of its own rather than a place in the fixture's frame,
    // so the test must destroy it itself at the end.
    auto* top = new wxFrame(nullptr, wxID_ANY, "workspace", wxPoint(0, 0), wxSize(320, 600));
    auto* ws = new CWorkSpace(top, wxID_ANY, wxDefaultPosition, wxSize(300, 560));
    top->Show();
    TreeCtrlBrow* tree = ws->GetProjectTree();
    ASSERT_TRUE(ws->FillProjectTree());
    const wxTreeItemId root = tree->GetRootItem();
    ASSERT_TRUE(root.IsOk());
    EXPECT_EQ(tree->GetItemText(root), ProjectTreeModel::RootText(doc->GetPath(), doc->GetCpuType()));
    EXPECT_TRUE(tree->GetItemText(root).Contains("every_kind(CPU "));
    const wxTreeItemId blocks = tree->GetProgramBlocksNode();
    // With false just the direct children are counted, one for each block; nodes further down
    // would spoil the comparison with the block count.
    const size_t before = tree->GetChildrenCount(blocks, false);
    EXPECT_EQ(static_cast<int>(before), doc->GetLadderManager()->GetBlockCount());
    tree->Expand(blocks);

    // Insert a subroutine through the program blocks node's popup command.
    tree->SetCurrentItem(blocks);
    wxCommandEvent insert(wxEVT_MENU, 6085);
    tree->OnCommand(insert);
    rstest::PumpEvents();
    // The node is asked for again instead of reusing the earlier id, so the check does not depend
    // on the insertion leaving the old tree items in place.
    EXPECT_EQ(tree->GetChildrenCount(tree->GetProgramBlocksNode(), false), before + 1);
    ASSERT_NE(Ladder(), nullptr);  // the new block is shown in the ladder view
    top->Raise();
    EXPECT_TRUE(SaveWindowShot(top, "workspace_project_tree.png"));

    // The main block cannot be deleted; its Delete item is disabled.
    wxTreeItemIdValue cookie;
    const wxTreeItemId mainNode = tree->GetFirstChild(tree->GetProgramBlocksNode(), cookie);
    tree->SetCurrentItem(mainNode);
    wxUpdateUIEvent update(6092);
    tree->OnUpdateCommand(update);
    // GetSetEnabled() shows that a handler answered at all. Without this check an unhandled
    // command could not be told from one that was deliberately disabled.
    EXPECT_TRUE(update.GetSetEnabled());
    EXPECT_FALSE(update.GetEnabled());
    top->Destroy();
}

// At the width the workspace asks for, every fixed label of the project tree shows whole, with the
// default font and with the one of a Chinese desktop; a narrower pane scrolls sideways to them.
TEST_F(LadderViewsTest, WorkspaceLabelsShowWholeAndANarrowPaneScrollsSideways) {
    OpenEveryKindProject();
    const struct {
        bool chinese;
        const char* shot;
    } fonts[] = {{false, "workspace_labels"}, {true, "workspace_labels_zh"}};
    for (const auto& row : fonts) {
        SCOPED_TRACE(row.shot);
        auto* top = new wxFrame(nullptr, wxID_ANY, "workspace", wxPoint(0, 0), wxSize(200, 400));
        auto* ws = new CWorkSpace(top, wxID_ANY);
        TreeCtrlBrow* tree = ws->GetProjectTree();
        // The font is set before the tree is filled and before GetLabelsWidth() is asked, so the
        // width is computed for the font that will be drawn.
        if (row.chinese) tree->SetFont(rstest::ChineseDesktopFont());
        ASSERT_TRUE(ws->FillProjectTree());
        top->SetClientSize(ws->GetLabelsWidth(), 400);
        top->Show();
        rstest::PumpEvents();
        wxTreeItemIdValue cookie;
        // Walks the root's direct children, which are the fixed labels; the cookie carries the
        // position between the calls.
        for (wxTreeItemId item = tree->GetFirstChild(tree->GetRootItem(), cookie); item.IsOk();
             item = tree->GetNextChild(tree->GetRootItem(), cookie)) {
            wxRect text;
            // With true the rectangle covers the label text alone. The call fails for an item that
            // is not visible, which is why its result is asserted.
            ASSERT_TRUE(tree->GetBoundingRect(item, text, true));
            // GetRight() is the last pixel inside the rectangle, so in a client area 200 wide a
            // label may reach pixel 199 at most.
            EXPECT_LE(text.GetRight(), tree->GetClientSize().x - 1) << tree->GetItemText(item);
        }
        EXPECT_TRUE(SaveWindowShot(top, std::string(row.shot) + ".png"));

        top->SetClientSize(120, 400);
        rstest::PumpEvents();
        EXPECT_GT(tree->GetVirtualSize().x, tree->GetClientSize().x);
        EXPECT_TRUE(tree->HasScrollbar(wxHORIZONTAL));
        // A scrollbar can exist without having anywhere to go; a range larger than the thumb shows
        // that there is something to scroll to.
        EXPECT_GT(tree->GetScrollRange(wxHORIZONTAL), tree->GetScrollThumb(wxHORIZONTAL));
        EXPECT_TRUE(SaveWindowShot(top, std::string(row.shot) + "_narrow.png"));
        top->Destroy();
        rstest::PumpEvents();
    }
}

TEST_F(LadderViewsTest, OptionsDialogChangesTheKitOnlyOnOk) {
    CElemDrawUtil* kit = GetDrawKit();
    // A width other than the 140 that Reset All gives, so a reset that reached the kit would show.
    kit->widths[3] = 150;
    kit->ApplySettings();
    {
        // Shown without a modal loop, so the test can go on and work its controls directly.
        COptionDlg dialog(frame, wxID_ANY, "Options...");
        dialog.Show();
        COptionPanelLadder* page = dialog.GetLadderPage();
        // The user picks "box" in the kind list, wherever the focus is: the spin shows the box
        // range and width.
        page->GetKindList()->SetSelection(3);
        // SetSelection() from code raises no event, so the one a user's choice would send is made
        // by hand; without it the spin control would not follow.
        wxCommandEvent select(wxEVT_LISTBOX, page->GetKindList()->GetId());
        select.SetEventObject(page->GetKindList());
        select.SetInt(3);
        page->GetKindList()->GetEventHandler()->ProcessEvent(select);
        EXPECT_EQ(page->GetWidthSpin()->GetMin(), 140);
        EXPECT_EQ(page->GetWidthSpin()->GetMax(), 200);
        EXPECT_EQ(page->GetWidthSpin()->GetValue(), 150);
        EXPECT_TRUE(SaveWindowShot(&dialog, "options_dialog_colours.png"));
        wxNotebook* book = dynamic_cast<wxNotebook*>(dialog.FindWindow("notebook"));
        ASSERT_NE(book, nullptr);
        book->SetSelection(1);
        EXPECT_TRUE(SaveWindowShot(&dialog, "options_dialog_ladder.png"));
        // Reset All, then Cancel: nothing reaches the kit.
        wxCommandEvent reset(wxEVT_BUTTON, 5999);
        dialog.GetEventHandler()->ProcessEvent(reset);
        // Reset All changes what the dialog shows, and the kit keeps 150 because neither page was
        // applied before the dialog goes out of scope.
        EXPECT_EQ(kit->widths[3], 150);
    }
    // A colour that Reset All does not produce, used to see whether a cancelled dialog left the
    // kit alone and a confirmed one changed it.
    kit->colours[COLOR_ID_Symbols] = RsColour(1, 2, 3);
    bool ok = true;
    // RunOptionsDialog is modal and would wait for a user; the expectation answers its dialog with
    // Cancel, which must come back as false.
    wxTEST_DIALOG(ok = RunOptionsDialog(frame), wxExpectDismissableModal<COptionDlg>(wxID_CANCEL));
    EXPECT_FALSE(ok);
    EXPECT_EQ(kit->colours[COLOR_ID_Symbols], RsColour(1, 2, 3));
    wxTEST_DIALOG(ok = RunOptionsDialog(frame), ResetAndOk());
    EXPECT_TRUE(ok);
    EXPECT_EQ(kit->widths[3], 140);
    EXPECT_EQ(kit->colours[COLOR_ID_Symbols], RsColour(128, 128, 255));
    // The kit holds this colour in a second place as well, and OK has to bring both up to date.
    EXPECT_EQ(kit->symbolText, RsColour(128, 128, 255));
    EXPECT_TRUE(kit->showSymbolNames);
}

namespace find_test {

// One cell of row 0 for Fill. A null operand leaves the parameters as the reset made them.
struct Cell {
    int column;
    int kind;
    const char* operand;
};

void Fill(CRung* rung, std::initializer_list<Cell> cells) {
    for (const Cell& c : cells) {
        CElement* e = rung->GetElementAt(0, c.column);
        e->SetKind(c.kind);
        e->ResetParams();
        // The operand is written last, onto parameters already reset for the new kind.
        if (c.operand) e->SetParamText(0, c.operand);
    }
}

// Reads parameter 0 of a cell in the rung's first row; rung and column count from 0.
wxString TextAt(CladderInfo* block, int rung, int column) {
    wxString t;
    block->GetLadder()->GetRung(rung)->GetElementAt(0, column)->GetParamText(0, &t);
    return t;
}

// Sends the click to the button itself, from where it travels up to the dialog. It is delivered
// even if the button is disabled, so tests ask Enabled() for that separately. A missing button
// ends this helper and fails the test, but the test itself runs on.
void Press(wxWindow* dialog, int id) {
    wxWindow* button = dialog->FindWindow(id);
    ASSERT_NE(nullptr, button);
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->ProcessWindowEvent(click);
}

// Asks the dialog's update handler for the state instead of reading the button, so no idle time
// has to pass first. If no handler sets a state, the control counts as enabled.
bool Enabled(wxWindow* dialog, int id) {
    wxUpdateUIEvent update(id);
    update.SetEventObject(dialog->FindWindow(id));
    dialog->ProcessWindowEvent(update);
    return !update.GetSetEnabled() || update.GetEnabled();
}

// Types text in the find page's box and presses Enter, which searches.
void SearchByEnter(CladderFindReplaceDialog* dialog, const wxString& text) {
    // ChangeValue() sends no text event, so the search comes from the Enter event alone.
    dialog->GetFindBox(0)->ChangeValue(text);
    wxCommandEvent enter(wxEVT_TEXT_ENTER, dialog->GetFindBox(0)->GetId());
    enter.SetEventObject(dialog->GetFindBox(0));
    dialog->GetFindBox(0)->ProcessWindowEvent(enter);
}

}  // namespace find_test

// The find dialog opened by the work window's find command: a search fills the grid and shows the
// first use in its ladder tab, "下一个" and a double click go to other uses, replace, replace all
// and the contact replacement change the project, the monitor locks replacing out, and closing the
// project closes the dialog while the histories stay for the next one.
TEST_F(LadderViewsTest, FindAndReplaceThroughTheDialog) {
    using namespace find_test;
    OpenNewProject();
    CladderManager* m = doc->GetLadderManager();
    CladderInfo* mainBlock = m->MainBlocks()[0].get();
    CladderInfo* sbr = m->Subroutines()[0].get();
    mainBlock->GetLadder()->AppendRungs(1);
    // I0.0 is used three times: in the main block at rung 0, column 0 and rung 1, column 1, and in
    // the subroutine at rung 0, column 0. The results below are expected in that order.
    Fill(mainBlock->GetLadder()->GetRung(0), {{0, 20, "I0.0"}, {1, 21, "I0.1"}, {6, 55, "Q0.0"}});
    Fill(mainBlock->GetLadder()->GetRung(1), {{0, 24, "I0.1"}, {1, 20, "I0.0"}, {6, 55, "Q0.1"}});
    Fill(sbr->GetLadder()->GetRung(0), {{0, 21, "I0.0"}, {6, 55, "Q0.2"}});
    auto* dialog = OpenFindDialog(mainBlock);
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ(U8("Ladder 查找/替换"), dialog->GetTitle());
    EXPECT_EQ(0, dialog->GetNotebook()->GetSelection());
    EXPECT_EQ(0, dialog->GetGrid()->GetNumberRows());
    rstest::PumpEvents();
    EXPECT_TRUE(SaveWindowShot(dialog, "find_dialog_before_search.png"));

    // Enter in the find box searches.
    SearchByEnter(dialog, " I0.0 ");
    ASSERT_EQ(3, dialog->GetGrid()->GetNumberRows());
    EXPECT_EQ(U8("找到3个元件"), dialog->GetStatusText());
    EXPECT_EQ(mainBlock->GetLadder()->GetRung(0)->GetElementAt(0, 0), mainBlock->GetCurrentElement());
    EXPECT_EQ("I0.0", dialog->GetGrid()->GetCellValue(0, 0));
    // Places are shown counting from 1, so rung 1, row 0, column 1 of the second use reads as
    // block 2, row 1, column 2.
    EXPECT_EQ(U8("块2, 行1,列2"), dialog->GetGrid()->GetCellValue(1, 2));
    rstest::PumpEvents();
    EXPECT_TRUE(SaveWindowShot(dialog, "find_dialog_results.png"));
    {
        // With the focus in the find box the selected row still stands out in the highlight colours.
        dialog->GetFindBox(0)->SetFocus();
        rstest::PumpEvents();
        wxGrid* grid = dialog->GetGrid();
        // The picture is of the inner cell window, without the headers, so the rectangles from
        // CellToRect can be used on it directly.
        ASSERT_TRUE(SaveWindowShot(grid->GetGridWindow(), "find_grid_unfocused.png"));
        wxImage shot(rstest::ArtifactPath("find_grid_unfocused.png"), wxBITMAP_TYPE_PNG);
        ASSERT_TRUE(shot.IsOk());
        const wxRect selected = grid->CellToRect(0, 3), other = grid->CellToRect(1, 3);
        auto at = [&](const wxRect& r) {  // a blank spot at the cell's right end
            const int x = r.GetRight() - 4, y = r.y + r.height / 2;
            return wxColour(shot.GetRed(x, y), shot.GetGreen(x, y), shot.GetBlue(x, y));
        };
        const wxColour highlight = grid->GetSelectionBackground();
        const wxColour got = at(selected);
        // The differences of the three channels are summed and may reach 12, which leaves room for
        // slight shifts in the captured colour.
        EXPECT_LE(std::abs(got.Red() - highlight.Red()) + std::abs(got.Green() - highlight.Green()) +
                      std::abs(got.Blue() - highlight.Blue()),
                  12)
            << got.GetAsString().ToStdString() << " vs " << highlight.GetAsString().ToStdString();
        // The unselected row must look different, or the check above would also pass on a grid
        // that is highlighted throughout.
        EXPECT_NE(at(other), got);
    }

    // "下一个" goes to the second use; a double click on the third opens its block's tab.
    Press(dialog, CladderFindReplaceDialog::kNextFindId);
    EXPECT_EQ(1, dialog->GetGrid()->GetGridCursorRow());
    EXPECT_EQ(mainBlock->GetLadder()->GetRung(1)->GetElementAt(0, 1), mainBlock->GetCurrentElement());
    dialog->GetGrid()->SetGridCursor(2, 0);  // where the mouse goes down
    wxGridEvent dclick(dialog->GetGrid()->GetId(), wxEVT_GRID_CELL_LEFT_DCLICK, dialog->GetGrid(), 2, 0);
    dialog->GetGrid()->ProcessWindowEvent(dclick);
    EXPECT_EQ(sbr, ::GetLadderViewBlock());
    EXPECT_EQ(sbr->GetLadder()->GetRung(0)->GetElementAt(0, 0), sbr->GetCurrentElement());
    Press(dialog, CladderFindReplaceDialog::kNextFindId);  // wraps to the first
    EXPECT_EQ(0, dialog->GetGrid()->GetGridCursorRow());

    // The replace command shows the replace page; replacing needs a text other than the find text.
    wxCommandEvent replace(wxEVT_MENU, CMD_REPLACE);
    Ladder()->ProcessWindowEvent(replace);
    // The replace command reuses the open dialog and switches its page, so results and search text
    // are kept.
    EXPECT_EQ(dialog, Ladder()->GetFindDialog());
    EXPECT_EQ(1, dialog->GetNotebook()->GetSelection());
    // The find text is carried over to the replace page exactly as typed, blanks included.
    EXPECT_EQ(" I0.0 ", dialog->GetFindBox(1)->GetValue());
    dialog->GetFindBox(1)->ChangeValue("I0.0");
    dialog->GetReplaceBox()->ChangeValue("I0.0");
    EXPECT_FALSE(Enabled(dialog, CladderFindReplaceDialog::kReplaceId));
    dialog->GetReplaceBox()->ChangeValue("M1.0");
    EXPECT_TRUE(Enabled(dialog, CladderFindReplaceDialog::kReplaceId));
    // The dialog is locked through the kit's flag, not through the frame's. It is cleared again
    // below, since the rest of the test replaces text.
    GetDrawKit()->monitoring = true;
    EXPECT_FALSE(Enabled(dialog, CladderFindReplaceDialog::kReplaceId));
    EXPECT_FALSE(Enabled(dialog, CladderFindReplaceDialog::kReplaceAllId));
    GetDrawKit()->monitoring = false;

    Press(dialog, CladderFindReplaceDialog::kReplaceId);  // the cursor row: the first use
    EXPECT_EQ("M1.0", TextAt(mainBlock, 0, 0));
    // The first row no longer matches I0.0 but stays in the list, so the count is still 3.
    EXPECT_EQ(3, dialog->GetGrid()->GetNumberRows());  // the result stays, with its new text
    EXPECT_EQ("M1.0", dialog->GetGrid()->GetCellValue(0, 0));
    EXPECT_TRUE(doc->IsModified());
    rstest::PumpEvents();
    EXPECT_TRUE(SaveWindowShot(dialog, "find_dialog_replaced.png"));

    Press(dialog, CladderFindReplaceDialog::kReplaceAllId);
    // The first use was replaced singly, so Replace All is checked on the other two.
    EXPECT_EQ("M1.0", TextAt(mainBlock, 1, 1));
    EXPECT_EQ("M1.0", TextAt(sbr, 0, 0));

    // Contact replacement: every found contact becomes normally closed.
    dialog->GetNotebook()->SetSelection(2);
    dialog->GetContactChoice()->SetSelection(4);         // "全部"
    dialog->GetContactReplaceChoice()->SetSelection(1);  // "常闭"
    EXPECT_TRUE(Enabled(dialog, CladderFindReplaceDialog::kContactReplaceAllId));
    Press(dialog, CladderFindReplaceDialog::kContactReplaceAllId);
    EXPECT_EQ(U8("修改了3个元件"), dialog->GetStatusText());
    // Both cells were filled in as kind 20 and now have kind 21; their operand stays out of this
    // check.
    EXPECT_EQ(21, mainBlock->GetLadder()->GetRung(0)->GetElementAt(0, 0)->GetKind());
    EXPECT_EQ(21, mainBlock->GetLadder()->GetRung(1)->GetElementAt(0, 1)->GetKind());
    rstest::PumpEvents();
    EXPECT_TRUE(SaveWindowShot(dialog, "find_dialog_contacts.png"));

    // A change made elsewhere searches again: undoing the block's last edit brings I0.0 back.
    ASSERT_TRUE(mainBlock->Undo());
    EXPECT_EQ(20, mainBlock->GetLadder()->GetRung(0)->GetElementAt(0, 0)->GetKind());

    // Closing the project's views closes the dialog; a new one has the histories.
    m->CloseAllViews();
    rstest::PumpEvents();
    // Closing the views takes the ladder window with it, so the dialog found further down belongs
    // to a new window.
    EXPECT_EQ(nullptr, Ladder());
    m->ShowAllInLadderView(mainBlock);
    rstest::PumpEvents();
    ASSERT_NE(nullptr, Ladder());
    wxCommandEvent find(wxEVT_MENU, CMD_FIND);
    Ladder()->ProcessWindowEvent(find);
    auto* again = dynamic_cast<CladderFindReplaceDialog*>(Ladder()->GetFindDialog());
    ASSERT_NE(nullptr, again);
    ASSERT_GT(again->GetFindBox(0)->GetCount(), 0u);
    // The texts were entered in the earlier dialog, so the histories must outlive it; the latest
    // entry comes first.
    EXPECT_EQ("I0.0", again->GetFindBox(0)->GetString(0));
    ASSERT_GT(again->GetReplaceBox()->GetCount(), 0u);
    EXPECT_EQ("M1.0", again->GetReplaceBox()->GetString(0));
}

// A replace text with characters the project file cannot hold is refused with the message every
// other road gives, by Replace and by Replace All, before any operand changes.
TEST_F(LadderViewsTest, ReplaceRefusesTextTheProjectFileCannotHold) {
    using namespace find_test;
    OpenNewProject();
    CladderInfo* mainBlock = doc->GetLadderManager()->MainBlocks()[0].get();
    Fill(mainBlock->GetLadder()->GetRung(0), {{0, 20, "I0.4"}, {1, 21, "I0.4"}, {6, 55, "Q0.0"}});
    auto* dialog = OpenFindDialog(mainBlock);
    ASSERT_NE(nullptr, dialog);
    wxCommandEvent replace(wxEVT_MENU, CMD_REPLACE);
    Ladder()->ProcessWindowEvent(replace);
    dialog->GetFindBox(1)->ChangeValue("I0.4");
    SearchByEnter(dialog, "I0.4");
    ASSERT_EQ(2, dialog->GetGrid()->GetNumberRows());
    dialog->GetNotebook()->SetSelection(1);
    dialog->GetReplaceBox()->ChangeValue(U8("한글"));
    // A refused text must not enter the history either, so its length is noted before the buttons
    // are pressed.
    const unsigned historyBefore = dialog->GetReplaceBox()->GetCount();
    const int buttons[] = {CladderFindReplaceDialog::kReplaceId, CladderFindReplaceDialog::kReplaceAllId};
    for (int id : buttons) {
        SCOPED_TRACE(id);
        // A fresh prompt for each button, so exactly one message is counted per press.
        rstest::FakePrompt prompt;
        rstest::ScopedPrompt scoped(&prompt);
        // Replace works on the cursor row, so both rounds start from the first result.
        dialog->GetGrid()->SetGridCursor(0, 0);
        dialog->GetGrid()->SelectRow(0);
        Press(dialog, id);
        ASSERT_EQ(1u, prompt.shown.size());
        EXPECT_EQ("error", prompt.shown[0].kind);
        EXPECT_EQ(UnstorableTextMessage(U8("한글")), prompt.shown[0].text);
        EXPECT_EQ("I0.4", TextAt(mainBlock, 0, 0));
        EXPECT_EQ("I0.4", TextAt(mainBlock, 0, 1));
        // Filling the cells directly did not mark the document as modified, so a change here could
        // come from nothing but the refused replacement.
        EXPECT_FALSE(doc->IsModified());
        EXPECT_EQ(historyBefore, dialog->GetReplaceBox()->GetCount());
    }
    // A text the file holds still replaces.
    dialog->GetReplaceBox()->ChangeValue(U8("M1.0"));
    Press(dialog, CladderFindReplaceDialog::kReplaceAllId);
    EXPECT_EQ("M1.0", TextAt(mainBlock, 0, 0));
}

// A result in a two-digit block shows whole: its block and place are wider than the usual ones.
TEST_F(LadderViewsTest, FindResultsShowWholeInTheirColumns) {
    using namespace find_test;
    OpenNewProject();
    CladderManager* m = doc->GetLadderManager();
    CladderInfo* mainBlock = m->MainBlocks()[0].get();
    CladderInfo* last = nullptr;
    for (int i = 1; i <= 12; ++i) last = m->CreateBlock(kBlockSubroutine);
    ASSERT_NE(nullptr, last);
    // The new project already has a subroutine, and numbering starts at 0, so twelve more lead to
    // number 12.
    ASSERT_EQ(12, last->GetNumber());
    last->CreateLadder();
    // Eleven more rungs make twelve, so the use placed in the last one has a two-digit network
    // number as well as a two-digit block.
    ASSERT_TRUE(last->GetLadder()->AppendRungs(11));
    last->GetLadder()->RenumberRungs();
    Fill(last->GetLadder()->GetRung(11), {{0, 20, "I0.0"}});
    Fill(mainBlock->GetLadder()->GetRung(0), {{0, 20, "I0.0"}, {6, 55, "Q0.0"}});
    auto* dialog = OpenFindDialog(mainBlock);
    ASSERT_NE(nullptr, dialog);
    SearchByEnter(dialog, "I0.0");
    wxGrid* grid = dialog->GetGrid();
    ASSERT_EQ(2, grid->GetNumberRows());
    rstest::PumpEvents();
    wxClientDC dc(grid->GetGridWindow());
    bool sawSbr12 = false;
    for (int row = 0; row < grid->GetNumberRows(); ++row)
        for (int col = 0; col < grid->GetNumberCols(); ++col) {
            const wxString text = grid->GetCellValue(row, col);
            sawSbr12 = sawSbr12 || text.Contains("SBR12");
            // The text is measured with the cell's own font, as columns may differ in it; the 4
            // added below leave a small margin inside the column.
            dc.SetFont(grid->GetCellFont(row, col));
            EXPECT_LE(dc.GetTextExtent(text).x + 4, grid->GetColSize(col)) << text;
        }
    // Makes sure that the wide result really was among the measured cells; without it the loop
    // could pass on short texts alone.
    EXPECT_TRUE(sawSbr12);
    EXPECT_TRUE(SaveWindowShot(dialog, "find_dialog_two_digit_block.png"));
}

// Escape closes the find window as the close button of its title bar does, wherever the focus is
// in it; the window has no Cancel button.
TEST_F(LadderViewsTest, EscapeClosesTheFindWindow) {
    OpenNewProject();
    CladderInfo* mainBlock = doc->GetLadderManager()->MainBlocks()[0].get();
    // One starting point for the key: which page is open and which control has the focus. The
    // control is found through a function because each round has a new dialog.
    struct FocusRow {
        const char* name;
        int page;
        std::function<wxWindow*(CladderFindReplaceDialog*)> focus;
    };
    const FocusRow rows[] = {
        {"find box", 0, [](CladderFindReplaceDialog* d) -> wxWindow* { return d->GetFindBox(0); }},
        {"result grid", 0, [](CladderFindReplaceDialog* d) -> wxWindow* { return d->GetGrid(); }},
        {"replace-with box", 1, [](CladderFindReplaceDialog* d) -> wxWindow* { return d->GetReplaceBox(); }},
        {"contact choice", 2, [](CladderFindReplaceDialog* d) -> wxWindow* { return d->GetContactChoice(); }},
    };
    wxUIActionSimulator keyboard;
    for (const FocusRow& row : rows) {
        SCOPED_TRACE(row.name);
        CladderFindReplaceDialog* dialog = OpenFindDialog(mainBlock);
        ASSERT_NE(nullptr, dialog);
        // The page is switched first, since a control on a hidden page cannot take the focus.
        dialog->GetNotebook()->SetSelection(row.page);
        rstest::PumpEvents();
        row.focus(dialog)->SetFocus();
        // The simulated key goes to whatever window has the focus, so it must not be sent before
        // the find window really has it.
        ASSERT_TRUE(rstest::PumpUntil([&] { return wxGetTopLevelParent(wxWindow::FindFocus()) == dialog; },
                                      "the focus is in the find window"));
        keyboard.Char(WXK_ESCAPE);
        EXPECT_TRUE(rstest::PumpUntil([&] { return Ladder()->GetFindDialog() == nullptr; }, "Escape closes the window"));
        // If Escape failed, the dialog is removed by hand, so the next row starts with a new one
        // and reports its own result.
        if (Ladder()->GetFindDialog() != nullptr) Ladder()->GetFindDialog()->Destroy();
        rstest::PumpEvents();
    }
    EXPECT_TRUE(SaveWindowShot(frame, "find_window_closed_by_escape.png"));
}

}  // namespace

// Escape in the find dialog closes it as its close box does: it has no Cancel button for the
// dialog's own Escape handling to press.
TEST_F(LadderViewsTest, EscapeClosesTheFindDialog) {
    OpenNewProject();
    auto* dialog = OpenFindDialog(doc->GetLadderManager()->MainBlocks()[0].get());
    ASSERT_NE(nullptr, dialog);
    rstest::PumpEvents();
    // Sends the key as a char hook event straight to the dialog, so unlike the keyboard test above
    // this one does not depend on the desktop giving the window the focus.
    wxKeyEvent escape(wxEVT_CHAR_HOOK);
    escape.m_keyCode = WXK_ESCAPE;
    escape.SetEventObject(dialog->GetFindBox(0));
    dialog->ProcessWindowEvent(escape);
    // The window is not required to be gone as soon as the event returns, so the test pumps events
    // until the ladder window no longer reports a find dialog.
    EXPECT_TRUE(rstest::PumpUntil([&] { return Ladder()->GetFindDialog() == nullptr; }, "the find dialog closes"));
}
