// Rungsmith's device configuration window under a window manager, as a user meets it: opened by its
// tool over the maximised main window, a device added, the window closed and the save question
// answered Cancel, then the list saved through the Save As chooser. After each box or chooser the
// device window is the active one in front; it floats on the main window, and the tool closes it.
#include "tests/ide/main_frame_under_wm.h"

#include "ctrlconfig/ui/io_config_dlg.h"
#include "ctrlconfig/ui/io_config_frame.h"
#include "gui/widgets/message_box.h"

#include "support/answer_in_front.h"
#include "support/test_support.h"
#include "support/wait_until.h"
#include "support/window_manager.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <filesystem>

namespace {

// Index of the window in the manager's stacking, bottom first; -1 when not stacked.
int StackIndex(wxTopLevelWindow* window) {
    const std::vector<wxTopLevelWindow*> stacked = rstest::StackedTopLevels();
    const auto at = std::find(stacked.begin(), stacked.end(), window);
    return at == stacked.end() ? -1 : static_cast<int>(at - stacked.begin());
}

bool IsBox(wxDialog* d) { return dynamic_cast<CMessageBox*>(d) != nullptr; }

using idetest::Command;

class DeviceWindowUnderWindowManager : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(rstest::UnderWindowManager());
        frame_ = idetest::NewMainFrame(&history_, wxSize(1100, 760));
        frame_->Show();
        frame_->Maximize();
        ASSERT_TRUE(rstest::PumpUntilInFront(frame_, "the main window is in front"));
        // The generic series: the generic device window.
        ASSERT_NO_FATAL_FAILURE(idetest::OpenNewProject(frame_));
    }
    void TearDown() override {
        idetest::CloseMainFrame(frame_);
        SetUserPrompt(nullptr);
    }

    // The file chooser keeps its settings in memory: no settings service runs here.
    rstest::ScopedEnv gsettings_{"GSETTINGS_BACKEND", "memory"};
    CFileHistory history_;
    CMainFrame* frame_ = nullptr;
    rstest::TempDir dir_;
};

TEST_F(DeviceWindowUnderWindowManager, StaysInFrontAfterTheSaveQuestionAndTheSaveChooser) {
    Command(frame_, CMD_VIEW_HARDWARE);
    CIOConfigFrame* device = frame_->GetIOConfigFrame();
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(rstest::PumpUntilInFront(device, "the device window is in front"));

    {
        // OK pressed (Enter would open the focused device type list).
        rstest::AnswerInFront addOk(
            "the device dialog", [](wxDialog* d) { return d->GetName() == "dialog"; },
            [](wxDialog* d) {
                wxWindow* ok = d->FindWindow(wxID_OK);
                wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
                click.SetEventObject(ok);
                ok->ProcessWindowEvent(click);
            },
            0);
        Command(device, ID_DEVICE_ADD);
        ASSERT_TRUE(addOk.Answered());
    }
    ASSERT_EQ(device->GetDocument()->GetDevices().size(), 1u);
    ASSERT_TRUE(device->GetDocument()->IsModified());
    EXPECT_TRUE(rstest::PumpUntilInFront(device, "the device window is in front after the device dialog"));

    // Closing asks whether to save; Cancel keeps the window with its list, in front.
    {
        rstest::AnswerInFront cancel(
            "the save question", IsBox,
            [&](wxDialog* box) {
                EXPECT_EQ(box->GetParent(), device);
                EXPECT_TRUE(rstest::SaveDesktopShot("device_window_save_question.png"));
            },
            WXK_ESCAPE);
        device->Close();
        ASSERT_TRUE(cancel.Answered());
    }
    ASSERT_EQ(frame_->GetIOConfigFrame(), device);
    EXPECT_TRUE(rstest::PumpUntilInFront(device, "the device window is in front after Cancel"));
    EXPECT_GT(StackIndex(device), StackIndex(frame_));
    EXPECT_TRUE(device->GetDocument()->IsModified());

    // Saving a new list asks for its name.
    const std::string path = dir_.File("devices.txt");
    {
        rstest::AnswerInFront save(
            "the Save As chooser", [](wxDialog* d) { return dynamic_cast<wxFileDialog*>(d) != nullptr; },
            [&](wxDialog* chooser) {
                EXPECT_EQ(chooser->GetParent(), device);
                // The chooser takes a folder in its own time: Enter only once it names the file.
                auto* files = static_cast<wxFileDialog*>(chooser);
                files->SetPath(wxString::FromUTF8(path.c_str()));
                const ::testing::AssertionResult named = rstest::PumpUntil(
                    [&] { return files->GetPath() == wxString::FromUTF8(path.c_str()); }, "the chooser names the file");
                EXPECT_TRUE(named);
                if (named)
                    wxUIActionSimulator().Char(WXK_RETURN);
                else
                    files->EndModal(wxID_CANCEL);
            },
            0);
        Command(device, ID_DEVICE_SAVE);
        ASSERT_TRUE(save.Answered());
    }
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_FALSE(device->GetDocument()->IsModified());
    EXPECT_TRUE(rstest::PumpUntilInFront(device, "the device window is in front after the save"));
    EXPECT_TRUE(rstest::SaveDesktopShot("device_window_after_save.png"));

    // A minimised device window is out of sight: the tool shows it again.
    // The manager minimises the main window with it and then takes the focus off both: only then
    // is the desktop as the user sees it. Shown again before that, the manager's late move of the
    // focus went to the main window, behind the device window.
    device->Iconize(true);
    ASSERT_TRUE(rstest::PumpUntil(
        [&] { return device->IsIconized() && frame_->IsIconized() && !rstest::ActiveTopLevel(); },
        "the device window and the main window are minimised, neither active"))
        << "active: " << rstest::Describe(rstest::ActiveTopLevel());
    Command(frame_, CMD_VIEW_HARDWARE);
    EXPECT_EQ(frame_->GetIOConfigFrame(), device);
    EXPECT_TRUE(rstest::PumpUntilInFront(device, "the tool shows the minimised device window"));
    EXPECT_TRUE(rstest::PumpUntil([&] { return !device->IsIconized(); }, "the device window is no longer minimised"));
    // The manager shows the main window again with it.
    EXPECT_TRUE(rstest::PumpUntil([&] { return !frame_->IsIconized(); }, "the main window is no longer minimised"));

    // Working in the main window leaves the device window above it, and its tool closes it.
    frame_->Raise();
    ASSERT_TRUE(rstest::PumpUntil([&] { return rstest::ActiveTopLevel() == frame_; }, "the main window is active"));
    EXPECT_GT(StackIndex(device), StackIndex(frame_));
    Command(frame_, CMD_VIEW_HARDWARE);
    EXPECT_TRUE(rstest::PumpUntil([&] { return !frame_->GetIOConfigFrame(); }, "the tool closes the device window"));
}

}  // namespace
