/*
 * Keeps the current row, the selection and the sort state of a list whose rows a subclass stores.
 * Deleting, clearing and sorting go through virtual hooks, and the cursor is reset after them
 * because the old indexes would name other rows. DeleteRows relies on SetSelection to turn the
 * stored selection into the ascending, distinct, valid indexes that RemoveRowsAt requires.
 */
#include "cfgtool/report_list_model.h"

void ReportListModel::SetCurrent(long row) {
    current_ = row >= 0 && static_cast<size_t>(row) < RowCount() ? static_cast<int>(row) : -1;
}

void ReportListModel::SetSelection(std::vector<size_t> rows) {
    const size_t count = RowCount();
    // Sorting comes before unique, which drops only adjacent duplicates: with 4 rows, {3, 1, 9, 3}
    // ends as {1, 3}.
    rows.erase(std::remove_if(rows.begin(), rows.end(), [count](size_t r) { return r >= count; }), rows.end());
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    selection_ = std::move(rows);
}

bool ReportListModel::IsEnabled(ListEnable rule) const {
    switch (rule) {
    case ListEnable::kAlways: return true;
    case ListEnable::kHasCurrent: return Current() >= 0;
    case ListEnable::kNotEmpty: return RowCount() > 0;
    case ListEnable::kCanAdd: return CanAdd();
    }
    return false;
}

// The result points into *storage, so it is valid only while the caller keeps that vector
// unchanged.
const ListMenuItem* ReportListModel::FindMenuItem(int id, std::vector<ListMenuItem>* storage) const {
    *storage = MenuItems();
    for (const ListMenuItem& item : *storage)
        if (item.command != ListCommand::kSeparator && item.id == id) return &item;
    return nullptr;
}

bool ReportListModel::DeleteRows() {
    const int current = Current();
    if (current < 0) return false;
    std::vector<size_t> doomed;
    if (deleteScope_ == DeleteScope::kCurrent) {
        doomed.push_back(static_cast<size_t>(current));
    } else {
        SetSelection(selection_);  // drop what no longer names a row
        doomed = selection_;
    }
    if (doomed.empty()) return false;
    RemoveRowsAt(doomed);
    ResetCursor();
    return true;
}

bool ReportListModel::ClearAll() {
    const bool had = RowCount() > 0;
    RemoveAllRows();
    ResetCursor();
    return had;
}

bool ReportListModel::ClickColumn(size_t column) {
    if (!CanSortColumn(column)) return false;
    if (sortColumn_ == static_cast<int>(column))
        ascending_ = !ascending_;
    else
        sortColumn_ = static_cast<int>(column);
    SortRows(column, ascending_);
    ResetCursor();
    return true;
}
