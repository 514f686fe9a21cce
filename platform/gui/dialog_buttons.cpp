// Dialog buttons with our labels, and the default button that Enter presses.
#include "platform/gui/dialog_buttons.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/spinctrl.h>
#include <wx/toplevel.h>

#include <gtk/gtk.h>

namespace {

// GTK hands Enter to the default button from its text fields (spin controls and combo boxes
// included) and from check boxes and radio buttons; a drop-down list opens its list instead,
// where the Windows dialog manager pressed the default button.
bool OpensItsListOnEnter(wxWindow* focus) {
    // A combo box is a wxChoice too on GTK; it has a text field.
    return dynamic_cast<wxChoice*>(focus) != nullptr && dynamic_cast<wxComboBox*>(focus) == nullptr;
}

// The control the key went to. A drop-down list reached by Tab, or given the first focus by GTK,
// holds the focus in its button, a part wx does not watch, so wx's own record of the focus is
// empty then; the key event names the control whatever part of it has the focus.
wxWindow* KeyWindow(const wxKeyEvent& event) {
    if (auto* window = dynamic_cast<wxWindow*>(event.GetEventObject()))
        return window;
    return wxWindow::FindFocus();
}

// A spin control takes typed digits as its value only when it loses the focus or gets Enter
// itself, and tells its dialog by its change event then; Enter presses the default button first.
// Taking the text now sends that event before OK, as a click on OK (which takes the focus) does.
void TakeTypedValue(wxWindow* focus) {
    if (!dynamic_cast<wxSpinCtrl*>(focus) && !dynamic_cast<wxSpinCtrlDouble*>(focus))
        return;
    if (auto* spin = GTK_IS_SPIN_BUTTON(focus->GetHandle()) ? GTK_SPIN_BUTTON(focus->GetHandle()) : nullptr)
        gtk_spin_button_update(spin);
}

void OnDialogCharHook(wxKeyEvent& event) {
    event.Skip();
    const int key = event.GetKeyCode();
    if ((key != WXK_RETURN && key != WXK_NUMPAD_ENTER) || event.HasAnyModifiers())
        return;
    wxWindow* focus = KeyWindow(event);
    if (!focus)
        return;
    TakeTypedValue(focus);
    if (!OpensItsListOnEnter(focus))
        return;
    auto* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(focus));
    auto* button = top ? dynamic_cast<wxButton*>(top->GetDefaultItem()) : nullptr;
    if (!button || !button->IsEnabled() || !button->IsShown())
        return;
    event.Skip(false);
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
}

}  // namespace

wxButton* MakeLabelButton(wxWindow* parent, int id, const wxString& label) {
    // Made without the id, so wxGTK takes the label as it is rather than the stock one.
    auto* button = new wxButton(parent, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, 0,
                                wxDefaultValidator, "button");
    button->SetId(id);
    if (id == wxID_OK)
        MakeDefaultButton(button);
    return button;
}

void SetOwnLabel(wxButton* button, const wxString& label) {
    if (!button)
        return;
    const wxWindowID id = button->GetId();
    button->SetId(wxID_ANY);
    button->SetLabel(label);
    button->SetId(id);
}

void MakeDefaultButton(wxButton* button) {
    if (!button)
        return;
    button->SetDefault();
    if (wxWindow* top = wxGetTopLevelParent(button)) {
        top->Unbind(wxEVT_CHAR_HOOK, &OnDialogCharHook);  // once, however often it is called
        top->Bind(wxEVT_CHAR_HOOK, &OnDialogCharHook);
    }
}

void CloseOnEscape(wxDialog* dialog) {
    if (!dialog)
        return;
    dialog->Bind(wxEVT_CHAR_HOOK, [dialog](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_ESCAPE && !event.HasAnyModifiers())
            dialog->Close();
        else
            event.Skip();
    });
}
