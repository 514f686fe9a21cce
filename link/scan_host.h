// What the link-state polling thread and the monitor thread need of the program's main window:
// its online, monitoring and stop flags, the checks of the connected controller, its message
// output and posted commands. Each program's main window implements it; tests fake it.
#pragma once

#include <wx/string.h>

#include "link/command_poster.h"

class IMessageOutput;

class IScanHost : public ICommandPoster {
public:
    // The window's online flag (read without a lock, any thread).
    virtual bool IsOnline() = 0;
    // True while the window is in online-monitor mode.
    virtual bool IsDebugging() { return false; }
    // The window's stop request for the polling thread (the configuration tool keeps it global).
    virtual bool IsScanStopRequested() { return false; }
    // True while another of the program's threads waits for the link: the polling thread sends no
    // poll then (any thread).
    virtual bool IsLinkWanted() { return false; }
    // Called by the polling thread as it leaves its loop (the configuration tool clears its
    // thread pointer here).
    virtual void OnScanThreadExit() {}
    // True when the connected controller's type is the open project's; shows no message.
    virtual bool CheckControllerType() { return true; }
    // The connected controller's lock for kind 1 (download) or 2 (monitoring), without asking:
    // 0 unlocked, 1 locked.
    virtual int CheckControllerLock(int kind) { return 0; }
    // Where the threads write their lines (the message page, from any thread); null for none.
    virtual IMessageOutput* GetMessageOutput() { return nullptr; }
};
