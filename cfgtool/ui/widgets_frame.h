// The configuration tool's main window: page book, log area (text box and log list), buttons,
// menus, status bar and the link-polling thread. Its commands go through the tool's action table
// (tool_actions.h): it implements the table's handlers, which mostly call ConfigToolController;
// it is the controller's view, the link's host and the polling thread's poster.
#pragma once

#include "base/message_output.h"

#include "cfgtool/config_tool_controller.h"
#include "cfgtool/lbox_logger.h"
#include "cfgtool/tool_actions.h"
#include "cfgtool/ui/page_factories.h"
#include "gui/widgets/busy_indicator.h"
#include "link/link_host.h"
#include "platform/gui/input_source.h"

#include <wx/frame.h>
#include <wx/timer.h>

#include <memory>
#include <utility>
#include <vector>

class CloseRequestWatch;
class CPlcMsgScanThread;
class CLinkWaitPump;
class CRS232;
class WidgetsPage;
class wxBookCtrlEvent;
class wxBoxSizer;
class wxListBox;
class wxPanel;
class wxStaticBoxSizer;
class wxTextCtrl;
class wxTreebook;
class wxTreeEvent;
namespace cfgtool {
class MyStatusBar;
}

class WidgetsFrame : public wxFrame,
                     public IConfigToolView,
                     public IToolCommands,
                     public ILinkHost,
                     public IMessageOutput,
                     public ILogLines {
public:
    // link may be null (no device commands); pages gives the page book its pages and the pages'
    // menu commands. The window is created hidden.
    WidgetsFrame(const wxString& title, CRS232* link, bool startPolling, const ConfigToolPageKit& pages);
    ~WidgetsFrame() override;
    // The first show lays the window out at its own size, maximised or not, under a window manager too.
    bool Show(bool show = true) override;

    ConfigToolController& Controller() { return controller_; }
    wxTreebook* Book() const { return book_; }
    wxListBox* LogList() const { return logList_; }
    wxTextCtrl* LogTextBox() const { return logText_; }
    cfgtool::MyStatusBar* Status() const { return status_; }
    bool HasScanThread() const { return scanThread_ != nullptr; }
    const CPlcMsgScanThread* ScanThread() const { return scanThread_.get(); }
    // The selected page, or null for none or a category node.
    WidgetsPage* GetCurrentPage() const;
    void ShowLogArea(bool show, bool relayout);
    void BalanceLogArea();
    // The log lists' height when the shown page takes all the room it can.
    int LogLeastHeight() const { return logLeastHeight_; }
    // The state the action table's rules look at.
    ToolCommandState CommandState() const;

    // IConfigToolView
    bool HasPages() const override;
    void ShowPageBook() override;
    void ClearPageBook() override;
    void SetTitleText(const wxString& title) override { SetTitle(title); }
    void SetLogText(const wxString& text) override;
    wxString ChooseMachineType() override;
    void ShowCommSettings() override;
    void BeginBusy(const wxString& text) override;
    void EndBusy() override;
    void PostCommand(int id, int value) override;
    void PostCommandLater(int id, int value, int ms) override;
    bool GetCurrentPageValue(uint32_t* value) const override;
    bool RefuseToLeaveEditedPage() override;
    void ReloadCurrentPage() override;
    void SetStatusDoc(const wxString& text) override;
    void SetStatusCpu(const wxString& text) override;
    void SetStatusDeviceId(const wxString& text) override;
    void SetStatusState(const wxString& text) override;
    void SetStatusOnline(bool online) override;
    void SetLinkToolTip(const wxString& text) override;

    // IToolCommands
    void OnNew(const wxCommandEvent& event) override;
    void OnOpen(const wxCommandEvent& event) override;
    void OnOpenUpload(const wxCommandEvent& event) override;
    void OnCloseFile(const wxCommandEvent& event) override;
    void OnSave(const wxCommandEvent& event) override;
    void OnSaveAs(const wxCommandEvent& event) override;
    void OnFirmware(const wxCommandEvent& event) override;
    void OnExit(const wxCommandEvent& event) override;
    void OnRun(const wxCommandEvent& event) override;
    void OnStop(const wxCommandEvent& event) override;
    void OnReset(const wxCommandEvent& event) override;
    void OnWriteAll(const wxCommandEvent& event) override;
    void OnReadAll(const wxCommandEvent& event) override;
    void OnRunningInfo(const wxCommandEvent& event) override;
    void OnDownloadItem(const wxCommandEvent& event) override;
    void OnUploadItem(const wxCommandEvent& event) override;
    void OnCommSettings(const wxCommandEvent& event) override;
    void OnOnline(const wxCommandEvent& event) override;
    void OnOffline(const wxCommandEvent& event) override;
    void OnOptions(const wxCommandEvent& event) override;
    void OnSdFileTool(const wxCommandEvent& event) override;
    void OnInfoOutBar(const wxCommandEvent& event) override;
    void OnAbout(const wxCommandEvent& event) override;
    void OnClearLog(const wxCommandEvent& event) override;
    void OnClearText(const wxCommandEvent& event) override;
    void OnSelectPage(const wxCommandEvent& event) override;
    void OnPageCommand(const wxCommandEvent& event) override;
    void OnLinkState(const wxCommandEvent& event) override;
    void OnDeviceLinked(const wxCommandEvent& event) override;

    // ILinkHost (any thread posts; the rest on the GUI thread)
    IDeviceState* GetDeviceState() override;
    void PostLinkEvent(int command, int value, const wxString& text) override;
    IProgress* BeginProgress(const wxString& title, const wxString& message, int maximum, bool canCancel) override;
    void ShowProgressFailure(IProgress* progress, const wxString& text, const wxString& title) override;
    void EndProgress(IProgress* progress) override;
    // IMessageOutput: the link's errors for the user.
    void ReportError(const wxString& text) override;

    // ILogLines (GUI thread: the framework hands other threads' reports over)
    void AppendLogLine(const wxString& line) override;
    void Beep() override;

private:
    void BuildMenus();
    void BindEvents();
    void StartPolling();
    void StopPolling();
    void BuildPageBook();
    void FitMinimumToContent();
    // The shown page whole, where the work area has room for a window not maximised.
    void GrowForPage();
    // The log area gives the shown page room, down to its least height.
    void FitLogHeight();
    void SetLogHeight(int height);

    void OnCommand(wxCommandEvent& event);
    void OnUpdateUI(wxUpdateUIEvent& event);
    void OnCloseWindow(wxCloseEvent& event);
    // The window manager's close while the transfer's box holds the program.
    void OnCloseUnderTransferBox();
    // While the window waits for the link only what neither uses the link nor changes the
    // document is taken: Off line, closing, the log area and the link's own notices.
    bool RefusedWhileWaiting(int id) const;
    void ShowWaitingForDevice(bool shown);
    // The user's cut of the window's own wait (the transfer box's Cancel, a close): from now until
    // the command that waited returns, the window sends nothing and waits for no link; what other
    // threads do on the link goes on.
    void CutOwnWait();
    // A close refused while a worker runs that the user started and must see end: true after
    // saying so.
    bool RefuseCloseWhileBusy();
    // Why a close is refused now (a worker runs that the user started and must see end); empty
    // when it is not.
    wxString BusyCloseRefusal() const;
    void OnSize(wxSizeEvent& event);
    void OnPageChanging(wxBookCtrlEvent& event);
    // The book entry of the page nearest the entry, looking the given way first; wxNOT_FOUND for none.
    int NearestPage(int entry, bool forward) const;
    void OnPageChanged(wxBookCtrlEvent& event);
    void OnTreeItemMenu(wxTreeEvent& event);

    CRS232* link_;
    ConfigToolPageKit pages_;
    ConfigToolController controller_;
    wxPanel* panel_ = nullptr;
    wxListBox* logList_ = nullptr;
    wxTextCtrl* logText_ = nullptr;
    wxTreebook* book_ = nullptr;
    cfgtool::MyStatusBar* status_ = nullptr;
    wxBoxSizer* mainSizer_ = nullptr;
    wxStaticBoxSizer* logSizer_ = nullptr;
    wxBoxSizer* buttonSizer_ = nullptr;
    int logOwnHeight_ = 0;    // of the log lists, as they start
    int logLeastHeight_ = 0;  // a few lines
    bool wasMaximised_ = false;
    std::unique_ptr<ScopedLboxLogger> logger_;
    std::unique_ptr<FocusWatch> focusWatch_;
    std::unique_ptr<CloseRequestWatch> closeWatch_;
    class ScanHost;
    std::unique_ptr<ScanHost> scanHost_;
    std::unique_ptr<CPlcMsgScanThread> scanThread_;
    wxWindow* sdTool_ = nullptr;
    CWindowBusyIndicator busy_{this};
    std::unique_ptr<CLinkWaitPump> linkWait_;
    class ProgressBox;
    ProgressBox* progress_ = nullptr;  // the transfer's box while it is shown
    wxString statusBeforeWait_;
    bool refusalShown_ = false;  // a close refused during a wait: its box comes after the wait
    bool closeAfterWait_ = false;  // a close asked for during a wait: made once the command returns
    wxTimer laterTimer_;  // PostCommandLater's
    std::pair<int, int> laterCommand_;
};

// The log lists' height where they and the page book share the room: their own height while the
// shown page keeps what it needs, less when it needs more, never below the least.
int LogAreaHeight(int room, int pageNeeds, int own, int least);

// The one main window, or null.
WidgetsFrame* GetWidgetsFrame();
