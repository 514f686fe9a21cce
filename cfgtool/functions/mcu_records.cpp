// Controller record codecs.
#include "cfgtool/functions/mcu_records.h"

#include "base/byte_order.h"
#include "cfgtool/config_image.h"
#include "cfgtool/retentive_table.h"

#include <wx/translation.h>

#include <algorithm>
#include <cstring>

// Converts the controller's records between their bytes in the configuration image and the structs
// the pages edit, and supplies the texts, limits and password checks those pages need. Decoders
// turn codes outside their tables into 0, and the encoders apply the same limits again, so neither
// direction passes such a code on. The functions keep no state of their own, but the retentive
// limits depend on the current area table and sizes. The compile-time checks tie the record sizes
// to the image offsets, so changing one without the other stops the build.
static_assert(kInputFilterRecordSize == ConfigImage::kOutputFreeze - ConfigImage::kInputFilter,
              "input filter record fills the gap before output freeze");
static_assert(ConfigImage::kInputFilter + kInputFilterRecordSize + kOutputFreezeRecordSize == ConfigImage::kProtection,
              "output freeze ends where protection starts");
static_assert(ConfigImage::kProtection + kProtectionRecordSize == ConfigImage::kAddressGroups,
              "protection record ends where the address groups start");
static_assert(ConfigImage::kRetentive + kRetentiveRecordSize == ConfigImage::kInputFilter,
              "retentive record ends where the input filters start");
static_assert(kOutputFreezeBoxes / 8 + 2 == kOutputFreezeRecordSize, "flag, 16 output bytes, reserved byte");

namespace {
const char* const kFilterTexts[kInputFilterCodes] = {"0.0", "0.2", "0.4", "0.8", "1.6", "3.2", "6.4", "12.8"};
const char* const kGroupLabels[kInputFilterGroups] = {"I0.0 - 3", "I0.4 - 7", "I1.0 - 3", "I1.4 - 7",
                                                       "I2.0 - 3", "I2.4 - 7", "I3.0 - 3", "I3.4 - 7"};
const char* const kLevelTexts[kProtectionLevels] = {wxTRANSLATE("Level 1 (No protect)"),
                                                    wxTRANSLATE("Level 2 (Partial Protect)"),
                                                    wxTRANSLATE("Level 3 (Max Protect)")};
// A range takes five bytes: area code, then offset and count as little-endian u16. Six of them
// fill the first 30 bytes of the record.
enum { kRangeSize = 5, kRangeCount = 6 };
}  // namespace

const char* InputFilterTimeText(int code) {
    return code >= 0 && code < kInputFilterCodes ? kFilterTexts[code] : nullptr;
}

const char* InputFilterGroupLabel(int group) {
    return group >= 0 && group < kInputFilterGroups ? kGroupLabels[group] : nullptr;
}

InputFilterSettings DecodeInputFilter(const uint8_t* record) {
    InputFilterSettings s;
    for (int k = 0; k < kInputFilterGroups; ++k) s.codes[k] = record[k] < kInputFilterCodes ? record[k] : 0;
    return s;
}

void EncodeInputFilter(const InputFilterSettings& s, uint8_t* record) {
    for (int k = 0; k < kInputFilterGroups; ++k) record[k] = s.codes[k] < kInputFilterCodes ? s.codes[k] : 0;
}

uint8_t InputFilterCodeOfSelection(int selection) {
    return selection >= 0 && selection < kInputFilterCodes ? static_cast<uint8_t>(selection) : 0;
}

OutputFreezeSettings DecodeOutputFreeze(const uint8_t* record) {
    OutputFreezeSettings s;
    s.enabled = record[0] == 1;
    // Bits run from high to low within a byte: box 10 is read from record[2], bit 5, which is
    // Q1.5.
    for (int k = 0; k < kOutputFreezeBoxes; ++k) s.boxes[k] = (record[1 + k / 8] >> (7 - k % 8)) & 1;
    return s;
}

void EncodeOutputFreeze(const OutputFreezeSettings& s, uint8_t* record) {
    std::memset(record, 0, kOutputFreezeRecordSize);
    record[0] = s.enabled ? 1 : 0;
    // Leaving here keeps the output bytes zero, so the boxes of a disabled freeze do not survive
    // an encode and decode.
    if (!s.enabled) return;
    for (int k = 0; k < kOutputFreezeBoxes; ++k)
        if (s.boxes[k]) record[1 + k / 8] |= static_cast<uint8_t>(1u << (7 - k % 8));
}

RetentiveRanges DecodeRetentiveRanges(const uint8_t* record) {
    RetentiveRanges r;
    for (int i = 0; i < kRangeCount; ++i) {
        const uint8_t* p = record + i * kRangeSize;
        r.rows[i].area = p[0] < kRetentiveAreaCount ? p[0] : 0;
        r.rows[i].offset = GetU16LE(p + 1);
        r.rows[i].count = GetU16LE(p + 3);
    }
    return r;
}

void EncodeRetentiveRanges(const RetentiveRanges& r, uint8_t* record) {
    std::memset(record, 0, kRetentiveRecordSize);
    for (int i = 0; i < kRangeCount; ++i) {
        uint8_t* p = record + i * kRangeSize;
        p[0] = r.rows[i].area < kRetentiveAreaCount ? r.rows[i].area : 0;
        PutU16LE(p + 1, r.rows[i].offset);
        PutU16LE(p + 3, r.rows[i].count);
    }
    // This must come last, as it derives its part of the record from the ranges just written.
    BuildRetentiveRangeTable(record);
}

RetentiveRanges DefaultRetentiveRanges() {
    RetentiveRanges r;
    r.rows[0] = {0, 156, 100};
    r.rows[1] = {3, 20, 12};
    return r;
}

// Gives the last offset at which one whole unit still fits: size 100 with unit 2 gives 98. An area
// smaller than its unit gives 0.
int RetentiveOffsetMax(int area) {
    if (area < 0 || area >= kRetentiveAreaCount) return 0;
    const long long size = RetentiveAreaSize(area);  // from the description: any int
    return static_cast<int>(std::max(0LL, std::min(size - RetentiveAreaTable()[area].unit, 0xFFFFLL)));
}

int RetentiveCountMax(int area, int offset) {
    if (area < 0 || area >= kRetentiveAreaCount) return 0;
    const long long unit = RetentiveAreaTable()[area].unit;
    // Division drops a partial unit: size 100, offset 95 and unit 2 leave 5 bytes, so 2. An offset
    // past the end turns negative and is raised to 0 below.
    const long long count = (static_cast<long long>(RetentiveAreaSize(area)) - offset) / unit;
    return static_cast<int>(std::max(0LL, std::min(count, 0xFFFFLL)));  // the record keeps u16 counts
}

// wxTRANSLATE only marks the texts for the catalogue, so the caller receives them untranslated.
const char* ProtectionLevelText(int level) {
    return level >= 0 && level < kProtectionLevels ? kLevelTexts[level] : nullptr;
}

ProtectionSettings DecodeProtection(const uint8_t* record) {
    ProtectionSettings s;
    s.level = record[0] < kProtectionLevels ? record[0] : 0;
    char text[kDevicePasswordLength + 1] = {};
    // The buffer is one byte longer than the password and starts zeroed, so strlen stops even when
    // all eight bytes are used.
    std::memcpy(text, record + 1, kDevicePasswordLength);
    s.password = wxString::From8BitData(text, std::strlen(text));
    return s;
}

void EncodeProtection(const ProtectionSettings& s, uint8_t* record) {
    std::memset(record, 0, kProtectionRecordSize);
    record[0] = static_cast<uint8_t>(s.level >= 0 && s.level < kProtectionLevels ? s.level : 0);
    if (record[0] == 0) return;
    // The named buffer keeps the converted bytes alive until the copy. A password shorter than
    // eight bytes is ended by the zeros from the memset.
    const wxCharBuffer bytes = s.password.To8BitData();
    const size_t n = std::min<size_t>(bytes.length(), kDevicePasswordLength);
    std::memcpy(record + 1, bytes.data(), n);
}

bool IsValidDevicePassword(const wxString& password) {
    if (password.length() != kDevicePasswordLength) return false;
    for (wxUniChar c : password)
        if (c.GetValue() < 33 || c.GetValue() > 126) return false;
    return true;
}

PasswordCheck CheckPasswordPair(int level, const wxString& password, const wxString& confirmation) {
    // Level 0 stores no password, so the texts do not matter.
    if (level <= 0) return {true, true, true};
    const bool valid = IsValidDevicePassword(password);
    // A matching confirmation counts only for a valid password: "abc" twice gives three times
    // false, while "abcdefgh" with "abcdefgx" gives true, false, false.
    const bool same = valid && confirmation == password;
    return {valid, same, same};
}
