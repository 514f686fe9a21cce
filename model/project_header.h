// The project header at the start of a project file's payload: versions, times, CPU type and the
// project's texts (zero-terminated GBK in fixed fields), 1496 bytes in header version 4.
#pragma once

#include "base/byte_stream.h"

#include <wx/string.h>

#include <cstddef>
#include <cstdint>

constexpr size_t kProjectHeaderSize = 1496;     // header version 4
constexpr size_t kProjectHeaderSizeOld = 1492;  // header versions 0..3 (no sub-version)

struct ProjectHeader {
    static constexpr size_t kVersionTextSize = 64;
    static constexpr size_t kCompanySize = 64;
    static constexpr size_t kAuthorSize = 64;
    static constexpr size_t kCommentSize = 1024;
    static constexpr size_t kIOConfigFileSize = 227;
    static constexpr size_t kPasswordSize = 33;

    int32_t version = 4;
    int32_t lastSaved = 0;  // seconds since 1970 (UTC)
    int32_t created = 0;
    int32_t cpuType = 0;
    char versionText[kVersionTextSize] = {};
    char company[kCompanySize] = {};
    char author[kAuthorSize] = {};
    char comment[kCommentSize] = {};
    char ioConfigFile[kIOConfigFileSize] = {};
    char password[kPasswordSize] = {};  // kept as the format has it; never logged
    int32_t subVersion = 2;

    // Zero-fills every field.
    void Clear();
    // Writes the 1496 bytes of header version 4.
    void Write(CByteWriter& out) const;
    // Reads 1492 bytes (header version 0..3, sub-version left alone) or 1496 bytes (version 4);
    // false for any other version or a short input, the header then unchanged.
    bool Read(CByteReader& in);
};

// A header text field as a string (up to its first zero byte).
wxString HeaderText(const char* field, size_t size);
// Zero-fills the field and stores at most size - 1 GBK bytes, cut on a character boundary.
void SetHeaderText(char* field, size_t size, const wxString& text);

// Seconds since 1970 (UTC) for the project's time stamps. An override other than 0 fixes the
// value, so that tests can compare saved files byte for byte.
int32_t ProjectTimeNow();
void SetProjectTimeOverride(int32_t seconds);
