// The link-state polling thread against the simulated controller (link drops and comes back) and
// against a virtual clock (its wait and its stop), in both programs' forms.
#include "link/plc_msg_scan_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "link/link_wait.h"
#include "support/wait_until.h"
#include "tests/link/scan_test_host.h"

namespace {

constexpr int kDeviceFunction = 69;
constexpr int kMemoryReadFunction = 65;

struct ScanCase {
    LinkVariant variant;
    int state;
    int failed;
    int sleepMs;
    const char* name;
};

const ScanCase kScanCases[] = {
    {LinkVariant::Ide, 6074, 6073, 100, "Ide"},
    {LinkVariant::ConfigTool, 6097, 6096, 200, "ConfigTool"},
};

class ScanThreadOnSim : public ::testing::TestWithParam<ScanCase> {
protected:
    void DropLinkDuringPoll() { t.sim.sim.InjectFault({SimFaultKind::DropConnection, kDeviceFunction, 1}); }

    CWindowOnSim t{SimTransport::Tcp, GetParam().variant};
    std::unique_ptr<CPlcMsgScanThread> thread;  // joined before the link goes
};

TEST_P(ScanThreadOnSim, LinkDropGivesOneFailureAndOneOfflineStateUntilOnlineAgain) {
    const ScanCase& c = GetParam();
    ASSERT_TRUE(t.started);
    ASSERT_TRUE(t.GoOnline());
    thread = StartScanThread(t.window, t.link);
    ASSERT_TRUE(thread);
    ASSERT_TRUE(t.window.Pump([&] { return t.window.Count(c.state, kScanStateAlive) >= 2; }, 5000));
    // The poll keeps the controller state fresh through the link's hook.
    EXPECT_TRUE(t.window.plc.IsStatusValid());

    for (int drop = 1; drop <= 2; ++drop) {
        const uint64_t connection = t.link.GetConnectionNumber();
        DropLinkDuringPoll();
        ASSERT_TRUE(t.window.Pump([&] { return t.window.Count(c.state, kScanStateOffline) == drop; }, 5000));
        // The failure notice tells which connection failed; that one has ended.
        EXPECT_EQ(connection, thread->GetFailedConnection());
        EXPECT_EQ(connection, t.link.GetEndedConnection());
        // Another round while offline adds nothing.
        t.window.PumpFor(6 * c.sleepMs);
        EXPECT_EQ(drop, t.window.Count(c.failed, kLinkFailedNotice));
        EXPECT_EQ(drop, t.window.Count(c.state, kScanStateOffline));
        EXPECT_FALSE(t.link.IsLinked());

        const int alive = t.window.Count(c.state, kScanStateAlive);
        ASSERT_TRUE(t.GoOnline());
        EXPECT_GT(t.link.GetConnectionNumber(), connection);
        EXPECT_NE(t.link.GetConnectionNumber(), t.link.GetEndedConnection());
        ASSERT_TRUE(t.window.Pump([&] { return t.window.Count(c.state, kScanStateAlive) >= alive + 2; }, 5000));
        EXPECT_EQ(drop, t.window.Count(c.state, kScanStateOffline));
    }

    thread->Stop();
    EXPECT_FALSE(thread->IsRunning());
    EXPECT_GE(t.window.exitTimeMs.load(), 0);
}

TEST_P(ScanThreadOnSim, OneFailedPollIsRetriedBeforeTheLinkIsDeclaredDead) {
    const ScanCase& c = GetParam();
    ASSERT_TRUE(t.started);
    t.link.linkSettings.responseTimeout = 100;
    ASSERT_TRUE(t.GoOnline());
    // The first poll goes unanswered, its retry is answered.
    t.sim.sim.InjectFault({SimFaultKind::Silence, kDeviceFunction, 1});
    thread = StartScanThread(t.window, t.link);
    ASSERT_TRUE(thread);
    ASSERT_TRUE(t.window.Pump([&] { return t.window.Count(c.state, kScanStateAlive) >= 2; }, 5000));
    EXPECT_EQ(0, t.window.Count(c.failed, kLinkFailedNotice));
    EXPECT_TRUE(t.link.IsLinked());
}

// A poll left unanswered is not sent again while another thread waits for the link: that thread's
// own request tells whether the device answers, and the unanswered poll declares nothing.
TEST_P(ScanThreadOnSim, AnUnansweredPollIsNotSentAgainWhileAnotherThreadWaits) {
    const ScanCase& c = GetParam();
    ASSERT_TRUE(t.started);
    t.link.linkSettings.responseTimeout = 100;
    ASSERT_TRUE(t.GoOnline());
    uint64_t next = 0;
    t.sim.sim.RequestsSince(&next);
    auto polls = [&] {
        size_t n = 0;
        for (const SimRequest& r : t.sim.sim.RequestsSince(&next)) n += !r.pdu.empty() && r.pdu[0] == kDeviceFunction;
        return n;
    };
    std::atomic<size_t> sent{0};
    const uint64_t unanswered = t.link.GetActivity().unanswered;
    // Every poll unanswered; another thread comes to want the link while the second one waits.
    t.sim.sim.InjectFault({SimFaultKind::Silence, kDeviceFunction, -1});
    t.window.linkWantedRule = [&] { return sent.load() >= 2; };
    thread = StartScanThread(t.window, t.link);
    ASSERT_TRUE(thread);
    ASSERT_TRUE(t.window.Pump([&] { return (sent += polls()) >= 2; }, 5000));
    // Until the second poll's request has ended (its wait is the link's own, longer than the
    // time-out set here on a device that answers slowly), a retry of it sent by then; and a round more.
    ASSERT_TRUE(t.window.Pump([&] { return t.link.GetActivity().unanswered >= unanswered + 2; },
                              static_cast<int>(rstest::kWaitDeadline.count())))
        << "the second poll's request ends";
    t.window.PumpFor(8 * c.sleepMs);
    sent += polls();
    EXPECT_EQ(sent.load(), 2u) << "a poll was sent again while the link was wanted";
    EXPECT_EQ(0, t.window.Count(c.failed, kLinkFailedNotice));
    EXPECT_TRUE(t.link.IsLinked());
}

// While another thread's requests are answered the configuration tool sends no poll: they show the
// device alive, and a slow line's transfer would otherwise wait for a poll each round. A request
// left unanswered brings the polls back. The ladder's polling keeps its rounds (the run state).
TEST_P(ScanThreadOnSim, AnotherThreadsAnsweredRequestsStandForThePolls) {
    const ScanCase& c = GetParam();
    const bool standIn = c.variant == LinkVariant::ConfigTool;
    constexpr int kRounds = 3;
    ASSERT_TRUE(t.started);
    t.link.linkSettings.responseTimeout = 100;
    ASSERT_TRUE(t.GoOnline());
    thread = StartScanThread(t.window, t.link);
    ASSERT_TRUE(thread);
    ASSERT_TRUE(t.window.Pump([&] { return t.window.Count(c.state, kScanStateAlive) >= 1; }, 5000));
    // A transfer's requests, one after the other with a short pause (a transfer's own work) that
    // lets the polling at the link, for forMs.
    auto transfer = [&](int64_t forMs) {
        int failed = 0;
        for (const int64_t end = Clock().NowMs() + forMs; Clock().NowMs() < end;) {
            {
                CLinkLock lock(t.link);
                ModbusRequest r;
                if (!t.link.BuildDeviceRequest(r, kReqDeviceInfo) || !t.link.SendRequest(r, 0)) ++failed;
            }
            Clock().SleepMs(10);
        }
        return failed;
    };
    const int64_t roundMs = 5 * c.sleepMs;
    uint64_t next = 0;
    t.sim.sim.RequestsSince(&next);
    EXPECT_EQ(transfer(kRounds * roundMs + roundMs / 2), 0);
    size_t pollsMeanwhile = 0;
    for (const SimRequest& r : t.sim.sim.RequestsSince(&next))
        pollsMeanwhile += r.pdu.size() >= 2 && r.pdu[0] == kDeviceFunction && r.pdu[1] == 2;
    if (standIn) {
        EXPECT_EQ(pollsMeanwhile, 0u) << "a poll went out beside the answered requests";
    } else {
        EXPECT_GE(pollsMeanwhile, static_cast<size_t>(kRounds - 1)) << "the ladder's polling gave up its rounds";
    }

    // One left unanswered: the next round polls again, though the transfer goes on answered.
    t.sim.sim.InjectFault({SimFaultKind::Silence, kDeviceFunction, 1});
    const int alive = t.window.Count(c.state, kScanStateAlive);
    std::atomic<bool> polled{false};
    std::thread watcher(
        [&] { polled = t.window.Pump([&] { return t.window.Count(c.state, kScanStateAlive) > alive; }, 5000); });
    transfer(2 * roundMs);
    watcher.join();
    EXPECT_TRUE(polled.load()) << "no poll after the unanswered request";
    EXPECT_EQ(0, t.window.Count(c.failed, kLinkFailedNotice));
}

// The window gives up waiting for the answer to its request before the link's own wait for it is
// over: on a serial line a reply that stops after its first bytes leaves the link reading for the
// rest, a whole time-out more, past the window's wait. The poll that then finds the link still
// waiting never goes out, declares nothing, and the polls go on once the link is free.
TEST_P(ScanThreadOnSim, APollThatNeverWentOutSaysNothingOfTheDevice) {
    const ScanCase& c = GetParam();
    static constexpr int kWindowWaitMs = CModBus::kPollBudget * CModBus::kPollMs;
    static constexpr int kTimeoutMs = CModBusBase::kMaxResponseTimeout;
    // The reply's first bytes come this late: their read ends within the response time-out, and
    // the read for the rest that follows outlasts the window's wait.
    static constexpr int kFirstBytesMs = kWindowWaitMs - kTimeoutMs + 1000;
    static_assert(kFirstBytesMs + 500 < kTimeoutMs, "the first bytes come within the time-out");
    CWindowOnSim rtu(SimTransport::Rtu, c.variant);
    ASSERT_TRUE(rtu.started);
    std::unique_ptr<CPlcMsgScanThread> poller;  // joined before the link goes
    rtu.link.linkSettings.responseTimeout = kTimeoutMs;
    ASSERT_TRUE(rtu.GoOnline());
    poller = StartScanThread(rtu.window, rtu.link);
    ASSERT_TRUE(poller);
    ASSERT_TRUE(rtu.window.Pump([&] { return rtu.window.Count(c.state, kScanStateAlive) >= 1; }, 5000));

    // The test's thread as the window's: its requests go through the link's worker, which it waits
    // for. A read the device answers late with two bytes and no more, given up on; a poll waits
    // for the link meanwhile.
    struct WindowThread {
        WindowThread() { SetLinkWaitPump([] {}); }
        ~WindowThread() { SetLinkWaitPump({}); }
    } windowThread;
    rtu.sim.sim.SetHandler(kMemoryReadFunction, [](CSimController&, const SimBytes& pdu, SimBytes& reply) {
        std::this_thread::sleep_for(std::chrono::milliseconds(kFirstBytesMs));  // the device's own pace
        reply = {pdu[0], 0};
        return true;
    });
    rtu.sim.sim.InjectFault({SimFaultKind::ShortReply, kMemoryReadFunction, 1, 2});
    {
        CLinkLock lock(rtu.link);
        ModbusRequest read = MemoryRead(2, 0, 4);
        EXPECT_FALSE(rtu.link.SendRequest(read, 0));
        EXPECT_TRUE(read.sent);
        ASSERT_TRUE(rstest::WaitUntil([&] { return rtu.link.GetLockWaiters() > 0; }, "a poll waits for the link"));
    }
    const int alive = rtu.window.Count(c.state, kScanStateAlive);
    ASSERT_TRUE(rtu.window.Pump(
        [&] {
            return rtu.window.Count(c.state, kScanStateAlive) > alive || rtu.window.Count(c.failed, kLinkFailedNotice) > 0;
        },
        static_cast<int>(rstest::kWaitDeadline.count())))
        << "no poll after the read";
    EXPECT_EQ(0, rtu.window.Count(c.failed, kLinkFailedNotice)) << "a poll that never went out declared the link dead";
    EXPECT_TRUE(rtu.link.IsLinked());
}

INSTANTIATE_TEST_SUITE_P(Programs, ScanThreadOnSim, ::testing::ValuesIn(kScanCases),
                         [](const auto& info) { return std::string(info.param.name); });


class ScanThreadWait : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ScanThreadWait, OfflineIsReportedOnceAndStopEndsAfterOneMoreSleep) {
    const ScanCase& c = GetParam();
    CVirtualClock clock;
    CScopedClock scoped(&clock);
    CRS232 link(c.variant);
    CFakeMainWindow window;
    const int64_t stopAt = 11 * c.sleepMs + c.sleepMs / 2;  // inside the third round's wait
    window.stopRule = [stopAt](int64_t now) { return now >= stopAt; };
    auto thread = StartScanThread(window, link);
    ASSERT_TRUE(thread);
    ASSERT_TRUE(window.Pump([&] { return !thread->IsRunning(); }, 5000));
    thread.reset();

    const auto handled = window.Handled();
    ASSERT_EQ(1u, handled.size());
    EXPECT_EQ(c.state, handled[0].command);
    EXPECT_EQ(kScanStateOffline, handled[0].value);
    EXPECT_GE(window.exitTimeMs.load(), stopAt);
    EXPECT_LE(window.exitTimeMs.load(), stopAt + c.sleepMs);
}

TEST_P(ScanThreadWait, OwnersStopEndsTheThreadWithoutTheWindowsFlag) {
    const ScanCase& c = GetParam();
    CRS232 link(c.variant);
    CFakeMainWindow window;
    auto thread = StartScanThread(window, link);
    ASSERT_TRUE(thread);
    ASSERT_TRUE(window.Pump([&] { return window.Count(c.state, kScanStateOffline) == 1; }, 3000));
    thread->Stop();
    EXPECT_FALSE(thread->IsRunning());
    EXPECT_GE(window.exitTimeMs.load(), 0);
}

INSTANTIATE_TEST_SUITE_P(Programs, ScanThreadWait, ::testing::ValuesIn(kScanCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The serial read under way still runs to its time-out; the retries after it are not sent.
TEST(ScanThreadShutdown, StoppingTheLinkFirstEndsAPollInFlightWithoutItsRetries) {
    CWindowOnSim t(SimTransport::Rtu);
    ASSERT_TRUE(t.started);
    t.link.linkSettings.responseTimeout = 3000;
    ASSERT_TRUE(t.GoOnline());
    t.sim.sim.InjectFault({SimFaultKind::Silence, kDeviceFunction, -1});
    auto thread = StartScanThread(t.window, t.link);
    ASSERT_TRUE(thread);
    // The first poll is out and unanswered.
    ASSERT_TRUE(rstest::WaitUntil([&] { return t.sim.sim.CountRequests(kDeviceFunction) >= 4; }, "the first poll is out"));

    const auto start = std::chrono::steady_clock::now();
    thread->RequestStop();
    t.link.Disconnect();
    thread->Stop();
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    EXPECT_FALSE(thread->IsRunning());
    EXPECT_LT(ms, 2 * 3000);  // its retries would take three more time-outs
    EXPECT_EQ(4u, t.sim.sim.CountRequests(kDeviceFunction));
}

}  // namespace
