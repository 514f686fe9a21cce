// How long a thread went without handling its events: the times it did (a timer's ticks, a pump's
// calls) and the longest gap between them within a span, the span's ends included.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

namespace rstest {

inline int64_t SteadyNowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

inline int64_t LongestGap(const std::vector<int64_t>& times, int64_t from, int64_t to) {
    int64_t last = from, longest = 0;
    for (int64_t t : times) {
        if (t < from || t > to) continue;
        longest = std::max(longest, t - last);
        last = t;
    }
    return std::max(longest, to - last);
}

}  // namespace rstest
