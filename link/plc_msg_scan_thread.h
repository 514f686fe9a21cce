// The link-state polling thread: while the main window is online it reads the controller's run
// status about every half second and tells the window whether the link is alive; once per
// offline period it says the window is offline. Both programs build it, with their own command
// ids and wait.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "link/rs232.h"
#include "link/scan_host.h"
#include "link/worker_thread.h"

// Commands the polling thread posts.
constexpr int kCmdControllerStateIde = 6074;     // 1 a poll succeeded, -1 the window is offline
constexpr int kCmdLinkFailedIde = 6073;          // the link failed (also from the monitor thread)
constexpr int kCmdControllerStateConfig = 6097;  // the configuration tool's 6074
constexpr int kCmdLinkFailedConfig = 6096;       // the configuration tool's 6073

// Integers of the state command.
constexpr int kScanStateAlive = 1;
constexpr int kScanStateOffline = -1;
// The integer of the link-failed command as the threads post it, so that the window tells it from
// the user's own offline command on the same id (a menu item gives -1, a tool 0 or 1).
constexpr int kLinkFailedNotice = 2;

// What differs between the two programs' polling threads.
struct ScanThreadVariant {
    int stateCommand;
    int failedCommand;
    int sleepMs;  // one of the five sleeps between two polls
    // No poll is sent while another thread's requests show the device alive: answered since the
    // last poll, none left unanswered, the last one within these ms. 0 polls whatever the others do.
    int aliveByOthersMs;
};
ScanThreadVariant GetScanThreadVariant(LinkVariant variant);

class CPlcMsgScanThread {
public:
    CPlcMsgScanThread(IScanHost& host, CRS232& link);
    // Stops and joins the thread.
    ~CPlcMsgScanThread();
    CPlcMsgScanThread(const CPlcMsgScanThread&) = delete;
    CPlcMsgScanThread& operator=(const CPlcMsgScanThread&) = delete;

    // Starts polling; false when the thread cannot be created.
    bool Run();
    // Asks the loop to end; it does so before the next poll or after the sleep under way.
    void RequestStop() { thread_.RequestStop(); }
    // Asks and waits; a poll under way first completes or times out in the link.
    void Stop() { thread_.Stop(); }
    // The window's "slot": true until the loop has been left.
    bool IsRunning() const { return thread_.IsRunning(); }
    // From another thread that wants the link: a poll under way that has waited at least graceMs
    // for its answer is cut short (CModBus::Abort: the link goes down) rather than waited out on a
    // silent device, and its wait noted in the link's answer times, so that the next poll of a
    // device that was only slow is given longer. True while a poll is under way, cut or not.
    bool CutPollShort(int graceMs);
    // The link's connection (CRS232::GetConnectionNumber) the poll ran on that made the thread post
    // its link-failed notice, set before the notice is posted; 0 before any.
    uint64_t GetFailedConnection() const { return failedConnection_.load(); }

private:
    // Only kPollFailed says the device is silent: a poll that gave way, or never went out, says
    // nothing of it.
    enum PollResult { kPollAnswered, kPollFailed, kPollGaveWay, kPollNotNeeded, kPollNotSent };

    void Entry();
    bool StopRequested();
    // One run-status request under the link lock; not sent (kPollGaveWay) once a stop is asked or
    // while the host says another thread wants the link, nor (kPollNotSent) while the open link
    // cannot take it; *connection the link connection it ran on.
    PollResult Poll(int retries, uint64_t& connection);
    void SetPollStart(int64_t ms);
    // True when other threads' requests since the last poll show the device alive (under the link
    // lock).
    bool ShownAliveByOthers();

    IScanHost& host_;
    CRS232& link_;
    const ScanThreadVariant variant_;
    std::mutex pollMutex_;
    int64_t pollStartMs_ = -1;  // under pollMutex_: when the poll under way was sent; -1 none
    bool pollCut_ = false;      // under pollMutex_: the poll under way was cut short
    // The link's requests as the last poll left them (the thread's own).
    CModBus::Activity afterPoll_;
    bool polled_ = false;
    std::atomic<uint64_t> failedConnection_{0};
    CWorkerThread thread_;  // last: joined before the members above go
};

// Creates and runs the polling thread for the window; null after reporting
// "Can't create CPlcMsgScanThread!" to the user.
std::unique_ptr<CPlcMsgScanThread> StartScanThread(IScanHost& host, CRS232& link);
