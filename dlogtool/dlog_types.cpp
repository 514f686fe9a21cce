// Tables of the SD data-log format, the value decoders and the time-stamp text.
#include "dlogtool/dlog_types.h"

#include "base/byte_order.h"

#include <cstdio>
#include <cstring>

namespace {

struct StampRow {
    const char* name;
    int size;
};
// Indexed by stamp kind. The size is the number of bytes the stamp takes at the start of each
// record, and both the record size and the position of the first value depend on it.
const StampRow kStamps[kDlogStampKindCount] = {
    {"<None>", 0}, {"YYMMDD-HHMMSS", 6}, {"YYMMSS-HHMMSS-ms", 8}};

int DecodeU8(const uint8_t* p, uint32_t* cell) {
    *cell = p[0];
    return 1;
}
// Widens with the sign: byte 0xFE becomes cell 0xFFFFFFFE, which DlogCellToDouble turns back into
// -2.
int DecodeI8(const uint8_t* p, uint32_t* cell) {
    *cell = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(p[0])));
    return 1;
}
int DecodeU16(const uint8_t* p, uint32_t* cell) {
    *cell = GetU16LE(p);
    return 2;
}
// The cast to int16_t must come before the widening, or 0xFFFE would become 65534 instead of -2.
int DecodeI16(const uint8_t* p, uint32_t* cell) {
    *cell = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(GetU16LE(p))));
    return 2;
}
int Decode32(const uint8_t* p, uint32_t* cell) {
    *cell = GetU32LE(p);
    return 4;
}

// One byte holds two decimal digits: 0x25 gives 25. The digits are not checked, but even 0xFF
// gives 165, which still fits a byte.
int FromBcd(uint8_t b) { return (b >> 4) * 10 + (b & 0x0F); }

}  // namespace

// The float keeps its bit pattern in the cell, so it decodes like the 32-bit integers.
const DlogDecoder kDecodeDlogValue[kDlogDataTypeCount] = {DecodeU8,  DecodeI8, DecodeU16, DecodeI16,
                                                          Decode32, Decode32, Decode32};

wxString DlogDataTypeName(int code) {
    return IsDlogDataType(code) ? wxString(DlogDataFormatNames[code]) : wxString();
}

// An unknown code gives 0, the same as a type without bytes, so callers that need the difference
// test IsDlogDataType first.
int DlogDataTypeSize(int code) { return IsDlogDataType(code) ? DlogDataFormatSizes[code] : 0; }

wxString DlogMemoryTypeName(int code) {
    return IsDlogMemoryType(code) ? wxString(DlogMemoryTypeNames[code]) : wxString("err");
}

wxString DlogStampKindName(int kind) {
    return IsDlogStampKind(kind) ? wxString(kStamps[kind].name) : wxString();
}

int DlogStampSize(int kind) { return IsDlogStampKind(kind) ? kStamps[kind].size : 0; }

// Counterpart of the decoders: type must be the one the cell was decoded with, since the cell
// itself does not record it.
double DlogCellToDouble(int type, uint32_t cell) {
    switch (type) {
        case kDlogUint8:
        case kDlogUint16:
        case kDlogUint32:
            return static_cast<double>(cell);
        case kDlogInt8:
        case kDlogInt16:
        case kDlogInt32:
            // Goes through int32_t to recover the sign; converted directly, 0xFFFFFFFE would give
            // 4294967294.
            return static_cast<double>(static_cast<int32_t>(cell));
        case kDlogFloat: {
            float f;
            // Copies the bit pattern instead of converting the number: 0x3F800000 becomes 1.0.
            std::memcpy(&f, &cell, sizeof f);
            return static_cast<double>(f);
        }
        default:
            return 0.0;
    }
}

// Converts the stamp in rec from BCD to binary in place and appends its text. A second call on the
// same bytes would convert them again: 0x25 becomes 25, which is 0x19, and then 19.
int FormatDlogTimeStamp(std::string* text, uint8_t* rec, int kind) {
    if (!IsDlogStampKind(kind)) return 0;
    if (kind > kDlogStampNone) {
        for (int i = 0; i < 6; ++i) rec[i] = static_cast<uint8_t>(FromBcd(rec[i]));
    }
    int ms = 0;
    // The tests with > rely on the order of the kinds: each later kind holds the fields of the one
    // before it and adds its own.
    if (kind > kDlogStampDateTime) {
        // Four BCD digits in a little-endian word: byte 7 holds thousands and hundreds.
        ms = FromBcd(rec[7]) * 100 + FromBcd(rec[6]);
        // Bytes 0x23 0x01 give 1 * 100 + 23 = 123, stored back as a binary word.
        PutU16LE(rec + 6, static_cast<uint16_t>(ms));
    }
    char buf[64];
    switch (kind) {
        case kDlogStampNone:
            // Even without a stamp the text gets its line end, as with the other kinds.
            text->append("\n");
            break;
        case kDlogStampDateTime:
            std::snprintf(buf, sizeof buf, "20%.2d-%.2d-%.2d %.2d:%.2d:%.2d\n", rec[0], rec[1], rec[2],
                          rec[3], rec[4], rec[5]);
            text->append(buf);
            break;
        default:
            std::snprintf(buf, sizeof buf, "20%.2d-%.2d-%.2d %.2d:%.2d:%.2d %.4d ms\n", rec[0], rec[1],
                          rec[2], rec[3], rec[4], rec[5], ms);
            text->append(buf);
            break;
    }
    return kStamps[kind].size;
}

// Appends to *text like the std::string form, and changes rec in the same way.
int FormatDlogTimeStamp(wxString* text, uint8_t* rec, int kind) {
    std::string s;
    int size = FormatDlogTimeStamp(&s, rec, kind);
    *text += wxString::FromAscii(s.c_str());
    return size;
}
