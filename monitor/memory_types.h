// Memory types a memory table can show, with the display type and data length the settings
// propose for each, and which CPU types admit them. Constant data; any thread may read it.
#pragma once

#include <wx/string.h>

#include <cstdint>
#include <vector>

enum MemoryDisplayType : int32_t {
    MDT_SIGNED = 0,
    MDT_UNSIGNED = 1,
    MDT_HEX = 2,
    MDT_BINARY = 3,
    MDT_FLOAT = 4,
};
constexpr int kMemoryDisplayTypeCount = 5;

enum MemoryDataLength : int32_t {
    MDL_BIT = 0,
    MDL_8 = 1,
    MDL_16 = 2,
    MDL_32 = 3,
};
constexpr int kMemoryDataLengthCount = 4;

struct MemoryTypeDefaults {
    MemoryDisplayType displayType;
    MemoryDataLength dataLength;
    bool changeable;
};

// One row of MemoryTypeTable; the key is the operand kind of the memory area.
struct MemoryTypeRow {
    int32_t key;
    const char* name;  // empty for the two unused rows
    MemoryTypeDefaults defaults;
};

constexpr int kMemoryTypeRowCount = 15;

// Row 0..14 of the table; null outside.
const MemoryTypeRow* GetMemoryTypeRow(int row);

// The key's row defaults; HEX, 8 bits, not changeable for a key the table does not hold.
MemoryTypeDefaults GetMemoryTypeDefaults(int key);
// The key's name; "UnknowMemory" when the key is not in the table or its row has no name.
wxString GetMemoryTypeName(int key);
// The key's row number (the first row with that key); 0 when the key is not in the table.
int GetMemoryTypeIndex(int key);

// True when the CPU type admits table row `row` in the settings' type choice.
bool IsMemoryTypeAdmitted(int cpuType, int row);

// One entry of the type choice: the row's name with its key.
struct MemoryTypeItem {
    wxString name;
    int key;
};
// The rows the CPU type admits, in table order (the entries of the settings' type choice).
std::vector<MemoryTypeItem> GetAdmittedMemoryTypes(int cpuType);

// What a memory table shows.
struct MemoryTableSettings {
    int32_t memoryType = 14;  // VB
    int32_t start = 0;
    int32_t count = 100;
    MemoryDataLength dataLength = MDL_8;
    MemoryDisplayType displayType = MDT_SIGNED;
};

// "VB0:100": the type's name, the start and one past the last address.
wxString FormatMemoryTableCaption(const MemoryTableSettings& settings);
