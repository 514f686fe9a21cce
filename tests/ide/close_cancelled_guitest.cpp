// Rungsmith's main window closed while a command waits for a controller that has fallen silent,
// the close's question answered Cancel: the window stays as it was, on line on the same link, and
// the polling goes on once the controller answers again.
#include "tests/ide/slow_link_window.h"

#include "ide/output_bar.h"
#include "support/hang_watch.h"

#include <gtest/gtest.h>
#include <wx/listbox.h>

#include <chrono>
#include <functional>
#include <string>

using namespace idetest;

namespace {

// Longer than the 4 s the window waits for the answer to a request of its own.
constexpr int kLongTimeoutMs = 5000;

struct SilentCloseCase {
    const char* name;
    int command;
};

class IdeCloseCancelledSilent : public SlowLinkWindow, public ::testing::WithParamInterface<SilentCloseCase> {
protected:
    // The message page's lines with this text.
    size_t MessagesSaying(const char* utf8) {
        wxListBox* page = frame_->GetOutputBar()->GetPageByIndex(COutPut::kPageMessage);
        size_t n = 0;
        for (unsigned i = 0; page && i < page->GetCount(); ++i) n += page->GetString(i).Contains(U8(utf8));
        return n;
    }
};

}  // namespace

// RUN or STOP to a controller that has fallen silent, asked while a poll waits for its answer (the
// poll's retry then waits behind the command); the window's close half a second after the
// command's request went out, its save question answered Cancel; the controller answers again 1.6 s
// after that request, before its time-out. The window stays on line on the same link, says nothing
// of a broken link, and the polling goes on.
TEST_P(IdeCloseCancelledSilent, KeepsTheWindowOnLineAndThePollingGoing) {
    const SilentCloseCase& c = GetParam();
    rstest::HangWatch watch(5 * rstest::kWaitDeadline);
    relay_.SetDelayMs(0);
    // The controller's time-out longer than the window waits for an answer: the link is still
    // waiting for the command's request when the command has given up on it.
    frame_->GetLinkObject()->linkSettings.responseTimeout = kLongTimeoutMs;
    ASSERT_NO_FATAL_FAILURE(NewProject());
    Next(CMD_GO_ONLINE);
    ASSERT_TRUE(frame_->GetLinkObject()->IsLinked());
    rstest::PumpEvents();
    ASSERT_TRUE(frame_->IsOnline());
    ASSERT_TRUE(frame_->GetDocument()->IsModified());
    const int links = relay_.Connections();
    const size_t brokenBefore = MessagesSaying("通讯已经断开");

    // The controller falls silent; the command comes while a poll waits for its answer.
    const uint64_t silentFrom = NextSeq();
    sim_.sim.InjectFault({SimFaultKind::Silence, -1, -1});
    ASSERT_TRUE(rstest::PumpUntil([&] { return DeviceRequests(kDevRunStatus, silentFrom) > 0; },
                                  "a poll reaches the silent controller"));
    watch.Note("a poll waits for the silent controller");
    const uint64_t from = NextSeq();
    const SteadyClock::time_point start = SteadyClock::now();
    bool closed = false, back = false, late = false;
    size_t promptsAtClose = 0;
    SteadyClock::time_point sentAt;
    // Half a second after the command's request went out, the close; 1.6 s after it, the
    // controller answers again.
    std::function<void()> controllerBack = [&] {
        back = true;
        watch.Note("the controller answers again");
        sim_.sim.ClearFaults();
    };
    pace_.At(
        [&] {
            if (SteadyClock::now() - start >= 2 * rstest::kWaitDeadline) return late = true;
            if (sentAt == SteadyClock::time_point() && DeviceRequests(kDevRunStop, from) > 0) sentAt = SteadyClock::now();
            return sentAt != SteadyClock::time_point() && SteadyClock::now() - sentAt >= Ms(500);
        },
        [&] {
            closed = true;
            watch.Note("the close");
            promptsAtClose = prompt_.shown.size();
            prompt_.answers.push_back(IUserPrompt::kCancel);
            frame_->Close();
            pace_.At([&] { return SteadyClock::now() - sentAt >= Ms(1600); }, controllerBack);
        });
    Paced(c.command);
    watch.Note("the command returned");
    ASSERT_TRUE(closed && !late) << "the command's request never reached the controller";
    if (!back) controllerBack();
    ASSERT_TRUE(rstest::PumpUntil([&] { return prompt_.shown.size() > promptsAtClose && !frame_->IsWaitingForLink(); },
                                  "the close asks its question once the command has returned"));
    EXPECT_EQ(prompt_.shown.back().kind, "yesnocancel") << prompt_.Transcript();
    ASSERT_TRUE(alive_) << "the window closed though its question was answered Cancel";
    watch.Note("the close answered Cancel");

    // The polls go on, answered, and the window stays on line.
    const uint64_t afterCancel = NextSeq();
    EXPECT_TRUE(rstest::PumpUntil(
        [&] { return DeviceRequests(kDevRunStatus, afterCancel) >= 2 || !frame_->IsOnline(); }, "the polling goes on"));
    rstest::PumpEvents();
    EXPECT_TRUE(frame_->IsOnline()) << "the close answered Cancel left the window off line";
    EXPECT_TRUE(frame_->GetLinkObject()->IsLinked()) << "the close answered Cancel took the link down";
    EXPECT_EQ(MessagesSaying("通讯已经断开"), brokenBefore) << "the window said the link was broken";
    EXPECT_GE(DeviceRequests(kDevRunStatus, afterCancel), 2u) << "the polling stopped";
    EXPECT_EQ(relay_.Connections(), links) << "the link was opened again";
    EXPECT_EQ(Errors(), "");
}

INSTANTIATE_TEST_SUITE_P(Commands, IdeCloseCancelledSilent,
                         ::testing::Values(SilentCloseCase{"Run", CMD_RUN}, SilentCloseCase{"Stop", CMD_STOP}),
                         [](const ::testing::TestParamInfo<SilentCloseCase>& info) {
                             return std::string(info.param.name);
                         });
