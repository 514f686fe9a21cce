// The monitor's read plan: which reads cover the used bytes (area boundaries, the 128-byte cap,
// joins that pay and joins that do not), what a read costs on each link kind, and, on random
// maps, that the plan is a cover of least cost.
#include "link/monitor_plan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "link/link_settings.h"

namespace {

struct Run {
    int offset, count;
};

std::vector<uint8_t> Map(int size, const std::vector<Run>& runs) {
    std::vector<uint8_t> used(size, 0);
    for (const Run& r : runs) std::fill(used.begin() + r.offset, used.begin() + r.offset + r.count, 0xFF);
    return used;
}

// A read costs 20 units and one more per byte: a gap of fewer than 20 bytes is worth reading.
const MonitorReadCost kCost{20, 1};

struct PlanCase {
    const char* what;
    int size;
    std::vector<MonitorRange> areas;
    std::vector<Run> used;
    int maxBytes;
    std::vector<MonitorRange> reads;
    MonitorReadCost cost = kCost;
};

}  // namespace

TEST(MonitorPlan, CoversTheUsedBytesWithTheCheapestReads) {
    const std::vector<MonitorRange> oneArea{{0, 1000}};
    const PlanCase cases[] = {
        {"nothing used", 1000, oneArea, {}, 128, {}},
        {"one byte", 1000, oneArea, {{7, 1}}, 128, {{7, 1}}},
        {"300 bytes in a row: the cap cuts them", 1000, oneArea, {{0, 300}}, 128, {{0, 128}, {128, 128}, {256, 44}}},
        {"a gap of 10 is cheaper than a read", 1000, oneArea, {{0, 10}, {20, 10}}, 128, {{0, 30}}},
        {"a gap of 19 still pays", 1000, oneArea, {{0, 1}, {20, 1}}, 128, {{0, 21}}},
        {"a gap of 20 costs as much as a read: fewer bytes", 1000, oneArea, {{0, 1}, {21, 1}}, 128, {{0, 1}, {21, 1}}},
        {"a gap of 50 does not pay", 1000, oneArea, {{0, 4}, {54, 4}}, 128, {{0, 4}, {54, 4}}},
        {"scattered bytes join in runs of cheap gaps", 1000, oneArea,
         {{100, 2}, {110, 4}, {125, 1}, {300, 4}, {310, 1}, {900, 1}}, 128, {{100, 26}, {300, 11}, {900, 1}}},
        {"a join past the cap is not made", 1000, oneArea, {{0, 100}, {110, 50}}, 128, {{0, 100}, {110, 50}}},
        {"a run is split where that saves a read", 1000, oneArea, {{0, 60}, {70, 60}, {140, 60}}, 128,
         {{0, 128}, {128, 72}}, MonitorReadCost{30, 1}},
        {"never across an area boundary, even with no gap", 1000, {{0, 100}, {100, 100}}, {{90, 20}}, 128,
         {{90, 10}, {100, 10}}},
        {"a gap that spans a boundary is not read", 1000, {{0, 100}, {104, 100}}, {{98, 2}, {104, 2}}, 128,
         {{98, 2}, {104, 2}}},
        {"bytes outside every area keep to their own stretch", 1000, {{0, 100}, {200, 100}}, {{95, 10}, {195, 10}},
         128, {{95, 5}, {100, 5}, {195, 5}, {200, 5}}},
        {"the last byte of the image", 50, {{0, 50}}, {{45, 5}}, 128, {{45, 5}}},
        {"a smaller cap", 1000, oneArea, {{0, 10}}, 4, {{0, 4}, {4, 4}, {8, 2}}},
        {"no cap at all reads nothing", 1000, oneArea, {{0, 10}}, 0, {}},
    };
    for (const PlanCase& c : cases) {
        const std::vector<uint8_t> used = Map(c.size, c.used);
        EXPECT_EQ(c.reads, PlanMonitorReads(used.data(), c.size, c.areas, c.cost, c.maxBytes)) << c.what;
    }
}

TEST(MonitorPlan, NoMapNoReads) {
    EXPECT_TRUE(PlanMonitorReads(nullptr, 100, {}, kCost, 128).empty());
}

TEST(MonitorPlan, ReadCostFollowsTheLinkKind) {
    struct Case {
        int kind, baud, parity, waitMs;
        int64_t fixedNs, perByteNs;
    };
    // 9,600 baud: a character is 10 bits, 1,041,666 ns (11 bits with parity).
    const int64_t c = 1'041'666, cp = 1'145'833;
    const Case cases[] = {
        // RTU: 14 head characters, the request's silence of 3.5 characters, then the longer of
        // the reply's silence and the waits.
        {kLinkRtu, 9600, 0, 2, 14 * c + c * 7 / 2 + c * 7 / 2, c},
        {kLinkRtu, 9600, 0, 5, 14 * c + c * 7 / 2 + 5'000'000, c},
        {kLinkRtu, 9600, 2, 2, 14 * cp + cp * 7 / 2 + cp * 7 / 2, cp},
        // Above 19,200 baud the silence is 1.75 ms.
        {kLinkRtu, 115200, 0, 2, 14 * 86'805 + 1'750'000 + 2'000'000, 86'805},
        // ASCII: 30 characters of heads, two characters a byte, then the waits.
        {kLinkAscii, 9600, 0, 2, 30 * c + 2'000'000, 2 * c},
        {kLinkTcp, 0, 0, 2, 22 * 80 + 500'000 + 2'000'000, 80},
        {kLinkUsb, 0, 0, 2, 16 * 700 + 1'000'000 + 2'000'000, 700},
    };
    for (const Case& k : cases) {
        LinkSettings s;
        s.linkKind = k.kind;
        s.baudRate = k.baud;
        s.parity = k.parity;
        const MonitorReadCost cost = MonitorReadCostFor(s, k.waitMs);
        EXPECT_EQ(k.fixedNs, cost.fixedNs) << k.kind << " " << k.baud;
        EXPECT_EQ(k.perByteNs, cost.perByteNs) << k.kind << " " << k.baud;
    }
}

TEST(MonitorPlan, WireCharactersOfAReadByLinkKind) {
    EXPECT_EQ(8 + 7 + 7, MonitorReadWireChars(kLinkRtu, 1));       // request, reply, two silences
    EXPECT_EQ(17 + 13 + 2 * 10, MonitorReadWireChars(kLinkAscii, 10));
    EXPECT_EQ(12 + 10 + 128, MonitorReadWireChars(kLinkTcp, 128));
    EXPECT_EQ(9 + 7 + 4, MonitorReadWireChars(kLinkUsb, 4));
    EXPECT_EQ(0, MonitorReadWireChars(9, 4));
}

TEST(MonitorPlan, JoinsFollowTheLinkSpeed) {
    // Two bytes 30 apart: at 9,600 baud RTU a read costs about 21 characters, so they are read
    // apart; at 115,200 baud the silences and 2 ms of waits weigh over 40 characters, so they are
    // read together; on TCP and USB bytes are nearly free and everything within the cap is joined.
    const std::vector<uint8_t> used = Map(200, {{10, 1}, {41, 1}});
    struct Case {
        int kind, baud;
        size_t reads;
    } cases[] = {{kLinkRtu, 9600, 2}, {kLinkRtu, 115200, 1}, {kLinkAscii, 9600, 2}, {kLinkTcp, 0, 1}, {kLinkUsb, 0, 1}};
    for (const Case& k : cases) {
        LinkSettings s;
        s.linkKind = k.kind;
        s.baudRate = k.baud;
        EXPECT_EQ(k.reads, PlanMonitorReads(used.data(), 200, {{0, 200}}, MonitorReadCostFor(s, 2), 128).size())
            << k.kind << " " << k.baud;
    }
}

namespace {

// The least cost of covering a stretch's used bytes, by a different road: over byte positions,
// each position either past an unused byte or the end of a read of 1..cap bytes.
int64_t LeastCost(const std::vector<uint8_t>& used, int from, int to, const MonitorReadCost& cost, int cap) {
    std::vector<int64_t> f(to - from + 1, 0);
    for (int x = 1; x <= to - from; ++x) {
        f[x] = used[from + x - 1] ? INT64_MAX : f[x - 1];
        for (int len = 1; len <= cap && len <= x; ++len)
            if (f[x - len] != INT64_MAX) f[x] = std::min(f[x], f[x - len] + cost.Of(len));
    }
    return f[to - from];
}

}  // namespace

TEST(MonitorPlan, RandomMapsGetAValidCoverOfLeastCost) {
    std::mt19937 random(45);
    const std::vector<MonitorRange> areas{{0, 120}, {124, 16}, {140, 300}, {440, 160}};
    for (int round = 0; round < 200; ++round) {
        const int size = 600;
        std::vector<uint8_t> used(size, 0);
        const int density = 1 + static_cast<int>(random() % 40);
        for (uint8_t& b : used) b = random() % 100 < static_cast<unsigned>(density) ? 1 : 0;
        const MonitorReadCost cost{static_cast<int64_t>(1 + random() % 40), static_cast<int64_t>(1 + random() % 3)};
        const int cap = 1 + static_cast<int>(random() % 128);
        const std::vector<MonitorRange> reads = PlanMonitorReads(used.data(), size, areas, cost, cap);

        std::vector<uint8_t> covered(size, 0);
        int64_t total = 0;
        int lastEnd = 0;
        for (const MonitorRange& r : reads) {
            ASSERT_GE(r.offset, lastEnd);
            ASSERT_GE(r.count, 1);
            ASSERT_LE(r.count, cap);
            ASSERT_TRUE(used[r.offset] && used[r.offset + r.count - 1]) << "a read starts and ends on a used byte";
            for (int cut : {120, 124, 140, 440}) ASSERT_FALSE(r.offset < cut && r.offset + r.count > cut) << cut;
            std::fill(covered.begin() + r.offset, covered.begin() + r.offset + r.count, 1);
            total += cost.Of(r.count);
            lastEnd = r.offset + r.count;
        }
        for (int i = 0; i < size; ++i) ASSERT_TRUE(!used[i] || covered[i]) << "byte " << i;
        int64_t least = 0;
        for (auto [from, to] : {std::pair{0, 120}, {120, 124}, {124, 140}, {140, 440}, {440, 600}})
            least += LeastCost(used, from, to, cost, cap);
        ASSERT_EQ(least, total) << "round " << round;
    }
}
