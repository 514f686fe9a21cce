/*
 * Builds the status chart window: a frame with a notebook and one grid page per chart. ShowTable
 * reuses the page a chart already points to, or makes one and links page and chart in both
 * directions. Those links are plain pointers, so closing a page, destroying a page and destroying
 * the window each clear the chart's pointer. Close requests arrive as CMD_CLOSE_PAGE with the page
 * as client data, and closing the last page closes the window too.
 */
#include "monitor/ui/status_view.h"

#include "base/text.h"
#include "gui/core/command_ids.h"
#include "gui/ui/builtin_images.h"
#include "gui/ui/menus.h"
#include "monitor/ui/work_window_kit.h"

namespace {

long NotebookStyle() {
    return wxAUI_NB_BOTTOM | wxAUI_NB_TAB_SPLIT | wxAUI_NB_TAB_MOVE | wxAUI_NB_SCROLL_BUTTONS |
           wxAUI_NB_WINDOWLIST_BUTTON | wxNO_BORDER;
}

}  // namespace

CStatusCanvas::CStatusCanvas(wxWindow* parent, const wxSize& size)
    : wxGrid(parent, wxID_ANY, wxDefaultPosition, size, wxWANTS_CHARS | wxRAISED_BORDER, "grid") {
    SetDefaultCellFont(wxFont(11, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
}

CStatusTabFrame::CStatusTabFrame(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : wxPanel(parent, id, pos, size, style, "panel") {
    grid_ = new CStatusCanvas(this, GetClientSize());
    grid_->EnableDragRowSize(false);
    grid_->SetCellHighlightPenWidth(1);
    grid_->SetCellHighlightROPenWidth(1);
    grid_->CreateGrid(100, 4);
    // -1 leaves a column at the grid's default width: Address gets 120 pixels, also as its
    // minimum, while Format keeps the default and gets no minimum here.
    const int widths[4] = {120, -1, 150, 200};
    const char* labels[4] = {"Address", "Format", "Current Value", "New Value"};
    for (int c = 0; c < 4; ++c) {
        if (widths[c] > 0) {
            grid_->SetColSize(c, widths[c]);
            grid_->SetColMinimalWidth(c, widths[c]);
        }
        grid_->SetColLabelValue(c, labels[c]);
    }
    // SetColAttr takes over the attribute's reference, so it is not released here; column 2,
    // Current Value, is the one locked against typing.
    auto* readOnly = new wxGridCellAttr;
    readOnly->SetReadOnly(true);
    grid_->SetColAttr(2, readOnly);
    Bind(wxEVT_CHILD_FOCUS, &CStatusTabFrame::OnChildFocus, this);
    Bind(wxEVT_SIZE, &CStatusTabFrame::OnSize, this);
}

CStatusTabFrame::~CStatusTabFrame() {
    // The chart may already point to a newer page, and that link must stay.
    if (chart_ != nullptr && chart_->GetPage() == this) chart_->SetPage(nullptr);
}

void CStatusTabFrame::RequestClose() { PostClosePage(this); }

void CStatusTabFrame::OnChildFocus(wxChildFocusEvent& event) {
    event.Skip();
    // The page sits in the notebook and the notebook in the window, so the window is two parents
    // up.
    wxWindow* window = GetParent() != nullptr ? GetParent()->GetParent() : nullptr;
    ActivateWorkWindow(dynamic_cast<wxAuiMDIChildFrame*>(window));
}

void CStatusTabFrame::OnSize(wxSizeEvent& event) {
    if (grid_ != nullptr) {
        grid_->SetSize(GetClientSize());
        grid_->Refresh();
    }
    event.Skip();
}

CStatusWorkTabFrame::CStatusWorkTabFrame(wxAuiMDIParentFrame* parent, wxWindowID id, const wxString& title,
                                         const wxPoint& pos, const wxSize& size, long style)
    : CChildFrame(parent, id, title, pos, size, style, "status") {
    notebook_ = new StatuswxAuiNotebook(this, 9999, wxDefaultPosition, GetClientSize(), NotebookStyle());
    SetUpWorkNotebook(notebook_);
    KeepNotebookEvents(this);
    Bind(wxEVT_MENU, &CStatusWorkTabFrame::OnClosePage, this, CMD_CLOSE_PAGE);
    // The empty handlers do not call Skip, so these commands and their update requests stop here
    // instead of climbing to the parent windows.
    for (int id : {CMD_UNDO, CMD_CUT, CMD_COPY, CMD_PASTE}) {
        Bind(wxEVT_MENU, &CStatusWorkTabFrame::OnConsume, this, id);
        Bind(wxEVT_UPDATE_UI, &CStatusWorkTabFrame::OnConsumeUpdate, this, id);
    }
    Bind(wxEVT_SIZE, &CStatusWorkTabFrame::OnSize, this);
}

CStatusWorkTabFrame::~CStatusWorkTabFrame() {
    // Pages go with the notebook; their charts must not keep them.
    if (notebook_ != nullptr)
        for (size_t i = 0; i < notebook_->GetPageCount(); ++i)
            if (auto* page = dynamic_cast<CStatusTabFrame*>(notebook_->GetPage(i)))
                if (CStatusTable* chart = page->GetStatusTable()) {
                    if (chart->GetPage() == page) chart->SetPage(nullptr);
                    // With its chart cleared, the page's own destructor finds nothing left to
                    // unlink.
                    page->SetStatusTable(nullptr);
                }
}

CStatusTabFrame* CStatusWorkTabFrame::ShowTable(CStatusTable* chart, bool select) {
    if (chart == nullptr) return nullptr;
    if (notebook_ == nullptr) {
        notebook_ = new StatuswxAuiNotebook(this, wxID_ANY, wxDefaultPosition, GetClientSize(), NotebookStyle());
        SetUpWorkNotebook(notebook_);
    }
    auto* page = dynamic_cast<CStatusTabFrame*>(chart->GetPage());
    // A page is reused only if this notebook holds it; a chart without a page, or with one
    // elsewhere, gets a new page.
    const int index = page != nullptr ? notebook_->GetPageIndex(page) : wxNOT_FOUND;
    if (index != wxNOT_FOUND) {
        if (select) notebook_->SetSelection(static_cast<size_t>(index));
        return page;
    }
    page = new CStatusTabFrame(notebook_, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxNO_BORDER | wxCLIP_CHILDREN);
    notebook_->AddPage(page, chart->GetCaption(), false);
    page->SetStatusTable(chart);
    chart->SetPage(page);
    if (select) notebook_->SetSelection(static_cast<size_t>(notebook_->GetPageIndex(page)));
    return page;
}

void CStatusWorkTabFrame::OnClosePage(wxCommandEvent& event) {
    auto* page = static_cast<wxWindow*>(event.GetClientData());
    // The client data must be a wxWindow pointer, as the cast from void* adjusts nothing. It is
    // only compared by address until the notebook confirms it, so a late request for a page
    // already gone ends here.
    const int index = notebook_ != nullptr && page != nullptr ? notebook_->GetPageIndex(page) : wxNOT_FOUND;
    if (index == wxNOT_FOUND) return;
    if (auto* status = dynamic_cast<CStatusTabFrame*>(page)) {
        // Unlinked before DeletePage, so the chart does not keep the address of a page about to be
        // destroyed.
        if (CStatusTable* chart = status->GetStatusTable())
            if (chart->GetPage() == status) chart->SetPage(nullptr);
        status->SetStatusTable(nullptr);
    }
    notebook_->DeletePage(static_cast<size_t>(index));
    // Closed after this handler returns: the window must not go while it dispatches.
    if (notebook_->GetPageCount() == 0) CallAfter([this] { Close(true); });
}

void CStatusWorkTabFrame::OnSize(wxSizeEvent& event) {
    if (notebook_ != nullptr) notebook_->SetSize(GetClientSize());
    event.Skip();
}

CStatusWorkTabFrame* CreateStatusView(wxAuiMDIParentFrame* parent, const MenuKit& menus) {
    auto* child = new CStatusWorkTabFrame(parent, wxID_ANY, U8("Status View 状态表"), wxDefaultPosition,
                                          wxDefaultSize, wxCAPTION | wxRESIZE_BORDER | wxCLIP_CHILDREN);
    // The window is itself a tab of the parent's notebook, so its icon is set there.
    if (wxAuiNotebook* book = parent->GetNotebook()) {
        const int page = book->GetPageIndex(child);
        if (page != wxNOT_FOUND) book->SetPageBitmap(static_cast<size_t>(page), GetBuiltinBitmap(60));
    }
    child->ShowMenuBar(CreateWorkViewMenuBar(menus), menus.History());
    return child;
}
