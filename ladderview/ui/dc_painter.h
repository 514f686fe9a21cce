// The painting interface on a wxDC: the editor canvas, the monitor view, printing, the options
// preview and the properties dialog paint the ladder through it.
#pragma once

#include "ladderview/painter.h"

#include <wx/colour.h>
#include <wx/dc.h>
#include <wx/font.h>

wxColour ToWxColour(const RsColour& c);
RsColour FromWxColour(const wxColour& c);
wxFont ToWxFont(const RsFont& font);
wxPen ToWxPen(const RsPen& pen);
wxBrush ToWxBrush(const RsBrush& brush);

struct SystemColours;
// The running system's colours, for the drawing kit (read once the toolkit runs).
SystemColours LoadSystemColours();

class DcPainter : public IPainter {
public:
    explicit DcPainter(wxDC& dc);

    void SetPen(const RsPen& pen) override;
    void SetBrush(const RsBrush& brush) override;
    const RsBrush& GetBrush() const override { return brush_; }
    void SetFont(const RsFont& font) override;
    void SetTextColour(const RsColour& colour) override;
    RsColour GetTextColour() const override { return text_; }

    void DrawLine(int x1, int y1, int x2, int y2) override;
    void DrawLines(const std::vector<RsPoint>& points) override;
    void DrawPolygon(const std::vector<RsPoint>& points) override;
    void DrawPoint(int x, int y) override;
    void DrawRectangle(int x, int y, int width, int height) override;
    void DrawText(const wxString& text, int x, int y) override;
    void GetTextExtent(const wxString& text, int* width, int* height) override;
    void SetClip(int x, int y, int width, int height) override;
    void ResetClip() override;

    wxDC& Dc() { return dc_; }

private:
    wxDC& dc_;
    RsBrush brush_;
    RsColour text_;
};
