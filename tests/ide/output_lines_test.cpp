// Output bar rules: the line cap of a page, the line it keeps in view, and the order of lines posted
// from other threads.
#include "ide/output_lines.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>
#include <wx/app.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

class FakePage : public IOutputPage {
public:
    unsigned GetCount() const override { return static_cast<unsigned>(lines.size()); }
    void Delete(unsigned n) override { lines.erase(lines.begin() + n); }
    void Append(const wxString& text) override { lines.push_back(text); }
    void Show(unsigned n) override { shown = static_cast<int>(n); }
    std::vector<wxString> lines;
    // -1 means that Show has not been called yet.
    int shown = -1;
};

TEST(OutputLines, PageKeepsTheNewest51Lines) {
    FakePage page;
    OutputPageMarks marks;
    for (int i = 0; i < 60; ++i) AppendCappedLine(page, marks, wxString::Format("line %d", i));
    ASSERT_EQ(page.lines.size(), 51u);
    EXPECT_EQ(page.lines.front(), "line 9");
    EXPECT_EQ(page.lines.back(), "line 59");
    EXPECT_EQ(page.shown, 50);  // the newest line is in view
}

TEST(OutputLines, FewLinesAreAllKept) {
    FakePage page;
    OutputPageMarks marks;
    for (int i = 0; i < 51; ++i) AppendCappedLine(page, marks, "x");
    EXPECT_EQ(page.lines.size(), 51u);
}

// Lines written as a pattern: '.' a line, 'F' a line that reports a failure; each line's text is
// its kind and its number in the pattern.
struct ViewCase {
    const char* name;
    std::string pattern;
    const char* shownText;  // the line in view after the last one
    size_t lineCount;
};

TEST(OutputLines, FirstFailureStaysInViewAndOnThePage) {
    const ViewCase cases[] = {
        {"without failure, the newest line", std::string(10, '.'), "line 9", 10},
        {"the first failure, not the lines after it", "...F........F...", "fail 3", 16},
        {"a failure as the last line", "........F", "fail 8", 9},
        {"the cap takes the lines after a first failure", "F" + std::string(60, '.'), "fail 0", 51},
        {"the cap moves a failure up", std::string(20, '.') + "F" + std::string(40, '.'), "fail 20", 51},
    };
    for (const ViewCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakePage page;
        // The marks carry what is known of a page from one call to the next, so each case starts
        // with new ones.
        OutputPageMarks marks;
        for (size_t i = 0; i < c.pattern.size(); ++i) {
            const bool failure = c.pattern[i] == 'F';
            AppendCappedLine(page, marks, wxString::Format("%s %d", failure ? "fail" : "line", static_cast<int>(i)),
                             failure);
        }
        EXPECT_EQ(page.lines.size(), c.lineCount);
        // These two stop the test on a bad index, before it is used to read from the vector.
        ASSERT_GE(page.shown, 0);
        ASSERT_LT(page.shown, static_cast<int>(page.lines.size()));
        // The text is compared, not the index, since deletions above a line change its index.
        EXPECT_EQ(page.lines[page.shown], c.shownText);
        // A failure holds the view, yet later lines are still added at the end.
        EXPECT_EQ(page.lines.back(), wxString::Format("%s %d", c.pattern.back() == 'F' ? "fail" : "line",
                                                      static_cast<int>(c.pattern.size()) - 1));
    }
}

TEST(OutputLines, ClearedMarksShowTheNewestLineAgain) {
    FakePage page;
    OutputPageMarks marks;
    AppendCappedLine(page, marks, "fail", true);
    AppendCappedLine(page, marks, "after");
    EXPECT_EQ(page.shown, 0);
    page.lines.clear();
    // The marks are reset together with the lines. Before that the failure held the view at index
    // 0; afterwards "b" at index 1 is shown, as on a new page.
    marks = OutputPageMarks();
    AppendCappedLine(page, marks, "a");
    AppendCappedLine(page, marks, "b");
    EXPECT_EQ(page.shown, 1);
}

// Order is promised within each thread only; lines of different threads may mix freely.
TEST(OutputRelay, LinesFromWorkerThreadsArriveInOrderOnTheGuiThread) {
    std::vector<std::pair<int, wxString>> got;
    COutputRelay relay([&](int page, const wxString& text) { got.emplace_back(page, text); });
    constexpr int kThreads = 4;
    constexpr int kLines = 200;
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([&relay, t] {
            for (int i = 0; i < kLines; ++i) relay.Post(2, wxString::Format("%d:%d", t, i));
        });
    // Joining does not pump events, so all 800 lines are posted while the GUI thread has handled
    // none of them.
    for (auto& w : workers) w.join();
    EXPECT_TRUE(got.empty());  // nothing reaches the sink outside the GUI thread
    ASSERT_TRUE(rstest::PumpUntil([&] { return got.size() >= kThreads * kLines; }, "every line arrives"));
    ASSERT_EQ(got.size(), static_cast<size_t>(kThreads * kLines));
    // Holds the index expected next from each thread; a thread not seen before starts at 0.
    std::map<long, long> next;
    for (const auto& line : got) {
        EXPECT_EQ(line.first, 2);
        long thread = 0, index = 0;
        // "2:17" splits into thread 2 and index 17. A lost, doubled or swapped line breaks the
        // count for its thread.
        ASSERT_TRUE(line.second.BeforeFirst(':').ToLong(&thread));
        ASSERT_TRUE(line.second.AfterFirst(':').ToLong(&index));
        EXPECT_EQ(index, next[thread]++) << "thread " << thread;
    }
}

TEST(OutputRelay, LinesOfTheGuiThreadArriveAtOnce) {
    std::vector<wxString> got;
    COutputRelay relay([&](int, const wxString& text) { got.push_back(text); });
    // No events are pumped after this call, so the sink must have run before Post returned.
    relay.Post(0, "now");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], "now");
}

}  // namespace
