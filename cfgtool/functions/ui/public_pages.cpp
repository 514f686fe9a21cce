// The public data areas and data centres pages: tables that live only while their page exists;
// nothing is loaded from or stored into the configuration image, so their Apply does nothing.
#include "cfgtool/functions/public_tables.h"
#include "cfgtool/functions/ui/page_kit.h"
#include "cfgtool/config_pages.h"

#include <wx/grid.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/translation.h>

namespace {

// Provides two pages, each an editable grid over a small table held in memory. CreateContent calls
// BuildGrid, which gives a new grid its adapter, editors and widths, and Build then stacks the
// text, the grid and the button row. The grid asks the adapter for values, types and headings, and
// the adapter forwards to the table object it holds by value. The grid owns the adapter, so the
// edits vanish together with the grid.
enum { kDataAreaGrid = 10147, kDataCenterGrid = 10146 };

class DataAreaGridTable : public wxGridTableBase {
public:
    int GetNumberRows() override { return table_.RowCount(); }
    int GetNumberCols() override { return kDataAreaCols; }
    // No cell counts as empty, so wxGrid clips long text at the cell border instead of letting it
    // run into the next cell.
    bool IsEmptyCell(int, int) override { return false; }
    wxString GetTypeName(int, int col) override { return DataAreaTable::ColumnType(col); }
    // Every column can be read as text, and columns 0 to 3 also as a number: column 2 accepts both
    // types, column 4 only text.
    bool CanGetValueAs(int, int col, const wxString& typeName) override {
        return typeName == wxGRID_VALUE_STRING || (typeName == wxGRID_VALUE_LONG && col >= 0 && col <= 3);
    }
    bool CanSetValueAs(int row, int col, const wxString& typeName) override { return CanGetValueAs(row, col, typeName); }
    // The memory-type names, "<None>" among them, read the same in every language.
    wxString GetValue(int row, int col) override { return table_.Text(row, col); }
    void SetValue(int row, int col, const wxString& text) override { table_.SetText(row, col, text); }
    long GetValueAsLong(int row, int col) override { return table_.Number(row, col); }
    void SetValueAsLong(int row, int col, long value) override { table_.SetNumber(row, col, value); }
    wxString GetColLabelValue(int col) override { return wxGetTranslation(DataAreaTable::ColumnLabel(col)); }
    const DataAreaTable& Table() const { return table_; }

private:
    DataAreaTable table_;
};

class dataCenterGridTable : public wxGridTableBase {
public:
    int GetNumberRows() override { return table_.RowCount(); }
    int GetNumberCols() override { return kDataCenterCols; }
    // As in the data area table, this stops long text from running into a neighbouring cell.
    bool IsEmptyCell(int, int) override { return false; }
    wxString GetTypeName(int, int col) override { return DataCenterTable::ColumnType(col); }
    bool CanGetValueAs(int, int col, const wxString& typeName) override {
        if (typeName == wxGRID_VALUE_STRING) return col == 0 || col == 1;
        if (typeName == wxGRID_VALUE_BOOL) return col == 2;
        return false;
    }
    bool CanSetValueAs(int row, int col, const wxString& typeName) override { return CanGetValueAs(row, col, typeName); }
    wxString GetValue(int row, int col) override { return table_.Text(row, col); }
    void SetValue(int row, int col, const wxString& text) override { table_.SetText(row, col, text); }
    // The column test comes first, so Ok is asked only for column 2.
    bool GetValueAsBool(int row, int col) override { return col == 2 && table_.Ok(row); }
    // A write is dropped: column 2 reports what table_ says through Ok, and the grid makes it
    // read-only.
    void SetValueAsBool(int, int, bool) override {}
    wxString GetColLabelValue(int col) override {
        return wxGetTranslation(DataCenterTable::ColumnLabel(col));
    }

private:
    DataCenterTable table_;
};

// Returns a new attribute on each call because SetColAttr takes over the caller's reference; one
// object shared between columns would be released too often.
wxGridCellAttr* ReadOnlyAttr() {
    auto* attr = new wxGridCellAttr;
    attr->SetReadOnly();
    return attr;
}

// A page that edits a table it keeps only while it exists.
class TablePage : public WidgetsPage {
public:
    using WidgetsPage::WidgetsPage;
    // Nothing to store: Apply neither writes the image nor marks the document.
    bool StoreToDocument() override { return false; }

protected:
    // The text arrives untranslated and is itself the lookup key, so a change of wording or
    // spacing needs the same change in the catalogues. The grid must already be a child of this
    // page.
    void Build(const char* text, wxGrid* grid) {
        auto* top = new wxBoxSizer(wxVERTICAL);
        auto* label = new wxStaticText(this, wxID_STATIC, wxGetTranslation(text));
        label->Wrap(450);
        top->Add(label, 0, wxALL, 10);
        // Proportion 1 gives the grid the spare height; the text and the button row keep their
        // own.
        top->Add(grid, 1, wxLEFT | wxRIGHT, 10);
        top->Add(MakeApplyRow(this, 400, false), 0, wxALL, 10);
        SetSizer(top);
        Layout();
    }
};

class DataArea : public TablePage {
public:
    DataArea(wxTreebook* book, wxImageList* images, uint32_t value, int extra, const wxString& label)
        : TablePage(book, images, GetFunctionPageImage(), value, extra, label) {}

    void CreateContent() override {
        Build("Public data area define, this datas will be used by datalog, email and comnication updata. You can duble "
              "click the item  to edit it.",
              BuildGrid());
    }

private:
    wxGrid* BuildGrid() {
        auto* grid = new wxGrid(this, kDataAreaGrid, wxDefaultPosition, wxSize(700, -1),
                                wxHSCROLL | wxVSCROLL | wxSUNKEN_BORDER, "grid");
        // Passing true makes the grid delete the adapter. The table has to be set before the
        // column attributes, because wxGrid keeps those with the table.
        grid->SetTable(new DataAreaGridTable, true, wxGrid::wxGridSelectCells);
        wxArrayString types, formats;
        for (int i = 0; i < kDataAreaMemoryTypes; ++i) types.Add(DataAreaMemoryTypeName(i));
        for (int i = 0; i < kDataFormats; ++i) formats.Add(DataAreaFormatName(i));
        auto* typeAttr = new wxGridCellAttr;
        // The choice editor works on text: it writes the chosen name back through SetValue, not as
        // an index through SetValueAsLong.
        typeAttr->SetEditor(new wxGridCellChoiceEditor(types));
        grid->SetColAttr(0, typeAttr);
        auto* formatAttr = new wxGridCellAttr;
        formatAttr->SetEditor(new wxGridCellChoiceEditor(formats));
        grid->SetColAttr(3, formatAttr);
        grid->SetColAttr(4, ReadOnlyAttr());
        grid->SetColAttr(5, ReadOnlyAttr());
        // AutoSize runs first and the lines below replace its column widths, while its row heights
        // remain. The columns then take 5 × 80 + 180 = 580 of the 700 pixels.
        grid->AutoSize();
        for (int col = 0; col < 5; ++col) grid->SetColSize(col, 80);
        grid->SetColSize(5, 180);
        return grid;
    }
};

class DataCenter : public TablePage {
public:
    DataCenter(wxTreebook* book, wxImageList* images, uint32_t value, int extra, const wxString& label)
        : TablePage(book, images, GetFunctionPageImage(), value, extra, label) {}

    void CreateContent() override {
        Build("Public remote data center  define, this will be used by datalog, email and comnication updata. You can "
              "duble click the item  to edit it.",
              BuildGrid());
    }

private:
    wxGrid* BuildGrid() {
        auto* grid = new wxGrid(this, kDataCenterGrid, wxDefaultPosition, wxSize(650, -1),
                                wxHSCROLL | wxVSCROLL | wxSUNKEN_BORDER, "grid");
        grid->SetTable(new dataCenterGridTable, true, wxGrid::wxGridSelectCells);
        grid->AutoSize();
        // One width per column, 500 pixels in all. If kDataCenterCols grew without a new entry
        // here, the added column would get width 0, which wxGrid treats as hidden.
        const int widths[kDataCenterCols] = {80, 200, 40, 180};
        for (int col = 0; col < kDataCenterCols; ++col) grid->SetColSize(col, widths[col]);
        // Leaves column 1 as the only one the user can edit.
        for (int col : {0, 2, 3}) grid->SetColAttr(col, ReadOnlyAttr());
        return grid;
    }
};

}  // namespace

// Here value picks the label and goes to the base class; no parameter block is read under it.
WidgetsPage* CreateDataArea(wxTreebook* book, wxImageList* images, uint32_t value, int extra) {
    return new DataArea(book, images, value, extra, ConfigPageLabel(value));
}

WidgetsPage* CreateDataCenter(wxTreebook* book, wxImageList* images, uint32_t value, int extra) {
    return new DataCenter(book, images, value, extra, ConfigPageLabel(value));
}
