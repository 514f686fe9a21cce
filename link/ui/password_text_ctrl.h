// A text control for password entry: its key filter drops the blank, codes above 127, Ctrl-C's
// code and every key held with Ctrl or Alt, it shows no context menu, and text that arrives
// whole (a paste by the middle button, a drag, an input method) is taken back when it holds
// anything but printable ASCII or is longer than the field's maximum.
#pragma once

#include <wx/textctrl.h>

class PasswordTextCtrl : public wxTextCtrl {
public:
    PasswordTextCtrl(wxWindow* parent, wxWindowID id, const wxString& value = wxString(),
                     const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                     long style = 0, const wxValidator& validator = wxDefaultValidator,
                     const wxString& name = wxTextCtrlNameStr);

    void SetMaxLength(unsigned long length) override;

private:
    void OnChar(wxKeyEvent& event);
    void OnContextMenu(wxContextMenuEvent& event) {}
    void OnText(wxCommandEvent& event);

    unsigned long maxLength_ = 0;
    wxString accepted_;  // the last text that passed the check
    bool restoring_ = false;
};
