// The programs' text entry box: a message, one line of text, and OK and Cancel with the program's
// own labels (in the tool's language, not GTK's stock texts in the system's), centred over the
// window that opened it.
#pragma once

#include <wx/textdlg.h>

class MyTextEntryDialog : public wxTextEntryDialog {
public:
    // The text comes selected; OK is the default button and Escape cancels.
    MyTextEntryDialog(wxWindow* parent, const wxString& message, const wxString& caption,
                      const wxString& value);
};

// Asks for a text in a MyTextEntryDialog over parent: the text typed, or an empty text when the
// box is cancelled.
wxString AskTextFromUser(const wxString& message, const wxString& caption, const wxString& value,
                         wxWindow* parent);
