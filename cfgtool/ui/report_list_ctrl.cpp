#include "cfgtool/ui/report_list_ctrl.h"

#include "cfgtool/ui/char_width.h"

#include <wx/menu.h>

#include <algorithm>

namespace {

ReportListCtrl::MenuHook& Hook() {
    static ReportListCtrl::MenuHook hook;
    return hook;
}

}  // namespace

void ReportListCtrl::SetMenuHook(MenuHook hook) { Hook() = std::move(hook); }

ReportListCtrl::ReportListCtrl(wxWindow* parent, wxWindowID id, ReportListModel* model, const wxPoint& pos,
                               const wxSize& size, long style)
    : wxListCtrl(parent, id, pos, size, style | wxLC_REPORT, wxDefaultValidator, "listCtrl"), model_(model) {
    wxFont font(wxFontInfo(10).Family(wxFONTFAMILY_MODERN));
    if (font.IsOk()) SetFont(font);
    charWidth_ = MeasureCharWidth();
    SetupColumns();
    FillList();
    Bind(wxEVT_LIST_KEY_DOWN, &ReportListCtrl::OnKeyDown, this);
    Bind(wxEVT_LIST_ITEM_ACTIVATED, &ReportListCtrl::OnActivated, this);
    Bind(wxEVT_LIST_COL_CLICK, &ReportListCtrl::OnColumnClick, this);
    Bind(wxEVT_CONTEXT_MENU, &ReportListCtrl::OnContextMenu, this);
    Bind(wxEVT_MENU, &ReportListCtrl::OnMenu, this);
}

int ReportListCtrl::ColumnWidth(const wxString& title, int widthInW) const {
    // A heading that needs more than its share of "W" (a translated one) widens its column: the
    // header draws its label inside a margin on either side and would cut it.
    return std::max(widthInW * charWidth_, GetTextExtent(title).x + 2 * charWidth_);
}

void ReportListCtrl::SetupColumns() {
    const auto columns = model_->Columns();
    for (size_t i = 0; i < columns.size(); ++i)
        AppendColumn(columns[i].title, wxLIST_FORMAT_LEFT,
                     ColumnWidth(columns[i].title, columns[i].widthInW));
}

void ReportListCtrl::FillList() {
    DeleteAllItems();
    const size_t columns = model_->Columns().size();
    for (size_t row = 0; row < model_->RowCount(); ++row) {
        const long item = InsertItem(static_cast<long>(row), model_->CellText(row, 0));
        for (size_t col = 1; col < columns; ++col) SetItem(item, static_cast<int>(col), model_->CellText(row, col));
    }
}

void ReportListCtrl::NotifyParent() {
    if (!GetParent()) return;
    wxCommandEvent* notice = new wxCommandEvent(wxEVT_CHOICE, wxID_ANY);
    notice->SetEventObject(this);
    wxQueueEvent(GetParent()->GetEventHandler(), notice);
}

void ReportListCtrl::Changed() {
    FillList();
    NotifyParent();
}

void ReportListCtrl::SyncSelection() {
    std::vector<size_t> rows;
    long item = -1;
    for (;;) {
        item = GetNextItem(item, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
        if (item < 0) break;
        rows.push_back(static_cast<size_t>(item));
    }
    model_->SetSelection(std::move(rows));
}

void ReportListCtrl::SelectOnly(long item) {
    std::vector<long> selected;
    for (long i = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); i >= 0;
         i = GetNextItem(i, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        selected.push_back(i);
    for (long i : selected) SetItemState(i, 0, wxLIST_STATE_SELECTED);
    const long state = wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED;
    SetItemState(item, state, state);
}

void ReportListCtrl::DoAdd(bool insert) {
    if (!model_->CanAdd()) return;
    size_t at = model_->RowCount();
    if (insert && model_->Current() >= 0) at = static_cast<size_t>(model_->Current());
    if (AddRow(at)) Changed();
}

void ReportListCtrl::DoEdit() {
    const int row = model_->Current();
    if (row < 0 || !model_->IsEditable(static_cast<size_t>(row))) return;
    if (EditRow(static_cast<size_t>(row))) Changed();
}

void ReportListCtrl::RunCommand(int id) {
    std::vector<ListMenuItem> items;
    const ListMenuItem* item = model_->FindMenuItem(id, &items);
    if (!item || !model_->IsItemEnabled(*item)) return;
    switch (item->command) {
    case ListCommand::kAdd: DoAdd(false); break;
    case ListCommand::kInsert: DoAdd(true); break;
    case ListCommand::kEdit: DoEdit(); break;
    case ListCommand::kDelete:
        SyncSelection();
        if (model_->DeleteRows()) Changed();
        break;
    case ListCommand::kClearAll:
        model_->ClearAll();
        Changed();
        break;
    case ListCommand::kCustom:
        if (RunCustom(id)) Changed();
        break;
    case ListCommand::kNone:
    case ListCommand::kSeparator: break;
    }
}

wxMenu* ReportListCtrl::BuildContextMenu() {
    wxMenu* menu = new wxMenu;
    for (const ListMenuItem& item : model_->MenuItems()) {
        if (item.command == ListCommand::kSeparator) {
            menu->AppendSeparator();
            continue;
        }
        menu->Append(item.id, item.text);
        menu->Enable(item.id, model_->IsItemEnabled(item));
    }
    return menu;
}

void ReportListCtrl::OpenContextMenu(const wxPoint& clientPos) {
    wxPoint pos = clientPos;
    if (pos == wxDefaultPosition) {
        const wxSize size = GetClientSize();
        pos = wxPoint(size.x / 2, size.y / 2);
    }
    int flags = 0;
    const long hit = HitTest(pos, flags);
    model_->SetCurrent(hit);
    // The pointer's row becomes the selection unless it is already one of the selected rows, as
    // the list does on a right click only once it has a current row: Delete takes the selection.
    if (clientPos != wxDefaultPosition && hit >= 0 && GetItemState(hit, wxLIST_STATE_SELECTED) == 0)
        SelectOnly(hit);
    std::unique_ptr<wxMenu> menu(BuildContextMenu());
    if (Hook()) {
        const int id = Hook()(*menu);
        if (id != wxID_NONE) RunCommand(id);
        return;
    }
    wxWindow* rows = RowsWindow();
    if (pos.y < 0)
        PopupMenu(menu.get());  // over the headers: at the pointer
    else
        PopupMenu(menu.get(), rows == this ? pos : ScreenToClient(rows->ClientToScreen(pos)));
}

void ReportListCtrl::OnContextMenu(wxContextMenuEvent& event) {
    // One right click comes twice: the generic list sends a context menu itself while it has no
    // current row, and GTK sends its own once that one's handler has returned, in the same event
    // dispatch (after the menu and any editor it opened have closed). Only the first is the user's.
    if (menuJustShown_) return;
    // Rows are hit-tested in the coordinates of the window below the column headers; a click on
    // the headers names no row.
    wxPoint pos = event.GetPosition();
    if (pos != wxDefaultPosition) {
        wxWindow* rows = RowsWindow();
        pos = rows->ScreenToClient(pos);
        if (rows != this && !wxRect(rows->GetClientSize()).Contains(pos)) pos = wxPoint(-1, -1000);
    }
    OpenContextMenu(pos);
    // Queued events run only once this dispatch has ended, after the repeat.
    menuJustShown_ = true;
    CallAfter([this] { menuJustShown_ = false; });
}

wxWindow* ReportListCtrl::RowsWindow() {
    // The generic list puts its column headers and its rows in two child windows, the rows
    // below the headers; a native list has neither.
    wxWindow* rows = this;
    int lowest = -1;
    for (wxWindow* child : GetChildren()) {
        const int y = child->GetPosition().y;
        if (child->IsShown() && y > lowest) {
            lowest = y;
            rows = child;
        }
    }
    return rows;
}

void ReportListCtrl::OnMenu(wxCommandEvent& event) {
    std::vector<ListMenuItem> items;
    if (!model_->FindMenuItem(event.GetId(), &items)) {
        event.Skip();
        return;
    }
    RunCommand(event.GetId());
}

void ReportListCtrl::OnKeyDown(wxListEvent& event) {
    const int key = event.GetKeyCode();
    const long item = event.GetIndex();
    std::vector<ListMenuItem> items = model_->MenuItems();
    auto find = [&](ListCommand command) -> const ListMenuItem* {
        for (const ListMenuItem& i : items)
            if (i.command == command) return &i;
        return nullptr;
    };
    if (key == WXK_DELETE) {
        const ListMenuItem* del = find(ListCommand::kDelete);
        if (del && item >= 0) {
            model_->SetCurrent(item);
            RunCommand(del->id);
        }
    } else if (key == WXK_F2) {
        const ListMenuItem* add = find(ListCommand::kAdd);
        if (add && model_->KeyAdds()) {
            if (model_->IsItemEnabled(*add))
                RunCommand(add->id);
            else
                AddRefused();
        }
    } else if (key == WXK_F3) {
        if (item >= 0) {
            model_->SetCurrent(item);
            DoEdit();
        }
    } else {
        event.Skip();
    }
}

void ReportListCtrl::OnActivated(wxListEvent& event) {
    model_->SetCurrent(event.GetIndex());
    DoEdit();
}

void ReportListCtrl::OnColumnClick(wxListEvent& event) {
    if (event.GetColumn() < 0) return;
    if (model_->ClickColumn(static_cast<size_t>(event.GetColumn()))) Changed();
}
