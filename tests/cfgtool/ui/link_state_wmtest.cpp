// The configuration tool's link state as a user sees it under a window manager, in Chinese: a
// device that stops answering during Write all is shown offline, and the log list says so, while
// the failure box is still up; once the device answers again the polling thread shows its state,
// model and identifier again.
#include "tests/cfgtool/tool_window_fixture.h"

#include "cfgtool/ui/tool_status_bar.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/window_prompt.h"
#include "support/window_manager.h"

#include <wx/evtloop.h>
#include <wx/modalhook.h>
#include <wx/timer.h>
#include <wx/translation.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace {

using cfgtool::MyStatusBar;

// Answers the first modal dialog that match picks, once the window manager holds it active in
// front: inFront runs on it, then key answers it. The box of a failed transfer comes only after
// the transfer's time-outs, longer than any wait of a test, so the deadlines run from the box's
// coming and from the key, never from the command's start; past either the test fails and the
// box is ended, so the test never hangs.
class AnswerWhenShown : public wxTimer, private wxModalDialogHook {
public:
    AnswerWhenShown(std::string what, std::function<bool(wxDialog*)> match,
                    std::function<void(wxDialog*)> inFront, int key)
        : what_(std::move(what)), match_(std::move(match)), inFront_(std::move(inFront)), key_(key) {
        wxModalDialogHook::Register();
    }
    ~AnswerWhenShown() override {
        Stop();
        wxModalDialogHook::Unregister();
    }

    bool Answered() const { return answered_; }

    void Notify() override {
        if (!dialog_) {
            Stop();
            return;
        }
        const bool late = std::chrono::steady_clock::now() - since_ > rstest::kWaitDeadline;
        if (pressed_) {
            // Still up after the key: it did not reach the box.
            if (!late) return;
            Stop();
            ADD_FAILURE() << what_ << ": still open " << rstest::kWaitDeadline.count() << " ms after the key";
            dialog_->EndModal(wxID_CANCEL);
            return;
        }
        if (!rstest::InFront(dialog_)) {
            if (!late) return;
            Stop();
            ADD_FAILURE() << what_ << ": not in front within " << rstest::kWaitDeadline.count()
                          << " ms (active: " << rstest::Describe(rstest::ActiveTopLevel()) << ")";
            dialog_->EndModal(wxID_CANCEL);
            return;
        }
        if (inFront_) inFront_(dialog_);
        answered_ = true;
        pressed_ = true;
        since_ = std::chrono::steady_clock::now();
        wxUIActionSimulator().Char(key_);
    }

private:
    static constexpr int kTickMs = 50;

    int Enter(wxDialog* dialog) override {
        if (!dialog_ && !answered_ && match_(dialog)) {
            dialog_ = dialog;
            since_ = std::chrono::steady_clock::now();
            Start(kTickMs);
        }
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override {
        if (dialog != dialog_) return;
        Stop();
        dialog_ = nullptr;
    }

    std::string what_;
    std::function<bool(wxDialog*)> match_;
    std::function<void(wxDialog*)> inFront_;
    int key_;
    wxWeakRef<wxDialog> dialog_;
    std::chrono::steady_clock::time_point since_;
    bool pressed_ = false;
    bool answered_ = false;
};

class ToolLinkStateUnderManager : public cfgwin::ToolWindowTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(rstest::WaitForWindowManager());
        // The progress box looks for the running event loop when it updates.
        activeLoop_ = std::make_unique<wxEventLoopActivator>(&loop_);
        ToolWindowTest::SetUp();
        StoreLanguage(LanguageText(kLanguageChinese));
        CloseToolSettings();
        LoadAppSettings();
    }
    void TearDown() override {
        // The window's close asks about the document through the fake prompt.
        SetUserPrompt(&prompt);
        windowPrompt_.reset();
        ToolWindowTest::TearDown();
        InstallToolTranslations(kLanguageEnglish);
        activeLoop_.reset();
    }
    // Boxes as the program shows them, over the window the user works in.
    void UseWindowPrompt() {
        windowPrompt_ = std::make_unique<CWindowPrompt>(frame, PromptStyle{0, wxICON_EXCLAMATION, "cfg"});
        SetUserPrompt(windowPrompt_.get());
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
    std::unique_ptr<CWindowPrompt> windowPrompt_;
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
    AnswerWhenShown answer(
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
        WXK_RETURN);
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
