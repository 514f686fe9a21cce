/*
 * Turns toolkit assertions into test failures and ends modal dialogs left open too long.
 * RecordAssert fails the running test or, when none runs, counts the assertion for the program's
 * exit code. The watchdog keeps the entered dialogs in a stack, innermost last: Enter pushes and
 * starts the timer, Exit removes and stops it once the stack is empty, and Notify checks the ages.
 */
#include "support/fail_safe.h"

#include <wx/debug.h>
#include <wx/dialog.h>

#include <atomic>
#include <cstdio>
#include <string>

namespace rstest {
namespace {

std::atomic<int> g_outsideTests{0};

std::string Utf8(const wxString& text) { return std::string(text.utf8_str()); }

void RecordAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg) {
    std::string what = "wxWidgets assertion \"" + Utf8(cond) + "\" failed";
    if (!func.empty()) what += " in " + Utf8(func) + "()";
    if (!msg.empty()) what += ": " + Utf8(msg);
    if (!::testing::UnitTest::GetInstance()->current_test_info()) {
        ++g_outsideTests;
        std::fprintf(stderr, "%s:%d: %s (outside any test)\n", Utf8(file).c_str(), line, what.c_str());
        return;
    }
    const std::string where = Utf8(file);
    ADD_FAILURE_AT(where.c_str(), line) << what;
}

}  // namespace

void FailTestsOnAsserts() { wxSetAssertHandler(RecordAssert); }

int AssertsOutsideTests() { return g_outsideTests.load(); }

ModalWatchdog::ModalWatchdog(std::chrono::milliseconds limit) : limit_(limit) { wxModalDialogHook::Register(); }

ModalWatchdog::~ModalWatchdog() {
    Stop();
    wxModalDialogHook::Unregister();
}

int ModalWatchdog::Enter(wxDialog* dialog) {
    running_.push_back(Run{dialog, std::chrono::steady_clock::now()});
    if (!IsRunning()) Start(250);
    // wxID_NONE lets the dialog run as usual; another value would be taken as its answer.
    return wxID_NONE;
}

void ModalWatchdog::Exit(wxDialog* dialog) {
    for (auto it = running_.rbegin(); it != running_.rend(); ++it)
        if (it->dialog.get() == dialog) {
            // A reverse iterator's base() lies one past its element, so the next one's base() is
            // the element itself: with A and B open and B found, B goes.
            running_.erase(std::next(it).base());
            break;
        }
    if (running_.empty()) Stop();
}

void ModalWatchdog::Notify() {
    while (!running_.empty() && !running_.back().dialog) running_.pop_back();
    if (running_.empty()) {
        Stop();
        return;
    }
    // Only the innermost loop can end now; the one around it ends after it has returned.
    wxDialog* innermost = running_.back().dialog.get();
    // Also keeps a dialog already told to end from being failed again before its Exit.
    if (!innermost->IsModal()) return;
    // An outer dialog past the limit takes every one opened over it with it.
    const auto now = std::chrono::steady_clock::now();
    bool late = false;
    // With a limit of 3000 ms, an outer dialog open for 3100 and an inner one for 200, the inner
    // one ends now, the outer one at a later tick.
    for (const Run& run : running_) late = late || now - run.since > limit_;
    if (!late) return;
    ADD_FAILURE() << "the dialog \"" << Utf8(innermost->GetTitle()) << "\" ("
                  << Utf8(innermost->GetClassInfo()->GetClassName()) << ") was still open after "
                  << limit_.count() << " ms: nothing answered it, it is ended now";
    innermost->EndModal(wxID_CANCEL);
}

}  // namespace rstest
