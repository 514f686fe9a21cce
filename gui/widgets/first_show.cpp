// Showing a main window the first time under a window manager.
#include "gui/widgets/first_show.h"

#include <wx/toplevel.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

void ShowMainWindow(wxTopLevelWindow& window) {
#ifdef __WXGTK__
    // Realised by GTK itself, the window is first given the size its children ask for, and wx
    // shows a realised window at once instead of holding it back.
    GtkWidget* widget = static_cast<GtkWidget*>(window.GetHandle());
    if (widget && !window.IsShown() && !gtk_widget_get_realized(widget))
        gtk_widget_realize(widget);
#endif
    window.Show(true);
}
