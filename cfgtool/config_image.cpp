// The working configuration image, the default image and the device type buffer.
#include "cfgtool/config_image.h"

#include "base/byte_order.h"
#include "base/text.h"

#include <wx/config.h>

#include <cstring>

namespace {
// Keeps one working configuration image and one device type buffer for the whole program and hands
// out direct access to both, so callers share the same bytes. Default images are built separately
// and returned by value, which leaves the working image alone until a caller assigns the result.
// The builder starts from zeroed bytes and writes just the non-zero defaults, taking the mail
// password from the settings.
ConfigImage g_image;
uint8_t g_deviceType[kDeviceTypeBufferSize];

const char kPasswordKey[] = "/Tavik52/DefaultMailPassword";
const char kPasswordDefault[] = "@kPLM417";

const char kMailServer[] = "smtp.163.com";
const char kMailSender[] = "tavik52@163.com";
const char kMailSignature[] =
    "Tavik52 RTU\n"
    "This mail was sent by the device.\n"
    "Please do not reply to it.\n"
    "Check the device before clearing the alarm.\n";

// Copies at most field - 1 bytes and writes no NUL: the terminator is the zero already in the
// image. Field must be at least 1, since the subtraction is unsigned.
void PutText(ConfigImage& img, size_t offset, const std::string& text, size_t field) {
    size_t n = GbkPrefixLength(text.data(), text.size(), field - 1);
    std::memcpy(img.At(offset), text.data(), n);
}
}  // namespace

ConfigImage& GetConfigImage() { return g_image; }

wxString DefaultMailPassword() {
    wxConfigBase* cfg = wxConfigBase::Get(false);
    wxString value;
    // A stored empty setting still counts as found and is returned; the built-in text serves a
    // missing object or key.
    if (cfg && cfg->Read(kPasswordKey, &value)) return value;
    return kPasswordDefault;
}

ConfigImage MakeDefaultConfigImage() {
    ConfigImage img;
    const uint8_t basics[] = {0x05, 0xC8, 0x10};
    std::memcpy(img.At(ConfigImage::kMcuBasics), basics, sizeof basics);
    const uint8_t ranges[] = {0x00, 0x9C, 0x00, 0x64, 0x00, 0x03, 0x14, 0x00, 0x0C, 0x00};
    std::memcpy(img.At(ConfigImage::kRetentive), ranges, sizeof ranges);
    // 36 entries of 6 bytes fill the 9 × 24 area; only each entry's first byte becomes 0xFF.
    for (int k = 0; k < 36; ++k) *img.At(ConfigImage::kRouterTables + 6 * k) = 0xFF;
    for (int k = 0; k < 16; ++k) *img.At(ConfigImage::kCmdArea + 4 * k) = 0xFF;
    *img.At(ConfigImage::kEthernet) = 0x01;
    PutText(img, ConfigImage::kEthernet + 22, "Tavik52", 32);
    for (int n = 0; n < 8; ++n) {
        const uint8_t uart[] = {0x02, 0x43, 0x01};
        std::memcpy(img.At(ConfigImage::kUartChannels + 6 * n), uart, sizeof uart);
    }
    for (int n = 0; n < 16; ++n) {
        const uint8_t tcp[] = {0x06, 0x00, 0x03, 0x00, 0xF6, 0x01};
        std::memcpy(img.At(ConfigImage::kTcpChannels + 10 * n), tcp, sizeof tcp);
    }
    PutText(img, ConfigImage::kMailAccount, kMailServer, 32);
    // Stored low byte first: 25 becomes 19 00 in hex.
    PutU16LE(img.At(ConfigImage::kMailAccount + 32), 25);
    PutText(img, ConfigImage::kMailAccount + 34, "Tavik52", 32);
    PutText(img, ConfigImage::kMailAccount + 66, ToGbk(DefaultMailPassword()), 16);
    PutText(img, ConfigImage::kMailAccount + 82, kMailSender, 32);
    PutText(img, ConfigImage::kMailSignature, kMailSignature, 200);
    *img.At(ConfigImage::kSoeAi) = 0x01;
    *img.At(ConfigImage::kSoeAi + 4) = 0x1F;
    PutU16LE(img.At(ConfigImage::kSoeAi + 12), 50000);
    PutU16LE(img.At(ConfigImage::kSoeAi + 80), 1000);
    return img;
}

uint8_t* DeviceTypeBuffer() { return g_deviceType; }

wxString DeviceTypeNameText() {
    const char* p = reinterpret_cast<const char*>(g_deviceType);
    // The size bound ends the scan when the buffer is full and has no NUL.
    size_t n = 0;
    while (n < kDeviceTypeBufferSize && p[n]) ++n;
    return FromGbk(p, n);
}
