// The SOE settings as the SOE pages edit them, apart from their grids: the digital points (one
// enable mask per channel byte), the analog channels with their two source areas and limits,
// and the reading of the SOE records the device collected.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <functional>

// ---- Digital inputs ---------------------------------------------------------------------------
enum { kSoeDiRecordSize = 12, kSoeDiRows = 12, kSoeDiCols = 11, kSoeNameChars = 15 };

// Channel names and enable masks of the digital SOE grid.
class SoeDiModel {
public:
    SoeDiModel();

    int RowCount() const { return rows_; }
    // Row count min(n, 12), then names from the machine's name groups (prefix + index, cut to
    // 15 characters); rows without a generated name keep their defaults.
    void SetChannels(int n, const wxString* prefixes, const int* counts, int groups);

    wxString Name(int row) const;
    uint8_t Mask(int row) const;
    void SetMask(int row, uint8_t mask);

    // Grid cells: column 0 name, 1 "selete all", 2 mask text, 3..10 bits 7..0.
    static wxString ColumnLabel(int col);
    static bool IsBoolColumn(int col) { return col == 1 || (col >= 3 && col <= 10); }
    wxString Text(int row, int col) const;
    bool Bool(int row, int col) const;
    // False (nothing changed) outside the grid or on a text column.
    bool SetBool(int row, int col, bool value);

    // Only the first RowCount() bytes are read; a store writes zeros after them.
    void Decode(const uint8_t* record);
    void Encode(uint8_t* record) const;

    // "1010-0101" for 0xA5.
    static wxString MaskText(uint8_t mask);

private:
    bool Valid(int row) const { return row >= 0 && row < rows_; }
    wxString names_[kSoeDiRows];
    uint8_t masks_[kSoeDiRows] = {};
    int rows_ = kSoeDiRows;
};

// ---- Analog inputs ----------------------------------------------------------------------------
enum { kSoeAiRecordSize = 144, kSoeAiRows = 32, kSoeAiCols = 6, kSoeAiAreas = 3 };

// One entry of the machine's analog data-area list.
struct SoeAiArea {
    wxString name;
    int unit = 0;
    int size = 0;
};

// Count, memory-type index and byte offset of the two source areas.
struct SoeAiAreaSettings {
    int countA = 0;
    int countB = 0;
    int typeA = 0;
    int typeB = 0;
    int offsetA = 0;
    int offsetB = 0;
};

class SoeAiModel {
public:
    SoeAiModel();

    // Areas from the machine description (at most 3; units below 1 count as 1).
    void SetAreas(const SoeAiArea* areas, int count);
    int AreaCount() const { return areaCount_; }
    const SoeAiArea& Area(int index) const;  // a blank area outside the list

    // Rows: min(n, 32).
    void SetRowCount(int n);
    int RowCount() const { return rows_; }
    int ChannelCount() const { return rows_; }

    // Offset maximum of an area type for count channels: size − unit × count, never below 0.
    int OffsetMax(int type, int count) const;
    // Names the rows from the settings (indexes outside the list give the default names).
    void SetChannelNames(const SoeAiAreaSettings& s);
    // Area B is usable while it has channels and area A has a source.
    static bool AreaBUsable(const SoeAiAreaSettings& s) { return s.countB != 0 && s.typeA != 0; }

    wxString Name(int row) const;
    bool HEnabled(int row) const;
    bool LEnabled(int row) const;
    long HValue(int row) const;
    long LValue(int row) const;
    // A row named "<None>" has no source and stores both enables off.
    bool HasSource(int row) const;

    // Grid cells: 0 name, 1 "ch en", 2 "H en", 3 "L en", 4 "H val", 5 "L val".
    static wxString ColumnLabel(int col);
    bool Bool(int row, int col) const;
    bool SetBool(int row, int col, bool value);
    long Long(int row, int col) const;  // −1 on other columns
    bool SetLong(int row, int col, long value);

    // Reads the record: counts and types are checked (count A within 1..n, a type outside the
    // area list reads as 0, offsets within their limits); returns the settings it shows.
    SoeAiAreaSettings Decode(const uint8_t* record);
    void Encode(const SoeAiAreaSettings& s, uint8_t* record) const;

private:
    struct Row {
        wxString name;
        bool h = false, l = false;
        int32_t hValue = 1000, lValue = 500;
    };
    bool Valid(int row) const { return row >= 0 && row < rows_; }
    Row rowsData_[kSoeAiRows];
    int rows_ = kSoeAiRows;
    SoeAiArea areas_[kSoeAiAreas];
    int areaCount_ = 0;
};

// ---- SOE records ------------------------------------------------------------------------------
enum { kSoeBlockRecords = 20, kSoeMaxBlocks = 0x10000 / kSoeBlockRecords + 1 };

// Reads one block from a record number into the buffer (bytes received in *length); false when
// the read failed.
using SoeBlockReader = std::function<bool(uint16_t start, uint8_t* buffer, size_t* length)>;

// Empties lines, then reads blocks from record 0 in steps of 20 while a block holds 20 records.
// The reading stops at a failed read, a short block, or when the 16-bit record numbers are used
// up, so a device that always answers 20 more ends too. Returns the number of lines.
int ReadAllSoeRecords(const SoeBlockReader& reader, wxArrayString& lines);
// The reader of the transfer layer.
SoeBlockReader DeviceSoeReader();

// The process-wide record lines the viewer shows, and the communication state list's lines.
wxArrayString& SoeRecordLines();
wxArrayString& CommStateLines();
