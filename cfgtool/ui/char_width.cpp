/*
 * Measures on a screen device context, so no window is needed; a width of zero becomes 8.
 */
#include "cfgtool/ui/char_width.h"

#include <wx/dcscreen.h>
#include <wx/font.h>

int MeasureCharWidth() {
    wxScreenDC dc;
    const wxFont font(wxFontInfo(10).Family(wxFONTFAMILY_MODERN));
    if (font.IsOk()) dc.SetFont(font);
    const int width = dc.GetTextExtent("W").GetWidth();
    return width > 0 ? width : 8;
}
