// The main window's view of the one link object: the link description for the link button and
// closing the link in the close sequence; and the link-state polling thread the window starts,
// with the window side it polls for (flags read from the frame, commands queued to it).
#pragma once

#include "ide/frame_services.h"
#include "link/scan_host.h"

#include <memory>

class CMainFrame;
class CPlcMsgScanThread;
class CRS232;

class CFrameLinkAdapter : public IFrameLink {
public:
    explicit CFrameLinkAdapter(CRS232& link) : link_(link) {}
    wxString GetLinkDescription(bool connected) const override;
    // The link has no monitor thread of its own yet: nothing to stop.
    void StopMonitor() override {}
    bool Disconnect() override;
    CRS232* GetLinkObject() override { return &link_; }

private:
    CRS232& link_;
};

// The frame as the polling thread sees it. Called on the polling thread: it only reads the
// frame's atomic flags and queues events carrying values, and shows no message.
class CFrameScanHost : public IScanHost {
public:
    explicit CFrameScanHost(CMainFrame& frame) : frame_(frame) {}
    // Queues a menu command event with the value as its integer.
    void PostCommand(int command, int value) override;
    bool IsOnline() override;
    bool IsDebugging() override;
    bool IsScanStopRequested() override;
    bool IsLinkWanted() override;
    IMessageOutput* GetMessageOutput() override;

private:
    CMainFrame& frame_;
};

// The polling thread as the frame owns it.
class CFrameScanWorker : public IFrameWorker {
public:
    CFrameScanWorker(CMainFrame& frame, CRS232& link);
    // Stops and joins the thread if the frame has not.
    ~CFrameScanWorker() override;
    // Starts the thread; false when it cannot be created.
    bool Start();
    void RequestStop() override;
    void Join() override;
    // True until the thread has left its loop.
    bool IsRunning() const;

private:
    CFrameScanHost host_;
    std::unique_ptr<CPlcMsgScanThread> thread_;  // after host_: joined before the host goes
};

// Makes and starts the polling thread of a frame on the link; null when it cannot start.
std::unique_ptr<IFrameWorker> CreateFrameScanWorker(CMainFrame& frame, CRS232& link);
