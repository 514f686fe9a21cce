// The configuration tool's main window shown the first time under a window manager, maximised or
// at a size of its own, by a plain Show as any caller does: it comes up in front, at least at that
// size, and the toolkit lays nothing out below its minimum on the way (the test main fails the
// test on any toolkit complaint). Given back its own size after the program's maximised start, it
// keeps room for its status fields, its log area and every page, in English and in Chinese.
#include "tests/cfgtool/tool_window_fixture.h"

#include "support/toolkit_log.h"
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

namespace {

struct LanguageRow {
    int row;
    const char* name;
};

void PrintTo(const LanguageRow& row, std::ostream* out) { *out << row.name; }

// The main window as the program shows it, maximised, then given back its own size, as a user
// does with the manager's button.
class ToolWindowRestored : public cfgwin::ToolWindowTest, public ::testing::WithParamInterface<LanguageRow> {
public:
    void SetUp() override {
        ASSERT_TRUE(rstest::UnderWindowManager());
        ToolWindowTest::SetUp();
        InstallToolTranslations(GetParam().row);
        frame = new WidgetsFrame("wxMSW Tavik52 Config Tools", &link, false, ConfigToolPages());
        frame->Maximize();
        frame->Show();
        ASSERT_TRUE(rstest::PumpUntilInFront(frame, "the main window is in front"));
        ASSERT_TRUE(SetMaximised(false));
    }
    void TearDown() override {
        ToolWindowTest::TearDown();
        InstallToolTranslations(kLanguageEnglish);
    }

    // Waits until the screen and the toolkit both show the window in the state. Sizes alone do not
    // tell it: the window's own size grows to what its pages need and can be the whole work area.
    ::testing::AssertionResult SetMaximised(bool maximised) {
        frame->Maximize(maximised);
        const wxRect area = wxDisplay(0u).GetClientArea();
        wxRect shown;
        return rstest::PumpUntil(
                   [&] {
                       shown = rstest::ScreenRectOf(frame);
                       if (frame->IsMaximized() != maximised || shown.GetSize() != frame->GetSize()) return false;
                       return maximised ? shown == area : shown.GetPosition() == frame->GetPosition();
                   },
                   maximised ? "the window is maximised" : "the window has its own size again")
               << ": " << (frame->IsMaximized() ? "maximised" : "not maximised") << " at " << frame->GetSize().x << "x"
               << frame->GetSize().y << " at " << frame->GetPosition().x << "," << frame->GetPosition().y
               << ", the screen shows " << shown.width << "x" << shown.height << " at " << shown.x << "," << shown.y
               << " of " << area.width << "x" << area.height;
    }

    // Every control the user needs has room: the status bar's fields are not empty, the shown
    // page has at least the size its content needs (on this screen it need not scroll) and the
    // log area lies inside the window.
    void ExpectRoomForAll(const wxString& page) {
        wxStatusBar* bar = frame->GetStatusBar();
        ASSERT_NE(bar, nullptr);
        for (int i = 0; i < bar->GetFieldsCount(); ++i) {
            wxRect field;
            EXPECT_TRUE(bar->GetFieldRect(i, field) && field.width > 0 && field.height > 0)
                << page << ": status field " << i << " is " << field.width << " wide";
        }
        if (WidgetsPage* shown = frame->GetCurrentPage()) {
            const wxSize needs = shown->ContentSize();
            const wxSize has = shown->GetSize();
            EXPECT_TRUE(has.x >= needs.x && has.y >= needs.y)
                << page << ": the page has " << has.x << "x" << has.y << " of the " << needs.x << "x" << needs.y
                << " it needs";
        }
        const wxRect client(frame->GetClientAreaOrigin(), frame->GetClientSize());
        const wxRect log = frame->LogList()->GetScreenRect();
        EXPECT_TRUE(wxRect(frame->ClientToScreen(client.GetPosition()), client.GetSize()).Contains(log))
            << page << ": the log list lies outside the window";
    }
};

// Each page shown in the window not maximised, then maximised and given back its size again:
// the window grows to what its pages need, and the toolkit lays nothing out below its minimum
// (GTK complains of negative sizes of spin and check buttons otherwise).
TEST_P(ToolWindowRestored, EveryPageHasRoomMaximisedAndNot) {
    ExpectRoomForAll("no document");
    NewConfiguration("Tavik52");
    wxTreebook* book = frame->Book();
    for (size_t i = 0; i < book->GetPageCount(); ++i) {
        if (!book->GetPage(i)) continue;  // a category
        const wxString label = book->GetPageText(i);
        book->SetSelection(i);
        rstest::PumpEvents();
        ASSERT_TRUE(SetMaximised(true)) << label;
        ASSERT_TRUE(SetMaximised(false)) << label;
        rstest::PumpEvents();
        ExpectRoomForAll(label);
        if (label == "TCP3" || label == "emailsend") {
            EXPECT_TRUE(rstest::SaveDesktopShot(std::string("config_tool_restored_") + label.ToStdString() + "_" +
                                                GetParam().name + ".png"));
        }
        // Named by page here; the test main would fail the test on them all the same.
        for (const std::string& complaint : rstest::TakeToolkitWarnings())
            ADD_FAILURE() << label << ": the toolkit complained: " << complaint;
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, ToolWindowRestored,
                         ::testing::Values(LanguageRow{kLanguageEnglish, "English"},
                                           LanguageRow{kLanguageChinese, "Chinese"}),
                         [](const ::testing::TestParamInfo<LanguageRow>& info) { return std::string(info.param.name); });

}  // namespace
