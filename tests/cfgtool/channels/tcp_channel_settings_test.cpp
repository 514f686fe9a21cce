// TCP channel record and address group: every protocol's bytes, the group forms, refusals and
// reading back, on the shipped Tavik52 description (its UART channel names).
#include "cfgtool/channels/tcp_channel_settings.h"

#include "cfgtool/cfg_test_support.h"
#include "cfgtool/machine_info.h"
#include "cfgtool/texts_with_controls.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace {

using Record = std::array<uint8_t, kTcpChannelRecordSize>;

// The bridge cases give their UART as a name such as COM4 and expect its id in the record, so the
// channel names of a machine must be loaded before a test body runs.
class TcpChannel : public ::testing::Test {
protected:
    void SetUp() override {
        box.InstallShipped();
        // ASSERT makes a failed load fatal here, and gtest then skips the test body. Otherwise one
        // load problem would show up as many wrong UART ids.
        ASSERT_EQ(LoadMachineDescription("Tavik52"), kMachineLoaded);
    }
    cfgtest::MachineSandbox box;
};

// Copies the raw bytes into a std::array so that EXPECT_EQ compares contents and prints them on a
// mismatch; a bare array would decay to a pointer and compare addresses.
Record RecordOf(const TcpEncoded& e) {
    Record r;
    std::memcpy(r.data(), e.record, r.size());
    return r;
}

// Checks both directions with one table: the settings must give the expected bytes, and settings
// read back from those bytes must encode to the same record and group. Comparing the second
// encoding, not the fields, lets a value the record doesn't keep get lost, such as uid 77 while
// the uid is ignored.
TEST_F(TcpChannel, EveryProtocolWritesItsRecordAndReadsItBack) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing. A case changes a
        // default-constructed object, so whatever it leaves unset tests the defaults too.
        void (*set)(TcpChannelSettings&);
        // Byte 0 is the protocol code and bytes 1 to 3 depend on the protocol. Bytes 4 and 5 hold
        // the port, low byte first, and the last four an address or, for uploads, the event mask.
        Record bytes;
    };
    const Case cases[] = {
        {"slave ignoring uid and ip",
         [](TcpChannelSettings& s) { s.protocol = kProtoMbsTcp, s.uid = 77, s.ipText = "9.9.9.9"; },
         {0x06, 0, 3, 0, 0xF6, 0x01, 0, 0, 0, 0}},
        {"slave with uid and safe ip",
         [](TcpChannelSettings& s) {
             // With both flags off the flag byte is 0, and uid and address are stored. The router
             // slave below keeps uid 5 although ignoreUid is set: its flag byte is 2, the address
             // flag alone, so that protocol doesn't apply the uid flag.
             s.protocol = kProtoMbsTcp, s.ignoreUid = false, s.ignoreIp = false, s.uid = 77,
             s.ipText = "192.168.1.2", s.portText = " 502 ";
         },
         {0x06, 77, 0, 0, 0xF6, 0x01, 192, 168, 1, 2}},
        {"router slave",
         [](TcpChannelSettings& s) { s.protocol = kProtoMbsrTcp, s.uid = 5, s.ignoreUid = true, s.portText = "600"; },
         {0x08, 5, 2, 0, 0x58, 0x02, 0, 0, 0, 0}},
        {"active slave, static centre",
         [](TcpChannelSettings& s) {
             // Port 13000 is 0x32C8 and is stored as C8 32. The static centre goes into the last
             // four bytes in written order.
             s.protocol = kProtoMbsZTcp, s.ignoreUid = false, s.uid = 3, s.portText = "13000",
             s.hostItem = kHostStaticIp, s.hostText = "10.0.0.1";
         },
         {0x0A, 3, 0, 0, 0xC8, 0x32, 10, 0, 0, 1}},
        {"active router slave, dns centre",
         [](TcpChannelSettings& s) {
             // A centre given by name sets 0x10 in the flag byte and leaves the address bytes
             // zero; the name itself travels in the group.
             s.protocol = kProtoMbsrZTcp, s.uid = 4, s.portText = "13000", s.hostItem = kHostDnsName,
             s.hostText = "dc.example.com";
         },
         {0x0C, 4, 0x10, 0, 0xC8, 0x32, 0, 0, 0, 0}},
        {"bridge client to COM4, dns",
         [](TcpChannelSettings& s) {
             // The bridge client packs two things into byte 1: the high nibble 1 says the host is
             // a DNS name and the low nibble 3 is the id of COM4. Send delay 9 and connect timeout
             // 30 follow, then port 9999 = 0x270F.
             s.protocol = kProtoTcp2UartClient, s.uartName = "COM4", s.sendDelay = 9, s.connectTimeout = 30,
             s.portText = "9999", s.hostItem = kHostDnsName, s.hostText = "dev.example.com";
         },
         {0x10, 0x13, 9, 30, 0x0F, 0x27, 0, 0, 0, 0}},
        {"bridge client without a UART",
         [](TcpChannelSettings& s) {
             // With no UART chosen the low nibble is 15, which marks "none"; the high nibble stays
             // 0 for a static address.
             s.protocol = kProtoTcp2UartClient, s.sendDelay = 0, s.connectTimeout = 10, s.portText = "9999",
             s.hostItem = kHostStaticIp, s.hostText = "1.2.3.4";
         },
         {0x10, 0x0F, 0, 10, 0x0F, 0x27, 1, 2, 3, 4}},
        {"bridge server on COM1",
         [](TcpChannelSettings& s) {
             // The server has no remote host and no connect timeout, so byte 3 and the address
             // stay zero. COM1 has id 0, which is why "none" can't be stored as 0.
             s.protocol = kProtoTcp2UartServer, s.uartName = "COM1", s.sendDelay = 1, s.portText = "9999";
         },
         {0x12, 0x00, 1, 0, 0x0F, 0x27, 0, 0, 0, 0}},
        {"CLF2500 gateway",
         [](TcpChannelSettings& s) { s.protocol = kProtoMbsTcpClf2500, s.clfUartId = 2, s.portText = "508"; },
         {0x16, 0, 3, 2, 0xFC, 0x01, 0, 0, 0, 0}},
        {"master",
         [](TcpChannelSettings& s) {
             // For the master the three middle bytes are connect timeout, command delay and
             // response timeout, in that order. They are plain numbers, so no bit in them acts as
             // a flag.
             s.protocol = kProtoMbmTcp, s.ipText = " 10.1.2.3 ", s.portText = "502", s.connectTimeout = 30,
             s.cmdDelay = 200, s.responseTimeout = 10;
         },
         {0x82, 30, 200, 10, 0xF6, 0x01, 10, 1, 2, 3}},
        {"upload to one centre",
         [](TcpChannelSettings& s) {
             // The low nibble of byte 2 is the format index 2, and byte 3 counts one address. Mask
             // 0x181 is written low byte first as 81 01 00 00. The address itself is in the group,
             // since the mask takes its place in the record.
             s.protocol = kProtoTcpUpx1, s.portText = "13000", s.hostItem = kHostStaticIp, s.hostText = "8.8.4.4",
             s.protocolIndex = 1, s.formatIndex = 2, s.uidIndex = 1, s.eventMask = 0x181;
         },
         {0x84, 1, 0x12, 1, 0xC8, 0x32, 0x81, 0x01, 0, 0}},
        {"upload to a list",
         [](TcpChannelSettings& s) {
             // Byte 3 counts the two centres. Of mask 0xFFFF00F0 the low three bytes are stored as
             // F0 00 FF and the last byte is 0, so the top eight bits don't survive the record.
             s.protocol = kProtoTcpUpxn, s.portText = "13000", s.dataCentres = {0x04030201, 0x08070605},
             s.protocolIndex = 0, s.formatIndex = 0, s.uidIndex = 0, s.eventMask = 0xFFFF00F0;
         },
         {0x86, 0, 0, 2, 0xC8, 0x32, 0xF0, 0x00, 0xFF, 0x00}},
        {"odd stored code", [](TcpChannelSettings& s) { s.protocol = 0x07; }, {0x07, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        TcpChannelSettings s;
        c.set(s);
        // Some cases carry blanks around the port or address, as a user might type them; trimming
        // runs before encoding so that they parse.
        s.TrimTexts();
        TcpEncoded e;
        // ASSERT, because after a refusal the bytes in e mean nothing and the steps below would
        // only add noise.
        ASSERT_EQ(s.Encode(true, &e), TcpError::None) << c.name;
        EXPECT_EQ(RecordOf(e), c.bytes) << c.name;
        TcpChannelSettings back;
        // The router table is handed over just when Encode filled it; for the other protocols the
        // null pointer tells Decode there is no table.
        back.Decode(e.record, e.group, e.writeRouter ? e.router : nullptr);
        TcpEncoded again;
        ASSERT_EQ(back.Encode(true, &again), TcpError::None) << c.name;
        EXPECT_EQ(RecordOf(again), c.bytes) << c.name;
        // The record alone can't show a lost host name or centre list, since both live in the
        // group, so the group is compared as well.
        EXPECT_EQ(0, std::memcmp(again.group, e.group, kIpDnsGroupRecordSize)) << c.name;
    }
}

// The group has several forms: a zero-terminated name from byte 0, or up to eight 4-byte addresses
// in bytes 0 to 31 with their count in byte 32. Protocols that need neither leave it zeroed.
TEST_F(TcpChannel, GroupBytesByProtocol) {
    TcpChannelSettings dns;
    dns.protocol = kProtoMbsZTcp;
    dns.hostItem = kHostDnsName;
    // TrimTexts isn't called here, so the blanks around the name must be removed by Encode itself.
    dns.hostText = " dc.example.com ";
    TcpEncoded e;
    ASSERT_EQ(dns.Encode(true, &e), TcpError::None);
    EXPECT_STREQ(reinterpret_cast<const char*>(e.group), "dc.example.com");
    // Byte 32 is where an address list keeps its count; a stored name leaves it 0.
    EXPECT_EQ(e.group[32], 0);

    TcpChannelSettings one;
    one.protocol = kProtoTcpUpx1;
    one.portText = "1";
    one.hostItem = kHostStaticIp;
    one.hostText = "192.168.0.9";
    ASSERT_EQ(one.Encode(true, &e), TcpError::None);
    // The address is stored in written order from byte 0, and the bytes after it are zero.
    const uint8_t wantOne[6] = {192, 168, 0, 9, 0, 0};
    EXPECT_EQ(0, std::memcmp(e.group, wantOne, 6));
    // A one-centre upload uses the list form with a count of 1.
    EXPECT_EQ(e.group[32], 1);
    EXPECT_EQ(e.group[33], 0);
    // Changing the same settings from an address to a name must also take the count back to 0,
    // both in record byte C and in group byte 32. A leftover 1 would make the name's bytes look
    // like an address.
    one.hostItem = kHostDnsName;
    one.hostText = "a.b";
    ASSERT_EQ(one.Encode(true, &e), TcpError::None);
    EXPECT_STREQ(reinterpret_cast<const char*>(e.group), "a.b");
    EXPECT_EQ(e.record[kTcpC], 0);
    EXPECT_EQ(e.group[32], 0);

    TcpChannelSettings list;
    list.protocol = kProtoTcpUpxn;
    list.portText = "1";
    // Address i has four equal bytes i, so the position of an entry can be checked without
    // depending on byte order: byte 0 belongs to the first entry and byte 31 to the eighth.
    for (uint32_t i = 1; i <= 8; ++i) list.dataCentres.push_back(i * 0x01010101u);
    ASSERT_EQ(list.Encode(true, &e), TcpError::None);
    EXPECT_EQ(e.group[0], 1);
    EXPECT_EQ(e.group[31], 8);
    EXPECT_EQ(e.group[32], 8);
    EXPECT_EQ(e.record[kTcpC], 8);
    TcpChannelSettings back;
    back.Decode(e.record, e.group, nullptr);
    EXPECT_EQ(back.dataCentres, list.dataCentres);
    // Eight addresses fill the 32 bytes in front of the count, so a ninth has no room and must be
    // refused, not cut off.
    list.dataCentres.push_back(9);
    EXPECT_EQ(list.Encode(true, &e), TcpError::Range);

    TcpChannelSettings plain;  // any other protocol clears the group
    ASSERT_EQ(plain.Encode(true, &e), TcpError::None);
    // e is the object the list was encoded into, so zeros here show that Encode clears the group
    // itself and doesn't rely on a fresh buffer.
    EXPECT_EQ(std::vector<uint8_t>(e.group, e.group + 34), std::vector<uint8_t>(34, 0));
}

// Pairs an error code with its wording. The text function also gets the settings, because several
// messages quote the refused text back to the user.
TEST_F(TcpChannel, RefusalsNameTheirCause) {
    const struct {
        const char* name;
        void (*set)(TcpChannelSettings&);
        // Stands for whether the machine gives this channel an address group. Without one, a DNS
        // name or an upload's centres have nowhere to go and Encode answers NoGroup.
        bool hasGroup;
        TcpError error;
        const char* said;  // what the page logs after the channel's name; empty: the page words it
    } cases[] = {
        {"port 0", [](TcpChannelSettings& s) { s.portText = "0"; }, true, TcpError::Port,
         "port \"0\" is refused: give a number from 1 to 65534; nothing was stored."},
        {"port 65535", [](TcpChannelSettings& s) { s.portText = "65535"; }, true, TcpError::Port,
         "port \"65535\" is refused"},
        {"port abc", [](TcpChannelSettings& s) { s.portText = "abc"; }, true, TcpError::Port, "port \"abc\" is refused"},
        {"safe ip", [](TcpChannelSettings& s) { s.ignoreIp = false, s.ipText = "1.2.3"; }, true, TcpError::Address,
         "IP Address \"1.2.3\" is not an IP address (four numbers 0 to 255 separated by dots); nothing was stored."},
        {"master ip", [](TcpChannelSettings& s) { s.protocol = kProtoMbmTcp, s.ipText = "host.example.com"; }, true,
         TcpError::Address, "IP Address \"host.example.com\" is not an IP address"},
        {"static centre", [](TcpChannelSettings& s) { s.protocol = kProtoMbsZTcp, s.hostItem = kHostStaticIp,
                                                      s.hostText = "10.0.0"; }, true, TcpError::Address,
         "IP or dns name \"10.0.0\" is not an IP address"},
        {"no centre", [](TcpChannelSettings& s) { s.protocol = kProtoMbsZTcp, s.hostItem = kHostNone; }, true,
         TcpError::RemoteHost, "nothing is chosen in \"IP or dns name\"; nothing was stored."},
        {"nothing selected", [](TcpChannelSettings& s) { s.protocol = kProtoTcp2UartClient, s.hostItem = -1; }, true,
         TcpError::RemoteHost, "nothing is chosen in \"IP or dns name\""},
        {"dns blank", [](TcpChannelSettings& s) { s.protocol = kProtoMbsZTcp, s.hostItem = kHostDnsName,
                                                  s.hostText = "a b.com"; }, true, TcpError::DnsName,
         "IP or dns name \"a b.com\" is refused: give a host name of at least two labels, such as dc.example.com, "
         "without blanks or control characters and of at most 31 bytes; nothing was stored."},
        {"dns line feed", [](TcpChannelSettings& s) { s.protocol = kProtoMbsZTcp, s.hostItem = kHostDnsName,
                                                      s.hostText = "a\nb.com"; }, true, TcpError::DnsName,
         "IP or dns name \"a\nb.com\" is refused"},
        {"dns numeric", [](TcpChannelSettings& s) { s.protocol = kProtoMbsrZTcp, s.hostItem = kHostDnsName,
                                                    s.hostText = "1.2.3.4"; }, true, TcpError::DnsName,
         "IP or dns name \"1.2.3.4\" is refused"},
        {"dns 32 bytes", [](TcpChannelSettings& s) { s.protocol = kProtoMbsZTcp, s.hostItem = kHostDnsName,
                                                     s.hostText = wxString('a', 28) + ".com"; }, true,
         TcpError::DnsName, "of at most 31 bytes"},
        {"dns without group", [](TcpChannelSettings& s) { s.protocol = kProtoMbsZTcp, s.hostItem = kHostDnsName,
                                                          s.hostText = "a.com"; }, false, TcpError::NoGroup, ""},
        {"upload x1 without group", [](TcpChannelSettings& s) { s.protocol = kProtoTcpUpx1,
             s.hostItem = kHostStaticIp, s.hostText = "1.2.3.4"; }, false, TcpError::NoGroup, ""},
        {"upload xn without group", [](TcpChannelSettings& s) { s.protocol = kProtoTcpUpxn; }, false,
         TcpError::NoGroup, ""},
        {"upload to none", [](TcpChannelSettings& s) { s.protocol = kProtoTcpUpx1; }, true, TcpError::RemoteHost,
         "nothing is chosen in \"IP or dns name\""},
        {"CLF without port", [](TcpChannelSettings& s) { s.protocol = kProtoMbsTcpClf2500; }, true,
         TcpError::ClfPort, "nothing is chosen in \"Port Connected CLF2500 (usart)\"; nothing was stored."},
        {"uid 0", [](TcpChannelSettings& s) { s.ignoreUid = false, s.uid = 0; }, true, TcpError::Range,
         "a value is outside its range; nothing was stored."},
        {"server delay 0", [](TcpChannelSettings& s) { s.protocol = kProtoTcp2UartServer, s.sendDelay = 0; }, true,
         TcpError::Range, "a value is outside its range"},
    };
    for (const auto& c : cases) {
        TcpChannelSettings s;
        c.set(s);
        TcpEncoded e;
        // TrimTexts is left out on purpose of the loop's path: the texts reach Encode exactly as
        // the case gives them.
        EXPECT_EQ(s.Encode(c.hasGroup, &e), c.error) << c.name;
        // The wording is built from the error the case expects, so a wrong code from Encode
        // doesn't also change which message is checked.
        const wxString said = TcpRefusalText(c.error, s);
        // Messages are matched by part, so a case may give just the start. An empty expectation is
        // checked apart, because any text contains the empty string and the match would always
        // succeed.
        if (*c.said)
            EXPECT_TRUE(said.Contains(c.said)) << c.name << ": " << said;
        else
            EXPECT_TRUE(said.empty()) << c.name << ": " << said;
    }
    TcpChannelSettings fits;  // 31 bytes is the most a name may take
    fits.protocol = kProtoMbsZTcp;
    fits.hostItem = kHostDnsName;
    // 27 letters and ".com" make 31 bytes, which leaves byte 31 for the closing zero in front of
    // the count at byte 32. The table's refused name has one letter more.
    fits.hostText = wxString('a', 27) + ".com";
    TcpEncoded e;
    EXPECT_EQ(fits.Encode(true, &e), TcpError::None);
}

// An untouched choice is stored as all ones in its field, 255 in a full byte and 0xF in a nibble,
// so it can't be mistaken for index 0.
TEST_F(TcpChannel, UnselectedUploadChoicesStoreAsIndex255) {
    TcpChannelSettings s;
    s.protocol = kProtoTcpUpxn;
    s.portText = "1";
    TcpEncoded e;
    // The centre list is empty here as well, and that is accepted; an upload to a list doesn't
    // need an entry to be stored.
    ASSERT_EQ(s.Encode(true, &e), TcpError::None);
    EXPECT_EQ(e.record[kTcpA], 255);
    EXPECT_EQ(e.record[kTcpB], 0xFF);
    s.formatIndex = 1;
    ASSERT_EQ(s.Encode(true, &e), TcpError::None);
    // Choosing format 1 replaces the low nibble alone: 0xFF becomes 0xF1, and the unselected high
    // nibble stays F.
    EXPECT_EQ(e.record[kTcpB], 0xF1);
}

// The table has four entries of six bytes: channel id, 32-bit unit mask with the low byte first,
// and a zero. An unused entry has id 255 and mask 0.
TEST_F(TcpChannel, RouterCodesFillTheRouterTable) {
    TcpChannelSettings s;
    s.protocol = kProtoMbsrTcp;
    s.router[0] = {16, 0x0000FFFF};
    // Entry 3 starts at byte 18. Mask 0x80000001 is written as 01 00 00 80, so bit order and entry
    // offset are both pinned down.
    s.router[3] = {17, 0x80000001};
    TcpEncoded e;
    ASSERT_EQ(s.Encode(true, &e), TcpError::None);
    ASSERT_TRUE(e.writeRouter);
    const uint8_t want[24] = {16, 0xFF, 0xFF, 0, 0, 0, 255, 0, 0, 0, 0, 0, 255, 0, 0, 0, 0, 0,
                              17, 1,    0,    0, 0x80, 0};
    EXPECT_EQ(0, std::memcmp(e.router, want, 24));
    // The table contents are still in s, yet a protocol that isn't a router must not ask for them
    // to be written.
    s.protocol = kProtoMbsTcp;
    ASSERT_EQ(s.Encode(true, &e), TcpError::None);
    EXPECT_FALSE(e.writeRouter);
    // 0x0D is the active router code 0x0C with its lowest bit set, and it still counts as a
    // router.
    EXPECT_TRUE(TcpProtocolIsRouter(0x0D));
    EXPECT_FALSE(TcpProtocolIsRouter(0x06));
}

// Decode fills an existing object, and fields the stored protocol doesn't define keep their former
// values.
TEST_F(TcpChannel, ReadingFillsOnlyTheStoredCode) {
    const uint8_t odd[10] = {0x07, 9, 9, 9, 9, 9, 9, 9, 9, 9};
    TcpChannelSettings s;
    s.uid = 42;
    s.Decode(odd, nullptr, nullptr);
    EXPECT_EQ(s.protocol, 0x07);
    // The nines in the record belong to no known layout, so uid stays 42 and the port keeps its
    // default text.
    EXPECT_EQ(s.uid, 42);
    EXPECT_EQ(s.portText, "502");

    // Byte 2 is 0x10, the value that marks a DNS host in an active slave's flags. In a master it
    // is a command delay of 16, so the address must still be read.
    const uint8_t master[10] = {0x82, 30, 0x10, 10, 0xF6, 0x01, 10, 0, 0, 1};
    s.Decode(master, nullptr, nullptr);
    EXPECT_EQ(s.ipText, "10.0.0.1");
    // 0x13 splits into the DNS mark and UART id 3, hence COM4, even though the name itself can't
    // be read without a group.
    const uint8_t client[10] = {0x10, 0x13, 1, 30, 1, 0, 0, 0, 0, 0};
    s.Decode(client, nullptr, nullptr);  // DNS named without a group: the host stays as it was
    EXPECT_EQ(s.uartName, "COM4");
    EXPECT_TRUE(s.hostIsDns);
    EXPECT_EQ(s.hostItem, kHostNone);
    const uint8_t server[10] = {0x12, 0x0E, 1, 0, 1, 0, 0, 0, 0, 0};
    s.Decode(server, nullptr, nullptr);
    EXPECT_EQ(s.uartName, "");  // no channel with id 14
}

// The dialogs' check follows the limits the refusal cases above set for Encode. Outer blanks are
// trimmed, and blanks around the numbers of an address are dropped too, while a blank or line
// break inside a name is refused.
TEST_F(TcpChannel, RemoteHostDialogsAcceptOnlyWhatTheRecordCanHold) {
    const struct {
        int item;
        const char* text;
        bool ok;
        const char* accepted;
    } cases[] = {
        {kHostStaticIp, " 192.168.1.100 ", true, "192.168.1.100"},
        {kHostStaticIp, "10 . 0 . 0 . 1", true, "10.0.0.1"},
        {kHostStaticIp, "192.168.1", false, ""},
        {kHostStaticIp, "192.168.1.256", false, ""},
        {kHostDnsName, " dc.example.com ", true, "dc.example.com"},
        {kHostDnsName, "a b.com", false, ""},
        {kHostDnsName, "1.2.3.4", false, ""},
        {kHostDnsName, "localhost", false, ""},
        {kHostDnsName, "a..com", false, ""},
        {kHostDnsName, "a\nb.com", false, ""},
        {kHostDnsName, "dc.example.com\r\nx.com", false, ""},
        {kHostNone, "x.com", false, ""},
    };
    for (const auto& c : cases) {
        // The marker shows that a refused text leaves the output alone, so a caller keeps its
        // former host.
        wxString accepted = "unchanged";
        EXPECT_EQ(AcceptRemoteHostText(c.item, c.text, &accepted), c.ok) << c.text;
        EXPECT_EQ(accepted, c.ok ? wxString(c.accepted) : wxString("unchanged")) << c.text;
    }
    wxString accepted;
    // The same limit as in the record: 27 letters and ".com" are 31 bytes and fit, one more letter
    // makes 32.
    EXPECT_TRUE(AcceptRemoteHostText(kHostDnsName, wxString('a', 27) + ".com", &accepted));
    EXPECT_FALSE(AcceptRemoteHostText(kHostDnsName, wxString('a', 28) + ".com", &accepted));
    // The dialogs ask again after the page's words for what they refused.
    EXPECT_EQ(RemoteHostRefusalText(kHostDnsName, " a\nb.com "),
              "IP or dns name \"a\nb.com\" is refused: give a host name of at least two labels, such as "
              "dc.example.com, without blanks or control characters and of at most 31 bytes; nothing was stored.");
    EXPECT_EQ(RemoteHostRefusalText(kHostStaticIp, "10.0.0"),
              "IP or dns name \"10.0.0\" is not an IP address (four numbers 0 to 255 separated by dots); nothing "
              "was stored.");
}

TEST_F(TcpChannel, UploadEventBoxesFollowTheMachine) {
    // The shipped Tavik52 names slots 0-3 and has four data logs.
    const char* const names[8] = {"Power on", "Power low", "Link lost", "SD card full", "REV", "REV", "REV", "REV"};
    for (int i = 0; i < 8; ++i) {
        // Starts from false, so the four named slots must set it actively; the call past the end
        // below starts from true, so it must clear it.
        bool enabled = false;
        EXPECT_EQ(UploadSystemEventLabel(i, &enabled), names[i]) << i;
        EXPECT_EQ(enabled, i < 4) << i;
    }
    for (int k = 0; k < 16; ++k) EXPECT_EQ(UploadDlogBoxEnabled(k), k < 4) << k;
    bool enabled = true;
    // Slot 8 is past the last box and must answer like an unnamed slot.
    EXPECT_EQ(UploadSystemEventLabel(8, &enabled), "REV");
    EXPECT_FALSE(enabled);
}

}  // namespace

namespace {

// Write all's check of control characters reads the remote host where the record's own reading
// does: a record names its host by DNS for the check exactly when Decode takes the group's name.
TEST(TcpChannelHostByDns, TheCheckAndTheRecordAgree) {
    uint8_t group[kIpDnsGroupRecordSize] = {};
    // Copies the 14 letters without a terminator; the zero-initialised rest of the group ends the
    // name.
    std::memcpy(group, "dc.example.com", 14);
    int byDns = 0;
    for (unsigned code = 0; code < 0x100; ++code) {
        // 0x10 is the DNS mark, and the patterns cover it alone, with other bits, and missing
        // while the others are set (0xEF). Zero matters as well, since Encode writes 0 into byte C
        // for a one-centre upload by name.
        for (uint8_t flags : {0x00, 0x01, 0x10, 0x11, 0xEF, 0xFF}) {
            // The pattern goes into all three middle bytes because the mark's place depends on the
            // protocol: byte 1 for the bridge client, byte 2 for an active slave.
            uint8_t record[kTcpChannelRecordSize] = {static_cast<uint8_t>(code), flags, flags, flags};
            // A fresh object for each record, since Decode leaves the host choice alone when a
            // record names none and an earlier result would leak in.
            TcpChannelSettings s;
            s.Decode(record, group, nullptr);
            const bool decoded = s.hostItem == kHostDnsName;
            SCOPED_TRACE(testing::Message() << std::hex << code << " " << int(flags));
            EXPECT_EQ(TcpRecordNamesHostByDns(record), decoded);
            if (decoded) ++byDns;
        }
    }
    EXPECT_GT(byDns, 0);  // the agreement is not only on records without one
}

}  // namespace
