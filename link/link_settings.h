// The link settings record: how the controller is reached (serial Modbus RTU or ASCII, Modbus
// TCP, USB), with its address, line parameters and time-outs. Plain value, copied whole.
#pragma once

#include <cstdint>
#include <wx/string.h>

enum LinkKind : int32_t {
    kLinkRtu = 0,
    kLinkAscii = 1,
    kLinkTcp = 2,
    kLinkUsb = 3,
};

// Fixed private address the link tries when the user set none.
extern const char* const kDefaultControllerIp;

struct LinkSettings {
    int32_t linkKind = kLinkTcp;
    uint8_t address = 1;
    uint8_t comPort = 1;
    int32_t baudRate = 19200;
    int32_t parity = 0;        // 0 none, 1 odd, 2 even
    uint8_t dataBits = 1;      // selector, shown and stored: 0 seven, 1 eight data bits
    uint8_t stopBits = 0;      // selector, shown and stored: 0 one, 1 two stop bits
    uint16_t responseTimeout = 3000;
    uint16_t frameDelay = 1;
    wxString ipAddress = kDefaultControllerIp;
    uint16_t tcpPort = 502;
    int32_t connectTimeout = 3000;
    wxString usbPath;
    wxString usbName;
    int32_t usbTimeout = 3000;
};

// The baud rates offered for serial links.
extern const int32_t kLinkBaudRates[8];
