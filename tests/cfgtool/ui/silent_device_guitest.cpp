// The configuration tool's main window with the polling on and a device that stops answering: the
// window's own commands never wait out the polling's unanswered request.
#include "tests/cfgtool/tool_window_fixture.h"

#include "cfgtool/ui/tool_status_bar.h"
#include "support/screen_shot.h"

#include <wx/translation.h>

#include <chrono>

namespace {

class SilentDevice : public cfgwin::ToolWindowTest {
protected:
    wxString StateField() const { return frame->Status()->GetStatusText(cfgtool::MyStatusBar::kFieldState); }
    // True when a run-status read (user function 69, sub-function 2) came after the reset (6).
    bool PollAfterReset() {
        bool reset = false;
        for (const SimRequest& r : sim.RequestLog()) {
            if (r.pdu.size() < 2 || r.pdu[0] != 69) continue;
            if (r.pdu[1] == 6) reset = true;
            if (reset && r.pdu[1] == 2) return true;
        }
        return false;
    }
};

// PowerOn Reset to a device that restarts and then answers nothing: the window is held by the
// reset's own request only, then shows offline, though the polling meanwhile sent a request the
// device leaves unanswered.
TEST_F(SilentDevice, PowerOnResetShowsOfflineAfterTheResetsOwnTimeOut) {
    constexpr int kResponseTimeoutMs = 1500;
    // What a request waits: its time-out. Longer than the polling's pause, so that a poll is due
    // during the reset.
    constexpr int kRequestWaitMs = kResponseTimeoutMs;
    constexpr std::chrono::milliseconds kSlack(500);
    link.linkSettings.responseTimeout = kResponseTimeoutMs;
    OpenWindow(true);
    NewConfiguration("Tavik52");
    ASSERT_NO_FATAL_FAILURE(GoOnline());
    ASSERT_TRUE(frame->HasScanThread());
    ASSERT_TRUE(rstest::PumpUntil([&] { return StateField() != wxGetTranslation("offline"); }, "the device's state"));
    rtu.With([](SimRtuState& s) { return s.faults.frozenAfterReset = true, 0; });
    prompt.answers = {IUserPrompt::kYes};

    const auto start = std::chrono::steady_clock::now();
    wxCommandEvent reset(wxEVT_MENU, kToolReset);
    frame->GetEventHandler()->ProcessEvent(reset);
    // The polling's next request reaches the restarted device before the window handles its queue,
    // as on a loaded machine.
    ASSERT_TRUE(rstest::WaitUntil([&] { return PollAfterReset(); }, "a poll reaches the restarted device"));
    bool handled = false;
    frame->CallAfter([&handled] { handled = true; });
    ASSERT_TRUE(rstest::PumpUntil(
        [&] { return handled && !IsLinkOnline() && StateField() == wxGetTranslation("offline"); },
        "the window shows offline"));
    const auto took =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(rtu.With([](SimRtuState& s) { return s.resets; }), 1);
    EXPECT_FALSE(link.IsLinked());
    EXPECT_LT(took, kRequestWaitMs + rstest::Scaled(kSlack).count())
        << "the window waited out the polling's unanswered request";
    SaveWindowShot(frame, "cfgtool_reset_silent_offline_en.png");
}

}  // namespace
