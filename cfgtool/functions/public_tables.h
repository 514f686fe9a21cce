// The tables of the public data areas and data centres pages: rows that live only while their
// page exists (nothing is loaded from or stored into the configuration image).
#pragma once

#include <wx/string.h>

#include <cstdint>

// ---- Public data areas ------------------------------------------------------------------------
enum { kDataAreaRows = 16, kDataAreaCols = 6, kDataFormats = 7, kDataAreaMemoryTypes = 9 };

struct DataAreaRow {
    uint8_t format = 0;      // 0..6
    uint8_t memoryType = 0;  // 0..8
    uint16_t offset = 0;
    uint16_t quantity = 0;
    uint16_t bytes = 0;
};

// "uint_8" … "float" and "<None>" … "CNT"; null outside their tables.
const char* DataAreaFormatName(int index);
const char* DataAreaMemoryTypeName(int index);

class DataAreaTable {
public:
    int RowCount() const { return kDataAreaRows; }
    static wxString ColumnLabel(int col);
    // Column type names as the grid asks for them ("string:80", "long", "string").
    static wxString ColumnType(int col);
    const DataAreaRow& Row(int row) const;

    wxString Text(int row, int col) const;
    long Number(int row, int col) const;  // −1 for the cross column
    // Columns 0 and 3 take a name (exact match; any other text stores 0 and logs a warning);
    // other columns ignore text. False when nothing could be taken.
    bool SetText(int row, int col, const wxString& text);
    // Columns 0 to 3 take a number (offset and quantity keep the low 16 bits; a memory type or
    // format past its table stores 0).
    bool SetNumber(int row, int col, long value);

private:
    bool Valid(int row) const { return row >= 0 && row < kDataAreaRows; }
    DataAreaRow rows_[kDataAreaRows];
};

// ---- Data centres -----------------------------------------------------------------------------
enum { kDataCenterRows = 16, kDataCenterStatic = 8, kDataCenterDns = 4, kDataCenterCols = 4, kDataCenterAddress = 64 };

class DataCenterTable {
public:
    DataCenterTable();
    int RowCount() const { return kDataCenterStatic + kDataCenterDns; }
    static wxString ColumnLabel(int col);
    static wxString ColumnType(int col);

    wxString Text(int row, int col) const;
    bool Ok(int row) const;
    // Only column 1 takes text: cut to 64 GBK bytes on a character boundary, NUL-padded. A text
    // with characters GBK cannot hold is refused (false), named in the log, and the row keeps its
    // address.
    bool SetText(int row, int col, const wxString& text);

private:
    bool Valid(int row) const { return row >= 0 && row < RowCount(); }
    char address_[kDataCenterRows][kDataCenterAddress];
    uint8_t ok_[kDataCenterRows];
};
