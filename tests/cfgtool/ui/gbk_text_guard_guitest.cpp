// The byte guard of text boxes over GBK fields: what the box keeps as the text changes (a table),
// and a real box that the user types and pastes into, its page told of every kept change.
#include "cfgtool/ui/gbk_text_guard.h"

#include "base/text.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/log.h>
#include <wx/textctrl.h>

namespace {

wxString T(const char* utf8) { return wxString::FromUTF8(utf8); }

TEST(GbkTextGuard, KeepsWhatTheFieldHoldsAndTheTextAroundAnInsertion) {
    struct Case {
        const char* name;
        const char* before;
        const char* typed;
        size_t bytes;
        const char* kept;
        long caret;
        const char* dropped;
    };
    const Case cases[] = {
        {"ASCII within the limit", "", "alarm", 5, "alarm", 5, ""},
        {"Chinese counted two bytes a character", "", "一二三四五六七八九十", 7, "一二三", 3, ""},
        {"a cut never splits a character", "ab", "ab一", 3, "ab", 2, ""},
        {"typed in the middle: the insertion is cut, the end stays", "一二三", "一四五二三", 8, "一四二三", 2, ""},
        {"pasted at the start", "xyz", "一二三xyz", 7, "一二xyz", 2, ""},
        {"characters GBK lacks are taken out and named", "", "ops한글@x한", 31, "ops@x", 5, "한글"},
        {"both at once", "ab", "ab한一二", 4, "ab一", 3, "한"},
        {"the text around the insertion too long already: cut at its end", "abcdef", "abcXdef", 4, "abcX", 4, ""},
        {"a loaded text longer than the limit is cut at its end", "一二三四", "一二三四x", 5, "一二", 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wxString dropped;
        long caret = -1;
        const wxString kept = FitGbkBytes(T(c.before), T(c.typed), c.bytes, &dropped, &caret);
        EXPECT_EQ(T(c.kept), kept);
        EXPECT_LE(GbkLength(kept), c.bytes);
        EXPECT_EQ(c.caret, caret);
        EXPECT_EQ(T(c.dropped), dropped);
    }
}

// A box as the pages make it: typing, pasting in the middle and a text with Hangul, each change
// passed on to the page as an edit, and the limit set again.
TEST(GbkTextGuard, ABoxHoldsItsBytesWhileTheUserTypes) {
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
    box->SetValue(T("用户"));
    box->SetInsertionPoint(1);
    box->WriteText(T("一二三"));
    rstest::PumpEvents(2);
    EXPECT_EQ(T("用一二户"), box->GetValue());
    EXPECT_EQ(3L, box->GetInsertionPoint());

    struct Logged : wxLog {
        void DoLogTextAtLevel(wxLogLevel, const wxString& msg) override { lines.push_back(msg); }
        std::vector<wxString> lines;
    };
    auto* logged = new Logged;
    wxLog* previous = wxLog::SetActiveTarget(logged);
    box->SetValue(T("a한b"));
    wxLog::FlushActive();
    wxLog::SetActiveTarget(previous);
    EXPECT_EQ("ab", box->GetValue());
    ASSERT_EQ(1u, logged->lines.size());
    EXPECT_NE(wxNOT_FOUND, logged->lines[0].Find(T("한")));
    delete logged;

    LimitToGbkBytes(box, 1);  // a second call sets the new limit
    edits = 0;
    box->SetValue("xyz");
    EXPECT_EQ("x", box->GetValue());
    EXPECT_EQ(1, edits);
    frame->Destroy();
    rstest::PumpEvents(2);
}

}  // namespace
