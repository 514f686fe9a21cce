// The static IP list, the router choice with its editor, the CLF2500 list with its poll-time
// editor and the GPRS text as a user drives them; pictures of each.
#include "base/byte_order.h"
#include "cfgtool/channels/ui/clf_list.h"
#include "cfgtool/channels/ui/gprs_text_ctrl.h"
#include "cfgtool/channels/ui/ip_group_list.h"
#include "cfgtool/channels/ui/router_choice.h"
#include "cfgtool/config_image.h"
#include "cfgtool/machine_info.h"
#include "cfgtool/value_parsers.h"
#include "support/fake_prompt.h"
#include "support/screen_shot.h"
#include "support/test_support.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/testing.h>

namespace {


// Answers the IP entry dialog with a text, pressing OK (or Cancel for a null text).
class AnswerIp : public wxExpectModalBase<MyTextEntryDialog, AnswerIp> {
public:
    // The pointer is kept, not copied, so the text must outlive the expectation; the tests pass
    // literals or null.
    explicit AnswerIp(const char* text) : text_(text) {}

protected:
    // Runs in place of the dialog's modal loop, and its return value is what ShowModal gives back
    // to the code under test.
    int OnInvoked(MyTextEntryDialog* dialog) const override {
        if (!text_) return wxID_CANCEL;
        dialog->SetValue(text_);
        return wxID_OK;
    }

private:
    const char* text_;
};

// Builds a small machine by hand, two UARTs and one TCP channel, in the global machine
// description. The editors read that global state and the configuration image, so both must be put
// back afterwards.
class ListsTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = GetMachineInfo();
        MachineInfo& m = GetMachineInfo();
        m.cmdGroup = 16;
        // The GPRS test counts on this size: 8192 bytes less what other groups use is the room for
        // a text.
        m.cmd_romSize = 8192;
        m.uartCount = 2;
        m.uart[0].id = 0x11;
        m.uart[0].name = "COM1";
        m.uart[0].offersMaster = true;
        m.uart[1].id = 0x12;
        m.uart[1].name = "COM2";
        m.uart[1].offersMaster = true;
        m.tcpCount = 1;
        m.tcp[0].id = 0x21;
        m.tcp[0].name = "TCP1";
        m.tcp[0].offersMaster = true;
        GetConfigImage().Clear();
        frame = new wxFrame(nullptr, wxID_ANY, "lists", wxDefaultPosition, wxSize(700, 360));
        panel = new wxPanel(frame);
        // The editors report a change to their page with a choice event whose id is wxID_ANY. The
        // router choice is itself a choice control and its own events can travel up to the panel,
        // so the id filter keeps them out of the count.
        panel->Bind(wxEVT_CHOICE, [this](wxCommandEvent& e) {
            if (e.GetId() == wxID_ANY) ++notices;
        });
        sizer = new wxBoxSizer(wxVERTICAL);
        panel->SetSizer(sizer);
    }
    void TearDown() override {
        // Destroy only queues a top-level window for deletion. Pumping events lets it go while the
        // test's machine is still in place, before the saved one returns.
        frame->Destroy();
        rstest::PumpEvents();
        GetMachineInfo() = saved;
        GetConfigImage().Clear();
    }
    void Show() {
        panel->Layout();
        frame->Show();
        rstest::PumpEvents();
    }
    // Sends the key event straight to the list's handler, so no real focus or keyboard is needed.
    // item is the row the key applies to, -1 for none.
    void Key(wxListCtrl* list, int code, long item = -1) {
        wxListEvent e(wxEVT_LIST_KEY_DOWN, list->GetId());
        e.SetEventObject(list);
        e.SetKeyCode(code);
        e.SetIndex(item);
        list->GetEventHandler()->ProcessEvent(e);
        rstest::PumpEvents();
    }
    std::vector<wxString> Column(wxListCtrl* list, int col) {
        std::vector<wxString> v;
        for (long i = 0; i < list->GetItemCount(); ++i) v.push_back(list->GetItemText(i, col));
        return v;
    }

    MachineInfo saved;
    wxFrame* frame = nullptr;
    wxPanel* panel = nullptr;
    wxBoxSizer* sizer = nullptr;
    int notices = 0;
    // Declared before scoped, which holds its address: members are destroyed in reverse order, so
    // the prompt outlives its registration.
    rstest::FakePrompt prompt;
    rstest::ScopedPrompt scoped{&prompt};
};

// F2 adds, F3 edits the given row and Delete removes it. A wxTEST_DIALOG fails if an expected
// dialog doesn't open, so two answers in one call prove that the first was refused and the dialog
// came back.
TEST_F(ListsTest, StaticIpListAsksAgainUntilAnAddress) {
    IpAddressListModel model;
    auto* list = new ipGroupListCtrl(&model, panel, 10169);
    list->SetMaxCount(4);
    sizer->Add(list, 1, wxEXPAND | wxALL, 5);
    Show();

    // A bad text brings the dialog back; Cancel then changes nothing.
    wxTEST_DIALOG(Key(list, WXK_F2), AnswerIp("192.168.1"), AnswerIp("192.168.1.300"), AnswerIp(nullptr));
    EXPECT_EQ(model.RowCount(), 0u);
    wxTEST_DIALOG(Key(list, WXK_F2), AnswerIp("bad"), AnswerIp("  192.168.1.100  "));
    wxTEST_DIALOG(Key(list, WXK_F2), AnswerIp("10.0.0.2"));
    wxTEST_DIALOG(Key(list, WXK_F2), AnswerIp("192.168.1.1"));
    wxTEST_DIALOG(Key(list, WXK_F2), AnswerIp("172.16.0.9"));
    EXPECT_EQ(Column(list, 1), (std::vector<wxString>{"192.168.1.100", "10.0.0.2", "192.168.1.1", "172.16.0.9"}));
    // Four accepted addresses give four notices; the refused attempts and the cancelled one added
    // none.
    EXPECT_EQ(notices, 4);
    // No dialog answer is set up here, so a dialog that opened would wait for a user.
    Key(list, WXK_F2);  // four is the machine's largest number: no dialog opens
    EXPECT_EQ(model.RowCount(), 4u);

    wxTEST_DIALOG(Key(list, WXK_F3, 3), AnswerIp("172.16.0.10"));
    wxListEvent click(wxEVT_LIST_COL_CLICK, list->GetId());
    click.m_col = 1;
    list->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(Column(list, 1), (std::vector<wxString>{"192.168.1.1", "10.0.0.2", "172.16.0.10", "192.168.1.100"}));
    EXPECT_EQ(Column(list, 0), (std::vector<wxString>{"1", "2", "3", "4"}));
    ASSERT_TRUE(SaveWindowShot(frame, "ip_group_list.png"));

    // Delete with several rows selected deletes only the row the key was pressed on.
    for (long i : {0, 1, 2}) list->SetItemState(i, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    Key(list, WXK_DELETE, 1);
    EXPECT_EQ(Column(list, 1), (std::vector<wxString>{"192.168.1.1", "172.16.0.10", "192.168.1.100"}));
}

class EditRouter : public wxExpectModalBase<dlg_routerEdit, EditRouter> {
public:
    // boxes are the unit boxes to tick and port the channel to pick. ports may be null; otherwise
    // it receives the offered channels, through a pointer because OnInvoked is const.
    EditRouter(std::vector<int> boxes, const char* port, std::vector<wxString>* ports, bool ok = true)
        : boxes_(std::move(boxes)), port_(port), ports_(ports), ok_(ok) {}

protected:
    int OnInvoked(dlg_routerEdit* dialog) const override {
        if (ports_) {
            ports_->clear();
            for (unsigned i = 0; i < dialog->Ports()->GetCount(); ++i) ports_->push_back(dialog->Ports()->GetString(i));
        }
        // The dialog opens with the current entry's boxes ticked, so they are cleared first and
        // the result depends on boxes_ alone.
        wxCommandEvent clear(wxEVT_BUTTON, kRouterClearAllId);
        dialog->GetEventHandler()->ProcessEvent(clear);
        for (int b : boxes_) dialog->Box(b)->SetValue(true);
        dialog->Ports()->SetStringSelection(port_);
        // Leaves after the boxes have changed but before StoreResult, so the cancel case proves
        // that edits in the dialog don't reach the entry by themselves.
        if (!ok_) return wxID_CANCEL;
        dialog->StoreResult();
        return wxID_OK;
    }

private:
    std::vector<int> boxes_;
    const char* port_;
    std::vector<wxString>* ports_;
    bool ok_;
};

TEST_F(ListsTest, RouterChoiceEditsItsEntry) {
    auto* choice = new myRouterChoice(2, panel, 10150, wxDefaultPosition, wxSize(560, -1));
    choice->Reset();
    choice->SetOwnerName("COM1");
    sizer->Add(choice, 0, wxALL, 5);
    Show();
    EXPECT_EQ(choice->GetSelection(), 0);
    EXPECT_EQ(choice->GetEntry(), (RouterEntry{255, 0}));

    // SetSelection sends no event in wxWidgets, so the event a user's pick would cause is sent by
    // hand after it.
    auto select = [&](int item) {
        choice->SetSelection(item);
        wxCommandEvent e(wxEVT_CHOICE, choice->GetId());
        e.SetEventObject(choice);
        e.SetInt(item);
        choice->GetEventHandler()->ProcessEvent(e);
        rstest::PumpEvents();
    };
    std::vector<wxString> ports;
    wxTEST_DIALOG(select(1), EditRouter({0, 31}, "COM2", &ports));
    EXPECT_EQ(ports, (std::vector<wxString>{"COM2", "TCP1"}));  // never the table's own channel
    // Boxes 0 and 31 become the first and last digit and mask 0x80000001. Box n is bit n, so the
    // digits run from the lowest bit on the left, opposite to the hexadecimal number beside them.
    EXPECT_EQ(choice->GetString(1), "1000-0000 0000-0000 0000-0000 0000-0001|0x80000001|COM2");
    EXPECT_EQ(choice->GetEntry(), (RouterEntry{0x12, 0x80000001}));
    EXPECT_EQ(notices, 1);

    // Cancel keeps the line and still tells the page.
    wxTEST_DIALOG(select(1), EditRouter({5}, "TCP1", nullptr, false));
    EXPECT_EQ(choice->GetEntry(), (RouterEntry{0x12, 0x80000001}));
    EXPECT_EQ(notices, 2);
    select(0);
    EXPECT_EQ(choice->GetEntry(), (RouterEntry{255, 0}));
    EXPECT_EQ(notices, 3);

    // A stored empty entry shows as the selected entry line and stores the same bytes again.
    choice->SetEntry(0, 255);
    EXPECT_EQ(choice->GetSelection(), 1);
    EXPECT_EQ(choice->GetStringSelection(), "0000-0000 0000-0000 0000-0000 0000-0000|0x00000000|<None>");
    EXPECT_EQ(choice->GetEntry(), (RouterEntry{255, 0}));
    choice->SetEntry(0x0000F00F, 0x21);
    ASSERT_TRUE(SaveWindowShot(frame, "router_choice.png"));

    // The editor itself, labelled for entry 2 (units 65..96).
    dlg_routerEdit dialog;
    // The dialog fills itself from the entry's text. Mask 0xF00F has bits 0 to 3 set and bit 4
    // clear, which the checks of boxes 0 and 4 rely on.
    ASSERT_TRUE(dialog.Create(2, choice->GetString(1), "COM1", frame));
    EXPECT_EQ(dialog.GetTitle(), "dlg_routerEdit");
    EXPECT_TRUE(dialog.Box(0)->GetValue());
    EXPECT_FALSE(dialog.Box(4)->GetValue());
    EXPECT_EQ(dialog.Ports()->GetStringSelection(), "TCP1");
    dialog.Show();
    rstest::PumpEvents();
    ASSERT_TRUE(SaveWindowShot(&dialog, "dlg_routerEdit.png"));
    wxCommandEvent all(wxEVT_BUTTON, kRouterSelectAllId);
    dialog.GetEventHandler()->ProcessEvent(all);
    // Result reflects the boxes only after StoreResult; ticking all units leaves the chosen
    // channel TCP1 as it was.
    dialog.StoreResult();
    EXPECT_EQ(dialog.Result(), "1111-1111 1111-1111 1111-1111 1111-1111|0xFFFFFFFF|TCP1");
    dialog.Hide();
}

class EditPoll : public wxExpectModalBase<dlgclfcmdedit, EditPoll> {
public:
    // shown receives the poll time the dialog opened with, so a test can check the prefilled value
    // as well as the edit.
    EditPoll(int value, int* shown) : value_(value), shown_(shown) {}

protected:
    int OnInvoked(dlgclfcmdedit* dialog) const override {
        *shown_ = dialog->Poll()->GetValue();
        dialog->Poll()->SetValue(value_);
        // The OK button's event is sent so that the dialog's own handler runs, as it would on a
        // click; returning wxID_OK alone would skip it.
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        dialog->GetEventHandler()->ProcessEvent(ok);
        return wxID_OK;
    }

private:
    int value_;
    int* shown_;
};

// The list shows register addresses as base plus slot, with the base taken from the text field
// beside it.
TEST_F(ListsTest, ClfListFollowsTheBaseText) {
    auto* base = new wxTextCtrl(panel, 10200, "40001");
    ClfCmdListModel model;
    auto* list = new clfListCtrl(&model, panel, 10201);
    list->SetBaseText(base);
    frame->SetSize(1040, 460);
    sizer->Add(base, 0, wxALL, 5);
    sizer->Add(list, 1, wxEXPAND | wxALL, 5);
    Show();

    // The hook stands in for the popup menu and returns the command to run. It is static and
    // shared by all report lists, so it is reset right after use.
    ReportListCtrl::SetMenuHook([](wxMenu&) { return static_cast<int>(kMenuClfAddAll); });
    list->OpenContextMenu(wxDefaultPosition);
    ReportListCtrl::SetMenuHook(nullptr);
    rstest::PumpEvents();
    ASSERT_EQ(list->GetItemCount(), 26);
    // Row numbers and slots differ: row 10 is slot 13, and 40001 + 13 = 40014.
    EXPECT_EQ(list->GetItemText(10, 2), "4x40014");
    EXPECT_EQ(notices, 1);

    // ChangeValue sends no text event, so the list is refilled by hand. A base that doesn't parse
    // leaves 40001 showing, and a short one is padded to five digits.
    base->ChangeValue("12a");
    list->FillList();
    EXPECT_EQ(list->GetItemText(0, 2), "4x40001");
    base->ChangeValue("100");
    list->FillList();
    EXPECT_EQ(list->GetItemText(0, 2), "4x00100");

    // A write row does not edit; the read row of slot 13 opens at 20 and takes the new time.
    Key(list, WXK_F3, 20);
    int shown = 0;
    wxTEST_DIALOG(Key(list, WXK_F3, 10), EditPoll(5, &shown));
    EXPECT_EQ(shown, 20);
    EXPECT_EQ(model.Rows()[10].pollTime, 10);  // the spin control stops at 10
    EXPECT_EQ(list->GetItemText(10, 1), "poll read 10(ms)");
    ASSERT_TRUE(SaveWindowShot(frame, "clf_list.png"));

    dlgclfcmdedit dialog;
    ASSERT_TRUE(dialog.Create(ClfEditText(model.Rows()[0], 100), 2000, frame));
    EXPECT_EQ(dialog.GetTitle(), "CLF2500 communication edit");
    dialog.Show();
    rstest::PumpEvents();
    ASSERT_TRUE(SaveWindowShot(&dialog, "dlgclfcmdedit.png"));
    // Together with the 5 raised to 10 above, this fixes the spin control's range at 10 to 10000.
    dialog.Poll()->SetValue(20000);
    EXPECT_EQ(dialog.Poll()->GetValue(), 10000);
    dialog.Hide();
}

TEST_F(ListsTest, GprsTextBudgetFilesAndNormalising) {
    rstest::TempDir dir;
    auto* text = new GprsTextCtrl(panel, 10210, wxString(), wxDefaultPosition, wxSize(500, 200));
    text->SetGroup(1);
    sizer->Add(text, 1, wxEXPAND | wxALL, 5);
    Show();

    // Other groups hold 8000 bytes; a 200-byte text leaves -8.
    PutU16LE(GetConfigImage().At(ConfigImage::kCmdArea + 4 * 3 + 2), 8000);
    text->SetValue(wxString('A', 200));
    // The caller owns the menu that BuildContextMenu returns, hence the unique_ptr.
    std::unique_ptr<wxMenu> menu(text->BuildContextMenu());
    EXPECT_EQ(menu->FindItemByPosition(0)->GetItemLabelText(), "Add(remian -8 bytes)...");
    EXPECT_EQ(menu->FindItemByPosition(6)->GetItemLabelText(), "Load...");
    text->RunCommand(kMenuGprsClearAll);
    EXPECT_EQ(text->GetValue(), wxString('A', 200));

    // Save adds the extension; Load brings it back as it is.
    text->SetValue("APN=cmnet\nUSER=a\n");
    // The prompt stands in for the file dialog and hands out the queued path, so one has to be
    // queued before each save or load.
    prompt.paths.push_back(dir.File("modem"));
    text->RunCommand(kMenuGprsSave);
    // Emptied first, so the text checked below can only have come from the file.
    text->SetValue("");
    prompt.paths.push_back(dir.File("modem.ctxt"));
    text->RunCommand(kMenuGprsLoad);
    EXPECT_EQ(text->GetValue(), "APN=cmnet\nUSER=a\n");

    // A file longer than the room beside the other groups is refused with a message.
    ASSERT_TRUE(rstest::WriteBytes(dir.File("big.ctxt"), std::vector<uint8_t>(200, 'x')));
    prompt.paths.push_back(dir.File("big.ctxt"));
    text->RunCommand(kMenuGprsLoad);
    EXPECT_EQ(text->GetValue(), "APN=cmnet\nUSER=a\n");
    ASSERT_FALSE(prompt.shown.empty());
    EXPECT_EQ(prompt.shown.back().kind, "error");

    // Normalise wraps the text in an opening "<###" line and a closing "###>". The text already
    // ends in a line feed, and no second one is put before the closing mark.
    text->Normalise();
    EXPECT_TRUE(text->GetValue().StartsWith("<### 20"));
    EXPECT_TRUE(text->GetValue().EndsWith("\nAPN=cmnet\nUSER=a\n###>"));
    rstest::PumpEvents();
    ASSERT_TRUE(SaveWindowShot(frame, "gprs_text.png"));
}

}  // namespace
