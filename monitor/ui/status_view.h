// The status chart window "status": one page per chart, each a free-text sheet with the columns
// Address, Format, Current Value and New Value. Nothing reads or stores what is typed there.
#pragma once

#include "gui/widgets/child_frame.h"
#include "monitor/status_tab_mrg.h"

#include <wx/aui/auibook.h>
#include <wx/grid.h>
#include <wx/panel.h>

class MenuKit;
class StatuswxAuiNotebook : public wxAuiNotebook {
public:
    StatuswxAuiNotebook(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
        : wxAuiNotebook(parent, id, pos, size, style) {}
};

class CStatusCanvas : public wxGrid {
public:
    CStatusCanvas(wxWindow* parent, const wxSize& size);
};

class CStatusTabFrame : public wxPanel, public IStatusChartPage {
public:
    CStatusTabFrame(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);
    ~CStatusTabFrame() override;

    void SetStatusTable(CStatusTable* chart) override { chart_ = chart; }
    void RequestClose() override;
    CStatusTable* GetStatusTable() const { return chart_; }
    CStatusCanvas* GetCanvas() const { return grid_; }

private:
    void OnChildFocus(wxChildFocusEvent& event);
    void OnSize(wxSizeEvent& event);

    CStatusCanvas* grid_ = nullptr;
    CStatusTable* chart_ = nullptr;
};

class CStatusWorkTabFrame : public CChildFrame {
public:
    CStatusWorkTabFrame(wxAuiMDIParentFrame* parent, wxWindowID id, const wxString& title,
                        const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                        long style = wxDEFAULT_FRAME_STYLE);
    ~CStatusWorkTabFrame() override;

    // The chart's page, created (not selected) when missing; selected when asked.
    CStatusTabFrame* ShowTable(CStatusTable* chart, bool select);
    StatuswxAuiNotebook* GetNotebook() const { return notebook_; }

private:
    void OnClosePage(wxCommandEvent& event);
    void OnConsume(wxCommandEvent&) {}
    void OnConsumeUpdate(wxUpdateUIEvent&) {}
    void OnSize(wxSizeEvent& event);

    StatuswxAuiNotebook* notebook_ = nullptr;
};

CStatusWorkTabFrame* CreateStatusView(wxAuiMDIParentFrame* parent, const MenuKit& menus);
