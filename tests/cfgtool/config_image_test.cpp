// Layout of the configuration image, the default image's bytes and the device type buffer.
#include "cfgtool/config_image.h"
#include "cfgtool/device_param.h"

#include "base/byte_order.h"

#include <gtest/gtest.h>
#include <wx/fileconf.h>
#include <wx/sstream.h>

#include <algorithm>
#include <cstring>
#include <map>

namespace {

// Each block must start where the sizes before it end, so a gap or an overlap fails at the first
// block that moved: 6 + 100 puts the input filter at 106, and 8 more puts the output freeze at
// 114. The rows therefore have to stay in image order.
TEST(ConfigImage, BlocksTileTheImageExactly) {
    const struct {
        size_t offset, size;
    } blocks[] = {
        {ConfigImage::kMcuBasics, 6},          {ConfigImage::kRetentive, 100},     {ConfigImage::kInputFilter, 8},
        {ConfigImage::kOutputFreeze, 18},      {ConfigImage::kProtection, 10},     {ConfigImage::kAddressGroups, 272},
        {ConfigImage::kRouterTables, 216},     {ConfigImage::kCmdArea, 8256},      {ConfigImage::kEthernet, 54},
        {ConfigImage::kUartChannels, 48},      {ConfigImage::kTcpChannels, 160},   {ConfigImage::kMailAccount, 114},
        {ConfigImage::kMailSignature, 200},    {ConfigImage::kMailRecipients, 242}, {ConfigImage::kDlogs, 1664},
        {ConfigImage::kSoeDi, 12},             {ConfigImage::kSoeAi, 144},
    };
    size_t at = 0;
    for (const auto& b : blocks) {
        EXPECT_EQ(b.offset, at);
        at += b.size;
    }
    EXPECT_EQ(at, ConfigImage::kSize);
    EXPECT_EQ(ConfigImage::kSize, 11524u);
}

TEST(ConfigImage, DefaultImageHoldsExactlyTheListedBytes) {
    const ConfigImage img = MakeDefaultConfigImage();
    // Holds only the bytes the test names; the final loop expects zero at an offset with no entry,
    // so stray data between fields fails too.
    std::map<size_t, uint8_t> expected;
    auto put = [&](size_t at, std::initializer_list<uint8_t> bytes) {
        for (uint8_t b : bytes) expected[at++] = b;
    };
    // Adds no terminator: the zero after a text is checked as an offset without an entry.
    auto text = [&](size_t at, const char* s) {
        for (; *s; ++s) expected[at++] = static_cast<uint8_t>(*s);
    };
    put(0, {0x05, 0xC8, 0x10});
    put(6, {0x00, 0x9C, 0x00, 0x64, 0x00});
    put(11, {0x03, 0x14, 0x00, 0x0C, 0x00});
    // 36 entries of 6 bytes are 216, the whole router block from 414 up to 630; just the first
    // byte of an entry is set.
    for (size_t k = 0; k < 36; ++k) put(414 + 6 * k, {0xFF});
    for (size_t k = 0; k < 16; ++k) put(630 + 4 * k, {0xFF});
    put(8886, {0x01});
    text(8908, "Tavik52");
    for (size_t n = 0; n < 8; ++n) put(8940 + 6 * n, {0x02, 0x43, 0x01});
    // Records are 10 bytes apart with six listed, so the last four of each must be zero.
    for (size_t n = 0; n < 16; ++n) put(8988 + 10 * n, {0x06, 0x00, 0x03, 0x00, 0xF6, 0x01});
    text(9148, "smtp.163.com");
    put(9180, {0x19, 0x00});
    text(9182, "Tavik52");
    text(9214, "@kPLM417");
    text(9230, "tavik52@163.com");
    const char* signature = reinterpret_cast<const char*>(img.At(9262));
    // These expected bytes come from the image itself, so the loop proves nothing about the
    // signature's wording; the checks after it test its shape.
    text(9262, signature);
    put(11380, {0x01});
    put(11384, {0x1F});
    put(11392, {0x50, 0xC3});
    put(11460, {0xE8, 0x03});
    for (size_t i = 0; i < ConfigImage::kSize; ++i) {
        auto it = expected.find(i);
        ASSERT_EQ(img.Data()[i], it == expected.end() ? 0 : it->second) << "offset " << i;
    }
    // A signature of four lines ending in a line feed.
    std::string sig(signature);
    EXPECT_EQ(std::count(sig.begin(), sig.end(), '\n'), 4);
    EXPECT_EQ(sig.back(), '\n');
}

TEST(ConfigImage, MailPasswordComesFromTheToolSetting) {
    wxStringInputStream in("[Tavik52]\nDefaultMailPassword=s3cret\n");
    auto* cfg = new wxFileConfig(in);
    // Set hands back the previous configuration without deleting it, so it can be put back at the
    // end.
    wxConfigBase* old = wxConfigBase::Set(cfg);
    ConfigImage img = MakeDefaultConfigImage();
    EXPECT_STREQ(reinterpret_cast<const char*>(img.At(9214)), "s3cret");
    EXPECT_EQ(img.At(9214)[6], 0);
    cfg->Write("/Tavik52/DefaultMailPassword", "a-password-longer-than-its-field");
    // The first image keeps the old password; the changed setting shows only in one built
    // afterwards.
    img = MakeDefaultConfigImage();
    EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(img.At(9214))), 15u);  // cut to its field
    // The password field runs from 9214 to 9229, so an overlong value would first damage this
    // letter of the next field.
    EXPECT_EQ(img.At(9230)[0], 't');
    // Restoring the old configuration returns the test's own, which is then deleted.
    delete wxConfigBase::Set(old);
}

TEST(ConfigImage, DeviceTypeNameIsAlwaysTerminated) {
    uint8_t reply[kDeviceTypeBufferSize];
    std::memset(reply, 'A', sizeof reply);
    DevParamRequest r;
    r.id = kParamDeviceType;
    r.op = DevParamOp::Decode;
    r.data = reply;
    // For this decode, offset carries the number of reply bytes.
    r.offset = kDeviceTypeBufferSize;
    ASSERT_TRUE(DispatchDeviceParam(GetConfigImage(), r));
    EXPECT_EQ(DeviceTypeNameText(), wxString('A', kDeviceTypeBufferSize - 1));
    // Seven letters, a zero and four more bytes make 12; the name must end at the zero, whatever
    // follows.
    std::memcpy(reply, "Tavik52\0junk", 12);
    ASSERT_TRUE(DispatchDeviceParam(GetConfigImage(), r));
    EXPECT_EQ(DeviceTypeNameText(), "Tavik52");
    r.offset = 7;  // a short reply changes nothing
    std::memcpy(reply, "Other\0", 6);
    EXPECT_FALSE(DispatchDeviceParam(GetConfigImage(), r));
    EXPECT_EQ(DeviceTypeNameText(), "Tavik52");
}

}  // namespace
