// The configuration tool's dialogs under a window manager, opened by their commands and driven
// from the keyboard: Enter in a field presses OK and the command takes what was typed or chosen;
// Escape cancels and changes nothing. Enter on a drop-down list reached by Tab, or just chosen from
// with the mouse, presses OK too, in English and in Chinese.
#include "tests/cfgtool/tool_window_fixture.h"

#include "cfgtool/app_settings.h"
#include "cfgtool/channels/ui/mbm_list.h"
#include "cfgtool/functions/state_lists.h"
#include "cfgtool/functions/ui/email_dialog.h"
#include "cfgtool/value_parsers.h"
#include "cfgtool/ui/report_list_ctrl.h"
#include "link/ui/link_dialogs.h"
#include "support/modal_keys.h"
#include "support/screen_shot.h"
#include "support/window_manager.h"

#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>

#include <functional>
#include <ostream>
#include <string>
#include <tuple>

namespace {

class ToolDialogTest : public cfgwin::ToolWindowTest {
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
    wxWindow* Frame() { return frame; }

    ReportListCtrl* Recipients() {
        WidgetsPage* page = Show(0x40000);
        return page ? dynamic_cast<ReportListCtrl*>(page->FindWindow(10041)) : nullptr;
    }

    // The record the master command editor edits, as its list hands it a copy.
    MbmCmdRecord command = NewMbmCommand();
};

struct DialogRow {
    const char* name;
    std::function<void(ToolDialogTest&)> prepare;     // what the user did before
    std::function<void(ToolDialogTest&)> open;        // the command that shows the dialog
    std::function<void(wxDialog&)> enter;             // types or chooses, the focus left in a field
    std::function<void(ToolDialogTest&)> taken;       // checks what OK took
    std::function<void(ToolDialogTest&)> unchanged;   // checks that a cancel changed nothing
};

void PrintTo(const DialogRow& row, std::ostream* out) { *out << row.name; }

class ToolDialogKeys : public ToolDialogTest, public ::testing::WithParamInterface<DialogRow> {};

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
    {"FileNew", nullptr, [](ToolDialogTest& t) { t.Command(kToolNew); },
     [](wxDialog& d) { Choose(static_cast<dlg_fileNew&>(d).MachineCombo(), "Tavik52"); },
     [](ToolDialogTest&) {
         ASSERT_NE(GetCurrentConfigDoc(), nullptr);
         EXPECT_EQ(GetCurrentConfigDoc()->GetMachineType(), "Tavik52");
     },
     [](ToolDialogTest&) { EXPECT_EQ(GetCurrentConfigDoc(), nullptr); }},
    {"Options", nullptr, [](ToolDialogTest& t) { t.Command(kToolOptions); },
     [](wxDialog& d) {
         Choose(static_cast<qx5OptionsDialog&>(d).LanguageCombo(), LanguageText(kLanguageChinese));
     },
     [](ToolDialogTest&) { EXPECT_EQ(ReadStoredLanguage(), LanguageText(kLanguageChinese)); },
     [](ToolDialogTest&) { EXPECT_NE(ReadStoredLanguage(), LanguageText(kLanguageChinese)); }},
    {"PcCommunicationSet", nullptr, [](ToolDialogTest& t) { t.Command(kToolCommSettings); },
     [](wxDialog& d) { EXPECT_TRUE(rstest::TypeInto(d.FindWindow(ID_COMSEL_IP), "127.0.0.7")); },
     [](ToolDialogTest& t) { EXPECT_EQ(t.Link().linkSettings.ipAddress, "127.0.0.7"); },
     [](ToolDialogTest& t) { EXPECT_EQ(t.Link().linkSettings.ipAddress, "127.0.0.1"); }},
    {"EmailRecipient", [](ToolDialogTest& t) { t.NewConfiguration("Tavik52"); },
     [](ToolDialogTest& t) {
         ReportListCtrl* list = t.Recipients();
         ASSERT_NE(list, nullptr);
         list->RunCommand(6078);  // add
     },
     [](wxDialog& d) {
         EXPECT_TRUE(rstest::TypeInto(static_cast<dlg_emailrecive&>(d).AddressBox(), "ops@example.org"));
     },
     [](ToolDialogTest& t) {
         ReportListCtrl* list = t.Recipients();
         ASSERT_NE(list, nullptr);
         ASSERT_EQ(list->GetItemCount(), 1);
         EXPECT_EQ(list->GetItemText(0, 0), "ops@example.org");
     },
     [](ToolDialogTest& t) {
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

// Chooses an entry of the list as a user does, then moves the keyboard focus to the list with Tab;
// returns the entry's text.
wxString ChooseThenTabInto(wxChoice* list, int index) {
    EXPECT_TRUE(rstest::ChooseThenTabInto(list, index));
    return list && index >= 0 && index < static_cast<int>(list->GetCount()) ? list->GetString(index) : wxString();
}

struct ListRow {
    const char* name;
    std::function<void(ToolDialogTest&)> prepare;
    std::function<void(ToolDialogTest&)> open;
    std::function<wxString(wxDialog&)> choose;  // returns the entry chosen in the list
    std::function<void(ToolDialogTest&, const wxString&)> taken;
};

void PrintTo(const ListRow& row, std::ostream* out) { *out << row.name; }

const ListRow kLists[] = {
    {"RecipientTrigger", [](ToolDialogTest& t) { t.NewConfiguration("Tavik52"); },
     [](ToolDialogTest& t) {
         ReportListCtrl* list = t.Recipients();
         ASSERT_NE(list, nullptr);
         list->RunCommand(kMailListAdd);
     },
     [](wxDialog& d) {
         auto& editor = static_cast<dlg_emailrecive&>(d);
         EXPECT_TRUE(rstest::TypeInto(editor.AddressBox(), "ops@example.org"));
         wxChoice* trigger = editor.TriggerChoice();
         return ChooseThenTabInto(trigger, static_cast<int>(trigger->GetCount()) - 1);
     },
     [](ToolDialogTest& t, const wxString& chosen) {
         ReportListCtrl* list = t.Recipients();
         ASSERT_NE(list, nullptr);
         ASSERT_EQ(list->GetItemCount(), 1);
         EXPECT_EQ(list->GetItemText(0, 0), "ops@example.org");
         EXPECT_EQ(list->GetItemText(0, 2), chosen);
     }},
    {"MasterCommandFunction", nullptr,
     [](ToolDialogTest& t) {
         dlg_mbmcmd editor;
         ASSERT_TRUE(editor.Create(&t.command, t.Frame()));
         editor.ShowModal();
     },
     [](wxDialog& d) {
         auto* function = dynamic_cast<wxChoice*>(d.FindWindow(kMbmFunctionId));
         return ChooseThenTabInto(function, ModbusFunctionIndex(4));
     },
     [](ToolDialogTest& t, const wxString&) { EXPECT_EQ(t.command.function, 4); }},
};

struct LanguageRow {
    int row;
    const char* name;
};

void PrintTo(const LanguageRow& row, std::ostream* out) { *out << row.name; }

const LanguageRow kLanguages[] = {{kLanguageEnglish, "English"}, {kLanguageChinese, "Chinese"}};

class ListKeys : public ToolDialogTest, public ::testing::WithParamInterface<std::tuple<ListRow, LanguageRow>> {
protected:
    void SetUp() override {
        ToolDialogTest::SetUp();
        InstallToolTranslations(std::get<1>(GetParam()).row);
    }
    void TearDown() override {
        ToolDialogTest::TearDown();
        InstallToolTranslations(kLanguageEnglish);
    }
};

// Chooses in the dialog that the row's command opens, then presses Enter: OK is pressed and the
// command takes what was chosen.
void ChooseThenEnter(ToolDialogTest& test, const ListRow& row, const LanguageRow& language, const char* shot) {
    if (row.prepare) row.prepare(test);
    wxString chosen;
    EXPECT_TRUE(rstest::DriveNextModal([&] { row.open(test); }, [&](wxDialog& d) {
        chosen = row.choose(d);
        EXPECT_TRUE(rstest::SaveDesktopShot(std::string(shot) + row.name + "_" + language.name + ".png"));
        EXPECT_TRUE(rstest::PressUntilEnded(d, WXK_RETURN));
    }));
    rstest::PumpEvents();
    row.taken(test, chosen);
}

std::string RowAndLanguageName(const ::testing::TestParamInfo<std::tuple<ListRow, LanguageRow>>& info) {
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

TEST_P(ListKeys, EnterOnAListReachedByTabPressesOk) {
    ChooseThenEnter(*this, std::get<0>(GetParam()), std::get<1>(GetParam()), "cfgtool_list_keys_");
}

INSTANTIATE_TEST_SUITE_P(Dialogs, ListKeys, ::testing::Combine(::testing::ValuesIn(kLists), ::testing::ValuesIn(kLanguages)),
                         RowAndLanguageName);

// Chooses the entry with the mouse; returns its text.
wxString ChooseWithMouse(wxComboBox* list, const wxString& entry) {
    const int index = list ? list->FindString(entry) : wxNOT_FOUND;
    EXPECT_NE(index, wxNOT_FOUND) << entry;
    EXPECT_TRUE(rstest::ChooseWithMouse(list, index));
    return list ? list->GetValue() : wxString();
}

// The read-only combo boxes of the tool's own dialogs, chosen from with the mouse: GTK leaves the
// focus in the list's button, where its own Enter opens the list again.
const ListRow kMouseLists[] = {
    {"FileNew", nullptr, [](ToolDialogTest& t) { t.Command(kToolNew); },
     [](wxDialog& d) { return ChooseWithMouse(static_cast<dlg_fileNew&>(d).MachineCombo(), "Tavik52"); },
     [](ToolDialogTest&, const wxString& chosen) {
         EXPECT_EQ(chosen, "Tavik52");
         ASSERT_NE(GetCurrentConfigDoc(), nullptr);
         EXPECT_EQ(GetCurrentConfigDoc()->GetMachineType(), chosen);
     }},
    {"Options", nullptr, [](ToolDialogTest& t) { t.Command(kToolOptions); },
     [](wxDialog& d) {
         return ChooseWithMouse(static_cast<qx5OptionsDialog&>(d).LanguageCombo(), LanguageText(kLanguageChinese));
     },
     [](ToolDialogTest&, const wxString& chosen) {
         EXPECT_EQ(chosen, LanguageText(kLanguageChinese));
         EXPECT_EQ(ReadStoredLanguage(), chosen);
     }},
};

class MouseChoice : public ListKeys {};

TEST_P(MouseChoice, EnterAfterAChoiceWithTheMousePressesOk) {
    ChooseThenEnter(*this, std::get<0>(GetParam()), std::get<1>(GetParam()), "cfgtool_mouse_choice_");
}

INSTANTIATE_TEST_SUITE_P(Dialogs, MouseChoice,
                         ::testing::Combine(::testing::ValuesIn(kMouseLists), ::testing::ValuesIn(kLanguages)),
                         RowAndLanguageName);

}  // namespace
