/*
 * Shows a ladder block read-only while online, repainting it twice a second, and lets the user
 * write operand values from a popup menu. The block, looked up afresh on each use, holds the
 * cursor, the previous cursor and the selected networks, while the canvas keeps only drawing
 * state. Layout is deferred: a change sets needsLayout_, and the next paint measures the block
 * before drawing the visible networks. Mouse and arrow keys move the cursor through
 * SetCursorElement. A menu command is looked up in the menu model, then run with the canvas
 * supplying the value prompt and the controller check.
 */
#include "monitor/ui/ladder_debug_canvas.h"

#include "base/message_output.h"
#include "ladderview/elem_draw_util.h"
#include "ladderview/element_drawing.h"
#include "ladderview/ladder_geometry.h"
#include "ladderview/ui/dc_painter.h"
#include "ladderview/ui/ladder_canvas_steps.h"
#include "ladderview/ui/view_host.h"
#include "gui/core/command_ids.h"
#include "link/link_wait.h"
#include "link/rs232.h"
#include "model/element.h"
#include "model/element_param.h"
#include "model/instruction_table.h"
#include "model/ladder.h"
#include "model/ladder_info.h"
#include "model/rung.h"
#include "monitor/ui/input_val_dlg.h"

#include <wx/dcclient.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include <algorithm>

namespace {
// Builds the menu recursively. Each submenu belongs to the menu it is appended to, so the caller
// owns and deletes only the outermost one.
wxMenu* ToMenu(const std::vector<OperandMenuItem>& items) {
    auto* menu = new wxMenu;
    for (const OperandMenuItem& item : items) {
        switch (item.kind) {
            case OperandMenuItem::Separator: menu->AppendSeparator(); break;
            case OperandMenuItem::Submenu: menu->AppendSubMenu(ToMenu(item.children), item.text); break;
            case OperandMenuItem::Command:
                // An item with id 0 gets an id chosen by wxWidgets. Only ids inside the popup
                // range of the event table reach OnOperandCommand.
                menu->Append(item.id != 0 ? item.id : wxID_ANY, item.text);
                break;
        }
    }
    return menu;
}
}  // namespace

wxBEGIN_EVENT_TABLE(CLadderDebugCanvas, wxScrolledWindow)
    EVT_SCROLLWIN(CLadderDebugCanvas::OnScroll)
    EVT_LEFT_DOWN(CLadderDebugCanvas::OnMouseDown)
    EVT_RIGHT_DOWN(CLadderDebugCanvas::OnMouseDown)
    EVT_LEFT_DCLICK(CLadderDebugCanvas::OnLeftDClick)
    EVT_KEY_DOWN(CLadderDebugCanvas::OnKeyDown)
    EVT_CONTEXT_MENU(CLadderDebugCanvas::OnContextMenu)
    EVT_MENU_RANGE(CMD_ONLINE_POPUP_FIRST, CMD_ONLINE_POPUP_LAST, CLadderDebugCanvas::OnOperandCommand)
    EVT_TIMER(wxID_ANY, CLadderDebugCanvas::OnTimer)
wxEND_EVENT_TABLE()

CLadderDebugCanvas::CLadderDebugCanvas(wxWindow* parent, const wxPoint& pos, const wxSize& size,
                                       IOnlineLadderHost& host)
    : wxScrolledWindow(parent, wxID_ANY, pos, size, wxHSCROLL | wxVSCROLL | wxNO_BORDER, "panel"),
      host_(host),
      timer_(this, wxID_ANY) {
    kit_ = ::GetDrawKit();
    needsLayout_ = true;
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    UpdateScrollbars(true);
    timer_.Start(500, wxTIMER_CONTINUOUS);
}

CLadderDebugCanvas::~CLadderDebugCanvas() {
    // The timer stops before teardown goes on. The selected flags sit on the rungs, not on the
    // canvas, so they are cleared here, without a repaint of the dying window.
    timer_.Stop();
    if (GetLadder())
        ClearNetworkSelection(false);
}

// The result can be null, and GetLadder then returns null as well, so callers check before they
// touch the model.
CladderInfo* CLadderDebugCanvas::GetBlock() const { return BlockOfLadderCanvas(this); }

CLadder* CLadderDebugCanvas::GetLadder() const {
    CladderInfo* block = GetBlock();
    return block ? block->GetLadder() : nullptr;
}

// ---- painting

void CLadderDebugCanvas::OnDraw(wxDC& dc) {
    // The kit is fetched again for each paint, so a replaced or absent one is noticed before
    // anything is drawn with it.
    kit_ = ::GetDrawKit();

    if (!kit_)
        return;
    dc.SetFont(ToWxFont(kit_->elementFont));
    dc.SetTextForeground(ToWxColour(kit_->plainText));
    CLadder* ladder = GetLadder();
    if (!ladder)
        return;
    // Measuring needs a device context for text sizes, which is why it waits for a paint. The
    // scrollbars are updated without a refresh, since asking for one here would cause another
    // paint straight away.
    if (needsLayout_) {
        needsLayout_ = false;
        DcPainter painter(dc);
        LadderGeometry::MeasureBlock(ladder, painter, *kit_);
        UpdateScrollbars(false);
    }
    int unitX = 0, unitY = 0, startX = 0, startY = 0, w = 0, h = 0;
    GetScrollPixelsPerUnit(&unitX, &unitY);
    GetViewStart(&startX, &startY);
    GetClientSize(&w, &h);
    // The visible span in ladder coordinates: a view start of 3 with 10 pixels per unit and a
    // client height of 400 gives top 30 and bottom 430. A rung from 0 to 30 is then skipped, and
    // the loop ends at the first rung starting beyond 430. That early end relies on rungs being
    // ordered from top to bottom.
    const int top = startY * unitY;
    const int bottom = top + h;
    int n = 1;
    for (CRung* rung : ladder->Rungs()) {
        // Numbered before the visibility tests, so rungs scrolled off above the view are counted
        // too.
        rung->SetNumber(n);
        if (rung->GetY() > bottom)
            break;
        if (rung->GetY() + rung->GetHeight() > top)
            DrawNetwork(dc, rung, n);
        ++n;
    }
}

void CLadderDebugCanvas::DrawNetwork(wxDC& dc, CRung* rung, int number) {
    DcPainter painter(dc);
    if (CElement* header = rung->GetHeaderElement())
        DrawElement(*header, painter, *kit_, false);
    if (const CRow* first = rung->GetFirstRow()) {
        // Pads the number to three digits, so 7 shows as 007. It is centred on the first row: with
        // y 100, row height 60 and text height 14 it is drawn at 100 + 23 = 123.
        const wxString text = wxString::Format("%.3d", number);
        int tw = 0, th = 0;
        painter.GetTextExtent(text, &tw, &th);
        painter.DrawText(text, 15, first->GetY() + (first->GetHeight() - th) / 2);
    }
    const wxColour back = GetBackgroundColour();
    const RsColour fill(back.Red(), back.Green(), back.Blue());
    for (CRow* row : rung->Rows()) {
        for (CElement* cell : row->Elements()) {
            // The repaint does not erase: each cell clears its own background first.
            if (kit_->monitoring && !IsContinuationCellKind(cell->GetKind())) {
                painter.SetPen(RsPen::Solid(fill));
                painter.SetBrush(RsBrush::Solid(fill));
                painter.DrawRectangle(cell->GetColumnX(), cell->GetCellTop(),
                                      cell->IsLastInRow() ? 1000 : cell->GetWidth(), cell->GetBoxHeight());
                // Pen and brush are reset so that the fill colour does not carry over into
                // DrawElement.
                painter.SetPen(RsPen::None());
                painter.SetBrush(RsBrush::None());
            }
            DrawElement(*cell, painter, *kit_, false);
        }
    }
    DrawCommentBox(*rung->GetComment(), painter, *kit_, false);
    int unitX = 0, unitY = 0, startX = 0, startY = 0;
    GetScrollPixelsPerUnit(&unitX, &unitY);
    GetViewStart(&startX, &startY);
    // The band starts at the number column, or at the left edge of the view once that has scrolled
    // further right, so its start stays in sight.
    DrawSymbolBand(*rung->GetSymbolTab(), painter, *kit_, std::max(kNumberColumnWidth, startX * unitX));
}

void CLadderDebugCanvas::UpdateScrollbars(bool refresh) {
    SetLadderScrollbars(*this, GetLadder());
    if (refresh)
        Refresh(true);
}

// Refreshes without erasing, which avoids flicker. While monitoring, DrawNetwork clears the cells
// itself.
void CLadderDebugCanvas::OnTimer(wxTimerEvent&) { Refresh(false); }

void CLadderDebugCanvas::OnScroll(wxScrollWinEvent& event) { HandleOnScroll(event); }

// ---- cursor

int CLadderDebugCanvas::HitTest(int x, int y, CRung** rung, CElement** element) {
    // Expects unscrolled ladder coordinates, so callers convert the mouse position first. Each
    // call also updates the position display, even when the hit is not used. Both out pointers may
    // be null, and the element comes back null unless the hit test set one.
    const HitResult r = LadderGeometry::HitTest(GetLadder(), x, y);
    ViewHost().ShowEditPosition(r.statusNumber, r.statusRow, r.statusColumn);
    if (rung)
        *rung = r.rung;
    if (element)
        *element = r.elementSet ? r.element : nullptr;
    return r.area;
}

CElement* CLadderDebugCanvas::GetCursorElement() {
    CladderInfo* block = GetBlock();
    return block ? block->GetCurrentElement() : nullptr;
}

void CLadderDebugCanvas::RefreshElement(CElement* element) {
    if (element)
        RefreshElementCell(*this, *element);
}

void CLadderDebugCanvas::SetCursorElement(CElement* element, bool alignTop) {
    CladderInfo* block = GetBlock();
    if (!block)
        return;
    CElement* old = block->GetCurrentElement();
    // The old element is deselected before the new one is selected. With the steps swapped,
    // clicking the current element again would leave it unselected.
    if (old) {
        old->SetSelected(false);
        RefreshElement(old);
    }
    // The outgoing element is kept for RestorePreviousCursor. Passing a null element clears the
    // cursor and still records the old one.
    block->SetPreviousElement(old);
    block->SetCurrentElement(element);
    if (element) {
        element->SetSelected(true);
        RefreshElement(element);
        EnsureElementVisible(element, alignTop);
    }
}

void CLadderDebugCanvas::DropCursor() {
    // Without this test, a second drop would overwrite the remembered previous element with null.
    if (GetCursorElement())
        SetCursorElement(nullptr, false);
}

void CLadderDebugCanvas::RestorePreviousCursor() {
    CladderInfo* block = GetBlock();
    CLadder* ladder = GetLadder();
    if (!block || !ladder)
        return;
    CElement* previous = block->GetPreviousElement();
    // The remembered pointer may be stale after an edit of the ladder, so it is looked up there
    // before it is dereferenced. Nothing is redrawn here; the periodic refresh shows the result.
    if (previous && ladder->ContainsElement(previous)) {
        block->SetCurrentElement(previous);
        previous->SetSelected(true);
    }
}

void CLadderDebugCanvas::ShowElementAt(int x, int y, CElement* element) {
    // The position is in scroll units, not pixels. Unlike SetCursorElement, this leaves the
    // previous element alone and does not adjust the scroll position to the element.
    Scroll(x, y);
    CladderInfo* block = GetBlock();
    if (!block)
        return;
    if (CElement* old = block->GetCurrentElement())
        old->SetSelected(false);
    block->SetCurrentElement(element);
    if (element) {
        element->SetSelected(true);
        RefreshElement(element);
    }
}

void CLadderDebugCanvas::ClearNetworkSelection(bool redraw) {
    CladderInfo* block = GetBlock();
    if (!block)
        return;
    int w = 0, h = 0;
    GetClientSize(&w, &h);
    // The flag on each rung and the block's list describe the same selection, so both are cleared
    // together. With redraw false the caller has to see to the repaint.
    for (CRung* rung : block->Selection()) {
        rung->SetSelected(false);
        if (redraw) {
            const CRow* first = rung->GetFirstRow();
            const CRow* last = rung->GetLastRow();
            if (first && last) {
                // Rows are in ladder coordinates and RefreshRect wants client ones. The height
                // spans first to last row: rows at 100 and 220, the last 60 high, give 220 + 60 -
                // 100 = 180.
                const wxPoint p = CalcScrolledPosition(wxPoint(0, first->GetY()));
                RefreshRect(wxRect(0, p.y, w, last->GetY() + last->GetHeight() - first->GetY()), true);
            }
        }
    }
    block->Selection().clear();
}

void CLadderDebugCanvas::EnsureElementVisible(CElement* element, bool alignTop) {
    if (!element)
        return;
    const ScrollView v = ScrollViewOf(*this);
    int x = 0, y = 0;
    // A false result means no scrolling is needed; otherwise x and y receive the new view start in
    // scroll units.
    if (!ScrollStartShowing(v, *element, &x, &y))
        return;
    // Applies only when the element ends below the view. With 10 pixels per unit, a view from 0 to
    // 400 and an element at 500 that is 60 high, 560 exceeds 400 and y becomes 50, putting the row
    // at the top. The test on unitY also guards the division.
    if (alignTop && v.unitY > 0 && element->GetRowTop() + element->GetHeight() > (v.startY * v.unitY + v.clientHeight))
        y = element->GetRowTop() / v.unitY;
    Scroll(x, y);
}

void CLadderDebugCanvas::EnsureRectVisible(const wxRect& rect) { ScrollCanvasToRect(*this, rect); }

void CLadderDebugCanvas::Notify(int code) {
    CladderInfo* block = GetBlock();
    if (!block)
        return;
    switch (code) {
        case 1:
            Refresh(true);
            EnsureElementVisible(block->GetCurrentElement(), false);
            break;
        case 2: UpdateScrollbars(true); break;
        case 3:
            // Clears selection and cursor without a repaint and without recording a previous
            // element. Code 4 goes through SetCursorElement instead, so code 13 can bring that
            // cursor back.
            ClearNetworkSelection(false);
            if (CElement* e = block->GetCurrentElement())
                e->SetSelected(false);
            block->SetCurrentElement(nullptr);
            break;
        case 4: SetCursorElement(nullptr, false); break;
        case 7:
            if (kit_)
                kit_->ApplySettings();
            break;
        case 8:
            // The show options are reloaded before the layout is marked stale, so the next paint
            // measures with the new ones.
            if (kit_)
                kit_->LoadShowOptions();
            needsLayout_ = true;
            Refresh(true);
            EnsureElementVisible(block->GetCurrentElement(), false);
            break;
        case 9:
            needsLayout_ = true;
            Refresh(true);
            EnsureElementVisible(block->GetCurrentElement(), false);
            break;
        case 10: Refresh(false); break;
        case 13: RestorePreviousCursor(); break;
        default: break;
    }
}

// ---- mouse and keys

void CLadderDebugCanvas::OnMouseDown(wxMouseEvent& event) {
    // Skipped so that default processing of the press continues alongside the cursor handling.
    event.Skip();
    CladderInfo* block = GetBlock();
    if (!block)
        return;
    SetFocus();
    const wxPoint p = CalcUnscrolledPosition(event.GetPosition());
    CRung* rung = nullptr;
    CElement* element = nullptr;
    const int code = HitTest(p.x, p.y, &rung, &element);
    const bool anySelected = !block->Selection().empty();
    if (code == HitArea::kCell && element) {
        SetCursorElement(element, false);
        block->SetSelectionAnchor(nullptr);
        ClearNetworkSelection(true);
    } else if (code == HitArea::kSymbolBand && rung) {
        const int band = rung->GetSymbolTabHeight();
        EnsureRectVisible(wxRect(0, rung->GetY() + rung->GetHeight() - band, kNumberColumnWidth, band));
        DropCursor();
        if (anySelected) {
            ClearNetworkSelection(true);
            Refresh();
        }
    } else if (code == HitArea::kComment) {
        DropCursor();
        if (anySelected) {
            ClearNetworkSelection(true);
            Refresh();
        }
    } else {
        // A press in any other area drops the cursor but leaves selected networks selected.
        DropCursor();
    }
}

void CLadderDebugCanvas::OnLeftDClick(wxMouseEvent& event) {
    CladderInfo* block = GetBlock();
    if (!block || !GetLadder())
        return;
    const wxPoint p = CalcUnscrolledPosition(event.GetPosition());
    CRung* rung = nullptr;
    CElement* element = nullptr;
    const int code = HitTest(p.x, p.y, &rung, &element);
    if (code == HitArea::kCell && element) {
        // The highlight belongs to the element, so it stays when the cursor moves on. The refresh
        // below redraws the cursor element, which the first press of the double click has normally
        // placed here.
        element->ToggleHighlight();
        EnsureElementVisible(element, false);
    } else {
        DropCursor();
    }
    if (code == HitArea::kCell || code == HitArea::kNumberBesideRows)
        RefreshElement(GetCursorElement());
}

void CLadderDebugCanvas::OnKeyDown(wxKeyEvent& event) {
    CladderInfo* block = GetBlock();
    if (!block)
        return;
    const int key = event.GetKeyCode();
    if (key != WXK_LEFT && key != WXK_RIGHT && key != WXK_UP && key != WXK_DOWN)
        return;  // read-only: every other key is consumed
    // The anchor and selection go before the move, even if the cursor then has nowhere to go.
    block->SetSelectionAnchor(nullptr);
    ClearNetworkSelection(true);
    MoveCursor(event);
}

void CLadderDebugCanvas::MoveCursor(wxKeyEvent& event) {
    CLadder* ladder = GetLadder();
    if (!ladder) {
        event.Skip();
        return;
    }
    CElement* current = GetCursorElement();
    // Without a cursor there is no starting point, so arrow keys have no effect until a cell is
    // clicked.
    if (!current || !current->GetRow())
        return;
    CRow* row = current->GetRow();
    CElement* target = nullptr;
    switch (event.GetKeyCode()) {
        case WXK_LEFT: target = row->GetPrevElement(current); break;
        case WXK_RIGHT: target = row->GetNextElement(current); break;
        case WXK_UP: target = ladder->GetElementAbove(current); break;
        case WXK_DOWN: {
            target = ladder->GetElementBelow(current);
            CElement* probe = target;
            // Walks past the continuation cells of a tall box. If the two cells below the cursor
            // are continuations and the third is not, the third becomes the target.
            while (probe && IsContinuationCellKind(probe->GetKind()))
                probe = ladder->GetElementBelow(probe);
            if (probe)
                target = probe;
            else if (target)
                target = current;  // only continuation cells below: stay on the box
            break;
        }
    }
    if (target)
        SetCursorElement(LadderGeometry::ResolveBoxCell(target), false);
    else
        event.Skip();
}

// ---- popup and writes

wxMenu* CLadderDebugCanvas::BuildPopupMenu(int code) {
    CElement* element = GetCursorElement();
    // Only a cell hit with a cursor present yields a menu. Building also fills the model that
    // RunOperandCommand later searches by id, so the menu must be built before its commands can
    // run.
    if (code != HitArea::kCell || !element)
        return nullptr;
    std::vector<const CElementParam*> operands(element->Params().begin(), element->Params().end());
    return ToMenu(menuModel_.Build(operands));
}

void CLadderDebugCanvas::OnContextMenu(wxContextMenuEvent& event) {
    wxPoint client = ScreenToClient(event.GetPosition());
    // A menu opened from the keyboard carries no position, so the client area's top left corner is
    // used for both the hit test and the popup.
    if (event.GetPosition() == wxDefaultPosition)
        client = wxPoint(0, 0);
    const wxPoint p = CalcUnscrolledPosition(client);
    CRung* rung = nullptr;
    CElement* element = nullptr;
    int code = HitTest(p.x, p.y, &rung, &element);
    // A selected network overrides the cell hit, and BuildPopupMenu returns null for that code, so
    // no menu appears over it.
    if (rung && rung->IsSelected())
        code = HitArea::kSelectedNetwork;
    wxMenu* menu = BuildPopupMenu(code);
    if (!menu)
        return;
    PopupMenu(menu, client);
    // PopupMenu returns after the menu has closed, so it can be deleted here; its submenus go with
    // it.
    delete menu;
}

void CLadderDebugCanvas::OnOperandCommand(wxCommandEvent& event) { RunOperandCommand(event.GetId()); }

OperandWriteResult CLadderDebugCanvas::RunOperandCommand(int id) {
    // A write never goes out inside another command's wait for the link (one picked from a menu
    // opened before that command began): refused, as the main window's commands are meanwhile.
    if (IsWindowCommandWaiting()) {
        wxBell();
        return OperandWriteResult::kNothing;
    }
    const OperandActionEntry entry = menuModel_.Entry(id);
    CRS232* link = host_.GetLink();
    // An id the model has no operand for, or a host without a link, ends here before anything is
    // sent.
    if (!entry.operand || !link)
        return OperandWriteResult::kNothing;
    // The canvas is passed in as the command's partner, so prompts and controller checks come back
    // through AskValue and CheckControllerType.
    OperandWriteCommand command(*link, *this, host_.GetCpuType());
    int code = 0;
    const OperandWriteResult result = command.Run(entry, &code);
    // Only these two results are reported to the user; the others are just returned to the caller.
    if (result == OperandWriteResult::kFailed || result == OperandWriteResult::kPulseLeftInverted)
        link->Output().ReportError(OperandWriteCommand::ErrorText(result, code));
    return result;
}

bool CLadderDebugCanvas::AskValue(const CElementParam& operand, uint32_t* value) {
    CInputValDlg dialog(this, wxID_ANY, wxString::FromUTF8("数字输入"));
    // The operand is set before the dialog is shown, so its types and range text are ready. On
    // cancel the caller's value is left untouched.
    dialog.SetOperand(&operand);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    *value = dialog.GetValue();
    return true;
}

bool CLadderDebugCanvas::CheckControllerType() { return host_.CheckControllerType(); }
