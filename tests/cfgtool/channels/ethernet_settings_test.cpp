// Ethernet record: texts to bytes and back, refusals that leave the record alone.
#include "cfgtool/channels/ethernet_settings.h"

#include "base/text.h"
#include "cfgtool/machine_info.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The 0xEE fill makes a byte that Encode fails to write show up in the comparisons instead of
// passing for a zero.
std::vector<uint8_t> Encoded(const EthernetSettings& s) {
    std::vector<uint8_t> record(kEthernetRecordSize, 0xEE);
    EXPECT_EQ(s.Encode(record.data()), EthernetError::None);
    return record;
}

TEST(EthernetSettings, StaticAddressesGoToTheirOffsetsFirstOctetFirst) {
    EthernetSettings s;
    s.dhcp = false;
    s.hostName = "pump";
    s.texts[kEthTextIp] = "192.168.1.100";
    s.texts[kEthTextMask] = "255.255.255.0";
    s.texts[kEthTextGateway] = "192.168.1.1";
    s.texts[kEthTextDns1] = "8.8.8.8";
    s.texts[kEthTextDns2] = "1.2.3.4";
    const std::vector<uint8_t> r = Encoded(s);
    // Byte 0 is the DHCP switch and byte 1 stays zero. The addresses follow from byte 2 in the
    // order IP, gateway, mask, DNS 1, DNS 2, so the gateway comes before the mask. The host name
    // starts at byte 22.
    const std::vector<uint8_t> want = {0, 0, 192, 168, 1, 100, 192, 168, 1, 1, 255, 255, 255, 0,
                                       8, 8, 8, 8, 1, 2, 3, 4, 'p', 'u', 'm', 'p'};
    EXPECT_EQ(std::vector<uint8_t>(r.begin(), r.begin() + 26), want);
    // The name field has 32 bytes: four for "pump" and 28 that must be cleared.
    EXPECT_EQ(std::vector<uint8_t>(r.begin() + 26, r.end()), std::vector<uint8_t>(28, 0));

    EthernetSettings back;
    back.Decode(r.data());
    EXPECT_FALSE(back.dhcp);
    EXPECT_EQ(back.hostName, "pump");
    for (int i = 0; i < kEthTextCount; ++i) EXPECT_EQ(back.texts[i], s.texts[i]) << i;
    // Encoding the decoded settings again must give the same bytes, padding included.
    EXPECT_EQ(Encoded(back), r);
}

TEST(EthernetSettings, DhcpWritesZeroAddressesWhateverTheTextsHold) {
    EthernetSettings s;
    s.dhcp = true;
    s.texts[kEthTextIp] = "not an address";
    const std::vector<uint8_t> r = Encoded(s);
    EXPECT_EQ(r[0], 1);
    // Bytes 1 to 21 are the padding byte and the five addresses; the range stops just before the
    // host name.
    EXPECT_EQ(std::vector<uint8_t>(r.begin() + 1, r.begin() + 22), std::vector<uint8_t>(21, 0));
    EthernetSettings back;
    back.Decode(r.data());
    EXPECT_TRUE(back.dhcp);
    // No name was set above, so this is the one that new settings start with, carried through the
    // record.
    EXPECT_EQ(back.hostName, "Tavik52");
    EXPECT_EQ(back.texts[kEthTextDns2], "0.0.0.0");
}

TEST(EthernetSettings, RefusesABadAddressAndNamesItRecordUntouched) {
    const struct {
        int text;
        const char* value;
    } cases[] = {{kEthTextIp, "192.168.1.300"}, {kEthTextMask, "255.255.0"}, {kEthTextGateway, "1.2.3.x"},
                 {kEthTextDns1, ""}, {kEthTextDns2, "1.2.3.4.5"}};
    for (const auto& c : cases) {
        EthernetSettings s;
        s.dhcp = false;
        // Only one text is replaced and the others keep their initial values, so the index
        // reported must be that of the replaced one.
        s.texts[c.text] = c.value;
        uint8_t record[kEthernetRecordSize];
        std::fill(record, record + kEthernetRecordSize, 0xAB);
        int bad = -1;
        EXPECT_EQ(s.Encode(record, &bad), EthernetError::BadAddress) << c.value;
        EXPECT_EQ(bad, c.text) << c.value;
        // With DHCP off a successful Encode puts 0 here, so 0xAB shows that the switch is not
        // written before the addresses have been checked.
        EXPECT_EQ(record[0], 0xAB);
        EXPECT_EQ(record[kEthernetRecordSize - 1], 0xAB);
    }
}

TEST(EthernetSettings, TrimsTextsAndAcceptsBlanksBesideTheDots) {
    EthernetSettings s;
    s.dhcp = false;
    s.hostName = "  Water pump 3  ";
    for (wxString& t : s.texts) t = " 10 . 0 .0. 1 ";
    s.TrimTexts();
    EXPECT_EQ(s.hostName, "Water pump 3");
    const std::vector<uint8_t> r = Encoded(s);
    EXPECT_EQ(r[2], 10);
    EXPECT_EQ(r[5], 1);
}

TEST(EthernetSettings, HostNameIsGbkAndKeepsItsTerminatingZero) {
    EthernetSettings s;
    s.hostName = U8("水泵");
    std::vector<uint8_t> r = Encoded(s);
    EXPECT_EQ(r[kEthHostName], 0xCB);  // GBK of 水
    EthernetSettings back;
    back.Decode(r.data());
    EXPECT_EQ(back.hostName, U8("水泵"));

    // 31 bytes and the terminating zero fill the 32-byte field exactly; one more letter leaves no
    // room for the zero.
    s.hostName = wxString('a', 31);
    r = Encoded(s);
    EXPECT_EQ(r[kEthernetRecordSize - 1], 0);
    s.hostName = wxString('a', 32);
    uint8_t record[kEthernetRecordSize] = {};
    EXPECT_EQ(s.Encode(record), EthernetError::HostNameTooLong);
    // This is only 31 characters, but the first takes two bytes in GBK. A limit counted in
    // characters would let it through.
    s.hostName = wxString(U8("水")) + wxString('a', 30);  // 32 bytes
    EXPECT_EQ(s.Encode(record), EthernetError::HostNameTooLong);
}

TEST(EthernetSettings, ReadsOddStoredBytesSafely) {
    uint8_t record[kEthernetRecordSize];
    std::fill(record, record + kEthernetRecordSize, 'x');
    record[0] = 2;  // neither on nor off: unchecked, stored back as 0
    EthernetSettings s;
    s.Decode(record);
    EXPECT_FALSE(s.dhcp);
    EXPECT_EQ(s.hostName, wxString('x', 31));  // byte 53 counts as the end
    // Sixteen characters of two bytes fill the whole field. The 31 bytes that Decode may use would
    // end in the middle of the sixteenth.
    const wxString chinese = wxString::FromUTF8("水位监测泵站一号二号三号四号五六");  // 32 bytes
    ASSERT_EQ(GbkLength(chinese), 32u);
    const std::string bytes = ToGbk(chinese);
    std::memcpy(record + kEthHostName, bytes.data(), bytes.size());
    s.Decode(record);
    EXPECT_EQ(s.hostName, chinese.Left(15));  // the last character whole out, not half
    s.dhcp = false;
    uint8_t out[kEthernetRecordSize] = {};
    // The record can be encoded again because each address byte 'x' is 120, which reads back as a
    // valid octet, and the shortened name takes 30 bytes.
    ASSERT_EQ(s.Encode(out), EthernetError::None);
    EXPECT_EQ(out[0], 0);
}

// The page's box takes the machine's host name size less its zero byte, never past the field;
// a name the record holds past it is found with the bytes it has, the whole field's included.
TEST(EthernetSettings, HostNamesOverTheMachinesBox) {
    // The limit is the machine's size less one, with 31 as the ceiling: 16 gives 15 and 99 gives
    // 31. A size of 0 also gives 31, while a size of 1 gives 0, so even a one-byte name is over.
    const struct {
        int lenHostname;
        size_t stored;  // bytes of the name in the record, up to the whole field
        size_t limit;
        bool over;
    } cases[] = {
        {16, 15, 15, false}, {16, 16, 15, true}, {32, 31, 31, false}, {32, 32, 31, true},
        {0, 32, 31, true},   {99, 20, 31, false}, {1, 1, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lenHostname << " " << c.stored);
        MachineInfo m;
        m.lenHostname = c.lenHostname;
        EXPECT_EQ(EthernetHostNameLimit(m), c.limit);
        uint8_t record[kEthernetRecordSize] = {};
        // With 32 stored bytes the field has no terminating zero, so the end of the field has to
        // end the name.
        std::memset(record + kEthHostName, 'h', c.stored);
        const std::vector<TextOverLimit> found = EthernetTextsOverLimits(record, m);
        ASSERT_EQ(found.size(), c.over ? 1u : 0u);
        if (!c.over) continue;
        // The text is reported at its stored length, not cut to the limit. For 32 bytes that is
        // one more than Decode would return.
        EXPECT_EQ(found[0].text, wxString('h', c.stored));
        EXPECT_EQ(found[0].bytes, c.stored);
        EXPECT_EQ(found[0].limit, c.limit);
        EXPECT_FALSE(found[0].secret);
    }
}

}  // namespace
