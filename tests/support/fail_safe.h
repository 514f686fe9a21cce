// What keeps a failing window test from hanging: a wxWidgets assertion fails the test instead of
// showing the toolkit's assert box (which waits for a click nobody gives), and a modal dialog that
// nobody answers is ended once it has waited far past any wait's deadline. The GUI test main
// installs both for every test.
#pragma once

#include "support/wait_until.h"

#include <gtest/gtest.h>
#include <wx/modalhook.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include <chrono>
#include <vector>

class wxDialog;

namespace rstest {

// From now on every wxWidgets assertion, from any thread, is a failure of the running test (file,
// line, function, condition and message), and the program goes on.
void FailTestsOnAsserts();

// How many assertions failed outside any test (start-up, shutdown): they fail the program.
int AssertsOutsideTests();

// Ends every modal dialog still running past the limit, innermost first, failing the test that
// opened it. The limit lies well past the wait deadline, so a test's own answers and waits fail
// first, with their own messages.
class ModalWatchdog : public wxTimer, private wxModalDialogHook {
public:
    explicit ModalWatchdog(std::chrono::milliseconds limit = 3 * kWaitDeadline);
    ~ModalWatchdog() override;
    ModalWatchdog(const ModalWatchdog&) = delete;
    ModalWatchdog& operator=(const ModalWatchdog&) = delete;

    void Notify() override;

private:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog* dialog) override;

    struct Run {
        wxWeakRef<wxDialog> dialog;
        std::chrono::steady_clock::time_point since;
    };
    std::chrono::milliseconds limit_;
    std::vector<Run> running_;
};

}  // namespace rstest
