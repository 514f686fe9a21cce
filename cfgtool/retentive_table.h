// The retentive record's derived lists: merged retentive spans and the non-retentive gaps of the
// M block and of the counter-and-V block, in absolute device addresses, computed from the six
// ranges the user enters and the current machine's memory sizes and bases.
#pragma once

#include <cstdint>

enum { kRetentiveRecordSize = 100, kRetentiveRangeCount = 6, kRetentiveAreaCount = 7 };

struct RetentiveAreaRow {
    const char* text;     // "VB" … "C", the area choice's texts
    bool mBlock;          // M block, else counter-and-V block
    bool counters;        // the counter part of the counter-and-V block
    int unit;             // bytes per unit
    const char* memType;  // vMtyProp name giving the area's size
};
// Seven rows indexed by the area code the record stores.
const RetentiveAreaRow* RetentiveAreaTable();
// Size of an area from the current machine's memory types (0 when the type is absent).
int RetentiveAreaSize(int code);

// Writes the gaps at record offset 30 and the spans at 70 from the six ranges in bytes 0-29;
// entries after the last written keep their bytes. Always true.
bool BuildRetentiveRangeTable(uint8_t* record);
