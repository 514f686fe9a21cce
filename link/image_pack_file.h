// The image-pack file: a fixed head (version, CRC-32 values, lengths, the magic "Zorvak", a JSON
// header text and the head's own CRC-32) followed by the payload as one zlib stream. Written as
// version 4; versions 1 to 4 are read. The programming environment and the configuration tool
// (firmware files) share this reader.
#pragma once

#include "base/byte_stream.h"

#include <wx/string.h>

#include <cstddef>
#include <cstdint>

constexpr uint32_t kImagePackVersion = 4;
constexpr size_t kImagePackHeadSize = 1232;        // version 2 and 4 head
constexpr size_t kImagePackV1HeadSize = 28;
constexpr size_t kImagePackV3HeadSize = 392;
constexpr size_t kImagePackHeaderTextSize = 1020;  // terminating NUL included
constexpr size_t kImagePackV3HeaderTextSize = 360;
constexpr size_t kImagePackHeaderTextOffset = 28;
constexpr size_t kImagePackHeadCrcOffset = 1228;   // version 4
constexpr size_t kImagePackV3HeadCrcOffset = 388;

enum class ImagePackReadResult {
    Ok,
    CannotOpen,     // the file cannot be opened or read
    BadLength,      // the file's length does not match its head
    BadVersion,     // not version 1 to 4
    BadMagic,       // no "Zorvak"
    BadHeadCrc,     // head CRC-32 differs
    BadPayloadCrc,  // CRC-32 of the stored stream differs
    BadStream,      // the stream does not inflate to the stored length
    BadDataCrc,     // CRC-32 of the inflated payload differs
};

// What a file holds: its version, the inflated payload and the header text (empty for version 1).
struct ImagePackContent {
    uint32_t version = 0;
    ByteVector payload;
    wxString headerText;
};

// The standard CRC-32 (as zlib computes it).
uint32_t ImagePackCrc32(const uint8_t* data, size_t length);

// Builds a version-4 file from a payload and its header text (stored as GBK). False when the text
// cannot be stored in GBK or does not fit its 1020 bytes, or the payload does not deflate.
bool BuildImagePackFile(const ByteVector& payload, const wxString& headerText, ByteVector* file);

// Checks and unpacks a whole file held in memory; *out changes only on Ok.
ImagePackReadResult ParseImagePackFile(const ByteVector& file, ImagePackContent* out);
// Reads and unpacks a file; *out changes only on Ok.
ImagePackReadResult ReadImagePackFile(const wxString& path, ImagePackContent* out);
