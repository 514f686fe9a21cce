// Insertions into a text box filtered at the toolkit's own signal, before its default handler
// puts the text in; typed characters over a selection and drops, whose toolkit handlers delete
// text before or after they insert, are decided as a whole.
#include "platform/gui/text_insert_filter.h"

#include <wx/event.h>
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

// The drop that a filtered box's own handler is putting in, while it runs (held, so that a drop
// whose end is never told leaves no dangling pointer).
GdkDragContext* g_drop = nullptr;
guint32 g_dropTime = 0;

void HoldDrop(GdkDragContext* context, guint32 time) {
    if (context) g_object_ref(context);
    if (g_drop) g_object_unref(g_drop);
    g_drop = context;
    g_dropTime = time;
}

// The toolkit's drop handler reads the action once it has inserted: a moved text is deleted at
// its source then. A drop cut or refused here becomes a copy, so nothing is lost.
void DropNotWhole() {
    if (g_drop) gdk_drag_status(g_drop, GDK_ACTION_COPY, g_dropTime);
}

void OnDropReceived(GtkWidget*, GdkDragContext* context, gint, gint, GtkSelectionData*, guint, guint time,
                    gpointer) {
    HoldDrop(context, time);
}

void OnDropDone(GtkWidget*, GdkDragContext* context, gint, gint, GtkSelectionData*, guint, guint, gpointer) {
    if (g_drop == context) HoldDrop(nullptr, 0);
}

// What to put in place of the insertion; false when it goes in whole.
bool Refit(const Hook* hook, const wxString& text, long pos, const gchar* inserted, gint bytes,
           wxCharBuffer* kept) {
    if (!hook || !hook->fit || !*hook->fit) return false;
    const wxString whole = FromGtk(inserted, bytes);
    const wxString part = (*hook->fit)(text, pos, whole);
    if (part == whole) return false;
    *kept = part.utf8_str();
    DropNotWhole();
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

// Sets the filter of an object, connecting its handler the first time (*made then true); the
// hook goes with the object, whichever of it and the box goes first.
Hook* Attach(gpointer object, const char* signal, GCallback handler,
             const std::shared_ptr<TextInsertFilter>& fit, bool* made = nullptr) {
    if (made) *made = false;
    if (Hook* set = HookOf(object)) {
        set->fit = fit;
        return set;
    }
    auto* hook = new Hook{fit};
    g_object_set_data_full(G_OBJECT(object), kFilterKey, hook, &FreeHook);
    hook->handler = g_signal_connect(object, signal, handler, nullptr);
    if (made) *made = true;
    return hook;
}

// A text view changes its buffer while it is frozen (wxWidgets shows an empty one meanwhile):
// the filter follows it to whichever buffer it shows.
void OnViewBuffer(GtkTextView* view, GParamSpec*, gpointer) {
    if (Hook* hook = HookOf(view))
        Attach(gtk_text_view_get_buffer(view), "insert-text", G_CALLBACK(OnBufferInsert), hook->fit);
}

// A typed character that would replace the selection: the toolkit takes the selection out before
// it inserts, so the filter is asked first, with the selection out. An input method's text
// comes without its key and is not seen here.
void OnKeyDown(wxKeyEvent& event) {
    event.Skip();
    auto* box = dynamic_cast<wxTextCtrl*>(event.GetEventObject());
    if (!box || !box->IsEditable() || event.HasAnyModifiers()) return;
    const gunichar c = gdk_keyval_to_unicode(event.GetRawKeyCode());
    if (c < 0x20 || c == 0x7F) return;  // 0 for a key that types nothing
    long from = 0, to = 0;
    box->GetSelection(&from, &to);
    if (from == to) return;
    const Hook* hook = HookOf(box->GetConnectWidget());
    if (!hook || !hook->fit || !*hook->fit) return;
    const wxString text = box->GetValue();
    const wxString around = text.Left(static_cast<size_t>(from)) + text.Mid(static_cast<size_t>(to));
    if ((*hook->fit)(around, from, wxString(wxUniChar(c))).empty()) event.Skip(false);
}

// What a box needs once, beside its insertion handler: its keys and its drops.
void HookBox(wxTextCtrl* box, GtkWidget* widget) {
    box->Bind(wxEVT_KEY_DOWN, &OnKeyDown);
    g_signal_connect(widget, "drag-data-received", G_CALLBACK(OnDropReceived), nullptr);
    g_signal_connect_after(widget, "drag-data-received", G_CALLBACK(OnDropDone), nullptr);
}

}  // namespace
#endif

bool FilterTextInsertions(wxTextCtrl* box, TextInsertFilter filter) {
#ifdef __WXGTK__
    if (!box) return false;
    GtkWidget* widget = box->GetConnectWidget();
    if (!widget) return false;
    auto fit = std::make_shared<TextInsertFilter>(std::move(filter));
    bool made = false;
    if (GTK_IS_TEXT_VIEW(widget)) {
        // Frozen, the view shows a stand-in buffer and wxWidgets fills its own, which only the view
        // thawed shows: the box is thawed for the moment the filter goes on.
        int frozen = 0;
        for (; box->IsFrozen(); ++frozen) box->Thaw();
        Attach(widget, "notify::buffer", G_CALLBACK(OnViewBuffer), fit, &made);
        OnViewBuffer(GTK_TEXT_VIEW(widget), nullptr, nullptr);
        for (; frozen > 0; --frozen) box->Freeze();
    } else if (GTK_IS_EDITABLE(widget)) {
        Attach(widget, "insert-text", G_CALLBACK(OnEntryInsert), fit, &made);
    } else {
        return false;
    }
    if (made) HookBox(box, widget);
    return true;
#else
    (void)box;
    (void)filter;
    return false;
#endif
}
