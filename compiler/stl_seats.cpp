// Bounded stacks and the seat grid of the statement-list placement.
#include "compiler/stl_seats.h"

#include <algorithm>

// One slot more than the capacity is allocated, since level data may be addressed at level
// capacity itself. A negative capacity counts as 0, and the stack then refuses every push.
CIntStack::CIntStack(int capacity)
    : capacity_(std::max(capacity, 0)), items_(new int[std::max(capacity, 0) + 1]()) {
    for (auto& array : data_) array.reset(new int[capacity_ + 1]());
}

bool CIntStack::Push(int value) {
    // With capacity 8, the eighth push moves top_ from 6 to 7 and a ninth is refused because 7 + 1
    // reaches 8.
    if (top_ + 1 >= capacity_) return false;
    items_[++top_] = value;
    return true;
}

bool CIntStack::Pop(int* value) {
    if (top_ < 0) return false;
    if (value) *value = items_[top_];
    --top_;
    return true;
}

bool CIntStack::Peek(int depth, int* value) const {
    if (depth < 0 || depth > top_) return false;
    if (value) *value = items_[top_ - depth];
    return true;
}

void CIntStack::Reset() {
    top_ = -1;
    std::fill(items_.get(), items_.get() + capacity_ + 1, 0);
    for (auto& array : data_) std::fill(array.get(), array.get() + capacity_ + 1, 0);
}

int CIntStack::GetLevelData(int array, int level) const {
    if (array < 0 || array >= kDataArrays || level < 0 || level > capacity_) return 0;
    return data_[array][level];
}

bool CIntStack::SetLevelData(int array, int level, int value) {
    if (array < 0 || array >= kDataArrays || level < 0 || level > capacity_) return false;
    data_[array][level] = value;
    return true;
}

CIntStack& GetStlBlockStack() {
    // One instance is shared by all callers and keeps its contents between calls, so leftovers
    // from one network stay until Reset.
    static CIntStack stack(kStlStackCapacity);
    return stack;
}

CIntStack& GetStlBranchStack() {
    static CIntStack stack(kStlStackCapacity);
    return stack;
}

namespace {
std::unique_ptr<RungSeat[]> g_seats;
}

void CreateRungSeatGrid() {
    // Replacing the grid frees the old seats, so pointers from GetRungSeat must not be kept across
    // this call.
    g_seats.reset(new RungSeat[kRungSeatRows * kRungSeatColumns]);
    for (int row = 0; row < kRungSeatRows; ++row)
        for (int column = 0; column < kRungSeatColumns; ++column) {
            RungSeat& seat = g_seats[row * kRungSeatColumns + column];
            seat.row = row;
            seat.column = column;
        }
}

void DeleteRungSeatGrid() { g_seats.reset(); }

RungSeat* GetRungSeat(int row, int column) {
    if (!g_seats || row < 0 || row >= kRungSeatRows || column < 0 || column >= kRungSeatColumns)
        return nullptr;
    // Seats lie row by row: row 2, column 5 is index 2 * 32 + 5 = 69.
    return &g_seats[row * kRungSeatColumns + column];
}
