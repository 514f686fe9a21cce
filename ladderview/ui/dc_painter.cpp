// The wxDC painter.
#include "ladderview/ui/dc_painter.h"

#include "ladderview/elem_draw_util.h"

#include <wx/settings.h>

#include <map>
#include <tuple>

// Translates the ladder's own colours, pens, brushes and fonts into wxWidgets objects and forwards
// drawing calls to a wxDC. DcPainter holds the dc by reference, so the dc must outlive it. Brush
// and text colour are also kept in the painter's own form, so that a caller can read them, change
// them and put them back.
wxColour ToWxColour(const RsColour& c) { return wxColour(c.red, c.green, c.blue); }

// An invalid wxColour has no components to read and becomes black.
RsColour FromWxColour(const wxColour& c) {
    return c.IsOk() ? RsColour(c.Red(), c.Green(), c.Blue()) : RsColour();
}

wxFont ToWxFont(const RsFont& font) {
    // Fonts are built once per face: painting asks for the same two or three all the time.
    static std::map<std::tuple<int, int, bool>, wxFont> cache;
    // The key holds every field of RsFont; a new field that affects the face must join it, or
    // differing fonts would share one entry.
    const auto key = std::make_tuple(font.points, static_cast<int>(font.family), font.bold);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    wxFontFamily family = wxFONTFAMILY_DEFAULT;
    if (font.family == FontFamily::Modern) family = wxFONTFAMILY_MODERN;
    if (font.family == FontFamily::Roman) family = wxFONTFAMILY_ROMAN;
    wxFont f(font.points, family, wxFONTSTYLE_NORMAL, font.bold ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
    cache.emplace(key, f);
    return f;
}

wxPen ToWxPen(const RsPen& pen) {
    switch (pen.style) {
    case PenStyle::Solid: return wxPen(ToWxColour(pen.colour), pen.width, wxPENSTYLE_SOLID);
    case PenStyle::Dot: return wxPen(ToWxColour(pen.colour), pen.width, wxPENSTYLE_DOT);
    // PenStyle::None ends here, so shapes are drawn without an outline.
    default: return *wxTRANSPARENT_PEN;
    }
}

wxBrush ToWxBrush(const RsBrush& brush) {
    if (brush.style == BrushStyle::Solid) return wxBrush(ToWxColour(brush.colour), wxBRUSHSTYLE_SOLID);
    // None and Transparent look the same on the dc; only the painter's brush_ keeps them apart.
    return *wxTRANSPARENT_BRUSH;
}

SystemColours LoadSystemColours() {
    SystemColours c;
    c.window = FromWxColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    c.windowText = FromWxColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    c.buttonHighlight = FromWxColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT));
    c.buttonShadow = FromWxColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW));
    c.buttonFace = FromWxColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    c.menuHighlight = FromWxColour(wxSystemSettings::GetColour(wxSYS_COLOUR_MENUHILIGHT));
    return c;
}

// Takes over the dc's present text colour, so GetTextColour is right even before the first
// SetTextColour.
DcPainter::DcPainter(wxDC& dc) : dc_(dc) {
    const wxColour t = dc.GetTextForeground();
    text_ = FromWxColour(t);
}

void DcPainter::SetPen(const RsPen& pen) { dc_.SetPen(ToWxPen(pen)); }

void DcPainter::SetBrush(const RsBrush& brush) {
    brush_ = brush;
    dc_.SetBrush(ToWxBrush(brush));
}

void DcPainter::SetFont(const RsFont& font) { dc_.SetFont(ToWxFont(font)); }

void DcPainter::SetTextColour(const RsColour& colour) {
    text_ = colour;
    dc_.SetTextForeground(ToWxColour(colour));
}

void DcPainter::DrawLine(int x1, int y1, int x2, int y2) { dc_.DrawLine(x1, y1, x2, y2); }

void DcPainter::DrawLines(const std::vector<RsPoint>& points) {
    std::vector<wxPoint> p;
    p.reserve(points.size());
    for (const RsPoint& q : points) p.emplace_back(q.x, q.y);
    // With no points there is nothing to draw, and data() of an empty vector may be null.
    if (!p.empty()) dc_.DrawLines(static_cast<int>(p.size()), p.data());
}

void DcPainter::DrawPolygon(const std::vector<RsPoint>& points) {
    std::vector<wxPoint> p;
    p.reserve(points.size());
    for (const RsPoint& q : points) p.emplace_back(q.x, q.y);
    if (!p.empty()) dc_.DrawPolygon(static_cast<int>(p.size()), p.data());
}

void DcPainter::DrawPoint(int x, int y) { dc_.DrawPoint(x, y); }

void DcPainter::DrawRectangle(int x, int y, int width, int height) { dc_.DrawRectangle(x, y, width, height); }

void DcPainter::DrawText(const wxString& text, int x, int y) { dc_.DrawText(text, x, y); }

void DcPainter::SetClip(int x, int y, int width, int height) {
    // wxDC intersects a new clipping region with the one in force, so the old one is dropped
    // first: x 0 to 100 followed by 50 to 150 must give 50 to 150, not 50 to 100.
    dc_.DestroyClippingRegion();
    dc_.SetClippingRegion(x, y, width, height);
}

void DcPainter::ResetClip() { dc_.DestroyClippingRegion(); }

void DcPainter::GetTextExtent(const wxString& text, int* width, int* height) {
    wxCoord w = 0, h = 0;
    dc_.GetTextExtent(text, &w, &h);
    // Either output may be null when the caller wants only one measure.
    if (width) *width = w;
    if (height) *height = h;
}
