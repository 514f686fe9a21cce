// The programming environment's main window: an AUI multi-document frame with the tool-bar panes,
// the output bar and the workspace pane, the status bar, the open project, the document windows
// found by name, and the close sequence. It owns the objects it hands out for its roles (the
// model's project host, the ladder views' host, the link host, its output bar, busy cursor and
// user prompt) and observes its open project;
// its menus and tools are dispatched and updated through the main-window action table, and its
// project and controller commands run in the headless command classes.
#pragma once

#include "ctrlconfig/ui/io_config_frame.h"
#include "ladderview/ui/view_host.h"
#include "gui/ui/menus.h"
#include "gui/widgets/busy_indicator.h"
#include "ide/commands/main_window_actions.h"
#include "ide/frame_output.h"
#include "gui/widgets/window_prompt.h"
#include "ide/frame_services.h"
#include "base/busy.h"
#include "base/message_output.h"
#include "link/virtual_plc.h"
#include "model/cpu_types.h"
#include "base/user_prompt.h"
#include "model/document_observer.h"
#include "model/ladder_src_mrg.h"
#include "model/model_services.h"
#include "model/project_host.h"
#include "model/text_metrics.h"
#include "platform/gui/html_help.h"

#include <wx/aui/framemanager.h>
#include <wx/aui/aui.h>
#include <wx/power.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class CLadderDoc;
class CLinkWaitPump;
class CControlMemory;
class CFrameCommandHost;
class CFrameLinkHost;
class CFrameProjectHost;
class CFrameViewHost;
class CProgramTransfers;
class CFrameMonitor;
class ControllerCommands;
class ProjectCommands;
class CRS232;
class CRs232DebugThread;
class CFrameScanHost;
class COutPut;
class CReferenceViews;
class CWorkSpace;
class CSymbolTable;
class wxBusyInfo;
class wxFileHistory;
class MyStatusBar;
class MyTextCtrl;
class wxBusyInfo;
class wxToolBar;

class CMainFrame : public wxAuiMDIParentFrame,
                   public IDocumentObserver,
                   public IMainWindowCommands {
public:
    static constexpr size_t kWorkBufferSize = 600;

    CMainFrame(wxWindow* parent, wxWindowID id, const wxString& title,
               const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
               long style = wxDEFAULT_FRAME_STYLE, FrameServices services = {});
    ~CMainFrame() override;
    // The first show lays the window out at its own size, maximised or not, under a window manager too.
    bool Show(bool show = true) override;

    // "Rungsmith Studio", then " - " and the name when there is one.
    void SetTitle(const wxString& name) override;
    // The window's own bar and each document window's bar in turn; the bar shown takes the
    // window's enabled state.
    void SetMenuBar(wxMenuBar* bar) override;

    // Project.
    CLadderDoc* GetDocument() const { return doc_.get(); }
    int GetCpuType() const { return cpuType_; }
    // The frame adopts the project's CPU type (status bar, instruction tree).
    void SetControllerType(int cpuType);
    // Opens a project file: false for an empty path or a file that does not open.
    bool OpenProject(const wxString& path);
    // Shows a freshly opened project: closes the welcome page and opens its views.
    void ShowProject();
    // Asks for the project's password when it has one; false (and the project is closed) when
    // the answer is empty or wrong.
    bool CheckProjectPassword();

    // Link state.
    bool IsDebugging() const { return debugging_; }
    void SetDebugging(bool on) { debugging_ = on; }
    bool IsOnline() const { return online_; }
    void SetOnline(bool on) { online_ = on; }
    CRS232* GetLinkObject() const { return rs232_; }
    CvirtualPlc& GetConnectedController() { return plc_; }
    ProjectCommands& GetProjectCommands() { return *projectCommands_; }
    ControllerCommands* GetControllerCommands() { return controllerCommands_.get(); }

    // The state the menus and tools follow.
    CommandState GetCommandState() const;
    // The main window's action table and recent-projects list, which its menus and tools and
    // those of its document windows are built from.
    MenuKit Menus() const;
    // The project tree that takes the commands 6080 to 6096 and decides their state (null: none).
    void SetProjectTreeHandler(wxEvtHandler* handler) { projectTree_ = handler; }
    bool IsScanStopRequested() const { return scanStop_; }
    IFrameLink* GetLink() const { return link_; }
    // Starts the link-state polling thread; false when none is built in or it cannot start.
    bool StartScanThread();
    bool HasScanThread() const { return scanThread_ != nullptr; }
    // True while the window's thread or another thread but the monitor thread waits for the link:
    // the polling sends no poll then (any thread).
    bool IsLinkWanted() const;
    // True while a command of the window waits for the link, or still shows that it did.
    bool IsWaitingForLink() const;
    // The system's power events, where wxWidgets reports them: a suspend takes the link down, the
    // resume after it brings it back; one that comes while a command waits for the link is handled
    // once that command has returned.
    void OnPowerSuspending(wxEvent& event);
    void OnPowerResume(wxEvent& event);
    // Queues a menu command with its integer after ms, once: a later call before it went replaces it.
    void PostCommandLater(int id, int value, int ms);

    // The window's menu commands and tools: while the window waits for the link only Off line,
    // closing, the panes and the link's notices are taken; the rest is refused and greyed, the
    // document windows' own commands too.
    bool ProcessEvent(wxEvent& event) override;

    // Document windows.
    wxAuiMDIChildFrame* FindChildFrame(const wxString& name) const;
    void ActivateChildFrame(wxWindow* child);
    wxWindow* GetActiveChildFrame() const;
    // The ladder ("ld") and instruction-list ("mon") work windows with their menu bars.
    wxAuiMDIChildFrame* CreateLadderView();
    wxAuiMDIChildFrame* CreateStlView();
    wxAuiMDIChildFrame* CreateWelcomeView();
    // Selects the welcome page, or makes it when there is none.
    void ShowWelcomePage();
    wxWindow* GetWelcomeFrame() const { return welcome_; }
    void SetWelcomeFrame(wxWindow* welcome) { welcome_ = welcome; }
    // Forgets the welcome page when it is this window (as the page goes away).
    void ClearWelcomeFrame(wxWindow* welcome);

    // Status bar and output bar.
    void ShowEditPosition(int block, int row, int column);
    // The lines for the output bar's message and compile pages.
    CFrameOutput& Output() { return output_; }
    MyStatusBar* GetStatusBarWindow() const { return statusBar_; }
    COutPut* GetOutputBar() const { return output_.GetBar(); }
    CWorkSpace* GetWorkspace() const { return workspace_; }
    // The online monitor's tables and windows.
    CFrameMonitor* GetMonitorViews() const { return monitorViews_.get(); }
    // The cross reference, status charts and symbol tables of the open project.
    CReferenceViews* GetReferenceViews() const { return referenceViews_.get(); }
    wxAuiManager& GetAuiManager() { return auiManager_; }
    CHtmlHelp& GetHelp() { return help_; }
    CLadderSrcMrg& GetSourceManager() { return sourceManager_; }
    uint8_t* GetWorkBuffer() { return workBuffer_.data(); }

    // The text control the comment formatter measures with, and the height of "A" in its font.
    MyTextCtrl* GetMeasuringControl() const { return measuring_; }
    static int GetTextLineHeight();
    static bool ShowNetworkSymbolTableSwitch();
    static bool ShowNetworkCommentSwitch();

    // Closes the document window of that name when it is open.
    void CloseChildFrame(const wxString& name);

    // The remote I/O device windows, at most one of each. No menu command opens them.
    CIOConfigFrame* ShowIOConfigFrame();
    CQX5ConfigFrame* ShowQX5ConfigFrame();
    CIOConfigFrame* GetIOConfigFrame() const { return ioConfigFrame_; }
    CQX5ConfigFrame* GetQX5ConfigFrame() const { return qx5ConfigFrame_; }
    // Passes a project notification to the generic device window.
    void UpdateIOConfigView(int code);
    // Closes the device windows (each may ask to save); false when one stays open.
    bool CloseIOConfigFrame(bool force);
    bool CloseDeviceWindows(bool force);
    void AddRecentProject(const wxString& path);

    // What the model asks of the window (with the project above), through the project host the
    // window owns.
    bool ShowNetworkComment() const;
    bool ShowNetworkSymbolTable() const;
    void Beep();
    bool ClipboardHasLadderData() const;

    // The busy cursor and box of long steps (the open project's blocks use it).
    IBusyIndicator& Busy() { return busy_; }

    // IDocumentObserver.
    void OnDocumentChanged(CLadderDoc& document, const DocumentEvent& event) override;

    // The ladder views: a block shown in the ladder or instruction-list work window, the block a
    // work window shows, a code passed to the ladder work window when it is open.
    void ShowBlockInLadderView(CladderInfo* block, bool activate);
    void ShowBlockInMnemonicView(CladderInfo* block, bool activate);
    CladderInfo* GetLadderViewBlock() const;
    CladderInfo* GetMnemonicViewBlock() const;
    CladderInfo* GetShownBlock(BlockView view) const override;
    void NotifyLadderWorkWindow(int code);

    // What the ladder views ask of the window (with the document windows above), through the
    // view host the window owns.
    bool IsMonitoring() const { return debugging_; }
    // A File menu of its own as a popup over the window (a menu of the menu bar cannot be one).
    void PopupFileMenu(wxWindow* window, const wxPoint& where);
    void PostToFrame(const wxEvent& event);
    CControlMemory* GetControlMemory() const { return memory_.get(); }

    // IMainWindowCommands.
    void OnNewProject(const wxCommandEvent& event) override;
    void OnOpenProject(const wxCommandEvent& event) override;
    void OnCloseProject(const wxCommandEvent& event) override;
    void OnSaveProject(const wxCommandEvent& event) override;
    void OnSaveProjectAs(const wxCommandEvent& event) override;
    void OnExportMemoryMap(const wxCommandEvent& event) override;
    void OnSaveTextFile(const wxCommandEvent& event) override;
    void OnProperties(const wxCommandEvent& event) override;
    void OnProjectPassword(const wxCommandEvent& event) override;
    void OnPrintSetup(const wxCommandEvent& event) override;
    void OnRecentProject(const wxCommandEvent& event) override;
    void OnExit(const wxCommandEvent& event) override;
    void OnDeleteComments(const wxCommandEvent& event) override;
    void OnCompileCurrentLadder(const wxCommandEvent& event) override;
    void OnCompileProject(const wxCommandEvent& event) override;
    void OnToggleBrowsePane(const wxCommandEvent& event) override;
    void OnToggleOutputPane(const wxCommandEvent& event) override;
    void OnToggleCommentTable(const wxCommandEvent& event) override;
    void OnToggleBlockTitle(const wxCommandEvent& event) override;
    void OnLaunchConfigTool(const wxCommandEvent& event) override;
    void OnDiagnostics(const wxCommandEvent& event) override;
    void OnShowWelcome(const wxCommandEvent& event) override;
    void OnHelp(const wxCommandEvent& event) override;
    void OnAbout(const wxCommandEvent& event) override;
    void OnSymbolTableCommand(const wxCommandEvent& event) override;
    void OnRun(const wxCommandEvent& event) override;
    void OnStop(const wxCommandEvent& event) override;
    void OnMonitor(const wxCommandEvent& event) override;
    void OnDownload(const wxCommandEvent& event) override;
    void OnUpload(const wxCommandEvent& event) override;
    void OnPowerOnReset(const wxCommandEvent& event) override;
    void OnCommSettings(const wxCommandEvent& event) override;
    void OnGoOnline(const wxCommandEvent& event) override;
    void OnGoOffline(const wxCommandEvent& event) override;
    void OnControllerType(const wxCommandEvent& event) override;
    void OnSystemBlock(const wxCommandEvent& event) override;
    void OnMonitorCycle(const wxCommandEvent& event) override;
    void OnRunStateNotice(const wxCommandEvent& event) override;
    void OnLinkStateNotice(const wxCommandEvent& event) override;
    void OnOptions(const wxCommandEvent& event) override;
    void OnStatementListTool(const wxCommandEvent& event) override;
    void OnShowBlockViews(const wxCommandEvent& event) override;
    void OnShowMemoryView(const wxCommandEvent& event) override;
    void OnShowReferenceView(const wxCommandEvent& event) override;
    void OnToggleDeviceWindow(const wxCommandEvent& event) override;
    // Opens the memory, status, cross reference and symbol windows that are not open yet.
    void ShowDiagnosticViews();
    // The table of the symbol window's page in front; null without one.
    CSymbolTable* SymbolTableInFront() const;

    // Message boxes and file choosers over the window (the program's prompt while it lives).
    IUserPrompt& Prompt() { return prompt_; }

private:
    void MeasureTextHeight();
    void CreateToolBarPanes();
    void CreateStatusBarWindow();
    void AddDockPanes();
    void CloseProjectQuietly();
    void OnClose(wxCloseEvent& event);
    void OnIdle(wxIdleEvent& event);
    void OnSize(wxSizeEvent& event);
    // The workspace's project tree.
    void OnProjectTreeCommand(wxCommandEvent& event);
    void OnProjectTreeUpdate(wxUpdateUIEvent& event);
    void OnActionCommand(wxCommandEvent& event);
    void OnActionUpdate(wxUpdateUIEvent& event);
    // Runs done now, or once the command that waits for the link has returned.
    void AfterTheWait(std::function<void()> done);
    // The window's own popup menu refuses to open while a command waits for the link.
    void RefusePopupWhileWaiting(wxWindow* window);
    void TogglePane(const char* name);
    bool StartMonitorThread();
    void StopMonitorThread();
    // Joins the monitor threads stopped while a command waited.
    void JoinEndedMonitorThreads();
    // Waits ms with the window's events handled meanwhile; a wait the user cut ends at once.
    void WaitWithEvents(int ms);
    bool RefusedWhileWaiting(int id) const;
    void ShowWaitingForLink(bool shown);
    // Off line or close while the window waits for the link: the request under way is cut short,
    // the link goes down and the command that waited opens none again.
    void CutTheWindowsWait();
    // The document's events that concern the memory image and a failed read.
    void OnOnlineDataEvent(const DocumentEvent& event);

    friend class CFrameCommandHost;

    MyTextCtrl* measuring_ = nullptr;
    wxAuiManager auiManager_;
    wxWindow* welcome_ = nullptr;
    wxWeakRef<CIOConfigFrame> ioConfigFrame_;
    wxWeakRef<CQX5ConfigFrame> qx5ConfigFrame_;
    std::unique_ptr<CReferenceViews> referenceViews_;  // outlives the document
    std::unique_ptr<CLadderDoc> doc_;
    MyStatusBar* statusBar_ = nullptr;
    CWorkSpace* workspace_ = nullptr;
    CFrameOutput output_;
    wxToolBar* elementToolBar_ = nullptr;
    int cpuType_ = 0;
    CLadderSrcMrg sourceManager_;
    std::array<uint8_t, kWorkBufferSize> workBuffer_{};
    IFrameLink* link_ = nullptr;
    std::atomic<bool> debugging_{false};
    std::atomic<bool> online_{false};
    std::atomic<bool> scanStop_{false};
    FrameWorkerFactory scanThreadFactory_;
    wxFileHistory* recentProjects_ = nullptr;
    std::unique_ptr<IFrameWorker> scanThread_;
    CHtmlHelp help_;
    ModelServices previousServices_;
    CRS232* rs232_ = nullptr;
    std::unique_ptr<CRS232> ownLink_;  // when the program gives the window no link object
    CvirtualPlc plc_{GetCpuTypeName};
    std::unique_ptr<CControlMemory> memory_;
    std::unique_ptr<CFrameLinkHost> linkHost_;
    std::unique_ptr<CProgramTransfers> transfers_;
    std::unique_ptr<CFrameCommandHost> commandHost_;
    std::unique_ptr<CFrameMonitor> monitorViews_;
    std::unique_ptr<ProjectCommands> projectCommands_;
    std::unique_ptr<ControllerCommands> controllerCommands_;
    std::unique_ptr<CFrameScanHost> monitorHost_;
    std::unique_ptr<CRs232DebugThread> monitorThread_;
    // Stopped while a command waited (one may wait for the link that command holds).
    std::vector<std::unique_ptr<CRs232DebugThread>> endedMonitors_;
    std::unique_ptr<CLinkWaitPump> linkWait_;
    wxTimer laterTimer_;  // PostCommandLater's
    std::pair<int, int> laterCommand_;
    std::unique_ptr<wxBusyInfo> busyInfo_;
    wxEvtHandler* projectTree_ = nullptr;
    bool drawKitMonitoring_ = false;
    // A close asked for during a wait, to go on once the command has returned (asked once).
    bool closeAfterWait_ = false;
    std::unique_ptr<CFrameProjectHost> projectHost_;
    std::unique_ptr<CFrameViewHost> viewHost_;
    ILadderViewHost* previousViewHost_ = nullptr;
    CWindowBusyIndicator busy_{this};
    CWindowPrompt prompt_{this, PromptStyle{wxICON_INFORMATION, wxICON_QUESTION, wxString()}};
    IUserPrompt* previousPrompt_ = nullptr;

    wxDECLARE_EVENT_TABLE();
};
