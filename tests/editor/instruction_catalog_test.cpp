// Navigator lists and instruction tree: browse codes, level filter, greying, subroutines.
#include "editor/instruction_catalog.h"

#include "base/text.h"
#include "model/cpu_types.h"
#include "model/instruction_table.h"
#include "model/ladder_info.h"
#include "model/ladder_manager.h"

#include <gtest/gtest.h>

TEST(InstBrowse, ListsFollowBrowseCodeAndLevel) {
    const int level = GetCpuInstructionLevel(0);
    const std::vector<int> compare = InstBrowse::Kinds(InstBrowse::kPageContacts, 2, level);
    ASSERT_FALSE(compare.empty());
    // Category 2 of the contact page must hold compare contacts only, and nothing above the level
    // of the CPU that was asked for.
    for (int k : compare) {
        EXPECT_EQ(5, GetInstructionBrowseCode(k));
        EXPECT_LE(GetInstructionLevel(k), level);
    }
    // All instructions of the contact page: bit contacts, then compare contacts.
    const std::vector<int> all = InstBrowse::Kinds(InstBrowse::kPageContacts, 0, level);
    ASSERT_GT(all.size(), compare.size());
    EXPECT_EQ(1, GetInstructionBrowseCode(all.front()));
    EXPECT_EQ(5, GetInstructionBrowseCode(all.back()));
    // Coils: bit outputs, interrupts, program control.
    const std::vector<int> coils = InstBrowse::Kinds(InstBrowse::kPageCoils, 0, 13);
    // The phase may only rise along the list: 0x102 is 0, 0x10A is 1 and any other code is 2. A
    // bit output listed after an interrupt coil would give 0 after 1 and fail, while the number of
    // coils in each group stays open.
    int phase = 0;
    for (int k : coils) {
        const int code = GetInstructionBrowseCode(k);
        const int p = code == 0x102 ? 0 : code == 0x10A ? 1 : 2;
        EXPECT_GE(p, phase);
        phase = p;
    }
    EXPECT_EQ(17u, InstBrowse::Categories(InstBrowse::kPageFunctions).size());
    // An unknown page, a category the page does not have, and level 0 each give an empty list, so
    // callers need not check these values first.
    EXPECT_TRUE(InstBrowse::Kinds(3, 0, level).empty());
    EXPECT_TRUE(InstBrowse::Kinds(InstBrowse::kPageContacts, 3, level).empty());
    EXPECT_TRUE(InstBrowse::Kinds(InstBrowse::kPageContacts, 0, 0).empty());
}

TEST(InstructionTree, CategoriesGreyingAndPlacing) {
    EXPECT_EQ(U8("指令(CPU未设定)"), InstructionTree::RootText(-1));
    const auto none = InstructionTree::Build(0);
    ASSERT_EQ(20u, none.size());
    EXPECT_TRUE(none[0].entries.empty());   // favourites
    EXPECT_TRUE(none[18].entries.empty());  // libraries
    EXPECT_EQ(U8("定时器"), none[16].text);
    for (const auto& c : none)
        for (const auto& e : c.entries) {
            EXPECT_FALSE(e.enabled);
            // At level 0 the categories keep their entries but all are greyed, and a greyed entry
            // has to yield kind 0, which means that nothing is placed.
            EXPECT_EQ(0, InstructionTree::PlacedKind(e.type, e.value, e.enabled));
        }
    const auto open = InstructionTree::Build(5);
    int greyed = 0;
    for (const auto& c : open)
        for (const auto& e : c.entries) {
            EXPECT_EQ(GetInstructionLevel(e.value) <= 5, e.enabled);
            EXPECT_EQ(InstructionTree::InstructionImage(e.value, e.enabled), e.image);
            if (!e.enabled) ++greyed;
        }
    // The loop above would also pass if every entry were enabled, so this makes sure that level 5
    // really greys some.
    EXPECT_GT(greyed, 0);  // levels 6 and 13
    // A subroutine entry becomes 400 plus its number, so number 5 gives 405. A category heading
    // gives 0 even when enabled.
    EXPECT_EQ(405, InstructionTree::PlacedKind(InsItemType::kSubroutine, 5, true));
    EXPECT_EQ(0, InstructionTree::PlacedKind(InsItemType::kCategory, 5, true));

    CladderManager manager(nullptr);
    for (int i = 0; i < 2; ++i) manager.CreateBlock(kBlockSubroutine);
    const auto subs = InstructionTree::Subroutines(&manager);
    ASSERT_EQ(2u, subs.size());
    EXPECT_EQ("SBR-1(SBR1)", subs[1].text);
    EXPECT_EQ(1, subs[1].value);
    EXPECT_EQ(28, subs[1].image);
    EXPECT_TRUE(InstructionTree::Subroutines(nullptr).empty());
}
