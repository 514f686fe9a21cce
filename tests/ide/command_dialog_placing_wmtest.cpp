// The dialogs of the main window's commands come up centred over the main window, also when the
// user has just moved it: the toolkit hears of a move later than the screen shows it.
#include "ide/main_frame.h"

#include "gui/core/command_ids.h"
#include "gui/ui/menus.h"
#include "ide/file_history.h"
#include "ide/project_dialogs.h"
#include "model/ladder_doc.h"

#include "support/modal_keys.h"
#include "support/test_support.h"
#include "support/wait_until.h"
#include "support/window_manager.h"

#include <gtest/gtest.h>
#include <wx/testing.h>

#include <functional>
#include <ostream>
#include <string>

namespace {

class NewProjectOk : public wxExpectModalBase<CNewProgramDlg> {
protected:
    int OnInvoked(CNewProgramDlg*) const override { return wxID_OK; }
};

void Command(wxFrame* window, int id) {
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(event);
}

struct PlacingRow {
    const char* name;
    bool withProject;
    std::function<void(CMainFrame*)> open;  // shows the dialog modally
};

void PrintTo(const PlacingRow& row, std::ostream* out) { *out << row.name; }

const PlacingRow kDialogs[] = {
    {"NewProject", false, [](CMainFrame* f) { Command(f, CMD_NEW_PROJECT); }},
    {"Properties", true, [](CMainFrame* f) { Command(f, CMD_PROPERTIES); }},
    {"ControllerType", true, [](CMainFrame* f) { Command(f, CMD_CONTROLLER_TYPE); }},
    {"ProjectPassword", true, [](CMainFrame* f) { Command(f, CMD_PROJECT_PASSWORD); }},
    {"SystemBlock", true, [](CMainFrame* f) { Command(f, CMD_SYSTEM_BLOCK); }},
    {"PasswordEntry", false,
     [](CMainFrame* f) {
         CPasswordEntryDlg dialog(f, wxString::FromUTF8("该工程有密码保护，输入密码:"),
                                  wxString::FromUTF8("密码输入 Password entry dialog"));
         dialog.ShowModal();
     }},
};

class CommandDialogPlacing : public ::testing::TestWithParam<PlacingRow> {
protected:
    void SetUp() override {
        ASSERT_TRUE(rstest::UnderWindowManager());
        FrameServices services;
        services.recentProjects = &history_;
        frame_ = new CMainFrame(nullptr, wxID_ANY, "Rungsmith Studio", wxDefaultPosition, wxSize(900, 600),
                                wxDEFAULT_FRAME_STYLE | wxFRAME_NO_WINDOW_MENU, services);
        frame_->SetMenuBar(CreateStartMenuBar(frame_->Menus()));
        frame_->Show();
        ASSERT_TRUE(rstest::PumpUntilInFront(frame_, "the main window is in front"));
        if (GetParam().withProject) {
            wxTEST_DIALOG(Command(frame_, CMD_NEW_PROJECT), NewProjectOk());
            ASSERT_NE(frame_->GetDocument(), nullptr);
        }
    }
    void TearDown() override {
        if (frame_) {
            if (frame_->GetDocument()) frame_->GetDocument()->SetModified(false);
            frame_->Destroy();
            rstest::PumpEvents();
        }
    }

    CFileHistory history_;
    CMainFrame* frame_ = nullptr;
};

TEST_P(CommandDialogPlacing, ComesUpCentredOverTheMainWindowJustMoved) {
    ASSERT_TRUE(rstest::MoveByWindowManager(frame_, wxPoint(40, 30)));
    EXPECT_TRUE(rstest::DriveNextModal([&] { GetParam().open(frame_); },
                                       [&](wxDialog& dialog) {
                                           EXPECT_TRUE(rstest::PumpUntilCentredOver(&dialog, frame_));
                                           EXPECT_TRUE(rstest::SaveDesktopShot(
                                               std::string("command_dialog_centred_") + GetParam().name + ".png"));
                                       }));
}

INSTANTIATE_TEST_SUITE_P(Dialogs, CommandDialogPlacing, ::testing::ValuesIn(kDialogs),
                         [](const ::testing::TestParamInfo<PlacingRow>& info) { return std::string(info.param.name); });

}  // namespace
