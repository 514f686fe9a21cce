// The main window's pump for link waits.
#include "link/ui/link_wait_pump.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "link/link_wait.h"

namespace {
// Every event but the clipboard's: a yield for all of them also runs the idle handling.
constexpr long kYieldEvents = wxEVT_CATEGORY_ALL & ~wxEVT_CATEGORY_CLIPBOARD;
}  // namespace

CLinkWaitPump::CLinkWaitPump(wxWindow& window, std::function<void(bool)> shown, std::function<void()> eachPump)
    : window_(window), shown_(std::move(shown)), eachPump_(std::move(eachPump)) {
    SetLinkWaitPump([this] { Pump(); });
    window_.Bind(wxEVT_IDLE, &CLinkWaitPump::OnIdle, this);
}

CLinkWaitPump::~CLinkWaitPump() {
    window_.Unbind(wxEVT_IDLE, &CLinkWaitPump::OnIdle, this);
    SetLinkWaitPump({});
    ReleaseDeletions();
    if (showing_) wxEndBusyCursor();
    // Nothing is left to wait for this window's command.
    SetWindowCommandWaiting(false);
}

bool CLinkWaitPump::IsWaiting() const { return IsWindowCommandWaiting() || showing_; }

void CLinkWaitPump::NoteUserCut() {
    if (IsWindowCommandWaiting()) RefuseWindowConnects();
}

void CLinkWaitPump::WhenNotWaiting(std::function<void()> done) { AfterWindowWait(std::move(done)); }

void CLinkWaitPump::Pump() {
    if (!showing_) {
        // Before a loop of our own is made for a command run outside any.
        loop_ = wxEventLoopBase::GetActive();
        showing_ = true;
        SetWindowCommandWaiting(true);
        wxBeginBusyCursor();
        if (shown_) shown_(true);
    }
    // A command run before the main loop (a test's, a start-up step's) waits with a loop of its own.
    wxEventLoopGuarantor ensureLoop;
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    if (!loop) return;
    // Not the yield's own idle handling, which deletes the windows closed meanwhile: one the
    // waiting command still uses would go under it. Those wait for the command; the rest of idle
    // handling (the tools' states) runs here.
    HoldDeletions();
    loop->YieldFor(kYieldEvents);
    if (wxTheApp) {
        wxTheApp->ProcessPendingEvents();
        wxIdleEvent idle;
        for (wxWindowList::compatibility_iterator node = wxTopLevelWindows.GetFirst(); node; node = node->GetNext()) {
            wxWindow* window = node->GetData();
            if (!wxTheApp->IsScheduledForDestruction(window) && !heldDeletions_.Member(window))
                window->SendIdleEvents(idle);
        }
    }
    HoldDeletions();
    if (eachPump_) eachPump_();
    // Idle handling comes with the loop's own turn; a yield sends none.
    wxWakeUpIdle();
}

bool CLinkWaitPump::CommandReturned() const {
    if (IsWindowWaitingForLink()) return false;
    // A box the command shows after its wait runs a loop of its own, a yield inside it the same
    // loop: neither is the command's return.
    const wxEventLoopBase* active = wxEventLoopBase::GetActive();
    if (!active) return true;
    if (active->IsYielding()) return false;
    return active == loop_ || active == wxTheApp->GetMainLoop();
}

void CLinkWaitPump::OnIdle(wxIdleEvent& event) {
    event.Skip();
    if (!showing_ && !IsWindowCommandWaiting()) return;
    if (!CommandReturned()) return;
    if (showing_) {
        showing_ = false;
        loop_ = nullptr;
        wxEndBusyCursor();
        if (shown_) shown_(false);
    }
    ReleaseDeletions();
    // Connects allowed again, then what waited for the command (a close, the joins of a cut).
    SetWindowCommandWaiting(false);
}

void CLinkWaitPump::HoldDeletions() {
    for (wxList::compatibility_iterator node = wxPendingDelete.GetFirst(); node; node = wxPendingDelete.GetFirst()) {
        wxObject* object = node->GetData();
        wxPendingDelete.Erase(node);
        if (!heldDeletions_.Member(object)) heldDeletions_.Append(object);
    }
}

void CLinkWaitPump::ReleaseDeletions() {
    if (heldDeletions_.IsEmpty()) return;
    for (wxList::compatibility_iterator node = heldDeletions_.GetFirst(); node; node = node->GetNext()) {
        if (!wxPendingDelete.Member(node->GetData())) wxPendingDelete.Append(node->GetData());
    }
    heldDeletions_.Clear();
    wxWakeUpIdle();
}
