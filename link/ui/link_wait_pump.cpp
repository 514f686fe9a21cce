// The main window's pump for link waits.
#include "link/ui/link_wait_pump.h"

#include <chrono>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "link/link_wait.h"

CLinkWaitPump::CLinkWaitPump(wxWindow& window, std::function<void(bool)> shown, std::function<void()> eachPump)
    : window_(window), shown_(std::move(shown)), eachPump_(std::move(eachPump)), modalHook_(*this) {
    modalHook_.Register();
    SetLinkWaitPump([this] { Pump(); });
    window_.Bind(wxEVT_IDLE, &CLinkWaitPump::OnIdle, this);
}

CLinkWaitPump::~CLinkWaitPump() {
    window_.Unbind(wxEVT_IDLE, &CLinkWaitPump::OnIdle, this);
    SetLinkWaitPump({});
    ReleaseOtherWindows();
    // Not given back to the pending deletions: the window that owns this pump is going, and the
    // toolkit would delete those of its children there only once the window is half gone.
    EndHeldDeletions();
    if (showing_) wxEndBusyCursor();
    // Nothing is left to wait for this window's command.
    SetWindowCommandWaiting(false);
}

bool CLinkWaitPump::IsWaiting() const { return IsWindowCommandWaiting() || commandDepth_ >= 0; }

void CLinkWaitPump::NoteUserCut() {
    if (IsWindowCommandWaiting()) RefuseWindowConnects();
}

void CLinkWaitPump::WhenNotWaiting(std::function<void()> done) { AfterWindowWait(std::move(done)); }

void CLinkWaitPump::Pump() {
    if (commandDepth_ < 0) {
        commandDepth_ = modalDepth_;
        SetWindowCommandWaiting(true);
        HoldOtherWindows();
    }
    if (!showing_) {
        showing_ = true;
        wxBeginBusyCursor();
        if (shown_) shown_(true);
    }
    DispatchRound();
    if (wxTheApp) {
        wxTheApp->ProcessPendingEvents();
        // The idle handling that a loop's own turn would give (the tools' states), but for the
        // windows closed meanwhile: one the waiting command still uses would go under it.
        wxIdleEvent idle;
        for (wxWindowList::compatibility_iterator node = wxTopLevelWindows.GetFirst(); node; node = node->GetNext()) {
            wxWindow* window = node->GetData();
            if (!wxTheApp->IsScheduledForDestruction(window) && !IsHeld(window))
                window->SendIdleEvents(idle);
        }
    }
    HoldDeletions();
    if (eachPump_) eachPump_();
    // Idle handling comes with the loop's own turn; a round sends none.
    wxWakeUpIdle();
}

void CLinkWaitPump::DispatchRound() {
    // A command run before the main loop (a test's, a start-up step's) waits with a loop of its own.
    wxEventLoopGuarantor ensureLoop;
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    if (!loop) return;
    // The display's events one at a time, as a yield would, but only for so long: a timer whose
    // handler costs its period keeps events pending for ever. What is left waits for the next
    // round. Deletions asked for meanwhile are held before each: the loop's idle handling would
    // make them.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kRoundBudgetMs);
    for (;;) {
        HoldDeletions();
        if (!loop->Pending()) break;
        loop->Dispatch();
        if (std::chrono::steady_clock::now() >= end) break;
    }
    HoldDeletions();
}

bool CLinkWaitPump::CommandReturned() const {
    if (IsWindowWaitingForLink()) return false;
    // A box the command shows after its wait runs a loop of its own, and a yield inside the
    // command handles idle time too: neither is the command's return.
    if (modalDepth_ > commandDepth_) return false;
    const wxEventLoopBase* active = wxEventLoopBase::GetActive();
    return !active || !active->IsYielding();
}

void CLinkWaitPump::OnIdle(wxIdleEvent& event) {
    event.Skip();
    if (IsWindowWaitingForLink()) return;
    // The wait for the device is over, though the command may still show its result.
    if (showing_) {
        showing_ = false;
        wxEndBusyCursor();
        if (shown_) shown_(false);
    }
    if (commandDepth_ < 0 || !CommandReturned()) return;
    commandDepth_ = -1;
    ReleaseOtherWindows();
    ReleaseDeletions();
    // Connects allowed again, then what waited for the command (a close, the joins of a cut).
    SetWindowCommandWaiting(false);
}

void CLinkWaitPump::HoldOtherWindows() {
    // Where a modal box holds the program (the command's own, or the dialog it came from) the
    // other windows stay as it left them; otherwise they wait with this one: a command of theirs
    // would run inside the wait. A modal dialog of GTK holds the others by its grab and leaves the
    // main window enabled: disabled here, the dialog itself would lose its Cancel.
    if (!window_.IsEnabled() || modalDepth_ > 0) return;
    for (wxWindow* window : wxTopLevelWindows) {
        if (window == &window_ || !window->IsShown() || !window->IsEnabled()) continue;
        if (wxTheApp && wxTheApp->IsScheduledForDestruction(window)) continue;
        window->Disable();
        heldWindows_.emplace_back(window);
    }
}

void CLinkWaitPump::ReleaseOtherWindows() {
    for (wxWeakRef<wxWindow>& window : heldWindows_)
        if (window) window->Enable();
    heldWindows_.clear();
}

void CLinkWaitPump::HoldDeletions() {
    for (wxList::compatibility_iterator node = wxPendingDelete.GetFirst(); node; node = wxPendingDelete.GetFirst()) {
        wxObject* object = node->GetData();
        wxPendingDelete.Erase(node);
        if (IsHeld(object)) continue;
        // A window's parent deletes it with itself, held or not: the pump is told when it goes.
        wxEvtHandler* handler = wxDynamicCast(object, wxEvtHandler);
        heldDeletions_.push_back(HeldDeletion{object, handler, handler != nullptr});
    }
}

bool CLinkWaitPump::IsHeld(const wxObject* object) const {
    for (const HeldDeletion& held : heldDeletions_)
        if (held.Live() == object) return true;
    return false;
}

void CLinkWaitPump::ReleaseDeletions() {
    if (heldDeletions_.empty()) return;
    std::vector<HeldDeletion> held;
    held.swap(heldDeletions_);
    for (const HeldDeletion& h : held) {
        wxObject* object = h.Live();
        if (object && !wxPendingDelete.Member(object)) wxPendingDelete.Append(object);
    }
    wxWakeUpIdle();
}

void CLinkWaitPump::EndHeldDeletions() {
    // Deleted now, while the window (whose destructor ends the pump) is still whole: a child of
    // its own that the toolkit deleted later would go when the window is half gone.
    std::vector<HeldDeletion> held;
    held.swap(heldDeletions_);
    for (const HeldDeletion& h : held) {
        // One deleted with another held before it reads as gone.
        wxObject* object = h.Live();
        if (object && object != &window_) delete object;
    }
}

int CLinkWaitPump::ModalHook::Enter(wxDialog*) {
    // A box asked for by what the wait let through (another window's command, a timer's) would
    // hold the waiting command until it closes: refused, as the window's commands are.
    if (IsWindowWaitingForLink() && OnLinkWaitPumpThread()) {
        wxBell();
        return wxID_CANCEL;
    }
    ++pump_.modalDepth_;
    return wxID_NONE;
}

void CLinkWaitPump::ModalHook::Exit(wxDialog*) {
    if (pump_.modalDepth_ > 0) --pump_.modalDepth_;
}
