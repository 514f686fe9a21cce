// Text boxes over fields that the configuration image stores as GBK bytes. A box holds only what
// its field can: the bytes are counted while the user types, not the characters, so no text is
// shown and applied that the store would cut or turn into '?'.
#pragma once

#include <wx/string.h>

#include <cstddef>

class wxTextCtrl;

// Keeps the box's text within maxBytes GBK bytes and takes out the characters GBK cannot hold,
// naming them in the log. Applies at once and on every change; called again, it sets the new
// limit.
void LimitToGbkBytes(wxTextCtrl* box, size_t maxBytes);

// What a guarded box keeps when its text `before` became `text`: the text without the characters
// GBK cannot hold (named in *dropped); past maxBytes, the inserted part is cut on a character
// boundary so that the text around it stays (the end is cut when that alone is too long). *caret
// is where the kept insertion ends.
wxString FitGbkBytes(const wxString& before, const wxString& text, size_t maxBytes, wxString* dropped,
                     long* caret);
