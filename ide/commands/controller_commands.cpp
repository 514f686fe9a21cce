// Controller commands and link events of the main window.
#include "ide/commands/controller_commands.h"

#include "base/text.h"
#include "base/user_prompt.h"
#include "compiler/byte_array.h"
#include "compiler/code_generator.h"
#include "compiler/compile_pipeline.h"
#include "gui/core/command_ids.h"
#include "ide/commands/command_host.h"
#include "ide/commands/password_rules.h"
#include "ide/commands/project_commands.h"
#include "link/download_selection.h"
#include "link/link_wait.h"
#include "link/online_password.h"
#include "link/plc_msg_scan_thread.h"
#include "link/rs232.h"
#include "link/virtual_plc.h"
#include "model/cpu_types.h"
#include "model/ladder_doc.h"
#include "model/ladder_src_mrg.h"
#include "model/system_block.h"
#include "transfer/kernel_package.h"
#include "transfer/program_transfers.h"

#include <wx/filefn.h>
#include <wx/filename.h>

#include <algorithm>
#include <mutex>
#include <string>

namespace {

const char kOffline[] = "脱机状态";

// Native code (code levels 0 and 1, the Brisk-14/26/32): the compiler's run list takes the place
// of the system block record's later fields.
bool IsNativeCodeType(int type) {
    const int level = GetCpuTypeCodeLevel(type);
    return level == 0 || level == 1;
}

const char* EraseText(int area) {
    switch (area) {
    case kEraseParameters1: return "删除Controller参数1区，请等待.....";
    case kEraseProgram: return "删除Controller程序区，请等待.....";
    case kEraseSource: return "删除Controller源程序区，请等待.....";
    case kEraseParameters2: return "删除Controller参数2区，请等待.....";
    case kEraseForced: return "强制下载程序，删除Controller相关内存区，请等待.....";
    default: return nullptr;
    }
}

// A request the controller did not answer as asked, with the link's last error code.
wxString LinkFailureText(int code) {
    return wxString::Format(U8("通讯有问题，检查串口设置，串口连线..\n<ErrorCode:%.4d>"), ShownResultCode(code));
}

// Erase time-out: a flash erase takes longer than an ordinary reply.
constexpr int kEraseTimeoutMs = 2500;
constexpr int kRunStatePolls = 5;
constexpr int kKernelHandshakes = 4;
// How soon a link failure notice that found the link in use is looked at again.
constexpr int kLinkFailedAgainMs = 100;

}  // namespace

ControllerCommands::ControllerCommands(CRS232& link, CProgramTransfers& transfers, CvirtualPlc& plc,
                                       ICommandHost& host, ProjectCommands& project)
    : link_(link), transfers_(transfers), plc_(plc), host_(host), project_(project), access_(link, plc, host) {}

bool ControllerCommands::SendDevice(int kind, int retries, int argument) {
    // The request takes the link's settings, which another thread's connect may be writing.
    CLinkLock lock(link_);
    ModbusRequest request;
    if (!link_.BuildDeviceRequest(request, kind, argument))
        return false;
    return link_.SendRequest(request, retries);
}

bool ControllerCommands::CheckControllerType(bool report) { return access_.CheckControllerType(report); }

int ControllerCommands::CheckControllerLock(int purpose, bool ask) { return access_.CheckControllerLock(purpose, ask); }

bool ControllerCommands::SendOnlinePassword() { return access_.SendOnlinePassword(); }

bool ControllerCommands::EraseArea(int area) {
    CLinkLock lock(link_);
    if (!link_.Connect())
        return false;
    const char* text = EraseText(area);
    ModbusRequest request;
    const bool built = text && link_.BuildDeviceRequest(request, kReqEraseArea, area);
    if (text)
        host_.BeginBusyInfo(U8(text));
    if (!built) {
        if (text)
            host_.EndBusyInfo();
        return false;
    }
    link_.SetResponseTimeout(kEraseTimeoutMs);
    const bool ok = link_.SendRequest(request, 0);
    link_.SetResponseTimeout(link_.linkSettings.responseTimeout);
    host_.EndBusyInfo();
    return ok;
}

bool ControllerCommands::SwitchRunMode(int mode) {
    CCommandBusy busy(host_);
    if (mode != 0 && mode != 1) {
        host_.ReportError("SwitchPlcMode Code not supporte!");
        return false;
    }
    CLinkLock lock(link_);
    if (!link_.Connect())
        return false;
    ModbusRequest request;
    bool ok = link_.BuildDeviceRequest(request, mode == 1 ? kReqRun : kReqStop);
    if (ok) {
        host_.BeginBusyInfo(mode == 1 ? U8("正在切换运行方式，请等待...\nSwtching to RunMode, please wait...")
                                      : U8("正在切换停止方式，请等待...\nSwtching to StopMode, please wait..."));
        ok = link_.SendRequest(request, 2);
        host_.EndBusyInfo();
    }
    if (ok) {
        auto reached = [&] { return mode == 1 ? plc_.IsRunning() : plc_.IsStopped(); };
        for (int i = 0; i < kRunStatePolls && !reached(); ++i)
            SendDevice(kReqRunStatus, 0);
        host_.SetStateText(plc_.GetStateText());
    } else {
        host_.ReportError(LinkFailureText(link_.TakeLastError()));
    }
    return ok;
}

bool ControllerCommands::UpdateKernel() {
    uint8_t info[kDeviceInfoSize] = {};
    plc_.GetDeviceInfo(info);
    KernelQuery query = MakeKernelQuery(info);
    if (!plc_.IsInfoValid())
        query.modelId = query.kernelVersion = query.kernelKind = -1;
    ByteVector image;
    if (!ReadKernelPackage(&query, &image))
        return true;
    if (!EraseArea(kEraseProgram))
        return true;  // the download goes on without the kernel
    CLinkLock lock(link_);
    const bool sent = transfers_.DownloadKernel(image.data(), image.size());
    ByteVector().swap(image);
    if (!sent)
        return false;
    SendDevice(kReqRun, 2);
    bool result = false;
    for (int i = 0; i < kKernelHandshakes && !result; ++i) {
        host_.Sleep(1000);
        result = SendDevice(kReqHandshake, 1);
    }
    if (SendDevice(kReqStop, 2))
        result = SendDevice(kReqDeviceInfo, 0);
    return result;
}

int ControllerCommands::ReadConnectedModel() {
    CLinkLock lock(link_);
    return link_.Connect() ? plc_.GetModelId() : GetCpuTypeCount();
}

// ---- download ----------------------------------------------------------------------------------

DownloadOutcome ControllerCommands::Download() {
    CCommandBusy busy(host_);
    CLadderDoc* doc = host_.GetDocument();
    if (!doc)
        return DownloadOutcome::Cancelled;
    {
        CLinkLock lock(link_);
        if (!link_.Connect())
            return DownloadOutcome::NotConnected;
    }
    if (!CheckControllerType(true))
        return DownloadOutcome::WrongType;
    int lock = CheckControllerLock(kLockDownload, true);
    if (lock == kControllerUnlock) {
        // A password that does not unlock ends the download: no fall-through to a forced one.
        if (!SendOnlinePassword() || CheckControllerLock(kLockDownload, false) != kControllerUnlocked) {
            host_.ReportWarning(U8("The online password did not unlock the controller: the download ends.\n"
                                    "在线密码不正确，下载终止。"));
            return DownloadOutcome::PasswordFailed;
        }
        lock = kControllerUnlocked;
    }
    const bool forced = lock != kControllerUnlocked;
    // The user cut the wait (the close) while the password went out: nothing more is asked.
    if (WindowConnectsRefused())
        return DownloadOutcome::Cancelled;

    int selection = host_.ChooseDownloadObjects(forced);
    if (selection == 0)
        return DownloadOutcome::Cancelled;
    if (forced)
        selection |= kDownloadParameters | kDownloadProgram;

    if (selection & kDownloadSource) {
        if (doc->IsModified() && !doc->Save())
            return DownloadOutcome::SaveFailed;
        if (host_.GetSourceManager().PackSourceImage(doc->GetPath()) != CLadderSrcMrg::kPackOk) {
            // Never an earlier project's source: the download goes on without any.
            GetSourceImage().clear();
            selection &= ~kDownloadSource;
            host_.ReportWarning(U8("缺资源，无法下载源程序，可能控制器内存资源不足！"));
        }
    }
    if (!CompileProject(*doc, host_.GetCompileOutputs())) {
        host_.ReportWarning(U8("梯形图有错误，请检查！"));
        return DownloadOutcome::CompileFailed;
    }
    CCodeGenerator& compiled = GetCodeGenerator();
    if (compiled.FinishImage() == kFinishTooLarge) {
        host_.ReportWarning(U8("程序过大，超出控制器支持的容量！"));
        return DownloadOutcome::ProgramTooLarge;
    }
    if (!UserPrompt().AskOkCancel(U8("Place PLC to Stop Mode!\n置Controller到停止状态，然后下载程序，继续吗!"),
                                  U8("Download(下载程序)")))
        return DownloadOutcome::Cancelled;
    host_.Sleep(300);
    if (!SwitchRunMode(0))
        return DownloadOutcome::SwitchFailed;
    if ((selection & kDownloadProgram) && !UpdateKernel())
        return DownloadOutcome::KernelFailed;
    return forced ? DownloadForced(selection, compiled) : DownloadNormal(selection, compiled);
}

DownloadOutcome ControllerCommands::DownloadForced(int selection, const CCodeGenerator& compiled) {
    if (!EraseArea(kEraseForced)) {
        host_.ReportError(U8("强制程序下载时格式化Controller存储空间出错！"));
        return DownloadOutcome::EraseFailed;
    }
    if (selection & kDownloadParameters) {
        CLinkLock lock(link_);
        if (!transfers_.DownloadParameterArea1(compiled.GetParameters()) ||
            !transfers_.DownloadParameterArea2(compiled.GetParameters()))
            return DownloadOutcome::TransferFailed;
    }
    if (selection & kDownloadProgram) {
        CLinkLock lock(link_);
        link_.BuildMonitorRequests(nullptr);
        if (!transfers_.DownloadUserProgram(compiled.GetProgram()))
            return DownloadOutcome::TransferFailed;
    }
    if (selection & kDownloadSource) {
        CLinkLock lock(link_);
        if (!transfers_.DownloadSource())
            return DownloadOutcome::TransferFailed;
    }
    return DownloadOutcome::ForcedDone;
}

DownloadOutcome ControllerCommands::DownloadNormal(int selection, const CCodeGenerator& compiled) {
    auto erase = [&](int area, const char* failure) {
        if (EraseArea(area))
            return true;
        host_.ReportError(U8(failure));
        return false;
    };
    if (selection & kDownloadParameters) {
        if (!erase(kEraseParameters1, "//格式化参数1区错误"))
            return DownloadOutcome::EraseFailed;
        {
            CLinkLock lock(link_);
            if (!transfers_.DownloadParameterArea1(compiled.GetParameters()))
                return DownloadOutcome::TransferFailed;
        }
        if (!erase(kEraseParameters2, "//格式化参数2区错误"))
            return DownloadOutcome::EraseFailed;
        CLinkLock lock(link_);
        if (!transfers_.DownloadParameterArea2(compiled.GetParameters()))
            return DownloadOutcome::TransferFailed;
    }
    if (selection & kDownloadProgram) {
        if (!erase(kEraseSource, "//格式化源程序区错误") || !erase(kEraseProgram, "//格式化程序错误"))
            return DownloadOutcome::EraseFailed;
        CLinkLock lock(link_);
        link_.BuildMonitorRequests(nullptr);
        if (!transfers_.DownloadUserProgram(compiled.GetProgram()))
            return DownloadOutcome::TransferFailed;
    }
    if (selection & kDownloadSource) {
        CLinkLock lock(link_);
        if (!transfers_.DownloadSource())
            return DownloadOutcome::TransferFailed;
    }
    // After the user's cut of the wait (the close during the last request) nothing more is asked.
    if (!WindowConnectsRefused() &&
        UserPrompt().AskOkCancel(U8("Place Controller to Stop Mode!\n程序下载完毕，将Controller切换到运行方式吗!"),
                                 U8("Download(下载程序)")))
        SwitchRunMode(1);
    return DownloadOutcome::Done;
}

// ---- upload ------------------------------------------------------------------------------------

bool ControllerCommands::Upload() {
    {
        CLinkLock lock(link_);
        if (!link_.Connect())
            return false;
    }
    const int lock = CheckControllerLock(kLockDownload, true);
    if (lock == kControllerLocked || (lock == kControllerUnlock && !SendOnlinePassword()))
        return false;
    GetSourceImage().clear();
    if (!SendDevice(kReqSourceHeader, 0)) {
        // Said, not passed over: the user asked for an upload and gets nothing.
        host_.ReportError(LinkFailureText(link_.TakeLastError()));
        return false;
    }
    CLadderSrcMrg& source = host_.GetSourceManager();
    if (!source.HasValidHeader()) {
        host_.OutputMessage(U8("上载不成功，Controller下位机没有存储SRC源程序程序"));
        return false;
    }
    source.ReadImageLength();
    {
        CLinkLock lock(link_);
        if (!transfers_.UploadSource() || !transfers_.UploadParameters())
            return false;
    }
    // The user cut the wait during the last request (the close): what came is not opened.
    if (WindowConnectsRefused())
        return false;
    CCommandBusy busy(host_);
    const wxString temp = wxFileName::CreateTempFileName("~ldtmpxc10");
    if (temp.empty())
        return false;
    bool shown = false;
    if (source.UnpackSourceImage(temp)) {
        if (project_.OpenDocument(temp) == ProjectCommands::OpenResult::Opened) {
            CLadderDoc& doc = *host_.GetDocument();
            host_.SetTitle(U8("未授权[上载Untitled.rgx]"));
            if (project_.CheckProjectPassword()) {
                size_t size = 0;
                const uint8_t* block = host_.GetWorkBuffer(&size);
                const size_t blockSize = std::min(size, kControllerSystemBlockSize);
                const bool taken = block && doc.SetSystemBlock(block, blockSize) == kSysBlockTaken;
                // A native-code type's block has the compiler's run list in place of the
                // record's later fields and fails the check by design: no fault to report.
                if (!taken && !IsNativeCodeType(doc.GetCpuType()))
                    host_.OutputMessage(U8("The controller's system block is unusable, the project keeps its own"
                                           "(控制器的系统块不可用，工程保留原系统块。)"));
                doc.SetFilename(U8("上载Untitled.rgx"));
                doc.SetPath(U8("上载Untitled.rgx"));
                doc.SetHasFile(false);
                doc.SetModified(true);
                project_.ShowProject();
                shown = true;
            }
        }
    }
    wxRemoveFile(temp);
    return shown;
}

// ---- run, stop, monitor, reset ------------------------------------------------------------------

void ControllerCommands::Run() {
    CCommandBusy busy(host_);
    if (UserPrompt().AskOkCancel(U8("Place Controller to Run Mode!\n置Controller运行方式吗!"), U8("Run(运行)")))
        SwitchRunMode(1);
}

void ControllerCommands::Stop() {
    CCommandBusy busy(host_);
    if (UserPrompt().AskOkCancel(U8("Place Controller to Stop Mode!\n置Controller到停止方式吗!"), U8("Stop(停止)")))
        SwitchRunMode(0);
}

void ControllerCommands::ToggleMonitor() {
    CCommandBusy busy(host_);
    CLadderDoc* doc = host_.GetDocument();
    if (!doc)
        return;
    const bool was = doc->IsDebugMode();
    if (!was && !doc->IsCompiled()) {
        host_.ClearCompilePage();
        if (!CompileProject(*doc, host_.GetCompileOutputs())) {
            host_.ReportWarning(U8("梯形图有错误错误，无法进入调试状态"));
            return;
        }
    }
    if (was) {
        StopMonitoring();
        return;
    }
    host_.SetDebugging(true);
    host_.SetDrawKitMonitoring(true);
    bool proceed = false;
    {
        CLinkLock lock(link_);
        proceed = link_.Connect();
    }
    if (proceed) {
        proceed = CheckControllerType(true);
        if (proceed) {
            const int lock = CheckControllerLock(kLockMonitor, true);
            proceed = lock == kControllerUnlocked || (lock == kControllerUnlock && SendOnlinePassword());
        }
    }
    // The user cut the wait (the close): the monitor does not start after it.
    if (WindowConnectsRefused())
        proceed = false;
    if (proceed) {
        doc->SetDebugMode(true);
        host_.OutputMessage("Starting Debug..........");
        if (host_.StartMonitorThread())
            return;
        doc->SetDebugMode(false);
    }
    host_.SetDebugging(false);
    host_.SetDrawKitMonitoring(false);
}

void ControllerCommands::StopMonitoring() {
    host_.SetDebugging(false);
    host_.SetDrawKitMonitoring(false);
    if (CLadderDoc* doc = host_.GetDocument())
        doc->SetDebugMode(false);
    // The thread sees the flag and leaves its loop (or its wait for the link); it is joined
    // before anything closes the link under it.
    host_.StopMonitorThread();
    host_.OutputMessage("Stopping Debug..........");
}

void ControllerCommands::PowerOnReset() {
    if (!UserPrompt().AskOkCancel(
            U8("Place Controller to Stop Mode!\n重启Controller前置Controller到停止状态，并重启Controller，确定重启吗!"),
            U8("PowerOn ResetController(热重启Controller)")))
        return;
    {
        CLinkLock lock(link_);
        if (!link_.Connect())
            return;
    }
    if (!SwitchRunMode(0))
        return;
    SendDevice(kReqPowerOnReset, 0);  // the controller restarts: its answer may not come
    host_.PostCommand(CMD_GO_OFFLINE);
}

// ---- link ----------------------------------------------------------------------------------------

void ControllerCommands::GoOnline() {
    {
        CLinkLock lock(link_);
        // A link a failure notice has not closed yet is online again once the controller answers.
        if (link_.Connect() && SendDevice(kReqRunStatus, 0))
            host_.SetOnline(true);
    }
    host_.SetStateText(plc_.GetStateText());
}

void ControllerCommands::MarkOffline() {
    plc_.SetInfoValid(false);
    plc_.SetStatusValid(false);
    plc_.SetAuxInfoValid(false);
    host_.SetOnline(false);
    CLinkLock lock(link_);
    link_.Stop();
}

void ControllerCommands::GoOffline() {
    // The user takes the link down: a request under way, another thread's or the window's own, is
    // cut short, not waited out. Monitoring ends with the link, as its own command ends it,
    // instead of waiting for a link that nothing will bring back.
    link_.Abort();
    if (host_.IsDebugging())
        StopMonitoring();
    EndLink();
}

void ControllerCommands::OnLinkFailed() {
    // Another thread's request holds the link, or the window's own waiting for its answer: it is
    // neither waited for nor cut short. The state goes now, the threads stop using the link, and
    // the notice comes again a little later to close it.
    // A notice posted again finds the link back online (the user's On line, a reconnect): done.
    const bool again = linkFailurePending_;
    linkFailurePending_ = false;
    if (again && host_.IsOnline())
        return;
    CLinkMutex& mutex = link_.GetLinkLock();
    std::unique_lock<CLinkMutex> lock(mutex, std::defer_lock);
    if (!mutex.HeldByMe())
        lock.try_lock();
    if (!lock.owns_lock()) {
        plc_.SetStatusValid(false);
        host_.SetOnline(false);
        host_.SetStateText(U8(kOffline));
        linkFailurePending_ = true;
        host_.PostCommandLater(CMD_GO_OFFLINE, kLinkFailedNotice, kLinkFailedAgainMs);
        return;
    }
    EndLink();
}

void ControllerCommands::EndLink() {
    MarkOffline();
    host_.OutputMessage(U8("通讯已经断开"));
    host_.SetStateText(U8(kOffline));
}

void ControllerCommands::ChangeControllerType() {
    CLadderDoc* doc = host_.GetDocument();
    if (!doc)
        return;
    int chosen = host_.GetCpuType();
    if (!host_.ChooseControllerType(host_.GetCpuType(), &chosen) || chosen == host_.GetCpuType())
        return;
    if (chosen < 0 || chosen >= GetCpuTypeCount())
        return;
    host_.SetControllerType(chosen);
    doc->SetCpuType(chosen);
    host_.RebuildTrees();
}

void ControllerCommands::EditLinkSettings() {
    host_.EditLinkSettings();
    host_.SetLinkToolTip(link_.GetLinkDescription(false));
}

void ControllerCommands::OnLinkState(int value, const wxString& text) {
    switch (value) {
    case kLinkEventConnected:
        host_.SetOnline(true);
        host_.SetLinkIndicator(true);
        host_.SetLinkToolTip(link_.GetLinkDescription(true));
        host_.SetStateText(plc_.GetStateText());
        break;
    case kLinkEventDown:
        host_.SetOnline(false);
        host_.SetLinkIndicator(false);
        host_.SetLinkToolTip(link_.GetLinkDescription(false));
        break;
    case kLinkEventStatistics:
        host_.SetLinkMessage(text);
        break;
    case kLinkEventNoAnswer:
        // A run status read since then shows again.
        host_.SetStateText(plc_.IsStatusValid() ? plc_.GetStateText() : U8(kOffline));
        break;
    default:
        break;
    }
}

void ControllerCommands::OnRunState(int value) {
    if (value == RUN_STATE_OFFLINE) {
        plc_.SetStatusValid(false);
        host_.SetStateText(U8(kOffline));
    } else if (value == RUN_STATE_READ) {
        host_.SetStateText(plc_.GetStateText());
    }
}

void ControllerCommands::OnMonitorCycle() {
    if (CLadderDoc* doc = host_.GetDocument())
        doc->UpdateOnlineStates();
}

void ControllerCommands::OnPowerSuspend() {
    if (!host_.IsOnline())
        return;
    MarkOffline();
    resumePending_ = true;
}

void ControllerCommands::OnPowerResume() {
    if (!resumePending_)
        return;
    resumePending_ = false;
    GoOnline();
}
