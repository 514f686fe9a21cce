// The online-monitor thread of the programming environment: it sends the link's monitor reads
// back to back, so the reply hooks keep the memory image current, tells the main window after
// each complete round, reports link failures, and while the link is down waits for the link,
// the controller type and the monitor permission to come back.
#pragma once

#include <memory>

#include "link/rs232.h"
#include "link/scan_host.h"
#include "link/worker_thread.h"

constexpr int kCmdMonitorCycle = 6000;  // one round of monitor reads completed

class CRs232DebugThread {
public:
    // owner: the window that asked for monitoring (the link keeps it with its reads).
    CRs232DebugThread(CRS232& link, IScanHost& host, void* owner = nullptr);
    // Stops and joins the thread.
    ~CRs232DebugThread();
    CRs232DebugThread(const CRs232DebugThread&) = delete;
    CRs232DebugThread& operator=(const CRs232DebugThread&) = delete;

    // Builds the monitor reads and starts; false when the thread cannot be created.
    bool Run();
    // The thread also ends by itself once the window leaves monitoring.
    void Stop() { thread_.Stop(); }
    // Asks it to end without waiting: it ends after its read under way.
    void RequestStop() { thread_.RequestStop(); }
    // The link's "monitor thread slot": true until the loop has been left.
    bool IsRunning() const { return thread_.IsRunning(); }

private:
    void Entry();
    // Sends one read, then once more with a retry; true when answered.
    bool Send(ModbusRequest& request);
    // Waits, in passes of about 2 s, until monitoring can go on or is switched off.
    void WaitForLink();
    // A line for the window's message page, when it has one.
    void Say(const wxString& text);

    CRS232& link_;
    IScanHost& host_;
    void* owner_;
    CWorkerThread thread_;  // last: joined before the members above go
};

// Creates and runs the monitor thread; null after reporting "Can't create CRs232DebugThread!".
std::unique_ptr<CRs232DebugThread> StartDebugThread(CRS232& link, IScanHost& host, void* owner = nullptr);
