#include "platform/gui/close_request.h"

#include <wx/window.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

#ifdef __WXGTK__
namespace {
struct Watched {
    void* widget;
    std::function<void()>* asked;
};

// An emission hook runs before every handler of the signal, also when the toolkit's own handler
// then drops the request.
gboolean OnDeleteEvent(GSignalInvocationHint*, guint count, const GValue* values, gpointer data) {
    const auto* watched = static_cast<const Watched*>(data);
    if (count > 0 && G_VALUE_HOLDS_OBJECT(&values[0]) && g_value_get_object(&values[0]) == watched->widget &&
        *watched->asked)
        (*watched->asked)();
    return TRUE;  // stays for the next request
}

void Forget(gpointer data) { delete static_cast<Watched*>(data); }
}  // namespace
#endif

CloseRequestWatch::CloseRequestWatch(wxWindow* top, std::function<void()> asked) : asked_(std::move(asked)) {
#ifdef __WXGTK__
    GtkWidget* window = top ? top->GetHandle() : nullptr;
    if (!window || !GTK_IS_WINDOW(window)) return;
    signal_ = g_signal_lookup("delete-event", GTK_TYPE_WIDGET);
    if (!signal_) return;
    widget_ = window;
    hook_ = g_signal_add_emission_hook(signal_, 0, OnDeleteEvent, new Watched{window, &asked_}, Forget);
#else
    (void)top;
#endif
}

CloseRequestWatch::~CloseRequestWatch() {
#ifdef __WXGTK__
    if (hook_) g_signal_remove_emission_hook(signal_, hook_);
#endif
}
