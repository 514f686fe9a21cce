// The data-log tool opened from the configuration tool's main window, as a user opens it: its
// menus and the format table's decide their own states and carry out their own commands,
// whether the main window holds a configuration or not.
#include "tests/cfgtool/tool_window_fixture.h"

#include "base/app_folders.h"
#include "cfgtool/config_doc.h"
#include "cfgtool/tool_command_ids.h"
#include "cfgtool/ui/tool_window_hooks.h"
#include "dlog_file_builder.h"
#include "dlogtool/dlog_tool.h"
#include "dlogtool/ui/data_log_tool.h"
#include "dlogtool/ui/format_save_dlg.h"
#include "dlogtool/ui/format_table_frame.h"
#include "dlogtool/ui/parser_test_dlg.h"
#include "dlogtool/ui/sd_file_frame.h"
#include "gui/about/about_dialog.h"
#include "platform/shell_open.h"
#include "support/screen_shot.h"

#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/testing.h>

#include "support/wait_until.h"

#include <filesystem>
#include <memory>

namespace {


wxString g_opened;
bool RecordOpen(const wxString& path) {
    g_opened = path;
    return true;
}

// Answers a modal dialog of the type with a return code.
template <class D>
class Answer : public wxExpectModalBase<D> {
public:
    explicit Answer(int code) : code_(code) {}

protected:
    int OnInvoked(D*) const override { return code_; }

private:
    int code_;
};

class DataLogToolFromMainWindow : public cfgwin::ToolWindowTest {
protected:
    void SetUp() override {
        // As in the program, the windows run inside a main loop (the export's progress dialog
        // would otherwise make a temporary one that yielding outlives).
        activeLoop_.reset(new wxEventLoopActivator(&loop_));
        ToolWindowTest::SetUp();
        SetSdFileToolFactory(OpenDataLogTool);
        previousOpener_ = SetShellOpenFunction(RecordOpen);
    }
    void TearDown() override {
        if (GetDataLogTool()) {
            GetDataLogTool()->Close(true);
            EXPECT_TRUE(rstest::PumpUntil([&] { return !GetDataLogTool(); }, "the viewer closes"));
        }
        SetShellOpenFunction(previousOpener_);
        ToolWindowTest::TearDown();
        activeLoop_.reset();
    }

    // A file of n records of two uint_16 values.
    std::string WriteLog(uint32_t n) {
        dlogtest::DlogBuilder b;
        b.Add(kDlogMemVB, kDlogUint16, 100, 2);
        std::vector<uint8_t> f = b.Header();
        for (uint32_t i = 0; i < n; ++i)
            dlogtest::Append(&f, b.Record(dlogtest::Stamp(24, 3, 4, 5, 6, int(i % 60)), {double(i), 7}));
        const std::string path = dir_.File("dlog.dat");
        EXPECT_TRUE(rstest::WriteBytes(path, f));
        return path;
    }

    static bool ItemEnabled(wxFrame* window, int id) {
        window->UpdateWindowUI();
        wxMenuItem* item = window->GetMenuBar()->FindItem(id);
        EXPECT_NE(item, nullptr) << "no menu item " << id;
        return item && item->IsEnabled();
    }

    sdfilefram* OpenViewer() {
        Command(kToolSdFileTool);
        sdfilefram* viewer = GetDataLogTool();
        EXPECT_NE(viewer, nullptr);
        return viewer;
    }

    // Every item of the viewer's menus and the format table's, through the menu path.
    void UseEveryCommand(const std::string& shot) {
        sdfilefram* viewer = OpenViewer();
        ASSERT_NE(viewer, nullptr);
        const struct {
            int id;
            bool withoutFile;
        } kItems[] = {
            {sdfilefram::ID_OPEN, true},         {sdfilefram::ID_EXPORT, false},
            {sdfilefram::ID_EXIT, true},         {sdfilefram::ID_FORMAT_FIRST, false},
            {sdfilefram::ID_FORMAT_TABLE, false}, {sdfilefram::ID_PARSER_TEST, true},
            {sdfilefram::ID_USER_MANUAL, true},  {sdfilefram::ID_ABOUT, true},
        };
        for (const auto& item : kItems) EXPECT_EQ(ItemEnabled(viewer, item.id), item.withoutFile) << item.id;

        prompt.paths.push_back(wxString::FromUTF8(WriteLog(45).c_str()));
        Choose(viewer, sdfilefram::ID_OPEN);
        ASSERT_TRUE(TheDlogTool().IsLoaded());
        for (const auto& item : kItems) EXPECT_TRUE(ItemEnabled(viewer, item.id)) << item.id;
        EXPECT_TRUE(SaveWindowShot(viewer, shot));

        // Format Set: "None", then the format table of the first format.
        Choose(viewer, sdfilefram::ID_FORMAT_FIRST);
        EXPECT_EQ(TheDlogTool().Formats().CurrentName(), "None");
        Choose(viewer, sdfilefram::ID_FORMAT_FIRST + 1);
        EXPECT_EQ(TheDlogTool().Formats().CurrentName(), "Boiler");

        Choose(viewer, sdfilefram::ID_FORMAT_TABLE);
        wxWindow* grid = wxWindow::FindWindowByName("grid");
        ASSERT_NE(grid, nullptr);
        auto* table = dynamic_cast<BugsGridFrame*>(wxGetTopLevelParent(grid));
        ASSERT_NE(table, nullptr);
        for (int id : {int(BugsGridFrame::ID_SAVE), int(BugsGridFrame::ID_SAVE_ADVANCED), int(BugsGridFrame::ID_EXIT)})
            EXPECT_TRUE(ItemEnabled(table, id)) << id;
        const wxString saved = JoinPath(TheDlogTool().Formats().GetUserExportFormatFolder(), "Boiler.txls");
        wxRemoveFile(saved);
        Choose(table, BugsGridFrame::ID_SAVE);
        EXPECT_TRUE(wxFileExists(saved));
        wxTEST_DIALOG(Choose(table, BugsGridFrame::ID_SAVE_ADVANCED), Answer<sdformatsavedlg>(wxID_CANCEL));
        Choose(table, BugsGridFrame::ID_EXIT);
        EXPECT_TRUE(rstest::PumpUntil([&] { return !wxWindow::FindWindowByName("grid"); }, "the table window closes"));
        EXPECT_EQ(wxWindow::FindWindowByName("grid"), nullptr) << "E&xit closes the table";
        EXPECT_EQ(GetDataLogTool(), viewer) << "and only the table";

        const std::string book = dir_.File("dlog.xlsx");
        prompt.paths.push_back(wxString::FromUTF8(book.c_str()));
        Choose(viewer, sdfilefram::ID_EXPORT);
        EXPECT_TRUE(rstest::PumpUntil([&] { return !viewer->IsExporting(); }, "the export ends"));
        EXPECT_TRUE(std::filesystem::exists(book));

        wxTEST_DIALOG(Choose(viewer, sdfilefram::ID_PARSER_TEST), Answer<parsertestdlg>(wxID_CANCEL));
        wxTEST_DIALOG(Choose(viewer, sdfilefram::ID_ABOUT), Answer<CAboutDialog>(wxID_OK));
        g_opened.clear();
        const size_t shown = prompt.shown.size();
        Choose(viewer, sdfilefram::ID_USER_MANUAL);
        EXPECT_TRUE(!g_opened.empty() || prompt.shown.size() > shown) << "the manual opens, or the user is told why not";

        Choose(viewer, sdfilefram::ID_EXIT);
        EXPECT_TRUE(rstest::PumpUntil([&] { return !GetDataLogTool(); }, "the viewer closes"));
        EXPECT_EQ(GetDataLogTool(), nullptr);
    }

    wxGUIEventLoop loop_;
    std::unique_ptr<wxEventLoopActivator> activeLoop_;
    rstest::TempDir dir_;
    ShellOpenFunction previousOpener_ = nullptr;
};

TEST_F(DataLogToolFromMainWindow, ViewerAndFormatTableDecideTheirOwnCommands) {
    OpenWindow(false);
    // The one format Boiler, in the settings folder that this run's tool reads.
    const wxString folder = TheDlogTool().Formats().GetUserExportFormatFolder();
    ASSERT_TRUE(wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    const std::string boiler = "[colinfo]\ncols=2\n[col0]\nen=1\nalias=Temp\n[col1]\nen=1\nalias=Level\n";
    ASSERT_TRUE(rstest::WriteBytes(JoinPath(folder, "Boiler.txls").utf8_string(),
                                   std::vector<uint8_t>(boiler.begin(), boiler.end())));

    // Without a configuration, then with one open (whose main-window rules refuse Open and follow
    // the document for Save and Save As).
    UseEveryCommand("dlogtool_viewer_no_config.png");
    NewConfiguration("Tavik52");
    ASSERT_NE(GetCurrentConfigDoc(), nullptr);
    UseEveryCommand("dlogtool_viewer_with_config.png");
    EXPECT_NE(GetCurrentConfigDoc(), nullptr) << "the viewer's Exit leaves the configuration alone";
}

}  // namespace
