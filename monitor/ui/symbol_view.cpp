/*
 * Shows symbol tables in a window with one grid page each and carries out edit commands on them. A
 * command reaches the window, goes to the selected page and on to its grid, where paste and delete
 * are worked out as plans before anything changes. Row changes pass through the grid table to its
 * model, and the model's listener calls come back as grid messages, which keep the grid's row
 * count in step. System tables are shown but not edited. Table and page point to each other, so a
 * page clears the table's pointer when it goes.
 */
#include "monitor/ui/symbol_view.h"

#include "base/text.h"
#include "ladderview/elem_draw_util.h"
#include "ladderview/ui/dc_painter.h"
#include "gui/core/command_ids.h"
#include "gui/ui/builtin_images.h"
#include "gui/ui/menus.h"
#include "model/symbol_table.h"
#include "monitor/ui/grid_cells.h"
#include "monitor/ui/work_window_kit.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/menu.h>
#include <wx/utils.h>

#include <limits>

namespace {

long NotebookStyle() {
    return wxAUI_NB_BOTTOM | wxAUI_NB_TAB_SPLIT | wxAUI_NB_TAB_MOVE | wxAUI_NB_SCROLL_BUTTONS |
           wxAUI_NB_WINDOWLIST_BUTTON | wxNO_BORDER;
}

wxColour KitColour(int id) {
    // Falls back to black when there is no draw kit. The id indexes the kit's colours unchecked,
    // so callers must filter out -1 first, as BuildGrid does.
    const CElemDrawUtil* kit = GetDrawKit();
    return kit != nullptr ? ToWxColour(kit->colours[id]) : *wxBLACK;
}

// The edit commands the window and its grid carry out on the page in front. The table commands
// (new, system symbols, delete table) go on to the main window, which keeps the project tree's
// nodes with the tables.
constexpr int kSymbolEditCommands[] = {CMD_UNDO, CMD_CUT, CMD_COPY, CMD_PASTE, CMD_SELECT_ALL,
                                       CMD_SYMBOL_INSERT_ROW, CMD_SYMBOL_DELETE_SELECTION};

}  // namespace

// ---- grid table ----------------------------------------------------------------------------------

CSymbolWxGridTable::CSymbolWxGridTable(CSymbolTable* table) : model_(table) { model_.SetListener(this); }

// Detaches before the members are destroyed, so the model cannot call a listener that is half
// gone.
CSymbolWxGridTable::~CSymbolWxGridTable() { model_.SetListener(nullptr); }

namespace {
// The grid's sizes as the model's: a value that an int cannot hold is refused, not wrapped.
bool FitsInt(size_t value) { return value <= static_cast<size_t>(std::numeric_limits<int>::max()); }
}  // namespace

bool CSymbolWxGridTable::InsertRows(size_t pos, size_t count) {
    return FitsInt(pos) && FitsInt(count) && model_.InsertRows(static_cast<int>(pos), static_cast<int>(count));
}

bool CSymbolWxGridTable::AppendRows(size_t count) {
    return FitsInt(count) && model_.AppendRows(static_cast<int>(count));
}

bool CSymbolWxGridTable::DeleteRows(size_t pos, size_t count) {
    // Deleting "all from pos" with a huge count is still a delete to the end.
    const int n = FitsInt(count) ? static_cast<int>(count) : std::numeric_limits<int>::max();
    return FitsInt(pos) && model_.DeleteRows(static_cast<int>(pos), n);
}

// Without a view the table is not attached to a grid, and there is nothing to tell. The meaning of
// a and b follows the message: for two rows inserted at 3 they are 3 and 2, for two rows appended
// they are 2 and an unused 0.
void CSymbolWxGridTable::Send(int message, int a, int b) {
    if (GetView() == nullptr) return;
    wxGridTableMessage msg(this, message, a, b);
    GetView()->ProcessTableMessage(msg);
}

void CSymbolWxGridTable::RowsInserted(int position, int count) { Send(wxGRIDTABLE_NOTIFY_ROWS_INSERTED, position, count); }

void CSymbolWxGridTable::RowsAppended(int count) { Send(wxGRIDTABLE_NOTIFY_ROWS_APPENDED, count, 0); }

void CSymbolWxGridTable::RowsDeleted(int position, int count) { Send(wxGRIDTABLE_NOTIFY_ROWS_DELETED, position, count); }

// ---- canvas --------------------------------------------------------------------------------------

CSymbolCanvas::CSymbolCanvas(CSymbolTabFrame* page, const wxSize& size)
    : wxGrid(page, wxID_ANY, wxDefaultPosition, size, wxWANTS_CHARS | wxRAISED_BORDER, "grid"), page_(page) {
    labelBitmaps_[0] = GetBuiltinBitmap(93);
    labelBitmaps_[1] = GetBuiltinBitmap(94);
    SetUpReferenceGrid(this);
    SetRowLabelSize(50);
    Bind(wxEVT_KEY_DOWN, &CSymbolCanvas::OnKeyDown, this);
    Bind(wxEVT_GRID_CELL_LEFT_CLICK, &CSymbolCanvas::OnCellLeftClick, this);
    Bind(wxEVT_GRID_LABEL_LEFT_CLICK, &CSymbolCanvas::OnLabelLeftClick, this);
    Bind(wxEVT_GRID_CELL_RIGHT_CLICK, &CSymbolCanvas::OnCellRightClick, this);
    Bind(wxEVT_GRID_LABEL_RIGHT_CLICK, &CSymbolCanvas::OnLabelRightClick, this);
    for (int id : kSymbolEditCommands)
        Bind(wxEVT_MENU, &CSymbolCanvas::OnPopupCommand, this, id);
}

// A canvas without a page or table counts as not editable, like one that shows a system table. The
// editing methods ask here first, since the read-only column attributes do not stop changes
// written straight to the table.
bool CSymbolCanvas::IsEditable() const {
    const CSymbolTable* table = page_ != nullptr ? page_->GetSymbolTable() : nullptr;
    return table != nullptr && !table->IsSystemTable();
}

void CSymbolCanvas::DrawColLabel(wxDC& dc, int col) {
    wxGrid::DrawColLabel(dc, col);
    if (col < 0 || col >= 6 || !labelBitmaps_[col].IsOk()) return;
    const int width = GetColSize(col);
    const int height = GetColLabelSize();
    if (width <= 0 || height <= 0) return;
    const wxBitmap& bitmap = labelBitmaps_[col];
    // Centres the bitmap with a small offset: a 16 pixel wide bitmap in a 30 pixel column starts 7
    // - 1 = 6 pixels from the column's left edge.
    const int x = GetColLeft(col) + (width - bitmap.GetWidth()) / 2 - 1;
    const int y = (height - bitmap.GetHeight()) / 2 + 1;
    dc.DrawBitmap(bitmap, x, y, true);
}

// Collects what the planning functions need, as plain rows and columns. The lists are copies, but
// isSelected asks the grid itself, so the result must be used before the selection changes and
// while the canvas exists.
SymbolGridSelection CSymbolCanvas::DescribeSelection() {
    SymbolGridSelection s;
    s.rowCount = GetNumberRows();
    s.cursor = {GetGridCursorRow(), GetGridCursorCol()};
    s.cellSelectionMode = GetSelectionMode() == wxGridSelectCells;
    const wxGridCellCoordsArray cells = GetSelectedCells();
    for (size_t i = 0; i < cells.size(); ++i) s.cells.push_back({cells[i].GetRow(), cells[i].GetCol()});
    const wxGridCellCoordsArray tops = GetSelectionBlockTopLeft();
    const wxGridCellCoordsArray bottoms = GetSelectionBlockBottomRight();
    for (size_t i = 0; i < tops.size() && i < bottoms.size(); ++i)
        s.blocks.push_back({{tops[i].GetRow(), tops[i].GetCol()}, {bottoms[i].GetRow(), bottoms[i].GetCol()}});
    s.hasSelection = IsSelection();
    s.isSelected = [this](int row, int col) { return IsInSelection(row, col); };
    return s;
}

void CSymbolCanvas::Copy() {
    if (!IsEditable()) return;
    wxBusyCursor busy;
    const SymbolGridSelection selection = DescribeSelection();
    BeginBatch();
    // Cells outside the grid read as empty text, so a position out of range never reaches
    // GetCellValue.
    const wxString text = BuildSymbolCopyText(selection, [this](int r, int c) {
        return r >= 0 && r < GetNumberRows() && c >= 0 && c < GetNumberCols() ? GetCellValue(r, c) : wxString();
    });
    EndBatch();
    if (text.empty() || !wxTheClipboard->Open()) return;
    // The clipboard owns the data object from here on, so it is not deleted.
    wxTheClipboard->SetData(new wxTextDataObject(text));
    wxTheClipboard->Close();
}

void CSymbolCanvas::Paste() {
    if (!IsEditable() || GetTable() == nullptr) return;
    wxBusyCursor busy;
    ClearSelection();
    const GridCell cursor{GetGridCursorRow(), GetGridCursorCol()};
    // A paste cannot start in the columns left of the address; the -1 of a grid without a cursor
    // stops here too.
    if (cursor.col < kSymbolAddressColumn) return;
    if (!wxTheClipboard->Open()) return;
    wxTextDataObject data;
    const bool hasText = wxTheClipboard->IsSupported(wxDF_UNICODETEXT) && wxTheClipboard->GetData(data);
    wxTheClipboard->Close();
    if (!hasText) return;
    const SymbolPastePlan plan = PlanSymbolPaste(data.GetText(), cursor, GetNumberRows());
    // All of it or nothing: a paste cut short by a limit would leave half the rows.
    const auto* table = dynamic_cast<const CSymbolWxGridTable*>(GetTable());
    if (table == nullptr || !SymbolPasteFits(plan, table->Model())) return;
    BeginBatch();
    // New rows come first, because the writes may name rows past the old end.
    if (plan.rowsToAppend > 0) AppendRows(plan.rowsToAppend);
    for (const SymbolCellWrite& w : plan.writes) GetTable()->SetValue(w.row, w.col, w.text);
    EndBatch();
    ForceRefresh();
}

void CSymbolCanvas::Cut() {
    Copy();
    DeleteSelection();
}

// Ignores positions outside the grid, such as a cursor of -1. It does not force a repaint; callers
// refresh after the last cell.
void CSymbolCanvas::EmptyCell(int row, int col) {
    if (GetTable() != nullptr && row >= 0 && row < GetNumberRows() && col >= 0 && col < GetNumberCols())
        GetTable()->SetValue(row, col, wxString());
}

void CSymbolCanvas::DeleteSelection() {
    if (!IsEditable() || GetTable() == nullptr) return;
    wxBusyCursor busy;
    // Planned before the first change, as the plan needs the selection as it stands and the
    // deletes below move rows.
    const SymbolDeletePlan plan = PlanSymbolDelete(DescribeSelection());
    BeginBatch();
    // Rows go one at a time in the plan's order, and each delete moves up the rows below it: after
    // row 2 goes, the old row 5 is row 4. The plan's order must allow for that.
    for (int row : plan.rowsToDelete) GetTable()->DeleteRows(static_cast<size_t>(row), 1);
    for (const GridCell& cell : plan.cellsToEmpty) EmptyCell(cell.row, cell.col);
    ClearSelection();
    EndBatch();
    // An empty grid has no cursor cell, and InsertRow needs one, so a table left without rows gets
    // fresh ones.
    if (GetNumberRows() == 0) AppendRows(kSymbolRowsAfterDeletingAll);
    ForceRefresh();
}

void CSymbolCanvas::InsertRow() {
    if (!IsEditable() || GetTable() == nullptr) return;
    // The new row takes the cursor's place: with the cursor on row 4, the old row 4 becomes row 5.
    const int row = GetGridCursorRow();
    if (row < 0) return;
    InsertRows(row, 1);
}

void CSymbolCanvas::OnKeyDown(wxKeyEvent& event) {
    // While a cell is being edited, keys belong to its editor; Delete there must not empty whole
    // cells.
    if (IsCellEditControlShown()) {
        event.Skip();
        return;
    }
    switch (ClassifySymbolKey(event.GetKeyCode(), event.ControlDown(), IsSelection())) {
    case SymbolKeyAction::DeleteSelection: DeleteSelection(); return;
    case SymbolKeyAction::ClearSelection: ClearSelection(); return;
    case SymbolKeyAction::GoToFirstCell:
        if (GetNumberRows() > 0) GoToCell(0, 0);
        return;
    case SymbolKeyAction::GoToLastCell:
        if (GetNumberRows() > 0) GoToCell(GetNumberRows() - 1, GetNumberCols() - 1);
        return;
    case SymbolKeyAction::PassOn: break;
    }
    // Delete without a selection empties the cursor cell (the table ignores what it must).
    if ((event.GetKeyCode() == WXK_DELETE || event.GetKeyCode() == WXK_NUMPAD_DELETE) && IsEditable()) {
        EmptyCell(GetGridCursorRow(), GetGridCursorCol());
        ForceRefresh();
        return;
    }
    event.Skip();
}

void CSymbolCanvas::OnCellLeftClick(wxGridEvent& event) {
    if (event.ControlDown()) {
        ClearSelection();
        SetGridCursor(event.GetRow(), event.GetCol());
    }
    event.Skip();
}

void CSymbolCanvas::OnLabelLeftClick(wxGridEvent& event) {
    // A click on a column label moves the cursor to that column's top cell, if there are rows, and
    // ends without Skip, so the grid does not select the whole column.
    if (event.GetRow() < 0 && event.GetCol() >= 0) {
        ClearSelection();
        if (GetNumberRows() > 0) SetGridCursor(0, event.GetCol());
        return;
    }
    if (event.GetCol() < 0 && event.GetRow() >= 0) SetGridCursor(event.GetRow(), kSymbolAddressColumn);
    event.Skip();
}

void CSymbolCanvas::OnCellRightClick(wxGridEvent& event) {
    SetGridCursor(event.GetRow(), event.GetCol());
    ShowPopup();
}

void CSymbolCanvas::OnLabelRightClick(wxGridEvent& event) {
    ClearSelection();
    // Only a row label opens the menu, with its row selected, so that a command chosen there acts
    // on that row; a column label just moves the cursor.
    if (event.GetCol() < 0 && event.GetRow() >= 0) {
        SetGridCursor(event.GetRow(), kSymbolAddressColumn);
        SelectRow(event.GetRow());
        ShowPopup();
    } else if (event.GetRow() < 0 && event.GetCol() >= 0 && GetNumberRows() > 0) {
        SetGridCursor(0, event.GetCol());
    }
}

void CSymbolCanvas::ShowPopup() {
    if (!CanShowPopup()) return;
    wxMenu* menu = CreateTableEditMenu(page_->MenuActions());
    // PopupMenu returns after the menu closes and leaves ownership here, hence the delete.
    PopupMenu(menu);
    delete menu;
}

void CSymbolCanvas::OnPopupCommand(wxCommandEvent& event) {
    switch (event.GetId()) {
    case CMD_CUT: Cut(); break;
    case CMD_COPY: Copy(); break;
    case CMD_PASTE: Paste(); break;
    case CMD_SYMBOL_INSERT_ROW: InsertRow(); break;
    case CMD_SYMBOL_DELETE_SELECTION: DeleteSelection(); break;
    case CMD_SELECT_ALL: SelectAll(); break;
    default: break;  // undo is taken and does nothing here
    }
}

// ---- page ----------------------------------------------------------------------------------------

CSymbolTabFrame::CSymbolTabFrame(wxWindow* parent, const IActionInfoSource& actions, wxWindowID id,
                                 const wxPoint& pos, const wxSize& size, long style)
    : wxPanel(parent, id, pos, size, style, "panel"), actions_(actions) {
    grid_ = new CSymbolCanvas(this, GetClientSize());
    grid_->EnableDragRowSize(false);
    grid_->CreateGrid(0, 0, wxGrid::wxGridSelectCells);
    grid_->ForceRefresh();
    Bind(wxEVT_CHILD_FOCUS, &CSymbolTabFrame::OnChildFocus, this);
    Bind(wxEVT_SIZE, &CSymbolTabFrame::OnSize, this);
}

CSymbolTabFrame::~CSymbolTabFrame() {
    // Clears the link only if the table still points here; it may already be shown on another
    // page.
    if (table_ != nullptr && table_->GetPage() == this) table_->SetPage(nullptr);
    table_ = nullptr;
}

void CSymbolTabFrame::SetSymbolTable(CSymbolTable* table) {
    table_ = table;
    if (table_ != nullptr) BuildGrid();
}

// Starts over with a fresh grid table for the same symbol table. The grid owns it and drops the
// previous one, along with the column attributes kept there, so widths, editors and colours are
// all set again after SetTable. Notify runs this again for code 7, which picks up changed kit
// colours.
void CSymbolTabFrame::BuildGrid() {
    grid_->SetTable(new CSymbolWxGridTable(table_), true, wxGrid::wxGridSelectCells);
    const int widths[5] = {30, 30, 100, 120, 350};
    for (int c = 0; c < 5; ++c) {
        grid_->SetColSize(c, widths[c]);
        grid_->SetColMinimalWidth(c, widths[c]);
    }
    grid_->SetColMinimalAcceptableWidth(30);
    grid_->SetColAttr(0, new MyBMPGridCellAttr(GetBuiltinBitmap(93)));
    grid_->SetColAttr(1, new MyBMPGridCellAttr(GetBuiltinBitmap(94)));
    // -1 keeps the grid's own text colour; only columns 3 and 4 take a colour from the kit.
    const int colours[5] = {-1, -1, -1, COLOR_ID_Symbols, COLOR_ID_PouComment};
    for (int c = 2; c < 5; ++c) {
        // SetColAttr takes over the attribute's reference, so a new one is made for each column
        // and none is released here.
        auto* attr = new wxGridCellAttr;
        attr->SetEditor(new MyGridCellTextEditor);
        if (table_->IsSystemTable())
            attr->SetReadOnly(true);
        else
            attr->SetBackgroundColour(*wxWHITE);
        if (colours[c] >= 0) attr->SetTextColour(KitColour(colours[c]));
        grid_->SetColAttr(c, attr);
    }
    grid_->ForceRefresh();
}

void CSymbolTabFrame::Notify(int code) {
    if (code == 2) grid_->ForceRefresh();
    if (code == 7 && table_ != nullptr) BuildGrid();
}

void CSymbolTabFrame::RequestClose() { PostClosePage(this); }

void CSymbolTabFrame::OnEditCommand(wxCommandEvent& event) {
    if (table_ == nullptr || table_->IsSystemTable()) return;
    // The copy keeps the caller's event unchanged. OnPopupCommand ends the command without Skip;
    // passed on, it could climb the parents to the window's OnForward and go round again.
    wxCommandEvent copy(event);
    grid_->GetEventHandler()->ProcessEvent(copy);
}

void CSymbolTabFrame::OnChildFocus(wxChildFocusEvent& event) {
    event.Skip();
    wxWindow* window = GetParent() != nullptr ? GetParent()->GetParent() : nullptr;
    ActivateWorkWindow(dynamic_cast<wxAuiMDIChildFrame*>(window));
}

void CSymbolTabFrame::OnSize(wxSizeEvent& event) {
    if (grid_ != nullptr) {
        grid_->SetSize(GetClientSize());
        grid_->Refresh();
    }
    event.Skip();
}

// ---- work window ---------------------------------------------------------------------------------

CSymbolWorkTabFrame::CSymbolWorkTabFrame(wxAuiMDIParentFrame* parent, const IActionInfoSource& actions, wxWindowID id,
                                         const wxString& title, const wxPoint& pos, const wxSize& size, long style)
    : CChildFrame(parent, id, title, pos, size, style, "symbol"), actions_(actions) {
    notebook_ = new SymbolwxAuiNotebook(this, 9999, wxDefaultPosition, GetClientSize(), NotebookStyle());
    SetUpWorkNotebook(notebook_);
    KeepNotebookEvents(this);
    Bind(wxEVT_MENU, &CSymbolWorkTabFrame::OnClosePage, this, CMD_CLOSE_PAGE);
    // Commands that arrive at the window rather than at the grid are caught here and sent down to
    // the page in front.
    for (int id : kSymbolEditCommands) {
        Bind(wxEVT_MENU, &CSymbolWorkTabFrame::OnForward, this, id);
        Bind(wxEVT_UPDATE_UI, &CSymbolWorkTabFrame::OnForwardUpdate, this, id);
    }
    Bind(wxEVT_SIZE, &CSymbolWorkTabFrame::OnSize, this);
}

CSymbolWorkTabFrame::~CSymbolWorkTabFrame() {
    if (notebook_ == nullptr) return;
    // The notebook and its pages are destroyed later, by the base class, so the tables drop their
    // page pointers while the pages still exist.
    for (size_t i = 0; i < notebook_->GetPageCount(); ++i)
        if (auto* page = dynamic_cast<CSymbolTabFrame*>(notebook_->GetPage(i)))
            if (CSymbolTable* table = page->GetSymbolTable())
                if (table->GetPage() == page) table->SetPage(nullptr);
}

CSymbolTabFrame* CSymbolWorkTabFrame::GetSelectedPage() const {
    if (notebook_ == nullptr || notebook_->GetSelection() < 0) return nullptr;
    return dynamic_cast<CSymbolTabFrame*>(notebook_->GetPage(static_cast<size_t>(notebook_->GetSelection())));
}

CSymbolTabFrame* CSymbolWorkTabFrame::ShowTable(CSymbolTable* table, bool select) {
    if (table == nullptr) return nullptr;
    if (notebook_ == nullptr) {
        notebook_ = new SymbolwxAuiNotebook(this, wxID_ANY, wxDefaultPosition, GetClientSize(), NotebookStyle());
        SetUpWorkNotebook(notebook_);
    }
    auto* page = dynamic_cast<CSymbolTabFrame*>(table->GetPage());
    // A page is reused only if this notebook holds it; otherwise the table gets a new one.
    const int index = page != nullptr ? notebook_->GetPageIndex(page) : wxNOT_FOUND;
    if (index != wxNOT_FOUND) {
        if (select) notebook_->SetSelection(static_cast<size_t>(index));
        return page;
    }
    page = new CSymbolTabFrame(notebook_, actions_, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxNO_BORDER | wxCLIP_CHILDREN);
    notebook_->AddPage(page, table->GetCaption(), false);
    // The grid is built before the table learns of the page, so a Notify sent through the table
    // finds a filled grid.
    page->SetSymbolTable(table);
    table->SetPage(page);
    if (select) notebook_->SetSelection(static_cast<size_t>(notebook_->GetPageIndex(page)));
    return page;
}

void CSymbolWorkTabFrame::OnForward(wxCommandEvent& event) {
    if (CSymbolTabFrame* page = GetSelectedPage()) page->OnEditCommand(event);
}

void CSymbolWorkTabFrame::OnClosePage(wxCommandEvent& event) {
    auto* page = static_cast<wxWindow*>(event.GetClientData());
    // The client data must be a wxWindow pointer. It is only compared by address here, so a
    // request for a page already gone finds no index and ends.
    const int index = notebook_ != nullptr && page != nullptr ? notebook_->GetPageIndex(page) : wxNOT_FOUND;
    if (index == wxNOT_FOUND) return;
    // The page's destructor unlinks its symbol table, so nothing has to be cleared first.
    notebook_->DeletePage(static_cast<size_t>(index));
    // Closed after this handler returns: the window must not go while it dispatches.
    if (notebook_->GetPageCount() == 0) CallAfter([this] { Close(true); });
}

void CSymbolWorkTabFrame::OnSize(wxSizeEvent& event) {
    if (notebook_ != nullptr) notebook_->SetSize(GetClientSize());
    event.Skip();
}

CSymbolWorkTabFrame* CreateSymbolView(wxAuiMDIParentFrame* parent, const MenuKit& menus) {
    auto* child = new CSymbolWorkTabFrame(parent, menus.Actions(), wxID_ANY, U8("Symbol View 符合表"), wxDefaultPosition, wxDefaultSize,
                                          wxCAPTION | wxRESIZE_BORDER | wxCLIP_CHILDREN);
    // The window is itself a tab of the parent's notebook, so its icon is set there.
    if (wxAuiNotebook* book = parent->GetNotebook()) {
        const int page = book->GetPageIndex(child);
        if (page != wxNOT_FOUND) book->SetPageBitmap(static_cast<size_t>(page), GetBuiltinBitmap(62));
    }
    child->ShowMenuBar(CreateSymbolMenuBar(menus), menus.History());
    return child;
}
