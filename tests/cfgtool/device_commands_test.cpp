// Device commands against the simulated RTU: RUN/STOP and its polls, reset, the state
// parameters, version texts, SOE records, the time texts and the connected-device state.
#include "rtu_fixture.h"

#include "base/clock.h"
#include "base/text.h"
#include "cfgtool/app_settings.h"
#include "cfgtool/device_commands.h"
#include "cfgtool/device_files.h"
#include "support/wait_until.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using cfgtest::RtuTest;

class DeviceCommands : public RtuTest {
protected:
    void SetUp() override {
        RtuTest::SetUp();
        UseTcp();
        OpenDoc("Tavik52");
    }
    // Run-status requests that followed the last RUN/STOP request.
    int PollsAfterSwitch() {
        int polls = -1;
        for (const auto& p : Received(69)) {
            if (p[1] == 3) polls = 0;
            else if (p[1] == 2 && polls >= 0) ++polls;
        }
        return polls;
    }
};

TEST_F(DeviceCommands, StopPollsUntilTheDeviceReportsIt) {
    const struct {
        const char* name;
        bool ignored;
        bool result;
        int polls;
    } cases[] = {{"device stops", false, true, 1}, {"device keeps running", true, false, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Connecting again reads the run state the device now has.
        link.Disconnect();
        rtu.With([&](SimRtuState& s) { return s.running = true, s.faults.stopIgnored = c.ignored, 0; });
        sim.ClearLog();
        EXPECT_EQ(SwitchDeviceRunMode(0), c.result);
        EXPECT_EQ(PollsAfterSwitch(), c.polls);
        EXPECT_EQ(host.busy.back(), "Swtching to StopMode, please wait...");
    }
}

// Both modes' texts come from the catalog, each branch with its own entry.
TEST_F(DeviceCommands, RunAndStopTextsFollowTheToolsLanguage) {
    rstest::ScopedToolkitLanguage toolkitLanguage;
    struct English {
        ~English() { InstallToolTranslations(kLanguageEnglish); }
    } english;
    ASSERT_TRUE(InstallToolTranslations(kLanguageChinese));
    rtu.With([](SimRtuState& s) { return s.running = true, s.faults.stopIgnored = true, 0; });
    EXPECT_FALSE(SwitchDeviceRunMode(0));
    EXPECT_EQ(host.busy.back(), U8("正在切换到停止模式，请稍候..."));
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines.back(), U8("设备没有切换到停止状态。"));
    EXPECT_TRUE(SwitchDeviceRunMode(1));
    EXPECT_EQ(host.busy.back(), U8("正在切换到运行模式，请稍候..."));
}

TEST_F(DeviceCommands, RunWhenAlreadyReportedNeedsNoPoll) {
    rtu.With([](SimRtuState& s) { return s.running = true, 0; });
    ASSERT_TRUE(link.Connect());
    sim.ClearLog();
    EXPECT_TRUE(SwitchDeviceRunMode(1));
    EXPECT_EQ(PollsAfterSwitch(), 0);
    EXPECT_FALSE(SwitchDeviceRunMode(2));
}

TEST_F(DeviceCommands, RefusedSwitchIsACommunicationProblem) {
    ASSERT_TRUE(link.Connect());
    sim.ClearLog();
    InjectException(69, 3, 4);  // the switch and its two retries
    EXPECT_FALSE(SwitchDeviceRunMode(0));
    EXPECT_EQ(Received(69).size(), 3u);
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines.back(), "Communication problem, check the serial port settings, the serial port connection.");
}

std::string Lines(const std::vector<wxString>& lines) {
    std::string text;
    for (const wxString& l : lines) text += l.ToStdString() + "\n";
    return text;
}

TEST_F(DeviceCommands, ResetFollowsOnlyASuccessfulStop) {
    EXPECT_TRUE(ResetDevice());
    EXPECT_EQ(rtu.With([](SimRtuState& s) { return s.resets; }), 1);
    link.Disconnect();
    rtu.With([](SimRtuState& s) { return s.running = true, s.faults.stopIgnored = true, 0; });
    log.lines.clear();
    EXPECT_FALSE(ResetDevice());
    EXPECT_EQ(rtu.With([](SimRtuState& s) { return s.resets; }), 1);
    EXPECT_EQ(Lines(log.lines), "The device did not switch to STOP.\nThe reset was not sent to the device.\n");
}

// A device that answers nothing: the link's failure is told once, and the log says that the reset
// was not sent; nothing after the handshake goes out.
TEST_F(DeviceCommands, AResetToAFrozenDeviceIsToldOnceAndSaysItWasNotSent) {
    link.Disconnect();
    SimFault frozen;
    frozen.kind = SimFaultKind::Silence;
    frozen.count = -1;
    sim.InjectFault(frozen);
    sim.ClearLog();
    host.errors.clear();
    log.lines.clear();
    EXPECT_FALSE(ResetDevice());
    size_t told = 0;
    for (const wxString& e : host.errors) told += e.StartsWith("Unable to open the Controller Remote Port") ? 1 : 0;
    EXPECT_EQ(told, 1u) << host.errors.size();
    EXPECT_EQ(Lines(log.lines), "The reset was not sent to the device.\n");
    EXPECT_EQ(rtu.With([](SimRtuState& s) { return s.resets; }), 0);
    // The handshake and its retry, nothing else.
    EXPECT_EQ(sim.RequestLog().size(), 2u);
}

// A link that notes, on the requesting thread, whether that thread kept the link from the answered
// switch to STOP through the reset request: it still holds the lock at the reset, and nobody took
// the lock in between. At the STOP it waits until the other thread of the test waits for the link,
// so that a competing request is ready whenever the link would be let go.
class CStopMarkingLink : public CRS232 {
public:
    CStopMarkingLink() : CRS232(LinkVariant::ConfigTool) {}
    ~CStopMarkingLink() override { Disconnect(); }
    void OnRequestDone(const ModbusRequest& request) override {
        CRS232::OnRequestDone(request);
        if (request.kind != kKindDeviceRequest) return;
        if (request.start == kDevRunStop && request.quantity == 0 && request.result == kLinkOk) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                stopped = true;
                takesAtStop = GetLinkLock().Takes();
                changed.notify_all();
            }
            competitorReady = rstest::WaitUntil([this] { return GetLockWaiters() > 0; }, "the other request waits");
        } else if (request.start == kDevPowerOnReset) {
            std::lock_guard<std::mutex> lock(mutex);
            resetSent = true;
            keptThrough = stopped && GetLinkLock().HeldByMe() && GetLinkLock().Takes() == takesAtStop;
        }
    }
    void Clear() {
        std::lock_guard<std::mutex> lock(mutex);
        stopped = resetSent = keptThrough = false;
        competitorReady = false;
    }
    std::mutex mutex;
    std::condition_variable changed;
    // Under mutex.
    bool stopped = false;
    uint64_t takesAtStop = 0;
    bool resetSent = false;
    bool keptThrough = false;
    // Written and read on the requesting thread.
    bool competitorReady = false;
};

// The reset holds the link from its switch to STOP through the reset request: another thread that
// waits for the link meanwhile, as the polling thread may, gets it only after the reset, never
// between the STOP and the reset. The other thread waits for the link from the answered STOP on;
// the reset is checked to have kept the lock throughout, whoever would win it if it were let go.
TEST_F(DeviceCommands, ResetHoldsTheLinkFromTheStopThroughTheReset) {
    CStopMarkingLink marking;
    UseLinkInstead(marking);
    struct Restore {
        CRS232* link;
        ~Restore() { SetCommLink(link); }
    } restore{&link};
    constexpr int kRounds = 16;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        rtu.With([](SimRtuState& s) { return s.running = true, 0; });
        marking.Clear();
        std::atomic<bool> done{false};
        std::thread other([&] {
            {
                std::unique_lock<std::mutex> lock(marking.mutex);
                if (!marking.changed.wait_for(lock, rstest::kWaitDeadline, [&] { return marking.stopped || done.load(); }) ||
                    !marking.stopped)
                    return;
            }
            CLinkLock lock(marking);
            char text[kVersionTextSize];
            ReadVersionText(0, text);
        });
        sim.ClearLog();
        const bool reset = ResetDevice();
        {
            std::lock_guard<std::mutex> lock(marking.mutex);
            done.store(true);
            marking.changed.notify_all();
        }
        other.join();
        ASSERT_TRUE(reset);
        {
            std::lock_guard<std::mutex> lock(marking.mutex);
            ASSERT_TRUE(marking.stopped && marking.resetSent);
            EXPECT_TRUE(marking.competitorReady);
            EXPECT_TRUE(marking.keptThrough) << "the link was let go between the STOP and the reset";
        }
        bool between = false;
        for (const SimBytes& p : Received(69)) {
            if (p[1] == kDevRunStop && p[2] == 0) between = true;
            if (p[1] == kDevPowerOnReset) between = false;
            EXPECT_FALSE(between && p[1] == 20) << "another thread's request between the STOP and the reset";
        }
    }
    EXPECT_EQ(rtu.With([](SimRtuState& s) { return s.resets; }), kRounds);
}

// The reset cuts another thread's request to a device that leaves it unanswered short, rather
// than waiting it out with its retries.
TEST_F(DeviceCommands, ResetCutsAnotherThreadsRequestShort) {
    link.linkSettings.responseTimeout = kSilentReadTimeoutMs;
    ASSERT_TRUE(link.Connect());
    bool reset = false;
    const BesideASilentRead r = TimeBesideASilentRead([&reset] { reset = ResetDevice(); });
    EXPECT_TRUE(reset);
    EXPECT_EQ(rtu.With([](SimRtuState& s) { return s.resets; }), 1);
    EXPECT_LT(r.took, rstest::Scaled(std::chrono::milliseconds(1500)))
        << r.took.count() << " ms; the read waits " << 4 * kSilentReadTimeoutMs << " ms";
    EXPECT_EQ(r.read, 0) << "the cut read reports the link gone";
}

TEST_F(DeviceCommands, StateParametersReachTheDevice) {
    ASSERT_TRUE(link.Connect());
    const struct {
        uint32_t id;
        bool (*read)(uint8_t*);
    } reads[] = {{kStateScanTime, ReadScanTime},
                 {kStatePowerVoltage, ReadPowerVoltage},
                 {kStateDeviceClock, ReadDeviceClock},
                 {kStateCommHwInfo, ReadCommHwInfo}};
    for (const auto& r : reads) {
        SCOPED_TRACE(r.id);
        uint8_t buffer[200] = {};
        ASSERT_TRUE(r.read(buffer));
        const auto expected = rtu.Param(r.id);
        ASSERT_EQ(expected.size(), CSimRtu::StateSize(r.id));
        EXPECT_EQ(std::memcmp(buffer, expected.data(), expected.size()), 0);
    }
    ASSERT_TRUE(SyncDeviceClockWithPc());
    const auto clock = rtu.With([](SimRtuState& s) { return s.clock; });
    ASSERT_EQ(clock.size(), 9u);
    EXPECT_EQ(clock[0], 1);
    EXPECT_EQ(clock[1] + 2000, wxDateTime::Now().GetYear());
    ASSERT_TRUE(StartDeviceNtpSync());
    EXPECT_EQ(rtu.With([](SimRtuState& s) { return s.ntpStarts; }), 1);
}

// After a cut poll took the link down (the link's abort, as the cut does), each state read and
// time synchronisation connects again, as every request of the tool does; a worker the user took
// the link from opens nothing.
TEST_F(DeviceCommands, StateRequestsConnectAgainAfterTheLinkWentDown) {
    const struct {
        const char* name;
        bool (*send)();
    } requests[] = {
        {"scan time", [] { uint8_t b[200]; return ReadScanTime(b); }},
        {"voltage", [] { uint8_t b[200]; return ReadPowerVoltage(b); }},
        {"device clock", [] { uint8_t b[200]; return ReadDeviceClock(b); }},
        {"communication hardware", [] { uint8_t b[200]; return ReadCommHwInfo(b); }},
        {"PC synchronisation", SyncDeviceClockWithPc},
        {"NTP synchronisation", StartDeviceNtpSync},
    };
    ASSERT_TRUE(link.Connect());
    const auto cut = [this] {
        const uint64_t connection = link.GetConnectionNumber();
        link.Abort();
        return rstest::WaitUntil([&] { return link.GetEndedConnection() == connection; }, "the link goes down");
    };
    for (const auto& r : requests) {
        SCOPED_TRACE(r.name);
        const uint64_t connection = link.GetConnectionNumber();
        ASSERT_TRUE(cut());
        EXPECT_TRUE(r.send());
        EXPECT_TRUE(link.IsLinked());
        EXPECT_GT(link.GetConnectionNumber(), connection);
    }

    const uint64_t closes = GetLinkCloseCount();
    ASSERT_TRUE(cut());
    CloseLinkForWorkers(kLinkClosedOffline);
    sim.ClearLog();
    {
        CLinkWorkerScope worker(closes);
        for (const auto& r : requests) {
            SCOPED_TRACE(r.name);
            EXPECT_FALSE(r.send());
        }
    }
    EXPECT_FALSE(link.IsLinked());
    EXPECT_EQ(sim.CountRequests(), 0u);
}

TEST_F(DeviceCommands, VersionTextsAreBoundedAndParsed) {
    char text[kVersionTextSize];
    ASSERT_TRUE(ReadVersionText(0, text));
    EXPECT_STREQ(text, "{\"rom\":\"1.0.3\"}");
    ASSERT_TRUE(ParseVersionText(text));
    EXPECT_EQ(FormatVersionText(), "{\n   \"rom\": \"1.0.3\"\n}");

    rtu.With([](SimRtuState& s) { return s.versions[1] = "", 0; });
    std::strcpy(text, "old");
    EXPECT_TRUE(ReadVersionText(1, text));
    EXPECT_STREQ(text, "");

    rtu.With([](SimRtuState& s) { return s.versions[1] = "{\"a\":1}", s.faults.versionLengthOverflow = true, 0; });
    ASSERT_TRUE(ReadVersionText(1, text));
    EXPECT_STREQ(text, "{\"a\":1}");

    EXPECT_TRUE(ParseVersionText("// build note\n{\"b\":[1,2]}"));
    EXPECT_FALSE(ParseVersionText("{\"b\":"));
}

TEST_F(DeviceCommands, SoeRecordsReadAndFormat) {
    const std::vector<uint8_t> record = {0x24, 0x03, 0x15, 0x08, 0x30, 0x05, 0x45, 0x01, 7, 0, 1, 0};
    rtu.With([&](SimRtuState& s) { return s.soe = {record, record, record}, 0; });
    uint8_t block[kSoeBlockSize];
    size_t length = 0;
    ASSERT_TRUE(ReadSoeRecords(block, 1, &length));
    EXPECT_EQ(length, 4u + 2 * 12);
    wxArrayString lines;
    ASSERT_EQ(FormatSoeRecords(lines, block, length), 2);
    EXPECT_EQ(lines[0], "2024-03-15 08:30:05 145ms Device Node:0007 Property:1 ");

    rtu.With([](SimRtuState& s) { return s.faults.soeCountOverflow = true, 0; });
    ASSERT_TRUE(ReadSoeRecords(block, 0, &length));
    lines.clear();
    EXPECT_EQ(FormatSoeRecords(lines, block, length), 3);
    EXPECT_EQ(FormatSoeRecords(lines, block, 3), 0);
}

TEST(DeviceTime, FormatsDeviceAndLocalTime) {
    const int8_t bytes[] = {24, 3, 15, 8, 30, 5};
    EXPECT_EQ(FormatDeviceTime(bytes), "2024-03-15 08:30:05");
    const wxString local = GetLocalTimeText();
    EXPECT_EQ(local.length(), 19u);
    EXPECT_TRUE(local.StartsWith(wxString::Format("%d-", wxDateTime::Now().GetYear())));
}

TEST(ScanThreadStop, ReturnsAtOnceWithoutThreadAndAfterItsWaitsOtherwise) {
    CManualClock manual;
    IClock* old = SetClock(&manual);
    StopScanThread();
    EXPECT_EQ(manual.NowMs(), 0);
    int dummy = 0;
    SetScanThread(&dummy);
    StopScanThread();
    EXPECT_EQ(manual.NowMs(), 400);
    EXPECT_TRUE(IsScanThreadStopRequested());
    SetScanThread(nullptr);
    SetClock(old);
}

TEST(ConnectedDevice, StateAndIdentifierTexts) {
    CvirtualPlc plc(cfgtool::ModelNameOf);
    uint8_t status[24] = {};
    status[1] = 8;
    status[2] = 1;
    status[5] = 12;
    status[6] = 3;
    status[7] = 2;
    EXPECT_EQ(plc.GetStateText(), "");
    plc.StoreRunStatus(status);
    EXPECT_EQ(plc.GetStateText(), U8("QX5-28运行中:12.3ms"));
    EXPECT_TRUE(plc.IsDownloadLocked());
    EXPECT_FALSE(plc.IsMonitorLocked());
    status[0] = 1;
    status[2] = 0;
    status[5] = 0x7B;
    status[6] = 0;
    plc.StoreRunStatus(status);
    EXPECT_EQ(plc.GetScanTenths(), 123);
    EXPECT_EQ(plc.GetStateText(), U8("QX5-28停止状态:12.3ms"));
    plc.SetStatusValid(false);
    EXPECT_TRUE(plc.IsMonitorLocked());

    uint8_t info[24] = {};
    info[1] = 10;
    for (int i = 0; i < 12; ++i) info[4 + i] = static_cast<uint8_t>(i);
    EXPECT_EQ(plc.GetModelName(), "Unknow Device");
    plc.StoreDeviceInfo(info);
    EXPECT_EQ(plc.GetModelName(), "Unknow Device");
    EXPECT_EQ(plc.GetDeviceIdText(), "000102030405060708090A0B");
    info[1] = 4;
    EXPECT_TRUE(plc.StorePasswordAnswer(info));
    EXPECT_EQ(plc.GetModelName(), "Corvo-14");
    info[4] = 0x99;
    EXPECT_FALSE(plc.StorePasswordAnswer(info));
    EXPECT_EQ(plc.GetDeviceIdText(), "000102030405060708090A0B");
}

TEST_F(DeviceCommands, ConnectFillsTheConnectedDeviceState) {
    ASSERT_TRUE(link.Connect());
    const auto& plc = cfgtool::GetVirtualPlc();
    EXPECT_TRUE(plc.IsInfoValid());
    EXPECT_TRUE(plc.IsStatusValid());
    EXPECT_EQ(plc.GetModelName(), "QX5-28");
    EXPECT_EQ(plc.GetDeviceIdText(), "000102030405060708090A0B");
    EXPECT_EQ(plc.GetStateText(), U8("QX5-28运行中:12.3ms"));
}

}  // namespace
