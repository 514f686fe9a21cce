// The GPRS configuration text of a UART channel: its normalised form between an opening and a
// closing marker, its byte budget in the master-command area, the group payload it is stored in,
// and the .ctxt files it is loaded from and saved to. The text is GBK bytes at the device and in
// files. It can hold an account password, so it is never written to the log.
#pragma once

#include "base/atomic_file.h"

#include "cfgtool/channels/master_cmd.h"

#include <wx/string.h>

#include <cstdint>
#include <string>
#include <vector>

// Longest text the group can carry: the payload space less the zero byte the store adds.
enum : size_t { kGprsTextMaxBytes = kCmdGroupPayloadMax - 1 };

// "<### time\n", the body lines trimmed without empty ones, "###>"; anything after the first
// closing marker and up to the old opening line dropped. `time` is "%.4d-%.2d-%.2d %.2d:%.2d:%.2d".
wxString NormaliseGprsText(const wxString& text, const wxString& time);

// Bytes of the text as stored (GBK), without the zero byte.
size_t GprsTextBytes(const wxString& text);
// romSize − usedByOthers − textBytes; negative when the text is too long.
long GprsRemainingBytes(int romSize, uint32_t usedByOthers, size_t textBytes);

// The group record of a GPRS channel: id with bit 7, one entry of the text and its zero byte;
// an empty text stores no entry. False (message) when the text does not fit or holds a character
// GBK cannot store.
bool EncodeGprsText(uint8_t channelId, const wxString& text, std::vector<uint8_t>* record, wxString* error);
// The text of a stored payload: the bytes up to the first zero byte, or all of them.
wxString GprsTextFromPayload(const std::vector<uint8_t>& payload);

// Reads a .ctxt file (its bytes up to a first zero byte); false (message, text untouched) when it
// cannot be read or holds more than maxBytes.
bool LoadCtxtFile(const wxString& path, size_t maxBytes, wxString* text, wxString* error);
// Writes the text as its GBK bytes through a temporary file; false (message) on any failure, the
// old file then intact. *report (when given) tells what the writer found: a refusal of the place
// (a read-only file, a folder that takes no new file, ...) is one another name or folder avoids.
bool SaveCtxtFile(const wxString& path, const wxString& text, wxString* error, AtomicWriteReport* report = nullptr);
// The path a save dialog's answer names: ".ctxt" added when the name has no extension.
wxString CtxtSavePath(const wxString& chosen);
// Whether the file at path may be written for the chooser's answer chosen: an existing file that
// the added extension names is asked about.
bool MayReplaceCtxtFile(const wxString& chosen, const wxString& path);
// Asks for a .ctxt file through the user prompt and saves the text to it, as the documents save
// (a read-only file offers another name); the path written, or empty when the user cancelled or
// declined, or the save failed (the user is told why).
wxString SaveGprsTextAs(const wxString& text);
