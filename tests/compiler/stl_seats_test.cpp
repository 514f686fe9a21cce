// Bounded stacks and seat grid of the statement-list placement.
#include <gtest/gtest.h>

#include "compiler/stl_seats.h"

namespace {

TEST(IntStack, PushPopPeekRespectBounds) {
    CIntStack stack(kStlStackCapacity);
    int value = -7;
    // Pop and Peek on an empty stack return false and leave value alone, hence the -7.
    EXPECT_FALSE(stack.Pop(&value));
    EXPECT_FALSE(stack.Peek(0, &value));
    EXPECT_EQ(value, -7);
    for (int i = 0; i < kStlStackCapacity; ++i) EXPECT_TRUE(stack.Push(i * 10));
    EXPECT_FALSE(stack.Push(99));  // a ninth item is refused
    EXPECT_EQ(stack.Count(), kStlStackCapacity);
    // Peek counts down from the top: after the pushes 0, 10 to 70, depth 0 is 70 and depth 7 is
    // the first item, 0.
    ASSERT_TRUE(stack.Peek(0, &value));
    EXPECT_EQ(value, 70);
    ASSERT_TRUE(stack.Peek(7, &value));
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(stack.Peek(8, &value));
    EXPECT_FALSE(stack.Peek(-1, &value));
    ASSERT_TRUE(stack.Pop(&value));
    EXPECT_EQ(value, 70);
    EXPECT_TRUE(stack.Push(5));
}

TEST(IntStack, ResetEmptiesAndZeroesLevelData) {
    CIntStack stack(2);
    ASSERT_TRUE(stack.SetLevelData(2, 2, 4));  // arrays hold capacity + 1 levels
    EXPECT_FALSE(stack.SetLevelData(2, 3, 4));
    EXPECT_FALSE(stack.SetLevelData(3, 0, 4));
    // Reading outside the range gives 0, the same as a cleared entry, so the value alone does not
    // tell the two apart.
    EXPECT_EQ(stack.GetLevelData(3, 0), 0);
    ASSERT_TRUE(stack.Push(1));
    stack.Reset();
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_EQ(stack.GetLevelData(2, 2), 0);
}

TEST(IntStack, GlobalStacksAreDistinctWithCapacityEight) {
    EXPECT_NE(&GetStlBlockStack(), &GetStlBranchStack());
    EXPECT_EQ(GetStlBlockStack().Capacity(), 8);
    EXPECT_EQ(GetStlBranchStack().Capacity(), 8);
}

TEST(RungSeatGrid, SeatsStartAtTheirOwnPosition) {
    // The grid is shared by the whole program, so the test first removes what an earlier test may
    // have left; without a grid a seat lookup gives null.
    DeleteRungSeatGrid();
    EXPECT_EQ(GetRungSeat(0, 0), nullptr);
    CreateRungSeatGrid();
    for (int row : {0, 17, 31})
        for (int column : {0, 5, 31}) {
            const RungSeat* seat = GetRungSeat(row, column);
            ASSERT_NE(seat, nullptr);
            EXPECT_EQ(seat->row, row);
            EXPECT_EQ(seat->column, column);
            EXPECT_EQ(seat->flags, 0);
        }
    EXPECT_EQ(GetRungSeat(32, 0), nullptr);
    EXPECT_EQ(GetRungSeat(0, -1), nullptr);
    GetRungSeat(3, 4)->flags = 9;
    // Creating the grid again puts the seats back to their starting state, so the 9 must be gone.
    CreateRungSeatGrid();
    EXPECT_EQ(GetRungSeat(3, 4)->flags, 0);
    DeleteRungSeatGrid();
}

}  // namespace
