// The data-log pages in the configuration tool's main window: the definitions page with its
// source list and source dialog, and the file state page listing the simulated RTU's files,
// downloading them with progress, deleting one, and its save-folder dialog. Pictures of each.
#include "tests/cfgtool/tool_window_fixture.h"
#include "cfgtool/app_settings.h"
#include "cfgtool/comm_link.h"
#include "cfgtool/config_doc.h"
#include "cfgtool/config_image.h"
#include "cfgtool/device_files.h"
#include "cfgtool/functions/dlog_download.h"
#include "cfgtool/functions/ui/dlog_file_page.h"
#include "cfgtool/functions/ui/dlog_sources_ui.h"
#include "cfgtool/functions/ui/fs_list_ui.h"
#include "cfgtool/machine_info.h"
#include "cfgtool/tool_command_ids.h"
#include "cfgtool/tool_folders.h"
#include "cfgtool/ui/tool_dialogs.h"
#include "cfgtool/ui/tool_status_bar.h"
#include "cfgtool/ui/widgets_frame.h"
#include "cfgtool/virtual_plc.h"
#include "gui/widgets/title_width.h"
#include "link/rs232.h"
#include "support/fake_prompt.h"
#include "support/screen_shot.h"
#include "support/test_support.h"
#include "tests/sim/sim_rtu.h"
#include "tests/sim/sim_servers.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/filename.h>
#include <wx/gauge.h>
#include <wx/menu.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/testing.h>
#include <wx/textctrl.h>
#include <wx/treebook.h>


namespace {

using cfgwin::ChooseMachine;

// Fills the source dialog as a user would and presses OK.
class FillSource : public wxExpectModalBase<Dlg_userdef, FillSource> {
public:
    FillSource(int type, const char* format, const char* address, const char* quantity)
        : type_(type), format_(format), address_(address), quantity_(quantity) {}

protected:
    // SetSelection sends no event, so the choice event is raised by hand. It makes the dialog
    // offer the formats of the new memory type, which is why the format is picked after it; picked
    // earlier, it would be lost when the list changes.
    int OnInvoked(Dlg_userdef* dialog) const override {
        dialog->MemoryTypeChoice()->SetSelection(type_);
        wxCommandEvent changed(wxEVT_CHOICE, dialog->MemoryTypeChoice()->GetId());
        changed.SetEventObject(dialog->MemoryTypeChoice());
        dialog->MemoryTypeChoice()->GetEventHandler()->ProcessEvent(changed);
        dialog->FormatChoice()->SetStringSelection(format_);
        dialog->AddressText()->SetValue(address_);
        dialog->QuantityText()->SetValue(quantity_);
        // The modal hook makes this value the result of ShowModal, so the dialog never runs its
        // own loop and no OK button event is sent.
        return wxID_OK;
    }

private:
    int type_;
    // The texts are kept as plain pointers, so what the caller passes has to outlive the
    // expectation; the tests pass string literals.
    const char* format_;
    const char* address_;
    const char* quantity_;
};

// Types a name and then cancels, so a test can tell that a cancelled folder dialog leaves the
// stored save name as it was.
class CancelDirection : public wxExpectModalBase<fsDlogDirectionSet, CancelDirection> {
protected:
    int OnInvoked(fsDlogDirectionSet* dialog) const override {
        dialog->NameText()->SetValue("not taken");
        return wxID_CANCEL;
    }
};

// Fixture for the data-log pages. The tool's settings, the file list and the download queue are
// reached through global functions and outlive a single test, so SetUp resets them and TearDown
// stops the download before clearing the list again.
class DlogPages : public cfgwin::ToolWindowTest {
protected:
    void SetUp() override {
        ToolWindowTest::SetUp();
        // The save folder and the cleared lists are in place before the window opens, so its pages
        // start from them and not from what an earlier test left behind.
        GetToolConfig().DlogSaveDir = wxString(saveDir.path()) + "/";
        GetToolConfig().DlogSaveName.clear();
        GetDlogFileList().clear();
        ClearDlogDownloadQueue();
        OpenWindow(false);
        NewConfiguration("Tavik52");
        // A fatal failure in SetUp makes the framework skip the test body, so the tests can rely
        // on a current configuration.
        ASSERT_NE(GetCurrentConfigDoc(), nullptr);
    }
    void TearDown() override {
        // The download ends first, while the window and the simulated device still exist; the base
        // class then takes them down, and the list is emptied once no download can touch it.
        StopFsDownloadThread();
        ToolWindowTest::TearDown();
        GetDlogFileList().clear();
    }
    // Selects the page with the label and returns it.
    template <class Page>
    Page* ShowPage(const wxString& label) {
        wxTreebook* book = frame->Book();
        for (size_t i = 0; i < book->GetPageCount(); ++i) {
            if (book->GetPageText(i) != label) continue;
            book->SetSelection(i);
            rstest::PumpEvents();
            // The cast gives null when the label belongs to a page of another class, and a missing
            // label is a non-fatal failure that also ends in null, so callers assert the pointer
            // before using it.
            return dynamic_cast<Page*>(book->GetPage(i));
        }
        ADD_FAILURE() << "no page " << label;
        return nullptr;
    }
    // Selecting in code raises no event, so the event a user's pick would send is built here with
    // the index in it. Events are pumped before returning, so callers can check the effects at
    // once.
    void Choose(wxChoice* choice, int index) {
        choice->SetSelection(index);
        wxCommandEvent e(wxEVT_CHOICE, choice->GetId());
        e.SetEventObject(choice);
        e.SetInt(index);
        choice->GetEventHandler()->ProcessEvent(e);
        rstest::PumpEvents();
    }
    // The event goes straight to the page's handler with the button as its source, so the button's
    // own enabled state does not stand in the way.
    void Click(wxWindow* page, int id) {
        wxCommandEvent e(wxEVT_BUTTON, id);
        e.SetEventObject(page->FindWindow(id));
        page->GetEventHandler()->ProcessEvent(e);
        rstest::PumpEvents();
    }
    // Opens the list's context menu at a row (or empty space for -1) and chooses the item.
    static bool RunMenu(ReportListCtrl* list, long row, int id) {
        // The point where the list itself finds the row (or the empty space below the rows).
        wxPoint at(10, list->GetClientSize().y - 3);
        // Walks down the client area one pixel at a time until the list reports the wanted row, so
        // no row height or header size is assumed. For -1 the loop does not run and the point
        // stays 3 pixels above the bottom edge, which is empty space as long as the rows do not
        // fill the list.
        for (int y = 0; row >= 0 && y < list->GetClientSize().y; ++y) {
            int flags = 0;
            if (list->HitTest(wxPoint(at.x, y), flags) == row) {
                at.y = y;
                break;
            }
        }
        bool enabled = false;
        // The hook stands in for the popup: it notes whether the item is enabled and picks it only
        // then, as a user could not choose a grey one. It refers to locals of this call, so it has
        // to be removed before returning.
        ReportListCtrl::SetMenuHook([&](wxMenu& menu) {
            enabled = menu.IsEnabled(id);
            return enabled ? id : static_cast<int>(wxID_NONE);
        });
        list->OpenContextMenu(at);
        ReportListCtrl::SetMenuHook(nullptr);
        return enabled;
    }

    // A member, so the folder goes away with the fixture object, after TearDown has stopped any
    // download writing into it.
    rstest::TempDir saveDir;
};

TEST_F(DlogPages, DefinitionsPageEditsTriggerTimeAndSources) {
    auto* page = ShowPage<dlog_file>("dlog1");
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->TriggerChoice(), nullptr);
    // The machine's first data log: three trigger modes, three marks, two save modes, budget 16.
    EXPECT_EQ(page->TriggerChoice()->GetCount(), 3u);
    EXPECT_EQ(page->TriggerChoice()->GetSelection(), 0);
    EXPECT_EQ(page->TimeControl()->GetMin(), 1);
    EXPECT_EQ(page->TimeControl()->GetMax(), 3600);
    EXPECT_EQ(page->MarkChoice()->GetCount(), 3u);
    EXPECT_EQ(page->SaveModeChoice()->GetCount(), 2u);
    EXPECT_EQ(page->SourcesBox()->GetLabel(), "max 16 memory def...");
    EXPECT_FALSE(page->IsEdited()) << "loading never marks the page";

    // The time limits follow the trigger mode: this mode allows only 0, while mode 0 allows 1 to
    // 3600. The 60 is therefore set after mode 0 is back, as it would not fit here.
    Choose(page->TriggerChoice(), 1);  // "Rising edge", 0..0
    EXPECT_EQ(page->TimeControl()->GetMax(), 0);
    EXPECT_TRUE(page->IsEdited());
    Choose(page->TriggerChoice(), 0);
    EXPECT_EQ(page->TimeControl()->GetMin(), 1);
    EXPECT_EQ(page->TimeControl()->GetMax(), 3600);
    page->TimeControl()->SetValue(60);

    dlogcmdListCtrl* list = page->SourceList();
    wxTEST_DIALOG(EXPECT_TRUE(RunMenu(list, -1, kDlogSourceAdd)), FillSource(1, "int_32", "10", "3"));
    wxTEST_DIALOG(EXPECT_TRUE(RunMenu(list, -1, kDlogSourceAdd)), FillSource(4, "uint_16", "2", "4"));
    rstest::PumpEvents();
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(list->GetItemText(0, 0), "QB");
    EXPECT_EQ(list->GetItemText(0, 3), "int_32");
    // The size in bytes: 3 values of int_32 at 4 bytes each make 12.
    EXPECT_EQ(list->GetItemText(0, 4), "12");
    EXPECT_FALSE(RunMenu(list, -1, kDlogSourceEdit)) << "empty space: no current source";
    // An address that is no number keeps the dialog's record from being taken.
    wxTEST_DIALOG(RunMenu(list, -1, kDlogSourceAdd), FillSource(6, "int_16", "abc", "1"));
    EXPECT_EQ(list->GetItemCount(), 2);
    SaveWindowShot(frame, "cfgtool_dlog_definitions.png");

    Click(page, kToolApply);
    EXPECT_FALSE(page->IsEdited());
    const uint8_t* record = GetConfigImage().At(9704);
    // The 60 at offset 1 is the time set above and the 2 at offset 6 the number of sources. Six
    // bytes per source follow from offset 8: memory type, format code, then address and quantity
    // as 16-bit values, low byte first. So 1, 5, 10 0, 3 0 is the int_32 source at address 10 with
    // quantity 3, and 4, 2, 2 0, 4 0 the uint_16 one.
    const uint8_t expected[] = {0, 60, 0, 0, 0, 0, 2, 0, 1, 5, 10, 0, 3, 0, 4, 2, 2, 0, 4, 0, 0};
    for (size_t i = 0; i < sizeof expected; ++i) EXPECT_EQ(record[i], expected[i]) << i;

    // A right-click on the first row, as the mouse delivers it (screen position), deletes that row.
    wxRect rect;
    ASSERT_TRUE(list->GetItemRect(0, rect));
    // GetItemRect answers in client coordinates while the event carries a screen position, hence
    // the conversion; the small offset puts the point inside the row. RunMenu calls
    // OpenContextMenu directly, so this is what covers the list's own event handler.
    wxContextMenuEvent click(wxEVT_CONTEXT_MENU, list->GetId(), list->ClientToScreen(rect.GetPosition() + wxPoint(5, 4)));
    click.SetEventObject(list);
    ReportListCtrl::SetMenuHook([](wxMenu&) { return static_cast<int>(kDlogSourceDelete); });
    list->GetEventHandler()->ProcessEvent(click);
    ReportListCtrl::SetMenuHook(nullptr);
    rstest::PumpEvents();
    ASSERT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(list->GetItemText(0, 0), "AIW");
    EXPECT_TRUE(page->IsEdited());
}

TEST_F(DlogPages, SourceDialogOffersTheFormatsOfItsMemoryType) {
    // The fields are memory type, format code, address and quantity. The format is a code and not
    // an index into the choice: 6 has to show up as "float".
    DlogSourceRecord record{3, 6, 20, 2};
    Dlg_userdef dialog;
    ASSERT_TRUE(dialog.Create(&record, frame, Dlg_userdef::kDialogId, "datalog source define"));
    dialog.Show();
    rstest::PumpEvents();
    EXPECT_EQ(dialog.FormatChoice()->GetStringSelection(), "float");
    EXPECT_EQ(dialog.AddressText()->GetValue(), "20");
    EXPECT_EQ(ShownTitle(dialog), "datalog source define");  // whole, not shortened in the middle
    SaveWindowShot(&dialog, "cfgtool_dlog_source_dialog.png");
    dialog.MemoryTypeChoice()->SetSelection(4);
    wxCommandEvent changed(wxEVT_CHOICE, dialog.MemoryTypeChoice()->GetId());
    changed.SetEventObject(dialog.MemoryTypeChoice());
    dialog.MemoryTypeChoice()->GetEventHandler()->ProcessEvent(changed);
    EXPECT_EQ(dialog.FormatChoice()->GetCount(), 2u);
    // The float chosen before is not among the two formats of the new type, so nothing is
    // selected. ReadControls then fails and must leave the caller's record untouched, not half
    // filled.
    EXPECT_EQ(dialog.FormatChoice()->GetSelection(), wxNOT_FOUND);
    EXPECT_FALSE(dialog.ReadControls());
    EXPECT_EQ(record, (DlogSourceRecord{3, 6, 20, 2}));
    dialog.Destroy();
}

TEST_F(DlogPages, FileStatePageListsDownloadsAndDeletes) {
    rtu.AddFiles(0x240101, 3, 1, 1700);
    GoOnline();
    auto* page = ShowPage<dlogAndFileState>("dlogAndFileState");
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->FileList(), nullptr);
    // The folder is named after the configuration's host name.
    EXPECT_EQ(page->PathText()->GetValue(), wxString(saveDir.path()) + "/Tavik52/");
    Click(page, dlogAndFileState::kReadListId);
    DlogFsListCtrl* list = page->FileList();
    ASSERT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(list->GetItemText(0, 0), "240101");
    EXPECT_EQ(list->GetItemText(0, 1), "1700");

    list->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    list->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    EXPECT_FALSE(RunMenu(list, -1, kFsStart)) << "no current row";
    // The click is on row 1, yet rows 0 and 1 are both fetched: Start works on the selection,
    // while the row under the mouse decides whether the item is enabled.
    EXPECT_TRUE(RunMenu(list, 1, kFsStart));
    ASSERT_TRUE(rstest::PumpUntil([] { return !IsFsDownloadRunning() && !IsDlogFsUpdating(); },
                                  "the file download ends"));
    // Handles what the download may still have posted to the page, so the percent column is final
    // when it is read.
    rstest::PumpEvents();
    EXPECT_EQ(list->GetItemText(0, 2), "100");
    EXPECT_EQ(list->GetItemText(1, 2), "100");
    EXPECT_EQ(list->GetItemText(2, 2), "0");
    for (const char* name : {"240101", "240102"}) {
        const std::string path = saveDir.path() + "/Tavik52/202401/" + name;
        // File numbers carry their decimal-looking digits in hexadecimal, so "240101" is parsed in
        // base 16 to 0x240101. The folder takes the first four digits with "20" before them:
        // 240101 goes to 202401.
        const uint32_t number = static_cast<uint32_t>(std::stoul(name, nullptr, 16));
        EXPECT_EQ(rstest::ReadBytes(path), rtu.With([&](SimRtuState& s) { return s.files[number]; })) << name;
    }
    EXPECT_FALSE(wxFileName::FileExists(saveDir.path() + "/Tavik52/202401/240103"));

    // Progress as the page shows it while a file is copied.
    wxCommandEvent progress(wxEVT_MENU, kDlogProgressEventId);
    // The int tells what kind of news this is, and the extra long packs the file number with the
    // percent. No copy runs here, so the label, gauge and row can only have changed because of
    // this event.
    progress.SetInt(kDownloadPercent);
    progress.SetExtraLong(PackDlogProgress(0x240103, 60));
    page->GetEventHandler()->ProcessEvent(progress);
    EXPECT_EQ(page->StatusLabel()->GetLabel(), "240103 (60%)");
    EXPECT_EQ(page->Gauge()->GetValue(), 60);
    EXPECT_EQ(list->GetItemText(2, 2), "60");
    SaveWindowShot(frame, "cfgtool_dlog_files.png");
    // A number the list no longer holds changes nothing.
    progress.SetExtraLong(PackDlogProgress(0x240199, 10));
    page->GetEventHandler()->ProcessEvent(progress);
    EXPECT_EQ(page->StatusLabel()->GetLabel(), "240103 (60%)");

    // Delete asks first; "No" keeps the file.
    for (int i = 0; i < list->GetItemCount(); ++i) list->SetItemState(i, 0, wxLIST_STATE_SELECTED);
    list->SetItemState(2, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    prompt.answers = {IUserPrompt::kNo};
    EXPECT_TRUE(RunMenu(list, 2, kFsDelete));
    EXPECT_EQ(list->GetItemCount(), 3);
    prompt.answers = {IUserPrompt::kYes};
    EXPECT_TRUE(RunMenu(list, 2, kFsDelete));
    EXPECT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(GetDlogFileList().size(), 2u);
    // A single entry also shows that the earlier "No" sent no delete to the device.
    EXPECT_EQ(rtu.With([](SimRtuState& s) { return s.deleted; }), (std::vector<uint32_t>{0x240103}));
}

// A device that stops answering during a download is shown so from the first read it leaves
// unanswered, while the link asks again: the status bar no longer shows it running, the page and
// the file's row say it does not answer. Once it answers, the row goes on and the copy lands whole.
TEST_F(DlogPages, ADownloadShowsTheDeviceSilentFromItsFirstUnansweredRead) {
    rtu.AddFiles(0x240101, 1, 1, 1700);
    GoOnline();
    const auto state = [this] { return frame->Status()->GetStatusText(cfgtool::MyStatusBar::kFieldState); };
    // Makes sure the field does not read "offline" beforehand; otherwise the later check would
    // pass without any change.
    ASSERT_NE(state(), "offline");
    auto* page = ShowPage<dlogAndFileState>("dlogAndFileState");
    ASSERT_NE(page, nullptr);
    Click(page, dlogAndFileState::kReadListId);
    DlogFsListCtrl* list = page->FileList();
    ASSERT_EQ(list->GetItemCount(), 1);
    SimFault silent;
    silent.kind = SimFaultKind::Silence;
    silent.function = 71;
    silent.after = 2;  // two blocks go through
    silent.count = 3;  // the read and two of its retries
    sim.InjectFault(silent);
    // The count of function 71 requests starts from zero here, so the limit checked below covers
    // this download alone.
    sim.ClearLog();
    list->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    ASSERT_TRUE(RunMenu(list, 0, kFsStart));
    ASSERT_TRUE(rstest::PumpUntil([&] { return list->GetItemText(0, 2).EndsWith(" no answer"); },
                                  "the row says the device does not answer"));
    // Two answered blocks plus four tries of the third would make six requests. The row has to
    // change before the sixth, while the link is still repeating the read.
    EXPECT_LT(sim.CountRequests(71), 2u + 4u) << "told only once the retries were over";
    EXPECT_TRUE(IsFsDownloadRunning());
    // The percent reached stays in the row: after two blocks about 500 of the 1700 bytes are
    // there, which gives 29.
    EXPECT_EQ(list->GetItemText(0, 2), "29 no answer");
    EXPECT_EQ(page->StatusLabel()->GetLabel(), "240101 no answer");
    EXPECT_EQ(state(), "offline");
    SaveWindowShot(frame, "cfgtool_dlog_no_answer.png");

    ASSERT_TRUE(rstest::PumpUntil([] { return !IsFsDownloadRunning() && !IsDlogFsUpdating(); },
                                  "the file download ends"));
    rstest::PumpEvents();
    EXPECT_EQ(list->GetItemText(0, 2), "100");
    // The fault covers three requests, so the next retry is answered and the copy goes on.
    // Comparing all bytes shows that the repeated read neither lost nor doubled a block.
    EXPECT_EQ(rstest::ReadBytes(saveDir.path() + "/Tavik52/202401/240101"),
              rtu.With([](SimRtuState& s) { return s.files[0x240101]; }));
}

TEST_F(DlogPages, DirectionDialogSetsTheSaveFolder) {
    auto* page = ShowPage<dlogAndFileState>("dlogAndFileState");
    ASSERT_NE(page, nullptr);
    fsDlogDirectionSet dialog(page, wxID_ANY, "Datalog file save dirction set");
    dialog.Show();
    rstest::PumpEvents();
    EXPECT_EQ(dialog.DirectoryText()->GetValue(), GetToolConfig().DlogSaveDir);
    dialog.ChooseFolder(wxString(saveDir.path()));
    // ChooseFolder adds the closing slash itself. The path label puts the name straight after the
    // folder, so without it the two would run together.
    EXPECT_EQ(dialog.DirectoryText()->GetValue(), wxString(saveDir.path()) + "/");
    dialog.NameText()->SetValue("line2");
    EXPECT_EQ(dialog.PathLabel()->GetLabel(), wxString(saveDir.path()) + "/line2");
    SaveWindowShot(&dialog, "cfgtool_dlog_direction.png");
    // Accept is what stores the name and creates the folder on disk; until then the dialog has
    // only shown the path it would use.
    ASSERT_TRUE(dialog.Accept());
    EXPECT_EQ(GetToolConfig().DlogSaveName, "line2");
    EXPECT_TRUE(wxFileName::DirExists(saveDir.path() + "/line2"));
    dialog.Destroy();
}

TEST_F(DlogPages, MainWindowMenuReadsTheListAndSetsTheFolder) {
    rtu.AddFiles(0x250301, 2, 1, 300);
    GoOnline();
    // Menu items get their enabled state from update events that normally come in idle time, so
    // they are forced here to reflect the connection just made.
    frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    for (int id : {kToolDlogListUpdate, kToolDirection}) {
        wxMenuItem* item = frame->GetMenuBar()->FindItem(id);
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->IsEnabled()) << id;
    }
    Command(kToolDlogListUpdate);
    // The page is taken from the frame and not through ShowPage, because the command itself has to
    // bring it to the front.
    auto* page = dynamic_cast<dlogAndFileState*>(frame->GetCurrentPage());
    ASSERT_NE(page, nullptr) << "the file state page is shown";
    ASSERT_EQ(page->FileList()->GetItemCount(), 2);
    EXPECT_EQ(page->FileList()->GetItemText(1, 0), "250302");

    const wxString before = GetToolConfig().DlogSaveDir;
    wxTEST_DIALOG(Command(kToolDirection), CancelDirection());
    EXPECT_EQ(GetToolConfig().DlogSaveDir, before);
    EXPECT_TRUE(GetToolConfig().DlogSaveName.empty());
}

}  // namespace
