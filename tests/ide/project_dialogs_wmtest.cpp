// Rungsmith's project dialogs under a window manager, driven from the keyboard: Enter in a field,
// a drop-down list reached by Tab or holding the first focus included, presses OK and the dialog
// gives what was typed or chosen; Escape cancels; arrow keys step through the controller type's
// lists.
#include "base/text.h"
#include "gui/ui/dialog_layouts.h"
#include "ide/project_dialogs.h"
#include "link/ui/password_text_ctrl.h"
#include "support/dialog_placing.h"
#include "support/modal_keys.h"
#include "support/wait_until.h"
#include "support/window_manager.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/uiaction.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

template <class T>
std::vector<T*> ChildrenOf(wxWindow* parent) {
    std::vector<T*> found;
    for (wxWindow* w : parent->GetChildren()) {
        if (auto* t = dynamic_cast<T*>(w)) found.push_back(t);
        for (T* t : ChildrenOf<T>(w)) found.push_back(t);
    }
    return found;
}

// Chooses the last entry of the choice as a user does (its selection event follows) and returns
// the entry's table index; the user then moves the keyboard focus to the choice with Tab.
int ChooseLast(wxChoice* choice) {
    if (!choice || choice->GetCount() == 0) return -1;
    const int last = static_cast<int>(choice->GetCount()) - 1;
    EXPECT_TRUE(rstest::ChooseThenTabInto(choice, last));
    return static_cast<int>(reinterpret_cast<intptr_t>(choice->GetClientData(last)));
}

struct DialogRow {
    const char* name;
    std::function<wxDialog*(wxWindow*)> make;
    // Types or chooses in the dialog, leaving the focus in a field; returns what OK must take.
    std::function<wxString(wxDialog&)> enter;
    std::function<wxString(wxDialog&)> taken;
};

void PrintTo(const DialogRow& row, std::ostream* out) { *out << row.name; }

const DialogRow kDialogs[] = {
    {"ProjectPassword",
     [](wxWindow* parent) {
         auto* dialog = new CPasswordDlg(parent, wxID_ANY, U8("输入密码"));
         dialog->SetPassword(wxString());
         return dialog;
     },
     [](wxDialog& d) {
         const std::vector<PasswordTextCtrl*> fields = ChildrenOf<PasswordTextCtrl>(&d);
         EXPECT_EQ(fields.size(), 2u);
         for (PasswordTextCtrl* field : fields) EXPECT_TRUE(rstest::TypeInto(field, "abc1"));
         return wxString("abc1");
     },
     [](wxDialog& d) { return static_cast<CPasswordDlg&>(d).GetPassword(); }},
    {"PasswordEntry",
     [](wxWindow* parent) { return new CPasswordEntryDlg(parent, "Password:", "Online password"); },
     [](wxDialog& d) {
         EXPECT_TRUE(rstest::TypeInto(ChildrenOf<PasswordTextCtrl>(&d).at(0), "pw42"));
         return wxString("pw42");
     },
     [](wxDialog& d) { return static_cast<CPasswordEntryDlg&>(d).GetValue(); }},
    {"ProjectProperties",
     [](wxWindow* parent) { return new CPropertiesDlg(parent, wxID_ANY, "Properties", ProjectProperties()); },
     [](wxDialog& d) {
         EXPECT_TRUE(rstest::TypeInto(d.FindWindow(ID_PROP_AUTHOR), "Ann"));
         return wxString("Ann");
     },
     [](wxDialog& d) { return static_cast<CPropertiesDlg&>(d).GetProperties().author; }},
    {"NewProject", [](wxWindow* parent) { return new CNewProgramDlg(parent, wxID_ANY, "New project"); },
     [](wxDialog& d) {
         return wxString::Format("%d", ChooseLast(dynamic_cast<wxChoice*>(d.FindWindow(ID_NEW_CPU_TYPE))));
     },
     [](wxDialog& d) { return wxString::Format("%d", static_cast<CNewProgramDlg&>(d).GetCpuType()); }},
    {"ControllerType", [](wxWindow* parent) { return new CTypeChangeDLG(parent, wxID_ANY, "Controller type", 0); },
     [](wxDialog& d) { return wxString::Format("%d", ChooseLast(ChildrenOf<wxChoice>(&d).at(1))); },
     [](wxDialog& d) { return wxString::Format("%d", static_cast<CTypeChangeDLG&>(d).GetCpuType()); }},
};

using ProjectDialogKeys = rstest::MainWindowInFront<::testing::TestWithParam<DialogRow>>;

TEST_P(ProjectDialogKeys, EnterInAFieldPressesOkAndTheDialogTakesTheEntry) {
    std::unique_ptr<wxDialog> dialog(GetParam().make(frame_));
    wxString entered;
    const int rc = rstest::ShowModalDriven(*dialog, [&] {
        entered = GetParam().enter(*dialog);
        EXPECT_TRUE(rstest::PressUntilEnded(*dialog, WXK_RETURN));
    });
    ASSERT_EQ(rc, wxID_OK);
    EXPECT_EQ(GetParam().taken(*dialog), entered);
}

TEST_P(ProjectDialogKeys, EscapeCancels) {
    std::unique_ptr<wxDialog> dialog(GetParam().make(frame_));
    const int rc = rstest::ShowModalDriven(*dialog, [&] {
        GetParam().enter(*dialog);
        EXPECT_TRUE(rstest::PressUntilEnded(*dialog, WXK_ESCAPE));
    });
    EXPECT_EQ(rc, wxID_CANCEL);
}

// File > New comes up with the focus in its first drop-down list: Enter there creates the project
// of the type shown.
using ProjectDialogTest = rstest::MainWindowInFront<>;

TEST_F(ProjectDialogTest, EnterOnTheNewProjectsFirstFocusPressesOk) {
    CNewProgramDlg dialog(frame_, wxID_ANY, "New project");
    wxChoice* lists[] = {dynamic_cast<wxChoice*>(dialog.FindWindow(ID_NEW_SERIES)),
                         dynamic_cast<wxChoice*>(dialog.FindWindow(ID_NEW_CPU_TYPE))};
    ASSERT_TRUE(lists[0] && lists[1]);
    const int shown = dialog.GetCpuType();
    const int rc = rstest::ShowModalDriven(dialog, [&] {
        ASSERT_TRUE(rstest::PumpUntil([&] { return rstest::FocusIsIn(lists[0]) || rstest::FocusIsIn(lists[1]); },
                                      "a list has the first focus"));
        EXPECT_TRUE(rstest::PressUntilEnded(dialog, WXK_RETURN));
    });
    ASSERT_EQ(rc, wxID_OK);
    EXPECT_EQ(dialog.GetCpuType(), shown);
}

// Controller type: arrow keys step through either drop-down list, the keyboard focus staying in it,
// and OK takes the type the steps end on (another series its last type, the project's series the
// project's type again).
struct ArrowRow {
    const char* name;
    int list;  // 0 the series, 1 the types
    std::vector<int> keys;
    int series;  // where the steps end
    int type;
};

void PrintTo(const ArrowRow& row, std::ostream* out) { *out << row.name; }

const ArrowRow kArrowSteps[] = {
    {"Types", 1, {WXK_DOWN, WXK_DOWN, WXK_UP}, 0, 2},
    {"Series", 0, {WXK_DOWN, WXK_DOWN, WXK_UP}, 1, 7},
    {"SeriesBackToTheProjects", 0, {WXK_DOWN, WXK_DOWN, WXK_UP, WXK_UP}, 0, 1},
};

using ControllerTypeArrows = rstest::MainWindowInFront<::testing::TestWithParam<ArrowRow>>;

TEST_P(ControllerTypeArrows, StepThroughAListKeepingTheFocusAndOkTakesTheTypeReached) {
    const ArrowRow& row = GetParam();
    CTypeChangeDLG dialog(frame_, wxID_ANY, "Controller type", 1);
    const std::vector<wxChoice*> lists = ChildrenOf<wxChoice>(&dialog);
    ASSERT_EQ(lists.size(), 2u);
    wxChoice* list = lists[row.list];
    const int rc = rstest::ShowModalDriven(dialog, [&] {
        ASSERT_TRUE(rstest::TabInto(list));
        for (size_t step = 0; step < row.keys.size(); ++step) {
            SCOPED_TRACE(::testing::Message() << "step " << step + 1);
            const int before = list->GetSelection();
            // The list takes arrows itself: no key event of the program's own follows.
            ASSERT_TRUE(wxUIActionSimulator().Char(row.keys[step]));
            ASSERT_TRUE(rstest::PumpUntil([&] { return list->GetSelection() != before; }, "the arrow moves the choice"));
            rstest::PumpEvents();
            ASSERT_TRUE(rstest::FocusIsIn(list)) << "the focus left the list";
        }
        EXPECT_EQ(lists[0]->GetSelection(), row.series);
        ASSERT_GE(lists[1]->GetSelection(), 0);
        EXPECT_EQ(reinterpret_cast<intptr_t>(lists[1]->GetClientData(lists[1]->GetSelection())), row.type)
            << "the type shown";
        EXPECT_EQ(dialog.GetCpuType(), row.type);
        EXPECT_TRUE(rstest::SaveDesktopShot(std::string("controller_type_arrows_") + row.name + ".png"));
        EXPECT_TRUE(rstest::PressUntilEnded(dialog, WXK_RETURN));
    });
    ASSERT_EQ(rc, wxID_OK);
    EXPECT_EQ(dialog.GetCpuType(), row.type);
}

INSTANTIATE_TEST_SUITE_P(Lists, ControllerTypeArrows, ::testing::ValuesIn(kArrowSteps), rstest::RowName());

INSTANTIATE_TEST_SUITE_P(Dialogs, ProjectDialogKeys, ::testing::ValuesIn(kDialogs),
                         [](const ::testing::TestParamInfo<DialogRow>& info) { return std::string(info.param.name); });

}  // namespace
