// Boxes of a program's prompt under a window manager: a box comes up over the window that asked,
// a modal dialog or another top-level window than the main one, and when it closes that window is
// still the active one in front. A box over the main window made the manager raise the main window
// over the window that asked, which then stayed behind it.
#include "gui/widgets/message_box.h"
#include "gui/widgets/window_prompt.h"

#include "support/answer_in_front.h"
#include "support/modal_keys.h"
#include "support/screen_shot.h"
#include "support/test_support.h"
#include "support/wait_until.h"
#include "support/window_manager.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <algorithm>

namespace {

bool IsBox(wxDialog* dialog) { return dynamic_cast<CMessageBox*>(dialog) != nullptr; }

// Index of the window in the manager's stacking, bottom first; -1 when not stacked.
int StackIndex(wxTopLevelWindow* window) {
    const std::vector<wxTopLevelWindow*> stacked = rstest::StackedTopLevels();
    const auto at = std::find(stacked.begin(), stacked.end(), window);
    return at == stacked.end() ? -1 : static_cast<int>(at - stacked.begin());
}

class PromptUnderWindowManager : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(rstest::UnderWindowManager());
        main_ = new wxFrame(nullptr, wxID_ANY, "Main window", wxDefaultPosition, wxSize(900, 700));
        main_->Show();
        main_->Maximize();
        ASSERT_TRUE(rstest::PumpUntilInFront(main_, "the main window is in front"));
        prompt_ = std::make_unique<CWindowPrompt>(main_, PromptStyle{wxICON_INFORMATION, wxICON_QUESTION, wxString()});
    }
    void TearDown() override {
        prompt_.reset();
        if (main_) main_->Destroy();
        rstest::PumpEvents();
    }

    wxFrame* main_ = nullptr;
    std::unique_ptr<CWindowPrompt> prompt_;
};

TEST_F(PromptUnderWindowManager, ABoxAskedInAModalDialogLeavesTheDialogInFront) {
    auto* dialog = new wxDialog(main_, wxID_ANY, "Dialog that asks", wxDefaultPosition, wxSize(420, 260));
    dialog->SetSizer(dialog->CreateButtonSizer(wxOK | wxCANCEL));
    bool asked = false;
    rstest::AnswerInFront answerDialog(
        "the dialog", [&](wxDialog* d) { return d == dialog; },
        [&](wxDialog*) {
            rstest::AnswerInFront answerBox("the box", IsBox, [&](wxDialog* box) {
                EXPECT_EQ(box->GetParent(), dialog);
                EXPECT_TRUE(rstest::SaveDesktopShot("prompt_box_over_dialog.png"));
            });
            prompt_->ShowError("The name cannot be saved.", "Dialog that asks");
            asked = answerBox.Answered();
            EXPECT_TRUE(rstest::PumpUntilInFront(dialog, "the dialog is in front after the box"));
            EXPECT_GT(StackIndex(dialog), StackIndex(main_));
        },
        WXK_ESCAPE);
    dialog->ShowModal();
    EXPECT_TRUE(asked);
    EXPECT_TRUE(answerDialog.Answered());
    dialog->Destroy();
}

TEST_F(PromptUnderWindowManager, ABoxAskedForAnotherWindowLeavesThatWindowInFront) {
    // A window of its own over the main one, as the device configuration window is.
    auto* window = new wxFrame(main_, wxID_ANY, "Window that asks", wxDefaultPosition, wxSize(700, 350));
    window->Centre();
    window->Show();
    window->Raise();
    ASSERT_TRUE(rstest::PumpUntilInFront(window, "the window is in front"));
    rstest::AnswerInFront answerBox(
        "the box", IsBox,
        [&](wxDialog* box) {
            EXPECT_EQ(box->GetParent(), window);
            EXPECT_TRUE(rstest::SaveDesktopShot("prompt_box_over_window.png"));
        },
        WXK_ESCAPE);
    EXPECT_EQ(prompt_->AskYesNoCancel("Do you want to save changes?", "Window that asks"), IUserPrompt::kCancel);
    EXPECT_TRUE(answerBox.Answered());
    EXPECT_TRUE(rstest::PumpUntilInFront(window, "the window is in front after the box"));
    EXPECT_TRUE(rstest::SaveDesktopShot("prompt_window_after_box.png"));
    window->Destroy();
}

// Enter presses the default button: No for a question whose Yes replaces a file, so a file is
// never replaced by a key pressed in haste; Yes for the other questions.
TEST_F(PromptUnderWindowManager, EnterKeepsTheFileAReplaceQuestionAsksAbout) {
    const struct {
        const char* name;
        bool replace;
        bool answer;
    } cases[] = {{"replace question", true, false}, {"other question", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool answer = !c.answer;
        ASSERT_TRUE(rstest::DriveNextModal(
            [&] {
                const wxString text = "A file named /tmp/p.rgx already exists.\nReplace it?";
                answer = c.replace ? prompt_->AskReplace(text, "Warning") : prompt_->AskYesNo(text, "Warning");
            },
            [&](wxDialog& box) {
                EXPECT_TRUE(IsBox(&box));
                if (c.replace) EXPECT_TRUE(SaveWindowShot(&box, "replace_question.png"));
                EXPECT_TRUE(rstest::PressUntilEnded(box, WXK_RETURN));
            }));
        EXPECT_EQ(c.answer, answer);
    }
}

// Ends every question GTK asks in a window of its own (its message dialogs, which run their own
// loop), saying how many there were.
int CancelToolkitQuestions() {
    int cancelled = 0;
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w != nullptr; w = w->next) {
        if (GTK_IS_MESSAGE_DIALOG(w->data) && gtk_widget_get_visible(GTK_WIDGET(w->data))) {
            gtk_dialog_response(GTK_DIALOG(w->data), GTK_RESPONSE_CANCEL);
            ++cancelled;
        }
    }
    g_list_free(windows);
    return cancelled;
}

// The save chooser asks nothing of a file that is there: GTK's own question replaced it on Enter.
// Enter on the name of an existing file ends the chooser with that file, and the program asks its
// own question, whose default is No.
TEST_F(PromptUnderWindowManager, TheSaveChooserLeavesTheReplaceQuestionToTheProgram) {
    rstest::ScopedEnv gsettings("GSETTINGS_BACKEND", "memory");
    rstest::TempDir dir;
    const std::string existing = dir.File("p.rgx");
    ASSERT_TRUE(rstest::WriteBytes(existing, {'o', 'l', 'd'}));
    wxString chosen;
    int toolkitQuestions = 0;
    // A question of GTK runs its own loop inside the key's handling: a timer ends it.
    wxTimer guard;
    guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { toolkitQuestions += CancelToolkitQuestions(); });
    {
        rstest::AnswerInFront enter(
            "the Save As chooser", [](wxDialog* d) { return dynamic_cast<wxFileDialog*>(d) != nullptr; },
            [&](wxDialog* chooser) {
                EXPECT_TRUE(SaveWindowShot(chooser, "save_chooser.png"));
                // The chooser takes a folder in its own time: Enter only once it names the file.
                auto* files = static_cast<wxFileDialog*>(chooser);
                const ::testing::AssertionResult named = rstest::PumpUntil(
                    [&] { return files->GetPath() == wxString::FromUTF8(existing); }, "the chooser names the file");
                EXPECT_TRUE(named);
                guard.Start(2000);
                if (named)
                    wxUIActionSimulator().Char(WXK_RETURN);
                else
                    files->EndModal(wxID_CANCEL);
            },
            0);
        chosen = prompt_->ChooseFileToSave("Save as", wxString::FromUTF8(dir.path()), "p.rgx", "*.rgx");
        guard.Stop();
        EXPECT_TRUE(enter.Answered());
    }
    EXPECT_EQ(0, toolkitQuestions);
    EXPECT_EQ(wxString::FromUTF8(existing), chosen);
    EXPECT_EQ(std::vector<uint8_t>({'o', 'l', 'd'}), rstest::ReadBytes(existing));
}

}  // namespace
