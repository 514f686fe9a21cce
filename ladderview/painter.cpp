// Shared painting helpers.
#include "ladderview/painter.h"


#include <wx/tokenzr.h>


// Stacks the newline-separated lines of a text as one block, measuring each line first because the
// total height decides where the first one starts.
void DrawLabelLeftCentred(IPainter& painter, const wxString& text, int x, int y, int width, int height) {
    wxArrayString lines = wxSplit(text, '\n', '\0');
    if (lines.empty()) lines.Add(wxString());
    int lineHeight = 0;
    std::vector<int> heights;
    for (const wxString& line : lines) {
        int w = 0, h = 0;
        // An empty line still takes the height of a line.
        painter.GetTextExtent(line.empty() ? wxString("W") : line, &w, &h);
        heights.push_back(h);
        lineHeight += h;
    }
    // Three 14-pixel lines in a height of 62 at y 10 start at 10 + (62 - 42) / 2 = 20.
    int top = y + (height - lineHeight) / 2;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!lines[i].empty()) painter.DrawText(lines[i], x, top);
        top += heights[i];
    }
    (void)width;
}
