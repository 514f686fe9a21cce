// The configuration tool's link state as a user sees it under a window manager, in Chinese: a
// device that stops answering during Write all is shown offline, and the log list says so, while
// the failure box is still up; once the device answers again the polling thread shows its state,
// model and identifier again.
#include "tests/cfgtool/tool_window_fixture.h"

#include "cfgtool/ui/tool_status_bar.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/window_prompt.h"
#include "support/answer_in_front.h"
#include "support/window_manager.h"

#include <wx/evtloop.h>
#include <wx/translation.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

using cfgtool::MyStatusBar;

class ToolLinkStateUnderManager : public cfgwin::ChineseToolWindowUnderManager {
protected:
    void SetUp() override {
        // The progress box looks for the running event loop when it updates.
        activeLoop_ = std::make_unique<wxEventLoopActivator>(&loop_);
        ChineseToolWindowUnderManager::SetUp();
    }
    void TearDown() override {
        ChineseToolWindowUnderManager::TearDown();
        activeLoop_.reset();
    }
    wxString Field(int field) const { return frame->Status()->GetStatusText(field); }
    std::string Shown(int field) const { return Field(field).utf8_string(); }
    int NoAnswerLines() const {
        const wxString line = wxGetTranslation("The device does not answer: offline.");
        const std::vector<wxString> lines = LogLines();
        return static_cast<int>(
            std::count_if(lines.begin(), lines.end(), [&](const wxString& l) { return l.EndsWith(line); }));
    }
    bool ShowsDevice() const {
        return Field(MyStatusBar::kFieldState).EndsWith("12.3ms") &&
               Field(MyStatusBar::kFieldCpu) == "CPU:QX5-28" &&
               Field(MyStatusBar::kFieldId) == "ID: 000102030405060708090A0B";
    }

    wxGUIEventLoop loop_;
    std::unique_ptr<wxEventLoopActivator> activeLoop_;
};

TEST_F(ToolLinkStateUnderManager, UnansweredWriteAllShowsOfflineWhileItsBoxIsUpAndTheDeviceComesBack) {
    OpenWindow(true);
    ASSERT_TRUE(rstest::PumpUntilInFront(frame, "the main window is in front"));
    UseWindowPrompt();
    NewConfiguration("Tavik52");
    ASSERT_NE(GetCurrentConfigDoc(), nullptr);
    ASSERT_NO_FATAL_FAILURE(GoOnline());
    ASSERT_TRUE(rstest::PumpUntil([&] { return ShowsDevice(); }, "the status bar shows the device"));
    ASSERT_EQ(NoAnswerLines(), 0);

    // The device reads its type and takes a few parameters, then stops answering.
    SimFault silence;
    silence.kind = SimFaultKind::Silence;
    silence.function = 72;
    silence.count = -1;
    silence.after = 4;
    sim.InjectFault(silence);

    const wxString offline = wxGetTranslation("offline");
    bool sawOffline = false;
    bool sawLine = false;
    // The box comes only after the transfer's time-outs: the deadlines count from its coming.
    rstest::AnswerInFront answer(
        "the transfer's failure box", [](wxDialog* d) { return dynamic_cast<CMessageBox*>(d) != nullptr; },
        [&](wxDialog*) {
            // The device comes back while the user reads the box; the polling thread waits for the
            // transfer. The link's notice was queued before the box came, and the box's own loop
            // handles it.
            sim.ClearFaults();
            const ::testing::AssertionResult shown =
                rstest::PumpUntil([&] { return Field(MyStatusBar::kFieldState) == offline; },
                                  "the status bar shows offline while the box is up");
            EXPECT_TRUE(shown);
            sawOffline = shown;
            EXPECT_EQ(Shown(MyStatusBar::kFieldCpu), "");
            EXPECT_EQ(Shown(MyStatusBar::kFieldId), "");
            sawLine = NoAnswerLines() == 1;
            EXPECT_TRUE(sawLine) << "the log list does not say that the device does not answer";
            EXPECT_TRUE(rstest::SaveDesktopShot("cfgtool_unanswered_write_all_box_wm_zh.png"));
        },
        WXK_RETURN, rstest::kWaitDeadline, rstest::CountFrom::Appearance);
    Command(kToolWriteAll);
    ASSERT_TRUE(answer.Answered()) << "no failure box came";
    ASSERT_TRUE(sawOffline && sawLine);

    // The link stayed open: the polling thread's next read shows the device again.
    EXPECT_TRUE(link.IsLinked());
    EXPECT_TRUE(IsLinkOnline());
    EXPECT_TRUE(rstest::PumpUntil([&] { return ShowsDevice(); }, "the status bar shows the device again"))
        << Shown(MyStatusBar::kFieldState) << " | " << Shown(MyStatusBar::kFieldCpu) << " | "
        << Shown(MyStatusBar::kFieldId);
    EXPECT_TRUE(rstest::PumpUntilInFront(frame, "the main window is in front after the box"));
    EXPECT_EQ(NoAnswerLines(), 1);
    EXPECT_TRUE(rstest::SaveDesktopShot("cfgtool_unanswered_write_all_back_wm_zh.png"));
}

}  // namespace
