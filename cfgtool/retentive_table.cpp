// Gap and span tables of the retentive record.
#include "cfgtool/retentive_table.h"

#include "base/byte_order.h"
#include "cfgtool/machine_info.h"

#include <algorithm>
#include <vector>

namespace {
// The index is the area code in byte 0 of each range, so reordering rows would change what stored
// records mean.
const RetentiveAreaRow kAreas[kRetentiveAreaCount] = {
    {"VB", false, false, 1, "VB"}, {"VW", false, false, 2, "VB"}, {"VD", false, false, 4, "VB"},
    {"MB", true, false, 1, "MB"},  {"MW", true, false, 2, "MB"},  {"MD", true, false, 4, "MB"},
    {"C", false, true, 1, "CNT"},
};

struct Interval {
    long start;
    long end;
};

// At 5 bytes an entry, eight gaps fill record bytes 30-69 and six spans fill 70-99, exactly up to
// kRetentiveRecordSize.
const int kGapEntries = 8;
const int kSpanEntries = 6;

// Merges one block's intervals and appends its spans and gaps.
void AddBlock(std::vector<Interval> iv, long blockStart, long blockEnd, std::vector<Interval>* spans,
              std::vector<Interval>* gaps) {
    std::sort(iv.begin(), iv.end(), [](const Interval& a, const Interval& b) { return a.start < b.start; });
    std::vector<Interval> merged;
    for (const Interval& i : iv) {
        // Touching intervals merge too: [0,10) and [10,20) become [0,20), so no empty gap arises
        // between them. The max keeps the longer end when one interval lies inside another.
        if (!merged.empty() && i.start <= merged.back().end)
            merged.back().end = std::max(merged.back().end, i.end);
        else
            merged.push_back(i);
    }
    for (const Interval& m : merged) spans->push_back(m);
    long cursor = blockStart;
    // For a block 0-100 with spans [10,20) and [50,60), the gaps are [0,10), [20,50) and, after
    // the loop, [60,100). A block without spans is one whole gap.
    for (const Interval& m : merged) {
        if (cursor != m.start) gaps->push_back({cursor, m.start});
        cursor = m.end;
    }
    if (cursor < blockEnd) gaps->push_back({cursor, blockEnd});
}

void PutSpan(uint8_t* p, const Interval& i) {
    // Same 5-byte layout as a user range, with 0x5A where the area code stands: start 0x0120 and
    // end 0x0130 give 5A 20 01 10 00.
    p[0] = 0x5A;
    PutU16LE(p + 1, static_cast<uint16_t>(i.start));
    PutU16LE(p + 3, static_cast<uint16_t>(i.end - i.start));
}
}  // namespace

const RetentiveAreaRow* RetentiveAreaTable() { return kAreas; }

int RetentiveAreaSize(int code) {
    if (code < 0 || code >= kRetentiveAreaCount) return 0;
    return GetMachineInfo().MemoryTypeSize(kAreas[code].memType);
}

bool BuildRetentiveRangeTable(uint8_t* record) {
    const MachineInfo& m = GetMachineInfo();
    const long mb = m.MemoryTypeSize("MB");
    const long vb = m.MemoryTypeSize("VB");
    const long cnt = m.MemoryTypeSize("CNT");
    const long base1 = m.RetentiveRange1;
    const long base2 = m.RetentiveRange2;

    std::vector<Interval> mBlock, cvBlock;
    for (int r = 0; r < kRetentiveRangeCount; ++r) {
        const uint8_t* p = record + 5 * r;
        int code = p[0];
        long offset = GetU16LE(p + 1);
        long count = GetU16LE(p + 3);
        // An unused range must not reach AddBlock, where a zero-length interval could split a gap
        // in two.
        if (count == 0 || code >= kRetentiveAreaCount) continue;
        const RetentiveAreaRow& a = kAreas[code];
        if (a.mBlock) {
            long start = base1 + offset;
            mBlock.push_back({start, start + count * a.unit});
        } else if (a.counters) {
            long start = base2 + 2 * offset;
            cvBlock.push_back({start, start + 2 * count});
        } else {
            // V memory follows the counters' 2 * cnt bytes. The offset is in bytes whatever the
            // unit: VW at offset 10 with count 4 covers V bytes 10-17.
            long start = base2 + 2 * cnt + offset;
            cvBlock.push_back({start, start + count * a.unit});
        }
    }
    std::vector<Interval> spans, gaps;
    AddBlock(mBlock, base1, base1 + mb, &spans, &gaps);
    AddBlock(cvBlock, base2, base2 + 2 * cnt + vb, &spans, &gaps);
    // Six ranges give at most six spans and eight gaps; the bounds only guard the record.
    for (size_t i = 0; i < gaps.size() && i < kGapEntries; ++i) PutSpan(record + 30 + 5 * i, gaps[i]);
    for (size_t i = 0; i < spans.size() && i < kSpanEntries; ++i) PutSpan(record + 70 + 5 * i, spans[i]);
    return true;
}
