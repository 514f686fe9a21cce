// Password key filter.
#include "link/password_key.h"

// Checks run in order and the first match decides, so Ctrl or Alt drops even Tab and Enter.
PasswordKeyAction ClassifyPasswordKey(const PasswordKeyInput& key) {
    constexpr int kTab = 9, kEnter = 13, kBlank = 32, kCtrlC = 3;
    if (key.ctrlDown || key.altDown) return PasswordKeyAction::Drop;
    // 127 itself passes, so Delete (127), like Backspace (8), falls through to the control's
    // default handling.
    if (key.keyCode > 127 || key.keyCode == kBlank || key.keyCode == kCtrlC)
        return PasswordKeyAction::Drop;
    if (key.keyCode == kTab) {
        if (key.processesTab) return PasswordKeyAction::InsertTab;
        if (key.hasFocus) return PasswordKeyAction::NavigateFocus;
        return PasswordKeyAction::Default;
    }
    if (key.keyCode == kEnter) return PasswordKeyAction::SendEnter;
    return PasswordKeyAction::Default;
}
