// The memory monitor view: the work window "memory" with one notebook page per memory table;
// each page shows its table's range of the memory image as a grid of value texts, repainted
// every 200 ms while the page monitors.
#pragma once

#include "gui/widgets/child_frame.h"
#include "monitor/memory_grid_model.h"

#include <wx/aui/auibook.h>
#include <wx/grid.h>
#include <wx/panel.h>
#include <wx/timer.h>

class CMemoryTable;
class IActionInfoSource;
class IMemoryViewHost;
class wxToolBar;

// The grid's cells over one table's settings; replaced whenever the settings change.
class BigGridTable : public wxGridTableBase {
public:
    // Reads the host's memory image; the CPU type is the host's.
    BigGridTable(const IMemoryViewHost& host, const MemoryTableSettings& settings);

    int GetNumberRows() override { return model_.GetRows(); }
    int GetNumberCols() override { return model_.GetColumns(); }
    bool IsEmptyCell(int, int) override { return false; }
    wxString GetValue(int row, int col) override;
    // Typed text is dropped: the next repaint shows the memory again.
    void SetValue(int, int, const wxString&) override {}

    void SetOnline(bool online) { model_.SetOnline(online); }
    void SetHideAddress(bool hide) { model_.SetHideAddress(hide); }
    bool IsOnline() const { return model_.IsOnline(); }
    // The cell's value from the image the table reads; 0 without an image.
    uint32_t ReadCell(int row, int col) const;
    const MemoryGridModel& GetModel() const { return model_; }

private:
    const IMemoryViewHost& host_;
    MemoryGridModel model_;
};

class CMemoryCanvas : public wxGrid {
public:
    CMemoryCanvas(wxWindow* parent, const wxPoint& pos, const wxSize& size);
};

// One notebook page: a grid over one memory table.
class CMemoryTabFrame : public wxPanel {
public:
    // The tool bar takes its texts and pictures from the program's action table.
    CMemoryTabFrame(wxWindow* parent, IMemoryViewHost& host, const IActionInfoSource& actions);
    ~CMemoryTabFrame() override;

    // Links the page to a table (null unlinks), rebuilds the grid table and repaints.
    void SetTable(CMemoryTable* table);
    CMemoryTable* GetTable() const { return table_; }
    // 1 and 2 repaint the grid.
    void Notify(int code);

    BigGridTable* GetGridTable() const { return gridTable_; }
    CMemoryCanvas* GetGrid() const { return grid_; }
    wxToolBar* GetToolBar() const { return toolBar_; }
    bool IsMonitoring() const { return monitoring_; }

private:
    void Rebuild();
    void PlaceToolBar();
    int ColumnWidth(const MemoryTableSettings& settings) const;
    void Repaint();
    void StartMonitoring();
    void StopMonitoring();
    void EditSettings();
    void OnCommand(wxCommandEvent& event);
    void OnUpdateCommand(wxUpdateUIEvent& event);
    void OnChildFocus(wxChildFocusEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnTimer(wxTimerEvent& event);

    IMemoryViewHost& host_;
    BigGridTable* gridTable_ = nullptr;
    CMemoryCanvas* grid_ = nullptr;
    CMemoryTable* table_ = nullptr;
    wxToolBar* toolBar_ = nullptr;
    bool monitoring_ = false;
    wxTimer timer_;

    wxDECLARE_EVENT_TABLE();
};

class MemorywxAuiNotebook : public wxAuiNotebook {
public:
    MemorywxAuiNotebook(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);
};

class CMemoryWorkTabFrame : public CChildFrame {
public:
    // The host serves every page of the window; the pages' tool bars take the action table's texts.
    CMemoryWorkTabFrame(wxAuiMDIParentFrame* parent, IMemoryViewHost& host, const IActionInfoSource& actions,
                        wxWindowID id, const wxString& title,
                        const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                        long style = wxDEFAULT_FRAME_STYLE);
    ~CMemoryWorkTabFrame() override;

    // The table's page, created when the notebook does not hold it; selected when activate.
    CMemoryTabFrame* ShowTable(CMemoryTable* table, bool activate);
    void UpdateCaption(CMemoryTable* table);
    MemorywxAuiNotebook* GetNotebook() const { return notebook_; }
    // The page showing the table, or null.
    CMemoryTabFrame* FindPage(const CMemoryTable* table) const;

private:
    void CreateNotebook(wxWindowID id);
    void OnSize(wxSizeEvent& event);
    void OnClosePage(wxCommandEvent& event);
    void OnRepaintAll(wxCommandEvent& event);
    // The notebook's own events end here: the main window's notebook would take them for its own.
    void OnNotebookEvent(wxAuiNotebookEvent&) {}
    void OnIgnoredCommand(wxCommandEvent&) {}
    void OnIgnoredUpdate(wxUpdateUIEvent&) {}

    IMemoryViewHost& host_;
    const IActionInfoSource& actions_;
    MemorywxAuiNotebook* notebook_ = nullptr;

    wxDECLARE_EVENT_TABLE();
};

// The command that repaints every memory page.
constexpr int kRepaintMemoryPages = 6003;
