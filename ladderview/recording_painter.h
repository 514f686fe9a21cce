// A painter that draws nothing and records every stroke with the pen it was drawn with, and
// measures text with a fixed cell per character: the ladder painters' geometry in tests.
#pragma once

#include "ladderview/painter.h"

#include <string>
#include <vector>

struct RecordedOp {
    enum Kind { Line, Lines, Polygon, Point, Rectangle, Text } kind = Line;
    std::vector<RsPoint> points;  // line: two ends; rectangle: corner and (width, height)
    wxString text;
    RsPen pen;
    RsBrush brush;
    RsColour textColour;
    RsFont font;
    bool clipped = false;
    RsPoint clipCorner;  // the clip rectangle's corner and (width, height), when clipped
    RsPoint clipSize;

    // "line 3,25 50,25" / "lines ..." / "rect x,y wxh" / "text 'OUT' 20,10" / "point 3,4".
    std::string Describe() const;
};

class RecordingPainter : public IPainter {
public:
    // Each character is charWidth wide; every text is lineHeight high.
    explicit RecordingPainter(int charWidth = 7, int lineHeight = 14)
        : charWidth_(charWidth), lineHeight_(lineHeight) {}

    void SetPen(const RsPen& pen) override { pen_ = pen; }
    void SetBrush(const RsBrush& brush) override { brush_ = brush; }
    const RsBrush& GetBrush() const override { return brush_; }
    void SetFont(const RsFont& font) override { font_ = font; }
    void SetTextColour(const RsColour& colour) override { textColour_ = colour; }
    RsColour GetTextColour() const override { return textColour_; }

    void DrawLine(int x1, int y1, int x2, int y2) override;
    void DrawLines(const std::vector<RsPoint>& points) override;
    void DrawPolygon(const std::vector<RsPoint>& points) override;
    void DrawPoint(int x, int y) override;
    void DrawRectangle(int x, int y, int width, int height) override;
    void DrawText(const wxString& text, int x, int y) override;
    void GetTextExtent(const wxString& text, int* width, int* height) override;
    void SetClip(int x, int y, int width, int height) override;
    void ResetClip() override { clipped_ = false; }

    const std::vector<RecordedOp>& Ops() const { return ops_; }
    const RsPen& CurrentPen() const { return pen_; }
    const RsFont& CurrentFont() const { return font_; }
    void Clear() { ops_.clear(); }
    // Every op described, one per line.
    std::string Dump() const;
    // The ops whose description starts with the prefix.
    std::vector<std::string> Find(const std::string& prefix) const;
    std::vector<const RecordedOp*> Texts() const;

private:
    RecordedOp& Add(RecordedOp::Kind kind);

    int charWidth_;
    int lineHeight_;
    RsPen pen_;
    RsBrush brush_;
    RsFont font_;
    RsColour textColour_;
    bool clipped_ = false;
    RsPoint clipCorner_;
    RsPoint clipSize_;
    std::vector<RecordedOp> ops_;
};
