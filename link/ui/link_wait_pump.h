// The main window's side of a link wait: while its thread waits for the link it keeps handling
// its events (repaint, the window manager's ping, the user's Off line and close), shows that it
// waits for the device, and refuses the commands that would use the link or change what the
// waiting command works on. The window asks IsWaiting() in its command and update handlers.
#pragma once

#include <functional>

#include <wx/event.h>
#include <wx/list.h>

class wxEventLoopBase;
class wxWindow;

class CLinkWaitPump : public wxEvtHandler {
public:
    // shown(true) when the window starts showing that it waits (the first time a wait lets it
    // handle its events), shown(false) once the command that waited has returned.
    // eachPump runs after every round of events the wait lets through (a box's Cancel looked at).
    CLinkWaitPump(wxWindow& window, std::function<void(bool shown)> shown, std::function<void()> eachPump = {});
    ~CLinkWaitPump() override;
    CLinkWaitPump(const CLinkWaitPump&) = delete;
    CLinkWaitPump& operator=(const CLinkWaitPump&) = delete;

    // True while the window's thread waits for the link, or shows it still.
    bool IsWaiting() const;
    // The user's own cut of the wait (Off line, reset, close): the command that waited opens no
    // link again. Call before cutting.
    void NoteUserCut();
    // Runs done once the command that waited for the link has returned (at once when none is on
    // the stack): a close asked for during a wait goes on after it. Several run in their order.
    void WhenNotWaiting(std::function<void()> done);

private:
    void Pump();
    void OnIdle(wxIdleEvent& event);
    bool CommandReturned() const;
    void HoldDeletions();
    void ReleaseDeletions();

    wxWindow& window_;
    std::function<void(bool)> shown_;
    std::function<void()> eachPump_;
    bool showing_ = false;
    // The loop the waiting command was dispatched from; null when it ran outside any.
    const wxEventLoopBase* loop_ = nullptr;
    // Windows closed while a command waits, deleted once it has returned.
    wxList heldDeletions_;
};
