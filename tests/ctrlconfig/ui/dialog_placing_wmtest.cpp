// The controller configuration's dialogs come up centred over the window that opened them, also when
// the user has just moved that window: the toolkit hears of a move later than the screen shows it.
#include "ctrlconfig/ui/io_config_dlg.h"
#include "ctrlconfig/ui/sys_block_dlg.h"
#include "model/ladder_doc.h"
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
    std::function<wxDialog*(wxWindow* parent, CLadderDoc* doc)> make;
};

void PrintTo(const PlacingRow& row, std::ostream* out) { *out << row.name; }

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
    ASSERT_TRUE(rstest::MoveByWindowManager(frame_, wxPoint(40, 30)));
    std::unique_ptr<wxDialog> dialog(GetParam().make(frame_, &doc_));
    rstest::ShowModalDriven(*dialog, [&] {
        EXPECT_TRUE(rstest::PumpUntilCentredOver(dialog.get(), frame_));
        EXPECT_TRUE(rstest::SaveDesktopShot(std::string("config_dialog_centred_") + GetParam().name + ".png"));
    });
}

INSTANTIATE_TEST_SUITE_P(Dialogs, ConfigDialogPlacing, ::testing::ValuesIn(kDialogs),
                         [](const ::testing::TestParamInfo<PlacingRow>& info) { return std::string(info.param.name); });

}  // namespace
