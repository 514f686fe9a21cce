// Public data area and data centre tables.
#include "cfgtool/functions/public_tables.h"

#include "base/gbk_chars.h"
#include "base/text.h"

#include <wx/log.h>
#include <wx/translation.h>

#include <algorithm>
#include <cstring>

namespace {
// The position in the table is the code kept in DataAreaRow::format, so "int_16" is 3; reordering
// the names changes what stored codes mean.
const char* const kFormats[kDataFormats] = {"uint_8", "int_8", "uint_16", "int_16", "uint_32", "int_32", "float"};
// Code 0, "<None>", is also what the setters store for a name or number outside the table.
const char* const kMemoryTypes[kDataAreaMemoryTypes] = {"<None>", "IB", "QB", "MB", "VB", "AIW", "AQW", "TIM", "CNT"};

// The comparison is exact and case-sensitive: "VB" gives 4, "vb" gives -1.
int FindName(const char* const* names, int count, const wxString& text) {
    for (int i = 0; i < count; ++i)
        if (text == names[i]) return i;
    return -1;
}
}  // namespace

const char* DataAreaFormatName(int index) { return index >= 0 && index < kDataFormats ? kFormats[index] : nullptr; }
const char* DataAreaMemoryTypeName(int index) {
    return index >= 0 && index < kDataAreaMemoryTypes ? kMemoryTypes[index] : nullptr;
}

wxString DataAreaTable::ColumnLabel(int col) {
    static const char* const labels[kDataAreaCols] = {wxTRANSLATE("mtype"),    wxTRANSLATE("offset"),
                                                      wxTRANSLATE("Quantity"), wxTRANSLATE("format"),
                                                      wxTRANSLATE("bytes"),    wxTRANSLATE("cross")};
    return col >= 0 && col < kDataAreaCols ? wxString(labels[col]) : wxString();
}

wxString DataAreaTable::ColumnType(int col) {
    // wxGrid hands the part after the colon to the string type as its parameter, here a length
    // limit of 80.
    if (col == 0 || col == 3) return wxString::Format("%s:80", "string");
    if (col == 1 || col == 2 || col == 4) return "long";
    return "string";
}

const DataAreaRow& DataAreaTable::Row(int row) const {
    // The static row gives the returned reference something lasting to point to. A row outside the
    // table therefore reads as zeros: its Text() is "<None>" in column 0 and "0" in column 1.
    static const DataAreaRow blank;
    return Valid(row) ? rows_[row] : blank;
}

wxString DataAreaTable::Text(int row, int col) const {
    const DataAreaRow& r = Row(row);
    switch (col) {
    // The lookup is tested for null before it becomes a wxString; the first name stands in for a
    // code past the table.
    case 0: return DataAreaMemoryTypeName(r.memoryType) ? DataAreaMemoryTypeName(r.memoryType) : kMemoryTypes[0];
    case 1: return wxString::Format("%d", r.offset);
    case 2: return wxString::Format("%d", r.quantity);
    case 3: return DataAreaFormatName(r.format) ? DataAreaFormatName(r.format) : kFormats[0];
    case 4: return wxString::Format("%d", r.bytes);
    default: return wxString();
    }
}

// The choice columns 0 and 3 come out as codes here, where Text() gives their names.
long DataAreaTable::Number(int row, int col) const {
    const DataAreaRow& r = Row(row);
    switch (col) {
    case 0: return r.memoryType;
    case 1: return r.offset;
    case 2: return r.quantity;
    case 3: return r.format;
    case 4: return r.bytes;
    default: return -1;
    }
}

bool DataAreaTable::SetText(int row, int col, const wxString& text) {
    if (!Valid(row) || (col != 0 && col != 3)) return false;
    if (col == 0) {
        const int i = FindName(kMemoryTypes, kDataAreaMemoryTypes, text);
        if (i < 0) wxLogWarning("Invalid da_mType value '%s'.", text);
        // A missing name arrives as -1 and is raised to 0, so the old choice is replaced and the
        // call still returns true.
        rows_[row].memoryType = static_cast<uint8_t>(std::max(0, i));
    } else {
        const int i = FindName(kFormats, kDataFormats, text);
        if (i < 0) wxLogWarning("Invalid data_fmt value '%s'.", text);
        rows_[row].format = static_cast<uint8_t>(std::max(0, i));
    }
    return true;
}

// Choices past their table become 0, while offset and quantity wrap: 65537 is stored as 1. Column
// 4 can be read but not set, so it returns false.
bool DataAreaTable::SetNumber(int row, int col, long value) {
    if (!Valid(row)) return false;
    switch (col) {
    case 0: rows_[row].memoryType = static_cast<uint8_t>(value >= 0 && value < kDataAreaMemoryTypes ? value : 0); return true;
    case 1: rows_[row].offset = static_cast<uint16_t>(value & 0xFFFF); return true;
    case 2: rows_[row].quantity = static_cast<uint16_t>(value & 0xFFFF); return true;
    case 3: rows_[row].format = static_cast<uint8_t>(value >= 0 && value < kDataFormats ? value : 0); return true;
    default: return false;
    }
}

DataCenterTable::DataCenterTable() {
    std::memset(address_, 0, sizeof address_);
    // Filling by bytes works because the flags are uint8_t; each row starts with the value 1.
    std::memset(ok_, 1, sizeof ok_);
}

wxString DataCenterTable::ColumnLabel(int col) {
    static const char* const labels[kDataCenterCols] = {wxTRANSLATE("format"), wxTRANSLATE("ip/dns"), "OK",
                                                        wxTRANSLATE("cross")};
    return col >= 0 && col < kDataCenterCols ? wxString(labels[col]) : wxString();
}

wxString DataCenterTable::ColumnType(int col) {
    if (col == 1) return wxString::Format("%s:64", "string");
    if (col == 2) return "bool";
    return "string";
}

wxString DataCenterTable::Text(int row, int col) const {
    if (!Valid(row)) return wxString();
    // Rows 0 to 7 are static addresses and rows 8 to 11 are names; later rows were already turned
    // away by Valid().
    if (col == 0) return wxGetTranslation(row < kDataCenterStatic ? "static ip" : "dns name");
    if (col == 1) {
        // An address of exactly 64 bytes has no terminating NUL, so the length must be bounded.
        const size_t n = strnlen(address_[row], kDataCenterAddress);
        return FromGbk(address_[row], n);
    }
    return wxString();
}

bool DataCenterTable::Ok(int row) const { return Valid(row) && ok_[row] != 0; }

bool DataCenterTable::SetText(int row, int col, const wxString& text) {
    if (!Valid(row) || col != 1) return false;
    // This check comes before the row is touched, which is what lets a refused text leave the old
    // address whole.
    const wxString lacking = GbkUnstorableChars(text);
    if (!lacking.empty()) {  // stored, they would turn into '?'
        wxLogWarning(
            wxGetTranslation("The device cannot store these characters: %s; the address was kept as it was."),
            lacking);
        return false;
    }
    // The cut may give fewer than 64 bytes: 63 ASCII characters followed by a two-byte one yield
    // 63.
    const std::string bytes = ToGbkCut(text, kDataCenterAddress);
    // Clearing the whole field first keeps the tail of a longer old address from showing after a
    // shorter new one.
    std::memset(address_[row], 0, kDataCenterAddress);
    std::memcpy(address_[row], bytes.data(), bytes.size());
    return true;
}
