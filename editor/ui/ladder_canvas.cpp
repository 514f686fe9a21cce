// The ladder canvas window: painting, scroll range, hit test, notifications, current element.
#include "editor/ui/ladder_canvas.h"

#include "ladderview/elem_draw_util.h"
#include "ladderview/ladder_geometry.h"
#include "ladderview/ui/dc_painter.h"
#include "ladderview/ui/ladder_canvas_steps.h"
#include "editor/ui/ladder_edit_input.h"
#include "editor/ui/ladder_tabs.h"
#include "ladderview/ui/view_host.h"
#include "model/element.h"
#include "model/ladder.h"
#include "model/ladder_info.h"
#include "model/rung.h"

#include <wx/dcclient.h>
#include <wx/settings.h>

// Paints the ladder of one program block in a scrolled window, finds what lies under a point, and
// keeps the current element, the selected flags and the scroll position in step. The block is not
// stored but looked up through GetBlock when needed, so it can be null at any call. Measuring is
// put off: layoutPending_ is set by the constructor, SetLayoutPending or Notify, and the next
// OnDraw measures the block and sets the scroll range before it paints. Mouse and key events go to
// input_; the default click handler here takes the focus and makes the clicked cell current. Hit
// tests need unscrolled coordinates.
void ILadderCanvasInput::OnLeftDown(CLadderCanvas& canvas, wxMouseEvent& event) {
    canvas.SetFocus();
    const wxPoint p = canvas.CalcUnscrolledPosition(event.GetPosition());
    CRung* rung = nullptr;
    CElement* element = nullptr;
    if (canvas.HitTest(p.x, p.y, &rung, &element) == HitArea::kCell && element != nullptr)
        canvas.SetCurrentElement(element);
}

wxBEGIN_EVENT_TABLE(CLadderCanvas, wxScrolledWindow)
    EVT_SCROLLWIN(CLadderCanvas::OnScrollWin)
    EVT_MOTION(CLadderCanvas::OnMotion)
    EVT_LEAVE_WINDOW(CLadderCanvas::OnLeaveWindow)
    EVT_ENTER_WINDOW(CLadderCanvas::OnEnterWindow)
    EVT_LEFT_UP(CLadderCanvas::OnLeftUp)
    EVT_LEFT_DCLICK(CLadderCanvas::OnLeftDClick)
    EVT_LEFT_DOWN(CLadderCanvas::OnLeftDown)
    EVT_KEY_DOWN(CLadderCanvas::OnKeyDown)
    EVT_RIGHT_DOWN(CLadderCanvas::OnRightDown)
    EVT_CONTEXT_MENU(CLadderCanvas::OnContextMenu)
    EVT_MENU_RANGE(6098, 6104, CLadderCanvas::OnInsertDeleteCommand)
wxEND_EVENT_TABLE()

CLadderCanvas::CLadderCanvas(wxWindow* parent, const wxPoint& pos, const wxSize& size)
    : wxScrolledWindow(parent, wxID_ANY, pos, size, wxVSCROLL | wxHSCROLL | wxCLIP_CHILDREN | wxNO_BORDER,
                       "ldview") {
    drawKit_ = ::GetDrawKit();
    // The event handlers use input_ without a null test, so it has to exist before the first mouse
    // or key event arrives.
    input_ = std::make_unique<LadderCanvasEditInput>(this);
    layoutPending_ = true;
    SetName("CLadderCanvas");
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    // The toolkit decides at creation whether a window can take the focus, and a canvas made
    // while the main window is disabled (a project opened under the start-up picture or during a
    // transfer) would never take it, not even from a click.
    SetCanFocus(true);
    if (CladderInfo* block = GetBlock()) EnsureVisible(block->GetCurrentElement());
}

// The selected flags live in the networks and not in the window, so they are reset here without a
// repaint. With no ladder there is nothing to reset.
CLadderCanvas::~CLadderCanvas() {
    if (GetLadder() != nullptr) ClearRungSelection(false);
}

CladderInfo* CLadderCanvas::GetBlock() const { return BlockOfLadderCanvas(this); }

CLadder* CLadderCanvas::GetLadder() const {
    CladderInfo* block = GetBlock();
    return block ? block->GetLadder() : nullptr;
}

void CLadderCanvas::OnScrollWin(wxScrollWinEvent& event) { HandleOnScroll(event); }

void CLadderCanvas::OnDraw(wxDC& dc) {
    // The drawing kit is fetched again at each paint, and nothing is painted while there is none.
    drawKit_ = ::GetDrawKit();
    if (drawKit_ == nullptr) return;
    dc.SetFont(ToWxFont(drawKit_->elementFont));
    dc.SetTextForeground(ToWxColour(drawKit_->plainText));
    CLadder* ladder = GetLadder();
    if (ladder == nullptr) return;
    // Measuring waits for a paint because text sizes need a device context with the element font,
    // which was set just above.
    if (layoutPending_) {
        layoutPending_ = false;
        MeasureBlock(dc);
        // False, because a Refresh from here would ask for another paint in the middle of this
        // one.
        UpdateScrollbars(false);
    }
    int unitX = 0, unitY = 0, startX = 0, startY = 0, w = 0, h = 0;
    GetScrollPixelsPerUnit(&unitX, &unitY);
    GetViewStart(&startX, &startY);
    GetClientSize(&w, &h);
    PaintArea area;
    // The view start counts scroll units, so it is multiplied into pixels. With 10 pixels per
    // unit, a start of 5 and a client height of 300, the visible band runs from 50 to 350.
    area.visibleTop = startY * unitY;
    area.visibleBottom = area.visibleTop + h;
    // The wider of the virtual and the client width: 1200 against 800 gives 1200, and a ladder
    // narrower than the window still gets the window's full width.
    area.windowWidth = GetVirtualSize().GetWidth() > w ? GetVirtualSize().GetWidth() : w;
    area.viewLeft = startX * unitX;
    DcPainter painter(dc);
    LadderGeometry::PaintBlock(ladder, painter, *drawKit_, area);
}

void CLadderCanvas::UpdateScrollbars(bool refresh) {
    SetLadderScrollbars(*this, GetLadder());
    if (refresh) Refresh(true);
}

void CLadderCanvas::MeasureBlock(wxDC& dc) {
    if (drawKit_ == nullptr) return;
    DcPainter painter(dc);
    LadderGeometry::MeasureBlock(GetLadder(), painter, *drawKit_);
}

void CLadderCanvas::MeasureRung(CRung* rung) {
    if (drawKit_ == nullptr || rung == nullptr) return;
    wxClientDC dc(this);
    // A new client context does not have the element font, and the measured text sizes depend on
    // it.
    dc.SetFont(ToWxFont(drawKit_->elementFont));
    DcPainter painter(dc);
    LadderGeometry::MeasureRung(rung, painter, *drawKit_);
}

// The network is written whenever rung is given, but the element only when the hit supplies one,
// so callers start with a null element. Each call also updates the position in the status bar,
// even when only the cell is wanted.
int CLadderCanvas::HitTest(int x, int y, CRung** rung, CElement** element) {
    const HitResult r = LadderGeometry::HitTest(GetLadder(), x, y);
    ViewHost().ShowEditPosition(r.statusNumber, r.statusRow, r.statusColumn);
    if (rung != nullptr) *rung = r.rung;
    if (element != nullptr && r.elementSet) *element = r.element;
    return r.area;
}

CElement* CLadderCanvas::ElementAtScreenPoint(const wxPoint& screen) {
    const wxPoint p = CalcUnscrolledPosition(ScreenToClient(screen));
    CRung* rung = nullptr;
    CElement* element = nullptr;
    return HitTest(p.x, p.y, &rung, &element) == HitArea::kCell ? element : nullptr;
}

CElement* CLadderCanvas::ResolveBoxCell(CElement* element) { return LadderGeometry::ResolveBoxCell(element); }

void CLadderCanvas::EnsureVisible(CElement* element) {
    if (element == nullptr) return;
    int x = 0, y = 0;
    // Scroll takes a view start in scroll units, not pixels, and is skipped when
    // ScrollStartShowing returns false.
    if (ScrollStartShowing(ScrollViewOf(*this), *element, &x, &y)) Scroll(x, y);
}

void CLadderCanvas::ScrollRectIntoView(const wxRect& rect) { ScrollCanvasToRect(*this, rect); }

void CLadderCanvas::RefreshElement(CElement* element) {
    if (element != nullptr) RefreshElementCell(*this, *element);
}

// The flags are reset before the list is emptied, since the list is what tells which networks
// carry one.
void CLadderCanvas::ClearRungSelection(bool repaint) {
    CladderInfo* block = GetBlock();
    if (block == nullptr) return;
    for (CRung* r : block->Selection()) r->SetSelected(false);
    block->Selection().clear();
    if (repaint) Refresh(true);
}

void CLadderCanvas::SetCurrentElement(CElement* element) {
    CladderInfo* block = GetBlock();
    if (block == nullptr) return;
    CElement* old = block->GetCurrentElement();
    // Choosing the current element again does nothing: it neither repaints nor scrolls, and the
    // previous element stays as it was.
    if (old == element) return;
    if (old != nullptr) {
        // The flag changes before the repaint is requested, so that the cell is drawn in its new
        // state.
        old->SetSelected(false);
        RefreshElement(old);
    }
    // Code 13 in Notify goes back to this element.
    block->SetPreviousElement(old);
    block->SetCurrentElement(element);
    if (element != nullptr) {
        element->SetSelected(true);
        RefreshElement(element);
        EnsureVisible(element);
    }
}

// Unlike SetCurrentElement, this records no previous element, repaints no single cell, and scrolls
// to the given start instead of to the element.
void CLadderCanvas::SetCurrentAndScroll(int x, int y, CElement* element) {
    CladderInfo* block = GetBlock();
    if (block == nullptr) return;
    if (CElement* old = block->GetCurrentElement()) old->SetSelected(false);
    block->SetCurrentElement(element);
    if (element != nullptr) element->SetSelected(true);
    Scroll(x, y);
}

// Does nothing without a block and its ladder; codes not listed are ignored.
void CLadderCanvas::Notify(int code) {
    CladderInfo* block = GetBlock();
    CLadder* ladder = GetLadder();
    if (block == nullptr || ladder == nullptr) return;
    // A ladder without networks ends up with no current element.
    auto goToFirstCell = [&] {
        ClearRungSelection(true);
        CRung* first = ladder->GetFirstRung();
        SetCurrentElement(first ? first->GetElementAt(0, 0) : nullptr);
        UpdateScrollbars(true);
    };
    switch (code) {
    case 1:
        Refresh(true);
        EnsureVisible(block->GetCurrentElement());
        break;
    case 2:
        goToFirstCell();
        break;
    case 3:
        // Code 3 drops the current element without a repaint and without recording it as previous,
        // whereas code 4 goes through SetCurrentElement and does both.
        ClearRungSelection(false);
        if (CElement* e = block->GetCurrentElement()) e->SetSelected(false);
        block->SetCurrentElement(nullptr);
        break;
    case 4:
        SetCurrentElement(nullptr);
        break;
    case 5:
        // After a compile the first stop is the element with the error, and the canvas takes the
        // focus so that keys go to it. Without one the view goes to the first cell.
        if (CElement* e = ladder->CompileResult().errorElement) {
            ClearRungSelection(false);
            SetCurrentElement(e);
            UpdateScrollbars(true);
            SetFocus();
        } else {
            goToFirstCell();
        }
        break;
    case 7:
        // Only the kit's settings are applied again; unlike codes 8 and 9, this code asks for no
        // new layout or repaint.
        if (drawKit_) drawKit_->ApplySettings();
        break;
    case 8:
        if (drawKit_) drawKit_->LoadShowOptions();
        layoutPending_ = true;
        Refresh(true);
        EnsureVisible(block->GetCurrentElement());
        break;
    case 9:
        layoutPending_ = true;
        Refresh(true);
        EnsureVisible(block->GetCurrentElement());
        break;
    case 13: {
        CElement* previous = block->GetPreviousElement();
        // The stored pointer may name an element that has since left the ladder, so it is looked
        // up there before it is used.
        if (previous != nullptr && ladder->ContainsElement(previous)) {
            block->SetCurrentElement(previous);
            previous->SetSelected(true);
        }
        break;
    }
    default:
        break;
    }
}
