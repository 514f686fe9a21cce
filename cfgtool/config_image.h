// The configuration image: the whole configuration of one device as one little-endian block of
// 11,524 bytes, the default image new documents start from, and the device type buffer beside
// it. Pages, categories and the transfer layer reach its blocks through the parameter dictionary.
#pragma once

#include <wx/string.h>

#include <array>
#include <cstddef>
#include <cstdint>

class ConfigImage {
public:
    enum : size_t {
        kSize = 11524,
        kMcuBasics = 0,
        kRetentive = 6,
        kInputFilter = 106,
        kOutputFreeze = 114,
        kProtection = 132,
        kAddressGroups = 142,    // 8 × 34
        kRouterTables = 414,     // 9 × 24
        kCmdArea = 630,          // 16 × 4 descriptors + 8,192 data bytes
        kEthernet = 8886,
        kUartChannels = 8940,    // 8 × 6
        kTcpChannels = 8988,     // 16 × 10
        kMailAccount = 9148,
        kMailSignature = 9262,
        kMailRecipients = 9462,
        kDlogs = 9704,           // 16 × 104
        kSoeDi = 11368,
        kSoeAi = 11380,
    };

    ConfigImage() { bytes_.fill(0); }

    uint8_t* Data() { return bytes_.data(); }
    const uint8_t* Data() const { return bytes_.data(); }
    uint8_t* At(size_t offset) { return bytes_.data() + offset; }
    const uint8_t* At(size_t offset) const { return bytes_.data() + offset; }
    static constexpr size_t Size() { return kSize; }
    void Clear() { bytes_.fill(0); }

    bool operator==(const ConfigImage& o) const { return bytes_ == o.bytes_; }
    bool operator!=(const ConfigImage& o) const { return bytes_ != o.bytes_; }

private:
    std::array<uint8_t, kSize> bytes_;
};

// The working image of the open document.
ConfigImage& GetConfigImage();

// The default image (the retentive gap table not yet computed). The e-mail password comes from
// the tool setting "/Tavik52/DefaultMailPassword" of the global settings object.
ConfigImage MakeDefaultConfigImage();
// The password the default image carries; never logged.
wxString DefaultMailPassword();

// The device type buffer: 100 bytes receiving the device's type name, never saved.
enum { kDeviceTypeBufferSize = 100 };
uint8_t* DeviceTypeBuffer();
// The buffer's text up to its first NUL.
wxString DeviceTypeNameText();
