// What the main window needs of the controller link and its link-state polling thread, handed to
// it by the program when it is made: the frame stops and joins the thread and closes the link in
// its close sequence, and shows the link description on the status bar's link button. The
// program's recent-projects list comes the same way.
#pragma once

#include <wx/string.h>

#include <functional>
#include <memory>

class CMainFrame;
class CRS232;
class wxFileHistory;

// A worker thread started by the main window (the link-state polling thread).
class IFrameWorker {
public:
    virtual ~IFrameWorker() = default;
    // Asks the thread to end after its current round; returns at once.
    virtual void RequestStop() = 0;
    // Waits until the thread has ended.
    virtual void Join() = 0;
};

// The link object as the main window sees it.
class IFrameLink {
public:
    virtual ~IFrameLink() = default;
    // Multi-line description of the link settings (tool tip of the link button).
    virtual wxString GetLinkDescription(bool connected) const = 0;
    // Stops the monitor thread and waits for it to end.
    virtual void StopMonitor() = 0;
    // Stops the Modbus worker, waits for it and closes the transport.
    virtual bool Disconnect() = 0;
    // The link object the controller commands drive; null when the window gets none.
    virtual CRS232* GetLinkObject() { return nullptr; }
};

// Makes the polling thread for a frame; returns null when the thread cannot be created.
using FrameWorkerFactory = std::function<std::unique_ptr<IFrameWorker>(CMainFrame*)>;

struct FrameServices {
    // The one link object the main window points at (null while no link is built in).
    IFrameLink* link = nullptr;
    // The polling thread's maker (none: the window polls nothing).
    FrameWorkerFactory scanThread;
    // The recent-projects list that every File menu's submenu follows (null: none).
    wxFileHistory* recentProjects = nullptr;
};
