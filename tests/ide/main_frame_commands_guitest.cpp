// The main window's commands as a user reaches them, through their menu items and tools (menu
// command events on the window), with their dialogs answered through the modal-dialog hook: the
// about box, new project, project password, properties, controller type, the link settings with
// its three panels, and the road new project → download → upload on the simulated controller.
// Saves a picture of the main window and of each dialog.
#include "ide/main_frame.h"

#include "base/text.h"
#include "editor/ui/stl80_dlg.h"
#include "gui/about/about_dialog.h"
#include "gui/core/command_ids.h"
#include "gui/ui/menus.h"
#include "ctrlconfig/system_block_forms.h"
#include "ctrlconfig/ui/sys_block_dlg.h"
#include "gui/widgets/child_frame.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/status_bar.h"
#include "gui/widgets/title_width.h"
#include "ide/file_history.h"
#include "ide/frame_output.h"
#include "ide/ladder_app.h"
#include "ide/project_dialogs.h"
#include "link/rs232.h"
#include "link/ui/link_dialogs.h"
#include "link/ui/password_text_ctrl.h"
#include "model/ladder_doc.h"
#include "model/symbol_tab_mrg.h"
#include "monitor/ui/symbol_view.h"

#include "support/fake_prompt.h"
#include "support/layout_check.h"
#include "support/screen_shot.h"
#include "support/test_support.h"
#include "support/wait_until.h"
#include "tests/link/sim_link.h"
#include "tests/sim/sim_plc.h"

#include <gtest/gtest.h>
#include <wx/stattext.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/testing.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include <wx/filefn.h>
#include <wx/image.h>
#include <wx/log.h>

#include <functional>
#include <thread>

namespace {


// A modal dialog of type T: the action runs on it (pictures, edits), then it ends with the answer.
template <class T>
class Answer : public wxExpectModalBase<T> {
public:
    // The answer is what ShowModal returns to the window's code. The action is optional: without
    // one the dialog is only shown, laid out and answered, which is enough for a test that just
    // cancels or confirms.
    Answer(int answer, std::function<void(T*)> action = nullptr) : answer_(answer), action_(std::move(action)) {}

protected:
    // The hook runs this in place of the dialog's modal loop, so no button is clicked and no OK
    // handler runs: returning wxID_OK only tells the caller that the dialog was accepted. A test
    // that depends on the dialog's own OK handling has to send the button event from its action,
    // as the system block and link settings tests do.
    int OnInvoked(T* dialog) const override {
        // The modal call that would normally show the dialog is skipped, so it is shown here; the
        // pictures and the IsShown checks in the actions rely on it.
        dialog->Show();
        dialog->Layout();
        if (action_)
            action_(dialog);
        return answer_;
    }

private:
    int answer_;
    std::function<void(T*)> action_;
};

// A picture that can't be saved fails the test but doesn't stop it, so the checks after it still
// run.
void Shot(wxWindow* window, const char* name) { EXPECT_TRUE(SaveWindowShot(window, name)) << name; }

class MainFrameCommands : public ::testing::Test {
protected:
    // Each test gets a window of its own. Only the recent project list is handed in, and it is the
    // fixture's member, so the window must be gone before the fixture is. No scan thread factory
    // is set here, unlike in the polling test.
    void SetUp() override {
        FrameServices services;
        services.recentProjects = &history_;
        frame_ = new CMainFrame(nullptr, wxID_ANY, "Rungsmith Studio", wxDefaultPosition, wxSize(1100, 760),
                                wxDEFAULT_FRAME_STYLE | wxFRAME_NO_WINDOW_MENU, services);
        frame_->SetMenuBar(CreateStartMenuBar(frame_->Menus()));
        frame_->Show();
        rstest::PumpEvents();
    }
    // Some tests leave a modified project behind, so its modified flag is cleared before the
    // window goes.
    void TearDown() override {
        if (frame_) {
            if (frame_->GetDocument())
                frame_->GetDocument()->SetModified(false);
            frame_->Destroy();
            // Destroy on a top-level window only queues the deletion; the window is really deleted
            // while events are handled. Without this step it could outlive history_, to which it
            // was given a pointer.
            rstest::PumpEvents();
        }
        SetUserPrompt(nullptr);
    }
    // The user picks a menu item or tool.
    void Command(int id) {
        // ProcessEvent runs the handler at once, so a dialog that the command opens has been
        // answered by the time Command returns. Nothing here asks whether the item is enabled: a
        // greyed command would be sent all the same, and tests that care call Enabled first.
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(frame_);
        frame_->GetEventHandler()->ProcessEvent(event);
        rstest::PumpEvents(2);
    }
    // Asks the window the way the toolkit does before it draws a menu item or tool. If no handler
    // says anything about the enabled state, the toolkit leaves the item as it is, so that case
    // counts as enabled.
    bool Enabled(int id) {
        wxUpdateUIEvent event(id);
        event.SetEventObject(frame_);
        frame_->GetEventHandler()->ProcessEvent(event);
        return event.GetSetEnabled() ? event.GetEnabled() : true;
    }
    // Series and type are positions in the dialog's two lists, not controller type numbers: series
    // 2 with type 1 gives controller type 9, as a test below checks. Each call writes the same
    // picture file again, so the last project made decides what it shows.
    void NewProject(int series, int type) {
        wxTEST_DIALOG(Command(CMD_NEW_PROJECT), Answer<CNewProgramDlg>(wxID_OK, [&](CNewProgramDlg* d) {
                          wxChoice* s = dynamic_cast<wxChoice*>(d->FindWindow(7001));
                          s->SetSelection(series);
                          // SetSelection changes the list without sending an event, so the choice
                          // event is sent by hand. The series event goes out before the type list
                          // is touched, so the type is picked from that list as the dialog has it
                          // after the series change.
                          wxCommandEvent e(wxEVT_CHOICE, 7001);
                          e.SetEventObject(s);
                          s->GetEventHandler()->ProcessEvent(e);
                          wxChoice* t = dynamic_cast<wxChoice*>(d->FindWindow(7002));
                          t->SetSelection(type);
                          wxCommandEvent te(wxEVT_CHOICE, 7002);
                          te.SetEventObject(t);
                          t->GetEventHandler()->ProcessEvent(te);
                          Shot(d, "new_project_dialog.png");
                      }));
    }

    CFileHistory history_;
    // Not owned by the fixture through a smart pointer: the toolkit deletes top-level windows
    // itself, and TearDown starts that with Destroy.
    CMainFrame* frame_ = nullptr;
    rstest::TempDir dir_;
};

}  // namespace

TEST_F(MainFrameCommands, HelpAboutShowsTheAboutBox) {
    // Set from inside the action, so the final check proves that the dialog came up and that the
    // action really ran on it.
    bool shown = false;
    wxTEST_DIALOG(Command(CMD_ABOUT), Answer<CAboutDialog>(wxID_OK, [&](CAboutDialog* d) {
                      shown = true;
                      Shot(d, "about_box.png");
                  }));
    EXPECT_TRUE(shown);
}

TEST_F(MainFrameCommands, StatementListToolOpensItsDialog) {
    bool shown = false;
    wxTEST_DIALOG(Command(CMD_STATEMENT_LIST_TOOL), Answer<Stl80Dlg>(wxID_CANCEL, [&](Stl80Dlg* d) {
                      shown = true;
                      EXPECT_EQ("Stl80Dlg", d->GetTitle());
                      Shot(d, "stl80_dlg_from_menu.png");
                  }));
    EXPECT_TRUE(shown);
}

TEST_F(MainFrameCommands, MenusFollowTheProgramStateAndItemsWithoutActionAreDisabled) {
    EXPECT_TRUE(Enabled(CMD_NEW_PROJECT));
    EXPECT_FALSE(Enabled(CMD_SAVE_PROJECT));
    EXPECT_FALSE(Enabled(CMD_DOWNLOAD));
    EXPECT_FALSE(Enabled(CMD_PRINT));
    EXPECT_FALSE(Enabled(CMD_UNDO));
    EXPECT_FALSE(Enabled(CMD_VIEW_MEMORY));
    NewProject(2, 0);
    ASSERT_NE(frame_->GetDocument(), nullptr);
    EXPECT_TRUE(Enabled(CMD_DOWNLOAD));
    EXPECT_TRUE(Enabled(CMD_CLOSE_PROJECT));
    EXPECT_FALSE(Enabled(CMD_SAVE_PROJECT)) << "a new project is not modified";
    // Tools take their enabled state in idle time, not when Enabled asks for it, so events are
    // handled before the tool bar is read.
    rstest::PumpEvents();
    // The tools follow the same rules in idle time.
    wxToolBar* tools = dynamic_cast<wxToolBar*>(frame_->GetAuiManager().GetPane("tb1").window);
    ASSERT_NE(tools, nullptr);
    EXPECT_FALSE(tools->GetToolEnabled(CMD_SAVE_PROJECT));
    EXPECT_TRUE(tools->GetToolEnabled(CMD_NEW_PROJECT));
    wxToolBar* elements = dynamic_cast<wxToolBar*>(frame_->GetAuiManager().GetPane("tb2").window);
    // The expected value is worked out from the window's current command state instead of being
    // fixed, so the check holds whichever child window is active at this point.
    EXPECT_EQ(elements->GetToolEnabled(CMD_CONTACT_NO), IsLadderEditing(frame_->GetCommandState()))
        << "the contact tools follow the ladder view";
    Shot(frame_, "main_window.png");
}

// Edit > Go to carries nothing out in any window: it shows greyed, with its key, in the ladder
// window's Edit menu and in the symbol window's, which take the menu's state first.
TEST_F(MainFrameCommands, GoToShowsGreyedInEveryEditMenu) {
    NewProject(2, 0);
    ASSERT_NE(frame_->GetDocument(), nullptr);
    for (const char* window : {"ld", "symbol"}) {
        SCOPED_TRACE(window);
        // CMD_VIEW_SYMBOL toggles its window, so it is sent only when the wanted window is
        // missing; sending it with the symbol window open would close it.
        if (frame_->FindChildFrame(window) == nullptr) Command(CMD_VIEW_SYMBOL);
        // Activation arrives through events, and the command state that Enabled depends on follows
        // the active child, so the test waits for the right one before asking.
        ASSERT_TRUE(rstest::PumpUntil([&] { return frame_->GetCommandState().activeChild == window; },
                                      std::string("the ") + window + " window is the active one"));
        EXPECT_FALSE(Enabled(CMD_GOTO));
        wxMenu* menu = nullptr;
        wxMenuItem* item = frame_->GetMenuBar()->FindItem(CMD_GOTO, &menu);
        ASSERT_NE(item, nullptr) << "the Edit menu has Go to";
        // Enabled asks the window directly; this step lets the menu ask for all its items and
        // apply the answers, as happens when a user opens it. Only after that does the item's own
        // state show what the user would see.
        menu->UpdateUI(frame_);
        EXPECT_FALSE(item->IsEnabled());
        EXPECT_TRUE(item->GetItemLabel().EndsWith("\tCtrl+G")) << item->GetItemLabel();
    }
}

// The View menu opens the reference views and closes them again.
TEST_F(MainFrameCommands, ViewMenuTogglesTheReferenceViews) {
    EXPECT_FALSE(Enabled(CMD_VIEW_CROSS));
    NewProject(2, 0);
    ASSERT_NE(frame_->GetDocument(), nullptr);
    // A new project has the system table and user table 1, so the symbol window has pages to show.
    ASSERT_EQ(frame_->GetDocument()->GetSymbolTabMrg()->GetTableCount(), 2);
    // The same command is sent twice for each view: the first must open its window and the second
    // must close it, so every round leaves the frame as it found it.
    for (const auto& [id, name] : {std::pair<int, const char*>{CMD_VIEW_CROSS, "cross"}, {CMD_VIEW_SYMBOL, "symbol"}}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(Enabled(id));
        Command(id);
        EXPECT_NE(frame_->FindChildFrame(name), nullptr);
        if (id == CMD_VIEW_SYMBOL) {
            auto* symbols = dynamic_cast<CSymbolWorkTabFrame*>(frame_->FindChildFrame(name));
            ASSERT_NE(symbols, nullptr);
            // One page for each symbol table: the two tables counted above give two pages.
            EXPECT_EQ(symbols->GetNotebook()->GetPageCount(), 2u);
            ASSERT_NE(symbols->GetSelectedPage(), nullptr);
            EXPECT_EQ(symbols->GetSelectedPage()->GetCanvas()->GetNumberRows(), 5);
            rstest::PumpEvents();
            Shot(frame_, "new_project_symbol_window.png");
        }
        Command(id);
        // A closed window may be deleted only once events are handled, so they are pumped before
        // it is looked up by name.
        rstest::PumpEvents();
        EXPECT_EQ(frame_->FindChildFrame(name), nullptr);
    }
}

TEST_F(MainFrameCommands, NewProjectTakesTheChosenType) {
    NewProject(2, 1);
    ASSERT_NE(frame_->GetDocument(), nullptr);
    // The type is kept both by the window and by its document; the two have to agree, so both are
    // checked.
    EXPECT_EQ(frame_->GetCpuType(), 9);
    EXPECT_EQ(frame_->GetDocument()->GetCpuType(), 9);
}

TEST_F(MainFrameCommands, CancelledNewProjectOpensNothing) {
    wxTEST_DIALOG(Command(CMD_NEW_PROJECT), Answer<CNewProgramDlg>(wxID_CANCEL));
    EXPECT_EQ(frame_->GetDocument(), nullptr);
}

TEST_F(MainFrameCommands, NewProjectDialogShowsWholeWithTheDefaultAndAChineseDesktopFont) {
    wxTEST_DIALOG(Command(CMD_NEW_PROJECT), Answer<CNewProgramDlg>(wxID_CANCEL, [&](CNewProgramDlg* d) {
                      // Each fault is reported as a failure of its own, so one run lists all of
                      // them instead of stopping at the first. The check is then repeated on the
                      // same dialog after the font change, which shows whether the layout adapts
                      // to the other font.
                      for (const std::string& fault : rstest::LayoutFaults(d)) ADD_FAILURE() << fault;
                      Shot(d, "new_project_dialog_whole.png");
                      rstest::UseFont(d, rstest::ChineseDesktopFont());
                      for (const std::string& fault : rstest::LayoutFaults(d)) ADD_FAILURE() << "zh: " << fault;
                      Shot(d, "new_project_dialog_whole_zh.png");
                  }));
}

TEST_F(MainFrameCommands, ProjectPasswordIsStoredOnOkAndKeptOnCancel) {
    NewProject(0, 0);
    // Finds the two password fields by their class, in the order in which they are children of the
    // dialog: first the password, then its repeat. A failed ASSERT leaves only this lambda, and
    // the action that called it goes on.
    auto type = [](CPasswordDlg* d, const wxString& input, const wxString& repeat) {
        wxWindowList& children = d->GetChildren();
        std::vector<PasswordTextCtrl*> fields;
        for (wxWindow* w : children)
            if (PasswordTextCtrl* p = dynamic_cast<PasswordTextCtrl*>(w))
                fields.push_back(p);
        ASSERT_EQ(fields.size(), 2u);
        fields[0]->SetValue(input);
        fields[1]->SetValue(repeat);
    };
    // The cancelled round uses two matching entries, so the password stays empty because of the
    // cancel and not because the entries were refused.
    wxTEST_DIALOG(Command(CMD_PROJECT_PASSWORD), Answer<CPasswordDlg>(wxID_CANCEL, [&](CPasswordDlg* d) {
                      type(d, "abc", "abc");
                  }));
    EXPECT_TRUE(frame_->GetDocument()->GetPassword().empty());
    wxTEST_DIALOG(Command(CMD_PROJECT_PASSWORD), Answer<CPasswordDlg>(wxID_OK, [&](CPasswordDlg* d) {
                      // One wrong letter, "abc" against "abd", must make the form invalid. The
                      // same open dialog then gets a matching pair, which shows that a refused
                      // entry can be put right without starting again; the last pair is the one
                      // stored.
                      type(d, "abc", "abd");
                      EXPECT_FALSE(d->Form().IsRepeatValid());
                      Shot(d, "password_dialog_refused.png");
                      type(d, "s3cret!", "s3cret!");
                      EXPECT_TRUE(d->Form().IsRepeatValid());
                      Shot(d, "password_dialog.png");
                  }));
    EXPECT_EQ(frame_->GetDocument()->GetPassword(), "s3cret!");
}

TEST_F(MainFrameCommands, SystemBlockNeedsAProjectAndOkStoresThePagesAndMarksItModified) {
    EXPECT_FALSE(Enabled(CMD_SYSTEM_BLOCK));
    NewProject(0, 0);
    ASSERT_NE(frame_->GetDocument(), nullptr);
    EXPECT_TRUE(Enabled(CMD_SYSTEM_BLOCK));
    wxTEST_DIALOG(Command(CMD_SYSTEM_BLOCK), Answer<CSysBlockDlg>(wxID_OK, [&](CSysBlockDlg* d) {
                      wxChoice* filter = dynamic_cast<wxChoice*>(
                          d->GetFiltersPage()->FindWindow(ctrlconfig::kFilterFieldBase + 1));
                      filter->SetSelection(2);
                      wxCommandEvent e(wxEVT_CHOICE, filter->GetId());
                      e.SetEventObject(filter);
                      filter->GetEventHandler()->ProcessEvent(e);
                      Shot(d, "system_block_dialog.png");
                      // Returning wxID_OK from the hook wouldn't run the dialog's own OK handler,
                      // so the button is pressed here. Field 1 set to position 2 must then come
                      // back as InputFilter(1) equal to 2.
                      wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
                      ok.SetEventObject(d->FindWindow(wxID_OK));
                      d->FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(ok);
                  }));
    EXPECT_EQ(frame_->GetDocument()->GetSystemBlock().InputFilter(1), 2);
    EXPECT_TRUE(frame_->GetDocument()->IsModified());
}

TEST_F(MainFrameCommands, DeviceWindowFollowsTheOpenProjectAndClosesWithIt) {
    NewProject(0, 0);
    CIOConfigFrame* window = frame_->ShowIOConfigFrame();
    ASSERT_NE(window, nullptr);
    // The second call must return the very same window, so calling it again while the window is
    // open is harmless.
    EXPECT_EQ(frame_->ShowIOConfigFrame(), window) << "one window at a time";
    EXPECT_EQ(window->GetTitle(), "Device Configuration - Untitled.txt");
    EXPECT_EQ(window->GetName(), "ioconfig");
    rstest::PumpEvents();
    Shot(window, "device_window_of_project.png");
    // Closing the project closes the window; an unmodified list asks nothing.
    Command(CMD_CLOSE_PROJECT);
    rstest::PumpEvents();
    EXPECT_EQ(frame_->GetIOConfigFrame(), nullptr);
    EXPECT_EQ(frame_->GetDocument(), nullptr);
    // No project is open any more at this point, so this also shows that the QX5 window, unlike
    // the one above, is not tied to a document.
    CQX5ConfigFrame* qx5 = frame_->ShowQX5ConfigFrame();
    EXPECT_EQ(qx5->GetTitle(), "QX5 Configuration");
    EXPECT_TRUE(frame_->CloseDeviceWindows(false));
    rstest::PumpEvents();
    EXPECT_EQ(frame_->GetQX5ConfigFrame(), nullptr);
}

namespace {

// Records what reaches the log, so that a test can tell that nothing went the toolkit's way.
class LogRecorder : public wxLog {
public:
    // Takes the place of the active log target as soon as it is created and puts the former one
    // back when it goes out of scope. The former target gets nothing in between, so a log message
    // can't open a box of the toolkit's own.
    LogRecorder() : previous_(wxLog::SetActiveTarget(this)) {}
    ~LogRecorder() override { wxLog::SetActiveTarget(previous_); }
    std::vector<wxString> reports;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& text, const wxLogRecordInfo&) override {
        // Lower levels are more severe in wxLog, so this keeps fatal errors, errors and warnings.
        // Plain messages and debug output are dropped and not passed on.
        if (level <= wxLOG_Warning)
            reports.push_back(text);
    }

private:
    wxLog* previous_;
};

}  // namespace

// A controller that freezes once the link is up: before the download (the switch to STOP goes
// unanswered) or in the middle of its memory writes. The error shows in the program's own box,
// titled whole, and nothing goes to the toolkit's log box. The status bar no longer shows the
// mode and scan time the controller reported before it froze.
TEST_F(MainFrameCommands, FrozenControllerDownloadErrorShowsInTheProgramsOwnBox) {
    CSimLink sim;
    CSimPlc plc(sim.sim);
    ASSERT_TRUE(sim.Start(SimTransport::Tcp));
    // The link takes the address and other settings of the running simulation, so this has to come
    // after Start and before the first command that goes online.
    frame_->GetLinkObject()->linkSettings = sim.settings;
    NewProject(0, 3);
    ASSERT_NE(frame_->GetDocument(), nullptr);
    struct Case {
        const char* what;
        SimFault freeze;
        const char* text;      // the box's text has it
        wxString caption;
        const char* shot;
        const char* stateShot;
    };
    // The first case silences the controller for whatever is asked next; the second names request
    // 66, the one counted after the download. The two end in different texts and captions, because
    // the failure is met at different stages.
    const Case cases[] = {
        {"frozen before the download", {SimFaultKind::Silence, -1, -1}, "通讯有问题", ReportCaption(false),
         "download_frozen_controller_error.png", "download_frozen_controller_state.png"},
        {"frozen in the memory writes", {SimFaultKind::Silence, 66, -1, 0, 0, 1}, "通讯错误",
         "Program Transfering dialog", "download_frozen_in_transfer_error.png", "download_frozen_in_transfer_state.png"},
    };
    // Reads the field afresh at each call, so it can serve both as a check and as the condition of
    // a wait.
    auto state = [&] { return frame_->GetStatusBarWindow()->GetStatusText(MyStatusBar::kFieldState); };
    for (const Case& c : cases) {
        Command(CMD_GO_ONLINE);
        ASSERT_TRUE(frame_->GetLinkObject()->IsLinked()) << c.what;
        // The field must show a scan time before the freeze; otherwise the offline text at the end
        // wouldn't prove that anything changed.
        EXPECT_TRUE(state().Contains("ms")) << c.what << ": " << state();
        // The log is cleared and the fault set only once the link is up, so going online is
        // answered normally and its requests aren't counted against this case.
        sim.sim.ClearLog();
        sim.sim.InjectFault(c.freeze);
        // Created anew for each case and only after going online, so it holds nothing but what was
        // logged from the download on.
        LogRecorder log;
        wxString shownText, shownTitle;
        // Events are pumped inside the tested code, while the three expected dialogs are still
        // being waited for, so an error box that comes up only through the event queue is caught
        // too. The dialogs must come in the order listed.
        wxTEST_DIALOG(Command(CMD_DOWNLOAD); rstest::PumpEvents(),
                      Answer<CDownLoadObjSelDlg>(wxID_OK),
                      wxExpectDismissableModal<CMessageBox>(wxID_OK).Describe("stop before the download"),
                      Answer<CMessageBox>(wxID_OK, [&](CMessageBox* box) {
                          shownText = box->GetMessage();
                          shownTitle = box->GetTitle();
                          Shot(box, c.shot);
                          EXPECT_GE(box->GetSize().x, TitleBarWidth(*box)) << "the whole title shows";
                      }));
        EXPECT_TRUE(shownText.Contains(U8(c.text))) << c.what << ": " << shownText;
        EXPECT_EQ(shownTitle, c.caption) << c.what;
        // The message after the check is evaluated only when it fails, and then the list has at
        // least one entry, so front is never called on an empty list.
        EXPECT_TRUE(log.reports.empty()) << c.what << ": " << log.reports.front();
        // The limit is taken from the fault itself, so a download that kept sending request 66 to
        // the silent controller would fail here.
        EXPECT_LE(sim.sim.CountRequests(66), static_cast<size_t>(c.freeze.after + 1)) << c.what;
        EXPECT_TRUE(rstest::PumpUntil([&] { return state() == U8("脱机状态"); }, "the state field shows the silence"))
            << c.what << ": " << state();
        rstest::PumpEvents();
        Shot(frame_, c.stateShot);
        // Lets the controller answer again; the next case starts by going online and would fail
        // there if the silence lasted.
        sim.sim.ClearFaults();
    }
}

// The link reports from whichever thread meets the failure; the box comes up on the GUI thread,
// with the text and caption unchanged.
TEST_F(MainFrameCommands, LinkErrorFromAnotherThreadShowsOnTheGuiThread) {
    // Notes the thread of each call and then passes it on to the base class, which fills the list
    // of shown prompts that the test waits for.
    struct Prompt : rstest::FakePrompt {
        std::vector<bool> onGuiThread;
        void ShowError(const wxString& t, const wxString& c) override {
            onGuiThread.push_back(wxThread::IsMain());
            FakePrompt::ShowError(t, c);
        }
    } prompt;
    rstest::ScopedPrompt scoped(&prompt);
    std::thread worker([this] { frame_->GetLinkObject()->Output().ReportError(U8("链路错误 link error")); });
    // The GUI thread waits here and handles no events, so the report must only be queued by the
    // worker. If ReportError waited for its box to be answered, this join would never return.
    worker.join();
    ASSERT_TRUE(rstest::PumpUntil([&] { return !prompt.shown.empty(); }, "the error is shown"));
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].kind, "error");
    EXPECT_EQ(prompt.shown[0].text, U8("链路错误 link error"));
    EXPECT_EQ(prompt.shown[0].caption, ReportCaption(false));
    // Compares the whole list, so it checks both that there was exactly one call and that it ran
    // on the GUI thread.
    EXPECT_EQ(prompt.onGuiThread, std::vector<bool>{true});
}

namespace {

// The lower window's picture with the upper one's drawn over it where it lies on the screen. Each
// picture has a title bar on top, as a window manager puts one where the window is placed.
void ShotStacked(wxTopLevelWindow* under, wxTopLevelWindow* over, const std::string& name) {
    // The upper window's picture is only an ingredient: it gets a name of its own, is loaded, and
    // its file is removed again, so just the combined picture stays.
    const std::string overName = "stacked_part_" + name;
    ASSERT_TRUE(SaveWindowShot(under, name));
    ASSERT_TRUE(SaveWindowShot(over, overName));
    wxImage picture(wxString::FromUTF8(rstest::ArtifactPath(name)), wxBITMAP_TYPE_PNG);
    const wxImage upper(wxString::FromUTF8(rstest::ArtifactPath(overName)), wxBITMAP_TYPE_PNG);
    wxRemoveFile(wxString::FromUTF8(rstest::ArtifactPath(overName)));
    ASSERT_TRUE(picture.IsOk() && upper.IsOk()) << name;
    const wxPoint at = over->GetScreenPosition() - under->GetScreenPosition();
    // The picture is taller than the window by its added title bar. If a window 760 high gives a
    // picture 790 high, the bar is 30, and an upper window lying 100 below the lower one's top is
    // pasted at 130. Without this shift it would appear too high by the height of the bar.
    const int underBar = picture.GetHeight() - under->GetSize().y;
    picture.Paste(upper, at.x, at.y + underBar);
    EXPECT_TRUE(picture.SaveFile(wxString::FromUTF8(rstest::ArtifactPath(name)), wxBITMAP_TYPE_PNG)) << name;
}

}  // namespace

// The device window opens over the work area, below the main window's tool bars, so that a second
// click on the tool that opened it reaches that tool and closes it; also when the main window is
// too small for it to fit in the work area.
TEST_F(MainFrameCommands, DeviceWindowOpensOverTheWorkAreaClearOfTheBars) {
    NewProject(0, 0);
    struct Case {
        wxSize mainSize;
        const char* shot;
    };
    for (const Case& c : {Case{wxSize(1100, 760), "device_window_placed.png"},
                          Case{wxSize(760, 480), "device_window_placed_small_main.png"}}) {
        frame_->SetSize(wxRect(wxPoint(0, 0), c.mainSize));
        // A window manager may apply a new size later than SetSize returns, and everything
        // measured below depends on it, so the test waits for the size to arrive.
        ASSERT_TRUE(rstest::PumpUntil([&] { return frame_->GetSize() == c.mainSize; }, "the main window takes its size"));
        rstest::PumpEvents();
        Command(CMD_VIEW_HARDWARE);
        // Either of the two device windows may be the one that opens, so the test takes whichever
        // exists; the closing check at the end asks for both to be gone.
        wxFrame* device = frame_->GetIOConfigFrame();
        if (!device)
            device = frame_->GetQX5ConfigFrame();
        ASSERT_NE(device, nullptr) << c.shot;
        const wxRect work = frame_->GetClientWindow()->GetScreenRect();
        // Showing and placing can also lag behind the command, so the position is read only once
        // the window is on screen and no higher than the work area.
        ASSERT_TRUE(rstest::PumpUntil([&] { return device->IsShownOnScreen() && device->GetScreenPosition().y >= work.y; },
                                      "the device window shows over the work area"))
            << "at " << device->GetScreenPosition().x << "," << device->GetScreenPosition().y << "; work area from "
            << work.y;
        const wxRect placed = device->GetScreenRect();
        int toolBars = 0;
        for (wxWindow* child : frame_->GetChildren()) {
            auto* bar = dynamic_cast<wxToolBar*>(child);
            if (!bar || !bar->IsShownOnScreen())
                continue;
            ++toolBars;
            EXPECT_FALSE(placed.Intersects(bar->GetScreenRect()))
                << c.shot << ": over the tool bar at " << bar->GetScreenPosition().y;
            // Stricter than not overlapping: a window above a bar or beside it would pass the
            // check before this one. GetBottom is the last row inside the bar, so a bar at 30 with
            // a height of 28 gives 57.
            EXPECT_GE(placed.y, bar->GetScreenRect().GetBottom()) << c.shot;
        }
        // Keeps the loop from passing without having checked anything, should no visible tool bar
        // be found among the window's children.
        EXPECT_GE(toolBars, 1);
        // Lying wholly inside the work area can be asked only when the device window is no larger
        // than it in both directions. Otherwise the rule about the tool bars is all that must
        // hold.
        if (work.width >= placed.width && work.height >= placed.height) {
            EXPECT_TRUE(work.Contains(placed)) << c.shot << ": centred in a work area it fits";
        }
        ShotStacked(frame_, device, c.shot);
        // The second click on the tool closes the window again.
        Command(CMD_VIEW_HARDWARE);
        ASSERT_TRUE(rstest::PumpUntil([&] { return !frame_->GetIOConfigFrame() && !frame_->GetQX5ConfigFrame(); },
                                      "the second click closes the device window"));
    }
}

TEST_F(MainFrameCommands, PastedBlankOrChineseNeverReachesAPasswordField) {
    CPasswordDlg dialog(frame_, wxID_ANY, U8("输入密码"));
    dialog.SetPassword(wxString());
    // The loop assigns each cast result, so it stops at the first password field, or ends with
    // null if there is none, which the check after it catches.
    PasswordTextCtrl* field = nullptr;
    for (wxWindow* w : dialog.GetChildren())
        if ((field = dynamic_cast<PasswordTextCtrl*>(w)))
            break;
    ASSERT_NE(field, nullptr);
    field->SetValue("abc");
    field->SetValue(U8("ab c密"));  // as a paste or an input method delivers it
    // Neither the blank nor the Chinese character may be left in the field, and the dialog's
    // password must agree with what the field shows.
    EXPECT_EQ(field->GetValue(), "abc");
    EXPECT_EQ(dialog.GetPassword(), "abc");
}

TEST_F(MainFrameCommands, PropertiesStoreTheEditedTexts) {
    NewProject(0, 1);
    wxTEST_DIALOG(Command(CMD_PROPERTIES), Answer<CPropertiesDlg>(wxID_OK, [&](CPropertiesDlg* d) {
                      // The project was just created and has no file yet, so this field shows a
                      // fixed text where a saved project would have something else to show.
                      EXPECT_EQ(dynamic_cast<wxTextCtrl*>(d->FindWindow(10048))->GetValue(),
                                "Has not been saved.");
                      dynamic_cast<wxTextCtrl*>(d->FindWindow(10050))->SetValue(U8("李工"));
                      dynamic_cast<wxTextCtrl*>(d->FindWindow(10051))->SetValue("ACME Pumps");
                      Shot(d, "properties_dialog.png");
                  }));
    // No OK button event was sent in this test, so the answer wxID_OK alone has to be enough for
    // the edited texts to reach the document.
    EXPECT_EQ(frame_->GetDocument()->GetAuthor(), U8("李工"));
    EXPECT_EQ(frame_->GetDocument()->GetCompany(), "ACME Pumps");
    EXPECT_TRUE(frame_->GetDocument()->IsModified());
}

TEST_F(MainFrameCommands, ControllerTypeChangesOnOkWithAnotherType) {
    NewProject(0, 0);
    // Expecting the base class accepts whatever dialog the command opens, so its controls are
    // found by kind: the first choice among its children is the series list.
    wxTEST_DIALOG(Command(CMD_CONTROLLER_TYPE), Answer<wxDialog>(wxID_OK, [&](wxDialog* d) {
                      wxChoice* series = nullptr;
                      for (wxWindow* w : d->GetChildren())
                          if (wxChoice* c = dynamic_cast<wxChoice*>(w)) {
                              series = c;
                              break;
                          }
                      ASSERT_NE(series, nullptr);
                      series->SetFocus();
                      series->SetSelection(1);
                      wxCommandEvent e(wxEVT_CHOICE, series->GetId());
                      e.SetEventObject(series);
                      series->GetEventHandler()->ProcessEvent(e);
                      Shot(d, "controller_type_dialog.png");
                  }));
    EXPECT_EQ(frame_->GetCpuType(), 7) << "the last type of the chosen series";
    EXPECT_EQ(frame_->GetDocument()->GetCpuType(), 7);
    EXPECT_TRUE(frame_->GetDocument()->IsModified());
}

TEST_F(MainFrameCommands, LinkSettingsShowEachPanelAndStoreOnOkOnly) {
    // A reference to the window's own link, not a copy, so the settings can be read straight after
    // each dialog, and even while one is still open.
    CRS232& link = *frame_->GetLinkObject();
    link.linkSettings.linkKind = kLinkTcp;
    link.linkSettings.tcpPort = 502;
    link.linkSettings.ipAddress = "127.0.0.1";
    link.linkSettings.responseTimeout = 500;
    // Setting a radio button from code sends no event, so the dialog would keep its old panel; the
    // event that a click would cause is sent by hand.
    auto radio = [](wxDialog* d, int id) {
        wxRadioButton* b = dynamic_cast<wxRadioButton*>(d->FindWindow(id));
        b->SetValue(true);
        wxCommandEvent e(wxEVT_RADIOBUTTON, id);
        e.SetEventObject(b);
        b->GetEventHandler()->ProcessEvent(e);
    };
    wxTEST_DIALOG(Command(CMD_COMM_SETTINGS), Answer<CComSelDlg>(wxID_CANCEL, [&](CComSelDlg* d) {
                      dynamic_cast<wxTextCtrl*>(d->FindWindow(10110))->SetValue("1502");
                  }));
    // The first round edits the port and cancels, so the link must still have 502.
    EXPECT_EQ(link.linkSettings.tcpPort, 502);
    rstest::FakePrompt prompt;
    // Put in place before the second round, so the refusal of the bad port is recorded here and no
    // further box has to be answered.
    rstest::ScopedPrompt scoped(&prompt);
    auto ok = [](wxDialog* d) {
        wxCommandEvent e(wxEVT_BUTTON, wxID_OK);
        e.SetEventObject(d->FindWindow(wxID_OK));
        d->FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(e);
    };
    wxTEST_DIALOG(Command(CMD_COMM_SETTINGS), Answer<CComSelDlg>(wxID_OK, [&](CComSelDlg* d) {
                      Shot(d, "link_settings_tcp.png");
                      radio(d, 10089);
                      Shot(d, "link_settings_serial.png");
                      radio(d, 10091);
                      Shot(d, "link_settings_usb.png");
                      // Back to the TCP panel before the port is edited, because the later checks
                      // expect the TCP kind together with the new port.
                      radio(d, 10090);
                      dynamic_cast<wxTextCtrl*>(d->FindWindow(10110))->SetValue("70000");
                      dynamic_cast<wxTextCtrl*>(d->FindWindow(10103))->SetValue("5000");
                      ok(d);
                      EXPECT_TRUE(d->IsShown()) << "a port out of range is refused and the dialog stays";
                      // A refusal covers the whole dialog: the timeout was edited as well, yet it
                      // must not be stored while the port is wrong.
                      EXPECT_EQ(link.linkSettings.responseTimeout, 500) << "nothing is stored";
                      dynamic_cast<wxTextCtrl*>(d->FindWindow(10110))->SetValue("1502");
                      ok(d);
                      EXPECT_FALSE(d->IsShown());
                  }));
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].text, U8("Port \"70000\" is not a port number: give a number from 1 to 65535.\n"
                                       "端口“70000”不是端口号：请输入1到65535的数。"));
    EXPECT_EQ(link.linkSettings.linkKind, kLinkTcp);
    EXPECT_EQ(link.linkSettings.tcpPort, 1502);
    // The timeout was entered as 5000 and is stored as 3000. Only the port caused a prompt, so the
    // value is brought down to 3000 without a message.
    EXPECT_EQ(link.linkSettings.responseTimeout, 3000);
}

TEST_F(MainFrameCommands, DetectionDialogCanStartOnlyWithSerialPorts) {
    CRS232& link = *frame_->GetLinkObject();
    CComSelDlg settings(frame_, link, wxID_ANY, "communication settings");
    wxCommandEvent serial(wxEVT_RADIOBUTTON, 10089);
    // Panel 0 is the serial one, as the cast after it confirms; the detection dialog needs that
    // panel as its first argument.
    settings.ShowPanel(0);
    CComRS232Panel* panel = dynamic_cast<CComRS232Panel*>(settings.Panel());
    ASSERT_NE(panel, nullptr);
    CRS232AutoTestDlg dialog(panel, link, 1, "Automatic detection of communication parameters");
    dialog.Show();
    rstest::PumpEvents();
    std::vector<SerialPortChoice> ports;
    FillSerialPortList(ports);
    // The expected state comes from the ports found on the machine running the test, so the check
    // holds with serial ports and without.
    EXPECT_EQ(dialog.FindWindow(wxID_YES)->IsEnabled(), !ports.empty());
    Shot(&dialog, "link_detection_dialog.png");
    // The status and hint lines wrap within their labels, two lines tall.
    for (const char* name : {"status", "hint"}) {
        auto* label = dynamic_cast<wxStaticText*>(dialog.FindWindow(name));
        ASSERT_NE(label, nullptr) << name;
        EXPECT_GE(label->GetSize().y, 2 * label->GetCharHeight()) << name;
        // The label's text is measured line by line, since the width of each wrapped line is what
        // must fit. The last argument turns off wxSplit's escape character, so a backslash in the
        // text is kept as it is.
        for (const wxString& line : wxSplit(label->GetLabel(), '\n', '\0'))
            EXPECT_LE(label->GetTextExtent(line).x, label->GetSize().x) << line;
    }
}

TEST_F(MainFrameCommands, DownloadObjectsDialogInForcedMode) {
    CDownLoadObjSelDlg dialog(frame_, wxID_ANY, U8("选择下载对象"), true);
    dialog.Show();
    rstest::PumpEvents();
    Shot(&dialog, "download_objects_forced.png");
    // Nothing was clicked, so both boxes must be checked by the dialog itself when it is opened in
    // forced mode.
    EXPECT_TRUE(dialog.IsParamChecked());
    EXPECT_TRUE(dialog.IsProgramChecked());
}

TEST_F(MainFrameCommands, NewProjectDownloadRunAndUploadThroughTheMenus) {
    CSimLink sim;
    CSimPlc plc(sim.sim);
    ASSERT_TRUE(sim.Start(SimTransport::Tcp));
    frame_->GetLinkObject()->linkSettings = sim.settings;
    // No command to go online follows: the download is sent straight after the project is made and
    // has to bring up the link itself.
    NewProject(0, 3);  // the simulated controller's type
    ASSERT_NE(frame_->GetDocument(), nullptr);
    // Only the program: the source would need the project saved first.
    wxTEST_DIALOG(Command(CMD_DOWNLOAD),
                  Answer<CDownLoadObjSelDlg>(wxID_OK, [&](CDownLoadObjSelDlg* d) { Shot(d, "download_objects.png"); }),
                  wxExpectDismissableModal<CMessageBox>(wxID_OK).Describe("stop before the download"),
                  wxExpectDismissableModal<CMessageBox>(wxID_OK).Describe("run after the download"));
    // The controller was stopped for the download, so it runs here only because the last box,
    // which offers to run it afterwards, was answered with OK.
    EXPECT_TRUE(sim.sim.WithMemory([](SimMemory& m) { return m.running; }));
    EXPECT_GT(sim.sim.CountRequests(66), 0u);
    // Stopping asks for confirmation first; the simulated controller's own running flag then shows
    // that the command really reached it.
    wxTEST_DIALOG(Command(CMD_STOP), wxExpectDismissableModal<CMessageBox>(wxID_OK));
    EXPECT_FALSE(sim.sim.WithMemory([](SimMemory& m) { return m.running; }));
    Command(CMD_GO_OFFLINE);
    EXPECT_FALSE(frame_->GetLinkObject()->IsLinked());
}
