// The link settings dialog's panels: what they show of a record and how their texts are read
// back (defaults and ranges).
#include <gtest/gtest.h>

#include "link/link_settings_form.h"

#include <string>
#include <vector>

namespace {

// Checks how the link dialog's panels turn a settings record into field texts and back. A table
// drives the six number readers with the same texts, then the panel tests load a record, edit the
// form's texts and store them again. Loading is not read-only: the serial and USB panels and the
// panel chooser can change the record they are given, so several tests look at it before anything
// is stored.
struct NumberCase {
    const char* name;
    const char* text;
    long serialResponse, serialDelay, tcpPort, connect, tcpMs, usb;
};

// The readers differ in how they treat the same text. "70000" is cut to 65535 as a serial response
// time and to 1000 as a serial delay, falls back to 502 as a port, and stays 70000 as a connect
// timeout. " 80" reads as 80 except for the serial response, which gives its default 5.
const NumberCase kNumbers[] = {
    {"Three", "3", 5, 3, 3, 3, 3, 100},
    {"Seventy", "70", 70, 70, 70, 70, 70, 100},
    {"Large", "70000", 65535, 1000, 502, 70000, 3000, 3000},
    {"FiveThousand", "5000", 5000, 1000, 5000, 5000, 3000, 3000},
    {"Letters", "abc", 5, 1, 502, 3000, 1, 100},
    {"Empty", "", 5, 1, 502, 3000, 1, 100},
    {"Zero", "0", 5, 1, 502, 0, 1, 100},
    {"Negative", "-5", 5, 1, 502, -5, 1, 100},
    {"TrailingText", "120ms", 120, 120, 120, 120, 120, 120},
    {"LeadingBlank", " 80", 5, 80, 80, 80, 80, 100},
    {"HundredThousand", "100000", 65535, 1000, 502, 100000, 3000, 3000},
};

class PanelNumbers : public ::testing::TestWithParam<NumberCase> {};

}  // namespace

// The checks are EXPECTs, so one bad text reports each reader that disagrees instead of stopping
// at the first.
TEST_P(PanelNumbers, ReadBackWithDefaultsAndRanges) {
    const NumberCase& c = GetParam();
    const wxString text = wxString::FromUTF8(c.text);
    EXPECT_EQ(ReadSerialResponseTimeout(text), c.serialResponse);
    EXPECT_EQ(ReadSerialDelay(text), c.serialDelay);
    EXPECT_EQ(ReadTcpPort(text), c.tcpPort);
    EXPECT_EQ(ReadConnectTimeout(text), c.connect);
    EXPECT_EQ(ReadTcpMilliseconds(text), c.tcpMs);
    EXPECT_EQ(ReadUsbTimeout(text), c.usb);
}

// The row's name becomes part of the test name, so it must be unique and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, PanelNumbers, ::testing::ValuesIn(kNumbers),
                         [](const ::testing::TestParamInfo<NumberCase>& info) { return std::string(info.param.name); });

// 1200 is not among the choices, so the form selects index 1, and storing without an edit still
// overwrites the record's rate.
TEST(LinkPanels, UnknownBaudShowsAs9600AndStoresBackAs9600) {
    LinkSettings s;
    s.linkKind = kLinkRtu;
    s.baudRate = 1200;
    SerialPanelForm form;
    form.LoadFields(s);
    EXPECT_EQ(form.baudIndex, 1);
    form.Store(s);
    EXPECT_EQ(s.baudRate, 9600);
}

// The index is the position in this ascending list, so both directions must keep the same order;
// -1, no valid position, gives 9600.
TEST(LinkPanels, BaudChoicesFollowTheTable) {
    const int32_t rates[] = {4800, 9600, 14400, 19200, 28800, 38400, 57600, 115200};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(BaudChoiceIndex(rates[i]), i);
        EXPECT_EQ(BaudOfChoice(i), rates[i]);
    }
    EXPECT_EQ(BaudOfChoice(-1), 9600);
}

// LoadFields itself rewrites the kind to RTU; Store then picks ASCII from the flag. "3" is raised
// to 5 and "5000" is cut to 1000.
TEST(LinkPanels, SerialPanelTurnsAnotherKindIntoRtuAndStoresAscii) {
    LinkSettings s;
    s.linkKind = kLinkTcp;
    SerialPanelForm form;
    form.LoadFields(s);
    EXPECT_EQ(s.linkKind, kLinkRtu);
    EXPECT_FALSE(form.ascii);
    form.ascii = true;
    form.responseText = "3";
    form.delayText = "5000";
    form.Store(s);
    EXPECT_EQ(s.linkKind, kLinkAscii);
    EXPECT_EQ(s.responseTimeout, 5);
    EXPECT_EQ(s.frameDelay, 1000);
}

TEST(LinkPanels, SerialPanelWithoutPortsStoresPortOne) {
    LinkSettings s;
    s.comPort = 7;
    SerialPanelForm form;
    form.LoadFields(s);  // no port list
    form.Store(s);
    EXPECT_EQ(s.comPort, 1);
}

// Store is called without Check here, so an empty port becomes 502 rather than being refused. The
// connect text is left as loaded and must return 800.
TEST(LinkPanels, TcpPanelRoundTripAndFallbacks) {
    LinkSettings s;
    s.ipAddress = "127.0.0.1";
    s.tcpPort = 1502;
    s.connectTimeout = 800;
    TcpPanelForm form;
    form.Load(s);
    EXPECT_EQ(form.portText, "1502");
    form.portText = "";
    form.responseText = "5000";
    form.Store(s);
    EXPECT_EQ(s.linkKind, kLinkTcp);
    EXPECT_EQ(s.tcpPort, 502);
    EXPECT_EQ(s.responseTimeout, 3000);
    EXPECT_EQ(s.connectTimeout, 800);
    EXPECT_EQ(s.ipAddress, "127.0.0.1");
}

// The TCP panel refuses an address that is no dotted IPv4 address and a port that is no number
// 1..65535, the address first; what it accepts is stored with the address in its plain form.
TEST(LinkPanels, TcpPanelRefusesABadAddressOrPort) {
    using R = TcpPanelForm::Refusal;
    // Refused rows carry null and 0 as unused fillers. The last row is wrong in both fields and
    // expects the address refusal, which fixes the order of the checks.
    const struct {
        const char* ip;
        const char* port;
        R refusal;
        const char* storedIp;
        int storedPort;
    } kCases[] = {
        {"127.0.0.1", "1502", R::None, "127.0.0.1", 1502},
        {" 192.168.1.10 ", " 502 ", R::None, "192.168.1.10", 502},
        {"010.000.0.1", "000502", R::None, "10.0.0.1", 502},
        {"255.255.255.255", "65535", R::None, "255.255.255.255", 65535},
        {"999.1.1.1", "502", R::IpAddress, nullptr, 0},
        {"10.0.0", "502", R::IpAddress, nullptr, 0},
        {"10.0.0.1.", "502", R::IpAddress, nullptr, 0},
        {"10.0.0.1 5", "502", R::IpAddress, nullptr, 0},
        {"plc.example.com", "502", R::IpAddress, nullptr, 0},
        {"", "502", R::IpAddress, nullptr, 0},
        {"10.0.0.1", "xyz", R::Port, nullptr, 0},
        {"10.0.0.1", "", R::Port, nullptr, 0},
        {"10.0.0.1", "0", R::Port, nullptr, 0},
        {"10.0.0.1", "65536", R::Port, nullptr, 0},
        {"10.0.0.1", "-5", R::Port, nullptr, 0},
        {"10.0.0.1", "120ms", R::Port, nullptr, 0},
        {"plc", "0", R::IpAddress, nullptr, 0},
    };
    for (const auto& c : kCases) {
        TcpPanelForm form;
        form.ipText = c.ip;
        form.portText = c.port;
        form.connectText = "3000";
        form.responseText = "500";
        form.delayText = "1";
        EXPECT_EQ(form.Check(), c.refusal) << c.ip << " " << c.port;
        // Must come before the comparisons below, since a refused row's storedIp is null.
        if (c.refusal != R::None) continue;
        LinkSettings s;
        form.Store(s);
        EXPECT_EQ(s.ipAddress, c.storedIp) << c.ip;
        EXPECT_EQ(s.tcpPort, c.storedPort) << c.port;
    }
}

// PanelOfLinkKind also corrects the record: kind 5 becomes TCP.
TEST(LinkPanels, KindAboveUsbOpensTheTcpPanel) {
    LinkSettings s;
    s.linkKind = 5;
    EXPECT_EQ(PanelOfLinkKind(s), 1);
    EXPECT_EQ(s.linkKind, kLinkTcp);
    s.linkKind = kLinkUsb;
    EXPECT_EQ(PanelOfLinkKind(s), 2);
    s.linkKind = kLinkAscii;
    EXPECT_EQ(PanelOfLinkKind(s), 0);
}

TEST(LinkPanels, UsbPanelWithoutDevicesListsNoneAndEmptiesThePath) {
    LinkSettings s;
    s.usbName = "QX5-GONE";
    s.usbPath = "/old/path";
    UsbPanelForm form;
    form.Load(s);
    // An ASSERT, because reading devices[0] from an empty list would be undefined.
    ASSERT_FALSE(form.devices.empty());
    EXPECT_EQ(form.devices[0], "<None>");
    EXPECT_EQ(form.selection, 0);
    EXPECT_TRUE(s.usbPath.empty());
    EXPECT_EQ(s.usbName, "QX5-GONE");
    // Below the USB minimum, so 50 is stored as 100.
    form.timeoutText = "50";
    form.Store(s);
    EXPECT_EQ(s.linkKind, kLinkUsb);
    EXPECT_EQ(s.usbTimeout, 100);
}
