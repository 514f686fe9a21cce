// The window a box or chooser comes up over: the topmost modal dialog or the window that asks,
// else the window the user worked in last and can answer in, never simply the main window.
// Activations are sent as the toolkit sends them; no window manager runs here (the window tests
// under one are prompt_parent_wmtest.cpp).
#include "gui/widgets/prompt_parent.h"

#include "support/wait_until.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/utils.h>

#include <functional>
#include <string>

namespace {

void Activate(wxTopLevelWindow* window) {
    wxActivateEvent event(wxEVT_ACTIVATE, true, window->GetId());
    event.SetEventObject(window);
    window->HandleWindowEvent(event);
}

class PromptParent : public ::testing::Test {
protected:
    void SetUp() override {
        main_ = new wxFrame(nullptr, wxID_ANY, "Main window", wxPoint(0, 0), wxSize(600, 400));
        other_ = new wxFrame(main_, wxID_ANY, "Device window", wxPoint(100, 100), wxSize(300, 200));
        main_->Show();
        other_->Show();
        rstest::PumpEvents();
    }
    void TearDown() override {
        main_->Destroy();  // and the window it holds
        rstest::PumpEvents();
    }

    wxFrame* main_ = nullptr;
    wxFrame* other_ = nullptr;
};

TEST_F(PromptParent, FollowsTheWindowTheUserWorksIn) {
    struct Row {
        const char* what;
        std::function<void(wxFrame* main, wxFrame* other)> arrange;
        bool expectOther;  // else the main window
    };
    const Row rows[] = {
        {"the window activated last", [](wxFrame* m, wxFrame* o) { Activate(m), Activate(o); }, true},
        {"the main window activated after the other", [](wxFrame* m, wxFrame* o) { Activate(o), Activate(m); },
         false},
        {"the window activated last, hidden since",
         [](wxFrame* m, wxFrame* o) {
             Activate(m), Activate(o);
             o->Hide();
         },
         false},
        {"the window activated last, disabled by an application-modal main window",
         [](wxFrame* m, wxFrame* o) {
             Activate(m), Activate(o);
             o->Disable();
         },
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CPromptParentTracker tracker;
        row.arrange(main_, other_);
        wxWindow* expected = row.expectOther ? static_cast<wxWindow*>(other_) : main_;
        EXPECT_EQ(tracker.ParentFor(main_), expected);
        EXPECT_EQ(::PromptParent(main_), expected) << "the latest tracker answers for the program";
        other_->Enable();
        other_->Show();
    }
}

TEST_F(PromptParent, WithoutActivationsTheNewestWindowThatTakesInputAnswers) {
    CPromptParentTracker tracker;
    EXPECT_EQ(tracker.ParentFor(main_), other_);
    // An application-modal window disables every other one.
    {
        wxWindowDisabler modal(main_);
        EXPECT_EQ(tracker.ParentFor(nullptr), main_);
    }
    // A busy notice stays on top and goes away on its own: never a box's parent.
    {
        auto* notice = new wxFrame(main_, wxID_ANY, "Busy", wxDefaultPosition, wxSize(200, 80),
                                   wxSIMPLE_BORDER | wxFRAME_TOOL_WINDOW | wxSTAY_ON_TOP);
        notice->Show();
        Activate(notice);
        EXPECT_EQ(tracker.ParentFor(main_), other_);
        notice->Destroy();
        rstest::PumpEvents();
    }
    other_->Hide();
    main_->Hide();
    EXPECT_EQ(tracker.ParentFor(main_), nullptr) << "no window shows: the toolkit places the box";
}

TEST_F(PromptParent, TheWindowThatAsksWinsUntilItsScopeEnds) {
    CPromptParentTracker tracker;
    Activate(main_);
    {
        // A control of the window names the window.
        CPromptParentTracker::OwnerScope scope(new wxPanel(other_));
        EXPECT_EQ(tracker.ParentFor(main_), other_);
    }
    EXPECT_EQ(tracker.ParentFor(main_), main_);
}

TEST_F(PromptParent, TheTopmostModalDialogWinsOverEverything) {
    CPromptParentTracker tracker;
    Activate(other_);
    CPromptParentTracker::OwnerScope scope(other_);
    auto* outer = new wxDialog(main_, wxID_ANY, "Outer dialog", wxPoint(50, 50), wxSize(300, 200));
    auto* inner = new wxDialog(main_, wxID_ANY, "Inner dialog", wxPoint(80, 80), wxSize(200, 150));
    wxWindow* seenOuter = nullptr;
    wxWindow* seenInner = nullptr;
    wxWindow* seenAfterInner = nullptr;
    outer->CallAfter([&] {
        seenOuter = tracker.ParentFor(main_);
        inner->CallAfter([&] {
            // The user activated another window meanwhile: the modal dialog still answers.
            Activate(main_);
            seenInner = tracker.ParentFor(main_);
            inner->EndModal(wxID_OK);
        });
        inner->ShowModal();
        seenAfterInner = tracker.ParentFor(main_);
        outer->EndModal(wxID_OK);
    });
    outer->ShowModal();
    EXPECT_EQ(seenOuter, outer);
    EXPECT_EQ(seenInner, inner);
    EXPECT_EQ(seenAfterInner, outer);
    EXPECT_EQ(tracker.ParentFor(main_), other_) << "the owner scope again once the dialogs ended";
    inner->Destroy();
    outer->Destroy();
}

}  // namespace
