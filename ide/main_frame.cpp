// The main window: panes, status texts, document windows, the project it owns and observes, the
// services and user prompt it provides to the logic, and its close and destruction sequence.
#include "ide/main_frame.h"

#include "base/text.h"
#include "editor/ui/ladder_edit_input.h"
#include "gui/core/command_ids.h"
#include "ide/commands/controller_commands.h"
#include "ide/commands/project_commands.h"
#include "ide/file_history.h"
#include "ide/frame_link.h"
#include "ide/ladder_app.h"
#include "ide/main_frame_hosts.h"
#include "transfer/control_memory.h"
#include "transfer/program_transfers.h"
#include "link/link_wait.h"
#include "link/rs232.h"
#include "link/rs232_debug_thread.h"
#include "link/ui/link_wait_pump.h"
#include "ide/output_bar.h"
#include "ide/frame_monitor.h"
#include "editor/ui/workspace.h"
#include "gui/ui/bitmap_resources.h"
#include "gui/ui/menus.h"
#include "gui/ui/toolbars.h"
#include "ide/welcome_frame.h"
#include "gui/widgets/child_frame.h"
#include "gui/widgets/line_text_ctrl.h"
#include "gui/widgets/menu_accelerators.h"
#include "gui/widgets/status_bar.h"
#include "model/cpu_types.h"
#include "model/ladder_doc.h"
#include "model/ladder_manager.h"
#include "monitor/ui/reference_views.h"
#include "platform/gui/first_show.h"

#include <wx/busyinfo.h>
#include <wx/dcclient.h>
#include <wx/listbox.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/filehistory.h>
#include <wx/log.h>
#include <wx/panel.h>
#include <wx/textdlg.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

#include <algorithm>

namespace {

const char kAppTitle[] = "Rungsmith Studio";
const char kWelcomeText[] = "欢迎使用本软件，给你新的体验！";
const char kWaitingText[] = "Waiting for the controller(等待Controller应答)，脱机可结束等待";
constexpr long kWindowStyle = 0x10080000;  // as the panes were created
constexpr long kNotebookStyle = wxAUI_NB_TOP | wxAUI_NB_TAB_SPLIT | wxAUI_NB_TAB_MOVE |
                                wxAUI_NB_SCROLL_BUTTONS | wxAUI_NB_WINDOWLIST_BUTTON |
                                wxAUI_NB_CLOSE_ON_ACTIVE_TAB | wxAUI_NB_MIDDLE_CLICK_CLOSE;

// Process-wide values the comment box and the symbol band read.
int g_textLineHeight = 14;
bool g_showNetworkSymbolTable = true;
bool g_showNetworkComment = true;

}  // namespace

wxBEGIN_EVENT_TABLE(CMainFrame, wxAuiMDIParentFrame)
    EVT_CLOSE(CMainFrame::OnClose)
    EVT_IDLE(CMainFrame::OnIdle)
    EVT_SIZE(CMainFrame::OnSize)
    EVT_MENU_RANGE(CMD_TREE_FIRST, CMD_TREE_LAST, CMainFrame::OnProjectTreeCommand)
    EVT_UPDATE_UI_RANGE(CMD_TREE_FIRST, CMD_TREE_LAST, CMainFrame::OnProjectTreeUpdate)
wxEND_EVENT_TABLE()

CMainFrame::CMainFrame(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                       const wxSize& size, long style, FrameServices frameServices)
    : wxAuiMDIParentFrame(parent, id, title, pos, size, style, "frame"),
      scanThreadFactory_(std::move(frameServices.scanThread)),
      recentProjects_(frameServices.recentProjects) {
    auiManager_.SetFlags(wxAUI_MGR_DEFAULT);
    projectHost_ = std::make_unique<CFrameProjectHost>(*this);
    // Side panes up to 40% of the window (30% by default), so the workspace gets its labels' width.
    auiManager_.SetDockSizeConstraint(0.4, 0.3);
    ModelServices services;
    services.project = projectHost_.get();
    services.metrics = projectHost_.get();
    previousServices_ = SetModelServices(services);
    viewHost_ = std::make_unique<CFrameViewHost>(*this);
    previousViewHost_ = SetLadderViewHost(viewHost_.get());
    previousPrompt_ = SetUserPrompt(&prompt_);

    MeasureTextHeight();
    auiManager_.SetManagedWindow(this);
    auiManager_.SetFlags(wxAUI_MGR_DEFAULT);
    SetMinSize(wxSize(640, 480));

    CreateStatusBarWindow();
    link_ = frameServices.link;
    rs232_ = link_ ? link_->GetLinkObject() : nullptr;
    if (!rs232_) {
        ownLink_.reset(new CRS232(LinkVariant::Ide));
        rs232_ = ownLink_.get();
    }
    linkHost_.reset(new CFrameLinkHost(*this));
    rs232_->SetHost(linkHost_.get());
    rs232_->SetMessageOutput(&output_);
    transfers_.reset(new CProgramTransfers(*rs232_, *linkHost_, projectHost_.get()));
    commandHost_.reset(new CFrameCommandHost(*this));
    // The window handles its events while it waits for the link.
    linkWait_ = std::make_unique<CLinkWaitPump>(*this, [this](bool shown) { ShowWaitingForLink(shown); });
    laterTimer_.SetOwner(this);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        wxCommandEvent* later = new wxCommandEvent(wxEVT_MENU, laterCommand_.first);
        later->SetInt(laterCommand_.second);
        wxQueueEvent(this, later);
    }, laterTimer_.GetId());
    projectCommands_.reset(new ProjectCommands(*commandHost_));
    controllerCommands_.reset(
        new ControllerCommands(*rs232_, *transfers_, plc_, *commandHost_, *projectCommands_));
    // Every menu item and tool goes through the action table; what it does not carry out goes on
    // to the multi-document frame's own table.
    Bind(wxEVT_MENU, &CMainFrame::OnActionCommand, this);
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnActionUpdate, this);
    RouteMenuAcceleratorsFirst(this);
#ifdef wxHAS_POWER_EVENTS
    Bind(wxEVT_POWER_SUSPENDING, [this](wxPowerEvent& e) { OnPowerSuspending(e); });
    Bind(wxEVT_POWER_RESUME, [this](wxPowerEvent& e) { OnPowerResume(e); });
#endif
    if (link_ && statusBar_)
        statusBar_->SetLinkToolTip(link_->GetLinkDescription(false));

    scanStop_ = false;
    StartScanThread();

    referenceViews_ = std::make_unique<CReferenceViews>(this, Menus());
    referenceViews_->SetMemoryImage([this] { return memory_.get(); });
    CreateToolBarPanes();
    AddDockPanes();
    monitorViews_.reset(new CFrameMonitor(*this));
    ModelServices withValues;
    withValues.project = projectHost_.get();
    withValues.metrics = projectHost_.get();
    withValues.values = monitorViews_.get();
    SetModelServices(withValues);
    referenceViews_->SetMemoryTables(monitorViews_.get());
    auiManager_.Update();
}

bool CMainFrame::Show(bool show) {
    // Held back for the window manager's border sizes, the window was first laid out far smaller
    // than its menu bar.
    if (show) PrepareFirstShow(*this);
    return wxAuiMDIParentFrame::Show(show);
}

CMainFrame::~CMainFrame() {
    // No event is handled from here on, however the link is waited for.
    laterTimer_.Stop();
    linkWait_.reset();
    // Document windows go first, while the notebook and the frame they refer to still stand.
    if (wxAuiNotebook* notebook = GetNotebook()) {
        while (notebook->GetPageCount() > 0) {
            const size_t count = notebook->GetPageCount();
            delete notebook->GetPage(count - 1);
            if (notebook->GetPageCount() >= count)
                break;  // a page that did not leave the notebook
        }
    }
    // The recent-projects list must not keep the submenu of the frame's own menu bar.
    DetachRecentProjectsMenu(GetMenuBar(), recentProjects_);
    measuring_ = nullptr;
    auiManager_.UnInit();
    if (scanThread_) {
        scanStop_ = true;
        scanThread_->RequestStop();
        scanThread_->Join();
        scanThread_.reset();
    }
    if (link_ && debugging_) {
        debugging_ = false;
        link_->StopMonitor();
    }
    debugging_ = false;
    StopMonitorThread();
    JoinEndedMonitorThreads();
    if (rs232_) {
        CLinkLock lock(*rs232_);
        rs232_->SetHost(nullptr);
        rs232_->SetMessageOutput(nullptr);
        rs232_->SetLinkMemory(nullptr);
    }
    busyInfo_.reset();
    link_ = nullptr;
    doc_.reset();  // the project's news still reaches the frame
    referenceViews_.reset();
    output_.UseBar(nullptr);
    workspace_ = nullptr;
    if (&ProjectHost() == projectHost_.get())
        SetModelServices(previousServices_);
    if (&ViewHost() == viewHost_.get())
        SetLadderViewHost(previousViewHost_);
    if (&UserPrompt() == &prompt_)
        SetUserPrompt(previousPrompt_);
}

void CMainFrame::MeasureTextHeight() {
    measuring_ = new MyTextCtrl(this, wxID_ANY, wxEmptyString, wxPoint(0, 0), wxSize(616, 50),
                                wxBORDER_NONE | wxTE_MULTILINE | wxTE_WORDWRAP);
    measuring_->SetFont(*wxNORMAL_FONT);
    wxClientDC dc(measuring_);
    dc.SetFont(measuring_->GetFont());
    g_textLineHeight = dc.GetTextExtent("A").y;
    measuring_->Hide();
}

void CMainFrame::CreateStatusBarWindow() {
    statusBar_ = new MyStatusBar(this, MainWindowActions());
    SetStatusBar(statusBar_);
    RefusePopupWhileWaiting(statusBar_->GetLinkButton());
    SetStatusText(U8(kWelcomeText), MyStatusBar::kFieldMessage);
    statusBar_->ReserveMessageWidth(U8(kWelcomeText));
}

void CMainFrame::CreateToolBarPanes() {
    wxToolBar* mainTools = CreateMainToolBar(this, MainWindowActions());
    elementToolBar_ = CreateElementToolBar(this, MainWindowActions());
    wxToolBar* controllerTools = CreateControllerToolBar(this, MainWindowActions());
    auiManager_.AddPane(mainTools, wxAuiPaneInfo().Name("tb1").Caption("Big Toolbar")
                                       .ToolbarPane().Top().LeftDockable(false).RightDockable(false));
    auiManager_.AddPane(elementToolBar_, wxAuiPaneInfo().Name("tb2").Caption("Toolbar 2")
                                             .ToolbarPane().Top().Row(1)
                                             .LeftDockable(false).RightDockable(false));
    auiManager_.AddPane(controllerTools, wxAuiPaneInfo().Name("tb3").Caption("Toolbar 3")
                                             .ToolbarPane().Top().Row(1)
                                             .LeftDockable(false).RightDockable(false));
    g_showNetworkSymbolTable = true;
    g_showNetworkComment = true;
    wxToolBar* displayTools = CreateDisplayToolBar(this, MainWindowActions());
    SetDisplayToolStates(displayTools, g_showNetworkComment, g_showNetworkSymbolTable);
    auiManager_.AddPane(displayTools, wxAuiPaneInfo().Name("tb4").Caption("Toolbar 4")
                                          .ToolbarPane().Top().Row(1)
                                          .LeftDockable(false).RightDockable(false));
}

void CMainFrame::AddDockPanes() {
    COutPut* outputBar = new COutPut(this, wxID_ANY, wxDefaultPosition, wxSize(600, 100), kWindowStyle,
                                     "OutPutBar");
    output_.UseBar(outputBar);
    RefusePopupWhileWaiting(outputBar);
    // The pane opens about eight lines tall (a docked pane otherwise takes the bar's own best
    // height, three lines).
    int lineHeight = 16;
    if (wxListBox* page = outputBar->GetPageByIndex(COutPut::kPageCompile))
        lineHeight = page->GetCharHeight() + 4;
    auiManager_.AddPane(outputBar, wxAuiPaneInfo().Name("OUT").Caption(U8("输出栏")).Bottom()
                                        .BestSize(600, 8 * lineHeight + 30)
                                        .CloseButton(true).Layer(1).Row(0).Position(0)
                                        .LeftDockable(false).RightDockable(false));
    workspace_ = new CWorkSpace(this, wxID_ANY, wxDefaultPosition, wxSize(200, 250));
    workspace_->SetOwnerSlot(&workspace_);
    workspace_->SetReferenceTables(referenceViews_.get());
    // Wide enough for the tree's fixed labels (a third of the screen at most: the window is
    // maximised after this); narrower, the tree scrolls sideways.
    const int paneWidth = std::min(workspace_->GetLabelsWidth(), std::max(200, wxGetClientDisplayRect().width / 3));
    auiManager_.AddPane(workspace_, wxAuiPaneInfo().Name("BROW").Caption("BrowBox").Left()
                                        .BestSize(paneWidth, 250)
                                        .CloseButton(true).Layer(2).Row(0).Position(0)
                                        .TopDockable(false).BottomDockable(false));
    // The document notebook takes the rest of the frame.
    if (wxAuiNotebook* notebook = GetNotebook()) {
        notebook->SetWindowStyleFlag(kNotebookStyle);
        auiManager_.AddPane(GetClientWindow(),
                            wxAuiPaneInfo().Name("MDIClient").CenterPane().PaneBorder(false));
    }
}

void CMainFrame::SetTitle(const wxString& name) {
    wxString title = kAppTitle;
    if (!name.empty())
        title << " - " << name;
    wxAuiMDIParentFrame::SetTitle(title);
}

void CMainFrame::SetMenuBar(wxMenuBar* bar) {
    wxAuiMDIParentFrame::SetMenuBar(bar);
    if (bar == nullptr)
        return;
    // GTK leaves a bar greyed out for good when it was taken out of the window while the window
    // was disabled (the start-up picture or a modal box holds it so while document windows come
    // and go), and does not clear that when the bar comes back. Setting the bar's own state again
    // makes it follow the window's: usable now, or when the window is enabled again.
    wxWindow* barWindow = bar;
    barWindow->Enable(false);
    barWindow->Enable(true);
}

void CMainFrame::SetControllerType(int cpuType) {
    cpuType_ = cpuType;
    if (statusBar_)
        statusBar_->SetCpuText(GetCpuTypeName(cpuType));
}

bool CMainFrame::OpenProject(const wxString& path) { return projectCommands_->OpenProject(path); }
void CMainFrame::ShowProject() { projectCommands_->ShowProject(); }
bool CMainFrame::CheckProjectPassword() { return projectCommands_->CheckProjectPassword(); }

bool CMainFrame::StartScanThread() {
    if (!scanThreadFactory_)
        return false;  // no polling thread is built into this program
    scanThread_ = scanThreadFactory_(this);
    if (!scanThread_) {
        wxLogError("Can't create CPlcMsgScanThread!");
        return false;
    }
    return true;
}

wxAuiMDIChildFrame* CMainFrame::FindChildFrame(const wxString& name) const { return FindNamedChildFrame(*this, name); }

void CMainFrame::ActivateChildFrame(wxWindow* child) { ActivateChildFrameOf(*this, child); }

wxAuiMDIChildFrame* CMainFrame::CreateWelcomeView() {
    CWelcomeFrame* child = new CWelcomeFrame(this, wxID_ANY, U8("::Welcome 欢迎::"),
                                             wxPoint(-1, -1), wxSize(750, 350),
                                             wxDEFAULT_FRAME_STYLE | wxMAXIMIZE);
    if (wxAuiNotebook* notebook = GetNotebook()) {
        const int page = notebook->GetPageIndex(child);
        if (page != wxNOT_FOUND)
            notebook->SetPageBitmap(page, LoadBitmapResource("copy"));
    }
    child->ShowMenuBar(CreateWelcomeMenuBar(Menus()), recentProjects_);
    return child;
}

void CMainFrame::ClearWelcomeFrame(wxWindow* welcome) {
    if (welcome_ == welcome)
        welcome_ = nullptr;
}

void CMainFrame::ShowEditPosition(int block, int row, int column) {
    if (!statusBar_)
        return;
    statusBar_->SetBlockText(block == -1 ? wxString() : wxString::Format(U8("程序块%d"), block));
    wxString position;
    switch (column) {
    case -1: position = U8("标签"); break;
    case -2: position = U8("块注释"); break;
    case -3: position = U8("元件注释表"); break;
    case -4: break;
    default: position = wxString::Format(U8("行%d 列 %d"), row + 1, column + 1); break;
    }
    statusBar_->SetPositionText(position);
}

int CMainFrame::GetTextLineHeight() { return g_textLineHeight; }
bool CMainFrame::ShowNetworkSymbolTableSwitch() { return g_showNetworkSymbolTable; }
bool CMainFrame::ShowNetworkCommentSwitch() { return g_showNetworkComment; }

// ---- project, text metrics, document news ------------------------------------------------------

bool CMainFrame::ShowNetworkComment() const { return g_showNetworkComment; }
bool CMainFrame::ShowNetworkSymbolTable() const { return g_showNetworkSymbolTable; }
void CMainFrame::Beep() { wxBell(); }

void CMainFrame::CloseChildFrame(const wxString& name) {
    if (wxAuiMDIChildFrame* child = FindChildFrame(name))
        child->Close();
}

void CMainFrame::AddRecentProject(const wxString& path) {
    if (recentProjects_)
        recentProjects_->AddFileToHistory(path);
}

bool CMainFrame::ClipboardHasLadderData() const { return LadderClipboardHasData(); }

void CMainFrame::OnDocumentChanged(CLadderDoc& document, const DocumentEvent& event) {
    OnOnlineDataEvent(event);
    if (monitorViews_)
        monitorViews_->OnDocumentEvent(event);
    if (referenceViews_) referenceViews_->OnDocumentChanged(document, event);
    switch (event.change) {
    case DocumentChange::TitleChanged:
        SetTitle(event.text);
        // The tree's root names the project's path as the title does (a failed Save As keeps the
        // name chosen).
        if (workspace_)
            workspace_->ShowProjectName();
        break;
    case DocumentChange::CpuTypeLoaded: SetControllerType(event.value); break;
    case DocumentChange::SavedAs:
        if (recentProjects_)
            NoteSavedProject(*recentProjects_, event.text, event.previous);
        if (workspace_)
            workspace_->ShowProjectName();
        break;
    case DocumentChange::ShowBlockInLadder: ShowBlockInLadderView(event.block, event.value != 0); break;
    case DocumentChange::ShowBlockInMnemonic: ShowBlockInMnemonicView(event.block, event.value != 0); break;
    case DocumentChange::ProgramModified: NotifyLadderWorkWindow(14); break;
    case DocumentChange::BlockViewsClosing:
        CloseChildFrame("mon");
        NotifyLadderWorkWindow(15);
        CloseChildFrame("ld");
        break;
    case DocumentChange::SymbolPagesClosed: CloseChildFrame("symbol"); break;
    case DocumentChange::IOConfigChanged: UpdateIOConfigView(event.value); break;
    case DocumentChange::ContentsDeleted:
        for (const char* child : {"symbol", "status", "cross", "memory"})
            CloseChildFrame(child);
        // The trees must never list blocks that are gone.
        if (workspace_)
            workspace_->RefreshTrees();
        break;
    default: break;
    }
}

// ---- events ----------------------------------------------------------------------------------

void CMainFrame::OnClose(wxCloseEvent& event) {
    if (event.CanVeto() && linkWait_ && IsWindowWaitingForLink()) {
        // Only the window's own wait ends now: the link, the polling and the monitor stay until
        // the close is final. The close goes on, with its questions, once the command that waited
        // has returned; a question answered Cancel leaves everything as it was.
        event.Veto();
        linkWait_->NoteUserCut();
        if (!closeAfterWait_) {
            closeAfterWait_ = true;
            linkWait_->WhenNotWaiting([this] {
                closeAfterWait_ = false;
                Close(false);
            });
        }
        return;
    }
    // The device windows ask to save their lists first; Cancel there keeps everything open.
    if (!CloseDeviceWindows(!event.CanVeto())) {
        event.Veto();
        return;
    }
    // A cancelled save prompt keeps everything running.
    if (doc_ && event.CanVeto() && !doc_->OnSaveModified())
        return;
    // A request under way, the monitor's or the polling's, is cut short rather than waited out.
    if (rs232_)
        rs232_->Abort();
    if (scanThread_) {
        scanStop_ = true;
        scanThread_->RequestStop();
    }
    if (debugging_) {
        debugging_ = false;
        if (link_) link_->StopMonitor();
    }
    StopMonitorThread();
    if (link_)
        link_->Disconnect();
    else if (rs232_)
        rs232_->Disconnect();
    if (scanThread_) {
        scanThread_->Join();
        scanThread_.reset();
    }
    if (doc_ && !projectCommands_->EndProject(ProjectEnd::Exit) && event.CanVeto()) {
        event.Veto();
        return;
    }
    event.Skip();
}

void CMainFrame::OnIdle(wxIdleEvent& event) {
    if (!IsWaitingForLink())
        SetStatusText(U8(kWelcomeText), MyStatusBar::kFieldMessage);
    event.Skip();
}

void CMainFrame::OnSize(wxSizeEvent& event) { event.Skip(); }

void CMainFrame::RefusePopupWhileWaiting(wxWindow* window) {
    if (!window)
        return;
    // A popup menu runs a loop of its own until it closes: opened inside a wait it would hold the
    // waiting command, and every thread queued for the link, as long as it stays open.
    window->Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
        if (IsWaitingForLink())
            wxBell();
        else
            event.Skip();
    });
}

void CMainFrame::ShowWaitingForLink(bool shown) {
    const wxString text = U8(shown ? kWaitingText : kWelcomeText);
    if (statusBar_) {
        statusBar_->ReserveMessageWidth(text);
        SetStatusText(text, MyStatusBar::kFieldMessage);
    }
    // The documents and the project tree stay as the waiting command found them.
    if (wxWindow* client = GetClientWindow())
        client->Enable(!shown);
    if (workspace_)
        workspace_->Enable(!shown);
    // The tools grey at once, not at the next idle time.
    UpdateWindowUI(wxUPDATE_UI_RECURSE);
}



void CMainFrame::OnToggleCommentTable(const wxCommandEvent&) {
    CBusyScope busy(&busy_);
    g_showNetworkSymbolTable = !g_showNetworkSymbolTable;
    if (doc_ && doc_->GetLadderManager())
        doc_->GetLadderManager()->NotifyViews(8);
}

void CMainFrame::OnToggleBlockTitle(const wxCommandEvent&) {
    CBusyScope busy(&busy_);
    g_showNetworkComment = !g_showNetworkComment;
    if (doc_ && doc_->GetLadderManager())
        doc_->GetLadderManager()->NotifyViews(8);
}
