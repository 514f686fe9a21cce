// The programming environment's main window: an AUI multi-document frame with the tool-bar panes,
// the output bar and the workspace pane, the status bar, the open project, the document windows
// found by name, and the close sequence. It implements what the logic asks of a window (project,
// text metrics, busy cursor, output bar, prompts) and observes its open project.
#pragma once

#include "editor/ui/view_host.h"
#include "ide/frame_services.h"
#include "base/busy.h"
#include "base/message_output.h"
#include "base/user_prompt.h"
#include "model/document_observer.h"
#include "model/ladder_src_mrg.h"
#include "model/model_services.h"
#include "model/project_host.h"
#include "model/text_metrics.h"
#include "platform/gui/html_help.h"

#include <wx/aui/framemanager.h>
#include <wx/aui/aui.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class CLadderDoc;
class COutPut;
class CWorkSpace;
class MyStatusBar;
class MyTextCtrl;
class wxBusyInfo;
class wxToolBar;

class CMainFrame : public wxAuiMDIParentFrame,
                   public IProjectHost,
                   public ITextMetrics,
                   public IBusyIndicator,
                   public IMessageOutput,
                   public IDocumentObserver,
                   public IUserPrompt,
                   public ILadderViewHost {
public:
    static constexpr size_t kWorkBufferSize = 600;

    CMainFrame(wxWindow* parent, wxWindowID id, const wxString& title,
               const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
               long style = wxDEFAULT_FRAME_STYLE);
    ~CMainFrame() override;

    // "Rungsmith Studio", then " - " and the name when there is one.
    void SetTitle(const wxString& name) override;

    // Project.
    CLadderDoc* GetDocument() const override { return doc_.get(); }
    int GetCpuType() const override { return cpuType_; }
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
    bool IsScanStopRequested() const { return scanStop_; }
    IFrameLink* GetLink() const { return link_; }
    // Starts the link-state polling thread; false when none is built in or it cannot start.
    bool StartScanThread();
    bool HasScanThread() const { return scanThread_ != nullptr; }

    // Document windows.
    wxAuiMDIChildFrame* FindChildFrame(const wxString& name) const override;
    void ActivateChildFrame(wxWindow* child) override;
    wxWindow* GetActiveChildFrame() const override;
    // The ladder ("ld") and instruction-list ("mon") work windows with their menu bars.
    wxAuiMDIChildFrame* CreateLadderView() override;
    wxAuiMDIChildFrame* CreateStlView() override;
    wxAuiMDIChildFrame* CreateWelcomeView();
    wxWindow* GetWelcomeFrame() const { return welcome_; }
    void SetWelcomeFrame(wxWindow* welcome) { welcome_ = welcome; }
    // Forgets the welcome page when it is this window (as the page goes away).
    void ClearWelcomeFrame(wxWindow* welcome);

    // Status bar and output bar.
    void ShowEditPosition(int block, int row, int column) override;
    void OutputMessage(const wxString& text) override;         // any thread; time-stamped, message page
    void OutputCompileMessage(const wxString& text) override;  // compile page, unchanged
    MyStatusBar* GetStatusBarWindow() const { return statusBar_; }
    COutPut* GetOutputBar() const { return outputBar_; }
    CWorkSpace* GetWorkspace() const { return workspace_; }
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
    void AddRecentProject(const wxString& path);

    // IProjectHost, ITextMetrics.
    bool ShowNetworkComment() const override;
    bool ShowNetworkSymbolTable() const override;
    void Beep() override;
    bool ClipboardHasLadderData() const override;
    int GetLineHeight() const override;
    int GetTextWidth(const wxString& text) const override;

    // IBusyIndicator.
    void BeginBusy(const wxString& text) override;
    void EndBusy() override;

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

    // ILadderViewHost (the rest above).
    bool IsMonitoring() const override { return debugging_; }
    wxMenu* GetFileMenu() const override;
    void PostToFrame(const wxEvent& event) override;

    // IUserPrompt.
    void ShowError(const wxString& text, const wxString& caption) override;
    void ShowMessage(const wxString& text, const wxString& caption) override;
    bool AskOkCancel(const wxString& text, const wxString& caption) override;
    bool AskYesNo(const wxString& text, const wxString& caption) override;
    Answer AskYesNoCancel(const wxString& text, const wxString& caption) override;
    wxString ChooseFileToOpen(const wxString& title, const wxString& folder,
                              const wxString& wildcard) override;
    wxString ChooseFileToSave(const wxString& title, const wxString& folder,
                              const wxString& name, const wxString& wildcard) override;

private:
    void MeasureTextHeight();
    void CreateToolBarPanes();
    void CreateStatusBarWindow();
    void AddDockPanes();
    void CloseProjectQuietly();
    void OnClose(wxCloseEvent& event);
    void OnIdle(wxIdleEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnExit(wxCommandEvent& event);
    void OnCloseProject(wxCommandEvent& event);
    void OnShowWelcome(wxCommandEvent& event);
    void OnHelp(wxCommandEvent& event);
    // The workspace's project tree, the options dialog, the block views and compiling.
    void OnProjectTreeCommand(wxCommandEvent& event);
    void OnProjectTreeUpdate(wxUpdateUIEvent& event);
    void OnOptions(wxCommandEvent& event);
    void OnShowBlockViews(wxCommandEvent& event);
    void OnCompile(wxCommandEvent& event);

    MyTextCtrl* measuring_ = nullptr;
    wxAuiManager auiManager_;
    wxWindow* welcome_ = nullptr;
    std::unique_ptr<CLadderDoc> doc_;
    MyStatusBar* statusBar_ = nullptr;
    CWorkSpace* workspace_ = nullptr;
    COutPut* outputBar_ = nullptr;
    wxToolBar* elementToolBar_ = nullptr;
    int cpuType_ = 0;
    CLadderSrcMrg sourceManager_;
    std::array<uint8_t, kWorkBufferSize> workBuffer_{};
    IFrameLink* link_ = nullptr;
    std::atomic<bool> debugging_{false};
    std::atomic<bool> online_{false};
    std::atomic<bool> scanStop_{false};
    std::unique_ptr<IFrameWorker> scanThread_;
    CHtmlHelp help_;
    ModelServices previousServices_;
    ILadderViewHost* previousViewHost_ = nullptr;
    std::vector<std::unique_ptr<wxBusyInfo>> busyBoxes_;  // one per BeginBusy; null without text
    IUserPrompt* previousPrompt_ = nullptr;

    wxDECLARE_EVENT_TABLE();
};
