// Layout and tool bitmaps from their XPM tables.
#include "gui/ui/layout_bitmaps.h"

#include "gui/ui/alpha_bitmap.h"

namespace {
#include "gui/ui/images/layout_xpm.inc"

// N is deduced from the array, so the bound follows its real length: with 3 entries, indexes 0 to
// 2 are looked up, and -1 or 3 gives null.
template <size_t N>
const char* const* Pick(const char* const* const (&table)[N], int index) {
    return (index >= 0 && index < static_cast<int>(N)) ? table[index] : nullptr;
}

// A failed lookup passes its null on, so the null bitmap for a bad index comes from
// AlphaBitmapFromXpm.
wxBitmap Make(const char* const* xpm) { return AlphaBitmapFromXpm(xpm); }
}  // namespace

const char* const* GetLayoutXpm(LayoutTable table, int index) {
    switch (table) {
    case LayoutTable::Layout: return Pick(kLayout, index);
    case LayoutTable::Layout2: return Pick(kLayout2, index);
    case LayoutTable::Layout3: return Pick(kLayout3, index);
    case LayoutTable::Tool: return Pick(kToolBitmap, index);
    }
    return nullptr;
}

// These counts are written by hand and must change together with the arrays; Pick does not use
// them.
int LayoutTableSize(LayoutTable table) {
    switch (table) {
    case LayoutTable::Layout: return 3;
    case LayoutTable::Layout2: return 4;
    case LayoutTable::Layout3: return 12;
    case LayoutTable::Tool: return 12;
    }
    return 0;
}

wxBitmap LayoutBitmaps(int index) { return Make(GetLayoutXpm(LayoutTable::Layout, index)); }
wxBitmap LayoutBitmaps2(int index) { return Make(GetLayoutXpm(LayoutTable::Layout2, index)); }
wxBitmap LayoutBitmaps3(int index) { return Make(GetLayoutXpm(LayoutTable::Layout3, index)); }
wxBitmap GetToolBitmap(int index) { return Make(GetLayoutXpm(LayoutTable::Tool, index)); }
