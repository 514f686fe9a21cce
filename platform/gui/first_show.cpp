// Showing a top-level window the first time under a window manager.
#include "platform/gui/first_show.h"

#include <wx/toplevel.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

namespace {

// Realised by GTK itself, the window is first given the size its children ask for, and wx shows
// a realised window at once instead of holding it back.
void Realise(wxTopLevelWindow& window) {
#ifdef __WXGTK__
    GtkWidget* widget = static_cast<GtkWidget*>(window.GetHandle());
    if (widget && !window.IsShown() && !gtk_widget_get_realized(widget))
        gtk_widget_realize(widget);
#else
    (void)window;
#endif
}

}  // namespace

void PrepareFirstShow(wxTopLevelWindow& window) { Realise(window); }

void ShowMainWindow(wxTopLevelWindow& window) {
    Realise(window);
    window.Show(true);
}

void CentreOverParent(wxTopLevelWindow& window) {
    Realise(window);
    window.CentreOnParent(wxBOTH);
}
