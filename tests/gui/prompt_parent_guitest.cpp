// The window a box or chooser comes up over: the topmost modal dialog or the window that asks,
// else the window the user worked in last and can answer in, never simply the main window.
// Activations are sent as the toolkit sends them; no window manager runs here (the window tests
// under one are prompt_parent_wmtest.cpp).
#include "gui/widgets/prompt_parent.h"

#include "gui/widgets/message_box.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/progdlg.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <functional>
#include <string>
#include <vector>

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

// Windows that the program deletes on its own (a progress dialog at the end of its work, whatever
// is over it) are never a box's parent: the window they belong to stands for them.
TEST_F(PromptParent, AWindowThatGoesOnItsOwnGivesTheBoxToTheWindowItBelongsTo) {
    struct Row {
        const char* what;
        // Makes the transient window(s) and returns the one the user works in now.
        std::function<wxWindow*(wxFrame* main, wxFrame* other)> make;
        bool expectOther;  // else the main window
    };
    const Row rows[] = {
        {"a progress dialog beside the window it disables",
         [](wxFrame*, wxFrame* o) -> wxWindow* {
             return new wxProgressDialog("Export", "Working", 100, o, wxPD_AUTO_HIDE);
         },
         true},
        {"an application-modal progress dialog",
         [](wxFrame* m, wxFrame*) -> wxWindow* {
             return new wxProgressDialog("Transfer", "Working", 100, m, wxPD_APP_MODAL | wxPD_AUTO_HIDE);
         },
         false},
        {"a window marked transient",
         [](wxFrame*, wxFrame* o) -> wxWindow* {
             auto* notice = new wxFrame(o, wxID_ANY, "Going soon", wxPoint(150, 150), wxSize(200, 100));
             notice->SetExtraStyle(notice->GetExtraStyle() | wxWS_EX_TRANSIENT);
             notice->Show();
             return notice;
         },
         true},
        {"a progress dialog over a window marked transient",
         [](wxFrame*, wxFrame* o) -> wxWindow* {
             auto* notice = new wxFrame(o, wxID_ANY, "Going soon", wxPoint(150, 150), wxSize(200, 100));
             notice->SetExtraStyle(notice->GetExtraStyle() | wxWS_EX_TRANSIENT);
             notice->Show();
             return new wxProgressDialog("Export", "Working", 100, notice, wxPD_AUTO_HIDE);
         },
         true},
    };
    // As in the program, inside a main loop (a progress dialog makes a temporary one otherwise).
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CPromptParentTracker tracker;
        Activate(main_);
        Activate(other_);
        wxWindow* transient = row.make(main_, other_);
        rstest::PumpEvents();
        Activate(static_cast<wxTopLevelWindow*>(transient));
        wxWindow* expected = row.expectOther ? static_cast<wxWindow*>(other_) : main_;
        EXPECT_TRUE(IsTransientWindow(transient));
        EXPECT_EQ(tracker.ParentFor(main_), expected) << "the window activated last";
        EXPECT_EQ(LastingParent(transient), expected);
        {
            CMessageBox box(transient, "Text", "Caption", wxOK);
            EXPECT_EQ(box.GetParent(), expected) << "a box given it as its parent";
        }
        // Made before the activation tracking began: the newest window that takes input.
        {
            CPromptParentTracker fresh;
            EXPECT_EQ(fresh.ParentFor(nullptr), expected);
        }
        // The windows made here, each with the windows over it.
        std::vector<wxWindow*> made;
        for (wxWindow* top : wxTopLevelWindows)
            if (top != other_ && (top->GetParent() == main_ || top->GetParent() == other_))
                made.push_back(top);
        for (wxWindow* top : made) delete top;
        main_->Enable();
        other_->Enable();
        rstest::PumpEvents();
    }
    EXPECT_FALSE(IsTransientWindow(main_));
    EXPECT_EQ(LastingParent(other_), other_);
    EXPECT_EQ(LastingParent(nullptr), nullptr);
}

// The road of a box over a progress dialog whose work ends while the box is up: the dialog goes,
// the box stays until it is answered.
TEST_F(PromptParent, ABoxOutlivesTheProgressDialogItCameOver) {
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    CPromptParentTracker tracker;
    Activate(other_);
    auto* progress =
        new wxProgressDialog("Export", "Working", 100, other_, wxPD_AUTO_HIDE | wxPD_ELAPSED_TIME);
    rstest::PumpEvents();
    Activate(progress);
    wxWeakRef<wxWindow> progressRef(progress);
    bool boxWent = false;
    bool answered = false;
    bool stillUp = false;
    wxWindow* boxParent = nullptr;
    other_->CallAfter([&] {
        CMessageBox* box = nullptr;
        for (wxWindow* top : wxTopLevelWindows)
            if (auto* b = dynamic_cast<CMessageBox*>(top); b && b->IsModal()) box = b;
        if (!box) {
            ADD_FAILURE() << "no box shows";
            return;
        }
        boxParent = box->GetParent();
        box->Bind(wxEVT_DESTROY, [&boxWent, &answered, box](wxWindowDestroyEvent& event) {
            if (event.GetEventObject() != box || answered) return;
            boxWent = true;
            ADD_FAILURE() << "the box went with the progress dialog under it, in its modal run";
        });
        // The work ends: its window is deleted from the event queue, in the box's modal run.
        other_->CallAfter([&, box] {
            delete progress;
            other_->CallAfter([&, box] {
                stillUp = !boxWent && box->IsShown() && box->IsModal();
                answered = true;
                if (!boxWent) box->EndModal(wxID_OK);
            });
        });
    });
    const int answer = ShowMessageBox("The export is still running.", "Caption", wxOK, ::PromptParent(main_));
    EXPECT_EQ(answer, wxOK);
    EXPECT_FALSE(progressRef) << "the progress dialog went while the box was up";
    EXPECT_TRUE(stillUp) << "the box stayed up until answered";
    EXPECT_EQ(boxParent, other_) << "the box came over the window the progress dialog works for";
    EXPECT_TRUE(other_->IsEnabled()) << "the window the progress dialog disabled takes input again";
}

}  // namespace
