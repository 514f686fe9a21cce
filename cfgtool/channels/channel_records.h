// Byte layouts of the communication records of the configuration image (serial and TCP channel
// records, Ethernet record, address groups, router tables, master-command group headers) and the
// small encoders the channel pages share for the router table and the master-command group.
#pragma once

#include "cfgtool/config_image.h"

#include <cstddef>
#include <cstdint>
#include <vector>

enum : size_t {
    kUartChannelRecordSize = 6,
    kTcpChannelRecordSize = 10,
    kEthernetRecordSize = 54,
    kIpDnsGroupRecordSize = 34,
    kRouterTableRecordSize = 24,
    kRouterEntryCount = 4,
    kRouterEntrySize = 6,
    kCmdGroupHeaderSize = 4,
    kCmdGroupPayloadMax = 8192,
    kDnsNameMaxBytes = 31,     // the group's 32 name bytes keep their terminating zero
    kDataCentreMax = 8,        // IPv4 values an address group holds
    kIpDnsGroupCount = 32,     // the group's byte that counts its IPv4 values
};

// The records sit back to back as the dictionary addresses them.
static_assert(ConfigImage::kEthernet + kEthernetRecordSize == ConfigImage::kUartChannels, "Ethernet record size");
static_assert(ConfigImage::kUartChannels + 8 * kUartChannelRecordSize == ConfigImage::kTcpChannels,
              "serial channel records");
static_assert(ConfigImage::kTcpChannels + 16 * kTcpChannelRecordSize == ConfigImage::kMailAccount,
              "TCP channel records");
static_assert(ConfigImage::kAddressGroups + 8 * kIpDnsGroupRecordSize == ConfigImage::kRouterTables,
              "address groups");
static_assert(ConfigImage::kRouterTables + 9 * kRouterTableRecordSize == ConfigImage::kCmdArea, "router tables");
static_assert(kRouterEntryCount * kRouterEntrySize == kRouterTableRecordSize, "router entries");
static_assert(kDataCentreMax * 4 <= kIpDnsGroupCount && kDnsNameMaxBytes < kIpDnsGroupCount,
              "data centres and the DNS name fit before the count byte");
static_assert(kIpDnsGroupCount < kIpDnsGroupRecordSize, "count byte inside the group");

// One router entry: which unit ids of a group of 32 a slave channel passes on, and through which
// master channel.
struct RouterEntry {
    uint8_t channel = 255;  // master channel id; 255 none
    uint32_t mask = 0;      // bit i: unit id 32 k + 1 + i routed
    bool operator==(const RouterEntry& o) const { return channel == o.channel && mask == o.mask; }
};

// Four entries → 24 bytes {u8 channel, u32 mask LE, u8 0}.
void EncodeRouterTable(const RouterEntry entries[kRouterEntryCount], uint8_t out[kRouterTableRecordSize]);
void DecodeRouterTable(const uint8_t in[kRouterTableRecordSize], RouterEntry entries[kRouterEntryCount]);

// A master-command group: id byte, entry count, payload. The header's length is the payload size.
struct CmdGroup {
    uint8_t idByte = 0;
    uint8_t count = 0;
    std::vector<uint8_t> payload;
};
// Header and payload; false when the payload is larger than the area.
bool EncodeCmdGroup(const CmdGroup& group, std::vector<uint8_t>* out);
// Reads a group from a buffer of size bytes; false when the header's length runs past it.
bool DecodeCmdGroup(const uint8_t* in, size_t size, CmdGroup* group);
