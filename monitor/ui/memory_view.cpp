/*
 * Shows ranges of controller memory as grids on notebook pages and refreshes them while
 * monitoring. A page builds a BigGridTable from its table's settings; when wxGrid paints a cell it
 * calls GetValue, which reads the host's memory image through the model, so the timer just
 * invalidates the grid. Starting to monitor also tells the host which bytes the page shows, and
 * stopping or destroying the page withdraws that. Page and memory table point at each other, and
 * ShowTable, SetTable and the page destructor look after the two ends.
 */
#include "monitor/ui/memory_view.h"

#include "base/text.h"
#include "ladderview/ui/block_tabs.h"
#include "gui/core/command_ids.h"
#include "gui/ui/toolbars.h"
#include "monitor/ui/data_set_dlg.h"
#include "monitor/ui/memory_table.h"
#include "monitor/ui/memory_view_host.h"

#include <wx/toolbar.h>

#include <algorithm>

// ---- BigGridTable

BigGridTable::BigGridTable(const IMemoryViewHost& host, const MemoryTableSettings& settings)
    : host_(host), model_(host.GetCpuType(), settings) {}

uint32_t BigGridTable::ReadCell(int row, int col) const {
    ControlMemoryReader reader(host_.GetControlMemory());
    return model_.ReadCell(&reader, row, col);
}

// The reader is made for each call, so it uses whatever image the host returns at that moment.
wxString BigGridTable::GetValue(int row, int col) {
    ControlMemoryReader reader(host_.GetControlMemory());
    return model_.GetCellText(&reader, row, col);
}

// ---- CMemoryCanvas

CMemoryCanvas::CMemoryCanvas(wxWindow* parent, const wxPoint& pos, const wxSize& size)
    : wxGrid(parent, wxID_ANY, pos, size, wxRAISED_BORDER | wxWANTS_CHARS, "grid") {
    wxFont font(11, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
    if (font.IsOk())
        SetDefaultCellFont(font);
    SetColLabelSize(26);
    SetRowLabelSize(78);
}

// ---- CMemoryTabFrame

wxBEGIN_EVENT_TABLE(CMemoryTabFrame, wxPanel)
    EVT_CHILD_FOCUS(CMemoryTabFrame::OnChildFocus)
    EVT_MENU_RANGE(CMD_TABLE_MONITOR_START, CMD_TABLE_SET_RANGE, CMemoryTabFrame::OnCommand)
    EVT_UPDATE_UI_RANGE(CMD_TABLE_MONITOR_START, CMD_TABLE_SET_RANGE, CMemoryTabFrame::OnUpdateCommand)
    EVT_SIZE(CMemoryTabFrame::OnSize)
    EVT_TIMER(wxID_ANY, CMemoryTabFrame::OnTimer)
wxEND_EVENT_TABLE()

CMemoryTabFrame::CMemoryTabFrame(wxWindow* parent, IMemoryViewHost& host, const IActionInfoSource& actions)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxCLIP_CHILDREN | wxNO_BORDER, "panel"),
      host_(host),
      timer_(this, wxID_ANY) {
    grid_ = new CMemoryCanvas(this, wxPoint(0, 0), GetClientSize());
    grid_->SetDefaultColSize(65, true);
    // The bar is a child of the grid's corner window, so the grid has to exist first. Its commands
    // travel up the parent chain to this panel's event table.
    toolBar_ = CreateDebugTableToolBar(grid_->GetGridCornerLabelWindow(), actions);
    if (toolBar_) {
        // The corner grows to the tool bar's own size, so the three tools are never folded away.
        const wxSize best = toolBar_->GetBestSize();
        // The extra 8 by 4 pixels match PlaceToolBar's offset of 4, 2 on both sides: a 90 by 24
        // bar gets a 98 by 28 corner. A bar 60 pixels wide leaves the minimum of 78.
        grid_->SetRowLabelSize(std::max(78, best.GetWidth() + 8));
        grid_->SetColLabelSize(std::max(26, best.GetHeight() + 4));
    }
    PlaceToolBar();
    Repaint();
}

CMemoryTabFrame::~CMemoryTabFrame() {
    if (timer_.IsRunning())
        timer_.Stop();
    host_.HideLiveBytes(this);
    if (table_ && table_->GetPage() == this)
        table_->SetPage(nullptr);
}

void CMemoryTabFrame::SetTable(CMemoryTable* table) {
    table_ = table;
    // Without a table Rebuild returns early and the grid keeps its previous BigGridTable, so
    // gridTable_ stays usable.
    Rebuild();
    Repaint();
}

void CMemoryTabFrame::Rebuild() {
    if (!table_)
        return;
    gridTable_ = new BigGridTable(host_, table_->GetSettings());
    // Passing true gives the grid ownership, so the previous BigGridTable is deleted by this call
    // and gridTable_ must already point at the new one.
    grid_->SetTable(gridTable_, true, wxGrid::wxGridSelectCells);
    // The true resizes the columns that already exist, so this comes after SetTable has set the
    // column count.
    grid_->SetDefaultColSize(ColumnWidth(table_->GetSettings()), true);
    grid_->EnableEditing(false);
}

int CMemoryTabFrame::ColumnWidth(const MemoryTableSettings& settings) const {
    // Wide enough for the last cell's name and the longest value text of the format.
    static const uint32_t kSamples[] = {0x80, 0xFF, 0x8000, 0xFFFF, 0x80000000u, 0xFFFFFFFFu, 0x7FFFFFFF};
    // Indexed by the data length, so the order must follow the enum from MDL_BIT to MDL_32.
    static const uint32_t kMasks[] = {0x1, 0xFF, 0xFFFF, 0xFFFFFFFFu};
    const uint32_t mask = settings.dataLength >= MDL_BIT && settings.dataLength <= MDL_32 ? kMasks[settings.dataLength] : 0xFFFFFFFFu;
    wxString value;
    for (uint32_t sample : kSamples) {
        // Masking fits the samples to the chosen length: under 0xFF, 0x8000 becomes 0 while 0x80
        // stays, and as a signed byte that is -128, longer than the -1 of 0xFF. The longest text
        // wins.
        const wxString text = FormatMemoryValue(sample & mask, settings.displayType, settings.dataLength);
        if (text.length() > value.length())
            value = text;
    }
    MemoryGridModel model(host_.GetCpuType(), settings);
    wxString name;
    MemoryCellElement element;
    // With 100 cells in 10 columns last is 99, giving row 9, column 9. An empty range gives -1,
    // which ends the test below before the divisions, and the name stays empty.
    const int last = model.GetCellCount() - 1;
    if (last >= 0 && model.GetCellElement(last / model.GetColumns(), last % model.GetColumns(), &element))
        name = FormatOperandAddress(element.nameKind, element.address, element.bit) + "= ";
    int width = 0, height = 0;
    const wxFont font = grid_->GetDefaultCellFont();
    // The two spaces leave a margin beside the text, and the font is passed so that the width is
    // measured in the cells' font rather than the window's.
    grid_->GetTextExtent(name + value + "  ", &width, &height, nullptr, nullptr, &font);
    return std::max(65, width);
}

void CMemoryTabFrame::Repaint() {
    // Just marks the cells as stale; their texts are read again when the grid window is painted.
    if (grid_ && grid_->GetGridWindow())
        grid_->GetGridWindow()->Refresh(true);
}

void CMemoryTabFrame::Notify(int code) {
    if (code == 1 || code == 2)
        Repaint();
}

void CMemoryTabFrame::StartMonitoring() {
    monitoring_ = true;
    int offset = 0, count = 0;
    if (gridTable_) {
        gridTable_->SetOnline(true);
        if (gridTable_->GetModel().GetShownBytes(&offset, &count))
            host_.ShowLiveBytes(this, offset, count);
    }
    timer_.Start(200, wxTIMER_CONTINUOUS);
    Repaint();
}

void CMemoryTabFrame::StopMonitoring() {
    monitoring_ = false;
    host_.HideLiveBytes(this);
    if (gridTable_)
        gridTable_->SetOnline(false);
    if (timer_.IsRunning())
        timer_.Stop();
    // Repaints once more because no timer tick follows to show the offline state.
    Repaint();
}

void CMemoryTabFrame::EditSettings() {
    // OnCommand has already turned away a page without a table. This refers to the table's own
    // settings, so after SetSettings it holds the new values.
    const MemoryTableSettings& current = table_->GetSettings();
    MemoryRangeSettings range{current.memoryType, current.start, current.count};
    CDataSetDlg1 dialog(this, host_.GetCpuType(), &range);
    dialog.SetRange(current.memoryType, current.start, current.count);
    if (dialog.ShowModal() != wxID_OK)
        return;
    table_->SetSettings(dialog.GetMemoryType(), dialog.GetStart(), dialog.GetCount(),
                        dialog.GetDataLength(), dialog.GetDisplayType());
    // The caption and the rebuilt grid both read the stored settings, so they come after
    // SetSettings.
    table_->RefreshCaption();
    Rebuild();
    // The hide flag lives in the grid table, not in the stored settings, so it is applied after
    // Rebuild has made the new one.
    if (gridTable_)
        gridTable_->SetHideAddress(dialog.GetHideAddress());
    Repaint();
}

void CMemoryTabFrame::OnCommand(wxCommandEvent& event) {
    if (!table_)
        return;
    switch (event.GetId()) {
        case CMD_TABLE_MONITOR_START: StartMonitoring(); break;
        case CMD_TABLE_MONITOR_STOP: StopMonitoring(); break;
        case CMD_TABLE_SET_RANGE:
            // A change of range would leave the host with the byte range registered by
            // StartMonitoring, so monitoring has to stop first.
            if (!monitoring_)
                EditSettings();
            break;
    }
}

void CMemoryTabFrame::OnUpdateCommand(wxUpdateUIEvent& event) {
    event.Enable(event.GetId() == CMD_TABLE_MONITOR_STOP ? monitoring_ : !monitoring_);
}

void CMemoryTabFrame::OnChildFocus(wxChildFocusEvent& event) {
    event.Skip();
    wxWindow* window = host_.FindChildFrame("memory");
    // The check against the active frame avoids activating the window again on every focus move
    // inside it.
    if (window && host_.GetActiveChildFrame() != window)
        host_.ActivateChildFrame(window);
}

void CMemoryTabFrame::PlaceToolBar() {
    if (!toolBar_)
        return;
    const wxSize best = toolBar_->GetBestSize();
    toolBar_->SetSize(4, 2, std::max(70, best.GetWidth()), std::max(20, best.GetHeight()));
}

void CMemoryTabFrame::OnSize(wxSizeEvent& event) {
    PlaceToolBar();
    if (grid_)
        grid_->SetSize(0, 0, event.GetSize().GetWidth(), event.GetSize().GetHeight());
    Repaint();
    event.Skip();
}

void CMemoryTabFrame::OnTimer(wxTimerEvent&) { Repaint(); }

// ---- MemorywxAuiNotebook

MemorywxAuiNotebook::MemorywxAuiNotebook(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                         const wxSize& size, long style)
    : wxAuiNotebook(parent, id, pos, size, style) {}

// ---- CMemoryWorkTabFrame

wxBEGIN_EVENT_TABLE(CMemoryWorkTabFrame, CChildFrame)
    EVT_SIZE(CMemoryWorkTabFrame::OnSize)
    EVT_AUINOTEBOOK_PAGE_CHANGED(wxID_ANY, CMemoryWorkTabFrame::OnNotebookEvent)
    EVT_AUINOTEBOOK_PAGE_CHANGING(wxID_ANY, CMemoryWorkTabFrame::OnNotebookEvent)
    EVT_AUINOTEBOOK_PAGE_CLOSE(wxID_ANY, CMemoryWorkTabFrame::OnNotebookEvent)
    EVT_AUINOTEBOOK_PAGE_CLOSED(wxID_ANY, CMemoryWorkTabFrame::OnNotebookEvent)
    EVT_MENU(CMD_CLOSE_PAGE, CMemoryWorkTabFrame::OnClosePage)
    EVT_MENU(kRepaintMemoryPages, CMemoryWorkTabFrame::OnRepaintAll)
    EVT_MENU(wxID_UNDO, CMemoryWorkTabFrame::OnIgnoredCommand)
    EVT_MENU(wxID_CUT, CMemoryWorkTabFrame::OnIgnoredCommand)
    EVT_MENU(wxID_COPY, CMemoryWorkTabFrame::OnIgnoredCommand)
    EVT_MENU(wxID_PASTE, CMemoryWorkTabFrame::OnIgnoredCommand)
    EVT_UPDATE_UI(wxID_UNDO, CMemoryWorkTabFrame::OnIgnoredUpdate)
    EVT_UPDATE_UI(wxID_CUT, CMemoryWorkTabFrame::OnIgnoredUpdate)
    EVT_UPDATE_UI(wxID_COPY, CMemoryWorkTabFrame::OnIgnoredUpdate)
    EVT_UPDATE_UI(wxID_PASTE, CMemoryWorkTabFrame::OnIgnoredUpdate)
wxEND_EVENT_TABLE()

CMemoryWorkTabFrame::CMemoryWorkTabFrame(wxAuiMDIParentFrame* parent, IMemoryViewHost& host,
                                         const IActionInfoSource& actions, wxWindowID id, const wxString& title,
                                         const wxPoint& pos, const wxSize& size, long style)
    : CChildFrame(parent, id, title, pos, size, style, "memory"), host_(host), actions_(actions) {
    CreateNotebook(9999);
}

CMemoryWorkTabFrame::~CMemoryWorkTabFrame() {
    // Pages go before the child frame's own teardown, so no page outlives its tables' links.
    if (notebook_) {
        notebook_->Destroy();
        notebook_ = nullptr;
    }
}

void CMemoryWorkTabFrame::CreateNotebook(wxWindowID id) {
    notebook_ = new MemorywxAuiNotebook(this, id, wxPoint(0, 0), GetClientSize(), WorkNotebookStyle());
    notebook_->SetArtProvider(new wxAuiMyWorkTabArt);
    notebook_->SetTabCtrlHeight(kWorkTabHeight);
}

CMemoryTabFrame* CMemoryWorkTabFrame::FindPage(const CMemoryTable* table) const {
    if (!notebook_ || !table)
        return nullptr;
    for (size_t i = 0; i < notebook_->GetPageCount(); ++i) {
        auto* page = dynamic_cast<CMemoryTabFrame*>(notebook_->GetPage(i));
        // Either end of the link is enough: after DetachPage the page has no table, but the table
        // still knows the page, and ShowTable links them again.
        if (page && (page->GetTable() == table || table->GetPage() == page))
            return page;
    }
    return nullptr;
}

CMemoryTabFrame* CMemoryWorkTabFrame::ShowTable(CMemoryTable* table, bool activate) {
    if (!table)
        return nullptr;
    if (!notebook_)
        CreateNotebook(wxID_ANY);
    if (CMemoryTabFrame* page = FindPage(table)) {
        // SetTable replaces the grid table, so it is skipped when the page already shows this
        // table.
        if (page->GetTable() != table)
            page->SetTable(table);
        if (activate) {
            const int index = notebook_->GetPageIndex(page);
            if (index != wxNOT_FOUND)
                notebook_->SetSelection(index);
        }
        return page;
    }
    auto* page = new CMemoryTabFrame(notebook_, host_, actions_);
    notebook_->AddPage(page, table->GetCaption(), false);
    // Both directions are set here, since the page's SetTable does not touch the table's own link
    // to the page.
    page->SetTable(table);
    table->SetPage(page);
    if (activate)
        notebook_->SetSelection(notebook_->GetPageIndex(page));
    return page;
}

void CMemoryWorkTabFrame::UpdateCaption(CMemoryTable* table) {
    CMemoryTabFrame* page = FindPage(table);
    if (!page)
        return;
    const int index = notebook_->GetPageIndex(page);
    if (index != wxNOT_FOUND)
        notebook_->SetPageText(index, table->GetCaption());
}

void CMemoryWorkTabFrame::OnSize(wxSizeEvent& event) {
    if (notebook_)
        notebook_->SetSize(0, 0, event.GetSize().GetWidth(), event.GetSize().GetHeight());
    event.Skip();
}

void CMemoryWorkTabFrame::OnClosePage(wxCommandEvent& event) {
    if (!notebook_)
        return;
    // The page named by the event may be gone already; only a page of this notebook is closed.
    wxWindow* target = static_cast<wxWindow*>(event.GetClientData());
    int index = wxNOT_FOUND;
    for (size_t i = 0; i < notebook_->GetPageCount(); ++i)
        if (notebook_->GetPage(i) == target)
            index = static_cast<int>(i);
    if (index == wxNOT_FOUND)
        return;
    // Pages enter this notebook through ShowTable, which makes the cast valid. Unlinking first
    // means the page's destructor has no table to reach; the table's weak link clears itself.
    static_cast<CMemoryTabFrame*>(notebook_->GetPage(index))->SetTable(nullptr);
    notebook_->DeletePage(index);
    // Closing destroys this window: not inside its own handler.
    if (notebook_->GetPageCount() == 0)
        CallAfter([this] { Close(false); });
}

void CMemoryWorkTabFrame::OnRepaintAll(wxCommandEvent&) {
    if (!notebook_)
        return;
    for (size_t i = 0; i < notebook_->GetPageCount(); ++i)
        if (auto* page = dynamic_cast<CMemoryTabFrame*>(notebook_->GetPage(i)))
            page->Notify(1);
}
