/*
 * Keeps a form and its controls in step in both directions. A user event bound by BindEvents runs
 * OnEdited, which writes the control's value into the form; the form's value observer answers
 * through Mirror for one row, or ToWindow for the whole form, and these write the form's values
 * into the controls. The mirroring_ flag keeps such a write from coming back as an edit. Build or
 * Attach has to fill the control map first, since a row without an entry there is skipped.
 */
#include "gui/ui/form_binder.h"

#include "base/user_prompt.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace gui {

namespace {

// Whether an existing control can show a row of this kind.
bool Fits(const FormRow& row, wxWindow* control) {
    switch (row.kind) {
    case FieldKind::Text:
    case FieldKind::Password:
    case FieldKind::Integer:
    case FieldKind::Real:
        return dynamic_cast<wxTextCtrl*>(control) != nullptr;
    case FieldKind::Spin:
        // A spin row may also sit on a plain text control, because OnEdited and Mirror choose
        // their handling by the control's class and not by the row's kind.
        return dynamic_cast<wxSpinCtrl*>(control) || dynamic_cast<wxTextCtrl*>(control);
    case FieldKind::Choice:
        return dynamic_cast<wxChoice*>(control) != nullptr;
    case FieldKind::Combo:
        return dynamic_cast<wxComboBox*>(control) != nullptr;
    case FieldKind::Check:
        return dynamic_cast<wxCheckBox*>(control) != nullptr;
    case FieldKind::Static:
        return dynamic_cast<wxStaticText*>(control) || dynamic_cast<wxTextCtrl*>(control);
    }
    return false;
}

wxWindow* Make(wxWindow* parent, const FormRow& row) {
    switch (row.kind) {
    case FieldKind::Text:
    case FieldKind::Integer:
    case FieldKind::Real:
        return new wxTextCtrl(parent, row.id);
    case FieldKind::Password:
        return new wxTextCtrl(parent, row.id, wxString(), wxDefaultPosition, wxDefaultSize,
                              wxTE_PASSWORD);
    case FieldKind::Spin: {
        // A range with min above max is replaced by 0 to 0x7FFFFFFF: min 1 and max 0 give that
        // default, while min 1 and max 8 give 1 to 8.
        const int lo = row.min <= row.max ? static_cast<int>(row.min) : 0;
        const int hi = row.min <= row.max ? static_cast<int>(row.max) : 0x7FFFFFFF;
        return new wxSpinCtrl(parent, row.id, wxString(), wxDefaultPosition, wxDefaultSize,
                              wxSP_ARROW_KEYS, lo, hi);
    }
    case FieldKind::Choice:
        return new wxChoice(parent, row.id, wxDefaultPosition, wxDefaultSize, row.choices);
    case FieldKind::Combo:
        return new wxComboBox(parent, row.id, wxString(), wxDefaultPosition, wxDefaultSize,
                              row.choices);
    case FieldKind::Check:
        return new wxCheckBox(parent, row.id, row.label);
    case FieldKind::Static:
        return new wxStaticText(parent, row.id, wxString());
    }
    return nullptr;
}

}  // namespace

FormBinder::FormBinder(Form& form, wxWindow* parent) : form_(form), parent_(parent) {
    // A negative id stands for the whole form, so it refreshes all rows and their enabled states;
    // another id mirrors just that row.
    form_.SetValueObserver([this](int id) {
        if (id < 0)
            ToWindow();
        else
            Mirror(id);
    });
}

// The observer captures this and the form outlives the binder, so it must be removed here or a
// later change would call into a destroyed object.
FormBinder::~FormBinder() { form_.SetValueObserver(nullptr); }

wxSizer* FormBinder::Build() {
    auto* grid = new wxFlexGridSizer(2, 5, 8);
    grid->AddGrowableCol(1, 1);
    for (const FormRow& row : form_.Rows()) {
        wxWindow* control = Make(parent_, row);
        controls_[row.id] = control;
        if (row.kind == FieldKind::Check) {
            // A check box carries its own label, so the empty cell fills the first column; without
            // it the box would land there and shift every following cell by one.
            grid->AddSpacer(0);
        } else {
            auto* label = new wxStaticText(parent_, wxID_ANY, row.label);
            labels_[row.id] = label;
            grid->Add(label, 0, wxALIGN_CENTER_VERTICAL);
        }
        grid->Add(control, 0, wxEXPAND | wxALIGN_CENTER_VERTICAL);
    }
    BindEvents();
    return grid;
}

bool FormBinder::Attach() {
    // Matches are collected apart, so a refusal halfway through the rows leaves controls_ as it
    // was.
    std::map<int, wxWindow*> found;
    for (const FormRow& row : form_.Rows()) {
        wxWindow* control = parent_->FindWindow(row.id);
        if (!control || !Fits(row, control))
            return false;
        found[row.id] = control;
    }
    // Only controls are recorded here, not labels, so UpdateEnabled leaves the text beside a
    // layout's controls alone.
    controls_ = std::move(found);
    BindEvents();
    return true;
}

wxWindow* FormBinder::Control(int id) const {
    auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second;
}

void FormBinder::BindEvents() {
    for (const FormRow& row : form_.Rows()) {
        wxWindow* control = Control(row.id);
        if (!control)
            continue;
        const int id = row.id;
        // Skip lets other handlers of the same event still run. The id is captured by value, so
        // the handler looks its row up again instead of holding a reference to it.
        auto edited = [this, id](wxCommandEvent& e) {
            e.Skip();
            OnEdited(id);
        };
        // The order of the casts matters: on common ports wxComboBox derives from wxChoice, so the
        // combo test must come before the choice test, or typed text would not be forwarded.
        // OnEdited and Mirror keep the same order.
        if (auto* spin = dynamic_cast<wxSpinCtrl*>(control)) {
            spin->Bind(wxEVT_SPINCTRL, [this, id](wxSpinEvent& e) {
                e.Skip();
                OnEdited(id);
            });
            // Typed digits arrive as text events, so the form follows them as well as the arrows.
            spin->Bind(wxEVT_TEXT, edited);
        } else if (dynamic_cast<wxComboBox*>(control)) {
            control->Bind(wxEVT_TEXT, edited);
            control->Bind(wxEVT_COMBOBOX, edited);
        } else if (dynamic_cast<wxTextCtrl*>(control)) {
            control->Bind(wxEVT_TEXT, edited);
        } else if (dynamic_cast<wxChoice*>(control)) {
            control->Bind(wxEVT_CHOICE, edited);
        } else if (dynamic_cast<wxCheckBox*>(control)) {
            control->Bind(wxEVT_CHECKBOX, edited);
        }
    }
}

void FormBinder::OnEdited(int id) {
    // A write made by Mirror may raise the control's change event; dropping it here prevents a
    // loop between form and window.
    if (mirroring_)
        return;
    const FormRow* row = form_.Find(id);
    wxWindow* control = Control(id);
    if (!row || !control)
        return;
    if (auto* spin = dynamic_cast<wxSpinCtrl*>(control))
        form_.SetText(id, wxString::Format("%d", spin->GetValue()));
    else if (auto* combo = dynamic_cast<wxComboBox*>(control))
        form_.SetText(id, combo->GetValue());
    else if (auto* text = dynamic_cast<wxTextCtrl*>(control))
        form_.SetText(id, text->GetValue());
    else if (auto* choice = dynamic_cast<wxChoice*>(control))
        form_.SetChoice(id, choice->GetSelection());
    else if (auto* check = dynamic_cast<wxCheckBox*>(control))
        form_.SetCheck(id, check->GetValue());
    // A reaction may have changed other rows' values and enabled states.
    UpdateEnabled();
}

void FormBinder::Mirror(int id) {
    const FormRow* row = form_.Find(id);
    wxWindow* control = Control(id);
    if (!row || !control)
        return;
    const FieldValue& v = form_.Value(id);
    mirroring_ = true;
    if (auto* spin = dynamic_cast<wxSpinCtrl*>(control)) {
        long n = 0;
        // When the form has no integer for this row, the spin control keeps the number it shows.
        if (form_.IntegerValue(id, &n))
            spin->SetValue(static_cast<int>(n));
    } else if (auto* combo = dynamic_cast<wxComboBox*>(control)) {
        // An equal text is not written again, which spares the caret while the user types, and
        // ChangeValue raises no text event.
        if (combo->GetValue() != v.text)
            combo->ChangeValue(v.text);
    } else if (auto* text = dynamic_cast<wxTextCtrl*>(control)) {
        if (text->GetValue() != v.text)
            text->ChangeValue(v.text);
    } else if (auto* choice = dynamic_cast<wxChoice*>(control)) {
        // A stored index outside the list shows no selection rather than a wrong entry.
        choice->SetSelection(v.choice >= 0 && v.choice < static_cast<int>(choice->GetCount())
                                 ? v.choice
                                 : wxNOT_FOUND);
    } else if (auto* check = dynamic_cast<wxCheckBox*>(control)) {
        check->SetValue(v.checked);
    } else if (auto* label = dynamic_cast<wxStaticText*>(control)) {
        label->SetLabel(v.text);
    }
    mirroring_ = false;
}

void FormBinder::ToWindow() {
    for (const FormRow& row : form_.Rows())
        Mirror(row.id);
    UpdateEnabled();
}

void FormBinder::UpdateEnabled() {
    for (const FormRow& row : form_.Rows()) {
        if (row.kind == FieldKind::Static)
            continue;  // shown as the layout made it
        const bool on = form_.IsEnabled(row.id);
        if (wxWindow* control = Control(row.id))
            control->Enable(on);
        auto it = labels_.find(row.id);
        // Check rows have no entry in labels_, and neither have controls found by Attach.
        if (it != labels_.end())
            it->second->Enable(on);
    }
}

void FormBinder::Load() {
    form_.Load();  // the observer mirrors it
}

bool FormBinder::Apply(IUserPrompt& prompt, const wxString& caption) {
    wxString message;
    int badId = 0;
    // The form fills in both the message and the id of the refused row.
    if (form_.Apply(&message, &badId))
        return true;
    prompt.ShowError(message, caption);
    // The focus moves after the message, so that showing the prompt does not take it away again.
    // An id without a control leaves the focus where it is.
    if (wxWindow* control = Control(badId))
        control->SetFocus();
    return false;
}

}  // namespace gui
