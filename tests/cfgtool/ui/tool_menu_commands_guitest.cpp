// Every command of the configuration tool's main window raised as a user raises it: the item is
// found by its id in the window's menu bar, refreshed as the menu refreshes it before it opens,
// must be enabled, and is clicked; its dialogs are answered through the modal hook, its questions
// and file choosers through the prompt fake. Each row checks what the user sees after. A row is
// easy to change: the command, the state it needs, the answer to its dialogs and the check.
#include "tests/cfgtool/tool_window_fixture.h"

#include "cfgtool/app_settings.h"
#include "cfgtool/config_doc.h"
#include "cfgtool/config_image.h"
#include "cfgtool/device_param.h"
#include "cfgtool/functions/dlog_download.h"
#include "cfgtool/functions/ui/fs_list_ui.h"
#include "cfgtool/tool_command_ids.h"
#include "cfgtool/tool_folders.h"
#include "cfgtool/ui/tool_dialogs.h"
#include "cfgtool/ui/tool_status_bar.h"
#include "cfgtool/ui/tool_window_hooks.h"
#include "cfgtool/ui/widgets_frame.h"
#include "dlogtool/ui/data_log_tool.h"
#include "dlogtool/ui/sd_file_frame.h"
#include "gui/about/about_dialog.h"
#include "link/ui/link_dialogs.h"
#include "support/dialog_answers.h"
#include "support/screen_shot.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/filename.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/weakref.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using rstest::DialogAnswers;
using rstest::Pictured;

// The state a row starts from: a new Tavik52 configuration, saved to a file, or online to the
// simulated RTU (with or without a configuration).
enum class Start { kEmpty, kNewConfig, kSavedConfig, kOnlineEmpty, kOnlineConfig };

class ToolMenuCommands;

struct ToolCase {
    const char* name;
    int id;
    Start start;
    std::function<int(ToolMenuCommands&, wxDialog*)> answer;  // null: Cancel
    std::function<void(ToolMenuCommands&)> check;
    std::function<void(ToolMenuCommands&)> prepare = nullptr;  // after the start state, before the click
    bool boundToNothing = false;  // shown, disabled in every state: the row checks that and clicks nothing
};
// A failing row is named by its name.
void PrintTo(const ToolCase& c, std::ostream* os) { *os << c.name; }

class ToolMenuCommands : public cfgwin::ToolWindowTest, public ::testing::WithParamInterface<ToolCase> {
public:
    // For the rows.
    using ToolWindowTest::frame;
    using ToolWindowTest::prompt;
    using ToolWindowTest::rtu;
    using ToolWindowTest::Show;

    void SetUp() override {
        ToolWindowTest::SetUp();
        OpenWindow();
        alive = frame;
        dialogs.Register();
        // As the program installs the data-log tool.
        SetSdFileToolFactory(OpenDataLogTool);
        SetSdFileToolBusyCheck(IsDataLogExportRunning);
    }
    void TearDown() override {
        if (GetDataLogTool()) {
            GetDataLogTool()->Close(true);
            EXPECT_TRUE(rstest::PumpUntil([] { return !GetDataLogTool(); }, "the data-log tool closes"));
        }
        SetSdFileToolFactory(nullptr);
        SetSdFileToolBusyCheck(nullptr);
        dialogs.Unregister();
        if (!alive) frame = nullptr;  // closed by the row
        ToolWindowTest::TearDown();
    }
    // The menu item as the user sees it when the menu opens; null when there is none.
    wxMenuItem* Refreshed(int id, wxMenu** menu) {
        wxMenuBar* bar = frame->GetMenuBar();
        wxMenuItem* item = bar ? bar->FindItem(id, menu) : nullptr;
        if (item) (*menu)->UpdateUI(frame);
        return item;
    }
    // The user clicks the enabled menu item.
    void Click(int id) {
        wxMenu* menu = nullptr;
        wxMenuItem* item = Refreshed(id, &menu);
        ASSERT_NE(item, nullptr) << "no menu item " << id;
        ASSERT_TRUE(item->IsEnabled()) << "menu item " << id << " is disabled";
        menu->SendEvent(id, item->IsCheckable() ? !item->IsChecked() : -1);
        rstest::PumpEvents();
    }
    void New() {
        dialogs.answer = [](wxDialog* d) {
            auto* fileNew = dynamic_cast<dlg_fileNew*>(d);
            if (!fileNew) return wxID_CANCEL;
            fileNew->MachineCombo()->SetValue("Tavik52");
            return wxID_OK;
        };
        Click(kToolNew);
        dialogs.answer = nullptr;
        ASSERT_NE(GetCurrentConfigDoc(), nullptr);
    }
    void Online() {
        Click(kToolOnline);
        ASSERT_TRUE(rstest::PumpUntil([] { return IsLinkOnline(); }, "the link goes online"));
        // The first poll names the device; transfers need its type.
        ASSERT_TRUE(rstest::PumpUntil([&] { return !frame->Status()->GetStatusText(cfgtool::MyStatusBar::kFieldCpu).empty(); },
                                      "the device's type shows"));
    }
    wxString SavedPath() const { return dir.File("menu.cfg"); }

    DialogAnswers dialogs;
    rstest::TempDir dir;
    wxWeakRef<wxWindow> alive;  // cleared when the window goes (Exit)
};

// The window as it opens, for the look at its menus.
class ToolMenuCoverage : public cfgwin::ToolWindowTest {
protected:
    void SetUp() override {
        ToolWindowTest::SetUp();
        OpenWindow();
    }
};

TEST_P(ToolMenuCommands, RaisedAsTheUserRaisesIt) {
    const ToolCase& c = GetParam();
    switch (c.start) {
        case Start::kEmpty: break;
        case Start::kNewConfig: ASSERT_NO_FATAL_FAILURE(New()); break;
        case Start::kSavedConfig:
            ASSERT_NO_FATAL_FAILURE(New());
            prompt.paths.push_back(SavedPath());
            ASSERT_NO_FATAL_FAILURE(Click(kToolSaveAs));
            ASSERT_TRUE(wxFileName::FileExists(SavedPath()));
            break;
        case Start::kOnlineEmpty: ASSERT_NO_FATAL_FAILURE(Online()); break;
        case Start::kOnlineConfig:
            ASSERT_NO_FATAL_FAILURE(New());
            ASSERT_NO_FATAL_FAILURE(Online());
            break;
    }
    if (c.prepare) {
        ASSERT_NO_FATAL_FAILURE(c.prepare(*this));
    }
    // What the command shows, apart from what the start and the preparation showed.
    prompt.shown.clear();
    dialogs.shown.clear();
    if (c.boundToNothing) {
        wxMenu* menu = nullptr;
        wxMenuItem* item = Refreshed(c.id, &menu);
        ASSERT_NE(item, nullptr) << "no menu item " << c.id;
        EXPECT_FALSE(item->IsEnabled()) << "an item that carries nothing out is enabled";
        c.check(*this);
        return;
    }
    if (c.answer) dialogs.answer = [&](wxDialog* d) { return c.answer(*this, d); };
    ASSERT_NO_FATAL_FAILURE(Click(c.id));
    dialogs.answer = nullptr;
    rstest::PumpEvents();
    c.check(*this);
}

// The prompt fake showed that kind of question or chooser.
bool Asked(ToolMenuCommands& t, const char* kind) {
    for (const auto& s : t.prompt.shown)
        if (s.kind == kind) return true;
    return false;
}

// The input filter block of an image, as the device keeps it.
std::vector<uint8_t> InputFilter(const ConfigImage& image) {
    const uint8_t* block = image.At(ConfigImage::kInputFilter);
    return std::vector<uint8_t>(block, block + 8);
}

// The first filter time of the input filter page, once it is the page shown.
int ShownFilterTime(ToolMenuCommands& t) {
    WidgetsPage* page = t.Show(kParamInputFilter);
    auto* choice = page ? rstest::FindDescendant<wxChoice>(page) : nullptr;
    return choice ? choice->GetSelection() : -1;
}

// No question, message or transfer failure was shown.
void NothingShown(ToolMenuCommands& t) {
    for (const auto& shown : t.prompt.shown) ADD_FAILURE() << shown.kind << ": " << shown.text.utf8_string();
}

const ToolCase kCases[] = {
    // ---- File ----
    {"New", kToolNew, Start::kEmpty,
     [](ToolMenuCommands&, wxDialog* d) -> int {
         auto* fileNew = dynamic_cast<dlg_fileNew*>(d);
         if (!fileNew) return wxID_CANCEL;
         fileNew->MachineCombo()->SetValue("Tavik52");
         return Pictured(d, "cfgtool_menu_new.png", wxID_OK);
     },
     [](ToolMenuCommands& t) {
         ASSERT_NE(GetCurrentConfigDoc(), nullptr);
         EXPECT_GT(t.frame->Book()->GetPageCount(), 0u);
         EXPECT_TRUE(SaveWindowShot(t.frame, "cfgtool_menu_new_window.png"));
     }},
    {"Open", kToolOpen, Start::kEmpty, nullptr,
     [](ToolMenuCommands& t) {
         ASSERT_NE(GetCurrentConfigDoc(), nullptr);
         EXPECT_EQ(t.frame->GetTitle(), "wxMSW Tavik52 Config Tools - [" + t.SavedPath() + "]");
     },
     [](ToolMenuCommands& t) {
         // A configuration saved and closed through the same menus.
         t.New();
         t.prompt.paths.push_back(t.SavedPath());
         t.Click(kToolSaveAs);
         t.Click(kToolClose);
         ASSERT_EQ(GetCurrentConfigDoc(), nullptr);
         t.prompt.paths.push_back(t.SavedPath());
     }},
    {"OpenUpload", kToolOpenUpload, Start::kOnlineEmpty, nullptr,
     [](ToolMenuCommands& t) {
         NothingShown(t);
         ASSERT_NE(GetCurrentConfigDoc(), nullptr);
         // The device's configuration over a new document's image, nothing of an earlier one.
         EXPECT_TRUE(GetConfigImage() == cfgtest::DeviceOwnConfiguration());
         EXPECT_TRUE(t.frame->GetTitle().EndsWith("*]")) << "uploaded, not saved: " << t.frame->GetTitle();
         EXPECT_EQ(t.frame->Status()->GetStatusText(cfgtool::MyStatusBar::kFieldDoc), "Tavik52");
         EXPECT_EQ(ShownFilterTime(t), 1);
         EXPECT_TRUE(SaveWindowShot(t.frame, "cfgtool_menu_open_upload.png"));
     },
     // Left-overs of an earlier document in every byte of the working image.
     [](ToolMenuCommands&) {
         for (size_t i = 0; i < ConfigImage::kSize; ++i) GetConfigImage().Data()[i] ^= 0xA5;
     }},
    {"Close", kToolClose, Start::kNewConfig, nullptr,
     [](ToolMenuCommands& t) {
         EXPECT_EQ(GetCurrentConfigDoc(), nullptr);
         EXPECT_EQ(t.frame->Book()->GetPageCount(), 0u);
     }},
    {"Save", kToolSave, Start::kSavedConfig, nullptr,
     [](ToolMenuCommands& t) {
         EXPECT_FALSE(GetCurrentConfigDoc()->IsModified());
         EXPECT_FALSE(Asked(t, "save")) << "a document with a file is saved to it";
     },
     [](ToolMenuCommands&) { GetCurrentConfigDoc()->SetModified(true); }},
    {"SaveAs", kToolSaveAs, Start::kNewConfig, nullptr,
     [](ToolMenuCommands& t) {
         EXPECT_TRUE(Asked(t, "save"));
         EXPECT_TRUE(wxFileName::FileExists(t.dir.File("as.cfg")));
     },
     [](ToolMenuCommands& t) { t.prompt.paths.push_back(t.dir.File("as.cfg")); }},
    {"FirmwareRefusesAFileThatIsNoImage", kToolFirmware, Start::kNewConfig, nullptr,
     [](ToolMenuCommands& t) { EXPECT_TRUE(Asked(t, "open")); },
     [](ToolMenuCommands& t) {
         const std::string path = t.dir.File("not.rom");
         ASSERT_TRUE(rstest::WriteBytes(path, {1, 2, 3}));
         t.prompt.paths.push_back(path);
     }},
    {"Direction", kToolDirection, Start::kNewConfig,
     [](ToolMenuCommands& t, wxDialog* d) -> int {
         auto* direction = dynamic_cast<fsDlogDirectionSet*>(d);
         if (!direction) return wxID_CANCEL;
         direction->ChooseFolder(wxString(t.dir.path()));
         direction->NameText()->SetValue("line2");
         Pictured(d, "cfgtool_menu_direction.png", wxID_OK);
         return direction->Accept() ? wxID_OK : wxID_CANCEL;  // as its OK button does
     },
     [](ToolMenuCommands& t) {
         EXPECT_TRUE(t.dialogs.Saw<fsDlogDirectionSet>());
         EXPECT_EQ(GetToolConfig().DlogSaveName, "line2");
         EXPECT_TRUE(wxFileName::DirExists(t.dir.File("line2")));
         auto* page = dynamic_cast<dlogAndFileState*>(t.frame->GetCurrentPage());
         ASSERT_NE(page, nullptr);
         EXPECT_EQ(page->PathText()->GetValue(), GetDlogSaveFolder());
     },
     // The file state page is shown, so its folder text follows.
     [](ToolMenuCommands& t) { ASSERT_NE(t.Show(kParamDlogState), nullptr); }},
    {"Exit", kToolExit, Start::kNewConfig, nullptr,
     [](ToolMenuCommands& t) { EXPECT_TRUE(rstest::PumpUntil([&] { return !t.alive; }, "the window closes")); }},
    // ---- Controller ----
    {"CommSettings", kToolCommSettings, Start::kEmpty,
     [](ToolMenuCommands&, wxDialog* d) -> int {
         return dynamic_cast<CComSelDlg*>(d) ? Pictured(d, "cfgtool_menu_link_settings.png", wxID_CANCEL) : wxID_CANCEL;
     },
     [](ToolMenuCommands& t) { EXPECT_TRUE(t.dialogs.Saw<CComSelDlg>()); }},
    {"Online", kToolOnline, Start::kEmpty, nullptr,
     [](ToolMenuCommands&) { EXPECT_TRUE(rstest::PumpUntil([] { return IsLinkOnline(); }, "the link goes online")); }},
    {"Offline", kToolOffline, Start::kOnlineEmpty, nullptr,
     [](ToolMenuCommands&) { EXPECT_FALSE(IsLinkOnline()); }},
    {"Run", kToolRun, Start::kOnlineConfig, nullptr,
     [](ToolMenuCommands& t) {
         EXPECT_TRUE(Asked(t, "okcancel"));
         EXPECT_TRUE(t.rtu.With([](SimRtuState& s) { return s.running; }));
     },
     [](ToolMenuCommands& t) { t.rtu.With([](SimRtuState& s) { return s.running = false; }); }},
    {"Stop", kToolStop, Start::kOnlineConfig, nullptr,
     [](ToolMenuCommands& t) {
         EXPECT_TRUE(Asked(t, "okcancel"));
         EXPECT_FALSE(t.rtu.With([](SimRtuState& s) { return s.running; }));
     },
     [](ToolMenuCommands& t) { t.rtu.With([](SimRtuState& s) { return s.running = true; }); }},
    {"PowerOnReset", kToolReset, Start::kOnlineConfig, nullptr,
     [](ToolMenuCommands& t) {
         EXPECT_TRUE(Asked(t, "okcancel"));
         EXPECT_EQ(t.rtu.With([](SimRtuState& s) { return s.resets; }), 1);
         EXPECT_TRUE(rstest::PumpUntil([] { return !IsLinkOnline(); }, "the reset device is offline"));
     }},
    {"WriteAll", kToolWriteAll, Start::kOnlineConfig, nullptr,
     [](ToolMenuCommands& t) {
         NothingShown(t);
         // The device holds every block of the document now, the status request came first.
         CSimController other;
         CSimRtu expected{other};
         cfgtest::DeviceHolds(expected, "Tavik52", GetConfigImage());
         const auto params = [](CSimRtu& rtu) { return rtu.With([](SimRtuState& s) { return s.params; }); };
         EXPECT_TRUE(params(t.rtu) == params(expected));
         EXPECT_NE(t.rtu.Param(kParamInputFilter), InputFilter(cfgtest::DeviceOwnConfiguration()));
         EXPECT_EQ(t.rtu.With([](SimRtuState& s) { return s.statusRequests; }), 1);
     }},
    {"ReadAll", kToolReadAll, Start::kOnlineConfig, nullptr,
     [](ToolMenuCommands& t) {
         NothingShown(t);
         EXPECT_EQ(InputFilter(GetConfigImage()), InputFilter(cfgtest::DeviceOwnConfiguration()));
         EXPECT_TRUE(t.frame->GetTitle().EndsWith("*]")) << "changed by the device: " << t.frame->GetTitle();
         // The page shown during the read shows the device's values.
         EXPECT_EQ(t.frame->GetCurrentPage()->value, kParamInputFilter);
         EXPECT_EQ(ShownFilterTime(t), 1);
         EXPECT_TRUE(SaveWindowShot(t.frame, "cfgtool_menu_read_all.png"));
     },
     [](ToolMenuCommands& t) {
         t.prompt.paths.push_back(t.SavedPath());
         t.Click(kToolSaveAs);
         ASSERT_FALSE(t.frame->GetTitle().EndsWith("*]"));
         ASSERT_EQ(ShownFilterTime(t), 0);
     }},
    {"RunningInfo", kToolRunningInfo, Start::kOnlineConfig, nullptr,
     [](ToolMenuCommands& t) {
         ASSERT_FALSE(t.prompt.shown.empty());
         EXPECT_EQ(t.prompt.shown.back().kind, "message");
     }},
    {"Type", kToolType, Start::kOnlineConfig, nullptr, [](ToolMenuCommands&) {}, nullptr, true},
    {"SyncTime", kToolSyncTime, Start::kOnlineConfig, nullptr,
     [](ToolMenuCommands& t) {
         ASSERT_NE(t.frame->GetCurrentPage(), nullptr);
         EXPECT_EQ(t.frame->GetCurrentPage()->value, kParamDeviceState);
         EXPECT_TRUE(rstest::PumpUntil([&] { return t.rtu.With([](SimRtuState& s) { return !s.clock.empty(); }); },
                                       "the device clock is set"));
         EXPECT_TRUE(SaveWindowShot(t.frame, "cfgtool_menu_sync_time.png"));
     }},
    {"ReadSoe", kToolReadSoe, Start::kOnlineConfig, nullptr,
     [](ToolMenuCommands& t) {
         WidgetsPage* page = t.frame->GetCurrentPage();
         ASSERT_NE(page, nullptr);
         EXPECT_EQ(page->value, kParamSoeState);
         auto* list = rstest::FindDescendant<wxListCtrl>(page);
         ASSERT_NE(list, nullptr);
         EXPECT_TRUE(rstest::PumpUntil([&] { return list->GetItemCount() == 3; }, "the three records show"));
         EXPECT_TRUE(SaveWindowShot(t.frame, "cfgtool_menu_read_soe.png"));
     },
     [](ToolMenuCommands& t) {
         t.rtu.With([](SimRtuState& s) {
             for (uint8_t i = 0; i < 3; ++i) s.soe.push_back({0x24, 1, 2, 3, 4, 5, 0x10, 0, i, 0, 2, 0});
             return 0;
         });
     }},
    {"DlogListUpdate", kToolDlogListUpdate, Start::kOnlineConfig, nullptr,
     [](ToolMenuCommands& t) {
         auto* page = dynamic_cast<dlogAndFileState*>(t.frame->GetCurrentPage());
         ASSERT_NE(page, nullptr) << "the file state page is shown";
         ASSERT_TRUE(rstest::PumpUntil([&] { return page->FileList()->GetItemCount() == 2; }, "the two files show"));
         EXPECT_EQ(page->FileList()->GetItemText(1, 0), "250302");
         EXPECT_TRUE(SaveWindowShot(t.frame, "cfgtool_menu_dlog_list.png"));
     },
     [](ToolMenuCommands& t) { t.rtu.AddFiles(0x250301, 2, 1, 300); }},
    // ---- Tools ----
    {"Options", kToolOptions, Start::kEmpty,
     [](ToolMenuCommands&, wxDialog* d) -> int {
         return dynamic_cast<qx5OptionsDialog*>(d) ? Pictured(d, "cfgtool_menu_options.png", wxID_CANCEL) : wxID_CANCEL;
     },
     [](ToolMenuCommands& t) { EXPECT_TRUE(t.dialogs.Saw<qx5OptionsDialog>()); }},
    {"SdFileTool", kToolSdFileTool, Start::kEmpty, nullptr,
     [](ToolMenuCommands& t) {
         sdfilefram* viewer = GetDataLogTool();
         ASSERT_NE(viewer, nullptr);
         EXPECT_TRUE(viewer->IsShown());
         EXPECT_EQ(viewer->GetParent(), t.frame);
         EXPECT_TRUE(SaveWindowShot(viewer, "cfgtool_menu_sd_file_tool.png"));
         t.Click(kToolSdFileTool);  // chosen again: still the one viewer
         EXPECT_EQ(GetDataLogTool(), viewer);
     }},
    {"InfoOutBar", kToolInfoOutBar, Start::kEmpty, nullptr,
     [](ToolMenuCommands& t) { EXPECT_FALSE(t.frame->LogList()->IsShown()); }},
    // ---- Help ----
    {"About", kToolAbout, Start::kEmpty,
     [](ToolMenuCommands&, wxDialog* d) -> int {
         return dynamic_cast<CAboutDialog*>(d) ? Pictured(d, "cfgtool_menu_about.png", wxID_OK) : wxID_CANCEL;
     },
     [](ToolMenuCommands& t) { EXPECT_TRUE(t.dialogs.Saw<CAboutDialog>()); }},
};

INSTANTIATE_TEST_SUITE_P(Rows, ToolMenuCommands, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ToolCase>& info) { return std::string(info.param.name); });

// Every item of the window's menus; submenus are walked, separators left out.
void CollectItems(wxMenu* menu, std::vector<wxMenuItem*>* items) {
    for (wxMenuItem* item : menu->GetMenuItems()) {
        if (item->IsSeparator()) continue;
        if (item->IsSubMenu())
            CollectItems(item->GetSubMenu(), items);
        else
            items->push_back(item);
    }
}

// Every item of the window's menus has a row above, so a new command without one fails here.
TEST_F(ToolMenuCoverage, EveryMenuItemHasARow) {
    std::set<int> rows;
    for (const ToolCase& c : kCases) rows.insert(c.id);
    std::vector<wxMenuItem*> items;
    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    for (size_t i = 0; i < bar->GetMenuCount(); ++i) CollectItems(bar->GetMenu(i), &items);
    ASSERT_FALSE(items.empty());
    for (wxMenuItem* item : items)
        EXPECT_TRUE(rows.count(item->GetId()))
            << "no row clicks " << item->GetId() << " " << item->GetItemLabelText().utf8_string();
}

}  // namespace
