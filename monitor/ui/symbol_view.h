// The symbol table window "symbol": one page per symbol table, each a grid over one table
// (two picture columns, address, symbol, comment). User tables are edited in place, with the
// popup menu, copy, paste, row insertion and deletion; the system table is read-only.
#pragma once

#include "gui/widgets/child_frame.h"
#include "model/symbol_grid_table.h"
#include "monitor/symbol_clipboard.h"

#include <wx/aui/auibook.h>
#include <wx/grid.h>
#include <wx/panel.h>

class CSymbolTabFrame;
class IActionInfoSource;
class MenuKit;

class SymbolwxAuiNotebook : public wxAuiNotebook {
public:
    SymbolwxAuiNotebook(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
        : wxAuiNotebook(parent, id, pos, size, style) {}
};

// The grid's table over one symbol table; row changes of the model reach the grid as messages.
class CSymbolWxGridTable : public wxGridTableBase, public ISymbolGridListener {
public:
    explicit CSymbolWxGridTable(CSymbolTable* table);
    ~CSymbolWxGridTable() override;

    int GetNumberRows() override { return model_.GetNumberRows(); }
    int GetNumberCols() override { return model_.GetNumberCols(); }
    bool IsEmptyCell(int, int) override { return false; }
    wxString GetValue(int row, int col) override { return model_.GetValue(row, col); }
    void SetValue(int row, int col, const wxString& text) override { model_.SetValue(row, col, text); }
    bool CanGetValueAs(int row, int col, const wxString& type) override { return model_.CanGetValueAs(row, col, type); }
    bool GetValueAsBool(int row, int col) override { return model_.GetValueAsBool(row, col); }
    bool InsertRows(size_t pos, size_t count) override;
    bool AppendRows(size_t count) override;
    bool DeleteRows(size_t pos, size_t count) override;
    wxString GetColLabelValue(int col) override { return model_.GetColLabelValue(col); }
    CSymbolTable* GetSymbolTable() const { return model_.GetTable(); }
    const CSymbolGridTable& Model() const { return model_; }

    // ISymbolGridListener.
    void RowsInserted(int position, int count) override;
    void RowsAppended(int count) override;
    void RowsDeleted(int position, int count) override;

private:
    void Send(int message, int a, int b);
    CSymbolGridTable model_;
};

class CSymbolCanvas : public wxGrid {
public:
    CSymbolCanvas(CSymbolTabFrame* page, const wxSize& size);

    // The page's table is a user table (the edit commands act only then).
    bool IsEditable() const;
    // Whether a right click shows the table edit menu here.
    bool CanShowPopup() const { return IsEditable(); }

    void Copy();
    void Paste();
    void Cut();
    void DeleteSelection();
    void InsertRow();
    // The selection as the editing rules read it.
    SymbolGridSelection DescribeSelection();

protected:
    void DrawColLabel(wxDC& dc, int col) override;

private:
    void OnKeyDown(wxKeyEvent& event);
    void OnCellLeftClick(wxGridEvent& event);
    void OnLabelLeftClick(wxGridEvent& event);
    void OnCellRightClick(wxGridEvent& event);
    void OnLabelRightClick(wxGridEvent& event);
    void OnPopupCommand(wxCommandEvent& event);
    void ShowPopup();
    void EmptyCell(int row, int col);

    CSymbolTabFrame* page_;
    wxBitmap labelBitmaps_[6];
};

class CSymbolTabFrame : public wxPanel, public ISymbolTablePage {
public:
    // The popup menu takes its texts from the program's action table.
    CSymbolTabFrame(wxWindow* parent, const IActionInfoSource& actions, wxWindowID id, const wxPoint& pos,
                    const wxSize& size, long style);
    ~CSymbolTabFrame() override;

    // ISymbolTablePage.
    void SetSymbolTable(CSymbolTable* table) override;
    // 2 redraws the grid, 7 builds it again for the same table.
    void Notify(int code) override;
    void RequestClose() override;

    CSymbolTable* GetSymbolTable() const { return table_; }
    CSymbolCanvas* GetCanvas() const { return grid_; }
    const IActionInfoSource& MenuActions() const { return actions_; }
    // The edit commands of the main menu and the symbol menu; nothing for the system table.
    void OnEditCommand(wxCommandEvent& event);

private:
    void BuildGrid();
    void OnChildFocus(wxChildFocusEvent& event);
    void OnSize(wxSizeEvent& event);

    const IActionInfoSource& actions_;
    CSymbolCanvas* grid_ = nullptr;
    CSymbolTable* table_ = nullptr;
};

class CSymbolWorkTabFrame : public CChildFrame {
public:
    CSymbolWorkTabFrame(wxAuiMDIParentFrame* parent, const IActionInfoSource& actions, wxWindowID id,
                        const wxString& title,
                        const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                        long style = wxDEFAULT_FRAME_STYLE);
    ~CSymbolWorkTabFrame() override;

    // The table's page, created (not selected) when missing; selected when asked.
    CSymbolTabFrame* ShowTable(CSymbolTable* table, bool select);
    SymbolwxAuiNotebook* GetNotebook() const { return notebook_; }
    CSymbolTabFrame* GetSelectedPage() const;

private:
    void OnClosePage(wxCommandEvent& event);
    void OnForward(wxCommandEvent& event);
    void OnForwardUpdate(wxUpdateUIEvent&) {}
    void OnSize(wxSizeEvent& event);

    const IActionInfoSource& actions_;
    SymbolwxAuiNotebook* notebook_ = nullptr;
};

// The "symbol" window with the symbol menu bar.
CSymbolWorkTabFrame* CreateSymbolView(wxAuiMDIParentFrame* parent, const MenuKit& menus);
