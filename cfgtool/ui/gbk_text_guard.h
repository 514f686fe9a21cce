// Text boxes over fields that the configuration image stores as GBK bytes. A box holds only what
// its field can: the bytes are counted as text goes in, not the characters, so no text is shown
// and applied that the store would cut or turn into '?'.
#pragma once

#include <wx/string.h>

#include <cstddef>

class wxTextCtrl;

// Whether what the user gives a box may be named in the log: a password's never is, whether the
// box masks it or shows it.
enum class GbkBoxText { Plain, Secret };

// Keeps the box's text within maxBytes GBK bytes and without characters GBK cannot hold (nor,
// in a single-line box, a line break or control character), whatever puts text in it (the
// user's keys, a paste, a drop, the program's SetValue or ChangeValue): an insertion that does
// not fit is cut or refused before it lands, the text around it and the caret stay, and what was
// taken out is told (a bell for one typed character; in a masked or secret box, without naming
// the characters). A paste replaces the selection by what fits; a typed character that does not
// fit leaves the selection. The byte limit takes the place of a single-line box's character
// limit. Applies at once; called again, it sets the new limit.
void LimitToGbkBytes(wxTextCtrl* box, size_t maxBytes, GbkBoxText kind = GbkBoxText::Plain);

// What a guarded box keeps of an insertion.
struct GbkFit {
    wxString kept;
    wxString unstorable;    // characters GBK cannot hold, taken out
    bool controls = false;  // line breaks or control characters taken out of a single-line box
    wxString cut;           // the end that did not fit
};

// The part of `inserted` that a guarded box keeps when `around` is its text without the insertion
// (and without the selection it replaces): the characters GBK cannot hold taken out, and in a
// single-line box line breaks and control characters, the rest cut on a character boundary to
// what fits in maxBytes beside `around`. Empty when nothing fits.
GbkFit FitGbkInsertion(const wxString& around, const wxString& inserted, size_t maxBytes, bool singleLine);
