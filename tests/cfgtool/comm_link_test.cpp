// The transfer layer's device requests against the simulated RTU when two threads use the link at
// once, as the link-state polling thread and a firmware download do, beside a poll the device
// leaves unanswered, and over a slow network.
#include "rtu_fixture.h"

#include "cfgtool/device_commands.h"
#include "cfgtool/iap_download.h"
#include "cfgtool/param_transfer.h"
#include "link/answer_measure.h"
#include "link/plc_msg_scan_thread.h"
#include "support/machine_stall.h"
#include "support/wait_until.h"
#include "tests/cfgtool/device_configuration.h"
#include "tests/sim/sim_polls.h"
#include "tests/sim/sim_relay.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using cfgtest::RtuTest;

enum class Line { Tcp, Rtu };

class DeviceRequestsAtOnce : public RtuTest, public ::testing::WithParamInterface<Line> {
protected:
    void SetUp() override {
        RtuTest::SetUp();
        if (GetParam() == Line::Tcp) {
            UseTcp();
        } else {
            UseRtu();
        }
    }
};

// The firmware download's status read (user function 69, sub-function 22).
ModbusRequest UpdateStatusRequest() {
    ModbusRequest r;
    r.kind = kKindDeviceRequest;
    r.start = 22;
    r.data[0] = 0x45;
    r.data[1] = 22;
    r.data[2] = 0;
    r.quantity = 3;
    r.quantity2 = 6;
    return r;
}

// The poller's thread, stopped and joined on every way out of the test.
struct Poller {
    std::atomic<bool> stop{false};
    std::atomic<int> polls{0};
    std::atomic<int> wrongReplies{0};
    std::atomic<int> timedOut{0};
    std::atomic<bool> stalled{false};
    std::thread thread;
    ~Poller() {
        stop.store(true);
        if (thread.joinable()) thread.join();
    }
};

// A request the device did not answer in time says nothing of whose reply a thread was handed: on
// a loaded machine it is load, and the request is sent again (the poll's next round does).
bool TimedOut(const ModbusRequest& r) { return r.result == kLinkTimeout; }

// Each thread gets the reply of its own request. The poller runs beside the download, up to two
// polls a round, so that their requests meet at the link lock; and the download looks at its
// reply only once the poller has been through the link since: a reply handed back in the link's
// buffer would by then be the poll's. A time-out is counted apart, never as a crossed reply.
TEST_P(DeviceRequestsAtOnce, EachThreadKeepsItsOwnReply) {
    constexpr int kRounds = 150;
    // Time-outs of one round's read in a row before the test gives up on the machine's load.
    constexpr int kTimeOutsInARow = 3;
    std::atomic<int> rounds{0};
    std::atomic<int> awaited{-1};  // the poll count the download waits to see passed
    Poller poller;
    poller.thread = std::thread([&] {
        auto mayPoll = [&] {
            const int n = poller.polls.load();
            return poller.stop.load() || n < 2 * (rounds.load() + 1) || awaited.load() >= n;
        };
        while (!poller.stop.load()) {
            if (!rstest::WaitUntil(mayPoll, "the download's next round")) {
                poller.stalled.store(true);
                return;
            }
            if (poller.stop.load()) return;
            ModbusRequest r;
            {
                // As the polling thread builds it: under the lock, since a connect writes the
                // link's settings.
                CLinkLock lock(link);
                link.BuildDeviceRequest(r, kReqRunStatus);
            }
            ModbusReply reply;
            const bool sent = SendDeviceRequest(r, 0, &reply);
            const uint8_t* pdu = reply.pdu;
            if (!sent && TimedOut(r)) {
                ++poller.timedOut;
            } else if (!sent || reply.length != 26 || pdu[0] != 0x45 || pdu[1] != 2 || pdu[3] != 8) {
                ++poller.wrongReplies;
            }
            ++poller.polls;
        }
    });
    int wrong = 0;
    int timedOut = 0;
    for (int round = 0; round < kRounds; ++round) {
        ModbusRequest r;
        ModbusReply reply;
        bool sent = false;
        for (int inARow = 0; inARow < kTimeOutsInARow; ++inARow) {
            r = UpdateStatusRequest();
            sent = SendDeviceRequest(r, 0, &reply);
            if (sent || !TimedOut(r)) break;
            ++timedOut;
        }
        ASSERT_TRUE(sent || !TimedOut(r)) << "round " << round << ": the device's reply did not come in time "
                                          << kTimeOutsInARow << " times in a row (a loaded machine, not a crossed reply)";
        const int seen = poller.polls.load();
        awaited.store(seen);
        ASSERT_TRUE(rstest::WaitUntil([&] { return poller.polls.load() > seen; }, "a poll after the read"));
        if (!sent || reply.length != 6 || reply.pdu[0] != 0x45 || reply.pdu[1] != 22) ++wrong;
        ++rounds;
    }
    poller.stop.store(true);
    poller.thread.join();
    EXPECT_FALSE(poller.stalled.load());
    EXPECT_EQ(wrong, 0) << "crossed replies of " << kRounds << " update status reads (" << timedOut
                        << " reads and " << poller.timedOut.load() << " polls timed out and were sent again)";
    EXPECT_EQ(poller.wrongReplies.load(), 0) << "crossed replies of " << poller.polls.load() << " polls ("
                                             << poller.timedOut.load() << " timed out)";
}

INSTANTIATE_TEST_SUITE_P(Lines, DeviceRequestsAtOnce, ::testing::Values(Line::Tcp, Line::Rtu),
                         [](const ::testing::TestParamInfo<Line>& info) {
                             return std::string(info.param == Line::Tcp ? "Tcp" : "Rtu");
                         });

// The polling thread of a window that is online and lets the tool's requests go first; it counts
// the polls answered and the link failures the thread reports.
class OnlineScanHost : public IScanHost {
public:
    void PostCommand(int command, int value) override {
        if (command == kCmdControllerStateConfig && value == kScanStateAlive) ++answered;
        if (command == kCmdLinkFailedConfig) ++failed;
    }
    bool IsOnline() override { return true; }
    bool IsLinkWanted() override { return ::IsLinkWanted(); }

    std::atomic<int> answered{0};
    std::atomic<int> failed{0};
};

// The polling thread as the window runs it, stopped and joined on every way out of the test.
struct Polling {
    OnlineScanHost host;
    std::unique_ptr<CPlcMsgScanThread> thread;
    ~Polling() {
        SetPollingThread(nullptr);
        if (thread) thread->Stop();
    }
};

class ToolRequests : public RtuTest {
protected:
    void SetUp() override {
        RtuTest::SetUp();
        UseTcp();
    }
};

// A poll that finds a tool's request waiting for the link gives way: when the tool's transfer lets
// go of the link, with the polling thread and a request of the tool both waiting for it, the
// device's next request is the tool's, whichever thread takes the link first.
TEST_F(ToolRequests, APollGivesWayToARequestThatWaits) {
    constexpr int kRounds = 5;
    {
        CLinkLock lock(link);
        ASSERT_TRUE(link.Connect());
    }
    Polling polling;
    polling.thread = StartScanThread(polling.host, link);
    ASSERT_TRUE(polling.thread);
    SetPollingThread(polling.thread.get());
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        uint64_t next = 0;
        std::thread tool;
        std::atomic<bool> read{false};
        bool wanted = false;
        {
            // A transfer of the tool holds the link while the polling thread's next poll comes due.
            CLinkLock transfer(link);
            ASSERT_TRUE(rstest::WaitUntil([&] { return link.GetLockWaiters() == 1; }, "a poll waits for the link"));
            tool = std::thread([&read] {
                char text[kVersionTextSize];
                read.store(ReadVersionText(0, text));
            });
            wanted = bool(rstest::WaitUntil([] { return IsLinkWanted(); }, "the tool's request waits for the link"));
            sim.RequestsSince(&next);
        }
        tool.join();
        ASSERT_TRUE(wanted);
        EXPECT_TRUE(read.load());
        const std::vector<SimRequest> after = sim.RequestsSince(&next);
        ASSERT_FALSE(after.empty());
        EXPECT_FALSE(IsRunStatusRead(after.front())) << "a poll went out while the tool's request waited";
    }
    EXPECT_EQ(polling.host.failed.load(), 0);
}

// A poll the device leaves unanswered holds up no request of the tool: once it has waited longer
// than a device that answers would, it is cut short, and the request goes out on the link
// connected again.
TEST_F(ToolRequests, DoNotWaitOutAPollTheDeviceLeavesUnanswered) {
    constexpr int kResponseTimeoutMs = 3000;
    link.linkSettings.responseTimeout = kResponseTimeoutMs;
    {
        CLinkLock lock(link);
        ASSERT_TRUE(link.Connect());
    }
    sim.ClearLog();
    SimFault silent;
    silent.kind = SimFaultKind::Silence;
    silent.function = 69;
    silent.count = 1;
    sim.InjectFault(silent);
    Polling polling;
    polling.thread = StartScanThread(polling.host, link);
    ASSERT_TRUE(polling.thread);
    SetPollingThread(polling.thread.get());
    ASSERT_TRUE(rstest::WaitUntil([&] { return sim.CountRequests(69) >= 1; }, "a poll waits on the device"));

    const auto start = std::chrono::steady_clock::now();
    char text[kVersionTextSize];
    const bool read = ReadVersionText(0, text);
    const auto took =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    EXPECT_TRUE(read);
    EXPECT_STREQ(text, "{\"rom\":\"1.0.3\"}");
    EXPECT_LT(took, kResponseTimeoutMs / 2) << "the request waited out the unanswered poll";
}

// The link's events as the window would get them, from whichever thread sends them.
class LinkEvents : public cfgtest::RecordingHost {
public:
    void PostLinkEvent(int, int value, const wxString&) override {
        std::lock_guard<std::mutex> lock(mutex_);
        values_.push_back(value);
    }
    int Count(int value) {
        std::lock_guard<std::mutex> lock(mutex_);
        int n = 0;
        for (int v : values_) n += v == value;
        return n;
    }

private:
    std::mutex mutex_;
    std::vector<int> values_;
};

// A device reached over a slow network (a cellular line): its replies take the relay's time on
// their way back. The link is connected and the polling thread runs, as in a window that is
// online.
class RelayedDevice : public RtuTest {
protected:
    // With every reply held delayMs, or as rule says.
    void StartOnline(int delayMs, CSimDelayRelay::DelayRule rule = {}) {
        UseTcp();
        relay.SetDelayRule(std::move(rule));
        ASSERT_TRUE(relay.Start(tcp.Port(), delayMs));
        link.linkSettings.tcpPort = static_cast<uint16_t>(relay.Port());
        link.linkSettings.responseTimeout = 3000;  // what a user sets for such a device
        link.SetHost(&events);
        {
            CLinkLock lock(link);
            ASSERT_TRUE(link.Connect());
        }
        polling.thread = StartScanThread(polling.host, link);
        ASSERT_TRUE(polling.thread);
        SetPollingThread(polling.thread.get());
        ASSERT_TRUE(rstest::WaitUntil([&] { return polling.host.answered.load() > 0; }, "a poll is answered"));
    }
    void TearDown() override {
        WaitIapDownload();
        SetPollingThread(nullptr);
        if (polling.thread) polling.thread->Stop();
        RtuTest::TearDown();
        relay.Stop();
    }
    // Waits for the next poll to reach the device; its time, or -1. *next then marks the requests
    // after it.
    int64_t WaitForAPoll(uint64_t* next) {
        const int64_t ms = WaitForPoll(sim, next, rstest::kWaitDeadline);
        EXPECT_GE(ms, 0) << "no poll reached the device";
        return ms;
    }
    // A firmware download of blocks through the download thread, polls counted meanwhile: it
    // lands whole and says so.
    void DownloadFirmware(size_t blocks, uint64_t* pollsMeanwhile = nullptr) {
        ByteVector image(blocks * kIapBlockSize);
        for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 7 + 1);
        ByteVector sent = image;
        uint64_t next = 0;
        sim.RequestsSince(&next);
        ASSERT_TRUE(StartIapDownload(sent));
        ASSERT_TRUE(rstest::WaitUntil([] { return !IsIapDownloadRunning(); }, "the firmware download ends",
                                      rstest::Scaled(std::chrono::seconds(120))));
        if (pollsMeanwhile) {
            *pollsMeanwhile = 0;
            for (const SimRequest& r : sim.RequestsSince(&next)) *pollsMeanwhile += IsRunStatusRead(r);
        }
        WaitIapDownload();
        wxLog::FlushActive();  // the download thread's lines wait for the main thread
        ASSERT_FALSE(log.lines.empty());
        EXPECT_EQ(log.lines.back(), "Iap download ok!");
        EXPECT_EQ(rtu.With([](SimRtuState& s) { return s.iap.flash; }), image);
    }
    // Neither a reconnect nor a link reported down or silent since the set-up.
    void ExpectTheLinkHeld() {
        EXPECT_EQ(relay.Connections(), 1) << "the link was opened again";
        EXPECT_EQ(events.Count(kLinkEventDown), 0) << "the link was reported down";
        EXPECT_EQ(events.Count(kLinkEventNoAnswer), 0) << "the device was reported silent";
        EXPECT_EQ(polling.host.failed.load(), 0) << "the polling reported the link failed";
    }

    CSimDelayRelay relay;
    LinkEvents events;
    Polling polling;
};

class SlowNetwork : public RelayedDevice, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        RtuTest::SetUp();
        StartOnline(GetParam());
    }
};

// A firmware download and Read all go through beside the polling, on the link opened once: a
// request waits for a poll it meets rather than cut it short, and no poll fails.
TEST_P(SlowNetwork, FirmwareAndReadAllGoThroughOnTheLinkOpenedOnce) {
    const int pollsBefore = polling.host.answered.load();
    ASSERT_NO_FATAL_FAILURE(DownloadFirmware(2));
    // Quiet while the download's requests were answered, the polling goes on after it.
    EXPECT_TRUE(rstest::WaitUntil([&] { return polling.host.answered.load() > pollsBefore; },
                                  "a poll after the download"));

    // The small machine type: its few parameter reads keep the test short on the slow line.
    const ConfigImage device = cfgtest::DeviceOwnConfiguration();
    cfgtest::DeviceHolds(rtu, "Tavik52Lite", device);
    OpenDoc("Tavik52Lite");
    EXPECT_FALSE(ReadAllDeviceParams()) << "Read all failed";
    EXPECT_TRUE(GetConfigImage() == device);
    ExpectTheLinkHeld();
}

// A request of the tool that finds a poll under way waits for its answer, no longer: the device
// gets the tool's request as soon as the poll's reply is back, and nothing before it.
TEST_P(SlowNetwork, ARequestWaitsForThePollUnderWayNoLongerThanItsAnswer) {
    const int delayMs = GetParam();
    const auto slack = rstest::Scaled(std::chrono::milliseconds(250)).count();
    constexpr int kRounds = 2;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        uint64_t next = 0;
        const int64_t pollMs = WaitForAPoll(&next);
        ASSERT_GE(pollMs, 0);
        char text[kVersionTextSize];
        EXPECT_TRUE(ReadVersionText(0, text));
        EXPECT_STREQ(text, "{\"rom\":\"1.0.3\"}");
        const std::vector<SimRequest> after = sim.RequestsSince(&next);
        ASSERT_FALSE(after.empty());
        EXPECT_FALSE(IsRunStatusRead(after.front())) << "the device got another poll first";
        EXPECT_LE(after.front().timeMs - pollMs, delayMs + slack)
            << "the request waited longer than the poll's answer took";
    }
    ExpectTheLinkHeld();
}

// A device that answered slowly and then left a poll unanswered: a request of the tool cuts the
// poll short once it has waited clearly longer than the device's answers took, not before twice
// that, and not as late as the poll's own time-out.
TEST_P(SlowNetwork, ARequestCutsShortAPollLeftUnansweredByTheDevicesOwnMeasure) {
    const int delayMs = GetParam();
    const auto slack = rstest::Scaled(std::chrono::milliseconds(250)).count();
    rstest::MachineStall machine;
    sim.InjectFault({SimFaultKind::Silence, 69, 1});  // the next poll
    uint64_t next = 0;
    const int64_t pollMs = WaitForAPoll(&next);
    ASSERT_GE(pollMs, 0);
    // The device's measure as the request finds it: every answer before the silent poll counts
    // (on a loaded machine the last ones came slower than those before).
    const int silentMs = CToolLinkLock::SilentPollMs(link.SlowestRecentAnswerMs());
    // What the poll itself waits: the link's response time-out.
    ASSERT_LT(silentMs, link.linkSettings.responseTimeout) << "a cut no sooner than the poll's own time-out";
    char text[kVersionTextSize];
    EXPECT_TRUE(ReadVersionText(0, text));
    const std::vector<SimRequest> after = sim.RequestsSince(&next);
    ASSERT_FALSE(after.empty());
    const int64_t waited = after.front().timeMs - pollMs;
    EXPECT_GE(waited, 2 * delayMs) << "the poll was cut short before the device's own pace";
    // Time a loaded machine kept the threads from running is no wait of the link's.
    EXPECT_LE(waited, silentMs + slack + machine.StalledMs(pollMs, after.front().timeMs))
        << "the request waited out the unanswered poll";
    EXPECT_EQ(relay.Connections(), 2);
}

INSTANTIATE_TEST_SUITE_P(Delays, SlowNetwork, ::testing::Values(600, 1000),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "ms";
                         });

// A poll cut short as unanswered teaches the link the device's pace: after the reconnect it
// brings, the next poll is given longer than the cut one waited, by so wide a margin that a device
// that was only slow (its run status 900 ms the first time it is slow, everything else at once)
// loses one poll at most.
TEST_F(RelayedDevice, APollCutShortTeachesTheNextOneToWaitLonger) {
    constexpr int kSlowMs = 900;
    std::atomic<bool> slowNext{false};
    StartOnline(0, [&](const std::vector<uint8_t>& frame) {
        return IsRunStatusTcpFrame(frame) && slowNext.exchange(false) ? kSlowMs : 0;
    });
    if (HasFatalFailure()) return;

    rstest::MachineStall machine;
    char text[kVersionTextSize];
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("slow poll " + std::to_string(round + 1));
        slowNext.store(true);
        uint64_t next = 0;
        const int64_t pollMs = WaitForPoll(sim, &next, rstest::kWaitDeadline);
        ASSERT_GE(pollMs, 0) << "no poll reached the device";
        // What the request gives the poll under way before it counts as unanswered.
        const int silentMs = CToolLinkLock::SilentPollMs(link.SlowestRecentAnswerMs());
        EXPECT_TRUE(ReadVersionText(0, text));
        const std::vector<SimRequest> after = sim.RequestsSince(&next);
        ASSERT_FALSE(after.empty());
        const int64_t waited = after.front().timeMs - pollMs;
        // How long a loaded machine kept every thread from running meanwhile: the slow reply may
        // reach the link that much later than the device's pace.
        const int64_t stalledMs = machine.StalledMs(pollMs, after.front().timeMs);
        if (round == 0) {
            // Nothing slower had come: the poll counts as unanswered.
            ASSERT_EQ(relay.Connections(), 2) << "the slow poll was not cut short";
            EXPECT_GT(CToolLinkLock::SilentPollMs(link.SlowestRecentAnswerMs()) + stalledMs, waited)
                << "the next poll is cut no later than the last one was";
        } else if (relay.Connections() != 2) {
            // Given longer than its reply takes, it is cut again only when the machine held the
            // reply back past that.
            EXPECT_GE(stalledMs, silentMs - kSlowMs) << "the slow poll was cut short again (given " << silentMs << " ms)";
        }
    }
    EXPECT_EQ(polling.host.failed.load(), 0);
}

// A device whose run status comes slowly (900 ms) and everything else at once: after a burst of
// quick answers (a transfer's), a request of the tool that meets a poll under way waits for it
// rather than cut it short, since the device's slow answers are remembered beyond the last few.
TEST_F(RelayedDevice, ASlowPollAfterABurstOfQuickAnswersIsNotCutShort) {
    constexpr int kBurst = 3 * CAnswerMeasure::kRecent;
    StartOnline(0, [](const std::vector<uint8_t>& frame) { return IsRunStatusTcpFrame(frame) ? 900 : 0; });
    if (HasFatalFailure()) return;
    char text[kVersionTextSize];
    for (int i = 0; i < kBurst; ++i) ASSERT_TRUE(ReadVersionText(0, text));

    uint64_t next = 0;
    ASSERT_GE(WaitForPoll(sim, &next, rstest::kWaitDeadline), 0) << "no poll reached the device";
    EXPECT_TRUE(ReadVersionText(0, text));
    EXPECT_EQ(relay.Connections(), 1) << "the slow poll was cut short";
    EXPECT_EQ(polling.host.failed.load(), 0);
}

// A jittery line, as a cellular one is: replies between 30 ms and a second, in three shapes.
struct JitterCase {
    const char* name;
    std::function<CSimDelayRelay::DelayRule()> rule;
    size_t blocks;    // of the firmware download: fewer where every reply is slow, for the test's time
    int slowestMs;    // the slowest reply the relay holds
};
void PrintTo(const JitterCase& c, std::ostream* out) { *out << c.name; }

const JitterCase kJitterCases[] = {
    {"EverySecondPoll900ms", [] { return CSimDelayRelay::EverySecondPollReply(900, 30); }, 100, 900},
    {"OneIn20At900ms", [] { return CSimDelayRelay::RandomSlowReplies(5, 900, 30, 20261216); }, 100, 900},
    {"Uniform300To1000ms", [] { return CSimDelayRelay::UniformReplies(300, 1000, 72); }, 24, 1000},
};

class JitteryLine : public RelayedDevice, public ::testing::WithParamInterface<JitterCase> {
protected:
    void SetUp() override {
        RtuTest::SetUp();
        StartOnline(0, GetParam().rule());
        // A few rounds of the polling: the line has shown its pace.
        ASSERT_TRUE(rstest::WaitUntil([&] { return polling.host.answered.load() >= 3; }, "three polls answered"));
    }
};

// A firmware download keeps the link and the device shown: its answered requests show the device
// alive, so the polling sends nothing beside them (a poll under way as it begins aside), and a
// poll the download meets is not cut short however the line jitters. After it, its burst of quick
// answers hides none of the line's slow ones: a request of the tool that meets one of the next two
// polls (one of them slow where every second poll is) waits for it rather than cut it short.
TEST_P(JitteryLine, AFirmwareDownloadKeepsTheLinkAndTheDeviceShown) {
    uint64_t polls = 0;
    ASSERT_NO_FATAL_FAILURE(DownloadFirmware(GetParam().blocks, &polls));
    EXPECT_LE(polls, 2u) << "the polling went on beside the download";
    char text[kVersionTextSize];
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("poll " + std::to_string(round + 1) + " after the download");
        uint64_t next = 0;
        ASSERT_GE(WaitForAPoll(&next), 0);
        EXPECT_TRUE(ReadVersionText(0, text));
    }
    ExpectTheLinkHeld();
}

// A device that stops answering on such a line is still told within the bounds of a steady one: a
// request of the tool cuts an unanswered poll short after twice the line's own slowest answer and
// a margin, the close ends the polling within about half a second, and going offline cuts a
// request in flight at once.
TEST_P(JitteryLine, AFrozenDeviceIsStillToldInTime) {
    const auto slack = rstest::Scaled(std::chrono::milliseconds(250)).count();
    const int lineMs = GetParam().slowestMs + 100;  // the relay's hold and the device's own time
    sim.InjectFault({SimFaultKind::Silence, 69, 1});  // the next poll
    uint64_t next = 0;
    const int64_t pollMs = WaitForAPoll(&next);
    ASSERT_GE(pollMs, 0);
    const int silentMs = CToolLinkLock::SilentPollMs(link.SlowestRecentAnswerMs());
    EXPECT_LE(silentMs, CToolLinkLock::SilentPollMs(lineMs)) << "the line's pace taken as slower than it is";
    char text[kVersionTextSize];
    EXPECT_TRUE(ReadVersionText(0, text));
    std::vector<SimRequest> after = sim.RequestsSince(&next);
    ASSERT_FALSE(after.empty());
    EXPECT_LE(after.front().timeMs - pollMs, silentMs + slack) << "the request waited out the unanswered poll";

    // Frozen: every request left unanswered.
    sim.InjectFault({SimFaultKind::Silence, -1, -1});
    ASSERT_GE(WaitForAPoll(&next), 0);
    // The close, as the window stops its polling.
    CPlcMsgScanThread& thread = *polling.thread;
    auto start = std::chrono::steady_clock::now();
    thread.RequestStop();
    CutShortWhile([&thread] { return thread.IsRunning(); }, [&thread] { thread.CutPollShort(0); });
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, rstest::Scaled(std::chrono::milliseconds(560))) << "the close waited on the frozen device";
    // Off line with a request of the tool in flight (a connect's first one).
    std::thread tool([&] { ReadVersionText(0, text); });
    const bool inFlight =
        bool(rstest::WaitUntil([&] { return !sim.RequestsSince(&next).empty(); }, "a request in flight"));
    start = std::chrono::steady_clock::now();
    {
        CToolLinkLock lock(link, CToolLinkLock::kCutAny);
        link.Stop();
    }
    took = std::chrono::steady_clock::now() - start;
    tool.join();
    ASSERT_TRUE(inFlight);
    EXPECT_LT(took, rstest::Scaled(std::chrono::milliseconds(100))) << "Off line waited on the frozen device";
}

INSTANTIATE_TEST_SUITE_P(Shapes, JitteryLine, ::testing::ValuesIn(kJitterCases),
                         [](const ::testing::TestParamInfo<JitterCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
