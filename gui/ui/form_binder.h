// The window side of a form (gui/core/form.h): makes or finds one control per row, mirrors the
// form's values and enabled states into them, forwards every user edit to the form, and on OK or
// Apply validates with the form's message, putting the focus on the refused control.
#pragma once

#include "gui/core/form.h"

#include <map>

class IUserPrompt;
class wxSizer;
class wxWindow;

namespace gui {

class FormBinder {
public:
    // The form and the parent window must outlive the binder.
    FormBinder(Form& form, wxWindow* parent);
    ~FormBinder();
    FormBinder(const FormBinder&) = delete;
    FormBinder& operator=(const FormBinder&) = delete;

    // Creates a label and a control per row, in a two-column grid whose second column grows;
    // returns the grid (not yet in a sizer).
    wxSizer* Build();
    // Uses the controls a generated layout made, found by id under the parent. False (and binds
    // nothing) when a row's control is missing or of a kind that cannot show the row.
    bool Attach();

    // Loads the form from its record and shows it.
    void Load();
    // Mirrors every value and enabled state into the controls.
    void ToWindow();
    // Recomputes the enabled state of every control.
    void UpdateEnabled();

    // Validates and stores. On a refusal shows the message (caption given) through the prompt,
    // focuses the control and returns false.
    bool Apply(IUserPrompt& prompt, const wxString& caption);

    wxWindow* Control(int id) const;

private:
    void Mirror(int id);
    void BindEvents();
    void OnEdited(int id);

    Form& form_;
    wxWindow* parent_;
    std::map<int, wxWindow*> controls_;
    std::map<int, wxWindow*> labels_;
    bool mirroring_ = false;
};

}  // namespace gui
