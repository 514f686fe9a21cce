// The data-log tool's dialogs as a window manager places them: each comes up over the viewer the
// user works in, as the configuration tool opens the viewer (floating over the maximised main
// window, maximised itself). Until a window of the program shows unmaximised, the toolkit knows
// no border sizes: the first test here runs in that state, as a user's first dialog does.
#include "base/app_folders.h"
#include "dlogtool/ui/data_log_tool.h"
#include "dlogtool/ui/format_save_dlg.h"
#include "dlogtool/ui/parser_test_dlg.h"
#include "dlogtool/ui/sd_file_frame.h"
#include "platform/gui/first_show.h"
#include "gui/widgets/text_entry_dialog.h"
#include "support/screen_shot.h"
#include "support/test_support.h"
#include "support/wait_until.h"
#include "support/window_manager.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include <cstdlib>
#include <functional>
#include <memory>

namespace {

wxString W(const std::string& s) { return wxString::FromUTF8(s.c_str()); }

std::string Where(const wxRect& r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height);
}

// Waits until the window lies over the other, centred on it, where the manager shows it once in
// place (its frame around the window shifts it a little).
::testing::AssertionResult PumpUntilCentredOver(wxTopLevelWindow* window, wxWindow* under, const std::string& what) {
    wxRect at, over;
    ::testing::AssertionResult centred = rstest::PumpUntil(
        [&] {
            at = window->GetScreenRect();
            over = under->GetScreenRect();
            const wxPoint centre(at.x + at.width / 2, at.y + at.height / 2);
            const wxPoint middle(over.x + over.width / 2, over.y + over.height / 2);
            return over.Contains(at) && std::abs(centre.x - middle.x) <= 20 && std::abs(centre.y - middle.y) <= 40;
        },
        what);
    if (!centred) centred << " (at " << Where(at) << ", under it " << Where(over) << ")";
    return centred;
}

class DataLogToolUnderWindowManager : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(rstest::UnderWindowManager());
        activeLoop_.reset(new wxEventLoopActivator(&loop_));
        SetProgramFolderOverride(W(program_.path()));
        // Shown at once, as the configuration tool's main window is: the manager tells its border
        // sizes only once it is maximised, and the toolkit keeps no maximised window's.
        main_ = new wxFrame(nullptr, wxID_ANY, "Tavik52 Config");
        main_->Maximize();
        ShowMainWindow(*main_);
        ASSERT_TRUE(rstest::PumpUntilInFront(main_, "the main window is in front"));
        OpenDataLogTool(main_, &slot_);
        viewer_ = GetDataLogTool();
        ASSERT_NE(viewer_, nullptr);
        ASSERT_TRUE(rstest::PumpUntilInFront(viewer_, "the viewer is in front"));
        // The manager maximises the viewer over the desktop: wait until it has.
        ASSERT_TRUE(rstest::PumpUntil([&] { return viewer_->GetScreenRect().GetWidth() > 1000; },
                                      "the viewer is maximised"));
    }
    void TearDown() override {
        if (GetDataLogTool()) {
            GetDataLogTool()->Close(true);
            EXPECT_TRUE(rstest::PumpUntil([&] { return !GetDataLogTool(); }, "the viewer closes"));
        }
        if (main_) main_->Destroy();
        rstest::PumpEvents();
        SetProgramFolderOverride(wxString());
        activeLoop_.reset();
    }

    // Runs a viewer command that shows a modal dialog of type D; check gets the dialog once the
    // manager shows it in front, then the dialog is closed.
    template <class D>
    bool RunModal(int command, const std::function<void(D*)>& check) {
        bool seen = false;
        // Runs inside the dialog's modal loop, which it always ends.
        wxTheApp->CallAfter([&] {
            D* dialog = nullptr;
            for (wxWindow* top : wxTopLevelWindows)
                if (auto* d = dynamic_cast<D*>(top)) dialog = d;
            EXPECT_NE(dialog, nullptr) << "no dialog opened";
            if (!dialog) return;
            seen = true;
            const ::testing::AssertionResult inFront =
                rstest::PumpUntilInFront(dialog, "the dialog is in front");
            EXPECT_TRUE(inFront);
            if (inFront) check(dialog);
            dialog->EndModal(wxID_CANCEL);
        });
        wxCommandEvent e(wxEVT_MENU, command);
        e.SetEventObject(viewer_);
        viewer_->ProcessWindowEvent(e);
        rstest::PumpEvents();
        return seen;
    }

    wxGUIEventLoop loop_;
    std::unique_ptr<wxEventLoopActivator> activeLoop_;
    rstest::TempDir program_;
    rstest::ScopedSettingsHome home_;
    wxFrame* main_ = nullptr;
    wxWindow* slot_ = nullptr;
    sdfilefram* viewer_ = nullptr;
};

// The formula test dialog lies over the viewer, centred on it, and the viewer is in front again
// once it closes.
TEST_F(DataLogToolUnderWindowManager, FormulaTestDialogComesUpCentredOverTheViewer) {
    const bool seen = RunModal<parsertestdlg>(sdfilefram::ID_PARSER_TEST, [&](parsertestdlg* dialog) {
        EXPECT_EQ(dialog->GetParent(), viewer_);
        EXPECT_TRUE(PumpUntilCentredOver(dialog, viewer_, "the dialog is centred over the viewer"));
        const std::vector<wxTopLevelWindow*> stacked = rstest::StackedTopLevels();
        ASSERT_GE(stacked.size(), 2u);
        EXPECT_EQ(stacked[stacked.size() - 2], viewer_) << "the viewer lies right under the dialog";
        EXPECT_TRUE(rstest::SaveDesktopShot("dlogtool_parser_test_over_viewer.png"));
    });
    EXPECT_TRUE(seen);
    EXPECT_TRUE(rstest::PumpUntilInFront(viewer_, "the viewer is in front again"));
}

// The format save dialog comes up centred over the viewer, whole, also as the program's first
// window that is not maximised; its "ReName..." box lies over it, centred on it, and the save
// dialog is in front again once the box closes.
TEST_F(DataLogToolUnderWindowManager, RenameBoxComesUpOverTheSaveDialog) {
    sdformatsavedlg save(viewer_, "Boiler", 10204, "sdformatsavedlg");
    bool seen = false;
    // Inside the save dialog's modal loop; it ends the loop whatever happens.
    wxTheApp->CallAfter([&] {
        const ::testing::AssertionResult saveInFront = rstest::PumpUntilInFront(&save, "the save dialog is in front");
        EXPECT_TRUE(saveInFront);
        // The box is centred over the dialog as it then lies: only once it is in place.
        const ::testing::AssertionResult saveInPlace =
            PumpUntilCentredOver(&save, viewer_, "the save dialog is centred over the viewer");
        EXPECT_TRUE(saveInPlace);
        // Whole: its client area holds what its controls ask for.
        const wxSize need = save.GetSizer()->GetMinSize(), has = save.GetClientSize();
        EXPECT_TRUE(has.x >= need.x && has.y >= need.y)
            << "client area " << has.x << "x" << has.y << ", controls ask " << need.x << "x" << need.y;
        auto* rename = dynamic_cast<wxButton*>(save.FindWindow(sdformatsavedlg::ID_RENAME));
        EXPECT_NE(rename, nullptr);
        if (saveInFront && saveInPlace && rename) {
            // Inside the box's modal loop, which it ends.
            wxTheApp->CallAfter([&] {
                wxDialog* box = nullptr;
                for (wxWindow* top : wxTopLevelWindows)
                    if (auto* b = dynamic_cast<wxDialog*>(top); b && b != &save && b->IsModal()) box = b;
                EXPECT_NE(box, nullptr) << "no box opened";
                if (!box) return;
                seen = true;
                EXPECT_TRUE(dynamic_cast<MyTextEntryDialog*>(box)) << "the program's own text entry box";
                EXPECT_EQ(box->GetParent(), &save);
                const ::testing::AssertionResult boxInFront = rstest::PumpUntilInFront(box, "the box is in front");
                EXPECT_TRUE(boxInFront);
                if (boxInFront) {
                    EXPECT_TRUE(PumpUntilCentredOver(box, &save, "the box is centred over the save dialog"));
                    const std::vector<wxTopLevelWindow*> stacked = rstest::StackedTopLevels();
                    EXPECT_TRUE(stacked.size() >= 2 && stacked[stacked.size() - 2] == &save)
                        << "the save dialog lies right under the box";
                    EXPECT_TRUE(rstest::SaveDesktopShot("dlogtool_rename_over_save_dialog.png"));
                }
                box->EndModal(wxID_CANCEL);
            });
            wxCommandEvent click(wxEVT_BUTTON, sdformatsavedlg::ID_RENAME);
            click.SetEventObject(rename);
            rename->ProcessWindowEvent(click);
            EXPECT_TRUE(rstest::PumpUntilInFront(&save, "the save dialog is in front again"));
        }
        save.EndModal(wxID_CANCEL);
    });
    save.ShowModal();
    EXPECT_TRUE(seen);
}

}  // namespace
