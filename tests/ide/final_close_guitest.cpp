// Rungsmith's final close while the monitor runs on the project's ladder, the controller answering
// in 600-1000 ms: during STOP's wait, just after RUN's reply, with no command waiting. The close
// ends the monitor, whose ladder view goes back to the editor's while the window waits for the
// monitor's read under way; the window then goes with every window of its own, each deleted once,
// and leaves nothing for the toolkit to delete after it.
#include "tests/ide/slow_link_window.h"

#include "editor/ui/ladder_tabs.h"
#include "monitor/ui/ladder_debug_canvas.h"
#include "support/hang_watch.h"

#include <gtest/gtest.h>
#include <wx/weakref.h>

#include <chrono>
#include <string>
#include <vector>

using namespace idetest;

namespace {

enum class When { kDuringStopsWait, kJustAfterRunsReply, kNoCommandWaiting };

struct FinalCloseCase {
    const char* name;
    When when;
};

class IdeFinalClose : public SlowLinkWindow, public ::testing::WithParamInterface<FinalCloseCase> {};

}  // namespace

TEST_P(IdeFinalClose, BesideTheMonitorTheWindowGoesWithItsOwn) {
    const FinalCloseCase& c = GetParam();
    rstest::HangWatch watch(5 * rstest::kWaitDeadline);
    relay_.SetDelayMs(0);
    ASSERT_NO_FATAL_FAILURE(NewProject());
    CLadderDoc* doc = frame_->GetDocument();
    CladderInfo* main = doc->GetLadderManager()->FindBlock(kBlockMain, 0);
    ASSERT_NE(main, nullptr);
    doc->GetLadderManager()->ShowAllInLadderView(main);
    rstest::PumpEvents();
    Next(CMD_GO_ONLINE);
    ASSERT_TRUE(frame_->GetLinkObject()->IsLinked());
    if (c.when == When::kDuringStopsWait) {
        Next(CMD_RUN);
        ASSERT_TRUE(Running());
    }
    Next(CMD_MONITOR);
    ASSERT_TRUE(frame_->IsDebugging());
    // The ladder page shows the monitor's view of the project.
    wxWeakRef<wxWindow> onlineView;
    ASSERT_TRUE(rstest::PumpUntil(
        [&] {
            if (CLadderWorkTabFram* ladder = GetLadderWorkWindow(false))
                onlineView = rstest::FindDescendant<CLadderDebugCanvas>(ladder);
            return onlineView.get() != nullptr;
        },
        "the ladder page shows the monitor's view"));
    const wxObject* const onlineViewAt = onlineView.get();
    doc->SetModified(false);
    // The controller answers as a slow network's does, the monitor's reads among the rest.
    relay_.SetDelayRule(CSimDelayRelay::UniformReplies(600, 1000, 84));
    watch.Note("set up: on line, the monitor runs on the ladder page");

    // Each window of the window's own (a busy notice closed meanwhile among them) goes while the
    // window is whole, not from its base's destructor once the rest of it has gone.
    std::vector<std::string> wentLate;
    auto watchOwnWindows = [&] {
        for (wxWindow* w : wxTopLevelWindows) {
            if (w == frame_ || w->GetParent() != frame_) continue;
            const wxString name = w->GetClassInfo()->GetClassName() + wxString(": ") + w->GetLabel();
            w->Bind(wxEVT_DESTROY, [this, &wentLate, w, name](wxWindowDestroyEvent& event) {
                event.Skip();
                if (event.GetEventObject() != w) return;
                if (!wxTopLevelWindows.Find(frame_)) wentLate.push_back(std::string(name.utf8_str()));
            });
        }
    };
    bool closed = false;
    bool late = false;
    const SteadyClock::time_point start = SteadyClock::now();
    const uint64_t from = NextSeq();
    auto close = [&] {
        closed = true;
        watch.Note(late ? "the command never came where the close was to come: closed now" : "the close");
        watchOwnWindows();
        frame_->Close();
    };
    switch (c.when) {
    case When::kDuringStopsWait:
        pace_.At(
            [&] {
                if (SteadyClock::now() - start >= rstest::kWaitDeadline) return late = true;
                return IsWindowWaitingForLink() && DeviceRequests(kDevRunStop, from) > 0;
            },
            close);
        Paced(CMD_STOP);
        break;
    case When::kJustAfterRunsReply:
        // Once the controller has answered RUN and the window no longer waits for it.
        pace_.At(
            [&] {
                if (SteadyClock::now() - start >= rstest::kWaitDeadline) return late = true;
                return DeviceRequests(kDevRunStop, from) > 0 && !IsWindowWaitingForLink();
            },
            close);
        Paced(CMD_RUN);
        if (!closed) {
            // The command returned at its reply: the close comes at the window's next turn.
            ASSERT_TRUE(rstest::PumpUntil([&] { return !alive_ || !frame_->IsWaitingForLink(); }, "RUN returns"));
            if (alive_ && !closed) close();
        }
        break;
    case When::kNoCommandWaiting:
        // Inside a read of the monitor's.
        ASSERT_TRUE(rstest::PumpUntil([&] { return NextSeq() > from; }, "the monitor reads"));
        close();
        break;
    }
    ASSERT_TRUE(closed && !late) << "the command never waited where the close was to come";
    watch.Note("closed");
    ASSERT_TRUE(rstest::PumpUntil([&] { return !alive_; }, "the window goes"));
    watch.Note("the window went");
    // The monitor's view went with its page, once, and nothing of the window is left to delete.
    EXPECT_FALSE(onlineView) << "the monitor's view outlived the window";
    EXPECT_TRUE(wentLate.empty()) << "went once the window was half gone: " << wentLate.front();
    EXPECT_FALSE(wxPendingDelete.Member(const_cast<wxObject*>(onlineViewAt)))
        << "the monitor's view, gone with its page, is still to be deleted";
    rstest::PumpEvents();
    EXPECT_TRUE(wxPendingDelete.IsEmpty()) << wxPendingDelete.GetCount() << " objects still to be deleted";
}

INSTANTIATE_TEST_SUITE_P(Roads, IdeFinalClose,
                         ::testing::Values(FinalCloseCase{"DuringStopsWait", When::kDuringStopsWait},
                                           FinalCloseCase{"JustAfterRunsReply", When::kJustAfterRunsReply},
                                           FinalCloseCase{"NoCommandWaiting", When::kNoCommandWaiting}),
                         [](const ::testing::TestParamInfo<FinalCloseCase>& info) {
                             return std::string(info.param.name);
                         });
