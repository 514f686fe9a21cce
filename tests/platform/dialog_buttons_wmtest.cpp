// Dialog buttons under a window manager, pressed from the keyboard: Enter in a dialog's field
// presses its OK button whatever kind of field has the focus, once; fields that use Enter keep it.
#include "platform/gui/dialog_buttons.h"
#include "support/modal_keys.h"
#include "support/wait_until.h"
#include "support/window_manager.h"

#include <gtest/gtest.h>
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
        ASSERT_TRUE(rstest::FocusOn(field));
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

}  // namespace
