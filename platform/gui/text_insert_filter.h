// A say over what lands in a text box, taken before it lands: every insertion into the box's text
// passes a filter, whatever makes it (a key, an input method, the toolkit's paste, a drop, the
// program's SetValue, ChangeValue or WriteText, the box frozen or not). Correcting the text after
// the change is told comes too late for a multi-line box: the toolkit still holds places in the
// text it is changing.
#pragma once

#include <wx/string.h>

#include <functional>

class wxTextCtrl;

// Gets the box's text as it stands, the character position of the insertion and the inserted
// text; returns the part of the insertion to keep (empty refuses it: the text, its caret and
// selection stay and no text event is sent).
using TextInsertFilter = std::function<wxString(const wxString& text, long pos, const wxString& inserted)>;

// Sets the box's filter, in place of one set before. A typed character that would replace the
// selection is put to the filter first with the selection taken out: refused, the key does
// nothing, the selection and its text stay. A drop that the filter cuts or refuses leaves its
// source's text where it was (the toolkit would delete a moved text once the drop is done). False
// when the toolkit gives no way to.
bool FilterTextInsertions(wxTextCtrl* box, TextInsertFilter filter);
