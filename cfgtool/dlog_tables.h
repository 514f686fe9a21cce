// The data-log tables shared by the configuration tool's data-log pages and the SD data-log file
// reader: memory types, data formats with their sizes, and which formats each memory type allows.
// A data-log source of the configuration and a channel descriptor of an SD file use the same
// indexes into these tables.
#pragma once

#include <cstdint>

enum DlogDataType {
    kDlogUint8 = 0,
    kDlogInt8 = 1,
    kDlogUint16 = 2,
    kDlogInt16 = 3,
    kDlogUint32 = 4,
    kDlogInt32 = 5,
    kDlogFloat = 6,
};
constexpr int kDlogDataTypeCount = 7;

enum DlogMemoryType {
    kDlogMemIB = 0,
    kDlogMemQB = 1,
    kDlogMemMB = 2,
    kDlogMemVB = 3,
    kDlogMemAIW = 4,
    kDlogMemAQW = 5,
    kDlogMemTIM = 6,
    kDlogMemCNT = 7,
    kDlogMemConst = 8,
};
constexpr int kDlogMemoryTypeCount = 9;

inline constexpr const char* DlogMemoryTypeNames[kDlogMemoryTypeCount] = {"IB",  "QB",  "MB",  "VB",   "AIW",
                                                                          "AQW", "TIM", "CNT", "const"};
inline constexpr const char* DlogDataFormatNames[kDlogDataTypeCount] = {"uint_8",  "int_8",  "uint_16", "int_16",
                                                                        "uint_32", "int_32", "float"};
inline constexpr int DlogDataFormatSizes[kDlogDataTypeCount] = {1, 1, 2, 2, 4, 4, 4};

// One row per memory type, one flag per data format.
inline constexpr bool DlogFormatPermission[kDlogMemoryTypeCount][kDlogDataTypeCount] = {
    {true, true, true, true, true, true, true},          // IB
    {true, true, true, true, true, true, true},          // QB
    {true, true, true, true, true, true, true},          // MB
    {true, true, true, true, true, true, true},          // VB
    {false, false, true, true, false, false, false},     // AIW
    {false, false, true, true, false, false, false},     // AQW
    {false, false, true, true, false, false, false},     // TIM
    {false, false, true, true, false, false, false},     // CNT
    {false, false, false, false, false, false, false},   // const
};

// What the SD file reader takes, stated here because the data-log definitions page must never
// define a data log whose files it refuses. A sample is one record: the time stamp, then the
// values of the sources; every value becomes a column of the viewer and the workbook. A version-2
// file header has room for 16 channel descriptors, one per source.
constexpr int kDlogMaxValues = 16384;
constexpr int kDlogMaxDescriptors = 16;
constexpr uint32_t kDlogMaxStampSize = 8;
constexpr uint32_t kDlogMaxRecordSize = kDlogMaxStampSize + 4 * static_cast<uint32_t>(kDlogMaxValues);

inline constexpr bool IsDlogDataType(int code) { return code >= 0 && code < kDlogDataTypeCount; }
inline constexpr bool IsDlogMemoryType(int code) { return code >= 0 && code < kDlogMemoryTypeCount; }
// Whether the memory type offers the format; false for indexes outside the tables.
inline constexpr bool IsDlogFormatAllowed(int memoryType, int format) {
    return IsDlogMemoryType(memoryType) && IsDlogDataType(format) && DlogFormatPermission[memoryType][format];
}
