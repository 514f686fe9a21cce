// The configuration tool's main window shown the first time under a window manager, maximised or
// at a size of its own, by a plain Show as any caller does: it comes up in front, at least at that
// size, and the toolkit lays nothing out below its minimum on the way (the test main fails the
// test on any toolkit complaint).
#include "tests/cfgtool/tool_window_fixture.h"

#include "support/window_manager.h"

#include <wx/display.h>

#include <ostream>

namespace {

struct FirstShowRow {
    const char* name;
    wxSize size;
    bool maximised;
    const char* picture;
};

void PrintTo(const FirstShowRow& row, std::ostream* out) { *out << row.name; }

class ToolWindowFirstShow : public cfgwin::ToolWindowTest, public ::testing::WithParamInterface<FirstShowRow> {
public:
    void SetUp() override {
        ASSERT_TRUE(rstest::UnderWindowManager());
        ToolWindowTest::SetUp();
    }
};

TEST_P(ToolWindowFirstShow, ComesUpInFrontAtItsSize) {
    const FirstShowRow& row = GetParam();
    frame = new WidgetsFrame("wxMSW Tavik52 Config Tools", &link, false, ConfigToolPages());
    frame->SetSize(row.size);
    if (row.maximised) frame->Maximize();
    frame->Show();
    ASSERT_TRUE(rstest::PumpUntilInFront(frame, "the main window is in front"));
    if (row.maximised) {
        EXPECT_TRUE(rstest::PumpUntil([&] { return frame->IsMaximized() && frame->GetSize().x > row.size.x; },
                                      "the window fills the screen"));
    } else {
        // Never below the size it was given (a size below the window's minimum grows to that), and
        // on the screen.
        const wxRect screen = wxGetClientDisplayRect();
        wxRect at;
        EXPECT_TRUE(rstest::PumpUntil(
            [&] {
                at = frame->GetScreenRect();
                return at.width >= row.size.x && at.height >= row.size.y && screen.Contains(at);
            },
            "the window has at least its size, on the screen"))
            << at.x << "," << at.y << " " << at.width << "x" << at.height << " on " << screen.width << "x"
            << screen.height;
    }
    rstest::PumpEvents();
    EXPECT_TRUE(rstest::SaveDesktopShot(row.picture));
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, ToolWindowFirstShow,
    ::testing::Values(FirstShowRow{"Unmaximised", wxSize(1100, 820), false, "config_tool_first_show_1100x820.png"},
                      FirstShowRow{"Small", wxSize(640, 480), false, "config_tool_first_show_640x480.png"},
                      FirstShowRow{"Maximised", wxSize(1100, 820), true, "config_tool_first_show_maximised.png"}),
    [](const ::testing::TestParamInfo<FirstShowRow>& info) { return std::string(info.param.name); });

}  // namespace
