// Password entry control.
#include "link/ui/password_text_ctrl.h"

namespace {

// Accepts text made only of codes 33 to 126 and at most maxLength characters long, where 0 means
// no limit. Text reaches the control by three paths: the constructor checks the starting value,
// OnChar filters single keys, and OnText checks the whole content after a change. OnText keeps the
// last good content in accepted_ and puts it back when new content fails.
bool Acceptable(const wxString& text, unsigned long maxLength) {
    if (maxLength > 0 && text.length() > maxLength)
        return false;
    for (wxUniChar c : text)
        if (c.GetValue() < 33 || c.GetValue() > 126)
            return false;
    return true;
}

}  // namespace

PasswordTextCtrl::PasswordTextCtrl(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
                                   const wxSize& size, long style, const wxValidator& validator,
                                   const wxString& name)
    : wxTextCtrl(parent, id, wxString(), pos, size, style, validator, name) {
    Bind(wxEVT_CHAR, &PasswordTextCtrl::OnChar, this);
    Bind(wxEVT_CONTEXT_MENU, &PasswordTextCtrl::OnContextMenu, this);
    Bind(wxEVT_TEXT, &PasswordTextCtrl::OnText, this);
    // A starting value that fails is dropped whole, so the field starts empty.
    if (Acceptable(value, 0))
        ChangeValue(value);
    accepted_ = GetValue();
}

void PasswordTextCtrl::SetMaxLength(unsigned long length) {
    maxLength_ = length;
    wxTextCtrl::SetMaxLength(length);
}

void PasswordTextCtrl::OnChar(wxKeyEvent& event) {
    const int code = event.GetKeyCode();
    if (event.ControlDown() || event.AltDown())
        return;
    if (code == WXK_TAB || code == WXK_RETURN || code == WXK_NUMPAD_ENTER || code == WXK_BACK ||
        code == WXK_DELETE || code == WXK_LEFT || code == WXK_RIGHT || code == WXK_HOME || code == WXK_END) {
        event.Skip();
        return;
    }
    // Keys without a character, such as F1 or the up arrow, fall back to their key code, which is
    // above 127, so the next test drops them.
    const int ch = event.GetUnicodeKey() != WXK_NONE ? static_cast<int>(event.GetUnicodeKey()) : code;
    if (ch > 127 || ch == ' ' || ch == 3)
        return;
    event.Skip();
}

void PasswordTextCtrl::OnText(wxCommandEvent& event) {
    if (restoring_)
        return;
    const wxString text = GetValue();
    if (Acceptable(text, maxLength_)) {
        accepted_ = text;
        event.Skip();
        return;
    }
    // Text that bypassed the key filter: back to the last accepted text, no event for it.
    restoring_ = true;
    ChangeValue(accepted_);
    SetInsertionPointEnd();
    restoring_ = false;
}
