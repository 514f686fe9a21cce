// The ladder editor's dialogs come up centred over the window that opened them, also when the user
// has just moved that window: the toolkit hears of a move later than the screen shows it.
#include "editor/ui/option_dlg.h"
#include "ladderview/elem_draw_util.h"
#include "ladderview/ui/dc_painter.h"
#include "support/dialog_placing.h"
#include "support/window_manager.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

namespace {

using PlacingRow = rstest::PlacingRow<>;

const PlacingRow kDialogs[] = {
    {"Options", [](wxWindow* parent) { return new COptionDlg(parent, wxID_ANY, "Options..."); }},
};

class EditorDialogPlacing : public rstest::MainWindowInFront<::testing::TestWithParam<PlacingRow>> {
protected:
    void SetUp() override {
        MainWindowInFront::SetUp();
        kit_.RefreshSystemColours(LoadSystemColours());
        SetDrawKit(&kit_);
    }
    void TearDown() override {
        SetDrawKit(nullptr);
        MainWindowInFront::TearDown();
    }
    CElemDrawUtil kit_;
};

TEST_P(EditorDialogPlacing, ComesUpCentredOverTheMainWindowJustMoved) {
    rstest::ExpectComesUpCentred(frame_, GetParam(), "editor_dialog_centred_");
}

INSTANTIATE_TEST_SUITE_P(Dialogs, EditorDialogPlacing, ::testing::ValuesIn(kDialogs), rstest::RowName());

}  // namespace
