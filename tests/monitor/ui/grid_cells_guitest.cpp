// The grid cell extensions in a real grid: the picture column draws its picture only in true
// cells, and the text editor takes typed characters, Chinese ones included, as text.
#include "monitor/ui/grid_cells.h"

#include "base/text.h"
#include "support/screen_shot.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

namespace {

wxBitmap SolidBitmap(int w, int h, const wxColour& colour) {
    wxImage image(w, h);
    image.SetRGB(wxRect(0, 0, w, h), colour.Red(), colour.Green(), colour.Blue());
    return wxBitmap(image);
}

// Column 0 answers booleans itself; column 1 has text only.
class BoolTable : public wxGridTableBase {
public:
    int GetNumberRows() override { return 4; }
    int GetNumberCols() override { return 3; }
    wxString GetValue(int row, int col) override {
        static const char* texts[4] = {"1", "", "0", "yes"};
        if (col == 0)
            return row % 2 == 0 ? "1" : "0";
        if (col == 1)
            return texts[row];
        return cells_[row];
    }
    void SetValue(int row, int col, const wxString& value) override {
        if (col == 2)
            cells_[row] = value;
    }
    bool CanGetValueAs(int, int col, const wxString& type) override {
        return col == 0 && type == wxGRID_VALUE_BOOL;
    }
    bool GetValueAsBool(int row, int col) override { return col == 0 && row % 2 == 0; }

private:
    wxString cells_[4] = {"AB", "", "xyz", ""};
};

wxKeyEvent CharEvent(int uni, int code, bool ctrl, bool alt) {
    wxKeyEvent event(wxEVT_CHAR);
    event.m_uniChar = uni;
    event.m_keyCode = code;
    event.SetControlDown(ctrl);
    event.SetAltDown(alt);
    return event;
}

class GridCells : public ::testing::Test {
protected:
    void SetUp() override {
        frame_ = new wxFrame(nullptr, wxID_ANY, "grid cells", wxDefaultPosition, wxSize(420, 200));
        grid_ = new wxGrid(frame_, wxID_ANY);
        grid_->SetTable(new BoolTable, true);
        grid_->SetColAttr(0, new MyBMPGridCellAttr(SolidBitmap(10, 10, *wxRED)));
        grid_->SetColAttr(1, new MyBMPGridCellAttr(SolidBitmap(10, 10, *wxBLUE)));
        wxGridCellAttr* text = new wxGridCellAttr;
        text->SetEditor(new MyGridCellTextEditor);
        grid_->SetColAttr(2, text);
        frame_->Show();
        rstest::PumpEvents();
    }
    void TearDown() override {
        if (grid_->IsCellEditControlEnabled())
            grid_->DisableCellEditControl();
        frame_->Destroy();
        rstest::PumpEvents();
    }

    // Starts editing cell (row, 2) and returns its editor and control.
    MyGridCellTextEditor* Edit(int row, wxTextCtrl** text) {
        grid_->SetGridCursor(row, 2);
        grid_->EnableCellEditControl();
        wxGridCellEditor* base = grid_->GetCellEditor(row, 2);
        auto* editor = dynamic_cast<MyGridCellTextEditor*>(base);
        base->DecRef();  // the attribute keeps its own reference
        *text = editor ? editor->GetTextCtrl() : nullptr;
        return editor;
    }

    wxFrame* frame_ = nullptr;
    wxGrid* grid_ = nullptr;
};

// Draws one cell with the column's renderer into a white bitmap; true when a pixel of `colour`
// appears.
bool DrawsColour(wxGrid* grid, int row, int col, const wxColour& colour) {
    wxBitmap target(60, 30);
    wxMemoryDC dc(target);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    wxGridCellAttr* attr = grid->GetTable()->GetAttr(row, col, wxGridCellAttr::Any);
    // Outside the grid's own painting the attribute has no grid default to fall back on.
    attr->SetBackgroundColour(*wxWHITE);
    attr->SetTextColour(*wxBLACK);
    attr->SetFont(*wxNORMAL_FONT);
    wxGridCellRenderer* renderer = attr->GetRenderer(grid, row, col);
    renderer->Draw(*grid, *attr, dc, wxRect(0, 0, 60, 30), row, col, false);
    renderer->DecRef();
    attr->DecRef();
    dc.SelectObject(wxNullBitmap);
    wxImage image = target.ConvertToImage();
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (image.GetRed(x, y) == colour.Red() && image.GetGreen(x, y) == colour.Green() &&
                image.GetBlue(x, y) == colour.Blue())
                return true;
    return false;
}

TEST_F(GridCells, PictureOnlyInTrueCells) {
    struct Case {
        int row, col;
        bool drawn;
    } cases[] = {
        {0, 0, true}, {1, 0, false}, {2, 0, true}, {3, 0, false},    // the table's booleans
        {0, 1, true}, {1, 1, false}, {2, 1, false}, {3, 1, false},   // text "1" only
    };
    for (const Case& c : cases) {
        const wxColour colour = c.col == 0 ? *wxRED : *wxBLUE;
        EXPECT_EQ(DrawsColour(grid_, c.row, c.col, colour), c.drawn) << c.row << "," << c.col;
    }
    EXPECT_TRUE(grid_->IsReadOnly(0, 0));
    EXPECT_TRUE(grid_->IsReadOnly(2, 1));
    EXPECT_FALSE(grid_->IsReadOnly(0, 2));
    EXPECT_TRUE(SaveWindowShot(frame_, "grid_cells.png"));
}

TEST_F(GridCells, ClonedRendererKeepsItsPicture) {
    wxGridCellAttr* attr = new MyBMPGridCellAttr(SolidBitmap(8, 8, *wxRED));
    wxGridCellRenderer* renderer = attr->GetRenderer(nullptr, 0, 0);
    wxGridCellRenderer* clone = renderer->Clone();
    renderer->DecRef();
    attr->DecRef();  // the attribute and its picture are gone; the clone draws on
    grid_->SetColAttr(1, nullptr);
    wxGridCellAttr* column = new wxGridCellAttr;
    column->SetRenderer(clone);
    grid_->SetColAttr(1, column);
    EXPECT_TRUE(DrawsColour(grid_, 0, 1, *wxRED));
    EXPECT_FALSE(DrawsColour(grid_, 1, 1, *wxRED));
}

TEST_F(GridCells, TypingAppendsCharacters) {
    struct Case {
        int uni;
        bool ctrl, alt;
        const char* after;  // UTF-8
    } cases[] = {
        {'C', false, false, "ABC"},
        {0x4E2D, false, false, "ABC中"},          // one Chinese character, whole
        {'c', true, false, "ABC中"},               // Ctrl+C inserts nothing
        {'x', false, true, "ABC中"},               // Alt+X neither
        {0x20AC, true, true, "ABC中€"},            // AltGr passes
        {8, false, false, "ABC中€"},               // control characters are no text
    };
    wxTextCtrl* text = nullptr;
    MyGridCellTextEditor* editor = Edit(0, &text);
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetValue(), "AB");
    for (const Case& c : cases) {
        wxKeyEvent event = CharEvent(c.uni, c.uni < 128 ? c.uni : WXK_NONE, c.ctrl, c.alt);
        editor->OnChar(event);
        EXPECT_EQ(text->GetValue(), U8(c.after)) << c.uni;
    }
    grid_->SaveEditControlValue();
    EXPECT_EQ(grid_->GetCellValue(0, 2), U8("ABC中€"));
}

TEST_F(GridCells, StartingKeyEditsAtTheInsertionPoint) {
    struct Case {
        int row;
        long point;  // -1: leave it
        int uni, code;
        const char* after;
    } cases[] = {
        {1, -1, WXK_NONE, WXK_BACK, ""},        // Backspace on an empty cell does nothing
        {2, 0, WXK_NONE, WXK_DELETE, "yz"},     // Delete removes the character at the point
        {2, 3, WXK_NONE, WXK_DELETE, "xyz"},    // nothing at the end
        {2, 1, WXK_NONE, WXK_BACK, "yz"},
        {2, 0, WXK_NONE, WXK_BACK, "xyz"},      // nothing before the start
        {2, 1, 0x6587, WXK_NONE, "x文yz"},
        {2, 3, 'Q', 'Q', "xyzQ"},
    };
    for (const Case& c : cases) {
        grid_->SetCellValue(2, 2, "xyz");
        wxTextCtrl* text = nullptr;
        MyGridCellTextEditor* editor = Edit(c.row, &text);
        ASSERT_NE(editor, nullptr);
        ASSERT_NE(text, nullptr);
        if (c.point >= 0)
            text->SetInsertionPoint(c.point);
        wxKeyEvent event = CharEvent(c.uni, c.code, false, false);
        editor->StartingKey(event);
        EXPECT_EQ(text->GetValue(), U8(c.after)) << c.row << " at " << c.point;
        grid_->HideCellEditControl();
        grid_->DisableCellEditControl();
    }
}

}  // namespace
