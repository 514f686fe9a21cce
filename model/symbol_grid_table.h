// One symbol table as a five-column grid model (marker, not-in-use, address, symbol, comment).
// The symbol view wraps it in its grid table; row changes are reported to a listener.
#pragma once

#include "model/symbol_table.h"

// The grid that shows the table, told about row changes while attached.
class ISymbolGridListener {
public:
    virtual ~ISymbolGridListener() = default;
    virtual void RowsInserted(int position, int count) = 0;
    virtual void RowsAppended(int count) = 0;
    virtual void RowsDeleted(int position, int count) = 0;
};

class CSymbolGridTable {
public:
    explicit CSymbolGridTable(CSymbolTable* table) : table_(table) {}

    void SetListener(ISymbolGridListener* listener) { listener_ = listener; }
    CSymbolTable* GetTable() const { return table_; }

    int GetNumberRows() const;
    int GetNumberCols() const { return 5; }
    bool IsEmptyCell(int, int) const { return false; }
    wxString GetValue(int row, int col) const;
    // Trimmed; the address is upper-cased; a change marks the project modified. The system
    // table ignores edits; a text that would take the project past its payload limit, or that
    // holds characters the project file cannot hold, is not stored (the user is told).
    void SetValue(int row, int col, const wxString& text);
    // The payload bytes SetValue(row, col, text) would add (negative when it frees some); a row
    // past the last counts as a new empty one.
    int64_t GrowthOf(int row, int col, const wxString& text) const;
    // Whether the project takes `rows` more symbols and `bytes` more payload; otherwise the user
    // is told the limit it would pass; false.
    bool RoomFor(int64_t rows, int64_t bytes) const;
    bool CanGetValueAs(int row, int col, const wxString& type) const;
    bool GetValueAsBool(int row, int col) const;
    // Inserts before an existing row (row 0 of an empty table); false past the last row. Both
    // refuse (false, the user told which limit) rows the project has no room for.
    bool InsertRows(int position, int count);
    bool AppendRows(int count);
    // Deletes up to count rows from an existing row and reports the rows actually deleted.
    bool DeleteRows(int position, int count);
    wxString GetColLabelValue(int col) const;

private:
    CSymbol* At(int row) const;

    CSymbolTable* table_;
    ISymbolGridListener* listener_ = nullptr;
};
