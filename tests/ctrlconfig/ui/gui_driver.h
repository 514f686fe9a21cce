// Drives controls as a user would, through the events the controls send.
#pragma once

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/window.h>

#include <functional>

namespace rstest {

template <class T>
T* Find(wxWindow* parent, int id) {
    return dynamic_cast<T*>(parent->FindWindow(id));
}

inline void Click(wxButton* button) {
    wxCommandEvent e(wxEVT_BUTTON, button->GetId());
    e.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(e);
}

inline void Choose(wxChoice* choice, int index) {
    choice->SetSelection(index);
    wxCommandEvent e(wxEVT_CHOICE, choice->GetId());
    e.SetInt(index);
    e.SetString(choice->GetString(index));
    e.SetEventObject(choice);
    choice->GetEventHandler()->ProcessEvent(e);
}

inline void Tick(wxCheckBox* box, bool on) {
    box->SetFocus();
    box->SetValue(on);
    wxCommandEvent e(wxEVT_CHECKBOX, box->GetId());
    e.SetInt(on ? 1 : 0);
    e.SetEventObject(box);
    box->GetEventHandler()->ProcessEvent(e);
}

inline void Spin(wxSpinCtrl* spin, int value) {
    spin->SetValue(value);
    wxSpinEvent e(wxEVT_SPINCTRL, spin->GetId());
    e.SetPosition(spin->GetValue());
    e.SetEventObject(spin);
    spin->GetEventHandler()->ProcessEvent(e);
}

// SetValue sends the text event, as typing does.
inline void Type(wxTextCtrl* text, const wxString& value) { text->SetValue(value); }

// Runs drive inside the modal loop of a dialog and returns ShowModal's result; the dialog is
// cancelled when drive leaves it open, so a test never hangs.
template <class Dialog>
int RunModal(Dialog& dialog, std::function<void(Dialog&)> drive) {
    wxTheApp->CallAfter([&] {
        drive(dialog);
        if (dialog.IsModal())
            dialog.EndModal(wxID_CANCEL);
    });
    return dialog.ShowModal();
}

}  // namespace rstest
