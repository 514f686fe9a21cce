// A dialog comes up centred over the main window the user has just moved, where the screen shows
// it: the toolkit hears of a move later than the screen shows it. Under a window manager only.
// Usage: const rstest::PlacingRow<> kDialogs[] = {{"Options", [](wxWindow* p) { return new Dlg(p); }}};
//        TEST_P(Placing, ComesUpCentredOverTheMainWindowJustMoved) {
//            rstest::ExpectComesUpCentred(frame_, GetParam(), "editor_dialog_centred_"); }
#pragma once

#include "support/modal_keys.h"
#include "support/window_manager.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/toplevel.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace rstest {

// A dialog to place: its name (of the test case and the screenshot) and how it is made over its
// parent, with what the fixture gives it (a project, a record).
template <class... Args>
struct PlacingRow {
    const char* name;
    std::function<wxDialog*(wxWindow* parent, Args...)> make;
};

template <class... Args>
void PrintTo(const PlacingRow<Args...>& row, std::ostream* out) {
    *out << row.name;
}

// The test case's name for INSTANTIATE_TEST_SUITE_P: the row's name.
struct RowName {
    template <class Row>
    std::string operator()(const ::testing::TestParamInfo<Row>& info) const {
        return std::string(info.param.name);
    }
};

// Has the manager move the main window, then runs open(), which shows a dialog modally over it,
// and expects the dialog to come up centred over the main window; saves the screen as shot.
inline void ExpectComesUpCentred(wxTopLevelWindow* main, const std::function<void()>& open, const std::string& shot) {
    ASSERT_TRUE(MoveByWindowManager(main, wxPoint(40, 30)));
    EXPECT_TRUE(DriveNextModal(open, [&](wxDialog& dialog) {
        EXPECT_TRUE(PumpUntilCentredOver(&dialog, main));
        EXPECT_TRUE(SaveDesktopShot(shot));
    }));
}

// The same for a row's dialog, made over the main window once it has moved; the screenshot is
// named shotPrefix + the row's name + ".png".
template <class... Args>
void ExpectComesUpCentred(wxTopLevelWindow* main, const PlacingRow<Args...>& row, const std::string& shotPrefix,
                          Args... args) {
    ExpectComesUpCentred(
        main,
        [&] {
            std::unique_ptr<wxDialog> dialog(row.make(main, args...));
            dialog->ShowModal();
        },
        shotPrefix + row.name + ".png");
}

}  // namespace rstest
