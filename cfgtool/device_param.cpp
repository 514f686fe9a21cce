// The dictionary over the configuration image: each id finds its row of the page table, whose
// leaf moves the block: plain blocks, the blocks whose transfer length depends on the machine,
// the device and communication state groups, the device type buffer and the master-command area
// with its compaction and transfer stream.
#include "cfgtool/device_param.h"

#include "base/byte_order.h"
#include "base/user_prompt.h"
#include "cfgtool/config_image.h"
#include "cfgtool/machine_info.h"
#include "cfgtool/param_leaves.h"

#include <wx/translation.h>

#include <cstring>
#include <vector>

namespace {

// Parameter requests are resolved by id to a row of the page table, whose leaf function carries
// out the requested operation. Most leaves work on a block of the configuration image; the state
// groups only check lengths or build payloads, and the type name has its own buffer. Load and
// Store exchange the full stored form with the caller, while ReadSize, Encode and Decode deal with
// the form sent over the link, which can be shorter. Machine information sets many of those
// lengths, so it must match the device before a transfer. The master-command area packs its
// entries without gaps, so storing one can move those behind it.
const size_t kCmdRegionSize = kMaxCmdRomSize;
// The directory takes 16 descriptors whatever number the machine uses, so the data region starts
// at a fixed place.
const size_t kCmdHeaderSize = 16 * kCmdDescriptorSize;

// The low byte of the id picks the record, item or entry within a page.
int Instance(const DevParamRequest& r) { return static_cast<int>(r.id & 0xFF); }

// Load, Store, ReadSize, Encode and Decode of a block of copy bytes whose transfer form is its
// first transfer bytes (transfer ≤ copy).
bool CopyLeaf(uint8_t* p, size_t copy, size_t transfer, DevParamRequest& r) {
    // The request's fields change meaning with the operation. ReadSize returns the length to ask
    // for in size, Encode returns the payload length in offset, and Decode expects the received
    // length in offset.
    switch (r.op) {
    case DevParamOp::Load:
        if (!r.data) return false;
        std::memcpy(r.data, p, copy);
        return true;
    case DevParamOp::Store:
        if (!r.data) return false;
        std::memcpy(p, r.data, copy);
        return true;
    case DevParamOp::ReadSize:
        r.offset = 0;
        r.size = static_cast<uint32_t>(transfer);
        return true;
    case DevParamOp::Encode:
        if (!r.data) return false;
        r.offset = static_cast<uint32_t>(transfer);
        r.size = 1;
        // All copy bytes are written even when fewer are sent, so the caller's buffer must hold
        // the full block.
        std::memcpy(r.data, p, copy);
        return true;
    case DevParamOp::Decode:
        // Only what the device sent reaches the image.
        if (!r.data || r.offset != transfer) return false;
        std::memcpy(p, r.data, transfer);
        return true;
    default:
        return false;
    }
}

// ---- master-command area ----

struct CmdAreaView {
    // Both pointers lead into the image itself, so writes through them change the configuration
    // directly.
    uint8_t* header;
    uint8_t* region;
    int count;
    uint32_t romSize;
};

bool GetCmdArea(uint8_t* header, CmdAreaView* a) {
    const MachineInfo& m = GetMachineInfo();
    // Limits are checked here once, so the code using the view can rely on the count and size
    // fitting the fixed area.
    if (m.cmdGroup < 0 || m.cmdGroup > kMaxCmdEntries || m.cmd_romSize < 0 || m.cmd_romSize > kMaxCmdRomSize)
        return false;
    a->header = header;
    a->region = a->header + kCmdHeaderSize;
    a->count = m.cmdGroup;
    a->romSize = static_cast<uint32_t>(m.cmd_romSize);
    return true;
}

// Bytes 2 and 3 of a descriptor hold the entry's data length, little-endian.
uint32_t EntryLength(const uint8_t* header, int e) { return GetU16LE(header + kCmdDescriptorSize * e + 2); }

// Start offsets are not stored: an entry begins where the lengths before it end. With lengths 10,
// 20 and 30, entry 2 starts at 30.
uint32_t LengthsBefore(const uint8_t* header, int e) {
    uint32_t sum = 0;
    for (int i = 0; i < e; ++i) sum += EntryLength(header, i);
    return sum;
}

bool CmdLoad(const CmdAreaView& a, int e, DevParamRequest& r) {
    uint32_t start = LengthsBefore(a.header, e);
    uint32_t len = EntryLength(a.header, e);
    if (start + len > kCmdRegionSize) return false;  // a directory that does not fit its region
    std::memcpy(r.data, a.header + kCmdDescriptorSize * e, kCmdDescriptorSize);
    // The caller receives the descriptor followed directly by its data, the same layout CmdStore
    // takes, and needs room for both.
    std::memcpy(r.data + kCmdDescriptorSize, a.region + start, len);
    return true;
}

bool CmdStore(const CmdAreaView& a, int e, DevParamRequest& r) {
    const uint32_t total = LengthsBefore(a.header, 16);
    const uint32_t start = LengthsBefore(a.header, e);
    const uint32_t oldLen = EntryLength(a.header, e);
    const uint32_t newLen = GetU16LE(r.data + 2);
    // The total already contains the old length, so the subtraction cannot wrap. With lengths 10,
    // 20 and 30, giving entry 1 a new length of 25 makes 60 - 20 + 25 = 65.
    const uint32_t newTotal = total - oldLen + newLen;
    if (newTotal > a.romSize) {
        UserPrompt().ShowError(
            wxString::Format(wxGetTranslation("error Mcmd_Area no free memory, romSize %d,  New write Bytes %d."),
                             static_cast<int>(a.romSize), static_cast<int>(newTotal)),
            wxGetTranslation("Comm_Mcmd_Area_write error"));
        return false;
    }
    if (total > kCmdRegionSize) return false;  // the directory does not describe its region
    // The new region is built in a zeroed scratch buffer because old and new positions of the
    // later entries can overlap. Bytes behind the last entry end up zero.
    std::vector<uint8_t> region(kCmdRegionSize, 0);
    std::memcpy(region.data(), a.region, start);
    std::memcpy(region.data() + start, r.data + kCmdDescriptorSize, newLen);
    // Later entries are closed up behind the new data. In the example of 10, 20 and 30 with a new
    // length of 25, the 30 bytes at offset 30 move to offset 35.
    std::memcpy(region.data() + start + newLen, a.region + start + oldLen, total - start - oldLen);
    std::memcpy(a.region, region.data(), kCmdRegionSize);
    // The descriptor goes in together with the moved data; on its own it would shift the computed
    // start of every later entry. The refusals above leave the image untouched.
    std::memcpy(a.header + kCmdDescriptorSize * e, r.data, kCmdDescriptorSize);
    return true;
}

// Byte p of the transfer stream: the first count descriptors, then romSize region bytes.
uint8_t* StreamByte(const CmdAreaView& a, uint32_t p) {
    // Unused descriptors are left out of the stream: with a count of 3, the first region byte
    // follows the third descriptor at once.
    uint32_t head = kCmdDescriptorSize * static_cast<uint32_t>(a.count);
    return p < head ? a.header + p : a.region + (p - head);
}

}  // namespace

namespace param_leaves {

// Instance n of instances equal records.
bool CopyBlock(const ConfigPageRow& row, ConfigImage& image, DevParamRequest& r) {
    const int n = Instance(r);
    if (row.instances <= 0 || n >= row.instances || row.block + row.bytes > ConfigImage::kSize) return false;
    // The block is divided evenly. For 100 bytes and 4 instances the stride is 25, so instance 2
    // starts 50 bytes into the block.
    const size_t stride = row.bytes / static_cast<size_t>(row.instances);
    return CopyLeaf(image.At(row.block + stride * static_cast<size_t>(n)), stride, stride, r);
}

// E-mail recipients: the device takes the count bytes and the first toCount addresses. The item
// byte is not used.
bool Recipients(const ConfigPageRow& row, ConfigImage& image, DevParamRequest& r) {
    int to = GetMachineInfo().toCount;
    if (to < 0 || to > kMaxRecipients) return false;
    // The transfer length follows the recipient count: for 3 recipients it is 40 * 3 + 2 = 122
    // bytes, while Load and Store still move the whole block.
    return CopyLeaf(image.At(row.block), row.bytes, static_cast<size_t>(40 * to + 2), r);
}

bool SoeDi(const ConfigPageRow& row, ConfigImage& image, DevParamRequest& r) {
    int n = GetMachineInfo().diChannelCount;
    if (Instance(r) != 0 || n < 0 || n > kMaxDiSoeChannels) return false;
    // One byte per channel is transferred, and bytes of channels beyond the count keep their
    // values on Decode.
    return CopyLeaf(image.At(row.block), row.bytes, static_cast<size_t>(n), r);
}

// Analog SOE: record bytes 0-7, high mask, high limits, low mask, low limits for n channels.
bool SoeAi(const ConfigPageRow& row, ConfigImage& image, DevParamRequest& r) {
    int n = GetMachineInfo().aiChannelCount;
    if (Instance(r) != 0 || n < 0 || n > kMaxAiSoeChannels) return false;
    uint8_t* rec = image.At(row.block);
    // Masks use one bit per channel, rounded up to whole bytes, and limits two bytes each. Ten
    // channels need 2 mask bytes and 20 limit bytes.
    const size_t maskBytes = static_cast<size_t>((n + 7) / 8);
    const size_t limitBytes = static_cast<size_t>(2 * n);
    const uint32_t packed = PackedAiSoeLength(n);
    // The record reserves 4 bytes for each mask and 64 for each set of limits, while the transfer
    // form closes these gaps. The lengths must add up to PackedAiSoeLength: for ten channels 8 + 2
    // + 20 + 2 + 20 = 52.
    struct Part {
        size_t record;
        size_t length;
    } const parts[] = {{0, 8}, {8, maskBytes}, {12, limitBytes}, {76, maskBytes}, {80, limitBytes}};
    switch (r.op) {
    case DevParamOp::Load:
    case DevParamOp::Store:
        return CopyLeaf(rec, row.bytes, row.bytes, r);
    case DevParamOp::ReadSize:
        r.offset = 0;
        r.size = packed;
        return true;
    case DevParamOp::Encode: {
        if (!r.data) return false;
        size_t at = 0;
        for (const Part& p : parts) {
            std::memcpy(r.data + at, rec + p.record, p.length);
            at += p.length;
        }
        r.offset = packed;
        r.size = 1;
        return true;
    }
    case DevParamOp::Decode: {
        if (!r.data || r.offset != packed) return false;
        size_t at = 0;
        for (const Part& p : parts) {
            // Parts are put back in the order Encode packed them, and record bytes outside them
            // stay unchanged.
            std::memcpy(rec + p.record, r.data + at, p.length);
            at += p.length;
        }
        return true;
    }
    default:
        return false;
    }
}

// 0x10Fnn: scan times, supply voltage, device clock, network time start.
bool DeviceState(const ConfigPageRow&, ConfigImage&, DevParamRequest& r) {
    // Indexed by the item, which counts from 1; the first element only fills position 0.
    static const uint32_t kSizes[] = {0, 8, 4, 10};
    const int item = Instance(r);
    switch (r.op) {
    case DevParamOp::ReadSize:
        if (item >= 1 && item <= 3) {
            r.offset = 0;
            r.size = kSizes[item];
        }
        return true;
    case DevParamOp::Decode:
        // Nothing is copied to the image: the payload stays in the caller's buffer and only its
        // length is checked.
        return item >= 1 && item <= 3 ? r.offset == kSizes[item] : true;
    case DevParamOp::Encode:
        if (item == 3) {
            if (!r.data) return false;
            BuildClockPayload(wxDateTime::UNow(), r.data);
            r.offset = kClockPayloadSize;
            r.size = 1;
            return true;
        }
        // Starting the time synchronisation needs no payload, so the write carries zero bytes.
        if (item == 4) {
            r.offset = 0;
            r.size = 1;
            return true;
        }
        return false;
    case DevParamOp::Query:
        return true;
    default:
        return false;
    }
}

// 0x30Fnn: the high nibble of the item selects a record of 4, 180 or 10 bytes.
bool CommState(const ConfigPageRow&, ConfigImage&, DevParamRequest& r) {
    static const uint32_t kSizes[] = {4, 180, 10};
    // For id 0x30F10 the item is 0x10, so the nibble is 1 and the record has 180 bytes.
    const int nibble = Instance(r) >> 4;
    switch (r.op) {
    case DevParamOp::ReadSize:
        if (nibble <= 2) {
            r.offset = 0;
            r.size = kSizes[nibble];
        }
        return true;
    case DevParamOp::Decode:
        return nibble <= 2 ? r.offset == kSizes[nibble] : true;
    case DevParamOp::Query:
        return true;
    default:
        return false;
    }
}

// The device type buffer beside the image, not a block of it.
bool DeviceTypeName(const ConfigPageRow&, ConfigImage&, DevParamRequest& r) {
    uint8_t* buffer = DeviceTypeBuffer();
    if (Instance(r) != 0) return false;
    switch (r.op) {
    case DevParamOp::Load:
    case DevParamOp::ReadSize:
        return CopyLeaf(buffer, kDeviceTypeBufferSize, kDeviceTypeBufferSize, r);
    case DevParamOp::Store:
    case DevParamOp::Decode:
        if (!CopyLeaf(buffer, kDeviceTypeBufferSize, kDeviceTypeBufferSize, r)) return false;
        buffer[kDeviceTypeBufferSize - 1] = 0;  // the name is always terminated
        return true;
    default:
        return false;  // the type name is only read
    }
}

bool DeviceStatus(const ConfigPageRow&, ConfigImage&, DevParamRequest& r) {
    // There is no content to load or store here; the leaf only answers how large the status is.
    if (Instance(r) != 0 || r.op != DevParamOp::StatusSize) return false;
    r.offset = 0;
    r.size = 1;
    return true;
}

bool CmdArea(const ConfigPageRow& row, ConfigImage& image, DevParamRequest& r) {
    CmdAreaView a;
    if (!GetCmdArea(image.At(row.block), &a)) return false;
    const int e = Instance(r);
    switch (r.op) {
    case DevParamOp::Load:
        // Load and Store address an entry, so its index is checked against the machine's count.
        // Encode and Decode below use the block number instead.
        if (e >= a.count || e >= kMaxCmdEntries || !r.data) return false;
        return CmdLoad(a, e, r);
    case DevParamOp::Store:
        if (e >= a.count || e >= kMaxCmdEntries || !r.data) return false;
        return CmdStore(a, e, r);
    case DevParamOp::ReadSize:
        r.offset = 0;
        r.size = kCmdBlockSize;
        return true;
    case DevParamOp::Encode:
    case DevParamOp::Decode: {
        const uint32_t stream = kCmdDescriptorSize * static_cast<uint32_t>(a.count) + a.romSize;
        // The low seven bits of block number the piece from 0. The top bit marks a full-size
        // piece; without it the piece runs to the end of the stream. A stream of two and a half
        // blocks is thus requested as 0x80, 0x81 and 0x02.
        const uint32_t start = kCmdBlockSize * static_cast<uint32_t>(r.block & 0x7F);
        if (!r.data || start >= stream) return false;
        const uint32_t len = (r.block & 0x80) ? static_cast<uint32_t>(kCmdBlockSize) : stream - start;
        // Refuses an end piece that would still be longer than one block, and a full-size piece
        // that would run past the stream.
        if (len > kCmdBlockSize || start + len > stream) return false;
        if (r.op == DevParamOp::Encode) {
            for (uint32_t i = 0; i < len; ++i) r.data[i] = *StreamByte(a, start + i);
            r.offset = len;
            r.size = 1;
        } else {
            // A read reply carries the block, padded or not to the size ReadSize announced.
            if (r.offset != len && r.offset != kCmdBlockSize) return false;
            // Only len bytes are taken, so padding in the reply never reaches the image.
            for (uint32_t i = 0; i < len; ++i) *StreamByte(a, start + i) = r.data[i];
        }
        return true;
    }
    default:
        return false;
    }
}

}  // namespace param_leaves

bool DispatchDeviceParam(ConfigImage& image, DevParamRequest& r) {
    const ConfigPageRow* row = ConfigPages().Find(r.id);
    // An unknown id, or a row without a leaf, is refused like any other failed request.
    return row && row->leaf && row->leaf(*row, image, r);
}

uint32_t GetCmdAreaUsedByOthers(int entry) {
    const uint8_t* header = GetConfigImage().At(ConfigImage::kCmdArea);
    uint32_t sum = 0;
    // Sums all 16 descriptors except the given one, so an entry outside 0 to 15, such as -1,
    // yields the whole amount in use.
    for (int i = 0; i < 16; ++i)
        if (i != entry) sum += EntryLength(header, i);
    return sum;
}

uint32_t CmdStreamLength() {
    const MachineInfo& m = GetMachineInfo();
    // No entries means no stream, so a count of 0 gives 0 here even if a region size is set,
    // whereas GetCmdArea accepts that count.
    if (m.cmdGroup <= 0 || m.cmdGroup > kMaxCmdEntries || m.cmd_romSize < 0 || m.cmd_romSize > kMaxCmdRomSize)
        return 0;
    return kCmdDescriptorSize * static_cast<uint32_t>(m.cmdGroup) + static_cast<uint32_t>(m.cmd_romSize);
}

uint32_t PackedAiSoeLength(int n) {
    if (n < 0) n = 0;
    // Twice the mask bytes, limit bytes and 4 covers both masks, both sets of limits and the 8
    // leading bytes. Ten channels give 2 * (2 + 20 + 4) = 52; a negative count is treated as 0 and
    // gives 8.
    return static_cast<uint32_t>(2 * ((n + 7) / 8 + 2 * n + 4));
}

void BuildClockPayload(const wxDateTime& t, uint8_t out[kClockPayloadSize]) {
    // The fields are plain binary, with milliseconds big-endian at the end. 2024-03-15
    // 08:30:05.250 becomes 1, 24, 3, 15, 8, 30, 5, 0x00, 0xFA.
    out[0] = 1;
    out[1] = static_cast<uint8_t>(t.GetYear() - 2000);
    out[2] = static_cast<uint8_t>(t.GetMonth() + 1);  // wxDateTime months count from 0
    out[3] = static_cast<uint8_t>(t.GetDay());
    out[4] = static_cast<uint8_t>(t.GetHour());
    out[5] = static_cast<uint8_t>(t.GetMinute());
    out[6] = static_cast<uint8_t>(t.GetSecond());
    PutU16BE(out + 7, static_cast<uint16_t>(t.GetMillisecond()));
}

bool DispatchImageParam(uint32_t id, uint8_t op, uint8_t* data) {
    // Only id, operation and data are set, and whatever a leaf writes to offset or size is lost on
    // return. This suits Load and Store, which need neither.
    DevParamRequest r;
    r.id = id;
    r.op = op;
    r.data = data;
    return DispatchDeviceParam(GetConfigImage(), r);
}
