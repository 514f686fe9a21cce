// Router table and master-command group encoders.
#include "cfgtool/channels/channel_records.h"

#include "base/byte_order.h"

void EncodeRouterTable(const RouterEntry entries[kRouterEntryCount], uint8_t out[kRouterTableRecordSize]) {
    for (size_t i = 0; i < kRouterEntryCount; ++i) {
        uint8_t* e = out + i * kRouterEntrySize;
        e[0] = entries[i].channel;
        PutU32LE(e + 1, entries[i].mask);
        // The sixth byte of an entry is padding that DecodeRouterTable skips. With 6 bytes per
        // entry, the second entry's channel is at byte 6 and its mask at bytes 7 to 10.
        e[5] = 0;
    }
}

void DecodeRouterTable(const uint8_t in[kRouterTableRecordSize], RouterEntry entries[kRouterEntryCount]) {
    for (size_t i = 0; i < kRouterEntryCount; ++i) {
        const uint8_t* e = in + i * kRouterEntrySize;
        entries[i].channel = e[0];
        entries[i].mask = GetU32LE(e + 1);
    }
}

bool EncodeCmdGroup(const CmdGroup& group, std::vector<uint8_t>* out) {
    if (group.payload.size() > kCmdGroupPayloadMax) return false;
    // Replaces whatever the vector held with a zeroed header, so the payload appended below always
    // starts at byte 4.
    out->assign(kCmdGroupHeaderSize, 0);
    (*out)[0] = group.idByte;
    (*out)[1] = group.count;
    PutU16LE(out->data() + 2, static_cast<uint16_t>(group.payload.size()));
    out->insert(out->end(), group.payload.begin(), group.payload.end());
    return true;
}

bool DecodeCmdGroup(const uint8_t* in, size_t size, CmdGroup* group) {
    if (!in || size < kCmdGroupHeaderSize) return false;
    const size_t length = GetU16LE(in + 2);
    // The header is checked against the buffer before anything is copied, so the group keeps its
    // old values on failure. Bytes after the payload are allowed: length 8 needs 12 bytes, and a
    // buffer of 20 passes.
    if (length > kCmdGroupPayloadMax || kCmdGroupHeaderSize + length > size) return false;
    group->idByte = in[0];
    group->count = in[1];
    group->payload.assign(in + kCmdGroupHeaderSize, in + kCmdGroupHeaderSize + length);
    return true;
}
