// Answering a modal dialog as a user under a window manager does: once the manager holds it active
// in front, a check runs on it and a key press answers it. The dialog runs its own modal loop, so
// a timer watches for it; past the wait deadline the answer fails the test and ends the dialog, so
// a test never hangs.
#pragma once

#include "support/wait_until.h"
#include "support/window_manager.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <chrono>
#include <functional>
#include <string>

namespace rstest {

class AnswerInFront : public wxTimer {
public:
    // match picks the shown modal dialog to answer; inFront runs on it once the manager holds it
    // active on top (checks, pictures, typing); then key goes to it.
    AnswerInFront(std::string what, std::function<bool(wxDialog*)> match, std::function<void(wxDialog*)> inFront,
                  int key = WXK_RETURN)
        : what_(std::move(what)),
          match_(std::move(match)),
          inFront_(std::move(inFront)),
          key_(key),
          start_(std::chrono::steady_clock::now()) {
        Start(kTickMs);
    }
    ~AnswerInFront() override { Stop(); }

    bool Answered() const { return answered_; }

    void Notify() override {
        wxDialog* dialog = Find();
        const bool late = std::chrono::steady_clock::now() - start_ > kWaitDeadline;
        if (!dialog || ActiveTopLevel() != dialog || TopmostTopLevel() != dialog) {
            if (!late) return;
            Stop();
            ADD_FAILURE() << what_ << ": not in front within " << kWaitDeadline.count() << " ms (active: "
                          << Describe(ActiveTopLevel()) << ", on top: " << Describe(TopmostTopLevel()) << ")";
            // Whatever asks instead ends, so that the test goes on to its end.
            if (!dialog) dialog = AnyModal();
            if (dialog) dialog->EndModal(wxID_CANCEL);
            return;
        }
        Stop();
        if (inFront_) inFront_(dialog);
        wxUIActionSimulator().Char(key_);
        answered_ = true;
    }

private:
    static constexpr int kTickMs = 50;

    wxDialog* Find() const {
        for (auto node = wxTopLevelWindows.GetLast(); node; node = node->GetPrevious()) {
            auto* dialog = dynamic_cast<wxDialog*>(node->GetData());
            if (dialog && dialog->IsModal() && dialog->IsShown() && match_(dialog)) return dialog;
        }
        return nullptr;
    }

    static wxDialog* AnyModal() {
        for (auto node = wxTopLevelWindows.GetLast(); node; node = node->GetPrevious()) {
            auto* dialog = dynamic_cast<wxDialog*>(node->GetData());
            if (dialog && dialog->IsModal() && dialog->IsShown()) return dialog;
        }
        return nullptr;
    }

    std::string what_;
    std::function<bool(wxDialog*)> match_;
    std::function<void(wxDialog*)> inFront_;
    int key_;
    std::chrono::steady_clock::time_point start_;
    bool answered_ = false;
};

}  // namespace rstest
