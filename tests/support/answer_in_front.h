// Answering a modal dialog as a user under a window manager does: once the manager holds it active
// in front, a check runs on it and a key press answers it. The dialog runs its own modal loop, so
// a timer watches for it. Past the wait deadline, when the dialog has not come in front or the
// answer has not ended it, the test fails and the dialogs opened since are ended, innermost first,
// so a test never hangs; a test checks Answered() with ASSERT, so that it ends at once.
#pragma once

#include "support/wait_until.h"
#include "support/window_manager.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace rstest {

// Where the wait for the dialog to come in front starts: when the answer is made, or when the
// dialog begins its modal run, for a dialog that comes only after something longer than any wait
// of a test (a transfer's time-outs); then a dialog that never comes fails no deadline here, and
// the test checks Answered().
enum class CountFrom { Made, Appearance };

class AnswerInFront : public wxTimer, private wxModalDialogHook {
public:
    // match picks the modal dialog to answer; inFront runs on it once the manager holds it active
    // on top (checks, pictures, typing, pressing a button); then key goes to it (none when 0).
    // deadline: for the dialog to come in front, counted as from says, and then for the answer to
    // end it.
    AnswerInFront(std::string what, std::function<bool(wxDialog*)> match, std::function<void(wxDialog*)> inFront,
                  int key = WXK_RETURN, std::chrono::milliseconds deadline = kWaitDeadline,
                  CountFrom from = CountFrom::Made)
        : what_(std::move(what)),
          match_(std::move(match)),
          inFront_(std::move(inFront)),
          key_(key),
          deadline_(deadline),
          started_(from == CountFrom::Made),
          start_(std::chrono::steady_clock::now()) {
        wxModalDialogHook::Register();
        Start(kTickMs);
    }
    ~AnswerInFront() override {
        Stop();
        wxModalDialogHook::Unregister();
    }

    // The dialog came in front in time and got the answer; false once this answer has failed.
    bool Answered() const { return answered_ && !failed_; }

    void Notify() override {
        const auto now = std::chrono::steady_clock::now();
        if (answered_) {
            // The answer must end the dialog; one that still asks is ended, so the test goes on.
            if (!answeredDialog_ || !answeredDialog_->IsModal()) {
                Stop();
                return;
            }
            if (now - answeredAt_ <= deadline_) return;
            if (!failed_)
                ADD_FAILURE() << what_ << ": still open " << deadline_.count() << " ms after the answer";
            failed_ = true;
            EndInnermost();
            return;
        }
        if (failed_) {
            if (!EndInnermost()) Stop();
            return;
        }
        wxDialog* dialog = Shown();
        if (!dialog || !InFront(dialog)) {
            if (!started_ || now - start_ <= deadline_) return;
            ADD_FAILURE() << what_ << ": not in front within " << deadline_.count() << " ms (active: "
                          << Describe(ActiveTopLevel()) << ", on top: " << Describe(TopmostTopLevel()) << ")";
            failed_ = true;
            // Whatever asks instead ends, so that the test goes on to its end.
            if (!EndInnermost()) Stop();
            return;
        }
        Stop();
        if (inFront_) inFront_(dialog);
        if (key_ != 0) wxUIActionSimulator().Char(key_);
        answered_ = true;
        answeredDialog_ = dialog;
        answeredAt_ = std::chrono::steady_clock::now();
        Start(kTickMs);
    }

private:
    static constexpr int kTickMs = 50;

    // The toolkit keeps some dialogs off its list of windows (the GTK file chooser): the modal
    // runs are followed instead.
    int Enter(wxDialog* dialog) override {
        running_.emplace_back(dialog);
        if (!started_ && match_(dialog)) {
            started_ = true;
            start_ = std::chrono::steady_clock::now();
        }
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override {
        for (auto it = running_.rbegin(); it != running_.rend(); ++it)
            if (*it == dialog) {
                running_.erase(std::next(it).base());
                break;
            }
    }
    wxDialog* Shown() const {
        for (auto it = running_.rbegin(); it != running_.rend(); ++it) {
            wxDialog* dialog = it->get();
            if (dialog && dialog->IsShown() && match_(dialog)) return dialog;
        }
        return nullptr;
    }
    // Ends the innermost modal run begun since this answer was made, the only loop that can end
    // now (an outer one ends after it); false when none is left. A dialog that has ended and waits
    // for its loop to return is not ended twice.
    bool EndInnermost() {
        while (!running_.empty() && !running_.back()) running_.pop_back();
        if (running_.empty()) return false;
        wxDialog* innermost = running_.back().get();
        if (innermost->IsModal()) innermost->EndModal(wxID_CANCEL);
        return true;
    }

    std::string what_;
    std::function<bool(wxDialog*)> match_;
    std::function<void(wxDialog*)> inFront_;
    int key_;
    std::chrono::milliseconds deadline_;
    bool started_;  // the wait for the dialog to come in front counts from start_
    std::chrono::steady_clock::time_point start_;
    std::vector<wxWeakRef<wxDialog>> running_;
    bool answered_ = false;
    bool failed_ = false;
    wxWeakRef<wxDialog> answeredDialog_;
    std::chrono::steady_clock::time_point answeredAt_;
};

}  // namespace rstest
