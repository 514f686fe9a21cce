// The start-up picture holds the main window disabled while it shows and gives it back as it
// closes: the main window takes keys from the moment the picture hides, though the picture itself
// is deleted only when the program is next idle (seconds later on a busy machine).
#include "ide/ladder_app.h"

#include "support/wait_until.h"
#include "tests/ide/startup_picture.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include <ostream>
#include <string>

namespace {

enum class SplashEnd { kTimeout, kClick };

struct SplashEndRow {
    const char* name;
    SplashEnd end;
};
void PrintTo(const SplashEndRow& row, std::ostream* out) { *out << row.name; }

// A main window and its picture, closed at the end also when a wait failed.
class SplashScreenRelease : public ::testing::Test {
protected:
    void MakeWindows(long timeout) {
        frame_ = new wxFrame(nullptr, wxID_ANY, "Rungsmith Studio", wxPoint(0, 0), wxSize(600, 400));
        frame_->Show();
        splash_ = idetest::NewStartupPicture(timeout);
    }
    void TearDown() override {
        if (splash_)
            splash_->Destroy();
        if (frame_)
            frame_->Destroy();
        rstest::PumpEvents();
    }
    wxWeakRef<wxFrame> frame_;
    wxWeakRef<MySplashScreen> splash_;
    // Whether the main window would take a key at the moment the picture hides.
    int hides_ = 0;
    bool enabledAtHide_ = false;
};

class SplashRelease : public SplashScreenRelease, public ::testing::WithParamInterface<SplashEndRow> {};

TEST_P(SplashRelease, MainWindowTakesKeysOnceThePictureHides) {
    const SplashEnd end = GetParam().end;
    MakeWindows(end == SplashEnd::kTimeout ? wxSPLASH_TIMEOUT : wxSPLASH_NO_TIMEOUT);
    frame_->Disable();
    splash_->SetFrameToRelease(frame_);
    splash_->Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        if (!event.IsShown()) {
            ++hides_;
            enabledAtHide_ = frame_ && frame_->IsEnabled();
        }
    });
    // A slow machine may not look before the picture's time has run out.
    ASSERT_TRUE(rstest::PumpUntil([&] { return hides_ > 0 || (splash_ && splash_->IsShownOnScreen()); },
                                  "the picture shows"));
    if (hides_ == 0) {
        EXPECT_FALSE(frame_->IsEnabled()) << "the main window is held while the picture shows";
    }
    if (end == SplashEnd::kClick) {
        wxUIActionSimulator mouse;
        mouse.MouseMove(splash_->GetScreenRect().GetPosition() + wxPoint(20, 20));
        mouse.MouseClick();
    }
    ASSERT_TRUE(rstest::PumpUntil([&] { return hides_ > 0; }, "the picture hides"));
    EXPECT_TRUE(enabledAtHide_) << "the main window still ignores keys when the picture has gone";
    ASSERT_TRUE(rstest::PumpUntil([&] { return !splash_; }, "the picture is deleted"));
    EXPECT_EQ(hides_, 1);
    EXPECT_TRUE(frame_->IsEnabled());
}

// Start-up may come to hand the picture its main window only after the picture has closed: the
// window is not held until the picture is deleted.
TEST_F(SplashScreenRelease, MainWindowGivenAfterThePictureClosedTakesKeysAtOnce) {
    MakeWindows(wxSPLASH_NO_TIMEOUT);
    ASSERT_TRUE(rstest::PumpUntil([&] { return splash_ && splash_->IsShownOnScreen(); }, "the picture shows"));
    splash_->Close(true);
    ASSERT_TRUE(splash_) << "deleted only when the program is next idle";
    frame_->Disable();
    splash_->SetFrameToRelease(frame_);
    EXPECT_TRUE(frame_->IsEnabled()) << "the main window ignores keys until the picture is deleted";
}

INSTANTIATE_TEST_SUITE_P(BothWays, SplashRelease,
                         ::testing::Values(SplashEndRow{"TimeRunsOut", SplashEnd::kTimeout},
                                           SplashEndRow{"Click", SplashEnd::kClick}),
                         [](const ::testing::TestParamInfo<SplashEndRow>& info) { return std::string(info.param.name); });

}  // namespace
