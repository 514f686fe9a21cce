// Output bar rules: the line cap of a page and the order of lines posted from other threads.
#include "ide/output_lines.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>
#include <wx/app.h>

#include <map>
#include <thread>
#include <vector>

namespace {

class FakePage : public IOutputPage {
public:
    unsigned GetCount() const override { return static_cast<unsigned>(lines.size()); }
    void Delete(unsigned n) override { lines.erase(lines.begin() + n); }
    void Append(const wxString& text) override { lines.push_back(text); }
    void ShowLast() override { shown = static_cast<int>(lines.size()) - 1; }
    std::vector<wxString> lines;
    int shown = -1;
};

TEST(OutputLines, PageKeepsTheNewest51Lines) {
    FakePage page;
    for (int i = 0; i < 60; ++i) AppendCappedLine(page, wxString::Format("line %d", i));
    ASSERT_EQ(page.lines.size(), 51u);
    EXPECT_EQ(page.lines.front(), "line 9");
    EXPECT_EQ(page.lines.back(), "line 59");
    EXPECT_EQ(page.shown, 50);  // the newest line is in view
}

TEST(OutputLines, FewLinesAreAllKept) {
    FakePage page;
    for (int i = 0; i < 51; ++i) AppendCappedLine(page, "x");
    EXPECT_EQ(page.lines.size(), 51u);
}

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
    for (auto& w : workers) w.join();
    EXPECT_TRUE(got.empty());  // nothing reaches the sink outside the GUI thread
    ASSERT_TRUE(rstest::PumpUntil([&] { return got.size() >= kThreads * kLines; }, "every line arrives"));
    ASSERT_EQ(got.size(), static_cast<size_t>(kThreads * kLines));
    std::map<long, long> next;
    for (const auto& line : got) {
        EXPECT_EQ(line.first, 2);
        long thread = 0, index = 0;
        ASSERT_TRUE(line.second.BeforeFirst(':').ToLong(&thread));
        ASSERT_TRUE(line.second.AfterFirst(':').ToLong(&index));
        EXPECT_EQ(index, next[thread]++) << "thread " << thread;
    }
}

TEST(OutputRelay, LinesOfTheGuiThreadArriveAtOnce) {
    std::vector<wxString> got;
    COutputRelay relay([&](int, const wxString& text) { got.push_back(text); });
    relay.Post(0, "now");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], "now");
}

}  // namespace
