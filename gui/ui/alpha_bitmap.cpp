// Masks turned into alpha channels before the pictures reach the toolkit.
#include "gui/ui/alpha_bitmap.h"

// Turns an image's mask colour into full transparency; the XPM functions below pass through here.
// The image comes by value and wxImage copies its data before writing, so the caller's picture
// stays unchanged.
wxBitmap AlphaBitmap(wxImage image) {
    if (!image.IsOk())
        return wxNullBitmap;
    if (image.HasMask()) {
        const unsigned char r = image.GetMaskRed(), g = image.GetMaskGreen(), b = image.GetMaskBlue();
        if (!image.HasAlpha())
            image.InitAlpha();
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
                if (image.GetRed(x, y) == r && image.GetGreen(x, y) == g && image.GetBlue(x, y) == b)
                    image.SetAlpha(x, y, wxIMAGE_ALPHA_TRANSPARENT);
        // A mask left beside the alpha channel would make the bitmap a masked one again.
        image.SetMask(false);
    }
    return wxBitmap(image);
}

wxBitmap AlphaBitmapFromXpm(const char* const* xpm) {
    return xpm ? AlphaBitmap(wxImage(xpm)) : wxNullBitmap;
}

wxIcon AlphaIconFromXpm(const char* const* xpm) {
    wxIcon icon;
    if (xpm)
        icon.CopyFromBitmap(AlphaBitmapFromXpm(xpm));
    return icon;
}
