// The link-state polling loop and its start.
#include "link/plc_msg_scan_thread.h"

#include "base/clock.h"
#include "base/message_output.h"
#include "link/variant_text.h"

namespace {

constexpr int kSleepsPerRound = 5;

}  // namespace

ScanThreadVariant GetScanThreadVariant(LinkVariant variant) {
    if (variant == LinkVariant::ConfigTool) return {kCmdControllerStateConfig, kCmdLinkFailedConfig, 200};
    return {kCmdControllerStateIde, kCmdLinkFailedIde, 100};
}

CPlcMsgScanThread::CPlcMsgScanThread(IScanHost& host, CRS232& link)
    : host_(host), link_(link), variant_(GetScanThreadVariant(link.GetVariant())) {}

CPlcMsgScanThread::~CPlcMsgScanThread() { thread_.Stop(); }

bool CPlcMsgScanThread::Run() { return thread_.Start([this] { Entry(); }); }

bool CPlcMsgScanThread::StopRequested() { return thread_.StopRequested() || host_.IsScanStopRequested(); }

bool CPlcMsgScanThread::Poll(int retries) {
    CLinkLock lock(link_);
    ModbusRequest request;
    return link_.BuildDeviceRequest(request, kReqRunStatus) && link_.SendRequest(request, retries);
}

void CPlcMsgScanThread::Entry() {
    bool offlineReported = false;
    while (!StopRequested()) {
        if (host_.IsOnline()) {
            offlineReported = false;
            if (Poll(0)) {
                host_.PostCommand(variant_.stateCommand, kScanStateAlive);
            } else if (!Poll(1)) {
                // Only a second failure, with its own retry, declares the link dead.
                host_.PostCommand(variant_.failedCommand, kLinkFailedNotice);
            }
        } else if (!offlineReported) {
            offlineReported = true;
            host_.PostCommand(variant_.stateCommand, kScanStateOffline);
        }
        for (int i = 0; i < kSleepsPerRound && !StopRequested(); ++i) Clock().SleepMs(variant_.sleepMs);
    }
    host_.OnScanThreadExit();
}

std::unique_ptr<CPlcMsgScanThread> StartScanThread(IScanHost& host, CRS232& link) {
    auto thread = std::make_unique<CPlcMsgScanThread>(host, link);
    if (thread->Run()) return thread;
    link.Output().ReportError(VariantText(link.GetVariant(), "Can't create CPlcMsgScanThread!"));
    return nullptr;
}
