// The controller records of the configuration image as the function pages edit them: input
// filters, output freeze, retentive ranges and the access protection. Each codec turns record
// bytes into the values a page shows and back; a value the page cannot show (a code past its
// table) reads as 0 and is never used as an index.
#pragma once

#include <wx/string.h>

#include <cstddef>
#include <cstdint>

// ---- Input filters: one filter-time code per group of four inputs ------------------------------
enum { kInputFilterRecordSize = 8, kInputFilterGroups = 8, kInputFilterCodes = 8 };

// "0.0" … "12.8", indexed by the code; null outside 0..7.
const char* InputFilterTimeText(int code);
// "I0.0 - 3" … "I3.4 - 7", indexed by the record byte; null outside 0..7.
const char* InputFilterGroupLabel(int group);

struct InputFilterSettings {
    uint8_t codes[kInputFilterGroups] = {};
};
// A code above 7 reads as 0.
InputFilterSettings DecodeInputFilter(const uint8_t* record);
void EncodeInputFilter(const InputFilterSettings& settings, uint8_t* record);
// The code of a choice selection; no selection (or one past the table) gives 0.
uint8_t InputFilterCodeOfSelection(int selection);

// ---- Output freeze ----------------------------------------------------------------------------
enum { kOutputFreezeRecordSize = 18, kOutputFreezeBoxes = 128 };

struct OutputFreezeSettings {
    bool enabled = false;
    // Box k of the page's sequence: output Q(k / 8).(7 − k % 8).
    bool boxes[kOutputFreezeBoxes] = {};
};
// Enabled only when byte 0 is 1; the boxes follow the output bytes whether enabled or not.
OutputFreezeSettings DecodeOutputFreeze(const uint8_t* record);
// Writes all 18 bytes: the flag as 0 or 1, the output bytes only when enabled, byte 17 zero.
void EncodeOutputFreeze(const OutputFreezeSettings& settings, uint8_t* record);

// ---- Retentive ranges -------------------------------------------------------------------------
struct RetentiveRow {
    uint8_t area = 0;  // code 0..6 of the area table
    uint16_t offset = 0;
    uint16_t count = 0;
};
struct RetentiveRanges {
    RetentiveRow rows[6];
};
// The six ranges of the record; an area code above 6 reads as 0 ("VB").
RetentiveRanges DecodeRetentiveRanges(const uint8_t* record);
// Zeroes the 100 bytes, writes the six ranges and derives the gaps and spans.
void EncodeRetentiveRanges(const RetentiveRanges& ranges, uint8_t* record);
// The six ranges of the "Default" button and the default image.
RetentiveRanges DefaultRetentiveRanges();
// Spin limits of a row with the current machine's sizes: never below 0, never past what the
// record's u16 fields hold.
int RetentiveOffsetMax(int area);
int RetentiveCountMax(int area, int offset);

// ---- Access protection ------------------------------------------------------------------------
enum { kProtectionRecordSize = 10, kDevicePasswordLength = 8, kProtectionLevels = 3 };

// "Level 1 (No protect)" … "Level 3 (Max Protect)"; null outside 0..2.
const char* ProtectionLevelText(int level);

struct ProtectionSettings {
    int level = 0;       // 0..2
    wxString password;   // as stored, up to 8 characters
};
// A level above 2 reads as 0; the password ends at its first zero byte (the ninth byte is
// always taken as zero).
ProtectionSettings DecodeProtection(const uint8_t* record);
// Level 0 always stores an empty password; otherwise the password's first 8 bytes.
void EncodeProtection(const ProtectionSettings& settings, uint8_t* record);
// Exactly 8 characters, each printable ASCII without the blank (33..126).
bool IsValidDevicePassword(const wxString& password);

// The indicators and the apply rule of the password page.
struct PasswordCheck {
    bool passwordOk;      // first indicator: check mark
    bool confirmationOk;  // second indicator
    bool readyToApply;
};
PasswordCheck CheckPasswordPair(int level, const wxString& password, const wxString& confirmation);
