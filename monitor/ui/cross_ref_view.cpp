/*
 * Shows the cross reference data held by a CCrossTabMrg in a notebook of three grid pages. The
 * window is created empty; BindManager stores the manager and has each page build its table, which
 * reads the manager's lists on demand. While the manager is missing or not valid the tables report
 * no rows, and the canvas paints a notice instead. A double click runs from the canvas through
 * ActivateRow to the table's GetValueAsBool, where the reference table jumps to the ladder element
 * and the usage tables do nothing.
 */
#include "monitor/ui/cross_ref_view.h"

#include "base/text.h"
#include "ladderview/elem_draw_util.h"
#include "ladderview/ui/dc_painter.h"
#include "ladderview/ui/view_host.h"
#include "gui/ui/builtin_images.h"
#include "gui/ui/menus.h"
#include "model/ladder_info.h"
#include "model/ladder_manager.h"
#include "monitor/ui/work_window_kit.h"

#include <wx/dcclient.h>

namespace {

const char kNotice[] = "全部编译后才可正常显示资源索引表";

wxColour KitColour(int id) {
    const CElemDrawUtil* kit = GetDrawKit();
    return kit != nullptr ? ToWxColour(kit->colours[id]) : *wxBLACK;
}

}  // namespace

// ---- tables ------------------------------------------------------------------------------------

int CCrossReferenceTable::GetNumberRows() {
    return IsValid() ? static_cast<int>(manager_->References().size()) : 0;
}

wxString CCrossReferenceTable::GetValue(int row, int col) {
    if (!IsValid() || row < 0 || row >= GetNumberRows()) return wxString();
    return CrossReferenceCellText(manager_->References()[static_cast<size_t>(row)], col);
}

wxString CCrossReferenceTable::GetColLabelValue(int col) {
    return IsValid() ? CrossReferenceColumnLabel(col) : wxString();
}

bool CCrossReferenceTable::GoToReference(int row) {
    if (!IsValid() || row < 0 || row >= GetNumberRows()) return false;
    const CCrossRefObj& ref = manager_->References()[static_cast<size_t>(row)];
    CladderInfo* block = ref.blockInfo;
    // True although there is nowhere to go: the row exists, so the double click counts as handled
    // and is not passed on to the grid.
    if (block == nullptr) return true;
    // The block is shown through its own manager, if it has one, and the "ld" window is activated;
    // only then is the element looked up there.
    if (block->GetManager() != nullptr) block->GetManager()->ShowAllInLadderView(block);
    ViewHost().ActivateChildFrame(ViewHost().FindChildFrame("ld"));
    block->GoToElement(ref.element);
    return true;
}

// Gives null for a row outside the list or without valid data, so GetValue and GetRowLabelValue
// need no row checks of their own. The pointer leads into the manager's list and should not be
// kept beyond the call.
const CCrossByteBit* CCrossUsageTable::Row(int row) const {
    if (manager_ == nullptr || !manager_->IsValid()) return nullptr;
    const CCrossByteBitList& rows = bits_ ? manager_->BitRows() : manager_->ByteRows();
    if (row < 0 || static_cast<size_t>(row) >= rows.size()) return nullptr;
    return &rows[static_cast<size_t>(row)];
}

int CCrossUsageTable::GetNumberRows() {
    if (manager_ == nullptr || !manager_->IsValid()) return 0;
    return static_cast<int>((bits_ ? manager_->BitRows() : manager_->ByteRows()).size());
}

wxString CCrossUsageTable::GetValue(int row, int col) {
    const CCrossByteBit* r = Row(row);
    const int cols = GetNumberCols();
    if (r == nullptr || col < 0 || col >= cols) return wxString();
    // Cells are stored from offset 0 up and shown from the highest down: with 10 columns, column 0
    // reads cells[9] and column 9 reads cells[0]. The cast to unsigned char keeps a character
    // above 127 from becoming a negative code.
    return wxString(wxUniChar(static_cast<unsigned char>(r->cells[cols - 1 - col])));
}

wxString CCrossUsageTable::GetRowLabelValue(int row) {
    const CCrossByteBit* r = Row(row);
    return r != nullptr ? r->label : wxString();
}

wxString CCrossUsageTable::GetColLabelValue(int col) {
    if (manager_ == nullptr || !manager_->IsValid()) return wxString();
    return CrossUsageColumnLabel(col, GetNumberCols());
}

// ---- canvas ------------------------------------------------------------------------------------

CCrossCanvas::CCrossCanvas(wxWindow* parent, const wxSize& size)
    : wxGrid(parent, wxID_ANY, wxDefaultPosition, size, wxWANTS_CHARS | wxRAISED_BORDER, "grid") {
    SetUpReferenceGrid(this);
    // wxGrid draws its cells in a child window, so the paint handler has to be bound there; the
    // grid events below are sent to the grid itself.
    GetGridWindow()->Bind(wxEVT_PAINT, &CCrossCanvas::OnGridPaint, this);
    Bind(wxEVT_GRID_LABEL_LEFT_CLICK, &CCrossCanvas::OnLabelLeftClick, this);
    Bind(wxEVT_GRID_LABEL_RIGHT_CLICK, &CCrossCanvas::OnLabelRightClick, this);
    Bind(wxEVT_GRID_CELL_RIGHT_CLICK, &CCrossCanvas::OnCellRightClick, this);
    Bind(wxEVT_GRID_CELL_LEFT_DCLICK, &CCrossCanvas::OnCellLeftDClick, this);
    Bind(wxEVT_GRID_LABEL_LEFT_DCLICK, &CCrossCanvas::OnLabelLeftDClick, this);
}

// Before a full compile the grid has no rows, so the whole area is empty grid space: paint it
// as the grid does and put the notice on it.
void CCrossCanvas::OnGridPaint(wxPaintEvent& event) {
    if (valid_) {
        event.Skip();
        return;
    }
    wxWindow* area = GetGridWindow();
    // A paint handler that does not skip must create a wxPaintDC, or the area stays marked for
    // repainting.
    wxPaintDC dc(area);
    const wxSize client = area->GetClientSize();
    dc.SetBackground(wxBrush(GetDefaultCellBackgroundColour()));
    dc.Clear();
    dc.SetFont(wxFont(10, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    dc.SetTextForeground(GetLabelTextColour());
    int horizontal = wxALIGN_CENTRE;
    int vertical = wxALIGN_CENTRE;
    GetColLabelAlignment(&horizontal, &vertical);
    const wxRect rect(2, 2, client.x - GetRowLabelSize() - 4, client.y - 4);
    DrawTextRectangle(dc, U8(kNotice), rect, horizontal, vertical, GetColLabelTextOrientation());
}

bool CCrossCanvas::ActivateRow(int row) {
    if (GetTable() == nullptr) return false;
    if (IsCellEditControlShown()) DisableCellEditControl();
    // The table's bool getter serves as the go-to command: CCrossReferenceTable jumps and reports
    // whether the row exists, while the usage tables return false.
    return GetTable()->GetValueAsBool(row, 0);
}

void CCrossCanvas::OnLabelLeftClick(wxGridEvent& event) {
    // A column label comes with row -1. Returning without Skip keeps wxGrid from selecting the
    // whole column.
    if (event.GetRow() < 0 && event.GetCol() >= 0) {
        ClearSelection();
        SetGridCursor(0, event.GetCol());
        return;
    }
    // For a row label the cursor moves, and Skip then lets wxGrid select the row.
    if (event.GetCol() < 0 && event.GetRow() >= 0) SetGridCursor(event.GetRow(), 0);
    event.Skip();
}

void CCrossCanvas::OnLabelRightClick(wxGridEvent& event) {
    ClearSelection();
    if (event.GetRow() < 0 && event.GetCol() >= 0) {
        SetGridCursor(0, event.GetCol());
    } else if (event.GetCol() < 0 && event.GetRow() >= 0) {
        SetGridCursor(event.GetRow(), 0);
        SelectRow(event.GetRow());
    }
}

void CCrossCanvas::OnCellRightClick(wxGridEvent& event) { SetGridCursor(event.GetRow(), event.GetCol()); }

void CCrossCanvas::OnCellLeftDClick(wxGridEvent& event) {
    // Skipped only when nothing was done, otherwise wxGrid would go on to handle the double click
    // itself.
    if (!ActivateRow(event.GetRow())) event.Skip();
}

void CCrossCanvas::OnLabelLeftDClick(wxGridEvent& event) {
    if (event.GetCol() < 0 && event.GetRow() >= 0 && ActivateRow(event.GetRow())) return;
    event.Skip();
}

// ---- page --------------------------------------------------------------------------------------

CCrossTabFrame::CCrossTabFrame(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : wxPanel(parent, id, pos, size, style, "panel") {
    grid_ = new CCrossCanvas(this, GetClientSize());
    grid_->EnableDragRowSize(false);
    // The grid starts with no rows or columns; Setup replaces this table later.
    grid_->CreateGrid(0, 0, wxGrid::wxGridSelectCells);
    grid_->SetDefaultColSize(65);
    grid_->SetRowLabelSize(80);
    Bind(wxEVT_CHILD_FOCUS, &CCrossTabFrame::OnChildFocus, this);
    Bind(wxEVT_SIZE, &CCrossTabFrame::OnSize, this);
}

void CCrossTabFrame::Setup(int kind) {
    if (kind < 0 || kind > 2) return;
    // The manager comes through the work window, so SetWorkWindow has to be called before; without
    // it the grid gets a table with no rows.
    CCrossTabMrg* manager = window_ != nullptr ? window_->GetManager() : nullptr;
    grid_->SetLabelFont(wxFont(9, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    wxGridTableBase* table = nullptr;
    switch (kind) {
    case 0: table = new CCrossReferenceTable(manager); break;
    case 1: table = new CCrossByteUsageTable(manager); break;
    default: table = new CCrossBitUsageTable(manager); break;
    }
    // The grid owns the table and deletes it when the next Setup puts in another. This has to come
    // before the column settings, since attributes are kept with the table and sizes need existing
    // columns.
    grid_->SetTable(table, true, wxGrid::wxGridSelectCells);
    // The flag is copied here, while the tables ask the manager each time, so a change of validity
    // needs another Setup for the notice to follow.
    grid_->SetValid(manager != nullptr && manager->IsValid());
    if (kind == 0) {
        const int widths[4] = {100, 100, 110, 300};
        const int colours[4] = {-1, COLOR_ID_Block_Cross, COLOR_ID_Location_Cross, COLOR_ID_Context_Cross};
        for (int c = 0; c < 4; ++c) {
            auto* attr = new wxGridCellAttr;
            attr->SetReadOnly(true);
            // A colour of -1 leaves the column in the grid's own text colour.
            if (colours[c] >= 0) attr->SetTextColour(KitColour(colours[c]));
            grid_->SetColAttr(c, attr);
            grid_->SetColSize(c, widths[c]);
            grid_->SetColMinimalWidth(c, widths[c]);
        }
        grid_->SetRowLabelSize(40);
        grid_->SetColMinimalAcceptableWidth(30);
    } else {
        // The counts have to match GetNumberCols of the two tables. Both maps come out equally
        // wide: 10 columns of 44 and 8 of 55 are each 440 pixels.
        const int columns = kind == 1 ? 10 : 8;
        const int width = kind == 1 ? 44 : 55;
        for (int c = 0; c < columns; ++c) {
            auto* attr = new wxGridCellAttr;
            attr->SetReadOnly(true);
            attr->SetAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
            grid_->SetColAttr(c, attr);
            grid_->SetColSize(c, width);
            grid_->SetColMinimalWidth(c, width);
        }
        grid_->SetRowLabelAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
    }
    grid_->ForceRefresh();
}

void CCrossTabFrame::OnChildFocus(wxChildFocusEvent& event) {
    event.Skip();
    ActivateWorkWindow(window_);
}

void CCrossTabFrame::OnSize(wxSizeEvent& event) {
    if (grid_ != nullptr) {
        // No sizer manages the grid, so it is fitted to the panel by hand.
        grid_->SetSize(GetClientSize());
        grid_->Refresh();
    }
    event.Skip();
}

// ---- work window -------------------------------------------------------------------------------

CCrossWorkTabFrame::CCrossWorkTabFrame(wxAuiMDIParentFrame* parent, wxWindowID id, const wxString& title,
                                       const wxPoint& pos, const wxSize& size, long style)
    : CChildFrame(parent, id, title, pos, size, style, "cross") {
    notebook_ = new CrosswxAuiNotebook(this, 9999, wxDefaultPosition, GetClientSize(),
                                       wxAUI_NB_BOTTOM | wxAUI_NB_TAB_SPLIT | wxAUI_NB_TAB_MOVE |
                                           wxAUI_NB_SCROLL_BUTTONS | wxAUI_NB_WINDOWLIST_BUTTON | wxNO_BORDER);
    SetUpWorkNotebook(notebook_);
    KeepNotebookEvents(this);
    const char* captions[3] = {"交叉索引", "字节使用", "位使用"};
    // The index is also the kind given to Setup, so captions, pages and kinds must keep one order.
    for (int i = 0; i < 3; ++i) {
        pages_[i] = new CCrossTabFrame(notebook_, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                       wxNO_BORDER | wxCLIP_CHILDREN);
        pages_[i]->SetWorkWindow(this);
        notebook_->AddPage(pages_[i], U8(captions[i]), i == 0);
    }
    Bind(wxEVT_SIZE, &CCrossWorkTabFrame::OnSize, this);
}

CCrossWorkTabFrame::~CCrossWorkTabFrame() {
    // The manager's pointer is cleared only if it still names this window, so a manager that
    // already has another window keeps it.
    if (manager_ != nullptr && manager_->GetWindow() == this) manager_->SetWindow(nullptr);
    manager_ = nullptr;
}

void CCrossWorkTabFrame::BindManager(CCrossTabMrg* manager) {
    manager_ = manager;
    if (manager_ == nullptr) return;
    for (int kind = 0; kind < 3; ++kind) pages_[kind]->Setup(kind);
}

void CCrossWorkTabFrame::CloseView() {
    // The manager lets go first: it has already forgotten this window.
    manager_ = nullptr;
    // Forced, so the close cannot be vetoed. With manager_ null the destructor leaves the manager
    // alone.
    Close(true);
}

CCrossTabFrame* CCrossWorkTabFrame::GetPage(int kind) const { return kind >= 0 && kind < 3 ? pages_[kind] : nullptr; }

void CCrossWorkTabFrame::OnSize(wxSizeEvent& event) {
    if (notebook_ != nullptr) notebook_->SetSize(GetClientSize());
    event.Skip();
}

CCrossWorkTabFrame* CreateCrossRefView(wxAuiMDIParentFrame* parent, const MenuKit& menus) {
    auto* child = new CCrossWorkTabFrame(parent, wxID_ANY, U8("Cross Referece索引参考"), wxDefaultPosition,
                                         wxDefaultSize, wxCAPTION | wxRESIZE_BORDER | wxCLIP_CHILDREN);
    // The picture belongs to the tab in the parent's notebook, so the child's page index has to be
    // looked up first; if there is none, no picture is set.
    if (wxAuiNotebook* book = parent->GetNotebook()) {
        const int page = book->GetPageIndex(child);
        if (page != wxNOT_FOUND) book->SetPageBitmap(static_cast<size_t>(page), GetBuiltinBitmap(55));
    }
    child->ShowMenuBar(CreateWorkViewMenuBar(menus), menus.History());
    // No manager is bound yet, so the grids stay empty until BindManager.
    return child;
}
