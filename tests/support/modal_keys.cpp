#include "support/modal_keys.h"

#include "support/wait_until.h"
#include "support/window_manager.h"

#include <wx/dialog.h>
#include <wx/uiaction.h>
#include <wx/window.h>

namespace rstest {
namespace {

// The focus sits in the control itself or in a part of it (a spin control's entry, a combo box's).
bool HasFocus(wxWindow* control) {
    for (wxWindow* w = wxWindow::FindFocus(); w; w = w->GetParent()) {
        if (w == control) return true;
        if (w->IsTopLevel()) break;
    }
    return false;
}

}  // namespace

int ShowModalDriven(wxDialog& dialog, const std::function<void()>& drive) {
    dialog.CallAfter([&dialog, drive] {
        const ::testing::AssertionResult front = PumpUntilInFront(&dialog, "the dialog is in front");
        if (front)
            drive();
        else
            ADD_FAILURE() << front.message();
        if (dialog.IsModal()) dialog.EndModal(kLeftOpen);
    });
    return dialog.ShowModal();
}

::testing::AssertionResult FocusOn(wxWindow* control) {
    if (!control) return ::testing::AssertionFailure() << "no control to focus";
    control->SetFocus();
    return PumpUntil([&] { return HasFocus(control); }, "the control has the keyboard focus");
}

::testing::AssertionResult TypeInto(wxWindow* control, const wxString& text) {
    ::testing::AssertionResult focused = FocusOn(control);
    if (!focused) return focused;
    wxUIActionSimulator keys;
    if (!keys.Text(text.utf8_str())) return ::testing::AssertionFailure() << "the keys could not be sent";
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
    PumpEvents();
}

}  // namespace rstest
