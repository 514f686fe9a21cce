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
#include <wx/uiaction.h>

#include <gtk/gtk.h>

#include <functional>
#include <ostream>
#include <string>

using namespace ctrlconfig;

namespace {

// The widget with the keyboard focus in the control's window, as GTK knows it: wx does not see the
// focus arrive in a drop-down list reached by Tab.
GtkWidget* FocusWidget(wxWindow* control) {
    wxWindow* top = wxGetTopLevelParent(control);
    return top ? gtk_window_get_focus(GTK_WINDOW(top->GetHandle())) : nullptr;
}

bool FocusIsIn(wxWindow* control) {
    GtkWidget* focus = FocusWidget(control);
    GtkWidget* widget = control->GetHandle();
    return focus && (focus == widget || gtk_widget_is_ancestor(focus, widget));
}

// Presses Tab until the keyboard focus is in the control, as a user moves to a field.
::testing::AssertionResult TabInto(wxWindow* control) {
    if (!control) return ::testing::AssertionFailure() << "no control to reach";
    wxUIActionSimulator keys;
    for (int presses = 0; presses < 40; ++presses) {
        if (FocusIsIn(control)) return ::testing::AssertionSuccess();
        GtkWidget* before = FocusWidget(control);
        if (!keys.Char(WXK_TAB)) return ::testing::AssertionFailure() << "the key could not be sent";
        ::testing::AssertionResult moved =
            rstest::PumpUntil([&] { return FocusWidget(control) != before; }, "Tab moves the focus");
        if (!moved) return moved;
    }
    return ::testing::AssertionFailure() << "Tab does not reach the control";
}

struct FieldRow {
    const char* name;
    int page;
    std::function<void(CSysBlockDlg&)> enter;  // leaves the focus in the field, as Tab reached it
    std::function<void(const SystemBlock&)> taken;
};

void PrintTo(const FieldRow& row, std::ostream* out) { *out << row.name; }

const FieldRow kFields[] = {
    {"BaudRateList", 0,
     [](CSysBlockDlg& d) {
         auto* list = rstest::Find<wxChoice>(d.GetPortsPage(), SerialPortForm::FieldId(0, 2));
         ASSERT_NE(list, nullptr);
         rstest::Choose(list, static_cast<int>(list->GetCount()) - 1);
         EXPECT_TRUE(TabInto(list));
     },
     [](const SystemBlock& b) { EXPECT_EQ(b.Port(0).baudRate, 7); }},
    {"RetentiveOffsetSpin", 1,
     [](CSysBlockDlg& d) {
         auto* spin = rstest::Find<wxSpinCtrl>(d.GetRetentivePage(), kRetentiveOffsetBase);
         ASSERT_NE(spin, nullptr);
         EXPECT_TRUE(TabInto(spin));
         EXPECT_TRUE(rstest::TypeInto(spin, "120"));
     },
     [](const SystemBlock& b) { EXPECT_EQ(b.Retentive(0).offset, 120); }},
};

class SysBlockKeys : public rstest::MainWindowInFront<::testing::TestWithParam<FieldRow>> {
protected:
    void SetUp() override {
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
    dialog.GetNotebook()->SetSelection(row.page);
    const int rc = rstest::ShowModalDriven(dialog, [&] {
        row.enter(dialog);
        EXPECT_TRUE(rstest::SaveDesktopShot(std::string("sys_block_keys_") + row.name + ".png"));
        EXPECT_TRUE(rstest::PressUntilEnded(dialog, WXK_RETURN));
    });
    ASSERT_EQ(rc, wxID_OK);
    EXPECT_TRUE(prompt_.shown.empty());
    row.taken(doc_.GetSystemBlock());
}

INSTANTIATE_TEST_SUITE_P(Fields, SysBlockKeys, ::testing::ValuesIn(kFields),
                         [](const ::testing::TestParamInfo<FieldRow>& info) { return std::string(info.param.name); });

}  // namespace
