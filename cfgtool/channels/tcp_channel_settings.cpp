// TCP channel record and address group codec.
#include "cfgtool/channels/tcp_channel_settings.h"

#include "base/byte_order.h"
#include "base/text.h"
#include "cfgtool/machine_info.h"
#include "cfgtool/value_parsers.h"

#include <wx/translation.h>

#include <cstring>

namespace {

// Both ends belong to the range.
bool In(int v, int lo, int hi) { return v >= lo && v <= hi; }

// The remote host into bytes 6-9 or the group; dnsBit tells which the record took.
TcpError EncodeHost(const TcpChannelSettings& s, bool hasGroup, uint32_t* ip, uint8_t* group, bool* dns) {
    *dns = false;
    // A static address needs no group, so the missing group is reported only once the DNS item is
    // chosen.
    if (s.hostItem == kHostStaticIp) return ParseIpAddress(s.hostText, ip) ? TcpError::None : TcpError::Address;
    if (s.hostItem != kHostDnsName) return TcpError::RemoteHost;
    if (!hasGroup) return TcpError::NoGroup;
    // The size passed includes the terminating zero: 31 name bytes plus one. The name goes
    // straight into the group, and the caller's address stays 0.
    if (!ParseHostName(s.hostText, reinterpret_cast<char*>(group), kDnsNameMaxBytes + 1)) return TcpError::DnsName;
    *dns = true;
    return TcpError::None;
}

// A choice with nothing selected (-1) is stored as 255, which Decode hands back as index 255.
uint8_t Index(int i) { return i < 0 ? 255 : static_cast<uint8_t>(i); }

// The DNS name at the head of an address group: up to its terminating zero, at most 31 bytes.
wxString GroupDnsName(const uint8_t* group) {
    // The length bound matters when no zero is stored within the first 31 bytes; without it the
    // scan would run on into the rest of the group.
    size_t n = 0;
    while (n < kDnsNameMaxBytes && group[n]) ++n;
    return FromGbk(reinterpret_cast<const char*>(group), n);
}

}  // namespace

// Bit 0 is dropped here, so 0x09 counts as 0x08. Encode and Decode compare the exact code instead.
bool TcpProtocolIsRouter(uint8_t code) {
    code &= 0xFE;
    return code == kProtoMbsrTcp || code == kProtoMbsrZTcp;
}

bool TcpProtocolNeedsGroup(uint8_t code) {
    code &= 0xFE;
    return code == kProtoTcpUpx1 || code == kProtoTcpUpxn;
}

// The code is compared as it stands, so one with bit 0 set leaves the texts alone. hostText is not
// touched for any code.
void TcpChannelSettings::TrimTexts() {
    switch (protocol) {
    case kProtoMbsTcp:
    case kProtoMbsrTcp:
    case kProtoMbsZTcp:
    case kProtoMbsrZTcp:
    case kProtoMbmTcp:
    case kProtoTcpUpx1:
    case kProtoTcpUpxn:
        portText.Trim(true).Trim(false);
        ipText.Trim(true).Trim(false);
        break;
    default:
        break;
    }
}

namespace {

// What the record takes besides the protocol's own bytes: its port and remote address.
struct TcpFields {
    // Both stay 0 unless an encoder sets them, so a protocol without a port or address stores
    // zeros there.
    uint16_t port = 0;
    uint32_t address = 0;
};

TcpError EncodePort(const TcpChannelSettings& s, TcpFields* f) {
    // The parser gets a copy, since the settings are const here and must keep the text as typed
    // for the refusal message.
    wxString port = s.portText;
    return ParsePortNumber(port, &f->port) ? TcpError::None : TcpError::Port;
}

// Modbus TCP servers (the router variant keeps the unit id; the CLF2500 one names a UART).
TcpError EncodeModbusServer(const TcpChannelSettings& s, bool, TcpEncoded* out, TcpFields* f) {
    uint8_t* r = out->record;
    const uint8_t code = s.protocol;
    const bool hasIgnoreUid = code != kProtoMbsrTcp;
    // ignoreUid is true by default; without the test on the code, a router channel with that
    // default would lose its unit id.
    const bool noUid = hasIgnoreUid && s.ignoreUid;
    // Bit 0 says the unit id is ignored, bit 1 the address. With both ignored B is 3, A is 0 and
    // the address stays 0.
    r[kTcpB] = static_cast<uint8_t>((noUid ? 1 : 0) | (s.ignoreIp ? 2 : 0));
    if (!noUid && !In(s.uid, 1, 254)) return TcpError::Range;
    r[kTcpA] = noUid ? 0 : static_cast<uint8_t>(s.uid);
    if (EncodePort(s, f) != TcpError::None) return TcpError::Port;
    // The text is parsed only when it counts, so a half-typed address does not block a channel
    // that ignores it.
    if (!s.ignoreIp && !ParseIpAddress(s.ipText, &f->address)) return TcpError::Address;
    if (code == kProtoMbsTcpClf2500) {
        // The id has to fit one byte; -1, nothing chosen, gets the same error so that the message
        // can name the choice.
        if (s.clfUartId < 0 || s.clfUartId > 255) return TcpError::ClfPort;
        r[kTcpC] = static_cast<uint8_t>(s.clfUartId);
    }
    // Only a flag is set here; Encode fills the router table after the encoder has succeeded.
    out->writeRouter = code == kProtoMbsrTcp;
    return TcpError::None;
}

// Modbus TCP servers that connect out to a remote host.
TcpError EncodeModbusClientServer(const TcpChannelSettings& s, bool hasGroup, TcpEncoded* out, TcpFields* f) {
    uint8_t* r = out->record;
    const uint8_t code = s.protocol;
    // As with the other servers, the router variant has no ignore option, so a leftover flag must
    // not wipe its unit id.
    const bool noUid = code == kProtoMbsZTcp && s.ignoreUid;
    if (!noUid && !In(s.uid, 1, 254)) return TcpError::Range;
    r[kTcpA] = noUid ? 0 : static_cast<uint8_t>(s.uid);
    if (EncodePort(s, f) != TcpError::None) return TcpError::Port;
    bool dns = false;
    const TcpError e = EncodeHost(s, hasGroup, &f->address, out->group, &dns);
    if (e != TcpError::None) return e;
    // B is written after EncodeHost because bit 4 depends on its answer: a DNS host with the unit
    // id ignored gives 0x11, a static address with the unit id kept gives 0.
    r[kTcpB] = static_cast<uint8_t>((noUid ? 1 : 0) | (dns ? 0x10 : 0));
    out->writeRouter = code == kProtoMbsrZTcp;
    return TcpError::None;
}

TcpError EncodeUartClient(const TcpChannelSettings& s, bool hasGroup, TcpEncoded* out, TcpFields* f) {
    uint8_t* r = out->record;
    // The ranges are checked before the casts to a byte below, which would otherwise cut larger
    // numbers silently.
    if (!In(s.sendDelay, 0, 100) || !In(s.connectTimeout, 10, 100)) return TcpError::Range;
    if (EncodePort(s, f) != TcpError::None) return TcpError::Port;
    bool dns = false;
    const TcpError e = EncodeHost(s, hasGroup, &f->address, out->group, &dns);
    if (e != TcpError::None) return e;
    // The UART id takes the low four bits of A. The DNS flag is bit 4 of A here, not of B, because
    // B is filled by the send delay: channel 3 with a DNS host gives 0x13.
    r[kTcpA] = static_cast<uint8_t>((ChannelIdFromName(s.uartName) & 0x0F) | (dns ? 0x10 : 0));
    r[kTcpB] = static_cast<uint8_t>(s.sendDelay);
    r[kTcpC] = static_cast<uint8_t>(s.connectTimeout);
    return TcpError::None;
}

TcpError EncodeUartServer(const TcpChannelSettings& s, bool, TcpEncoded* out, TcpFields* f) {
    uint8_t* r = out->record;
    // The lowest delay is 1 here and 0 for the client, so the field's default of 0 is refused
    // until a value is set.
    if (!In(s.sendDelay, 1, 100)) return TcpError::Range;
    if (EncodePort(s, f) != TcpError::None) return TcpError::Port;
    r[kTcpA] = static_cast<uint8_t>(ChannelIdFromName(s.uartName) & 0x0F);
    r[kTcpB] = static_cast<uint8_t>(s.sendDelay);
    return TcpError::None;
}

// A, B and C hold three times in this order: connect, command delay, response. The UART client
// keeps its connect timeout in C, so the two layouts must not be mixed.
TcpError EncodeModbusMaster(const TcpChannelSettings& s, bool, TcpEncoded* out, TcpFields* f) {
    uint8_t* r = out->record;
    if (!In(s.connectTimeout, 1, 100) || !In(s.cmdDelay, 0, 250) || !In(s.responseTimeout, 1, 100))
        return TcpError::Range;
    if (EncodePort(s, f) != TcpError::None) return TcpError::Port;
    // A master must have an address to call, so there is no ignore option as on the server side.
    if (!ParseIpAddress(s.ipText, &f->address)) return TcpError::Address;
    r[kTcpA] = static_cast<uint8_t>(s.connectTimeout);
    r[kTcpB] = static_cast<uint8_t>(s.cmdDelay);
    r[kTcpC] = static_cast<uint8_t>(s.responseTimeout);
    return TcpError::None;
}

// Upload to one data centre (by address or DNS name) or to the listed data centres; the
// address field carries the event mask.
TcpError EncodeUpload(const TcpChannelSettings& s, bool hasGroup, TcpEncoded* out, TcpFields* f) {
    uint8_t* r = out->record;
    uint8_t* g = out->group;
    // Without a group the data centre would be dropped while the store reported success.
    if (!hasGroup) return TcpError::NoGroup;
    if (EncodePort(s, f) != TcpError::None) return TcpError::Port;
    r[kTcpA] = Index(s.protocolIndex);
    // The format sits in the low half and the uid choice in the high half: format 2 with uid
    // choice 1 gives 0x12, which Decode splits again.
    r[kTcpB] = static_cast<uint8_t>(Index(s.formatIndex) | (Index(s.uidIndex) << 4));
    if (s.protocol == kProtoTcpUpx1) {
        bool dns = false;
        uint32_t ip = 0;
        const TcpError e = EncodeHost(s, hasGroup, &ip, g, &dns);
        if (e != TcpError::None) return e;
        // The record's address field is taken by the event mask, so a static data centre goes into
        // the group's first four bytes, with a count of 1.
        if (!dns) {
            PutU32LE(g, ip);
            g[kIpDnsGroupCount] = 1;
        }
        // C tells Decode how to read the group: 0 means a DNS name, 1 an address.
        r[kTcpC] = dns ? 0 : 1;
    } else {
        // Checked before the loop, which would otherwise write past the address slots of the
        // group.
        if (s.dataCentres.size() > kDataCentreMax) return TcpError::Range;
        for (size_t i = 0; i < s.dataCentres.size(); ++i) PutU32LE(g + 4 * i, s.dataCentres[i]);
        g[kIpDnsGroupCount] = static_cast<uint8_t>(s.dataCentres.size());
        // The count is kept twice, in the group and in C; Decode takes it from C. An empty list is
        // accepted and stores 0, which does not mean DNS for this code.
        r[kTcpC] = g[kIpDnsGroupCount];
    }
    // Only the low 24 bits of the mask are stored; the field's top byte is always 0.
    f->address = s.eventMask & 0x00FFFFFFu;
    return TcpError::None;
}

using TcpEncoder = TcpError (*)(const TcpChannelSettings&, bool hasGroup, TcpEncoded*, TcpFields*);

// One row per protocol code with fields of its own; any other code stores only its code.
struct TcpProtocolRow {
    uint8_t code;
    // An encoder writes A, B and C into the record itself, but hands port and address back through
    // TcpFields.
    TcpEncoder encode;
};

const TcpProtocolRow kTcpProtocols[] = {
    {kProtoMbsTcp, EncodeModbusServer},
    {kProtoMbsrTcp, EncodeModbusServer},
    {kProtoMbsTcpClf2500, EncodeModbusServer},
    {kProtoMbsZTcp, EncodeModbusClientServer},
    {kProtoMbsrZTcp, EncodeModbusClientServer},
    {kProtoTcp2UartClient, EncodeUartClient},
    {kProtoTcp2UartServer, EncodeUartServer},
    {kProtoMbmTcp, EncodeModbusMaster},
    {kProtoTcpUpx1, EncodeUpload},
    {kProtoTcpUpxn, EncodeUpload},
};

}  // namespace

// Clears the output, lets the row of the exact code check and fill its fields, then adds the
// shared ones. The first failed check ends the work, possibly with a half-filled record, so a
// caller must not use the output after an error.
TcpError TcpChannelSettings::Encode(bool hasGroup, TcpEncoded* out) const {
    *out = TcpEncoded();
    out->record[0] = protocol;
    TcpFields fields;
    for (const TcpProtocolRow& row : kTcpProtocols) {
        // The match is exact: 0x07 finds no row and is stored as the bare code with all other
        // bytes 0.
        if (row.code != protocol) continue;
        const TcpError e = row.encode(*this, hasGroup, out, &fields);
        if (e != TcpError::None) return e;
        break;
    }
    // Both are stored low byte first: port 502 (0x01F6) becomes F6 01 in bytes 4 and 5.
    PutU16LE(out->record + kTcpPort, fields.port);
    PutU32LE(out->record + kTcpAddress, fields.address);
    // This has to follow the encoder, which decides writeRouter.
    if (out->writeRouter) EncodeRouterTable(router, out->router);
    return TcpError::None;
}

// Sets only the fields the stored code uses; the rest keep their earlier values, so a caller
// wanting defaults must start from a fresh object. Numbers are taken as stored without a range
// check, and a bad one is refused only by a later Encode.
void TcpChannelSettings::Decode(const uint8_t rec[kTcpChannelRecordSize], const uint8_t* group,
                                const uint8_t* routerTable) {
    protocol = rec[0];
    const uint8_t a = rec[kTcpA], b = rec[kTcpB], c = rec[kTcpC];
    const uint32_t address = GetU32LE(rec + kTcpAddress);
    const wxString port = wxString::Format("%u", static_cast<unsigned>(GetU16LE(rec + kTcpPort)));
    auto host = [&](bool dns) {
        hostIsDns = dns;
        if (dns) {
            // hostIsDns is already set at this point, so a record that names a DNS host without a
            // group can still be recognised, while text and item stay as they were.
            if (!group) return;
            hostText = GroupDnsName(group);
            hostItem = kHostDnsName;
        } else {
            hostIp = address;
            hostText = FormatIpAddress(address);
            hostItem = kHostStaticIp;
        }
    };
    auto router = [&] {
        // The lambda's name hides the member, hence the explicit this.
        if (routerTable) DecodeRouterTable(routerTable, this->router);
    };
    switch (protocol) {
    case kProtoMbsTcp:
    case kProtoMbsrTcp:
    case kProtoMbsTcpClf2500:
        if (protocol != kProtoMbsrTcp) ignoreUid = (b & 1) != 0;
        ignoreIp = (b & 2) != 0;
        // A record written with the unit id ignored has 0 here, so the number typed earlier does
        // not come back.
        uid = a;
        portText = port;
        ipText = FormatIpAddress(address);
        if (protocol == kProtoMbsTcpClf2500) clfUartId = c;
        if (protocol == kProtoMbsrTcp) router();
        break;
    case kProtoMbsZTcp:
    case kProtoMbsrZTcp:
        if (protocol == kProtoMbsZTcp) ignoreUid = (b & 1) != 0;
        uid = a;
        portText = port;
        host((b & 0x10) != 0);
        if (protocol == kProtoMbsrZTcp) router();
        break;
    case kProtoTcp2UartClient:
        uartName = ChannelNameFromId(a & 0x0F);
        sendDelay = b;
        connectTimeout = c;
        portText = port;
        // The flag is in A for this protocol, where EncodeUartClient put it.
        host((a & 0x10) != 0);
        break;
    case kProtoTcp2UartServer:
        uartName = ChannelNameFromId(a & 0x0F);
        sendDelay = b;
        portText = port;
        break;
    case kProtoMbmTcp:
        connectTimeout = a;
        cmdDelay = b;
        responseTimeout = c;
        portText = port;
        ipText = FormatIpAddress(address);
        break;
    case kProtoTcpUpx1:
    case kProtoTcpUpxn:
        // Indexes past a choice's items select nothing.
        protocolIndex = a;
        formatIndex = b & 0x0F;
        uidIndex = b >> 4;
        portText = port;
        eventMask = address;
        // The choices, port and mask come from the record alone and are already set; only the host
        // and the list need the group.
        if (!group) break;
        if (protocol == kProtoTcpUpx1) {
            hostIsDns = c == 0;
            if (hostIsDns) {
                hostText = GroupDnsName(group);
                hostItem = kHostDnsName;
            } else {
                hostIp = GetU32LE(group);
                hostText = FormatIpAddress(hostIp);
                hostItem = kHostStaticIp;
            }
        } else {
            // The count comes from stored bytes, so it is cut to the most the group holds: a C of
            // 200 must not make the loop read past the group.
            const size_t n = c < kDataCentreMax ? static_cast<size_t>(c) : static_cast<size_t>(kDataCentreMax);
            dataCentres.clear();
            for (size_t i = 0; i < n; ++i) dataCentres.push_back(GetU32LE(group + 4 * i));
        }
        break;
    default:
        break;
    }
}

// The error picks the sentence, the protocol picks the label and the text it quotes. An Address
// error on 0x0A quotes hostText, on 0x06 ipText, matching the field each encoder parsed.
wxString TcpRefusalText(TcpError error, const TcpChannelSettings& s) {
    // The remote-host choice of the client and upload pages against the address of the servers.
    const bool hostChoice = s.protocol == kProtoMbsZTcp || s.protocol == kProtoMbsrZTcp ||
                            s.protocol == kProtoTcp2UartClient || s.protocol == kProtoTcpUpx1;
    const wxString host = wxGetTranslation("IP or dns name");
    switch (error) {
    case TcpError::Port:
        return wxString::Format(wxGetTranslation("%s \"%s\" is refused: give a number from 1 to 65534; nothing was "
                                                 "stored."),
                                wxGetTranslation("port"), s.portText);
    case TcpError::Address:
        return wxString::Format(wxGetTranslation("%s \"%s\" is not an IP address (four numbers 0 to 255 separated by "
                                                 "dots); nothing was stored."),
                                hostChoice ? host : wxGetTranslation("IP Address"), hostChoice ? s.hostText : s.ipText);
    case TcpError::RemoteHost:
        return wxString::Format(wxGetTranslation("nothing is chosen in \"%s\"; nothing was stored."), host);
    case TcpError::DnsName:
        return wxString::Format(wxGetTranslation("%s \"%s\" is refused: give a host name of at least two labels, "
                                                 "such as dc.example.com, without blanks or control characters and "
                                                 "of at most %d bytes; nothing was stored."),
                                host, s.hostText, static_cast<int>(kDnsNameMaxBytes));
    case TcpError::ClfPort:
        return wxString::Format(wxGetTranslation("nothing is chosen in \"%s\"; nothing was stored."),
                                wxGetTranslation("Port Connected CLF2500 (usart)"));
    case TcpError::Range:
        return wxGetTranslation("a value is outside its range; nothing was stored.");
    case TcpError::None:
    // The empty text returned for these two tells the caller there is nothing to log from here.
    case TcpError::NoGroup:
        break;
    }
    return wxString();
}

// Borrows TcpRefusalText through a throwaway settings object, so dialog and store use the same
// words. An item other than the static address gets the host name wording.
wxString RemoteHostRefusalText(int item, const wxString& text) {
    TcpChannelSettings s;
    s.protocol = kProtoMbsZTcp;  // a page of the remote-host choice
    s.hostItem = item;
    s.hostText = text;
    // The message quotes the trimmed text, the same one AcceptRemoteHostText tested.
    s.hostText.Trim(true).Trim(false);
    return TcpRefusalText(item == kHostStaticIp ? TcpError::Address : TcpError::DnsName, s);
}

// The output is written only on success. An item that is neither an address nor a name, such as
// "<None>" or -1, is refused whatever the text.
bool AcceptRemoteHostText(int item, const wxString& text, wxString* accepted) {
    wxString t = text;
    t.Trim(true).Trim(false);
    if (item == kHostStaticIp) {
        uint32_t ip = 0;
        if (!ParseIpAddress(t, &ip)) return false;
        *accepted = FormatIpAddress(ip);
        return true;
    }
    if (item == kHostDnsName) {
        // The buffer only serves the check, with the same limit as the group has; the accepted
        // text is the trimmed input.
        char name[kDnsNameMaxBytes + 1];
        if (!ParseHostName(t, name, sizeof name)) return false;
        *accepted = t;
        return true;
    }
    return false;
}

wxString UploadSystemEventLabel(int slot, bool* enabled) {
    const MachineInfo& m = GetMachineInfo();
    // The slot is tested before the array is read, so one out of range is treated like a slot
    // without a name.
    const wxString name = slot >= 0 && slot < kMaxSystemEvents ? m.upxEsName[slot] : wxString();
    *enabled = !name.empty();
    return name.empty() ? wxGetTranslation("REV") : MachineNameText(name);
}

// Two limits apply: a machine with 20 data logs still has only boxes 0 to 15 enabled.
bool UploadDlogBoxEnabled(int box) { return box >= 0 && box < GetMachineInfo().dlogCount && box < 16; }
