// The recording painter of the tests.
#include "ladderview/recording_painter.h"

#include <sstream>

// Keeps drawing calls in memory so that tests can compare them as text. The drawing methods go
// through Add, which copies the current pen, brush, font, text colour and clip into a new entry,
// and then fill in its points; Dump and Find turn the entries into text through Describe. That
// text holds only kind, coordinates and string, so a check of pen, colour or clip must read the
// entries themselves.
std::string RecordedOp::Describe() const {
    std::ostringstream s;
    auto pts = [&](size_t from) {
        for (size_t i = from; i < points.size(); ++i) s << ' ' << points[i].x << ',' << points[i].y;
    };
    switch (kind) {
    case Line: s << "line"; pts(0); break;
    case Lines: s << "lines"; pts(0); break;
    case Polygon: s << "polygon"; pts(0); break;
    case Point: s << "point"; pts(0); break;
    case Rectangle:
        s << "rect " << points[0].x << ',' << points[0].y << ' ' << points[1].x << 'x' << points[1].y;
        break;
    case Text:
        s << "text '" << text.utf8_str().data() << "' " << points[0].x << ',' << points[0].y;
        break;
    }
    return s.str();
}

// The reference stays valid only until the next Add, since ops_ may reallocate; callers fill it at
// once.
RecordedOp& RecordingPainter::Add(RecordedOp::Kind kind) {
    ops_.emplace_back();
    RecordedOp& op = ops_.back();
    op.kind = kind;
    op.pen = pen_;
    op.brush = brush_;
    op.textColour = textColour_;
    op.font = font_;
    op.clipped = clipped_;
    op.clipCorner = clipCorner_;
    op.clipSize = clipSize_;
    return op;
}

void RecordingPainter::SetClip(int x, int y, int width, int height) {
    clipped_ = true;
    clipCorner_ = {x, y};
    clipSize_ = {width, height};
}

void RecordingPainter::DrawLine(int x1, int y1, int x2, int y2) {
    Add(RecordedOp::Line).points = {{x1, y1}, {x2, y2}};
}

void RecordingPainter::DrawLines(const std::vector<RsPoint>& points) { Add(RecordedOp::Lines).points = points; }

void RecordingPainter::DrawPolygon(const std::vector<RsPoint>& points) {
    Add(RecordedOp::Polygon).points = points;
}

void RecordingPainter::DrawPoint(int x, int y) { Add(RecordedOp::Point).points = {{x, y}}; }

void RecordingPainter::DrawRectangle(int x, int y, int width, int height) {
    // The second point is a size, not a corner, so Describe joins it with an x: 10,20 30x40.
    Add(RecordedOp::Rectangle).points = {{x, y}, {width, height}};
}

void RecordingPainter::DrawText(const wxString& text, int x, int y) {
    RecordedOp& op = Add(RecordedOp::Text);
    op.text = text;
    op.points = {{x, y}};
}

void RecordingPainter::GetTextExtent(const wxString& text, int* width, int* height) {
    // Bold widens each character by one pixel, so a measurement shows which font was set: at width
    // 7, OUT takes 21 plain and 24 bold.
    const int bold = font_.bold ? 1 : 0;
    if (width) *width = static_cast<int>(text.length()) * (charWidth_ + bold);
    if (height) *height = lineHeight_;
}

std::string RecordingPainter::Dump() const {
    std::string out;
    for (const RecordedOp& op : ops_) out += op.Describe() + "\n";
    return out;
}

std::vector<std::string> RecordingPainter::Find(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const RecordedOp& op : ops_) {
        std::string d = op.Describe();
        // The prefix is matched as raw text: "line" also finds the "lines" entries, "line " with
        // the space does not.
        if (d.compare(0, prefix.size(), prefix) == 0) found.push_back(d);
    }
    return found;
}

// The pointers lead into ops_, so further drawing or Clear invalidates them.
std::vector<const RecordedOp*> RecordingPainter::Texts() const {
    std::vector<const RecordedOp*> found;
    for (const RecordedOp& op : ops_)
        if (op.kind == RecordedOp::Text) found.push_back(&op);
    return found;
}
