// One data-log file of the device's file store (its number and size from a directory entry, and
// the download percentage) and the array of them the tool keeps.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <wx/string.h>

enum : size_t { kDeviceFileEntrySize = 7 };

class Cfsname {
public:
    // From a directory entry: number 3 bytes big-endian, size 4 bytes little-endian.
    void Set(const uint8_t* entry);
    // Six characters, one per four bits of the number from the most significant on (YYMMDD).
    wxString GetName() const;
    // "20" and the first four characters of the name.
    wxString GetFolder() const;
    wxString GetSizeText() const { return wxString::Format("%d", static_cast<int>(size)); }
    wxString GetPercentText() const { return wxString::Format("%d", percent); }

    uint32_t number = 0;  // 24-bit
    uint32_t size = 0;
    int percent = 0;
};

using CfsnameArray = std::vector<std::unique_ptr<Cfsname>>;
