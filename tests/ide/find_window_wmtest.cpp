// The find window over the main window under a window manager, driven from the keyboard: a search
// (Enter in the find box, or "下一个") shows the found cell selected in the ladder window and
// leaves the keys with the find window, so that Enter goes on to the next use and Escape closes it;
// "替换" and "全部替换" refuse a text the project file cannot hold, and "替换" changes the use shown
// alone; the search it runs again after an edit in the ladder window leaves the keys there, also
// when the edit is made in the element properties popup, and turns the ladder window to no other
// block.
#include "tests/ide/main_frame_under_wm.h"

#include "editor/ui/find_replace_dlg.h"
#include "editor/ui/inst_prop_frame.h"
#include "editor/ui/ladder_canvas.h"
#include "editor/ui/ladder_tabs.h"
#include "gui/widgets/message_box.h"
#include "ladderview/elem_draw_util.h"
#include "model/element.h"
#include "model/gbk_text.h"
#include "model/instruction_table.h"
#include "model/ladder.h"
#include "model/ladder_info.h"
#include "model/ladder_manager.h"
#include "model/rung.h"
#include "support/answer_in_front.h"
#include "support/dialog_placing.h"
#include "support/modal_keys.h"
#include "support/screen_shot.h"
#include "support/wait_until.h"
#include "support/window_manager.h"

#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/notebook.h>
#include <wx/grid.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include <chrono>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

namespace {

// How the user searches: Enter in the find box, or Tab to "下一个" and Space, which goes past the
// first use to the second.
enum class SearchBy { kEnter, kNextButton };

struct KeyRow {
    const char* name;
    SearchBy search;
    int firstShown;  // the use the search shows
};

void PrintTo(const KeyRow& row, std::ostream* out) { *out << row.name; }

const KeyRow kSearches[] = {
    {"EnterInTheFindBox", SearchBy::kEnter, 0},
    {"NextButton", SearchBy::kNextButton, 1},
};

class FindWindowKeys : public ::testing::TestWithParam<KeyRow> {
protected:
    void SetUp() override {
        ASSERT_TRUE(rstest::UnderWindowManager());
        SetDrawKit(&kit_);
        frame_ = idetest::NewMainFrame(&history_, wxSize(1200, 900));
        frame_->Show();
        ASSERT_TRUE(rstest::PumpUntilInFront(frame_, "the main window is in front"));
        ASSERT_NO_FATAL_FAILURE(idetest::OpenNewProject(frame_));
        CladderInfo* block = frame_->GetDocument()->GetLadderManager()->MainBlocks()[0].get();
        CLadder* ladder = block->GetLadder();
        ASSERT_TRUE(ladder->AppendRungs(1));
        ladder->RenumberRungs();
        // Three uses of I0.0, in the order the search lists them.
        uses_[0] = Contact(ladder->GetRung(0)->GetElementAt(0, 0), "I0.0");
        uses_[1] = Contact(ladder->GetRung(0)->GetElementAt(0, 2), "I0.0");
        uses_[2] = Contact(ladder->GetRung(1)->GetElementAt(0, 1), "I0.0");
        Contact(ladder->GetRung(1)->GetElementAt(0, 0), "I0.1");
        block_ = block;
        ASSERT_TRUE(rstest::PumpUntil([&] { return Ladder() != nullptr; }, "the ladder window is open"));
        idetest::Command(frame_, CMD_FIND);
        find_ = dynamic_cast<CladderFindReplaceDialog*>(Ladder()->GetFindDialog());
        ASSERT_NE(find_, nullptr);
        ASSERT_TRUE(rstest::PumpUntilInFront(find_, "the find window is in front"));
    }
    void TearDown() override {
        if (find_) find_->Destroy();
        idetest::CloseMainFrame(frame_);
        SetDrawKit(nullptr);
    }

    static CElement* Contact(CElement* cell, const char* operand) {
        cell->SetKind(ElementKind::CONTACT_NO);
        cell->ResetParams();
        cell->SetParamText(0, operand);
        return cell;
    }
    CLadderWorkTabFram* Ladder() const { return dynamic_cast<CLadderWorkTabFram*>(frame_->FindChildFrame("ld")); }

    // Searches for I0.0 as the row says and waits until the ladder window shows the use.
    void Search() {
        ASSERT_TRUE(rstest::TypeInto(find_->GetFindBox(0), "I0.0"));
        if (GetParam().search == SearchBy::kEnter) {
            ASSERT_TRUE(rstest::PressKey(WXK_RETURN));
        } else {
            ASSERT_TRUE(rstest::TabInto(find_->FindWindow(CladderFindReplaceDialog::kNextFindId)));
            ASSERT_TRUE(rstest::PressKey(WXK_SPACE));
        }
        ASSERT_NO_FATAL_FAILURE(ExpectShown(GetParam().firstShown));
    }
    // The use is the ladder window's selected cell and the result grid's cursor row, and the find
    // window has stayed in front with the keys.
    void ExpectShown(int use) {
        ASSERT_TRUE(rstest::PumpUntil([&] { return block_->GetCurrentElement() == uses_[use]; },
                                      "the ladder window shows the use found"));
        EXPECT_TRUE(uses_[use]->IsSelected());
        EXPECT_EQ(find_->GetGrid()->GetGridCursorRow(), use);
        EXPECT_EQ(Ladder()->GetCurrentTab()->GetBlock(), block_);
        EXPECT_TRUE(rstest::PumpUntilInFront(find_, "the find window is in front"));
    }
    // The window closes on the key's press: its release goes elsewhere.
    void PressEscape() {
        ASSERT_TRUE(wxUIActionSimulator().Char(WXK_ESCAPE));
        EXPECT_TRUE(rstest::PumpUntil([&] { return !FindWindowOpen(); }, "Escape closes the find window"));
    }
    bool FindWindowOpen() const { return Ladder() != nullptr && Ladder()->GetFindDialog() != nullptr; }

    // The replace page with the text in its replace box, typed where it is ASCII.
    void EnterReplaceText(const wxString& text) {
        find_->GetNotebook()->SetSelection(1);
        if (text.IsAscii()) {
            ASSERT_TRUE(rstest::TypeInto(find_->GetReplaceBox(), text));
        } else {
            find_->GetReplaceBox()->ChangeValue(text);
        }
        ASSERT_TRUE(rstest::PumpUntil([&] { return find_->GetReplaceBox()->GetValue() == text; },
                                      "the replace box holds the text"));
    }
    // Tab to the button and Space, as a user presses it once it is enabled.
    void Press(int button) {
        wxWindow* control = find_->FindWindow(button);
        ASSERT_NE(control, nullptr);
        ASSERT_TRUE(rstest::PumpUntil([&] { return control->IsEnabled(); }, "the button is enabled"));
        ASSERT_TRUE(rstest::TabInto(control));
        ASSERT_TRUE(rstest::PressKey(WXK_SPACE));
    }
    // Presses the button, which must refuse the replace text with a box; Enter closes the box. The
    // box's message, and a picture of it named after the shot.
    wxString PressRefused(int button, const std::string& shot) {
        wxString said;
        bool answered = false;
        EXPECT_TRUE(rstest::DriveNextModal(
            [&] {
                Press(button);
                if (HasFatalFailure()) return;
                rstest::PumpUntil([&] { return answered; }, "the button's box comes and is answered");
            },
            [&](wxDialog& box) {
                if (auto* message = dynamic_cast<CMessageBox*>(&box)) said = message->GetMessage();
                EXPECT_TRUE(rstest::SaveDesktopShot(shot + GetParam().name + ".png"));
                EXPECT_TRUE(rstest::PressUntilEnded(box, WXK_RETURN));
                answered = true;
            }));
        return said;
    }
    std::string Operand(int use) const {
        wxString operand;
        EXPECT_TRUE(uses_[use]->GetParamText(0, &operand));
        return operand.utf8_string();
    }

    CElemDrawUtil kit_;
    CFileHistory history_;
    CMainFrame* frame_ = nullptr;
    wxWeakRef<CladderFindReplaceDialog> find_;
    CladderInfo* block_ = nullptr;
    CElement* uses_[3] = {};
};

TEST_P(FindWindowKeys, EscapeAfterASearchClosesTheFindWindow) {
    ASSERT_NO_FATAL_FAILURE(Search());
    EXPECT_TRUE(rstest::SaveDesktopShot(std::string("find_window_searched_") + GetParam().name + ".png"));
    ASSERT_NO_FATAL_FAILURE(PressEscape());
}

TEST_P(FindWindowKeys, EnterAfterASearchGoesToTheNextUse) {
    ASSERT_NO_FATAL_FAILURE(Search());
    const int first = GetParam().firstShown;
    for (int step = 1; step <= 3; ++step) {
        SCOPED_TRACE(::testing::Message() << "Enter " << step);
        ASSERT_TRUE(rstest::PressKey(WXK_RETURN));
        ASSERT_NO_FATAL_FAILURE(ExpectShown((first + step) % 3));  // the last use goes back to the first
    }
    EXPECT_TRUE(rstest::SaveDesktopShot(std::string("find_window_next_by_enter_") + GetParam().name + ".png"));
    // The ladder window's own picture, under the find window: the use found marked.
    EXPECT_TRUE(SaveWindowShot(Ladder()->GetCurrentTab()->GetEditorCanvas(),
                               std::string("find_window_ladder_shows_use_") + GetParam().name + ".png"));
    ASSERT_NO_FATAL_FAILURE(PressEscape());
}

// A replace text the project file cannot hold is refused by "替换" and by "全部替换" with the message
// every other road gives, over the find window; Enter closes it and no use has changed.
TEST_P(FindWindowKeys, ReplaceWithCharactersTheFileCannotHoldIsRefused) {
    ASSERT_NO_FATAL_FAILURE(Search());
    const wxString text = wxString::FromUTF8("한글");
    ASSERT_NO_FATAL_FAILURE(EnterReplaceText(text));
    const struct {
        int button;
        const char* shot;
    } buttons[] = {{CladderFindReplaceDialog::kReplaceId, "find_window_replace_refused_"},
                   {CladderFindReplaceDialog::kReplaceAllId, "find_window_replace_all_refused_"}};
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.shot);
        EXPECT_EQ(PressRefused(b.button, b.shot), UnstorableTextMessage(text));
        for (int use = 0; use < 3; ++use) EXPECT_EQ("I0.0", Operand(use));
        EXPECT_FALSE(frame_->GetDocument()->IsModified());
    }
}

// "替换" with a text the file can hold changes the use shown and no other.
TEST_P(FindWindowKeys, ReplaceChangesTheUseShownAlone) {
    ASSERT_NO_FATAL_FAILURE(Search());
    const int shown = GetParam().firstShown;
    ASSERT_NO_FATAL_FAILURE(EnterReplaceText("I0.7"));
    ASSERT_NO_FATAL_FAILURE(Press(CladderFindReplaceDialog::kReplaceId));
    ASSERT_TRUE(rstest::PumpUntil([&] { return Operand(shown) == "I0.7"; }, "the use shown is replaced"));
    for (int use = 0; use < 3; ++use) {
        if (use != shown) {
            EXPECT_EQ("I0.0", Operand(use)) << "use " << use;
        }
    }
    EXPECT_TRUE(frame_->GetDocument()->IsModified());
}

// Back in the ladder window the user deletes the use shown: the find window searches again, and
// the keys stay with the ladder window.
TEST_P(FindWindowKeys, AnEditInTheLadderWindowLeavesItTheKeys) {
    ASSERT_NO_FATAL_FAILURE(Search());
    CLadderCanvas* canvas = Ladder()->GetCurrentTab()->GetEditorCanvas();
    frame_->Raise();
    canvas->SetFocus();
    // The find window stays above its main window: the main window is active under it.
    ASSERT_TRUE(rstest::PumpUntil([&] { return rstest::ActiveTopLevel() == frame_; }, "the main window is active"));
    ASSERT_TRUE(rstest::PumpUntil([&] { return wxWindow::FindFocus() == canvas; }, "the ladder window has the keys"));
    ASSERT_TRUE(rstest::PressKey(WXK_DELETE));
    ASSERT_TRUE(rstest::PumpUntil([&] { return find_->GetGrid()->GetNumberRows() == 2; }, "the search runs again"));
    rstest::PumpFor(std::chrono::milliseconds(500));
    EXPECT_EQ(rstest::ActiveTopLevel(), frame_) << "active: " << rstest::Describe(rstest::ActiveTopLevel());
    EXPECT_EQ(wxWindow::FindFocus(), canvas);
    EXPECT_TRUE(rstest::SaveDesktopShot(std::string("find_window_after_edit_") + GetParam().name + ".png"));
}

// Back in the ladder window the user clicks an empty cell, presses the normally-open contact tool
// and gives the contact its address in the properties popup: the find window searches again, and
// the arrow keys move the ladder window's cursor as they would without the find window.
TEST_P(FindWindowKeys, AnElementPlacedThroughThePopupLeavesTheLadderTheKeys) {
    ASSERT_NO_FATAL_FAILURE(Search());
    CLadderCanvas* canvas = Ladder()->GetCurrentTab()->GetEditorCanvas();
    // An empty cell of the first network, above the find window where it comes up.
    CElement* empty = block_->GetLadder()->GetRung(0)->GetElementAt(0, 3);
    canvas->Update();
    const wxPoint cell = canvas->ClientToScreen(canvas->CalcScrolledPosition(
        wxPoint(empty->GetColumnX() + empty->GetWidth() / 2, empty->GetCellTop() + empty->GetHeight() / 2)));
    ASSERT_FALSE(rstest::ScreenRectOf(find_.get()).Contains(cell)) << "the find window covers the cell";
    wxUIActionSimulator mouse;
    mouse.MouseMove(cell);
    ASSERT_TRUE(rstest::PumpUntil([&] { return wxGetMousePosition() == cell; }, "the pointer is on the cell"));
    mouse.MouseClick();
    ASSERT_TRUE(rstest::PumpUntil([&] { return block_->GetCurrentElement() == empty; }, "the click selects the cell"));
    ASSERT_TRUE(rstest::PumpUntil([&] { return rstest::ActiveTopLevel() == frame_; }, "the main window is active"));
    ASSERT_TRUE(rstest::PumpUntil([&] { return wxWindow::FindFocus() == canvas; }, "the ladder window has the keys"));
    // The tool's command reaches the tab through the event queue, and the popup's modal run follows.
    // The popup is answered as a user does: Enter, and nothing handled between its end and the edit.
    rstest::AnswerInFront answer(
        "the properties popup", [](wxDialog* d) { return dynamic_cast<CInstPropFrame*>(d) != nullptr; },
        [](wxDialog* d) {
            const std::vector<CElemTextCtrl*>& fields = static_cast<CInstPropFrame*>(d)->Fields();
            ASSERT_FALSE(fields.empty());
            EXPECT_TRUE(rstest::TypeInto(fields[0], "I0.0"));
        });
    idetest::Command(frame_, CMD_CONTACT_NO);
    ASSERT_TRUE(rstest::PumpUntil([&] { return answer.Answered(); }, "the popup is answered"));
    ASSERT_TRUE(rstest::PumpUntil([&] { return find_->GetGrid()->GetNumberRows() == 4; }, "the search runs again"));
    EXPECT_EQ(empty->GetKind(), ElementKind::CONTACT_NO);
    ASSERT_TRUE(rstest::PumpUntil([&] { return wxWindow::FindFocus() == canvas; },
                                  "the ladder window has the keys back"));
    for (const int key : {WXK_RIGHT, WXK_LEFT}) {
        SCOPED_TRACE(::testing::Message() << "key " << key);
        const CElement* before = block_->GetCurrentElement();
        ASSERT_TRUE(rstest::PressKey(key));
        ASSERT_TRUE(rstest::PumpUntil([&] { return block_->GetCurrentElement() != before; },
                                      "the key moves the ladder window's cursor"));
    }
    EXPECT_EQ(rstest::ActiveTopLevel(), frame_) << "active: " << rstest::Describe(rstest::ActiveTopLevel());
    EXPECT_TRUE(rstest::SaveDesktopShot(std::string("find_window_after_popup_") + GetParam().name + ".png"));
}

// The user goes on in a subroutine shown in the ladder window and deletes a use there: the find
// window searches again, and its first use, in the main block, becomes that block's current element
// without the ladder window turning to it; the keys stay in the subroutine.
TEST_P(FindWindowKeys, AnEditInAnotherBlockLeavesItInFront) {
    CladderInfo* sbr = frame_->GetDocument()->GetLadderManager()->Subroutines()[0].get();
    CElement* use = Contact(sbr->GetLadder()->GetRung(0)->GetElementAt(0, 0), "I0.0");
    ASSERT_NO_FATAL_FAILURE(Search());
    ASSERT_EQ(find_->GetGrid()->GetNumberRows(), 4);
    CLadderTabFrame* tab = Ladder()->ShowBlock(sbr, true);
    ASSERT_NE(tab, nullptr);
    CLadderCanvas* canvas = tab->GetEditorCanvas();
    frame_->Raise();
    canvas->SetFocus();
    sbr->GoToElement(use);
    ASSERT_TRUE(rstest::PumpUntil([&] { return rstest::ActiveTopLevel() == frame_; }, "the main window is active"));
    ASSERT_TRUE(rstest::PumpUntil([&] { return wxWindow::FindFocus() == canvas; }, "the subroutine has the keys"));
    block_->GoToElement(uses_[2]);
    ASSERT_TRUE(rstest::PressKey(WXK_DELETE));
    ASSERT_TRUE(rstest::PumpUntil([&] { return find_->GetGrid()->GetNumberRows() == 3; }, "the search runs again"));
    EXPECT_EQ(block_->GetCurrentElement(), uses_[0]);
    rstest::PumpFor(std::chrono::milliseconds(500));
    EXPECT_EQ(Ladder()->GetCurrentTab(), tab);
    EXPECT_EQ(rstest::ActiveTopLevel(), frame_) << "active: " << rstest::Describe(rstest::ActiveTopLevel());
    EXPECT_EQ(wxWindow::FindFocus(), canvas);
    EXPECT_TRUE(rstest::SaveDesktopShot(std::string("find_window_after_edit_elsewhere_") + GetParam().name + ".png"));
}

INSTANTIATE_TEST_SUITE_P(Searches, FindWindowKeys, ::testing::ValuesIn(kSearches), rstest::RowName());

}  // namespace
