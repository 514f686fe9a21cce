// Memory type table and the per-CPU-type admission of its rows.
#include "monitor/memory_types.h"

#include "model/cpu_types.h"

namespace {

// Row order is part of the contract: GetMemoryTypeIndex returns positions in this table, and the
// columns of kAdmitted follow the same order. Names must stay ASCII because they are converted
// with FromAscii. The two rows with key 0 have an empty name, which GetMemoryTypeName reports as
// unknown.
const MemoryTypeRow kRows[kMemoryTypeRowCount] = {
    {9, "IB", {MDT_UNSIGNED, MDL_8, true}},
    {10, "QB", {MDT_UNSIGNED, MDL_8, true}},
    {11, "MB", {MDT_UNSIGNED, MDL_8, true}},
    {14, "VB", {MDT_UNSIGNED, MDL_8, true}},
    {7, "T", {MDT_BINARY, MDL_BIT, false}},
    {8, "C", {MDT_BINARY, MDL_BIT, false}},
    {12, "SMB", {MDT_UNSIGNED, MDL_8, true}},
    {15, "LB", {MDT_UNSIGNED, MDL_8, true}},
    {13, "SB", {MDT_UNSIGNED, MDL_8, true}},
    {23, "Tcur", {MDT_SIGNED, MDL_16, false}},
    {24, "Ccur", {MDT_SIGNED, MDL_16, false}},
    {25, "AIW", {MDT_SIGNED, MDL_16, false}},
    {26, "AQW", {MDT_SIGNED, MDL_16, false}},
    {0, "", {MDT_SIGNED, MDL_BIT, false}},
    {0, "", {MDT_SIGNED, MDL_BIT, false}},
};

// Every CPU type admits the thirteen named rows and neither empty row.
constexpr bool A = true;
constexpr bool N = false;
// Indexed by CPU type, then by position in kRows, so inserting or moving a table row means
// changing the same column in each line here.
const bool kAdmitted[kCpuTypeCount][kMemoryTypeRowCount] = {
    {A, A, A, A, A, A, A, A, A, A, A, A, A, N, N}, {A, A, A, A, A, A, A, A, A, A, A, A, A, N, N},
    {A, A, A, A, A, A, A, A, A, A, A, A, A, N, N}, {A, A, A, A, A, A, A, A, A, A, A, A, A, N, N},
    {A, A, A, A, A, A, A, A, A, A, A, A, A, N, N}, {A, A, A, A, A, A, A, A, A, A, A, A, A, N, N},
    {A, A, A, A, A, A, A, A, A, A, A, A, A, N, N}, {A, A, A, A, A, A, A, A, A, A, A, A, A, N, N},
    {A, A, A, A, A, A, A, A, A, A, A, A, A, N, N}, {A, A, A, A, A, A, A, A, A, A, A, A, A, N, N},
    {A, A, A, A, A, A, A, A, A, A, A, A, A, N, N},
};

// Keys are not sorted, so the search is linear and the first match wins; key 0 finds the first
// empty row. The result points into kRows itself, which the subtraction in GetMemoryTypeIndex
// depends on.
const MemoryTypeRow* FindRow(int key) {
    for (const MemoryTypeRow& row : kRows)
        if (row.key == key) return &row;
    return nullptr;
}

}  // namespace

const MemoryTypeRow* GetMemoryTypeRow(int row) {
    if (row < 0 || row >= kMemoryTypeRowCount) return nullptr;
    return &kRows[row];
}

MemoryTypeDefaults GetMemoryTypeDefaults(int key) {
    const MemoryTypeRow* row = FindRow(key);
    // Key 0 does not reach this fallback, since the empty rows match it and supply their own
    // defaults.
    if (!row) return {MDT_HEX, MDL_8, false};
    return row->defaults;
}

wxString GetMemoryTypeName(int key) {
    const MemoryTypeRow* row = FindRow(key);
    if (!row || row->name[0] == '\0') return "UnknowMemory";
    return wxString::FromAscii(row->name);
}

int GetMemoryTypeIndex(int key) {
    const MemoryTypeRow* row = FindRow(key);
    // The pointer difference is the row number, so key 14 gives 3. The 0 for an unknown key is
    // also the row of IB, and a caller cannot tell the two apart.
    return row ? static_cast<int>(row - kRows) : 0;
}

bool IsMemoryTypeAdmitted(int cpuType, int row) {
    if (cpuType < 0 || cpuType >= kCpuTypeCount || row < 0 || row >= kMemoryTypeRowCount)
        return false;
    return kAdmitted[cpuType][row];
}

// A CPU type out of range fails each admission test and yields an empty list, which the settings
// form turns into a selection of -1.
std::vector<MemoryTypeItem> GetAdmittedMemoryTypes(int cpuType) {
    std::vector<MemoryTypeItem> items;
    for (int r = 0; r < kMemoryTypeRowCount; ++r)
        if (IsMemoryTypeAdmitted(cpuType, r))
            items.push_back({wxString::FromAscii(kRows[r].name), kRows[r].key});
    return items;
}

wxString FormatMemoryTableCaption(const MemoryTableSettings& s) {
    // The second number is exclusive: VB with start 10 and count 5 reads "VB10:15". The 64-bit sum
    // avoids signed overflow.
    return wxString::Format("%s%d:%d", GetMemoryTypeName(s.memoryType), s.start,
                            static_cast<int>(static_cast<int64_t>(s.start) + s.count));
}
