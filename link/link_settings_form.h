// The link settings dialog's panels as plain forms: what each panel shows of a LinkSettings
// record, and how its texts and choices are read back (defaults for unreadable numbers, the
// ranges each field is kept within). The dialog's windows mirror these forms.
#pragma once

#include "link/link_settings.h"
#include "link/port_access.h"

#include <wx/string.h>

#include <vector>

// Baud choice index of a rate (unknown rates show as 9600), and the rate of an index (9600 for
// no selection).
int BaudChoiceIndex(int32_t baudRate);
int32_t BaudOfChoice(int index);

// Number readers of the panels.
// Leading decimal digits (none reads 0), then kept within 5..65535.
uint16_t ReadSerialResponseTimeout(const wxString& text);
// A decimal number, 1 when unreadable, then kept within 1..1000.
uint16_t ReadSerialDelay(const wxString& text);
// A port number 1..65535; anything else is 502.
uint16_t ReadTcpPort(const wxString& text);
// A decimal number, 3000 when unreadable; the link keeps it within its own bounds when it
// connects.
int32_t ReadConnectTimeout(const wxString& text);
// A decimal number, 1 when unreadable, then kept within 1..3000 (delay and response time-out).
uint16_t ReadTcpMilliseconds(const wxString& text);
// A decimal number, 100 when unreadable, then kept within 100..3000.
int32_t ReadUsbTimeout(const wxString& text);

// Serial panel.
struct SerialPanelForm {
    std::vector<SerialPortChoice> ports;
    int portSelection = -1;
    int address = 1;
    int baudIndex = 1;
    int dataBits = 1;
    int parity = 0;
    int stopBits = 0;
    bool ascii = false;
    wxString responseText;
    wxString delayText;

    // Fills the port list (the PC's ports) and the fields; a kind other than RTU or ASCII
    // becomes RTU in the record.
    void Load(LinkSettings& settings);
    // Loads the fields only (the port list stays).
    void LoadFields(LinkSettings& settings);
    void Store(LinkSettings& settings) const;
    bool HasPorts() const { return !ports.empty(); }
};

// TCP panel.
struct TcpPanelForm {
    wxString ipText;
    wxString portText;
    int address = 1;
    wxString connectText;
    wxString responseText;
    wxString delayText;

    void Load(const LinkSettings& settings);
    // Why the texts cannot be stored; the dialog stays open and stores nothing while one is.
    enum class Refusal { None, IpAddress, Port };
    Refusal Check() const;
    // Stores the texts that Check accepts: the address as plain decimal numbers.
    void Store(LinkSettings& settings) const;
};

// True for a dotted IPv4 address: four decimal numbers 0..255 (blanks around them allowed).
bool IsDottedIpv4(const wxString& text);
// The address in its plain form ("010.0.0.1" is 10.0.0.1: the resolver would read a leading
// zero as octal); the text unchanged when it is no dotted IPv4 address.
wxString NormalIpv4(const wxString& text);
// True for a decimal port number 1..65535 (blanks around it allowed).
bool IsPortNumber(const wxString& text);

// USB panel.
struct UsbPanelForm {
    std::vector<wxString> devices;  // "<None>" first
    int selection = 0;
    wxString timeoutText;

    // Fills the device list and selects the record's device; the record's path follows the
    // selection.
    void Load(LinkSettings& settings);
    // A device chosen in the list.
    void Choose(int index, LinkSettings& settings);
    void Store(LinkSettings& settings) const;
};

// The dialog: which panel a record opens on (0 serial, 1 TCP, 2 USB); a kind above 3 becomes TCP.
int PanelOfLinkKind(LinkSettings& settings);
