// The main window's side of a link wait: while its thread waits for the link it keeps handling
// its events (repaint, the window manager's ping, the user's Off line and close), shows that it
// waits for the device, and refuses the commands that would use the link or change what the
// waiting command works on. The window asks IsWaiting() in its command and update handlers.
#pragma once

#include <functional>
#include <vector>

#include <wx/event.h>
#include <wx/modalhook.h>
#include <wx/weakref.h>

class wxWindow;

class CLinkWaitPump : public wxEvtHandler {
public:
    // shown(true) when the window starts showing that it waits (the first time a wait lets it
    // handle its events), shown(false) once the wait for the link is over, which may be before the
    // command returns (a box of its result is open).
    // eachPump runs after every round of events the wait lets through (a box's Cancel looked at).
    CLinkWaitPump(wxWindow& window, std::function<void(bool shown)> shown, std::function<void()> eachPump = {});
    ~CLinkWaitPump() override;
    CLinkWaitPump(const CLinkWaitPump&) = delete;
    CLinkWaitPump& operator=(const CLinkWaitPump&) = delete;

    // True from the first link wait of a window command until that command has returned.
    bool IsWaiting() const;
    // The user's own cut of the window's wait (a box's Cancel, a close; with the program's Off line
    // or reset, theirs too): the command that waited sends nothing more and opens no link again,
    // while the link and the other threads go on. Call before cutting anything else.
    void NoteUserCut();
    // Runs done once the command that waited for the link has returned (at once when none is on
    // the stack): a close asked for during a wait goes on after it. Several run in their order.
    void WhenNotWaiting(std::function<void()> done);

    // How long one round of a wait goes on handling events: a repaint or a timer that keeps
    // events coming must not keep the window's thread from its link.
    static constexpr int kRoundBudgetMs = 50;

private:
    // Modal dialogs: counted, for the command's return, and refused inside a link wait, where a
    // loop of theirs would hold the waiting command and every thread queued behind it.
    class ModalHook : public wxModalDialogHook {
    public:
        explicit ModalHook(CLinkWaitPump& pump) : pump_(pump) {}

    protected:
        int Enter(wxDialog* dialog) override;
        void Exit(wxDialog* dialog) override;

    private:
        CLinkWaitPump& pump_;
    };

    void Pump();
    void DispatchRound();
    void OnIdle(wxIdleEvent& event);
    bool CommandReturned() const;
    void HoldOtherWindows();
    void ReleaseOtherWindows();
    void HoldDeletions();
    void ReleaseDeletions();
    bool IsHeld(const wxObject* object) const;
    void EndHeldDeletions();

    wxWindow& window_;
    std::function<void(bool)> shown_;
    std::function<void()> eachPump_;
    ModalHook modalHook_;
    bool showing_ = false;
    // Modal dialogs open now; the count when the waiting command began, -1 when none waits. A
    // count, not a loop's address: a loop ended and another made at the same place is not the
    // command's return.
    int modalDepth_ = 0;
    int commandDepth_ = -1;
    // The other top-level windows held (disabled) while the command waits.
    std::vector<wxWeakRef<wxWindow>> heldWindows_;
    // Windows closed while a command waits, deleted once it has returned, or as the pump goes. A
    // window its parent deletes meanwhile (a page of a document closed with it) leaves its place
    // empty: nothing of it is deleted again.
    struct HeldDeletion {
        wxObject* object;
        wxWeakRef<wxEvtHandler> handler;  // what tells that a window went; none for other objects
        bool tracked;
        // The object while it lives, null once gone.
        wxObject* Live() const { return !tracked || handler ? object : nullptr; }
    };
    std::vector<HeldDeletion> heldDeletions_;
};
