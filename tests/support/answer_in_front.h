// Answering a modal dialog as a user under a window manager does: once the manager holds it active
// in front, a check runs on it and a key press answers it. The dialog runs its own modal loop, so
// a timer watches for it; past the wait deadline the answer fails the test and ends the dialog, so
// a test never hangs.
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

class AnswerInFront : public wxTimer, private wxModalDialogHook {
public:
    // match picks the modal dialog to answer; inFront runs on it once the manager holds it active
    // on top (checks, pictures, typing, pressing a button); then key goes to it (none when 0).
    AnswerInFront(std::string what, std::function<bool(wxDialog*)> match, std::function<void(wxDialog*)> inFront,
                  int key = WXK_RETURN)
        : what_(std::move(what)),
          match_(std::move(match)),
          inFront_(std::move(inFront)),
          key_(key),
          start_(std::chrono::steady_clock::now()) {
        wxModalDialogHook::Register();
        Start(kTickMs);
    }
    ~AnswerInFront() override {
        Stop();
        wxModalDialogHook::Unregister();
    }

    bool Answered() const { return answered_; }

    void Notify() override {
        wxDialog* dialog = Shown();
        const bool late = std::chrono::steady_clock::now() - start_ > kWaitDeadline;
        if (!dialog || !InFront(dialog)) {
            if (!late) return;
            Stop();
            ADD_FAILURE() << what_ << ": not in front within " << kWaitDeadline.count() << " ms (active: "
                          << Describe(ActiveTopLevel()) << ", on top: " << Describe(TopmostTopLevel()) << ")";
            // Whatever asks instead ends, so that the test goes on to its end.
            if (!dialog && !running_.empty()) dialog = running_.back();
            if (dialog) dialog->EndModal(wxID_CANCEL);
            return;
        }
        Stop();
        if (inFront_) inFront_(dialog);
        if (key_ != 0) wxUIActionSimulator().Char(key_);
        answered_ = true;
    }

private:
    static constexpr int kTickMs = 50;

    // The toolkit keeps some dialogs off its list of windows (the GTK file chooser): the modal
    // runs are followed instead.
    int Enter(wxDialog* dialog) override {
        running_.emplace_back(dialog);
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

    std::string what_;
    std::function<bool(wxDialog*)> match_;
    std::function<void(wxDialog*)> inFront_;
    int key_;
    std::chrono::steady_clock::time_point start_;
    std::vector<wxWeakRef<wxDialog>> running_;
    bool answered_ = false;
};

}  // namespace rstest
