// The main window's commands: dispatch and update through the action table, the handlers that
// call the project and controller commands, the window side those commands and the link see
// (dialogs, status texts, busy windows, progress), and the events the link and threads post.
#include "ide/main_frame.h"
#include "ide/main_frame_hosts.h"

#include "base/text.h"
#include "gui/core/command_ids.h"
#include "editor/ui/ladder_canvas.h"
#include "editor/ui/ladder_tabs.h"
#include "editor/ui/workspace.h"
#include "gui/core/tool_launch.h"
#include "gui/ui/rungsmith_about.h"
#include "gui/widgets/child_frame.h"
#include "gui/widgets/line_text_ctrl.h"
#include "gui/widgets/status_bar.h"
#include "gui/widgets/title_width.h"
#include "ctrlconfig/ui/sys_block_dlg.h"
#include "ide/commands/controller_commands.h"
#include "ide/commands/project_commands.h"
#include "ide/frame_link.h"
#include "ide/ladder_app.h"
#include "ide/output_bar.h"
#include "ide/project_dialogs.h"
#include "base/clock.h"
#include "ladderview/elem_draw_util.h"
#include "link/link_wait.h"
#include "link/ui/link_dialogs.h"
#include "link/ui/link_wait_pump.h"
#include "link/rs232.h"
#include "link/plc_msg_scan_thread.h"
#include "link/rs232_debug_thread.h"
#include "model/ladder_doc.h"
#include "model/ladder_info.h"
#include "model/ladder_manager.h"
#include "model/symbol_table.h"
#include "monitor/ui/reference_views.h"
#include "platform/gui/first_show.h"
#include "transfer/control_memory.h"

#include <wx/busyinfo.h>
#include <wx/dirdlg.h>
#include <wx/filehistory.h>
#include <wx/printdlg.h>
#include <wx/progdlg.h>
#include <wx/thread.h>
#include <wx/utils.h>

#include <algorithm>

// ---- dispatch and update ---------------------------------------------------------------------

MenuKit CMainFrame::Menus() const { return MenuKit(MainWindowActions(), recentProjects_); }

// Builds the snapshot that OnActionUpdate hands to the action table. It is put together anew on
// each call and nothing is kept, so a change to doc_, online_ or a pane shows at the next update
// event without anyone having to announce it.
CommandState CMainFrame::GetCommandState() const {
    CommandState s;
    s.projectOpen = doc_ != nullptr;
    // Each test stops at doc_, so with no project open both flags are false and no null pointer is
    // followed.
    s.modified = doc_ && doc_->IsModified();
    s.stored = doc_ && doc_->HasFile();
    s.monitoring = debugging_;
    s.linkOpen = rs232_ && rs232_->IsLinked();
    s.online = online_;
    s.drawKitMonitoring = drawKitMonitoring_;
    if (wxAuiNotebook* notebook = GetNotebook()) {
        // The key is the page's window name, not the caption on its tab. The same names are
        // compared in GetActiveBlock and in the "symbol" test below, so renaming a child window
        // changes which commands are offered.
        for (size_t i = 0; i < notebook->GetPageCount(); ++i)
            if (wxWindow* page = notebook->GetPage(i))
                s.openChildren.insert(page->GetName());
        const int selected = notebook->GetSelection();
        // A notebook without pages has no selection; activeChild then keeps its initial value.
        if (selected != wxNOT_FOUND)
            s.activeChild = notebook->GetPage(selected)->GetName();
    }
    // wxAuiManager::GetPane is not a const method, hence the cast; nothing is changed through it.
    // For an unknown name it returns a pane whose IsOk() is false, which is why IsOk() is asked
    // before IsShown().
    const wxAuiPaneInfo& browse = const_cast<wxAuiManager&>(auiManager_).GetPane("BROW");
    const wxAuiPaneInfo& output = const_cast<wxAuiManager&>(auiManager_).GetPane("OUT");
    s.browsePaneShown = browse.IsOk() && browse.IsShown();
    s.outputPaneShown = output.IsOk() && output.IsShown();
    s.showNetworkSymbolTable = ShowNetworkSymbolTableSwitch();
    s.showNetworkComment = ShowNetworkCommentSwitch();
    s.hasProjectTree = projectTree_ != nullptr || workspace_ != nullptr;
    // The table in front matters only while the symbol page is the active one. If there is none,
    // the flag stays false.
    if (s.activeChild == "symbol") {
        const CSymbolTable* table = SymbolTableInFront();
        s.userSymbolTableInFront = table && !table->IsSystemTable();
    }
    if (ioConfigFrame_ || qx5ConfigFrame_)
        s.openChildren.insert("ioconfig");  // the device windows stand apart from the notebook
    return s;
}

// No linkWait_ object counts as not waiting, so callers that got true may use linkWait_ without
// testing it again.
bool CMainFrame::IsWaitingForLink() const { return linkWait_ && linkWait_->IsWaiting(); }

// The one rule for what is held back during a wait. ProcessEvent asks it both for commands and for
// update events, so an entry that is greyed out and one that is refused are always the same entry.
bool CMainFrame::RefusedWhileWaiting(int id) const {
    if (!IsWaitingForLink())
        return false;
    // The notices arrive as menu events with ids of their own and pass through the same gate as
    // the user's commands. An id listed here still reaches its handler during a wait; a table
    // command left out of the list is lost if it comes then.
    switch (id) {
    case CMD_GO_OFFLINE:  // the user's, and the link-failed notice
    case CMD_EXIT:
    case CMD_TOGGLE_BROWSE_PANE:
    case CMD_TOGGLE_OUTPUT_PANE:
    case NOTICE_RUN_STATE:
    case NOTICE_LINK_STATE:
    case NOTICE_MONITOR_CYCLE:
        return false;
    default:
        // Every command of the menus and tools, the document windows' and the project tree's too;
        // ids of other windows' own controls pass.
        return MainWindowActions().Find(id) != nullptr;
    }
}

// Sees each event of the frame before its event table does. Commands are checked before the base
// class runs, because afterwards it would be too late to stop them; update events are corrected
// after it, so that the answer given here is the last one.
bool CMainFrame::ProcessEvent(wxEvent& event) {
    // Before the multi-document frame hands the command to the active document window.
    if (event.GetEventType() == wxEVT_MENU && RefusedWhileWaiting(event.GetId())) {
        // Returning true marks the event as handled, so the search for a handler ends here. The
        // command is dropped, not kept for later: the user has to give it again once the wait is
        // over.
        wxBell();
        return true;
    }
    const bool handled = wxAuiMDIParentFrame::ProcessEvent(event);
    if (event.GetEventType() == wxEVT_UPDATE_UI && IsWaitingForLink()) {
        // The cast holds because the event type was compared just above.
        wxUpdateUIEvent& update = static_cast<wxUpdateUIEvent&>(event);
        if (RefusedWhileWaiting(event.GetId())) {
            // Overrides whatever the handlers answered. True is returned even if none of them took
            // the event, since otherwise the state set here would count as unanswered.
            update.Enable(false);
            return true;
        }
        if (event.GetId() == CMD_GO_OFFLINE) {
            // Off line ends the wait, a connect's too.
            update.Enable(true);
            return true;
        }
    }
    return handled;
}

// Sends a menu or tool command on one of three ways: to the project tree, to the handler named in
// the action table, or, by Skip, on to whoever else handles the id.
void CMainFrame::OnActionCommand(wxCommandEvent& event) {
    const MainWindowActionTable& actions = MainWindowActions();
    const auto* row = actions.Find(event.GetId());
    if (row && row->info.route == ActionRoute::ProjectTree) {
        if (projectTree_)
            projectTree_->ProcessEvent(event);
        else
            event.Skip();  // the workspace's project tree (the window's own table)
        return;
    }
    // Dispatch tells by its result whether it took the event. Without the Skip, wxWidgets would
    // count the event as handled here and look no further.
    if (!actions.Dispatch(*this, event))
        event.Skip();  // the multi-document frame's own commands, and ids of other windows
}

void CMainFrame::OnActionUpdate(wxUpdateUIEvent& event) {
    const MainWindowActionTable& actions = MainWindowActions();
    const auto* row = actions.Find(event.GetId());
    // An id without a row is not this window's to decide; skipping leaves its state to other
    // handlers.
    if (!row) {
        event.Skip();
        return;
    }
    // Differs from OnActionCommand when neither tree exists: the update then falls through to the
    // table's own rule instead of being skipped, so the entry still gets a definite state.
    if (row->info.route == ActionRoute::ProjectTree && (projectTree_ || workspace_)) {
        if (projectTree_)
            projectTree_->ProcessEvent(event);
        else
            event.Skip();  // the workspace's project tree decides
        return;
    }
    const ActionUpdate update = actions.Update(event.GetId(), GetCommandState());
    event.Enable(update.enabled);
    // A check mark is set only for rows of the Check kind; for the others only the enabled state
    // is answered.
    if (row->info.kind == ActionKind::Check)
        event.Check(update.checked);
}

// ---- project commands ------------------------------------------------------------------------

void CMainFrame::OnNewProject(const wxCommandEvent&) { projectCommands_->NewProject(); }
void CMainFrame::OnOpenProject(const wxCommandEvent&) { projectCommands_->Open(); }
void CMainFrame::OnCloseProject(const wxCommandEvent&) { projectCommands_->Close(); }
void CMainFrame::OnSaveProject(const wxCommandEvent&) { projectCommands_->Save(); }
void CMainFrame::OnSaveProjectAs(const wxCommandEvent&) { projectCommands_->SaveAs(); }
void CMainFrame::OnExportMemoryMap(const wxCommandEvent&) { projectCommands_->ExportMemoryMap(); }
void CMainFrame::OnSaveTextFile(const wxCommandEvent&) { projectCommands_->SaveTextFile(); }
void CMainFrame::OnProperties(const wxCommandEvent&) { projectCommands_->EditProperties(); }
void CMainFrame::OnProjectPassword(const wxCommandEvent&) { projectCommands_->EditPassword(); }
void CMainFrame::OnDeleteComments(const wxCommandEvent&) { projectCommands_->DeleteComments(); }
void CMainFrame::OnCompileCurrentLadder(const wxCommandEvent&) { projectCommands_->CompileCurrent(); }
void CMainFrame::OnCompileProject(const wxCommandEvent&) { projectCommands_->CompileProjectCommand(); }

// The menu ids of the recent projects run on from CMD_RECENT_FIRST, so the distance from it is the
// index: CMD_RECENT_FIRST + 2 gives 2, the third entry. GetRecentProject checks the index against
// the list and answers one beyond it with an empty string.
void CMainFrame::OnRecentProject(const wxCommandEvent& event) {
    projectCommands_->OpenRecent(static_cast<size_t>(event.GetId() - CMD_RECENT_FIRST));
}

void CMainFrame::OnPrintSetup(const wxCommandEvent&) {
    CBusyScope busy(&busy_);
    wxPrintData* data = GetPrintData();
    if (!data)
        return;
    // wxPrintDialogData holds its own copy of the print data, so the choices reach the frame's
    // settings only by the assignment after the dialog.
    wxPrintDialogData dialogData(*data);
    wxPrintDialog dialog(this, &dialogData);
    dialog.ShowModal();
    *data = dialog.GetPrintDialogData().GetPrintData();
}

// False leaves the close handlers free to veto, so the window may still be there afterwards. Exit
// is also among the ids let through during a link wait, so the close may begin while a command is
// still waiting.
void CMainFrame::OnExit(const wxCommandEvent&) { Close(false); }

// ---- view, tools and help --------------------------------------------------------------------

void CMainFrame::TogglePane(const char* name) {
    // An unknown name yields the manager's shared empty pane, which must not be altered; IsOk()
    // keeps it out.
    wxAuiPaneInfo& pane = auiManager_.GetPane(name);
    if (!pane.IsOk())
        return;
    pane.Show(!pane.IsShown());
    // Show only changes the pane's record. The layout on the screen follows with Update.
    auiManager_.Update();
}

void CMainFrame::OnToggleBrowsePane(const wxCommandEvent&) { TogglePane("BROW"); }
void CMainFrame::OnToggleOutputPane(const wxCommandEvent&) { TogglePane("OUT"); }

// Only a failed start leaves a trace, as a line in the output window with the path that was tried.
void CMainFrame::OnLaunchConfigTool(const wxCommandEvent&) {
    if (!LaunchConfigTool(GetAppDir()))
        output_.OutputMessage(wxString::Format(U8("Could not start the configuration tool(无法启动配置工具) %s"),
                                               GetConfigToolPath(GetAppDir())));
}

void CMainFrame::OnDiagnostics(const wxCommandEvent&) { projectCommands_->Diagnostics(); }

void CMainFrame::OnShowWelcome(const wxCommandEvent&) { ShowWelcomePage(); }

// Keeps to one welcome page: an existing one is brought to the front and a new one is made only
// when welcome_ is null. Both the menu and the command host's ShowWelcome come through here.
void CMainFrame::ShowWelcomePage() {
    if (welcome_)
        ActivateChildFrame(welcome_);
    else
        welcome_ = CreateWelcomeView();
}

void CMainFrame::OnHelp(const wxCommandEvent&) { help_.DisplayContents(); }
void CMainFrame::OnAbout(const wxCommandEvent&) { ShowRungsmithAbout(); }

// ---- controller commands ---------------------------------------------------------------------

void CMainFrame::OnRun(const wxCommandEvent&) { controllerCommands_->Run(); }
void CMainFrame::OnStop(const wxCommandEvent&) { controllerCommands_->Stop(); }
void CMainFrame::OnMonitor(const wxCommandEvent&) { controllerCommands_->ToggleMonitor(); }
void CMainFrame::OnDownload(const wxCommandEvent&) { controllerCommands_->Download(); }
void CMainFrame::OnUpload(const wxCommandEvent&) { controllerCommands_->Upload(); }
void CMainFrame::OnPowerOnReset(const wxCommandEvent&) { controllerCommands_->PowerOnReset(); }
void CMainFrame::OnCommSettings(const wxCommandEvent&) { controllerCommands_->EditLinkSettings(); }
void CMainFrame::OnGoOnline(const wxCommandEvent&) { controllerCommands_->GoOnline(); }
// One command id serves two senders, told apart by the event's integer. A failed link goes to
// OnLinkFailed and is not noted as the user's cut; an Off line from the user takes the other way,
// which notes the cut first.
void CMainFrame::OnGoOffline(const wxCommandEvent& event) {
    if (event.GetInt() == kLinkFailedNotice)
        controllerCommands_->OnLinkFailed();
    else
        CutTheWindowsWait();
}

void CMainFrame::CutTheWindowsWait() {
    // Before the link goes: the command that waited sees a connect refused, not a link to open.
    if (linkWait_)
        linkWait_->NoteUserCut();
    controllerCommands_->GoOffline();
}
void CMainFrame::OnControllerType(const wxCommandEvent&) { controllerCommands_->ChangeControllerType(); }

void CMainFrame::OnSystemBlock(const wxCommandEvent&) {
    if (!doc_)
        return;  // the pages edit the project's record
    // The dialog gets only the address of this object. Declared before the dialog, it is destroyed
    // after it and so outlives every use.
    CControllerAccess access(*rs232_, plc_, *commandHost_);
    CSysBlockDlg dialog(this, doc_.get(), transfers_.get(), &access, wxID_ANY, "SystemBlock Setting");
    // An Off line given inside the dialog does not come through CutTheWindowsWait, so this
    // callback makes the same note for it. linkWait_ is looked up when the callback runs, not when
    // it is set.
    dialog.SetUserCut([this] {
        if (linkWait_)
            linkWait_->NoteUserCut();
    });
    // Only OK marks the project as modified; any other way of closing the dialog leaves the flag
    // as it was.
    if (dialog.ShowModal() == wxID_OK)
        doc_->SetModified(true);
}
void CMainFrame::OnMonitorCycle(const wxCommandEvent&) { controllerCommands_->OnMonitorCycle(); }
// The state travels in the event's integer, the field that PostLinkEvent fills; the link state
// notice below uses the text as well.
void CMainFrame::OnRunStateNotice(const wxCommandEvent& event) { controllerCommands_->OnRunState(event.GetInt()); }
void CMainFrame::OnLinkStateNotice(const wxCommandEvent& event) {
    controllerCommands_->OnLinkState(event.GetInt(), event.GetString());
}

// The system's suspend and resume take the link down and up as the user's Off line and On line
// do, never inside a command's wait for it: one that comes meanwhile is handled once that command
// has returned, in the order they came (a resume after its suspend).
void CMainFrame::OnPowerSuspending(wxEvent&) {
    AfterTheWait([this] { controllerCommands_->OnPowerSuspend(); });
}
void CMainFrame::OnPowerResume(wxEvent&) {
    AfterTheWait([this] { controllerCommands_->OnPowerResume(); });
}

// Runs done at once when no command waits, otherwise puts it off and tries again from the start.
// For example, a suspend that comes during a download's wait is kept by linkWait_, posted when
// that wait ends, and tested once more on arrival. It may go round several times but runs once.
void CMainFrame::AfterTheWait(std::function<void()> done) {
    if (!IsWaitingForLink()) {
        done();
        return;
    }
    // As an event of its own: this window may be gone by then (a close that waited too). Another
    // command may have begun to wait before that event comes (a timer's, right after the first
    // returned): the event then waits for that one in turn, never running inside its wait.
    linkWait_->WhenNotWaiting([this, done = std::move(done)] { CallAfter([this, done] { AfterTheWait(done); }); });
}

// Tells whether a poll should leave the link to someone else. The window's own wait counts in
// every case; another thread's wait counts only without monitoring. With debugging_ set, one
// waiter on the lock and no wait in the window, the answer is false.
bool CMainFrame::IsLinkWanted() const {
    if (IsWindowWaitingForLink())
        return true;
    // The monitor thread reads back to back and waits for the link after each read: the polls
    // keep their rounds beside it (the run state), so only while no monitoring runs does another
    // thread's wait count.
    return !debugging_ && rs232_ && rs232_->GetLinkLock().Waiters() > 0;
}

// There is a single slot for the delayed command: a second call before the timer fires replaces
// the first command and starts the time again, so only the last one is posted.
void CMainFrame::PostCommandLater(int id, int value, int ms) {
    laterCommand_ = {id, value};
    // A delay of 0 or less becomes 1 ms. wxTimer reads -1 as "the previous interval", which must
    // not slip in from a computed delay.
    laterTimer_.StartOnce(std::max(ms, 1));
}

// Waits while the window's events go on being handled, so the state of the frame may have changed
// when it returns. It ends early once connects are refused, and returns at once for a time of 0 or
// less.
void CMainFrame::WaitWithEvents(int ms) {
    CLinkWaitScope waiting;
    const int64_t end = Clock().NowMs() + ms;
    // What is left is worked out from the clock after each step, so a slow event handler uses up
    // waiting time instead of adding to it. If the step were 50 ms, a wait of 120 would ask for
    // 50, 50 and then at most 20.
    for (int64_t left = ms; left > 0 && !WindowConnectsRefused(); left = end - Clock().NowMs())
        LinkWaitStep(static_cast<int>(std::min<int64_t>(left, kLinkWaitStepMs)));
}

// Replaces any running monitor thread, so there is one current thread at a time. rs232_ must
// exist, as it is dereferenced without a test. False means that no thread was started.
bool CMainFrame::StartMonitorThread() {
    StopMonitorThread();
    // The monitor reads what the compiled program uses (marks are only ever added, so a compile
    // that marked them already loses nothing).
    if (memory_ && doc_)
        memory_->MarkUsedOperands(doc_->GetUsedOperands());
    // Made once and used again for later threads. Each thread gets it by reference, so it has to
    // live as long as any of them, those in endedMonitors_ included.
    if (!monitorHost_)
        monitorHost_.reset(new CFrameScanHost(*this));
    monitorThread_ = StartDebugThread(*rs232_, *monitorHost_, this);
    return monitorThread_ != nullptr;
}

// Ends the monitor thread in one of two ways. While a command waits for the link, the thread is
// only told to stop and set aside; otherwise this call waits until it has ended. In both cases
// monitorThread_ is null on return.
void CMainFrame::StopMonitorThread() {
    if (!monitorThread_)
        return;
    // Asked for before either way of waiting, so that the thread can already be winding up
    // meanwhile.
    monitorThread_->RequestStop();
    // Waiting here would block: the command holding the link cannot return before this call does.
    if (IsWindowWaitingForLink()) {
        // It may wait for the link the waiting command holds: joined once that command has returned.
        endedMonitors_.push_back(std::move(monitorThread_));
        // Several stops during one wait register several calls. The first joins all the threads
        // set aside and the later ones find the list empty, which JoinEndedMonitorThreads takes
        // without waiting.
        if (linkWait_)
            linkWait_->WhenNotWaiting([this] { JoinEndedMonitorThreads(); });
        return;
    }
    {
        // Its read under way is waited for with the window's events handled (an Off line meanwhile
        // takes the thread over).
        CLinkWaitScope waiting;
        // The pointer is tested again on every pass because a step handles events, and one of them
        // may call StopMonitorThread again and move the thread to endedMonitors_.
        while (monitorThread_ && monitorThread_->IsRunning())
            LinkWaitStep(kLinkWaitStepMs);
    }
    // Null here means that such a nested call has taken the thread over, and its joining with it.
    if (monitorThread_) {
        monitorThread_->Stop();
        monitorThread_.reset();
    }
}

// Frees the threads that StopMonitorThread set aside. It waits in steps with events handled
// instead of blocking on each thread in turn.
void CMainFrame::JoinEndedMonitorThreads() {
    {
        CLinkWaitScope waiting;
        for (;;) {
            // The whole list is looked through afresh on each pass, since events handled in a step
            // may add another thread to it. An empty list gives false and ends the loop at once.
            const bool running = std::any_of(endedMonitors_.begin(), endedMonitors_.end(),
                                             [](const std::unique_ptr<CRs232DebugThread>& t) { return t->IsRunning(); });
            if (!running)
                break;
            LinkWaitStep(kLinkWaitStepMs);
        }
    }
    // The threads are owned by this list alone, so clearing it destroys them. The loop above ends
    // only when none of them is still running.
    endedMonitors_.clear();
}

// ---- online data -----------------------------------------------------------------------------

void CMainFrame::OnOnlineDataEvent(const DocumentEvent& event) {
    switch (event.change) {
    // The old memory is thrown away with all its contents, so pointers obtained earlier from
    // GetControlMemory are no longer valid after this event.
    case DocumentChange::OnlineDataReset:
        memory_.reset(new CControlMemory(event.value));
        break;
    // Unlike the reset above, an existing memory object is kept and only told its new type, so
    // pointers to it stay good. The first such event creates it.
    case DocumentChange::CpuTypeChanged:
        if (memory_)
            memory_->SetCpuType(event.value);
        else
            memory_.reset(new CControlMemory(event.value));
        break;
    // Posted, not called: the dialog opens only after the document has finished sending this
    // notification, not in the middle of it.
    case DocumentChange::LoadFailed:
        // A project that failed to read is followed by the new-project dialog.
        commandHost_->PostCommand(CMD_NEW_PROJECT);
        break;
    default:
        break;
    }
}

// ---- the window side of the commands -----------------------------------------------------------

CLadderDoc* CFrameCommandHost::GetDocument() { return frame_.doc_.get(); }

// Returns the open document if there is one, so a caller wanting a fresh one calls DeleteDocument
// first. The frame keeps ownership; the reference is good until that call.
CLadderDoc& CFrameCommandHost::CreateDocument() {
    if (!frame_.doc_) {
        frame_.doc_.reset(new CLadderDoc);
        // Subscribed before the caller gets the document, so the events of the very first load
        // already reach OnOnlineDataEvent and the control memory is set up by them.
        frame_.doc_->Subscribe(&frame_);
        frame_.doc_->SetBusyIndicator(&frame_.Busy());
    }
    return *frame_.doc_;
}

void CFrameCommandHost::DeleteDocument() { frame_.doc_.reset(); }
int CFrameCommandHost::GetCpuType() const { return frame_.cpuType_; }
void CFrameCommandHost::SetControllerType(int cpuType) { frame_.SetControllerType(cpuType); }
void CFrameCommandHost::SetTitle(const wxString& name) { frame_.SetTitle(name); }
CLadderSrcMrg& CFrameCommandHost::GetSourceManager() { return frame_.sourceManager_; }

// The caller borrows the frame's buffer for reading and must not free it.
const uint8_t* CFrameCommandHost::GetWorkBuffer(size_t* size) {
    *size = frame_.workBuffer_.size();
    return frame_.workBuffer_.data();
}

bool CFrameCommandHost::IsDebugging() const { return frame_.debugging_; }
// Sets the flag only; the thread is started and stopped by separate calls. The flag decides the
// monitoring state in GetCommandState and whether IsLinkWanted counts other threads.
void CFrameCommandHost::SetDebugging(bool on) { frame_.debugging_ = on; }
bool CFrameCommandHost::IsOnline() const { return frame_.online_; }
void CFrameCommandHost::SetOnline(bool on) { frame_.online_ = on; }
// The state is held twice, in the frame for the menus and in the drawing kit for the painters.
// Setting both here keeps them alike; a kit that does not exist is passed over.
void CFrameCommandHost::SetDrawKitMonitoring(bool on) {
    frame_.drawKitMonitoring_ = on;
    // The element painters draw the live state while the kit's flag is set.
    if (CElemDrawUtil* kit = GetDrawKit())
        kit->monitoring = on;
}

// This and the following status methods do nothing while there is no status bar, so commands may
// call them at any time.
void CFrameCommandHost::SetStateText(const wxString& text) {
    if (frame_.statusBar_)
        frame_.statusBar_->SetStateText(text);
}
void CFrameCommandHost::SetLinkMessage(const wxString& text) {
    if (frame_.statusBar_)
        frame_.statusBar_->SetMessageText(text);
}
void CFrameCommandHost::SetLinkIndicator(bool up) {
    if (frame_.statusBar_)
        frame_.statusBar_->SetLinkState(up);
}
void CFrameCommandHost::SetLinkToolTip(const wxString& text) {
    if (frame_.statusBar_)
        frame_.statusBar_->SetLinkToolTip(text);
}
void CFrameCommandHost::ClearProjectStatus() {
    if (frame_.statusBar_)
        frame_.statusBar_->SetCpuText(wxString());
    frame_.ShowEditPosition(-1, 0, -4);
}

void CFrameCommandHost::OutputMessage(const wxString& text) { frame_.Output().OutputMessage(text); }
void CFrameCommandHost::OutputCompileMessage(const wxString& text) { frame_.Output().OutputCompileMessage(text); }
void CFrameCommandHost::ClearCompilePage() {
    if (COutPut* bar = frame_.GetOutputBar())
        bar->ClearPage(COutPut::kPageCompile);
}
// Both pointers are borrowed from the frame. The references pointer is null when there are no
// reference views, so the compile has to allow for that.
CompileOutputs CFrameCommandHost::GetCompileOutputs() {
    CompileOutputs outputs;
    outputs.messages = &frame_.Output();
    outputs.references = frame_.referenceViews_.get();
    return outputs;
}
// A message that merely follows from the user's own Off line is not shown as a box: NotedAsUserCut
// answers true for it and the warning ends there.
void CFrameCommandHost::ReportWarning(const wxString& text) {
    if (!frame_.Output().NotedAsUserCut(text))
        ShowErrorBox(text, ReportCaption(true));
}
void CFrameCommandHost::ReportError(const wxString& text) { frame_.Output().ReportError(text); }
void CFrameCommandHost::BeginBusy() { frame_.Busy().BeginBusy(wxString()); }
void CFrameCommandHost::EndBusy() { frame_.Busy().EndBusy(); }

void CFrameCommandHost::BeginBusyInfo(const wxString& text) {
    // The old window is destroyed first. With the second reset alone, the new one would be built
    // before the old one went, and both would be on the screen for a moment.
    frame_.busyInfo_.reset();
    frame_.busyInfo_.reset(new wxBusyInfo(text, &frame_));
}
void CFrameCommandHost::EndBusyInfo() { frame_.busyInfo_.reset(); }
// Not a blocking sleep: events are handled meanwhile and it may return early, so a caller should
// look again at whatever it relied on before.
void CFrameCommandHost::Sleep(int ms) { frame_.WaitWithEvents(ms); }

// The command runs from the event loop after the current handler has returned. It passes through
// ProcessEvent like a click, so if it arrives during a link wait it is dropped unless its id is
// among those let through.
void CFrameCommandHost::PostCommand(int id) {
    wxCommandEvent event(wxEVT_MENU, id);
    wxPostEvent(&frame_, event);
}

void CFrameCommandHost::PostCommandLater(int id, int value, int ms) { frame_.PostCommandLater(id, value, ms); }

void CFrameCommandHost::ShowWelcome() { frame_.ShowWelcomePage(); }
void CFrameCommandHost::ShowDiagnosticViews() { frame_.ShowDiagnosticViews(); }

void CFrameCommandHost::CloseWelcome() {
    if (wxAuiMDIChildFrame* welcome = frame_.FindChildFrame("wel"))
        welcome->Close();
}

void CFrameCommandHost::RebuildTrees() {
    if (frame_.workspace_) {
        frame_.workspace_->FillProjectTree();
        frame_.workspace_->FillInstructionTree();
    }
}

// The leading :: picks the free function. Without it the name would find this method itself, which
// would call itself without end.
void CFrameCommandHost::FocusLadderView() { ::FocusLadderView(); }

void CFrameCommandHost::CloseIOConfigView() { frame_.CloseIOConfigFrame(false); }

// Finds the block that commands on the current block work on. Only the pages named "ld" and "mon"
// have one; for any other page, or with none open, the result is null and the caller must be ready
// for it.
CladderInfo* CFrameCommandHost::GetActiveBlock() {
    wxAuiNotebook* notebook = frame_.GetNotebook();
    // A missing notebook is treated like one without a selection, so one test below covers both.
    const int selected = notebook ? notebook->GetSelection() : wxNOT_FOUND;
    if (selected == wxNOT_FOUND)
        return nullptr;
    const wxString name = notebook->GetPage(selected)->GetName();
    if (name == "ld")
        return frame_.GetLadderViewBlock();
    if (name == "mon")
        return frame_.GetMnemonicViewBlock();
    return nullptr;
}

bool CFrameCommandHost::StartMonitorThread() { return frame_.StartMonitorThread(); }
void CFrameCommandHost::StopMonitorThread() { frame_.StopMonitorThread(); }

// An index outside the list gives an empty string. The bound is checked here because wxFileHistory
// expects a valid index: with 4 entries, 0 to 3 are read and 4 is not.
wxString CFrameCommandHost::GetRecentProject(size_t index) const {
    wxFileHistory* history = frame_.Menus().History();
    return history && index < history->GetCount() ? history->GetHistoryFile(index) : wxString();
}
void CFrameCommandHost::AddRecentProject(const wxString& path) { frame_.AddRecentProject(path); }
// The entries behind the removed one move up by one, so an index taken before this call may name
// another project afterwards.
void CFrameCommandHost::RemoveRecentProject(size_t index) {
    wxFileHistory* history = frame_.Menus().History();
    if (history && index < history->GetCount())
        history->RemoveFileFromHistory(index);
}

// As in the other dialogs here that answer through a pointer, the result is written only on OK.
// After a cancel the caller's variable keeps its value and false is returned.
bool CFrameCommandHost::AskNewProjectType(int* cpuType) {
    CNewProgramDlg dialog(&frame_, wxID_ANY, U8("新建文件选项"));
    CentreOverParent(dialog);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    *cpuType = dialog.GetCpuType();
    return true;
}

bool CFrameCommandHost::AskPassword(const wxString& message, const wxString& caption, wxString* answer) {
    CPasswordEntryDlg dialog(&frame_, message, caption);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    *answer = dialog.GetValue();
    return true;
}

// A cancelled dialog gives 0, so the caller has to treat 0 as nothing to download.
int CFrameCommandHost::ChooseDownloadObjects(bool forced) {
    CDownLoadObjSelDlg dialog(&frame_, wxID_ANY, U8("选择下载对象"), forced);
    CentreOverParent(dialog);
    if (dialog.ShowModal() != wxID_OK)
        return 0;
    return dialog.GetSelection();
}

// The parameter goes both ways: it fills the dialog at the start and receives the new password on
// OK.
bool CFrameCommandHost::EditProjectPassword(wxString* password) {
    CPasswordDlg dialog(&frame_, wxID_ANY, U8("输入密码"));
    dialog.SetPassword(*password);
    CentreOverParent(dialog);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    *password = dialog.GetPassword();
    return true;
}

bool CFrameCommandHost::EditProperties(ProjectProperties* properties) {
    CPropertiesDlg dialog(&frame_, wxID_ANY, "Project Properties", *properties);
    CentreOverParent(dialog);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    *properties = dialog.GetProperties();
    return true;
}

bool CFrameCommandHost::ChooseControllerType(int current, int* chosen) {
    CTypeChangeDLG dialog(&frame_, wxID_ANY, U8("Controller型号"), current);
    CentreOverParent(dialog);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    *chosen = dialog.GetCpuType();
    return true;
}

// The dialog works on the link object itself, so its result is not needed here. Without a link
// object there is nothing to edit.
void CFrameCommandHost::EditLinkSettings() {
    if (!frame_.rs232_)
        return;
    CComSelDlg dialog(&frame_, *frame_.rs232_, wxID_ANY, "communication settings");
    dialog.ShowModal();
}

wxString CFrameCommandHost::ChooseFolder(const wxString& title) { return UserPrompt().ChooseFolder(title, wxString()); }

// ---- the window side of the link ---------------------------------------------------------------

namespace {

// A transfer's progress dialog.
class CFrameProgress : public IProgress {
public:
    // The range is fixed at 100 because Update speaks in percent. The Cancel button exists only
    // when canCancel is set, and with wxPD_AUTO_HIDE the dialog disappears on reaching 100.
    CFrameProgress(wxWindow* parent, const wxString& title, const wxString& message, int maximum, bool canCancel)
        : dialog_(title, message, 100, parent,
                  wxPD_APP_MODAL | wxPD_AUTO_HIDE | (canCancel ? wxPD_CAN_ABORT : 0)) {
        WidenForTitle(&dialog_);
    }
    bool Update(int percent, const wxString& text) override {
        // Kept within the dialog's range: -5 becomes 0 and 130 becomes 100, as wxProgressDialog
        // does not accept a value above its maximum. The result turns false once the user has
        // cancelled.
        return dialog_.Update(std::min(std::max(percent, 0), 100), text);
    }
    // The Cancel is taken while the window waits for the link too, between two updates.
    bool WasCancelled() const override { return dialog_.WasCancelled(); }
    wxProgressDialog& Dialog() { return dialog_; }

private:
    wxProgressDialog dialog_;
};

}  // namespace

IDeviceState* CFrameLinkHost::GetDeviceState() { return &frame_.GetConnectedController(); }
// Tied to an open project: DeleteDocument drops the document but leaves memory_ standing, so
// without this test the link could be given the memory of a closed project.
CControlMemory* CFrameLinkHost::GetControlMemory() { return frame_.GetDocument() ? frame_.GetControlMemory() : nullptr; }

// Writable, unlike the view from GetWorkBuffer. The buffer stays the frame's, and the size given
// is its fixed constant.
uint8_t* CFrameLinkHost::GetParameterBuffer(size_t* size) {
    *size = CMainFrame::kWorkBufferSize;
    return frame_.GetWorkBuffer();
}

size_t CFrameLinkHost::GetSourceImageLength() { return frame_.GetSourceManager().GetImageLength(); }

void CFrameLinkHost::PostLinkEvent(int command, int value, const wxString& text) {
    // Any thread: the event carries values only.
    wxCommandEvent* event = new wxCommandEvent(wxEVT_MENU, command);
    event->SetInt(value);
    // Clone makes a copy of the characters, so the posting thread and the main thread share no
    // string data.
    event->SetString(text.Clone());
    // wxQueueEvent takes over the event allocated above, so it must be neither deleted nor touched
    // after this line.
    wxQueueEvent(&frame_, event);
}

// Windows may be created only on the main thread, so any other thread gets null and must do
// without progress. A dialog that is returned has to be given back through EndProgress.
IProgress* CFrameLinkHost::BeginProgress(const wxString& title, const wxString& message, int maximum, bool canCancel) {
    if (!wxThread::IsMain())
        return nullptr;
    return new CFrameProgress(&frame_, title, message, maximum, canCancel);
}

void CFrameLinkHost::ShowProgressFailure(IProgress* progress, const wxString& text, const wxString& title) {
    // When the transfer broke off because the user went off line, the failure is only noted and no
    // box is put up.
    if (!frame_.Output().NotedAsUserCut(text))
        ShowErrorBox(text, title);
}

// The cast is right only for pointers that came from BeginProgress. The null it gives to other
// threads may be passed too, as deleting null does nothing.
void CFrameLinkHost::EndProgress(IProgress* progress) { delete static_cast<CFrameProgress*>(progress); }

CFrameLinkHost::~CFrameLinkHost() = default;

// ---- the ladder views' host ---------------------------------------------------------------------

wxAuiMDIChildFrame* CFrameViewHost::FindChildFrame(const wxString& name) const { return frame_.FindChildFrame(name); }
void CFrameViewHost::ActivateChildFrame(wxWindow* child) { frame_.ActivateChildFrame(child); }
wxWindow* CFrameViewHost::GetActiveChildFrame() const { return frame_.GetActiveChildFrame(); }
wxAuiMDIChildFrame* CFrameViewHost::CreateLadderView() { return frame_.CreateLadderView(); }
wxAuiMDIChildFrame* CFrameViewHost::CreateStlView() { return frame_.CreateStlView(); }
// The frame method also serves ClearProjectStatus, so views and commands write to the same
// position display.
void CFrameViewHost::ShowEditPosition(int network, int row, int column) {
    frame_.ShowEditPosition(network, row, column);
}
bool CFrameViewHost::IsMonitoring() const { return frame_.IsMonitoring(); }
bool CFrameViewHost::IsWaitingForLink() const { return frame_.IsWaitingForLink(); }
void CFrameViewHost::PopupFileMenu(wxWindow* window, const wxPoint& where) { frame_.PopupFileMenu(window, where); }
void CFrameViewHost::PostToFrame(const wxEvent& event) { frame_.PostToFrame(event); }

// ---- the model's project host -------------------------------------------------------------------

int CFrameProjectHost::GetCpuType() const { return frame_.GetCpuType(); }
CLadderDoc* CFrameProjectHost::GetDocument() const { return frame_.GetDocument(); }
bool CFrameProjectHost::ShowNetworkComment() const { return frame_.ShowNetworkComment(); }
bool CFrameProjectHost::ShowNetworkSymbolTable() const { return frame_.ShowNetworkSymbolTable(); }
bool CFrameProjectHost::ClipboardHasLadderData() const { return frame_.ClipboardHasLadderData(); }
void CFrameProjectHost::Beep() { frame_.Beep(); }
int CFrameProjectHost::GetLineHeight() const { return CMainFrame::GetTextLineHeight(); }
// Measures with the text control when there is one, so that the width matches that control's font.
// Otherwise the base class's version is called by its qualified name, which avoids the virtual
// call that would lead straight back here.
int CFrameProjectHost::GetTextWidth(const wxString& text) const {
    const MyTextCtrl* measuring = frame_.GetMeasuringControl();
    return measuring ? measuring->GetTextExtent(text).x : ITextMetrics::GetTextWidth(text);
}
