// The ladder canvases' shared scrolling and repaint steps.
#include "ladderview/ui/ladder_canvas_steps.h"

#include "ladderview/ui/ladder_tab_views.h"
#include "model/element.h"

// Links scrolled ladder canvases to LadderGeometry, which works on plain numbers: ScrollViewOf
// packs the canvas's scroll state, the geometry computes, and the new start comes back in scroll
// units. The owning tab is looked for two levels up, at the parent of the canvas's parent; the
// block is null when no ILadderBlockTab is there.
CladderInfo* BlockOfLadderCanvas(const wxWindow* canvas) {
    wxWindow* parent = canvas->GetParent();
    auto* tab = parent ? dynamic_cast<ILadderBlockTab*>(parent->GetParent()) : nullptr;
    return tab ? tab->GetBlock() : nullptr;
}

ScrollView ScrollViewOf(const wxScrolledWindow& canvas) {
    ScrollView v;
    canvas.GetViewStart(&v.startX, &v.startY);
    canvas.GetScrollPixelsPerUnit(&v.unitX, &v.unitY);
    canvas.GetClientSize(&v.clientWidth, &v.clientHeight);
    return v;
}

void ScrollCanvasToRect(wxScrolledWindow& canvas, const wxRect& rect) {
    int x = -1, y = -1;
    LadderGeometry::ScrollRectIntoView(ScrollViewOf(canvas), rect.x, rect.y, rect.width, rect.height, &x, &y);
    // -1 means leave this direction alone, both in the computed start and in Scroll, so each axis
    // moves by itself.
    if (x >= 0) canvas.Scroll(x, -1);
    if (y >= 0) canvas.Scroll(-1, y);
}

bool ScrollStartShowing(const ScrollView& view, const CElement& element, int* x, int* y) {
    return LadderGeometry::EnsureVisible(view, element.GetColumnX(), element.GetRowTop(), element.GetWidth(),
                                         element.GetHeight(), x, y);
}

void SetLadderScrollbars(wxScrolledWindow& canvas, CLadder* ladder) {
    const ScrollSetup s = LadderGeometry::ComputeScrollbars(ladder);
    if (!s.valid) return;
    int x = 0, y = 0;
    canvas.GetViewStart(&x, &y);
    // The old start is passed back because SetScrollbars would otherwise return the view to the
    // origin; the final true suppresses its repaint.
    canvas.SetScrollbars(s.pixelsPerUnitX, s.pixelsPerUnitY, s.unitsX, s.unitsY, x, y, true);
}

void RefreshElementCell(wxScrolledWindow& canvas, const CElement& element) {
    // Cell positions are logical, while RefreshRect takes window coordinates.
    const wxPoint p = canvas.CalcScrolledPosition(wxPoint(element.GetColumnX(), element.GetRowTop()));
    canvas.RefreshRect(wxRect(p.x, p.y, element.GetWidth() + 3, element.GetHeight()), true);
}
