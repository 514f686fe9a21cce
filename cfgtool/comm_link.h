// The transfer layer's link: the application's one link object, the online flag the link
// commands keep, the lock the tool's requests take beside the link-state polling thread, and the
// stop of that thread and of the other workers.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>

#include "link/link_mutex.h"
#include "link/link_wait.h"

class CPlcMsgScanThread;
class CRS232;
struct ModbusReply;
struct ModbusRequest;

// The link object of the program, or null before the main window set it.
CRS232* GetCommLink();
void SetCommLink(CRS232* link);

// The link lock as the tool's commands and workers take it (the polling thread takes its own): none
// of them waits out the polling thread's poll to a silent device. While one wants the lock no poll
// is sent, and a poll under way is waited for as long as this device's own answers take: only one
// still unanswered after SilentPollMs is cut short (the link goes down as when the device is lost;
// the next request connects again); any other holder is waited for as ever. kCutAny (going
// offline, the power-on reset) cuts short whatever request holds the link, at once.
class CToolLinkLock {
public:
    enum Cut { kCutSilentPoll, kCutAny };
    // A device near by answers well within it: a run status takes under 100 ms at 4800 baud.
    static constexpr int kSilentPollMs = 300;
    // How long a poll waits before it counts as unanswered, given the slowest of the link's recent
    // answers (-1 none: a poll is then waited out, as the device has not shown its pace yet). A
    // device reached over a slow network (answers in 300-1000 ms) is never taken for a silent one.
    static int SilentPollMs(int slowestAnswerMs);

    // A worker (a thread in a CLinkWorkerScope) gives up waiting for its turn once its own stop is
    // raised or the user took the link from it, the window's thread once the user has cut its wait
    // (LinkUseRefused): it then does not hold the lock (Owns() false), and the link refuses its
    // connects and requests. Any other thread waits for its turn.
    explicit CToolLinkLock(CRS232& link, Cut cut = kCutSilentPoll);
    CToolLinkLock(const CToolLinkLock&) = delete;
    CToolLinkLock& operator=(const CToolLinkLock&) = delete;
    bool Owns() const { return lock_.owns_lock(); }

private:
    std::unique_lock<CLinkMutex> lock_;
};

// True while a thread waits in CToolLinkLock (the polling thread then sends nothing).
bool IsLinkWanted();
// The polling thread whose polls the tool's requests cut short; null for none. Cleared before the
// thread object goes.
void SetPollingThread(CPlcMsgScanThread* thread);

// The stop of a worker that uses the link, once its own stop flag is up: cut() (the link's Abort
// when empty) cuts short its request in flight, again every 5 ms while running() holds (at most
// 5 s), so that a request it had begun just before it saw the flag is cut short too.
void CutShortWhile(const std::function<bool()>& running, const std::function<void()>& cut = {});
// The user's cut inside a wait of the window: the polling's poll under way and the request in
// flight on the link are cut short, without waiting for any thread.
void CutLinkRequestsShort(CRS232& link);

// Why the user took the link from the workers.
enum LinkCloseReason { kLinkNotClosed = 0, kLinkClosedOffline, kLinkClosedReset };

// The user's Off line and PowerOn Reset take the link from every worker under way: from then on a
// request of a thread in a CLinkWorkerScope begun before is refused without opening the link or
// reaching the device. A worker started later uses the link as ever.
void CloseLinkForWorkers(LinkCloseReason why);
// The count of those closes so far: a worker's scope is given the count its starter read.
uint64_t GetLinkCloseCount();
// Marks the calling thread as a worker for the scope's life; stopped (when given) tells that the
// worker's own stop was raised.
class CLinkWorkerScope {
public:
    explicit CLinkWorkerScope(uint64_t closeCount, std::function<bool()> stopped = {});
    ~CLinkWorkerScope();
    CLinkWorkerScope(const CLinkWorkerScope&) = delete;
    CLinkWorkerScope& operator=(const CLinkWorkerScope&) = delete;

private:
    bool wasWorker_;
    uint64_t previous_;
    std::function<bool()> stopped_;
    const std::function<bool()>* previousStopped_;
    // The link refuses the worker's connects and requests once it is stopped (IsWorkerStopped).
    std::function<bool()> refused_;
    CLinkRefusalScope refusal_;
};
// Why the link was taken from the calling worker since its start; kLinkNotClosed while it may use
// the link, and on a thread that is no worker.
LinkCloseReason GetWorkerLinkClose();
// True on a worker whose own stop was raised or that the user took the link from.
bool IsWorkerStopped();

// One device request of the transfer layer: takes the link lock, connects, fills in the
// controller address and sends with retries; on success reply holds a copy of the reply, taken
// before the lock is let go (another thread's request then overwrites the link's). False when
// there is no link, it cannot be opened or went down during the request (*connected false), the
// user took the link from this worker (*connected false, nothing sent), or the request failed.
bool SendDeviceRequest(ModbusRequest& request, int retries, ModbusReply* reply, bool* connected = nullptr);

// True while the link is switched online.
bool IsLinkOnline();
void SetLinkOnline(bool online);

// The running polling thread (any pointer identifying it) or null; the thread clears it on exit.
// Setting a thread lowers the stop flag.
void SetScanThread(const void* thread);
bool IsScanThreadRunning();
bool IsScanThreadStopRequested();
// Sets the stop flag and waits at most 200 × 2 ms for the thread to clear its pointer.
void StopScanThread();
