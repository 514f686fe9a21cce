// Texts of the configuration image longer than the boxes that show them take on the machine: a
// file written for another machine, or by another program. The box cuts such a text when its
// page is shown; the user is told when the file is opened, before anything is applied.
#pragma once

#include <wx/string.h>

#include <cstddef>
#include <vector>

struct TextOverLimit {
    const char* field = "";  // the box's label, as the catalog has it
    wxString text;
    size_t bytes = 0;        // the text's GBK bytes
    size_t limit = 0;        // what the box takes
    bool secret = false;     // a password: never named
};

// The text as a field of `limit` bytes shows it, when it is longer.
void AddIfOverLimit(std::vector<TextOverLimit>* found, const char* field, const wxString& text, size_t limit,
                    bool secret = false);

// One log line for each: the field, the text and its bytes, the limit and what the page shows.
void LogTextsOverLimits(const std::vector<TextOverLimit>& texts);
