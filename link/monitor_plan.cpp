// Least-time monitor reads: per memory area, the cheapest cover of the used bytes by reads of at
// most 128 bytes, found by dynamic programming over the used bytes.
#include "link/monitor_plan.h"

#include <algorithm>
#include <limits>

#include "link/link_settings.h"

namespace {

// Function 65: the request PDU is function, area, count and a 16-bit address; the reply PDU is
// function, area, count and the data.
constexpr int kRequestPdu = 5;
constexpr int kReplyHead = 3;

// Frame bytes around a PDU: RTU address and CRC, ASCII address and LRC (each byte as two
// characters, with ':' before and CR LF after), the MBAP head of Modbus TCP, the USB head.
constexpr int kRtuFrame = 3;
constexpr int kTcpHead = 7;
constexpr int kUsbHead = 4;

// Modbus over serial line: above 19,200 baud the silence between frames is fixed at 1.75 ms.
constexpr int64_t kFixedSilenceNs = 1'750'000;
// What a read costs on a network or USB link beyond its bytes: the turn of the exchange.
constexpr int64_t kTcpTurnNs = 500'000;
constexpr int64_t kTcpByteNs = 80;  // 100 Mbit/s
constexpr int64_t kUsbTurnNs = 1'000'000;  // the reply waits for the next 1 ms frame
constexpr int64_t kUsbByteNs = 700;        // full speed

int64_t CharNs(const LinkSettings& s) {
    const int bits = s.parity == 0 ? 10 : 11;  // start, 8 data bits, parity, stop
    const int baud = s.baudRate > 0 ? s.baudRate : 9600;
    return int64_t{1'000'000'000} * bits / baud;
}

}  // namespace

double MonitorReadWireChars(int linkKind, int count) {
    const int request = kRequestPdu, reply = kReplyHead + count;
    switch (linkKind) {
        case kLinkRtu: return request + reply + 2 * kRtuFrame + 2 * 3.5;
        case kLinkAscii: return 2 * (request + reply + 2 * 2) + 2 * 3;
        case kLinkTcp: return request + reply + 2 * kTcpHead;
        case kLinkUsb: return request + reply + 2 * kUsbHead;
        default: return 0;
    }
}

MonitorReadCost MonitorReadCostFor(const LinkSettings& settings, int waitMs) {
    const int64_t wait = int64_t{waitMs > 0 ? waitMs : 0} * 1'000'000;
    const int heads = kRequestPdu + kReplyHead;
    MonitorReadCost cost;
    switch (settings.linkKind) {
        case kLinkRtu: {
            const int64_t c = CharNs(settings);
            const int64_t silence = settings.baudRate > 19200 ? kFixedSilenceNs : c * 7 / 2;
            // The controller answers after the request's silence; the next request waits for
            // the reply's silence or the fixed waits, whichever is longer.
            cost.fixedNs = (heads + 2 * kRtuFrame) * c + silence + std::max(silence, wait);
            cost.perByteNs = c;
            break;
        }
        case kLinkAscii: {
            const int64_t c = CharNs(settings);
            cost.fixedNs = (2 * (heads + 2 * 2) + 2 * 3) * c + wait;
            cost.perByteNs = 2 * c;
            break;
        }
        case kLinkUsb:
            cost.fixedNs = (heads + 2 * kUsbHead) * kUsbByteNs + kUsbTurnNs + wait;
            cost.perByteNs = kUsbByteNs;
            break;
        default:
            cost.fixedNs = (heads + 2 * kTcpHead) * kTcpByteNs + kTcpTurnNs + wait;
            cost.perByteNs = kTcpByteNs;
            break;
    }
    return cost;
}

std::vector<MonitorRange> PlanMonitorReads(const uint8_t* used, int size, const std::vector<MonitorRange>& areas,
                                           const MonitorReadCost& cost, int maxBytes) {
    std::vector<MonitorRange> reads;
    if (!used || size <= 0 || maxBytes < 1) return reads;
    // Segments: the image cut at every end of every area.
    std::vector<int> cuts{0, size};
    for (const MonitorRange& a : areas) {
        for (int at : {a.offset, a.offset + a.count})
            if (at > 0 && at < size) cuts.push_back(at);
    }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());

    std::vector<int> at;          // used bytes of the segment
    std::vector<int64_t> best;    // best[i]: least cost covering at[0..i)
    std::vector<size_t> from;     // the first used byte of the last read of that cover
    for (size_t s = 0; s + 1 < cuts.size(); ++s) {
        at.clear();
        for (int i = cuts[s]; i < cuts[s + 1]; ++i)
            if (used[i]) at.push_back(i);
        if (at.empty()) continue;
        const size_t n = at.size();
        best.assign(n + 1, std::numeric_limits<int64_t>::max());
        from.assign(n + 1, 0);
        best[0] = 0;
        for (size_t i = 1; i <= n; ++i) {
            const int last = at[i - 1];
            // The last read runs from some used byte at[j] to at[i-1]; shorter ones first, so a
            // tie keeps the fewer bytes.
            for (size_t j = i; j-- > 0 && last - at[j] + 1 <= maxBytes;) {
                const int64_t c = best[j] + cost.Of(last - at[j] + 1);
                if (c < best[i]) {
                    best[i] = c;
                    from[i] = j;
                }
            }
        }
        const size_t first = reads.size();
        for (size_t i = n; i > 0; i = from[i]) reads.push_back({at[from[i]], at[i - 1] - at[from[i]] + 1});
        std::reverse(reads.begin() + static_cast<long>(first), reads.end());
    }
    return reads;
}
