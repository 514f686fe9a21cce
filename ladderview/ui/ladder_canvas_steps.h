// Steps the editor's and the monitor's ladder canvases share on their scrolled window: finding
// the block of the tab they sit in, reading the scroll state, scrolling to a rectangle or an
// element, setting the scroll bars for the ladder and repainting one element's cell.
#pragma once

#include "ladderview/ladder_geometry.h"

#include <wx/scrolwin.h>

class CElement;
class CLadder;
class CladderInfo;

// The block of the ladder tab the canvas sits in (canvas, splitter, tab); null outside a tab.
CladderInfo* BlockOfLadderCanvas(const wxWindow* canvas);
ScrollView ScrollViewOf(const wxScrolledWindow& canvas);
// Scrolls so the rectangle (unscrolled pixels) is in view.
void ScrollCanvasToRect(wxScrolledWindow& canvas, const wxRect& rect);
// The start that brings the element into view; false when it is in view already.
bool ScrollStartShowing(const ScrollView& view, const CElement& element, int* x, int* y);
// Sets the scroll bars for the ladder's size, keeping the view start; nothing without a ladder.
void SetLadderScrollbars(wxScrolledWindow& canvas, CLadder* ladder);
void RefreshElementCell(wxScrolledWindow& canvas, const CElement& element);
