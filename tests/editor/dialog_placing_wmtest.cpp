// The ladder editor's dialogs come up centred over the window that opened them, also when the user
// has just moved that window: the toolkit hears of a move later than the screen shows it.
#include "editor/ui/option_dlg.h"
#include "ladderview/elem_draw_util.h"
#include "ladderview/ui/dc_painter.h"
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
    ASSERT_TRUE(rstest::MoveByWindowManager(frame_, wxPoint(40, 30)));
    std::unique_ptr<wxDialog> dialog(GetParam().make(frame_));
    rstest::ShowModalDriven(*dialog, [&] {
        EXPECT_TRUE(rstest::PumpUntilCentredOver(dialog.get(), frame_));
        EXPECT_TRUE(rstest::SaveDesktopShot(std::string("editor_dialog_centred_") + GetParam().name + ".png"));
    });
}

INSTANTIATE_TEST_SUITE_P(Dialogs, EditorDialogPlacing, ::testing::ValuesIn(kDialogs),
                         [](const ::testing::TestParamInfo<PlacingRow>& info) { return std::string(info.param.name); });

}  // namespace
