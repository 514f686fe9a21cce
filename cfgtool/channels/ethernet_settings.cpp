// Ethernet record codec.
#include "cfgtool/channels/ethernet_settings.h"

#include "base/byte_order.h"
#include "base/text.h"
#include "cfgtool/machine_info.h"
#include "cfgtool/value_parsers.h"

#include <wx/translation.h>

#include <cstring>
#include <string>

namespace {
// Indexed by EthernetText. The texts have the mask before the gateway, while the record has the
// gateway (6) before the mask (10), so the offsets cannot be computed from the index.
const size_t kAddressOffset[kEthTextCount] = {kEthIp, kEthMask, kEthGateway, kEthDns1, kEthDns2};
}  // namespace

void EthernetSettings::TrimTexts() {
    hostName.Trim(true).Trim(false);
    for (wxString& t : texts) t.Trim(true).Trim(false);
}

EthernetError EthernetSettings::Encode(uint8_t record[kEthernetRecordSize], int* badText) const {
    // The record is built in a zeroed copy and handed over only at the end; an error on the way
    // leaves the caller's bytes alone, and unused name bytes are zero.
    uint8_t out[kEthernetRecordSize] = {};
    std::string name;
    // At most 31 GBK bytes are taken, which keeps a zero byte at the end of the 32-byte field.
    if (!ToGbkLimited(hostName, kEthHostNameField - 1, &name)) return EthernetError::HostNameTooLong;
    std::memcpy(out + kEthHostName, name.data(), name.size());
    out[kEthDhcp] = dhcp ? 1 : 0;
    if (!dhcp) {
        for (int i = 0; i < kEthTextCount; ++i) {
            uint32_t value = 0;
            if (!ParseIpAddress(texts[i], &value)) {
                // Set for a bad address only; a host name that is too long leaves it unchanged.
                if (badText) *badText = i;
                return EthernetError::BadAddress;
            }
            PutU32LE(out + kAddressOffset[i], value);
        }
    }
    std::memcpy(record, out, sizeof out);
    return EthernetError::None;
}

void EthernetSettings::Decode(const uint8_t record[kEthernetRecordSize]) {
    const char* name = reinterpret_cast<const char*>(record + kEthHostName);
    size_t length = 0;
    while (length < kEthHostNameField && name[length] != 0) ++length;
    // A name filling the field loses its last byte, never half a character.
    hostName = FromGbk(name, GbkPrefixLength(name, length, kEthHostNameField - 1));
    dhcp = record[kEthDhcp] == 1;
    for (int i = 0; i < kEthTextCount; ++i) texts[i] = FormatIpAddress(GetU32LE(record + kAddressOffset[i]));
}

size_t EthernetHostNameLimit(const MachineInfo& machine) {
    const int len = machine.lenHostname;
    // A machine size of 16 gives 15 bytes. Zero, a negative size, or 32 and above gives 31, the
    // most the field can hold.
    return static_cast<size_t>((len > 0 && len < static_cast<int>(kEthHostNameField) ? len : kEthHostNameField) - 1);
}

std::vector<TextOverLimit> EthernetTextsOverLimits(const uint8_t record[kEthernetRecordSize],
                                                   const MachineInfo& machine) {
    const char* name = reinterpret_cast<const char*>(record + kEthHostName);
    size_t length = 0;
    while (length < kEthHostNameField && name[length] != 0) ++length;
    std::vector<TextOverLimit> found;
    // Measures the name over all 32 bytes of the field, unlike Decode, which cuts it to 31; a name
    // that fills the field is thus still reported.
    AddIfOverLimit(&found, wxTRANSLATE("Compute Name:"), FromGbk(name, length), EthernetHostNameLimit(machine));
    return found;
}
