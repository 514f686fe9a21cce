// Picture data of the built-in images, layout and tool bitmaps, named bitmaps and application
// icon: sizes, colour counts, transparency and the lookups' ranges. Needs no display.
#include "gui/ui/bitmap_resources.h"
#include "gui/ui/builtin_images.h"
#include "gui/ui/layout_bitmaps.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Reads XPM pictures as the string tables they are and holds their sizes, colour counts and
// transparency against fixed expectations. Inspect sums up one table in an XpmInfo and SameXpm
// compares two tables string by string; the tests feed them from lookups by number, by table and
// index, and by name. Where a mask or a pixel matters, the same table is also loaded into a
// wxImage. A lookup that finds nothing must give null or an invalid bitmap.
struct XpmInfo {
    int w = 0, h = 0, colours = 0, cpp = 0;
    int noneCount = 0;
    bool noneFirst = false;
};

XpmInfo Inspect(const char* const* xpm) {
    XpmInfo info;
    // An XPM opens with one string of width, height, colour count and characters per pixel, such
    // as "16 16 4 1"; the colour strings follow, then the pixel rows. A null table returns all
    // zeros, which match none of the expected sizes.
    if (!xpm || std::sscanf(xpm[0], "%d %d %d %d", &info.w, &info.h, &info.colours, &info.cpp) != 4)
        return info;
    for (int i = 0; i < info.colours; ++i) {
        // The search starts past the pixel's own characters because these may be a c too: in "c c
        // None" a search from the start would stop at the key and miss None.
        const char* colour = std::strstr(xpm[1 + i] + info.cpp, "c ");
        if (colour && std::strcmp(colour + 2, "None") == 0) {
            ++info.noneCount;
            info.noneFirst = info.noneFirst || i == 0;
        }
    }
    return info;
}

// Both tables must be non-null and well formed. The number of strings comes from a: 16 by 15
// pixels in 4 colours make 1 + 4 + 15 = 20. Tables of another shape differ in their first string,
// which ends the loop before b could be read past its end.
bool SameXpm(const char* const* a, const char* const* b) {
    const XpmInfo ia = Inspect(a);
    const int lines = 1 + ia.colours + ia.h;
    for (int i = 0; i < lines; ++i)
        if (std::strcmp(a[i], b[i]) != 0)
            return false;
    return true;
}

// Most colours (the transparent one included) of each numbered image.
const int kColourLimit[kBuiltinImageCount] = {
    4, 4, 5, 6, 11, 11, 7, 5, 5, 5, 5, 5, 6, 5, 6, 5, 6, 34, 5, 5, 8, 7, 12, 5, 7, 3, 5, 2, 4, 2,
    4, 7, 6, 6, 6, 6, 6, 6, 7, 6, 6, 6, 6, 6, 6, 6, 7, 6, 7, 6, 6, 6, 7, 7, 5, 5, 4, 6, 5, 6,
    7, 5, 8, 7, 19, 4, 4, 4, 5, 4, 4, 4, 4, 4, 4, 4, 4, 4, 5, 5, 5, 5, 4, 4, 101, 7, 5, 6, 7, 8,
    5, 6, 5, 4, 5,
};

}  // namespace

TEST(BuiltinImages, EveryImageHasItsSizeColoursAndOneTransparentColour) {
    for (int id = 0; id < kBuiltinImageCount; ++id) {
        const XpmInfo info = Inspect(GetBuiltinXpm(id));
        const bool link = id >= 11 && id <= 16;
        EXPECT_EQ(info.w, id == 86 ? 32 : 16) << id;
        EXPECT_EQ(info.h, id == 86 ? 32 : link ? 10 : 16) << id;
        // Image 84 may have up to 101 colours, more than the 95 printable ASCII characters can
        // tell apart, so it takes two characters per pixel.
        EXPECT_EQ(info.cpp, id == 84 ? 2 : 1) << id;
        EXPECT_LE(info.colours, kColourLimit[id]) << id;
        EXPECT_EQ(info.noneCount, 1) << id;
        wxImage image(GetBuiltinXpm(id));
        ASSERT_TRUE(image.IsOk()) << id;
        // wxImage turns the None colour into a mask, so this must agree with the count of one
        // above.
        EXPECT_TRUE(image.HasMask()) << id;
    }
}

TEST(BuiltinImages, LookupsOutsideTheRangeGiveNull) {
    // Valid ids run from 0 to 94, which makes 95 the nearest one past the end.
    for (int id : {-1, 95, 1000}) {
        EXPECT_EQ(GetBuiltinXpm(id), nullptr) << id;
        EXPECT_FALSE(GetBuiltinBitmap(id).IsOk()) << id;
        EXPECT_FALSE(GetBuiltinIcon(id).IsOk()) << id;
    }
}

TEST(BuiltinImages, RepeatedPicturesAreIdentical) {
    EXPECT_TRUE(SameXpm(GetBuiltinXpm(11), GetBuiltinXpm(15)));
    EXPECT_TRUE(SameXpm(GetBuiltinXpm(31), GetBuiltinXpm(53)));
    // A pair that differs shows that the comparison can fail, which gives the two matches above
    // their worth.
    EXPECT_FALSE(SameXpm(GetBuiltinXpm(11), GetBuiltinXpm(13)));
}

TEST(LayoutBitmaps, TablesHaveTheirSizesColoursAndTransparentFirstColour) {
    static const int kLayout[] = {3, 3, 4};
    static const int kLayout2[] = {5, 6, 9, 3};
    static const int kLayout3[] = {3, 5, 5, 3, 4, 8, 5, 6, 3, 4, 5, 10};
    static const int kTool[] = {4, 5, 5, 3, 4, 8, 5, 6, 3, 4, 5, 10};
    // count must equal the length of the array behind colours, since the loop below indexes it up
    // to count - 1.
    struct Table {
        LayoutTable table;
        int count, w, h;
        const int* colours;
    } const tables[] = {
        {LayoutTable::Layout, 3, 12, 11, kLayout},
        {LayoutTable::Layout2, 4, 16, 15, kLayout2},
        {LayoutTable::Layout3, 12, 16, 15, kLayout3},
        {LayoutTable::Tool, 12, 16, 15, kTool},
    };
    for (const Table& t : tables) {
        EXPECT_EQ(LayoutTableSize(t.table), t.count);
        for (int i = 0; i < t.count; ++i) {
            const XpmInfo info = Inspect(GetLayoutXpm(t.table, i));
            EXPECT_EQ(info.w, t.w) << i;
            EXPECT_EQ(info.h, t.h) << i;
            // Stricter than for the numbered images, where None may stand anywhere among the
            // colours.
            EXPECT_TRUE(info.noneFirst) << i;
            EXPECT_LE(info.colours, t.colours[i]) << i;
        }
        EXPECT_EQ(GetLayoutXpm(t.table, -1), nullptr);
        EXPECT_EQ(GetLayoutXpm(t.table, t.count), nullptr);
    }
    // With three entries 3 is the first index outside, with twelve it is 12. These functions
    // answer with an invalid bitmap where GetLayoutXpm gives null.
    EXPECT_FALSE(LayoutBitmaps(3).IsOk());
    EXPECT_FALSE(LayoutBitmaps2(-1).IsOk());
    EXPECT_FALSE(LayoutBitmaps3(12).IsOk());
    EXPECT_FALSE(GetToolBitmap(12).IsOk());
}

TEST(LayoutBitmaps, ToolBitmapsDifferFromLayout3OnlyAtIndexZero) {
    EXPECT_FALSE(SameXpm(GetLayoutXpm(LayoutTable::Tool, 0), GetLayoutXpm(LayoutTable::Layout3, 0)));
    // The tool set opens with a repeat of entry 4, which is why its first colour limit above is 4
    // where Layout3 has 3.
    EXPECT_TRUE(SameXpm(GetLayoutXpm(LayoutTable::Tool, 0), GetLayoutXpm(LayoutTable::Layout3, 4)));
    for (int i = 1; i < 12; ++i)
        EXPECT_TRUE(SameXpm(GetLayoutXpm(LayoutTable::Tool, i), GetLayoutXpm(LayoutTable::Layout3, i)))
            << i;
}

TEST(BitmapResources, NamedBitmapsAreOpaqueOnLightGrey) {
    // Asking for both "help" and "HELP" shows that the case of that name does not matter.
    for (const char* name : {"new", "open", "save", "print", "page", "preview", "cut", "copy",
                             "paste", "help", "HELP"}) {
        const XpmInfo info = Inspect(GetBitmapResourceXpm(name));
        EXPECT_EQ(info.w, std::strcmp(name, "new") == 0 ? 15 : 16) << name;
        EXPECT_EQ(info.h, 15) << name;
        // Without a None entry the picture gets no mask and has to bring its own background.
        EXPECT_EQ(info.noneCount, 0) << name;
        wxImage image(GetBitmapResourceXpm(name));
        ASSERT_TRUE(image.IsOk()) << name;
        EXPECT_FALSE(image.HasMask()) << name;
        // The top-right corner is background.
        EXPECT_EQ(image.GetRed(info.w - 1, 0), 0xC0) << name;
        EXPECT_EQ(image.GetGreen(info.w - 1, 0), 0xC0) << name;
    }
    EXPECT_TRUE(SameXpm(GetBitmapResourceXpm("page"), GetBitmapResourceXpm("preview")));
    // "open" does exist, so this shows that a name has to match whole and not just by its
    // beginning.
    EXPECT_EQ(GetBitmapResourceXpm("open1"), nullptr);
    EXPECT_FALSE(LoadBitmapResource("nothing").IsOk());
    // The application icon cannot be had by its name here; the next test takes it from
    // GetAppIconXpm.
    EXPECT_FALSE(LoadIconResource("AWXICO_APP").IsOk());
}

TEST(BitmapResources, AppIconIsThirtyTwoPixelsInNineColours) {
    const XpmInfo info = Inspect(GetAppIconXpm());
    EXPECT_EQ(info.w, 32);
    EXPECT_EQ(info.h, 32);
    // The number comes from the XPM header, so a transparent entry would count towards the nine.
    EXPECT_LE(info.colours, 9);
}
