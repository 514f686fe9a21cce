/*
 * Pins the memory-area table through its lookups: a key gives a name, a row number and display
 * defaults, a CPU index gives the list of areas on offer, and a table's settings give a caption.
 * The lookups are also held against one another, so an item's position in the offered list has to
 * equal the row its key resolves to. Unknown keys and CPU indexes out of range are tried beside
 * the ordinary ones.
 */
#include "monitor/memory_types.h"

#include <gtest/gtest.h>

#include "model/cpu_types.h"

TEST(MemoryTypes, LookupsByKey) {
    struct Case {
        int key;
        const char* name;
        int row;
        MemoryDisplayType display;
        MemoryDataLength length;
        bool changeable;
    };
    const Case cases[] = {
        {9, "IB", 0, MDT_UNSIGNED, MDL_8, true},   {14, "VB", 3, MDT_UNSIGNED, MDL_8, true},
        {7, "T", 4, MDT_BINARY, MDL_BIT, false},   {8, "C", 5, MDT_BINARY, MDL_BIT, false},
        {13, "SB", 8, MDT_UNSIGNED, MDL_8, true},  {23, "Tcur", 9, MDT_SIGNED, MDL_16, false},
        {26, "AQW", 12, MDT_SIGNED, MDL_16, false},
        // Key 0 meets the first empty row: its defaults, but no name.
        {0, "UnknowMemory", 13, MDT_SIGNED, MDL_BIT, false},
        // Not in the table at all.
        {21, "UnknowMemory", 0, MDT_HEX, MDL_8, false},
        {-5, "UnknowMemory", 0, MDT_HEX, MDL_8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(GetMemoryTypeName(c.key), c.name);
        EXPECT_EQ(GetMemoryTypeIndex(c.key), c.row);
        const MemoryTypeDefaults d = GetMemoryTypeDefaults(c.key);
        EXPECT_EQ(d.displayType, c.display);
        EXPECT_EQ(d.dataLength, c.length);
        EXPECT_EQ(d.changeable, c.changeable);
    }
}

TEST(MemoryTypes, EveryCpuTypeOffersTheThirteenAreasInTableOrder) {
    const char* names[] = {"IB", "QB", "MB", "VB", "T", "C", "SMB",
                           "LB", "SB", "Tcur", "Ccur", "AIW", "AQW"};
    for (int cpu = 0; cpu < kCpuTypeCount; ++cpu) {
        SCOPED_TRACE(cpu);
        const std::vector<MemoryTypeItem> items = GetAdmittedMemoryTypes(cpu);
        // Fatal on purpose: the loop below indexes up to item 12 and would read past the end of a
        // shorter list.
        ASSERT_EQ(items.size(), 13u);
        for (int i = 0; i < 13; ++i) {
            EXPECT_EQ(items[i].name, names[i]);
            EXPECT_EQ(items[i].key, GetMemoryTypeRow(i)->key);
            // The item number is the row number.
            EXPECT_EQ(GetMemoryTypeIndex(items[i].key), i);
        }
        // Row 13 is the empty row that key 0 resolves to, so finding a row for a key does not mean
        // that the area is on offer.
        EXPECT_FALSE(IsMemoryTypeAdmitted(cpu, 13));
        EXPECT_FALSE(IsMemoryTypeAdmitted(cpu, 14));
    }
    EXPECT_TRUE(GetAdmittedMemoryTypes(kCpuTypeCount).empty());
    EXPECT_TRUE(GetAdmittedMemoryTypes(-1).empty());
    EXPECT_EQ(GetMemoryTypeRow(15), nullptr);
}

TEST(MemoryTypes, CaptionGivesOnePastTheLastAddress) {
    // The number after the colon is start plus count: 0 + 256 gives 256, and 5 + 1 gives 6.
    EXPECT_EQ(FormatMemoryTableCaption(MemoryTableSettings{}), "VB0:100");
    MemoryTableSettings t;
    t.memoryType = 7;
    t.start = 0;
    t.count = 256;
    EXPECT_EQ(FormatMemoryTableCaption(t), "T0:256");
    t.memoryType = 99;
    t.start = 5;
    t.count = 1;
    EXPECT_EQ(FormatMemoryTableCaption(t), "UnknowMemory5:6");
}
