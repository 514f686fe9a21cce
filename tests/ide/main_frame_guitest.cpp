// The main window under Xvfb: panes and status bar, opening a project, the save prompt on close,
// document windows found by name, the output bar, the status bar's link button, the recent
// projects submenu, the welcome page, and a screenshot of the whole window.
#include "ide/main_frame.h"

#include "base/app_folders.h"
#include "base/text.h"
#include "ladderview/elem_draw_util.h"
#include "editor/ui/ladder_tabs.h"
#include "editor/ui/mnemonic_view.h"
#include "editor/ui/workspace.h"
#include "gui/core/command_ids.h"
#include "ide/file_history.h"
#include "ide/ladder_app.h"
#include "ide/output_bar.h"
#include "gui/ui/menus.h"
#include "ide/welcome_frame.h"
#include "gui/widgets/child_frame.h"
#include "gui/widgets/line_text_ctrl.h"
#include "gui/widgets/status_bar.h"
#include "model/cpu_types.h"
#include "model/ladder.h"
#include "model/ladder_doc.h"
#include "model/ladder_info.h"
#include "model/ladder_manager.h"
#include "monitor/ui/cross_ref_view.h"
#include "network_notation.h"
#include "platform/gui/html_view.h"

#include "support/screen_shot.h"
#include "support/fake_prompt.h"
#include "support/test_support.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/weakref.h>

#include <fstream>
#include <thread>

namespace {


// Writes a small project of the first CPU type to path.
void MakeProject(const wxString& path) {
    // A failed ASSERT returns from this helper alone; the calling test carries on and fails later,
    // at its own check that the project opens. The document is destroyed on return, so the file is
    // complete before a frame reads it.
    CLadderDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    doc.SetCpuType(1);
    ASSERT_TRUE(doc.OnSaveDocument(path));
}

// A main window as start-up makes it, shown, with the recent-projects list of the test.
class MainFrameTest : public ::testing::Test {
protected:
    // Builds the frame from services_ as it stands at this moment, so a derived fixture must fill
    // its own services first and then call this. The menu bar comes after the construction because
    // it is made from the frame's own menu object.
    void SetUp() override {
        services_.recentProjects = &history_;
        frame_ = new CMainFrame(nullptr, wxID_ANY, "Rungsmith Studio", wxDefaultPosition,
                                wxSize(1000, 700), wxDEFAULT_FRAME_STYLE | wxFRAME_NO_WINDOW_MENU, services_);
        frame_->SetMenuBar(CreateStartMenuBar(frame_->Menus()));
        frame_->Show();
        rstest::PumpEvents();
    }
    // Destroys the frame while history_, services_ and the temporary folder still exist, then puts
    // the process-wide settings back so that the next test starts from defaults.
    void TearDown() override {
        // Null when the test has already closed the window through CloseFrame().
        if (frame_) {
            // A test may end with unsaved changes; the flag is cleared before the frame goes so
            // that no save question is left open.
            if (frame_->GetDocument()) frame_->GetDocument()->SetModified(false);
            frame_->Destroy();
            // wxWidgets defers the deletion of a top-level window until events are processed, so
            // without this pump the frame would outlive the fixture's members it points to.
            rstest::PumpEvents();
        }
        // Harmless for tests that set no override, needed after the welcome page test, whose
        // folder is deleted with dir_.
        SetProgramFolderOverride(wxString());
        // Scoped prompts of a test may restore a frame that has gone.
        SetUserPrompt(nullptr);
        SetModelServices(ModelServices());
    }
    // Closes the frame as the user does and lets the close run.
    void CloseFrame() {
        // frame_ is a raw pointer and would dangle after a successful close. The weak reference
        // turns null when the window is really deleted, which tells an accepted close from a
        // cancelled one.
        wxWeakRef<wxWindow> alive(frame_);
        frame_->Close();
        // The deletion is deferred, so the weak reference says nothing useful until pending events
        // have run.
        rstest::PumpEvents();
        if (!alive) frame_ = nullptr;
    }

    // The frame gets this list by address through services_, so the list has to live until
    // TearDown() has destroyed the frame.
    CFileHistory history_;
    // What the program hands the window; a fixture may fill it before SetUp.
    FrameServices services_;
    // Owned by wxWidgets, not by the fixture. Null after a close that went through, so tests must
    // not touch it then.
    CMainFrame* frame_ = nullptr;
    rstest::TempDir dir_;
};

// Looks the panes up by their layout names and checks captions, visibility and docking sides, then
// the child windows and the start-up texts of the status bar.
TEST_F(MainFrameTest, BuildsItsPanesAndStatusBar) {
    wxAuiManager& aui = frame_->GetAuiManager();
    const struct {
        const char* name;
        const char* caption;
    } panes[] = {{"tb1", "Big Toolbar"}, {"tb2", "Toolbar 2"}, {"tb3", "Toolbar 3"},
                 {"tb4", "Toolbar 4"},   {"OUT", "输出栏"},    {"BROW", "BrowBox"}};
    for (const auto& p : panes) {
        const wxAuiPaneInfo& info = aui.GetPane(p.name);
        // For an unknown name wxAuiManager returns a pane info that is not ok instead of failing,
        // so this check has to come before the caption is read.
        ASSERT_TRUE(info.IsOk()) << p.name;
        EXPECT_EQ(info.caption, U8(p.caption)) << p.name;
        EXPECT_TRUE(info.IsShown()) << p.name;
    }
    EXPECT_EQ(aui.GetPane("OUT").dock_direction, wxAUI_DOCK_BOTTOM);
    EXPECT_EQ(aui.GetPane("BROW").dock_direction, wxAUI_DOCK_LEFT);
    ASSERT_NE(frame_->GetOutputBar(), nullptr);
    EXPECT_EQ(frame_->GetOutputBar()->GetName(), "OutPutBar");
    EXPECT_EQ(frame_->GetWorkspace()->GetName(), "WorkSpaceBar");
    MyStatusBar* status = frame_->GetStatusBarWindow();
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(frame_->GetStatusBar(), status);
    EXPECT_EQ(status->GetFieldsCount(), 8);
    EXPECT_EQ(status->GetStatusText(0), U8("欢迎使用本软件，给你新的体验！"));
    EXPECT_TRUE(status->GetClockCheckBox()->GetValue());
    // A lower bound rather than an exact height, because the text height depends on the font in
    // use.
    EXPECT_GE(CMainFrame::GetTextLineHeight(), 8);
    EXPECT_EQ(frame_->GetTitle(), "Rungsmith Studio");
}

// Follows one open through its visible results: the title with the full path, the CPU type, the
// status bar field and the recent-projects list. An empty path must be refused with false.
TEST_F(MainFrameTest, OpensAProjectAndShowsItsNameAndType) {
    const wxString path = dir_.File("my project.rgx");
    MakeProject(path);
    ASSERT_TRUE(frame_->OpenProject(path));
    ASSERT_NE(frame_->GetDocument(), nullptr);
    EXPECT_EQ(frame_->GetTitle(), "Rungsmith Studio - " + path);
    EXPECT_EQ(frame_->GetCpuType(), 1);
    EXPECT_EQ(frame_->GetStatusBarWindow()->GetStatusText(MyStatusBar::kFieldCpu),
              "CPU:" + GetCpuTypeName(1));
    // The list starts empty for each test, so the single entry can only come from the open above.
    ASSERT_EQ(history_.GetCount(), 1u);
    EXPECT_EQ(history_.GetHistoryFile(0), path);
    EXPECT_FALSE(frame_->OpenProject(wxString()));
}

// An opened project shows its tree in the workspace and its blocks as ladder tabs; after a
// compile the instruction-list view shows each block's instruction list.
TEST_F(MainFrameTest, AnOpenedProjectShowsItsTreeItsBlocksAndAfterACompileItsInstructionList) {
    // TearDown() does not reset the draw kit, so the installed pointer stays behind after this
    // test. A local object would leave it dangling; a static one does not.
    static CElemDrawUtil kit;  // the application's kit; outlives the frame
    SetDrawKit(&kit);
    const wxString path = dir_.File("views.rgx");
    MakeProject(path);
    ASSERT_TRUE(frame_->OpenProject(path));
    rstest::PumpEvents();
    CWorkSpace* workspace = frame_->GetWorkspace();
    ASSERT_NE(workspace, nullptr);
    TreeCtrlBrow* tree = workspace->GetProjectTree();
    ASSERT_TRUE(tree->GetRootItem().IsOk());
    // The root label carries the file name without folder or extension, followed by the CPU type.
    // EndsWith leaves whatever stands before it unchecked.
    EXPECT_TRUE(tree->GetItemText(tree->GetRootItem()).EndsWith("views(CPU " + GetCpuTypeName(1) + ")"));
    // The false argument counts direct children, so nodes deeper in the tree do not disturb the
    // three.
    EXPECT_EQ(tree->GetChildrenCount(tree->GetProgramBlocksNode(), false), 3u);  // Main, INT0, SBR0
    // The cast gives null both for a missing child and for one of another class, so the next
    // assertion covers the two cases.
    auto* ladder = dynamic_cast<CLadderWorkTabFram*>(frame_->FindChildFrame("ld"));
    ASSERT_NE(ladder, nullptr);
    EXPECT_EQ(ladder->GetNotebook()->GetPageCount(), 3u);
    ASSERT_NE(ladder->GetCurrentTab(), nullptr);
    EXPECT_EQ(ladder->GetCurrentTab()->GetBlock()->GetBlockId(), "OB0");

    // ProcessEvent runs the handler before it returns, so the compile is finished before the
    // instruction-list view is requested below.
    wxCommandEvent compile(wxEVT_MENU, CMD_COMPILE_PROJECT);
    frame_->GetEventHandler()->ProcessEvent(compile);
    wxCommandEvent stl(wxEVT_MENU, CMD_VIEW_STL);
    frame_->GetEventHandler()->ProcessEvent(stl);
    rstest::PumpEvents();
    auto* mnemonic = dynamic_cast<CMonWorkTabFrame*>(frame_->FindChildFrame("mon"));
    ASSERT_NE(mnemonic, nullptr);
    EXPECT_EQ(mnemonic->GetNotebook()->GetPageCount(), 3u);
    ASSERT_NE(mnemonic->GetCurrentPage(), nullptr);
    EXPECT_FALSE(mnemonic->GetCurrentPage()->GetCanvas()->GetValue().empty());
    EXPECT_TRUE(SaveWindowShot(frame_, "main_window_instruction_list.png"));
    wxCommandEvent showLadder(wxEVT_MENU, CMD_VIEW_LADDER);
    frame_->GetEventHandler()->ProcessEvent(showLadder);
    rstest::PumpEvents();
    EXPECT_TRUE(SaveWindowShot(frame_, "main_window_ladder_view.png"));
}

// Closes the same modified project twice. Cancel must leave window, document and modified flag as
// they were; No must let the window go without saving.
TEST_F(MainFrameTest, CancelInTheSavePromptKeepsTheWindowAndNoClosesIt) {
    const wxString path = dir_.File("p.rgx");
    MakeProject(path);
    ASSERT_TRUE(frame_->OpenProject(path));
    frame_->GetDocument()->SetModified(true);
    rstest::FakePrompt prompt;
    {
        rstest::ScopedPrompt scoped(&prompt);
        // The answer is queued before the close because the prompt is asked while CloseFrame()
        // runs.
        prompt.answers.push_back(IUserPrompt::kCancel);
        CloseFrame();
        ASSERT_NE(frame_, nullptr);
        EXPECT_TRUE(frame_->IsShown());
        ASSERT_NE(frame_->GetDocument(), nullptr);
        EXPECT_TRUE(frame_->GetDocument()->IsModified());
        ASSERT_EQ(prompt.shown.size(), 1u);
        EXPECT_EQ(prompt.shown[0].kind, "yesnocancel");

        // The fake keeps its record across both closes, so the count rises from 1 to 2 and shows
        // that the question is asked again after a cancel.
        prompt.answers.push_back(IUserPrompt::kNo);
        CloseFrame();
        EXPECT_EQ(frame_, nullptr);
        EXPECT_EQ(prompt.shown.size(), 2u);
    }
}

// No answer is queued: the empty record at the end proves that a freshly opened project counts as
// unmodified and closes without a question.
TEST_F(MainFrameTest, AnUnmodifiedProjectClosesWithoutAPrompt) {
    const wxString path = dir_.File("p.rgx");
    MakeProject(path);
    ASSERT_TRUE(frame_->OpenProject(path));
    rstest::FakePrompt prompt;
    rstest::ScopedPrompt scoped(&prompt);
    CloseFrame();
    EXPECT_EQ(frame_, nullptr);
    EXPECT_TRUE(prompt.shown.empty());
}

// The third argument is a column when it is zero or more and a special place when negative: -1 the
// label, -2 the block comment, -3 the element comment table. For -4 the field is left empty.
TEST_F(MainFrameTest, EditPositionTexts) {
    MyStatusBar* status = frame_->GetStatusBarWindow();
    // A first argument of -1 means no block, so field 3 is empty, while field 4 still names the
    // place.
    frame_->ShowEditPosition(-1, 0, -2);
    EXPECT_EQ(status->GetStatusText(3), "");
    EXPECT_EQ(status->GetStatusText(4), U8("块注释"));
    // The block number is shown as passed, 2 giving 程序块2, but row and column are counted from zero
    // and shown from one, so 0 and 0 read as 行1 列 1.
    frame_->ShowEditPosition(2, 0, 0);
    EXPECT_EQ(status->GetStatusText(3), U8("程序块2"));
    EXPECT_EQ(status->GetStatusText(4), U8("行1 列 1"));
    frame_->ShowEditPosition(0, 4, -1);
    EXPECT_EQ(status->GetStatusText(4), U8("标签"));
    frame_->ShowEditPosition(0, 4, -3);
    EXPECT_EQ(status->GetStatusText(4), U8("元件注释表"));
    frame_->ShowEditPosition(0, 4, -4);
    EXPECT_EQ(status->GetStatusText(4), "");
}

// Puts a foreign text into field 0 as a menu would; pumping events lets the idle handling run,
// which must bring the greeting back.
TEST_F(MainFrameTest, IdleRestoresTheWelcomeText) {
    frame_->SetStatusText("a menu help text", 0);
    rstest::PumpEvents();
    EXPECT_EQ(frame_->GetStatusBarWindow()->GetStatusText(0), U8("欢迎使用本软件，给你新的体验！"));
}

// On a window narrower than the screen the greeting still shows whole, and the output bar opens
// tall enough for several lines.
TEST_F(MainFrameTest, GreetingWholeAndOutputBarSeveralLinesTall) {
    MyStatusBar* status = frame_->GetStatusBarWindow();
    ASSERT_TRUE(rstest::PumpUntil([&] { return status->IsShownOnScreen(); }, "the status bar shows"));
    wxRect field;
    ASSERT_TRUE(status->GetFieldRect(MyStatusBar::kFieldMessage, field));
    // Measures the greeting in the status bar's own font and asks for 8 pixels more, so text that
    // would touch the field's edge fails too.
    EXPECT_GE(field.width, status->GetTextExtent(U8("欢迎使用本软件，给你新的体验！")).x + 8);
    wxListBox* messages = frame_->GetOutputBar()->GetPageByIndex(COutPut::kPageMessage);
    ASSERT_NE(messages, nullptr);
    // Room for at least six lines, taken from the list's own character height so that the check
    // follows the font.
    EXPECT_GE(messages->GetClientSize().y, 6 * messages->GetCharHeight());
    EXPECT_TRUE(SaveWindowShot(frame_, "main_window_narrow.png"));
}

// The workspace opens wide enough for the project tree's fixed labels.
TEST_F(MainFrameTest, WorkspaceOpensWideEnoughForItsLabels) {
    const wxString path = dir_.File("p.rgx");
    MakeProject(path);
    ASSERT_TRUE(frame_->OpenProject(path));
    rstest::PumpEvents();
    TreeCtrlBrow* tree = frame_->GetWorkspace()->GetProjectTree();
    ASSERT_TRUE(rstest::PumpUntil([&] { return tree->IsShownOnScreen(); }, "the project tree shows"));
    // The cookie holds the position of the walk; the same variable must go to GetFirstChild and to
    // the GetNextChild calls after it.
    wxTreeItemIdValue cookie;
    int labels = 0;
    for (wxTreeItemId item = tree->GetFirstChild(tree->GetRootItem(), cookie); item.IsOk();
         item = tree->GetNextChild(tree->GetRootItem(), cookie), ++labels) {
        wxRect text;
        // The true argument asks for the rectangle of the text alone; the full row could reach the
        // edge whatever the label's length.
        ASSERT_TRUE(tree->GetBoundingRect(item, text, true));
        // GetRight() is the last pixel inside the rectangle, so in a client area 200 wide the text
        // may end at 199 at most.
        EXPECT_LE(text.GetRight(), tree->GetClientSize().x - 1) << tree->GetItemText(item);
    }
    // Also guards the loop: with no children it would have checked nothing and still passed.
    EXPECT_EQ(labels, 7);
    EXPECT_TRUE(SaveWindowShot(frame_, "main_window_workspace_labels.png"));
}

// Runs through the output bar in order: a message, a compile message, lookups with bad indexes,
// the line limit and the clear command. Later steps rely on lines written by earlier ones.
TEST_F(MainFrameTest, OutputBarWritesSelectsAndCaps) {
    COutPut* bar = frame_->GetOutputBar();
    frame_->Output().OutputMessage("hello");
    wxListBox* messages = bar->GetPageByIndex(COutPut::kPageMessage);
    ASSERT_NE(messages, nullptr);
    ASSERT_EQ(messages->GetCount(), 1u);
    // OutputMessage puts a prefix and a blank before the text, so the end alone is compared.
    // OutputCompileMessage adds none, and its line is compared whole.
    EXPECT_TRUE(messages->GetString(0).EndsWith(" hello"));
    EXPECT_EQ(bar->GetSelection(), COutPut::kPageMessage);

    frame_->Output().OutputCompileMessage("compiled");
    EXPECT_EQ(bar->GetSelection(), COutPut::kPageCompile);
    EXPECT_EQ(bar->GetPageByIndex(0)->GetString(0), "compiled");
    EXPECT_EQ(bar->FindPageByName("odug"), bar->GetPageByIndex(1));
    // The valid page indexes are 0 to 2; the ones just outside give null.
    EXPECT_EQ(bar->GetPageByIndex(3), nullptr);
    EXPECT_EQ(bar->GetPageByIndex(-1), nullptr);
    // Writing to a missing page and clearing one must both be ignored; the counts below would show
    // a stray line or a wrongly emptied page.
    bar->AppendLine(3, "lost");
    bar->ClearPage(-1);

    // With the earlier "hello" this makes 61 lines written, m0 to m59 being 60 of them. 51 remain,
    // the newest at index 50, so ten lines have been dropped.
    for (int i = 0; i < 60; ++i) bar->AppendLine(COutPut::kPageMessage, wxString::Format("m%d", i));
    EXPECT_EQ(messages->GetCount(), 51u);
    EXPECT_EQ(messages->GetString(50), "m59");

    // "Clear" clears only the page shown.
    wxCommandEvent clear(wxEVT_MENU, CMD_CLEAR);
    // The compile message had selected page 0; the lines appended since have brought the message
    // page back to the front, so that is the page emptied, while "compiled" stays.
    bar->GetEventHandler()->ProcessEvent(clear);
    EXPECT_EQ(messages->GetCount(), 0u);
    EXPECT_EQ(bar->GetPageByIndex(0)->GetCount(), 1u);
}

// Messages sent from another thread must not touch the list box directly, since wxWidgets windows
// belong to the main thread. They wait until the main thread handles events.
TEST_F(MainFrameTest, LinesFromAWorkerThreadReachTheMessagePage) {
    std::thread worker([this] {
        for (int i = 0; i < 20; ++i) frame_->Output().OutputMessage(wxString::Format("w%d", i));
    });
    // Joining before any event is pumped makes the result certain: all 20 calls are done, yet the
    // page must still be empty.
    worker.join();
    wxListBox* messages = frame_->GetOutputBar()->GetPageByIndex(COutPut::kPageMessage);
    EXPECT_EQ(messages->GetCount(), 0u);
    rstest::PumpEvents();
    ASSERT_EQ(messages->GetCount(), 20u);
    // Checks the order as well as the number: line i must be the i-th one sent.
    for (unsigned i = 0; i < 20; ++i)
        EXPECT_TRUE(messages->GetString(i).EndsWith(wxString::Format(" w%u", i)));
}

TEST_F(MainFrameTest, LinkButtonOpensTheSettingsOnlyWhileUnlinked) {
    int opened = 0;
    // Handlers bound at run time are tried before those in an event table, and this one does not
    // skip the event, so the click is counted here and goes no further.
    frame_->Bind(wxEVT_MENU, [&](wxCommandEvent&) { ++opened; }, CMD_COMM_SETTINGS);
    MyStatusBar* status = frame_->GetStatusBarWindow();
    // Imitates a press: the event carries the id and the object of the source, and as a command
    // event it travels from the button up to its parents, where the status bar can see it.
    auto click = [&](wxWindow* source) {
        wxCommandEvent event(wxEVT_BUTTON, source->GetId());
        event.SetEventObject(source);
        source->GetEventHandler()->ProcessEvent(event);
        rstest::PumpEvents();
    };
    click(status->GetLinkButton());
    EXPECT_EQ(opened, 1);
    status->SetLinkState(true);
    // The shown image tells the two states apart: 0 while linked, 5 while unlinked.
    EXPECT_EQ(status->GetShownLinkImage(), 0);
    click(status->GetLinkButton());
    EXPECT_EQ(opened, 1);
    status->SetLinkState(false);
    EXPECT_EQ(status->GetShownLinkImage(), 5);
    // A button event from another button is consumed without effect.
    wxButton other(status, wxID_ANY, "x");
    click(&other);
    EXPECT_EQ(opened, 1);

    // An empty name clears the field completely; no bare "CPU:" prefix may remain.
    status->SetCpuText(wxString());
    EXPECT_EQ(status->GetStatusText(MyStatusBar::kFieldCpu), "");
    status->SetCpuText("QX5");
    EXPECT_EQ(status->GetStatusText(MyStatusBar::kFieldCpu), "CPU:QX5");
    // The clock box changes nothing.
    status->GetClockCheckBox()->SetValue(false);
    // SetValue() sends no event in wxWidgets, so the check box event is made by hand to reach the
    // handler.
    wxCommandEvent toggle(wxEVT_CHECKBOX, MyStatusBar::kClockCheckId);
    status->GetEventHandler()->ProcessEvent(toggle);
    EXPECT_EQ(status->GetStatusText(MyStatusBar::kFieldCpu), "CPU:QX5");
}

// Resizes the window first, so the positions come from a fresh layout rather than from the
// creation of the controls.
TEST_F(MainFrameTest, StatusBarKeepsItsControlsInTheirFields) {
    frame_->SetSize(wxSize(1200, 700));
    rstest::PumpEvents();
    MyStatusBar* status = frame_->GetStatusBarWindow();
    wxRect clockField, buttonField;
    ASSERT_TRUE(status->GetFieldRect(MyStatusBar::kFieldClock, clockField));
    ASSERT_TRUE(status->GetFieldRect(MyStatusBar::kFieldLinkButton, buttonField));
    const wxRect clock = status->GetClockCheckBox()->GetRect();
    // The centre of the check box has to lie inside its field, and its right edge may overrun the
    // field by two pixels at most.
    EXPECT_TRUE(clockField.Contains(wxPoint(clock.x + clock.width / 2, clock.y + clock.height / 2)));
    EXPECT_LE(clock.GetRight(), clockField.GetRight() + 2);
    const wxRect button = status->GetLinkButton()->GetRect();
    // One pixel of tolerance, because halving odd widths rounds down.
    EXPECT_NEAR(button.x + button.width / 2, buttonField.x + buttonField.width / 2, 1);
}

// The welcome window's menu bar adds its own recent-projects submenu to the list's menus. When the
// window closes, that entry must go too, or the list would keep a pointer to a deleted menu.
TEST_F(MainFrameTest, RecentProjectsSubmenuItemsAndTheirRemovalWithTheWindow) {
    // The last path added comes first, so new.rgx gets number 1 and old.rgx number 2. Neither file
    // has to exist to be listed.
    history_.AddFileToHistory("/p/old.rgx");
    history_.AddFileToHistory("/p/new.rgx");
    // Taken as a base because the main window's own menu bar may already have registered a
    // submenu.
    const size_t menusBefore = history_.GetMenus().GetCount();
    frame_->SetWelcomeFrame(frame_->CreateWelcomeView());
    rstest::PumpEvents();
    EXPECT_EQ(history_.GetMenus().GetCount(), menusBefore + 1);
    wxMenuBar* bar = frame_->FindChildFrame("wel")->GetMenuBar();
    wxMenuItem* first = bar->FindItem(CMD_RECENT_FIRST);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetItemLabel(), "&1 /p/new.rgx");
    ASSERT_NE(bar->FindItem(CMD_RECENT_FIRST + 1), nullptr);
    EXPECT_EQ(bar->FindItem(CMD_RECENT_FIRST + 1)->GetItemLabel(), "&2 /p/old.rgx");

    frame_->FindChildFrame("wel")->Close();
    rstest::PumpEvents();
    EXPECT_EQ(frame_->FindChildFrame("wel"), nullptr);
    EXPECT_EQ(frame_->GetWelcomeFrame(), nullptr);
    EXPECT_EQ(history_.GetMenus().GetCount(), menusBefore);
    // A bar without the item, and no bar, are no error.
    wxMenuBar plain;
    plain.Append(new wxMenu, "File");
    DetachRecentProjectsMenu(&plain, &history_);
    DetachRecentProjectsMenu(nullptr, &history_);
    EXPECT_EQ(history_.GetMenus().GetCount(), menusBefore);
}

// Shows the welcome page twice, first with no guide file under the program folder and then with
// one, and tells the two pages apart by the shown file and the text.
TEST_F(MainFrameTest, WelcomePageShowsTheGuideWhenInstalledElseTheBuiltInPage) {
    // The temporary folder is still empty, so no guide can be found. The override must be set
    // before the page is created.
    SetProgramFolderOverride(dir_.path());
    frame_->SetWelcomeFrame(frame_->CreateWelcomeView());
    rstest::PumpEvents();
    auto* welcome = static_cast<CWelcomeFrame*>(frame_->FindChildFrame("wel"));
    ASSERT_NE(welcome, nullptr);
    EXPECT_EQ(welcome->GetBrowser()->GetId(), CWelcomeFrame::kBrowserId);
    EXPECT_EQ(welcome->GetBrowser()->GetName(), "panel");
    EXPECT_TRUE(welcome->GetBrowser()->GetShownFile().empty());
    EXPECT_NE(welcome->GetBrowser()->ToText().Find("Rungsmith Studio Ver1.0.4 Beta"), wxNOT_FOUND);
    welcome->Close();
    rstest::PumpEvents();

    const wxString guide = CWelcomeFrame::GuidePath(dir_.path());
    // An output file stream creates no folders, so the guide's folder has to be made first.
    ASSERT_TRUE(EnsureFolder(wxFileName(guide).GetPath()));
    // The unnamed stream is destroyed at the end of this statement, which closes the file, so the
    // text is on disk before the page looks for it.
    std::ofstream(guide.ToStdString()) << "<html><body><p>Guide text</p></body></html>";
    frame_->SetWelcomeFrame(frame_->CreateWelcomeView());
    rstest::PumpEvents();
    // Fetched again because the earlier pointer refers to the window closed above.
    welcome = static_cast<CWelcomeFrame*>(frame_->FindChildFrame("wel"));
    ASSERT_NE(welcome, nullptr);
    EXPECT_EQ(welcome->GetBrowser()->GetShownFile(), guide);
    EXPECT_NE(welcome->GetBrowser()->ToText().Find("Guide text"), wxNOT_FOUND);

    // The browser fills the page as the window changes size.
    frame_->SetSize(wxSize(900, 650));
    rstest::PumpEvents();
    EXPECT_EQ(welcome->GetBrowser()->GetSize(), welcome->GetClientSize());
}

// The empty middle line must count as a line of its own, otherwise "last line" would be found at
// index 1.
TEST_F(MainFrameTest, MeasuringControlReadsWholeLines) {
    MyTextCtrl* text = frame_->GetMeasuringControl();
    ASSERT_NE(text, nullptr);
    text->SetValue(U8("第一行中文\n\nlast line"));
    EXPECT_EQ(text->GetLineText(0), U8("第一行中文"));
    EXPECT_EQ(text->GetLineText(1), "");
    EXPECT_EQ(text->GetLineText(2), "last line");
    text->SetValue(wxString());
}

// Fills the window with a project, the welcome page and two output lines, so that the picture
// shows the main parts with content.
TEST_F(MainFrameTest, ScreenshotOfTheMainWindow) {
    const wxString path = dir_.File("demo project.rgx");
    MakeProject(path);
    frame_->SetWelcomeFrame(frame_->CreateWelcomeView());
    ASSERT_TRUE(frame_->OpenProject(path));
    frame_->SetWelcomeFrame(frame_->CreateWelcomeView());
    frame_->Output().OutputMessage(path);
    frame_->Output().OutputMessage(U8("工程已打开"));
    frame_->SetPosition(wxPoint(0, 0));
    frame_->SetSize(wxSize(1200, 800));
    rstest::PumpEvents();
    EXPECT_TRUE(SaveWindowShot(frame_, "rungsmith_main_window.png"));
}

}  // namespace

namespace {

// A polling thread and a link that record what the frame asks of them.
struct Calls {
    std::vector<std::string> log;
};

// Starts no real thread; it just notes the requests. The frame owns the worker, while the log
// belongs to the fixture and can still be read after the frame has deleted the worker.
class FakeWorker : public IFrameWorker {
public:
    explicit FakeWorker(Calls* calls) : calls_(calls) {}
    void RequestStop() override { calls_->log.push_back("stop"); }
    void Join() override { calls_->log.push_back("join"); }

private:
    Calls* calls_;
};

class FakeLink : public IFrameLink {
public:
    explicit FakeLink(Calls* calls) : calls_(calls) {}
    // The text for the unconnected state is the one the frame shows as the link button's tool tip
    // after start-up.
    wxString GetLinkDescription(bool connected) const override {
        return connected ? "linked" : "COM1 9600";
    }
    void StopMonitor() override { calls_->log.push_back("monitor"); }
    bool Disconnect() override {
        calls_->log.push_back("disconnect");
        return true;
    }

private:
    Calls* calls_;
};

class FrameServicesTest : public MainFrameTest {
protected:
    // The link and the worker factory must be in services_ before the base SetUp(), which
    // constructs the frame; the frame asks for its worker during that construction.
    void SetUp() override {
        services_.link = &link_;
        services_.scanThread = [this](CMainFrame*) {
            calls_.log.push_back("start");
            return std::unique_ptr<IFrameWorker>(new FakeWorker(&calls_));
        };
        MainFrameTest::SetUp();
    }
    void TearDown() override {
        MainFrameTest::TearDown();
    }
    // Declared before link_, which takes its address. Both outlast the frame, since TearDown()
    // destroys it before any member goes.
    Calls calls_;
    FakeLink link_{&calls_};
};

// Tries the close with Cancel and then with No while a worker runs and debugging is on. A
// cancelled close must not have stopped anything on its way to the question.
TEST_F(FrameServicesTest, CloseStopsTheLinkAndJoinsThePollingThreadOnlyWhenItGoesAhead) {
    EXPECT_TRUE(frame_->HasScanThread());
    EXPECT_EQ(frame_->GetStatusBarWindow()->GetLinkButton()->GetToolTipText(), "COM1 9600");
    const wxString path = dir_.File("p.rgx");
    MakeProject(path);
    ASSERT_TRUE(frame_->OpenProject(path));
    frame_->GetDocument()->SetModified(true);
    frame_->SetDebugging(true);
    rstest::FakePrompt prompt;
    rstest::ScopedPrompt scoped(&prompt);
    prompt.answers.push_back(IUserPrompt::kCancel);
    CloseFrame();
    ASSERT_NE(frame_, nullptr);
    EXPECT_EQ(calls_.log, (std::vector<std::string>{"start"}));  // everything keeps running
    EXPECT_TRUE(frame_->IsDebugging());

    prompt.answers.push_back(IUserPrompt::kNo);
    CloseFrame();
    EXPECT_EQ(frame_, nullptr);
    // The whole sequence is compared, so order counts: the stop is requested first, then
    // monitoring ends and the link is dropped, and the join that waits for the thread comes last.
    EXPECT_EQ(calls_.log,
              (std::vector<std::string>{"start", "stop", "monitor", "disconnect", "join"}));
}

// Uses no fixture, because the log target has to be in place before the frame is constructed, and
// so repeats the fixture's cleanup at the end.
TEST(FrameServices, APollingThreadThatCannotStartIsReported) {
    FrameServices services;
    // An empty pointer is how the factory reports that the thread could not be started.
    services.scanThread = [](CMainFrame*) { return std::unique_ptr<IFrameWorker>(); };
    wxLogBuffer* buffer = new wxLogBuffer;
    // SetActiveTarget returns the former target without deleting it, so it must be kept, put back,
    // and the buffer deleted by hand afterwards.
    wxLog* previous = wxLog::SetActiveTarget(buffer);
    CMainFrame* frame = new CMainFrame(nullptr, wxID_ANY, "Rungsmith Studio", wxDefaultPosition, wxDefaultSize,
                                       wxDEFAULT_FRAME_STYLE, std::move(services));
    EXPECT_FALSE(frame->HasScanThread());
    EXPECT_NE(buffer->GetBuffer().Find("Can't create CPlcMsgScanThread!"), wxNOT_FOUND);
    buffer->GetBuffer();
    wxLog::SetActiveTarget(previous);
    delete buffer;
    frame->Destroy();
    rstest::PumpEvents();
    SetUserPrompt(nullptr);
    SetModelServices(ModelServices());
}

}  // namespace

namespace {

// The argument list holds just the program name, as in a start without a file: no document may be
// open and the welcome page must be recorded as the frame's welcome window.
TEST_F(MainFrameTest, CommandLineWithoutArgumentsShowsTheWelcomePage) {
    OpenCommandLineIn(frame_, wxArrayString(1, std::vector<wxString>{"Rungsmith"}.data()));
    wxListBox* messages = frame_->GetOutputBar()->GetPageByIndex(COutPut::kPageMessage);
    EXPECT_EQ(messages->GetCount(), 0u);  // no bare time stamp for an empty command line
    EXPECT_NE(frame_->FindChildFrame("wel"), nullptr);
    EXPECT_EQ(frame_->GetWelcomeFrame(), frame_->FindChildFrame("wel"));
    EXPECT_EQ(frame_->GetDocument(), nullptr);
}

// A path with a blank that arrives in two pieces must be joined again before it is opened.
TEST_F(MainFrameTest, CommandLineSplitAtBlanksOpensTheProject) {
    const wxString path = dir_.File("two words.rgx");
    MakeProject(path);
    wxArrayString args;
    args.Add("Rungsmith");
    // Cuts the path at its first blank, for example into "two" with the folder before it and
    // "words.rgx".
    args.Add(path.BeforeFirst(' '));
    args.Add(path.AfterFirst(' '));
    OpenCommandLineIn(frame_, args);
    ASSERT_NE(frame_->GetDocument(), nullptr);
    EXPECT_EQ(frame_->GetTitle(), "Rungsmith Studio - " + path);
    EXPECT_EQ(frame_->FindChildFrame("wel"), nullptr);
    wxListBox* messages = frame_->GetOutputBar()->GetPageByIndex(COutPut::kPageMessage);
    ASSERT_GE(messages->GetCount(), 1u);
    // The blank at the end shows how the pieces are joined: each argument is followed by one, so
    // the logged line ends with a blank although the opened path does not.
    EXPECT_TRUE(messages->GetString(0).EndsWith(" " + path + " "));
}

// A named file that does not exist must lead to one error prompt and the welcome page, with no
// document left behind.
TEST_F(MainFrameTest, CommandLineNamingNoFileShowsTheWelcomePageAndSaysSo) {
    rstest::FakePrompt prompt;
    rstest::ScopedPrompt scoped(&prompt);
    wxArrayString args;
    args.Add("Rungsmith");
    args.Add(dir_.File("missing.rgx"));
    OpenCommandLineIn(frame_, args);
    EXPECT_EQ(frame_->GetDocument(), nullptr);
    EXPECT_NE(frame_->FindChildFrame("wel"), nullptr);
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].kind, "error");
    // Compares the beginning of the message, so whatever follows this sentence may change freely.
    EXPECT_TRUE(prompt.shown[0].text.StartsWith("The project file " + dir_.File("missing.rgx") + " named on the "
                                                "command line was not found."))
        << prompt.shown[0].text;
}


// A project compile from the menu fills the cross reference opened from the project tree; an
// edit empties it again.
TEST_F(MainFrameTest, ProjectCompileFillsTheCrossReferenceOpenedFromTheTree) {
    static CElemDrawUtil kit;  // the application's kit; outlives the frame
    SetDrawKit(&kit);
    const wxString path = dir_.File("refs.rgx");
    {
        // The inner block ends the life of this document before the frame opens the file it saved.
        CLadderDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        doc.SetCpuType(1);
        // The new document's own rungs are removed below, so the reference counts further down
        // depend on the one rung added here and nothing else.
        CLadder* ladder = doc.GetLadderManager()->MainBlocks()[0]->GetLadder();
        while (ladder->GetRungCount() > 0) ladder->DeleteRung(ladder->GetRung(0));
        ASSERT_NE(nullptr, comptest::AppendRung(*ladder, {"I0.0 /M0.1 (Q0.0)"}));
        ASSERT_TRUE(doc.OnSaveDocument(path));
    }
    ASSERT_TRUE(frame_->OpenProject(path));
    rstest::PumpEvents();
    TreeCtrlBrow* tree = frame_->GetWorkspace()->GetProjectTree();
    wxTreeItemId crossNode;
    wxTreeItemIdValue cookie;
    // Finds the node by its kind, not by its label, so a changed or translated caption does not
    // matter. Items without data are passed over.
    for (wxTreeItemId c = tree->GetFirstChild(tree->GetRootItem(), cookie); c.IsOk();
         c = tree->GetNextChild(tree->GetRootItem(), cookie))
        if (tree->GetItemData(c) && tree->GetItemData(c)->GetKind() == BrowKind::kCrossReference) crossNode = c;
    ASSERT_TRUE(crossNode.IsOk());
    tree->Activate(crossNode);
    rstest::PumpEvents();
    auto* cross = dynamic_cast<CCrossWorkTabFrame*>(frame_->FindChildFrame("cross"));
    ASSERT_NE(cross, nullptr);
    wxGrid* refs = cross->GetPage(0)->GetCanvas();
    // Opening the view compiles nothing, so the grid exists but has no rows yet.
    EXPECT_EQ(refs->GetNumberRows(), 0);

    wxCommandEvent compile(wxEVT_MENU, CMD_COMPILE_PROJECT);
    frame_->GetEventHandler()->ProcessEvent(compile);
    rstest::PumpEvents();
    // One row for each operand of the rung: I0.0, M0.1 and Q0.0. The slash of the notation is not
    // part of the address, so row 1 reads plain M0.1.
    ASSERT_EQ(refs->GetNumberRows(), 3);
    EXPECT_EQ(refs->GetCellValue(1, 0), "M0.1");
    EXPECT_EQ(refs->GetCellValue(1, 1), "Main:(OB0)");
    wxGrid* bytes = cross->GetPage(1)->GetCanvas();
    ASSERT_EQ(bytes->GetNumberRows(), 3);
    // The three operands lie in three different bytes, hence three rows. The label is padded with
    // blanks, and they are part of the comparison.
    EXPECT_EQ(bytes->GetRowLabelValue(1), "QB0   ");
    frame_->ActivateChildFrame(cross);
    rstest::PumpEvents();
    EXPECT_TRUE(SaveWindowShot(frame_, "main_window_cross_reference.png"));

    // Setting the flag stands in for an edit: the references describe the compiled state, so they
    // must vanish once the project differs from it.
    frame_->GetDocument()->SetModified(true);
    rstest::PumpEvents();
    EXPECT_EQ(refs->GetNumberRows(), 0);
    frame_->GetDocument()->SetModified(false);
}

}  // namespace
