// Working state of the statement-list placement: the bounded int stacks that track blocks and
// output branches, and the 32 x 32 grid of ladder seats.
#pragma once

#include <memory>

class CIntStack {
public:
    static constexpr int kDataArrays = 3;

    explicit CIntStack(int capacity);

    // False when the stack already holds capacity items.
    bool Push(int value);
    // False (value untouched) when the stack is empty.
    bool Pop(int* value);
    // Item at depth (0 = top); false when fewer than depth + 1 items are stacked.
    bool Peek(int depth, int* value) const;
    // Empties the stack and zeroes the per-level arrays.
    void Reset();

    int Count() const { return top_ + 1; }
    int Capacity() const { return capacity_; }
    bool IsEmpty() const { return top_ < 0; }

    // Per-level data, levels 0 to capacity; 0 / false outside the arrays.
    int GetLevelData(int array, int level) const;
    bool SetLevelData(int array, int level, int value);

private:
    int capacity_;
    int top_ = -1;
    std::unique_ptr<int[]> items_;
    std::unique_ptr<int[]> data_[kDataArrays];
};

constexpr int kStlStackCapacity = 8;
// The block stack and the branch stack of the placement, capacity 8 each.
CIntStack& GetStlBlockStack();
CIntStack& GetStlBranchStack();

struct RungSeat {
    int row = 0;
    int column = 0;
    int flags = 0;
    int reference = 0;
};

constexpr int kRungSeatRows = 32;
constexpr int kRungSeatColumns = 32;

// Creates (or re-creates) the grid: every seat holds its own row and column and zero flags.
void CreateRungSeatGrid();
void DeleteRungSeatGrid();
// Null before the grid is created or for a position outside it.
RungSeat* GetRungSeat(int row, int column);
