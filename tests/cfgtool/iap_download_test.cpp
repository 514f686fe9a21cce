// Firmware download against the simulated RTU: phases, erase, blocks, progress lines, the
// refusals, the firmware file and the download thread.
#include "rtu_fixture.h"

#include "base/clock.h"
#include "cfgtool/iap_download.h"
#include "link/image_pack_file.h"
#include "support/wait_until.h"

#include <atomic>
#include <chrono>
#include <ostream>
#include <string>
#include <thread>

namespace {

using cfgtest::RtuTest;

SimIapState IapOf(CSimRtu& rtu) { return rtu.With([](SimRtuState& s) { return s.iap; }); }

class Firmware : public RtuTest {
protected:
    void SetUp() override {
        RtuTest::SetUp();
        UseTcp();
        SetIapPollSleep([this](int) { ++sleeps; });
    }
    void TearDown() override {
        WaitIapDownload();
        SetIapPollSleep(nullptr);
        RtuTest::TearDown();
    }
    static ByteVector Image(size_t n) {
        ByteVector image(n);
        for (size_t i = 0; i < n; ++i) image[i] = static_cast<uint8_t>(i * 7 + 1);
        return image;
    }
    SimIapState Iap() { return IapOf(rtu); }
    std::vector<wxString> Lines() {
        std::vector<wxString> out;
        for (const auto& l : log.lines) out.push_back(l);
        return out;
    }

    int sleeps = 0;
};

TEST_F(Firmware, ThousandBytesLandInFiveBlocksWithProgressLines) {
    const ByteVector image = Image(1000);
    ASSERT_TRUE(IapDownload(image.data(), image.size()));
    const SimIapState iap = Iap();
    ASSERT_EQ(iap.blocks.size(), 5u);
    const uint32_t offsets[] = {0, 240, 480, 720, 960};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(iap.blocks[i].first, offsets[i]);
        EXPECT_EQ(iap.blocks[i].second, i < 4 ? 240 : 40);
    }
    EXPECT_EQ(iap.flash, image);
    EXPECT_EQ(Lines(), (std::vector<wxString>{"Iap Device Memroy Deleted 0%\r\n", "Iap Device Memroy Deleted 50%\r\n",
                                              "Iap Device Memroy Deleted 100%\r\n", "data download, all packs:5\r\n",
                                              "data download, 20%\r\n", "data download, 40%\r\n",
                                              "data download, 60%\r\n", "data download, 80%\r\n",
                                              "data download, 100%\r\n"}));
    EXPECT_EQ(sleeps, 2);
}

TEST_F(Firmware, ThreePacksLogOnlyTheLastPercentage) {
    const ByteVector image = Image(720);
    ASSERT_TRUE(IapDownload(image.data(), image.size()));
    const auto lines = Lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "data download, all packs:3\r\n");
    EXPECT_EQ(lines.back(), "data download, 100%\r\n");
}

TEST_F(Firmware, PhasesBeforeTheDownload) {
    const ByteVector image = Image(10);
    // An operation running on the device: nothing is sent.
    rtu.With([](SimRtuState& s) { return s.iap.state = 2, s.iap.handle = 9, s.iap.busy = 1, s.iap.progress = 40, 0; });
    EXPECT_FALSE(IapDownload(image.data(), image.size()));
    EXPECT_TRUE(Iap().commands.empty());
    // Idle in the update state: closed first, then opened.
    rtu.With([](SimRtuState& s) { return s.iap.busy = 0, s.iap.progress = 0, 0; });
    EXPECT_TRUE(IapDownload(image.data(), image.size()));
    EXPECT_EQ(Iap().commands, (std::vector<uint8_t>{1, 0}));
    // A device that stays in its update state after the close.
    rtu.With([](SimRtuState& s) {
        return s.iap.commands.clear(), s.iap.state = 2, s.iap.busy = 0, s.faults.stayInUpdateAfterClose = true, 0;
    });
    EXPECT_FALSE(IapDownload(image.data(), image.size()));
    EXPECT_EQ(Iap().commands, (std::vector<uint8_t>{1}));
}

TEST_F(Firmware, FailedOrUnfinishedOperationsStopTheDownload) {
    const ByteVector image = Image(500);
    rtu.With([](SimRtuState& s) { return s.faults.eraseNeverEnds = true, 0; });
    EXPECT_FALSE(IapDownload(image.data(), image.size()));
    EXPECT_EQ(sleeps, 50);
    EXPECT_TRUE(Iap().blocks.empty());

    rtu.With([](SimRtuState& s) { return s.iap = SimIapState(), s.faults = SimRtuFaults(), s.faults.blockFails = true, 0; });
    EXPECT_FALSE(IapDownload(image.data(), image.size()));
    EXPECT_EQ(Iap().blocks.size(), 1u);
}

TEST_F(Firmware, EmptyImageSendsNothing) {
    sim.ClearLog();
    EXPECT_FALSE(IapDownload(nullptr, 0));
    ByteVector empty;
    RunIapDownload(empty);
    EXPECT_TRUE(Received(69).empty());
    EXPECT_EQ(Lines().back(), "Iap download param wrong!");
}

TEST_F(Firmware, FileDownloadsOnItsThreadAndRefusesASecond) {
    const ByteVector image = Image(2000);
    ByteVector file;
    ASSERT_TRUE(BuildImagePackFile(image, "{\"kind\":\"rom\"}", &file));
    rstest::TempDir dir;
    const std::string path = dir.File("fw.rom");
    rstest::WriteBytes(path, file);
    ByteVector loaded;
    ASSERT_TRUE(LoadFirmwareImage(path, &loaded));
    EXPECT_EQ(loaded, image);
    file[file.size() - 1] ^= 0x40;
    rstest::WriteBytes(path, file);
    ByteVector damaged;
    EXPECT_FALSE(LoadFirmwareImage(path, &damaged));

    // Slow replies keep the first download running while the second is asked for.
    SimFault slow;
    slow.kind = SimFaultKind::Delay;
    slow.function = 69;
    slow.count = -1;
    slow.delayMs = 20;
    sim.InjectFault(slow);
    ASSERT_TRUE(StartIapDownload(loaded));
    ByteVector second = Image(10);
    EXPECT_FALSE(StartIapDownload(second));
    EXPECT_EQ(second.size(), 10u);
    EXPECT_TRUE(rstest::WaitUntil([] { return !IsIapDownloadRunning(); }, "the firmware download ends"));
    WaitIapDownload();
    EXPECT_EQ(Iap().flash, image);
}

// The link-state polling goes on while the download thread sends its blocks, as it does whenever
// the tool is online: each thread reads its own replies, every block lands and the download ends ok.
TEST_F(Firmware, DownloadBesideThePollingLandsWhole) {
    const ByteVector image = Image(100 * kIapBlockSize);
    {
        CLinkLock lock(link);
        ASSERT_TRUE(link.Connect());
    }
    struct Poller {
        std::atomic<bool> stop{false};
        std::atomic<int> polls{0};
        std::thread thread;
        ~Poller() {
            stop.store(true);
            if (thread.joinable()) thread.join();
        }
    } poller;
    poller.thread = std::thread([&] {
        while (!poller.stop.load()) {
            {
                CLinkLock lock(link);
                ModbusRequest r;
                if (link.BuildDeviceRequest(r, kReqRunStatus) && link.SendRequest(r, 0)) ++poller.polls;
            }
            // Back to back, but the download gets the link between two polls.
            while (link.GetLockWaiters() > 0 && !poller.stop.load()) std::this_thread::yield();
        }
    });
    ByteVector sent = image;
    ASSERT_TRUE(StartIapDownload(sent));
    ASSERT_TRUE(rstest::WaitUntil([] { return !IsIapDownloadRunning(); }, "the firmware download ends"));
    poller.stop.store(true);
    poller.thread.join();
    WaitIapDownload();
    wxLog::FlushActive();  // the download thread's lines wait for the main thread
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines.back(), "Iap download ok!");
    EXPECT_EQ(Iap().flash, image);
    EXPECT_GT(poller.polls.load(), 0);
}

TEST_F(Firmware, ChosenFileStartsTheDownload) {
    const ByteVector image = Image(300);
    ByteVector file;
    ASSERT_TRUE(BuildImagePackFile(image, "{}", &file));
    rstest::TempDir dir;
    const std::string path = dir.File("app.rom");
    rstest::WriteBytes(path, file);
    box.prompt.paths.push_back(wxString());
    ChooseAndDownloadFirmware();  // cancelled: nothing starts
    EXPECT_FALSE(IsIapDownloadRunning());
    box.prompt.paths.push_back(path);
    ChooseAndDownloadFirmware();
    WaitIapDownload();
    EXPECT_EQ(Iap().flash, image);
    ASSERT_FALSE(box.prompt.shown.empty());
    EXPECT_EQ(box.prompt.shown.back().kind, "open");
}

// Stopping a running download, as the program's end does: the download sends nothing more, not
// even the link's handshake to open it again; a request under way is cut short rather than waited
// out on a silent device; and the link opens again afterwards.
struct StopRow {
    const char* name;
    bool serial;
    int silentAfter;  // IAP requests answered before the device falls silent; -1 never
    int delayMs;      // each answer's delay
    bool eraseNeverEnds;
    size_t stopAt;    // requests the device has had when the stop comes
};

void PrintTo(const StopRow& row, std::ostream* out) { *out << row.name; }

class FirmwareStop : public RtuTest, public ::testing::WithParamInterface<StopRow> {
protected:
    // A silent device's request waits this long; a prompt stop takes a small part of it.
    static constexpr int kResponseTimeoutMs = 3000;
    static constexpr int kPromptStopMs = 1000;

    void SetUp() override {
        RtuTest::SetUp();
        if (GetParam().serial)
            UseRtu();
        else
            UseTcp();
        link.linkSettings.responseTimeout = kResponseTimeoutMs;
        SetIapPollSleep(nullptr);  // the real pause, which the stop must cut short too
    }
    void TearDown() override {
        StopIapDownload();
        RtuTest::TearDown();
    }
};

TEST_P(FirmwareStop, SendsNothingMoreAndCutsTheRequestUnderWayShort) {
    const StopRow& row = GetParam();
    ASSERT_TRUE(link.Connect());  // as the firmware command leaves the link
    SimFault fault;
    fault.function = 69;
    fault.count = -1;
    if (row.silentAfter >= 0) {
        fault.kind = SimFaultKind::Silence;
        fault.after = row.silentAfter;
    } else {
        fault.kind = SimFaultKind::Delay;
        fault.delayMs = row.delayMs;
    }
    if (fault.kind != SimFaultKind::Delay || row.delayMs > 0) sim.InjectFault(fault);
    rtu.With([&](SimRtuState& s) { return s.faults.eraseNeverEnds = row.eraseNeverEnds, 0; });
    sim.ClearLog();
    ByteVector image(240 * 40, 0x5A);
    ASSERT_TRUE(StartIapDownload(image));
    ASSERT_TRUE(rstest::WaitUntil([&] { return sim.RequestLog().size() >= row.stopAt; }, "the download is under way"));

    const size_t before = sim.RequestLog().size();
    const auto start = std::chrono::steady_clock::now();
    StopIapDownload();
    const auto took =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    EXPECT_FALSE(IsIapDownloadRunning());
    EXPECT_LT(took, kPromptStopMs) << "a silent request waits " << kResponseTimeoutMs << " ms";

    // At most the request already on its way; the thread is joined, so nothing can follow.
    const std::vector<SimRequest> requests = sim.RequestLog();
    EXPECT_LE(requests.size(), before + 1);
    for (const SimRequest& r : requests) {
        ASSERT_GE(r.pdu.size(), 2u);
        EXPECT_GE(r.pdu[1], 20) << "the link was opened again: sub-function " << int(r.pdu[1]);
    }
    EXPECT_LT(IapOf(rtu).blocks.size(), 40u);
    wxLog::FlushActive();
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines.back(), "Iap download fault!");

    sim.ClearFaults();
    EXPECT_TRUE(link.Connect()) << "the stop left the link unable to open";
}

INSTANTIATE_TEST_SUITE_P(
    Stops, FirmwareStop,
    ::testing::Values(
        // The status, the open and the erase are answered; the first status poll is not.
        StopRow{"SilentDeviceTcp", false, 3, 0, false, 4}, StopRow{"SilentDeviceRtu", true, 3, 0, false, 4},
        // Mostly in the pause between two status polls of an erase that goes on.
        StopRow{"ErasePollsTcp", false, -1, 0, true, 6},
        // Blocks and status polls of a slow device.
        StopRow{"SlowBlocksTcp", false, -1, 30, false, 12}),
    [](const ::testing::TestParamInfo<StopRow>& info) { return std::string(info.param.name); });

// A clock that stretches every pause of 10 ms or more kStretch times and counts them: the
// download's pause between two status polls then outlasts a prompt stop many times over. Shorter
// waits (the stop's own beat, the link's) keep their length. Static: a thread may still hold it
// just after it is taken out.
class CStretchedClock : public IClock {
public:
    static constexpr int kStretch = 20;
    int64_t NowMs() override {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
    void SleepMs(int64_t ms) override {
        if (ms >= 10) {
            ++longPauses;
            ms *= kStretch;
        }
        if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
    std::atomic<int> longPauses{0};
};

CStretchedClock g_stretched;

// A stop while the download pauses between two status polls ends it within a small part of that
// pause: the pause is taken in steps, each of which looks at the stop.
TEST_F(Firmware, StopDuringTheStatusPauseEndsTheDownloadWithinAStep) {
    constexpr int kPauseMs = 100 * CStretchedClock::kStretch;
    SetIapPollSleep(nullptr);
    ASSERT_TRUE(link.Connect());
    rtu.With([](SimRtuState& s) { return s.faults.eraseNeverEnds = true, 0; });
    g_stretched.longPauses.store(0);
    struct ClockScope {
        IClock* old = SetClock(&g_stretched);
        ~ClockScope() {
            StopIapDownload();  // nothing of the download may outlive the clock
            SetClock(old);
        }
    } clockScope;
    ByteVector image = Image(2000);
    ASSERT_TRUE(StartIapDownload(image));
    ASSERT_TRUE(rstest::WaitUntil([] { return g_stretched.longPauses.load() > 0; },
                                  "the download pauses between two status polls"));
    const auto start = std::chrono::steady_clock::now();
    StopIapDownload();
    const auto took =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    EXPECT_FALSE(IsIapDownloadRunning());
    EXPECT_LT(took, kPauseMs / 2) << "the pause lasts " << kPauseMs << " ms";
    EXPECT_TRUE(Iap().blocks.empty());
}

// A link whose first reply to a status read of the update service stops the download from
// another thread, as the window's close does, and returns once that stop has taken the link down.
class CStopAtStatusLink : public CRS232 {
public:
    CStopAtStatusLink() : CRS232(LinkVariant::ConfigTool) {}
    ~CStopAtStatusLink() override {
        if (stopper.joinable()) stopper.join();
        Disconnect();
    }
    void OnRequestDone(const ModbusRequest& request) override {
        CRS232::OnRequestDone(request);
        constexpr int kStatusRead = 22;
        if (request.kind != kKindDeviceRequest || request.start != kStatusRead || request.result != kLinkOk ||
            !armed.exchange(false))
            return;
        stopper = std::thread([] { StopIapDownload(); });
        linkDown = bool(rstest::WaitUntil([this] { return !IsOnline(); }, "the stop takes the link down"));
    }

    std::atomic<bool> armed{false};
    std::atomic<bool> linkDown{false};
    std::thread stopper;
};

// A stop that comes between two requests of the download, with the link taken down by it: the
// next request is not sent, and the link is not opened again for it (no connect, nothing reaches
// the device).
TEST_F(Firmware, StopBetweenTwoRequestsSendsNothingMore) {
    CStopAtStatusLink stopping;
    UseLinkInstead(stopping);
    ASSERT_TRUE(stopping.Connect());
    const size_t connects = host.busy.size();
    const size_t errors = host.errors.size();
    sim.ClearLog();
    stopping.armed.store(true);
    ByteVector image = Image(1000);
    ASSERT_TRUE(StartIapDownload(image));
    ASSERT_TRUE(rstest::WaitUntil([] { return !IsIapDownloadRunning(); }, "the stopped download ends"));
    stopping.stopper.join();
    SetCommLink(&link);
    ASSERT_TRUE(stopping.linkDown.load());

    const std::vector<SimRequest> requests = sim.RequestLog();
    ASSERT_EQ(requests.size(), 1u) << "requests after the stop";
    EXPECT_EQ(requests[0].pdu, (SimBytes{69, 22, 0}));
    EXPECT_EQ(host.busy.size(), connects) << "the link was opened again";
    EXPECT_EQ(host.errors.size(), errors);
    wxLog::FlushActive();
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines.back(), "Iap download fault!");
}

}  // namespace
