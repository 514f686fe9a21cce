// The formula test dialog's controls.
#include "dlogtool/ui/parser_test_dlg.h"

#include "dlogtool/dlog_types.h"
#include "platform/gui/first_show.h"
#include "platform/gui/dialog_buttons.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// Builds the formula test dialog and carries texts between its controls and a CParserTestForm,
// which does the reading and evaluating. Create makes the window and then its controls, filled
// from the form's starting values. Nothing is copied while the user types: Run takes all values,
// types and the function over at once, evaluates, and shows the form's output.
wxString Tr(const char* text) { return wxGetTranslation(wxString::FromUTF8(text)); }

}  // namespace

// Indexed by variable, as the type ids are not consecutive: ID_CLEAR lies between those of x and
// y, and ID_RUN and ID_FUNCTION between those of z and u. ID_TYPE_X + i would hit the buttons.
const int parsertestdlg::kTypeIds[CParserTestForm::kVariableCount] = {ID_TYPE_X, ID_TYPE_Y, ID_TYPE_Z,
                                                                      ID_TYPE_U, ID_TYPE_V, ID_TYPE_W};

// Creation by class name needs the default constructor; such a dialog has no window or controls
// until Create is called.
wxIMPLEMENT_DYNAMIC_CLASS(parsertestdlg, wxDialog);

wxBEGIN_EVENT_TABLE(parsertestdlg, wxDialog)
    EVT_BUTTON(parsertestdlg::ID_RUN, parsertestdlg::OnRun)
    EVT_BUTTON(parsertestdlg::ID_CLEAR, parsertestdlg::OnClear)
    EVT_BUTTON(parsertestdlg::ID_QUIT, parsertestdlg::OnQuit)
wxEND_EVENT_TABLE()

parsertestdlg::parsertestdlg() = default;

parsertestdlg::parsertestdlg(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                             const wxSize& size, long style) {
    Create(parent, id, title, pos, size, style);
}

bool parsertestdlg::Create(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                           const wxSize& size, long style) {
    if (!wxDialog::Create(parent, id, title, pos, size, style)) return false;
    BuildControls();
    // After BuildControls, whose Fit settles the final size; centring earlier would use the wrong
    // one.
    CentreOverParent(*this);
    return true;
}

void parsertestdlg::BuildControls() {
    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);

    wxStaticBoxSizer* vars = new wxStaticBoxSizer(wxVERTICAL, this, Tr("Vars"));
    // Three rows of six: names, values, types. The sizer fills row by row in the order of Add,
    // hence three separate loops rather than one per variable.
    wxFlexGridSizer* grid = new wxFlexGridSizer(3, CParserTestForm::kVariableCount, 4, 6);
    wxWindow* box = vars->GetStaticBox();
    for (int i = 0; i < CParserTestForm::kVariableCount; ++i)
        grid->Add(new wxStaticText(box, wxID_ANY, CParserTestForm::kVariableNames[i]), 0, wxALIGN_CENTER_HORIZONTAL);
    for (int i = 0; i < CParserTestForm::kVariableCount; ++i) {
        // Value ids do run on from x: for w, i = 5 gives 10194.
        values_[i] = new wxTextCtrl(box, ID_VALUE_X + i, form_.ValueText(i), wxDefaultPosition, wxSize(90, -1));
        grid->Add(values_[i], 0, wxEXPAND);
    }
    wxArrayString typeNames;
    // Added in the order of the type numbers, so a choice's selection index is itself the data
    // type. SetSelection below and OnRun rely on that.
    for (int t = 0; t < kDlogDataTypeCount; ++t) typeNames.Add(DlogDataTypeName(t));
    for (int i = 0; i < CParserTestForm::kVariableCount; ++i) {
        types_[i] = new wxChoice(box, kTypeIds[i], wxDefaultPosition, wxSize(90, -1), typeNames);
        types_[i]->SetSelection(form_.Type(i));
        grid->Add(types_[i], 0, wxEXPAND);
    }
    for (int i = 0; i < CParserTestForm::kVariableCount; ++i) grid->AddGrowableCol(i, 1);
    vars->Add(grid, 1, wxEXPAND | wxALL, 4);
    top->Add(vars, 0, wxEXPAND | wxALL, 6);

    wxStaticBoxSizer* fun = new wxStaticBoxSizer(wxVERTICAL, this, Tr("parser fun"));
    fun->Add(new wxStaticText(fun->GetStaticBox(), wxID_ANY, wxString(CParserTestForm::kExampleFunction) + "\n"), 0,
             wxALL, 4);
    function_ = new wxTextCtrl(fun->GetStaticBox(), ID_FUNCTION, form_.Function(), wxDefaultPosition, wxSize(-1, 60),
                               wxTE_MULTILINE);
    fun->Add(function_, 1, wxEXPAND | wxALL, 4);
    top->Add(fun, 1, wxEXPAND | wxLEFT | wxRIGHT, 6);

    wxStaticBoxSizer* out = new wxStaticBoxSizer(wxVERTICAL, this, Tr("parser out"));
    output_ = new wxTextCtrl(out->GetStaticBox(), ID_OUTPUT, wxString(), wxDefaultPosition, wxSize(-1, 60),
                             wxTE_MULTILINE | wxTE_READONLY);
    out->Add(output_, 1, wxEXPAND | wxALL, 4);
    top->Add(out, 1, wxEXPAND | wxALL, 6);

    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, ID_RUN, Tr("Run")), 0, wxALL, 4);
    buttons->Add(new wxButton(this, ID_CLEAR, Tr("Clear")), 0, wxALL, 4);
    buttons->Add(MakeLabelButton(this, ID_QUIT, Tr("&Quit")), 0, wxALL, 4);
    top->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxBOTTOM, 4);

    SetSizer(top);
    // No button here has the id wxID_CANCEL or wxID_OK, which wxDialog looks for on its own when
    // Escape is pressed.
    CloseOnEscape(this);
    // The controls need more room than the dialog's nominal size.
    SetMinSize(GetSize());
    Fit();
}

void parsertestdlg::OnRun(wxCommandEvent&) {
    for (int i = 0; i < CParserTestForm::kVariableCount; ++i) {
        // The form keeps the raw text; ParseTestValue turns it into a number during Run, so a text
        // that is no number counts as 0 and is not refused.
        form_.SetValueText(i, values_[i]->GetValue());
        form_.SetType(i, types_[i]->GetSelection());
    }
    form_.SetFunction(function_->GetValue());
    form_.Run();
    output_->SetValue(form_.Output());
}

void parsertestdlg::OnClear(wxCommandEvent&) {
    // Form and control are emptied together so that they keep agreeing; the inputs stay for
    // another run.
    form_.Clear();
    output_->Clear();
}

// In a modal run wxDialog's own close handling ends the loop, and ShowModal returns to the caller.
void parsertestdlg::OnQuit(wxCommandEvent&) { Close(false); }
