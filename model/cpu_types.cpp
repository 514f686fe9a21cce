// Per-type tables of the controller series. Every type shares all values except its name,
// series, code family and, for "QX5-V10a", a larger V area and memory image.
#include "model/cpu_types.h"

#include "model/operand_kind.h"

namespace {

// Builds one constant row of data per CPU type and answers lookups from it. MakeRow fills a row,
// Table() builds all the rows on first use, and GetCpuTypeRow checks the type number and hands out
// a pointer to the row. A lookup that gets null from it answers with a neutral value such as 0 or
// -1. Sizes and image offsets take an address in the unit of its operand kind: a bit number for
// bit kinds, a byte number for byte, word and double-word kinds.
constexpr int32_t kBaseVSize = 5120;
constexpr int32_t kLargeVSize = 8120;
constexpr int32_t kBaseImageSize = 8262;
// The image grows with the V area: 11262 - 8262 is 3000, the same as 8120 - 5120. V has the
// highest area offset, so no other area moves when it grows.
constexpr int32_t kLargeImageSize = 11262;
constexpr int32_t kDataBase = 128;

// Area offsets in the controller memory image, per operand kind.
constexpr int32_t kOffHC = 16, kOffAC = 40, kOffL = 56, kOffI = 124, kOffQ = 140, kOffM = 156,
                  kOffTBits = 188, kOffCBits = 204, kOffS = 220, kOffSM = 524, kOffAIW = 780,
                  kOffAQW = 844, kOffTValues = 908, kOffCValues = 1164, kOffV = 1420;

// The sizes set here and the area offsets above have to agree. HC at 16 holds 6 counters of 4
// bytes and ends at 40, where AC starts; AIW at 780 holds 32 words and ends at 844, where AQW
// starts.
CpuTypeRow MakeRow(int32_t type, int32_t series, int32_t family, int32_t vSize,
                   int32_t imageSize) {
    CpuTypeRow r{};
    r.type = type;
    r.series = series;
    r.codeFamily = family;
    for (uint8_t& f : r.operandAvailable) f = 1;
    // Filled by position, so the values must stay in the member order of MemoryAreaSizes, from hc
    // = 6 to v.
    r.sizes = {6, 4, 64, 16, 16, 32, 128, 128, 32, 256, 32, 32, vSize};
    // Indexed by operand kind, so the order must follow the OPK_ numbering. Kinds that see the
    // same memory in other widths share an offset: V bits, VB, VW and VD all start at 1420. T and
    // C have two places each, the bits at 188 and 204 and the current values at 908 and 1164.
    const int32_t offsets[53] = {
        kOffI,       kOffQ,       kOffM,   kOffSM,  kOffS,   kOffL,   kOffV,   // I..V bits
        kOffTBits,   kOffCBits,                                                // T, C bits
        kOffI,       kOffQ,       kOffM,   kOffSM,  kOffS,   kOffV,   kOffL,   // IB..LB
        kOffI,       kOffQ,       kOffM,   kOffSM,  kOffS,   kOffV,   kOffL,   // IW..LW
        kOffTValues, kOffCValues, kOffAIW, kOffAQW,                            // T, C, AIW, AQW
        kOffI,       kOffQ,       kOffM,   kOffSM,  kOffS,   kOffV,   kOffL,   // ID..LD
        kOffHC,      kOffAC,                                                   // HC, AC
        kOffL,       kOffV,       kOffAC,                                      // *LD *VD *AC
        kOffV,       kOffI,       kOffQ,   kOffM,   kOffS,                     // &VB..&SB
        kOffTValues, kOffCValues, kOffSM,  kOffAIW, kOffAQW,                   // &T..&AQW
        0,           0,           0,       0,                                  // constants
    };
    for (int k = 0; k < 53; ++k) r.areaOffsets[k] = offsets[k];
    r.dataBase = kDataBase;
    r.sBitDataBase = kDataBase;
    // Also filled by position, in the member order of ImageLayout; only the image size differs
    // between types.
    r.layout = {imageSize, 128, 128, 128, 32, 16, 20, 2, 512, 0};
    r.serialPorts = 1;
    return r;
}

// The position of a row is its lookup key. GetCpuTypeRow does not compare the type member, so the
// first argument of each MakeRow call must equal its index, and kTypeNames must keep the same
// order.
struct CpuTypeTable {
    CpuTypeRow rows[kCpuTypeCount];
    CpuTypeTable()
        : rows{MakeRow(0, 0, 1, kBaseVSize, kBaseImageSize),
               MakeRow(1, 0, 1, kBaseVSize, kBaseImageSize),
               MakeRow(2, 0, 1, kBaseVSize, kBaseImageSize),
               MakeRow(3, 0, 4, kBaseVSize, kBaseImageSize),
               MakeRow(4, 1, 4, kBaseVSize, kBaseImageSize),
               MakeRow(5, 1, 4, kBaseVSize, kBaseImageSize),
               MakeRow(6, 1, 4, kBaseVSize, kBaseImageSize),
               MakeRow(7, 1, 4, kBaseVSize, kBaseImageSize),
               MakeRow(8, 2, 4, kBaseVSize, kBaseImageSize),
               MakeRow(9, 2, 4, kBaseVSize, kBaseImageSize),
               MakeRow(10, 2, 4, kLargeVSize, kLargeImageSize)} {}
};

// Built at the first call; the language makes that initialisation thread-safe, and the rows are
// not changed afterwards.
const CpuTypeTable& Table() {
    static const CpuTypeTable table;
    return table;
}

const char* const kSeriesNames[kSeriesCount] = {"Brisk", "Corvo", "QX5"};
const char* const kTypeNames[kCpuTypeCount] = {
    "Brisk-14", "Brisk-26", "Brisk-32", "Brisk-40", "Corvo-14", "Corvo-26",
    "Corvo-32", "Corvo-40", "QX5-28",   "QX5-V10",  "QX5-V10a",
};

const char* const kMemoryAreas[kMemoryAreaCount] = {
    "IB", "QB", "MB", "VB", "T", "C", "SMB", "LB", "SB", "Tcur", "Ccur", "AIW", "AQW", "", "",
};
// Runs parallel to kMemoryAreas: entry 4, "T", stands for the timer bits and entry 9, "Tcur", for
// the timer values.
const int kMemoryAreaKinds[kMemoryAreaCount] = {
    OPK_IB, OPK_QB, OPK_MB, OPK_VB, OPK_T, OPK_C, OPK_SMB, OPK_LB, OPK_SB,
    OPK_TW, OPK_CW, OPK_AIW, OPK_AQW, -1, -1,
};

// Guards the index into areaOffsets, which has 53 entries; kOperandKindCount must not be larger
// than that.
bool ValidKind(int kind) { return kind >= 0 && kind < kOperandKindCount; }

// Gives the first address that is too high, in the unit the kind is addressed by. Bit kinds count
// bits, so 16 input bytes give 128.
int AreaBound(const MemoryAreaSizes& s, int kind) {
    switch (kind) {
    case OPK_I: return s.i * 8;
    case OPK_Q: return s.q * 8;
    case OPK_M: return s.m * 8;
    case OPK_SM: return s.sm * 8;
    case OPK_S: return s.s * 8;
    case OPK_L: return s.l * 8;
    case OPK_V: return s.v * 8;
    case OPK_T: case OPK_TW: case OPK_ADDR_T: return s.t;
    case OPK_C: case OPK_CW: case OPK_ADDR_C: return s.c;
    case OPK_IB: case OPK_ADDR_IB: return s.i;
    case OPK_QB: case OPK_ADDR_QB: return s.q;
    case OPK_MB: case OPK_ADDR_MB: return s.m;
    case OPK_SMB: return s.sm;
    case OPK_SB: case OPK_ADDR_SB: return s.s;
    case OPK_VB: case OPK_ADDR_VB: return s.v;
    case OPK_LB: return s.l;
    // A word also takes the byte after its address. With 16 input bytes the bound is 15, so the
    // last word starts at byte 14.
    case OPK_IW: return s.i - 1;
    case OPK_QW: return s.q - 1;
    case OPK_MW: return s.m - 1;
    case OPK_SMW: return s.sm - 1;
    case OPK_SW: return s.s - 1;
    case OPK_VW: return s.v - 1;
    case OPK_LW: return s.l - 1;
    // A double word takes three more bytes: with 16 input bytes the bound is 13 and the last one
    // starts at byte 12.
    case OPK_ID: return s.i - 3;
    case OPK_QD: return s.q - 3;
    case OPK_MD: return s.m - 3;
    case OPK_SMD: return s.sm - 3;
    case OPK_SD: return s.s - 3;
    case OPK_VD: return s.v - 3;
    case OPK_LD: return s.l - 3;
    case OPK_AIW: return s.aiw;
    case OPK_AQW: return s.aqw;
    case OPK_HC: return s.hc;
    case OPK_AC: case OPK_IND_AC: return s.ac;
    case OPK_IND_LD: return s.l;
    case OPK_IND_VD: return s.v;
    default: return 0;  // &SMB, &AIW, &AQW and the constants
    }
}

// Bytes in the image per address step. Byte, word and double-word kinds step by 1 because their
// address is already a byte number; timers, counters and analog words are numbered by item.
int ImageUnit(int kind) {
    switch (kind) {
    case OPK_TW: case OPK_CW: case OPK_AIW: case OPK_AQW: return 2;
    case OPK_HC: case OPK_AC: case OPK_IND_AC: return 4;
    default: return 1;
    }
}

}  // namespace

const CpuTypeRow* GetCpuTypeRow(int type) {
    if (type < 0 || type >= kCpuTypeCount) return nullptr;
    return &Table().rows[type];
}

int GetSeriesCount() { return kSeriesCount; }

wxString GetSeriesName(int series) {
    if (series < 0 || series >= kSeriesCount) return "UnknownSerial";
    return kSeriesNames[series];
}

int GetCpuTypeCount() { return kCpuTypeCount; }

wxString GetCpuTypeName(int type) {
    if (type < 0 || type >= kCpuTypeCount) return "UnknownType";
    return kTypeNames[type];
}

int GetCpuTypeSeries(int type) {
    const CpuTypeRow* r = GetCpuTypeRow(type);
    return r ? r->series : -1;
}

int GetCpuTypeCodeLevel(int type) {
    const CpuTypeRow* r = GetCpuTypeRow(type);
    return r ? r->codeFamily : -1;
}

int GetCpuInstructionLevel(int type) { return 5; }

// Only kinds 0..50 have a flag, so the last two operand kinds answer false although they have an
// area offset.
bool IsOperandKindAvailable(int type, int kind) {
    const CpuTypeRow* r = GetCpuTypeRow(type);
    return r && kind >= 0 && kind < kOperandFlagCount && r->operandAvailable[kind] != 0;
}

const MemoryAreaSizes* GetMemoryAreaSizes(int type) {
    const CpuTypeRow* r = GetCpuTypeRow(type);
    return r ? &r->sizes : nullptr;
}

int GetOperandAreaSize(int type, int kind) {
    const CpuTypeRow* r = GetCpuTypeRow(type);
    if (!r || !ValidKind(kind)) return 0;
    return AreaBound(r->sizes, kind);
}

// An unknown type needs no test of its own: its area size is 0, and no address is below that.
bool IsOperandAddressValid(int type, int kind, int address) {
    if (kind < 0 || kind > OPK_ADDR_C || address < 0) return false;
    return address < GetOperandAreaSize(type, kind);
}

int GetOperandAreaOffset(int type, int kind) {
    const CpuTypeRow* r = GetCpuTypeRow(type);
    if (!r || !ValidKind(kind)) return 0;
    return r->areaOffsets[kind];
}

// V bit 805 lies in byte 100 and gives 1420 + 100 = 1520. Timer value 5 gives 908 + 5 * 2 = 918,
// and accumulator 2 gives 40 + 2 * 4 = 48. The address is not checked against the area size.
int GetOperandImageOffset(int type, int kind, int address) {
    const int offset = GetOperandAreaOffset(type, kind);
    if (kind >= OPK_I && kind <= OPK_C) return offset + address / 8;
    return offset + address * ImageUnit(kind);
}

// Takes the address as a bit number for every kind. V bit 805 gives 1420 + 128 + 100 = 1648.
int GetOperandDataAddress(int type, int kind, int address) {
    const CpuTypeRow* r = GetCpuTypeRow(type);
    if (!r || !ValidKind(kind)) return 0;
    return r->areaOffsets[kind] + r->dataBase + address / 8;
}

// The same sum with the data base added twice, so the result lies 128 above GetOperandDataAddress:
// 1776 for V bit 805.
int GetOperandDataAddress2(int type, int kind, int address) {
    const CpuTypeRow* r = GetCpuTypeRow(type);
    if (!r || !ValidKind(kind)) return 0;
    return r->areaOffsets[kind] + 2 * r->dataBase + address / 8;
}

// S bit 17 lies in byte 2 of the area and gives 220 + 128 + 2 = 350.
int GetSBitDataAddress(int type, int bit) {
    const CpuTypeRow* r = GetCpuTypeRow(type);
    if (!r) return 0;
    return r->areaOffsets[OPK_S] + r->sBitDataBase + bit / 8;
}

// Defines one lookup function per layout field, each answering 0 for an unknown type.
// GetImageBaseOffset answers 0 for known types too, so its result does not tell the two apart.
#define LAYOUT_LOOKUP(name, field)               \
    int name(int type) {                         \
        const CpuTypeRow* r = GetCpuTypeRow(type); \
        return r ? r->layout.field : 0;          \
    }
LAYOUT_LOOKUP(GetMemoryImageSize, memoryImageSize)
LAYOUT_LOOKUP(GetSbrVectorCount, sbrVectorCount)
LAYOUT_LOOKUP(GetIntVectorCount, intVectorCount)
LAYOUT_LOOKUP(GetMainLabelCount, mainLabelCount)
LAYOUT_LOOKUP(GetSbrLabelCount, sbrLabelCount)
LAYOUT_LOOKUP(GetIntLabelCount, intLabelCount)
LAYOUT_LOOKUP(GetImagePadCount, padCount)
LAYOUT_LOOKUP(GetImageEntrySize, entrySize)
LAYOUT_LOOKUP(GetParamBlockSize, paramBlockSize)
LAYOUT_LOOKUP(GetImageBaseOffset, imageBaseOffset)
#undef LAYOUT_LOOKUP

int GetCpuTypePortOption(int type) {
    const CpuTypeRow* r = GetCpuTypeRow(type);
    return r ? r->serialPorts : 0;
}

wxString FormatCpuTypeResources(int type) {
    const MemoryAreaSizes* s = GetMemoryAreaSizes(type);
    if (!s) return wxString();
    wxString text;
    text << wxString::Format("IB:%d\n", s->i) << wxString::Format("QB:%d\n", s->q)
         << wxString::Format("MB:%d\n", s->m) << wxString::Format("SB:%d\n", s->s)
         << wxString::Format("LB:%d\n", s->l) << wxString::Format("VB:%d\n", s->v)
         << wxString::Format("T:%d\n", s->t) << wxString::Format("C:%d\n", s->c)
         << wxString::Format("AI:%d\n", s->aiw) << wxString::Format("AQ:%d\n", s->aqw)
         << wxString::Format("ACC:%d\n", s->ac);
    return text;
}

// The list has no null pointer at its end; callers have to stop at kMemoryAreaCount.
const char* const* GetMemoryAreaList() { return kMemoryAreas; }

int GetMemoryAreaOperandKind(int index) {
    if (index < 0 || index >= kMemoryAreaCount) return -1;
    return kMemoryAreaKinds[index];
}
