// The Modbus master command list and its editor as a user drives them: F2 and the menu open the
// editor, OK with a refused field keeps it open, the function choice relays the rows, the budget
// disables Add, Delete removes the selected rows; pictures of the list and the editor.
#include "base/byte_order.h"
#include "cfgtool/channels/ui/mbm_list.h"
#include "cfgtool/config_image.h"
#include "cfgtool/machine_info.h"
#include "support/screen_shot.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

namespace {


template <class T>
T* Find(wxWindow* w, int id) {
    return dynamic_cast<T*>(w->FindWindow(id));
}

void Type(wxWindow* dialog, int id, const wxString& text) { Find<wxTextCtrl>(dialog, id)->ChangeValue(text); }

void Choose(wxWindow* dialog, int id, int index) {
    wxChoice* choice = Find<wxChoice>(dialog, id);
    choice->SetSelection(index);
    wxCommandEvent e(wxEVT_CHOICE, id);
    e.SetEventObject(choice);
    e.SetInt(index);
    choice->GetEventHandler()->ProcessEvent(e);
}

// Presses OK as the user would: the dialog's own handler decides whether it closes.
int PressOk(dlg_mbmcmd* dialog) { return dialog->StoreFields() ? wxID_OK : wxID_CANCEL; }

class FillEditor : public wxExpectModalBase<dlg_mbmcmd, FillEditor> {
public:
    FillEditor(int fn, const char* slave, const char* value) : fn_(fn), slave_(slave), value_(value) {}

protected:
    int OnInvoked(dlg_mbmcmd* dialog) const override {
        if (fn_ >= 0) Choose(dialog, kMbmFunctionId, fn_);
        Type(dialog, kMbmSlaveId, slave_);
        Type(dialog, kMbmValueId, value_);
        return PressOk(dialog);
    }

private:
    int fn_;
    const char* slave_;
    const char* value_;
};

class MbmListTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = GetMachineInfo();
        GetMachineInfo().cmdGroup = 16;
        GetMachineInfo().cmd_romSize = 8192;
        GetConfigImage().Clear();
        frame = new wxFrame(nullptr, wxID_ANY, "mbm", wxDefaultPosition, wxSize(860, 320));
        panel = new wxPanel(frame);
        panel->Bind(wxEVT_CHOICE, [this](wxCommandEvent& e) {
            if (e.GetId() == wxID_ANY) ++notices;
        });
        list = new mbmListCtrl(&model, panel, 10022);
        list->SetGroup(0);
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
        GetMachineInfo() = saved;
        GetConfigImage().Clear();
    }
    void Key(int code, long item = -1) {
        wxListEvent e(wxEVT_LIST_KEY_DOWN, list->GetId());
        e.SetEventObject(list);
        e.SetKeyCode(code);
        e.SetIndex(item);
        list->GetEventHandler()->ProcessEvent(e);
        rstest::PumpEvents();
    }
    // The directory says the other groups hold `used` bytes.
    void OthersHold(uint16_t used) { PutU16LE(GetConfigImage().At(ConfigImage::kCmdArea + 4 * 5 + 2), used); }

    MachineInfo saved;
    wxFrame* frame = nullptr;
    wxPanel* panel = nullptr;
    MbmCmdListModel model;
    mbmListCtrl* list = nullptr;
    int notices = 0;
};

TEST_F(MbmListTest, AddEditDeleteWithinTheBudget) {
    OthersHold(8120);  // room for 5 commands
    wxTEST_DIALOG(Key(WXK_F2), FillEditor(-1, "7", "100"));
    wxTEST_DIALOG(Key(WXK_F2), FillEditor(0, "3", "10.3"));
    wxTEST_DIALOG(Key(WXK_F2), FillEditor(8, "4", "2"));  // 22 without an OR area: refused, nothing added
    ASSERT_EQ(model.RowCount(), 2u);
    EXPECT_EQ(list->GetItemText(0, 2), "Addr:1, Qty:1 ,save to:VB100");
    EXPECT_EQ(list->GetItemText(1, 1), "01 READ_COILS(0x)");
    EXPECT_EQ(list->GetItemText(1, 2), "Addr:1, Qty:1 ,save to:VB10.3");
    EXPECT_EQ(notices, 2);

    // The menu shows what is left; Add is disabled once the budget is used.
    wxString addText;
    ReportListCtrl::SetMenuHook([&](wxMenu& menu) {
        addText = menu.FindItemByPosition(0)->GetItemLabelText();
        return wxID_NONE;
    });
    list->OpenContextMenu(wxDefaultPosition);
    EXPECT_EQ(addText, "Add(remian 3 cmds)...");
    for (int i = 0; i < 3; ++i) wxTEST_DIALOG(Key(WXK_F2), FillEditor(-1, "9", "0"));
    EXPECT_EQ(list->RemainingCommands(), 0u);
    Key(WXK_F2);  // no dialog opens: a modal one would fail the test
    EXPECT_EQ(model.RowCount(), 5u);

    // F3 edits the event's row; clicking "uid" sorts.
    wxTEST_DIALOG(Key(WXK_F3, 1), FillEditor(5, "2", "44"));
    EXPECT_EQ(list->GetItemText(1, 2), "Addr:1, read form:VB44");
    wxListEvent click(wxEVT_LIST_COL_CLICK, list->GetId());
    click.m_col = 0;
    list->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(list->GetItemText(0, 0), "2");
    ASSERT_TRUE(SaveWindowShot(frame, "mbm_list.png"));

    // Three rows selected: Delete removes the three.
    for (long i : {0, 1, 2}) list->SetItemState(i, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    Key(WXK_DELETE, 0);
    EXPECT_EQ(model.RowCount(), 2u);
    EXPECT_EQ(model.Current(), -1);
}

TEST_F(MbmListTest, EditorRelaysRowsAndKeepsTypedValues) {
    MbmCmdRecord cmd = NewMbmCommand();
    auto* dialog = new dlg_mbmcmd;
    ASSERT_TRUE(dialog->Create(&cmd, frame));
    EXPECT_EQ(dialog->GetTitle(), "dlg_mbmcmd");
    dialog->Show();
    rstest::PumpEvents();
    Type(dialog, kMbmQuantityId, "12");
    Choose(dialog, kMbmFunctionId, 4);  // 05: constant offered, no quantity
    EXPECT_FALSE(Find<wxTextCtrl>(dialog, kMbmQuantityId)->IsShown());
    wxChoice* area = Find<wxChoice>(dialog, kMbmAreaId);
    EXPECT_EQ(area->GetCount(), 9u);
    Choose(dialog, kMbmAreaId, 8);
    Type(dialog, kMbmValueId, "1");
    EXPECT_FALSE(dialog->StoreFields());  // the constant of 05 still needs "1.0"
    Type(dialog, kMbmValueId, "1.0");
    EXPECT_TRUE(dialog->StoreFields());
    EXPECT_EQ(cmd.function, 5);
    EXPECT_EQ(cmd.field[0], 8);

    Choose(dialog, kMbmFunctionId, 2);  // back to 03: the constant goes, the typed quantity stays
    EXPECT_EQ(area->GetCount(), 8u);
    EXPECT_EQ(area->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(Find<wxTextCtrl>(dialog, kMbmQuantityId)->GetValue(), "12");
    EXPECT_FALSE(dialog->StoreFields());

    Choose(dialog, kMbmFunctionId, 8);  // 22: both masks
    EXPECT_TRUE(Find<wxChoice>(dialog, kMbmArea2Id)->IsShown());
    Choose(dialog, kMbmAreaId, 3);
    Choose(dialog, kMbmArea2Id, 8);
    Type(dialog, kMbmValue2Id, "255");
    rstest::PumpEvents();
    ASSERT_TRUE(SaveWindowShot(dialog, "dlg_mbmcmd.png"));
    EXPECT_TRUE(dialog->StoreFields());
    EXPECT_EQ(cmd.function, 22);
    dialog->Destroy();
}

}  // namespace
