// The link-state polling loop and its start.
#include "link/plc_msg_scan_thread.h"

#include <algorithm>

#include "base/clock.h"
#include "base/message_output.h"
#include "link/variant_text.h"

namespace {

constexpr int kSleepsPerRound = 5;

}  // namespace

ScanThreadVariant GetScanThreadVariant(LinkVariant variant) {
    // The configuration tool's transfers (a firmware download over a slow line) would otherwise
    // wait for a poll each round; the ladder's monitoring keeps every poll, for the run state.
    if (variant == LinkVariant::ConfigTool)
        return {kCmdControllerStateConfig, kCmdLinkFailedConfig, 200, kSleepsPerRound * 200};
    return {kCmdControllerStateIde, kCmdLinkFailedIde, 100, 0};
}

CPlcMsgScanThread::CPlcMsgScanThread(IScanHost& host, CRS232& link)
    : host_(host), link_(link), variant_(GetScanThreadVariant(link.GetVariant())) {}

CPlcMsgScanThread::~CPlcMsgScanThread() { thread_.Stop(); }

bool CPlcMsgScanThread::Run() { return thread_.Start([this] { Entry(); }); }

bool CPlcMsgScanThread::StopRequested() { return thread_.StopRequested() || host_.IsScanStopRequested(); }

void CPlcMsgScanThread::SetPollStart(int64_t ms) {
    std::lock_guard<std::mutex> lock(pollMutex_);
    pollStartMs_ = ms;
    pollCut_ = false;
}

bool CPlcMsgScanThread::ShownAliveByOthers() {
    if (variant_.aliveByOthersMs <= 0 || !polled_) return false;
    const CModBus::Activity now = link_.GetActivity();
    return now.unanswered == afterPoll_.unanswered && now.answered > afterPoll_.answered &&
           Clock().NowMs() - now.lastAnswerMs < variant_.aliveByOthersMs;
}

bool CPlcMsgScanThread::CutPollShort(int graceMs) {
    // Under the poll's own mutex: the abort reaches this poll or, just after it ended, nothing,
    // since the link's lock is still held until the mark is cleared.
    std::lock_guard<std::mutex> lock(pollMutex_);
    if (pollStartMs_ < 0) return false;
    const int64_t waited = Clock().NowMs() - pollStartMs_;
    if (waited >= graceMs) {
        // Only a cut for silence says something of the device's pace; going offline cuts any.
        if (graceMs > 0 && !pollCut_) link_.NoteUnansweredWait(static_cast<int>(std::min<int64_t>(waited, 1000000)));
        pollCut_ = true;
        link_.Abort();
    }
    return true;
}

CPlcMsgScanThread::PollResult CPlcMsgScanThread::Poll(int retries, uint64_t& connection) {
    CLinkLock lock(link_);
    // Marked before the host is asked: a thread that comes to want the link from now on finds the
    // poll under way, and one that wanted it before is seen here.
    SetPollStart(Clock().NowMs());
    PollResult result = kPollGaveWay;
    ModbusRequest request;
    if (!StopRequested() && !host_.IsLinkWanted()) {
        if (ShownAliveByOthers()) {
            result = kPollNotNeeded;
        } else {
            // Not sent again while another thread waits for the link: that thread's own request
            // tells whether the device answers, and this poll then says nothing of it.
            bool gaveWay = false;
            const bool answered = link_.BuildDeviceRequest(request, kReqRunStatus) &&
                                  link_.SendRequest(request, retries, [this, &gaveWay] {
                                      gaveWay = host_.IsLinkWanted();
                                      return gaveWay;
                                  });
            // A poll the open link refused (its engine still waiting out a request another thread
            // gave up on) never reached the device: it is no silence of the device's.
            const bool refused = !request.sent && link_.IsOnline();
            result = answered ? kPollAnswered : gaveWay ? kPollGaveWay : refused ? kPollNotSent : kPollFailed;
            afterPoll_ = link_.GetActivity();
            polled_ = true;
        }
    }
    SetPollStart(-1);
    // Still under the link lock, which a connect holds: the connection this poll ran on, the one
    // its request connected included.
    connection = link_.GetConnectionNumber();
    return result;
}

void CPlcMsgScanThread::Entry() {
    bool offlineReported = false;
    while (!StopRequested()) {
        if (host_.IsOnline()) {
            offlineReported = false;
            uint64_t connection = 0;
            PollResult result = Poll(0, connection);
            // Only a second failure, with its own retry, declares the link dead.
            if (result == kPollFailed) result = Poll(1, connection);
            // A poll cut short by the stop says nothing of the device.
            if (StopRequested()) break;
            if (result == kPollAnswered) {
                host_.PostCommand(variant_.stateCommand, kScanStateAlive);
            } else if (result == kPollFailed) {
                failedConnection_.store(connection);
                host_.PostCommand(variant_.failedCommand, kLinkFailedNotice);
            }
        } else if (!offlineReported) {
            offlineReported = true;
            polled_ = false;  // the next link's first poll goes out whatever its connect answered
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
