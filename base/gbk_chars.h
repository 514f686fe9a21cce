// The characters a GBK field cannot hold. Files and devices store texts as GBK bytes, where such a
// character would become '?': the user is told which ones before a text is taken.
#pragma once

#include <wx/string.h>

// The characters of text that GBK cannot hold, each once, in the order they first appear; empty
// when all of it can be stored.
wxString GbkUnstorableChars(const wxString& text);
