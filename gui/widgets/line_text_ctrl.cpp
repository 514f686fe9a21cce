// Multi-line text control with a whole-line read-out.
#include "gui/widgets/line_text_ctrl.h"

// A text control that hands out its lines without their terminators.
MyTextCtrl::MyTextCtrl(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
                       const wxSize& size, long style)
    : wxTextCtrl(parent, id, value, pos, size, style, wxDefaultValidator, "text") {}

wxString MyTextCtrl::GetLineText(long lineNo) const {
    wxString line = wxTextCtrl::GetLineText(lineNo);
    // The pair is tested first: "abc\r\n" loses two characters, while testing for "\n" first would
    // leave "abc\r".
    if (line.EndsWith("\r\n"))
        line.RemoveLast(2);
    else if (line.EndsWith("\n") || line.EndsWith("\r"))
        line.RemoveLast();
    return line;
}
