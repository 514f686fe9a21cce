// Application flags of the transfer layer.
#include "cfgtool/comm_link.h"

#include <algorithm>
#include <atomic>
#include <limits>

#include "base/clock.h"
#include "link/link_wait.h"
#include "link/plc_msg_scan_thread.h"
#include "link/rs232.h"

namespace {

std::atomic<CRS232*> g_link{nullptr};
std::atomic<bool> g_online{false};
std::atomic<const void*> g_scanThread{nullptr};
std::atomic<bool> g_scanStop{false};
std::atomic<int> g_linkWanted{0};
std::atomic<uint64_t> g_linkCloses{0};
std::atomic<int> g_linkCloseReason{kLinkNotClosed};
thread_local bool t_worker = false;
thread_local uint64_t t_workerCloses = 0;
thread_local const std::function<bool()>* t_workerStopped = nullptr;
std::mutex g_pollingMutex;
CPlcMsgScanThread* g_polling = nullptr;  // under g_pollingMutex

constexpr int kLockStepMs = 2;
// A poll counts as unanswered once it has waited twice as long as the slowest recent answer and a
// margin for the jitter of a busy network.
constexpr int kSilentFactor = 2;
constexpr int kSilentMarginMs = 200;
constexpr int kNeverMs = std::numeric_limits<int>::max();
constexpr int kCutStepMs = 5;
constexpr int kCutBoundMs = 5000;

// True while the polling thread has a poll under way; cut short once it has waited graceMs.
bool CutPollShort(int graceMs) {
    std::lock_guard<std::mutex> lock(g_pollingMutex);
    return g_polling && g_polling->CutPollShort(graceMs);
}

}  // namespace

CToolLinkLock::CToolLinkLock(CRS232& link, Cut cut) : lock_(link.GetLinkLock(), std::defer_lock) {
    // Counted before the poll is looked at: a poll begun from now on is not sent, one begun before
    // is found under way.
    ++g_linkWanted;
    CLinkWaitScope waiting;
    // In its turn: a thread that has just let the link go (a download between two blocks) waits
    // until this one has had it. The window's thread handles its events meanwhile. A worker gives
    // its place up once it is stopped: its stop is joined by a thread the holder may be waiting
    // for (the window's, whose own request holds the link while the user's cut runs in its wait).
    const bool taken = link.GetLinkLock().LockUnless(
        1,
        [&link, cut] {
            const int graceMs = cut == kCutAny ? 0 : SilentPollMs(link.SlowestRecentAnswerMs());
            // Another thread's request is waited for, never cut short, but for the user's close.
            if (!CutPollShort(graceMs) && cut == kCutAny) link.Abort();
            LinkWaitStep(kLockStepMs);
        },
        [] { return LinkUseRefused(); });
    if (taken) lock_ = std::unique_lock<CLinkMutex>(link.GetLinkLock(), std::adopt_lock);
    --g_linkWanted;
}

int CToolLinkLock::SilentPollMs(int slowestAnswerMs) {
    if (slowestAnswerMs < 0) return kNeverMs;
    return std::max(kSilentPollMs, kSilentFactor * std::min(slowestAnswerMs, kNeverMs / 4) + kSilentMarginMs);
}

bool IsLinkWanted() { return g_linkWanted.load() > 0; }

void SetPollingThread(CPlcMsgScanThread* thread) {
    std::lock_guard<std::mutex> lock(g_pollingMutex);
    g_polling = thread;
}

void CutShortWhile(const std::function<bool()>& running, const std::function<void()>& cut) {
    for (int i = 0; i < kCutBoundMs / kCutStepMs && running(); ++i) {
        if (cut) {
            cut();
        } else if (CRS232* link = GetCommLink()) {
            link->Abort();
        }
        Clock().SleepMs(kCutStepMs);
    }
}

void CutLinkRequestsShort(CRS232& link) {
    CutPollShort(0);
    link.Abort();
}

CRS232* GetCommLink() { return g_link.load(); }
void SetCommLink(CRS232* link) { g_link.store(link); }

void CloseLinkForWorkers(LinkCloseReason why) {
    g_linkCloseReason.store(why);
    ++g_linkCloses;
}

uint64_t GetLinkCloseCount() { return g_linkCloses.load(); }

CLinkWorkerScope::CLinkWorkerScope(uint64_t closeCount, std::function<bool()> stopped)
    : wasWorker_(t_worker),
      previous_(t_workerCloses),
      stopped_(std::move(stopped)),
      previousStopped_(t_workerStopped),
      refused_([] { return IsWorkerStopped(); }),
      refusal_(refused_) {
    t_worker = true;
    t_workerCloses = closeCount;
    t_workerStopped = stopped_ ? &stopped_ : nullptr;
}

CLinkWorkerScope::~CLinkWorkerScope() {
    t_worker = wasWorker_;
    t_workerCloses = previous_;
    t_workerStopped = previousStopped_;
}

LinkCloseReason GetWorkerLinkClose() {
    if (!t_worker || g_linkCloses.load() == t_workerCloses) return kLinkNotClosed;
    return static_cast<LinkCloseReason>(g_linkCloseReason.load());
}

bool IsWorkerStopped() {
    if (!t_worker) return false;
    return GetWorkerLinkClose() != kLinkNotClosed || (t_workerStopped && (*t_workerStopped)());
}

bool SendDeviceRequest(ModbusRequest& request, int retries, ModbusReply* reply, bool* connected) {
    if (connected) *connected = false;
    reply->length = 0;
    CRS232* link = GetCommLink();
    if (!link) return false;
    CToolLinkLock lock(*link);
    // A worker the user took the link from, or a turn given up, is refused the connect (looked at
    // under the lock, which the close takes after counting): a worker would only open again the
    // link the user closed.
    if (!link->Connect()) return false;
    if (connected) *connected = true;
    request.address = link->linkSettings.address;
    if (!link->SendRequest(request, retries)) {
        // The link went down under the request: as good as never opened.
        if (connected && !link->IsLinked()) *connected = false;
        return false;
    }
    link->GetLastResponse(reply);
    return reply->length > 0;
}

bool IsLinkOnline() { return g_online.load(); }
void SetLinkOnline(bool online) { g_online.store(online); }

void SetScanThread(const void* thread) {
    if (thread) g_scanStop.store(false);  // a new thread starts with the flag down
    g_scanThread.store(thread);
}
bool IsScanThreadRunning() { return g_scanThread.load() != nullptr; }
bool IsScanThreadStopRequested() { return g_scanStop.load(); }

void StopScanThread() {
    if (!g_scanThread.load()) return;
    for (int i = 0; i < 200 && g_scanThread.load(); ++i) {
        g_scanStop.store(true);
        Clock().SleepMs(2);
    }
    g_scanStop.store(true);
}
