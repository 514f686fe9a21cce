// Text boxes over fields that the configuration image stores as GBK bytes. A box holds only what
// its field can: the bytes are counted as text goes in, not the characters, so no text is shown
// and applied that the store would cut or turn into '?'.
#pragma once

#include <wx/string.h>

#include <cstddef>

class wxTextCtrl;

// Keeps the box's text within maxBytes GBK bytes and without characters GBK cannot hold, whatever
// puts text in it (the user's keys, a paste, the program's SetValue or ChangeValue): an insertion
// that does not fit is cut or refused before it lands, the text around it and the caret stay, and
// what was taken out is told (a bell for one typed character; in a masked box, without naming
// the characters). A paste replaces the selection by what fits. The byte limit takes the place of
// a single-line box's character limit. Applies at once; called again, it sets the new limit.
void LimitToGbkBytes(wxTextCtrl* box, size_t maxBytes);

// The part of `inserted` that a guarded box keeps when `around` is its text without the insertion
// (and without the selection it replaces): the characters GBK cannot hold taken out (named in
// *dropped), the rest cut on a character boundary to what fits in maxBytes beside `around` (the
// part cut off in *cut). Empty when nothing fits.
wxString FitGbkInsertion(const wxString& around, const wxString& inserted, size_t maxBytes, wxString* dropped,
                         wxString* cut);
