// Rungsmith's main window on a slow link (the simulated controller behind a relay that holds each
// reply a second) with its polling and monitor threads running, and with a controller that falls
// silent: while a command waits for the link or for its answer the window keeps handling its
// events (a timer on its thread keeps its pace), shows that it waits and refuses the other
// commands; the command's requests still reach the controller, and Off line or closing the window
// during the wait ends it at once.
#include "tests/ide/slow_link_window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

using namespace idetest;

// On line, monitoring on, Run and Stop while the monitor thread reads back to back on the slow
// link: each waits for the monitor's read or its own answers with the window handling its events.
TEST_F(SlowLinkWindow, OnLineMonitorRunAndStopBesideTheMonitorKeepTheWindowsPace) {
    ASSERT_NO_FATAL_FAILURE(NewProject());
    ASSERT_NE(frame_->GetDocument(), nullptr);
    ASSERT_EQ(frame_->GetCpuType(), kCpu);

    size_t requests = sim_.sim.CountRequests(kDeviceFunction);
    Ms gap = Paced(CMD_GO_ONLINE);
    EXPECT_LT(gap.count(), kLongestGap.count()) << "On line";
    ASSERT_TRUE(frame_->GetLinkObject()->IsLinked());
    EXPECT_GE(sim_.sim.CountRequests(kDeviceFunction), requests + 4) << "handshake, information, state, state";

    gap = Paced(CMD_MONITOR);
    EXPECT_LT(gap.count(), kLongestGap.count()) << "monitor on";
    ASSERT_TRUE(frame_->IsDebugging());
    const size_t reads = sim_.sim.CountRequests(65);
    ASSERT_TRUE(rstest::PumpUntil([&] { return sim_.sim.CountRequests(65) >= reads + 2; }, "the monitor reads",
                                  rstest::Scaled(Ms(10000))));
    // The polling keeps its rounds beside the monitor's reads (the run state): the monitor's wait
    // for the link between two reads does not keep it out.
    const size_t polls = Polls();
    EXPECT_TRUE(rstest::PumpUntil([&] { return Polls() > polls; }, "a poll beside the monitor",
                                  rstest::Scaled(Ms(10000))));

    struct Road {
        const char* name;
        int command;
        bool running;
    };
    for (const Road& road : {Road{"Run", CMD_RUN, true}, Road{"Stop", CMD_STOP, false}}) {
        Waiting waiting;
        NoteTheWait(&waiting, road.running ? "ide_slow_link_waiting_for_the_controller.png" : nullptr);
        requests = sim_.sim.CountRequests(kDeviceFunction);
        gap = Paced(road.command);
        EXPECT_LT(gap.count(), kLongestGap.count()) << road.name;
        EXPECT_EQ(Running(), road.running) << road.name << " did not reach the controller";
        EXPECT_GT(sim_.sim.CountRequests(kDeviceFunction), requests) << road.name;
        ExpectTheWaitShown(waiting, road.name);
        rstest::PumpEvents();
        EXPECT_FALSE(Message().StartsWith("Waiting")) << road.name << ": the wait still shows after it";
    }
    EXPECT_TRUE(frame_->IsDebugging()) << "the monitor stopped";
    EXPECT_EQ(Errors(), "");
    SaveWindowShot(frame_, "ide_slow_link_monitoring.png");
}

// Download (with the online password of a locked controller) and upload beside the polling on the
// slow link.
TEST_F(SlowLinkWindow, PasswordDownloadAndUploadBesideThePollingKeepTheWindowsPace) {
    plc_.SetPassword(kPassword);
    ASSERT_NO_FATAL_FAILURE(NewProject());
    ASSERT_NE(frame_->GetDocument(), nullptr);
    Next(CMD_GO_ONLINE);
    ASSERT_TRUE(frame_->GetLinkObject()->IsLinked());
    // The polling at work: its run state reads reach the controller.
    const size_t states = sim_.sim.CountRequests(kDeviceFunction);
    ASSERT_TRUE(rstest::PumpUntil([&] { return sim_.sim.CountRequests(kDeviceFunction) > states; }, "a poll",
                                  rstest::Scaled(Ms(10000))));

    Waiting waiting;
    NoteTheWait(&waiting);
    const size_t writes = sim_.sim.CountRequests(kMemoryWrite);
    Ms gap = Paced(CMD_DOWNLOAD);
    EXPECT_LT(gap.count(), kLongestGap.count()) << "download";
    EXPECT_TRUE(dialogs_.Saw<CPasswordEntryDlg>());
    EXPECT_TRUE(plc_.With([](SimPlcState& s) { return s.unlocked; })) << "the password did not reach the controller";
    EXPECT_GT(sim_.sim.CountRequests(kMemoryWrite), writes) << "the program was not written";
    EXPECT_TRUE(Running()) << "no RUN after the download";
    ExpectTheWaitShown(waiting, "download");

    const size_t before = sim_.sim.CountRequests(kDeviceFunction);
    gap = Paced(CMD_UPLOAD);
    EXPECT_LT(gap.count(), kLongestGap.count()) << "upload";
    EXPECT_GT(sim_.sim.CountRequests(kDeviceFunction), before) << "the upload asked the controller nothing";
    EXPECT_EQ(Errors(), "");
    EXPECT_EQ(relay_.Connections(), 1) << "the link was opened again";
}

namespace {

struct CutCase {
    const char* name;
    bool monitoring;  // the monitor thread runs
    bool ownRequest;  // the window's own request waits for its answer; else for the monitor's read
    bool close;       // the user closes the window; else Off line
};

class SilentControllerCut : public SlowLinkWindow, public ::testing::WithParamInterface<CutCase> {};

}  // namespace

// The controller falls silent during a command: the window waits for the monitor's unanswered read
// or for its own request's answer, keeps its pace, and the user's Off line or close ends the wait
// at once, with no failure box for the command the user ended. The close cuts only the window's
// own wait: its request already on the wire ends at its time-out, nothing is sent after it.
TEST_P(SilentControllerCut, EndsTheWaitAtOnce) {
    const CutCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(NewProject());
    // Each request waits its time-out: the monitor's unanswered read and its retry are over in
    // three seconds.
    constexpr int kTimeoutMs = 1500;
    frame_->GetLinkObject()->linkSettings.responseTimeout = kTimeoutMs;
    Next(CMD_GO_ONLINE);
    ASSERT_TRUE(frame_->GetLinkObject()->IsLinked());
    if (c.monitoring) {
        Next(CMD_MONITOR);
        ASSERT_TRUE(frame_->IsDebugging());
    }
    sim_.sim.InjectFault({SimFaultKind::Silence, -1, -1});
    const size_t requests = sim_.sim.CountRequests(kDeviceFunction);
    const uint64_t from = NextSeq();

    bool cut = false;
    SteadyClock::time_point cutAt;
    const SteadyClock::time_point start = SteadyClock::now();
    // The monitor's read holds the link while the window waits for it; or the window holds it,
    // waiting for its own request's answer (on the wire: the window takes the link a moment
    // before it sends).
    CLinkMutex& linkLock = frame_->GetLinkObject()->GetLinkLock();
    pace_.At(
        [&] {
            return IsWindowWaitingForLink() && linkLock.HeldByMe() == c.ownRequest &&
                   (!c.ownRequest || DeviceRequests(kDevRunStop, from) > 0) && SteadyClock::now() - start >= Ms(1500);
        },
        [&] {
            cut = true;
            cutAt = SteadyClock::now();
            if (c.close)
                frame_->Close();
            else
                Command(CMD_GO_OFFLINE);
        });
    rstest::MachineStall machine;
    const Ms gap = Paced(CMD_STOP);
    const SteadyClock::time_point returned = SteadyClock::now();
    const Ms took = std::chrono::duration_cast<Ms>(returned - cutAt);
    ASSERT_TRUE(cut) << "the user could not act during the wait";
    if (kTimed) {
        // The request the close leaves on the wire ends at its time-out; a second more for a
        // loaded machine. What the machine kept from every thread meanwhile is no wait of the
        // window's.
        const Ms bound = c.close && c.ownRequest ? kCutEnds + Ms(kTimeoutMs + 1000) : kCutEnds;
        const Ms stalled(machine.StalledMs(SteadyMs(cutAt), SteadyMs(returned)));
        EXPECT_LT((took - stalled).count(), bound.count()) << "the wait went on after the user's cut";
        EXPECT_LT(gap.count(), kLongestGap.count());
    }
    if (c.ownRequest) {
        EXPECT_GT(sim_.sim.CountRequests(kDeviceFunction), requests) << "the Stop was not sent";
    }
    EXPECT_EQ(Errors(), "") << "a failure box for the command the user ended";
    if (c.close) {
        ASSERT_TRUE(rstest::PumpUntil([&] { return !alive_; }, "the window closes after the command"));
        return;
    }
    EXPECT_FALSE(frame_->GetLinkObject()->IsLinked());
    EXPECT_FALSE(frame_->IsDebugging());
    rstest::PumpEvents();
    // The link opens again on the user's next command.
    sim_.sim.ClearFaults();
    Next(CMD_GO_ONLINE);
    EXPECT_TRUE(frame_->GetLinkObject()->IsLinked());
    EXPECT_EQ(Errors(), "");
}

INSTANTIATE_TEST_SUITE_P(Roads, SilentControllerCut,
                         ::testing::Values(CutCase{"MonitorsReadOffLine", true, false, false},
                                           CutCase{"OwnRequestOffLine", false, true, false},
                                           CutCase{"OwnRequestBesideTheMonitorOffLine", true, true, false},
                                           CutCase{"MonitorsReadClose", true, false, true},
                                           CutCase{"OwnRequestClose", false, true, true}),
                         [](const ::testing::TestParamInfo<CutCase>& info) { return std::string(info.param.name); });
