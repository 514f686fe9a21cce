// The configuration tool's window never waits behind the link: every command that takes the link
// while a firmware download runs on a slow line (each reply 1000 ms on its way), or while the
// device is silent, leaves a timer on the window's thread at its pace; the command's requests go
// between the download's, which lands whole; Off line and closing during the wait end it at once.
#include "tests/cfgtool/tool_window_fixture.h"

#include "base/byte_stream.h"
#include "cfgtool/device_files.h"
#include "cfgtool/iap_download.h"
#include "cfgtool/ui/tool_status_bar.h"
#include "link/image_pack_file.h"
#include "link/link_wait.h"
#include "link/plc_msg_scan_thread.h"
#include "support/screen_shot.h"
#include "support/stall_watch.h"
#include "support/window_pace.h"
#include "tests/sim/sim_relay.h"

#include <wx/timer.h>
#include <wx/weakref.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;
using rstest::SteadyNowMs;

using Pace = rstest::WindowPace;

// Well below the reply time of the line and what a window manager waits before it offers to kill
// a window; a loaded test machine may stretch a tick.
int64_t LongestStallMs() { return rstest::Scaled(std::chrono::milliseconds(600)).count(); }
// From the user's Off line or close to the command's return: far less than what is left of the
// silent device's request (its time-out and retries).
int64_t CutEndsMs() { return rstest::Scaled(std::chrono::milliseconds(800)).count(); }
// The transfers' own reply time-out.
constexpr int64_t kTransferTimeoutMs = 3000;

enum class Device { kDownloadOnSlowLine, kSilent };

struct Road {
    const char* name;
    int command;
    Device device;
    const char* machine = "Tavik52Lite";  // a short Read all; the data-log pages are the Tavik52's
    // Holds the link for a request or a list at a time, more than once: the download goes on in between.
    bool takesTurns = false;
};

bool IsPoll(const SimRequest& r) { return r.pdu.size() >= 2 && r.pdu[0] == 69 && r.pdu[1] == 2; }
bool IsFirmware(const SimRequest& r) { return r.pdu.size() >= 2 && r.pdu[0] == 69 && r.pdu[1] >= 21 && r.pdu[1] <= 24; }

class WindowWaitsForTheLink : public cfgwin::ToolWindowTest {
protected:
    static constexpr int kSlowReplyMs = 1000;

    void SetUp() override {
        ToolWindowTest::SetUp();
        ASSERT_TRUE(relay.Start(tcp.Port(), kSlowReplyMs));
        rtu.With([](SimRtuState& s) { return s.iap.eraseStep = 100, 0; });
        rtu.AddFiles(0x240101, 1, 1, 64);
    }
    void TearDown() override {
        WaitIapDownload();
        ToolWindowTest::TearDown();
        relay.Stop();
    }
    // Online with a new configuration, over the slow line or straight to the device.
    void Start(bool slowLine, const char* machine = "Tavik52Lite") {
        rtu.With([machine](SimRtuState& s) { return s.typeName = machine, 0; });
        cfgtest::DeviceHolds(rtu, machine, cfgtest::DeviceOwnConfiguration());
        link.linkSettings.tcpPort = static_cast<uint16_t>(slowLine ? relay.Port() : tcp.Port());
        link.linkSettings.responseTimeout = slowLine ? 3000 : 500;
        OpenWindow(true);
        NewConfiguration(machine);
        ASSERT_NO_FATAL_FAILURE(GoOnline());
        ASSERT_TRUE(rstest::PumpUntil([&] { return cfgtool::GetVirtualPlc().IsStatusValid(); }, "the device's state"));
    }
    void Silence() {
        SimFault silent;
        silent.kind = SimFaultKind::Silence;
        silent.count = -1;
        sim.InjectFault(silent);
    }
    ByteVector FirmwareImage(size_t blocks) {
        ByteVector image(blocks * kIapBlockSize);
        for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 7 + 1);
        return image;
    }
    // The firmware file the next chooser answers with.
    void ChooseFirmwareFile(size_t blocks) {
        ByteVector file;
        ASSERT_TRUE(BuildImagePackFile(FirmwareImage(blocks), "{}", &file));
        const std::string path = dir.File("app.rom");
        ASSERT_TRUE(rstest::WriteBytes(path, file));
        prompt.paths = {wxString::FromUTF8(path)};
    }
    // The command, with the window's timer running; how long it took and the longest stall.
    void RunTimed(int command) {
        Pace pace;
        rstest::PumpEvents();
        commandStart = SteadyNowMs();
        Command(command);
        commandEnd = SteadyNowMs();
        stall = pace.LongestGap(commandStart, commandEnd);
    }

    CSimDelayRelay relay;
    rstest::TempDir dir;
    int64_t commandStart = 0, commandEnd = 0, stall = 0;
};

class WindowRoads : public WindowWaitsForTheLink, public ::testing::WithParamInterface<Road> {};

TEST_P(WindowRoads, KeepTheWindowAnswering) {
    const Road& road = GetParam();
    const bool download = road.device == Device::kDownloadOnSlowLine;
    ASSERT_NO_FATAL_FAILURE(Start(download, road.machine));
    const ByteVector image = FirmwareImage(6);
    ByteVector sent = image;
    if (download) {
        ASSERT_TRUE(StartIapDownload(sent));
        ASSERT_TRUE(rstest::PumpUntil([&] { return rtu.With([](SimRtuState& s) { return s.iap.blocks.size(); }) >= 1; },
                                      "the first block is written", rstest::Scaled(std::chrono::seconds(30))));
    } else {
        Silence();
    }
    uint64_t next = 0;
    sim.RequestsSince(&next);
    if (road.command == kToolFirmware) {
        ASSERT_NO_FATAL_FAILURE(ChooseFirmwareFile(2));
    } else {
        prompt.paths = {wxString()};  // a chooser the command opens is cancelled
    }
    RunTimed(road.command);
    const std::vector<SimRequest> during = sim.RequestsSince(&next);

    EXPECT_LE(stall, LongestStallMs()) << road.name << " held the window " << stall << " ms of "
                                       << commandEnd - commandStart << " ms";
    // The command's own requests reached the device, between the download's.
    size_t own = 0;
    for (const SimRequest& r : during) own += !IsPoll(r) && !IsFirmware(r);
    // Export only starts the download's thread.
    if (road.command != kToolFirmware) {
        EXPECT_GT(own, 0u) << road.name << " sent nothing";
    }
    if (download) {
        // Taken in turn: while the command sends several requests the download is not held up.
        size_t seen = 0, firmwareBetween = 0, pending = 0;
        for (const SimRequest& r : during) {
            if (IsFirmware(r)) {
                pending += seen > 0;
            } else if (!IsPoll(r) && ++seen > 1) {
                firmwareBetween += pending;
                pending = 0;
            }
        }
        if (road.takesTurns) {
            EXPECT_GT(firmwareBetween, 0u) << "the download waited for the whole command";
        }
        ASSERT_TRUE(rstest::PumpUntil([] { return !IsIapDownloadRunning(); }, "the download ends",
                                      rstest::Scaled(std::chrono::seconds(60))));
        WaitIapDownload();
        EXPECT_EQ(rtu.With([](SimRtuState& s) { return s.iap.flash; }), image) << "the download did not land whole";
        EXPECT_EQ(relay.Connections(), 1) << "the link was opened again";
    }
}

const Road kRoads[] = {
    {"ReadAllBesideADownload", kToolReadAll, Device::kDownloadOnSlowLine, "Tavik52Lite", true},
    {"WriteAllBesideADownload", kToolWriteAll, Device::kDownloadOnSlowLine, "Tavik52Lite", true},
    {"DownloadItemBesideADownload", kToolDownloadItem, Device::kDownloadOnSlowLine},
    {"UploadItemBesideADownload", kToolUploadItem, Device::kDownloadOnSlowLine},
    {"RunBesideADownload", kToolRun, Device::kDownloadOnSlowLine},
    {"StopBesideADownload", kToolStop, Device::kDownloadOnSlowLine},
    {"VersionInfoBesideADownload", kToolRunningInfo, Device::kDownloadOnSlowLine, "Tavik52Lite", true},
    {"DlogFileListBesideADownload", kToolDlogListUpdate, Device::kDownloadOnSlowLine, "Tavik52"},
    {"ReadAllFromASilentDevice", kToolReadAll, Device::kSilent},
    {"WriteAllToASilentDevice", kToolWriteAll, Device::kSilent},
    {"DownloadItemToASilentDevice", kToolDownloadItem, Device::kSilent},
    {"UploadItemFromASilentDevice", kToolUploadItem, Device::kSilent},
    {"RunOnASilentDevice", kToolRun, Device::kSilent},
    {"StopOnASilentDevice", kToolStop, Device::kSilent},
    {"VersionInfoFromASilentDevice", kToolRunningInfo, Device::kSilent},
    {"DlogFileListFromASilentDevice", kToolDlogListUpdate, Device::kSilent, "Tavik52"},
    {"ExportToASilentDevice", kToolFirmware, Device::kSilent},
};

INSTANTIATE_TEST_SUITE_P(Roads, WindowRoads, ::testing::ValuesIn(kRoads),
                         [](const auto& info) { return std::string(info.param.name); });

// On line over the slow line (three handshake requests and a poll) and to a silent device.
TEST_F(WindowWaitsForTheLink, OnLineKeepsTheWindowAnswering) {
    for (const bool silent : {false, true}) {
        SCOPED_TRACE(silent ? "silent device" : "slow line");
        link.linkSettings.tcpPort = static_cast<uint16_t>(relay.Port());
        link.linkSettings.responseTimeout = 3000;
        if (!frame) OpenWindow(true);
        if (silent) {
            link.linkSettings.tcpPort = static_cast<uint16_t>(tcp.Port());
            link.linkSettings.responseTimeout = 500;
            Silence();
        }
        RunTimed(kToolOnline);
        EXPECT_GE(commandEnd - commandStart, silent ? 500 : kSlowReplyMs) << "the command did not wait";
        EXPECT_LE(stall, LongestStallMs()) << "On line held the window " << stall << " ms";
        EXPECT_EQ(IsLinkOnline(), !silent);
        Command(kToolOffline);
    }
}

// Export (the firmware download) after the device left polls unanswered: the next poll's grace is
// long, and the command waits for it without holding the window.
TEST_F(WindowWaitsForTheLink, ExportAfterLostPollRepliesKeepsTheWindowAnswering) {
    ASSERT_NO_FATAL_FAILURE(Start(false));
    link.linkSettings.responseTimeout = 1500;
    SimFault lost;
    lost.kind = SimFaultKind::Silence;
    lost.function = 69;
    lost.count = 2;
    sim.InjectFault(lost);
    const size_t polls = sim.CountRequests(69);
    ASSERT_TRUE(rstest::PumpUntil([&] { return sim.CountRequests(69) >= polls + 3; }, "the lost polls and the next",
                                  rstest::Scaled(std::chrono::seconds(20))));
    // The next poll goes unanswered too, and Export comes while it waits.
    sim.InjectFault(lost);
    const size_t before = sim.CountRequests(69);
    ASSERT_TRUE(rstest::PumpUntil([&] { return sim.CountRequests(69) > before; }, "a poll is under way",
                                  rstest::Scaled(std::chrono::seconds(10))));
    ASSERT_NO_FATAL_FAILURE(ChooseFirmwareFile(2));
    RunTimed(kToolFirmware);
    EXPECT_LE(stall, LongestStallMs()) << "Export held the window " << stall << " ms";
    EXPECT_TRUE(IsIapDownloadRunning() || rtu.With([](SimRtuState& s) { return s.iap.blocks.size(); }) > 0)
        << "the download did not start";
}

// The polling's failure notice while a page's worker reads the silent device: the window goes on.
TEST_F(WindowWaitsForTheLink, TheFailureNoticeBesideAWorkerReadingASilentDeviceKeepsTheWindowAnswering) {
    ASSERT_NO_FATAL_FAILURE(Start(false));
    link.linkSettings.responseTimeout = 1500;
    Silence();
    std::atomic<int> read{-1};
    std::thread worker([&] {
        uint8_t bytes[16] = {};
        read.store(ReadDeviceFile(bytes, 0x240101, 0, sizeof bytes));
    });
    ASSERT_TRUE(rstest::PumpUntil([&] { return sim.CountRequests(71) >= 1; }, "the worker's read is under way"));
    Pace pace;
    const int64_t start = SteadyNowMs();
    frame->PostCommand(kToolOffline, kLinkFailedNotice);
    ASSERT_TRUE(rstest::PumpUntil([&] { return read.load() != -1; }, "the worker's read ends",
                                  rstest::Scaled(std::chrono::seconds(30))));
    stall = pace.LongestGap(start, SteadyNowMs());
    worker.join();
    EXPECT_LE(stall, LongestStallMs()) << "the notice held the window " << stall << " ms";
    ASSERT_TRUE(rstest::PumpUntil([&] { return !link.IsLinked(); }, "the notice closes the link once it is free",
                                  rstest::Scaled(std::chrono::seconds(5))));
    EXPECT_EQ(frame->Status()->GetStatusText(cfgtool::MyStatusBar::kFieldState), wxGetTranslation("offline"));
}

// While Runing Information waits on a silent device: the window shows it waits, refuses other link
// commands, and Off line ends the wait at once without the command opening the link again: its
// second read finds the link closed, and only the refusal of the window's connects keeps it so.
TEST_F(WindowWaitsForTheLink, OffLineEndsTheWaitAtOnce) {
    ASSERT_NO_FATAL_FAILURE(Start(false));
    Silence();
    bool checked = false;
    int64_t cutAt = 0;
    wxString shown;
    bool readAllRefused = false, offlineOffered = false;
    const uint64_t connection = link.GetConnectionNumber();
    wxTimer user;
    user.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        checked = IsWindowWaitingForLink();
        shown = frame->GetStatusBar()->GetStatusText(0);
        frame->UpdateWindowUI();
        readAllRefused = !frame->GetMenuBar()->FindItem(kToolReadAll)->IsEnabled();
        offlineOffered = frame->GetMenuBar()->FindItem(kToolOffline)->IsEnabled();
        SaveWindowShot(frame, "cfgtool_waiting_for_the_device.png");
        cutAt = SteadyNowMs();
        Choose(frame, kToolOffline);
    });
    user.StartOnce(600);
    const size_t boxes = prompt.shown.size();
    RunTimed(kToolRunningInfo);
    ASSERT_TRUE(checked) << "the user could not act while the window waited";
    EXPECT_LT(commandEnd - cutAt, CutEndsMs()) << "Off line did not end the wait";
    EXPECT_EQ(prompt.shown.size(), boxes) << "a box after Off line: " << prompt.Transcript();
    EXPECT_TRUE(shown.Contains(wxGetTranslation("Waiting for the device... (Off line ends the wait)"))) << shown;
    EXPECT_TRUE(readAllRefused);
    EXPECT_TRUE(offlineOffered);
    rstest::PumpEvents();
    EXPECT_FALSE(link.IsLinked()) << "the waiting command opened the link again";
    EXPECT_EQ(link.GetConnectionNumber(), connection) << "the link was opened again";
    EXPECT_FALSE(IsLinkOnline());
    EXPECT_TRUE(frame->Book()->IsEnabled());
}

// Closing the window while a command waits on a silent device: the window's own wait ends (its
// request on the wire at its time-out, nothing sent after it) and the window closes once the command
// has returned.
TEST_F(WindowWaitsForTheLink, ClosingEndsTheWaitAndThenTheWindow) {
    ASSERT_NO_FATAL_FAILURE(Start(false));
    Silence();
    prompt.defaultAnswer = IUserPrompt::kNo;
    wxWeakRef<WidgetsFrame> window(frame);
    int64_t cutAt = 0;
    wxTimer user;
    bool duringWait = false;
    user.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        cutAt = SteadyNowMs();
        duringWait = IsWindowWaitingForLink();
        frame->Close();
    });
    user.StartOnce(600);
    // Should the close not end the wait, the device answers again after a while and the link is cut,
    // so that the test fails with what it saw rather than waits on.
    std::atomic<bool> returned{false};
    std::thread watchdog([&] {
        if (rstest::WaitUntil([&] { return returned.load(); }, "the command returns", rstest::Scaled(12s))) return;
        sim.ClearFaults();
        link.Abort();
    });
    RunTimed(kToolReadAll);
    returned.store(true);
    watchdog.join();
    ASSERT_GT(cutAt, 0) << "the command ended before the user came";
    EXPECT_TRUE(duringWait) << "the user could not act while the window waited";
    // The transfer's request waits out at most its own time-out: no other is sent, nor a retry.
    ASSERT_LT(commandEnd - cutAt, kTransferTimeoutMs + CutEndsMs()) << "closing did not end the wait";
    ASSERT_TRUE(rstest::PumpUntil([&] { return !window; }, "the window closes"));
    frame = nullptr;
    EXPECT_FALSE(link.IsLinked());
}

}  // namespace
