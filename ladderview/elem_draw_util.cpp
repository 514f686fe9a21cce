// The drawing kit: settings, derived pens and colours, and the element symbol painters.
#include "ladderview/elem_draw_util.h"

#include "model/instruction_table.h"
#include "model/ladder_settings.h"

#include <algorithm>

namespace {

// Paints ladder elements (wires, contacts, coils, boxes) with three-stroke relief lines and keeps
// the pens and colours they need. Settings go in through StoreSettings; ApplySettings then derives
// pens and text colours from them and publishes the result to the shared ladder settings.
// DrawElementSymbol picks a painter by element kind, and the painters build their shapes from
// Relief and ReliefLines. Pens come from Pens(highlighted), while box outlines and relation signs
// stay in the normal pens. One kit pointer is shared through GetDrawKit and SetDrawKit.
CElemDrawUtil* g_kit = nullptr;

// Indexed by the COLOR_ID_ constants, so the order here must follow theirs.
const RsColour kDefaults[kKitColourCount] = {
    {0, 0, 0},     {0, 128, 0},   {0, 0, 0},     {128, 128, 255}, {0, 0, 0},
    {128, 128, 64}, {255, 0, 0},  {0, 128, 192}, {255, 128, 0},   {0, 128, 0},
    {255, 0, 255}, {0, 255, 0},   {255, 0, 0},
};

// Both limit tables are indexed by the width constants of the class and must keep the same order.
const int kWidthMin[CElemDrawUtil::WIDTH_COUNT] = {50, 120, 100, 140};
const int kWidthMax[CElemDrawUtil::WIDTH_COUNT] = {90, 170, 130, 200};

// Comparisons are the tail of the contact range, so each of them also passes the contact range
// tests below.
bool IsCompareContact(int kind) {
    return kind >= ElementKind::FIRST_COMPARE && kind <= ElementKind::LAST_CONTACT;
}

// Distance between the two contact bars, which the leads must stop at. NOT has no bars, so its gap
// is 0 and the leads run to the middle under the slash.
int ContactGap(int kind) {
    if (IsCompareContact(kind)) return 30;
    return kind == ElementKind::NOT ? 0 : 20;
}

// One stroke three times, shifted by 0, 1 and 2 steps of (dx, dy), light, middle, dark.
void Relief(IPainter& dc, const RsPen* pens, int x1, int y1, int x2, int y2, int dx, int dy) {
    for (int i = 0; i < 3; ++i) {
        dc.SetPen(pens[i]);
        dc.DrawLine(x1 + i * dx, y1 + i * dy, x2 + i * dx, y2 + i * dy);
    }
}

// Polyline form of Relief. Each pass shifts a fresh copy of the original points, so the offsets
// are 0, 1 and 2 steps and do not add up.
void ReliefLines(IPainter& dc, const RsPen* pens, const std::vector<RsPoint>& points, int dx, int dy) {
    for (int i = 0; i < 3; ++i) {
        std::vector<RsPoint> shifted = points;
        for (RsPoint& p : shifted) {
            p.x += i * dx;
            p.y += i * dy;
        }
        dc.SetPen(pens[i]);
        dc.DrawLines(shifted);
    }
}

}  // namespace

// An index outside the table gives a default-constructed colour instead of reading past the end.
RsColour DefaultCategoryColour(int category) {
    if (category < 0 || category >= kKitColourCount) return RsColour();
    return kDefaults[category];
}

// Returns null until SetDrawKit has been called. The setter stores the bare pointer and neither
// deletes the previous kit nor takes ownership.
CElemDrawUtil* GetDrawKit() { return g_kit; }
void SetDrawKit(CElemDrawUtil* kit) { g_kit = kit; }

RsColour ShadeColour(const RsColour& colour, int percent) {
    if (percent == 100) return colour;
    percent = std::clamp(percent, 0, 200);
    const double f = (percent - 100) / 100.0;
    const double t = percent <= 100 ? 0.0 : 255.0;
    const double k = percent <= 100 ? 1.0 + f : 1.0 - f;
    auto channel = [&](int c) {
        const double v = t + (c - t) * k;
        return static_cast<int>(std::clamp(v, 0.0, 255.0));
    };
    return RsColour(channel(colour.red), channel(colour.green), channel(colour.blue));
}

int CElemDrawUtil::WidthMin(int index) {
    return index >= 0 && index < WIDTH_COUNT ? kWidthMin[index] : 0;
}

int CElemDrawUtil::WidthMax(int index) {
    return index >= 0 && index < WIDTH_COUNT ? kWidthMax[index] : 0;
}

// The default colours must be in place before RefreshSystemColours, because that call ends in
// ApplySettings, which reads them and publishes them. Constructing a kit therefore already changes
// the shared ladder settings.
CElemDrawUtil::CElemDrawUtil() {
    for (int i = 0; i < kKitColourCount; ++i) colours[i] = kDefaults[i];
    symbolTableGrid = RsColour(128, 128, 128);
    RefreshSystemColours(system);
    LoadShowOptions();
    elementFont = RsFont{9, FontFamily::Default, false};
}

// Copies the values only. Pens and text colours keep their old state until ApplySettings runs, and
// showSymbolNames until LoadShowOptions runs.
void CElemDrawUtil::StoreSettings(const LadderDrawSettings& settings) {
    for (int i = 0; i < kKitColourCount; ++i) colours[i] = RsColour::FromBgr(settings.colours[i]);
    widths[CONTACT_WIDTH] = settings.contactWidth;
    widths[COMP_CONTACT_WIDTH] = settings.compareWidth;
    widths[COIL_WIDTH] = settings.coilWidth;
    widths[BOX_WIDTH] = settings.boxWidth;
    showSymbol = settings.showSymbol;
}

// The parameter hides the member array colours, so the category colours cannot be reached by that
// name here. ApplySettings comes last because it copies normalPens and system.window into the
// derived state.
void CElemDrawUtil::RefreshSystemColours(const SystemColours& colours) {
    system = colours;
    faceLight = ShadeColour(system.buttonFace, 120);
    faceLightPen = RsPen::Solid(faceLight);
    faceLightBrush = RsBrush::Solid(faceLight);
    commentBack = system.buttonFace;
    symbolTableBack = system.buttonFace;
    normalPens[0] = RsPen::Solid(system.buttonHighlight);
    normalPens[1] = RsPen::Solid(system.windowText);
    normalPens[2] = RsPen::Solid(system.buttonShadow);
    ApplySettings();
}

void CElemDrawUtil::ApplySettings() {
    symbolText = colours[COLOR_ID_Symbols];
    plainText = RsColour(0, 0, 0);
    commentText = colours[COLOR_ID_PouComment];
    // The powered relief is made from a single colour: two lighter shades and one darker.
    const RsColour flow = colours[COLOR_ID_Flow_Debug];
    highlightPens[0] = RsPen::Solid(ShadeColour(flow, 160));
    highlightPens[1] = RsPen::Solid(ShadeColour(flow, 120));
    highlightPens[2] = RsPen::Solid(ShadeColour(flow, 60));
    errorText = colours[COLOR_ID_Error];
    liveValueText = colours[COLOR_ID_Value_Debug];
    liveOnText = colours[COLOR_ID_OnText_Debug];
    constantText = colours[COLOR_ID_ConstData];
    for (RsColour& b : backgrounds) b = system.window;

    // Links continue the relief of the wires: light, middle, dark from left to right; the node
    // pattern numbers them 1 (light), 3 (middle) and 2 (dark).
    for (int i = 0; i < 3; ++i) {
        linkPens[i] = normalPens[i];
        poweredLinkPens[i] = highlightPens[i];
    }
    junctionPens[0] = normalPens[0];
    junctionPens[1] = normalPens[2];
    junctionPens[2] = normalPens[1];
    poweredJunctionPens[0] = highlightPens[0];
    poweredJunctionPens[1] = highlightPens[2];
    poweredJunctionPens[2] = highlightPens[1];

    // Starts from the currently published settings so that fields the kit does not hold survive
    // the write back.
    LadderDrawSettings published = GetLadderDrawSettings();
    published.contactWidth = widths[CONTACT_WIDTH];
    published.compareWidth = widths[COMP_CONTACT_WIDTH];
    published.coilWidth = widths[COIL_WIDTH];
    published.boxWidth = widths[BOX_WIDTH];
    for (int i = 0; i < kKitColourCount; ++i) published.colours[i] = colours[i].ToBgr();
    published.showSymbol = showSymbol;
    SetLadderDrawSettings(published);
}

void CElemDrawUtil::LoadShowOptions() { showSymbolNames = showSymbol; }

// ---- painters ------------------------------------------------------------------------------

bool CElemDrawUtil::DrawElementSymbol(IPainter& dc, int kind, int x, int y, int w, int h,
                                      bool highlighted) const {
    // The range tests rely on the ordering of the ElementKind constants. A kind that matches no
    // branch draws nothing.
    if (kind == ElementKind::WIRE)
        DrawWire(dc, x, y, w, h, highlighted);
    else if (kind >= ElementKind::FIRST_CONTACT && kind <= ElementKind::LAST_CONTACT)
        DrawContact(dc, kind, x, y, w, h, highlighted);
    else if (kind >= ElementKind::FIRST_COIL && kind <= ElementKind::LAST_COIL)
        DrawCoilElement(dc, kind, x, y, w, h, highlighted);
    else if ((kind >= ElementKind::FIRST_BOX && kind <= ElementKind::LAST_BOX) || IsSubroutineCallKind(kind))
        DrawBox(dc, kind, x, y, w, h, highlighted);
    return false;
}

void CElemDrawUtil::DrawWire(IPainter& dc, int x, int y, int w, int h, bool highlighted) const {
    const int cy = y + h / 2;
    // With x = 0, y = 0, w = 60 and h = 40 the strokes run from 3 to 60 at heights 20, 21 and 22.
    // The first three pixels of the cell stay free.
    Relief(dc, Pens(highlighted), x + 3, cy, x + w, cy, 0, 1);
    dc.SetPen(RsPen::None());
}

void CElemDrawUtil::DrawContact(IPainter& dc, int kind, int x, int y, int w, int h, bool highlighted) const {
    DrawContactLeftLead(dc, kind, x, y, w, h, highlighted);
    DrawContactRightLead(dc, kind, x, y, w, h, highlighted);
    DrawContactSymbol(dc, kind, x, y, w, h, highlighted);
}

void CElemDrawUtil::DrawContactLeftLead(IPainter& dc, int kind, int x, int y, int w, int h,
                                        bool highlighted) const {
    const int cx = x + w / 2, cy = y + h / 2, g = ContactGap(kind);
    // For a plain contact 60 wide, the middle is 30 and the gap 20, so this lead runs from 3 to
    // 20, where the left bar begins.
    Relief(dc, Pens(highlighted), x + 3, cy, cx - g / 2, cy, 0, 1);
    dc.SetPen(RsPen::None());
}

void CElemDrawUtil::DrawContactRightLead(IPainter& dc, int kind, int x, int y, int w, int h,
                                         bool highlighted) const {
    const int cx = x + w / 2, cy = y + h / 2, g = ContactGap(kind);
    // The extra 2 skips the relief of the right bar: in a 60 wide plain contact its strokes lie at
    // 40, 41 and 42, and the lead starts at 42.
    Relief(dc, Pens(highlighted), cx + g / 2 + 2, cy, x + w, cy, 0, 1);
    dc.SetPen(RsPen::None());
}

void CElemDrawUtil::DrawContactSymbol(IPainter& dc, int kind, int x, int y, int w, int h,
                                      bool highlighted) const {
    // This painter can be called without DrawElementSymbol, so it checks the range itself.
    if (kind < ElementKind::FIRST_CONTACT || kind > ElementKind::LAST_CONTACT) return;
    const RsPen* pens = Pens(highlighted);
    const int cx = x + w / 2, cy = y + h / 2;
    const bool compare = IsCompareContact(kind);
    if (kind != ElementKind::NOT) {
        // Must match ContactGap, or the leads would no longer meet the bars.
        const int g = compare ? 30 : 20;
        Relief(dc, pens, cx - g / 2, cy - 8, cx - g / 2, cy + 8, 1, 0);
        Relief(dc, pens, cx + g / 2, cy - 8, cx + g / 2, cy + 8, 1, 0);
    }
    switch (kind) {
    case ElementKind::CONTACT_NC:
    case ElementKind::NOT:
        Relief(dc, pens, cx - 15, cy + 6, cx + 17, cy - 8, 0, 1);
        break;
    case ElementKind::CONTACT_NO_I:
        Relief(dc, pens, cx - 1, cy - 5, cx - 1, cy + 6, 1, 0);
        break;
    case ElementKind::CONTACT_NC_I:
        Relief(dc, pens, cx - 15, cy + 6, cx + 17, cy - 8, 0, 1);
        Relief(dc, pens, cx - 1, cy - 5, cx - 1, cy + 6, 1, 0);
        break;
    case ElementKind::CONTACT_P:
        // A step that rises from left to right; CONTACT_N mirrors it. The shift is diagonal
        // because the shape has both horizontal and vertical parts, and a shift along one axis
        // would lay one of them over itself.
        ReliefLines(dc, pens, {{cx - 4, cy + 6}, {cx, cy + 6}, {cx, cy - 8}, {cx + 4, cy - 8}}, 1, 1);
        break;
    case ElementKind::CONTACT_N:
        ReliefLines(dc, pens, {{cx + 4, cy + 6}, {cx, cy + 6}, {cx, cy - 8}, {cx - 4, cy - 8}}, 1, 1);
        break;
    case ElementKind::EU:
        // DrawMarkText adds 9 to the right, so -6 leaves the letter 3 pixels right of centre.
        DrawMarkText(dc, "P", x - 6, y, w, h);
        break;
    case ElementKind::ED:
        DrawMarkText(dc, "N", x - 6, y, w, h);
        break;
    default:
        break;
    }
    if (compare) {
        DrawRelationSign(dc, kind, cx, cy);
        // Tested from the highest threshold down, so the first match wins. This needs the
        // comparison groups to rise in the order B, I, D, R, S.
        const char* letter = kind >= ElementKind::CMP_EQ_S   ? "S"
                             : kind >= ElementKind::CMP_EQ_R ? "R"
                             : kind >= ElementKind::CMP_EQ_D ? "D"
                             : kind >= ElementKind::CMP_EQ_W ? "I"
                                                             : "B";
        DrawMarkText(dc, letter, x, y, w, h);
    }
    dc.SetPen(RsPen::None());
}

void CElemDrawUtil::DrawRelationSign(IPainter& dc, int kind, int cx, int cy) const {
    const RsPen* pens = normalPens;
    const int sx = cx - 4;
    auto equals = [&] {
        Relief(dc, pens, sx - 5, cy - 4, sx + 6, cy - 4, 0, 1);
        Relief(dc, pens, sx - 5, cy + 3, sx + 6, cy + 3, 0, 1);
    };
    // Each operand type has six relations in the same order, so the remainder gives the relation:
    // offset 8 from FIRST_COMPARE leaves 2, which is >=.
    switch ((kind - ElementKind::FIRST_COMPARE) % 6) {
    case 0:  // =
        equals();
        break;
    case 1:  // <>
        equals();
        Relief(dc, pens, sx - 5, cy + 6, sx + 6, cy - 8, 0, 1);
        break;
    case 2:  // >=
    case 4: {  // >
        const int sy = cy - 3;
        Relief(dc, pens, sx + 5, sy, sx - 5, sy - 5, 0, 1);
        Relief(dc, pens, sx + 5, sy, sx - 5, sy + 5, 0, 1);
        if ((kind - ElementKind::FIRST_COMPARE) % 6 == 2) Relief(dc, pens, sx + 5, sy + 8, sx - 5, sy + 8, 0, 1);
        break;
    }
    default: {  // 3 <=, 5 <
        const int sy = cy;
        Relief(dc, pens, sx - 5, sy, sx + 5, sy - 5, 0, 1);
        Relief(dc, pens, sx - 5, sy, sx + 5, sy + 5, 0, 1);
        if ((kind - ElementKind::FIRST_COMPARE) % 6 == 3) Relief(dc, pens, sx + 5, sy + 8, sx - 5, sy + 8, 0, 1);
        break;
    }
    }
}

void CElemDrawUtil::DrawMarkText(IPainter& dc, const wxString& text, int x, int y, int w, int h) const {
    int tw = 0, th = 0;
    dc.GetTextExtent(text, &tw, &th);
    // The shift of 9 puts a comparison letter to the right of its relation sign. In a 60 wide cell
    // an 8 wide letter starts at 26 + 9 = 35, past the sign, which ends at 32, and before the bar
    // at 45.
    dc.DrawText(text, x + (w - tw) / 2 + 9, y + (h - th) / 2 + 1);
}

void CElemDrawUtil::DrawCoilElement(IPainter& dc, int kind, int x, int y, int w, int h, bool highlighted) const {
    DrawCoilLead(dc, kind, x, y, w, h, highlighted);
    DrawCoil(dc, kind, x, y, w, h, highlighted);
}

void CElemDrawUtil::DrawCoilLead(IPainter& dc, int kind, int x, int y, int w, int h, bool highlighted) const {
    int tw = 0, th = 0;
    dc.GetTextExtent(GetElementKindName(kind), &tw, &th);
    // Same formula as in DrawCoil, so the lead ends at the left arc. Both measure the name with
    // the painter's current font, which must not change between the two calls.
    const int l = (w - tw - 10) / 2;
    const int cy = y + h / 2;
    Relief(dc, Pens(highlighted), x + 3, cy, x + l, cy, 0, 1);
    dc.SetPen(RsPen::None());
}

void CElemDrawUtil::DrawCoil(IPainter& dc, int kind, int x, int y, int w, int h, bool highlighted) const {
    const wxString name = GetElementKindName(kind);
    int tw = 0, th = 0;
    dc.GetTextExtent(name, &tw, &th);
    const int l = (w - tw - 10) / 2;
    const int cy = y + h / 2;
    dc.DrawText(name, x + (w - tw) / 2, y + (h - th) / 2);
    const int t = cy - 8;
    // The arcs sit around the centred name. With w = 60 and a name 20 wide, l is 15, the name
    // covers 20 to 40, and the arcs start at 15 and 43, bulging 3 pixels outwards. Their height is
    // fixed at 16 and does not follow h.
    const int a = x + l;
    const int b = x + w - l - 2;
    const RsPen* pens = Pens(highlighted);
    ReliefLines(dc, pens,
                {{a, t}, {a - 1, t + 1}, {a - 2, t + 2}, {a - 2, t + 4}, {a - 3, t + 5},
                 {a - 3, t + 10}, {a - 2, t + 11}, {a - 2, t + 13}, {a - 1, t + 14}, {a + 1, t + 16}},
                1, 0);
    ReliefLines(dc, pens,
                {{b, t}, {b + 1, t + 1}, {b + 2, t + 2}, {b + 2, t + 4}, {b + 3, t + 5},
                 {b + 3, t + 10}, {b + 2, t + 11}, {b + 2, t + 13}, {b + 1, t + 14}, {b - 1, t + 16}},
                1, 0);
    dc.SetPen(RsPen::None());
}

void CElemDrawUtil::DrawBoxOutline(IPainter& dc, int x, int y, int w, int h) const {
    // Dark at the place, middle and light one and two pixels up and left.
    const int order[3] = {2, 1, 0};
    for (int i = 0; i < 3; ++i) {
        const int d = -i;
        dc.SetPen(normalPens[order[i]]);
        // The first point is repeated at the end to close the rectangle. The left edge lies 9
        // pixels in, which leaves room for the input stub.
        dc.DrawLines({{x + 9 + d, y + d}, {x + w - 3 + d, y + d}, {x + w - 3 + d, y + h + d},
                      {x + 9 + d, y + h + d}, {x + 9 + d, y + d}});
    }
}

void CElemDrawUtil::DrawBox(IPainter& dc, int kind, int x, int y, int w, int h, bool highlighted) const {
    DrawBoxOutline(dc, x, y, w, h);
    dc.DrawText(GetElementKindName(kind), x + 12, y);
    const int ly = y + h / 2;
    // Only this stub shows the highlighted state; it sits at half the box height.
    Relief(dc, Pens(highlighted), x + 3, ly, x + 8, ly, 0, 1);
    dc.SetPen(RsPen::None());
}

void CElemDrawUtil::DrawBoxFrame(IPainter& dc, int kind, int x, int y, int w, int h, bool highlighted) const {
    DrawBoxOutline(dc, x, y, w, h);
    const wxString name = GetElementKindName(kind);
    int tw = 0, th = 0;
    dc.GetTextExtent(name, &tw, &th);
    // Centres the name between the left edge at x + 9 and x + w: with w = 100 and a name 20 wide
    // it starts at 9 + 71 / 2 = 44.
    dc.DrawText(name, x + 9 + (w - 9 - tw) / 2, y);
    // Unlike DrawBox, the stub keeps a fixed distance from the top, so it stays put when the box
    // grows taller.
    const int ly = y + 22;
    Relief(dc, Pens(highlighted), x + 3, ly, x + 8, ly, 0, 1);
    dc.SetPen(RsPen::None());
}
