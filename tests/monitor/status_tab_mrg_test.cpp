// Status charts: numbering, captions, and the pages the list binds, shows and closes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "monitor/status_tab_mrg.h"

namespace {

// Notes which chart is bound and whether a close was requested. Closing only sets a flag, so the
// page is still there to be examined afterwards.
class RecordingPage : public IStatusChartPage {
public:
    void SetStatusTable(CStatusTable* c) override { chart = c; }
    void RequestClose() override { closeRequested = true; }
    CStatusTable* chart = nullptr;
    bool closeRequested = false;
};

// A status window that gives each shown chart a page, as the real one does.
class RecordingViews : public IStatusChartViews {
public:
    // Makes a page only for a chart that has none, which is what keeps repeated ShowAll calls from
    // adding pages.
    void ShowChart(CStatusTable* chart, bool select) override {
        if (chart->GetPage() == nullptr) {
            pages.push_back(std::make_unique<RecordingPage>());
            // Both directions are needed: the page has to know its chart, and the chart has to
            // report the page, or the next call would create another.
            pages.back()->SetStatusTable(chart);
            chart->SetPage(pages.back().get());
        }
        // A call without select leaves the earlier choice alone, so the order in which charts are
        // shown does not decide which one ends up selected.
        if (select) selected = chart;
    }
    void CloseView() override { closed = true; }
    // Owns the pages. The charts hold raw pointers to them, which stay good while the vector grows
    // because only the unique_ptrs move.
    std::vector<std::unique_ptr<RecordingPage>> pages;
    CStatusTable* selected = nullptr;
    bool closed = false;
};

std::vector<int> Numbers(const CStatusTabMrg& list) {
    std::vector<int> out;
    for (int i = 0; i < list.GetCount(); ++i) out.push_back(list.GetTable(i)->GetNumber());
    return out;
}

TEST(StatusTabMrg, NewProjectHasChartZero) {
    CStatusTabMrg list(nullptr);
    list.Reset();
    ASSERT_EQ(1, list.GetCount());
    EXPECT_EQ(wxString("CHT0(CHT0)"), list.GetTable(0)->GetCaption());
    // The name replaces only the part before the parentheses; the number inside them still
    // identifies the chart.
    list.GetTable(0)->SetName("Pumps");
    EXPECT_EQ(wxString("Pumps(CHT0)"), list.GetTable(0)->GetCaption());
}

TEST(StatusTabMrg, FreedNumbersAreReusedInOrder) {
    struct Case {
        const char* what;
        std::vector<int> deleteNumbers;  // after three new charts (0..3 in all)
        // The lowest free number, not the count: with 1 and 2 deleted, 0 and 3 remain, the new
        // chart becomes 1 and is placed between them.
        int expectedNew;
        std::vector<int> expectedOrder;
    };
    const Case cases[] = {
        {"gap in the middle", {1}, 1, {0, 1, 2, 3}},
        {"gap at the start", {0}, 0, {0, 1, 2, 3}},
        {"two gaps take the lower", {1, 2}, 1, {0, 1, 3}},
        {"no gap appends", {}, 4, {0, 1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CStatusTabMrg list(nullptr);
        list.Reset();
        for (int i = 0; i < 3; ++i) list.NewTable();
        for (int n : c.deleteNumbers)
            for (int i = 0; i < list.GetCount(); ++i)
                if (list.GetTable(i)->GetNumber() == n) {
                    // Deleting shifts the later charts down, so the search stops here and does not
                    // go on with a stale index.
                    list.DeleteTable(list.GetTable(i));
                    break;
                }
        CStatusTable* fresh = list.NewTable();
        EXPECT_EQ(c.expectedNew, fresh->GetNumber());
        EXPECT_EQ(c.expectedOrder, Numbers(list));
        EXPECT_EQ(wxString::Format("CHT%d(CHT%d)", c.expectedNew, c.expectedNew), fresh->GetCaption());
    }
}

TEST(StatusTabMrg, ShowAllGivesEveryChartAPageAndSelectsOne) {
    // Locals are destroyed in reverse order, so the views have to be declared before the list
    // whose charts point at their pages.
    RecordingViews views;  // outlives the list, as the window's pages do
    CStatusTabMrg list(nullptr);
    list.SetViews(&views);
    list.Reset();
    CStatusTable* second = list.NewTable();
    list.ShowAll(second);
    EXPECT_EQ(2u, views.pages.size());
    EXPECT_EQ(second, views.selected);
    list.ShowAll(list.GetTable(0));
    EXPECT_EQ(2u, views.pages.size());  // shown charts keep their pages
    EXPECT_EQ(list.GetTable(0), views.selected);
}

TEST(StatusTabMrg, DeletingAChartClosesItsPage) {
    RecordingViews views;  // outlives the list, as the window's pages do
    CStatusTabMrg list(nullptr);
    list.SetViews(&views);
    list.Reset();
    CStatusTable* chart = list.NewTable();
    list.ShowAll(chart);
    // ShowAll visits the charts in list order, so the second chart has the second page. The page
    // belongs to the views and outlives the chart.
    RecordingPage* page = views.pages[1].get();
    list.DeleteTable(chart);
    EXPECT_TRUE(page->closeRequested);
    // The page must let go of its chart, or it would keep a pointer to a deleted object.
    EXPECT_EQ(nullptr, page->chart);
    EXPECT_EQ(-1, list.IndexOf(chart));
    EXPECT_EQ(1, list.GetCount());

    // Made with this list as its argument but never added to it, so membership has to decide. The
    // chart lives on the stack, and freeing it would be an error.
    CStatusTable foreign(&list, 9);
    list.DeleteTable(&foreign);  // not in the list: nothing
    EXPECT_EQ(1, list.GetCount());
}

TEST(StatusTabMrg, ClearUnbindsPagesAndClosesTheWindow) {
    RecordingViews views;  // outlives the list, as the window's pages do
    CStatusTabMrg list(nullptr);
    list.SetViews(&views);
    list.Reset();
    list.ShowAll(list.GetTable(0));
    list.Clear();
    EXPECT_TRUE(views.closed);
    EXPECT_EQ(nullptr, views.pages[0]->chart);
    EXPECT_EQ(0, list.GetCount());
    // Numbering starts again at 0 after Clear; nothing is carried over from the charts that were
    // removed.
    list.Reset();
    EXPECT_EQ((std::vector<int>{0}), Numbers(list));
}

TEST(StatusTabMrg, ChartWithoutPageIgnoresPageCalls) {
    CStatusTabMrg list(nullptr);
    list.Reset();
    CStatusTable* chart = list.GetTable(0);
    // Neither call may assume a page or a window: this list was given no views, and the chart was
    // never shown.
    chart->DetachPage();
    chart->ClosePage();
    chart->Show(true);  // no window: nothing
    EXPECT_EQ(nullptr, chart->GetPage());
}

}  // namespace
