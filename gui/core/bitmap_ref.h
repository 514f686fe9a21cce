// Where a menu item's or tool's picture comes from: a named bitmap resource, a numbered built-in
// image, or an entry of the tool or layout bitmap lookups.
#pragma once

enum class BitmapFrom { None, Resource, Builtin, ToolBitmap, Layout3 };

struct BitmapRef {
    BitmapFrom from = BitmapFrom::None;
    int index = 0;               // built-in image, tool bitmap or layout entry
    const char* name = nullptr;  // named bitmap resource
};
