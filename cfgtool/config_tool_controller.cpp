// The configuration tool's main-window commands.
#include "cfgtool/config_tool_controller.h"

#include "base/byte_stream.h"
#include "base/text.h"
#include "base/user_prompt.h"
#include "cfgtool/comm_link.h"
#include "cfgtool/config_doc.h"
#include "cfgtool/config_image.h"
#include "cfgtool/device_commands.h"
#include "cfgtool/device_files.h"
#include "cfgtool/iap_download.h"
#include "cfgtool/machine_info.h"
#include "cfgtool/param_transfer.h"
#include "cfgtool/texts_with_controls.h"
#include "cfgtool/tool_command_ids.h"
#include "cfgtool/virtual_plc.h"
#include "link/link_wait.h"
#include "link/plc_msg_scan_thread.h"
#include "link/rs232.h"

#include <wx/log.h>
#include <wx/translation.h>

#include <cstring>
#include <functional>

namespace {

wxString Tr(const char* text) { return wxGetTranslation(wxString::FromUTF8(text)); }

// How soon a failure notice that found the link in another thread's hands is looked at again.
constexpr int kLinkFailedAgainMs = 100;

// Runs a transfer that fills the working image; true when the image changed.
bool ImageChangedBy(const std::function<void()>& transfer) {
    const ConfigImage before = GetConfigImage();
    transfer();
    return !(GetConfigImage() == before);
}

}  // namespace

ConfigToolController::ConfigToolController(IConfigToolView& view, CRS232* link, const wxString& baseTitle)
    : view_(view), link_(link), baseTitle_(baseTitle) {}

ConfigToolController::~ConfigToolController() { DropDocument(); }

ToolCommandState ConfigToolController::GetCommandState() const {
    ToolCommandState s;
    s.docOpen = doc_ != nullptr;
    s.modified = doc_ && doc_->IsModified();
    s.online = IsLinkOnline();
    s.linkOpen = link_ && link_->IsLinked();
    s.downAllEn = GetMachineInfo().downAllEn;
    return s;
}

void ConfigToolController::SetDocTitle(const wxString& text) {
    view_.SetTitleText(wxString::Format("%s - [%s]", baseTitle_, text));
}

void ConfigToolController::MarkDocumentModified() {
    if (!doc_) return;
    doc_->SetModified(true);
    SetDocTitle(doc_->GetTitle() + "*");
}

void ConfigToolController::DropDocument() {
    SetCurrentConfigDoc(nullptr);
    doc_.reset();
}

// ---- File commands ---------------------------------------------------------------------------

void ConfigToolController::FileNew() {
    if (view_.HasPages() || doc_) return;
    const wxString name = view_.ChooseMachineType();
    if (name.empty()) return;
    doc_ = std::make_unique<ConfigDoc>(name);
    SetCurrentConfigDoc(doc_.get());
    if (!doc_->New()) {
        DropDocument();
        return;
    }
    doc_->UpdateCategories();
    view_.SetLogText(DumpMachineList() + DumpMachineInfo());
    view_.ShowPageBook();
    view_.SetStatusDoc(doc_->GetMachineType());
    MarkDocumentModified();
}

void ConfigToolController::FileOpen() {
    if (view_.HasPages() || doc_) return;
    const wxString path = UserPrompt().ChooseFileToOpen(Tr("Open"), wxString(), "*.cfg");
    if (path.empty()) return;
    doc_ = std::make_unique<ConfigDoc>(wxString());
    SetCurrentConfigDoc(doc_.get());
    if (!doc_->Open(path)) {  // the document reports why
        DropDocument();
        return;
    }
    doc_->UpdateCategories();
    view_.ShowPageBook();
    SetDocTitle(doc_->GetTitle());
    view_.SetStatusDoc(doc_->GetMachineType());
}

void ConfigToolController::FileOpenUpload() {
    if (view_.HasPages() || doc_) return;
    const wxString name = GetDeviceTypeName();
    if (name.empty()) return;
    doc_ = std::make_unique<ConfigDoc>(name);
    if (!doc_->IsValid()) {
        wxLogWarning(Tr("The device type \"%s\" is not in the machine-type database."), name);
        DropDocument();
        return;
    }
    SetCurrentConfigDoc(doc_.get());
    // Whatever the device does not send stays as a new document has it, never an earlier one's.
    GetConfigImage() = MakeDefaultConfigImage();
    if (ReadAllDeviceParams()) {  // true on failure
        DropDocument();
        return;
    }
    doc_->UpdateCategories();
    if (!doc_->NewFromUpload()) {
        DropDocument();
        return;
    }
    view_.ShowPageBook();
    view_.SetStatusDoc(name);
    MarkDocumentModified();
}

void ConfigToolController::FileSave() {
    if (doc_ && doc_->Save()) SetDocTitle(doc_->GetTitle());
}

void ConfigToolController::FileSaveAs() {
    if (doc_ && doc_->SaveAs()) SetDocTitle(doc_->GetTitle());
}

bool ConfigToolController::CloseDocument(bool mayRefuse) {
    if (!doc_) return true;
    // Unapplied edits are in no image a save could write: the page is kept as a page change keeps
    // it, before the save question.
    if (mayRefuse && view_.RefuseToLeaveEditedPage()) return false;
    if (!doc_->Close()) return false;  // cancelled, or the save asked for failed
    view_.ClearPageBook();
    DropDocument();
    return true;
}

void ConfigToolController::FileClose() {
    if (!CloseDocument(true)) return;
    view_.SetLogText(DumpMachineList());
    view_.SetTitleText(baseTitle_);
    view_.SetStatusDoc(wxString());
}

bool ConfigToolController::CloseDocumentForExit(bool mayRefuse) { return CloseDocument(mayRefuse); }

// ---- Device commands -------------------------------------------------------------------------

bool ConfigToolController::CheckDeviceTypeName() {
    const wxString device = GetDeviceTypeName();
    if (device.empty() || !doc_) return false;
    if (doc_->GetMachineType() == device) return true;
    wxLogWarning("RtuTypeName is not Match! document type:%s  <=> rtu type:%s", doc_->GetMachineType(), device);
    return false;
}

void ConfigToolController::WriteAll() {
    if (WriteAllRefusesTextsWithControls()) return;  // before the type read: nothing is sent
    if (CheckDeviceTypeName()) WriteAllDeviceParams();
}

void ConfigToolController::ReadAll() {
    if (!CheckDeviceTypeName()) return;
    const bool changed = ImageChangedBy([] { ReadAllDeviceParams(); });
    if (!doc_) return;
    doc_->UpdateCategories();
    doc_->ReloadPages();
    if (changed) MarkDocumentModified();
}

void ConfigToolController::DownloadItem() {
    uint32_t value = 0;
    if (view_.GetCurrentPageValue(&value)) DownloadDeviceParamItem(value);
}

void ConfigToolController::UploadItem() {
    uint32_t value = 0;
    if (!view_.GetCurrentPageValue(&value)) return;
    const bool changed = ImageChangedBy([value] { UploadDeviceParamItem(value); });
    view_.ReloadCurrentPage();
    if (changed) MarkDocumentModified();
}

void ConfigToolController::SwitchRunMode(int mode, const char* message, const char* caption) {
    CBusyScope busy(&view_);
    if (UserPrompt().AskOkCancel(Tr(message), Tr(caption))) SwitchDeviceRunMode(mode);
}

void ConfigToolController::Run() { SwitchRunMode(1, "Place controller to Run Mode!", "RUN"); }
void ConfigToolController::Stop() { SwitchRunMode(0, "Place controller to Stop Mode!", "Stop"); }

void ConfigToolController::PowerOnReset() {
    if (!UserPrompt().AskOkCancel(Tr("Reset controller!"), Tr("Reset controller"))) return;
    // The reset request waits out its time-out on a device that restarts at once.
    CBusyScope busy(&view_);
    // The device restarts under them: the transfers end first, each through its own stop.
    EndTransfers(kLinkClosedReset);
    // Offline after this command returns, as the polling thread would take it.
    if (ResetDevice()) view_.PostCommand(kToolOffline, 0);
}

void ConfigToolController::RunningInfo() {
    CBusyScope busy(&view_);
    wxString texts[2];
    for (int which = 0; which < 2; ++which) {
        char buffer[kVersionTextSize];
        if (!ReadVersionText(which, buffer)) continue;
        const wxString text = FromGbk(buffer, strnlen(buffer, sizeof buffer));
        if (ParseVersionText(text)) texts[which] = FormatVersionText();
    }
    // The user ended the wait (Off line, the close): nothing to show of what was not read.
    if (WindowConnectsRefused()) return;
    UserPrompt().ShowMessage(texts[0] + texts[1], Tr("rom and app version"));
}

void ConfigToolController::FirmwareDownload() {
    // The file is chosen before the link lock is taken: the polling thread is not held up while
    // the user browses.
    const wxString path = UserPrompt().ChooseFileToOpen(Tr("Open"), wxString(), FirmwareFileFilter());
    if (path.empty()) return;
    ByteVector image;
    if (!LoadFirmwareImage(path, &image)) {
        wxLogError(Tr("The file %s is not a firmware image; nothing was sent."), path);
        return;
    }
    if (!link_) return;
    CToolLinkLock lock(*link_);
    if (!link_->Connect()) return;
    if (StartIapDownload(image))
        wxLogMessage(Tr("Creat iap download thread %s %s!"), path, "ok");
    else
        wxLogWarning(Tr("Creat iap download thread %s %s!"), path, "fault");
}

// ---- Link commands and events ----------------------------------------------------------------

wxString ConfigToolController::LinkDescription(bool connected) const {
    return link_ ? link_->GetLinkDescription(connected) : wxString();
}

void ConfigToolController::CommSettings() {
    if (link_ && link_->IsLinked()) return;
    view_.ShowCommSettings();
    const wxString description = LinkDescription(false);
    view_.SetLinkToolTip(description);
    wxLogWarning("%s", description);
}

void ConfigToolController::Online() {
    if (!link_) return;
    CBusyScope busy(&view_);
    {
        CToolLinkLock lock(*link_);
        if (!link_->Connect()) return;  // the link reports why
        ModbusRequest request;
        if (link_->BuildDeviceRequest(request, kReqRunStatus)) link_->SendRequest(request, 0);
    }
    ShowDevice();
}

void ConfigToolController::EndTransfers(LinkCloseReason why) {
    // Counted first: from now on no worker opens the link again, whatever it was doing, nor waits
    // for its turn on it.
    CloseLinkForWorkers(why);
    AskIapDownloadToStop();
    // The joins wait for the workers' last requests, which may wait for the link the window's
    // command holds: never inside that command's wait, only once it has returned (at once when
    // none waits).
    AfterWindowWait([] {
        StopIapDownload();
        EndFsDownloadOnLinkClose();
    });
}

void ConfigToolController::GoOffline() {
    EndTransfers(kLinkClosedOffline);
    if (!IsWindowCommandWaiting()) {
        // The link ends anyway: a request of another thread under way is cut short, not waited out
        // on a silent device.
        CloseLink(CToolLinkLock::kCutAny);
        return;
    }
    // Inside the window's wait nothing waits for another thread: the requests under way are cut
    // short now, and nothing is sent from here on (the window's own requests are refused, the
    // workers' too, the polling's as the link is offline); the link is closed, which waits for its
    // lock and its worker, once the command that waited has returned.
    cfgtool::GetVirtualPlc().SetOffline();
    SetLinkOnline(false);
    if (link_) CutLinkRequestsShort(*link_);
    view_.SetStatusState(Tr("offline"));
    AfterWindowWait([this] { CloseLink(CToolLinkLock::kCutAny); });
}

void ConfigToolController::CloseLink(CToolLinkLock::Cut cut) {
    cfgtool::GetVirtualPlc().SetOffline();
    // First, so that no poll is sent while the link is waited for.
    SetLinkOnline(false);
    if (link_) {
        CToolLinkLock lock(*link_, cut);
        link_->Stop();
    }
    view_.SetStatusState(Tr("offline"));
}

void ConfigToolController::ShowDevice() {
    CvirtualPlc& plc = cfgtool::GetVirtualPlc();
    view_.SetStatusState(plc.GetStateText());
    view_.SetStatusCpu(plc.GetModelName());
    view_.SetStatusDeviceId("ID: " + plc.GetDeviceIdText());
}

void ConfigToolController::ShowNoDevice() {
    view_.SetStatusState(Tr("offline"));
    view_.SetStatusCpu(wxString());
    view_.SetStatusDeviceId(wxString());
}

void ConfigToolController::Offline() {
    CBusyScope busy(&view_);
    GoOffline();
    ShowNoDevice();
}

void ConfigToolController::OnLinkFailed(uint64_t connection) {
    // A request of the window connected again after the failed poll: the new connection's device
    // answered it, and the polling tells of that one by its own polls.
    const auto replaced = [this, connection] { return link_ && link_->GetConnectionNumber() != connection; };
    CBusyScope busy(&view_);
    // The window's own request waiting for its answer holds the link too.
    std::unique_lock<CLinkMutex> lock;
    if (link_ && !link_->GetLinkLock().HeldByMe())
        lock = std::unique_lock<CLinkMutex>(link_->GetLinkLock(), std::try_to_lock);
    const bool transfers = IsIapDownloadRunning() || IsFsDownloadRunning();
    if (transfers || (link_ && !lock.owns_lock())) {
        if (replaced()) return;
        // The link is another thread's (a download, a worker waiting on the silent device): its
        // requests are answered or fail by themselves, and it is not cut short. The window does
        // not wait for it: only the shown state goes, and the notice comes again a little later (a
        // download keeps the link until it ends, and the polling's next read then decides).
        cfgtool::GetVirtualPlc().SetStatusValid(false);
        ShowNoDevice();
        if (!transfers) view_.PostCommandLater(kToolOffline, kLinkFailedNotice, kLinkFailedAgainMs);
        return;
    }
    // Under the lock, which every connect of the tool holds.
    if (replaced()) return;
    CloseLink(CToolLinkLock::kCutSilentPoll);
    ShowNoDevice();
}

void ConfigToolController::OnLinkState(int value) {
    CvirtualPlc& plc = cfgtool::GetVirtualPlc();
    if (value == -1) {
        plc.SetStatusValid(false);
        ShowNoDevice();
    } else if (value == 1 && IsLinkOnline()) {
        // A state read queued before going offline must not overwrite "offline". One that comes
        // after a silence brings back the model and identifier with the state.
        ShowDevice();
    }
}

void ConfigToolController::OnDeviceLinked(int value) {
    if (!link_) return;
    CvirtualPlc& plc = cfgtool::GetVirtualPlc();
    if (value == kLinkEventConnected) {
        SetLinkOnline(true);
        view_.SetStatusOnline(true);
        view_.SetLinkToolTip(LinkDescription(true));
        ShowDevice();
    } else if (value == kLinkEventDown) {
        // A connection's worker tells of its end after it has ended; a later connection open now
        // (a request of the window's connected again before the notice was handled) keeps its
        // device, state and online flag. Asked as the device is forgotten: a connect that begins
        // meanwhile stores its device's blocks after it.
        const auto noneOpen = [this] { return link_->GetConnectionNumber() == link_->GetEndedConnection(); };
        // The link went down by itself (a lost connection, a device gone during a transfer): the
        // device's model and identifier are no longer known.
        if (!plc.SetOfflineIf(noneOpen)) return;
        SetLinkOnline(false);
        view_.SetStatusOnline(false);
        view_.SetLinkToolTip(LinkDescription(false));
        ShowNoDevice();
    } else if (value == kLinkEventNoAnswer) {
        // The device left a request unanswered: what it reported of itself no longer stands, though
        // the link stays open. The polling thread's next read shows it again or takes the link
        // down. Nothing to say when a run status came meanwhile or the link was taken offline.
        if (!IsLinkOnline() || plc.IsStatusValid()) return;
        wxLogWarning("%s", Tr("The device does not answer: offline."));
        ShowNoDevice();
    }
}
