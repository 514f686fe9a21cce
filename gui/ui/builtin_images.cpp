// The numbered built-in images, decoded from their XPM data on every call.
#include "gui/ui/builtin_images.h"

#include <wx/image.h>

namespace {
#include "gui/ui/images/builtin_xpm.inc"
}  // namespace

const char* const* GetBuiltinXpm(int id) {
    if (id < 0 || id >= kBuiltinImageCount)
        return nullptr;
    return kBuiltinXpm[id];
}

wxBitmap GetBuiltinBitmap(int id) {
    const char* const* xpm = GetBuiltinXpm(id);
    return xpm ? wxBitmap(xpm) : wxNullBitmap;
}

wxIcon GetBuiltinIcon(int id) {
    const char* const* xpm = GetBuiltinXpm(id);
    return xpm ? wxIcon(xpm) : wxNullIcon;
}
