// Comment box: paragraphs, word-boundary wrapping with a fixed-width measurer, CJK text, the
// box height and the comment switch.
#include "model/comment_box.h"

#include "base/text.h"
#include "element_test_host.h"

#include <gtest/gtest.h>

namespace {

using rstest::FakeLadderHost;

std::vector<wxString> Wrap(const wxString& text, int maxWidth) {
    return CMultyTextFormat::WrapLines(text, maxWidth,
                                       [](const wxString& s) { return static_cast<int>(s.length()); });
}

TEST(CommentBox, WrapsAtWordBoundaries) {
    // A blank that ends a line stays on it, as in a word-wrapping edit control.
    struct Case {
        const char* text;
        int width;
        std::vector<const char*> lines;
    };
    const Case cases[] = {
        {"", 10, {""}},
        {" ", 10, {" "}},
        {"one two three", 20, {"one two three"}},
        {"one two three", 7, {"one two ", "three"}},
        {"one two three", 8, {"one two ", "three"}},
        {"a\nb\n\nc", 10, {"a", "b", "", "c"}},
        {"line\r\nnext", 10, {"line", "next"}},
        {"abcdefghijkl xy", 5, {"abcde", "fghij", "kl xy"}},
        {"start motor pump", 11, {"start motor ", "pump"}},
        {"启动电机和水泵", 3, {"启动电", "机和水", "泵"}},
        {"电机 motor", 5, {"电机 ", "motor"}},
        {"电机 motor", 4, {"电机 ", "moto", "r"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<wxString> expected;
        for (const char* l : c.lines) expected.push_back(U8(l));
        EXPECT_EQ(Wrap(U8(c.text), c.width), expected);
    }
}

TEST(CommentBox, NoLineIsWiderThanTheBox) {
    wxString text;
    for (int i = 0; i < 60; ++i) text << "word" << i << (i % 7 == 0 ? "\n" : " ");
    for (const wxString& line : Wrap(text, 25)) {
        wxString trimmed = line;
        trimmed.Trim(true);
        EXPECT_LE(trimmed.length(), 25u) << line;
    }
}

// Breaking a word wider than a line one character at a time, as a reference.
std::vector<wxString> BreakByCharacter(const wxString& word, int maxWidth, int (*measure)(const wxString&)) {
    std::vector<wxString> lines;
    wxString line;
    for (size_t k = 0; k < word.length(); ++k) {
        if (!line.empty() && measure(line + word[k]) > maxWidth) {
            lines.push_back(line);
            line.clear();
        }
        line += word[k];
    }
    lines.push_back(line);
    return lines;
}

TEST(CommentBox, LongWordsBreakWhereTheyFillALineWithFewMeasurements) {
    // Characters of three widths, so lines end at different places.
    static int calls = 0;
    auto measure = [](const wxString& s) {
        ++calls;
        int w = 0;
        for (wxUniChar c : s) w += c == 'i' ? 3 : c == 'm' ? 12 : 8;
        return w;
    };
    wxString word;
    for (int i = 0; i < 20000; ++i) word += "imxmiixm"[i % 8 + (i / 8) % 3 > 7 ? 0 : i % 8];
    calls = 0;
    const std::vector<wxString> lines = CMultyTextFormat::WrapLines(word, 616, measure);
    const int wrapCalls = calls;
    EXPECT_EQ(lines, BreakByCharacter(word, 616, measure));
    EXPECT_GT(lines.size(), 200u);
    // A few measurements per line, not one per character.
    EXPECT_LT(static_cast<size_t>(wrapCalls), lines.size() * 20);
}

TEST(CommentBox, HeightFollowsLinesAndTheSwitch) {
    FakeLadderHost host;
    CScopedModelServices scope(host.Services());
    CMultyTextFormat box(600);
    EXPECT_EQ(box.GetHeight(), 12 + 5);
    box.SetText("first\nsecond\nthird");
    EXPECT_EQ(box.GetLineCount(), 3);
    EXPECT_EQ(box.GetHeight(), 3 * 12 + 5);
    EXPECT_EQ(box.GetWrappedText(), "first\nsecond\nthird");
    // 8 pixels a character: 616 pixels hold 77 characters.
    wxString longText;
    for (int i = 0; i < 20; ++i) longText << "motor" << i << " ";
    box.SetText(longText);
    EXPECT_EQ(box.GetLineCount(), 2);
    host.showComment = false;
    EXPECT_EQ(box.GetHeight(), 0);
    host.lineHeight = 30;
    host.showComment = true;
    EXPECT_EQ(box.GetHeight(), 2 * 12 + 5);  // not wrapped again
    box.SetText("");
    EXPECT_EQ(box.GetHeight(), 30 + 5);
    EXPECT_EQ(box.GetDisplayText(), U8("注释为空，双击添加注释"));
    box.SetText(" ");
    EXPECT_EQ(box.GetDisplayText(), " ");
}

}  // namespace
