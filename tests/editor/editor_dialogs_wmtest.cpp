// The editor's dialogs under a window manager, driven from the keyboard.
#include "editor/ui/inst_brwz.h"
#include "editor/ui/stl80_dlg.h"
#include "support/layout_check.h"
#include "support/modal_keys.h"
#include "support/screen_shot.h"
#include "support/wait_until.h"
#include "support/window_manager.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <cstdio>

namespace {

class EditorDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(rstest::UnderWindowManager());
        frame_ = new wxFrame(nullptr, wxID_ANY, "Main window", wxDefaultPosition, wxSize(900, 600));
        frame_->Show();
        ASSERT_TRUE(rstest::PumpUntilInFront(frame_, "the main window is in front"));
    }
    void TearDown() override {
        if (frame_) frame_->Destroy();
        rstest::PumpEvents();
    }
    wxFrame* frame_ = nullptr;
};

void Dump(wxWindow* w, int depth = 0) {
    const wxRect r = w->GetRect();
    std::printf("%*s%s %d,%d %dx%d best %dx%d\n", depth * 2, "", (const char*)w->GetClassInfo()->GetClassName(), r.x, r.y,
                r.width, r.height, w->GetBestSize().x, w->GetBestSize().y);
    for (wxWindow* c : w->GetChildren()) Dump(c, depth + 1);
}

TEST_F(EditorDialogs, Stl) {
    Stl80Dlg dialog(frame_);
    const int rc = rstest::ShowModalDriven(dialog, [&] {
        rstest::PumpFor(std::chrono::milliseconds(500));
        std::printf("client %dx%d size %dx%d min %dx%d\n", dialog.GetClientSize().x, dialog.GetClientSize().y,
                    dialog.GetSize().x, dialog.GetSize().y, dialog.GetSizer()->GetMinSize().x,
                    dialog.GetSizer()->GetMinSize().y);
        Dump(&dialog);
        EXPECT_TRUE(rstest::SaveDesktopShot("stl_wm.png"));
        for (const std::string& fault : rstest::LayoutFaults(&dialog)) ADD_FAILURE() << fault;
        EXPECT_TRUE(rstest::PressUntilEnded(dialog, WXK_ESCAPE));
    });
    EXPECT_EQ(rc, wxID_CANCEL);
}

TEST_F(EditorDialogs, Navigator) {
    CInstBrwz dialog(frame_, 0);
    dialog.SelectPage(1);
    const int rc = rstest::ShowModalDriven(dialog, [&] {
        EXPECT_TRUE(rstest::SaveDesktopShot("nav_wm.png"));
        ASSERT_TRUE(rstest::TypeInto(dialog.FindWindow(CInstBrwz::ID_COIL_NAME), "X"));
        EXPECT_TRUE(rstest::PressUntilEnded(dialog, WXK_RETURN));
    });
    EXPECT_EQ(rc, wxID_OK);
}

}  // namespace
