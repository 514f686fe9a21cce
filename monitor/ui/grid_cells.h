// Small grid extensions of the table views: a text editor that takes the typed character into
// the cell, a renderer that draws a picture in a cell whose value is true, and a read-only
// column attribute that carries such a picture.
#pragma once

#include <wx/bitmap.h>
#include <wx/grid.h>

class MyGridCellTextEditor : public wxGridCellTextEditor {
public:
    MyGridCellTextEditor() = default;

    bool IsAcceptedKey(wxKeyEvent& event) override;
    // The key that starts editing a cell: Backspace and Delete edit at the insertion point,
    // any other character is written there.
    void StartingKey(wxKeyEvent& event) override;
    // A key the owning grid window forwards while the editor is shown: the character is
    // appended to the text. Ctrl or Alt alone swallow the key (AltGr, both held, passes).
    void OnChar(wxKeyEvent& event);

    // The text control while the editor exists (null before Create).
    wxTextCtrl* GetTextCtrl();
};

class MyBoolGridCellRenderer : public wxGridCellStringRenderer {
public:
    // The picture is copied (bitmaps share their data), so a clone outlives its attribute.
    explicit MyBoolGridCellRenderer(const wxBitmap* bitmap);

    void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
              bool isSelected) override;
    wxGridCellRenderer* Clone() const override;

    // The cell's value: the table's boolean when it offers one, else whether its text is "1".
    static bool CellIsTrue(wxGrid& grid, int row, int col);

private:
    wxBitmap bitmap_;
};

class MyBMPGridCellAttr : public wxGridCellAttr {
public:
    explicit MyBMPGridCellAttr(const wxBitmap& bitmap);

    const wxBitmap& GetBitmap() const { return bitmap_; }

private:
    wxBitmap bitmap_;
};
