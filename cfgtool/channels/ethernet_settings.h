// The device's network identity as the Ethernet record keeps it (54 bytes): DHCP, IPv4 address,
// gateway, subnet mask, two DNS servers and the host name (GBK, zero padded). The page edits the
// texts; this class parses them, writes the record and reads it back.
#pragma once

#include "cfgtool/channels/channel_records.h"
#include "cfgtool/texts_over_limits.h"

#include <wx/string.h>

#include <cstdint>
#include <vector>

struct MachineInfo;

enum : size_t {
    kEthDhcp = 0,
    kEthIp = 2,
    kEthGateway = 6,
    kEthMask = 10,
    kEthDns1 = 14,
    kEthDns2 = 18,
    kEthHostName = 22,
    kEthHostNameField = 32,
};
static_assert(kEthHostName + kEthHostNameField == kEthernetRecordSize, "host name ends the record");

// The address texts in the order the store parses them.
enum EthernetText { kEthTextIp, kEthTextMask, kEthTextGateway, kEthTextDns1, kEthTextDns2, kEthTextCount };

enum class EthernetError {
    None,
    BadAddress,      // an address text is not a dotted IPv4 address (which one: badText)
    HostNameTooLong, // the host name's GBK bytes leave no room for the terminating zero
};

class EthernetSettings {
public:
    bool dhcp = true;
    wxString hostName = "Tavik52";
    wxString texts[kEthTextCount] = {"0.0.0.0", "0.0.0.0", "0.0.0.0", "0.0.0.0", "0.0.0.0"};

    // Trims the host name and the address texts in place.
    void TrimTexts();
    // Writes the record from the (trimmed) texts; with DHCP on the addresses stay zero whatever
    // the texts hold. On an error the record is untouched and badText names the address text.
    EthernetError Encode(uint8_t record[kEthernetRecordSize], int* badText = nullptr) const;
    // Fills every field from a record: DHCP only for byte 0 = 1, host name up to the first zero
    // byte (at most 31 bytes), addresses as dotted text.
    void Decode(const uint8_t record[kEthernetRecordSize]);
};

// The bytes of the page's host name box on the machine: its host name size less the zero byte,
// never past the field.
size_t EthernetHostNameLimit(const MachineInfo& machine);
// The record's host name (as the file holds it, up to its field's end) when it is longer than the
// page's box takes on the machine.
std::vector<TextOverLimit> EthernetTextsOverLimits(const uint8_t record[kEthernetRecordSize],
                                                   const MachineInfo& machine);
