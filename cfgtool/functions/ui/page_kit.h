// Small pieces the device function pages share: reading and storing a parameter block of the
// configuration image, keeping the page flags across a load, and the button row under a page.
#pragma once

#include "cfgtool/ui/widgets_page.h"

#include <cstddef>
#include <cstdint>

class wxSizer;
class wxWindow;

// Operation 0 (block → data) and 1 (data → block) through the dictionary; data must hold the
// whole block.
bool LoadParamBlock(uint32_t id, uint8_t* data);
bool StoreParamBlock(uint32_t id, uint8_t* data);

// Restores a page's flags word when it goes out of scope, so filling controls never leaves the
// page marked edited.
class PageFlagsKeeper {
public:
    explicit PageFlagsKeeper(WidgetsPage& page) : page_(page), saved_(page.flags) {}
    ~PageFlagsKeeper() { page_.flags = saved_; }
    PageFlagsKeeper(const PageFlagsKeeper&) = delete;
    PageFlagsKeeper& operator=(const PageFlagsKeeper&) = delete;

private:
    WidgetsPage& page_;
    uint32_t saved_;
};

// A row: a fixed space, then "Default" (when asked) and "&Apply".
wxSizer* MakeApplyRow(wxWindow* parent, int indent, bool withDefault);

// A 32 × 32 picture for the state pages' entries in the page book.
wxBitmap GetStatePageImage();
// A 32 × 32 picture for the other function pages.
wxBitmap GetFunctionPageImage();
