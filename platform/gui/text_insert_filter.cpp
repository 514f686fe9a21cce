// Insertions into a text box filtered at the toolkit's own signal, before its default handler
// puts the text in.
#include "platform/gui/text_insert_filter.h"

#include <wx/textctrl.h>

#include <cstring>
#include <memory>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

#ifdef __WXGTK__
namespace {

const char kFilterKey[] = "rs-text-insert-filter";

// What rides on a toolkit object: the filter, shared by a text view and the buffers it shows, and
// the object's own handler.
struct Hook {
    std::shared_ptr<TextInsertFilter> fit;
    gulong handler = 0;
};

Hook* HookOf(gpointer object) {
    return static_cast<Hook*>(g_object_get_data(G_OBJECT(object), kFilterKey));
}

void FreeHook(gpointer data) {
    delete static_cast<Hook*>(data);
}

wxString FromGtk(const gchar* text, gint bytes) {
    return wxString::FromUTF8(text, bytes < 0 ? std::strlen(text) : static_cast<size_t>(bytes));
}

// What to put in place of the insertion; false when it goes in whole.
bool Refit(const Hook* hook, const wxString& text, long pos, const gchar* inserted, gint bytes,
           wxCharBuffer* kept) {
    if (!hook || !hook->fit || !*hook->fit) return false;
    const wxString whole = FromGtk(inserted, bytes);
    const wxString part = (*hook->fit)(text, pos, whole);
    if (part == whole) return false;
    *kept = part.utf8_str();
    return true;
}

void OnEntryInsert(GtkEditable* editable, gchar* inserted, gint bytes, gint* position, gpointer) {
    Hook* hook = HookOf(editable);
    gchar* chars = gtk_editable_get_chars(editable, 0, -1);
    const wxString text = wxString::FromUTF8(chars);
    g_free(chars);
    wxCharBuffer kept;
    if (!Refit(hook, text, *position, inserted, bytes, &kept)) return;
    g_signal_stop_emission_by_name(editable, "insert-text");
    if (kept.length() == 0) return;
    g_signal_handler_block(editable, hook->handler);
    gtk_editable_insert_text(editable, kept.data(), -1, position);
    g_signal_handler_unblock(editable, hook->handler);
}

// The buffer's own insertion moves the iterator past the inserted text, as the callers expect of
// the default handler; one that is refused leaves the iterator valid, the buffer unchanged.
void OnBufferInsert(GtkTextBuffer* buffer, GtkTextIter* location, gchar* inserted, gint bytes, gpointer) {
    Hook* hook = HookOf(buffer);
    GtkTextIter start, end;
    gtk_text_buffer_get_bounds(buffer, &start, &end);
    gchar* chars = gtk_text_buffer_get_text(buffer, &start, &end, TRUE);
    const wxString text = wxString::FromUTF8(chars);
    g_free(chars);
    wxCharBuffer kept;
    if (!Refit(hook, text, gtk_text_iter_get_offset(location), inserted, bytes, &kept)) return;
    g_signal_stop_emission_by_name(buffer, "insert-text");
    if (kept.length() == 0) return;
    g_signal_handler_block(buffer, hook->handler);
    gtk_text_buffer_insert(buffer, location, kept.data(), -1);
    g_signal_handler_unblock(buffer, hook->handler);
}

// Sets the filter of an object, connecting its handler the first time; the hook goes with the
// object, whichever of it and the box goes first.
Hook* Attach(gpointer object, const char* signal, GCallback handler,
             const std::shared_ptr<TextInsertFilter>& fit) {
    if (Hook* set = HookOf(object)) {
        set->fit = fit;
        return set;
    }
    auto* made = new Hook{fit};
    g_object_set_data_full(G_OBJECT(object), kFilterKey, made, &FreeHook);
    made->handler = g_signal_connect(object, signal, handler, nullptr);
    return made;
}

// A text view changes its buffer while it is frozen (wxWidgets shows an empty one meanwhile):
// the filter follows it to whichever buffer it shows.
void OnViewBuffer(GtkTextView* view, GParamSpec*, gpointer) {
    if (Hook* hook = HookOf(view))
        Attach(gtk_text_view_get_buffer(view), "insert-text", G_CALLBACK(OnBufferInsert), hook->fit);
}

}  // namespace
#endif

bool FilterTextInsertions(wxTextCtrl* box, TextInsertFilter filter) {
#ifdef __WXGTK__
    if (!box) return false;
    GtkWidget* widget = box->GetConnectWidget();
    if (!widget) return false;
    auto fit = std::make_shared<TextInsertFilter>(std::move(filter));
    if (GTK_IS_TEXT_VIEW(widget)) {
        Attach(widget, "notify::buffer", G_CALLBACK(OnViewBuffer), fit);
        OnViewBuffer(GTK_TEXT_VIEW(widget), nullptr, nullptr);
        return true;
    }
    if (GTK_IS_EDITABLE(widget)) {
        Attach(widget, "insert-text", G_CALLBACK(OnEntryInsert), fit);
        return true;
    }
    return false;
#else
    (void)box;
    (void)filter;
    return false;
#endif
}
