// The log list's target: information lines as they are, other levels stamped with a beep,
// trace to the previous target, and the previous target back afterwards.
#include "cfg_test_support.h"
#include "cfgtool/lbox_logger.h"

#include <gtest/gtest.h>

#include <wx/datetime.h>

namespace {

// The test puts a recording list behind the logger and sends one report of each level through
// wxLog, then compares the lines and beeps. The logger is scoped between two checks on the target
// that was active before it, so that target must be installed first and outlive it.
struct Lines : ILogLines {
    void AppendLogLine(const wxString& line) override { lines.push_back(line); }
    void Beep() override { ++beeps; }
    std::vector<wxString> lines;
    int beeps = 0;
};

TEST(LboxLogger, WritesOneLinePerReport) {
    cfgtest::CaptureLog before;  // the target the logger replaces
    Lines list;
    const wxString oldStamp = wxLog::GetTimestamp();
    // wxLog's timestamp format is global, so it is fixed here to make the stamps parseable and put
    // back after the scope.
    wxLog::SetTimestamp("%H:%M:%S");
    {
        ScopedLboxLogger logger(&list);
        wxLogInfo("%s", "plain line");
        EXPECT_EQ(list.lines, std::vector<wxString>{"plain line"});
        EXPECT_EQ(list.beeps, 0);

        wxLogWarning("CurrentPage page not apply!");
        wxLogError("%s", "no answer");
        wxLogMessage("%s", "a message");
        wxLogDebug("%s", "dropped");
        ASSERT_EQ(list.lines.size(), 4u);
        // One beep each for the warning, the error and the message; the information line made none
        // and the debug line was dropped.
        EXPECT_EQ(list.beeps, 3);
        const struct {
            size_t line;
            const char* text;
        } stamped[] = {{1, "Warning: CurrentPage page not apply!"}, {2, "Error: no answer"}, {3, "a message"}};
        for (const auto& s : stamped) {
            const wxString& line = list.lines[s.line];
            // "HH:MM:SS: " before the text.
            ASSERT_GT(line.size(), 10u) << s.text;
            // The stamp takes 8 characters and ": " two more, so the text starts at 10.
            EXPECT_EQ(line.substr(8, 2), ": ") << line;
            EXPECT_EQ(line.substr(10), s.text);
            wxDateTime t;
            wxString::const_iterator end;
            EXPECT_TRUE(t.ParseFormat(line.substr(0, 8), "%H:%M:%S", &end)) << line;
        }
        wxLogTrace("cfgtool", "%s", "to the previous target");
        EXPECT_EQ(list.lines.size(), 4u);
    }
    wxLog::SetTimestamp(oldStamp);
    EXPECT_EQ(wxLog::GetActiveTarget(), &before);
    wxLogWarning("after the window");
    EXPECT_EQ(list.lines.size(), 4u);
    ASSERT_FALSE(before.lines.empty());
    EXPECT_EQ(before.lines.back(), "after the window");
}

}  // namespace
