// Named bitmaps, splash picture and application icon.
#include "gui/ui/bitmap_resources.h"

#include "gui/about/embedded_png.h"
#include "gui/ui/alpha_bitmap.h"

#include <wx/image.h>

namespace {
#include "gui/ui/images/logo_png.inc"
#include "gui/ui/images/resource_xpm.inc"
}  // namespace

// Finds pictures by name, ignoring case, and turns their data into bitmaps; an unknown name
// travels on as null and ends as the null bitmap.
const char* const* GetBitmapResourceXpm(const wxString& name) {
    for (const NamedXpm& entry : kNamedXpm) {
        if (name.IsSameAs(entry.name, false))
            return entry.xpm;
    }
    return nullptr;
}

const char* const* GetAppIconXpm() { return kAppIcon; }

wxBitmap GetLogoBitmap() { return BitmapFromPng(kLogoPng, sizeof(kLogoPng)); }

wxBitmap LoadBitmapResource(const wxString& name) {
    // The splash picture is PNG data, so it is answered before the XPM names are searched.
    if (name.IsSameAs("LOGO", false))
        return GetLogoBitmap();
    return AlphaBitmapFromXpm(GetBitmapResourceXpm(name));
}

wxIcon LoadIconResource(const wxString& name) {
    (void)name;
    return wxNullIcon;
}

wxIcon GetAppIcon() { return AlphaIconFromXpm(kAppIcon); }
