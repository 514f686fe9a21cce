// The answer times of a link: a ring of the last answers and the slowest answer of each slice of
// the last two minutes.
#include "link/answer_measure.h"

#include <algorithm>

namespace {

constexpr int kLongestMs = 1000000;

}  // namespace

int64_t CAnswerMeasure::SliceIndex(int64_t nowMs) { return std::max<int64_t>(nowMs, 0) / kSliceMs; }

void CAnswerMeasure::Note(int ms, int64_t nowMs) {
    ms = std::min(std::max(ms, 0), kLongestMs);
    recent_[next_] = ms;
    next_ = (next_ + 1) % kRecent;
    count_ = std::min(count_ + 1, kRecent);
    const int64_t index = SliceIndex(nowMs);
    Slice& s = slices_[index % kSlices];
    if (s.index != index) {
        s.index = index;
        s.slowestMs = ms;
    } else {
        s.slowestMs = std::max(s.slowestMs, ms);
    }
}

int CAnswerMeasure::Slowest(int64_t nowMs) const {
    int slowest = count_ > 0 ? *std::max_element(recent_, recent_ + count_) : -1;
    const int64_t index = SliceIndex(nowMs);
    for (const Slice& s : slices_)
        if (s.index >= 0 && s.index <= index && s.index > index - kSlices) slowest = std::max(slowest, s.slowestMs);
    return slowest;
}

void CAnswerMeasure::Forget() { *this = CAnswerMeasure(); }
