// Telling the texts of an opened file that their boxes cut.
#include "cfgtool/texts_over_limits.h"

#include "base/text.h"

#include <wx/log.h>
#include <wx/translation.h>

void AddIfOverLimit(std::vector<TextOverLimit>* found, const char* field, const wxString& text, size_t limit,
                    bool secret) {
    // The limit counts GBK bytes, not characters: five Chinese characters are 10 bytes and do not
    // fit a limit of 8.
    const size_t bytes = GbkLength(text);
    if (bytes <= limit) return;
    found->push_back({field, text, bytes, limit, secret});
}

void LogTextsOverLimits(const std::vector<TextOverLimit>& texts) {
    for (const TextOverLimit& t : texts) {
        wxString field = wxGetTranslation(t.field);
        // Drops one trailing colon, ASCII or full-width, because the message adds its own after
        // the name.
        field.Trim().RemoveLast(field.EndsWith(":") || field.EndsWith(wxString::FromUTF8("：")) ? 1 : 0);
        if (t.secret) {
            wxLogWarning(wxGetTranslation("%s: the file's text is %d bytes long; this machine's field takes %d, so "
                                          "its page shows it cut."),
                         field, static_cast<int>(t.bytes), static_cast<int>(t.limit));
        } else {
            // Mid counts characters while the limit counts bytes, so the cut text is converted
            // back to get its length: with five Chinese characters and limit 8, kept is 4 and the
            // last character is reported.
            const size_t kept = FromGbk(ToGbkCut(t.text, t.limit)).length();
            wxLogWarning(wxGetTranslation("%s: the file's text \"%s\" is %d bytes long; this machine's field takes "
                                          "%d, so its page leaves out its end \"%s\"."),
                         field, t.text, static_cast<int>(t.bytes), static_cast<int>(t.limit), t.text.Mid(kept));
        }
    }
}
