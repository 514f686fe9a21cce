#include "support/wait_until.h"

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>

#include <memory>
#include <thread>

namespace rstest {

// The display script waits for its server by the build's scale, which CMake gives it.
static_assert(kWaitScale == RS_WAIT_SCALE, "tests/CMakeLists.txt's RS_WAIT_SCALE differs from kWaitScale");

namespace {
// How long one round goes on handling display events. wxYield handles them while any is pending,
// which never ends when a window's repaint timer fires faster than a slow build (the sanitizers)
// paints; the round stops at this budget instead.
constexpr std::chrono::milliseconds kDispatchBudget{1000};

void PumpOnce() {
    // The console base: headless test programs have no GUI application object.
    wxAppConsole* app = wxAppConsole::GetInstance();
    if (!app) return;
    app->ProcessPendingEvents();
    app->ProcessIdle();
    // Inside a modal dialog's handler its loop is the active one; otherwise a loop of our own.
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    std::unique_ptr<wxEventLoopBase> own;
    if (!loop) {
        wxAppTraits* traits = app->GetTraits();
        if (!traits) return;
        own.reset(traits->CreateEventLoop());
        loop = own.get();
    }
    if (!loop) return;
    wxEventLoopActivator activate(loop);
    const auto end = std::chrono::steady_clock::now() + kDispatchBudget;
    while (loop->Pending()) {
        loop->Dispatch();
        if (std::chrono::steady_clock::now() >= end) break;
    }
    app->ProcessPendingEvents();
}

// Between rounds: long enough not to spin a core away from the thread being waited for.
constexpr std::chrono::milliseconds kRound{2};

::testing::AssertionResult Until(const std::function<bool()>& done, const std::string& what,
                                 std::chrono::milliseconds deadline, bool pump) {
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        if (pump) PumpOnce();
        if (done()) return ::testing::AssertionSuccess();
        if (std::chrono::steady_clock::now() - start >= deadline) break;
        std::this_thread::sleep_for(kRound);
    }
    return ::testing::AssertionFailure() << what << ": not within " << deadline.count() << " ms";
}
}  // namespace

::testing::AssertionResult PumpUntil(const std::function<bool()>& done, const std::string& what,
                                     std::chrono::milliseconds deadline) {
    return Until(done, what, deadline, true);
}

::testing::AssertionResult WaitUntil(const std::function<bool()>& done, const std::string& what,
                                     std::chrono::milliseconds deadline) {
    return Until(done, what, deadline, false);
}

void PumpEvents(int rounds) {
    for (int i = 0; i < rounds; ++i) PumpOnce();
}

void PumpFor(std::chrono::milliseconds span) {
    const auto end = std::chrono::steady_clock::now() + span;
    do {
        PumpOnce();
        std::this_thread::sleep_for(kRound);
    } while (std::chrono::steady_clock::now() < end);
}

}  // namespace rstest
