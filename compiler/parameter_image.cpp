// Parameter image: the system block record framed for the controller, with the memory runs it
// clears at start-up (and, for word code, the runs it keeps) derived from the retentive ranges.
#include <vector>

#include "compiler/code_generator.h"
#include "model/cpu_types.h"
#include "model/operand_kind.h"
#include "model/system_block.h"

namespace {

constexpr size_t kRecordAt = 2;
constexpr size_t kNativeRunsAt = 74;
constexpr size_t kWordClearRunsAt = 102;
constexpr size_t kWordKeepRunsAt = 142;
constexpr int kWordClearRunsMax = 40 / 5;
constexpr int kWordKeepRunsMax = 30 / 5;
constexpr uint8_t kRunMark = 0x5A;

struct RetentiveMaps {
    std::vector<uint8_t> m;  // one entry per M byte
    std::vector<uint8_t> v;  // timer values, counter values, then V bytes
    int mBase = 0;           // image offset of the M map's first byte
    int vBase = 0;           // image offset of the V map's first byte
};

// Marks entries [first, first + count) that fall inside the map.
void Mark(std::vector<uint8_t>& map, long first, long count) {
    for (long i = 0; i < count; ++i) {
        const long at = first + i;
        if (at >= 0 && at < static_cast<long>(map.size())) map[static_cast<size_t>(at)] = 1;
    }
}

RetentiveMaps BuildMaps(int cpuType, const SystemBlock& block) {
    RetentiveMaps maps;
    const long timers = GetOperandAreaSize(cpuType, OPK_TW);
    const long counters = GetOperandAreaSize(cpuType, OPK_CW);
    const long vBytes = GetOperandAreaSize(cpuType, OPK_VB);
    maps.m.assign(static_cast<size_t>(GetOperandAreaSize(cpuType, OPK_MB)), 0);
    maps.v.assign(static_cast<size_t>(timers * 2 + counters * 2 + vBytes), 0);
    maps.mBase = GetOperandAreaOffset(cpuType, OPK_MB);
    maps.vBase = GetOperandAreaOffset(cpuType, OPK_TW);
    const long vStart = timers * 2 + counters * 2;
    for (int i = 0; i < kRetentiveRangeCount; ++i) {
        const RetentiveRange range = block.Retentive(i);
        const long s = range.offset;
        const long k = range.count;
        if (k == 0) continue;
        switch (range.area) {
        case kRetVB: Mark(maps.v, vStart + s, k); break;
        case kRetVW: Mark(maps.v, vStart + s, k + 1); break;
        case kRetVD: Mark(maps.v, vStart + s, k + 3); break;
        case kRetMB: Mark(maps.m, s, k); break;
        case kRetMW: Mark(maps.m, s, k + 1); break;
        case kRetMD: Mark(maps.m, s, k + 3); break;
        case kRetC: Mark(maps.v, timers * 2 + 2 * s, 2 * k); break;
        default: break;
        }
    }
    return maps;
}

// Writes the runs of `value` entries of one map as {5A, offset, length} from *at on, at most
// *room runs; big-endian or little-endian fields.
void WriteRuns(ByteArray& image, const std::vector<uint8_t>& map, int base, uint8_t value, bool bigEndian,
               size_t* at, int* room) {
    size_t i = 0;
    while (i < map.size()) {
        if (map[i] != value) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < map.size() && map[end] == value) ++end;
        if (*room <= 0) return;
        const uint32_t offset = static_cast<uint32_t>(base) + static_cast<uint32_t>(i);
        const uint32_t length = static_cast<uint32_t>(end - i);
        PutBytesBE(image, *at, kRunMark, 1);
        if (bigEndian) {
            PutBytesBE(image, *at + 1, offset, 2);
            PutBytesBE(image, *at + 3, length, 2);
        } else {
            PutBytesLE(image, *at + 1, offset, 2);
            PutBytesLE(image, *at + 3, length, 2);
        }
        *at += 5;
        --*room;
        i = end;
    }
}

void StartImage(ByteArray& image, int cpuType, const SystemBlock& block) {
    image.Clear();
    const size_t size = static_cast<size_t>(GetParamBlockSize(cpuType));
    image.Add(0xFF, 2);
    if (size > 2) image.Add(0, size - 2);
    PutRecordBytes(image, kRecordAt, block.bytes, kSystemBlockSize);
}

}  // namespace

bool CCodeGenerator::BuildParameterBlock(const SystemBlock& block) {
    const int level = GetCodeLevel();
    if (level == 0 || level == 1) {
        BuildNativeParameters(block);
        return true;
    }
    if (level == 4) {
        BuildWordParameters(block);
        return true;
    }
    return false;
}

void CCodeGenerator::BuildNativeParameters(const SystemBlock& block) {
    ByteArray& image = *parameters_;
    StartImage(image, cpuType_, block);
    const RetentiveMaps maps = BuildMaps(cpuType_, block);
    // At most one run per map plus one per range: eight runs end at offset 114, inside the copy.
    size_t at = kNativeRunsAt;
    int room = 2 + kRetentiveRangeCount;
    WriteRuns(image, maps.m, maps.mBase, 0, true, &at, &room);
    WriteRuns(image, maps.v, maps.vBase, 0, true, &at, &room);
    const size_t last = image.GetCount() - 2;
    PutBytesBE(image, 0, 0x5AA5, 2);
    PutBytesBE(image, last, 0x5AA5, 2);
}

void CCodeGenerator::BuildWordParameters(const SystemBlock& block) {
    ByteArray& image = *parameters_;
    StartImage(image, cpuType_, block);
    const RetentiveMaps maps = BuildMaps(cpuType_, block);
    size_t at = kWordClearRunsAt;
    int room = kWordClearRunsMax;
    WriteRuns(image, maps.m, maps.mBase, 0, false, &at, &room);
    WriteRuns(image, maps.v, maps.vBase, 0, false, &at, &room);
    at = kWordKeepRunsAt;
    room = kWordKeepRunsMax;
    WriteRuns(image, maps.m, maps.mBase, 1, false, &at, &room);
    WriteRuns(image, maps.v, maps.vBase, 1, false, &at, &room);
    uint8_t check = 0;
    for (size_t i = kRecordAt; i < kRecordAt + kSystemBlockSize; ++i) check ^= image[i];
    const size_t last = image.GetCount() - 2;
    PutBytesLE(image, 0, 0xAA5A, 2);
    PutBytesLE(image, last, static_cast<uint32_t>(check) | 0xA500u, 2);
    PutBytesLE(image, kRecordAt + kSystemBlockSize, static_cast<uint32_t>(check) | 0xA500u, 2);
}
