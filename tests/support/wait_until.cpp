#include "support/wait_until.h"

#include <wx/app.h>

#include <thread>

namespace rstest {

namespace {
void PumpOnce() {
    // The console base: headless test programs have no GUI application object.
    wxAppConsole* app = wxAppConsole::GetInstance();
    if (!app) return;
    app->ProcessPendingEvents();
    app->ProcessIdle();
    // Only if not already yielding: a wait inside a modal dialog's handler may nest.
    app->Yield(true);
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
