// Device commands and state requests of the transfer layer: RUN/STOP with its state polls, the
// power-on reset, the device state parameters, the version texts and their JSON, the SOE
// records and their text, and two date-and-time texts. Each runs under the link lock.
#pragma once

#include <cstddef>
#include <cstdint>

#include <wx/arrstr.h>
#include <wx/string.h>

enum : uint32_t {
    kStateScanTime = 0x10F01,
    kStatePowerVoltage = 0x10F02,
    kStateDeviceClock = 0x10F03,
    kStateNtpStart = 0x10F04,
    kStateCommHwInfo = 0x30F10,
};
enum : size_t {
    kVersionTextSize = 256,
    kSoeBlockSize = 256,
    kSoeRecordSize = 12,
    kStatusPolls = 5,
};

// Mode 1 RUN, 0 STOP; true when the device accepted the command and reports the state.
bool SwitchDeviceRunMode(int mode);
// STOP, then the power-on reset request; false when the STOP switch failed.
bool ResetDevice();

// Device state parameters (destinations large enough for their payloads: 8, 4, 10, 180 bytes).
bool ReadScanTime(uint8_t* destination);
bool ReadPowerVoltage(uint8_t* destination);
bool ReadDeviceClock(uint8_t* destination);
bool SyncDeviceClockWithPc();
bool StartDeviceNtpSync();
bool ReadCommHwInfo(uint8_t* destination);

// One version text (which 0 or 1) into destination (kVersionTextSize bytes), NUL-terminated.
bool ReadVersionText(int which, char* destination);
// Parses the text as JSON into the layer's version value; false when it is not JSON.
bool ParseVersionText(const wxString& text);
// The version value as indented JSON text.
wxString FormatVersionText();

// Reads SOE records from index start into destination (kSoeBlockSize bytes); length receives the
// bytes copied.
bool ReadSoeRecords(uint8_t* destination, uint16_t start, size_t* length = nullptr);
// Appends one line per record of the block (length bytes) and returns the number of records
// formatted; a count beyond the bytes received is cut to the records that are there.
int FormatSoeRecords(wxArrayString& lines, const uint8_t* block, size_t length);

// "2024-03-15 08:30:05" from year − 2000, month, day, hour, minute, second.
wxString FormatDeviceTime(const int8_t* sixBytes);
// The PC's local time, same form with four year digits.
wxString GetLocalTimeText();
