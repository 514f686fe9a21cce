/*
 * Drives modal dialogs and single controls with simulated key presses and mouse clicks.
 * DriveNextModal starts a repeating timer and calls open(), which blocks in the dialog's modal
 * loop; that loop delivers the ticks, and TryDrive finds the dialog, waits until it is in front
 * and runs the test's callback inside the loop. The input helpers are meant to be called from
 * there: they send an event through wxUIActionSimulator, then mostly pump events until its effect
 * can be seen. Focus is read in two ways, from wxWindow::FindFocus in FocusOn and from the GTK
 * window in the functions built on FocusWidget.
 */
#include "support/modal_keys.h"

#include "support/wait_until.h"
#include "support/window_manager.h"

#include <wx/app.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/eventfilter.h>
#include <wx/textentry.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/window.h>

#include <gtk/gtk.h>

#include <chrono>

namespace rstest {
namespace {

// The focus sits in the control itself or in a part of it (a spin control's entry).
bool HasFocus(wxWindow* control) {
    for (wxWindow* w = wxWindow::FindFocus(); w; w = w->GetParent()) {
        if (w == control) return true;
        // A dialog's parent may be the frame that opened it, so the climb ends at the top-level
        // window: focus in the dialog does not count as focus in the frame. The comparison comes
        // first, so a top-level window can itself be the control.
        if (w->IsTopLevel()) break;
    }
    return false;
}

// The innermost shown window below the parent (and with it) whose widget holds the focus widget.
wxWindow* HolderOf(wxWindow* parent, GtkWidget* focus) {
    // A window without a widget, or whose widget does not hold the focus, rules out its whole
    // branch. The children are tried before the parent is returned, which makes the answer the
    // innermost holder.
    GtkWidget* own = parent->GetHandle();
    if (!own || (focus != own && !gtk_widget_is_ancestor(focus, own))) return nullptr;
    for (wxWindow* child : parent->GetChildren()) {
        if (child->IsTopLevel() || !child->IsShown()) continue;
        if (wxWindow* inner = HolderOf(child, focus)) return inner;
    }
    return parent;
}

// The first widget inside `widget` (itself included, internal parts too) that `is` picks.
GtkWidget* FindPart(GtkWidget* widget, gboolean (*is)(GtkWidget*)) {
    if (is(widget)) return widget;
    if (!GTK_IS_CONTAINER(widget)) return nullptr;
    struct Search {
        gboolean (*is)(GtkWidget*);
        GtkWidget* found;
    } search{is, nullptr};
    // Unlike gtk_container_foreach, forall also visits internal children, such as the button
    // inside a combo box. It cannot be stopped early, so the callback does nothing once a match is
    // found, which keeps the first one in depth-first order.
    gtk_container_forall(
        GTK_CONTAINER(widget),
        [](GtkWidget* child, gpointer data) {
            auto* s = static_cast<Search*>(data);
            if (!s->found) s->found = FindPart(child, s->is);
        },
        &search);
    return search.found;
}

gboolean IsToggleButton(GtkWidget* w) { return GTK_IS_TOGGLE_BUTTON(w); }
gboolean IsMenu(GtkWidget* w) { return GTK_IS_MENU(w); }

// The centre of a shown widget on the screen.
wxPoint ScreenCentre(GtkWidget* widget) {
    GtkWidget* top = gtk_widget_get_toplevel(widget);
    int x = 0, y = 0, originX = 0, originY = 0;
    // The widget's corner within its top-level, plus that window's origin on the screen, plus half
    // the widget's size. With an origin of (100, 50), a corner at (20, 30) and a size of 80 by 24
    // the result is (160, 92). The widget must be realized, since the top-level's GdkWindow is
    // asked for its origin.
    gtk_widget_translate_coordinates(widget, top, 0, 0, &x, &y);
    gdk_window_get_origin(gtk_widget_get_window(top), &originX, &originY);
    GtkAllocation a;
    gtk_widget_get_allocation(widget, &a);
    return wxPoint(originX + x + a.width / 2, originY + y + a.height / 2);
}

bool PopupShown(GtkWidget* combo) {
    // g_object_get writes a gboolean, which is an int, through the pointer; a C++ bool here would
    // be overrun.
    gboolean shown = FALSE;
    g_object_get(combo, "popup-shown", &shown, nullptr);
    return shown != FALSE;
}

// The shown menu item of the entry in the list's open menu, or nullptr.
GtkWidget* ShownMenuItem(GtkWidget* combo, int index) {
    GtkWidget* item = nullptr;
    // GTK puts an open menu into a top-level window of its own, so it is not found below the combo
    // box. All top-levels are searched, and the attach widget tells this list's menu from another
    // one that is open.
    GList* tops = gtk_window_list_toplevels();
    for (GList* t = tops; t && !item; t = t->next) {
        auto* top = GTK_WIDGET(t->data);
        if (!gtk_widget_get_mapped(top)) continue;
        GtkWidget* menu = FindPart(top, IsMenu);
        if (!menu || gtk_menu_get_attach_widget(GTK_MENU(menu)) != combo) continue;
        GList* items = gtk_container_get_children(GTK_CONTAINER(menu));
        // An index past the end gives null, and an item not yet mapped has no place on the screen
        // to click; both leave the result null, so the caller's wait goes on. The g_list_free
        // calls release only the list nodes, not the widgets.
        if (auto* at = static_cast<GtkWidget*>(g_list_nth_data(items, static_cast<guint>(index)));
            at && gtk_widget_get_mapped(at))
            item = at;
        g_list_free(items);
    }
    g_list_free(tops);
    return item;
}

wxDialog* ShownModalDialog() {
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<wxDialog*>(w); dialog && dialog->IsModal()) return dialog;
    return nullptr;
}

// Counts the releases of one key that reach any window of the program.
class KeyReleases : public wxEventFilter {
public:
    explicit KeyReleases(int key) : key_(key) { wxEvtHandler::AddFilter(this); }
    ~KeyReleases() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override {
        if (event.GetEventType() == wxEVT_KEY_UP && static_cast<wxKeyEvent&>(event).GetKeyCode() == key_) ++seen;
        // Skipping lets the event go on to its normal handlers, so counting a release does not
        // change what the key does.
        return Event_Skip;
    }
    int seen = 0;

private:
    int key_;
};

// Shared by DriveNextModal, on whose stack it lives, and the timer handler, which holds a
// reference to it. The timer must therefore not outlive that call.
struct Drive {
    std::function<void(wxDialog&)> drive;
    std::chrono::steady_clock::time_point deadline;
    wxTimer timer;  // looks for the dialog from whatever event loop runs: open()'s, the dialog's
    bool driven = false;
    std::string failure;
};

void TryDrive(Drive& state) {
    wxDialog* dialog = ShownModalDialog();
    if (!dialog) {
        // The timer keeps running after the deadline because open() may still be blocked: a dialog
        // that comes later must be closed for open() to return.
        if (std::chrono::steady_clock::now() >= state.deadline && state.failure.empty())
            state.failure = "no modal dialog came";
        return;
    }
    // Both the wait for the front and drive() handle events, so a further tick would enter
    // TryDrive again and drive the same dialog twice. One call thus drives one dialog.
    state.timer.Stop();
    if (!state.failure.empty()) {
        dialog->EndModal(kLeftOpen);  // too late to drive: never left hanging
        return;
    }
    state.driven = true;
    const ::testing::AssertionResult front = PumpUntilInFront(dialog, "the dialog is in front");
    if (front)
        state.drive(*dialog);
    else
        state.failure = front.message();
    // drive() may already have ended the dialog, and EndModal is only valid while it is modal. The
    // dialog still exists here, because ShowModal cannot return before this handler does.
    if (dialog->IsModal()) dialog->EndModal(kLeftOpen);
}

}  // namespace

::testing::AssertionResult DriveNextModal(const std::function<void()>& open,
                                          const std::function<void(wxDialog&)>& drive) {
    Drive state;
    state.drive = drive;
    // Limits only the wait for the dialog to appear; time spent in drive() is not measured against
    // it.
    state.deadline = std::chrono::steady_clock::now() + kWaitDeadline;
    state.timer.Bind(wxEVT_TIMER, [&state](wxTimerEvent&) { TryDrive(state); });
    state.timer.Start(20);
    // Must show the dialog before it returns, as the timer stops right after. The ticks need an
    // event loop running inside open().
    open();
    state.timer.Stop();
    if (!state.failure.empty()) return ::testing::AssertionFailure() << state.failure;
    // Reached when open() returned before the deadline without a modal dialog, so that TryDrive
    // had recorded no failure.
    if (!state.driven) return ::testing::AssertionFailure() << "no modal dialog came";
    return ::testing::AssertionSuccess();
}

int ShowModalDriven(wxDialog& dialog, const std::function<void()>& drive) {
    int rc = kLeftOpen;
    const ::testing::AssertionResult driven =
        DriveNextModal([&] { rc = dialog.ShowModal(); }, [&](wxDialog&) { drive(); });
    if (!driven) ADD_FAILURE() << driven.message();
    return rc;
}

::testing::AssertionResult FocusOn(wxWindow* control) {
    if (!control) return ::testing::AssertionFailure() << "no control to focus";
    control->SetFocus();
    return PumpUntil([&] { return HasFocus(control); }, "the control has the keyboard focus");
}

GtkWidget* FocusWidget(wxWindow* control) {
    wxWindow* top = control ? wxGetTopLevelParent(control) : nullptr;
    // GTK keeps a focus widget for each window even while that window is not the active one, so
    // this answer does not depend on which window is in front.
    return top ? gtk_window_get_focus(GTK_WINDOW(top->GetHandle())) : nullptr;
}

wxWindow* FocusedWindowIn(wxWindow* parent) {
    GtkWidget* focus = FocusWidget(parent);
    return focus ? HolderOf(parent, focus) : nullptr;
}

bool FocusIsIn(wxWindow* control) {
    if (!control) return false;
    GtkWidget* focus = FocusWidget(control);
    GtkWidget* widget = control->GetHandle();
    return focus && (focus == widget || gtk_widget_is_ancestor(focus, widget));
}

::testing::AssertionResult TabInto(wxWindow* control) {
    if (!control) return ::testing::AssertionFailure() << "no control to reach";
    wxUIActionSimulator keys;
    for (int presses = 0; presses < 40; ++presses) {
        // Checked before each press, so a control that already has the focus gets no Tab at all.
        if (FocusIsIn(control)) return ::testing::AssertionSuccess();
        // Waiting for the focus widget to change ties each press to its effect; otherwise several
        // Tabs could be under way at once and run past the control.
        GtkWidget* before = FocusWidget(control);
        if (!keys.Char(WXK_TAB)) return ::testing::AssertionFailure() << "the key could not be sent";
        ::testing::AssertionResult moved =
            PumpUntil([&] { return FocusWidget(control) != before; }, "Tab moves the focus");
        if (!moved) return moved;
    }
    return ::testing::AssertionFailure() << "Tab does not reach the control";
}

::testing::AssertionResult ChooseThenTabInto(wxChoice* list, int index) {
    if (!list || index < 0 || index >= static_cast<int>(list->GetCount()))
        return ::testing::AssertionFailure() << "no such entry " << index;
    list->SetSelection(index);
    // SetSelection sends no event, so the one a user's choice would cause is built by hand.
    // ProcessEvent runs the handlers before it returns, so their effects are in place when the
    // tabbing starts.
    wxCommandEvent chosen(wxEVT_CHOICE, list->GetId());
    chosen.SetEventObject(list);
    chosen.SetInt(index);
    chosen.SetString(list->GetString(index));
    list->GetEventHandler()->ProcessEvent(chosen);
    return TabInto(list);
}

::testing::AssertionResult ClickOn(wxWindow* control) {
    if (!control) return ::testing::AssertionFailure() << "no control to click";
    wxUIActionSimulator mouse;
    // The centre in screen coordinates: a control at (100, 200) of size 80 by 30 is clicked at
    // (140, 215).
    if (!mouse.MouseMove(control->GetScreenRect().GetPosition() + control->GetSize() / 2) || !mouse.MouseClick())
        return ::testing::AssertionFailure() << "the click could not be sent";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ChooseWithMouse(wxChoice* list, int index) {
    if (!list || index < 0 || index >= static_cast<int>(list->GetCount()))
        return ::testing::AssertionFailure() << "no such entry " << index;
    GtkWidget* combo = list->GetHandle();
    GtkWidget* button = GTK_IS_COMBO_BOX(combo) ? FindPart(combo, IsToggleButton) : nullptr;
    if (!button) return ::testing::AssertionFailure() << "the list has no button";
    wxUIActionSimulator mouse;
    mouse.MouseMove(ScreenCentre(button));
    mouse.MouseClick();
    // Filled in by the condition below, which holds only with a non-null item, so it can be used
    // once that wait has succeeded.
    GtkWidget* item = nullptr;
    ::testing::AssertionResult open = PumpUntil(
        [&] { return PopupShown(combo) && (item = ShownMenuItem(combo, index)) != nullptr; }, "the click opens the list");
    if (!open) return open;
    mouse.MouseMove(ScreenCentre(item));
    mouse.MouseClick();
    // The selection alone is not enough: if the entry was already chosen, it would match while the
    // list is still open.
    return PumpUntil([&] { return !PopupShown(combo) && list->GetSelection() == index; },
                     "the click on the entry chooses it and closes the list");
}

::testing::AssertionResult TypeInto(wxWindow* control, const wxString& text) {
    ::testing::AssertionResult focused = FocusOn(control);
    if (!focused) return focused;
    if (auto* entry = dynamic_cast<wxTextEntry*>(control)) entry->SelectAll();
    wxUIActionSimulator keys;
    if (!keys.Text(text.utf8_str())) return ::testing::AssertionFailure() << "the keys could not be sent";
    // Each key reaches the control through the X server: wait until the last one has.
    if (auto* entry = dynamic_cast<wxTextEntry*>(control))
        return PumpUntil([&] { return entry->GetValue().EndsWith(text); }, "the control shows what was typed");
    // A control without a text entry offers no value to compare, so success here means only that
    // the keys were sent and events were pumped.
    PumpEvents();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult PressUntilEnded(wxDialog& dialog, int key) {
    wxUIActionSimulator keys;
    if (!keys.Char(key)) return ::testing::AssertionFailure() << "the key could not be sent";
    // ShowModal cannot return while drive() still runs inside its loop, so the end is read from
    // IsModal.
    return PumpUntil([&] { return !dialog.IsModal(); }, "the key ends the dialog");
}

::testing::AssertionResult PressKey(int key) {
    // The filter is in place before the key is sent, so its release cannot be missed.
    KeyReleases releases(key);
    wxUIActionSimulator keys;
    if (!keys.Char(key)) return ::testing::AssertionFailure() << "the key could not be sent";
    // The key goes through the X server: it has reached the program once its release has.
    return PumpUntil([&] { return releases.seen > 0; }, "the key reaches the program");
}

}  // namespace rstest
