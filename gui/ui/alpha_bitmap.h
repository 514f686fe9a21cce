// Pictures with an alpha channel where their data has a transparent colour. wxGTK makes a new
// pixbuf of a masked bitmap for each menu item, tool and button that shows it and never frees
// it; a bitmap with an alpha channel is shown as it is.
#pragma once

#include <wx/bitmap.h>
#include <wx/icon.h>
#include <wx/image.h>

// The image as a bitmap, its mask colour (if any) fully transparent and every other pixel as it
// was; an image without a mask keeps its alpha or stays opaque.
wxBitmap AlphaBitmap(wxImage image);

// The XPM picture with its "None" colour transparent; the null bitmap or icon for null data.
wxBitmap AlphaBitmapFromXpm(const char* const* xpm);
wxIcon AlphaIconFromXpm(const char* const* xpm);
