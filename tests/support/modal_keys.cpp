#include "support/modal_keys.h"

#include "support/wait_until.h"
#include "support/window_manager.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/textentry.h>
#include <wx/uiaction.h>
#include <wx/window.h>

#include <chrono>
#include <memory>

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

wxDialog* ShownModalDialog() {
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<wxDialog*>(w); dialog && dialog->IsModal()) return dialog;
    return nullptr;
}

struct Drive {
    std::function<void(wxDialog&)> drive;
    std::chrono::steady_clock::time_point deadline;
    bool opened = false;  // open() has returned: nothing more to drive
    bool driven = false;
    std::string failure;
};

// Runs in the event loop that the dialog's ShowModal runs, or (the dialog not yet shown) comes
// again later: open() may handle events before it shows the dialog.
void TryDrive(const std::shared_ptr<Drive>& state) {
    if (state->opened || state->driven) return;
    wxDialog* dialog = ShownModalDialog();
    if (!dialog) {
        if (std::chrono::steady_clock::now() < state->deadline)
            wxTheApp->CallAfter([state] { TryDrive(state); });
        else
            state->failure = "no modal dialog came";
        return;
    }
    state->driven = true;
    const ::testing::AssertionResult front = PumpUntilInFront(dialog, "the dialog is in front");
    if (front)
        state->drive(*dialog);
    else
        state->failure = front.message();
    if (dialog->IsModal()) dialog->EndModal(kLeftOpen);
}

}  // namespace

::testing::AssertionResult DriveNextModal(const std::function<void()>& open,
                                          const std::function<void(wxDialog&)>& drive) {
    auto state = std::make_shared<Drive>();
    state->drive = drive;
    state->deadline = std::chrono::steady_clock::now() + kWaitDeadline;
    wxTheApp->CallAfter([state] { TryDrive(state); });
    open();
    state->opened = true;
    if (!state->failure.empty()) return ::testing::AssertionFailure() << state->failure;
    if (!state->driven) return ::testing::AssertionFailure() << "no modal dialog came";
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

void PressKey(int key) {
    wxUIActionSimulator keys;
    keys.Char(key);
    PumpFor(std::chrono::milliseconds(300));
}

}  // namespace rstest
