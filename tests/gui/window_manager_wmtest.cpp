// What the window tests under a window manager rely on: the manager runs, and the helpers see a
// dialog shown over its frame as the active window on top, and the frame again once it closes.
#include "support/screen_shot.h"
#include "support/wait_until.h"
#include "support/window_manager.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/frame.h>

namespace {

TEST(WindowManager, SeesADialogInFrontOfItsFrameAndTheFrameAfterIt) {
    ASSERT_TRUE(rstest::UnderWindowManager());
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Frame under test", wxDefaultPosition, wxSize(600, 400));
    frame->Show();
    ASSERT_TRUE(rstest::PumpUntilInFront(frame, "the frame is in front"));

    auto* dialog = new wxDialog(frame, wxID_ANY, "Dialog over it", wxDefaultPosition, wxSize(300, 200));
    dialog->Show();
    ASSERT_TRUE(rstest::PumpUntilInFront(dialog, "the dialog is in front"));
    const std::vector<wxTopLevelWindow*> stacked = rstest::StackedTopLevels();
    ASSERT_EQ(stacked.size(), 2u);
    EXPECT_EQ(stacked.front(), frame);
    EXPECT_TRUE(rstest::SaveDesktopShot("window_manager_dialog.png"));

    dialog->Destroy();
    EXPECT_TRUE(rstest::PumpUntilInFront(frame, "the frame is in front again"));
    frame->Destroy();
    rstest::PumpEvents();
}

}  // namespace
