// Every command of the configuration tool's main window raised as a user raises it: the item is
// found by its id in the window's menu bar, refreshed as the menu refreshes it before it opens,
// must be enabled, and is clicked; its dialogs are answered through the modal hook, its questions
// and file choosers through the prompt fake. Each row checks what the user sees after. A row is
// easy to change: the command, the state it needs, the answer to its dialogs and the check.
#include "tests/cfgtool/tool_window_fixture.h"

#include "cfgtool/app_settings.h"
#include "cfgtool/config_doc.h"
#include "cfgtool/config_image.h"
#include "cfgtool/tool_command_ids.h"
#include "cfgtool/ui/tool_dialogs.h"
#include "cfgtool/ui/tool_status_bar.h"
#include "cfgtool/ui/widgets_frame.h"
#include "gui/about/about_dialog.h"
#include "link/ui/link_dialogs.h"
#include "support/dialog_answers.h"
#include "support/screen_shot.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/weakref.h>

#include <functional>
#include <map>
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
};
// A failing row is named by its name.
void PrintTo(const ToolCase& c, std::ostream* os) { *os << c.name; }

class ToolMenuCommands : public cfgwin::ToolWindowTest, public ::testing::WithParamInterface<ToolCase> {
public:
    // For the rows.
    using ToolWindowTest::frame;
    using ToolWindowTest::prompt;
    using ToolWindowTest::rtu;

    void SetUp() override {
        ToolWindowTest::SetUp();
        OpenWindow();
        alive = frame;
        dialogs.Register();
    }
    void TearDown() override {
        dialogs.Unregister();
        if (!alive) frame = nullptr;  // closed by the row
        ToolWindowTest::TearDown();
    }
    // The user clicks the enabled menu item.
    void Click(int id) {
        wxMenuBar* bar = frame->GetMenuBar();
        ASSERT_NE(bar, nullptr);
        wxMenu* menu = nullptr;
        wxMenuItem* item = bar->FindItem(id, &menu);
        ASSERT_NE(item, nullptr) << "no menu item " << id;
        menu->UpdateUI(frame);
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
    prompt.shown.clear();
    dialogs.shown.clear();
    if (c.prepare) c.prepare(*this);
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
    {"RunningInfo", kToolRunningInfo, Start::kOnlineConfig, nullptr,
     [](ToolMenuCommands& t) {
         ASSERT_FALSE(t.prompt.shown.empty());
         EXPECT_EQ(t.prompt.shown.back().kind, "message");
     }},
    // ---- Tools ----
    {"Options", kToolOptions, Start::kEmpty,
     [](ToolMenuCommands&, wxDialog* d) -> int {
         return dynamic_cast<qx5OptionsDialog*>(d) ? Pictured(d, "cfgtool_menu_options.png", wxID_CANCEL) : wxID_CANCEL;
     },
     [](ToolMenuCommands& t) { EXPECT_TRUE(t.dialogs.Saw<qx5OptionsDialog>()); }},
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

// Every item of the window's menus has a row above, so a new command without one fails here. The
// items without a row yet are named, and that list only shrinks.
TEST_F(ToolMenuCoverage, EveryMenuItemHasARow) {
    const std::map<int, const char*> withoutRowYet = {
        {kToolOpenUpload, "reading the device's configuration"},
        {kToolWriteAll, "writing the configuration"},
        {kToolReadAll, "reading the configuration"},
        {kToolDirection, "served by a page library"},
        {kToolType, "served by a page library"},
        {kToolSyncTime, "served by a page library"},
        {kToolReadSoe, "served by a page library"},
        {kToolDlogListUpdate, "served by a page library"},
        {kToolSdFileTool, "the data-log tool window"},
    };
    std::set<int> rows;
    for (const ToolCase& c : kCases) rows.insert(c.id);
    std::vector<wxMenuItem*> items;
    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    for (size_t i = 0; i < bar->GetMenuCount(); ++i) CollectItems(bar->GetMenu(i), &items);
    ASSERT_FALSE(items.empty());
    for (wxMenuItem* item : items)
        EXPECT_TRUE(rows.count(item->GetId()) || withoutRowYet.count(item->GetId()))
            << "no row clicks " << item->GetId() << " " << item->GetItemLabelText().utf8_string();
    for (const auto& [id, why] : withoutRowYet) EXPECT_EQ(rows.count(id), 0u) << id << " has a row now: take it off the list";
}

}  // namespace
