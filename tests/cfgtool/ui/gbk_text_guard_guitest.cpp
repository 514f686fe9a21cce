// The byte guard of text boxes over GBK fields: what the box keeps as the text changes (a table),
// and a real box that the user types and pastes into, its page told of every kept change.
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/textctrl.h>

#include "base/text.h"
#include "cfgtool/ui/gbk_text_guard.h"
#include "support/wait_until.h"

namespace {

wxString T(const char* utf8) {
    return wxString::FromUTF8(utf8);
}

TEST(GbkTextGuard, KeepsWhatTheFieldHoldsOfAnInsertion) {
    struct Case {
        const char* name;
        const char* around;
        const char* inserted;
        size_t bytes;
        bool singleLine;
        const char* kept;
        const char* unstorable;
        bool controls;
        const char* cut;
    };
    const Case cases[] = {
        {"ASCII within the limit", "", "alarm", 5, true, "alarm", "", false, ""},
        {"Chinese counted two bytes a character", "", "一二三四五六七八九十", 7, true, "一二三", "", false,
         "四五六七八九十"},
        {"a cut never splits a character", "ab", "一", 3, true, "", "", false, "一"},
        {"typed in the middle: the insertion is cut", "一二三", "四五", 8, true, "四", "", false, "五"},
        {"pasted at the start", "xyz", "一二三", 7, true, "一二", "", false, "三"},
        {"characters GBK lacks are taken out and named", "", "ops한글@x한", 31, true, "ops@x", "한글", false, ""},
        {"both at once", "ab", "한一二", 4, true, "一", "한", false, "二"},
        {"a full text takes nothing more", "一二三四五六七八九十一二三四五x", "八", 31, true, "", "", false, "八"},
        {"a text over the limit already takes nothing", "abcdef", "X", 4, true, "", "", false, "X"},
        {"a single line takes no line break", "", "ab\ncd", 31, true, "abcd", "", true, ""},
        {"nor a return, tab or other control character", "", "a\r\nb\tc\x01" "d\x7f", 31, true, "abcd", "", true,
         ""},
        {"nor a line or paragraph separator", "", "a\u2028b\u2029c", 31, true, "abc", "", true, ""},
        {"nor a lone line break", "ab", "\n", 31, true, "", "", true, ""},
        {"controls out before the bytes count", "", "ab\n\ncd", 4, true, "abcd", "", true, ""},
        {"a multi-line box takes line breaks", "", "ab\ncd", 31, false, "ab\ncd", "", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GbkFit fit = FitGbkInsertion(T(c.around), T(c.inserted), c.bytes, c.singleLine);
        EXPECT_EQ(T(c.kept), fit.kept);
        EXPECT_EQ(T(c.unstorable), fit.unstorable);
        EXPECT_EQ(c.controls, fit.controls);
        EXPECT_EQ(T(c.cut), fit.cut);
    }
}

// Collects the log while it lives.
struct Logged : wxLog {
    Logged() : previous(wxLog::SetActiveTarget(this)) {}
    ~Logged() override { wxLog::SetActiveTarget(previous); }
    void DoLogTextAtLevel(wxLogLevel, const wxString& msg) override { lines.push_back(msg); }
    wxLog* previous;
    std::vector<wxString> lines;
};

// A box as the pages make it: typing, pasting in the middle and a text with Hangul, each change
// passed on to the page as an edit, and the limit set again.
TEST(GbkTextGuard, ABoxHoldsItsBytesWhileTheUserTypes) {
    Logged logged;
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "guard");
    auto* box = new wxTextCtrl(frame, wxID_ANY, "old text that is long");
    int edits = 0;
    frame->Bind(wxEVT_TEXT, [&](wxCommandEvent&) { ++edits; });
    LimitToGbkBytes(box, 8);
    EXPECT_EQ("old text", box->GetValue());  // cut at once, no edit of the user's
    EXPECT_EQ(0, edits);

    box->SetValue(T("用户名称很长的名字"));
    EXPECT_EQ(T("用户名称"), box->GetValue());
    EXPECT_EQ(1, edits);
    box->SetInsertionPoint(1);
    box->WriteText("ab");  // full: nothing more fits, the rest stays
    EXPECT_EQ(T("用户名称"), box->GetValue());
    EXPECT_EQ(1, edits);
    box->SetValue(T("用户"));
    box->SetInsertionPoint(1);
    box->WriteText(T("一二三"));
    rstest::PumpEvents(2);
    EXPECT_EQ(T("用一二户"), box->GetValue());
    EXPECT_EQ(3L, box->GetInsertionPoint());

    logged.lines.clear();
    box->SetValue(T("a한b"));
    wxLog::FlushActive();
    EXPECT_EQ("ab", box->GetValue());
    ASSERT_EQ(1u, logged.lines.size());
    EXPECT_NE(wxNOT_FOUND, logged.lines[0].Find(T("한")));

    LimitToGbkBytes(box, 1);  // a second call sets the new limit
    edits = 0;
    box->SetValue("xyz");
    EXPECT_EQ("x", box->GetValue());
    EXPECT_EQ(1, edits);
    frame->Destroy();
    rstest::PumpEvents(2);
}

// A password box tells that characters were taken out without naming them, masked or shown in
// the clear: the log is shown in the clear and kept.
TEST(GbkTextGuard, APasswordBoxNamesNothingItRefuses) {
    struct Case {
        const char* name;
        long style;
        GbkBoxText kind;
    };
    const Case cases[] = {
        {"masked", wxTE_PASSWORD, GbkBoxText::Plain},
        {"masked and said secret", wxTE_PASSWORD, GbkBoxText::Secret},
        {"shown", 0, GbkBoxText::Secret},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Logged logged;
        wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "guard");
        auto* box = new wxTextCtrl(frame, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, c.style);
        LimitToGbkBytes(box, 6, c.kind);
        box->SetValue(T("pw한글xyzQRS"));
        box->SetInsertionPoint(0);
        box->WriteText(T("한"));  // one character: a line of its own, never a bell alone
        wxLog::FlushActive();
        EXPECT_EQ("pwxyzQ", box->GetValue());
        ASSERT_EQ(3u, logged.lines.size());
        for (const wxString& line : logged.lines) {
            SCOPED_TRACE(line.ToStdString());
            for (const char* secret : {"한", "글", "RS", "QRS"}) EXPECT_EQ(wxNOT_FOUND, line.Find(T(secret)));
        }
        frame->Destroy();
        rstest::PumpEvents(2);
    }
}

// A single-line box takes no line break or control character, whatever brings it, and says so;
// a multi-line box keeps its lines.
TEST(GbkTextGuard, OnlyAMultiLineBoxTakesLineBreaks) {
    Logged logged;
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "guard");
    auto* line = new wxTextCtrl(frame, wxID_ANY, "");
    auto* lines = new wxTextCtrl(frame, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE);
    LimitToGbkBytes(line, 31);
    LimitToGbkBytes(lines, 31);
    line->SetValue("ab\ncd\te");
    lines->SetValue("ab\ncd");
    wxLog::FlushActive();
    EXPECT_EQ("abcde", line->GetValue());
    EXPECT_EQ("ab\ncd", lines->GetValue());
    ASSERT_EQ(1u, logged.lines.size());
    EXPECT_NE(wxNOT_FOUND, logged.lines[0].Find("line break")) << logged.lines[0];
    frame->Destroy();
    rstest::PumpEvents(2);
}

}  // namespace
