// The report list's rows: current row, selection, delete scopes, clear, sorting and enable rules.
#include "cfgtool/report_list_model.h"

#include <gtest/gtest.h>

namespace {

// Rows of numbers; column 0 sorts, column 1 does not.
class Numbers : public VectorListModel<int> {
public:
    // The small default limit lets a test reach a full list with few rows; it affects CanAdd only.
    explicit Numbers(DeleteScope scope = DeleteScope::kSelection, size_t max = 5) : max_(max) {
        SetDeleteScope(scope);
    }
    std::vector<Column> Columns() const override { return {{"n", 5}, {"text", 10}}; }
    wxString CellText(size_t row, size_t col) const override {
        return col == 0 ? wxString::Format("%d", rows_[row]) : wxString("x");
    }
    // Each entry names the rule that enables it, so the model can judge a command by its state.
    // The separator has id 0, which lookups must not return as a command.
    std::vector<ListMenuItem> MenuItems() const override {
        return {{1, "Add", ListCommand::kAdd, ListEnable::kCanAdd},
                {2, "Edit", ListCommand::kEdit, ListEnable::kHasCurrent},
                {0, "", ListCommand::kSeparator, ListEnable::kAlways},
                {3, "Delete", ListCommand::kDelete, ListEnable::kHasCurrent},
                {4, "Clear", ListCommand::kClearAll, ListEnable::kNotEmpty}};
    }
    bool CanAdd() const override { return rows_.size() < max_; }

protected:
    bool CanSortColumn(size_t c) const override { return c == 0; }
    // The column is ignored because CanSortColumn admits only column 0.
    void SortRows(size_t, bool ascending) override {
        SortBy(ascending, [](int v) { return v; });
    }

private:
    size_t max_;
};

// Any index outside the rows becomes -1: with three rows 2 is kept, while 3 and -7 are not.
TEST(ReportListModel, CurrentRowNeverNamesAMissingRow) {
    Numbers m;
    m.SetRows({10, 20, 30});
    const struct {
        long set;
        int expect;
    } cases[] = {{0, 0}, {2, 2}, {3, -1}, {-1, -1}, {-7, -1}, {100000, -1}};
    for (const auto& c : cases) {
        m.SetCurrent(c.set);
        EXPECT_EQ(m.Current(), c.expect) << c.set;
    }
    // Rows replaced from outside (a load) drop the cursor.
    m.SetCurrent(2);
    m.SetRows({1});
    EXPECT_EQ(m.Current(), -1);
}

// Deleting needs both a current row and a selection, but the selection alone decides what goes.
// With four rows, selection {3, 9} removes row 3 and ignores 9.
TEST(ReportListModel, DeleteBySelectionScope) {
    const struct {
        const char* what;
        long current;
        std::vector<size_t> selected;
        bool changed;
        std::vector<int> left;
    } cases[] = {
        {"one selected row goes, not the current one", 0, {2}, true, {10, 20, 40}},
        {"several selected rows go", 1, {0, 1, 3}, true, {30}},
        {"no current row: nothing", -1, {1}, false, {10, 20, 30, 40}},
        {"nothing selected: nothing", 1, {}, false, {10, 20, 30, 40}},
        {"stale selection indexes are dropped", 0, {3, 9}, true, {10, 20, 30}},
    };
    for (const auto& c : cases) {
        Numbers m;
        m.SetRows({10, 20, 30, 40});
        m.SetCurrent(c.current);
        m.SetSelection(c.selected);
        EXPECT_EQ(m.DeleteRows(), c.changed) << c.what;
        EXPECT_EQ(m.Rows(), c.left) << c.what;
        // A delete also drops the current row when that row itself stayed: the first case removes
        // row 2 while row 0 was current.
        EXPECT_EQ(m.Current(), c.changed ? -1 : m.Current()) << c.what;
    }
}

// In this scope just the current row goes: 20 is removed although rows 0 and 2 are selected.
TEST(ReportListModel, DeleteCurrentScopeIgnoresTheSelection) {
    Numbers m(ReportListModel::DeleteScope::kCurrent);
    m.SetRows({10, 20, 30});
    m.SetCurrent(1);
    m.SetSelection({0, 2});
    EXPECT_TRUE(m.DeleteRows());
    EXPECT_EQ(m.Rows(), (std::vector<int>{10, 30}));
}

TEST(ReportListModel, StaleIndexAfterDeletingTheLastRow) {
    // Deleting the last row leaves no current row: Edit and Delete are disabled and do nothing.
    for (auto scope : {ReportListModel::DeleteScope::kSelection, ReportListModel::DeleteScope::kCurrent}) {
        Numbers m(scope);
        m.SetRows({10, 20, 30});
        m.SetCurrent(2);
        m.SetSelection({2});
        ASSERT_TRUE(m.DeleteRows());
        EXPECT_EQ(m.Current(), -1);
        EXPECT_FALSE(m.IsEnabled(ListEnable::kHasCurrent));
        // Two rows are left, so this selection points past the end. With no current row the delete
        // is refused in both scopes before it could matter.
        m.SetSelection({2});
        EXPECT_FALSE(m.DeleteRows());
        EXPECT_EQ(m.Rows(), (std::vector<int>{10, 20}));
    }
}

TEST(ReportListModel, SortTogglesOnTheSameColumnOnly) {
    Numbers m;
    m.SetRows({30, 10, 20});
    // The clicks run on one model, so each case starts from the order and direction the previous
    // one left. The click on column 1 in between is not remembered: the last click still counts as
    // a repeat on column 0 and turns descending into ascending.
    const struct {
        size_t column;
        bool sorts;
        std::vector<int> rows;
    } clicks[] = {
        {1, false, {30, 10, 20}},  // a column that does not sort changes nothing
        {0, true, {10, 20, 30}},   // first click: ascending as the flag stands
        {0, true, {30, 20, 10}},   // second click: the direction turns
        {1, false, {30, 20, 10}},
        {0, true, {10, 20, 30}},
    };
    for (const auto& c : clicks) {
        EXPECT_EQ(m.ClickColumn(c.column), c.sorts);
        EXPECT_EQ(m.Rows(), c.rows);
    }
}

TEST(ReportListModel, EnableRulesAndMenuLookup) {
    // With a limit of 2, adding is possible on the empty list and refused once both rows are set.
    Numbers m(ReportListModel::DeleteScope::kSelection, 2);
    EXPECT_TRUE(m.IsEnabled(ListEnable::kCanAdd));
    EXPECT_FALSE(m.IsEnabled(ListEnable::kNotEmpty));
    EXPECT_FALSE(m.IsEnabled(ListEnable::kHasCurrent));
    m.SetRows({1, 2});
    EXPECT_FALSE(m.IsEnabled(ListEnable::kCanAdd));
    EXPECT_TRUE(m.IsEnabled(ListEnable::kNotEmpty));
    std::vector<ListMenuItem> storage;
    ASSERT_NE(m.FindMenuItem(3, &storage), nullptr);
    EXPECT_EQ(m.FindMenuItem(3, &storage)->command, ListCommand::kDelete);
    EXPECT_EQ(m.FindMenuItem(0, &storage), nullptr);  // a separator is no command
    EXPECT_EQ(m.FindMenuItem(99, &storage), nullptr);
    EXPECT_TRUE(m.ClearAll());
    // The result tells whether anything was removed, so clearing an empty list returns false.
    EXPECT_FALSE(m.ClearAll());
}

// An insert position past the end is moved to the end, so 99 appends. Replacing is strict: with
// four rows only 0 to 3 are accepted, and a refused index leaves the rows as they were.
TEST(VectorListModel, InsertAndReplaceStayInRange) {
    Numbers m;
    m.SetRows({1, 2});
    m.InsertAt(0, 0);
    m.InsertAt(99, 3);
    EXPECT_EQ(m.Rows(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_TRUE(m.Replace(1, 7));
    EXPECT_FALSE(m.Replace(4, 8));
    EXPECT_FALSE(m.Replace(-1, 8));
    EXPECT_EQ(m.Rows(), (std::vector<int>{0, 7, 2, 3}));
    // The index just past the last row gives a null pointer, so callers must test the result
    // before using it.
    EXPECT_EQ(m.RowAt(4), nullptr);
}

}  // namespace
