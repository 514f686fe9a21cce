// The network comment box: the comment text, its display lines wrapped at word boundaries to
// the width of the measuring box in the ladder font, and the box height for the network layout.
#pragma once

#include <wx/string.h>

#include <cstdint>
#include <vector>

class CMultyTextFormat {
public:
    static constexpr int kWrapWidth = 616;  // client width of the measuring box, in pixels

    explicit CMultyTextFormat(int width);
    virtual ~CMultyTextFormat() = default;

    // Stores the text and wraps it again.
    void SetText(const wxString& text);
    const wxString& GetText() const { return text_; }
    // The display lines joined with "\n" (no newline after the last).
    const wxString& GetWrappedText() const { return wrapped_; }
    int GetLineCount() const { return lineCount_; }
    // What the box shows: the wrapped text, or the placeholder when it is empty.
    wxString GetDisplayText() const;

    void SetPosition(int x, int y) {
        x_ = x;
        y_ = y;
    }
    int GetX() const { return x_; }
    int GetY() const { return y_; }
    int GetWidth() const { return width_; }
    // Lines x line height + 5 while comments are shown, else 0.
    int GetHeight() const;

    // Recomputes the display lines and the height with the current font metrics.
    void Rewrap();

    // Breaks text into display lines no wider than maxWidth as measured by measure(line).
    template <typename Measure>
    static std::vector<wxString> WrapLines(const wxString& text, int maxWidth, Measure measure);

private:
    wxString text_;
    wxString wrapped_;
    int lineCount_ = 1;
    int32_t x_ = 0;
    int32_t y_ = 0;
    int32_t width_;
    int32_t height_;
};

namespace comment_wrap {

// A break may follow a blank and may stand on either side of a CJK character.
inline bool IsWideChar(wxUniChar c) { return c.GetValue() >= 0x2E80; }
inline bool IsBlankChar(wxUniChar c) { return c == ' ' || c == '\t'; }

}  // namespace comment_wrap

template <typename Measure>
std::vector<wxString> CMultyTextFormat::WrapLines(const wxString& text, int maxWidth,
                                                  Measure measure) {
    using namespace comment_wrap;
    std::vector<wxString> lines;
    wxString paragraph;
    auto wrapParagraph = [&](const wxString& p) {
        // Segments: a word with its trailing blanks, or one CJK character with its blanks.
        std::vector<wxString> segments;
        size_t i = 0;
        while (i < p.length()) {
            size_t j = i;
            if (IsWideChar(p[j])) {
                ++j;
            } else {
                while (j < p.length() && !IsBlankChar(p[j]) && !IsWideChar(p[j])) ++j;
            }
            while (j < p.length() && IsBlankChar(p[j])) ++j;
            if (j == i) ++j;
            segments.push_back(p.Mid(i, j - i));
            i = j;
        }
        wxString line;
        for (const wxString& seg : segments) {
            wxString trimmed = seg;
            trimmed.Trim(true);
            if (!line.empty()) {
                if (measure(line + trimmed) <= maxWidth) {
                    line += seg;
                    continue;
                }
                lines.push_back(line);
                line.clear();
            }
            if (measure(trimmed) <= maxWidth) {
                line = seg;
                continue;
            }
            // A word wider than a line is broken between characters.
            for (size_t k = 0; k < seg.length(); ++k) {
                wxString next = line + seg[k];
                next.Trim(true);
                if (!line.empty() && measure(next) > maxWidth) {
                    lines.push_back(line);
                    line = seg[k];
                } else {
                    line += seg[k];
                }
            }
        }
        lines.push_back(line);
    };
    size_t start = 0;
    for (size_t i = 0; i <= text.length(); ++i) {
        if (i == text.length() || text[i] == '\n') {
            paragraph = text.Mid(start, i - start);
            if (!paragraph.empty() && paragraph.Last() == '\r') paragraph.RemoveLast();
            wrapParagraph(paragraph);
            start = i + 1;
        }
    }
    return lines;
}
