// The online views' dialogs come up centred over the window that opened them, also when the user
// has just moved that window: the toolkit hears of a move later than the screen shows it.
#include "monitor/ui/data_set_dlg.h"
#include "monitor/ui/input_val_dlg.h"
#include "support/modal_keys.h"
#include "support/window_manager.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace {

struct PlacingRow {
    const char* name;
    std::function<wxDialog*(wxWindow* parent)> make;
};

void PrintTo(const PlacingRow& row, std::ostream* out) { *out << row.name; }

const PlacingRow kDialogs[] = {
    {"MemorySettings", [](wxWindow* parent) { return new CDataSetDlg1(parent, 1); }},
    {"ValueEntry", [](wxWindow* parent) { return new CInputValDlg(parent, wxID_ANY, wxString::FromUTF8("数字输入")); }},
};

using MonitorDialogPlacing = rstest::MainWindowInFront<::testing::TestWithParam<PlacingRow>>;

TEST_P(MonitorDialogPlacing, ComesUpCentredOverTheMainWindowJustMoved) {
    ASSERT_TRUE(rstest::MoveByWindowManager(frame_, wxPoint(40, 30)));
    std::unique_ptr<wxDialog> dialog(GetParam().make(frame_));
    rstest::ShowModalDriven(*dialog, [&] {
        EXPECT_TRUE(rstest::PumpUntilCentredOver(dialog.get(), frame_));
        EXPECT_TRUE(rstest::SaveDesktopShot(std::string("monitor_dialog_centred_") + GetParam().name + ".png"));
    });
}

INSTANTIATE_TEST_SUITE_P(Dialogs, MonitorDialogPlacing, ::testing::ValuesIn(kDialogs),
                         [](const ::testing::TestParamInfo<PlacingRow>& info) { return std::string(info.param.name); });

}  // namespace
