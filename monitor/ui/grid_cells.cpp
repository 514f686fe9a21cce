/*
 * Turns key events into edits of a cell's text, and paints a centred picture in cells that are
 * true. Both key paths of the editor use the same test for text characters, but the starting key
 * edits at the insertion point while forwarded keys append at the end. The attribute hands its
 * picture to a renderer, which keeps its own copy.
 */
#include "monitor/ui/grid_cells.h"

#include <wx/dc.h>
#include <wx/textctrl.h>

namespace {

// The character a key event carries; WXK_NONE for keys that are no character.
int CharOf(const wxKeyEvent& event) {
    int ch = event.GetUnicodeKey();
    if (ch == WXK_NONE) {
        int code = event.GetKeyCode();
        // StartingKey acts on these two, so they are returned even when the event carries them
        // only as key codes.
        if (code == WXK_BACK || code == WXK_DELETE)
            return code;
    }
    return ch;
}

bool IsTextChar(int ch) { return ch != WXK_NONE && ch >= WXK_SPACE && ch != WXK_DELETE; }

}  // namespace

wxTextCtrl* MyGridCellTextEditor::GetTextCtrl() {
    return dynamic_cast<wxTextCtrl*>(GetControl());
}

bool MyGridCellTextEditor::IsAcceptedKey(wxKeyEvent& event) {
    return wxGridCellTextEditor::IsAcceptedKey(event);
}

void MyGridCellTextEditor::StartingKey(wxKeyEvent& event) {
    wxTextCtrl* text = GetTextCtrl();
    if (!text)
        return;
    const int ch = CharOf(event);
    const long pos = text->GetInsertionPoint();
    if (ch == WXK_BACK) {
        if (pos > 0)
            text->Remove(pos - 1, pos);
    } else if (ch == WXK_DELETE) {
        if (pos < text->GetLastPosition())
            text->Remove(pos, pos + 1);
    } else if (IsTextChar(ch)) {
        text->WriteText(wxString(wxUniChar(ch)));
    }
}

void MyGridCellTextEditor::OnChar(wxKeyEvent& event) {
    if (event.ControlDown() != event.AltDown())
        return;
    wxTextCtrl* text = GetTextCtrl();
    const int ch = event.GetUnicodeKey();
    // Control characters never become part of a cell's text.
    if (!text || !IsTextChar(ch))
        return;
    text->AppendText(wxString(wxUniChar(ch)));
}

MyBoolGridCellRenderer::MyBoolGridCellRenderer(const wxBitmap* bitmap) {
    if (bitmap)
        bitmap_ = *bitmap;
}

wxGridCellRenderer* MyBoolGridCellRenderer::Clone() const {
    return new MyBoolGridCellRenderer(&bitmap_);
}

bool MyBoolGridCellRenderer::CellIsTrue(wxGrid& grid, int row, int col) {
    wxGridTableBase* table = grid.GetTable();
    if (table && table->CanGetValueAs(row, col, wxGRID_VALUE_BOOL))
        return table->GetValueAsBool(row, col);
    return grid.GetCellValue(row, col) == "1";
}

void MyBoolGridCellRenderer::Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc,
                                  const wxRect& rect, int row, int col, bool isSelected) {
    // This calls the base above the string renderer, which paints the background only, so the
    // cell's text does not show beneath the picture.
    wxGridCellRenderer::Draw(grid, attr, dc, rect, row, col, isSelected);
    if (!bitmap_.IsOk())
        return;
    // Centres the picture, one pixel left of the middle: a 16 pixel bitmap in a 50 pixel cell
    // starts at 17 - 1 = 16.
    const int x = rect.x + (rect.width - bitmap_.GetWidth()) / 2 - 1;
    const int y = (rect.height - bitmap_.GetHeight()) / 2 + rect.y;
    if (CellIsTrue(grid, row, col))
        dc.DrawBitmap(bitmap_, x, y, true);
}

MyBMPGridCellAttr::MyBMPGridCellAttr(const wxBitmap& bitmap) : wxGridCellAttr(nullptr), bitmap_(bitmap) {
    // The attribute takes over the reference to the new renderer, so nothing here deletes it.
    SetRenderer(new MyBoolGridCellRenderer(&bitmap_));
    SetReadOnly(true);
}
