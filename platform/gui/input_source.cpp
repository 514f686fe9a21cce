// The toolkit's input event under way.
#include "platform/gui/input_source.h"

#include <wx/toplevel.h>
#include <wx/window.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

InputSource CurrentInputSource() {
#ifdef __WXGTK__
    // GTK keeps the event it dispatches as the current one while every handler it calls runs, the
    // focus changes a press or a key causes included.
    GdkEvent* event = gtk_get_current_event();
    if (!event) return InputSource::None;
    InputSource source = InputSource::None;
    switch (gdk_event_get_event_type(event)) {
        case GDK_KEY_PRESS:
        case GDK_KEY_RELEASE:
            source = InputSource::Key;
            break;
        case GDK_BUTTON_PRESS:
        case GDK_2BUTTON_PRESS:
        case GDK_3BUTTON_PRESS:
        case GDK_BUTTON_RELEASE:
        case GDK_TOUCH_BEGIN:
        case GDK_TOUCH_END:
            source = InputSource::Pointer;
            break;
        default:
            break;
    }
    gdk_event_free(event);
    return source;
#else
    return InputSource::None;
#endif
}

void MoveFocusAsTab(wxWindow* from, bool forward) {
    wxWindow* top = from ? wxGetTopLevelParent(from) : nullptr;
    if (!top) return;
#ifdef __WXGTK__
    // wxWidgets' own navigation does not enter the controls of a static box, nor leave a page
    // past its last enabled control; GTK's Tab order does both.
    // The window's own parts (a grid's cell area, the grid itself) come first in that order: the
    // focus moves on until it has left them, or stops moving.
    GtkWidget* window = top->GetHandle();
    GtkWidget* own = from->GetHandle();
    if (GTK_IS_WINDOW(window) && own) {
        for (int step = 0; step < 8; ++step) {
            GtkWidget* was = gtk_window_get_focus(GTK_WINDOW(window));
            g_signal_emit_by_name(window, "move-focus", forward ? GTK_DIR_TAB_FORWARD : GTK_DIR_TAB_BACKWARD);
            GtkWidget* now = gtk_window_get_focus(GTK_WINDOW(window));
            if (!now || now == was || (now != own && !gtk_widget_is_ancestor(now, own))) break;
        }
        return;
    }
#endif
    from->Navigate(forward ? wxNavigationKeyEvent::IsForward : wxNavigationKeyEvent::IsBackward);
}

wxWindow* KeyboardFocusIn(wxWindow* parent) {
    if (!parent) return nullptr;
#ifdef __WXGTK__
    wxWindow* top = wxGetTopLevelParent(parent);
    GtkWidget* window = top ? top->GetHandle() : nullptr;
    GtkWidget* focus = window && GTK_IS_WINDOW(window) ? gtk_window_get_focus(GTK_WINDOW(window)) : nullptr;
    GtkWidget* own = parent->GetHandle();
    if (!focus || !own || (focus != own && !gtk_widget_is_ancestor(focus, own))) return nullptr;
    for (wxWindow* child : parent->GetChildren()) {
        if (child->IsTopLevel() || !child->IsShown()) continue;
        if (wxWindow* inner = KeyboardFocusIn(child)) return inner;
    }
    return parent;
#else
    wxWindow* focus = wxWindow::FindFocus();
    return focus && (focus == parent || parent->IsDescendant(focus)) ? focus : nullptr;
#endif
}

#ifdef __WXGTK__
namespace {
void OnSetFocus(GtkWindow*, GtkWidget*, gpointer data) {
    auto* moved = static_cast<std::function<void()>*>(data);
    if (*moved) (*moved)();
}
}  // namespace
#endif

FocusWatch::FocusWatch(wxWindow* top, std::function<void()> moved) : moved_(std::move(moved)) {
#ifdef __WXGTK__
    GtkWidget* window = top ? top->GetHandle() : nullptr;
    if (!window || !GTK_IS_WINDOW(window)) return;
    widget_ = window;
    handler_ = g_signal_connect_after(window, "set-focus", G_CALLBACK(OnSetFocus), &moved_);
#else
    (void)top;
#endif
}

FocusWatch::~FocusWatch() {
#ifdef __WXGTK__
    if (widget_ && handler_) g_signal_handler_disconnect(widget_, handler_);
#endif
}
