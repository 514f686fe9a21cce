// One TCP channel as its 10-byte record and its address group keep it: the protocol code, the
// fields A, B, C, the port and the address or event mask, and for the protocols that name a
// remote host by DNS or upload to data centres the 34-byte address group. The channel page
// mirrors the shown protocol page's controls into the fields; Encode checks and writes.
#pragma once

#include "cfgtool/channels/channel_records.h"

#include <wx/string.h>

#include <cstdint>
#include <vector>

enum : uint8_t {
    kProtoMbsTcp = 0x06,
    kProtoMbsrTcp = 0x08,
    kProtoMbsZTcp = 0x0A,
    kProtoMbsrZTcp = 0x0C,
    kProtoTcp2UartClient = 0x10,
    kProtoTcp2UartServer = 0x12,
    kProtoMbsTcpClf2500 = 0x16,
    kProtoMbmTcp = 0x82,
    kProtoTcpUpx1 = 0x84,
    kProtoTcpUpxn = 0x86,
};

enum : size_t { kTcpA = 1, kTcpB = 2, kTcpC = 3, kTcpPort = 4, kTcpAddress = 6 };

// Items of the remote-host choice.
enum { kHostNone = 0, kHostStaticIp = 1, kHostDnsName = 2 };

// Codes whose router choices fill the channel's router table.
bool TcpProtocolIsRouter(uint8_t code);
// Codes that keep their remote host or data centres in the channel's address group.
bool TcpProtocolNeedsGroup(uint8_t code);

enum class TcpError {
    None,
    Port,        // not a decimal number 1..65534
    Address,     // an IPv4 text that does not parse
    RemoteHost,  // the remote-host choice stands on "<None>" or nothing
    DnsName,     // the DNS item holds no host name of at most 31 bytes
    ClfPort,     // no UART channel chosen for the CLF2500 gateway
    NoGroup,     // an upload protocol on a channel without an address group
    Range,       // a spin value outside its range, or too many data centres
};

struct TcpEncoded {
    uint8_t record[kTcpChannelRecordSize] = {};
    uint8_t group[kIpDnsGroupRecordSize] = {};
    uint8_t router[kRouterTableRecordSize] = {};
    bool writeRouter = false;  // codes 0x08 and 0x0C
};

struct TcpChannelSettings {
    uint8_t protocol = kProtoMbsTcp;  // as stored; pages compare it with bit 0 clear

    bool ignoreUid = true;
    int uid = 1;                   // 1..254
    bool ignoreIp = true;          // "Safe Protect" "Ignore"
    wxString ipText = "0.0.0.0";   // safe-protect address, or the master's remote address (0x82)
    wxString portText = "502";

    int hostItem = kHostNone;      // remote-host choice: item, -1 nothing selected
    wxString hostText;             // the selected item's text
    uint32_t hostIp = 0;           // Decode: the static address read
    bool hostIsDns = false;        // Decode: the record names the host by DNS

    wxString uartName;             // 0x10, 0x12: the chosen UART channel's name (empty: none)
    int clfUartId = -1;            // 0x16: the chosen UART channel's id, -1 none
    int sendDelay = 0;             // 0x10: 0..100; 0x12: 1..100
    int connectTimeout = 30;       // 0x10: 10..100; 0x82: 1..100
    int responseTimeout = 10;      // 0x82: 1..100
    int cmdDelay = 0;              // 0x82: 0..250

    int protocolIndex = -1;        // upload choices, -1 nothing selected
    int uidIndex = -1;
    int formatIndex = -1;
    uint32_t eventMask = 0;
    std::vector<uint32_t> dataCentres;  // 0x86
    RouterEntry router[kRouterEntryCount];

    // Trims the port and address texts of the codes whose fields are trimmed in place.
    void TrimTexts();
    // Fills the record, the address group and (for the router codes) the router table. hasGroup:
    // the channel has an address group. On an error nothing in out is meaningful.
    TcpError Encode(bool hasGroup, TcpEncoded* out) const;
    // Reads the fields of the stored code (exact code: a stored code with bit 0 set fills
    // nothing). group and router may be null when the channel has none; a DNS name or data
    // centres are then left as they are.
    void Decode(const uint8_t record[kTcpChannelRecordSize], const uint8_t* group, const uint8_t* router);
};

// What the channel page logs when Encode refuses: the refused field by its label on the protocol
// page, what it holds and what it takes. Empty for None and NoGroup (the page words that one
// itself, with the channel).
wxString TcpRefusalText(TcpError error, const TcpChannelSettings& s);

// What the remote-host choice's dialogs accept: item kHostStaticIp a dotted IPv4 address
// (normalised), item kHostDnsName a host name of at most 31 bytes (trimmed). False otherwise.
bool AcceptRemoteHostText(int item, const wxString& text, wxString* accepted);
// The page's words for a text those dialogs refused.
wxString RemoteHostRefusalText(int item, const wxString& text);

// The upload pages' event boxes: the label of system-event slot i ("REV" for a slot without a
// name, which is then disabled) and whether data-log box k (0-15) is enabled on this machine.
wxString UploadSystemEventLabel(int slot, bool* enabled);
bool UploadDlogBoxEnabled(int box);
