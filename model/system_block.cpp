// The system block record: field access, the default record, the version-1 conversion and the
// take-over of a block read back from a controller.
#include "model/system_block.h"

#include "base/byte_order.h"

#include <cstring>

namespace {

const size_t kPortSize = 8;
const size_t kRangeSize = 5;

// Bytes not set here stay zero, so the version field reads 2 (low byte first), ranges 2 to 5 have
// count 0 and are unused, and no password is stored.
SystemBlock MakeDefault() {
    SystemBlock b;
    b.bytes[0] = 0x02;
    b.bytes[6] = 0x03;   // port 1: 19200 baud
    b.bytes[8] = 0x01;   // port 1: 8 data bits
    b.bytes[14] = 0x03;  // port 2: 19200 baud
    b.bytes[16] = 0x01;  // port 2: 8 data bits
    b.bytes[21] = 0x9C;  // range 0: VB156, 100 bytes
    b.bytes[23] = 0x64;
    b.bytes[25] = 0x03;  // range 1: MB20, 12 bytes
    b.bytes[26] = 0x14;
    b.bytes[28] = 0x0C;
    return b;
}

struct V1Move {
    size_t from;
    size_t length;
    size_t to;
};

}  // namespace

int32_t SystemBlock::Version() const { return static_cast<int32_t>(GetU32LE(bytes + kSbVersion)); }

void SystemBlock::SetVersion(int32_t version) { PutU32LE(bytes + kSbVersion, static_cast<uint32_t>(version)); }

// The groups lie 8 bytes apart from kSbPort1, so index 1 starts at 4 + 8 = 12, which is kSbPort2.
SystemBlockPort SystemBlock::Port(int index) const {
    SystemBlockPort p;
    if (index < 0 || index >= kSystemBlockPortCount) return p;
    const uint8_t* b = bytes + kSbPort1 + kPortSize * index;
    p.protocol = b[0];
    p.address = b[1];
    p.baudRate = b[2];
    p.parity = b[3];
    p.dataBits = b[4];
    p.stopBits = b[5];
    return p;
}

void SystemBlock::SetPort(int index, const SystemBlockPort& p) {
    if (index < 0 || index >= kSystemBlockPortCount) return;
    uint8_t* b = bytes + kSbPort1 + kPortSize * index;
    b[0] = p.protocol;
    b[1] = p.address;
    b[2] = p.baudRate;
    b[3] = p.parity;
    b[4] = p.dataBits;
    b[5] = p.stopBits;
    b[6] = 0;
    b[7] = 0;
}

// Ranges are packed in 5 bytes without padding: index 5 occupies bytes 45 to 49, right before the
// input filters at 50. The 16-bit fields can fall on odd offsets, so they go through the
// byte-order helpers.
RetentiveRange SystemBlock::Retentive(int index) const {
    RetentiveRange r;
    if (index < 0 || index >= kRetentiveRangeCount) return r;
    const uint8_t* b = bytes + kSbRetentive + kRangeSize * index;
    r.area = b[0];
    r.offset = GetU16LE(b + 1);
    r.count = GetU16LE(b + 3);
    return r;
}

void SystemBlock::SetRetentive(int index, const RetentiveRange& r) {
    if (index < 0 || index >= kRetentiveRangeCount) return;
    uint8_t* b = bytes + kSbRetentive + kRangeSize * index;
    b[0] = r.area;
    PutU16LE(b + 1, r.offset);
    PutU16LE(b + 3, r.count);
}

uint8_t SystemBlock::InputFilter(int group) const {
    return group >= 0 && group < kInputFilterCount ? bytes[kSbInputFilter + group] : 0;
}

void SystemBlock::SetInputFilter(int group, uint8_t code) {
    if (group >= 0 && group < kInputFilterCount) bytes[kSbInputFilter + group] = code;
}

uint8_t SystemBlock::OutputBits(int index) const {
    return index >= 0 && index < kOutputBitBytes ? bytes[kSbOutputBits + index] : 0;
}

void SystemBlock::SetOutputBits(int index, uint8_t value) {
    if (index >= 0 && index < kOutputBitBytes) bytes[kSbOutputBits + index] = value;
}

// Writes no terminating zero: the caller needs room for 8 bytes and must use the returned length,
// which is 0 when no password is stored.
size_t SystemBlock::Password(char* out8) const {
    size_t n = 0;
    while (n < kSystemBlockPasswordSize - 1 && bytes[kSbPassword + n] != 0) {
        out8[n] = static_cast<char>(bytes[kSbPassword + n]);
        ++n;
    }
    return n;
}

void SystemBlock::SetPassword(const char* text, size_t length) {
    // The whole field is cleared first, so a shorter password leaves no tail of a longer one, and
    // the ninth byte stays zero.
    std::memset(bytes + kSbPassword, 0, kSystemBlockPasswordSize);
    if (length > kSystemBlockPasswordSize - 1) length = kSystemBlockPasswordSize - 1;
    if (length > 0) std::memcpy(bytes + kSbPassword, text, length);
}

// Reserved bytes count too, so two records with equal fields still differ if other bytes differ in
// the reserved run.
bool SystemBlock::operator==(const SystemBlock& other) const {
    return std::memcmp(bytes, other.bytes, kSystemBlockSize) == 0;
}

const SystemBlock& DefaultSystemBlock() {
    static const SystemBlock kDefault = MakeDefault();
    return kDefault;
}

int GetSystemBlockSize(int /*cpuType*/) { return static_cast<int>(kControllerSystemBlockSize); }

void ConvertSystemBlockV1(const uint8_t* oldRecord, size_t available, SystemBlock* record) {
    if (available > kSystemBlockV1Size) available = kSystemBlockV1Size;
    // Bytes the caller did not receive count as zero.
    uint8_t old[kSystemBlockV1Size] = {};
    if (oldRecord != nullptr && available > 0) std::memcpy(old, oldRecord, available);

    static const V1Move kFixed[] = {
        {4, 16, 4},     // both port groups
        {132, 8, 50},   // input filter codes
        {140, 1, 58},   // freeze flag
        {144, 16, 59},  // output bit table
        {160, 1, 75},   // protection level
        {164, 24, 76},  // password area
    };
    // The version bytes 0 to 3 are not among the moves. When 172 bytes are available, only the
    // first 8 of the 24 password-area bytes (164 to 171) come from the caller; the other 16 arrive
    // as zero.
    for (const V1Move& m : kFixed) std::memcpy(record->bytes + m.to, old + m.from, m.length);
    // A version-1 range takes 6 bytes, and the one after the area is skipped: range 1 has its area
    // at 42, offset at 44 and count at 46, which go to 25, 26 and 28.
    for (size_t i = 0; i < static_cast<size_t>(kRetentiveRangeCount); ++i) {
        record->bytes[20 + 5 * i] = old[36 + 6 * i];
        std::memcpy(record->bytes + 21 + 5 * i, old + 38 + 6 * i, 2);
        std::memcpy(record->bytes + 23 + 5 * i, old + 40 + 6 * i, 2);
    }
}

SystemBlockTakeOver TakeOverControllerSystemBlock(const uint8_t* block, size_t size, SystemBlock* record) {
    const size_t kRecordAt = 2;
    if (block == nullptr || size < kRecordAt + 4 || block[0] != 0x5A) return kSysBlockBadFrame;
    const int32_t version = static_cast<int32_t>(GetU32LE(block + kRecordAt));
    if (version >= 2) {
        // A length byte of 170 puts the trailer at 173, after the record (2 to 171) and the check
        // byte (172). Comparing with size first keeps the read inside the block.
        const size_t trailer = static_cast<size_t>(block[1]) + 3;
        if (trailer >= size || block[trailer] != 0xA5) return kSysBlockBadFrame;
    }
    if (version != 1 && version != 2) return kSysBlockBadVersion;
    if (version == 2) {
        // This is the last refusal, and record has not been written up to here, so a rejected
        // block cannot leave it half replaced.
        if (size < kRecordAt + kSystemBlockSize) return kSysBlockBadFrame;
        std::memcpy(record->bytes, block + kRecordAt, kSystemBlockSize);
    } else {
        ConvertSystemBlockV1(block + kRecordAt, size - kRecordAt, record);
    }
    // The conversion leaves the version bytes alone, so without this a converted record would keep
    // whatever version it had before.
    record->SetVersion(2);
    std::memset(record->bytes + kSbReservedRuns, 0, kSystemBlockSize - kSbReservedRuns);
    return kSysBlockTaken;
}
