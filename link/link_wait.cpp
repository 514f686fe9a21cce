// The window thread's pump for link waits.
#include "link/link_wait.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "base/clock.h"

namespace {

// Lets one thread wait for the link in short steps while it goes on handling its events. Each
// LinkWaitStep on the pump's thread runs the pump, up to a nesting limit, and then sleeps; other
// threads only sleep. CLinkWaitScope counts that thread's waits, and the count together with the
// command flag decides whether AfterWindowWait runs a callback at once or keeps it for
// SetWindowCommandWaiting(false).
std::mutex g_pumpMutex;
std::function<void()> g_pump;           // under g_pumpMutex
std::atomic<std::thread::id> g_pumpThread{};
std::atomic<int> g_windowWaits{0};
std::atomic<bool> g_connectsRefused{false};
std::atomic<bool> g_commandWaiting{false};
std::vector<std::function<void()>> g_afterWait;  // the pump's thread only
// Waits past this depth only sleep: a pump that keeps starting waits must not nest without end.
constexpr int kMostNestedPumps = 8;
thread_local int t_pumping = 0;
// Borrowed from the innermost CLinkRefusalScope on this thread; null when there is none.
thread_local const std::function<bool()>* t_refused = nullptr;

}  // namespace

void SetLinkWaitPump(std::function<void()> pump) {
    std::lock_guard<std::mutex> lock(g_pumpMutex);
    g_pump = std::move(pump);
    g_pumpThread.store(g_pump ? std::this_thread::get_id() : std::thread::id());
}

bool OnLinkWaitPumpThread() {
    const std::thread::id id = g_pumpThread.load();
    return id != std::thread::id() && id == std::this_thread::get_id();
}

CLinkWaitScope::CLinkWaitScope() : counted_(OnLinkWaitPumpThread()) {
    if (counted_) ++g_windowWaits;
}

CLinkWaitScope::~CLinkWaitScope() {
    // Goes by what the constructor found, so the count stays balanced even if the pump is changed
    // during the scope.
    if (counted_) --g_windowWaits;
}

bool IsWindowWaitingForLink() { return g_windowWaits.load() > 0; }

bool IsWindowCommandWaiting() { return g_commandWaiting.load() || IsWindowWaitingForLink(); }

void AfterWindowWait(std::function<void()> done) {
    if (!OnLinkWaitPumpThread() || !IsWindowCommandWaiting()) {
        done();
        return;
    }
    g_afterWait.push_back(std::move(done));
}

void SetWindowCommandWaiting(bool waiting) {
    g_commandWaiting.store(waiting);
    if (waiting) return;
    // Lifted before the kept callbacks run, so that one of them may connect again.
    AllowWindowConnects();
    // One asked for while these run (a close's own Off line) runs after them.
    while (!g_afterWait.empty() && !IsWindowCommandWaiting()) {
        std::vector<std::function<void()>> due;
        due.swap(g_afterWait);
        for (size_t i = 0; i < due.size(); ++i) {
            due[i]();
            // If the first of three waits again, the second and third go back ahead of anything
            // queued meanwhile, which keeps the order.
            if (IsWindowCommandWaiting()) {
                // One of them waited again: the rest wait for that command too.
                g_afterWait.insert(g_afterWait.begin(), due.begin() + i + 1, due.end());
                return;
            }
        }
    }
}

void LinkWaitStep(int ms) {
    if (OnLinkWaitPumpThread() && t_pumping < kMostNestedPumps) {
        std::function<void()> pump;
        {
            // Only the copy is made under the lock: the pump may come back into LinkWaitStep, and
            // locking this mutex twice on one thread would deadlock.
            std::lock_guard<std::mutex> lock(g_pumpMutex);
            pump = g_pump;
        }
        if (pump) {
            ++t_pumping;
            pump();
            --t_pumping;
        }
    }
    Clock().SleepMs(ms);
}

void RefuseWindowConnects() { g_connectsRefused.store(true); }
void AllowWindowConnects() { g_connectsRefused.store(false); }
// The flag is global, but a worker's connects are not refused by it.
bool WindowConnectsRefused() { return g_connectsRefused.load() && OnLinkWaitPumpThread(); }

bool LinkUseRefused() { return WindowConnectsRefused() || (t_refused && (*t_refused)()); }

CLinkRefusalScope::CLinkRefusalScope(const std::function<bool()>& refused) : previous_(t_refused) {
    t_refused = &refused;
}

CLinkRefusalScope::~CLinkRefusalScope() { t_refused = previous_; }
