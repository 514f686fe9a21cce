// The channel list editors come up centred over the window that opened them, also when the user has
// just moved that window: the toolkit hears of a move later than the screen shows it.
#include "cfgtool/channels/master_cmd.h"
#include "cfgtool/channels/ui/clf_list.h"
#include "cfgtool/channels/ui/mbm_list.h"
#include "cfgtool/channels/ui/router_choice.h"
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
    std::function<wxDialog*(wxWindow* parent, MbmCmdRecord* command)> make;
};

void PrintTo(const PlacingRow& row, std::ostream* out) { *out << row.name; }

const PlacingRow kDialogs[] = {
    {"MasterCommand",
     [](wxWindow* parent, MbmCmdRecord* command) {
         auto* dialog = new dlg_mbmcmd;
         EXPECT_TRUE(dialog->Create(command, parent));
         return dialog;
     }},
    {"Clf2500Command",
     [](wxWindow* parent, MbmCmdRecord*) {
         auto* dialog = new dlgclfcmdedit;
         EXPECT_TRUE(dialog->Create("poll read", 100, parent));
         return dialog;
     }},
    {"RouterEntry",
     [](wxWindow* parent, MbmCmdRecord*) {
         auto* dialog = new dlg_routerEdit;
         EXPECT_TRUE(dialog->Create(1, "0000-0000 0000-0000 0000-0000 0000-0000|0x00000000|<None>", "COM1", parent));
         return dialog;
     }},
};

class ChannelDialogPlacing : public rstest::MainWindowInFront<::testing::TestWithParam<PlacingRow>> {
protected:
    MbmCmdRecord command_ = NewMbmCommand();
};

TEST_P(ChannelDialogPlacing, ComesUpCentredOverTheMainWindowJustMoved) {
    ASSERT_TRUE(rstest::MoveByWindowManager(frame_, wxPoint(40, 30)));
    std::unique_ptr<wxDialog> dialog(GetParam().make(frame_, &command_));
    rstest::ShowModalDriven(*dialog, [&] {
        EXPECT_TRUE(rstest::PumpUntilCentredOver(dialog.get(), frame_));
        EXPECT_TRUE(rstest::SaveDesktopShot(std::string("channel_dialog_centred_") + GetParam().name + ".png"));
    });
}

INSTANTIATE_TEST_SUITE_P(Dialogs, ChannelDialogPlacing, ::testing::ValuesIn(kDialogs),
                         [](const ::testing::TestParamInfo<PlacingRow>& info) { return std::string(info.param.name); });

}  // namespace
