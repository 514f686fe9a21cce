// Key filter of the password entry: which typed keys reach the text and which are dropped, so
// that a password holds printable ASCII without blanks and cannot be copied out.
#pragma once

enum class PasswordKeyAction {
    Drop,           // the key is swallowed
    InsertTab,      // a tab character goes into the text
    NavigateFocus,  // focus moves to the next (or previous) control
    SendEnter,      // a text-enter command carrying the text is sent
    Default,        // the control's default handling
};

struct PasswordKeyInput {
    int keyCode = 0;
    bool ctrlDown = false;
    bool altDown = false;
    bool processesTab = false;  // the control takes tabs as text
    bool hasFocus = false;
};

PasswordKeyAction ClassifyPasswordKey(const PasswordKeyInput& key);
