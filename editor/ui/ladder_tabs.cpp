// The ladder work window, its notebook and the block tabs.
#include "editor/ui/ladder_tabs.h"

#include "base/text.h"
#include "editor/ui/find_replace_dlg.h"
#include "editor/ui/ladder_canvas.h"
#include "ladderview/ui/view_host.h"
#include "gui/core/command_ids.h"
#include "gui/widgets/splitter_window.h"
#include "model/ladder_doc.h"
#include "model/model_services.h"
#include "model/project_host.h"

#include <wx/app.h>
#include <wx/aui/tabmdi.h>
#include <wx/dialog.h>

namespace {

// Both callers, the work window's destructor and code 15 of OnBlockNotify, empty findDialog_
// before they come here. A dialog of another class has no owner link to cut and is just destroyed.
void CloseFindDialog(wxDialog* dialog) {
    // The owner goes first: the dialog's later destruction must not write into it.
    if (auto* d = dynamic_cast<CladderFindReplaceDialog*>(dialog)) d->SetOwnerLink(nullptr);
    // For a top-level window Destroy() puts off the deletion until the event loop is idle, so the
    // dialog can outlive the work window that opened it. That is why the link has to be cut first.
    dialog->Destroy();
}

// Without an open document this is false, so new tabs start in the editor. The tab's constructor
// asks once; later changes reach an existing tab as codes through SwitchView.
bool ProjectIsMonitored() {
    const CLadderDoc* doc = ProjectHost().GetDocument();
    return doc != nullptr && doc->IsDebugMode();
}

}  // namespace

// ---- CLadderTabFrame -----------------------------------------------------------------------

wxBEGIN_EVENT_TABLE(CLadderTabFrame, wxPanel)
    EVT_MENU(CMD_DELETE, CLadderTabFrame::OnEditCommand)
    EVT_MENU(CMD_INSERT, CLadderTabFrame::OnEditCommand)
    EVT_MENU_RANGE(CMD_WIRE_LEFT, CMD_BOX_LIST, CLadderTabFrame::OnEditCommand)
    EVT_MENU(CMD_PLACE_INSTRUCTION, CLadderTabFrame::OnEditCommand)
    EVT_MENU(CMD_SELECT_ALL, CLadderTabFrame::OnConsume)
    EVT_MENU_RANGE(CMD_BLOCK_ADD_CYCLE, CMD_BLOCK_DELETE, CLadderTabFrame::OnConsume)
    EVT_CLOSE(CLadderTabFrame::OnClose)
    EVT_CHILD_FOCUS(CLadderTabFrame::OnChildFocus)
    EVT_SIZE(CLadderTabFrame::OnSize)
wxEND_EVENT_TABLE()

CLadderTabFrame::CLadderTabFrame(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                 long style, LadderMonitorViewMaker monitorViews)
    : wxPanel(parent, id, pos, size, style | wxCLIP_CHILDREN, "panel"), monitorViews_(std::move(monitorViews)) {
    splitter_ = new CMySplitterWindow(this);
    splitter_->SetSashGravity(1.0);
    const wxSize client = GetClientSize();
    // A tab shows one view at a time: after construction exactly one of canvas_ and monitor_ is
    // set, and the rest of the class tells the mode by which one is null. The editor is also the
    // fallback when there is no maker or the maker returns null.
    if (ProjectIsMonitored() && monitorViews_) monitor_ = monitorViews_(splitter_, client);
    if (monitor_ != nullptr) {
        splitter_->Initialize(monitor_->GetWindow());
    } else {
        canvas_ = new CLadderCanvas(splitter_, wxPoint(0, 0), client);
        splitter_->Initialize(canvas_);
    }
    UpdateLayout();
}

// The block finds its pages by pointer (GetLadderPage), so it must drop this one before the window
// is gone.
CLadderTabFrame::~CLadderTabFrame() {
    if (block_ != nullptr) block_->DetachPage(this);
}

// Stretches the splitter over the client area and then lets the shown view recompute its
// scrollbars, which depend on the new size. During a switch of views both pointers are set for a
// moment, and both views are updated.
void CLadderTabFrame::UpdateLayout() {
    const wxSize client = GetClientSize();
    splitter_->SetSize(0, 0, client.x, client.y);
    if (canvas_ != nullptr) canvas_->UpdateScrollbars(true);
    if (monitor_ != nullptr) monitor_->UpdateScrollbars(true);
}

void CLadderTabFrame::OnSize(wxSizeEvent& event) {
    UpdateLayout();
    event.Skip();
}

// Puts the online view in the editor's place and carries over the scroll position and the current
// element. Nothing changes when the tab is already monitored, when there is no maker, or when the
// maker returns null: the editor then stays in the splitter.
void CLadderTabFrame::ToMonitor() {
    if (canvas_ == nullptr || !monitorViews_) return;
    if (monitor_ == nullptr) monitor_ = monitorViews_(splitter_, canvas_->GetSize());
    if (monitor_ == nullptr) return;
    splitter_->ReplaceWindow(canvas_, monitor_->GetWindow());
    UpdateLayout();
    monitor_->UpdateScrollbars(true);
    // The position and current element are read while the old canvas still exists. GetViewStart
    // counts in scroll units, not pixels, so x and y fit only a view that scrolls by the same
    // units.
    int x = 0, y = 0;
    canvas_->GetViewStart(&x, &y);
    CElement* current = block_ ? block_->GetCurrentElement() : nullptr;
    CLadderCanvas* old = canvas_;
    // Cleared before the old canvas is retired, so that edit commands, clipboard commands and
    // focus calls arriving before its deletion no longer reach it.
    canvas_ = nullptr;
    old->Hide();
    // Deletion waits for idle time, because the switch may have been started from one of the
    // canvas's own event handlers. Until then the window still exists, hence the Hide() before.
    wxTheApp->ScheduleForDestruction(old);
    monitor_->ShowElementAt(x, y, current);
}

// The way back from ToMonitor: a new editor canvas of the same size takes the monitor's place. It
// returns at once when the tab is already in the editor.
void CLadderTabFrame::ToEditor() {
    if (monitor_ == nullptr) return;
    wxWindow* monitorWindow = monitor_->GetWindow();
    canvas_ = new CLadderCanvas(splitter_, wxPoint(0, 0), monitorWindow->GetSize());
    splitter_->ReplaceWindow(monitorWindow, canvas_);
    UpdateLayout();
    canvas_->UpdateScrollbars(true);
    int x = 0, y = 0;
    // The maker hands out the online view as a plain wxWindow, so its scroll position is available
    // only if that window is also a scrolled one. Otherwise the editor opens at 0, 0.
    if (auto* scrolled = dynamic_cast<wxScrollHelperBase*>(monitorWindow)) scrolled->GetViewStart(&x, &y);
    // Must be read before monitor_ is cleared on the next line; the editor then continues at the
    // element the online cursor was on.
    CElement* cursor = monitor_->GetCursorElement();
    monitor_ = nullptr;
    monitorWindow->Hide();
    wxTheApp->ScheduleForDestruction(monitorWindow);
    canvas_->SetCurrentAndScroll(x, y, cursor);
}

// Code 11 switches to the online view and 12 to the editor; every other code is passed on to the
// view being shown. Repeating a switch is harmless: 12 in a tab that already edits finds monitor_
// null and returns.
void CLadderTabFrame::SwitchView(int code) {
    if (code == 11) {
        ToMonitor();
        return;
    }
    if (code == 12) {
        ToEditor();
        return;
    }
    if (canvas_ != nullptr) canvas_->Notify(code);
    if (monitor_ != nullptr) monitor_->Notify(code);
}

void CLadderTabFrame::SelectElement(CElement* element) {
    if (canvas_ != nullptr) canvas_->SetCurrentElement(element);
    if (monitor_ != nullptr) monitor_->SetCursorElement(element, true);
}

void CLadderTabFrame::RequestClose() { PostClosePage(this); }

// The event is taken without Skip() even when the tab is monitored and nothing is done. If it were
// skipped, it would climb to the work window, whose OnForwardToTab would queue it to this tab
// again, without end.
void CLadderTabFrame::OnEditCommand(wxCommandEvent& event) {
    if (canvas_ != nullptr) canvas_->GetInput()->OnEditCommand(*canvas_, event);
}

// Focus on any child of the tab makes "ld" the active work window. Skip() comes first so that the
// usual focus handling of the parent windows still runs.
void CLadderTabFrame::OnChildFocus(wxChildFocusEvent& event) {
    event.Skip();
    ActivateWorkWindow("ld");
}

// ---- LadderwxAuiNotebook -------------------------------------------------------------------

wxBEGIN_EVENT_TABLE(LadderwxAuiNotebook, wxAuiNotebook)
    EVT_AUINOTEBOOK_PAGE_CHANGING(wxID_ANY, LadderwxAuiNotebook::OnPageChanging)
    EVT_AUINOTEBOOK_TAB_RIGHT_DOWN(wxID_ANY, LadderwxAuiNotebook::OnTabRightDown)
wxEND_EVENT_TABLE()

LadderwxAuiNotebook::LadderwxAuiNotebook(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                         long style)
    : wxAuiNotebook(parent, id, pos, size, style) {}

// Shared by left and right clicks on a tab. The other view is brought to the same block first,
// then the page is selected here.
bool LadderwxAuiNotebook::FollowClick(wxAuiNotebookEvent& event) {
    wxWindow* page = ClickedPage(*this, event);
    if (page == nullptr) return false;
    auto* tab = dynamic_cast<CLadderTabFrame*>(page);
    // The instruction-list window must already be open: a click on a ladder tab follows it there
    // but is not meant to open it.
    if (tab != nullptr && tab->GetBlock() != nullptr && ViewHost().FindChildFrame("mon") != nullptr)
        tab->GetBlock()->ShowInMnemonicView(true);
    // SetSelection raises another page-changing event, which comes back into this method.
    // ClickedPage gives null for that one, and this ends the recursion.
    SetSelection(GetPageIndex(page));
    return true;
}

void LadderwxAuiNotebook::OnPageChanging(wxAuiNotebookEvent& event) { FollowClick(event); }

// wxAuiNotebook answers a right click from its tab strip by sending the event again in its own
// name. The second one ends here, so the click is followed once; the first is skipped so that the
// notebook's own handling goes on.
void LadderwxAuiNotebook::OnTabRightDown(wxAuiNotebookEvent& event) {
    if (event.GetEventObject() == this) return;
    FollowClick(event);
    event.Skip();
}

// ---- CLadderWorkTabFram --------------------------------------------------------------------

wxBEGIN_EVENT_TABLE(CLadderWorkTabFram, CChildFrame)
    EVT_SIZE(CLadderWorkTabFram::OnSize)
    // The document area is a notebook too: page events of this window's own notebook end here.
    EVT_AUINOTEBOOK_PAGE_CHANGED(wxID_ANY, CLadderWorkTabFram::OnNotebookEvent)
    EVT_AUINOTEBOOK_PAGE_CHANGING(wxID_ANY, CLadderWorkTabFram::OnNotebookEvent)
    EVT_AUINOTEBOOK_PAGE_CLOSE(wxID_ANY, CLadderWorkTabFram::OnNotebookEvent)
    EVT_AUINOTEBOOK_PAGE_CLOSED(wxID_ANY, CLadderWorkTabFram::OnNotebookEvent)
    EVT_MENU(CMD_CLOSE_PAGE, CLadderWorkTabFram::OnClosePage)
    EVT_MENU(CMD_DELETE, CLadderWorkTabFram::OnForwardToTab)
    EVT_MENU(CMD_INSERT, CLadderWorkTabFram::OnForwardToTab)
    EVT_MENU_RANGE(CMD_WIRE_LEFT, CMD_BOX_LIST, CLadderWorkTabFram::OnForwardToTab)
    EVT_MENU(CMD_PLACE_INSTRUCTION, CLadderWorkTabFram::OnForwardToTab)
    EVT_MENU(CMD_UNDO, CLadderWorkTabFram::OnClipboardCommand)
    EVT_MENU_RANGE(CMD_CUT, CMD_PASTE, CLadderWorkTabFram::OnClipboardCommand)
    EVT_UPDATE_UI(CMD_UNDO, CLadderWorkTabFram::OnUpdateClipboard)
    EVT_UPDATE_UI_RANGE(CMD_CUT, CMD_PASTE, CLadderWorkTabFram::OnUpdateClipboard)
    EVT_MENU(CMD_FIND, CLadderWorkTabFram::OnFind)
    EVT_MENU(CMD_REPLACE, CLadderWorkTabFram::OnFind)
    EVT_UPDATE_UI(CMD_FIND, CLadderWorkTabFram::OnConsumeUpdate)
    EVT_UPDATE_UI(CMD_REPLACE, CLadderWorkTabFram::OnConsumeUpdate)
wxEND_EVENT_TABLE()

CLadderWorkTabFram::CLadderWorkTabFram(wxAuiMDIParentFrame* parent, wxWindowID id, const wxString& title,
                                       const wxPoint& pos, const wxSize& size, long style,
                                       LadderMonitorViewMaker monitorViews)
    : CChildFrame(parent, id, title, pos, size, style, "ld"), monitorViews_(std::move(monitorViews)) {
    CreateNotebook();
}

// The find dialog is a child of the top-level window, not of this one, so it would stay open if it
// were not closed here.
CLadderWorkTabFram::~CLadderWorkTabFram() {
    if (findDialog_ != nullptr) {
        wxDialog* dialog = findDialog_;
        findDialog_ = nullptr;
        CloseFindDialog(dialog);
    }
}

// May be called repeatedly: the constructor makes the notebook, and ShowBlock calls again to be
// sure that there is one.
void CLadderWorkTabFram::CreateNotebook() {
    if (notebook_ != nullptr) return;
    notebook_ = new LadderwxAuiNotebook(this, wxID_ANY, wxDefaultPosition, GetClientSize(), WorkNotebookStyle());
    DressWorkNotebook(notebook_);
}

void CLadderWorkTabFram::OnSize(wxSizeEvent& event) {
    if (notebook_ != nullptr) notebook_->SetSize(0, 0, event.GetSize().x, event.GetSize().y);
    event.Skip();
}

// A block's first ladder page is reused if the notebook can select it; otherwise a new tab is
// added and registered with the block through AttachLadderPage, where the next call finds it. The
// activate flag is used only for an existing tab.
CLadderTabFrame* CLadderWorkTabFram::ShowBlock(CladderInfo* block, bool activate) {
    if (block == nullptr) return nullptr;
    CreateNotebook();
    auto* existing = dynamic_cast<CLadderTabFrame*>(block->GetLadderPage(0));
    if (SelectExistingPage(notebook_, existing, activate)) return existing;
    auto* tab = new CLadderTabFrame(notebook_, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                    wxNO_BORDER | wxCLIP_CHILDREN, monitorViews_);
    AddBlockPage(notebook_, tab, tab, block, &CladderInfo::AttachLadderPage);
    return tab;
}

CLadderTabFrame* CLadderWorkTabFram::GetCurrentTab() const {
    return dynamic_cast<CLadderTabFrame*>(SelectedPage(notebook_));
}

// Code 14 makes an open find dialog renew its results, since the program they refer to has
// changed. Code 15 closes the dialog while this window remains.
void CLadderWorkTabFram::OnBlockNotify(int code) {
    if (code == 14) {
        if (auto* dialog = dynamic_cast<CladderFindReplaceDialog*>(findDialog_)) dialog->RefreshSearch();
    } else if (code == 15) {
        if (findDialog_ != nullptr) {
            wxDialog* dialog = findDialog_;
            // Emptied before the delayed destruction, so a Find command arriving in between opens
            // a new dialog instead of raising the dying one.
            findDialog_ = nullptr;
            CloseFindDialog(dialog);
        }
    } else {
        Refresh(true);
    }
}

// Nothing here closes the work window when its last tab goes, unlike OnClosePage of the
// instruction-list window.
void CLadderWorkTabFram::OnClosePage(wxCommandEvent& event) { DeleteClosedPage(notebook_, event); }

// The tab gets its own copy of the event, handled later from the event loop by its OnEditCommand;
// wxQueueEvent takes ownership of the clone. Without a selected tab the command is dropped.
void CLadderWorkTabFram::OnForwardToTab(wxCommandEvent& event) {
    if (CLadderTabFrame* tab = GetCurrentTab()) wxQueueEvent(tab->GetEventHandler(), event.Clone());
}

// Unlike the edit commands, these go straight to the canvas's input. A monitored tab has no editor
// canvas and ignores them. A non-null canvas implies a tab, so the block check after it needs no
// null test of its own.
void CLadderWorkTabFram::OnClipboardCommand(wxCommandEvent& event) {
    CLadderTabFrame* tab = GetCurrentTab();
    CLadderCanvas* canvas = tab ? tab->GetEditorCanvas() : nullptr;
    if (canvas == nullptr || tab->GetBlock() == nullptr) return;
    ILadderCanvasInput* input = canvas->GetInput();
    switch (event.GetId()) {
    case CMD_UNDO: input->Undo(*canvas); break;
    case CMD_CUT: input->Cut(*canvas); break;
    case CMD_COPY: input->Copy(*canvas); break;
    case CMD_PASTE: input->Paste(*canvas); break;
    default: break;
    }
}

// The commands are enabled only for a tab with a block in the editor, and then the block decides.
// In a monitored tab all of them are off without asking it. With no tab at all, Enable() is not
// called and the items keep their state.
void CLadderWorkTabFram::OnUpdateClipboard(wxUpdateUIEvent& event) {
    CLadderTabFrame* tab = GetCurrentTab();
    if (tab == nullptr) return;
    CladderInfo* block = tab->GetBlock();
    bool on = block != nullptr && tab->GetEditorCanvas() != nullptr;
    if (on) {
        switch (event.GetId()) {
        case CMD_UNDO: on = block->CanUndo(); break;
        case CMD_CUT: on = block->CanCut(); break;
        case CMD_COPY: on = block->CanCopy(); break;
        case CMD_PASTE: on = block->CanPaste(); break;
        default: break;
        }
    }
    event.Enable(on);
}

// There is one find dialog per work window: Find (page 0) and Replace (page 1) bring an open one
// to the page and raise it, and only without one is a new modeless dialog made.
void CLadderWorkTabFram::OnFind(wxCommandEvent& event) {
    const int page = event.GetId() == CMD_FIND ? 0 : 1;
    if (auto* open = dynamic_cast<CladderFindReplaceDialog*>(findDialog_)) {
        open->ShowPage(page);
        open->Raise();
        return;
    }
    auto* dialog = new CladderFindReplaceDialog(wxGetTopLevelParent(this), wxString(), U8("Ladder 查找/替换"), page);
    // The dialog gets the address of the slot and not just a pointer to this window, so that it
    // can null findDialog_ when the user closes it. Otherwise the next Find would use a deleted
    // dialog.
    dialog->SetOwnerLink(&findDialog_);
    findDialog_ = dialog;
    dialog->Show();
}

// ---- helpers for the main window -----------------------------------------------------------

CLadderWorkTabFram* GetLadderWorkWindow(bool create) {
    // A frame of that name but another class counts as missing. The result can be null even with
    // create set, so callers have to check it.
    auto* window = dynamic_cast<CLadderWorkTabFram*>(ViewHost().FindChildFrame("ld"));
    if (window == nullptr && create) window = dynamic_cast<CLadderWorkTabFram*>(ViewHost().CreateLadderView());
    return window;
}

// A work window that had to be created is hidden while its first tab is built and shown
// afterwards, so it appears with the block already in it. A window that was already there is not
// hidden.
void ShowBlockInLadderView(CladderInfo* block, bool activate) {
    if (block == nullptr) return;
    CLadderWorkTabFram* window = GetLadderWorkWindow(false);
    const bool created = window == nullptr;
    if (created) {
        window = GetLadderWorkWindow(true);
        if (window == nullptr) return;
        window->Hide();
    }
    window->ShowBlock(block, activate);
    if (created) window->Show();
}

void FocusLadderView() {
    CLadderWorkTabFram* window = GetLadderWorkWindow(false);
    CLadderTabFrame* tab = window ? window->GetCurrentTab() : nullptr;
    if (tab == nullptr) return;
    if (CLadderCanvas* canvas = tab->GetEditorCanvas())
        canvas->SetFocus();
    else if (ILadderMonitorView* online = tab->GetMonitorCanvas())
        online->GetWindow()->SetFocus();
}

// Only looks: it does not create the work window, so asking for the current block has no visible
// effect.
CladderInfo* GetLadderViewBlock() {
    CLadderWorkTabFram* window = GetLadderWorkWindow(false);
    CLadderTabFrame* tab = window ? window->GetCurrentTab() : nullptr;
    return tab ? tab->GetBlock() : nullptr;
}
