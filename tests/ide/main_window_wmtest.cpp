// The main window under a window manager, driven with the mouse and keyboard as a user drives it:
// the menu bar opens its menus once the last document window has closed (by its tab's close
// button, Window > Close or Window > Close All), also when the start-up picture held the window
// disabled while the welcome page came up; and a right click in the project tree brings exactly
// one popup, whose commands reach their handlers.
#include "ide/main_frame.h"

#include "editor/ui/workspace.h"
#include "gui/core/command_ids.h"
#include "gui/ui/bitmap_resources.h"
#include "gui/ui/menus.h"
#include "ide/file_history.h"
#include "ide/ladder_app.h"
#include "ide/project_dialogs.h"
#include "ladderview/elem_draw_util.h"
#include "model/ladder_doc.h"
#include "editor/project_tree_model.h"

#include "support/screen_shot.h"
#include "support/test_support.h"
#include "support/wait_until.h"
#include "support/window_manager.h"
#include "tests/ide/main_frame_under_wm.h"

#include <gtest/gtest.h>
#include <wx/aui/auibook.h>
#include <wx/bitmap.h>
#include <wx/eventfilter.h>
#include <wx/menu.h>
#include <wx/testing.h>
#include <wx/uiaction.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Every menu the program opens, menu bar menus and popups alike, with the keys a user presses in
// it once it is open (Escape when the script has nothing more).
class MenuWatch : public wxEventFilter {
public:
    struct Opened {
        bool file = false;        // the main window's File menu
        bool windowMenu = false;  // the Window menu
        bool nodeMenu = false;    // a project tree node's popup
    };

    MenuWatch() { wxEvtHandler::AddFilter(this); }
    ~MenuWatch() override { wxEvtHandler::RemoveFilter(this); }

    int FilterEvent(wxEvent& event) override {
        const wxEventType type = event.GetEventType();
        if (type == wxEVT_MENU_OPEN) {
            wxMenu* menu = static_cast<wxMenuEvent&>(event).GetMenu();
            // A submenu opening inside an open menu is no menu of its own.
            if (menu && !menu->GetParent()) {
                Opened o;
                o.file = menu->FindItem(CMD_NEW_PROJECT) != nullptr;
                o.windowMenu = menu->FindItem(CMD_WINDOW_CLOSE) != nullptr;
                o.nodeMenu = menu->FindItem(CMD_TREE_OPEN) != nullptr || menu->FindItem(CMD_CONTROLLER_TYPE) != nullptr;
                opened.push_back(o);
                std::vector<int> keys = script.empty() ? std::vector<int>{WXK_ESCAPE} : script.front();
                if (!script.empty()) script.erase(script.begin());
                // Pictured and answered once the menu runs its own loop and holds the keyboard.
                wxTheApp->CallAfter([keys, shot = picture] {
                    if (!shot.empty()) {
                        EXPECT_TRUE(rstest::SaveDesktopShot(shot)) << shot;
                    }
                    wxUIActionSimulator keyboard;
                    for (int key : keys) keyboard.Char(key);
                });
                picture.clear();
            }
        } else if (type == wxEVT_MENU_CLOSE) {
            wxMenu* menu = static_cast<wxMenuEvent&>(event).GetMenu();
            if (menu && !menu->GetParent()) ++closed;
        }
        return Event_Skip;
    }

    std::vector<Opened> opened;
    int closed = 0;
    std::vector<std::vector<int>> script;  // keys for the next menus that open, in turn
    std::string picture;                   // of the screen with the next menu open (empty: none)
};

// Writes a small project of the first CPU type.
void MakeProject(const wxString& path) {
    CLadderDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    doc.SetCpuType(1);
    ASSERT_TRUE(doc.OnSaveDocument(path));
}

// A main window as start-up makes it: the start menu bar, the start-up picture holding the window
// disabled while the welcome page comes up.
class MainWindowUnderManager : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(rstest::UnderWindowManager());
        SetDrawKit(&kit_);
        frame_ = idetest::NewMainFrame(&history_, wxGetClientDisplayRect().GetSize());
        idetest::StartUp(frame_, wxArrayString());
        ASSERT_NE(frame_->FindChildFrame("wel"), nullptr) << "the welcome page";
        ASSERT_TRUE(idetest::WaitForStartupRelease(frame_));
    }
    void TearDown() override {
        if (frame_) {
            if (frame_->GetDocument()) frame_->GetDocument()->SetModified(false);
            frame_->Destroy();
            rstest::PumpEvents();
        }
        SetUserPrompt(nullptr);
        SetModelServices(ModelServices());
        SetDrawKit(nullptr);
    }
    // File > Most Recent Files with a saved project: it opens in the ladder window, which closes
    // the welcome page.
    void OpenProject() {
        const wxString path = wxString::FromUTF8(dir_.File("pump.rgx"));
        ASSERT_NO_FATAL_FAILURE(MakeProject(path));
        history_.AddFileToHistory(path);
        wxCommandEvent event(wxEVT_MENU, CMD_RECENT_FIRST);
        event.SetEventObject(frame_);
        frame_->GetEventHandler()->ProcessEvent(event);
        ASSERT_TRUE(rstest::PumpUntil([&] { return frame_->FindChildFrame("ld") && !frame_->FindChildFrame("wel"); },
                                      "the ladder window replaces the welcome page"));
        ASSERT_NE(frame_->GetDocument(), nullptr);
    }
    void MoveTo(const wxPoint& screen) {
        sim_.MouseMove(screen);
        ASSERT_TRUE(rstest::PumpUntil([&] { return wxGetMousePosition() == screen; }, "the pointer arrives"));
    }
    // Waits until at least that many menus have opened and every one has closed again.
    ::testing::AssertionResult MenusClosed(size_t openedAtLeast) {
        return rstest::PumpUntil(
            [&] { return watch_.opened.size() >= openedAtLeast && watch_.closed == static_cast<int>(watch_.opened.size()); },
            "the menu opens and closes again");
    }
    // The user clicks the menu bar's first title, File: its menu must open.
    void ExpectFileMenuOpensFromTheBar(const std::string& picture) {
        wxMenuBar* bar = frame_->GetMenuBar();
        ASSERT_NE(bar, nullptr);
        const wxRect rect = bar->GetScreenRect();
        ASSERT_GT(rect.height, 0);
        const size_t before = watch_.opened.size();
        const int closedBefore = watch_.closed;
        watch_.script = {{WXK_ESCAPE}};
        watch_.picture = picture;
        ASSERT_NO_FATAL_FAILURE(MoveTo(wxPoint(rect.x + 20, rect.y + rect.height / 2)));
        sim_.MouseClick();
        ASSERT_TRUE(rstest::PumpUntil([&] { return watch_.opened.size() > before; }, "a click on File opens its menu"));
        EXPECT_TRUE(watch_.opened.back().file);
        EXPECT_TRUE(rstest::PumpUntil([&] { return watch_.closed > closedBefore; }, "Escape closes the menu"));
    }

    CElemDrawUtil kit_;
    CFileHistory history_;
    CMainFrame* frame_ = nullptr;
    rstest::TempDir dir_;
    wxUIActionSimulator sim_;
    MenuWatch watch_;
};

// ---- the last document window closes -----------------------------------------------------------

enum class CloseWay { kTabButton, kWindowClose, kWindowCloseAll };

struct CloseRow {
    const char* name;
    CloseWay way;
};
void PrintTo(const CloseRow& row, std::ostream* out) { *out << row.name; }

class LastWindowCloses : public MainWindowUnderManager, public ::testing::WithParamInterface<CloseRow> {
protected:
    // The close button on the active tab of the document notebook, in screen coordinates.
    bool TabCloseButton(wxPoint* screen) {
        wxAuiTabCtrl* tabs = frame_->GetNotebook() ? frame_->GetNotebook()->GetActiveTabCtrl() : nullptr;
        if (!tabs) return false;
        const wxSize size = tabs->GetClientSize();
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x) {
                wxAuiTabContainerButton* button = nullptr;
                if (tabs->ButtonHitTest(x, y, &button) && button && button->id == wxAUI_BUTTON_CLOSE) {
                    // The middle of the button.
                    int right = x, bottom = y;
                    while (right + 1 < size.x && tabs->ButtonHitTest(right + 1, y, &button)) ++right;
                    while (bottom + 1 < size.y && tabs->ButtonHitTest(x, bottom + 1, &button)) ++bottom;
                    *screen = tabs->ClientToScreen(wxPoint((x + right) / 2, (y + bottom) / 2));
                    return true;
                }
            }
        return false;
    }
};

TEST_P(LastWindowCloses, TheMenuBarStillOpensItsMenus) {
    ASSERT_NO_FATAL_FAILURE(OpenProject());
    ASSERT_TRUE(rstest::PumpUntil([&] { return frame_->GetActiveChildFrame() == frame_->FindChildFrame("ld"); },
                                  "the ladder window is the active one"));
    switch (GetParam().way) {
    case CloseWay::kTabButton: {
        wxPoint button;
        ASSERT_TRUE(TabCloseButton(&button)) << "the ladder tab shows its close button";
        ASSERT_NO_FATAL_FAILURE(MoveTo(button));
        sim_.MouseClick();
        break;
    }
    case CloseWay::kWindowClose:
    case CloseWay::kWindowCloseAll: {
        // Alt+W opens the Window menu; Home takes its first item, Close, and Down the next,
        // Close All.
        if (GetParam().way == CloseWay::kWindowClose)
            watch_.script = {{WXK_HOME, WXK_RETURN}};
        else
            watch_.script = {{WXK_HOME, WXK_DOWN, WXK_RETURN}};
        const size_t before = watch_.opened.size();
        frame_->Raise();
        sim_.Char('w', wxMOD_ALT);
        ASSERT_TRUE(MenusClosed(before + 1));
        EXPECT_TRUE(watch_.opened[before].windowMenu);
        break;
    }
    }
    ASSERT_TRUE(rstest::PumpUntil([&] { return frame_->FindChildFrame("ld") == nullptr; }, "the ladder window closes"));
    rstest::PumpEvents();
    EXPECT_NE(frame_->GetDocument(), nullptr) << "the project stays open";
    ExpectFileMenuOpensFromTheBar(std::string("menus_after_last_window_") + GetParam().name + ".png");
}

const CloseRow kCloseRows[] = {
    {"TabCloseButton", CloseWay::kTabButton},
    {"WindowClose", CloseWay::kWindowClose},
    {"WindowCloseAll", CloseWay::kWindowCloseAll},
};
INSTANTIATE_TEST_SUITE_P(Ways, LastWindowCloses, ::testing::ValuesIn(kCloseRows),
                         [](const ::testing::TestParamInfo<CloseRow>& info) { return info.param.name; });

// ---- right clicks in the project tree ------------------------------------------------------------

enum class Target { kMainBlock, kProjectRoot, kBlankArea };

struct ClickRow {
    const char* name;
    Target target;
    std::vector<int> keys;  // pressed in the popup
    bool file;              // the popup is the File menu, not the node's own
    bool properties;        // the keys choose the project's Properties
};
void PrintTo(const ClickRow& row, std::ostream* out) { *out << row.name; }

class TreeRightClick : public MainWindowUnderManager, public ::testing::WithParamInterface<ClickRow> {
protected:
    TreeCtrlBrow* Tree() { return frame_->GetWorkspace()->GetProjectTree(); }
    wxTreeItemId MainBlockNode() {
        wxTreeItemIdValue cookie;
        const wxTreeItemId blocks = Tree()->GetProgramBlocksNode();
        for (wxTreeItemId i = Tree()->GetFirstChild(blocks, cookie); i.IsOk(); i = Tree()->GetNextChild(blocks, cookie))
            if (BrowItemData* data = Tree()->GetItemData(i); data && data->GetKind() == BrowKind::kCycleBlock) return i;
        return wxTreeItemId();
    }
    // Where the user right-clicks: on a node's label, or below the last node.
    wxPoint ScreenPointOf(Target target) {
        if (target == Target::kBlankArea) {
            const wxSize size = Tree()->GetClientSize();
            return Tree()->ClientToScreen(wxPoint(size.x / 2, size.y - 20));
        }
        const wxTreeItemId item = target == Target::kMainBlock ? MainBlockNode() : Tree()->GetRootItem();
        EXPECT_TRUE(item.IsOk());
        Tree()->EnsureVisible(item);
        rstest::PumpEvents(2);
        wxRect r;
        EXPECT_TRUE(Tree()->GetBoundingRect(item, r, true));
        return Tree()->ClientToScreen(wxPoint(r.x + r.width / 2, r.y + r.height / 2));
    }
};

TEST_P(TreeRightClick, OneClickOnePopup) {
    const ClickRow& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(OpenProject());
    Tree()->Expand(Tree()->GetProgramBlocksNode());
    ASSERT_NO_FATAL_FAILURE(MoveTo(ScreenPointOf(row.target)));
    watch_.script = {row.keys};
    watch_.picture = std::string("tree_right_click_") + row.name + ".png";
    const size_t before = watch_.opened.size();
    bool propertiesShown = false;
    auto click = [&] {
        sim_.MouseClick(wxMOUSE_BTN_RIGHT);
        ASSERT_TRUE(MenusClosed(before + 1));
        rstest::PumpEvents();
    };
    if (row.properties) {
        class SeeProperties : public wxExpectModalBase<CPropertiesDlg> {
        public:
            explicit SeeProperties(bool* seen) : seen_(seen) {}

        protected:
            int OnInvoked(CPropertiesDlg*) const override {
                *seen_ = true;
                return wxID_CANCEL;
            }

        private:
            bool* seen_;
        };
        wxTEST_DIALOG(click(), SeeProperties(&propertiesShown));
    } else {
        click();
    }
    ASSERT_EQ(watch_.opened.size(), before + 1) << "one right click, one popup";
    const MenuWatch::Opened& popup = watch_.opened[before];
    EXPECT_EQ(popup.file, row.file);
    EXPECT_EQ(popup.nodeMenu, !row.file);
    EXPECT_EQ(propertiesShown, row.properties);
}

const ClickRow kClickRows[] = {
    {"MainBlockEscape", Target::kMainBlock, {WXK_ESCAPE}, false, false},
    // The root's popup ends with the project's Properties: Up from no choice takes the last item.
    {"RootProperties", Target::kProjectRoot, {WXK_UP, WXK_RETURN}, false, true},
    {"BlankAreaFileMenu", Target::kBlankArea, {WXK_ESCAPE}, true, false},
};
INSTANTIATE_TEST_SUITE_P(Targets, TreeRightClick, ::testing::ValuesIn(kClickRows),
                         [](const ::testing::TestParamInfo<ClickRow>& info) { return info.param.name; });

}  // namespace
