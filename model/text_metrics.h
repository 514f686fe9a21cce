// The text metrics of the ladder font, measured by the main window: the line height and the width
// of a line of text. Comment boxes and symbol bands lay out with them; the defaults serve headless
// use.
#pragma once

#include <wx/string.h>

class ITextMetrics {
public:
    virtual ~ITextMetrics() = default;
    // Height of the text "A" in the ladder font.
    virtual int GetLineHeight() const { return 14; }
    // Width of a single line of text in the ladder font.
    virtual int GetTextWidth(const wxString& text) const { return static_cast<int>(text.length()) * 7; }
};
