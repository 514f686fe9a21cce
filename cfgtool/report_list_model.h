// The rows behind a report list of the settings pages: column texts, the current row, the
// selection, the context menu's items with their enable rules, deleting and sorting. The window
// (ReportListCtrl) only mirrors it; the editor dialogs that add and change rows are the window's.
// The current row is always a valid row or -1: every change of the rows resets or checks it.
#pragma once

#include <wx/string.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <vector>

// What a context-menu item does when chosen.
enum class ListCommand {
    kNone,       // shown, does nothing
    kAdd,        // editor on a new row, appended on OK
    kInsert,     // editor on a new row, inserted before the current row on OK
    kEdit,       // editor on a copy of the current row
    kDelete,     // delete (see ReportListModel::DeleteRows)
    kClearAll,   // remove every row
    kCustom,     // handled by the list window itself
    kSeparator,
};

// When a context-menu item is enabled.
enum class ListEnable {
    kAlways,
    kHasCurrent,  // a current row exists
    kNotEmpty,    // the list holds a row
    kCanAdd,      // ReportListModel::CanAdd
};

struct ListMenuItem {
    int id = 0;
    wxString text;
    ListCommand command = ListCommand::kNone;
    ListEnable enable = ListEnable::kAlways;
};

class ReportListModel {
public:
    struct Column {
        wxString title;
        int widthInW;  // in widths of "W" in the list's font
    };
    // Which rows Delete removes: the selection (one selected row, or all of several), or only the
    // current row whatever is selected.
    enum class DeleteScope { kSelection, kCurrent };

    virtual ~ReportListModel() = default;

    virtual std::vector<Column> Columns() const = 0;
    virtual size_t RowCount() const = 0;
    virtual wxString CellText(size_t row, size_t column) const = 0;

    // The context menu in order; separators as kSeparator items.
    virtual std::vector<ListMenuItem> MenuItems() const = 0;
    // Room for one more row.
    virtual bool CanAdd() const { return false; }
    // Whether the editor may open on this row.
    virtual bool IsEditable(size_t row) const { return row < RowCount(); }
    // Whether F2 adds.
    virtual bool KeyAdds() const { return true; }

    // The current row, or -1.
    int Current() const { return current_ < static_cast<int>(RowCount()) ? current_ : -1; }
    // Any index that names no row makes "no current row".
    void SetCurrent(long row);
    // The selected rows (out-of-range indexes are dropped), ascending.
    void SetSelection(std::vector<size_t> rows);
    const std::vector<size_t>& Selection() const { return selection_; }

    bool IsEnabled(ListEnable rule) const;
    // Whether a menu item is enabled now; lists with rules of their own override it.
    virtual bool IsItemEnabled(const ListMenuItem& item) const { return IsEnabled(item.enable); }
    // The menu item of a command id, or null.
    const ListMenuItem* FindMenuItem(int id, std::vector<ListMenuItem>* storage) const;

    // Delete by the scope; nothing without a current row. True when rows went away. The
    // current row and the selection are reset afterwards.
    bool DeleteRows();
    // Remove every row; true when there was one.
    bool ClearAll();
    // A click on a column header: the column becomes the sorted one (a second click on it turns
    // the direction) and the rows are reordered. False when the column does not sort.
    bool ClickColumn(size_t column);
    int SortColumn() const { return sortColumn_; }
    bool SortAscending() const { return ascending_; }

protected:
    // Called after the rows were replaced from outside.
    void ResetCursor() {
        current_ = -1;
        selection_.clear();
    }
    void SetDeleteScope(DeleteScope scope) { deleteScope_ = scope; }

    // Remove the rows at the indexes (ascending, valid, distinct).
    virtual void RemoveRowsAt(const std::vector<size_t>& rows) = 0;
    virtual void RemoveAllRows() = 0;
    virtual bool CanSortColumn(size_t) const { return false; }
    virtual void SortRows(size_t /*column*/, bool /*ascending*/) {}

private:
    int current_ = -1;
    std::vector<size_t> selection_;
    int sortColumn_ = -1;
    bool ascending_ = true;
    DeleteScope deleteScope_ = DeleteScope::kSelection;
};

// A model over an ordered array of plain records that it owns.
template <class Row>
class VectorListModel : public ReportListModel {
public:
    const std::vector<Row>& Rows() const { return rows_; }
    size_t RowCount() const override { return rows_.size(); }
    const Row* RowAt(long i) const { return i >= 0 && static_cast<size_t>(i) < rows_.size() ? &rows_[i] : nullptr; }

    // Replaces every row (a load); no current row afterwards.
    void SetRows(std::vector<Row> rows) {
        rows_ = std::move(rows);
        ResetCursor();
    }
    void Append(const Row& row) { rows_.push_back(row); }
    // Inserts before the row at `at` (appends when `at` is past the end).
    void InsertAt(size_t at, const Row& row) { rows_.insert(rows_.begin() + static_cast<long>(std::min(at, rows_.size())), row); }
    // False when the index names no row.
    bool Replace(long i, const Row& row) {
        if (i < 0 || static_cast<size_t>(i) >= rows_.size()) return false;
        rows_[i] = row;
        return true;
    }

protected:
    void RemoveRowsAt(const std::vector<size_t>& rows) override {
        for (auto it = rows.rbegin(); it != rows.rend(); ++it)
            if (*it < rows_.size()) rows_.erase(rows_.begin() + static_cast<long>(*it));
    }
    void RemoveAllRows() override { rows_.clear(); }
    // Orders the rows by a key (stable, so equal keys keep their order).
    template <class Key>
    void SortBy(bool ascending, Key key) {
        std::stable_sort(rows_.begin(), rows_.end(), [&](const Row& a, const Row& b) {
            return ascending ? key(a) < key(b) : key(b) < key(a);
        });
    }

    std::vector<Row> rows_;
};
