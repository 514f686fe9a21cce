// Controller series and CPU types: code family, operand memory areas, their place in the
// controller memory image, data addresses and the program image layout, per CPU type.
// Constant data; any thread may read it.
#pragma once

#include <wx/string.h>

#include <cstdint>

// Code families: the compiler back end and image builder a CPU type uses.
namespace CodeFamily {
constexpr int NATIVE_8051 = 1;  // 0 also means native code; no type uses it
constexpr int WORD_CODE = 4;
}  // namespace CodeFamily

// Sizes of the operand memory areas (counts of the unit each area is measured in).
struct MemoryAreaSizes {
    int32_t hc;   // high-speed counters of 4 bytes
    int32_t ac;   // accumulators of 4 bytes
    int32_t l;    // bytes
    int32_t i;
    int32_t q;
    int32_t m;
    int32_t t;    // timers
    int32_t c;    // counters
    int32_t s;    // bytes
    int32_t sm;
    int32_t aiw;  // analog input words
    int32_t aqw;  // analog output words
    int32_t v;    // bytes
};

struct ImageLayout {
    int32_t memoryImageSize;
    int32_t sbrVectorCount;
    int32_t intVectorCount;
    int32_t mainLabelCount;
    int32_t sbrLabelCount;
    int32_t intLabelCount;
    int32_t padCount;         // 0xFF bytes after the vector tables of a program image
    int32_t entrySize;        // bytes per vector or label entry
    int32_t paramBlockSize;
    int32_t imageBaseOffset;
};

constexpr int kSeriesCount = 3;
constexpr int kCpuTypeCount = 11;
constexpr int kOperandFlagCount = 51;  // availability flags of operand kinds 0..50

struct CpuTypeRow {
    int32_t type;
    int32_t series;
    int32_t codeFamily;
    uint8_t operandAvailable[kOperandFlagCount];
    MemoryAreaSizes sizes;
    int32_t areaOffsets[53];  // per operand kind 0..52
    int32_t dataBase;         // added to an area offset for an operand byte's data address
    int32_t sBitDataBase;     // takes its place for S bits
    ImageLayout layout;
    int32_t serialPorts;
};

// The row of a type 0..10, null for any other number.
const CpuTypeRow* GetCpuTypeRow(int type);

int GetSeriesCount();
wxString GetSeriesName(int series);  // "UnknownSerial" outside 0..2
int GetCpuTypeCount();
wxString GetCpuTypeName(int type);   // "UnknownType" outside 0..10
// The lookups below answer -1 (series, family) or 0 / false for a type outside 0..10 or a
// kind outside its range.
int GetCpuTypeSeries(int type);
int GetCpuTypeCodeLevel(int type);
int GetCpuInstructionLevel(int type);
bool IsOperandKindAvailable(int type, int kind);
const MemoryAreaSizes* GetMemoryAreaSizes(int type);
int GetOperandAreaSize(int type, int kind);  // exclusive upper bound of the kind's addresses
bool IsOperandAddressValid(int type, int kind, int address);
int GetOperandAreaOffset(int type, int kind);
int GetOperandImageOffset(int type, int kind, int address);
int GetOperandDataAddress(int type, int kind, int address);
int GetOperandDataAddress2(int type, int kind, int address);
int GetSBitDataAddress(int type, int bit);
int GetMemoryImageSize(int type);
int GetSbrVectorCount(int type);
int GetIntVectorCount(int type);
int GetMainLabelCount(int type);
int GetSbrLabelCount(int type);
int GetIntLabelCount(int type);
int GetImagePadCount(int type);
int GetImageEntrySize(int type);
int GetParamBlockSize(int type);
int GetImageBaseOffset(int type);
int GetCpuTypePortOption(int type);
// "IB:%d\n…ACC:%d\n" with the type's area sizes; empty for an unknown type.
wxString FormatCpuTypeResources(int type);

// Area names offered by the memory views: 13 names and two empty ones.
constexpr int kMemoryAreaCount = 15;
const char* const* GetMemoryAreaList();
// The operand kind paired with memory-area list entry index; -1 for the empty entries.
int GetMemoryAreaOperandKind(int index);
