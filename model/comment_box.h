// The network comment box: the comment text, its display lines wrapped at word boundaries to
// the width of the measuring box in the ladder font, and the box height for the network layout.
#pragma once

#include <wx/string.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

class CMultyTextFormat {
public:
    static constexpr int kWrapWidth = 616;  // client width of the measuring box, in pixels

    explicit CMultyTextFormat(int width);
    virtual ~CMultyTextFormat() = default;

    // Stores the text and wraps it again.
    void SetText(const wxString& text);
    void SetText(wxString&& text);
    const wxString& GetText() const { return text_; }
    // The display lines joined with "\n" (no newline after the last).
    const wxString& GetWrappedText() const { return wrappedIsText_ ? text_ : wrapped_; }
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
    // True when WrapLines gives the text back whole as its one line: a single paragraph that fits.
    // Widths grow with the text, so every line tried on the way would fit too; the usual network
    // comment is measured once.
    template <typename Measure>
    static bool FitsOneLine(const wxString& text, int maxWidth, Measure measure);

private:
    wxString text_;
    wxString wrapped_;  // empty while wrappedIsText_
    bool wrappedIsText_ = false;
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
// What wxString::Trim removes at the end of a text.
inline bool IsTrimmedSpace(wxUniChar c) {
    const wxUint32 v = c.GetValue();
    return v < 127 && (v == ' ' || (v >= '\t' && v <= '\r'));
}

}  // namespace comment_wrap

template <typename Measure>
bool CMultyTextFormat::FitsOneLine(const wxString& text, int maxWidth, Measure measure) {
    using namespace comment_wrap;
    const size_t length = text.length();
    if (text.find('\n') != wxString::npos || (length > 0 && text[length - 1] == '\r')) return false;
    size_t trimmed = length;
    while (trimmed > 0 && IsTrimmedSpace(text[trimmed - 1])) --trimmed;
    return measure(trimmed == length ? text : text.Left(trimmed)) <= maxWidth;
}

template <typename Measure>
std::vector<wxString> CMultyTextFormat::WrapLines(const wxString& text, int maxWidth,
                                                  Measure measure) {
    using namespace comment_wrap;
    std::vector<wxString> lines;
    wxString paragraph;
    // Reused buffers: the lines are measured often and the segments need no copies.
    wxString candidate, line;
    auto wrapParagraph = [&](const wxString& p) {
        const size_t n = p.length();
        line.clear();
        line.reserve(n);
        candidate.reserve(n);
        // Segments: a word with its trailing blanks, or one CJK character with its blanks.
        for (size_t i = 0; i < n;) {
            size_t j = i;
            if (IsWideChar(p[j])) {
                ++j;
            } else {
                while (j < n && !IsBlankChar(p[j]) && !IsWideChar(p[j])) ++j;
            }
            while (j < n && IsBlankChar(p[j])) ++j;
            if (j == i) ++j;
            const size_t segStart = i, segLength = j - i;
            i = j;
            // The segment without its trailing white space (as wxString::Trim removes it).
            size_t trimmedLength = segLength;
            while (trimmedLength > 0 && IsTrimmedSpace(p[segStart + trimmedLength - 1])) --trimmedLength;
            if (!line.empty()) {
                candidate = line;
                candidate.append(p, segStart, trimmedLength);
                if (measure(candidate) <= maxWidth) {
                    line.append(p, segStart, segLength);
                    continue;
                }
                lines.push_back(line);
                line.clear();
            }
            candidate.assign(p, segStart, trimmedLength);
            if (measure(candidate) <= maxWidth) {
                line.assign(p, segStart, segLength);
                continue;
            }
            // A word wider than a line is broken between characters: each line takes the longest
            // run of the word that still fits (a character always goes on an empty line). The run
            // is found by doubling and halving its length, so a long word costs a few
            // measurements per line rather than a string and a measurement per character.
            const size_t end = segStart + segLength;
            size_t k = segStart;
            auto fits = [&](size_t m) {
                candidate = line;
                candidate.append(p, k, m);
                size_t keep = candidate.length();
                while (keep > 0 && IsTrimmedSpace(candidate[keep - 1])) --keep;
                candidate.Truncate(keep);
                return measure(candidate) <= maxWidth;
            };
            while (k < end) {
                const size_t left = end - k;
                size_t good = 0, bad = 0;  // bad 0: no length found too long yet
                for (size_t step = 1;; step *= 2) {
                    const size_t m = std::min(good + step, left);
                    if (!fits(m)) {
                        bad = m;
                        break;
                    }
                    good = m;
                    if (m == left) break;
                }
                while (bad > good + 1) {
                    const size_t mid = good + (bad - good) / 2;
                    if (fits(mid))
                        good = mid;
                    else
                        bad = mid;
                }
                if (good == 0) {
                    if (!line.empty()) {
                        lines.push_back(line);
                        line.clear();
                        continue;
                    }
                    good = 1;
                }
                line.append(p, k, good);
                k += good;
                if (k < end) {
                    lines.push_back(line);
                    line.clear();
                }
            }
        }
        lines.push_back(std::move(line));
        line.clear();  // defined state after the move
    };
    if (FitsOneLine(text, maxWidth, measure)) {
        lines.push_back(text);
        return lines;
    }
    // A text of one paragraph is wrapped in place.
    const size_t length = text.length();
    if (text.find('\n') == wxString::npos && (length == 0 || text[length - 1] != '\r')) {
        wrapParagraph(text);
        return lines;
    }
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
