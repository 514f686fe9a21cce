// Cell measuring and painting, comment boxes and symbol bands.
#include "ladderview/element_drawing.h"

#include "base/text.h"
#include "ladderview/elem_draw_util.h"
#include "model/comment_box.h"
#include "model/element.h"
#include "model/instruction_table.h"
#include "model/ladder_doc.h"
#include "model/ladder_settings.h"
#include "model/ladder_symbol_tab.h"
#include "model/model_services.h"
#include "model/operand_values.h"
#include "model/project_host.h"
#include "model/rung.h"
#include "model/symbol_tab_mrg.h"
#include "model/text_metrics.h"

#include <algorithm>

namespace {

// Measures and paints ladder cells, network comment boxes and symbol tables on a painter, with
// colours, pens and symbol shapes from the drawing kit. MeasureElementWidth runs over the cells
// before layout; DrawElement then paints a cell in layers: links and junction node, symbol,
// operands with live values, symbol name and, last, the editor's marks. Both can change the model,
// because a text or symbol that needs more room widens its column or its row's symbol band. The
// cell helpers share one painter, so they put the text colour back after use and leave the pen at
// none for the next one.
constexpr int kWireLevel = 25;  // the wire runs 25 pixels below the cell top
constexpr int kTallestCell = 1 << 16;  // no cell, however many rows its box spans, reaches this

bool IsContact(int kind) { return kind >= ElementKind::FIRST_CONTACT && kind <= ElementKind::NOT; }
// Compare contacts fill the upper end of the contact range, above NOT. They are kept apart from
// IsContact because they have a minimum width, two operands side by side and no symbol name.
bool IsCompare(int kind) { return kind >= ElementKind::FIRST_COMPARE && kind <= ElementKind::LAST_CONTACT; }
bool IsCoil(int kind) { return kind >= ElementKind::FIRST_COIL && kind <= ElementKind::LAST_COIL; }
bool IsBox(int kind) { return kind >= ElementKind::FIRST_BOX && kind <= ElementKind::LAST_BOX; }

// Widens and never narrows, so the cells of one column can call it in turn and the widest demand
// wins.
void GrowColumn(CElement& e, int width) {
    if (e.GetColumnWidth() < width) e.SetColumnWidth(width);
}

// The symbol of the user tables whose address is the element's first operand, or null.
const CSymbol* FirstOperandSymbol(const CElement& e) {
    // An element without operands, a project without a document and a document without symbol
    // tables all give null, so callers need a single test.
    if (e.GetParamCount() == 0) return nullptr;
    const CLadderDoc* doc = ProjectHost().GetDocument();
    const CSymbolTabMrg* symbols = doc ? doc->GetSymbolTabMrg() : nullptr;
    if (symbols == nullptr) return nullptr;
    const CElementParam* p = e.GetParam(0);
    return p ? symbols->FindSymbol(p->GetText()) : nullptr;
}

// Grows the row's symbol band and the column so that the name fits; true when both already did.
bool FitSymbolName(CElement& e, IPainter& dc, const wxString& name, int* tw, int* th) {
    // The extent depends on the painter's current font, so the font used for painting must be set
    // before measuring.
    dc.GetTextExtent(name, tw, th);
    bool fits = true;
    if (CRow* row = e.GetRow()) {
        if (row->GetSymbolBandHeight() < *th) {
            row->SetSymbolBandHeight(*th);
            fits = false;
        }
    }
    // Six pixels are added as a margin: a name 80 pixels wide in a 50-pixel cell asks for a column
    // of 86.
    if (e.GetWidth() < *tw + 6) {
        e.SetColumnWidth(*tw + 6);
        fits = false;
    }
    return fits;
}

// Run for its side effects on band and column; the extent is not needed until DrawSymbolName
// measures again.
void MeasureSymbolName(CElement& e, IPainter& dc) {
    if (const CSymbol* s = FirstOperandSymbol(e)) {
        int tw = 0, th = 0;
        FitSymbolName(e, dc, s->GetSymbol(), &tw, &th);
    }
}

// Asks about the net on the cell's left side, where the vertical links stand; a cell outside a
// rung counts as not energised.
bool NetEnergised(const CElement& e) {
    const CRung* rung = e.GetRung();
    return rung != nullptr && rung->IsNetEnergised(e.GetLeftNetId());
}

// Each link is three one-pixel lines side by side at x, x + 1 and x + 2, each with its own pen. On
// screen the links stop around the 3 by 3 junction node at y + 25 to y + 27; in plain mode no node
// is painted, so the two ends overlap there and close the gap.
void DrawLinks(const CElement& e, IPainter& dc, const CElemDrawUtil& kit, bool plain) {
    const int links = e.GetLinkFlags();
    const int x = e.GetColumnX();
    const int y = e.GetCellTop();
    const int rowTop = e.GetRowTop();
    const bool powered = kit.monitoring && NetEnergised(e);
    const RsPen* pens = powered ? kit.poweredLinkPens : kit.linkPens;
    if (links & LinkFlag::UP) {
        // The upper link starts at the row top, not the cell top, so it also crosses the symbol
        // band above the cell.
        const int end = y + (plain ? 27 : kWireLevel);
        for (int i = 0; i < 3; ++i) {
            dc.SetPen(pens[i]);
            dc.DrawLine(x + i, rowTop, x + i, end);
        }
    }
    if (links & LinkFlag::DOWN) {
        const int start = y + (plain ? kWireLevel : 28);
        const int bottom = rowTop + e.GetHeight();
        for (int i = 0; i < 3; ++i) {
            dc.SetPen(pens[i]);
            dc.DrawLine(x + i, start, x + i, bottom);
        }
    }
    if (!plain) {
        const char* pattern = JunctionPattern(JunctionIndex(e));
        // An energised net alone is not enough for the node: the cell must also receive power,
        // otherwise the node keeps the normal pens while its links show power.
        const bool poweredNode = powered && e.GetPowerIn();
        const RsPen* node = poweredNode ? kit.poweredJunctionPens : kit.junctionPens;
        for (int i = 0; i < 9; ++i) {
            const int pen = pattern[i] - '0';
            // A '0' leaves the pixel as it is, so links or background show through.
            if (pen < 1 || pen > 3) continue;
            dc.SetPen(node[pen - 1]);
            // Pattern position i maps to column i % 3 and row i / 3: i = 5 lands on x + 2, y + 26.
            dc.DrawPoint(x + i % 3, y + kWireLevel + i / 3);
        }
    }
    dc.SetPen(RsPen::None());
}

RsColour OperandColour(const CElementParam& p, const CElemDrawUtil& kit) {
    // An error takes precedence over the constant colour, so a faulty constant still shows as an
    // error.
    if (p.HasError()) return kit.errorText;
    if (p.IsConstant()) return kit.constantText;
    return kit.plainText;
}

// Draws one operand text in its colour; returns its extent.
void DrawOperand(IPainter& dc, const CElemDrawUtil& kit, const CElementParam& p, int x, int y) {
    const RsColour old = dc.GetTextColour();
    dc.SetTextColour(OperandColour(p, kit));
    dc.DrawText(p.GetText(), x, y);
    dc.SetTextColour(old);
}

// Keeps FormatOperandValue from being asked about constants and operands in error.
bool ShowsLiveValue(const CElementParam& p) { return !p.IsConstant() && !p.HasError(); }

void DrawLiveValue(IPainter& dc, const CElemDrawUtil& kit, const wxString& value, int x, int y) {
    const RsColour old = dc.GetTextColour();
    dc.SetTextColour(kit.liveValueText);
    dc.DrawText(value, x, y);
    dc.SetTextColour(old);
}

// Contacts 20..28 and coils: the operand above the wire; bold and in the energised colour when
// the contact's bit or the coil's state is on while monitoring.
void DrawSingleOperands(CElement& e, IPainter& dc, const CElemDrawUtil& kit, int x, int y, int w, int h) {
    const int kind = e.GetKind();
    const bool contact = IsContact(kind);
    // The text of a contact follows its operand's bit, while DrawElement lights the contact's
    // symbol by the element state; the two are separate inputs. A coil uses its state for both.
    const bool on = kit.monitoring && (contact ? e.GetOperandBit() : e.GetState());
    for (int i = 0; i < e.GetParamCount(); ++i) {
        CElementParam* p = e.GetParam(i);
        if (p == nullptr) continue;
        RsFont font;
        const RsFont normal = kit.elementFont;
        if (on) {
            font = normal;
            font.bold = true;
            // The bold font must be set before the text is measured, or the wider bold text would
            // be centred by its normal width.
            dc.SetFont(font);
        }
        int tw = 0, t = 0;
        dc.GetTextExtent(p->GetText(), &tw, &t);
        // With w = 50 and a text 20 wide, a coil's text starts at x + 15 and a contact's at x +
        // 17.
        const int tx = x + (w - tw) / 2 + (contact ? 2 : 0);
        // Further operands of a coil stand below the wire, one line each.
        const int ty = i == 0 ? y + (h - t) / 2 - t - 1 : y + h / 2 + 4 + (i - 1) * t;
        if (on) {
            // The energised colour replaces the error and constant colours, so OperandColour is
            // not consulted here.
            const RsColour old = dc.GetTextColour();
            dc.SetTextColour(kit.liveOnText);
            dc.DrawText(p->GetText(), tx, ty);
            dc.SetTextColour(old);
            // Restores the kit's element font, not whatever the painter held before; callers are
            // expected to paint with that font.
            dc.SetFont(normal);
        } else {
            DrawOperand(dc, kit, *p, tx, ty);
        }
    }
}

void DrawCompareOperands(CElement& e, IPainter& dc, const CElemDrawUtil& kit, int x, int y, int w, int h) {
    // The cell is split into two halves and each operand is centred in its own; operands past the
    // second are not painted. With w = 120 and texts 30 wide they start at x + 15 and x + 75.
    for (int i = 0; i < e.GetParamCount() && i < 2; ++i) {
        CElementParam* p = e.GetParam(i);
        if (p == nullptr) continue;
        int tw = 0, t1 = 0;
        dc.GetTextExtent(p->GetText(), &tw, &t1);
        const int top = y + (h - t1) / 2 - t1 - 1;
        DrawOperand(dc, kit, *p, x + (w / 2 - tw) / 2 + i * (w / 2), top);
        if (kit.monitoring && ShowsLiveValue(*p)) {
            const wxString value = OperandValues().FormatOperandValue(*p);
            int vw = 0, t2 = 0;
            dc.GetTextExtent(value, &vw, &t2);
            // The value stands below the wire under its operand: with h = 50 and both texts 12
            // high, the operand is at y + 6 and the value at y + 34.
            DrawLiveValue(dc, kit, value, x + (w / 2 - vw) / 2 + i * (w / 2), y + (h - t1) / 2 + (h - t2) / 2 - 4);
        }
    }
}

void DrawSymbolName(CElement& e, IPainter& dc, const CElemDrawUtil& kit, int x, int w) {
    if (!kit.showSymbolNames) return;
    const CSymbol* s = FirstOperandSymbol(e);
    if (s == nullptr) return;
    int tw = 0, th = 0;
    // A name that does not fit yet widens the band or column; the next paint shows it.
    if (!FitSymbolName(e, dc, s->GetSymbol(), &tw, &th)) return;
    const RsColour old = dc.GetTextColour();
    dc.SetTextColour(kit.symbolText);
    // The name goes at the row top, inside the symbol band that FitSymbolName has made at least as
    // high as the text.
    dc.DrawText(s->GetSymbol(), x + (w - tw) / 2 + 1, e.GetRowTop());
    dc.SetTextColour(old);
}

// Marks enclose the full row height, symbol band included, rather than the symbol's box.
void DrawMarks(const CElement& e, IPainter& dc, const CElemDrawUtil& kit, int x, int w) {
    const int rowTop = e.GetRowTop();
    const int height = e.GetHeight();
    const RsPen frame = RsPen::Dotted(kit.system.windowText);
    if (e.IsDropTarget()) {
        // The corners lie inside the cell: with w = 50, l is x + 2 and r is x + 49. Each corner
        // gets a triangle with legs of six pixels.
        const int l = x + 2, t = rowTop + 1, r = l + (w - 3), b = t + (height - 2);
        dc.SetPen(RsPen::Solid(kit.system.windowText));
        dc.DrawPolygon({{l, t}, {l + 6, t}, {l, t + 6}});
        dc.DrawPolygon({{r, t}, {r - 6, t}, {r, t + 6}});
        dc.DrawPolygon({{l, b}, {l + 6, b}, {l, b - 6}});
        dc.DrawPolygon({{r, b}, {r - 6, b}, {r, b - 6}});
    }
    if (e.IsSelected() || e.IsDropTarget()) {
        const RsBrush old = dc.GetBrush();
        dc.SetPen(frame);
        // Without a transparent brush the rectangle would fill over the symbol and texts already
        // painted.
        dc.SetBrush(RsBrush::Transparent());
        dc.DrawRectangle(x + 2, rowTop + 1, w - 2, height - 1);
        dc.SetBrush(old);
    }
    dc.SetPen(RsPen::None());
}

}  // namespace

bool MeasureElementWidth(CElement& e, IPainter& dc, const CElemDrawUtil& kit) {
    // The minimum widths are read from the model's draw settings, not from kit.widths.
    const LadderDrawSettings& s = GetLadderDrawSettings();
    const int kind = e.GetKind();
    if (IsContact(kind)) {
        // A plain contact has no minimum width here; a symbol name is the one thing that widens
        // its column.
        if (kit.showSymbolNames) MeasureSymbolName(e, dc);
    } else if (IsCompare(kind)) {
        GrowColumn(e, s.compareWidth);
    } else if (IsCoil(kind) || e.IsMultiRow() || IsContinuationCellKind(kind)) {
        GrowColumn(e, s.coilWidth);
        if (kit.showSymbolNames) MeasureSymbolName(e, dc);
    } else if (IsBox(kind)) {
        GrowColumn(e, e.GetWidth());
    }
    return false;
}

// Builds the table index from independent bits. An unlinked, non-empty cell with a non-empty left
// neighbour gives 4 + 8 = 12, whose pattern 111333222 is three horizontal lines: a wire running
// through. An empty cell with both links and nothing on its left gives 3, pattern 132132132, three
// vertical lines.
int JunctionIndex(const CElement& e) {
    int index = e.GetLinkFlags() & LinkFlag::BOTH;
    if (e.GetKind() != ElementKind::EMPTY) index += 4;
    if (const CRow* row = e.GetRow()) {
        const CElement* left = row->GetPrevElement(&e);
        if (left != nullptr && left->GetKind() != ElementKind::EMPTY) index += 8;
    }
    return index;
}

const char* JunctionPattern(int index) {
    static const char* const kPatterns[16] = {
        "000000000", "000000000", "000000000", "132132132", "000000000", "111130132",
        "131133122", "131133132", "000000000", "111332132", "132332222", "132332132",
        "111333222", "111333132", "131333222", "131333132",
    };
    // An index outside the table yields the empty pattern, so DrawLinks can read nine characters
    // without a test.
    return index >= 0 && index < 16 ? kPatterns[index] : kPatterns[0];
}

void DrawElement(CElement& e, IPainter& dc, const CElemDrawUtil& kit, bool plain) {
    const int kind = e.GetKind();
    // Network items are handled before the row test and paint text alone. The text is centred in
    // the first 60 canvas pixels whatever the cell's column: 20 wide starts at x = 20.
    if (kind >= ElementKind::FIRST_NETWORK_ITEM && kind <= ElementKind::LAST_NETWORK_ITEM) {
        const wxString& text = e.GetHeaderText();
        if (!text.empty()) {
            int tw = 0, th = 0;
            dc.GetTextExtent(text, &tw, &th);
            dc.DrawText(text, (60 - tw) / 2, e.GetRowTop());
        }
        return;
    }
    if (e.GetRow() == nullptr) return;
    // Links go first, so that the symbol and its leads are painted over them, and before the clip
    // is set.
    DrawLinks(e, dc, kit, plain);
    // An operand too long for its column (hundreds of characters) stays inside the cell instead of
    // running over the neighbours and the network numbers; a box spanning rows keeps its height.
    struct CellClip {
        explicit CellClip(IPainter& p, const CElement& cell) : painter(p) {
            painter.SetClip(cell.GetColumnX(), cell.GetRowTop(), cell.GetWidth() + 1, kTallestCell);
        }
        ~CellClip() { painter.ResetClip(); }
        IPainter& painter;
    } clip(dc, e);

    const LadderDrawSettings& s = GetLadderDrawSettings();
    const int x = e.GetColumnX();
    const int y = e.GetCellTop();
    const bool live = kit.monitoring;
    if (kind == ElementKind::BOX_INPUT) {
        // A box input is a fixed stub of 8 by 50 pixels, independent of column width and never
        // shown as powered.
        kit.DrawWire(dc, x, y, 8, 50, false);
    } else if (kind == ElementKind::WIRE) {
        kit.DrawWire(dc, x, y, e.GetWidth(), e.GetBoxHeight(), live && e.GetState());
    } else if (IsContact(kind) || IsCompare(kind)) {
        // Must come before the width is read in the next line, so that the symbol is drawn at the
        // widened size.
        if (IsCompare(kind)) GrowColumn(e, s.compareWidth);
        const int w = e.GetWidth(), h = e.GetBoxHeight();
        // Left lead, symbol and right lead are lit separately by power in, state and power out, so
        // a contact that blocks shows a live left lead and a dark right one.
        kit.DrawContactLeftLead(dc, kind, x, y, w, h, live && e.GetPowerIn());
        kit.DrawContactSymbol(dc, kind, x, y, w, h, live && e.GetState());
        kit.DrawContactRightLead(dc, kind, x, y, w, h, live && e.GetPowerOut());
        if (IsCompare(kind)) {
            DrawCompareOperands(e, dc, kit, x, y, w, h);
        } else {
            DrawSingleOperands(e, dc, kit, x, y, w, h);
            DrawSymbolName(e, dc, kit, x, w);
        }
    } else if (IsCoil(kind)) {
        const int w = e.GetWidth(), h = e.GetBoxHeight();
        kit.DrawCoilLead(dc, kind, x, y, w, h, live && e.GetPowerIn());
        kit.DrawCoil(dc, kind, x, y, w, h, live && e.GetState());
        DrawSingleOperands(e, dc, kit, x, y, w, h);
        DrawSymbolName(e, dc, kit, x, w);
    } else if (e.IsMultiRow()) {
        if (s.coilWidth < s.boxWidth) GrowColumn(e, s.boxWidth);
        const int h = e.GetBoxHeight();
        // Three pixels stay free above and below the frame: h = 50 gives a frame 44 high at y + 3.
        kit.DrawBoxFrame(dc, kind, x, y + 3, s.coilWidth, h - 6, live && e.GetState());
        // CALL's subroutine operand is checked against the subroutines that exist now.
        int t0 = 0;
        for (int i = 0; i < e.GetParamCount(); ++i) {
            CElementParam* p = e.GetParam(i);
            if (p == nullptr) continue;
            if (kind == ElementKind::CALL) p->CheckCallTarget();
            int tw = 0, t = 0;
            dc.GetTextExtent(p->GetText(), &tw, &t);
            if (i == 0) t0 = t;
            // The first operand is centred on the wire level and each further one stands 50 - t0
            // lower: with t0 = 12 the tops are y + 19, y + 57 and y + 95.
            const int top = y + kWireLevel - t0 / 2 + i * (50 - t0);
            DrawOperand(dc, kit, *p, x + s.coilWidth / 2 - tw / 2, top);
            if (live && ShowsLiveValue(*p)) {
                const wxString value = OperandValues().FormatOperandValue(*p);
                int vw = 0, vh = 0;
                dc.GetTextExtent(value, &vw, &vh);
                DrawLiveValue(dc, kit, value, x + s.coilWidth / 2 - vw / 2, top + t + 2);
            }
        }
    } else if (IsBox(kind)) {
        if (e.GetWidth() < s.boxWidth) GrowColumn(e, s.boxWidth);
        const int w = e.GetWidth(), h = e.GetBoxHeight();
        kit.DrawBox(dc, kind, x, y + 3, w, h - 6, live && e.GetState());
        int t0 = 0;
        for (int i = 0; i < e.GetParamCount(); ++i) {
            CElementParam* p = e.GetParam(i);
            if (p == nullptr) continue;
            // Done before DrawOperand and ShowsLiveValue read the error flag, so both see the
            // outcome of the check in this paint.
            if (kind == ElementKind::CALL) p->CheckCallTarget();
            int tw = 0, t = 0;
            dc.GetTextExtent(p->GetText(), &tw, &t);
            if (i == 0) t0 = t;
            // Operands stand side by side, half the configured box width apart: with a box width
            // of 140 they start at x + 12 and x + 82, even when the column is wider.
            const int tx = x + 12 + i * (s.boxWidth / 2);
            // Operands share a line near the bottom of the box, their live values directly above:
            // h = 50 and t0 = 12 put the text at y + 34 and a value 12 high at y + 22.
            const int top = y + h - t0 - 4;
            DrawOperand(dc, kit, *p, tx, top);
            if (live && ShowsLiveValue(*p)) {
                const wxString value = OperandValues().FormatOperandValue(*p);
                int vw = 0, vh = 0;
                dc.GetTextExtent(value, &vw, &vh);
                DrawLiveValue(dc, kit, value, tx, top - vh);
            }
        }
    }
    // The width is read again because painting may have widened the column since.
    if (!plain) DrawMarks(e, dc, kit, x, e.GetWidth());
}

void DrawCommentBox(const CMultyTextFormat& box, IPainter& dc, const CElemDrawUtil& kit, bool selected) {
    // Returns before touching the painter, so hidden comments leave its brush and text colour
    // unchanged.
    if (!ProjectHost().ShowNetworkComment()) return;
    const SystemColours& sys = kit.system;
    const RsColour old = dc.GetTextColour();
    if (selected) {
        dc.SetBrush(RsBrush::Solid(sys.menuHighlight));
        dc.SetTextColour(RsColour(255, 255, 255));
    } else {
        dc.SetBrush(RsBrush::Solid(kit.commentBack));
        dc.SetTextColour(kit.commentText);
    }
    dc.SetPen(RsPen::Solid(kit.symbolTableGrid));
    dc.DrawRectangle(box.GetX(), box.GetY(), box.GetWidth(), box.GetHeight());
    dc.SetPen(RsPen::None());
    DrawLabelLeftCentred(dc, box.GetDisplayText(), box.GetX() + 5, box.GetY(), box.GetWidth(), box.GetHeight());
    dc.SetBrush(RsBrush::None());
    dc.SetTextColour(RsColour(0, 0, 0));
    (void)old;
}

// Paints a table 600 pixels wide with one header row and n entry rows; the columns are 100, 120
// and 380 wide. Frame and header come from the band's own count, the contents from the rung's
// symbol list looked up at paint time.
void DrawSymbolBand(const CLadderSymbolTab& band, IPainter& dc, const CElemDrawUtil& kit, int x) {
    const int n = band.GetEntryCount();
    if (!ProjectHost().ShowNetworkSymbolTable() || n == 0) return;
    const CRung* rung = band.GetNetwork();
    const int h = TextMetrics().GetLineHeight();
    const int x0 = x + 3;
    const int t = band.GetTop() + 5;
    const int rowStep = h + 3;
    // With h = 12 a row takes 15 pixels, so two entries end 45 below t, and the loop below draws n
    // + 2 = 4 horizontal lines.
    const int bottom = t + (n + 1) * rowStep;
    const RsColour white(255, 255, 255);

    // Header row.
    dc.SetPen(RsPen::None());
    dc.SetBrush(RsBrush::Solid(kit.symbolTableBack));
    dc.DrawRectangle(x0, t, 600, rowStep);
    dc.SetBrush(RsBrush::None());

    dc.SetPen(RsPen::Solid(kit.symbolTableGrid));
    for (int k = 0; k <= n + 1; ++k) dc.DrawLine(x0, t + k * rowStep, x0 + 600 + 1, t + k * rowStep);
    for (int cx : {x0, x0 + 100, x0 + 220, x0 + 600}) dc.DrawLine(cx, t, cx, bottom + 1);

    // A raised header: a white line inside its top edge, dark and white beside the inner lines.
    dc.SetPen(RsPen::Solid(white));
    dc.DrawLine(x0 + 1, t + 1, x0 + 600, t + 1);
    for (int cx : {x0 + 100, x0 + 220}) {
        dc.SetPen(RsPen::Solid(kit.system.buttonShadow));
        dc.DrawLine(cx - 1, t + 1, cx - 1, t + rowStep);
        dc.SetPen(RsPen::Solid(white));
        dc.DrawLine(cx + 1, t + 1, cx + 1, t + rowStep);
    }
    dc.SetPen(RsPen::None());

    dc.DrawText(U8("地址"), x0 + 5, t + 1);
    dc.DrawText(U8("符合"), x0 + 105, t + 1);
    dc.DrawText(U8("注释"), x0 + 225, t + 1);

    const CLadderDoc* doc = ProjectHost().GetDocument();
    const CSymbolTabMrg* symbols = doc ? doc->GetSymbolTabMrg() : nullptr;
    // Without a network the empty grid with its header stays on screen.
    if (rung == nullptr) return;
    const std::vector<wxString>& list = rung->GetSymbolList();
    // Bounded by both counts, since the band's entry count and the rung's list are separate
    // sources; grid rows past the list stay empty.
    for (int i = 0; i < n && i < static_cast<int>(list.size()); ++i) {
        const CSymbol* s = symbols ? symbols->FindSymbol(list[i]) : nullptr;
        // An address without a symbol leaves its row blank; later entries keep their places.
        if (s == nullptr) continue;
        // This is two pixels below the entry's upper grid line: with h = 12 the first entry row
        // starts at band top + 20 and its text at + 22.
        const int ty = band.GetTop() + h + 10 + i * rowStep;
        dc.DrawText(list[i], x0 + 5, ty);
        dc.SetTextColour(kit.symbolText);
        dc.DrawText(s->GetSymbol(), x0 + 105, ty);
        dc.SetTextColour(kit.commentText);
        dc.DrawText(s->GetComment(), x0 + 225, ty);
        // The address column uses the painter's current colour, so it must be black again before
        // the next row.
        dc.SetTextColour(RsColour(0, 0, 0));
    }
}
