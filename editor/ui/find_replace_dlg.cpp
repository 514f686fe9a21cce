// The find and replace dialog, its result table and grid.
#include "editor/ui/find_replace_dlg.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <algorithm>

#include "base/text.h"
#include "editor/ui/ladder_tabs.h"
#include "ladderview/elem_draw_util.h"
#include "ladderview/ui/dc_painter.h"
#include "ladderview/ui/view_host.h"
#include "model/element.h"
#include "model/gbk_text.h"
#include "model/instruction_table.h"
#include "model/ladder_doc.h"
#include "model/ladder_info.h"
#include "model/ladder_manager.h"
#include "model/model_services.h"
#include "model/project_host.h"
#include "model/rung.h"
#include "platform/gui/dialog_buttons.h"
#include "platform/gui/first_show.h"

namespace {

// Finds the uses of an element in the ladder, lists them in a grid and replaces them one at a time
// or all together. The dialog gives the search text to its model and then hands the grid a new
// table, which reads its rows straight from that model. Following a row ends in the table's
// GoToResult or ShowResult, and both check the row against the present document before using its
// pointers. A search first takes the old rows out of the grid, then lets the model replace its
// results. Searches run by the user may move the keyboard focus; those from RefreshSearch use the
// quieter ShowResult.
constexpr int kDropButton = 30;

CLadderDoc* Document() { return ProjectHost().GetDocument(); }

// Without a draw kit this answers false, so callers need no null check of their own.
bool Monitoring() {
    const CElemDrawUtil* kit = GetDrawKit();
    return kit != nullptr && kit->monitoring;
}

// While a command of the main window waits for the controller the project stays as that command
// found it (a download sends it): the replaces refuse as the main window's commands do.
bool RefusedWhileWaiting() {
    if (!ViewHost().IsWaitingForLink()) return false;
    wxBell();
    return true;
}

void Items(const wxComboBox* box, std::vector<wxString>* out) {
    out->clear();
    for (unsigned i = 0; i < box->GetCount(); ++i) out->push_back(box->GetString(i));
}

void SetItems(wxComboBox* box, const std::vector<wxString>& items) {
    // The typed text is put aside and restored, so rebuilding the list does not lose what the user
    // entered. ChangeValue sends no text event.
    const wxString value = box->GetValue();
    box->Clear();
    for (const wxString& item : items) box->Append(item);
    box->ChangeValue(value);
}

// Both choices on the contact page are filled from this table. The entry for all kinds must stay
// last, because CreateLayout selects the last item as the default, and it is left out of the
// replacement list.
const struct {
    const char* text;
    int kind;
} kContactChoices[] = {
    {"常开", ElementKind::CONTACT_NO},
    {"常闭", ElementKind::CONTACT_NC},
    {"上升沿", ElementKind::CONTACT_P},
    {"下降沿", ElementKind::CONTACT_N},
    {"全部", kAllContactKinds},
};

}  // namespace

// ---- table ----------------------------------------------------------------------------------

int CLadderFindTable::GetNumberRows() {
    // Before a search the grid has no rows at all, which leaves its window free for the hint.
    const FindReplaceModel& m = dialog_->Model();
    return m.HasSearched() ? m.GetCount() : 0;
}

namespace {

// Follows the result's block, network and element pointers without a check, so callers must have
// asked IsValid first. Rows and columns count from 0 in the result and from 1 on screen: row 0,
// column 2 reads "行1,列3".
wxString ResultText(const CCrossRefObj* r, int col) {
    switch (col) {
    case 0: return r->text;
    case 1: return wxString::Format("%s:(%s)", r->blockInfo->GetName(), r->blockInfo->GetBlockId());
    case 2: return wxString::Format(U8("块%d, 行%d,列%d"), r->network->GetNumber(), r->row + 1, r->column + 1);
    case 3: return GetElementKindDescription(r->element->GetKind());
    default: return wxString();
    }
}

// Columns of a fixed-pitch font: an ideograph takes two.
size_t TextColumns(const wxString& text) {
    size_t n = 0;
    // "块3" counts as 3: two for the ideograph and one for the digit.
    for (wxUniChar c : text) n += c.GetValue() >= 0x2E80 ? 2 : 1;
    return n;
}

}  // namespace

wxString CLadderFindTable::GetValue(int row, int col) {
    FindReplaceModel& m = dialog_->Model();
    // The grid may repaint after an edit has made a result stale; such a row shows empty cells
    // until the next search.
    if (!m.HasSearched() || !m.IsValid(row, Document())) return wxString();
    return ResultText(m.GetResult(row), col);
}

// Gives, per column, the row whose text takes the most columns, or -1 where there is no valid row
// with text. Counting characters is cheap, so the caller needs to measure just these four cells in
// pixels.
std::array<int, 4> CLadderFindTable::LongestRows() {
    std::array<int, 4> rows{-1, -1, -1, -1};
    std::array<size_t, 4> longest{};
    FindReplaceModel& m = dialog_->Model();
    if (!m.HasSearched()) return rows;
    CLadderDoc* doc = Document();
    for (int row = 0; row < m.GetCount(); ++row) {
        if (!m.IsValid(row, doc)) continue;
        for (int col = 0; col < 4; ++col) {
            const size_t columns = TextColumns(ResultText(m.GetResult(row), col));
            // The strict comparison keeps the first of equally long entries and leaves -1 for a
            // column whose texts are all empty.
            if (columns > longest[col]) {
                longest[col] = columns;
                rows[col] = row;
            }
        }
    }
    return rows;
}

wxString CLadderFindTable::GetColLabelValue(int col) {
    static const char* const kLabels[] = {"元件", "程序块", "位置", "符号表述"};
    return col >= 0 && col < 4 ? U8(kLabels[col]) : wxString();
}

// Asking for this value has an effect: it goes to the element. CLadderFindGrid::GoToRow relies on
// that, so turning this into a plain query would stop clicks and keys from following a row.
bool CLadderFindTable::GetValueAsBool(int row, int) {
    const FindReplaceModel& m = dialog_->Model();
    if (!m.HasSearched() || m.GetResult(row) == nullptr) return false;
    GoToResult(row);
    return true;
}

bool CLadderFindTable::GoToResult(int row) {
    // The pages stay as the waiting command found them (the grid asks here on a click, and on a
    // repaint the wait lets through too).
    if (RefusedWhileWaiting()) return false;
    FindReplaceModel& m = dialog_->Model();
    CLadderDoc* doc = Document();
    if (!m.IsValid(row, doc)) return false;
    const CCrossRefObj* r = m.GetResult(row);
    // This and the next call can change the pages and, through them, the results, so r must not be
    // used again until the second check has passed.
    if (CladderManager* manager = doc->GetLadderManager()) manager->ShowAllInLadderView(r->blockInfo);
    ViewHost().ActivateChildFrame(ViewHost().FindChildFrame("ld"));
    // Opening the pages may have told the dialog of changes: check again before following.
    if (!m.IsValid(row, doc)) return false;
    r->blockInfo->GoToElement(r->element);
    return true;
}

// Makes the same first checks as GoToResult but opens no page, so nothing runs between the check
// and the use that could make the result stale. One check is enough.
bool CLadderFindTable::ShowResult(int row) {
    if (RefusedWhileWaiting()) return false;
    FindReplaceModel& m = dialog_->Model();
    CLadderDoc* doc = Document();
    if (!m.IsValid(row, doc)) return false;
    // No page is brought to the front: the toolkit's notebooks give the keyboard focus to a page
    // they select, or to their tab strip when it is shown already, even while a popup over the
    // main window has the keys. The use becomes the current element of its block's page.
    const CCrossRefObj* r = m.GetResult(row);
    r->blockInfo->GoToElement(r->element);
    return true;
}

// ---- grid -----------------------------------------------------------------------------------

namespace {

// A window whose top-level parent is not a wxTopLevelWindow, or that has none, counts as not
// active.
bool InActiveWindow(wxWindow* window) {
    auto* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(window));
    return top != nullptr && top->IsActive();
}

// The selected result row in the highlight colours whether or not the grid has the focus: the
// grid's own unfocused selection is grey on the grey body, and a coloured column on the focused
// blue is hard to read.
class FindResultRenderer : public wxGridCellStringRenderer {
public:
    void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
              bool isSelected) override {
        // Unselected cells keep the normal drawing with their column's colour. Only the selected
        // row needs the steps below, which replace both background and text colour.
        if (!isSelected) {
            wxGridCellStringRenderer::Draw(grid, attr, dc, rect, row, col, false);
            return;
        }
        dc.SetBrush(wxBrush(grid.GetSelectionBackground()));
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.DrawRectangle(rect);
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        dc.SetTextForeground(grid.GetSelectionForeground());
        dc.SetFont(attr.GetFont());
        // These values stand where the attribute sets no alignment of its own.
        int hAlign = wxALIGN_LEFT, vAlign = wxALIGN_CENTRE;
        attr.GetAlignment(&hAlign, &vAlign);
        // The text keeps off the cell's edges: a cell of 70 by 22 leaves 66 by 20 for it.
        grid.DrawTextRectangle(dc, grid.GetCellValue(row, col), rect.Deflate(2, 1), hAlign, vAlign);
    }
    // The clone must be of this class too; a plain string renderer would bring back the grid's own
    // selection colours.
    wxGridCellRenderer* Clone() const override { return new FindResultRenderer; }
};

}  // namespace

// Double clicks share the handlers of single clicks, so the second click of a quick pair follows
// the row again instead of opening a cell editor.
wxBEGIN_EVENT_TABLE(CLadderFindGrid, wxGrid)
    EVT_GRID_CELL_LEFT_CLICK(CLadderFindGrid::OnCellClick)
    EVT_GRID_CELL_LEFT_DCLICK(CLadderFindGrid::OnCellClick)
    EVT_GRID_CELL_RIGHT_CLICK(CLadderFindGrid::OnCellRightClick)
    EVT_GRID_LABEL_LEFT_CLICK(CLadderFindGrid::OnLabelClick)
    EVT_GRID_LABEL_RIGHT_CLICK(CLadderFindGrid::OnLabelClick)
    EVT_GRID_LABEL_LEFT_DCLICK(CLadderFindGrid::OnLabelClick)
    EVT_KEY_DOWN(CLadderFindGrid::OnKeyDown)
wxEND_EVENT_TABLE()

CLadderFindGrid::CLadderFindGrid(wxWindow* parent, const wxPoint& pos, const wxSize& size)
    : wxGrid(parent, wxID_ANY, pos, size, wxRAISED_BORDER | wxWANTS_CHARS, "grid") {
    wxFont font(11, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
    if (font.IsOk()) SetFont(font);
    SetDefaultCellBackgroundColour(GetBackgroundColour());
    SetColLabelSize(22);
    DisableDragRowSize();
    DisableDragColMove();
    DisableDragGridSize();
    EnableDragCell(false);
    // The cells are painted in a child window of the grid, whose paint events do not reach the
    // grid's event table. A bound handler runs before that window's own, so it can draw the hint
    // or skip the event and let the cells be drawn.
    GetGridWindow()->Bind(wxEVT_PAINT, &CLadderFindGrid::OnGridWindowPaint, this);
}

void CLadderFindGrid::SetResults(CLadderFindTable* table, bool searched) {
    wxFont labelFont(9, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
    if (labelFont.IsOk()) SetLabelFont(labelFont);
    ClearSelection();
    // The grid owns the table and deletes the one it had before, so a caller must pass a new table
    // each time and must not keep a pointer to an old one.
    SetTable(table, true, wxGridSelectRows);
    searched_ = searched;
    const CElemDrawUtil* kit = GetDrawKit();
    // The numbers index the draw kit's colours; -1 leaves the first column in the default text
    // colour, as does a missing kit for the others.
    static const int kColourOf[] = {-1, COLOR_ID_Block_Cross, COLOR_ID_Location_Cross, COLOR_ID_Context_Cross};
    static const int kWidths[] = {70, 90, 100, 200};
    for (int col = 0; col < 4; ++col) {
        // Attributes belong to the table and are gone with the old one, so they are set again on
        // each call. The grid takes over the attribute, and the attribute its renderer, hence new
        // objects for each column.
        auto* attr = new wxGridCellAttr;
        attr->SetReadOnly(true);
        if (col == 0) attr->SetAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
        if (kColourOf[col] >= 0 && kit != nullptr) attr->SetTextColour(ToWxColour(kit->colours[kColourOf[col]]));
        attr->SetRenderer(new FindResultRenderer);
        SetColAttr(col, attr);
        SetColSize(col, kWidths[col]);
        // The usual width is also the least one, so dragging a column border can widen a column
        // but not squeeze it below this.
        SetColMinimalWidth(col, kWidths[col]);
    }
    WidenForLongestEntries(kWidths);
    SetRowLabelSize(0);
    ForceRefresh();
}

void CLadderFindGrid::WidenForLongestEntries(const int* widths) {
    // The widths fit the usual entries; a longer one ("SBR-12:(SBR12)") widens its column. A search
    // can find tens of thousands of elements, so only each column's longest entry is measured.
    auto* table = dynamic_cast<CLadderFindTable*>(GetTable());
    if (table == nullptr) return;
    const std::array<int, 4> longestRows = table->LongestRows();
    wxClientDC dc(GetGridWindow());
    for (int col = 0; col < 4; ++col) {
        const int longestRow = longestRows[col];
        int needed = 0;
        if (longestRow >= 0) {
            dc.SetFont(GetCellFont(longestRow, col));
            // One character of space is added on each side. A text 110 pixels wide with characters
            // of 8 needs 126, so a column of 90 grows to 126; a text of 60 needs 76, and the
            // column stays at 90.
            needed = dc.GetTextExtent(table->GetValue(longestRow, col)).x + 2 * dc.GetCharWidth();
        }
        SetColSize(col, std::max(widths[col], needed));
    }
}

bool CLadderFindGrid::GoToRow(int row) {
    auto* table = dynamic_cast<CLadderFindTable*>(GetTable());
    if (table == nullptr) return false;
    if (IsCellEditControlEnabled()) DisableCellEditControl();
    // Must be asked before the jump, which can activate the main window and would make the answer
    // false. If the user was elsewhere, the focus is not pulled here.
    const bool userHere = InActiveWindow(this);
    const bool found = table->GetValueAsBool(row, 0);
    if (found && userHere) {
        // Showing the cell focuses the ladder window, which has the window manager activate the
        // main window after this returns; asking for the find window after it gives it the keys back.
        wxGetTopLevelParent(this)->Raise();
        SetFocus();
    }
    return found;
}

// The counterpart of GoToRow for searches the user did not start: it makes the use current in its
// block, without raising this window or taking the focus.
bool CLadderFindGrid::ShowRow(int row) {
    auto* table = dynamic_cast<CLadderFindTable*>(GetTable());
    if (table == nullptr) return false;
    if (IsCellEditControlEnabled()) DisableCellEditControl();
    return table->ShowResult(row);
}

// Moves the cursor and the selection together, because CursorRowSelected, and with it the single
// replaces, accepts a row only when both are on it. Rows out of range are ignored.
void CLadderFindGrid::SelectAndGo(int row) {
    if (row < 0 || row >= GetNumberRows()) return;
    // The column stays where it was; a grid whose cursor has not been placed yet reports -1, which
    // becomes column 0.
    SetGridCursor(row, GetGridCursorCol() < 0 ? 0 : GetGridCursorCol());
    SelectRow(row);
    MakeCellVisible(row, 0);
    GoToRow(row);
}

void CLadderFindGrid::OnCellClick(wxGridEvent& event) {
    GoToRow(event.GetRow());
    // Skipping lets the grid do its own work for the click after the jump, moving its cursor and
    // selecting the row.
    event.Skip();
}

// Moves the cursor without following the row, so a right click leaves the ladder as it is.
void CLadderFindGrid::OnCellRightClick(wxGridEvent& event) { SetGridCursor(event.GetRow(), event.GetCol()); }

void CLadderFindGrid::OnLabelClick(wxGridEvent& event) {
    // With no rows there is no cell 0 for the cursor below, so the click is dropped.
    if (GetNumberRows() == 0) return;
    // A click on a column heading goes to the first result. The event is not skipped, which keeps
    // the grid from selecting the whole column.
    if (event.GetCol() >= 0) {
        ClearSelection();
        SetGridCursor(0, event.GetCol());
        SelectRow(0);
        GoToRow(0);
        return;
    }
    if (event.GetRow() >= 0) SetGridCursor(event.GetRow(), 0);
    event.Skip();
}

void CLadderFindGrid::OnKeyDown(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    const int row = GetGridCursorRow();
    // Left and Right step through the rows as Up and Down do, since a result is a whole row. At
    // either end the key is used up without effect: with 5 rows and the cursor on row 4, Down
    // finds 4 + 1 < 5 false and stays.
    if (key == WXK_LEFT || key == WXK_UP) {
        if (row > 0) SelectAndGo(row - 1);
        return;
    }
    if (key == WXK_RIGHT || key == WXK_DOWN) {
        if (row + 1 < GetNumberRows()) SelectAndGo(row + 1);
        return;
    }
    // After a search the keys are here: Enter goes on to the next use, as "下一个" does.
    if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && !event.HasAnyModifiers()) {
        if (auto* dialog = dynamic_cast<CladderFindReplaceDialog*>(wxGetTopLevelParent(this))) {
            dialog->FindNext();
            return;
        }
    }
    event.Skip();
}

// Before the first search the empty grid carries a hint on what to do.
void CLadderFindGrid::OnGridWindowPaint(wxPaintEvent& event) {
    if (searched_) {
        event.Skip();
        return;
    }
    wxWindow* window = GetGridWindow();
    // Made on this path alone; when the event is skipped, the grid's handler makes its own paint
    // DC.
    wxPaintDC dc(window);
    dc.SetBackground(wxBrush(GetDefaultCellBackgroundColour()));
    dc.Clear();
    wxFont font(10, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
    if (font.IsOk()) dc.SetFont(font);
    dc.SetTextForeground(GetDefaultCellTextColour());
    int hAlign = wxALIGN_LEFT, vAlign = wxALIGN_TOP;
    GetDefaultCellAlignment(&hAlign, &vAlign);
    const wxSize client = window->GetClientSize();
    // Leaves two pixels on each side: with no row labels, a client area of 580 by 178 gives a
    // rectangle of 576 by 174.
    const wxRect rect(2, 2, client.x - GetRowLabelSize() - 4, client.y - 4);
    dc.DrawLabel(U8("未建立搜索，在查找框中输入需要的元件，然后按Enter键"), rect, hAlign | vAlign);
}

// ---- dialog ---------------------------------------------------------------------------------

wxBEGIN_EVENT_TABLE(CladderFindReplaceDialog, wxDialog)
    EVT_BUTTON(wxID_CANCEL, CladderFindReplaceDialog::OnClose)
    EVT_CLOSE(CladderFindReplaceDialog::OnCloseWindow)
    EVT_CHAR_HOOK(CladderFindReplaceDialog::OnCharHook)
    EVT_BUTTON(CladderFindReplaceDialog::kNextFindId, CladderFindReplaceDialog::OnNext)
    EVT_BUTTON(CladderFindReplaceDialog::kNextReplaceId, CladderFindReplaceDialog::OnNext)
    EVT_BUTTON(CladderFindReplaceDialog::kNextContactId, CladderFindReplaceDialog::OnNext)
    EVT_BUTTON(CladderFindReplaceDialog::kReplaceId, CladderFindReplaceDialog::OnReplace)
    EVT_BUTTON(CladderFindReplaceDialog::kReplaceAllId, CladderFindReplaceDialog::OnReplaceAll)
    EVT_BUTTON(CladderFindReplaceDialog::kContactReplaceId, CladderFindReplaceDialog::OnContactReplace)
    EVT_BUTTON(CladderFindReplaceDialog::kContactReplaceAllId, CladderFindReplaceDialog::OnContactReplaceAll)
    EVT_UPDATE_UI(CladderFindReplaceDialog::kReplaceId, CladderFindReplaceDialog::OnUpdateReplace)
    EVT_UPDATE_UI(CladderFindReplaceDialog::kReplaceAllId, CladderFindReplaceDialog::OnUpdateReplace)
    EVT_UPDATE_UI(CladderFindReplaceDialog::kContactReplaceId, CladderFindReplaceDialog::OnUpdateContactReplace)
    EVT_UPDATE_UI(CladderFindReplaceDialog::kContactReplaceAllId, CladderFindReplaceDialog::OnUpdateContactReplaceAll)
    EVT_COMBOBOX(wxID_ANY, CladderFindReplaceDialog::OnComboSelected)
    EVT_TEXT_ENTER(wxID_ANY, CladderFindReplaceDialog::OnTextEnter)
    EVT_NOTEBOOK_PAGE_CHANGING(wxID_ANY, CladderFindReplaceDialog::OnPageChanging)
    EVT_NOTEBOOK_PAGE_CHANGED(wxID_ANY, CladderFindReplaceDialog::OnPageChanged)
wxEND_EVENT_TABLE()

CladderFindReplaceDialog::CladderFindReplaceDialog(wxWindow* parent, const wxString& findText, const wxString& title,
                                                   int page)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE, "dialog"),
      findText_(findText) {
    // The layout creates the boxes, the grid and the status field, so it has to come before
    // anything that fills or reads them.
    CreateLayout();
    FillHistories();
    if (page == 1) {
        // ChangeSelection sends no page events, so OnPageChanged does not run and the current find
        // box is set by hand.
        notebook_->ChangeSelection(1);
        currentFindBox_ = findBox1_;
    } else {
        currentFindBox_ = findBox0_;
    }
    findBox0_->ChangeValue(findText);
    findBox1_->ChangeValue(findText);
    currentFindBox_->SetFocus();
    GiveGridTable();
    // With no text to start from, the grid stays in its unsearched state and shows the hint.
    if (!findText.empty()) Search();
    GetSizer()->Fit(this);
    GetSizer()->SetSizeHints(this);
    CentreOverParent(*this);
    CloseOnEscape(this);
}

// Clears the owner's pointer to this window, if one was linked, so that it does not point at a
// deleted dialog. The child controls still exist in this destructor, which is why the box contents
// can be saved into the shared histories here, ready for the next dialog. The first find box
// speaks for both, as they are filled from one history.
CladderFindReplaceDialog::~CladderFindReplaceDialog() {
    if (ownerLink_ != nullptr) *ownerLink_ = nullptr;
    model_.ClearResults();
    std::vector<wxString> items;
    Items(findBox0_, &items);
    SharedFindHistory().Assign(items);
    Items(replaceBox_, &items);
    SharedReplaceHistory().Assign(items);
}

void CladderFindReplaceDialog::CreateLayout() {
    auto* top = new wxBoxSizer(wxVERTICAL);
    notebook_ = new wxNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "notebook");
    const int centre = wxALIGN_CENTER_VERTICAL | wxALL;
    auto label = [&](wxWindow* parent, const char* text) { return new wxStaticText(parent, wxID_ANY, U8(text)); };
    // 80 pixels of text: the toolkit's drop-down button comes on top.
    auto findBox = [&](wxWindow* parent, bool enter) {
        return new wxComboBox(parent, wxID_ANY, wxString(), wxDefaultPosition, wxSize(80 + kDropButton, -1), 0, nullptr,
                              wxCB_DROPDOWN | (enter ? wxTE_PROCESS_ENTER : 0), wxDefaultValidator, "comboBox");
    };
    auto separator = [&](wxWindow* parent) {
        return new wxStaticLine(parent, wxID_ANY, wxDefaultPosition, wxSize(-1, 25), wxLI_VERTICAL);
    };
    auto button = [&](wxWindow* parent, int id, const char* text) { return new wxButton(parent, id, U8(text)); };

    auto* page0 = new wxPanel(notebook_, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel");
    auto* row0 = new wxBoxSizer(wxHORIZONTAL);
    row0->Add(label(page0, "查找"), 0, centre, 5);
    findBox0_ = findBox(page0, true);
    row0->Add(findBox0_, 0, centre, 5);
    row0->Add(button(page0, kNextFindId, "下一个"), 0, centre, 5);
    page0->SetSizer(row0);

    auto* page1 = new wxPanel(notebook_, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel");
    auto* row1 = new wxBoxSizer(wxHORIZONTAL);
    row1->Add(label(page1, "查找"), 0, centre, 3);
    findBox1_ = findBox(page1, true);
    row1->Add(findBox1_, 0, centre, 1);
    row1->Add(separator(page1), 0, centre, 5);
    row1->Add(label(page1, "替换为"), 0, centre, 3);
    // Passing false leaves out wxTE_PROCESS_ENTER, so Enter in this box starts no search.
    replaceBox_ = findBox(page1, false);
    row1->Add(replaceBox_, 0, centre, 1);
    row1->Add(button(page1, kNextReplaceId, "下一个"), 0, centre, 3);
    row1->Add(button(page1, kReplaceId, "替换"), 0, centre, 1);
    row1->Add(button(page1, kReplaceAllId, "全部替换"), 0, centre, 3);
    page1->SetSizer(row1);

    auto* page2 = new wxPanel(notebook_, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel");
    auto* row2 = new wxBoxSizer(wxHORIZONTAL);
    row2->Add(label(page2, "选择"), 0, centre, 3);
    contactChoice_ = new wxChoice(page2, wxID_ANY, wxDefaultPosition, wxSize(80 + kDropButton, -1));
    contactReplaceChoice_ = new wxChoice(page2, wxID_ANY, wxDefaultPosition, wxSize(80 + kDropButton, -1));
    for (const auto& c : kContactChoices) {
        // The kind travels in the item's client data pointer and ChoiceKind takes it back out.
        // Going through intptr_t gives the number the width of a pointer in both directions.
        contactChoice_->Append(U8(c.text), reinterpret_cast<void*>(static_cast<intptr_t>(c.kind)));
        if (c.kind != kAllContactKinds)
            contactReplaceChoice_->Append(U8(c.text), reinterpret_cast<void*>(static_cast<intptr_t>(c.kind)));
    }
    // Picks the entry for all contact kinds, which the table keeps last.
    contactChoice_->SetSelection(contactChoice_->GetCount() - 1);
    contactReplaceChoice_->SetSelection(0);
    row2->Add(contactChoice_, 0, centre, 1);
    row2->Add(separator(page2), 0, centre, 5);
    row2->Add(label(page2, "替换为"), 0, centre, 3);
    row2->Add(contactReplaceChoice_, 0, centre, 1);
    row2->Add(button(page2, kNextContactId, "下一个"), 0, centre, 3);
    row2->Add(button(page2, kContactReplaceId, "替换"), 0, centre, 1);
    row2->Add(button(page2, kContactReplaceAllId, "全部替换"), 0, centre, 3);
    page2->SetSizer(row2);

    notebook_->AddPage(page0, U8("查找"));
    notebook_->AddPage(page1, U8("替换"));
    notebook_->AddPage(page2, U8("触点替换"));

    // Each part gets a row of its own, so that it is centred across the dialog at its own width.
    auto add = [&](wxWindow* window) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(window, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
        top->Add(row, 0, wxALIGN_CENTER_HORIZONTAL, 0);
    };
    add(notebook_);
    // The usual columns take 70 + 90 + 100 + 200 = 460 of these 580 pixels, which leaves room for
    // widened ones. The dialog must be the grid's top-level parent, as the Enter key looks for it
    // there.
    grid_ = new CLadderFindGrid(this, wxDefaultPosition, wxSize(580, 200));
    add(grid_);
    status_ = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(580, -1), wxTE_READONLY, wxDefaultValidator,
                             "text");
    add(status_);
    SetSizer(top);
}

void CladderFindReplaceDialog::FillHistories() {
    SetItems(findBox0_, SharedFindHistory().Items());
    SetItems(findBox1_, SharedFindHistory().Items());
    SetItems(replaceBox_, SharedReplaceHistory().Items());
}

// Call this after each change to the set of results: the grid takes its row count when it is given
// a table. HasSearched decides between rows and the hint.
void CladderFindReplaceDialog::GiveGridTable() { grid_->SetResults(new CLadderFindTable(this), model_.HasSearched()); }

wxString CladderFindReplaceDialog::GetStatusText() const { return status_->GetValue(); }

void CladderFindReplaceDialog::SetStatus(const wxString& text) { status_->ChangeValue(text); }

void CladderFindReplaceDialog::ShowPage(int page) {
    const int shown = notebook_->GetSelection();
    if (shown == page) return;
    // The text is carried over to the other page's find box, so both pages show the same search.
    // Nothing is copied when leaving the contact page, which has no find box.
    if (shown == 0) findBox1_->ChangeValue(findBox0_->GetValue());
    if (shown == 1) findBox0_->ChangeValue(findBox1_->GetValue());
    // SetSelection sends the page events, unlike ChangeSelection, so OnPageChanged updates
    // currentFindBox_ and the focus. The limit of 1 keeps the request to the pages with a find
    // box.
    notebook_->SetSelection(std::min(page, 1));
}

void CladderFindReplaceDialog::RefreshSearch() {
    // A search would replace the results that a running edit may still be working through, so it
    // is left out while the model is editing.
    if (model_.IsEditing()) return;
    RunSearch(false);
}

void CladderFindReplaceDialog::AddFindHistory(const wxString& text) {
    SharedFindHistory().Add(text);
    SetItems(findBox0_, SharedFindHistory().Items());
    SetItems(findBox1_, SharedFindHistory().Items());
}

void CladderFindReplaceDialog::AddReplaceHistory() {
    SharedReplaceHistory().Add(replaceBox_->GetValue());
    SetItems(replaceBox_, SharedReplaceHistory().Items());
    // Selecting an entry also puts its text in the box.
    if (replaceBox_->GetCount() > 0) replaceBox_->SetSelection(0);
}

// The model is emptied first; the new table then makes the grid count its rows again, so no row is
// left that refers to a removed result.
void CladderFindReplaceDialog::ClearResults() {
    model_.ClearResults();
    GiveGridTable();
}

void CladderFindReplaceDialog::Search() { RunSearch(true); }

// Searches for findText_, not for what a box holds, so a caller must store the new text there
// first. Blank text returns early and leaves the earlier results and status as they were.
void CladderFindReplaceDialog::RunSearch(bool byUser) {
    wxString text = findText_;
    text.Trim(true).Trim(false);
    if (text.empty()) return;
    CLadderDoc* doc = Document();
    // With no document open there is nothing to search, but the text still goes into the history.
    if (doc == nullptr) {
        AddFindHistory(text);
        return;
    }
    grid_->SetResults(new CLadderFindTable(this), false);  // no row refers to the old results
    model_.Search(text, doc);
    SetItems(findBox0_, SharedFindHistory().Items());
    SetItems(findBox1_, SharedFindHistory().Items());
    GiveGridTable();
    if (model_.GetCount() > 0) {
        // The first result gets both cursor and selection, which is what the single replace
        // commands need to work on it straight away.
        grid_->SetGridCursor(0, 0);
        grid_->SelectRow(0);
        // A search the program runs after an edit leaves the keyboard focus alone: it goes where
        // it would without this window (back to the ladder when the element popup closes).
        if (byUser)
            grid_->GoToRow(0);
        else
            grid_->ShowRow(0);
    }
    SetStatus(FindReplaceModel::FoundText(model_.GetCount()));
}

void CladderFindReplaceDialog::FindNext() {
    // A changed text in the find box means a new search before moving on. On the contact page
    // currentFindBox_ is null, so the button there walks through the results already found.
    if (currentFindBox_ != nullptr && currentFindBox_->GetValue() != findText_) {
        findText_ = currentFindBox_->GetValue();
        Search();
        if (findBox0_->GetCount() > 0) findBox0_->SetSelection(0);
        if (findBox1_->GetCount() > 0) findBox1_->SetSelection(0);
    }
    if (model_.GetCount() == 0) return;
    // A grid without rows is passed on as -1, meaning no current row.
    const int cursor = grid_->GetNumberRows() > 0 ? grid_->GetGridCursorRow() : -1;
    const int next = model_.NextRow(cursor);
    // The model and the grid can disagree on the number of rows, so the answer is checked against
    // the grid before the cursor is moved.
    if (next < 0 || next >= grid_->GetNumberRows()) return;
    grid_->SelectRow(next);
    grid_->SetGridCursor(next, 0);
    grid_->MakeCellVisible(next, 0);
    grid_->GoToRow(next);
}

// Gives the row that the single replaces work on. It wants the cursor's cell to be selected as
// well, so a cursor alone is not enough, and the model must still have a result there. *row is
// written only when the answer is true.
bool CladderFindReplaceDialog::CursorRowSelected(int* row) const {
    const int r = grid_->GetGridCursorRow(), c = grid_->GetGridCursorCol();
    if (r < 0 || c < 0 || !grid_->IsInSelection(r, c) || model_.GetResult(r) == nullptr) return false;
    *row = r;
    return true;
}

// Gives the element kind stored with the selected item, or -1 when nothing is selected.
int CladderFindReplaceDialog::ChoiceKind(const wxChoice* choice) const {
    const int i = choice->GetSelection();
    if (i == wxNOT_FOUND) return -1;
    return static_cast<int>(reinterpret_cast<intptr_t>(choice->GetClientData(i)));
}

// A repaint is enough after a replace: the table keeps no copies and reads its texts from the
// model whenever a cell is drawn.
void CladderFindReplaceDialog::AfterChange() { grid_->ForceRefresh(); }

void CladderFindReplaceDialog::ReplaceCurrent() {
    if (RefusedWhileWaiting()) return;
    int row = -1;
    if (!CursorRowSelected(&row)) return;
    const wxString text = replaceBox_->GetValue();
    if (!CheckStorableText(text)) return;  // the project file would keep '?' for such characters
    // The history and the grid are touched only after the model has made the change, so a refused
    // text is not remembered.
    if (!model_.Replace(row, text, Document())) return;
    AddReplaceHistory();
    AfterChange();
}

void CladderFindReplaceDialog::ReplaceAll() {
    if (RefusedWhileWaiting()) return;
    const wxString text = replaceBox_->GetValue();
    // The text is checked once, before the first element is changed, so an unsuitable one cannot
    // leave the project half replaced.
    if (!CheckStorableText(text)) return;
    model_.ReplaceAll(text, Document());
    AddReplaceHistory();
    AfterChange();
}

// Changes the kind of the contact in the selected row and leaves the row's place in the results
// alone. No text is involved, so there is neither a check for storable characters nor a history
// entry.
void CladderFindReplaceDialog::ContactReplaceCurrent() {
    if (RefusedWhileWaiting()) return;
    int row = -1;
    if (!CursorRowSelected(&row)) return;
    if (model_.ContactReplace(row, ChoiceKind(contactReplaceChoice_), Document())) AfterChange();
}

void CladderFindReplaceDialog::ContactReplaceAll() {
    if (RefusedWhileWaiting()) return;
    const int changed = model_.ContactReplaceAll(ChoiceKind(contactChoice_), ChoiceKind(contactReplaceChoice_), Document());
    // When nothing was changed, the status keeps its earlier message, such as the number found.
    if (changed == 0) return;
    SetStatus(FindReplaceModel::ChangedText(changed));
    AfterChange();
}

// Destroy puts off the deletion of a top-level window until its pending events are done, so it can
// be called from the dialog's own handler. The destructor then saves the histories.
void CladderFindReplaceDialog::OnClose(wxCommandEvent&) { Destroy(); }

// Takes the title bar's close button and the Close call made for Escape; the request is not
// vetoed.
void CladderFindReplaceDialog::OnCloseWindow(wxCloseEvent&) { Destroy(); }

// The window has no Cancel button for the dialog's own Escape handling to press: Escape closes it
// as the close button of its title bar does, wherever the focus is.
void CladderFindReplaceDialog::OnCharHook(wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_ESCAPE && !event.HasAnyModifiers()) {
        Close();
        return;
    }
    event.Skip();
}

void CladderFindReplaceDialog::OnNext(wxCommandEvent&) { FindNext(); }

void CladderFindReplaceDialog::OnReplace(wxCommandEvent&) { ReplaceCurrent(); }

void CladderFindReplaceDialog::OnReplaceAll(wxCommandEvent&) { ReplaceAll(); }

void CladderFindReplaceDialog::OnContactReplace(wxCommandEvent&) { ContactReplaceCurrent(); }

void CladderFindReplaceDialog::OnContactReplaceAll(wxCommandEvent&) { ContactReplaceAll(); }

// Runs again and again while the program is idle, so it just reads state. It asks the host
// directly about the wait, because RefusedWhileWaiting would ring the bell each time.
void CladderFindReplaceDialog::OnUpdateReplace(wxUpdateUIEvent& event) {
    event.Enable(notebook_->GetSelection() == 1 && !ViewHost().IsWaitingForLink() &&
                 model_.CanReplace(replaceBox_->GetValue(), findBox1_->GetValue(), Monitoring()));
}

void CladderFindReplaceDialog::OnUpdateContactReplace(wxUpdateUIEvent& event) {
    int row = -1;
    // The order of the conditions matters: CursorRowSelected fills row, and CanContactReplace may
    // read it only after that has succeeded.
    event.Enable(notebook_->GetSelection() == 2 && !ViewHost().IsWaitingForLink() &&
                 CursorRowSelected(&row) &&
                 model_.CanContactReplace(row, ChoiceKind(contactReplaceChoice_), Monitoring(), Document()));
}

// Needs no selected row, since the command works on the results as a whole.
void CladderFindReplaceDialog::OnUpdateContactReplaceAll(wxUpdateUIEvent& event) {
    event.Enable(notebook_->GetSelection() == 2 && !ViewHost().IsWaitingForLink() &&
                 model_.CanContactReplaceAll(Monitoring(), Document()));
}

void CladderFindReplaceDialog::OnComboSelected(wxCommandEvent& event) {
    auto* box = dynamic_cast<wxComboBox*>(event.GetEventObject());
    // The handler is bound for any id and so hears the replace box as well; picking an entry there
    // must not start a search.
    if (box == findBox0_ || box == findBox1_) {
        findText_ = box->GetValue();
        Search();
        if (findBox0_->GetCount() > 0) findBox0_->SetSelection(0);
        if (findBox1_->GetCount() > 0) findBox1_->SetSelection(0);
    }
    event.Skip();
}

void CladderFindReplaceDialog::OnTextEnter(wxCommandEvent& event) {
    auto* box = dynamic_cast<wxComboBox*>(event.GetEventObject());
    if (box != findBox0_ && box != findBox1_) {
        event.Skip();
        return;
    }
    // The event is not skipped for a find box: Enter is used up by the search and is not passed on
    // for other handling.
    findText_ = box->GetValue();
    Search();
}

void CladderFindReplaceDialog::OnPageChanging(wxBookCtrlEvent& event) {
    // Page events of another book control would be passed on untouched; their page numbers mean
    // nothing for the boxes here.
    if (event.GetEventObject() != notebook_) {
        event.Skip();
        return;
    }
    const int leaving = event.GetOldSelection();
    // Runs before the page is switched, so the box on the new page already holds the text when it
    // appears. Going from page 0 to page 1 copies findBox0_ into findBox1_; leaving page 2 copies
    // nothing.
    if (leaving == 1) findBox0_->ChangeValue(findBox1_->GetValue());
    if (leaving == 0) findBox1_->ChangeValue(findBox0_->GetValue());
    event.Skip();
}

void CladderFindReplaceDialog::OnPageChanged(wxBookCtrlEvent& event) {
    if (event.GetEventObject() != notebook_) {
        event.Skip();
        return;
    }
    const int page = event.GetSelection();
    // Page 2 has no find box and sets null, which FindNext takes to mean that the present results
    // stay in use.
    currentFindBox_ = page == 0 ? findBox0_ : page == 1 ? findBox1_ : nullptr;
    if (currentFindBox_ != nullptr) currentFindBox_->SetFocus();
    event.Skip();
}
