/*
 * Lists the characters ToGbkStrict refuses, trying the whole text first and single characters only
 * when that fails.
 */
#include "base/gbk_chars.h"

#include "base/text.h"

#include <string>

wxString GbkUnstorableChars(const wxString& text) {
    std::string bytes;
    if (ToGbkStrict(text, &bytes))
        return wxString();
    wxString found;
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it)
        if (found.Find(*it) == wxNOT_FOUND && !ToGbkStrict(wxString(*it), &bytes))
            found += *it;
    return found;
}
