// The numbered built-in images, decoded from their XPM data on every call.
#include "gui/ui/builtin_images.h"

#include "gui/ui/alpha_bitmap.h"

namespace {
#include "gui/ui/images/builtin_xpm.inc"
}  // namespace

const char* const* GetBuiltinXpm(int id) {
    if (id < 0 || id >= kBuiltinImageCount)
        return nullptr;
    return kBuiltinXpm[id];
}

wxBitmap GetBuiltinBitmap(int id) {
    return AlphaBitmapFromXpm(GetBuiltinXpm(id));
}

wxIcon GetBuiltinIcon(int id) {
    return AlphaIconFromXpm(GetBuiltinXpm(id));
}
