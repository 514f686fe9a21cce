// The painting interface every ladder drawing goes through: lines, polylines, polygons, points,
// rectangles, text and its extent, with the pen, brush, font and text colour in force. A wxDC
// adapter serves the editor, the monitor and printing; a recording fake serves the tests, so the
// geometry of the painters is checked without a display.
#pragma once

#include <wx/string.h>

#include <cstdint>
#include <vector>

struct RsColour {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;

    constexpr RsColour() = default;
    constexpr RsColour(int r, int g, int b)
        : red(static_cast<uint8_t>(r)), green(static_cast<uint8_t>(g)), blue(static_cast<uint8_t>(b)) {}
    // The settings file's form: red in the low byte, then green, then blue.
    static RsColour FromBgr(uint32_t value) {
        return RsColour(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
    }
    uint32_t ToBgr() const {
        return static_cast<uint32_t>(red) | static_cast<uint32_t>(green) << 8 |
               static_cast<uint32_t>(blue) << 16;
    }
    bool operator==(const RsColour& o) const {
        return red == o.red && green == o.green && blue == o.blue;
    }
    bool operator!=(const RsColour& o) const { return !(*this == o); }
};

enum class PenStyle { None, Solid, Dot };

struct RsPen {
    RsColour colour;
    int width = 1;
    PenStyle style = PenStyle::None;

    static RsPen None() { return RsPen(); }
    static RsPen Solid(RsColour c, int w = 1) { return RsPen{c, w, PenStyle::Solid}; }
    static RsPen Dotted(RsColour c) { return RsPen{c, 1, PenStyle::Dot}; }
    bool operator==(const RsPen& o) const {
        return style == o.style && (style == PenStyle::None || (colour == o.colour && width == o.width));
    }
    bool operator!=(const RsPen& o) const { return !(*this == o); }
};

enum class BrushStyle { None, Solid, Transparent };

struct RsBrush {
    RsColour colour;
    BrushStyle style = BrushStyle::None;

    static RsBrush None() { return RsBrush(); }
    static RsBrush Solid(RsColour c) { return RsBrush{c, BrushStyle::Solid}; }
    static RsBrush Transparent() { return RsBrush{RsColour(), BrushStyle::Transparent}; }
    bool operator==(const RsBrush& o) const {
        return style == o.style && (style != BrushStyle::Solid || colour == o.colour);
    }
};

enum class FontFamily { Default, Modern, Roman };

struct RsFont {
    int points = 9;
    FontFamily family = FontFamily::Default;
    bool bold = false;
    bool operator==(const RsFont& o) const {
        return points == o.points && family == o.family && bold == o.bold;
    }
};

struct RsPoint {
    int x = 0;
    int y = 0;
    bool operator==(const RsPoint& o) const { return x == o.x && y == o.y; }
};

class IPainter {
public:
    virtual ~IPainter() = default;

    virtual void SetPen(const RsPen& pen) = 0;
    virtual void SetBrush(const RsBrush& brush) = 0;
    virtual const RsBrush& GetBrush() const = 0;
    virtual void SetFont(const RsFont& font) = 0;
    virtual void SetTextColour(const RsColour& colour) = 0;
    virtual RsColour GetTextColour() const = 0;

    // As wxDC draws them: a line leaves out its end point.
    virtual void DrawLine(int x1, int y1, int x2, int y2) = 0;
    virtual void DrawLines(const std::vector<RsPoint>& points) = 0;
    virtual void DrawPolygon(const std::vector<RsPoint>& points) = 0;
    virtual void DrawPoint(int x, int y) = 0;
    virtual void DrawRectangle(int x, int y, int width, int height) = 0;
    virtual void DrawText(const wxString& text, int x, int y) = 0;
    // Width and height of one line of text in the current font.
    virtual void GetTextExtent(const wxString& text, int* width, int* height) = 0;
    // Nothing is drawn outside the rectangle until ResetClip.
    virtual void SetClip(int x, int y, int width, int height) = 0;
    virtual void ResetClip() = 0;
};

// Draws a text of one or more lines left-aligned and vertically centred in the rectangle.
void DrawLabelLeftCentred(IPainter& painter, const wxString& text, int x, int y, int width, int height);
