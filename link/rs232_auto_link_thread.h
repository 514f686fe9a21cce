// The worker of the automatic link detection: it runs one connection attempt at a time, when the
// detection hands it the trial settings, under the link lock, and posts the attempt's result
// (0 answered, -1 no answer, -2 the link could not be opened) to the detection's window.
#pragma once

#include <atomic>
#include <mutex>

#include "link/command_poster.h"
#include "link/link_settings.h"
#include "link/rs232.h"
#include "link/worker_thread.h"

constexpr int kCmdAutoLinkAnswerIde = 6116;
constexpr int kCmdAutoLinkAnswerConfig = 6139;

// Results of one attempt.
enum AutoLinkResult : int { kAutoLinkAnswered = 0, kAutoLinkNoAnswer = -1, kAutoLinkOpenFailed = -2 };

class CRs232AutoLinkThread {
public:
    CRs232AutoLinkThread(CRS232& link, ICommandPoster& target);
    // Stops and joins; an attempt under way is finished first, so afterwards the link lock is
    // free and the link closed.
    ~CRs232AutoLinkThread();
    CRs232AutoLinkThread(const CRs232AutoLinkThread&) = delete;
    CRs232AutoLinkThread& operator=(const CRs232AutoLinkThread&) = delete;

    // Starts the idle loop; false when the thread cannot be created.
    bool Run();
    // Hands over one attempt with a copy of the trial settings.
    void Request(const LinkSettings& trial);
    // The window is closing: the loop ends after the attempt under way.
    void RequestStop() { thread_.RequestStop(); }
    void Stop() { thread_.Stop(); }
    bool IsRunning() const { return thread_.IsRunning(); }
    // True while the thread holds the link lock for an attempt.
    bool InLinkLock() const { return inLinkLock_.load(); }
    // The command its answers carry in this program.
    int AnswerCommand() const { return command_; }

private:
    void Entry();

    CRS232& link_;
    ICommandPoster& target_;
    const int command_;
    std::mutex requestMutex_;
    LinkSettings trial_;
    std::atomic<bool> requestFlag_{false};
    std::atomic<bool> inLinkLock_{false};
    CWorkerThread thread_;  // last: joined before the members above go
};
