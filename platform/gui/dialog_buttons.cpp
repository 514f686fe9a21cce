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

// The widget that has the keyboard focus in the window's top-level window, as GTK knows it.
GtkWidget* GtkFocus(wxWindow* window) {
    wxWindow* top = wxGetTopLevelParent(window);
    return top && GTK_IS_WINDOW(top->GetHandle()) ? gtk_window_get_focus(GTK_WINDOW(top->GetHandle())) : nullptr;
}

// GTK hands Enter to the default button from its text fields (spin controls and a combo box's
// entry included) and from check boxes and radio buttons; a drop-down list opens its list instead,
// where the Windows dialog manager pressed the default button. A read-only combo box is such a
// list, and so is an editable one while its button has the focus (after a choice with the mouse);
// its entry keeps GTK's Enter, which presses OK or reaches the combo box's own handler.
bool OpensItsListOnEnter(wxWindow* focus) {
    // A combo box is a wxChoice too on GTK.
    if (!dynamic_cast<wxChoice*>(focus))
        return false;
    auto* combo = dynamic_cast<wxComboBox*>(focus);
    return !combo || combo->HasFlag(wxCB_READONLY) || !GTK_IS_ENTRY(GtkFocus(combo));
}

// The descendant of `parent` (in its own top-level window) made on `widget`, or nullptr.
wxWindow* WindowOfWidget(wxWindow* parent, GtkWidget* widget) {
    for (wxWindow* child : parent->GetChildren()) {
        if (child->IsTopLevel())
            continue;
        if (child->GetHandle() == widget)
            return child;
        if (wxWindow* found = WindowOfWidget(child, widget))
            return found;
    }
    return nullptr;
}

// The control the key went to. A drop-down list reached by Tab, or given the first focus by GTK,
// holds the focus in its button, a part wx does not watch, so wx's own record of the focus is
// empty then; the key event names the list whatever part of it has the focus. A combo box's
// button is not even that: its key reaches the window around it (the dialog, a page), and GTK's
// focus tells the control.
wxWindow* KeyWindow(const wxKeyEvent& event) {
    auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
    if (!window)
        return wxWindow::FindFocus();
    for (GtkWidget* w = GtkFocus(window); w; w = gtk_widget_get_parent(w)) {
        if (w == window->GetHandle())
            return window;
        if (wxWindow* control = WindowOfWidget(window, w))
            return control;
    }
    return window;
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
