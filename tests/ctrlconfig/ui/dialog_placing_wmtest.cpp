// The controller configuration's dialogs come up centred over the window that opened them, also when
// the user has just moved that window: the toolkit hears of a move later than the screen shows it.
#include "ctrlconfig/ui/io_config_dlg.h"
#include "ctrlconfig/ui/sys_block_dlg.h"
#include "model/ladder_doc.h"
#include "support/dialog_placing.h"
#include "support/window_manager.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

namespace {

using PlacingRow = rstest::PlacingRow<CLadderDoc*>;

const PlacingRow kDialogs[] = {
    {"SystemBlock",
     [](wxWindow* parent, CLadderDoc* doc) {
         return new CSysBlockDlg(parent, doc, nullptr, nullptr, wxID_ANY, "SystemBlock Setting");
     }},
    {"Device", [](wxWindow* parent, CLadderDoc*) { return new CIOConfigDlg(parent); }},
    {"Qx5Device", [](wxWindow* parent, CLadderDoc*) { return new CQX5ConfigDlg(parent); }},
};

class ConfigDialogPlacing : public rstest::MainWindowInFront<::testing::TestWithParam<PlacingRow>> {
protected:
    CLadderDoc doc_;
};

TEST_P(ConfigDialogPlacing, ComesUpCentredOverTheMainWindowJustMoved) {
    rstest::ExpectComesUpCentred(frame_, GetParam(), "config_dialog_centred_", &doc_);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, ConfigDialogPlacing, ::testing::ValuesIn(kDialogs), rstest::RowName());

}  // namespace
