// The ladder window takes keys under a window manager whichever way its project came: named on the
// command line (the file manager's way, opened while the start-up picture holds the main window
// disabled), with Ctrl+N or with Ctrl+O. A click on a cell and the arrow keys move the cursor in
// every block page, and Delete acts on the cell the cursor moved to; after Ctrl+N and Ctrl+O the
// arrows work with no click, and Enter on a block in the project tree goes on into its ladder. The ladder passes on the keys it has no use for, so that Alt+F, Alt+E,
// Alt+W and F10 open their menus while it has the keys.
#include "tests/ide/main_frame_under_wm.h"

#include "editor/ui/ladder_canvas.h"
#include "editor/ui/ladder_tabs.h"
#include "editor/ui/workspace.h"
#include "gui/ui/bitmap_resources.h"
#include "ide/ladder_app.h"
#include "ladderview/elem_draw_util.h"
#include "model/element.h"
#include "model/instruction_table.h"
#include "model/ladder.h"
#include "model/ladder_info.h"
#include "model/ladder_manager.h"
#include "model/rung.h"
#include "platform/gui/first_show.h"
#include "support/fake_prompt.h"
#include "support/modal_keys.h"
#include "support/test_support.h"
#include "support/wait_until.h"
#include "support/window_manager.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/eventfilter.h>
#include <wx/menu.h>
#include <wx/uiaction.h>

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The menus that open, each closed again with Escape once it holds the keyboard.
class MenuOpenings : public wxEventFilter {
public:
    MenuOpenings() { wxEvtHandler::AddFilter(this); }
    ~MenuOpenings() override { wxEvtHandler::RemoveFilter(this); }

    int FilterEvent(wxEvent& event) override {
        if (event.GetEventType() == wxEVT_MENU_OPEN) {
            wxMenu* menu = static_cast<wxMenuEvent&>(event).GetMenu();
            if (menu && !menu->GetParent()) {
                opened.push_back(menu);
                wxTheApp->CallAfter([] { wxUIActionSimulator().Char(WXK_ESCAPE); });
            }
        } else if (event.GetEventType() == wxEVT_MENU_CLOSE) {
            wxMenu* menu = static_cast<wxMenuEvent&>(event).GetMenu();
            if (menu && !menu->GetParent()) ++closed;
        }
        return Event_Skip;
    }

    std::vector<wxMenu*> opened;
    int closed = 0;
};

CElement* Put(CElement* cell, int kind, const char* operand) {
    cell->SetKind(kind);
    cell->ResetParams();
    cell->SetParamText(0, operand);
    return cell;
}

// A saved project whose three blocks (main, subroutine 0, interrupt 0) have three networks each,
// the second with three contacts in its first row.
void WriteProject(const wxString& path) {
    CLadderDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    doc.SetCpuType(1);
    CladderManager* manager = doc.GetLadderManager();
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->GetBlockCount(), 3);
    manager->ForEachBlock([](CladderInfo* block) {
        CLadder* ladder = block->GetLadder();
        ladder->AppendRungs(2);
        ladder->RenumberRungs();
        CRung* second = ladder->GetRung(1);
        Put(second->GetElementAt(0, 0), ElementKind::CONTACT_NO, "I0.0");
        Put(second->GetElementAt(0, 1), ElementKind::CONTACT_NO, "I0.1");
        Put(second->GetElementAt(0, 2), ElementKind::CONTACT_NO, "I0.2");
    });
    ASSERT_TRUE(doc.OnSaveDocument(path));
}

class LadderKeys : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(rstest::UnderWindowManager());
        SetDrawKit(&kit_);
        path_ = wxString::FromUTF8(dir_.File("keys.rgx"));
        ASSERT_NO_FATAL_FAILURE(WriteProject(path_));
    }
    void TearDown() override {
        idetest::CloseMainFrame(frame_);
        SetUserPrompt(nullptr);
        SetModelServices(ModelServices());
        SetDrawKit(nullptr);
    }

    // The main window as start-up makes it, the project named on the command line opened while the
    // start-up picture holds the window disabled; waits until the picture has released it.
    void StartWithProject() {
        frame_ = idetest::NewMainFrame(&history_, wxGetClientDisplayRect().GetSize());
        wxArrayString args;
        args.Add("Rungsmith");
        args.Add(path_);
        idetest::StartUp(frame_, args);
        ASSERT_NE(frame_->GetDocument(), nullptr) << "the project opens";
        ASSERT_NE(Ladder(), nullptr) << "the ladder window shows it";
        ASSERT_TRUE(idetest::WaitForStartupRelease(frame_));
    }

    // A main window without a project, in front.
    void StartEmpty() {
        frame_ = idetest::NewMainFrame(&history_, wxSize(1200, 900));
        ShowMainWindow(*frame_);
        ASSERT_TRUE(rstest::PumpUntilInFront(frame_, "the main window is in front"));
    }

    CLadderWorkTabFram* Ladder() const { return dynamic_cast<CLadderWorkTabFram*>(frame_->FindChildFrame("ld")); }
    CladderManager* Blocks() const { return frame_->GetDocument()->GetLadderManager(); }
    CLadderCanvas* Canvas() const {
        CLadderTabFrame* tab = Ladder() ? Ladder()->GetCurrentTab() : nullptr;
        return tab ? tab->GetEditorCanvas() : nullptr;
    }

    // A real click in the middle of the cell; waits until the cell is current.
    void ClickCell(CladderInfo* block, CElement* cell) {
        CLadderCanvas* canvas = Canvas();
        ASSERT_NE(canvas, nullptr);
        ASSERT_TRUE(rstest::PumpUntil(
            [&] {
                canvas->Update();
                return !canvas->IsLayoutPending();
            },
            "the ladder is laid out"));
        const wxPoint point = canvas->ClientToScreen(canvas->CalcScrolledPosition(
            wxPoint(cell->GetColumnX() + cell->GetWidth() / 2, cell->GetCellTop() + cell->GetHeight() / 2)));
        ASSERT_TRUE(canvas->GetScreenRect().Contains(point)) << "the cell is in view";
        wxUIActionSimulator mouse;
        mouse.MouseMove(point);
        ASSERT_TRUE(rstest::PumpUntil([&] { return wxGetMousePosition() == point; }, "the pointer is on the cell"));
        mouse.MouseClick();
        ASSERT_TRUE(rstest::PumpUntil([&] { return block->GetCurrentElement() == cell; }, "the click selects the cell"));
    }
    // Presses the arrow key and waits until the cursor is on the expected cell (any other than the
    // one before when none is expected).
    void Arrow(CladderInfo* block, int key, CElement* expected) {
        SCOPED_TRACE(::testing::Message() << "key " << key);
        CElement* before = block->GetCurrentElement();
        ASSERT_TRUE(rstest::PressKey(key));
        ASSERT_TRUE(rstest::PumpUntil(
            [&] { return expected ? block->GetCurrentElement() == expected : block->GetCurrentElement() != before; },
            "the key moves the ladder's cursor"));
    }
    // Right, Left, Down and Up from the clicked cell, then Right and Delete: the cell the cursor
    // moved to is emptied, the clicked one keeps its contact.
    void KeysMoveTheCursor(CladderInfo* block) {
        SCOPED_TRACE(block->GetBlockId().ToStdString());
        CRung* second = block->GetLadder()->GetRung(1);
        CElement* clicked = second->GetElementAt(0, 1);
        CElement* right = second->GetElementAt(0, 2);
        ASSERT_NO_FATAL_FAILURE(ClickCell(block, clicked));
        ASSERT_NO_FATAL_FAILURE(Arrow(block, WXK_RIGHT, right));
        ASSERT_NO_FATAL_FAILURE(Arrow(block, WXK_LEFT, clicked));
        ASSERT_NO_FATAL_FAILURE(Arrow(block, WXK_DOWN, nullptr));
        ASSERT_NO_FATAL_FAILURE(Arrow(block, WXK_UP, clicked));
        ASSERT_NO_FATAL_FAILURE(Arrow(block, WXK_RIGHT, right));
        ASSERT_TRUE(rstest::PressKey(WXK_DELETE));
        ASSERT_TRUE(rstest::PumpUntil([&] { return second->GetElementAt(0, 2)->GetKind() != ElementKind::CONTACT_NO; },
                                      "Delete empties the cell the cursor moved to"));
        EXPECT_EQ(second->GetElementAt(0, 1)->GetKind(), ElementKind::CONTACT_NO) << "the clicked cell is kept";
        EXPECT_EQ(second->GetElementAt(0, 0)->GetKind(), ElementKind::CONTACT_NO);
    }

    // In the block the ladder window shows, which has no cursor yet: the first arrow shows it on the
    // first cell, the next ones move it.
    void ArrowsMoveTheNewCursor() {
        CladderInfo* block = Ladder()->GetCurrentTab()->GetBlock();
        ASSERT_NE(block, nullptr);
        CElement* first = block->GetLadder()->GetRung(0)->GetElementAt(0, 0);
        ASSERT_EQ(block->GetCurrentElement(), nullptr);
        ASSERT_NO_FATAL_FAILURE(Arrow(block, WXK_RIGHT, first));
        ASSERT_NO_FATAL_FAILURE(Arrow(block, WXK_RIGHT, block->GetLadder()->GetRung(0)->GetElementAt(0, 1)));
        ASSERT_NO_FATAL_FAILURE(Arrow(block, WXK_LEFT, first));
    }

    // Ctrl+N as a user types it, the new project dialog answered with Enter.
    void NewProjectByKeys() {
        CLadderDoc* before = frame_->GetDocument();
        ASSERT_TRUE(rstest::DriveNextModal(
            [&] {
                wxUIActionSimulator().Char('n', wxMOD_CONTROL);
                rstest::PumpUntil([&] { return frame_->GetDocument() != before && Canvas() != nullptr; },
                                  "Ctrl+N opens a new project");
            },
            [](wxDialog& dialog) { EXPECT_TRUE(rstest::PressUntilEnded(dialog, WXK_RETURN)); }));
        ASSERT_TRUE(rstest::PumpUntil([&] { return frame_->GetDocument() != before && Canvas() != nullptr; },
                                      "the new project is in the ladder window"));
    }

    CElemDrawUtil kit_;
    CFileHistory history_;
    CMainFrame* frame_ = nullptr;
    rstest::TempDir dir_;
    wxString path_;
};

TEST_F(LadderKeys, ProjectFromTheCommandLineTakesKeysInEveryBlock) {
    ASSERT_NO_FATAL_FAILURE(StartWithProject());
    for (CladderInfo* block : {Blocks()->MainBlocks()[0].get(), Blocks()->Subroutines()[0].get(),
                               Blocks()->Interrupts()[0].get()}) {
        ASSERT_NE(Ladder()->ShowBlock(block, true), nullptr);
        EXPECT_NO_FATAL_FAILURE(KeysMoveTheCursor(block));
    }
    EXPECT_TRUE(rstest::SaveDesktopShot("ladder_keys_command_line.png"));
}

// The keys alone: no click between the command and the arrows. Ctrl+O puts the project on the
// recent list, whose first entry opens it again.
TEST_F(LadderKeys, ArrowsMoveTheCursorRightAfterCtrlNCtrlOAndTheRecentList) {
    ASSERT_NO_FATAL_FAILURE(StartEmpty());
    rstest::FakePrompt chooser;
    chooser.paths.push_back(path_);
    for (const std::string way : {"Ctrl+N", "Ctrl+O", "recent list"}) {
        SCOPED_TRACE(way);
        if (way == "Ctrl+N") {
            ASSERT_NO_FATAL_FAILURE(NewProjectByKeys());
        } else if (way == "recent list") {
            // The project open before has its cursor; opened again, it has none.
            ASSERT_EQ(history_.GetCount(), 1u);
            idetest::Command(frame_, CMD_RECENT_FIRST);
            ASSERT_TRUE(rstest::PumpUntil(
                [&] { return Canvas() != nullptr && Canvas()->GetBlock()->GetCurrentElement() == nullptr; },
                "the recent list opens the project again"));
        } else {
            rstest::ScopedPrompt prompt(&chooser);
            wxUIActionSimulator().Char('o', wxMOD_CONTROL);
            ASSERT_TRUE(rstest::PumpUntil(
                [&] { return frame_->GetDocument()->GetFilename() == "keys.rgx" && Canvas() != nullptr; },
                "Ctrl+O opens the project"));
            EXPECT_EQ(chooser.shown.size(), 1u) << "one file chooser, no other question";
        }
        EXPECT_NO_FATAL_FAILURE(ArrowsMoveTheNewCursor());
    }
    EXPECT_TRUE(rstest::SaveDesktopShot("ladder_keys_after_recent_list.png"));
}

// From the project tree by keys: Enter on a block shows it and its ladder takes the arrows.
TEST_F(LadderKeys, EnterOnABlockInTheProjectTreeGivesItsLadderTheKeys) {
    ASSERT_NO_FATAL_FAILURE(StartWithProject());
    TreeCtrlBrow* tree = frame_->GetWorkspace()->GetProjectTree();
    CladderInfo* subroutine = Blocks()->Subroutines()[0].get();
    wxTreeItemId item;
    wxTreeItemIdValue cookie;
    const wxTreeItemId blocks = tree->GetProgramBlocksNode();
    for (wxTreeItemId i = tree->GetFirstChild(blocks, cookie); i.IsOk(); i = tree->GetNextChild(blocks, cookie))
        if (BrowItemData* data = tree->GetItemData(i); data && data->GetObject() == subroutine) item = i;
    ASSERT_TRUE(item.IsOk());
    tree->EnsureVisible(item);
    tree->SelectItem(item);
    tree->SetFocus();
    ASSERT_TRUE(rstest::PumpUntil([&] { return wxWindow::FindFocus() == tree; }, "the tree has the keys"));
    ASSERT_TRUE(rstest::PressKey(WXK_RETURN));
    ASSERT_TRUE(rstest::PumpUntil([&] { return Canvas() != nullptr && Canvas()->GetBlock() == subroutine; },
                                  "Enter shows the subroutine"));
    EXPECT_NO_FATAL_FAILURE(ArrowsMoveTheNewCursor());
}

struct MenuKeyRow {
    const char* name;
    int key;
    int modifiers;
    int item;  // a command of the menu that must open
};
void PrintTo(const MenuKeyRow& row, std::ostream* out) { *out << row.name; }

class MenuKeysFromTheLadder : public LadderKeys, public ::testing::WithParamInterface<MenuKeyRow> {};

TEST_P(MenuKeysFromTheLadder, OpenTheirMenu) {
    ASSERT_NO_FATAL_FAILURE(StartWithProject());
    CladderInfo* block = Blocks()->MainBlocks()[0].get();
    CRung* second = block->GetLadder()->GetRung(1);
    ASSERT_NO_FATAL_FAILURE(ClickCell(block, second->GetElementAt(0, 0)));
    ASSERT_NO_FATAL_FAILURE(Arrow(block, WXK_RIGHT, second->GetElementAt(0, 1)));  // the ladder has the keys
    MenuOpenings menus;
    wxUIActionSimulator().Char(GetParam().key, GetParam().modifiers);
    ASSERT_TRUE(rstest::PumpUntil([&] { return !menus.opened.empty(); }, "the key opens a menu"));
    EXPECT_NE(menus.opened.front()->FindItem(GetParam().item), nullptr) << "the menu is the one the key names";
    EXPECT_TRUE(rstest::PumpUntil([&] { return menus.closed >= 1; }, "Escape closes the menu"));
    EXPECT_EQ(block->GetCurrentElement(), second->GetElementAt(0, 1)) << "the key left the ladder alone";
}

const MenuKeyRow kMenuKeys[] = {
    {"AltF", 'f', wxMOD_ALT, CMD_NEW_PROJECT},
    {"AltE", 'e', wxMOD_ALT, CMD_UNDO},
    {"AltW", 'w', wxMOD_ALT, CMD_WINDOW_CLOSE},
    {"F10", WXK_F10, wxMOD_NONE, CMD_NEW_PROJECT},
};
INSTANTIATE_TEST_SUITE_P(Keys, MenuKeysFromTheLadder, ::testing::ValuesIn(kMenuKeys),
                         [](const ::testing::TestParamInfo<MenuKeyRow>& info) { return info.param.name; });

}  // namespace
