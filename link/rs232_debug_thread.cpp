// The monitor loop, its wait while the link is down, and its start.
#include "link/rs232_debug_thread.h"

#include <pthread.h>
#include <sched.h>

#include "base/clock.h"
#include "base/message_output.h"
#include "base/text.h"
#include "link/plc_msg_scan_thread.h"

namespace {

// One wait pass is 200 steps of 10 ms, about 2 s. The stop request is looked at in each step, so a
// stop waits for one short sleep and not for the whole pass.
constexpr int kWaitSteps = 200;
constexpr int kWaitStepMs = 10;
constexpr int kMonitorLockKind = 2;

// Keeps the calling thread on the first processor it may use, so the reads keep one pace.
void StayOnFirstProcessor() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    // When the mask cannot be read, the thread simply goes on without being pinned.
    if (pthread_getaffinity_np(pthread_self(), sizeof allowed, &allowed) != 0) return;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (!CPU_ISSET(cpu, &allowed)) continue;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        pthread_setaffinity_np(pthread_self(), sizeof one, &one);
        return;
    }
}

}  // namespace

CRs232DebugThread::CRs232DebugThread(CRS232& link, IScanHost& host, void* owner)
    : link_(link), host_(host), owner_(owner) {}

CRs232DebugThread::~CRs232DebugThread() { thread_.Stop(); }

void CRs232DebugThread::Say(const wxString& text) {
    if (IMessageOutput* output = host_.GetMessageOutput()) output->OutputMessage(text);
}

bool CRs232DebugThread::Run() { return thread_.Start([this] { Entry(); }); }

bool CRs232DebugThread::Send(ModbusRequest& request) {
    // Held over both tries, so no other user of the link lock gets in between a failed read and
    // its retry. The second call is skipped when the first is answered.
    CLinkLock lock(link_);
    return link_.SendRequest(request, 0) || link_.SendRequest(request, 1);
}

void CRs232DebugThread::Entry() {
    link_.BuildMonitorRequests(owner_);
    StayOnFirstProcessor();
    int sent = 0;
    int errors = 0;
    while (host_.IsDebugging()) {
        ++sent;
        if (thread_.StopRequested()) break;
        if (!host_.IsOnline()) {
            // After the wait the loop starts over, so monitoring, stop and online state are tested
            // again before a read goes out.
            WaitForLink();
            continue;
        }
        const ModbusRequest* next = link_.GetNextMonitorRequest();
        if (!next) {
            Clock().SleepMs(2);
            continue;
        }
        // Send takes a non-const reference, so it works on a copy and the link's own request stays
        // as it was built.
        ModbusRequest request = *next;
        if (!Send(request)) {
            host_.PostCommand(kCmdLinkFailedIde, kLinkFailedNotice);
            ++errors;
            Say(wxString::Format(U8("通讯超时,共发送:%d  错误包:%d"), sent, errors));
            Clock().SleepMs(2);
        } else if (link_.TakeRoundComplete()) {
            // Reached only after an answered read: a failed one takes the branch above and leaves
            // the round flag untouched.
            host_.PostCommand(kCmdMonitorCycle, 0);
        } else if (link_.GetLockWaiters() > 0) {
            // Reads go back to back; a command or the link-state poll waiting for the link
            // gets it between two of them.
            Clock().SleepMs(kMonitorPauseMs);
        }
    }
}

// The two flags differ in life: restoredReported holds for the whole call, so the recovery is told
// once, while restrictionReported is reset per pass, so a lasting type mismatch or lock is told
// again about every 2 s.
void CRs232DebugThread::WaitForLink() {
    bool restoredReported = false;
    for (;;) {
        if (!host_.IsOnline()) Say(U8("通讯断线.."));
        bool restrictionReported = false;
        for (int step = 0; step < kWaitSteps; ++step) {
            bool done = false;
            if (!host_.IsDebugging()) {
                Say("Exit OnLine Mode..");
                done = true;
            }
            if (host_.IsOnline()) {
                if (!restoredReported) {
                    restoredReported = true;
                    Say(U8("通讯恢复.."));
                }
                if (!host_.CheckControllerType()) {
                    if (!restrictionReported) Say(U8("PLC型号不匹配..."));
                    restrictionReported = true;
                } else if (host_.CheckControllerLock(kMonitorLockKind) == 0) {
                    Say(U8("在线监控功能恢复.."));
                    done = true;
                } else {
                    if (!restrictionReported) Say(U8("PLC加锁状态，在线监控功能受限制。"));
                    restrictionReported = true;
                }
            }
            if (done || thread_.StopRequested()) return;
            Clock().SleepMs(kWaitStepMs);
        }
    }
}

std::unique_ptr<CRs232DebugThread> StartDebugThread(CRS232& link, IScanHost& host, void* owner) {
    // On success the caller owns the running thread, and dropping the pointer stops and joins it.
    auto thread = std::make_unique<CRs232DebugThread>(link, host, owner);
    if (thread->Run()) return thread;
    link.Output().ReportError("Can't create CRs232DebugThread!");
    return nullptr;
}
