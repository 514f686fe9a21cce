// A multi-line text control whose line read-out returns a whole line without its terminator;
// the main window keeps one hidden for wrapping network comments in the ladder font.
#pragma once

#include <wx/textctrl.h>

class MyTextCtrl : public wxTextCtrl {
public:
    MyTextCtrl(wxWindow* parent, wxWindowID id, const wxString& value = wxEmptyString,
               const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
               long style = 0);

    // The text of one line, without CR or LF at its end; empty for a line that does not exist.
    wxString GetLineText(long lineNo) const override;
};
