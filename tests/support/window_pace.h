// A timer on the window's thread, as the status bar's clock or a repaint would be: the longest
// time between two of its ticks is the longest the window did not answer, and, less what a
// loaded machine took from every thread meanwhile, the longest the program itself kept it.
#pragma once

#include <wx/timer.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "support/machine_stall.h"
#include "support/stall_watch.h"

namespace rstest {

class WindowPace {
public:
    static constexpr int kTickMs = 20;
    WindowPace() {
        timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { ticks_.push_back(SteadyNowMs()); });
        timer_.Start(kTickMs);
    }
    ~WindowPace() { timer_.Stop(); }
    int64_t LongestGap(int64_t from, int64_t to) const { return rstest::LongestGap(ticks_, from, to); }
    // The same less what a loaded machine kept from every thread in each gap: the window's own
    // longest stall.
    int64_t LongestOwnGap(int64_t from, int64_t to) const {
        int64_t last = from, longest = 0;
        const auto gap = [&](int64_t a, int64_t b) { longest = std::max(longest, b - a - machine_.StalledMs(a, b)); };
        for (int64_t t : ticks_) {
            if (t < from || t > to) continue;
            gap(last, t);
            last = t;
        }
        gap(last, to);
        return longest;
    }

private:
    wxTimer timer_;
    std::vector<int64_t> ticks_;
    MachineStall machine_;
};

}  // namespace rstest
