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
        if (w->IsTopLevel()) break;
    }
    return false;
}

// The widget with the keyboard focus in the control's window, as GTK knows it.
GtkWidget* FocusWidget(wxWindow* control) {
    wxWindow* top = wxGetTopLevelParent(control);
    return top ? gtk_window_get_focus(GTK_WINDOW(top->GetHandle())) : nullptr;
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
        return Event_Skip;
    }
    int seen = 0;

private:
    int key_;
};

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
        if (std::chrono::steady_clock::now() >= state.deadline && state.failure.empty())
            state.failure = "no modal dialog came";
        return;
    }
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
    if (dialog->IsModal()) dialog->EndModal(kLeftOpen);
}

}  // namespace

::testing::AssertionResult DriveNextModal(const std::function<void()>& open,
                                          const std::function<void(wxDialog&)>& drive) {
    Drive state;
    state.drive = drive;
    state.deadline = std::chrono::steady_clock::now() + kWaitDeadline;
    state.timer.Bind(wxEVT_TIMER, [&state](wxTimerEvent&) { TryDrive(state); });
    state.timer.Start(20);
    open();
    state.timer.Stop();
    if (!state.failure.empty()) return ::testing::AssertionFailure() << state.failure;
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
        if (FocusIsIn(control)) return ::testing::AssertionSuccess();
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
    wxCommandEvent chosen(wxEVT_CHOICE, list->GetId());
    chosen.SetEventObject(list);
    chosen.SetInt(index);
    chosen.SetString(list->GetString(index));
    list->GetEventHandler()->ProcessEvent(chosen);
    return TabInto(list);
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
    PumpEvents();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult PressUntilEnded(wxDialog& dialog, int key) {
    wxUIActionSimulator keys;
    if (!keys.Char(key)) return ::testing::AssertionFailure() << "the key could not be sent";
    return PumpUntil([&] { return !dialog.IsModal(); }, "the key ends the dialog");
}

::testing::AssertionResult PressKey(int key) {
    KeyReleases releases(key);
    wxUIActionSimulator keys;
    if (!keys.Char(key)) return ::testing::AssertionFailure() << "the key could not be sent";
    // The key goes through the X server: it has reached the program once its release has.
    return PumpUntil([&] { return releases.seen > 0; }, "the key reaches the program");
}

}  // namespace rstest
