// The 95 numbered built-in images (tool buttons, menu items, tabs, status-bar link pictures,
// tree icons, symbol cells), handed out by number as bitmaps or icons.
#pragma once

#include <wx/bitmap.h>
#include <wx/icon.h>

constexpr int kBuiltinImageCount = 95;

// A new bitmap of the image; the null bitmap for ids outside 0 to 94.
wxBitmap GetBuiltinBitmap(int id);

// A new icon of the same image; the null icon for ids outside 0 to 94.
wxIcon GetBuiltinIcon(int id);

// The XPM data of an image (constant); null outside 0 to 94.
const char* const* GetBuiltinXpm(int id);
