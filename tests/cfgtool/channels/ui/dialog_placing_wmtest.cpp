// The channel list editors come up centred over the window that opened them, also when the user has
// just moved that window: the toolkit hears of a move later than the screen shows it.
#include "cfgtool/channels/master_cmd.h"
#include "cfgtool/channels/ui/clf_list.h"
#include "cfgtool/channels/ui/mbm_list.h"
#include "cfgtool/channels/ui/router_choice.h"
#include "support/dialog_placing.h"
#include "support/window_manager.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

namespace {

using PlacingRow = rstest::PlacingRow<MbmCmdRecord*>;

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
    rstest::ExpectComesUpCentred(frame_, GetParam(), "channel_dialog_centred_", &command_);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, ChannelDialogPlacing, ::testing::ValuesIn(kDialogs), rstest::RowName());

}  // namespace
