// The monitor thread: a round of reads mirrors the simulated controller's memory into the memory
// image, failures are counted and reported, and the wait while the link is down follows the
// window's flags (run on a virtual clock).
#include "link/rs232_debug_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

#include "base/text.h"
#include "link/plc_msg_scan_thread.h"
#include "tests/link/scan_test_host.h"

namespace {

constexpr int kMemoryRead = 65;

class MonitorOnSim : public ::testing::Test {
protected:
    MonitorOnSim() {
        // Scattered bytes and a run longer than one read.
        memory.Use(7, 1);
        memory.Use(100, 2);
        memory.Use(2000, 4);
        memory.Use(2500, 300);
    }
    // Fills the controller's data area with random bytes and answers them.
    std::vector<uint8_t> FillControllerMemory() {
        std::vector<uint8_t> bytes(memory.Size());
        std::mt19937 random(7);
        for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
        t.plc.SetAreaBytes(kAreaData, 0, bytes);
        return bytes;
    }
    void StopMonitoring() {
        t.window.debugging = false;
        ASSERT_TRUE(t.window.Pump([&] { return !thread->IsRunning(); }, 5000));
        thread.reset();
    }

    // On a pseudo-terminal: its response time-out counts in milliseconds.
    CWindowOnSim t{SimTransport::Rtu};
    CTestLinkMemory memory{t.link};
    std::unique_ptr<CRs232DebugThread> thread;  // joined before the link goes
};

TEST_F(MonitorOnSim, ARoundMirrorsTheControllerMemoryAndPostsOneCycleEvent) {
    ASSERT_TRUE(t.started);
    const std::vector<uint8_t> expected = FillControllerMemory();
    ASSERT_TRUE(t.GoOnline());
    t.window.debugging = true;
    t.window.onCommand = [&](const PostedCommand& c) {
        if (c.command == kCmdMonitorCycle) t.window.debugging = false;
    };
    thread = StartDebugThread(t.link, t.window);
    ASSERT_TRUE(thread);
    ASSERT_TRUE(t.window.Pump([&] { return t.window.Count(kCmdMonitorCycle, 0) >= 1; }, 5000));
    StopMonitoring();

    const size_t reads = t.link.GetMonitorRequests().size();
    ASSERT_GT(reads, 1u);
    // One cycle event for each round completed: the first read of the next round has been sent.
    const size_t sent = t.sim.sim.CountRequests(kMemoryRead);
    EXPECT_EQ(static_cast<int>((sent - 1) / reads), t.window.Count(kCmdMonitorCycle, 0));
    EXPECT_EQ(0, t.window.Count(kCmdLinkFailedIde, kLinkFailedNotice));

    const std::vector<uint8_t> live = memory.Live();
    int mirrored = 0;
    for (int i = 0; i < memory.Size(); ++i) {
        if (!memory.used[i]) continue;
        ASSERT_EQ(expected[i], live[i]) << "byte " << i;
        ++mirrored;
    }
    EXPECT_GE(mirrored, 2 + 4 + 1);
}

TEST_F(MonitorOnSim, FailuresBeforeTheWindowGoesOfflineAreEachPostedAndCounted) {
    ASSERT_TRUE(t.started);
    t.link.linkSettings.responseTimeout = 100;
    ASSERT_TRUE(t.GoOnline());
    t.window.handlesLinkFailure = false;  // the window has not got round to the first 6073 yet
    // Three reads fail, each after its retry.
    t.sim.sim.InjectFault({SimFaultKind::Silence, kMemoryRead, 9});
    t.window.debugging = true;
    thread = StartDebugThread(t.link, t.window);
    ASSERT_TRUE(thread);
    ASSERT_TRUE(t.window.Pump([&] { return t.window.Count(kCmdMonitorCycle, 0) >= 1; }, 10000));
    StopMonitoring();

    EXPECT_EQ(3, t.window.Count(kCmdLinkFailedIde, kLinkFailedNotice));
    const auto lines = t.window.Lines();
    ASSERT_EQ(3u, lines.size());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(wxString::Format(U8("通讯超时,共发送:%d  错误包:%d"), i + 1, i + 1), lines[i].text);
}

TEST_F(MonitorOnSim, AnEmptyReadListSendsNothing) {
    ASSERT_TRUE(t.started);
    std::fill(memory.used.begin(), memory.used.end(), 0);
    ASSERT_TRUE(t.GoOnline());
    t.window.debugging = true;
    thread = StartDebugThread(t.link, t.window);
    ASSERT_TRUE(thread);
    t.window.PumpFor(300);
    StopMonitoring();
    EXPECT_EQ(0u, t.sim.sim.CountRequests(kMemoryRead));
    EXPECT_EQ(0, t.window.Count(kCmdMonitorCycle, 0));
}

TEST_F(MonitorOnSim, AThreadWaitingForTheLinkGetsItBetweenTwoReads) {
    ASSERT_TRUE(t.started);
    ASSERT_TRUE(t.GoOnline());
    t.window.debugging = true;
    thread = StartDebugThread(t.link, t.window);
    ASSERT_TRUE(thread);
    ASSERT_TRUE(t.window.Pump([&] { return t.sim.sim.CountRequests(kMemoryRead) >= 3; }, 5000));
    // A command of the window: twenty run-status requests, each under the link lock, while the
    // monitor sends its reads back to back.
    std::atomic<int> done{0};
    std::thread command([&] {
        for (int i = 0; i < 20; ++i) {
            CLinkLock lock(t.link);
            ModbusRequest request;
            if (t.link.BuildDeviceRequest(request, kReqRunStatus) && t.link.SendRequest(request, 0)) ++done;
        }
    });
    const bool finished = t.window.Pump([&] { return done.load() == 20; }, 10000);
    command.join();
    EXPECT_TRUE(finished);
    const size_t reads = t.sim.sim.CountRequests(kMemoryRead);
    ASSERT_TRUE(t.window.Pump([&] { return t.sim.sim.CountRequests(kMemoryRead) > reads; }, 5000));
    StopMonitoring();
}

// The wait while the link is down, scripted on a virtual clock: flags as functions of the time,
// the expected message lines with the times they are written at.
struct WaitCase {
    const char* name;
    std::function<bool(int64_t)> online, debugging, typeMatches, locked;
    std::vector<std::pair<int64_t, const char*>> lines;
};

class MonitorWait : public ::testing::TestWithParam<WaitCase> {};

TEST_P(MonitorWait, WritesTheWaitsLinesAtTheirTimes) {
    const WaitCase& c = GetParam();
    CVirtualClock clock;
    CScopedClock scoped(&clock);
    CRS232 link;
    CFakeMainWindow window;
    window.onlineRule = c.online;
    window.debuggingRule = c.debugging;
    window.typeRule = c.typeMatches;
    window.lockRule = c.locked;
    auto thread = StartDebugThread(link, window);
    ASSERT_TRUE(thread);
    ASSERT_TRUE(window.Pump([&] { return !thread->IsRunning(); }, 10000));
    thread.reset();

    const auto lines = window.Lines();
    ASSERT_EQ(c.lines.size(), lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(c.lines[i].first, lines[i].timeMs) << i;
        EXPECT_EQ(wxString::FromUTF8(c.lines[i].second), lines[i].text) << i;
    }
    EXPECT_TRUE(window.Handled().empty());
}

auto Before(int64_t t) {
    return [t](int64_t now) { return now < t; };
}
auto From(int64_t t) {
    return [t](int64_t now) { return now >= t; };
}

const WaitCase kWaitCases[] = {
    {"OtherTypeThenLockedThenResumed",
     From(3000), Before(12000), From(7000), Before(11000),
     {{0, "通讯断线.."},
      {2000, "通讯断线.."},
      {3000, "通讯恢复.."},
      {3000, "PLC型号不匹配..."},
      {4000, "PLC型号不匹配..."},
      {6000, "PLC型号不匹配..."},
      {8000, "PLC加锁状态，在线监控功能受限制。"},
      {10000, "PLC加锁状态，在线监控功能受限制。"},
      {11000, "在线监控功能恢复.."}}},
    {"MonitoringSwitchedOffWhileDown",
     Before(0), Before(5000), From(0), Before(0),
     {{0, "通讯断线.."}, {2000, "通讯断线.."}, {4000, "通讯断线.."}, {5000, "Exit OnLine Mode.."}}},
    {"LinkBackWithTheRightController",
     From(500), Before(1000), From(0), Before(0),
     {{0, "通讯断线.."}, {500, "通讯恢复.."}, {500, "在线监控功能恢复.."}}},
};

INSTANTIATE_TEST_SUITE_P(Scripts, MonitorWait, ::testing::ValuesIn(kWaitCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
