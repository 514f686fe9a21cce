// The configuration tool's dialogs under a window manager, opened by their commands and driven
// from the keyboard: Enter in a field presses OK and the command takes what was typed or chosen;
// Escape cancels and changes nothing.
#include "tests/cfgtool/tool_window_fixture.h"

#include "cfgtool/functions/ui/email_dialog.h"
#include "cfgtool/ui/report_list_ctrl.h"
#include "link/ui/link_dialogs.h"
#include "support/modal_keys.h"
#include "support/screen_shot.h"
#include "support/window_manager.h"

#include <wx/combobox.h>
#include <wx/textctrl.h>

#include <functional>
#include <ostream>
#include <string>

namespace {

class ToolDialogKeys;

struct DialogRow {
    const char* name;
    std::function<void(ToolDialogKeys&)> prepare;     // what the user did before
    std::function<void(ToolDialogKeys&)> open;        // the command that shows the dialog
    std::function<void(wxDialog&)> enter;             // types or chooses, the focus left in a field
    std::function<void(ToolDialogKeys&)> taken;       // checks what OK took
    std::function<void(ToolDialogKeys&)> unchanged;   // checks that a cancel changed nothing
};

void PrintTo(const DialogRow& row, std::ostream* out) { *out << row.name; }

class ToolDialogKeys : public cfgwin::ToolWindowTest, public ::testing::WithParamInterface<DialogRow> {
public:
    void SetUp() override {
        ASSERT_TRUE(rstest::UnderWindowManager());
        ToolWindowTest::SetUp();
        OpenWindow(false);
        ASSERT_TRUE(rstest::PumpUntilInFront(frame, "the main window is in front"));
    }
    using ToolWindowTest::Command;
    using ToolWindowTest::NewConfiguration;
    using ToolWindowTest::Show;
    CRS232& Link() { return link; }

    ReportListCtrl* Recipients() {
        WidgetsPage* page = Show(0x40000);
        return page ? dynamic_cast<ReportListCtrl*>(page->FindWindow(10041)) : nullptr;
    }
};

// Chooses the entry of a read-only combo box as a user does and leaves the focus in it.
void Choose(wxComboBox* combo, const wxString& entry) {
    ASSERT_NE(combo, nullptr);
    const int index = combo->FindString(entry);
    ASSERT_GE(index, 0) << entry;
    combo->SetSelection(index);
    wxCommandEvent chosen(wxEVT_COMBOBOX, combo->GetId());
    chosen.SetEventObject(combo);
    chosen.SetInt(index);
    combo->GetEventHandler()->ProcessEvent(chosen);
    EXPECT_TRUE(rstest::FocusOn(combo));
}

const DialogRow kDialogs[] = {
    {"FileNew", nullptr, [](ToolDialogKeys& t) { t.Command(kToolNew); },
     [](wxDialog& d) { Choose(static_cast<dlg_fileNew&>(d).MachineCombo(), "Tavik52"); },
     [](ToolDialogKeys&) {
         ASSERT_NE(GetCurrentConfigDoc(), nullptr);
         EXPECT_EQ(GetCurrentConfigDoc()->GetMachineType(), "Tavik52");
     },
     [](ToolDialogKeys&) { EXPECT_EQ(GetCurrentConfigDoc(), nullptr); }},
    {"Options", nullptr, [](ToolDialogKeys& t) { t.Command(kToolOptions); },
     [](wxDialog& d) {
         Choose(static_cast<qx5OptionsDialog&>(d).LanguageCombo(), LanguageText(kLanguageChinese));
     },
     [](ToolDialogKeys&) { EXPECT_EQ(ReadStoredLanguage(), LanguageText(kLanguageChinese)); },
     [](ToolDialogKeys&) { EXPECT_NE(ReadStoredLanguage(), LanguageText(kLanguageChinese)); }},
    {"PcCommunicationSet", nullptr, [](ToolDialogKeys& t) { t.Command(kToolCommSettings); },
     [](wxDialog& d) { EXPECT_TRUE(rstest::TypeInto(d.FindWindow(ID_COMSEL_IP), "127.0.0.7")); },
     [](ToolDialogKeys& t) { EXPECT_EQ(t.Link().linkSettings.ipAddress, "127.0.0.7"); },
     [](ToolDialogKeys& t) { EXPECT_EQ(t.Link().linkSettings.ipAddress, "127.0.0.1"); }},
    {"EmailRecipient", [](ToolDialogKeys& t) { t.NewConfiguration("Tavik52"); },
     [](ToolDialogKeys& t) {
         ReportListCtrl* list = t.Recipients();
         ASSERT_NE(list, nullptr);
         list->RunCommand(6078);  // add
     },
     [](wxDialog& d) {
         EXPECT_TRUE(rstest::TypeInto(static_cast<dlg_emailrecive&>(d).AddressBox(), "ops@example.org"));
     },
     [](ToolDialogKeys& t) {
         ReportListCtrl* list = t.Recipients();
         ASSERT_NE(list, nullptr);
         ASSERT_EQ(list->GetItemCount(), 1);
         EXPECT_EQ(list->GetItemText(0, 0), "ops@example.org");
     },
     [](ToolDialogKeys& t) {
         ReportListCtrl* list = t.Recipients();
         ASSERT_NE(list, nullptr);
         EXPECT_EQ(list->GetItemCount(), 0);
     }},
};

TEST_P(ToolDialogKeys, EnterInAFieldPressesOkAndTheCommandTakesTheEntry) {
    const DialogRow& row = GetParam();
    if (row.prepare) row.prepare(*this);
    EXPECT_TRUE(rstest::DriveNextModal([&] { row.open(*this); }, [&](wxDialog& d) {
        row.enter(d);
        EXPECT_TRUE(rstest::SaveDesktopShot(std::string("cfgtool_keys_") + row.name + ".png"));
        EXPECT_TRUE(rstest::PressUntilEnded(d, WXK_RETURN));
    }));
    rstest::PumpEvents();
    row.taken(*this);
}

TEST_P(ToolDialogKeys, EscapeCancelsAndChangesNothing) {
    const DialogRow& row = GetParam();
    if (row.prepare) row.prepare(*this);
    EXPECT_TRUE(rstest::DriveNextModal([&] { row.open(*this); }, [&](wxDialog& d) {
        row.enter(d);
        EXPECT_TRUE(rstest::PressUntilEnded(d, WXK_ESCAPE));
    }));
    rstest::PumpEvents();
    row.unchanged(*this);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, ToolDialogKeys, ::testing::ValuesIn(kDialogs),
                         [](const ::testing::TestParamInfo<DialogRow>& info) { return std::string(info.param.name); });

}  // namespace
