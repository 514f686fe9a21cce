// The channel list editors on their pages in the main window, driven as a user does: rows added,
// edited and deleted through the lists and their editors, "&Apply" stores them, Write all and
// Read all against the simulated RTU bring them back.
#include "channel_window_fixture.h"

#include "cfgtool/channels/ui/clf_list.h"
#include "cfgtool/channels/ui/gprs_text_ctrl.h"
#include "cfgtool/channels/ui/router_choice.h"
#include "cfgtool/channels/ui/ip_group_list.h"
#include "cfgtool/channels/ui/mbm_list.h"
#include "cfgtool/channels/ui/protocol_page.h"
#include "cfgtool/channels/ui/tcp_channel_page.h"
#include "cfgtool/channels/ui/uart_channel_page.h"

#include <wx/choicebk.h>
#include <wx/menu.h>

#include <functional>

namespace {

using chtest::ChannelWindow;

// Walks the window tree depth first, each child before its own children, and keeps the first T it
// meets. The walk runs on after a hit, but found is set only while null, so a later match cannot
// replace it. Null when there is no T, which callers must check.
template <class T>
T* FindIn(wxWindow* page) {
    T* found = nullptr;
    std::function<void(wxWindow*)> walk = [&](wxWindow* w) {
        for (wxWindow* child : w->GetChildren()) {
            if (!found) found = dynamic_cast<T*>(child);
            walk(child);
        }
    };
    walk(page);
    return found;
}

// Hands a key-down event straight to the list's handler, so neither keyboard focus nor a visible
// window is needed. ProcessEvent is synchronous: an editor opened by the key runs inside this
// call, which is why calls that open one are wrapped in wxTEST_DIALOG. An item of -1 means no row,
// as when F2 adds one.
void Key(wxListCtrl* list, int code, long item = -1) {
    wxListEvent e(wxEVT_LIST_KEY_DOWN, list->GetId());
    e.SetEventObject(list);
    e.SetKeyCode(code);
    e.SetIndex(item);
    list->GetEventHandler()->ProcessEvent(e);
    rstest::PumpEvents(4);
}

std::vector<wxString> Rows(wxListCtrl* list, int column) {
    std::vector<wxString> rows;
    for (long i = 0; i < list->GetItemCount(); ++i) rows.push_back(list->GetItemText(i, column));
    return rows;
}

// Starts from the fields the dialog already shows, so whatever is not the slave or the address
// stays as the editor filled it. Input that StoreFields refuses ends as a cancel.
class FillCommand : public wxExpectModalBase<dlg_mbmcmd, FillCommand> {
public:
    FillCommand(const char* slave, const char* address) : slave_(slave), address_(address) {}

protected:
    int OnInvoked(dlg_mbmcmd* dialog) const override {
        MbmEditorFields f = dialog->Fields();
        f.slave = slave_;
        f.address = address_;
        dialog->ShowFields(f);
        return dialog->StoreFields() ? wxID_OK : wxID_CANCEL;
    }

private:
    const char* slave_;
    const char* address_;
};

// The return value only becomes the result of ShowModal; the button event is what runs the
// dialog's own OK handling, so it must be sent before returning.
class PollTime : public wxExpectModalBase<dlgclfcmdedit, PollTime> {
public:
    explicit PollTime(int ms) : ms_(ms) {}

protected:
    int OnInvoked(dlgclfcmdedit* dialog) const override {
        dialog->Poll()->SetValue(ms_);
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        dialog->GetEventHandler()->ProcessEvent(ok);
        return wxID_OK;
    }

private:
    int ms_;
};

// Answers OK with any text, valid or not. Judging the text is left to the code that opened the
// dialog, so a refused answer needs a further expectation for the next dialog.
class EnterIp : public wxExpectModalBase<MyTextEntryDialog, EnterIp> {
public:
    explicit EnterIp(const char* text) : text_(text) {}

protected:
    int OnInvoked(MyTextEntryDialog* dialog) const override {
        dialog->SetValue(text_);
        return wxID_OK;
    }

private:
    const char* text_;
};

// OnInvoked is const, so the offered ports are recorded through a pointer to the caller's vector,
// which must outlive the dialog. Boxes are numbered from 0.
class RouterUnits : public wxExpectModalBase<dlg_routerEdit, RouterUnits> {
public:
    RouterUnits(std::vector<int> boxes, const char* port, std::vector<wxString>* ports)
        : boxes_(std::move(boxes)), port_(port), ports_(ports) {}

protected:
    int OnInvoked(dlg_routerEdit* dialog) const override {
        for (unsigned i = 0; i < dialog->Ports()->GetCount(); ++i) ports_->push_back(dialog->Ports()->GetString(i));
        for (int b : boxes_) dialog->Box(b)->SetValue(true);
        dialog->Ports()->SetStringSelection(port_);
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        dialog->GetEventHandler()->ProcessEvent(ok);
        return wxID_OK;
    }

private:
    std::vector<int> boxes_;
    const char* port_;
    std::vector<wxString>* ports_;
};

class ListPages : public ChannelWindow {
protected:
    // Writes the image to the device, spoils it, reads it back and reloads the page.
    void WriteSpoilReadBack(WidgetsPage* page, size_t spoilAt, size_t spoilSize) {
        GoOnline();
        Command(kToolWriteAll);
        // A copy, not a reference: the zeroing below would otherwise change both sides of the
        // comparison.
        const ConfigImage written = GetConfigImage();
        // With the bytes zeroed here, the comparison after Read all can hold only if they came
        // back from the device. The span should cover the record that the test stored.
        std::fill(GetConfigImage().At(spoilAt), GetConfigImage().At(spoilAt) + spoilSize, 0);
        Command(kToolReadAll);
        EXPECT_TRUE(GetConfigImage() == written);
        page->LoadFromDocument();
        rstest::PumpEvents(4);
    }
};

TEST_F(ListPages, MasterCommandsAddedEditedDeletedAndReadBack) {
    auto* page = dynamic_cast<chnuart*>(ShowPage("COM1"));
    ASSERT_NE(page, nullptr);
    // ChooseProtocol returns the page shown afterwards, even if the switch was vetoed; the null
    // check on the list then catches a wrong page.
    ProtocolPage* master = ChooseProtocol(page->Book(), kProtoMbm);
    auto* list = FindIn<mbmListCtrl>(master);
    ASSERT_NE(list, nullptr);

    wxTEST_DIALOG(Key(list, WXK_F2), FillCommand("1", "100"));
    wxTEST_DIALOG(Key(list, WXK_F2), FillCommand("2", "200"));
    wxTEST_DIALOG(Key(list, WXK_F2), FillCommand("3", "300"));
    // Row 1 is the second command: 2/200 becomes 22/222. Deleting row 0 then leaves slaves 22 and
    // 3, in that order.
    wxTEST_DIALOG(Key(list, WXK_F3, 1), FillCommand("22", "222"));
    list->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    Key(list, WXK_DELETE, 0);
    EXPECT_EQ(Rows(list, 0), (std::vector<wxString>{"22", "3"}));
    EXPECT_TRUE(page->IsEdited());
    Apply(master);
    EXPECT_FALSE(page->IsEdited());
    std::vector<uint8_t> group;
    ASSERT_TRUE(ReadCmdGroup(GetConfigImage(), 0, &group));
    // Four header bytes, then two commands of 14 bytes each; header byte 1 is the number of
    // commands.
    ASSERT_EQ(group.size(), 4u + 28);
    EXPECT_EQ(group[1], 2);
    SaveWindowShot(frame, "cfgtool_list_mbm.png");

    WriteSpoilReadBack(page, ConfigImage::kCmdArea + 64, 28);
    EXPECT_EQ(Rows(list, 0), (std::vector<wxString>{"22", "3"}));
    EXPECT_EQ(Rows(list, 2), (std::vector<wxString>{"Addr:222, Qty:1 ,save to:VB0", "Addr:300, Qty:1 ,save to:VB0"}));
}

TEST_F(ListPages, Clf2500CommandsAddAllEditAndReadBack) {
    auto* page = dynamic_cast<chnuart*>(ShowPage("COM2"));
    ASSERT_NE(page, nullptr);
    ProtocolPage* clf = ChooseProtocol(page->Book(), kProtoMClf2500);
    auto* list = FindIn<clfListCtrl>(clf);
    // Takes the first text control in the page's window order, so a text box created ahead of the
    // base address would be picked up instead.
    auto* base = FindIn<wxTextCtrl>(clf);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(base, nullptr);
    Type(base, "40001");
    rstest::PumpEvents(2);

    // The hook answers with a command id in place of a user's menu choice. It is set through a
    // static call and not tied to this list, so it is cleared right after use, or later context
    // menus would get the same answer.
    ReportListCtrl::SetMenuHook([](wxMenu&) { return static_cast<int>(kMenuClfAddAll); });
    list->OpenContextMenu(wxDefaultPosition);
    ReportListCtrl::SetMenuHook(nullptr);
    rstest::PumpEvents(4);
    ASSERT_EQ(list->GetItemCount(), 26);
    EXPECT_EQ(list->GetItemText(12, 2), "4x40016");
    wxTEST_DIALOG(Key(list, WXK_F3, 0), PollTime(500));
    Key(list, WXK_F3, 13);  // a write row: no editor
    list->SetItemState(13, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    Key(list, WXK_DELETE, 13);
    EXPECT_EQ(list->GetItemCount(), 25);
    Apply(clf);
    EXPECT_FALSE(page->IsEdited());
    std::vector<uint8_t> group;
    ASSERT_TRUE(ReadCmdGroup(GetConfigImage(), 1, &group));
    ASSERT_EQ(group.size(), 4u + 104);
    // The header still counts 13 commands, 13 x 8 = 104 bytes, though 25 rows are left: deleting
    // the write row took no command out of the group.
    EXPECT_EQ(std::vector<uint8_t>(group.begin(), group.begin() + 4), (std::vector<uint8_t>{1, 13, 104, 0}));
    // The poll time is in bytes 6 and 7 of the first command, low byte first: 500 is 0xF4, 0x01.
    EXPECT_EQ(group[4 + 6] | (group[4 + 7] << 8), 500);
    SaveWindowShot(frame, "cfgtool_list_clf2500.png");

    // The deleted write row comes back with the load.
    WriteSpoilReadBack(page, ConfigImage::kCmdArea + 64, 104);
    ASSERT_EQ(list->GetItemCount(), 26);
    EXPECT_EQ(list->GetItemText(0, 1), "poll read 500(ms)");
    EXPECT_EQ(list->GetItemText(13, 0), "SPxxxx");
}

TEST_F(ListPages, DataCentresAddedEditedDeletedAndReadBack) {
    auto* page = dynamic_cast<chntcp*>(ShowPage("TCP4"));
    ASSERT_NE(page, nullptr);
    ProtocolPage* upload = ChooseProtocol(page->Book(), kProtoTcpUpxn);
    auto* list = FindIn<ipGroupListCtrl>(upload);
    ASSERT_NE(list, nullptr);
    wxTEST_DIALOG(Key(list, WXK_F2), EnterIp("10.0.0.1"));
    // Two expectations, used in order: "bad" is refused and the dialog opens again, so this key
    // press adds one row, not two.
    wxTEST_DIALOG(Key(list, WXK_F2), EnterIp("bad"), EnterIp("10.0.0.2"));
    wxTEST_DIALOG(Key(list, WXK_F2), EnterIp("10.0.0.3"));
    wxTEST_DIALOG(Key(list, WXK_F3, 2), EnterIp("192.168.0.30"));
    Key(list, WXK_DELETE, 0);
    EXPECT_EQ(Rows(list, 1), (std::vector<wxString>{"10.0.0.2", "192.168.0.30"}));
    Apply(upload);
    EXPECT_FALSE(page->IsEdited());
    // TCP4 uses address group 2, and groups are 34 bytes long. The addresses lie at its start,
    // four bytes each in dotted order.
    const size_t group = ConfigImage::kAddressGroups + 34 * 2;
    EXPECT_EQ(ImageBytes(group, 8), (std::vector<uint8_t>{10, 0, 0, 2, 192, 168, 0, 30}));
    SaveWindowShot(frame, "cfgtool_list_datacentres.png");

    WriteSpoilReadBack(page, group, 34);
    EXPECT_EQ(Rows(list, 1), (std::vector<wxString>{"10.0.0.2", "192.168.0.30"}));
}

TEST_F(ListPages, RouterEntryEditedAppliedAndReadBack) {
    auto* page = dynamic_cast<chnuart*>(ShowPage("COM1"));
    ASSERT_NE(page, nullptr);
    ProtocolPage* router = ChooseProtocol(page->Book(), kProtoMbsr);
    // Collects the router choices in window order and takes the second, which edits entry 1 of the
    // table; null if the page has fewer than two.
    auto* second = [&]() -> myRouterChoice* {
        std::vector<myRouterChoice*> all;
        std::function<void(wxWindow*)> walk = [&](wxWindow* w) {
            for (wxWindow* c : w->GetChildren()) {
                if (auto* r = dynamic_cast<myRouterChoice*>(c)) all.push_back(r);
                walk(c);
            }
        };
        walk(router);
        return all.size() > 1 ? all[1] : nullptr;
    }();
    ASSERT_NE(second, nullptr);
    std::vector<wxString> ports;
    // SetSelection raises no event, so the choice event that opens the units dialog is sent by
    // hand.
    second->SetSelection(1);
    wxCommandEvent pick(wxEVT_CHOICE, second->GetId());
    pick.SetEventObject(second);
    pick.SetInt(1);
    wxTEST_DIALOG(second->GetEventHandler()->ProcessEvent(pick), RouterUnits({0, 31}, "COM2", &ports));
    rstest::PumpEvents(4);
    EXPECT_EQ(std::count(ports.begin(), ports.end(), "COM1"), 0);  // the table's own channel is no port
    EXPECT_TRUE(page->IsEdited());
    Apply(router);
    // Box b of entry 1 stands for unit 33 + b, so boxes 0 and 31 give the mask 0x80000001. An
    // entry takes 6 bytes: the channel id, the mask with its low byte first, and a zero here.
    EXPECT_FALSE(page->IsEdited());
    // Entry 1 of table 0: units 33 and 64 through COM2 (channel id 1).
    EXPECT_EQ(ImageBytes(ConfigImage::kRouterTables + 6, 6), (std::vector<uint8_t>{1, 1, 0, 0, 0x80, 0}));
    SaveWindowShot(frame, "cfgtool_list_router.png");

    WriteSpoilReadBack(page, ConfigImage::kRouterTables, 24);
    EXPECT_EQ(second->GetStringSelection(), "1000-0000 0000-0000 0000-0000 0000-0001|0x80000001|COM2");
    EXPECT_EQ(second->GetEntry(), (RouterEntry{1, 0x80000001}));
}

TEST_F(ListPages, GprsTextLoadedFromAFileAppliedAndReadBack) {
    rstest::TempDir dir;
    ASSERT_TRUE(rstest::WriteBytes(dir.File("modem.ctxt"), {'A', 'P', 'N', '=', 'x', '\n', ' ', 'P', 'W', '=', '1', ' ', '\n'}));
    auto* page = dynamic_cast<chnuart*>(ShowPage("COM3"));
    ASSERT_NE(page, nullptr);
    ProtocolPage* gprs = ChooseProtocol(page->Book(), kProtoUartGprs);
    auto* text = FindIn<GprsTextCtrl>(gprs);
    ASSERT_NE(text, nullptr);
    // The path must be queued before the load command runs, as the prompt answers from this list.
    prompt.paths = {wxString(dir.File("modem.ctxt"))};
    text->RunCommand(kMenuGprsLoad);
    rstest::PumpEvents(2);
    EXPECT_EQ(text->GetValue(), "APN=x\n PW=1 \n");  // taken as it is until Apply
    EXPECT_TRUE(page->IsEdited());
    Apply(gprs);
    EXPECT_FALSE(page->IsEdited());
    // Apply rewrites the box: each line is trimmed, so " PW=1 " becomes "PW=1", and the text is
    // framed by a heading and an end mark. Only the heading's start is checked; the whole text is
    // kept to compare after the read back.
    const wxString stored = text->GetValue();
    EXPECT_TRUE(stored.StartsWith("<### 20")) << stored;
    EXPECT_TRUE(stored.EndsWith("\nAPN=x\nPW=1\n###>")) << stored;
    SaveWindowShot(frame, "cfgtool_list_gprs.png");

    WriteSpoilReadBack(page, ConfigImage::kCmdArea + 64, 64);
    EXPECT_EQ(text->GetValue(), stored);
}

}  // namespace
