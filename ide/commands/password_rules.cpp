// Password characters, lengths and the password dialog's state.
#include "ide/commands/password_rules.h"

bool IsPasswordChar(wxUniChar c) {
    const auto v = c.GetValue();
    return v >= 33 && v <= 126;
}

bool IsPasswordText(const wxString& text, size_t maxLength) {
    if (text.length() > maxLength)
        return false;
    for (wxUniChar c : text)
        if (!IsPasswordChar(c))
            return false;
    return true;
}

bool IsOnlinePasswordText(const wxString& text) {
    return text.length() == kOnlinePasswordBytes && IsPasswordText(text, kOnlinePasswordBytes);
}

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
    inputValid_ = input_.empty() || IsPasswordText(input_, kProjectPasswordMax);
}

void CPasswordForm::CheckRepeat() {
    repeatValid_ = inputValid_ && repeat_ == input_;
}
