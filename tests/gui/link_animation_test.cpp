// The link button's picture sequence while linked and after the link goes down.
#include "gui/widgets/link_animation.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int> Ticks(CLinkAnimation& a, int n) {
    std::vector<int> shown;
    for (int i = 0; i < n; ++i) shown.push_back(a.Tick());
    return shown;
}

TEST(LinkAnimation, LinkedCyclesThroughTheFiveFrames) {
    CLinkAnimation a;
    EXPECT_EQ(a.SetLinked(true), 0);
    EXPECT_EQ(Ticks(a, 12), (std::vector<int>{0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0, 1}));
}

TEST(LinkAnimation, UnlinkedAfterAFullCycleKeepsTheNotLinkedPicture) {
    CLinkAnimation a;
    a.SetLinked(true);
    Ticks(a, 5);  // leaves the step at 5
    EXPECT_EQ(a.SetLinked(false), CLinkAnimation::kNotLinkedImage);
    EXPECT_EQ(Ticks(a, 4), std::vector<int>(4, CLinkAnimation::kNone));
}

TEST(LinkAnimation, UnlinkedMidCycleRedrawsTheNotLinkedPictureEachTick) {
    CLinkAnimation a;
    EXPECT_EQ(Ticks(a, 3), std::vector<int>(3, CLinkAnimation::kNotLinkedImage));  // at start
    a.SetLinked(true);
    Ticks(a, 2);
    a.SetLinked(false);
    EXPECT_EQ(Ticks(a, 2), std::vector<int>(2, CLinkAnimation::kNotLinkedImage));
    EXPECT_EQ(a.Step(), 0);
    // Linked again: the cycle restarts from the first frame.
    a.SetLinked(true);
    EXPECT_EQ(Ticks(a, 2), (std::vector<int>{0, 1}));
}

}  // namespace
