// The online views' dialogs come up centred over the window that opened them, also when the user
// has just moved that window: the toolkit hears of a move later than the screen shows it.
#include "monitor/ui/data_set_dlg.h"
#include "monitor/ui/input_val_dlg.h"
#include "support/dialog_placing.h"
#include "support/window_manager.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

namespace {

using PlacingRow = rstest::PlacingRow<>;

const PlacingRow kDialogs[] = {
    {"MemorySettings", [](wxWindow* parent) { return new CDataSetDlg1(parent, 1); }},
    {"ValueEntry", [](wxWindow* parent) { return new CInputValDlg(parent, wxID_ANY, wxString::FromUTF8("数字输入")); }},
};

using MonitorDialogPlacing = rstest::MainWindowInFront<::testing::TestWithParam<PlacingRow>>;

TEST_P(MonitorDialogPlacing, ComesUpCentredOverTheMainWindowJustMoved) {
    rstest::ExpectComesUpCentred(frame_, GetParam(), "monitor_dialog_centred_");
}

INSTANTIATE_TEST_SUITE_P(Dialogs, MonitorDialogPlacing, ::testing::ValuesIn(kDialogs), rstest::RowName());

}  // namespace
