// The cross reference window "cross": three read-only grids over the project's cross reference
// (operand uses, byte usage, bit usage). Until a full compile the grids are empty and show a
// notice; double-clicking a use opens its block in the ladder view on the element.
#pragma once

#include "gui/widgets/child_frame.h"
#include "monitor/cross_tab_mrg.h"

#include <wx/aui/auibook.h>
#include <wx/grid.h>
#include <wx/panel.h>

class MenuKit;
class CCrossWorkTabFrame;

class CrosswxAuiNotebook : public wxAuiNotebook {
public:
    CrosswxAuiNotebook(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
        : wxAuiNotebook(parent, id, pos, size, style) {}
};

// Operand uses: operand, block, position, instruction. GetValueAsBool(row, 0) goes to the use.
class CCrossReferenceTable : public wxGridTableBase {
public:
    explicit CCrossReferenceTable(CCrossTabMrg* manager) : manager_(manager) {}
    int GetNumberRows() override;
    int GetNumberCols() override { return 4; }
    bool IsEmptyCell(int, int) override { return false; }
    wxString GetValue(int row, int col) override;
    void SetValue(int, int, const wxString&) override {}
    long GetValueAsLong(int, int) override { return -1; }
    bool GetValueAsBool(int row, int col) override { return GoToReference(row); }
    void SetValueAsLong(int, int, long) override {}
    void SetValueAsBool(int, int, bool) override {}
    wxString GetColLabelValue(int col) override;
    // Opens the use's block in the ladder view and selects the element; false for no such use.
    bool GoToReference(int row);

private:
    bool IsValid() const { return manager_ != nullptr && manager_->IsValid(); }
    CCrossTabMrg* manager_;
};

// A usage map: one row per byte row (bit row), cells from the highest offset down.
class CCrossUsageTable : public wxGridTableBase {
public:
    CCrossUsageTable(CCrossTabMrg* manager, bool bits) : manager_(manager), bits_(bits) {}
    int GetNumberRows() override;
    int GetNumberCols() override { return bits_ ? 8 : 10; }
    bool IsEmptyCell(int, int) override { return false; }
    wxString GetValue(int row, int col) override;
    void SetValue(int, int, const wxString&) override {}
    long GetValueAsLong(int, int) override { return -1; }
    bool GetValueAsBool(int, int) override { return false; }
    void SetValueAsLong(int, int, long) override {}
    void SetValueAsBool(int, int, bool) override {}
    wxString GetRowLabelValue(int row) override;
    wxString GetColLabelValue(int col) override;

private:
    const CCrossByteBit* Row(int row) const;
    CCrossTabMrg* manager_;
    bool bits_;
};

class CCrossByteUsageTable : public CCrossUsageTable {
public:
    explicit CCrossByteUsageTable(CCrossTabMrg* manager) : CCrossUsageTable(manager, false) {}
};

class CCrossBitUsageTable : public CCrossUsageTable {
public:
    explicit CCrossBitUsageTable(CCrossTabMrg* manager) : CCrossUsageTable(manager, true) {}
};

class CCrossCanvas : public wxGrid {
public:
    CCrossCanvas(wxWindow* parent, const wxSize& size);
    void SetValid(bool valid) { valid_ = valid; }
    bool IsValid() const { return valid_; }
    // Closes an open editor and asks the table to go to the row; false when nothing was done.
    bool ActivateRow(int row);

private:
    void OnGridPaint(wxPaintEvent& event);
    void OnLabelLeftClick(wxGridEvent& event);
    void OnLabelRightClick(wxGridEvent& event);
    void OnCellRightClick(wxGridEvent& event);
    void OnCellLeftDClick(wxGridEvent& event);
    void OnLabelLeftDClick(wxGridEvent& event);

    bool valid_ = false;
};

class CCrossTabFrame : public wxPanel {
public:
    CCrossTabFrame(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);
    void SetWorkWindow(CCrossWorkTabFrame* window) { window_ = window; }
    // Kind 0 references, 1 byte usage, 2 bit usage; other kinds do nothing.
    void Setup(int kind);
    CCrossCanvas* GetCanvas() const { return grid_; }

private:
    void OnChildFocus(wxChildFocusEvent& event);
    void OnSize(wxSizeEvent& event);

    CCrossCanvas* grid_ = nullptr;
    void* model_ = nullptr;  // these pages show no bound model
    CCrossWorkTabFrame* window_ = nullptr;
};

class CCrossWorkTabFrame : public CChildFrame, public ICrossRefWindow {
public:
    CCrossWorkTabFrame(wxAuiMDIParentFrame* parent, wxWindowID id, const wxString& title,
                       const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                       long style = wxDEFAULT_FRAME_STYLE);
    ~CCrossWorkTabFrame() override;

    // ICrossRefWindow: sets the three pages up against the manager.
    void BindManager(CCrossTabMrg* manager) override;
    void CloseView() override;

    CCrossTabMrg* GetManager() const { return manager_; }
    CrosswxAuiNotebook* GetNotebook() const { return notebook_; }
    CCrossTabFrame* GetPage(int kind) const;

private:
    void OnSize(wxSizeEvent& event);

    CrosswxAuiNotebook* notebook_ = nullptr;
    CCrossTabMrg* manager_ = nullptr;
    CCrossTabFrame* pages_[3] = {};
};

// Creates the "cross" work window in the main window with its title, tab picture and menu bar.
CCrossWorkTabFrame* CreateCrossRefView(wxAuiMDIParentFrame* parent, const MenuKit& menus);
