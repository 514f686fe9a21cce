// The transfer layer's device requests against the simulated RTU when two threads use the link at
// once, as the link-state polling thread and a firmware download do, and beside a poll the device
// leaves unanswered.
#include "rtu_fixture.h"

#include "cfgtool/device_commands.h"
#include "link/plc_msg_scan_thread.h"
#include "support/wait_until.h"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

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

// The polling thread of a window that is online and lets the tool's requests go first.
class OnlineScanHost : public IScanHost {
public:
    void PostCommand(int, int) override {}
    bool IsOnline() override { return true; }
    bool IsLinkWanted() override { return ::IsLinkWanted(); }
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

}  // namespace
