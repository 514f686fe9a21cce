// Password characters, lengths and the password dialog's state.
#include "ide/commands/password_rules.h"

// Filters password keys and keeps the dialog's two entries and their marks in step. SetInput
// rechecks both marks, because the repeat counts only while the input is valid; SetPassword
// accepts its text unchecked.
bool PasswordKeyPasses(int code, bool ctrlOrAlt) {
    if (ctrlOrAlt)
        return false;
    return code != 32 && code != 3 && code >= 0 && code <= 127;
}

void CPasswordForm::SetPassword(const wxString& text) {
    input_ = text;
    repeat_ = text;
    inputValid_ = true;
    repeatValid_ = true;
}

void CPasswordForm::SetInput(const wxString& text) {
    input_ = text;
    CheckInput();
    CheckRepeat();
}

void CPasswordForm::SetRepeat(const wxString& text) {
    repeat_ = text;
    CheckRepeat();
}

void CPasswordForm::SetShowPassword(bool show) {
    show_ = show;
    if (!show_)
        SetRepeat(input_);
}

bool CPasswordForm::Accept() {
    CheckInput();
    if (show_)
        repeat_ = input_;
    CheckRepeat();
    return repeatValid_;
}

void CPasswordForm::CheckInput() {
    // An empty input is valid, so two empty fields let OK close with an empty password.
    inputValid_ = input_.empty() || IsPasswordText(input_, kProjectPasswordMax);
}

void CPasswordForm::CheckRepeat() {
    repeatValid_ = inputValid_ && repeat_ == input_;
}
