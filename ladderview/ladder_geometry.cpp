// Ladder canvas geometry: hit test, scroll arithmetic, layout pass and painting of a block.
#include "ladderview/ladder_geometry.h"

#include "ladderview/elem_draw_util.h"
#include "ladderview/element_drawing.h"
#include "model/comment_box.h"
#include "model/element.h"
#include "model/instruction_table.h"
#include "model/ladder.h"
#include "model/ladder_symbol_tab.h"
#include "model/rung.h"

#include <algorithm>

namespace {

// Maps between the ladder model and the canvas: finds what lies under a point, computes scroll
// ranges and positions, measures and lays out networks, and paints the visible ones. MeasureBlock
// has to run before the rest, because hit testing, scrollbars and painting read the positions it
// leaves in the model. Hit testing and painting both walk the rungs from top to bottom and rely on
// that order.
void Report(HitResult& r, int number, int row, int column) {
    r.statusNumber = number;
    r.statusRow = row;
    r.statusColumn = column;
}

}  // namespace

// Finds the first rung reaching down to y, then tests its comment, its rows and its symbol band in
// turn. With top 100, comment 40, rows 100 and band 30 the limits are 140, 240 and 270; a point on
// a limit belongs to the part below.
HitResult LadderGeometry::HitTest(CLadder* ladder, int x, int y) {
    HitResult r;
    if (ladder == nullptr) {
        Report(r, -1, 0, StatusColumn::kNone);
        return r;
    }
    const bool numberColumn = x < kNumberColumnWidth;
    int lastNumber = -1;
    for (CRung* rung : ladder->Rungs()) {
        const int top = rung->GetY();
        const int height = rung->GetHeight();
        // A point exactly on the bottom edge is not skipped here: with top 100 and height 80, y =
        // 180 fails the tests below and goes on to the next rung.
        if (top + height < y) continue;
        r.rung = rung;
        const int n = rung->GetNumber();
        lastNumber = n;
        const int commentBottom = top + rung->GetComment()->GetHeight();
        const int rowsBottom = commentBottom + rung->GetRowsHeight();
        const int bandBottom = rowsBottom + rung->GetSymbolTabHeight();
        if (y < commentBottom) {
            if (numberColumn) {
                Report(r, n, 0, StatusColumn::kLabel);
                r.area = HitArea::kNumberBesideComment;
            } else if (x > kCommentRight) {
                Report(r, n, 0, StatusColumn::kNone);
                // Right of the comment box no network counts as hit, although the status still
                // reports its number.
                r.rung = nullptr;
                r.area = HitArea::kNothing;
            } else {
                Report(r, n, 0, StatusColumn::kComment);
                r.area = HitArea::kComment;
            }
            return r;
        }
        if (y < rowsBottom) {
            if (numberColumn) {
                r.element = rung->GetHeaderElement();
                r.elementSet = true;
                Report(r, n, 0, StatusColumn::kLabel);
                r.area = HitArea::kNumberBesideRows;
                return r;
            }
            for (CRow* row : rung->Rows()) {
                // Both bounds are strict, so a point on a row's top line matches no row and ends
                // as kNothing with the network set.
                if (!(row->GetY() < y && y < row->GetY() + row->GetHeight())) continue;
                for (CElement* cell : row->Elements()) {
                    // Takes the first cell whose right edge lies beyond x, which relies on cells
                    // running from left to right. With edges at 110 and 160, x = 110 gives the
                    // second cell.
                    if (cell->GetColumnX() + cell->GetWidth() > x) {
                        // This can be null although elementSet is true, so callers must test the
                        // element itself. Status row and column stay those of the cell under the
                        // point, not of the box.
                        r.element = ResolveBoxCell(cell);
                        r.elementSet = true;
                        Report(r, n, cell->GetRowIndex(), cell->GetColumnIndex());
                        r.area = HitArea::kCell;
                        return r;
                    }
                }
                break;
            }
            Report(r, n, 0, StatusColumn::kNone);
            r.area = HitArea::kNothing;
            return r;
        }
        if (y < bandBottom) {
            if (numberColumn) {
                r.element = rung->GetHeaderElement();
                r.elementSet = true;
                Report(r, n, 0, StatusColumn::kComment);
                r.area = HitArea::kNumberBesideRows;
            } else {
                Report(r, n, 0, StatusColumn::kSymbolTable);
                r.area = HitArea::kSymbolBand;
            }
            return r;
        }
        // y is this network's bottom row: the next network's top.
    }
    Report(r, lastNumber, 0, StatusColumn::kNone);
    r.area = HitArea::kNothing;
    return r;
}

// Climbs the column from a continuation cell to the nearest multi-row element, so a hit on any row
// of a box selects the box; null when none stands above.
CElement* LadderGeometry::ResolveBoxCell(CElement* element) {
    if (element == nullptr || !IsContinuationCellKind(element->GetKind())) return element;
    for (CElement* up = element->GetVerticalNeighbour(true); up != nullptr; up = up->GetVerticalNeighbour(true))
        if (up->IsMultiRow()) return up;
    return nullptr;
}

// Splits the width into 50 units, rounded up so that they cover it: 800 pixels give 17 per unit,
// or 850. Vertical units are 50 pixels with spare room at the end: a height of 1040 gives 23
// units. An empty ladder returns the default setup.
ScrollSetup LadderGeometry::ComputeScrollbars(CLadder* ladder) {
    ScrollSetup s;
    if (ladder == nullptr || ladder->GetRungCount() == 0) return s;
    CRung* last = ladder->Rungs().back();
    const int total = last->GetY() + last->GetHeight();
    int width = kCommentRight;
    for (const CRung* r : ladder->Rungs()) width = std::max(width, r->GetWidth());
    s.valid = true;
    s.pixelsPerUnitX = width / 50 + 1;
    s.pixelsPerUnitY = 50;
    s.unitsX = 50;
    s.unitsY = total / 50 + 3;
    return s;
}

bool LadderGeometry::EnsureVisible(const ScrollView& v, int x, int y, int width, int height, int* newStartX,
                                   int* newStartY) {
    // A zero unit means that axis does not scroll, and it would divide by zero below.
    if (v.unitX == 0 || v.unitY == 0) return false;
    const int viewLeft = v.startX * v.unitX;
    const int viewTop = v.startY * v.unitY;
    int left = viewLeft, top = viewTop;
    const int right = x + width - 1;
    const int bottom = y + height - 1;
    // The right edge is tested first, so a rectangle wider than the view is aligned by its right
    // edge.
    if (viewLeft + v.clientWidth < right)
        left = right - v.clientWidth;
    else if (x < viewLeft)
        left = x;
    if (viewTop + v.clientHeight < bottom)
        top = bottom - v.clientHeight + v.unitY - 1;
    else if (y < viewTop)
        top = y;
    // The outputs are left unwritten when nothing has to move, so callers must check the result.
    if (left == viewLeft && top == viewTop) return false;
    *newStartX = left / v.unitX;
    *newStartY = top / v.unitY;
    return true;
}

// Works out each axis separately; -1 in an output means that axis stays where it is.
void LadderGeometry::ScrollRectIntoView(const ScrollView& v, int x, int y, int width, int height,
                                        int* newStartX, int* newStartY) {
    *newStartX = -1;
    *newStartY = -1;
    const int right = x + width - 1;
    const int bottom = y + height - 1;
    if (v.unitX != 0) {
        int viewLeft = v.startX * v.unitX;
        if (right > viewLeft + v.clientWidth) {
            *newStartX = (right - v.clientWidth + v.unitX - 1) / v.unitX;
            // The left-edge test must see the new position, so that the left edge wins for a wide
            // rectangle: unit 10, client 300, x = 100 and width 400 first give start 20, then 10.
            viewLeft = *newStartX * v.unitX;
        }
        if (x < viewLeft) *newStartX = x / v.unitX;
    }
    if (v.unitY != 0) {
        const int viewTop = v.startY * v.unitY;
        const int h = v.clientHeight;
        const bool covers = bottom > viewTop + h && y < viewTop;
        // No vertical move when the rectangle already fills the view or touches one of its edges,
        // which avoids jumps while a tall item is in view.
        if (covers || bottom == viewTop + h || y == viewTop) return;
        // A rectangle taller than the view shows the end nearest to the old position: its top when
        // it lies below, its bottom when it lies above.
        const bool taller = height > h;
        if (bottom > viewTop + h)
            *newStartY = taller ? y / v.unitY : (bottom - h + v.unitY - 1) / v.unitY;
        else if (y < viewTop)
            *newStartY = taller ? (bottom - h) / v.unitY : y / v.unitY;
    }
}

void LadderGeometry::MeasureRung(CRung* rung, IPainter& dc, const CElemDrawUtil& kit) {
    if (rung == nullptr) return;
    rung->LayoutColumns(true);
    for (CRow* row : rung->Rows()) {
        row->SetBaseHeight(kRowBaseHeight);
        // Cells only ever raise the band, so it must restart at zero or it would never shrink
        // after a name is gone.
        row->SetSymbolBandHeight(0);
        for (CElement* cell : row->Elements()) MeasureElementWidth(*cell, dc, kit);
    }
    // Repeated because measuring may have widened columns since the first call.
    rung->LayoutColumns(false);
}

void LadderGeometry::MeasureBlock(CLadder* ladder, IPainter& dc, const CElemDrawUtil& kit) {
    if (ladder == nullptr) return;
    for (CRung* rung : ladder->Rungs()) MeasureRung(rung, dc, kit);
    // Comes after all rungs are measured, as a rung's position depends on the heights above it.
    ladder->LayoutRungs();
}

void LadderGeometry::PaintBlock(CLadder* ladder, IPainter& dc, const CElemDrawUtil& kit, const PaintArea& area) {
    if (ladder == nullptr) return;
    int number = 1;
    for (CRung* rung : ladder->Rungs()) {
        // Numbers are given while walking, so rungs above the visible area are counted too, though
        // not painted.
        rung->SetNumber(number);
        const int top = rung->GetY();
        if (top > area.visibleBottom) break;
        const int height = rung->GetHeight();
        if (top + height > area.visibleTop) {
            if (rung->IsSelected()) {
                const RsColour hl = kit.system.menuHighlight;
                dc.SetBrush(RsBrush::Solid(hl));
                dc.SetPen(RsPen::Solid(hl));
                // Painted before DrawRung, or the highlight would cover the cells.
                dc.DrawRectangle(0, top, area.windowWidth, height);
                dc.SetBrush(RsBrush::None());
                dc.SetPen(RsPen::None());
            }
            DrawRung(rung, number, dc, kit, area.viewLeft);
        }
        ++number;
    }
}

void LadderGeometry::DrawRung(CRung* rung, int number, IPainter& dc, const CElemDrawUtil& kit, int viewLeft) {
    if (CElement* header = rung->GetHeaderElement()) DrawElement(*header, dc, kit, false);
    if (const CRow* first = rung->GetFirstRow()) {
        // Pads to three digits: 7 becomes 007, while 1234 stays whole.
        const wxString text = wxString::Format("%.3d", number);
        int tw = 0, th = 0;
        dc.GetTextExtent(text, &tw, &th);
        dc.DrawText(text, 15, first->GetY() + (first->GetHeight() - th) / 2);
    }
    for (CRow* row : rung->Rows())
        for (CElement* cell : row->Elements()) DrawElement(*cell, dc, kit, false);
    DrawCommentBox(*rung->GetComment(), dc, kit, rung->IsSelected());
    // The left edge follows the horizontal scroll, so the table stays in view but never covers the
    // number column at the canvas start.
    DrawSymbolBand(*rung->GetSymbolTab(), dc, kit, std::max(kNumberColumnWidth, viewLeft));
}
