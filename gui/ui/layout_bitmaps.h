// Small pictures looked up by index for menu items, tools and dialog marks that are not among
// the numbered built-in images. Every call builds a new bitmap; an index outside a table gives
// the null bitmap.
#pragma once

#include <wx/bitmap.h>

wxBitmap LayoutBitmaps(int index);   // 0 to 2, 12 x 11: tick, cross, ladder symbols
wxBitmap LayoutBitmaps2(int index);  // 0 to 3, 16 x 15: insert, edit, device, delete
wxBitmap LayoutBitmaps3(int index);  // 0 to 11, 16 x 15: new, open, save, cut, copy, paste,
                                     // notes, print, help, ladder, list, hardware
wxBitmap GetToolBitmap(int index);   // as LayoutBitmaps3, with the copy picture at 0

// The XPM data behind the lookups, for checks; null outside the tables.
enum class LayoutTable { Layout, Layout2, Layout3, Tool };
const char* const* GetLayoutXpm(LayoutTable table, int index);
int LayoutTableSize(LayoutTable table);
