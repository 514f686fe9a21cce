// The e-mail settings page with its recipient editor, and the public data areas and data
// centres pages, in the main window.
#include "page_fixture.h"

#include "base/byte_order.h"
#include "base/text.h"
#include "cfgtool/functions/ui/email_dialog.h"
#include "cfgtool/ui/report_list_ctrl.h"

#include <wx/grid.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/statbox.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

using pagetest::All;

// Fills the recipient editor and presses its OK; the dialog ends with OK only when accepted.
class FillRecipient : public wxExpectModalBase<dlg_emailrecive, FillRecipient> {
public:
    FillRecipient(const wxString& address, int trigger, int time, std::vector<int> ticks, bool* accepted)
        : address_(address), trigger_(trigger), time_(time), ticks_(std::move(ticks)), accepted_(accepted) {}

protected:
    int OnInvoked(dlg_emailrecive* dialog) const override {
        dialog->AddressBox()->SetValue(address_);
        dialog->TriggerChoice()->SetSelection(trigger_);
        wxCommandEvent changed(wxEVT_CHOICE, dialog->TriggerChoice()->GetId());
        changed.SetEventObject(dialog->TriggerChoice());
        dialog->TriggerChoice()->GetEventHandler()->ProcessEvent(changed);
        dialog->TimeSpin()->SetValue(time_);
        for (int bit : ticks_) dialog->EventBox(bit)->SetValue(true);
        EXPECT_FALSE(dialog->EventBox(8 + 4)->IsEnabled());  // the machine has four data logs
        EXPECT_EQ(dialog->EventBox(4)->GetLabel(), "REV");
        *accepted_ = dialog->Confirm();
        return *accepted_ ? wxID_OK : wxID_CANCEL;
    }

private:
    wxString address_;
    int trigger_, time_;
    std::vector<int> ticks_;
    bool* accepted_;
};

// Puts an address into the recipient editor and presses its OK button as a click does; the editor
// ends here with Cancel (one that took the address would have ended itself, as a modal box).
class PressRecipientOk : public wxExpectModalBase<dlg_emailrecive, PressRecipientOk> {
public:
    PressRecipientOk(const wxString& address, bool* stayedOpen) : address_(address), stayedOpen_(stayedOpen) {}

protected:
    int OnInvoked(dlg_emailrecive* dialog) const override {
        dialog->AddressBox()->ChangeValue(address_);
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        ok.SetEventObject(dialog->FindWindow(wxID_OK));
        dialog->GetEventHandler()->ProcessEvent(ok);
        *stayedOpen_ = dialog->GetReturnCode() != wxID_OK;
        return wxID_CANCEL;
    }

private:
    wxString address_;
    bool* stayedOpen_;
};

class MailAndPublicPages : public pagetest::FunctionPages {
protected:
    wxTextCtrl* Box(wxWindow* page, int id) { return dynamic_cast<wxTextCtrl*>(page->FindWindow(id)); }
    void AddRecipient(ReportListCtrl* list, FillRecipient expectation) {
        wxTEST_DIALOG(list->RunCommand(6078), expectation);
        rstest::PumpEvents(2);
    }
};

TEST_F(MailAndPublicPages, AccountSignatureAndRecipients) {
    WidgetsPage* page = Show(0x40000);
    ASSERT_NE(page, nullptr);
    auto* list = dynamic_cast<ReportListCtrl*>(page->FindWindow(10041));
    ASSERT_NE(list, nullptr);
    // A new configuration shows the default image, the password masked.
    EXPECT_EQ(Box(page, 10001)->GetValue(), "25");
    EXPECT_TRUE(Box(page, 10004)->HasFlag(wxTE_PASSWORD));
    EXPECT_FALSE(ApplyEnabled(page));
    bool caption = false;
    for (wxStaticBox* b : All<wxStaticBox>(page)) caption |= b->GetLabel() == "Max 6 emails to...";
    EXPECT_TRUE(caption);

    Type(Box(page, 10000), "  mail.example.org ");
    Type(Box(page, 10005), "rtu@example.org");
    Type(Box(page, 10003), "alarm");
    Type(Box(page, 10004), "pw123456");
    bool accepted = false;
    AddRecipient(list, FillRecipient("ops@example.org", 2, 120, {0, 8, 9}, &accepted));
    EXPECT_TRUE(accepted);
    ASSERT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(list->GetItemText(0, 0), "ops@example.org");
    EXPECT_EQ(list->GetItemText(0, 1), "1000 0000 - 1100 0000 0000 0000");
    EXPECT_EQ(list->GetItemText(0, 2), "Period");
    AddRecipient(list, FillRecipient("no-at-sign.example.org", 0, 1, {}, &accepted));
    EXPECT_FALSE(accepted);
    EXPECT_EQ(list->GetItemCount(), 1);
    EXPECT_TRUE(ApplyEnabled(page));
    SaveWindowShot(page, "cfgtool_email.png");

    Press(page, kToolApply);
    EXPECT_FALSE(page->IsEdited());
    EXPECT_EQ(Box(page, 10000)->GetValue(), "mail.example.org");  // trimmed in its box too
    const uint8_t* account = GetConfigImage().At(ConfigImage::kMailAccount);
    EXPECT_STREQ(reinterpret_cast<const char*>(account), "mail.example.org");
    EXPECT_EQ(GetConfigImage().At(9180)[0], 0x19);
    EXPECT_STREQ(reinterpret_cast<const char*>(account + 66), "pw123456");
    const uint8_t* to = GetConfigImage().At(ConfigImage::kMailRecipients);
    EXPECT_EQ(to[0], 1);
    EXPECT_EQ(to[2], 2);
    EXPECT_EQ(GetU16LE(to + 4), 120);
    EXPECT_EQ(GetU32LE(to + 6), 0x301u);
    EXPECT_STREQ(reinterpret_cast<const char*>(to + 10), "ops@example.org");

    // A numeric server is refused: nothing stored, the page stays edited.
    const ConfigImage before = GetConfigImage();
    // Each refusal names its field in the log.
    const struct {
        int box;
        const char* text;
        const char* said;
    } kRefused[] = {
        {10000, "192.168.0.9", "service IP or dns name \"192.168.0.9\" is refused"},
        {10001, "65535", "SMTP Port \"65535\" is refused"},
        {10005, "ops.example.org", "Form \"ops.example.org\" is refused"},
    };
    for (const auto& r : kRefused) {
        const wxString good = Box(page, r.box)->GetValue();
        Type(Box(page, r.box), r.text);
        const size_t lines = LogLines().size();
        Press(page, kToolApply);
        EXPECT_TRUE(page->IsEdited()) << r.text;
        EXPECT_TRUE(GetConfigImage() == before) << r.text;
        ASSERT_EQ(LogLines().size(), lines + 1) << r.text;
        EXPECT_TRUE(LogLines().back().Contains(r.said)) << LogLines().back();
        Type(Box(page, r.box), good);
    }

    // Showing the password keeps its text and does not count as an edit.
    Press(page, kToolApply);
    auto* show = dynamic_cast<wxCheckBox*>(page->FindWindow(10006));
    ASSERT_NE(show, nullptr);
    Click(show, true);
    EXPECT_FALSE(Box(page, 10004)->HasFlag(wxTE_PASSWORD));
    EXPECT_EQ(Box(page, 10004)->GetValue(), "pw123456");
    EXPECT_FALSE(page->IsEdited());

    // Delete through the list's menu.
    list->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    list->Model().SetCurrent(0);
    list->RunCommand(6080);
    rstest::PumpEvents(2);
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_TRUE(page->IsEdited());
}

// A recipient pasted with a line break (an SMTP command of its own after it) is refused by the
// editor's OK, which stays open and logs why; nothing is added or stored.
TEST_F(MailAndPublicPages, ARecipientWithALineBreakIsRefusedWithTheReason) {
    WidgetsPage* page = Show(0x40000);
    ASSERT_NE(page, nullptr);
    auto* list = dynamic_cast<ReportListCtrl*>(page->FindWindow(10041));
    ASSERT_NE(list, nullptr);
    const ConfigImage before = GetConfigImage();
    for (const char* address : {"x@a\nb.com", "x@a.com\r\nRCPT TO:<y@b.com>"}) {
        const size_t lines = LogLines().size();
        bool stayedOpen = false;
        wxTEST_DIALOG(list->RunCommand(6078), PressRecipientOk(address, &stayedOpen));
        rstest::PumpEvents(2);
        EXPECT_TRUE(stayedOpen) << address;
        EXPECT_EQ(list->GetItemCount(), 0) << address;
        ASSERT_EQ(LogLines().size(), lines + 1) << address;
        EXPECT_TRUE(LogLines().back().Contains(wxString::Format("to: \"%s\" is refused", address)))
            << LogLines().back();
    }
    EXPECT_TRUE(GetConfigImage() == before);
}

// At the maximum the menu's Add is disabled; F2 says so in the "Confirm" box, whatever the answer,
// and adds nothing. With room again F2 opens the editor.
TEST_F(MailAndPublicPages, AddingToAFullListShowsTheConfirmBoxAndAddsNothing) {
    uint8_t* to = GetConfigImage().At(ConfigImage::kMailRecipients);
    to[0] = 6;  // the machine takes six
    for (int k = 0; k < 6; ++k) {
        EmailToRecord r;
        std::snprintf(r.address, sizeof r.address, "r%d@example.org", k);
        r.Encode(to + 2 + 40 * k);
    }
    WidgetsPage* page = Show(0x40000);
    ASSERT_NE(page, nullptr);
    auto* list = dynamic_cast<ReportListCtrl*>(page->FindWindow(10041));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetItemCount(), 6);
    const std::unique_ptr<wxMenu> menu(list->BuildContextMenu());
    EXPECT_FALSE(menu->IsEnabled(6078));
    auto pressF2 = [&] {
        wxListEvent key(wxEVT_LIST_KEY_DOWN, list->GetId());
        key.SetEventObject(list);
        key.SetKeyCode(WXK_F2);
        key.SetIndex(-1);
        list->GetEventHandler()->ProcessEvent(key);
        rstest::PumpEvents(2);
    };
    for (IUserPrompt::Answer answer : {IUserPrompt::kYes, IUserPrompt::kNo, IUserPrompt::kCancel}) {
        prompt.shown.clear();
        prompt.answers = {answer};
        pressF2();
        ASSERT_EQ(prompt.shown.size(), 1u) << answer;
        EXPECT_EQ(prompt.shown[0].kind, "yesnocancel");
        EXPECT_EQ(prompt.shown[0].text, "m_ArrayOfEmailTO Max Count:6, remain:0");
        EXPECT_EQ(prompt.shown[0].caption, "Confirm");
        EXPECT_EQ(list->GetItemCount(), 6) << answer;
        EXPECT_FALSE(page->IsEdited()) << answer;
    }

    list->Model().SetCurrent(5);
    list->RunCommand(6080);
    rstest::PumpEvents(2);
    ASSERT_EQ(list->GetItemCount(), 5);
    prompt.shown.clear();
    bool accepted = false;
    wxTEST_DIALOG(pressF2(), FillRecipient("r9@example.org", 0, 1, {}, &accepted));
    EXPECT_TRUE(accepted);
    EXPECT_EQ(list->GetItemCount(), 6);
    EXPECT_EQ(list->GetItemText(5, 0), "r9@example.org");
    EXPECT_TRUE(prompt.shown.empty());
}

// The account's user name (32 bytes) and password (16) are GBK: a Chinese character takes two
// bytes. A box holds what its field holds with its end mark, counted in bytes, so what is shown
// and applied is what is stored, and the password after the user name stays whole.
TEST_F(MailAndPublicPages, AccountTextsAreHeldToTheBytesOfTheirFields) {
    WidgetsPage* page = Show(0x40000);
    ASSERT_NE(page, nullptr);
    wxString name;
    for (int i = 0; i < 26; ++i) name += wxUniChar(0x4E00 + i * 7);  // 26 Chinese characters
    Type(Box(page, 10003), name);
    EXPECT_EQ(name.Left(15), Box(page, 10003)->GetValue());  // 30 bytes and the end mark
    Type(Box(page, 10004), wxString());
    Type(Box(page, 10004), wxString::FromUTF8("密码密码密码12345678"));
    EXPECT_EQ(wxString::FromUTF8("密码密码密码123"), Box(page, 10004)->GetValue());  // 15 bytes
    wxString signature;
    for (int i = 0; i < 120; ++i) signature += wxUniChar(0x4E00 + i);
    Type(Box(page, 10037), signature);
    EXPECT_EQ(signature.Left(99), Box(page, 10037)->GetValue());  // 198 of 199 bytes
    SaveWindowShot(page, "cfgtool_email_chinese_account.png");
    Press(page, kToolApply);
    EXPECT_FALSE(page->IsEdited());

    const uint8_t* account = GetConfigImage().At(ConfigImage::kMailAccount);
    const std::string user = ToGbk(name.Left(15));
    ASSERT_EQ(30u, user.size());
    EXPECT_EQ(0, std::memcmp(account + 34, user.data(), user.size()));
    EXPECT_EQ(0, account[34 + 30]);
    EXPECT_EQ(0, account[34 + 31]);
    EXPECT_EQ(ToGbk(wxString::FromUTF8("密码密码密码123")), reinterpret_cast<const char*>(account + 66));
    EXPECT_EQ(0, account[66 + 15]);
    const uint8_t* foot = GetConfigImage().At(ConfigImage::kMailSignature);
    EXPECT_EQ(ToGbk(signature.Left(99)), std::string(reinterpret_cast<const char*>(foot), 198));
    EXPECT_EQ(0, foot[198]);

    // Characters the device cannot store are taken out as they come, named in the log.
    const size_t lines = LogLines().size();
    Type(Box(page, 10003), wxString::FromUTF8("ops한글"));
    EXPECT_EQ("ops", Box(page, 10003)->GetValue());
    ASSERT_GT(LogLines().size(), lines);
    EXPECT_NE(wxNOT_FOUND, LogLines().back().Find(wxString::FromUTF8("한글"))) << LogLines().back();
}

TEST_F(MailAndPublicPages, EmailSurvivesWriteAllAndReadAll) {
    WidgetsPage* page = Show(0x40000);
    ASSERT_NE(page, nullptr);
    Type(Box(page, 10000), "smtp.example.net");
    Type(Box(page, 10037), "line one\nline two\n");
    Press(page, kToolApply);
    const ConfigImage written = GetConfigImage();
    GoOnline();
    Command(kToolWriteAll);
    std::memset(GetConfigImage().At(ConfigImage::kMailAccount), 0, 556);
    Command(kToolReadAll);
    EXPECT_TRUE(GetConfigImage() == written);
    EXPECT_TRUE(prompt.shown.empty()) << prompt.shown[0].text;
    Show(0x40000);
    EXPECT_EQ(Box(page, 10000)->GetValue(), "smtp.example.net");
    EXPECT_EQ(Box(page, 10037)->GetValue(), "line one\nline two\n");
}

TEST_F(MailAndPublicPages, PublicTablesKeepNothing) {
    WidgetsPage* areas = Show(0x20000);
    ASSERT_NE(areas, nullptr);
    wxGrid* grid = All<wxGrid>(areas).at(0);
    ASSERT_EQ(grid->GetNumberRows(), 16);
    EXPECT_EQ(grid->GetCellValue(0, 0), "<None>");
    EXPECT_EQ(grid->GetCellValue(15, 3), "uint_8");
    EXPECT_TRUE(grid->IsReadOnly(0, 4));
    EXPECT_TRUE(grid->IsReadOnly(0, 5));
    grid->SetCellValue(2, 0, "AIW");
    grid->GetTable()->SetValueAsLong(2, 1, 70000);
    EXPECT_EQ(grid->GetCellValue(2, 1), "4464");
    EXPECT_EQ(grid->GetTable()->GetValueAsLong(2, 0), 5);
    GetCurrentConfigDoc()->SetModified(false);
    const ConfigImage before = GetConfigImage();
    Press(areas, kToolApply);
    EXPECT_FALSE(GetCurrentConfigDoc()->IsModified());
    EXPECT_TRUE(GetConfigImage() == before);
    EXPECT_FALSE(areas->IsEdited());
    SaveWindowShot(areas, "cfgtool_data_areas.png");

    WidgetsPage* centres = Show(0x20100);
    ASSERT_NE(centres, nullptr);
    grid = All<wxGrid>(centres).at(0);
    ASSERT_EQ(grid->GetNumberRows(), 12);
    EXPECT_EQ(grid->GetCellValue(7, 0), "static ip");
    EXPECT_EQ(grid->GetCellValue(8, 0), "dns name");
    EXPECT_TRUE(grid->GetTable()->GetValueAsBool(11, 2));
    EXPECT_TRUE(grid->IsReadOnly(0, 2));
    EXPECT_FALSE(grid->IsReadOnly(0, 1));
    grid->SetCellValue(8, 1, "dc.example.com");
    EXPECT_EQ(grid->GetCellValue(8, 1), "dc.example.com");
    // An address with characters the device cannot store is refused and they are named; the row
    // keeps its address instead of one with '?' in their place.
    const size_t lines = LogLines().size();
    grid->SetCellValue(8, 1, wxString::FromUTF8("ab한글cd"));
    EXPECT_EQ(grid->GetCellValue(8, 1), "dc.example.com");
    ASSERT_EQ(LogLines().size(), lines + 1);
    EXPECT_TRUE(LogLines().back().Contains(wxString::FromUTF8("한글"))) << LogLines().back();
    SaveWindowShot(frame, "cfgtool_data_centre_refused.png");
    Press(centres, kToolApply);
    EXPECT_FALSE(GetCurrentConfigDoc()->IsModified());
    SaveWindowShot(centres, "cfgtool_data_centres.png");
}

TEST(RecipientDialog, Picture) {
    rstest::ScopedSettingsHome home;
    MachineInfo& m = GetMachineInfo();
    m = MachineInfo();
    m.dlogCount = 2;
    m.toTriggerCount = 2;
    m.toTriggerName[0] = "Rising edge", m.toTriggerMax[0] = 60;
    m.toTriggerName[1] = "Period", m.toTriggerMin[1] = 60, m.toTriggerMax[1] = 86400;
    m.toEsName[0] = "Power on";
    m.toEsName[1] = "Power low";
    m.LenToAddr = 40;
    EmailToRecord record;
    std::strcpy(record.address, "ops@example.org");
    record.triggerMode = 3;  // the machine has two modes
    record.eventMask = 1u << 10;
    dlg_emailrecive dialog;
    ASSERT_TRUE(dialog.Create(&record, nullptr, 10063, "dlg_emailrecive"));
    EXPECT_EQ(dialog.TriggerChoice()->GetSelection(), 0);
    EXPECT_EQ(dialog.TimeSpin()->GetMax(), 60);
    EXPECT_FALSE(dialog.EventBox(10)->GetValue());
    EXPECT_FALSE(dialog.EventBox(10)->IsEnabled());
    EXPECT_FALSE(dialog.EventBox(2)->IsEnabled());
    dialog.Show();
    SaveWindowShot(&dialog, "cfgtool_email_recipient.png");
    ASSERT_TRUE(dialog.Confirm());
    EXPECT_EQ(record.eventMask, 0u);  // the data log the machine lacks is dropped
    m = MachineInfo();
}

}  // namespace
