/*
 * Turns a description of the grid's selection into plain results: a copy text, a list of cell
 * writes, or lists of rows to delete and cells to empty. Copy and Delete both look for whole rows
 * first and turn to cells and blocks only when there are none. A paste is planned first and can
 * then be measured against the table by SymbolPasteFits before anything is written. Nothing here
 * changes the grid or the table.
 */
#include "monitor/symbol_clipboard.h"

#include "model/gbk_text.h"

#include <wx/defs.h>

#include <algorithm>

namespace {

bool HasIndividualCells(const SymbolGridSelection& s) { return !s.cells.empty(); }

bool IsSelected(const SymbolGridSelection& s, int row, int col) { return s.isSelected && s.isSelected(row, col); }

// A row counts as selected when its cell in column 0 is, so a block that starts in column 0 also
// takes its rows whole. The rows come out in ascending order.
std::vector<int> SelectedRows(const SymbolGridSelection& s) {
    std::vector<int> rows;
    for (int r = 0; r < s.rowCount; ++r)
        if (IsSelected(s, r, 0)) rows.push_back(r);
    return rows;
}

}  // namespace

wxString BuildSymbolCopyText(const SymbolGridSelection& s, const CellText& value) {
    const auto cursorLine = [&]() { return value(s.cursor.row, s.cursor.col) + "\r\n"; };
    if (!s.hasSelection) return cursorLine();
    wxString text;
    const std::vector<int> rows = SelectedRows(s);
    for (int r : rows) text += wxString::Format("%s\t%s\t%s\r\n", value(r, 2), value(r, 3), value(r, 4));
    // Whole rows win: when there is one, cells and blocks selected elsewhere are left out.
    if (!rows.empty()) return text;
    for (size_t i = 0; i < s.cells.size(); ++i) text = cursorLine();
    if (s.cellSelectionMode && HasIndividualCells(s)) text = cursorLine();
    for (auto it = s.blocks.rbegin(); it != s.blocks.rend(); ++it) {
        const GridBlock& b = *it;
        if (b.topLeft == b.bottomRight) {
            text = cursorLine();
            continue;
        }
        // A block from (1,2) to (2,3) gives two lines of two fields, with a tab between the fields
        // and CR LF after the last.
        for (int r = b.topLeft.row; r <= b.bottomRight.row; ++r)
            for (int c = b.topLeft.col; c <= b.bottomRight.col; ++c)
                text += value(r, c) + (c == b.bottomRight.col ? wxString("\r\n") : wxString("\t"));
    }
    return text;
}

std::vector<wxString> SplitClipboardLines(const wxString& text) {
    std::vector<wxString> lines;
    wxString line;
    for (wxUniChar ch : text) {
        // In CR LF the CR ends the line and the LF then finds nothing to add, so the pair counts
        // once. Blank lines drop out the same way: "a\r\n\r\nb" gives a and b.
        if (ch == '\r' || ch == '\n') {
            if (!line.empty()) lines.push_back(line);
            line.clear();
        } else {
            line += ch;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

std::vector<wxString> SplitClipboardFields(const wxString& line) {
    std::vector<wxString> fields(1);
    for (wxUniChar ch : line) {
        if (ch == '\t')
            fields.emplace_back();
        else
            fields.back() += ch;
    }
    return fields;
}

SymbolPastePlan PlanSymbolPaste(const wxString& text, const GridCell& cursor, int rowCount) {
    SymbolPastePlan plan;
    if (cursor.row < 0 || cursor.col < kSymbolAddressColumn || cursor.col > kSymbolLastColumn) return plan;
    const std::vector<wxString> lines = SplitClipboardLines(text);
    // With 7 rows, a cursor on row 5 and 4 lines, needed is 9, so 2 rows are appended. The writes
    // then go to rows 5 to 8, which is why appending has to come before writing.
    const int needed = cursor.row + static_cast<int>(lines.size());
    if (needed > rowCount) plan.rowsToAppend = needed - std::max(rowCount, 0);
    int row = cursor.row;
    for (const wxString& line : lines) {
        int col = cursor.col;
        for (const wxString& field : SplitClipboardFields(line)) {
            // From column 3 two fields fit and a third is dropped.
            if (col > kSymbolLastColumn) break;
            plan.writes.push_back({row, col++, field});
        }
        ++row;
    }
    return plan;
}

bool SymbolPasteFits(const SymbolPastePlan& plan, const CSymbolGridTable& table) {
    // One message for the whole paste, not one per cell.
    wxString pasted;
    for (const SymbolCellWrite& w : plan.writes) pasted += w.text;
    if (!CheckStorableText(pasted)) return false;
    // Each new row costs the size of an empty symbol before its texts are counted. The cast makes
    // the product 64-bit.
    int64_t bytes = plan.rowsToAppend * static_cast<int64_t>(CSymbol().StreamSize());
    for (const SymbolCellWrite& w : plan.writes) bytes += table.GrowthOf(w.row, w.col, w.text);
    return table.RoomFor(plan.rowsToAppend, bytes);
}

SymbolDeletePlan PlanSymbolDelete(const SymbolGridSelection& s) {
    SymbolDeletePlan plan;
    if (!s.hasSelection) {
        plan.cellsToEmpty.push_back(s.cursor);
        return plan;
    }
    plan.rowsToDelete = SelectedRows(s);
    std::reverse(plan.rowsToDelete.begin(), plan.rowsToDelete.end());
    if (!plan.rowsToDelete.empty()) return plan;
    for (const GridCell& cell : s.cells) plan.cellsToEmpty.push_back(cell);
    if (s.cellSelectionMode && HasIndividualCells(s)) plan.cellsToEmpty.push_back(s.cursor);
    for (auto it = s.blocks.rbegin(); it != s.blocks.rend(); ++it) {
        const GridBlock& b = *it;
        if (b.topLeft == b.bottomRight) {
            plan.cellsToEmpty.push_back(s.cursor);
            continue;
        }
        for (int r = b.topLeft.row; r <= b.bottomRight.row; ++r)
            for (int c = b.topLeft.col; c <= b.bottomRight.col; ++c) plan.cellsToEmpty.push_back({r, c});
    }
    return plan;
}

SymbolKeyAction ClassifySymbolKey(int keyCode, bool ctrl, bool hasSelection) {
    // Delete is taken only with a selection; without one the key goes on to the grid, as do Home
    // and End without Ctrl.
    switch (keyCode) {
    case WXK_DELETE:
    case WXK_NUMPAD_DELETE: return hasSelection ? SymbolKeyAction::DeleteSelection : SymbolKeyAction::PassOn;
    case WXK_ESCAPE: return SymbolKeyAction::ClearSelection;
    case WXK_HOME:
    case WXK_NUMPAD_HOME: return ctrl ? SymbolKeyAction::GoToFirstCell : SymbolKeyAction::PassOn;
    case WXK_END:
    case WXK_NUMPAD_END: return ctrl ? SymbolKeyAction::GoToLastCell : SymbolKeyAction::PassOn;
    default: return SymbolKeyAction::PassOn;
    }
}
