// The instruction-list work window, its notebook and pages.
#include "editor/ui/mnemonic_view.h"

#include "ladderview/ui/block_tabs.h"
#include "ladderview/ui/view_host.h"
#include "gui/core/command_ids.h"
#include "gui/widgets/splitter_window.h"
#include "model/ladder.h"

// ---- CMnemonicCanvas -----------------------------------------------------------------------

CMnemonicCanvas::CMnemonicCanvas(wxWindow* parent, const wxPoint& pos, const wxSize& size)
    : wxTextCtrl(parent, wxID_ANY, wxEmptyString, pos, size, wxTE_MULTILINE | wxNO_BORDER, wxDefaultValidator,
                 "text") {
    // The modern family is fixed-pitch, which keeps the columns of the instruction lines aligned.
    // If no such font can be made, the control keeps its default one.
    wxFont font(11, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
    if (font.IsOk()) SetFont(font);
}

// ---- CMnemonicTabFrame ---------------------------------------------------------------------

wxBEGIN_EVENT_TABLE(CMnemonicTabFrame, wxPanel)
    EVT_CHILD_FOCUS(CMnemonicTabFrame::OnChildFocus)
    EVT_SIZE(CMnemonicTabFrame::OnSize)
wxEND_EVENT_TABLE()

CMnemonicTabFrame::CMnemonicTabFrame(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                     long style)
    : wxPanel(parent, id, pos, size, style, "panel") {
    splitter_ = new CMySplitterWindow(this);
    splitter_->SetSashGravity(1.0);
    canvas_ = new CMnemonicCanvas(splitter_);
    splitter_->Initialize(canvas_);
    // No block has been given to the page yet, so this leaves the control empty; the text arrives
    // with SetBlock. The canvas must exist before either call.
    RefreshText();
}

// The block finds its instruction-list page by pointer, so the page has to be detached before it
// is gone.
CMnemonicTabFrame::~CMnemonicTabFrame() {
    if (block_ != nullptr) block_->DetachPage(this);
}

// The list is filled at once, so a page shows its block's instructions as soon as it is given one.
// Passing null leaves the previous text, because RefreshText returns before clearing.
void CMnemonicTabFrame::SetBlock(CladderInfo* block) {
    block_ = block;
    RefreshText();
}

// Replaces the whole text with the lines of the ladder's compile result. It is a snapshot: later
// changes of the program show only after another call. A page without a block or ladder keeps what
// it has.
void CMnemonicTabFrame::RefreshText() {
    if (block_ == nullptr) return;
    CLadder* ladder = block_->GetLadder();
    if (ladder == nullptr) return;
    const std::vector<wxString> lines = ladder->CompileResult().lines;
    canvas_->Clear();
    wxString text;
    // Each line gets its own line break, the last one too: lines a and b become "a\nb\n", and an
    // empty result gives an empty text. The string is built first so that the control is set in
    // one go rather than line by line.
    for (const wxString& line : lines) {
        text += line;
        text += "\n";
    }
    canvas_->SetValue(text);
}

void CMnemonicTabFrame::RequestClose() { PostClosePage(this); }

// Focus inside the page makes "mon" the active work window; the event is skipped so that the
// parent windows see it as well.
void CMnemonicTabFrame::OnChildFocus(wxChildFocusEvent& event) {
    event.Skip();
    ActivateWorkWindow("mon");
}

void CMnemonicTabFrame::OnSize(wxSizeEvent& event) {
    splitter_->SetSize(0, 0, event.GetSize().x, event.GetSize().y);
    event.Skip();
}

// ---- MonwxAuiNotebook ----------------------------------------------------------------------

wxBEGIN_EVENT_TABLE(MonwxAuiNotebook, wxAuiNotebook)
    EVT_AUINOTEBOOK_PAGE_CHANGING(wxID_ANY, MonwxAuiNotebook::OnPageChanging)
wxEND_EVENT_TABLE()

MonwxAuiNotebook::MonwxAuiNotebook(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                   long style)
    : wxAuiNotebook(parent, id, pos, size, style) {}

// The counterpart of the ladder notebook's FollowClick: a clicked page first brings its block up
// in the ladder view, then is selected here.
void MonwxAuiNotebook::OnPageChanging(wxAuiNotebookEvent& event) {
    wxWindow* page = ClickedPage(*this, event);
    if (page == nullptr) return;
    auto* mnemonic = dynamic_cast<CMnemonicTabFrame*>(page);
    // This happens only while the ladder window "ld" is open; ShowBlockInLadderView creates a
    // missing window, and a tab click should not open one.
    if (mnemonic != nullptr && mnemonic->GetBlock() != nullptr && ViewHost().FindChildFrame("ld") != nullptr)
        mnemonic->GetBlock()->ShowInLadderView(true);
    // Selecting the page sends the changing event again. ClickedPage returns null for the
    // notebook's own selection, so the second pass stops at the check above.
    SetSelection(GetPageIndex(page));
}

// ---- CMonWorkTabFrame ----------------------------------------------------------------------

wxBEGIN_EVENT_TABLE(CMonWorkTabFrame, CChildFrame)
    EVT_SIZE(CMonWorkTabFrame::OnSize)
    // The document area is a notebook too: page events of this window's own notebook end here.
    EVT_AUINOTEBOOK_PAGE_CHANGED(wxID_ANY, CMonWorkTabFrame::OnNotebookEvent)
    EVT_AUINOTEBOOK_PAGE_CHANGING(wxID_ANY, CMonWorkTabFrame::OnNotebookEvent)
    EVT_AUINOTEBOOK_PAGE_CLOSE(wxID_ANY, CMonWorkTabFrame::OnNotebookEvent)
    EVT_AUINOTEBOOK_PAGE_CLOSED(wxID_ANY, CMonWorkTabFrame::OnNotebookEvent)
    EVT_MENU(CMD_CLOSE_PAGE, CMonWorkTabFrame::OnClosePage)
    EVT_MENU(CMD_UNDO, CMonWorkTabFrame::OnConsume)
    EVT_MENU_RANGE(CMD_CUT, CMD_PASTE, CMonWorkTabFrame::OnConsume)
    EVT_UPDATE_UI(CMD_UNDO, CMonWorkTabFrame::OnConsumeUpdate)
    EVT_UPDATE_UI_RANGE(CMD_CUT, CMD_PASTE, CMonWorkTabFrame::OnConsumeUpdate)
wxEND_EVENT_TABLE()

CMonWorkTabFrame::CMonWorkTabFrame(wxAuiMDIParentFrame* parent, wxWindowID id, const wxString& title,
                                   const wxPoint& pos, const wxSize& size, long style)
    : CChildFrame(parent, id, title, pos, size, style, "mon") {
    CreateNotebook();
}

// Does nothing when the notebook exists, so ShowBlock can call it each time before it uses
// notebook_.
void CMonWorkTabFrame::CreateNotebook() {
    if (notebook_ != nullptr) return;
    notebook_ = new MonwxAuiNotebook(this, wxID_ANY, wxDefaultPosition, GetClientSize(), WorkNotebookStyle());
    DressWorkNotebook(notebook_);
}

void CMonWorkTabFrame::OnSize(wxSizeEvent& event) {
    if (notebook_ != nullptr) notebook_->SetSize(0, 0, event.GetSize().x, event.GetSize().y);
    event.Skip();
}

// Looks for the page among the block's mnemonic pages, which are kept apart from its ladder pages,
// so one block can have a tab in both work windows. A new page is registered through
// AttachMnemonicPage and found there by the next call. As in the ladder window, activate affects
// only an existing page.
CMnemonicTabFrame* CMonWorkTabFrame::ShowBlock(CladderInfo* block, bool activate) {
    if (block == nullptr) return nullptr;
    CreateNotebook();
    auto* existing = dynamic_cast<CMnemonicTabFrame*>(block->GetMnemonicPage(0));
    if (SelectExistingPage(notebook_, existing, activate)) return existing;
    auto* page = new CMnemonicTabFrame(notebook_, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                       wxNO_BORDER | wxCLIP_CHILDREN);
    AddBlockPage(notebook_, page, page, block, &CladderInfo::AttachMnemonicPage);
    return page;
}

// Null when nothing is selected or the selected page is of another class.
CMnemonicTabFrame* CMonWorkTabFrame::GetCurrentPage() const {
    return dynamic_cast<CMnemonicTabFrame*>(SelectedPage(notebook_));
}

void CMonWorkTabFrame::OnClosePage(wxCommandEvent& event) {
    // The window goes with its last page: closing one of two leaves a count of 1 and the window
    // stays, closing the other gives 0. The count is read only if a page was really deleted, so an
    // unmatched request does not close an empty window. Close(false) is not forced, so a close
    // handler can still veto it.
    if (DeleteClosedPage(notebook_, event) && notebook_->GetPageCount() == 0) Close(false);
}

// ---- helpers for the main window -----------------------------------------------------------

CMonWorkTabFrame* GetMnemonicWorkWindow(bool create) {
    // With create false this is a plain lookup. With create true the host is asked for a new
    // window, and null is still possible if it gives none.
    auto* window = dynamic_cast<CMonWorkTabFrame*>(ViewHost().FindChildFrame("mon"));
    if (window == nullptr && create) window = dynamic_cast<CMonWorkTabFrame*>(ViewHost().CreateStlView());
    return window;
}

// The window is created before the block is looked at, so a null block still opens the
// instruction-list view, without a new page. ShowBlockInLadderView returns early in that case.
void ShowBlockInMnemonicView(CladderInfo* block, bool activate) {
    CMonWorkTabFrame* window = GetMnemonicWorkWindow(true);
    if (window != nullptr && block != nullptr) window->ShowBlock(block, activate);
}

// Does not open the view: with the window closed or no page selected the answer is null.
CladderInfo* GetMnemonicViewBlock() {
    CMonWorkTabFrame* window = GetMnemonicWorkWindow(false);
    CMnemonicTabFrame* page = window ? window->GetCurrentPage() : nullptr;
    return page ? page->GetBlock() : nullptr;
}
