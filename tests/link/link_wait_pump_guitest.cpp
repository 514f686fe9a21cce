// The window's pump for link waits: what waits for a command (a close, the joins of a cut, the
// connects allowed again) runs once the command's handler has returned, never at an idle inside a
// box the command shows after its wait; and a window closed while the command waits is deleted
// only after it.
#include "link/ui/link_wait_pump.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/clntdata.h>
#include <wx/dialog.h>
#include <wx/frame.h>

#include <chrono>
#include <functional>
#include <memory>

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
        pump_ = std::make_unique<CLinkWaitPump>(*frame_, [this](bool shown) { shownNow_ = shown; });
        frame_->Bind(wxEVT_MENU, [this](wxCommandEvent&) { RunCommand(); }, kCommandId);
    }
    void TearDown() override {
        pump_.reset();
        frame_->Destroy();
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
    // Until it returned the window still showed the wait and opened no link.
    EXPECT_TRUE(waitingInBox);
    EXPECT_TRUE(refusedInBox);
    EXPECT_FALSE(WindowConnectsRefused());
    EXPECT_FALSE(pump_->IsWaiting());
    EXPECT_FALSE(shownNow_);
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
