// Dialog buttons and keys as the Windows dialog manager gave them, made on GTK: a button keeps the
// label given, a dialog's OK is its default button, which Enter presses from the dialog's fields,
// and Escape closes a dialog.
// GTK marks no default button by itself, and it shows a standard id's stock label translated by
// its own catalog in the process locale, so a Chinese interface on a system without a Chinese
// locale would get English buttons. Both programs' dialogs and the link dialogs make their
// buttons here.
#pragma once

#include <wx/button.h>

class wxDialog;

// A button with the id and exactly the label given; an OK button (wxID_OK) becomes its dialog's
// default button (MakeDefaultButton).
wxButton* MakeLabelButton(wxWindow* parent, int id, const wxString& label);

// Gives a button made with a standard id (a standard dialog's, a std button sizer's) the label
// given, as MakeLabelButton does: wxGTK takes a label that matches the id's stock label for the
// stock item and shows GTK's text for it.
void SetOwnLabel(wxButton* button, const wxString& label);

// Makes the button the default of its dialog: Enter in a field of the dialog presses it, a
// drop-down list's included however it got the focus (Tab, a choice with the mouse, the dialog's
// first focus); a read-only combo box is such a list, and so is an editable one's button. A spin
// control's typed value is taken, with its change event, before Enter presses the button. Fields
// that use Enter themselves keep it: a multi-line text, a text or combo box entry whose Enter is
// handled, and a focused button, which Enter presses instead.
void MakeDefaultButton(wxButton* button);

// For a dialog that closes by no Cancel button (a "close" or "Quit" button, the close box alone):
// Escape closes it as its close box does. wxWidgets' own Escape handling only presses a Cancel
// (or the only OK) button.
void CloseOnEscape(wxDialog* dialog);
