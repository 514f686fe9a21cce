// The symbol table grid's editing rules without the grid: what Copy puts on the clipboard, what
// Paste writes where, what Delete removes and empties, and which keys the grid takes itself. The
// grid describes its selection; the rules answer with texts and cell lists.
#pragma once

#include "model/symbol_grid_table.h"

#include <wx/string.h>

#include <functional>
#include <vector>

struct GridCell {
    int row = -1;
    int col = -1;
    bool operator==(const GridCell& other) const { return row == other.row && col == other.col; }
};

struct GridBlock {
    GridCell topLeft;
    GridCell bottomRight;
};

// The grid's selection as its owner reads it.
struct SymbolGridSelection {
    int rowCount = 0;
    GridCell cursor;
    bool cellSelectionMode = true;
    std::vector<GridCell> cells;    // individually selected cells
    std::vector<GridBlock> blocks;  // selected blocks, in the order the grid keeps them
    // Whether a cell is in the selection (whole rows and columns included).
    std::function<bool(int row, int col)> isSelected;
    // Whether the grid has any selection at all.
    bool hasSelection = false;
};

using CellText = std::function<wxString(int row, int col)>;

// Columns of the symbol grid: two picture columns, then address, symbol and comment.
constexpr int kSymbolAddressColumn = 2;
constexpr int kSymbolLastColumn = 4;
// A table whose last row was deleted gets this many empty rows.
constexpr int kSymbolRowsAfterDeletingAll = 4;

// The clipboard text of Copy: whole rows as "address\tsymbol\tcomment\r\n" in row order; else the
// selected cells; with no selection the cursor cell's text and "\r\n". May be empty.
wxString BuildSymbolCopyText(const SymbolGridSelection& selection, const CellText& value);

struct SymbolCellWrite {
    int row;
    int col;
    wxString text;
};

struct SymbolPastePlan {
    int rowsToAppend = 0;
    std::vector<SymbolCellWrite> writes;
};

// Lines at every CR or LF, empty lines skipped.
std::vector<wxString> SplitClipboardLines(const wxString& text);
// Fields at every tab, empty ones kept (a trailing tab gives an empty last field).
std::vector<wxString> SplitClipboardFields(const wxString& line);
// Paste at the cursor: one line per row from the cursor row, fields from the cursor column up
// to the comment column; rows missing at the end are appended. Nothing from a picture column or
// without a cursor.
SymbolPastePlan PlanSymbolPaste(const wxString& text, const GridCell& cursor, int rowCount);

// Whether the table's project takes the whole paste (its new rows, the bytes of its texts and their
// characters); otherwise the user is told the limit it would pass or the characters it cannot hold,
// and nothing may be written.
bool SymbolPasteFits(const SymbolPastePlan& plan, const CSymbolGridTable& table);

struct SymbolDeletePlan {
    std::vector<int> rowsToDelete;       // highest first, so each index is still valid
    std::vector<GridCell> cellsToEmpty;  // in the order they are emptied
};

// Delete of the selection: rows whose first cell is selected go; when none, every selected cell
// is emptied; with no selection the cursor cell is emptied.
SymbolDeletePlan PlanSymbolDelete(const SymbolGridSelection& selection);

// What the grid does with a key before its own handling.
enum class SymbolKeyAction { PassOn, DeleteSelection, ClearSelection, GoToFirstCell, GoToLastCell };
SymbolKeyAction ClassifySymbolKey(int keyCode, bool ctrl, bool hasSelection);
