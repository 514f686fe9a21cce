// The SD data-log format's time-stamp kinds, names and sizes of the shared memory-type and
// data-type tables, the seven value decoders and the time-stamp text. Shared by the reader, the
// viewer and the export.
#pragma once

#include "cfgtool/dlog_tables.h"

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <string>

enum DlogStampKind { kDlogStampNone = 0, kDlogStampDateTime = 1, kDlogStampDateTimeMs = 2 };
constexpr int kDlogStampKindCount = 3;

inline bool IsDlogStampKind(int kind) { return kind >= 0 && kind < kDlogStampKindCount; }

// "uint_8" … "float"; empty for a code outside the table.
wxString DlogDataTypeName(int code);
// Bytes of one value; 0 for a code outside the table.
int DlogDataTypeSize(int code);
// "IB" … "const"; "err" for a code outside the table.
wxString DlogMemoryTypeName(int code);
// "<None>", "YYMMDD-HHMMSS", "YYMMSS-HHMMSS-ms"; empty for a kind outside the table.
wxString DlogStampKindName(int kind);
// Bytes of a record's time stamp (0, 6 or 8); 0 for a kind outside the table.
int DlogStampSize(int kind);

// One decoder per data type: stores one 32-bit cell (an integer, or the bits of the float) and
// returns the bytes consumed. The caller guarantees the bytes are there.
using DlogDecoder = int (*)(const uint8_t* p, uint32_t* cell);
extern const DlogDecoder kDecodeDlogValue[kDlogDataTypeCount];

// Decodes one value of a data type; 0 (cell untouched) for a code outside the table.
inline int DecodeDlogValue(int type, const uint8_t* p, uint32_t* cell) {
    return IsDlogDataType(type) ? kDecodeDlogValue[type](p, cell) : 0;
}

// A decoded cell as a number: unsigned for the uint types, signed for the int types, the float's
// value for float; 0 for a code outside the table.
double DlogCellToDouble(int type, uint32_t cell);

// Appends the time-stamp text of the record at rec (with its line feed) and converts the
// record's time-stamp bytes from BCD to binary in place, so a record is formatted once.
// Returns the time-stamp size of the kind (the first value follows it); 0 and nothing appended
// for a kind outside the table.
int FormatDlogTimeStamp(std::string* text, uint8_t* rec, int kind);
int FormatDlogTimeStamp(wxString* text, uint8_t* rec, int kind);
