// The dialogs of the main window's commands come up centred over the main window, also when the
// user has just moved it: the toolkit hears of a move later than the screen shows it.
#include "tests/ide/main_frame_under_wm.h"

#include "support/dialog_placing.h"
#include "support/test_support.h"
#include "support/wait_until.h"
#include "support/window_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace {

using idetest::Command;

// Opens each dialog of a table over a shown main window and lets ExpectComesUpCentred judge its
// place. A row holds what varies: a name, whether a project must be open first, and the call that
// opens the dialog. The fixture waits until the frame is in front before the test runs that call.
// Five rows go through the frame's commands, while PasswordEntry builds its dialog directly.
struct PlacingRow {
    const char* name;
    bool withProject;
    std::function<void(CMainFrame*)> open;  // shows the dialog modally
};

// googletest finds this by argument-dependent lookup; without it a row would be printed as raw
// bytes.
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
        frame_ = idetest::NewMainFrame(&history_, wxSize(900, 600));
        frame_->Show();
        ASSERT_TRUE(rstest::PumpUntilInFront(frame_, "the main window is in front"));
        if (GetParam().withProject) {
            // An ASSERT inside the helper returns only from the helper; the macro ends SetUp as
            // well, so no dialog is tried without its project.
            ASSERT_NO_FATAL_FAILURE(idetest::OpenNewProject(frame_));
        }
    }
    void TearDown() override { idetest::CloseMainFrame(frame_); }

    CFileHistory history_;
    CMainFrame* frame_ = nullptr;
};

TEST_P(CommandDialogPlacing, ComesUpCentredOverTheMainWindowJustMoved) {
    // The row's call blocks while its dialog is modal, so it is handed over as a function instead
    // of being run first.
    rstest::ExpectComesUpCentred(frame_, [&] { GetParam().open(frame_); },
                                 std::string("command_dialog_centred_") + GetParam().name + ".png");
}

INSTANTIATE_TEST_SUITE_P(Dialogs, CommandDialogPlacing, ::testing::ValuesIn(kDialogs), rstest::RowName());

}  // namespace
