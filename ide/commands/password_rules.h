// Rules of password entry: the characters a password may hold (printable ASCII 33 to 126), the
// project password's and the online password's lengths, and the password dialog's state (input,
// repeat, show in clear, the two marks and when OK may close). Text that arrives by paste, drag
// or an input method is checked as a whole, not only key by key.
#pragma once

#include <wx/string.h>

#include "link/controller_access.h"

#include <cstddef>

constexpr size_t kProjectPasswordMax = 32;
constexpr size_t kOnlinePasswordBytes = 8;

// What a key filter lets through: a character code, with Ctrl or Alt held or not.
bool PasswordKeyPasses(int code, bool ctrlOrAlt);

// The password dialog: input and repeat fields, "Show Password" (repeat hidden, input alone
// counts), the accepted/refused marks.
class CPasswordForm {
public:
    // Pre-sets both fields (the project's current password) and accepts them.
    void SetPassword(const wxString& text);
    void SetInput(const wxString& text);
    void SetRepeat(const wxString& text);
    // Showing the password hides the repeat; hiding it again copies the input into the repeat.
    void SetShowPassword(bool show);

    const wxString& GetInput() const { return input_; }
    const wxString& GetRepeat() const { return repeat_; }
    bool IsShowPassword() const { return show_; }
    bool IsInputValid() const { return inputValid_; }
    bool IsRepeatValid() const { return repeatValid_; }
    // OK: with the password shown the input is copied to the repeat first; true when the dialog
    // may close (the entries agree and are valid).
    bool Accept();
    // The text OK stores.
    const wxString& GetPassword() const { return input_; }

private:
    void CheckInput();
    void CheckRepeat();

    wxString input_;
    wxString repeat_;
    bool show_ = false;
    bool inputValid_ = false;
    bool repeatValid_ = false;
};
