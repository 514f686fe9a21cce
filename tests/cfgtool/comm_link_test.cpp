// The transfer layer's device requests against the simulated RTU when two threads use the link at
// once, as the link-state polling thread and a firmware download do, beside a poll the device
// leaves unanswered, and over a slow network.
#include "rtu_fixture.h"

#include "cfgtool/device_commands.h"
#include "cfgtool/iap_download.h"
#include "cfgtool/param_transfer.h"
#include "link/plc_msg_scan_thread.h"
#include "support/wait_until.h"
#include "tests/cfgtool/device_configuration.h"
#include "tests/sim/sim_relay.h"

#include <atomic>
#include <chrono>
#include <mutex>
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
    std::atomic<bool> stalled{false};
    std::thread thread;
    ~Poller() {
        stop.store(true);
        if (thread.joinable()) thread.join();
    }
};

// Each thread gets the reply of its own request. The poller runs beside the download, up to two
// polls a round, so that their requests meet at the link lock; and the download looks at its
// reply only once the poller has been through the link since: a reply handed back in the link's
// buffer would by then be the poll's.
TEST_P(DeviceRequestsAtOnce, EachThreadKeepsItsOwnReply) {
    constexpr int kRounds = 150;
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
            if (!sent || reply.length != 26 || pdu[0] != 0x45 || pdu[1] != 2 || pdu[3] != 8) ++poller.wrongReplies;
            ++poller.polls;
        }
    });
    int wrong = 0;
    for (int round = 0; round < kRounds; ++round) {
        ModbusRequest r = UpdateStatusRequest();
        ModbusReply reply;
        ASSERT_TRUE(SendDeviceRequest(r, 0, &reply)) << "round " << round << ", result " << int(r.result);
        const int seen = poller.polls.load();
        awaited.store(seen);
        ASSERT_TRUE(rstest::WaitUntil([&] { return poller.polls.load() > seen; }, "a poll after the read"));
        if (reply.length != 6 || reply.pdu[0] != 0x45 || reply.pdu[1] != 22) ++wrong;
        ++rounds;
    }
    poller.stop.store(true);
    poller.thread.join();
    EXPECT_FALSE(poller.stalled.load());
    EXPECT_EQ(wrong, 0) << "of " << kRounds << " update status reads";
    EXPECT_EQ(poller.wrongReplies.load(), 0) << "of " << poller.polls.load() << " polls";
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

bool IsRunStatusRead(const SimRequest& r) { return r.pdu.size() >= 2 && r.pdu[0] == 69 && r.pdu[1] == 2; }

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

// A device reached over a slow network (a cellular line): every reply takes the parameter's
// milliseconds on its way back. The link is connected and the polling thread runs, as in a window
// that is online.
class SlowNetwork : public RtuTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        RtuTest::SetUp();
        UseTcp();
        ASSERT_TRUE(relay.Start(tcp.Port(), GetParam()));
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
        sim.RequestsSince(next);
        std::vector<SimRequest> seen;
        if (!rstest::WaitUntil(
                [&] {
                    for (SimRequest& r : sim.RequestsSince(next)) seen.push_back(std::move(r));
                    return !seen.empty() && IsRunStatusRead(seen.back());
                },
                "a poll reaches the device"))
            return -1;
        return seen.back().timeMs;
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

// A firmware download and Read all go through beside the polling, on the link opened once: the
// download's requests wait for the polls they meet rather than cut them short, and no poll fails.
TEST_P(SlowNetwork, FirmwareAndReadAllGoThroughOnTheLinkOpenedOnce) {
    ByteVector image(2 * kIapBlockSize);
    for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 7 + 1);
    ByteVector sent = image;
    const int pollsBefore = polling.host.answered.load();
    ASSERT_TRUE(StartIapDownload(sent));
    ASSERT_TRUE(rstest::WaitUntil([] { return !IsIapDownloadRunning(); }, "the firmware download ends",
                                  rstest::Scaled(std::chrono::seconds(60))));
    WaitIapDownload();
    wxLog::FlushActive();  // the download thread's lines wait for the main thread
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines.back(), "Iap download ok!");
    EXPECT_EQ(rtu.With([](SimRtuState& s) { return s.iap.flash; }), image);
    EXPECT_GT(polling.host.answered.load(), pollsBefore) << "no poll met the download";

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
    const int silentMs = CToolLinkLock::SilentPollMs(link.SlowestRecentAnswerMs());
    // What the poll itself waits on Modbus TCP: the time-out's whole seconds and one more.
    constexpr int kPollWaitMs = 4000;
    ASSERT_LT(silentMs, kPollWaitMs) << "a cut no sooner than the poll's own time-out";
    SimFault silent;
    silent.kind = SimFaultKind::Silence;
    silent.function = 69;
    silent.count = 1;
    sim.InjectFault(silent);
    uint64_t next = 0;
    const int64_t pollMs = WaitForAPoll(&next);
    ASSERT_GE(pollMs, 0);
    char text[kVersionTextSize];
    EXPECT_TRUE(ReadVersionText(0, text));
    const std::vector<SimRequest> after = sim.RequestsSince(&next);
    ASSERT_FALSE(after.empty());
    const int64_t waited = after.front().timeMs - pollMs;
    EXPECT_GE(waited, 2 * delayMs) << "the poll was cut short before the device's own pace";
    EXPECT_LE(waited, silentMs + slack) << "the request waited out the unanswered poll";
    EXPECT_EQ(relay.Connections(), 2);
}

INSTANTIATE_TEST_SUITE_P(Delays, SlowNetwork, ::testing::Values(600, 1000),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "ms";
                         });

}  // namespace
