// The main window's pump for link waits.
#include "link/ui/link_wait_pump.h"

#include <wx/evtloop.h>
#include <wx/app.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "link/link_wait.h"

CLinkWaitPump::CLinkWaitPump(wxWindow& window, std::function<void(bool)> shown, std::function<void()> eachPump)
    : window_(window), shown_(std::move(shown)), eachPump_(std::move(eachPump)) {
    SetLinkWaitPump([this] { Pump(); });
    window_.Bind(wxEVT_IDLE, &CLinkWaitPump::OnIdle, this);
}

CLinkWaitPump::~CLinkWaitPump() {
    window_.Unbind(wxEVT_IDLE, &CLinkWaitPump::OnIdle, this);
    SetLinkWaitPump({});
    AllowWindowConnects();
}

bool CLinkWaitPump::IsWaiting() const { return IsWindowWaitingForLink() || showing_; }

void CLinkWaitPump::NoteUserCut() {
    if (IsWindowWaitingForLink()) RefuseWindowConnects();
}

void CLinkWaitPump::WhenNotWaiting(std::function<void()> done) {
    if (!IsWindowWaitingForLink()) {
        done();
        return;
    }
    // Each one asked for runs, in order (a close asked for after an Off line's own step).
    if (afterWait_) {
        done = [first = std::move(afterWait_), then = std::move(done)] {
            first();
            then();
        };
    }
    afterWait_ = std::move(done);
}

void CLinkWaitPump::Pump() {
    // A command run before the main loop (a test's, a start-up step's) waits with a loop of its own.
    wxEventLoopGuarantor ensureLoop;
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    if (!loop) return;
    if (!showing_) {
        showing_ = true;
        wxBeginBusyCursor();
        if (shown_) shown_(true);
    }
    loop->YieldFor(wxEVT_CATEGORY_ALL);
    if (eachPump_) eachPump_();
    // Idle handling comes with the loop's own turn; a yield sends none.
    wxWakeUpIdle();
}

void CLinkWaitPump::OnIdle(wxIdleEvent& event) {
    event.Skip();
    // Only back in a loop that waits for nothing: the command that waited has returned.
    if (IsWindowWaitingForLink()) return;
    AllowWindowConnects();
    if (showing_) {
        showing_ = false;
        wxEndBusyCursor();
        if (shown_) shown_(false);
    }
    if (afterWait_) {
        std::function<void()> done = std::move(afterWait_);
        afterWait_ = nullptr;
        window_.CallAfter([done] { done(); });
    }
}
