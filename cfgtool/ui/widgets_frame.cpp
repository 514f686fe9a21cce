// Main window of the configuration tool.
#include "cfgtool/ui/widgets_frame.h"

#include "cfgtool/device_files.h"

#include "base/user_prompt.h"
#include "cfgtool/comm_link.h"
#include "cfgtool/config_doc.h"
#include "cfgtool/doc_category.h"
#include "cfgtool/iap_download.h"
#include "cfgtool/machine_info.h"
#include "cfgtool/page_book_plan.h"
#include "cfgtool/config_pages.h"
#include "cfgtool/tool_command_ids.h"
#include "cfgtool/ui/tool_dialogs.h"
#include "cfgtool/ui/tool_images.h"
#include "cfgtool/ui/tool_status_bar.h"
#include "cfgtool/ui/tool_window_hooks.h"
#include "cfgtool/ui/widgets_page.h"
#include "cfgtool/virtual_plc.h"
#include "gui/about/about_dialog.h"
#include "link/link_wait.h"
#include "link/plc_msg_scan_thread.h"
#include "link/ui/link_wait_pump.h"
#include "link/rs232.h"
#include "link/scan_host.h"
#include "platform/gui/close_request.h"
#include "platform/gui/first_show.h"
#include "platform/gui/input_source.h"
#include "platform/gui/toolkit_layout.h"

#if __has_include("link/ui/link_dialogs.h")
#include "link/ui/link_dialogs.h"
#include "gui/widgets/menu_accelerators.h"
#define RS_HAVE_LINK_DIALOGS 1
#endif

#include <wx/button.h>
#include <wx/choicebk.h>
#include <wx/dialog.h>
#include <wx/imaglist.h>
#include <wx/listbox.h>
#include <wx/log.h>
#include <wx/panel.h>
#include <wx/menu.h>
#include <wx/progdlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/translation.h>
#include <wx/treebook.h>
#include <wx/treectrl.h>
#include <wx/utils.h>

#include <algorithm>

namespace {

WidgetsFrame* g_frame = nullptr;

wxString Tr(const char* text) { return wxGetTranslation(wxString::FromUTF8(text)); }

// The panel's least size: it fits the work area of a 1024 × 768 screen with the menu bar, the
// status bar and the window manager's frame.
const wxSize kLeastClient(800, 600);
// The least room of the page book beside its tree: pages scroll below their content's size.
const wxSize kLeastPageRoom(320, 160);
// The log area's own height, and its lists' least, in whole rows of the log list: a few lines of
// the log stay in view when the page needs the room.
constexpr int kLogAreaHeight = 150;
constexpr int kLogLeastWidth = 140;
constexpr int kLogLeastLines = 5;

// The polling thread's view of the window: flags and queued commands only.

// The tree's row of the book's entry n: the rows, in their order, are the book's entries.
wxTreeItemId RowOfEntry(const wxTreeCtrl& tree, const wxTreeItemId& parent, size_t& n) {
    wxTreeItemIdValue cookie;
    for (wxTreeItemId row = tree.GetFirstChild(parent, cookie); row.IsOk(); row = tree.GetNextChild(parent, cookie)) {
        if (n == 0) return row;
        --n;
        const wxTreeItemId inner = RowOfEntry(tree, row, n);
        if (inner.IsOk()) return inner;
    }
    return wxTreeItemId();
}

void ReleaseStoreHook() {
    if (g_frame) g_frame->Controller().MarkDocumentModified();
}

}  // namespace

// The transfer's box keeps every other window of the program from the user; its Cancel, which
// its message offers, ends the transfer and nothing else: the downloads, the polling and the link
// go on. A request already on the wire ends at its answer or its time-out.
class WidgetsFrame::ProgressBox : public IProgress {
public:
    ProgressBox(wxWindow* parent, const wxString& title, const wxString& message, int maximum,
                std::function<void()> cancel)
        : dialog_(title, message, maximum > 0 ? maximum : 1, parent,
                  wxPD_APP_MODAL | wxPD_AUTO_HIDE | wxPD_SMOOTH | wxPD_CAN_ABORT),
          cancel_(std::move(cancel)) {
        for (wxWindow* child : dialog_.GetChildren()) {
            auto* text = dynamic_cast<wxStaticText*>(child);
            if (text && text->GetLabel() == message) {
                message_ = text;
                break;
            }
        }
    }
    bool Update(int value, const wxString& text) override {
        dialog_.Update(std::min(value, dialog_.GetRange()), text);
        return !TakeCancel();
    }
    // The box's Cancel given otherwise than by its button (the main window's close under it).
    void Cancel() {
        if (cancelled_) return;
        cancelled_ = true;
        if (cancel_) cancel_();
    }
    // True once, when the user has cancelled since; the cut is made then.
    bool TakeCancel() {
        if (cancelled_ || !dialog_.WasCancelled()) return cancelled_;
        cancelled_ = true;
        if (cancel_) cancel_();
        return true;
    }
    // The box is laid out for its first text; a wider one later would be cut.
    void Reserve(const wxString& text) override {
        if (!message_) return;
        const int width = message_->GetTextExtent(text).x;
        wxSize min = message_->GetMinSize();
        if (width <= std::max(min.x, message_->GetSize().x)) return;
        min.x = width;
        message_->SetMinSize(min);
        dialog_.Fit();
        CentreOverParent(dialog_);
    }

private:
    wxProgressDialog dialog_;
    wxStaticText* message_ = nullptr;
    std::function<void()> cancel_;
    bool cancelled_ = false;
};

class WidgetsFrame::ScanHost : public IScanHost {
public:
    explicit ScanHost(WidgetsFrame& frame) : frame_(frame) {}
    void PostCommand(int command, int value) override { frame_.PostCommand(command, value); }
    bool IsOnline() override { return IsLinkOnline(); }
    bool IsScanStopRequested() override { return IsScanThreadStopRequested(); }
    bool IsLinkWanted() override { return ::IsLinkWanted(); }
    void OnScanThreadExit() override { SetScanThread(nullptr); }

private:
    WidgetsFrame& frame_;
};

WidgetsFrame* GetWidgetsFrame() { return g_frame; }

WidgetsFrame::WidgetsFrame(const wxString& title, CRS232* link, bool startPolling, const ConfigToolPageKit& pages)
    : wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE, "frame"),
      link_(link),
      pages_(pages),
      controller_(*this, link, title) {
    g_frame = this;
    SetPageStoreHook(ReleaseStoreHook);
    wxIcon icon;
    icon.CopyFromBitmap(GetConfigToolAppImage());
    SetIcon(icon);
    SetMenuBar(new wxMenuBar);
    RouteMenuAcceleratorsFirst(this);

    panel_ = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "panel");
    mainSizer_ = new wxBoxSizer(wxVERTICAL);
    mainSizer_->SetMinSize(kLeastClient);
    book_ = new wxTreebook(panel_, kToolPageBook, wxDefaultPosition, wxDefaultSize, 0, wxEmptyString);
    mainSizer_->Add(book_, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);
    mainSizer_->Add(0, 5, 0, wxEXPAND);
    logSizer_ = new wxStaticBoxSizer(new wxStaticBox(panel_, wxID_ANY, "&Log window", wxDefaultPosition, wxDefaultSize, 0,
                                                     "groupBox"),
                                     wxHORIZONTAL);
    logSizer_->SetMinSize(300, 0);
    logText_ = new wxTextCtrl(logSizer_->GetStaticBox(), wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                              wxTE_MULTILINE | wxTE_READONLY | wxHSCROLL, wxDefaultValidator, "text");
    logList_ = new wxListBox(logSizer_->GetStaticBox(), wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0,
                             wxDefaultValidator, "listBox");
    // The list's best height grows with its lines (up to ten); the area keeps the height it starts
    // with, however many lines come in, unless the shown page needs the room (LogAreaHeight).
    logOwnHeight_ = std::max(logText_->GetBestSize().y, logList_->GetBestSize().y);
    // Whole rows as the list draws them, taller than the text's character height, with its frame
    // and the scroll bar a long line brings (where the toolkit cannot tell, a row's usual padding).
    logLeastHeight_ = ListBoxHeightForRows(*logList_, kLogLeastLines);
    if (logLeastHeight_ <= 0) logLeastHeight_ = kLogLeastLines * (logList_->GetCharHeight() + 8);
    SetLogHeight(logOwnHeight_);
    logSizer_->Add(logText_, 1, wxEXPAND | wxTOP | wxBOTTOM, 5);
    logSizer_->Add(logList_, 1, wxEXPAND | wxTOP | wxBOTTOM, 5);
    // Where the page leaves room, the area is as high as it always was.
    // Never below the least.
    logOwnHeight_ = std::max({logOwnHeight_, kLogAreaHeight - (logSizer_->CalcMin().y - logOwnHeight_),
                              logLeastHeight_});
    SetLogHeight(logOwnHeight_);
    mainSizer_->Add(logSizer_, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    buttonSizer_ = new wxBoxSizer(wxHORIZONTAL);
    buttonSizer_->Add(new wxButton(panel_, kToolClearText, "Clear &Txt"));
    buttonSizer_->AddSpacer(10);
    buttonSizer_->Add(new wxButton(panel_, kToolClearLog, "Clear &log"));
    buttonSizer_->AddSpacer(10);
    buttonSizer_->Add(new wxButton(panel_, kToolExitButton, "E&xit"));
    mainSizer_->Add(buttonSizer_, 0, wxALIGN_RIGHT | wxALL, 5);
    panel_->SetSizer(mainSizer_);
    mainSizer_->SetSizeHints(this);

    logger_ = std::make_unique<ScopedLboxLogger>(this);
    BuildMenus();

    status_ = new cfgtool::MyStatusBar(this);
    SetStatusBar(status_);
    SetStatusText(Tr("Welcome to use the software, give you a new experience!"), 0);
    status_->SetLinkToolTip(controller_.LinkDescription(false));
    logText_->AppendText(DumpMachineList());
    FitMinimumToContent();  // the menu bar and the status bar take room from the panel

    if (link_) {
        link_->SetHost(this);
        link_->SetMessageOutput(this);
        linkWait_ = std::make_unique<CLinkWaitPump>(*this, [this](bool shown) { ShowWaitingForDevice(shown); },
                                                    [this] {
                                                        if (progress_) progress_->TakeCancel();
                                                    });
    }
    BindEvents();
    if (startPolling) StartPolling();
}

WidgetsFrame::~WidgetsFrame() {
    closeWatch_.reset();
    // Even a close that could not be refused: the downloads and the polling end at once, a request
    // of theirs under way cut short rather than waited out on a silent device, before the link,
    // this window and the log they write to go; their last lines reach the log list.
    StopIapDownload();
    StopFsDownloadThread();
    StopPolling();
    wxLog::FlushActive();
    if (link_) {
        // Also when a stop above took the link down: its worker may still be posting its last
        // notice to this window.
        controller_.GoOffline();
        link_->SetHost(nullptr);
        link_->SetMessageOutput(nullptr);
    }
    laterTimer_.Stop();
    linkWait_.reset();
    ClearPageBook();
    logger_.reset();
    SetPageStoreHook(nullptr);
    if (g_frame == this) g_frame = nullptr;
}

bool WidgetsFrame::Show(bool show) {
    // Held back for the window manager's border sizes, an unmaximised window was first laid out
    // far smaller than its menu bar.
    if (show) PrepareFirstShow(*this);
    return wxFrame::Show(show);
}

void WidgetsFrame::BuildMenus() {
    wxMenuBar* bar = GetMenuBar();
    auto* file = new wxMenu;
    AppendToolItems(file, {kToolNew, kToolOpen, kToolOpenUpload, kToolClose, 0, kToolSave, kToolSaveAs, 0, kToolFirmware,
                           0, kToolDirection, 0, kToolExit});
    auto* controller = new wxMenu;
    AppendLinkMenuItems(controller);
    AppendToolItems(controller, {0, kToolRun, kToolStop, 0, kToolReset, 0, kToolWriteAll, kToolReadAll, 0,
                                 kToolRunningInfo, 0, kToolType, 0, kToolSyncTime, kToolReadSoe, 0, kToolDlogListUpdate});
    auto* tools = new wxMenu;
    AppendToolItems(tools, {kToolOptions, 0, kToolSdFileTool, 0, kToolInfoOutBar});
    auto* help = new wxMenu;
    AppendToolItems(help, {kToolAbout});
    bar->Insert(0, file, Tr("&File"));
    bar->Insert(1, controller, Tr("&Controller"));
    bar->Insert(2, tools, Tr("&Tools"));
    bar->Append(help, Tr("&Help"));
    bar->Check(kToolInfoOutBar, true);
}

void WidgetsFrame::BindEvents() {
    // Not every control that takes the focus tells its page (a drop-down list, a report list's
    // rows): the page is told by the toolkit of every move of the focus.
    focusWatch_ = std::make_unique<FocusWatch>(this, [this] {
        if (WidgetsPage* page = GetCurrentPage()) page->ShowFocusedControl();
    });
    Bind(wxEVT_MENU, &WidgetsFrame::OnCommand, this);
    Bind(wxEVT_BUTTON, &WidgetsFrame::OnCommand, this, kToolClearLog);
    Bind(wxEVT_BUTTON, &WidgetsFrame::OnCommand, this, kToolClearText);
    Bind(wxEVT_BUTTON, &WidgetsFrame::OnCommand, this, kToolExitButton);
    Bind(wxEVT_UPDATE_UI, &WidgetsFrame::OnUpdateUI, this);
    laterTimer_.SetOwner(this);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { PostCommand(laterCommand_.first, laterCommand_.second); },
         laterTimer_.GetId());
    Bind(wxEVT_CLOSE_WINDOW, &WidgetsFrame::OnCloseWindow, this);
    closeWatch_ = std::make_unique<CloseRequestWatch>(this, [this] { OnCloseUnderTransferBox(); });
    Bind(wxEVT_SIZE, &WidgetsFrame::OnSize, this);
    // A channel page's protocol book is as tall as the protocol it shows: the log area gets back
    // what a shorter one leaves, or gives way to a taller one.
    Bind(wxEVT_CHOICEBOOK_PAGE_CHANGED, [this](wxBookCtrlEvent& event) {
        event.Skip();
        CallAfter([this] { FitLogHeight(); });
    });
    book_->Bind(wxEVT_TREEBOOK_PAGE_CHANGING, &WidgetsFrame::OnPageChanging, this);
    book_->GetTreeCtrl()->Bind(wxEVT_TREE_ITEM_MENU, &WidgetsFrame::OnTreeItemMenu, this);
}

void WidgetsFrame::StartPolling() {
    if (!link_) return;
    scanHost_ = std::make_unique<ScanHost>(*this);
    SetScanThread(this);  // lowers the stop flag before the thread looks at it
    scanThread_ = StartScanThread(*scanHost_, *link_);
    SetScanThread(scanThread_.get());
    SetPollingThread(scanThread_.get());
}

void WidgetsFrame::StopPolling() {
    if (!scanThread_) return;
    CPlcMsgScanThread& thread = *scanThread_;
    thread.RequestStop();
    // The poll under way is cut short rather than waited out on a silent device.
    CutShortWhile([&thread] { return thread.IsRunning(); }, [&thread] { thread.CutPollShort(0); });
    StopScanThread();
    SetPollingThread(nullptr);
    scanThread_->Stop();  // joined: nothing of the thread outlives the window
    scanThread_.reset();
    SetScanThread(nullptr);
}

// ---- Commands ----------------------------------------------------------------------------------

ToolCommandState WidgetsFrame::CommandState() const {
    ToolCommandState s = controller_.GetCommandState();
    s.logAreaShown = mainSizer_ && logSizer_ && mainSizer_->IsShown(logSizer_);
    s.sdFileTool = HasSdFileTool();
    for (size_t i = 0; i < pages_.commandCount; ++i) s.pageCommands.push_back(pages_.commands[i].id);
    return s;
}

bool WidgetsFrame::RefusedWhileWaiting(int id) const {
    if (!linkWait_ || !linkWait_->IsWaiting()) return false;
    switch (id) {
        case kToolOffline:
        case kToolLinkState:
        case kToolDeviceLinked:
        case kToolExit:
        case kToolExitButton:
        case kToolClearLog:
        case kToolClearText:
        case kToolInfoOutBar:
            return false;
        default:
            return true;
    }
}

void WidgetsFrame::ShowWaitingForDevice(bool shown) {
    // The pages stay as the waiting command found them: what it reads or writes is theirs. (The
    // program's other windows are held by the wait itself.)
    book_->Enable(!shown);
    if (shown) {
        statusBeforeWait_ = GetStatusBar()->GetStatusText(0);
        SetStatusText(Tr("Waiting for the device... (Off line ends the wait)"), 0);
    } else {
        SetStatusText(statusBeforeWait_, 0);
    }
}

void WidgetsFrame::CutOwnWait() {
    if (linkWait_) linkWait_->NoteUserCut();
}

void WidgetsFrame::OnCommand(wxCommandEvent& event) {
    if (RefusedWhileWaiting(event.GetId())) {
        wxBell();
        return;
    }
    const ToolActionTable& actions = ToolActions();
    const auto* row = actions.Find(event.GetId());
    // A command is refused in the states its item is greyed in, whoever raised it.
    if (row && row->rule && !actions.Update(event.GetId(), CommandState()).enabled) return;
    if (!actions.Dispatch(*this, event)) event.Skip();  // the pages' own commands, and items not built
}

void WidgetsFrame::OnUpdateUI(wxUpdateUIEvent& event) {
    const ToolActionTable& actions = ToolActions();
    if (!actions.Find(event.GetId())) {
        event.Skip();
        return;
    }
    const ActionUpdate update = actions.Update(event.GetId(), CommandState());
    event.Enable(update.enabled && !RefusedWhileWaiting(event.GetId()));
    if (update.checkable) event.Check(update.checked);
}

void WidgetsFrame::OnNew(const wxCommandEvent&) { controller_.FileNew(); }
void WidgetsFrame::OnOpen(const wxCommandEvent&) {
    controller_.FileOpen();
    if (HasPages() && pages_.tellTextsOverLimits) pages_.tellTextsOverLimits();
}
void WidgetsFrame::OnOpenUpload(const wxCommandEvent&) { controller_.FileOpenUpload(); }
void WidgetsFrame::OnCloseFile(const wxCommandEvent&) { controller_.FileClose(); }
void WidgetsFrame::OnSave(const wxCommandEvent&) { controller_.FileSave(); }
void WidgetsFrame::OnSaveAs(const wxCommandEvent&) { controller_.FileSaveAs(); }
void WidgetsFrame::OnFirmware(const wxCommandEvent&) { controller_.FirmwareDownload(); }

void WidgetsFrame::OnExit(const wxCommandEvent&) {
    if (linkWait_ && linkWait_->IsWaiting()) {
        Close(false);  // refused as ever, else ends the window's own wait and closes after it
        return;
    }
    if (RefuseCloseWhileBusy() || !controller_.CloseDocumentForExit()) return;
    book_->Hide();
    Close(false);
}

void WidgetsFrame::OnRun(const wxCommandEvent&) { controller_.Run(); }
void WidgetsFrame::OnStop(const wxCommandEvent&) { controller_.Stop(); }
void WidgetsFrame::OnReset(const wxCommandEvent&) { controller_.PowerOnReset(); }
void WidgetsFrame::OnWriteAll(const wxCommandEvent&) { controller_.WriteAll(); }
void WidgetsFrame::OnReadAll(const wxCommandEvent&) { controller_.ReadAll(); }
void WidgetsFrame::OnRunningInfo(const wxCommandEvent&) { controller_.RunningInfo(); }
void WidgetsFrame::OnDownloadItem(const wxCommandEvent&) { controller_.DownloadItem(); }
void WidgetsFrame::OnUploadItem(const wxCommandEvent&) { controller_.UploadItem(); }
void WidgetsFrame::OnCommSettings(const wxCommandEvent&) { controller_.CommSettings(); }
void WidgetsFrame::OnOnline(const wxCommandEvent&) { controller_.Online(); }
void WidgetsFrame::OnOffline(const wxCommandEvent& event) {
    if (event.GetInt() != kLinkFailedNotice) {
        if (linkWait_) linkWait_->NoteUserCut();
        controller_.Offline();
        return;
    }
    // The connection the polling found dead, which a request of the window may have replaced since.
    uint64_t connection = link_ ? link_->GetConnectionNumber() : 0;
    if (scanThread_) connection = scanThread_->GetFailedConnection();
    controller_.OnLinkFailed(connection);
}
void WidgetsFrame::OnOptions(const wxCommandEvent&) { ShowOptionsDialog(this); }

void WidgetsFrame::OnSdFileTool(const wxCommandEvent&) {
    if (sdTool_) return;
    sdTool_ = OpenSdFileTool(this, &sdTool_);
    if (!sdTool_) return;
    // Held while this window waits for the link, it is not closed meanwhile either (its close
    // may ask about its export).
    sdTool_->Bind(wxEVT_CLOSE_WINDOW, [](wxCloseEvent& event) {
        if (event.CanVeto() && IsWindowCommandWaiting()) {
            event.Veto();
            wxBell();
            return;
        }
        event.Skip();
    });
}

void WidgetsFrame::OnInfoOutBar(const wxCommandEvent& event) { ShowLogArea(event.IsChecked(), true); }

void WidgetsFrame::OnAbout(const wxCommandEvent&) {
    std::unique_ptr<CAboutDialog> about(CreateConfigToolAboutDialog(controller_.BaseTitle()));
    if (about) about->ShowModal();
}

void WidgetsFrame::OnClearLog(const wxCommandEvent&) { logList_->Clear(); }
void WidgetsFrame::OnClearText(const wxCommandEvent&) { logText_->Clear(); }

void WidgetsFrame::OnSelectPage(const wxCommandEvent& event) {
    const size_t n = static_cast<size_t>(event.GetId() - kToolSelectPageFirst);
    if (n < book_->GetPageCount()) book_->SetSelection(n);
}

void WidgetsFrame::OnPageCommand(const wxCommandEvent& event) {
    if (const ToolPageCommand* command = pages_.FindCommand(event.GetId())) command->run(*this);
}

void WidgetsFrame::OnLinkState(const wxCommandEvent& event) { controller_.OnLinkState(event.GetInt()); }
void WidgetsFrame::OnDeviceLinked(const wxCommandEvent& event) { controller_.OnDeviceLinked(event.GetInt()); }

void WidgetsFrame::OnCloseWindow(wxCloseEvent& event) {
    // Refused before the document is touched, so nothing is half closed; also while a command
    // waits, whose wait then goes on (a firmware download cut off part-way leaves the device with
    // a partly written image).
    if (event.CanVeto() && RefuseCloseWhileBusy()) {
        event.Veto();
        return;
    }
    if (event.CanVeto() && linkWait_ && IsWindowCommandWaiting()) {
        // The window's own wait ends now, and only it: the link, the polling and the downloads go
        // on until the close is final. The close goes on, with its questions, once the command that
        // waited has returned (the window is never destroyed under it); answered Cancel, it leaves
        // everything as it was.
        event.Veto();
        CutOwnWait();
        if (!closeAfterWait_) {
            closeAfterWait_ = true;
            AfterWindowWait([this] {
                closeAfterWait_ = false;
                Close(false);
            });
        }
        return;
    }
    if (!controller_.CloseDocumentForExit(event.CanVeto()) && event.CanVeto()) {
        // An unapplied page, cancelled, or the save failed: the window and the document stay.
        event.Veto();
        return;
    }
    book_->Hide();
    event.Skip();
}

void WidgetsFrame::OnCloseUnderTransferBox() {
    // Under the transfer's box the window is disabled and the toolkit drops the window manager's
    // close. The user asked for it all the same: it is the box's Cancel, then the close with its
    // questions (refused as ever beside a firmware download).
    if (!progress_ || IsEnabled() || IsBeingDeleted()) return;
    // A close refused beside a running worker leaves the transfer too as it was.
    if (BusyCloseRefusal().empty()) progress_->Cancel();
    if (IsWindowCommandWaiting())
        Close(false);  // refused, or made once the command that waited has returned
    else
        CallAfter([this] { Close(false); });  // the box's own update let it through
}

wxString WidgetsFrame::BusyCloseRefusal() const {
    // A firmware download cut off part-way leaves the device with a partly written image.
    if (IsIapDownloadRunning())
        return Tr("The firmware download is still running; close the window when it has ended.");
    if (IsSdFileToolBusy()) return Tr("The export is still running; close the window when it has ended.");
    return wxString();
}

bool WidgetsFrame::RefuseCloseWhileBusy() {
    const wxString text = BusyCloseRefusal();
    if (text.empty()) return false;
    if (!IsWindowCommandWaiting()) {
        UserPrompt().ShowMessage(text, GetTitle());
        return true;
    }
    // A box's loop inside the wait would hold the waiting command, and every thread queued for the
    // link behind it, until the box is closed: it comes once the command has returned.
    if (!refusalShown_) {
        refusalShown_ = true;
        AfterWindowWait([this, text] {
            refusalShown_ = false;
            UserPrompt().ShowMessage(text, GetTitle());
        });
    }
    return true;
}

void WidgetsFrame::OnSize(wxSizeEvent& event) {
    event.Skip();
    CallAfter([this] {
        // Given back its own size after the pages were built maximised, the window shows the
        // shown page whole where the screen has room, and lies wholly on the screen.
        const bool maximised = IsMaximized();
        if (wasMaximised_ && !maximised) {
            GrowForPage();
            KeepOnWorkArea(*this);
        }
        wasMaximised_ = maximised;
        FitLogHeight();
        BalanceLogArea();
    });
}

int LogAreaHeight(int room, int pageNeeds, int own, int least) {
    return std::max(least, std::min(own, room - pageNeeds));
}

void WidgetsFrame::SetLogHeight(int height) {
    // A least width of their own too: their best width is their longest line's, which made the
    // window's least width the screen's once a long line came in.
    logText_->SetMinSize(wxSize(kLogLeastWidth, height));
    logList_->SetMinSize(wxSize(kLogLeastWidth, height));
}

void WidgetsFrame::FitLogHeight() {
    if (IsBeingDeleted() || !mainSizer_->IsShown(logSizer_)) return;
    const int now = logList_->GetMinSize().y;
    const int room = book_->GetSize().y + logList_->GetSize().y;
    WidgetsPage* page = GetCurrentPage();
    const int pageNeeds = page ? page->ContentSize().y + book_->GetSize().y - page->GetClientSize().y : 0;
    const int height = LogAreaHeight(room, pageNeeds, logOwnHeight_, logLeastHeight_);
    if (height == now) return;
    SetLogHeight(height);
    mainSizer_->Layout();
}

// A window not maximised grows, within the work area, until the shown page needs no scrolling
// with the log area at its own height.
void WidgetsFrame::GrowForPage() {
    WidgetsPage* page = GetCurrentPage();
    if (!page || IsBeingDeleted() || IsMaximized() || IsIconized() || IsFullScreen()) return;
    const wxSize content = page->ContentSize();
    const wxSize has = page->GetClientSize();
    const int logShort = mainSizer_->IsShown(logSizer_) ? logOwnHeight_ - logList_->GetSize().y : 0;
    const wxSize more(std::max(0, content.x - has.x), std::max(0, content.y - has.y + logShort));
    if (more.x == 0 && more.y == 0) return;
    const wxSize client = GetClientSize();
    wxSize want = client + more;
    want.DecTo(WorkAreaOf(*this).GetSize() - (GetSize() - client));
    want.IncTo(client);
    if (want == client) return;
    SetClientSize(want);
    KeepOnWorkArea(*this);
}

void WidgetsFrame::ShowLogArea(bool show, bool relayout) {
    mainSizer_->Show(logSizer_, show, false);
    mainSizer_->Show(buttonSizer_, show, false);
    if (!relayout) return;
    mainSizer_->Layout();
    panel_->Layout();
    BalanceLogArea();
}

void WidgetsFrame::BalanceLogArea() {
    if (!logText_ || !logList_ || !logText_->IsShown()) return;
    const int w1 = logText_->GetSize().x;
    const int w2 = logList_->GetSize().x;
    const int h = logList_->GetSize().y;
    const int half = (w1 + w2) / 2;
    logText_->SetSize(half, h);
    const wxPoint p = logList_->GetPosition();
    logList_->SetSize(p.x + (half - w1), p.y, half, h);
}

// ---- Page book --------------------------------------------------------------------------------

bool WidgetsFrame::HasPages() const { return book_->GetPageCount() > 0; }

WidgetsPage* WidgetsFrame::GetCurrentPage() const {
    return dynamic_cast<WidgetsPage*>(book_->GetCurrentPage());
}

void WidgetsFrame::BuildPageBook() {
    ConfigDoc* doc = controller_.Document();
    const PageBookPlan plan = PlanPageBook(ConfigPages());
    auto* images = new wxImageList(32, 32, true, 1);
    for (CategoryImage c : plan.categoryImages) {
        switch (c) {
        case CategoryImage::Application: images->Add(GetConfigToolAppImage()); break;
        case CategoryImage::Folder: images->Add(GetCategoryFolderImage()); break;
        case CategoryImage::Other: images->Add(GetCategoryOtherImage()); break;
        }
    }
    int n = static_cast<int>(plan.categoryImages.size());
    std::vector<std::vector<WidgetsPage*>> pages(plan.categories.size());
    for (size_t c = 0; c < plan.categories.size(); ++c) {
        for (const PagePlanEntry& e : plan.categories[c].pages) {
            const PageFactory factory = pages_.FindPage(e.row->code);
            WidgetsPage* page = factory ? factory(book_, images, e.value, 0) : nullptr;
            if (!page) continue;
            page->document = doc;
            if (doc) {
                doc->SetCategoryName(page->value, page->label);
                page->category = doc->FindCategory(page->value);
            }
            pages[c].push_back(page);
        }
    }
    book_->AssignImageList(images);
    int image = 0;
    for (size_t c = 0; c < plan.categories.size(); ++c) {
        if (pages[c].empty()) continue;
        book_->AddPage(nullptr, plan.categories[c].text, false, image++);
        for (WidgetsPage* page : pages[c]) book_->AddSubPage(page, page->label, false, n++);
    }
    // The tree takes the width of its longest label; it was sized while empty.
    wxTreeCtrl* tree = book_->GetTreeCtrl();
    int widest = 0;
    for (size_t i = 0; i < book_->GetPageCount(); ++i)
        widest = std::max(widest, tree->GetTextExtent(book_->GetPageText(i)).x);
    tree->InvalidateBestSize();
    // Text, its 32-pixel image, two levels of indent and the expander.
    tree->SetMinSize(wxSize(std::max(widest + 32 + 2 * static_cast<int>(tree->GetIndent()) + 48, 160), -1));
    book_->InvalidateBestSize();
    book_->Bind(wxEVT_TREEBOOK_PAGE_CHANGED, &WidgetsFrame::OnPageChanged, this);
    if (book_->GetPageCount() > 1) book_->SetSelection(1);
    wxTreeItemIdValue cookie;
    wxTreeItemId first = tree->GetFirstChild(tree->GetRootItem(), cookie);
    if (first.IsOk()) tree->EnsureVisible(first);
}

void WidgetsFrame::ShowPageBook() {
    const bool logShown = mainSizer_->IsShown(logSizer_);
    book_->Hide();
    if (logShown) ShowLogArea(false, false);
    BuildPageBook();
    book_->SetSize(GetSize());
    book_->Show();
    if (logShown) ShowLogArea(true, false);
    FitMinimumToContent();
    mainSizer_->Layout();
    panel_->Layout();
    GrowForPage();
    FitLogHeight();
    BalanceLogArea();
    if (ConfigDoc* doc = controller_.Document()) controller_.SetDocTitle(doc->GetTitle());
    // A configuration made or opened from the keyboard goes on from the keyboard in the page tree,
    // not in a page's value that the first arrow key would change.
    if (HasPages()) book_->GetTreeCtrl()->SetFocus();
}

// The window never gets smaller than what its panel needs with the log area at its least and
// the page book at a small room, now that the menu bar, the status bar and the tree take room:
// below that the sizers give controls less than their minimum, which GTK lays out at negative
// sizes. Pages scroll when they get less room than their content needs, so the minimum fits a
// small screen. The book's own best size is no measure: its tree's height is every row's.
void WidgetsFrame::FitMinimumToContent() {
    if (IsBeingDeleted()) return;
    wxTreeCtrl* tree = book_->GetTreeCtrl();
    book_->SetMinSize(wxSize(std::max(tree->GetMinSize().x, 0) + book_->GetInternalBorder() + kLeastPageRoom.x,
                             kLeastPageRoom.y));
    wxSize least = mainSizer_->CalcMin();
    if (mainSizer_->IsShown(logSizer_)) least.y -= logList_->GetMinSize().y - logLeastHeight_;
    // The log area's box asks, through the toolkit, for the width it has now: measured so, the
    // window could never be made narrower than the screen it was maximised on. The book and the
    // least size measure the width.
    least.x = book_->GetMinSize().x + 2 * 10;  // and the book's borders
    least.IncTo(kLeastClient);
    // Never more than the screen holds.
    least.DecTo(WorkAreaOf(*this).GetSize() - (GetSize() - GetClientSize()));
    SetMinClientSize(least);
    const wxSize client = GetClientSize();
    if (IsMaximized() || (client.x >= least.x && client.y >= least.y)) return;
    SetClientSize(wxSize(std::max(client.x, least.x), std::max(client.y, least.y)));
    KeepOnWorkArea(*this);  // grown from its top left corner
}

void WidgetsFrame::ClearPageBook() {
    book_->Unbind(wxEVT_TREEBOOK_PAGE_CHANGED, &WidgetsFrame::OnPageChanged, this);
    if (ConfigDoc* doc = controller_.Document()) doc->DetachPages();
    book_->DeleteAllPages();
    if (!mainSizer_) return;
    FitMinimumToContent();
    mainSizer_->Layout();
    panel_->Layout();
}

void WidgetsFrame::OnPageChanging(wxBookCtrlEvent& event) {
    const int next = event.GetSelection();
    if (next == wxNOT_FOUND || !book_->GetPage(static_cast<size_t>(next))) {
        event.Veto();  // a category node
        // The tree's arrow keys step onto a category row: refused alone, it would be a dead end
        // for every page past it. The keys pass over it to the nearest page in their direction.
        if (next != wxNOT_FOUND && CurrentInputSource() == InputSource::Key) {
            const int page = NearestPage(next, next > event.GetOldSelection());
            if (page != wxNOT_FOUND && page != event.GetOldSelection()) {
                CallAfter([this, page] {
                    const auto at = static_cast<size_t>(page);
                    if (at < book_->GetPageCount()) book_->SetSelection(at);
                });
            } else {
                // No page past the row (the first page's category): the tree's key cursor goes
                // back to the page shown, else the next Down lands on that page and does nothing.
                CallAfter([this] {
                    const int shown = book_->GetSelection();
                    if (shown == wxNOT_FOUND) return;
                    wxTreeCtrl* tree = book_->GetTreeCtrl();
                    size_t n = static_cast<size_t>(shown);
                    const wxTreeItemId row = RowOfEntry(*tree, tree->GetRootItem(), n);
                    if (!row.IsOk()) return;
                    // Selected again, so that the tree's key cursor, left on the row, follows.
                    tree->SelectItem(row, false);
                    tree->SelectItem(row);
                });
            }
        }
        return;
    }
    if (RefuseToLeaveEditedPage()) event.Veto();
}

int WidgetsFrame::NearestPage(int entry, bool forward) const {
    const int count = static_cast<int>(book_->GetPageCount());
    // The way the keys went first, else the other way (above the first category there is none).
    for (int step : {forward ? 1 : -1, forward ? -1 : 1})
        for (int i = entry; i >= 0 && i < count; i += step)
            if (book_->GetPage(static_cast<size_t>(i))) return i;
    return wxNOT_FOUND;
}

bool WidgetsFrame::RefuseToLeaveEditedPage() {
    WidgetsPage* current = GetCurrentPage();
    if (!current || !current->IsEdited()) return false;
    wxLogWarning("%s", Tr("CurrentPage page not apply!"));
    return true;
}

void WidgetsFrame::OnPageChanged(wxBookCtrlEvent& event) {
    event.Skip();
    WidgetsPage* page = GetCurrentPage();
    if (!page) return;
    if (page->GetChildren().empty()) {
        page->Freeze();
        page->CreateContent();
        page->LetTabLeaveGrids();
        page->MarkBuilt();
        if (page->category) page->category->page = page;
        page->FitInside();  // scroll bars where the book gives less room than the content needs
        page->Layout();
        page->Thaw();
        FitMinimumToContent();
    }
    GrowForPage();
    FitLogHeight();
}

void WidgetsFrame::OnTreeItemMenu(wxTreeEvent& event) {
    wxTreeCtrl* tree = book_->GetTreeCtrl();
    if (event.GetItem() != tree->GetSelection()) return;
    wxMenu menu;
    AppendToolItems(&menu, {kToolUploadItem, 0, kToolDownloadItem});
    const wxPoint at = event.GetPoint();
    tree->PopupMenu(&menu, at == wxDefaultPosition ? tree->ScreenToClient(wxGetMousePosition()) : at);
}

bool WidgetsFrame::GetCurrentPageValue(uint32_t* value) const {
    WidgetsPage* page = GetCurrentPage();
    if (!page) return false;
    *value = page->value;
    return true;
}

void WidgetsFrame::ReloadCurrentPage() { CallLoadFromDocument(GetCurrentPage()); }

// ---- View services -----------------------------------------------------------------------------

void WidgetsFrame::SetLogText(const wxString& text) {
    logText_->Clear();
    logText_->AppendText(text);
}

wxString WidgetsFrame::ChooseMachineType() { return ChooseMachineTypeDialog(this); }

void WidgetsFrame::ShowCommSettings() {
#ifdef RS_HAVE_LINK_DIALOGS
    if (!link_) return;
    CComSelDlg dialog(this, *link_, wxID_ANY, Tr("communication settings"));
    dialog.ShowModal();
#endif
}

void WidgetsFrame::BeginBusy(const wxString& text) { busy_.BeginBusy(text); }

void WidgetsFrame::EndBusy() { busy_.EndBusy(); }

void WidgetsFrame::PostCommand(int id, int value) {
    auto* event = new wxCommandEvent(wxEVT_MENU, id);
    event->SetInt(value);
    wxQueueEvent(this, event);
}

void WidgetsFrame::PostCommandLater(int id, int value, int ms) {
    laterCommand_ = {id, value};
    laterTimer_.StartOnce(std::max(ms, 1));
}

void WidgetsFrame::SetStatusDoc(const wxString& t) { status_->SetDocText(t); }
void WidgetsFrame::SetStatusCpu(const wxString& t) { status_->SetCpuText(t); }
void WidgetsFrame::SetStatusDeviceId(const wxString& t) { status_->SetDeviceIdText(t); }
void WidgetsFrame::SetStatusState(const wxString& t) { status_->SetStateText(t); }
void WidgetsFrame::SetStatusOnline(bool on) { status_->SetOnline(on); }
void WidgetsFrame::SetLinkToolTip(const wxString& t) { status_->SetLinkToolTip(t); }

IDeviceState* WidgetsFrame::GetDeviceState() { return &cfgtool::GetVirtualPlc(); }

void WidgetsFrame::PostLinkEvent(int command, int value, const wxString&) { PostCommand(command, value); }

void WidgetsFrame::ReportError(const wxString& text) {
    // The link's failure after the user ended the window's wait is the user's own doing, not the
    // cable's.
    if (WindowConnectsRefused()) return;
    wxLogError("%s", text);
}

IProgress* WidgetsFrame::BeginProgress(const wxString& title, const wxString& message, int maximum, bool) {
    if (!wxThread::IsMain()) return nullptr;
    progress_ = new ProgressBox(this, title, message, maximum, [this] { CutOwnWait(); });
    return progress_;
}

void WidgetsFrame::ShowProgressFailure(IProgress* progress, const wxString& text, const wxString& title) {
    if (progress) progress->Update(1 << 30, text);
    if (wxThread::IsMain()) UserPrompt().ShowError(text, title);
}

void WidgetsFrame::EndProgress(IProgress* progress) {
    if (progress == progress_) progress_ = nullptr;
    delete progress;
}

void WidgetsFrame::AppendLogLine(const wxString& line) {
    // Device texts end in "\r\n"; in a list row that would show as an empty line under the text.
    wxString row = line;
    while (!row.empty() && (row.Last() == '\n' || row.Last() == '\r')) row.RemoveLast();
    logList_->Append(row);
    logList_->SetSelection(static_cast<int>(logList_->GetCount()) - 1);
}

void WidgetsFrame::Beep() { wxBell(); }
