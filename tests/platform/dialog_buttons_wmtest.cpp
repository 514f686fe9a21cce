// Dialog buttons under a window manager, pressed from the keyboard: Enter in a dialog's field,
// reached by Tab as a user does, presses its OK button whatever kind of field has the focus, once;
// fields that use Enter keep it. So does Enter on a drop-down list just chosen from with the mouse.
// A spin control's typed value reaches the dialog before OK does.
#include "platform/gui/dialog_buttons.h"
#include "support/modal_keys.h"
#include "support/wait_until.h"
#include "support/window_manager.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>


#include <functional>
#include <ostream>
#include <string>

namespace {

const wxString kItems[] = {"one", "two"};

struct FieldRow {
    const char* kind;
    std::function<wxWindow*(wxWindow*)> make;
    int ends;  // what Enter in the field ends the dialog with; 0: it stays open
};

void PrintTo(const FieldRow& row, std::ostream* out) { *out << row.kind; }

const FieldRow kFields[] = {
    {"Text", [](wxWindow* p) { return new wxTextCtrl(p, wxID_ANY, "x"); }, wxID_OK},
    {"TextThatReportsEnter",
     [](wxWindow* p) { return new wxTextCtrl(p, wxID_ANY, "x", wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER); },
     wxID_OK},
    {"TextThatHandlesEnter",
     [](wxWindow* p) {
         auto* t = new wxTextCtrl(p, wxID_ANY, "x", wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
         t->Bind(wxEVT_TEXT_ENTER, [](wxCommandEvent&) {});
         return t;
     },
     0},
    {"Spin", [](wxWindow* p) { return new wxSpinCtrl(p, wxID_ANY, "1"); }, wxID_OK},
    {"ComboBox", [](wxWindow* p) { return new wxComboBox(p, wxID_ANY, "one", wxDefaultPosition, wxDefaultSize, 2, kItems); },
     wxID_OK},
    {"ReadOnlyComboBox",
     [](wxWindow* p) {
         return new wxComboBox(p, wxID_ANY, "one", wxDefaultPosition, wxDefaultSize, 2, kItems, wxCB_READONLY);
     },
     wxID_OK},
    {"ComboBoxThatHandlesEnter",
     [](wxWindow* p) {
         auto* c = new wxComboBox(p, wxID_ANY, "one", wxDefaultPosition, wxDefaultSize, 2, kItems, wxTE_PROCESS_ENTER);
         c->Bind(wxEVT_TEXT_ENTER, [](wxCommandEvent&) {});
         return c;
     },
     0},
    {"Choice", [](wxWindow* p) { return new wxChoice(p, wxID_ANY, wxDefaultPosition, wxDefaultSize, 2, kItems); },
     wxID_OK},
    {"CheckBox", [](wxWindow* p) { return new wxCheckBox(p, wxID_ANY, "check"); }, wxID_OK},
    {"RadioButton", [](wxWindow* p) { return new wxRadioButton(p, wxID_ANY, "radio"); }, wxID_OK},
    {"MultiLineText",
     [](wxWindow* p) { return new wxTextCtrl(p, wxID_ANY, "x", wxDefaultPosition, wxSize(100, 60), wxTE_MULTILINE); },
     0},
    {"CancelButton", [](wxWindow* p) { return MakeLabelButton(p, wxID_CANCEL, "Cancel"); }, wxID_CANCEL},
};

using EnterInAField = rstest::MainWindowInFront<::testing::TestWithParam<FieldRow>>;

TEST_P(EnterInAField, PressesOkOnceOrStaysWithTheField) {
    const FieldRow& row = GetParam();
    wxDialog dialog(frame_, wxID_ANY, row.kind);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxTextCtrl(&dialog, wxID_ANY, "before"), 0, wxALL, 5);  // where Tab starts
    wxWindow* field = row.make(&dialog);
    sizer->Add(field, 0, wxALL, 5);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    if (row.ends != wxID_CANCEL) buttons->Add(MakeLabelButton(&dialog, wxID_CANCEL, "Cancel"), 0, wxALL, 5);
    buttons->Add(MakeLabelButton(&dialog, wxID_OK, "OK"), 0, wxALL, 5);
    sizer->Add(buttons);
    dialog.SetSizerAndFit(sizer);
    int okPresses = 0;
    dialog.Bind(wxEVT_BUTTON, [&](wxCommandEvent& e) { ++okPresses; e.Skip(); }, wxID_OK);
    auto* check = dynamic_cast<wxCheckBox*>(field);
    auto* text = dynamic_cast<wxTextCtrl*>(field);
    // A field that keeps Enter reports it or takes a new line.
    bool entered = false;
    if (!row.ends && field->HasFlag(wxTE_PROCESS_ENTER)) field->Bind(wxEVT_TEXT_ENTER, [&](wxCommandEvent& e) { entered = true; e.Skip(); });

    const int rc = rstest::ShowModalDriven(dialog, [&] {
        ASSERT_TRUE(rstest::TabInto(field));
        if (row.ends) {
            EXPECT_TRUE(rstest::PressUntilEnded(dialog, WXK_RETURN));
        } else {
            ASSERT_TRUE(rstest::PressKey(WXK_RETURN));
            ASSERT_TRUE(rstest::PumpUntil(
                [&] { return entered || (text && text->GetValue().Contains("\n")) || !dialog.IsModal(); },
                "the field takes the Enter"));
            rstest::PumpEvents();
            EXPECT_TRUE(dialog.IsModal()) << "Enter ended the dialog";
        }
    });
    EXPECT_EQ(rc, row.ends ? row.ends : rstest::kLeftOpen);
    EXPECT_EQ(okPresses, row.ends == wxID_OK ? 1 : 0);
    if (check) {
        EXPECT_FALSE(check->GetValue()) << "Enter toggled the check box";
    }
    if (text && text->IsMultiLine()) {
        EXPECT_TRUE(text->GetValue().Contains("\n")) << "the field did not get its line";
    }
}

INSTANTIATE_TEST_SUITE_P(Fields, EnterInAField, ::testing::ValuesIn(kFields),
                         [](const ::testing::TestParamInfo<FieldRow>& info) { return std::string(info.param.kind); });

using DialogKeys = rstest::MainWindowInFront<>;

// GTK gives a dialog's first focus to its first field: a drop-down list there takes Enter as OK
// as soon as the dialog is in front.
TEST_F(DialogKeys, EnterOnAListWithTheFirstFocusPressesOk) {
    wxDialog dialog(frame_, wxID_ANY, "first focus");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* list = new wxChoice(&dialog, wxID_ANY, wxDefaultPosition, wxDefaultSize, 2, kItems);
    list->SetSelection(0);
    sizer->Add(list, 0, wxALL, 5);
    sizer->Add(new wxTextCtrl(&dialog, wxID_ANY, "after"), 0, wxALL, 5);
    sizer->Add(MakeLabelButton(&dialog, wxID_OK, "OK"), 0, wxALL, 5);
    dialog.SetSizerAndFit(sizer);
    const int rc = rstest::ShowModalDriven(dialog, [&] {
        ASSERT_TRUE(rstest::PumpUntil([&] { return rstest::FocusIsIn(list); }, "the list has the first focus"));
        EXPECT_TRUE(rstest::PressUntilEnded(dialog, WXK_RETURN));
    });
    EXPECT_EQ(rc, wxID_OK);
}

struct ListRow {
    const char* kind;
    std::function<wxChoice*(wxWindow*)> make;
};

void PrintTo(const ListRow& row, std::ostream* out) { *out << row.kind; }

const ListRow kLists[] = {
    {"Choice", [](wxWindow* p) { return new wxChoice(p, wxID_ANY, wxDefaultPosition, wxDefaultSize, 2, kItems); }},
    {"ReadOnlyComboBox",
     [](wxWindow* p) {
         return new wxComboBox(p, wxID_ANY, "one", wxDefaultPosition, wxDefaultSize, 2, kItems, wxCB_READONLY);
     }},
    {"ComboBox", [](wxWindow* p) { return new wxComboBox(p, wxID_ANY, "one", wxDefaultPosition, wxDefaultSize, 2, kItems); }},
};

using EnterAfterAMouseChoice = rstest::MainWindowInFront<::testing::TestWithParam<ListRow>>;

// A list chosen from with the mouse keeps the focus in its button, where GTK's Enter opens the
// list again; Enter presses OK, once, and the choice stays.
TEST_P(EnterAfterAMouseChoice, PressesOkOnce) {
    wxDialog dialog(frame_, wxID_ANY, GetParam().kind);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    wxChoice* list = GetParam().make(&dialog);
    sizer->Add(list, 0, wxALL, 5);
    sizer->Add(new wxTextCtrl(&dialog, wxID_ANY, "after"), 0, wxALL, 5);
    sizer->Add(MakeLabelButton(&dialog, wxID_OK, "OK"), 0, wxALL, 5);
    dialog.SetSizerAndFit(sizer);
    int okPresses = 0;
    dialog.Bind(wxEVT_BUTTON, [&](wxCommandEvent& e) { ++okPresses; e.Skip(); }, wxID_OK);
    const int rc = rstest::ShowModalDriven(dialog, [&] {
        ASSERT_TRUE(rstest::ChooseWithMouse(list, 1));
        EXPECT_TRUE(rstest::SaveDesktopShot(std::string("dialog_buttons_mouse_choice_") + GetParam().kind + ".png"));
        EXPECT_TRUE(rstest::PressUntilEnded(dialog, WXK_RETURN));
    });
    EXPECT_EQ(rc, wxID_OK);
    EXPECT_EQ(okPresses, 1);
    EXPECT_EQ(list->GetSelection(), 1);
}

INSTANTIATE_TEST_SUITE_P(Lists, EnterAfterAMouseChoice, ::testing::ValuesIn(kLists),
                         [](const ::testing::TestParamInfo<ListRow>& info) { return std::string(info.param.kind); });

// How the user presses OK after typing into a spin control.
struct PressRow {
    const char* name;
    std::function<::testing::AssertionResult(wxDialog&, wxButton*)> press;
};

void PrintTo(const PressRow& row, std::ostream* out) { *out << row.name; }

const PressRow kPresses[] = {
    {"Enter", [](wxDialog& d, wxButton*) { return rstest::PressUntilEnded(d, WXK_RETURN); }},
    {"Click",
     [](wxDialog& d, wxButton* ok) {
         ::testing::AssertionResult clicked = rstest::ClickOn(ok);
         if (!clicked) return clicked;
         return rstest::PumpUntil([&] { return !d.IsModal(); }, "the click ends the dialog");
     }},
};

using TypedSpinValue = rstest::MainWindowInFront<::testing::TestWithParam<PressRow>>;

// A dialog that takes a spin control's value from its change event has the typed value when OK
// comes, by Enter as by a click.
TEST_P(TypedSpinValue, ReachesTheDialogBeforeOk) {
    wxDialog dialog(frame_, wxID_ANY, "spin");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* spin = new wxSpinCtrl(&dialog, wxID_ANY, "60", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 50, 90, 60);
    sizer->Add(spin, 0, wxALL, 5);
    wxButton* ok = MakeLabelButton(&dialog, wxID_OK, "OK");
    sizer->Add(ok, 0, wxALL, 5);
    dialog.SetSizerAndFit(sizer);
    int taken = 60;
    int atOk = 0;
    spin->Bind(wxEVT_SPINCTRL, [&](wxSpinEvent& e) { taken = e.GetPosition(); });
    dialog.Bind(wxEVT_BUTTON, [&](wxCommandEvent& e) { atOk = taken; e.Skip(); }, wxID_OK);
    const int rc = rstest::ShowModalDriven(dialog, [&] {
        ASSERT_TRUE(rstest::TypeInto(spin, "75"));
        EXPECT_TRUE(GetParam().press(dialog, ok));
    });
    EXPECT_EQ(rc, wxID_OK);
    EXPECT_EQ(atOk, 75);
}

INSTANTIATE_TEST_SUITE_P(Presses, TypedSpinValue, ::testing::ValuesIn(kPresses),
                         [](const ::testing::TestParamInfo<PressRow>& info) { return std::string(info.param.name); });

}  // namespace
