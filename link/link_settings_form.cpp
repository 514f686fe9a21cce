// Panels of the link settings dialog: loading and reading back their fields.
#include "link/link_settings_form.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

namespace {

// The number "%ld" reads at the start of a text (blanks, a sign, digits); false when none.
bool ScanLong(const wxString& text, long* out) {
    const std::string s = text.ToStdString(wxConvUTF8);
    const char* p = s.c_str();
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it, so an old ERANGE would make a good number
    // look unreadable.
    errno = 0;
    const long v = std::strtol(p, &end, 10);
    // end still at p means no digits were found. Text after the number is ignored: "12ms" reads as
    // 12.
    if (end == p || errno == ERANGE)
        return false;
    *out = v;
    return true;
}

long Clamp(long v, long lo, long hi) { return std::min(std::max(v, lo), hi); }

}  // namespace

int BaudChoiceIndex(int32_t baudRate) {
    for (int i = 0; i < 8; ++i)
        if (kLinkBaudRates[i] == baudRate)
            return i;
    // Index 1 is 9600 in kLinkBaudRates, the same rate BaudOfChoice gives for an index outside the
    // table.
    return 1;
}

int32_t BaudOfChoice(int index) { return index >= 0 && index < 8 ? kLinkBaudRates[index] : 9600; }

uint16_t ReadSerialResponseTimeout(const wxString& text) {
    long v = 0;
    for (wxUniChar c : text) {
        if (c < '0' || c > '9')
            break;
        // The cap keeps a long run of digits from overflowing, yet stays above 65535 so the clamp
        // below still sees a too-large value: "70000" gives 65535, an empty text gives 5.
        v = std::min(v * 10 + (c.GetValue() - '0'), 1000000L);
    }
    return static_cast<uint16_t>(Clamp(v, 5, 65535));
}

uint16_t ReadSerialDelay(const wxString& text) {
    long v = 1;
    if (!ScanLong(text, &v))
        v = 1;
    return static_cast<uint16_t>(Clamp(v, 1, 1000));
}

uint16_t ReadTcpPort(const wxString& text) {
    long v = 0;
    // Out-of-range ports fall back to 502 instead of the nearest bound: "70000" gives 502, not
    // 65535.
    if (!ScanLong(text, &v) || v < 1 || v > 65535)
        return 502;
    return static_cast<uint16_t>(v);
}

int32_t ReadConnectTimeout(const wxString& text) {
    long v = 0;
    if (!ScanLong(text, &v))
        return 3000;
    // Where long has 64 bits this keeps the cast from wrapping; where it has 32 it changes
    // nothing.
    return static_cast<int32_t>(Clamp(v, INT32_MIN, INT32_MAX));
}

uint16_t ReadTcpMilliseconds(const wxString& text) {
    long v = 1;
    if (!ScanLong(text, &v))
        v = 1;
    return static_cast<uint16_t>(Clamp(v, 1, 3000));
}

int32_t ReadUsbTimeout(const wxString& text) {
    long v = 100;
    if (!ScanLong(text, &v))
        v = 100;
    return static_cast<int32_t>(Clamp(v, 100, 3000));
}

void SerialPanelForm::Load(LinkSettings& settings) {
    ports.clear();
    // The list must be filled before LoadFields, which looks up the record's port in it.
    FillSerialPortList(ports);
    LoadFields(settings);
}

void SerialPanelForm::LoadFields(LinkSettings& settings) {
    portSelection = SelectPortNumber(ports, settings.comPort);
    address = settings.address;
    // The selectors are unsigned, so only the upper end needs a test; a stored 8 shows as 1, eight
    // data bits.
    dataBits = settings.dataBits <= 1 ? settings.dataBits : 1;
    parity = settings.parity >= 0 && settings.parity <= 2 ? settings.parity : 0;
    stopBits = settings.stopBits <= 1 ? settings.stopBits : 0;
    baudIndex = BaudChoiceIndex(settings.baudRate);
    // This changes the record itself, so loading a TCP or USB record here turns it into RTU even
    // if Store is never called.
    if (settings.linkKind != kLinkRtu && settings.linkKind != kLinkAscii)
        settings.linkKind = kLinkRtu;
    ascii = settings.linkKind == kLinkAscii;
    responseText = wxString::Format("%d", settings.responseTimeout);
    delayText = wxString::Format("%d", settings.frameDelay);
}

void SerialPanelForm::Store(LinkSettings& settings) const {
    settings.comPort = static_cast<uint8_t>(GetSelectedPortNumber(ports, portSelection));
    // Clamped before narrowing: 300 becomes 250, where a bare cast to a byte would give 44.
    settings.address = static_cast<uint8_t>(Clamp(address, 1, 250));
    settings.baudRate = BaudOfChoice(baudIndex);
    settings.parity = parity >= 0 && parity <= 2 ? parity : 0;
    settings.stopBits = static_cast<uint8_t>(stopBits < 0 ? 0 : stopBits);
    settings.dataBits = static_cast<uint8_t>(dataBits < 0 ? 0 : dataBits);
    settings.responseTimeout = ReadSerialResponseTimeout(responseText);
    settings.frameDelay = ReadSerialDelay(delayText);
    settings.linkKind = ascii ? kLinkAscii : kLinkRtu;
}

void TcpPanelForm::Load(const LinkSettings& settings) {
    ipText = settings.ipAddress;
    portText = wxString::Format("%d", settings.tcpPort);
    address = settings.address;
    connectText = wxString::Format("%d", settings.connectTimeout);
    responseText = wxString::Format("%d", settings.responseTimeout);
    delayText = wxString::Format("%d", settings.frameDelay);
}

void TcpPanelForm::Store(LinkSettings& settings) const {
    settings.linkKind = kLinkTcp;
    // NormalIpv4 hands back a text it cannot read unchanged, so Check has to accept the form
    // before this is called.
    settings.ipAddress = NormalIpv4(ipText);
    settings.tcpPort = ReadTcpPort(portText);
    settings.connectTimeout = ReadConnectTimeout(connectText);
    settings.frameDelay = ReadTcpMilliseconds(delayText);
    // The serial panel uses the same record field with a range up to 65535, so a time-out of 10000
    // set there becomes 3000 once stored from here.
    settings.responseTimeout = ReadTcpMilliseconds(responseText);
    settings.address = static_cast<uint8_t>(Clamp(address, 1, 250));
}

// The address is tested first, so when both texts are bad only the address is reported. The port
// test is stricter than ReadTcpPort, which would take "502x" as 502.
TcpPanelForm::Refusal TcpPanelForm::Check() const {
    if (!IsDottedIpv4(ipText)) return Refusal::IpAddress;
    if (!IsPortNumber(portText)) return Refusal::Port;
    return Refusal::None;
}

namespace {

// The four numbers of a dotted IPv4 address (blanks around the whole text allowed).
bool ReadIpv4(const wxString& text, long numbers[4]) {
    const wxString t = wxString(text).Trim(true).Trim(false);
    int parts = 0;
    size_t i = 0;
    // The pass at i == size is needed for a trailing dot: "1.2.3." comes round once more, finds no
    // digits and is refused.
    while (i <= t.size()) {
        size_t digits = 0;
        long value = 0;
        // Reading up to four digits lets the test below refuse "0001" by its length, while value
        // cannot exceed 9999.
        while (i < t.size() && t[i] >= '0' && t[i] <= '9' && digits < 4) {
            value = value * 10 + (t[i] - '0');
            ++i;
            ++digits;
        }
        if (digits == 0 || digits > 3 || value > 255) return false;
        numbers[parts++] = value;
        if (i == t.size()) break;
        // After the fourth number nothing may follow, which refuses "1.2.3.4.5" and keeps parts
        // within the array.
        if (t[i] != '.' || parts == 4) return false;
        ++i;
    }
    return parts == 4;
}

}  // namespace

bool IsDottedIpv4(const wxString& text) {
    long numbers[4];
    return ReadIpv4(text, numbers);
}

wxString NormalIpv4(const wxString& text) {
    long n[4];
    if (!ReadIpv4(text, n)) return text;
    return wxString::Format("%ld.%ld.%ld.%ld", n[0], n[1], n[2], n[3]);
}

bool IsPortNumber(const wxString& text) {
    const wxString t = wxString(text).Trim(true).Trim(false);
    if (t.empty()) return false;
    long v = 0;
    for (wxUniChar c : t) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c.GetValue() - '0');
        // Testing after each digit stops v at 655359 at the most, so no length of input can
        // overflow it.
        if (v > 65535) return false;
    }
    return v >= 1 && v <= 65535;
}

void UsbPanelForm::Load(LinkSettings& settings) {
    timeoutText = wxString::Format("%d", settings.usbTimeout);
    EnumerateUsbDevices();
    devices.clear();
    FillUsbDeviceList(devices, settings.usbName, &selection);
    settings.usbPath = GetUsbDevicePath(selection);
}

void UsbPanelForm::Choose(int index, LinkSettings& settings) {
    if (index < 0 || index >= static_cast<int>(devices.size()))
        return;
    selection = index;
    // Entry 0 is the "<None>" label; it is stored as an empty name so the label never reaches the
    // record.
    settings.usbName = index == 0 ? wxString() : devices[index];
    settings.usbPath = GetUsbDevicePath(index);
}

// Only the kind and time-out are written here, since Load and Choose already put the device's
// path, and Choose its name, into the record.
void UsbPanelForm::Store(LinkSettings& settings) const {
    settings.linkKind = kLinkUsb;
    settings.usbTimeout = ReadUsbTimeout(timeoutText);
}

int PanelOfLinkKind(LinkSettings& settings) {
    // The record is corrected as well as the panel chosen: a kind of 7 or -1 becomes TCP and opens
    // panel 1. RTU and ASCII share panel 0 through the default case.
    if (settings.linkKind > kLinkUsb || settings.linkKind < kLinkRtu)
        settings.linkKind = kLinkTcp;
    switch (settings.linkKind) {
    case kLinkTcp: return 1;
    case kLinkUsb: return 2;
    default: return 0;
    }
}
