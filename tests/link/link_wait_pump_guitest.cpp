// The window's pump for link waits: what waits for a command (a close, the joins of a cut, the
// connects allowed again) runs once the command's handler has returned, never at an idle inside a
// box the command shows after its wait; a window closed while the command waits is deleted only
// after it; the other windows wait with the window, no box opens inside a wait, and a round of a
// wait ends though events keep coming.
#include "link/ui/link_wait_pump.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/clntdata.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "link/link_wait.h"
#include "support/wait_until.h"

namespace {

constexpr int kCommandId = wxID_HIGHEST + 1;
constexpr auto kWaitBound = std::chrono::milliseconds(10000);

// A box of the command's result that stays up for several rounds of its own loop's idle time, as
// a box the user reads does; wxTEST_DIALOG would run no loop.
class IdlingBox : public wxDialog {
public:
    explicit IdlingBox(wxWindow* parent, std::function<void()> eachIdle)
        : wxDialog(parent, wxID_ANY, "result"), eachIdle_(std::move(eachIdle)) {
        Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
            if (eachIdle_) eachIdle_();
            if (++idles_ == 5) {
                EndModal(wxID_OK);
                return;
            }
            event.RequestMore();
        });
    }

private:
    std::function<void()> eachIdle_;
    int idles_ = 0;
};

// Destroyed with the window that owns it: tells whether that was deleted.
struct DeletionMark : public wxClientData {
    explicit DeletionMark(bool* deleted) : deleted_(deleted) {}
    ~DeletionMark() override { *deleted_ = true; }
    bool* deleted_;
};

class WaitPump : public ::testing::Test {
protected:
    void SetUp() override {
        frame_ = new wxFrame(nullptr, wxID_ANY, "waiting window");
        frame_->Show();
        pump_ = std::make_unique<CLinkWaitPump>(*frame_, [this](bool shown) {
            shownNow_ = shown;
            if (!shown && !returned_) endedBeforeReturn_ = true;
        });
        frame_->Bind(wxEVT_MENU, [this](wxCommandEvent&) { RunCommand(); }, kCommandId);
    }
    void TearDown() override {
        pump_.reset();
        if (frame_) frame_->Destroy();
        rstest::PumpUntil([] { return wxPendingDelete.IsEmpty(); }, "the window goes");
    }

    // The command: waits for the link until the user's cut has come, then shows its result box.
    void RunCommand() {
        {
            CLinkWaitScope waiting;
            const auto end = std::chrono::steady_clock::now() + rstest::Scaled(kWaitBound);
            while (!cut_ && std::chrono::steady_clock::now() < end) LinkWaitStep(2);
        }
        IdlingBox box(frame_, [this] { if (afterBox_) afterBox_(); });
        box.ShowModal();
        returned_ = true;
    }
    // Posts the command, and the user's cut that its wait handles.
    void RunCommandCutBy(std::function<void()> cut) {
        wxQueueEvent(frame_, new wxCommandEvent(wxEVT_MENU, kCommandId));
        frame_->CallAfter([this, cut] {
            cut();
            cut_ = true;
        });
    }

    wxFrame* frame_ = nullptr;
    std::unique_ptr<CLinkWaitPump> pump_;
    bool shownNow_ = false;
    bool endedBeforeReturn_ = false;
    bool cut_ = false;
    bool returned_ = false;
    std::function<void()> afterBox_;
};

TEST_F(WaitPump, WhatWaitsForTheCommandRunsOnceItHasReturned) {
    bool ran = false;
    bool ranBeforeReturn = false;
    bool waitingInBox = false;
    bool refusedInBox = false;
    afterBox_ = [&] {
        waitingInBox = waitingInBox || pump_->IsWaiting();
        refusedInBox = refusedInBox || WindowConnectsRefused();
    };
    RunCommandCutBy([&] {
        pump_->NoteUserCut();
        pump_->WhenNotWaiting([&] {
            ran = true;
            ranBeforeReturn = !returned_;
        });
    });
    ASSERT_TRUE(rstest::PumpUntil([&] { return ran; }, "what waited for the command runs"));
    EXPECT_FALSE(ranBeforeReturn) << "it ran inside the box the command showed";
    EXPECT_TRUE(returned_);
    // Until it returned the window refused and opened no link; the waiting text went with the
    // wait for the device, while the box of the result was up.
    EXPECT_TRUE(waitingInBox);
    EXPECT_TRUE(refusedInBox);
    EXPECT_TRUE(endedBeforeReturn_) << "the window said it waited for the device while the result was shown";
    EXPECT_FALSE(WindowConnectsRefused());
    EXPECT_FALSE(pump_->IsWaiting());
    EXPECT_FALSE(shownNow_);
}

// Dispatched from a running loop, as the program's commands are: the return is told from the
// loop the command came from, not from whichever loop is active.
TEST_F(WaitPump, InARunningLoopWhatWaitsRunsOnceTheCommandHasReturned) {
    bool ran = false;
    bool ranBeforeReturn = false;
    wxEventLoop loop;
    wxTimer deadline;
    deadline.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { loop.Exit(); });
    deadline.StartOnce(static_cast<int>(rstest::kWaitDeadline.count()));
    RunCommandCutBy([&] {
        pump_->NoteUserCut();
        pump_->WhenNotWaiting([&] {
            ran = true;
            ranBeforeReturn = !returned_;
            loop.Exit();
        });
    });
    loop.Run();
    deadline.Stop();
    ASSERT_TRUE(returned_) << "the command did not return within the deadline";
    EXPECT_TRUE(ran) << "what waited for the command never ran";
    EXPECT_FALSE(ranBeforeReturn) << "it ran inside the box the command showed";
    EXPECT_FALSE(pump_->IsWaiting());
}

// A timer whose handler takes as long as its period keeps events coming for ever: a round of the
// wait ends all the same, so the waiting thread gets back to its link.
TEST_F(WaitPump, AWaitEndsThoughATimerKeepsEventsComing) {
    const auto started = std::chrono::steady_clock::now();
    const auto stopBy = started + rstest::kWaitDeadline;
    wxTimer busy;
    busy.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= stopBy) {
            busy.Stop();  // the failing case ends here, not at the runner's time-out
            return;
        }
        while (std::chrono::steady_clock::now() < now + std::chrono::milliseconds(5)) {}
    });
    busy.Start(5);
    std::chrono::milliseconds waited{0};
    frame_->CallAfter([&] {
        CLinkWaitScope waiting;
        const auto begin = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - begin < std::chrono::milliseconds(300)) LinkWaitStep(2);
        waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin);
        returned_ = true;
    });
    const bool ended = rstest::PumpUntil([&] { return returned_; }, "the wait ends");
    busy.Stop();
    ASSERT_TRUE(ended);
    EXPECT_LT(waited.count(), (std::chrono::milliseconds(300) + rstest::Scaled(std::chrono::milliseconds(2000))).count())
        << "a 300 ms wait lasted as long as the timer kept events coming";
}

// While a command waits the other windows wait with the window, and come back once it has
// returned; where a modal box holds the program already they are left as it holds them.
TEST_F(WaitPump, TheOtherWindowsWaitWithTheWindow) {
    wxFrame* other = new wxFrame(frame_, wxID_ANY, "device window");
    other->Show();
    wxDialog* finder = new wxDialog(frame_, wxID_ANY, "find");
    finder->Show();
    // Looked at inside the wait: the box the command shows after it holds every window anyway.
    bool otherHeld = false;
    bool finderHeld = false;
    RunCommandCutBy([&] {
        otherHeld = !other->IsEnabled();
        finderHeld = !finder->IsEnabled();
    });
    ASSERT_TRUE(rstest::PumpUntil([&] { return returned_ && !pump_->IsWaiting(); }, "the command returns"));
    EXPECT_TRUE(otherHeld) << "another frame took commands during the wait";
    EXPECT_TRUE(finderHeld) << "a modeless dialog took commands during the wait";
    EXPECT_TRUE(other->IsEnabled());
    EXPECT_TRUE(finder->IsEnabled());

    // A modal box holds the program: the window itself is disabled.
    returned_ = cut_ = false;
    frame_->Disable();
    finder->Disable();
    RunCommandCutBy([&] { otherHeld = !other->IsEnabled(); });
    ASSERT_TRUE(rstest::PumpUntil([&] { return returned_ && !pump_->IsWaiting(); }, "the command returns"));
    EXPECT_FALSE(otherHeld) << "a window the modal box had left was disabled";
    EXPECT_FALSE(finder->IsEnabled()) << "a window the modal box held was enabled";
    frame_->Enable();
    other->Destroy();
    finder->Destroy();
}

// A box asked for inside a wait (another window's command, a timer's) would hold the waiting
// command, and every thread behind it, until closed: it does not open.
TEST_F(WaitPump, NoBoxOpensInsideAWait) {
    wxDialog box(frame_, wxID_ANY, "asked inside the wait");
    bool shown = false;
    box.Bind(wxEVT_INIT_DIALOG, [&](wxInitDialogEvent& event) {
        shown = true;
        event.Skip();
        // The failing case ends here rather than holding the wait for good.
        box.CallAfter([&box] { box.EndModal(wxID_OK); });
    });
    int answer = wxID_NONE;
    RunCommandCutBy([&] { answer = box.ShowModal(); });
    ASSERT_TRUE(rstest::PumpUntil([&] { return returned_; }, "the command returns"));
    EXPECT_FALSE(shown) << "a box opened inside the wait";
    EXPECT_EQ(answer, wxID_CANCEL);
    // After the wait, a box opens as ever.
    shown = false;
    EXPECT_EQ(box.ShowModal(), wxID_OK);
    EXPECT_TRUE(shown);
}

TEST_F(WaitPump, AWindowClosedDuringTheWaitGoesAfterTheCommand) {
    bool deleted = false;
    bool deletedBeforeReturn = false;
    afterBox_ = [&] { deletedBeforeReturn = deletedBeforeReturn || deleted; };
    RunCommandCutBy([&] {
        wxFrame* other = new wxFrame(frame_, wxID_ANY, "find");
        other->SetClientObject(new DeletionMark(&deleted));
        other->Show();
        other->Destroy();
    });
    ASSERT_TRUE(rstest::PumpUntil([&] { return returned_ && deleted; }, "the closed window goes after the command"));
    EXPECT_FALSE(deletedBeforeReturn) << "deleted under the command that still used it";
}

// A box closed during the wait whose own window is deleted before the command has returned (a
// document window and its box) goes with that window, and only then: nothing of it is deleted again.
TEST_F(WaitPump, AWindowItsParentDeletesMeanwhileIsNotDeletedAgain) {
    wxFrame* document = new wxFrame(frame_, wxID_ANY, "document");
    document->Show();
    wxDialog* box = new wxDialog(document, wxID_ANY, "box of the document");
    bool boxDeleted = false;
    box->SetClientObject(new DeletionMark(&boxDeleted));
    box->Show();
    wxObject* const boxAt = box;
    bool boxHeld = false;
    bool checked = false;
    bool givenBack = false;
    afterBox_ = [&] {
        if (!document) return;
        boxHeld = !boxDeleted && !wxPendingDelete.Member(boxAt);
        delete document;
        document = nullptr;
    };
    RunCommandCutBy([&] {
        box->Destroy();
        pump_->WhenNotWaiting([&] {
            checked = true;
            givenBack = wxPendingDelete.Member(boxAt);
            // The failing case would delete it again at the next idle time.
            if (givenBack) wxPendingDelete.DeleteObject(boxAt);
        });
    });
    ASSERT_TRUE(rstest::PumpUntil([&] { return checked; }, "what waited for the command runs"));
    EXPECT_TRUE(boxHeld) << "the box closed during the wait was not held for the command";
    EXPECT_TRUE(boxDeleted) << "the box did not go with its window";
    EXPECT_FALSE(givenBack) << "a box already deleted with its window was given to the pending deletions";
}

// The window's own destructor ends its pump: what the pump holds then is not given back to the
// pending deletions, which the window's base would go through, and delete its children from, while
// the window is half gone. It goes at once, while the window is whole, a box of the window's own
// and any other window alike, each once.
TEST_F(WaitPump, WhatIsHeldWhenThePumpGoesIsNotGivenBack) {
    wxDialog* box = new wxDialog(frame_, wxID_ANY, "box of the window");
    bool boxDeleted = false;
    box->SetClientObject(new DeletionMark(&boxDeleted));
    box->Show();
    wxFrame* other = new wxFrame(nullptr, wxID_ANY, "window of its own");
    bool otherDeleted = false;
    other->SetClientObject(new DeletionMark(&otherDeleted));
    other->Show();
    wxObject* const boxAt = box;
    wxObject* const otherAt = other;
    bool ended = false;
    bool givenBack = false;
    bool otherWentAtOnce = false;
    bool boxWentAtOnce = false;
    afterBox_ = [&] {
        if (ended) return;
        ended = true;
        pump_.reset();
        givenBack = wxPendingDelete.Member(boxAt) || wxPendingDelete.Member(otherAt);
        otherWentAtOnce = otherDeleted;
        boxWentAtOnce = boxDeleted;
    };
    RunCommandCutBy([&] {
        box->Destroy();
        other->Destroy();
    });
    ASSERT_TRUE(rstest::PumpUntil([&] { return returned_; }, "the command returns"));
    EXPECT_FALSE(givenBack) << "the pump gave what it held back to the pending deletions as it went";
    EXPECT_TRUE(otherWentAtOnce) << "a window of its own was left";
    EXPECT_TRUE(boxWentAtOnce) << "the window's box was left for the window's base to delete";
}

// Shows a modal dialog that runs onShown in its own loop; each one from the same place of the stack.
int RunDialog(wxWindow* parent, const std::function<void(wxDialog&)>& onShown) {
    wxDialog dialog(parent, wxID_ANY, "dialog");
    dialog.CallAfter([&dialog, &onShown] { onShown(dialog); });
    return dialog.ShowModal();
}

// A dialog's own command waits (the read of its timer) and ends the dialog as it returns: the command
// has returned once the dialog's loop has gone, though no loop that is the program's main one
// runs. What waited runs before the user's next dialog, not inside it, were it made where the
// first one was.
TEST_F(WaitPump, WhatWaitsForADialogsCommandRunsOnceTheDialogHasEnded) {
    constexpr int kFirst = wxID_HIGHEST + 2;
    constexpr int kSecond = wxID_HIGHEST + 3;
    wxEventLoop loop;
    wxTimer deadline;
    deadline.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { loop.Exit(); });
    deadline.StartOnce(static_cast<int>(rstest::kWaitDeadline.count()));
    bool ran = false;
    bool firstEnded = false;
    bool secondShown = false;
    bool ranBeforeSecond = false;
    int idlesAfterFirst = 0;
    // The dialog's read runs from its timer, as a dialog's periodic read does, and ends the dialog
    // when it returns: no idle time of the dialog's loop comes after it.
    wxTimer read;
    wxDialog* first = nullptr;
    read.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        frame_->CallAfter([&] {
            pump_->NoteUserCut();
            pump_->WhenNotWaiting([&] { ran = true; });
            cut_ = true;
        });
        {
            CLinkWaitScope waiting;
            const auto end = std::chrono::steady_clock::now() + rstest::Scaled(kWaitBound);
            while (!cut_ && std::chrono::steady_clock::now() < end) LinkWaitStep(2);
        }
        first->EndModal(wxID_CANCEL);
    });
    frame_->Bind(wxEVT_MENU, [&](wxCommandEvent&) {
        RunDialog(frame_, [&](wxDialog& dialog) {
            first = &dialog;
            read.StartOnce(1);
        });
        firstEnded = true;
    }, kFirst);
    frame_->Bind(wxEVT_MENU, [&](wxCommandEvent&) {
        RunDialog(frame_, [&](wxDialog& dialog) {
            secondShown = true;
            ranBeforeSecond = ran;
            dialog.EndModal(wxID_OK);
        });
        loop.Exit();
    }, kSecond);
    // The user's next dialog comes after the window has had a few idle turns.
    frame_->Bind(wxEVT_IDLE, [&](wxIdleEvent& event) {
        event.Skip();
        if (!firstEnded || idlesAfterFirst > 3) return;
        if (++idlesAfterFirst > 3)
            wxQueueEvent(frame_, new wxCommandEvent(wxEVT_MENU, kSecond));
        else
            event.RequestMore();
    });
    wxQueueEvent(frame_, new wxCommandEvent(wxEVT_MENU, kFirst));
    loop.Run();
    deadline.Stop();
    ASSERT_TRUE(firstEnded) << "the dialog's command did not end within the deadline";
    ASSERT_TRUE(secondShown) << "the next dialog never came";
    EXPECT_TRUE(ranBeforeSecond) << "what waited for the dialog's command had not run before the next dialog";
    EXPECT_TRUE(ran);
    EXPECT_FALSE(pump_->IsWaiting());
}

TEST_F(WaitPump, SeveralRunInTheirOrderAndAtOnceWhenNoCommandWaits) {
    std::string order;
    pump_->WhenNotWaiting([&] { order += "0"; });
    EXPECT_EQ(order, "0");
    RunCommandCutBy([&] {
        pump_->WhenNotWaiting([&] { order += "1"; });
        pump_->WhenNotWaiting([&] { order += "2"; });
    });
    ASSERT_TRUE(rstest::PumpUntil([&] { return order.size() == 3; }, "both ran"));
    EXPECT_EQ(order, "012");
}

}  // namespace
