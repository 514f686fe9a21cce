// The data-log tool's format table under a window manager, as the configuration tool opens it: the
// viewer maximised over the main window, the format table over the viewer, the save dialog over the
// table. When the save dialog refuses an empty name, its box comes up over the dialog, and once
// the box is answered the dialog is active in front and the table above the viewer, so the user
// can go on (the box over the main window left only the greyed viewer to be seen).
#include "dlogtool/ui/sd_file_frame.h"

#include "base/app_folders.h"
#include "dlog_file_builder.h"
#include "dlogtool/dlog_tool.h"
#include "dlogtool/ui/data_log_tool.h"
#include "dlogtool/ui/format_save_dlg.h"
#include "dlogtool/ui/format_table_frame.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/window_prompt.h"

#include "support/answer_in_front.h"
#include "support/test_support.h"
#include "support/wait_until.h"
#include "support/window_manager.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/grid.h>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace {

wxString W(const std::string& s) { return wxString::FromUTF8(s.c_str()); }

// Index of the window in the manager's stacking, bottom first; -1 when not stacked.
int StackIndex(wxTopLevelWindow* window) {
    const std::vector<wxTopLevelWindow*> stacked = rstest::StackedTopLevels();
    const auto at = std::find(stacked.begin(), stacked.end(), window);
    return at == stacked.end() ? -1 : static_cast<int>(at - stacked.begin());
}

// The configuration tool's prompt, with the file to open chosen for the user.
class ToolPrompt : public CWindowPrompt {
public:
    explicit ToolPrompt(wxWindow* main) : CWindowPrompt(main, PromptStyle{0, wxICON_EXCLAMATION, "cfg"}) {}
    wxString ChooseFileToOpen(const wxString&, const wxString&, const wxString&) override { return file; }
    wxString file;
};

class FormatTableUnderWindowManager : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(rstest::UnderWindowManager());
        // A fresh install: no export format yet.
        SetProgramFolderOverride(W(program_.path()));
        TheDlogTool().Formats().SetCurrentName(wxString());
        main_ = new wxFrame(nullptr, wxID_ANY, "wxMSW Tavik52 Config Tools", wxDefaultPosition, wxSize(900, 700));
        main_->Show();
        main_->Maximize();
        ASSERT_TRUE(rstest::PumpUntilInFront(main_, "the main window is in front"));
        prompt_ = std::make_unique<ToolPrompt>(main_);
        previous_ = SetUserPrompt(prompt_.get());
    }
    void TearDown() override {
        if (GetDataLogTool()) {
            GetDataLogTool()->Close(true);
            EXPECT_TRUE(rstest::PumpUntil([] { return !GetDataLogTool(); }, "the viewer closes"));
        }
        SetUserPrompt(previous_);
        prompt_.reset();
        if (main_) main_->Destroy();
        rstest::PumpEvents();
        SetProgramFolderOverride(wxString());
    }

    std::string WriteLog(uint32_t n) {
        dlogtest::DlogBuilder b;
        b.stampKind = kDlogStampDateTime;
        b.Add(kDlogMemVB, kDlogUint16, 100, 2);
        std::vector<uint8_t> f = b.Header();
        for (uint32_t i = 0; i < n; ++i) dlogtest::Append(&f, b.Record(dlogtest::Stamp(24, 3, 4, 5, 6, 0), {1.0, 2.0}));
        const std::string path = dir_.File("dlog.dat");
        EXPECT_TRUE(rstest::WriteBytes(path, f));
        return path;
    }
    static void Menu(wxFrame* frame, int id) {
        wxCommandEvent e(wxEVT_MENU, id);
        e.SetEventObject(frame);
        frame->ProcessWindowEvent(e);
    }

    rstest::TempDir program_;
    rstest::ScopedSettingsHome home_;
    rstest::TempDir dir_;
    wxFrame* main_ = nullptr;
    std::unique_ptr<ToolPrompt> prompt_;
    IUserPrompt* previous_ = nullptr;
};

TEST_F(FormatTableUnderWindowManager, SaveDialogStaysInFrontAfterItRefusesAnEmptyName) {
    sdfilefram* viewer = ShowDataLogTool(main_);
    ASSERT_NE(viewer, nullptr);
    ASSERT_TRUE(rstest::PumpUntil([&] { return viewer->IsMaximized(); }, "the viewer is maximised"));
    ASSERT_TRUE(rstest::PumpUntilInFront(viewer, "the viewer is in front"));
    prompt_->file = W(WriteLog(5));
    Menu(viewer, sdfilefram::ID_OPEN);
    ASSERT_TRUE(TheDlogTool().IsLoaded());

    Menu(viewer, sdfilefram::ID_FORMAT_TABLE);
    wxWindow* grid = wxWindow::FindWindowByName("grid");
    ASSERT_NE(grid, nullptr);
    auto* table = dynamic_cast<BugsGridFrame*>(wxGetTopLevelParent(grid));
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(rstest::PumpUntilInFront(table, "the format table is in front"));

    auto isSaveDialog = [](wxDialog* d) { return dynamic_cast<sdformatsavedlg*>(d) != nullptr; };
    // Enter presses OK, with the empty name of a first format.
    rstest::AnswerInFront pressOk("the save dialog", isSaveDialog, [](wxDialog* d) {
        EXPECT_EQ(static_cast<sdformatsavedlg*>(d)->GetDeviceName(), "");
    });
    rstest::AnswerInFront answerRefusal("the refusal box", [](wxDialog* d) { return dynamic_cast<CMessageBox*>(d); },
                                        [&](wxDialog* box) {
                                            EXPECT_TRUE(dynamic_cast<sdformatsavedlg*>(box->GetParent()));
                                            EXPECT_TRUE(static_cast<CMessageBox*>(box)->GetMessage().Contains(
                                                "\"ReName...\""));
                                            EXPECT_TRUE(rstest::SaveDesktopShot("dlogtool_save_refusal.png"));
                                        });
    bool checkedAfterBox = false;
    rstest::AnswerInFront cancelAfterBox(
        "the save dialog after the box",
        [&](wxDialog* d) { return isSaveDialog(d) && answerRefusal.Answered(); },
        [&](wxDialog* d) {
            // The box's OK reached the box, not the dialog: the dialog still asks, with the
            // button that changes the name focused.
            EXPECT_EQ(wxWindow::FindFocus(), d->FindWindow(sdformatsavedlg::ID_RENAME));
            EXPECT_GT(StackIndex(d), StackIndex(table));
            EXPECT_GT(StackIndex(table), StackIndex(viewer));
            EXPECT_TRUE(rstest::SaveDesktopShot("dlogtool_save_dialog_after_refusal.png"));
            checkedAfterBox = true;
        },
        WXK_ESCAPE);
    Menu(table, BugsGridFrame::ID_SAVE);
    ASSERT_TRUE(pressOk.Answered());
    ASSERT_TRUE(answerRefusal.Answered());
    ASSERT_TRUE(checkedAfterBox);
    // Cancelled: the table is where the user goes on, above the viewer it disables.
    EXPECT_TRUE(rstest::PumpUntilInFront(table, "the format table is in front after the dialog"));
    EXPECT_GT(StackIndex(table), StackIndex(viewer));
    EXPECT_FALSE(std::filesystem::exists(home_.path() + "/TavikConfig/sdexcelCfg/.txls"));

    table->Close();
    ASSERT_TRUE(rstest::PumpUntil([] { return !wxWindow::FindWindowByName("grid"); }, "the table closes"));
    EXPECT_TRUE(rstest::PumpUntilInFront(viewer, "the viewer is in front after the table"));
    EXPECT_TRUE(viewer->IsEnabled());
}

}  // namespace
