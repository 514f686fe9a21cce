// Rungsmith's main window closed while a command waits for a controller that breaks off its answer,
// the close's question answered Cancel: the window stays as it was, on line on the same link, and
// the polling goes on once the link is free.
#include "tests/ide/slow_link_window.h"

#include "ide/output_bar.h"
#include "support/hang_watch.h"

#include <gtest/gtest.h>
#include <wx/listbox.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

using namespace idetest;

namespace {

// How late the controller begins its answer to the command: the read of those first bytes ends
// within the response time-out, and the read for the rest that follows outlasts the 4 s the window
// waits for the answer to a request of its own.
constexpr int kFirstBytesMs = 2000;
// How late the controller answers the poll before the command.
constexpr int kPollAnswerMs = 1000;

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

// RUN or STOP on a serial line, asked while a poll waits for a slow controller's answer (the next
// poll then waits behind the command); the controller begins its answer to the command late and
// breaks it off after two bytes, so the link reads on for the rest after the window has given up
// on it; the window's close half a second after the command's request went out, its save question
// answered Cancel. The window stays on line on the same link, says nothing of a broken link, and
// the polling goes on.
TEST_P(IdeCloseCancelledSilent, KeepsTheWindowOnLineAndThePollingGoing) {
    const SilentCloseCase& c = GetParam();
    rstest::HangWatch watch(5 * rstest::kWaitDeadline);
    // The controller on a serial line, at the longest response time-out.
    ASSERT_TRUE(sim_.Start(SimTransport::Rtu));
    LinkSettings settings = sim_.settings;
    settings.responseTimeout = kResponseTimeoutMs;
    frame_->GetLinkObject()->linkSettings = settings;
    ASSERT_NO_FATAL_FAILURE(NewProject());
    Next(CMD_GO_ONLINE);
    ASSERT_TRUE(frame_->GetLinkObject()->IsLinked());
    rstest::PumpEvents();
    ASSERT_TRUE(frame_->IsOnline());
    ASSERT_TRUE(frame_->GetDocument()->IsModified());
    const uint64_t connection = frame_->GetLinkObject()->GetConnectionNumber();
    const size_t brokenBefore = MessagesSaying("通讯已经断开");

    // The command comes while a poll waits for its answer; the command's request is answered late
    // with two bytes and no more.
    sim_.sim.SetDeviceHandler(kDevRunStop, [](CSimController&, const SimBytes& pdu, SimBytes& reply) {
        std::this_thread::sleep_for(Ms(kFirstBytesMs));  // the controller's own pace
        reply = pdu;
        return true;
    });
    const uint64_t slowFrom = NextSeq();
    sim_.sim.InjectFault({SimFaultKind::Delay, kDeviceFunction, 1, 0, kPollAnswerMs});
    sim_.sim.InjectFault({SimFaultKind::ShortReply, kDeviceFunction, 1, 2});
    ASSERT_TRUE(rstest::PumpUntil([&] { return DeviceRequests(kDevRunStatus, slowFrom) > 0; },
                                  "a poll reaches the slow controller"));
    watch.Note("a poll waits for the slow controller");
    const uint64_t from = NextSeq();
    const SteadyClock::time_point start = SteadyClock::now();
    bool closed = false, late = false;
    size_t promptsAtClose = 0;
    SteadyClock::time_point sentAt;
    // Half a second after the command's request went out, the close.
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
        });
    Paced(c.command);
    watch.Note("the command returned");
    ASSERT_TRUE(closed && !late) << "the command's request never reached the controller";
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
    EXPECT_EQ(frame_->GetLinkObject()->GetConnectionNumber(), connection) << "the link was opened again";
    EXPECT_EQ(Errors(), "");
}

INSTANTIATE_TEST_SUITE_P(Commands, IdeCloseCancelledSilent,
                         ::testing::Values(SilentCloseCase{"Run", CMD_RUN}, SilentCloseCase{"Stop", CMD_STOP}),
                         [](const ::testing::TestParamInfo<SilentCloseCase>& info) {
                             return std::string(info.param.name);
                         });
