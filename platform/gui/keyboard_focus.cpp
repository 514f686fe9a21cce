// The keyboard focus as GTK knows it.
#include "platform/gui/keyboard_focus.h"

#include <wx/toplevel.h>
#include <wx/window.h>

#include <gtk/gtk.h>

// Walks up from wx's focused window first, and only if that misses the control asks GTK for the
// focus widget of its top-level window.
bool FocusIsIn(const wxWindow* control) {
    if (!control)
        return false;
    for (const wxWindow* w = wxWindow::FindFocus(); w; w = w->GetParent())
        if (w == control)
            return true;
    const wxWindow* top = wxGetTopLevelParent(const_cast<wxWindow*>(control));
    GtkWidget* focus =
        top && GTK_IS_WINDOW(top->GetHandle()) ? gtk_window_get_focus(GTK_WINDOW(top->GetHandle())) : nullptr;
    GtkWidget* widget = control->GetHandle();
    // A widget is not its own ancestor, hence the separate equality test.
    return focus && widget && (focus == widget || gtk_widget_is_ancestor(focus, widget));
}
