// How long a device takes to answer, by which a link tells a request the device leaves unanswered
// from one it is slow to answer: the last few answers and the slowest of the last two minutes, so
// that a burst of quick answers (a download's blocks) does not hide the slow ones of a jittery
// line (a cellular one answers in 30 ms to a second).
#pragma once

#include <cstdint>

class CAnswerMeasure {
public:
    static constexpr int kRecent = 8;
    static constexpr int64_t kSpanMs = 120000;

    // An answer that took ms, noted at nowMs. A request cut short unanswered after ms is noted the
    // same way: its answer, had it come, took longer.
    void Note(int ms, int64_t nowMs);
    // The slowest of the last kRecent answers and of those noted in the last kSpanMs before nowMs
    // (kept in slices: the oldest goes whole, so at least five sixths of the span); -1 none.
    int Slowest(int64_t nowMs) const;
    void Forget();

private:
    // The time memory in slices: each keeps the slowest answer noted in it.
    static constexpr int kSlices = 6;
    static constexpr int64_t kSliceMs = kSpanMs / kSlices;
    struct Slice {
        int64_t index = -1;
        int slowestMs = 0;
    };
    static int64_t SliceIndex(int64_t nowMs);

    int recent_[kRecent] = {};
    int count_ = 0;
    int next_ = 0;
    Slice slices_[kSlices];
};
