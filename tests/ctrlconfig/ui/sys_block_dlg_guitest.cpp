// The system block dialog as a user drives it: every page shown, edits written into the project's
// record only on OK, the password page refusing OK and the change of page while its entries are
// invalid, the Default buttons, and Read controller against the simulated controller.
#include "base/text.h"
#include "ctrlconfig/ui/sys_block_dlg.h"
#include "link/controller_access.h"
#include "model/ladder_doc.h"
#include "support/fake_prompt.h"
#include "support/screen_shot.h"
#include "support/toolkit_log.h"
#include "tests/ctrlconfig/ui/gui_driver.h"
#include "tests/transfer/transfer_test_host.h"

#include <gtest/gtest.h>

#include <wx/notebook.h>

#include <deque>

using namespace ctrlconfig;
using rstest::Find;

namespace {

// Stands in for the user and the application around the controller access: it reports the CPU type
// the fixture's document has, drops warnings and answers password questions from a queue.
class CAccessHost : public IControllerAccessHost {
public:
    int GetCpuType() const override { return 3; }
    void ReportWarning(const wxString&) override {}
    bool AskPassword(const wxString&, const wxString&, wxString* answer) override {
        // An empty queue answers like a user who declines, so a test that expects no password
        // question need not fill it.
        if (passwords.empty()) return false;
        *answer = passwords.front();
        passwords.pop_front();
        return true;
    }
    // Handed out from the front, each entry once.
    std::deque<wxString> passwords;
};

// Makes dialogs on one document with no parent window. Toolkit warnings are collected around each
// test, so a layout complaint fails the test that caused it.
class SysBlockDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        rstest::TakeToolkitWarnings();  // earlier tests' own
        doc.SetCpuType(3);
        // Cleared last, so that IsModified tells only of changes made after the set-up.
        doc.SetModified(false);
    }
    // The dialog is laid out before it is drawn, whichever page is chosen: GTK has nothing to say.
    void TearDown() override {
        for (const std::string& complaint : rstest::TakeToolkitWarnings())
            ADD_FAILURE() << "the toolkit complained: " << complaint;
    }
    // Both pointers stay null except in a test that reads the controller. The dialog works on the
    // fixture's document itself, so results are read from doc.
    std::unique_ptr<CSysBlockDlg> Make(CProgramTransfers* transfers = nullptr, CControllerAccess* access = nullptr) {
        return std::make_unique<CSysBlockDlg>(nullptr, &doc, transfers, access);
    }

    // Built before scopedPrompt and destroyed after it, since scopedPrompt keeps to its address.
    rstest::FakePrompt prompt;
    rstest::ScopedPrompt scopedPrompt{&prompt};
    CLadderDoc doc;
};

}  // namespace

TEST_F(SysBlockDlgTest, OpensWithNinePagesShowingTheDefaultRecord) {
    auto dlg = Make();
    wxNotebook* book = dlg->GetNotebook();
    const char* const tabs[] = {"Port(s)串口", "RetentiveRage停电保持区", "InputFillter输入滤波", "OutPut输出保持",
                                "Password密码", "BackGroundTime后台效率", "AnalogInputFillter模拟量滤波",
                                "EMConfig扩展配置", "PlusCatch高速脉冲"};
    ASSERT_EQ(book->GetPageCount(), 9u);
    for (size_t i = 0; i < 9; ++i) EXPECT_EQ(book->GetPageText(i), U8(tabs[i])) << i;

    // Both ports: RTU, 1, 19200bps, None Parity, 8 Data bits, 1 Stop bit; port 2 cannot be changed.
    const char* const shown[6] = {"RTU", "1", "19200bps", "None Parity", "8 Data bits", "1 Stop bit"};
    for (int port = 0; port < 2; ++port)
        for (int f = 0; f < 6; ++f) {
            // The field numbers follow the order of shown, so 2 is the baud rate; the same
            // numbering is used wherever a test edits a port.
            wxChoice* c = Find<wxChoice>(dlg->GetPortsPage(), SerialPortForm::FieldId(port, f));
            ASSERT_NE(c, nullptr);
            EXPECT_EQ(c->GetStringSelection(), shown[f]) << port << f;
            EXPECT_EQ(c->IsEnabled(), port == 0);
        }
    // Range 0 VB 156 100, range 1 MB 20 12.
    auto* retentive = dlg->GetRetentivePage();
    // A control's id is its base plus the number of the range, so the plain base is range 0 and
    // base + 1 is range 1.
    EXPECT_EQ(Find<wxChoice>(retentive, kRetentiveAreaBase)->GetStringSelection(), "VB");
    EXPECT_EQ(Find<wxSpinCtrl>(retentive, kRetentiveOffsetBase)->GetValue(), 156);
    EXPECT_EQ(Find<wxSpinCtrl>(retentive, kRetentiveCountBase)->GetValue(), 100);
    EXPECT_EQ(Find<wxChoice>(retentive, kRetentiveAreaBase + 1)->GetStringSelection(), "MB");
    EXPECT_EQ(Find<wxSpinCtrl>(retentive, kRetentiveOffsetBase + 1)->GetValue(), 20);
    EXPECT_EQ(Find<wxSpinCtrl>(retentive, kRetentiveCountBase + 1)->GetValue(), 12);

    dlg->Show();
    const char* const names[5] = {"sysblock_ports.png", "sysblock_retentive.png", "sysblock_filters.png",
                                  "sysblock_outputs.png", "sysblock_password.png"};
    for (int i = 0; i < 5; ++i) {
        // ChangeSelection sends no page events, unlike SetSelection, so no page is asked whether
        // it may be left while the pictures are taken.
        book->ChangeSelection(i);
        EXPECT_TRUE(SaveWindowShot(dlg.get(), names[i]));
    }
}

TEST_F(SysBlockDlgTest, OkWritesEveryPageIntoTheRecordAndCancelWritesNothing) {
    doc.GetSystemBlock().bytes[10] = 0x77;  // reserved port bytes come back as 0
    doc.GetSystemBlock().bytes[19] = 0x55;
    // One set of edits serves both runs, so the only difference between the cancelled dialog and
    // the accepted one is the click on OK.
    auto drive = [](CSysBlockDlg& d) {
        rstest::Choose(Find<wxChoice>(d.GetPortsPage(), SerialPortForm::FieldId(0, 2)), 7);  // 115200
        // Area, then offset, then count: the area sets the largest offset and the offset sets the
        // largest count, so another order could have a value cut to a limit that is about to
        // change.
        rstest::Choose(Find<wxChoice>(d.GetRetentivePage(), kRetentiveAreaBase + 2), kRetMD);
        rstest::Spin(Find<wxSpinCtrl>(d.GetRetentivePage(), kRetentiveOffsetBase + 2), 20);
        rstest::Spin(Find<wxSpinCtrl>(d.GetRetentivePage(), kRetentiveCountBase + 2), 9);
        rstest::Choose(Find<wxChoice>(d.GetFiltersPage(), kFilterFieldBase + 5), 6);
        rstest::Tick(Find<wxCheckBox>(d.GetOutputsPage(), OutputForm::BitId(2, 5)), true);
        rstest::Choose(Find<wxChoice>(d.GetPasswordPage(), kLevelField), 1);
        // Both entries are alike and eight characters long; otherwise the password page would
        // refuse OK and the second run would end as cancelled.
        rstest::Type(Find<wxTextCtrl>(d.GetPasswordPage(), kPasswordField), "Abc12345");
        rstest::Type(Find<wxTextCtrl>(d.GetPasswordPage(), kConfirmField), "Abc12345");
    };
    {
        // A copy, not a reference, as the comparison below would otherwise set the record against
        // itself.
        const SystemBlock before = doc.GetSystemBlock();
        auto dlg = Make();
        // The edits leave the dialog open, so RunModal ends it with wxID_CANCEL.
        EXPECT_EQ(rstest::RunModal<CSysBlockDlg>(*dlg, [&](CSysBlockDlg& d) { drive(d); }), wxID_CANCEL);
        EXPECT_TRUE(doc.GetSystemBlock() == before);
    }
    auto dlg = Make();
    const int result = rstest::RunModal<CSysBlockDlg>(*dlg, [&](CSysBlockDlg& d) {
        drive(d);
        rstest::Click(Find<wxButton>(&d, wxID_OK));
    });
    EXPECT_EQ(result, wxID_OK);
    const SystemBlock& r = doc.GetSystemBlock();
    // The record keeps the index of the list entry, not the speed.
    EXPECT_EQ(r.Port(0).baudRate, 7);
    EXPECT_EQ(r.bytes[10], 0);
    EXPECT_EQ(r.bytes[19], 0);
    const RetentiveRange range = r.Retentive(2);
    EXPECT_EQ(range.area, kRetMD);
    EXPECT_EQ(range.offset, 20);
    EXPECT_EQ(range.count, 9);
    EXPECT_EQ(r.InputFilter(5), 6);
    // Output bits are stored one byte to a group, the lowest bit first: bit 5 of group 2 gives 32
    // in byte 61.
    EXPECT_EQ(r.bytes[61], 1 << 5);  // Q2.5
    EXPECT_EQ(r.ProtectLevel(), 1);
    // Nine bytes are compared with an explicit length, so the zero after the eight characters is
    // checked too.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.bytes + 76), 9), std::string("Abc12345\0", 9));
}

TEST_F(SysBlockDlgTest, RetentiveCountStopsAtTheAreaLimitLessTheOffset) {
    auto dlg = Make();
    auto* page = dlg->GetRetentivePage();
    rstest::Choose(Find<wxChoice>(page, kRetentiveAreaBase + 3), kRetC);
    // At offset 0 the count may take up the whole area, so both limits are 128.
    EXPECT_EQ(Find<wxSpinCtrl>(page, kRetentiveOffsetBase + 3)->GetMax(), 128);
    EXPECT_EQ(Find<wxSpinCtrl>(page, kRetentiveCountBase + 3)->GetMax(), 128);
    rstest::Choose(Find<wxChoice>(page, kRetentiveAreaBase + 3), kRetMD);
    rstest::Spin(Find<wxSpinCtrl>(page, kRetentiveOffsetBase + 3), 20);
    // This area's limit is 29, so an offset of 20 leaves a count of at most 9.
    EXPECT_EQ(Find<wxSpinCtrl>(page, kRetentiveCountBase + 3)->GetMax(), 9);
    // The Clear buttons are numbered from 10010 in the order of the ranges.
    rstest::Click(Find<wxButton>(page, 10010 + 3));  // Clear
    EXPECT_EQ(Find<wxChoice>(page, kRetentiveAreaBase + 3)->GetStringSelection(), "VB");
    EXPECT_EQ(Find<wxSpinCtrl>(page, kRetentiveOffsetBase + 3)->GetValue(), 0);
}

TEST_F(SysBlockDlgTest, InvalidPasswordKeepsTheDialogAndThePageOpen) {
    auto dlg = Make();
    const int result = rstest::RunModal<CSysBlockDlg>(*dlg, [&](CSysBlockDlg& d) {
        auto* page = d.GetPasswordPage();
        // The page must be the current one for the refused page change further down to mean
        // anything.
        d.GetNotebook()->SetSelection(CSysBlockDlg::kPagePassword);
        rstest::Choose(Find<wxChoice>(page, kLevelField), 2);
        EXPECT_FALSE(page->IsPasswordMarkTick());
        rstest::Type(Find<wxTextCtrl>(page, kPasswordField), "Abcdefg");  // seven characters
        rstest::Type(Find<wxTextCtrl>(page, kConfirmField), "Abcdefg");
        rstest::Click(Find<wxButton>(&d, wxID_OK));
        // Still modal after the click means that OK was refused; an accepted OK would have ended
        // the loop.
        EXPECT_TRUE(d.IsModal());
        EXPECT_EQ(page->GetMessageText(), PasswordForm::HintText() + "\n" + PasswordForm::ErrorText());
        // Leaving the page is refused too.
        d.GetNotebook()->SetSelection(0);
        // Runs events queued by the page change, so the check sees the page on which the notebook
        // settles.
        wxTheApp->ProcessPendingEvents();
        EXPECT_EQ(d.GetNotebook()->GetSelection(), CSysBlockDlg::kPagePassword);
        // Eight characters, confirmation differing in case only.
        rstest::Type(Find<wxTextCtrl>(page, kPasswordField), "Abcdefgh");
        rstest::Type(Find<wxTextCtrl>(page, kConfirmField), "abcdefgh");
        // The two marks are judged apart: the length is right now, so the password is ticked,
        // while the confirmation must match in case as well and is not.
        EXPECT_TRUE(page->IsPasswordMarkTick());
        EXPECT_FALSE(page->IsConfirmMarkTick());
        rstest::Click(Find<wxButton>(&d, wxID_OK));
        EXPECT_TRUE(d.IsModal());
        EXPECT_TRUE(SaveWindowShot(&d, "sysblock_password_refused.png"));
        rstest::Type(Find<wxTextCtrl>(page, kConfirmField), "Abcdefgh");
        EXPECT_TRUE(page->IsConfirmMarkTick());
        rstest::Click(Find<wxButton>(&d, wxID_OK));
    });
    // RunModal cancels a dialog left open, so wxID_OK can only come from the last click, made once
    // both marks were ticked.
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(doc.GetSystemBlock().ProtectLevel(), 2);
}

TEST_F(SysBlockDlgTest, DefaultReloadsOnlyItsOwnPage) {
    auto dlg = Make();
    rstest::Choose(Find<wxChoice>(dlg->GetPortsPage(), SerialPortForm::FieldId(0, 0)), 1);
    rstest::Choose(Find<wxChoice>(dlg->GetFiltersPage(), kFilterFieldBase), 3);
    wxButton* defaultButton = nullptr;
    // The Default button is found by its class among the page's direct children; were there
    // several buttons, the last would be taken.
    for (wxWindow* w : dlg->GetPortsPage()->GetChildren())
        if (auto* b = dynamic_cast<wxButton*>(w)) defaultButton = b;
    ASSERT_NE(defaultButton, nullptr);
    rstest::Click(defaultButton);
    EXPECT_EQ(Find<wxChoice>(dlg->GetPortsPage(), SerialPortForm::FieldId(0, 0))->GetStringSelection(), "RTU");
    // The edit on another page survives, which a reload of the whole dialog would have undone.
    EXPECT_EQ(Find<wxChoice>(dlg->GetFiltersPage(), kFilterFieldBase)->GetSelection(), 3);
}

TEST_F(SysBlockDlgTest, FreezingClearsAndDisablesTheOutputBoxes) {
    // 0x81 sets bits 0 and 7, so the box for bit 0 of group 1 starts ticked.
    doc.GetSystemBlock().SetOutputBits(1, 0x81);
    auto dlg = Make();
    auto* page = dlg->GetOutputsPage();
    wxCheckBox* q10 = Find<wxCheckBox>(page, OutputForm::BitId(1, 0));
    EXPECT_TRUE(q10->GetValue());
    rstest::Tick(Find<wxCheckBox>(page, kFreezeField), true);
    EXPECT_FALSE(q10->GetValue());
    EXPECT_FALSE(q10->IsEnabled());
    rstest::Tick(Find<wxCheckBox>(page, kFreezeField), false);
    // The tick comes back although the box was cleared, so freezing must not lose the bits chosen
    // before it.
    EXPECT_TRUE(q10->GetValue());
    EXPECT_TRUE(q10->IsEnabled());
}

TEST_F(SysBlockDlgTest, ReadControllerReloadsThePagesFromTheControllersBlock) {
    // Declared ahead of the access object and the dialog, which use its link and transfers, so it
    // is destroyed after them.
    CTransfersOnSim t;
    ASSERT_TRUE(t.started);
    CAccessHost host;
    CControllerAccess access(t.link, t.host.plc, host);
    SystemBlock controller = DefaultSystemBlock();
    controller.SetInputFilter(0, 4);
    std::vector<uint8_t> block(kControllerSystemBlockSize, 0);
    // The block as laid out here has 0x5A first, the record's length next, the record itself from
    // index 2 and 0xA5 in the last byte; what lies between stays zero.
    block[0] = 0x5A;
    block[1] = static_cast<uint8_t>(kSystemBlockSize);
    std::copy(controller.bytes, controller.bytes + kSystemBlockSize, block.begin() + 2);
    block.back() = 0xA5;
    t.plc.SetAreaBytes(5, 0, block);

    auto dlg = Make(&t.transfers, &access);
    wxChoice* filter0 = Find<wxChoice>(dlg->GetFiltersPage(), kFilterFieldBase);
    rstest::Choose(filter0, 7);  // an edit that Read controller discards
    rstest::Click(Find<wxButton>(dlg.get(), CSysBlockDlg::ID_READ_CONTROLLER));
    EXPECT_EQ(dlg->GetLastReadOutcome(), ReadControllerOutcome::Changed);
    // The read refills the existing controls, so the pointer taken before it is still good. Index
    // 4, set in the controller's record, is displayed as 1.6, and the edit to 7 is gone.
    EXPECT_EQ(filter0->GetStringSelection(), "1.6");
    // Reading writes to the project's record at once: no OK has been pressed, yet the value is
    // stored and the project is modified.
    EXPECT_EQ(doc.GetSystemBlock().InputFilter(0), 4);
    EXPECT_TRUE(doc.IsModified());
    t.link.Disconnect();
}

TEST_F(SysBlockDlgTest, OutOfRangeLevelIsCorrectedOnlyWhenConfirmed) {
    // The list has entries for levels 0 to 2, so 7 matches none of them and the dialog shows the
    // highest.
    doc.GetSystemBlock().SetProtectLevel(7);
    const char pw[] = "Zx9!Zx9!";
    // A password of valid length has to be present, as the password page would otherwise refuse
    // the OK below.
    doc.GetSystemBlock().SetPassword(pw, 8);
    {
        auto dlg = Make();
        EXPECT_EQ(Find<wxChoice>(dlg->GetPasswordPage(), kLevelField)->GetStringSelection(),
                  U8("Level 3(全部保护Max Protect)"));
        EXPECT_EQ(rstest::RunModal<CSysBlockDlg>(*dlg, [](CSysBlockDlg& d) {
                      // Presses the dialog's own Cancel button and does not rely on RunModal's
                      // fallback, so the button's handling is tested as well.
                      rstest::Click(Find<wxButton>(&d, wxID_CANCEL));
                  }),
                  wxID_CANCEL);
        EXPECT_EQ(doc.GetSystemBlock().ProtectLevel(), 7) << "Cancel changes nothing";
    }
    auto dlg = Make();
    EXPECT_EQ(rstest::RunModal<CSysBlockDlg>(*dlg, [](CSysBlockDlg& d) { rstest::Click(Find<wxButton>(&d, wxID_OK)); }),
              wxID_OK);
    // OK stores the index of the level displayed, which replaces the 7 with 2.
    EXPECT_EQ(doc.GetSystemBlock().ProtectLevel(), 2);
    char stored[8] = {};
    EXPECT_EQ(doc.GetSystemBlock().Password(stored), 8u);
    // The buffer has room for exactly eight characters and no terminator, so the string is built
    // with its length.
    EXPECT_EQ(std::string(stored, 8), pw);
}
