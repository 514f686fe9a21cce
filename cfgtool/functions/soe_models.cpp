// SOE models and the records reader.
#include "cfgtool/functions/soe_models.h"

#include "base/byte_order.h"
#include "cfgtool/config_image.h"
#include "cfgtool/device_commands.h"

#include <wx/translation.h>

#include <algorithm>
#include <cstring>

// Keeps the digital and analog SOE settings as grid rows, converts them to and from the last two
// records of the configuration image, and collects the device's SOE records as text lines. The row
// counts must be set before decoding, because both codecs handle only the rows in use; the analog
// model also needs its areas first, since types and offsets are checked against them. Analog
// decoding returns the area settings, which SetChannelNames() turns into row names, and those
// names in turn decide which enable bits Encode() writes. The line lists at the end are shared by
// all their callers.
static_assert(ConfigImage::kSoeDi + kSoeDiRecordSize == ConfigImage::kSoeAi, "digital SOE record before analog");
static_assert(ConfigImage::kSoeAi + kSoeAiRecordSize == ConfigImage::kSize, "analog SOE record ends the image");

namespace {

const char* const kDiDefaultNames[kSoeDiRows] = {"IB0", "IB1", "QB0", "QB1", "MB0", "MB1",
                                                 "MB2", "MB3", "MB4", "MB5", "MB6", "MB7"};
const char* const kNibbles[16] = {"0000", "0001", "0010", "0011", "0100", "0101", "0110", "0111",
                                  "1000", "1001", "1010", "1011", "1100", "1101", "1110", "1111"};

// Analog record layout.
enum {
    // Two area blocks of four bytes come first: count, type and a u16 offset. Then H and L each
    // have their enable bits followed by u16 values.
    kAiCountA = 0,
    kAiTypeA = 1,
    kAiOffsetA = 2,
    kAiCountB = 4,
    kAiTypeB = 5,
    kAiOffsetB = 6,
    kAiHEnable = 8,
    kAiHValues = 12,
    kAiLEnable = 76,
    kAiLValues = 80,
};
// 12 + 2 * 32 = 76, so the layout holds only for 32 rows, whose enable bits exactly fill the four
// bytes from 8 to 11.
static_assert(kAiHValues + 2 * kSoeAiRows == kAiLEnable, "H values end at the L enables");
static_assert(kAiLValues + 2 * kSoeAiRows == kSoeAiRecordSize, "L values end the record");

wxString Cut(const wxString& name) { return name.Left(kSoeNameChars); }

}  // namespace

// ---- SoeDiModel -------------------------------------------------------------------------------

SoeDiModel::SoeDiModel() {
    for (int i = 0; i < kSoeDiRows; ++i) names_[i] = kDiDefaultNames[i];
}

// Names the rows group by group, restarting the number in each: prefixes IB and QB with counts 2
// and 3 and n = 4 give IB0, IB1, QB0, QB1. Rows the groups do not reach keep their earlier names,
// and masks are not touched.
void SoeDiModel::SetChannels(int n, const wxString* prefixes, const int* counts, int groups) {
    rows_ = std::max(0, std::min(n, static_cast<int>(kSoeDiRows)));
    int row = 0;
    for (int g = 0; g < groups && row < rows_; ++g)
        for (int k = 0; k < counts[g] && row < rows_; ++k) names_[row++] = Cut(wxString::Format("%s%d", prefixes[g], k));
}

wxString SoeDiModel::Name(int row) const { return Valid(row) ? names_[row] : wxString(); }
uint8_t SoeDiModel::Mask(int row) const { return Valid(row) ? masks_[row] : 0; }
void SoeDiModel::SetMask(int row, uint8_t mask) {
    if (Valid(row)) masks_[row] = mask;
}

wxString SoeDiModel::ColumnLabel(int col) {
    static const char* const labels[kSoeDiCols] = {wxTRANSLATE("Name"),
                                                   wxTRANSLATE("selete all"),
                                                   wxTRANSLATE("bits val"),
                                                   "7",
                                                   "6",
                                                   "5",
                                                   "4",
                                                   "3",
                                                   "2",
                                                   "1",
                                                   "0"};
    return col >= 0 && col < kSoeDiCols ? wxString(labels[col]) : wxString();
}

wxString SoeDiModel::Text(int row, int col) const {
    if (!Valid(row)) return wxString();
    if (col == 0) return names_[row];
    if (col == 2) return MaskText(masks_[row]);
    return wxString();
}

bool SoeDiModel::Bool(int row, int col) const {
    if (!Valid(row)) return false;
    // The "all" column shows checked as soon as one bit is set, not only when all eight are.
    if (col == 1) return masks_[row] != 0;
    // Columns 3 to 10 show bits 7 down to 0, matching the labels.
    if (col >= 3 && col <= 10) return (masks_[row] >> (10 - col)) & 1;
    return false;
}

bool SoeDiModel::SetBool(int row, int col, bool value) {
    if (!Valid(row) || !IsBoolColumn(col)) return false;
    if (col == 1) {
        // This column overwrites the whole mask, so single bits chosen before are lost.
        masks_[row] = value ? 0xFF : 0;
    } else {
        // Clearing column 3 of mask 0x81 removes bit 7 and leaves 0x01, so column 1 still reads as
        // checked.
        const uint8_t bit = static_cast<uint8_t>(1u << (10 - col));
        masks_[row] = value ? (masks_[row] | bit) : (masks_[row] & ~bit);
    }
    return true;
}

void SoeDiModel::Decode(const uint8_t* record) {
    // Masks of rows past rows_ keep their values; the record's bytes for them are not read.
    for (int i = 0; i < rows_; ++i) masks_[i] = record[i];
}

void SoeDiModel::Encode(uint8_t* record) const {
    // Clearing first makes the bytes of unused rows zero in the record.
    std::memset(record, 0, kSoeDiRecordSize);
    for (int i = 0; i < rows_; ++i) record[i] = masks_[i];
}

// The high nibble comes first: 0xA5 gives "1010-0101".
wxString SoeDiModel::MaskText(uint8_t mask) { return wxString::Format("%s-%s", kNibbles[mask >> 4], kNibbles[mask & 15]); }

// ---- SoeAiModel -------------------------------------------------------------------------------

SoeAiModel::SoeAiModel() {
    // The blank after a one-digit number makes all the default names four characters long.
    for (int i = 0; i < kSoeAiRows; ++i) rowsData_[i].name = wxString::Format(i < 10 ? "AI%d " : "AI%d", i);
}

void SoeAiModel::SetAreas(const SoeAiArea* areas, int count) {
    areaCount_ = std::max(0, std::min(count, static_cast<int>(kSoeAiAreas)));
    // Entries past the count are reset, so no area of an earlier description remains; the caller's
    // array is read only up to the count.
    for (int i = 0; i < kSoeAiAreas; ++i) areas_[i] = i < areaCount_ ? areas[i] : SoeAiArea();
    // Units and sizes come from a description file: kept where the arithmetic cannot overflow.
    for (int i = 0; i < areaCount_; ++i) {
        // With a unit of at most 65535 and 32 rows, unit times count stays near two million, well
        // within int. The lower limit of 1 keeps the offsets of neighbouring channels apart.
        areas_[i].unit = std::max(1, std::min(areas_[i].unit, 0xFFFF));
        areas_[i].size = std::max(0, std::min(areas_[i].size, 0xFFFFFF));
    }
}

const SoeAiArea& SoeAiModel::Area(int index) const {
    static const SoeAiArea blank;
    // Any index outside the set areas gets the blank area, so callers can use the reference
    // without a check.
    return index >= 0 && index < areaCount_ ? areas_[index] : blank;
}

void SoeAiModel::SetRowCount(int n) { rows_ = std::max(0, std::min(n, static_cast<int>(kSoeAiRows))); }

int SoeAiModel::OffsetMax(int type, int count) const {
    const SoeAiArea& a = Area(type);
    // Gives the highest offset at which all the channels still fit: size 64, unit 2 and count 8
    // give 48. An area too small for them gives 0.
    return std::max(0, a.size - a.unit * count);
}

void SoeAiModel::SetChannelNames(const SoeAiAreaSettings& s) {
    int row = 0;
    auto name = [this](int type, int byteOffset) {
        const SoeAiArea& a = Area(type);
        // Type 0 gives the bare area name without a number, which lets HasSource() recognise a
        // "<None>" area by comparing the whole name.
        return Cut(type == 0 ? a.name : wxString::Format("%s%d", a.name, byteOffset));
    };
    // If either type is outside the areas, all names stay as they were, including those of the
    // other area.
    if (s.typeA < 0 || s.typeA >= areaCount_ || s.typeB < 0 || s.typeB >= areaCount_) return;
    // Area A fills the first rows and B continues after them. Two channels of an area named AIW
    // with unit 2 and offset 16 become AIW16 and AIW18.
    for (int i = 0; i < s.countA && row < kSoeAiRows; ++i)
        rowsData_[row++].name = name(s.typeA, i * Area(s.typeA).unit + s.offsetA);
    for (int j = 0; j < s.countB && row < kSoeAiRows; ++j)
        rowsData_[row++].name = name(s.typeB, j * Area(s.typeB).unit + s.offsetB);
}

wxString SoeAiModel::Name(int row) const { return Valid(row) ? rowsData_[row].name : wxString(); }
bool SoeAiModel::HEnabled(int row) const { return Valid(row) && rowsData_[row].h; }
bool SoeAiModel::LEnabled(int row) const { return Valid(row) && rowsData_[row].l; }
long SoeAiModel::HValue(int row) const { return Valid(row) ? rowsData_[row].hValue : 0; }
long SoeAiModel::LValue(int row) const { return Valid(row) ? rowsData_[row].lValue : 0; }
// The name is the only sign of a missing source, so changing that text or how names are built also
// changes what Encode() enables.
bool SoeAiModel::HasSource(int row) const { return Valid(row) && rowsData_[row].name != "<None>"; }

wxString SoeAiModel::ColumnLabel(int col) {
    static const char* const labels[kSoeAiCols] = {wxTRANSLATE("Name"),  wxTRANSLATE("ch en"),
                                                   wxTRANSLATE("H en"),  wxTRANSLATE("L en"),
                                                   wxTRANSLATE("H val"), wxTRANSLATE("L val")};
    return col >= 0 && col < kSoeAiCols ? wxString(labels[col]) : wxString();
}

bool SoeAiModel::Bool(int row, int col) const {
    if (!Valid(row)) return false;
    const Row& r = rowsData_[row];
    switch (col) {
    // The channel column is derived from the other two: checked when H or L is on, while setting
    // it switches both.
    case 1: return r.h || r.l;
    case 2: return r.h;
    case 3: return r.l;
    default: return false;
    }
}

bool SoeAiModel::SetBool(int row, int col, bool value) {
    if (!Valid(row)) return false;
    Row& r = rowsData_[row];
    switch (col) {
    case 1: r.h = r.l = value; return true;
    case 2: r.h = value; return true;
    case 3: r.l = value; return true;
    default: return false;
    }
}

long SoeAiModel::Long(int row, int col) const {
    if (!Valid(row)) return -1;
    if (col == 4) return rowsData_[row].hValue;
    if (col == 5) return rowsData_[row].lValue;
    // -1 marks a cell without a number, but a value cell can hold -1 as well.
    return -1;
}

bool SoeAiModel::SetLong(int row, int col, long value) {
    if (!Valid(row) || (col != 4 && col != 5)) return false;
    (col == 4 ? rowsData_[row].hValue : rowsData_[row].lValue) = static_cast<int32_t>(value);
    return true;
}

SoeAiAreaSettings SoeAiModel::Decode(const uint8_t* record) {
    SoeAiAreaSettings s;
    const int n = rows_;
    // Area A gets at least one row when there are any, and at most all of them: with 8 rows a
    // stored 0 becomes 1 and a stored 20 becomes 8. Area B takes the rest, so its stored count is
    // not read.
    s.countA = std::max(n > 0 ? 1 : 0, std::min<int>(record[kAiCountA], n));
    s.countB = n - s.countA;
    s.typeA = record[kAiTypeA] < areaCount_ ? record[kAiTypeA] : 0;
    s.typeB = record[kAiTypeB] < areaCount_ ? record[kAiTypeB] : 0;
    // Types and counts must be settled before this, since the limit depends on both. An offset too
    // high for its area is pulled back to the last one that fits.
    s.offsetA = std::min<int>(GetU16LE(record + kAiOffsetA), OffsetMax(s.typeA, s.countA));
    s.offsetB = std::min<int>(GetU16LE(record + kAiOffsetB), OffsetMax(s.typeB, s.countB));
    // When area B cannot be used it falls back to type 0 at offset 0, but keeps its count so that
    // the two counts still add up to the rows.
    if (!AreaBUsable(s)) {
        s.typeB = 0;
        s.offsetB = 0;
    }
    for (int i = 0; i < n; ++i) {
        Row& r = rowsData_[i];
        // Enable bits run from low to high: row 10 uses bit 2 of the second byte, record[9] for H.
        r.h = (record[kAiHEnable + i / 8] >> (i % 8)) & 1;
        r.l = (record[kAiLEnable + i / 8] >> (i % 8)) & 1;
        r.hValue = GetU16LE(record + kAiHValues + 2 * i);
        r.lValue = GetU16LE(record + kAiLValues + 2 * i);
    }
    return s;
}

// Counts, types and offsets are written as given, only cut to their field widths, so the caller
// must pass settings within the limits Decode() applies.
void SoeAiModel::Encode(const SoeAiAreaSettings& s, uint8_t* record) const {
    std::memset(record, 0, kSoeAiRecordSize);
    record[kAiCountA] = static_cast<uint8_t>(s.countA);
    record[kAiTypeA] = static_cast<uint8_t>(s.typeA);
    PutU16LE(record + kAiOffsetA, static_cast<uint16_t>(s.offsetA));
    record[kAiCountB] = static_cast<uint8_t>(s.countB);
    record[kAiTypeB] = static_cast<uint8_t>(s.typeB);
    PutU16LE(record + kAiOffsetB, static_cast<uint16_t>(s.offsetB));
    for (int i = 0; i < rows_; ++i) {
        const Row& r = rowsData_[i];
        // A row without a source stores its values but no enable bits; the flags in the model
        // itself stay as they are.
        const bool source = HasSource(i);
        if (source && r.h) record[kAiHEnable + i / 8] |= static_cast<uint8_t>(1u << (i % 8));
        if (source && r.l) record[kAiLEnable + i / 8] |= static_cast<uint8_t>(1u << (i % 8));
        // The field holds 16 bits, so values from 0 to 65535 are the ones that read back
        // unchanged.
        PutU16LE(record + kAiHValues + 2 * i, static_cast<uint16_t>(r.hValue & 0xFFFF));
        PutU16LE(record + kAiLValues + 2 * i, static_cast<uint16_t>(r.lValue & 0xFFFF));
    }
}

// ---- SOE records ------------------------------------------------------------------------------

int ReadAllSoeRecords(const SoeBlockReader& reader, wxArrayString& lines) {
    lines.Clear();
    // Wider than the reader's 16-bit argument on purpose of the loop test: a 16-bit counter would
    // wrap to 0 and read the first records again instead of passing 0xFFFF.
    uint32_t start = 0;
    for (int block = 0; block < kSoeMaxBlocks && start <= 0xFFFF; ++block) {
        // Declared inside the loop so that each block starts zeroed and nothing from the block
        // before can be taken for new data.
        uint8_t buffer[kSoeBlockSize + 44] = {};
        size_t length = 0;
        if (!reader || !reader(static_cast<uint16_t>(start), buffer, &length)) break;
        // The length reported by the reader is limited before formatting, which keeps the
        // formatter within the block.
        length = std::min(length, static_cast<size_t>(kSoeBlockSize));
        if (FormatSoeRecords(lines, buffer, length) < kSoeBlockRecords) break;
        start += kSoeBlockRecords;
    }
    return static_cast<int>(lines.GetCount());
}

SoeBlockReader DeviceSoeReader() {
    // The lambda adapts the argument order, as ReadSoeRecords() takes the buffer before the start;
    // it captures nothing and can outlive the caller.
    return [](uint16_t start, uint8_t* buffer, size_t* length) { return ReadSoeRecords(buffer, start, length); };
}

wxArrayString& SoeRecordLines() {
    // Created on the first call and kept until the program ends, so the lines outlast the page
    // that filled them. Callers get a reference to the same list, and passing it to
    // ReadAllSoeRecords() clears it first.
    static wxArrayString lines;
    return lines;
}

wxArrayString& CommStateLines() {
    // A separate list, so reading SOE records into the other one leaves these lines alone.
    static wxArrayString lines;
    return lines;
}
