// The configuration tool's main window online, the polling on, with a device reached over a slow
// network (every reply 600 ms on its way): a firmware download and Read all leave the status bar
// showing the device throughout, on the link opened once.
#include "tests/cfgtool/tool_window_fixture.h"

#include "cfgtool/iap_download.h"
#include "cfgtool/ui/tool_status_bar.h"
#include "support/screen_shot.h"
#include "tests/sim/sim_relay.h"

#include <wx/translation.h>

#include <algorithm>
#include <chrono>

namespace {

class SlowNetworkWindow : public cfgwin::ToolWindowTest {
protected:
    static constexpr int kReplyDelayMs = 600;

    void SetUp() override {
        ToolWindowTest::SetUp();
        ASSERT_TRUE(relay.Start(tcp.Port(), kReplyDelayMs));
        link.linkSettings.tcpPort = static_cast<uint16_t>(relay.Port());
        link.linkSettings.responseTimeout = 3000;  // what a user sets for such a device
        rtu.With([](SimRtuState& s) { return s.typeName = "Tavik52Lite", 0; });
        cfgtest::DeviceHolds(rtu, "Tavik52Lite", cfgtest::DeviceOwnConfiguration());
    }
    void TearDown() override {
        WaitIapDownload();
        ToolWindowTest::TearDown();
        relay.Stop();
    }
    wxString Field(int field) const { return frame->Status()->GetStatusText(field); }
    // Notes a status bar that no longer shows the device as it answers.
    void Look() {
        const wxString state = Field(cfgtool::MyStatusBar::kFieldState);
        const wxString cpu = Field(cfgtool::MyStatusBar::kFieldCpu);
        if (state == wxGetTranslation("offline") || !cpu.StartsWith("CPU:") || cpu.Contains("Unknow"))
            seen.push_back(state + " | " + cpu);
    }

    CSimDelayRelay relay;
    std::vector<wxString> seen;  // every faulty status bar looked at
};

TEST_F(SlowNetworkWindow, FirmwareDownloadAndReadAllKeepTheDeviceShown) {
    OpenWindow(true);
    NewConfiguration("Tavik52Lite");
    ASSERT_NO_FATAL_FAILURE(GoOnline());
    ASSERT_TRUE(frame->HasScanThread());
    ASSERT_TRUE(rstest::PumpUntil(
        [&] { return Field(cfgtool::MyStatusBar::kFieldState) != wxGetTranslation("offline"); }, "the device's state"));
    const wxString cpu = Field(cfgtool::MyStatusBar::kFieldCpu);
    EXPECT_EQ(cpu, "CPU:QX5-28");

    ByteVector image(2 * kIapBlockSize);
    for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 5 + 3);
    ByteVector sent = image;
    ASSERT_TRUE(StartIapDownload(sent));
    ASSERT_TRUE(rstest::PumpUntil(
        [&] {
            Look();
            return !IsIapDownloadRunning();
        },
        "the firmware download ends", rstest::Scaled(std::chrono::seconds(60))));
    WaitIapDownload();
    EXPECT_EQ(rtu.With([](SimRtuState& s) { return s.iap.flash; }), image);

    for (size_t i = 0; i < 8; ++i) GetConfigImage().At(ConfigImage::kInputFilter)[i] = 0;
    Command(kToolReadAll);
    EXPECT_TRUE(GetConfigImage() == cfgtest::DeviceOwnConfiguration()) << "Read all did not read the device";
    // What the polling posted meanwhile, and its next round.
    const uint64_t polls = sim.CountRequests(69);
    ASSERT_TRUE(rstest::PumpUntil(
        [&] {
            Look();
            return sim.CountRequests(69) > polls;
        },
        "the next poll"));
    rstest::PumpEvents();
    Look();

    const std::vector<wxString> lines = LogLines();
    EXPECT_TRUE(
        std::any_of(lines.begin(), lines.end(), [](const wxString& l) { return l.EndsWith("Iap download ok!"); }));
    EXPECT_EQ(relay.Connections(), 1) << "the link was opened again";
    EXPECT_TRUE(IsLinkOnline());
    EXPECT_TRUE(seen.empty()) << "the status bar showed \"" << seen.front() << "\"";
    EXPECT_TRUE(prompt.shown.empty()) << prompt.shown[0].text;
    SaveWindowShot(frame, "cfgtool_slow_network_online_en.png");
}

}  // namespace
