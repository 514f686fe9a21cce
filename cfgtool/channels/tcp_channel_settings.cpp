// TCP channel record and address group codec.
#include "cfgtool/channels/tcp_channel_settings.h"

#include "base/byte_order.h"
#include "base/text.h"
#include "cfgtool/machine_info.h"
#include "cfgtool/value_parsers.h"

#include <cstring>

namespace {

bool In(int v, int lo, int hi) { return v >= lo && v <= hi; }

// The remote host into bytes 6-9 or the group; dnsBit tells which the record took.
TcpError EncodeHost(const TcpChannelSettings& s, bool hasGroup, uint32_t* ip, uint8_t* group, bool* dns) {
    *dns = false;
    if (s.hostItem == kHostStaticIp) return ParseIpAddress(s.hostText, ip) ? TcpError::None : TcpError::Address;
    if (s.hostItem != kHostDnsName) return TcpError::RemoteHost;
    if (!hasGroup) return TcpError::NoGroup;
    if (!ParseHostName(s.hostText, reinterpret_cast<char*>(group), kDnsNameMaxBytes + 1)) return TcpError::DnsName;
    *dns = true;
    return TcpError::None;
}

uint8_t Index(int i) { return i < 0 ? 255 : static_cast<uint8_t>(i); }

// The DNS name at the head of an address group: up to its terminating zero, at most 31 bytes.
wxString GroupDnsName(const uint8_t* group) {
    size_t n = 0;
    while (n < kDnsNameMaxBytes && group[n]) ++n;
    return FromGbk(reinterpret_cast<const char*>(group), n);
}

}  // namespace

bool TcpProtocolIsRouter(uint8_t code) {
    code &= 0xFE;
    return code == kProtoMbsrTcp || code == kProtoMbsrZTcp;
}

bool TcpProtocolNeedsGroup(uint8_t code) {
    code &= 0xFE;
    return code == kProtoTcpUpx1 || code == kProtoTcpUpxn;
}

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

TcpError TcpChannelSettings::Encode(bool hasGroup, TcpEncoded* out) const {
    *out = TcpEncoded();
    uint8_t* r = out->record;
    uint8_t* g = out->group;
    const uint8_t code = protocol;
    r[0] = code;
    uint32_t address = 0;
    wxString port = portText;
    uint16_t portValue = 0;
    switch (code) {
    case kProtoMbsTcp:
    case kProtoMbsrTcp:
    case kProtoMbsTcpClf2500: {
        const bool hasIgnoreUid = code != kProtoMbsrTcp;
        const bool noUid = hasIgnoreUid && ignoreUid;
        r[kTcpB] = static_cast<uint8_t>((noUid ? 1 : 0) | (ignoreIp ? 2 : 0));
        if (!noUid && !In(uid, 1, 254)) return TcpError::Range;
        r[kTcpA] = noUid ? 0 : static_cast<uint8_t>(uid);
        if (!ParsePortNumber(port, &portValue)) return TcpError::Port;
        if (!ignoreIp && !ParseIpAddress(ipText, &address)) return TcpError::Address;
        if (code == kProtoMbsTcpClf2500) {
            if (clfUartId < 0 || clfUartId > 255) return TcpError::ClfPort;
            r[kTcpC] = static_cast<uint8_t>(clfUartId);
        }
        if (code == kProtoMbsrTcp) out->writeRouter = true;
        break;
    }
    case kProtoMbsZTcp:
    case kProtoMbsrZTcp: {
        const bool noUid = code == kProtoMbsZTcp && ignoreUid;
        if (!noUid && !In(uid, 1, 254)) return TcpError::Range;
        r[kTcpA] = noUid ? 0 : static_cast<uint8_t>(uid);
        if (!ParsePortNumber(port, &portValue)) return TcpError::Port;
        bool dns = false;
        const TcpError e = EncodeHost(*this, hasGroup, &address, g, &dns);
        if (e != TcpError::None) return e;
        r[kTcpB] = static_cast<uint8_t>((noUid ? 1 : 0) | (dns ? 0x10 : 0));
        if (code == kProtoMbsrZTcp) out->writeRouter = true;
        break;
    }
    case kProtoTcp2UartClient: {
        if (!In(sendDelay, 0, 100) || !In(connectTimeout, 10, 100)) return TcpError::Range;
        if (!ParsePortNumber(port, &portValue)) return TcpError::Port;
        bool dns = false;
        const TcpError e = EncodeHost(*this, hasGroup, &address, g, &dns);
        if (e != TcpError::None) return e;
        r[kTcpA] = static_cast<uint8_t>((ChannelIdFromName(uartName) & 0x0F) | (dns ? 0x10 : 0));
        r[kTcpB] = static_cast<uint8_t>(sendDelay);
        r[kTcpC] = static_cast<uint8_t>(connectTimeout);
        break;
    }
    case kProtoTcp2UartServer:
        if (!In(sendDelay, 1, 100)) return TcpError::Range;
        if (!ParsePortNumber(port, &portValue)) return TcpError::Port;
        r[kTcpA] = static_cast<uint8_t>(ChannelIdFromName(uartName) & 0x0F);
        r[kTcpB] = static_cast<uint8_t>(sendDelay);
        break;
    case kProtoMbmTcp:
        if (!In(connectTimeout, 1, 100) || !In(cmdDelay, 0, 250) || !In(responseTimeout, 1, 100))
            return TcpError::Range;
        if (!ParsePortNumber(port, &portValue)) return TcpError::Port;
        if (!ParseIpAddress(ipText, &address)) return TcpError::Address;
        r[kTcpA] = static_cast<uint8_t>(connectTimeout);
        r[kTcpB] = static_cast<uint8_t>(cmdDelay);
        r[kTcpC] = static_cast<uint8_t>(responseTimeout);
        break;
    case kProtoTcpUpx1:
    case kProtoTcpUpxn: {
        // Without a group the data centre would be dropped while the store reported success.
        if (!hasGroup) return TcpError::NoGroup;
        if (!ParsePortNumber(port, &portValue)) return TcpError::Port;
        r[kTcpA] = Index(protocolIndex);
        r[kTcpB] = static_cast<uint8_t>(Index(formatIndex) | (Index(uidIndex) << 4));
        if (code == kProtoTcpUpx1) {
            bool dns = false;
            uint32_t ip = 0;
            const TcpError e = EncodeHost(*this, hasGroup, &ip, g, &dns);
            if (e != TcpError::None) return e;
            if (!dns) {
                PutU32LE(g, ip);
                g[kIpDnsGroupCount] = 1;
            }
            r[kTcpC] = dns ? 0 : 1;
        } else {
            if (dataCentres.size() > kDataCentreMax) return TcpError::Range;
            for (size_t i = 0; i < dataCentres.size(); ++i) PutU32LE(g + 4 * i, dataCentres[i]);
            g[kIpDnsGroupCount] = static_cast<uint8_t>(dataCentres.size());
            r[kTcpC] = g[kIpDnsGroupCount];
        }
        address = eventMask & 0x00FFFFFFu;
        break;
    }
    default:
        break;
    }
    PutU16LE(r + kTcpPort, portValue);
    PutU32LE(r + kTcpAddress, address);
    if (out->writeRouter) EncodeRouterTable(router, out->router);
    return TcpError::None;
}

void TcpChannelSettings::Decode(const uint8_t rec[kTcpChannelRecordSize], const uint8_t* group,
                                const uint8_t* routerTable) {
    protocol = rec[0];
    const uint8_t a = rec[kTcpA], b = rec[kTcpB], c = rec[kTcpC];
    const uint32_t address = GetU32LE(rec + kTcpAddress);
    const wxString port = wxString::Format("%u", static_cast<unsigned>(GetU16LE(rec + kTcpPort)));
    auto host = [&](bool dns) {
        hostIsDns = dns;
        if (dns) {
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
        if (routerTable) DecodeRouterTable(routerTable, this->router);
    };
    switch (protocol) {
    case kProtoMbsTcp:
    case kProtoMbsrTcp:
    case kProtoMbsTcpClf2500:
        if (protocol != kProtoMbsrTcp) ignoreUid = (b & 1) != 0;
        ignoreIp = (b & 2) != 0;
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
            const size_t n = c < kDataCentreMax ? static_cast<size_t>(c) : static_cast<size_t>(kDataCentreMax);
            dataCentres.clear();
            for (size_t i = 0; i < n; ++i) dataCentres.push_back(GetU32LE(group + 4 * i));
        }
        break;
    default:
        break;
    }
}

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
        char name[kDnsNameMaxBytes + 1];
        if (!ParseHostName(t, name, sizeof name)) return false;
        *accepted = t;
        return true;
    }
    return false;
}

wxString UploadSystemEventLabel(int slot, bool* enabled) {
    const MachineInfo& m = GetMachineInfo();
    const wxString name = slot >= 0 && slot < kMaxSystemEvents ? m.upxEsName[slot] : wxString();
    *enabled = !name.empty();
    return name.empty() ? wxString("REV") : name;
}

bool UploadDlogBoxEnabled(int box) { return box >= 0 && box < GetMachineInfo().dlogCount && box < 16; }
