// The ladder editor's dialogs under a window manager, driven from the keyboard: Enter in a field
// presses OK and the dialog gives what was chosen; Escape cancels; the statement-list tool, whose
// "close" is no Cancel button, closes on Escape and shows every control whole, in a frame without
// a resize handle along its bottom (a strip that reads as a control cut off), centred over the
// main window wherever that lies. A width typed into Options > Ladder is the width OK takes, by
// Enter as by a click; the first click on a kind there shows that kind's width, and a width typed
// and left for another kind stays with its own kind; a symbol display chosen there with the mouse
// is the one Enter takes; after Reset All the page shows the defaults OK stores.
#include "editor/ui/insert_dlg.h"
#include "editor/ui/inst_brwz.h"
#include "editor/ui/option_dlg.h"
#include "editor/ui/stl80_dlg.h"
#include "ladderview/elem_draw_util.h"
#include "ladderview/ui/dc_painter.h"
#include "model/cpu_types.h"
#include "support/layout_check.h"
#include "support/modal_keys.h"
#include "support/screen_shot.h"
#include "support/wait_until.h"
#include "support/window_manager.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/uiaction.h>

#include <gtk/gtk.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace {

using EditorDialogTest = rstest::MainWindowInFront<>;

struct DialogRow {
    const char* name;
    std::function<wxDialog*(wxWindow*)> make;
    std::function<void(wxDialog&)> type;   // types into a field, which keeps the focus
    std::function<void(wxDialog&)> check;  // what OK took
};

void PrintTo(const DialogRow& row, std::ostream* out) { *out << row.name; }

int SelectedKind(wxDialog& dialog, int listId) {
    auto* list = dynamic_cast<wxListBox*>(dialog.FindWindow(listId));
    if (!list || list->GetSelection() < 0) return -1;
    return static_cast<int>(reinterpret_cast<intptr_t>(list->GetClientData(list->GetSelection())));
}

const DialogRow kDialogs[] = {
    {"InstructionNavigator",
     [](wxWindow* parent) {
         auto* dialog = new CInstBrwz(parent, 1);
         dialog->SelectPage(1);
         return dialog;
     },
     [](wxDialog& d) { EXPECT_TRUE(rstest::TypeInto(d.FindWindow(CInstBrwz::ID_COIL_NAME), "SET")); },
     [](wxDialog& d) {
         EXPECT_GT(SelectedKind(d, CInstBrwz::ID_COIL_LIST), 0);
         EXPECT_EQ(static_cast<CInstBrwz&>(d).GetChosenKind(), SelectedKind(d, CInstBrwz::ID_COIL_LIST));
     }},
    {"Insert", [](wxWindow* parent) { return new CInsertDlg(parent); },
     [](wxDialog& d) { EXPECT_TRUE(rstest::TypeInto(d.FindWindow(CInsertDlg::kCountId), "3")); },
     [](wxDialog& d) { EXPECT_EQ(static_cast<CInsertDlg&>(d).insertCount, 3); }},
};

class EditorDialogKeys : public EditorDialogTest, public ::testing::WithParamInterface<DialogRow> {};

TEST_P(EditorDialogKeys, EnterInAFieldPressesOk) {
    std::unique_ptr<wxDialog> dialog(GetParam().make(frame_));
    const int rc = rstest::ShowModalDriven(*dialog, [&] {
        GetParam().type(*dialog);
        EXPECT_TRUE(rstest::PressUntilEnded(*dialog, WXK_RETURN));
    });
    ASSERT_EQ(rc, wxID_OK);
    GetParam().check(*dialog);
}

TEST_P(EditorDialogKeys, EscapeCancels) {
    std::unique_ptr<wxDialog> dialog(GetParam().make(frame_));
    const int rc = rstest::ShowModalDriven(*dialog, [&] {
        GetParam().type(*dialog);
        EXPECT_TRUE(rstest::PressUntilEnded(*dialog, WXK_ESCAPE));
    });
    EXPECT_EQ(rc, wxID_CANCEL);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, EditorDialogKeys, ::testing::ValuesIn(kDialogs),
                         [](const ::testing::TestParamInfo<DialogRow>& info) { return std::string(info.param.name); });

TEST_F(EditorDialogTest, StatementListToolClosesOnEscapeAndShowsEveryControlWhole) {
    Stl80Dlg dialog(frame_);
    const int rc = rstest::ShowModalDriven(dialog, [&] {
        EXPECT_TRUE(rstest::TypeInto(dialog.FindWindow(Stl80Dlg::kProgramPathId), "old.bin"));
        EXPECT_TRUE(rstest::PumpUntil([&] { return rstest::FrameExtentsOf(&dialog).bottom >= 0; },
                                      "the window manager frames the dialog"));
        EXPECT_TRUE(rstest::SaveDesktopShot("stl_tool_window_manager.png"));
        const rstest::FrameExtents frame = rstest::FrameExtentsOf(&dialog);
        EXPECT_EQ(frame.bottom, frame.left) << "a resize handle along the bottom edge";
        const wxSize client = dialog.GetClientSize();
        const wxSize needed = dialog.GetSizer()->GetMinSize();
        EXPECT_GE(client.x, needed.x);
        EXPECT_GE(client.y, needed.y);
        for (const std::string& fault : rstest::LayoutFaults(&dialog)) ADD_FAILURE() << fault;
        EXPECT_TRUE(rstest::PressUntilEnded(dialog, WXK_ESCAPE));
    });
    EXPECT_EQ(rc, wxID_CANCEL);
}

// The statement-list tool comes up centred over the main window wherever that lies: just moved by
// the window manager to the screen's corner (before the toolkit has heard of it), or maximised.
struct PlacingRow {
    const char* name;
    std::function<::testing::AssertionResult(wxFrame*)> place;
};

void PrintTo(const PlacingRow& row, std::ostream* out) { *out << row.name; }

const PlacingRow kPlacings[] = {
    {"MovedToTheCorner", [](wxFrame* frame) { return rstest::MoveByWindowManager(frame, wxPoint(20, 20)); }},
    {"Maximised",
     [](wxFrame* frame) {
         frame->Maximize();
         return rstest::PumpUntil([&] { return rstest::ScreenRectOf(frame).width > 1200; },
                                  "the main window fills the screen");
     }},
};

class StatementListToolPlacing : public EditorDialogTest, public ::testing::WithParamInterface<PlacingRow> {};

TEST_P(StatementListToolPlacing, ComesUpCentredOverTheMainWindow) {
    ASSERT_TRUE(GetParam().place(frame_));
    Stl80Dlg dialog(frame_);
    rstest::ShowModalDriven(dialog, [&] {
        EXPECT_TRUE(rstest::PumpUntilInFront(&dialog, "the tool is in front"));
        EXPECT_TRUE(rstest::PumpUntilCentredOver(&dialog, frame_));
        EXPECT_TRUE(rstest::SaveDesktopShot(std::string("stl_tool_centred_") + GetParam().name + ".png"));
        EXPECT_TRUE(rstest::PressUntilEnded(dialog, WXK_ESCAPE));
    });
}

INSTANTIATE_TEST_SUITE_P(MainWindow, StatementListToolPlacing, ::testing::ValuesIn(kPlacings),
                         [](const ::testing::TestParamInfo<PlacingRow>& info) { return std::string(info.param.name); });

// How the user presses OK once the width is typed.
struct PressRow {
    const char* name;
    std::function<::testing::AssertionResult(wxDialog&)> press;
};

void PrintTo(const PressRow& row, std::ostream* out) { *out << row.name; }

::testing::AssertionResult ClickOk(wxDialog& d) {
    ::testing::AssertionResult clicked = rstest::ClickOn(d.FindWindow(wxID_OK));
    if (!clicked) return clicked;
    return rstest::PumpUntil([&] { return !d.IsModal(); }, "the click ends the dialog");
}

const PressRow kPresses[] = {
    {"Enter", [](wxDialog& d) { return rstest::PressUntilEnded(d, WXK_RETURN); }},
    {"ClickOnOk", ClickOk},
};

// The options dialog over a drawing kit of the test's own.
class OptionsDialogTest : public EditorDialogTest {
protected:
    void SetUp() override {
        EditorDialogTest::SetUp();
        kit_.RefreshSystemColours(LoadSystemColours());
        SetDrawKit(&kit_);
    }
    void TearDown() override {
        SetDrawKit(nullptr);
        EditorDialogTest::TearDown();
    }
    CElemDrawUtil kit_;
};

class OptionsLadderWidth : public OptionsDialogTest, public ::testing::WithParamInterface<PressRow> {};

TEST_P(OptionsLadderWidth, TypedWidthIsTheWidthOkTakes) {
    COptionDlg dialog(frame_, wxID_ANY, "Options...");
    auto* book = dynamic_cast<wxNotebook*>(dialog.FindWindow("notebook"));
    ASSERT_NE(book, nullptr);
    book->SetSelection(1);  // the Ladder page, as its tab shows it
    wxSpinCtrl* width = dialog.GetLadderPage()->GetWidthSpin();
    const int rc = rstest::ShowModalDriven(dialog, [&] {
        // The contact, the kind the page shows first: 50 to 90.
        EXPECT_TRUE(rstest::TypeInto(width, "75"));
        EXPECT_TRUE(GetParam().press(dialog));
    });
    ASSERT_EQ(rc, wxID_OK);
    EXPECT_EQ(kit_.widths[0], 75);
}

INSTANTIATE_TEST_SUITE_P(Presses, OptionsLadderWidth, ::testing::ValuesIn(kPresses),
                         [](const ::testing::TestParamInfo<PressRow>& info) { return std::string(info.param.name); });

// Options > Ladder with the mouse. GTK selects a clicked row before the list takes the keyboard
// focus, and leaves the focus in a part of a combo box that wx does not see: a user's choice counts
// all the same.
class OptionsLadderByMouse : public OptionsDialogTest {
protected:
    // Kit widths inside their ranges, none at a bound, so each kind shows a width of its own.
    static constexpr int kWidths[OptionLadderForm::kKindCount] = {70, 150, 115, 180};

    // The dialog on its Ladder page, as its tab shows it, over the kit's widths with symbols shown.
    void SetUp() override {
        OptionsDialogTest::SetUp();
        if (HasFatalFailure()) return;
        for (int k = 0; k < OptionLadderForm::kKindCount; ++k) kit_.widths[k] = kWidths[k];
        kit_.showSymbol = true;
        dialog_.emplace(frame_, wxID_ANY, "Options...");
        auto* book = dynamic_cast<wxNotebook*>(dialog_->FindWindow("notebook"));
        ASSERT_NE(book, nullptr);
        book->SetSelection(1);
        page_ = dialog_->GetLadderPage();
        kinds_ = page_->GetKindList();
        width_ = page_->GetWidthSpin();
    }
    void TearDown() override {
        dialog_.reset();
        OptionsDialogTest::TearDown();
    }

    // Clicks the kind's row once, as a user does, and waits until the list shows it selected.
    ::testing::AssertionResult ClickKind(int kind) {
        wxListBox* list = kinds_;
        int top = -1, bottom = -1;
        const wxSize client = list->GetClientSize();
        for (int y = 0; y < client.y; ++y)
            if (list->HitTest(wxPoint(client.x / 2, y)) == kind) {
                if (top < 0) top = y;
                bottom = y;
            }
        if (top < 0) return ::testing::AssertionFailure() << "row " << kind << " is not shown";
        const wxPoint at = list->ClientToScreen(wxPoint(client.x / 2, (top + bottom) / 2));
        mouse_.MouseMove(at);
        ::testing::AssertionResult there =
            rstest::PumpUntil([&] { return wxGetMousePosition() == at; }, "the pointer is on the row");
        if (!there) return there;
        mouse_.MouseClick();
        return rstest::PumpUntil([&] { return list->GetSelection() == kind && rstest::FocusIsIn(list); },
                                 "the click selects the row and focuses the list");
    }

    // The spin shows the kind's range and the width given.
    ::testing::AssertionResult ShowsKind(int kind, int width) const {
        const wxSpinCtrl* spin = width_;
        const int min = CElemDrawUtil::WidthMin(kind), max = CElemDrawUtil::WidthMax(kind);
        if (spin->GetMin() == min && spin->GetMax() == max && spin->GetValue() == width)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the spin shows " << spin->GetValue() << " in " << spin->GetMin()
                                             << ".." << spin->GetMax() << ", not " << OptionLadderForm::KindName(kind)
                                             << "'s " << width << " in " << min << ".." << max;
    }

    static bool PopupShown(wxComboBox* combo) {
        gboolean shown = FALSE;
        g_object_get(combo->GetHandle(), "popup-shown", &shown, nullptr);
        return shown;
    }

    wxUIActionSimulator mouse_;
    std::optional<COptionDlg> dialog_;
    COptionPanelLadder* page_ = nullptr;
    wxListBox* kinds_ = nullptr;
    wxSpinCtrl* width_ = nullptr;
};

TEST_F(OptionsLadderByMouse, FirstClickOnAKindShowsItsWidthAndRange) {
    COptionDlg& dialog = *dialog_;
    const int rc = rstest::ShowModalDriven(dialog, [&] {
        for (const int kind : {2, 3, 1, 0}) {
            // Away from the list, so that the click is the list's first.
            ASSERT_TRUE(rstest::FocusOn(width_));
            ASSERT_TRUE(ClickKind(kind));
            EXPECT_TRUE(ShowsKind(kind, kWidths[kind]));
            EXPECT_EQ(page_->GetPreview()->GetLayout().selectedKind, kind);
            EXPECT_TRUE(rstest::SaveDesktopShot(std::string("options_ladder_first_click_") + std::to_string(kind) +
                                                ".png"));
        }
        EXPECT_TRUE(rstest::PressUntilEnded(dialog, WXK_ESCAPE));
    });
    EXPECT_EQ(rc, wxID_CANCEL);
}

// A width typed for a kind and not yet taken (no Enter, the spin still has the focus) when the user
// clicks another kind is stored for the kind it was typed for, within that kind's range; OK stores
// every one.
TEST_F(OptionsLadderByMouse, TypedWidthIsStoredForItsKindWhenAnotherIsClicked) {
    struct Typed {
        int kind;
        const char* text;
        int stored;
    };
    const Typed typed[] = {
        {2, "125", 125},  // coil, above the contact's maximum the spin showed before
        {3, "250", 200},  // box, above its own maximum
        {1, "20", 120},   // compare contact, below its own minimum
        {0, "85", 85},    // contact, taken by Enter
    };
    COptionDlg& dialog = *dialog_;
    const int rc = rstest::ShowModalDriven(dialog, [&] {
        ASSERT_TRUE(rstest::FocusOn(width_));
        const Typed* previous = nullptr;
        for (const Typed& row : typed) {
            ASSERT_TRUE(ClickKind(row.kind));
            EXPECT_TRUE(ShowsKind(row.kind, kWidths[row.kind]));
            if (previous) {
                EXPECT_EQ(page_->GetForm().Width(previous->kind), previous->stored) << previous->text;
            }
            ASSERT_TRUE(rstest::TypeInto(width_, row.text));
            previous = &row;
        }
        EXPECT_TRUE(rstest::SaveDesktopShot("options_ladder_typed_width.png"));
        EXPECT_TRUE(rstest::PressUntilEnded(dialog, WXK_RETURN));
    });
    ASSERT_EQ(rc, wxID_OK);
    for (const Typed& row : typed) EXPECT_EQ(kit_.widths[row.kind], row.stored) << row.text;
}

// The symbol choice made in the list a click opened counts.
TEST_F(OptionsLadderByMouse, SymbolChoiceFromTheListAClickOpenedIsTaken) {
    COptionDlg& dialog = *dialog_;
    wxComboBox* symbol = page_->GetSymbolCombo();
    const int rc = rstest::ShowModalDriven(dialog, [&] {
        ASSERT_TRUE(rstest::FocusOn(width_));
        const wxRect combo = symbol->GetScreenRect();
        const wxPoint button(combo.GetRight() - combo.height / 2, combo.y + combo.height / 2);
        mouse_.MouseMove(button);
        ASSERT_TRUE(rstest::PumpUntil([&] { return wxGetMousePosition() == button; }, "the pointer is on the combo"));
        mouse_.MouseClick();
        ASSERT_TRUE(rstest::PumpUntil([&] { return PopupShown(symbol); }, "the click opens the combo's list"));
        // From "Adress+Symbol符号+地址" up to "Adress仅地址", taken with Enter in the list (the
        // toolkit's own popup: no window of ours sees the keys, the choice shows they came).
        ASSERT_TRUE(mouse_.Char(WXK_UP));
        ASSERT_TRUE(mouse_.Char(WXK_RETURN));
        ASSERT_TRUE(rstest::PumpUntil([&] { return symbol->GetSelection() == 0; }, "the list chose address only"));
        EXPECT_EQ(page_->GetForm().SymbolChoice(), 0);
        EXPECT_EQ(page_->GetPreview()->GetLayout().top, 0);
        EXPECT_TRUE(rstest::SaveDesktopShot("options_ladder_address_only.png"));
        EXPECT_TRUE(ClickOk(dialog));
    });
    ASSERT_EQ(rc, wxID_OK);
    EXPECT_FALSE(kit_.showSymbol);
}

// After Reset All the page shows what OK will store: the selected kind's default width in the spin
// and address with symbol in the combo, and a click on another kind keeps the reset width of the
// kind it leaves; OK stores every default.
struct ResetRow {
    const char* name;
    int shown;    // the kind the page shows when Reset All is pressed
    int clicked;  // the kind clicked after it
};

void PrintTo(const ResetRow& row, std::ostream* out) { *out << row.name; }

const ResetRow kResets[] = {
    {"ContactThenCoil", 0, 2},
    {"CoilThenContact", 2, 0},
    {"BoxThenCompareContact", 3, 1},
};

class OptionsLadderReset : public OptionsLadderByMouse, public ::testing::WithParamInterface<ResetRow> {};

TEST_P(OptionsLadderReset, ShowsTheDefaultsItStores) {
    const ResetRow& row = GetParam();
    COptionDlg& dialog = *dialog_;
    wxComboBox* symbol = page_->GetSymbolCombo();
    wxWindow* reset = wxWindow::FindWindowByLabel(wxString::FromUTF8("Reset All默认"), &dialog);
    ASSERT_NE(reset, nullptr);
    const int rc = rstest::ShowModalDriven(dialog, [&] {
        ASSERT_TRUE(rstest::FocusOn(width_));
        ASSERT_TRUE(ClickKind(row.shown));
        ASSERT_TRUE(rstest::ChooseWithMouse(symbol, 0));
        ASSERT_EQ(page_->GetForm().SymbolChoice(), 0);
        ASSERT_TRUE(rstest::ClickOn(reset));
        ASSERT_TRUE(rstest::PumpUntil([&] { return page_->GetForm().SymbolChoice() == 1; }, "Reset All is pressed"));
        EXPECT_TRUE(ShowsKind(row.shown, CElemDrawUtil::WidthMin(row.shown)));
        EXPECT_EQ(symbol->GetSelection(), 1);
        EXPECT_TRUE(rstest::SaveDesktopShot(std::string("options_ladder_reset_") + row.name + ".png"));
        ASSERT_TRUE(ClickKind(row.clicked));
        EXPECT_TRUE(ShowsKind(row.clicked, CElemDrawUtil::WidthMin(row.clicked)));
        EXPECT_EQ(symbol->GetSelection(), 1);
        EXPECT_TRUE(ClickOk(dialog));
    });
    ASSERT_EQ(rc, wxID_OK);
    for (int k = 0; k < OptionLadderForm::kKindCount; ++k)
        EXPECT_EQ(kit_.widths[k], CElemDrawUtil::WidthMin(k)) << OptionLadderForm::KindName(k);
    EXPECT_TRUE(kit_.showSymbol);
}

INSTANTIATE_TEST_SUITE_P(Kinds, OptionsLadderReset, ::testing::ValuesIn(kResets),
                         [](const ::testing::TestParamInfo<ResetRow>& info) { return std::string(info.param.name); });

using OptionsLadderSymbol = OptionsDialogTest;

// The symbol list is a read-only combo box: chosen from with the mouse, it keeps the focus in its
// button, where the choice counts as the user's, Enter presses OK, and OK takes the choice.
TEST_F(OptionsLadderSymbol, ChosenWithTheMouseIsTheOneEnterTakes) {
    COptionDlg dialog(frame_, wxID_ANY, "Options...");
    auto* book = dynamic_cast<wxNotebook*>(dialog.FindWindow("notebook"));
    ASSERT_NE(book, nullptr);
    book->SetSelection(1);
    wxComboBox* symbol = dialog.GetLadderPage()->GetSymbolCombo();
    ASSERT_EQ(symbol->GetSelection(), 1);  // address and symbol
    const int rc = rstest::ShowModalDriven(dialog, [&] {
        ASSERT_TRUE(rstest::ChooseWithMouse(symbol, 0));
        EXPECT_TRUE(rstest::SaveDesktopShot("editor_options_symbol_by_mouse.png"));
        EXPECT_TRUE(rstest::PressUntilEnded(dialog, WXK_RETURN));
    });
    ASSERT_EQ(rc, wxID_OK);
    EXPECT_FALSE(kit_.showSymbol);
}

}  // namespace
