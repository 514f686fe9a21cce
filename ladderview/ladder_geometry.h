// The ladder canvas without its window: measuring a block's networks, painting the visible ones,
// the hit test with its status-bar position, the box-cell rule, the scroll range and the scroll
// arithmetic that brings a cell or a band into view. Logical (unscrolled) pixels throughout.
#pragma once

#include "ladderview/painter.h"

class CElement;
class CElemDrawUtil;
class CLadder;
class CRung;

// Areas the hit test reports.
namespace HitArea {
constexpr int kNothing = 0;
constexpr int kNumberBesideComment = 1;
constexpr int kNumberBesideRows = 2;
constexpr int kCell = 4;
constexpr int kComment = 32;
constexpr int kSymbolBand = 128;
constexpr int kSelectedNetwork = 129;  // the context menu's own code
}  // namespace HitArea

// Column codes of the status-bar position text (otherwise a cell's 0-based column).
namespace StatusColumn {
constexpr int kLabel = -1;        // "标签"
constexpr int kComment = -2;      // "块注释"
constexpr int kSymbolTable = -3;  // "元件注释表"
constexpr int kNone = -4;         // nothing
}  // namespace StatusColumn

constexpr int kNumberColumnWidth = 60;
constexpr int kCommentRight = 660;  // the comment box is editable from x 60 to 660 inclusive

struct HitResult {
    int area = HitArea::kNothing;
    CRung* rung = nullptr;
    // Set only for the areas 2 and 4 (elementSet tells).
    CElement* element = nullptr;
    bool elementSet = false;
    // The position for the status bar: network number (-1 none), row, column code.
    int statusNumber = -1;
    int statusRow = 0;
    int statusColumn = StatusColumn::kNone;
};

struct ScrollSetup {
    bool valid = false;  // false: leave the scroll bars as they are (no network)
    int pixelsPerUnitX = 0;
    int pixelsPerUnitY = 0;
    int unitsX = 0;
    int unitsY = 0;
};

// The visible part of the canvas: view start in scroll units, pixels per unit, client size.
struct ScrollView {
    int startX = 0;
    int startY = 0;
    int unitX = 0;
    int unitY = 0;
    int clientWidth = 0;
    int clientHeight = 0;
};

// What painting needs of the window.
struct PaintArea {
    int visibleTop = 0;
    int visibleBottom = 0;
    int windowWidth = 0;
    int viewLeft = 0;  // horizontal view start in pixels
};

class LadderGeometry {
public:
    static HitResult HitTest(CLadder* ladder, int x, int y);
    // The multi-row box that covers a continuation cell, the element itself for any other cell,
    // null when no box is found above a continuation cell.
    static CElement* ResolveBoxCell(CElement* element);

    static ScrollSetup ComputeScrollbars(CLadder* ladder);
    // New view start (in units) that shows the rectangle; false when nothing is to change.
    static bool EnsureVisible(const ScrollView& view, int x, int y, int width, int height, int* newStartX,
                              int* newStartY);
    // Per direction: the new start in units, or -1 to leave that direction.
    static void ScrollRectIntoView(const ScrollView& view, int x, int y, int width, int height, int* newStartX,
                                   int* newStartY);

    // The layout pass: reset and measure every cell, lay the columns out, then the networks.
    static void MeasureBlock(CLadder* ladder, IPainter& dc, const CElemDrawUtil& kit);
    // The same for one network, without laying the networks out.
    static void MeasureRung(CRung* rung, IPainter& dc, const CElemDrawUtil& kit);

    // Numbers the networks and paints those in the visible band.
    static void PaintBlock(CLadder* ladder, IPainter& dc, const CElemDrawUtil& kit, const PaintArea& area);
    static void DrawRung(CRung* rung, int number, IPainter& dc, const CElemDrawUtil& kit, int viewLeft);
};
