// The report list as a user drives it: context menu with its enabled items, F2, F3, Delete,
// double click and header clicks, each change told to the parent as a choice event with id -1.
#include "cfgtool/ui/report_list_ctrl.h"
#include "support/screen_shot.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>

namespace {

class Names : public VectorListModel<wxString> {
public:
    std::vector<Column> Columns() const override { return {{"index", 7}, {"name", 20}}; }
    wxString CellText(size_t row, size_t col) const override {
        return col == 0 ? wxString::Format("%zu", row + 1) : rows_[row];
    }
    std::vector<ListMenuItem> MenuItems() const override {
        return {{6088, "Add..", ListCommand::kAdd, ListEnable::kCanAdd},
                {6093, "Insert..", ListCommand::kInsert, ListEnable::kCanAdd},
                {6089, "Edit..", ListCommand::kEdit, ListEnable::kHasCurrent},
                {0, "", ListCommand::kSeparator, ListEnable::kAlways},
                {6090, "Delete..", ListCommand::kDelete, ListEnable::kHasCurrent},
                {6091, "Clear all", ListCommand::kClearAll, ListEnable::kNotEmpty}};
    }
    bool CanAdd() const override { return rows_.size() < 4; }

protected:
    bool CanSortColumn(size_t c) const override { return c == 1; }
    void SortRows(size_t, bool asc) override {
        SortBy(asc, [](const wxString& s) { return s; });
    }
};

// The "editor": adds the next name, edits by appending a mark.
class NamesList : public ReportListCtrl {
public:
    NamesList(wxWindow* parent, Names* model) : ReportListCtrl(parent, 10169, model), names_(model) {}
    int next = 0;

protected:
    bool AddRow(size_t at) override {
        names_->InsertAt(at, wxString::Format("name%d", next++));
        return true;
    }
    bool EditRow(size_t row) override { return names_->Replace(static_cast<long>(row), names_->Rows()[row] + "*"); }

private:
    Names* names_;
};


class ReportListTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "report list", wxDefaultPosition, wxSize(520, 300));
        panel = new wxPanel(frame);
        panel->Bind(wxEVT_CHOICE, [this](wxCommandEvent& e) {
            if (e.GetId() == wxID_ANY) ++notices;
        });
        list = new NamesList(panel, &model);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(list, 1, wxEXPAND | wxALL, 5);
        panel->SetSizer(sizer);
        frame->Show();
        rstest::PumpEvents();
    }
    void TearDown() override {
        ReportListCtrl::SetMenuHook(nullptr);
        frame->Destroy();
        rstest::PumpEvents();
    }
    void Key(int code, long item) {
        wxListEvent e(wxEVT_LIST_KEY_DOWN, list->GetId());
        e.SetEventObject(list);
        e.SetKeyCode(code);
        e.SetIndex(item);
        list->GetEventHandler()->ProcessEvent(e);
        rstest::PumpEvents();
    }
    void ListEvent(wxEventType type, long item, int column = -1) {
        wxListEvent e(type, list->GetId());
        e.SetEventObject(list);
        e.SetIndex(item);
        e.m_col = column;
        list->GetEventHandler()->ProcessEvent(e);
        rstest::PumpEvents();
    }
    // Opens the menu over a row (or empty space) and records which items were enabled.
    std::vector<std::pair<int, bool>> Menu(long row, int choose = wxID_NONE) {
        std::vector<std::pair<int, bool>> seen;
        ReportListCtrl::SetMenuHook([&](wxMenu& menu) {
            for (wxMenuItem* item : menu.GetMenuItems())
                if (!item->IsSeparator()) seen.push_back({item->GetId(), item->IsEnabled()});
            return choose;
        });
        // The point where the list itself finds the row (or the empty space below the rows).
        wxPoint at(10, list->GetClientSize().y - 3);
        for (int y = 0; row >= 0 && y < list->GetClientSize().y; ++y) {
            int flags = 0;
            if (list->HitTest(wxPoint(at.x, y), flags) == row) {
                at.y = y;
                break;
            }
        }
        list->OpenContextMenu(at);
        rstest::PumpEvents();
        return seen;
    }
    std::vector<wxString> Shown() const {
        std::vector<wxString> rows;
        for (long i = 0; i < list->GetItemCount(); ++i) rows.push_back(list->GetItemText(i, 1));
        return rows;
    }

    wxFrame* frame = nullptr;
    wxPanel* panel = nullptr;
    Names model;
    NamesList* list = nullptr;
    int notices = 0;
};

TEST_F(ReportListTest, MenuKeysAndClicksChangeRowsAndNotify) {
    // Empty list, menu over nothing: only the add items are enabled.
    EXPECT_EQ(Menu(-1), (std::vector<std::pair<int, bool>>{
                            {6088, true}, {6093, true}, {6089, false}, {6090, false}, {6091, false}}));
    Key(WXK_F2, -1);
    Menu(-1, 6088);
    Key(WXK_F2, -1);
    EXPECT_EQ(Shown(), (std::vector<wxString>{"name0", "name1", "name2"}));
    EXPECT_EQ(notices, 3);

    // Insert goes before the row under the pointer.
    Menu(1, 6093);
    EXPECT_EQ(Shown(), (std::vector<wxString>{"name0", "name3", "name1", "name2"}));
    // Full: Add is disabled and F2 does nothing.
    EXPECT_FALSE(Menu(0)[0].second);
    Key(WXK_F2, -1);
    EXPECT_EQ(model.RowCount(), 4u);

    // F3 and a double click edit the event's row.
    Key(WXK_F3, 2);
    ListEvent(wxEVT_LIST_ITEM_ACTIVATED, 0);
    EXPECT_EQ(Shown(), (std::vector<wxString>{"name0*", "name3", "name1*", "name2"}));

    // Header click on "name" sorts, twice turns the direction; "index" does not sort.
    ListEvent(wxEVT_LIST_COL_CLICK, -1, 1);
    EXPECT_EQ(Shown(), (std::vector<wxString>{"name0*", "name1*", "name2", "name3"}));
    ListEvent(wxEVT_LIST_COL_CLICK, -1, 1);
    EXPECT_EQ(Shown(), (std::vector<wxString>{"name3", "name2", "name1*", "name0*"}));
    const int before = notices;
    ListEvent(wxEVT_LIST_COL_CLICK, -1, 0);
    EXPECT_EQ(notices, before);

    ASSERT_TRUE(SaveWindowShot(frame, "report_list_ctrl.png"));

    // Delete key on the last row: that selected row goes; the current row is gone with it, so a
    // following Edit or Delete from the menu over empty space does nothing.
    list->SetItemState(3, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    Key(WXK_DELETE, 3);
    EXPECT_EQ(Shown(), (std::vector<wxString>{"name3", "name2", "name1*"}));
    EXPECT_EQ(model.Current(), -1);
    list->RunCommand(6089);
    list->RunCommand(6090);
    EXPECT_EQ(Shown(), (std::vector<wxString>{"name3", "name2", "name1*"}));

    // With two rows selected, Delete from the menu removes both.
    list->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    list->SetItemState(2, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    Menu(0, 6090);
    EXPECT_EQ(Shown(), (std::vector<wxString>{"name2"}));
    Menu(0, 6091);
    EXPECT_TRUE(Shown().empty());
}

TEST_F(ReportListTest, RightClickMakesTheRowUnderThePointerCurrent) {
    model.SetRows({"a", "b", "c"});
    list->FillList();
    frame->Raise();
    rstest::PumpEvents();
    long current = -2;
    ReportListCtrl::SetMenuHook([&](wxMenu&) {
        current = model.Current();
        return wxID_NONE;
    });
    wxRect rect;
    ASSERT_TRUE(list->GetItemRect(2, rect));
    wxUIActionSimulator sim;
    sim.MouseMove(list->ClientToScreen(wxPoint(rect.x + 20, rect.y + rect.height / 2)));
    rstest::PumpEvents();
    sim.MouseClick(wxMOUSE_BTN_RIGHT);
    ASSERT_TRUE(rstest::PumpUntil([&] { return current != -2; }, "the right click opens the menu"));
    EXPECT_EQ(current, 2);
}

}  // namespace
