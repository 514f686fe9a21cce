// The system block dialog under a window manager, driven from the keyboard as a user does: a field
// reached by Tab, a drop-down list included, takes Enter as OK, and OK writes what the field shows
// into the project's record.
#include "ctrlconfig/system_block_forms.h"
#include "ctrlconfig/ui/sys_block_dlg.h"
#include "model/ladder_doc.h"
#include "support/fake_prompt.h"
#include "support/modal_keys.h"
#include "support/screen_shot.h"
#include "support/wait_until.h"
#include "support/window_manager.h"
#include "tests/ctrlconfig/ui/gui_driver.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/spinctrl.h>

#include <functional>
#include <ostream>
#include <string>

using namespace ctrlconfig;

namespace {

// One test case: enter puts a new value into a field by keyboard, and taken checks the record
// after OK has closed the dialog.
struct FieldRow {
    const char* name;
    int page;
    std::function<void(CSysBlockDlg&)> enter;  // leaves the focus in the field, as Tab reached it
    std::function<void(const SystemBlock&)> taken;
};

// Makes GoogleTest print the row's name in place of its raw bytes; it is found because it stands
// in the same namespace as FieldRow.
void PrintTo(const FieldRow& row, std::ostream* out) { *out << row.name; }

const FieldRow kFields[] = {
    {"BaudRateList", 0,
     [](CSysBlockDlg& d) {
         auto* list = rstest::Find<wxChoice>(d.GetPortsPage(), SerialPortForm::FieldId(0, 2));
         // A failed ASSERT leaves only this lambda, not the test, so the test body goes on to
         // press Enter.
         ASSERT_NE(list, nullptr);
         // Picks the last entry, whose index the record must then hold: 7, so the list has eight
         // entries.
         EXPECT_TRUE(rstest::ChooseThenTabInto(list, static_cast<int>(list->GetCount()) - 1));
     },
     [](const SystemBlock& b) { EXPECT_EQ(b.Port(0).baudRate, 7); }},
    {"RetentiveOffsetSpin", 1,
     [](CSysBlockDlg& d) {
         auto* spin = rstest::Find<wxSpinCtrl>(d.GetRetentivePage(), kRetentiveOffsetBase);
         ASSERT_NE(spin, nullptr);
         EXPECT_TRUE(rstest::TabInto(spin));
         // The default record has 156 here, so 120 can only come from the typing.
         EXPECT_TRUE(rstest::TypeInto(spin, "120"));
     },
     [](const SystemBlock& b) { EXPECT_EQ(b.Retentive(0).offset, 120); }},
};

class SysBlockKeys : public rstest::MainWindowInFront<::testing::TestWithParam<FieldRow>> {
protected:
    void SetUp() override {
        // This SetUp hides the base's, which must be called for the main window to be there as the
        // dialog's parent.
        MainWindowInFront::SetUp();
        doc_.SetCpuType(3);
    }
    CLadderDoc doc_;
    rstest::FakePrompt prompt_;
    rstest::ScopedPrompt scoped_{&prompt_};
};

TEST_P(SysBlockKeys, EnterInAFieldReachedByTabPressesOkAndStoresIt) {
    const FieldRow& row = GetParam();
    CSysBlockDlg dialog(frame_, &doc_, nullptr, nullptr, wxID_ANY, "SystemBlock Setting");
    // Chosen before the modal loop starts, because a field on a hidden page cannot take the focus.
    dialog.GetNotebook()->SetSelection(row.page);
    const int rc = rstest::ShowModalDriven(dialog, [&] {
        row.enter(dialog);
        EXPECT_TRUE(rstest::SaveDesktopShot(std::string("sys_block_keys_") + row.name + ".png"));
        // The key goes to whichever control has the focus, so enter must leave it in the field
        // under test.
        EXPECT_TRUE(rstest::PressUntilEnded(dialog, WXK_RETURN));
    });
    ASSERT_EQ(rc, wxID_OK);
    // No prompt may come up on the way, so Enter alone has to carry the dialog through to OK.
    EXPECT_TRUE(prompt_.shown.empty());
    row.taken(doc_.GetSystemBlock());
}

INSTANTIATE_TEST_SUITE_P(Fields, SysBlockKeys, ::testing::ValuesIn(kFields),
                         [](const ::testing::TestParamInfo<FieldRow>& info) { return std::string(info.param.name); });

}  // namespace
