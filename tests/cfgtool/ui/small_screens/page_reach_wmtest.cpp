// Every page of a new Tavik52 configuration, and every protocol choice of the channel pages, in the
// configuration tool's main window on a small screen (the size each test entry gives the display)
// under the window manager, maximised and given back its own size: the page lies on the screen and
// scrolls over all its content, its lists keep rows in view, an edit's Apply is scrolled into view
// and clicked with the mouse, and the page can be left; a scroll bar travels only over content that
// overflows. The log area at its least shows five whole rows, a window whose own place lies off
// the screen comes back on it when given back its own size, and one that grows once a desktop
// panel has gone stays on it. The test main fails on any toolkit warning; each is named here with
// its page.
#include "tests/cfgtool/tool_window_fixture.h"

#include "support/layout_check.h"
#include "support/toolkit_log.h"
#include "support/window_manager.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/choicebk.h>
#include <wx/display.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <chrono>
#include <ostream>
#include <string>

#include <gtk/gtk.h>

namespace {

using cfgwin::ClientOnScreen;
using cfgwin::EditPage;
using cfgwin::FillNeeded;
using cfgwin::Shown;
using cfgwin::Text;

// How long one pass of the pointer waits to enter a control.
constexpr std::chrono::milliseconds kEnterWait(1000);

struct StateRow {
    const char* name;
    bool maximised;
    bool newWhileMaximised = true;  // File > New as the program starts, before any restore
};

void PrintTo(const StateRow& row, std::ostream* out) { *out << row.name; }

class PagesOnSmallScreen : public cfgwin::ToolWindowTest, public ::testing::WithParamInterface<StateRow> {
public:
    void SetUp() override {
        ASSERT_TRUE(rstest::WaitForWindowManager());
        ToolWindowTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(OpenMaximisedWindow());
        if (!GetParam().newWhileMaximised) return;
        NewConfiguration("Tavik52");
        ASSERT_TRUE(frame->HasPages());
    }

    // Gives the window back its own size, as the manager's button does, and waits until the
    // screen shows it where the toolkit has it (it may grow for the shown page meanwhile).
    ::testing::AssertionResult Restore() {
        frame->Maximize(false);
        return rstest::PumpUntil(
            [&] { return !frame->IsMaximized() && rstest::ScreenRectOf(frame) == frame->GetRect(); },
            "the window has its own size again");
    }

    // The window, frame included, on the work area (the toolkit's record of it can lag behind).
    void ExpectOnWorkArea(const std::string& when) {
        const wxRect area = wxDisplay(0u).GetClientArea();
        wxRect shown;
        EXPECT_TRUE(rstest::PumpUntil(
            [&] {
                shown = rstest::ScreenRectOf(frame);
                return !shown.IsEmpty() && area.Contains(shown);
            },
            "the window lies on the work area"))
            << when << ": the window is " << Text(shown) << ", the work area " << Text(area);
    }

    // The page shown where the screen shows it, every part of its content within its scrolling,
    // its lists with rows in view; a page scrolls down only when the log area has given way.
    void ExpectReachable(WidgetsPage* page, const std::string& what) {
        const wxRect area = wxDisplay(0u).GetClientArea();
        const wxRect client = ClientOnScreen(frame);
        const wxRect shown = ClientOnScreen(page);
        EXPECT_TRUE(client.Contains(shown) && area.Contains(shown))
            << what << ": the page shows at " << Text(shown) << ", the window's inside is " << Text(client);
        const wxSize content = page->ContentSize();
        const wxSize scrolls = page->GetVirtualSize();
        EXPECT_TRUE(scrolls.x >= content.x && scrolls.y >= content.y)
            << what << ": the page scrolls over " << scrolls.x << "x" << scrolls.y << " of the " << content.x << "x"
            << content.y << " its content needs";
        if (page->GetClientSize().y < content.y) {
            EXPECT_EQ(frame->LogList()->GetSize().y, frame->LogLeastHeight())
                << what << ": the page scrolls down while the log area keeps more than its least height";
        }
        // A scroll bar only where the content overflows the view, its travel no more than the
        // overflow in whole scroll steps (and the step the view's own rounding down leaves).
        int units[2] = {1, 1};
        page->GetScrollPixelsPerUnit(&units[0], &units[1]);
        const int view[2] = {page->GetClientSize().x, page->GetClientSize().y};
        const int needs[2] = {content.x, content.y};
        const int orientations[2] = {wxHORIZONTAL, wxVERTICAL};
        for (int i = 0; i < 2; ++i) {
            const int unit = std::max(units[i], 1);
            const int travel = (page->GetScrollRange(orientations[i]) - page->GetScrollThumb(orientations[i])) * unit;
            const int over = std::max(0, needs[i] - view[i]);
            EXPECT_LE(travel, over > 0 ? ((over + unit - 1) / unit + 1) * unit : 0)
                << what << ": the " << (i == 0 ? "horizontal" : "vertical") << " scroll bar travels " << travel
                << " px over content " << needs[i] << " px long in a view of " << view[i];
        }
        for (wxListCtrl* list : Shown<wxListCtrl>(page)) {
            EXPECT_GE(list->GetCountPerPage(), 3) << what << ": a list shows " << list->GetCountPerPage() << " rows";
        }
    }

    // The protocol book as tall as the protocol it shows: a short protocol leaves no empty band for
    // the channel page to scroll into, nor the log area short for it.
    static void ExpectBookFitsShownProtocol(const wxChoicebook* protocols, const std::string& what) {
        const wxWindow* shown = protocols->GetCurrentPage();
        if (!shown) return;
        const int needs = shown->GetBestSize().y;
        EXPECT_LE(shown->GetSize().y, needs + 10)
            << what << ": the protocol shows " << shown->GetSize().y << " px high for controls that need " << needs;
    }

    // Scrolls the page as its scroll bars do until the control lies in view.
    void ScrollIntoView(WidgetsPage* page, wxWindow* control, const std::string& what) {
        const wxPoint at = page->CalcUnscrolledPosition(page->ScreenToClient(control->GetScreenPosition()));
        const wxSize room = page->GetClientSize();
        int unitX = 1, unitY = 1;
        page->GetScrollPixelsPerUnit(&unitX, &unitY);
        unitX = std::max(unitX, 1);
        unitY = std::max(unitY, 1);
        const int x = std::max(0, at.x + control->GetSize().x - room.x);
        const int y = std::max(0, at.y + control->GetSize().y - room.y);
        page->Scroll((x + unitX - 1) / unitX, (y + unitY - 1) / unitY);
        rstest::PumpEvents();
        const wxRect rect = control->GetScreenRect();
        ASSERT_TRUE(ClientOnScreen(page).Contains(rect))
            << what << ": Apply at " << Text(rect) << " is not in view in the page at " << Text(ClientOnScreen(page));
        ASSERT_TRUE(wxDisplay(0u).GetClientArea().Contains(rect)) << what << ": Apply is off the screen";
    }

    // Clicks the control with the mouse where the screen shows it, once the pointer has entered it
    // there: the server may still have it where it was before the last layout, so the pointer
    // comes again, to where the toolkit has it now, until it does. The picture is taken then.
    void Click(wxWindow* control, const std::string& what, const std::string& picture) {
        bool entered = false;
        const auto enter = [&](wxMouseEvent& event) {
            entered = true;
            event.Skip();
        };
        control->Bind(wxEVT_ENTER_WINDOW, enter);
        const wxPoint outside = wxDisplay(0u).GetGeometry().GetBottomRight();
        const auto deadline = std::chrono::steady_clock::now() + rstest::kWaitDeadline;
        while (!entered && std::chrono::steady_clock::now() < deadline) {
            sim_.MouseMove(outside);
            if (!rstest::PumpUntil([&] { return wxGetMousePosition() == outside; }, "the pointer leaves")) break;
            const wxRect rect = control->GetScreenRect();
            sim_.MouseMove(rect.GetPosition() + rect.GetSize() / 2);
            rstest::PumpUntil([&] { return entered; }, "the pointer enters Apply", rstest::Scaled(kEnterWait));
        }
        control->Unbind(wxEVT_ENTER_WINDOW, enter);
        ASSERT_TRUE(entered) << what << ": the pointer never entered Apply at " << Text(control->GetScreenRect())
                             << ", the window at " << Text(rstest::ScreenRectOf(frame));
        if (!picture.empty()) {
            rstest::PumpEvents();
            EXPECT_TRUE(rstest::SaveDesktopShot(picture));
        }
        sim_.MouseClick();
    }

    // An edit on the page (the protocol choice, or another control), applied with the mouse. A page
    // whose controls edit nothing that Apply takes (its tables) gets its Apply scrolled into view.
    void EditAndApply(WidgetsPage* page, const wxChoicebook* protocols, const std::string& what,
                      const std::string& picture) {
        FillNeeded(page);
        const bool edited = EditPage(page, protocols ? protocols->GetChoiceCtrl() : nullptr);
        std::vector<wxButton*> applies;
        for (wxButton* b : Shown<wxButton>(page))
            if (b->GetId() == kToolApply) applies.push_back(b);
        ASSERT_EQ(applies.size(), 1u) << what << ": shown Apply buttons";
        if (edited) {
            ASSERT_TRUE(rstest::PumpUntil([&] { return applies[0]->IsEnabled(); }, "Apply is enabled")) << what;
        }
        ASSERT_NO_FATAL_FAILURE(ScrollIntoView(page, applies[0], what));
        if (!edited) {
            if (!picture.empty()) {
                EXPECT_TRUE(rstest::SaveDesktopShot(picture));
            }
            return;
        }
        ASSERT_NO_FATAL_FAILURE(Click(applies[0], what, picture));
        ASSERT_TRUE(rstest::PumpUntil([&] { return !page->IsEdited(); }, "the click applies the edit"))
            << what << "; the log says: " << (LogLines().empty() ? wxString() : LogLines().back())
            << (prompt.shown.empty() ? wxString() : " and a box: " + prompt.shown.back().text);
    }

    void NameWarnings(const std::string& what) {
        for (const std::string& complaint : rstest::TakeToolkitWarnings())
            ADD_FAILURE() << what << ": the toolkit complained: " << complaint;
    }

    std::string Picture(const wxString& label, const wxString& protocol) const {
        const wxString screen = wxString::Format("%dx%d", wxDisplay(0u).GetGeometry().width,
                                                 wxDisplay(0u).GetGeometry().height);
        if (screen != "1024x768") return std::string();
        static const char* const tall[] = {"soeai", "dlog1", "emailsend"};
        const bool wanted = std::find(std::begin(tall), std::end(tall), label) != std::end(tall) ||
                            protocol == "Modbus Tcp Slave Router" || protocol == "Uart Modbus Master";
        if (!wanted) return std::string();
        wxString name = "small_screen_" + screen + "_" + GetParam().name + "_" + label +
                        (protocol.empty() ? wxString() : "_" + protocol) + ".png";
        name.Replace(" ", "_");
        return name.ToStdString();
    }

    // Each page in turn, each protocol of a channel page: reachable, an edit applied, left.
    void EveryPage() {
        wxTreebook* book = frame->Book();
        for (size_t i = 0; i < book->GetPageCount(); ++i) {
            auto* page = dynamic_cast<WidgetsPage*>(book->GetPage(i));
            if (!page) continue;  // a category
            const wxString label = book->GetPageText(i);
            book->SetSelection(i);
            rstest::PumpEvents();
            ASSERT_EQ(frame->GetCurrentPage(), page) << label << ": the page before it could not be left";
            // A window not maximised may grow for the page: the screen shows it so before a click.
            ASSERT_TRUE(rstest::PumpUntil(
                [&] { return frame->IsMaximized() || rstest::ScreenRectOf(frame) == frame->GetRect(); },
                "the screen shows the window where the toolkit has it"))
                << label << ": " << Text(rstest::ScreenRectOf(frame)) << ", " << Text(frame->GetRect());
            const std::string what = label.ToStdString();
            ExpectReachable(page, what);
            bool hasApply = false;
            for (wxWindow* w : Shown<wxWindow>(page)) hasApply = hasApply || w->GetId() == kToolApply;
            std::vector<wxChoicebook*> books = Shown<wxChoicebook>(page);
            if (books.empty() && hasApply) {
                ASSERT_NO_FATAL_FAILURE(EditAndApply(page, nullptr, what, Picture(label, wxString())));
            }
            if (!books.empty()) {
                wxChoicebook* protocols = books.front();
                const int stored = protocols->GetSelection();
                for (size_t k = 0; k < protocols->GetPageCount(); ++k) {
                    const wxString protocol = protocols->GetPageText(k);
                    const std::string shown = what + " " + protocol.ToStdString();
                    protocols->SetSelection(k);
                    rstest::PumpEvents();
                    if (protocols->GetSelection() != static_cast<int>(k)) continue;  // another channel holds its table
                    ExpectBookFitsShownProtocol(protocols, shown);
                    ExpectReachable(page, shown);
                    ASSERT_NO_FATAL_FAILURE(EditAndApply(page, protocols, shown, Picture(label, protocol)));
                    NameWarnings(shown);
                }
                // The channel back at its protocol, which leaves the router tables to the others.
                protocols->SetSelection(static_cast<size_t>(stored));
                rstest::PumpEvents();
                if (page->IsEdited()) {
                    ASSERT_NO_FATAL_FAILURE(EditAndApply(page, protocols, what, std::string()));
                }
            }
            NameWarnings(what);
        }
    }

    wxUIActionSimulator sim_;
};

TEST_P(PagesOnSmallScreen, EveryPageCanBeAppliedAndLeft) {
    if (!GetParam().maximised) {
        // The pages built while maximised, then the window given back its own size.
        wxTreebook* book = frame->Book();
        for (size_t i = 0; i < book->GetPageCount(); ++i) {
            if (!book->GetPage(i)) continue;
            book->SetSelection(i);
            rstest::PumpEvents(1);
        }
        rstest::PumpEvents();
        NameWarnings("the pages built maximised");
        ASSERT_TRUE(Restore());
        rstest::PumpEvents();
    }
    ExpectOnWorkArea("at the start");
    EveryPage();
    ExpectOnWorkArea("at the end");
}

INSTANTIATE_TEST_SUITE_P(States, PagesOnSmallScreen,
                         ::testing::Values(StateRow{"Maximised", true}, StateRow{"Restored", false}),
                         [](const ::testing::TestParamInfo<StateRow>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The window given back its own size and moved by the user into the screen's corner, then shown
// a page that needs more room than it has: it grows, and stays wholly on the work area.
class WindowInTheCorner : public PagesOnSmallScreen {};

TEST_P(WindowInTheCorner, GrowsForAPageWithinTheWorkArea) {
    ASSERT_TRUE(Restore());
    const wxRect area = wxDisplay(0u).GetClientArea();
    const wxRect before = rstest::ScreenRectOf(frame);
    ASSERT_TRUE(rstest::MoveByWindowManager(
        frame, wxPoint(area.GetRight() + 1 - before.width, area.GetBottom() + 1 - before.height)));
    ASSERT_TRUE(rstest::PumpUntil([&] { return rstest::ScreenRectOf(frame) == frame->GetRect(); },
                                  "the toolkit has the window where the manager put it"));
    WidgetsPage* page = ShowPage("COM1");
    ASSERT_NE(page, nullptr);
    wxRect grown;
    ASSERT_TRUE(rstest::PumpUntil(
        [&] {
            grown = rstest::ScreenRectOf(frame);
            return grown == frame->GetRect() && (grown.width > before.width || grown.height > before.height);
        },
        "the window grows for the page"))
        << "the window is " << Text(grown) << " (" << Text(frame->GetRect()) << " to the toolkit), the page has "
        << Text(ClientOnScreen(page)) << " for its content of " << page->ContentSize().x << "x"
        << page->ContentSize().y;
    ExpectOnWorkArea("grown for COM1 in the screen's corner");
    EXPECT_TRUE(rstest::SaveDesktopShot(std::string("small_screen_grown_in_corner_") +
                                        std::to_string(area.width) + ".png"));
}

INSTANTIATE_TEST_SUITE_P(States, WindowInTheCorner, ::testing::Values(StateRow{"Restored", false}),
                         [](const ::testing::TestParamInfo<StateRow>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Whole rows the list shows as the toolkit draws them, from its first row at the top of its view.
int WholeRowsShown(wxListBox* list) {
    GtkTreeView* view = list->m_treeview;
    GdkRectangle visible{};
    gtk_tree_view_get_visible_rect(view, &visible);
    GtkTreePath* first = gtk_tree_path_new_first();
    GdkRectangle row{};
    gtk_tree_view_get_background_area(view, first, nullptr, &row);
    gtk_tree_path_free(first);
    return row.height > 0 ? visible.height / row.height : 0;
}

// A page that needs more room than the screen leaves: the log area gives way down to its least
// height, where five whole rows of the log list still show, with the scroll bar a long line brings.
class LogAreaAtItsLeast : public PagesOnSmallScreen {};

TEST_P(LogAreaAtItsLeast, ShowsFiveWholeRows) {
    WidgetsPage* page = ShowPage("COM1");
    ASSERT_NE(page, nullptr);
    std::vector<wxChoicebook*> books = Shown<wxChoicebook>(page);
    ASSERT_FALSE(books.empty());
    wxChoicebook* protocols = books.front();
    for (size_t k = 0; k < protocols->GetPageCount(); ++k)
        if (protocols->GetPageText(k) == "Uart Modbus Master") protocols->SetSelection(k);
    ASSERT_NE(protocols->GetSelection(), wxNOT_FOUND);
    ASSERT_EQ(protocols->GetPageText(static_cast<size_t>(protocols->GetSelection())), "Uart Modbus Master");
    wxListBox* list = frame->LogList();
    for (int i = 0; i < 12; ++i)
        frame->AppendLogLine(wxString::Format("log line %d ", i) + (i == 2 ? wxString('w', 400) : wxString()));
    list->SetFirstItem(0);
    auto* scrolled = static_cast<GtkWidget*>(list->GetHandle());
    GtkWidget* across = gtk_scrolled_window_get_hscrollbar(GTK_SCROLLED_WINDOW(scrolled));
    ASSERT_TRUE(rstest::PumpUntil(
        [&] {
            return list->GetSize().y == frame->LogLeastHeight() &&
                   gtk_widget_get_allocated_height(scrolled) == frame->LogLeastHeight() &&
                   gtk_widget_get_child_visible(across) && gtk_widget_get_mapped(across);
        },
        "the screen shows the log list at its least height, a long line's scroll bar under it"))
        << "the list is " << list->GetSize().y << " px high, its least " << frame->LogLeastHeight();
    rstest::PumpEvents();
    EXPECT_EQ(WholeRowsShown(list), 5) << "the log list at its least height, " << frame->LogLeastHeight() << " px";
    if (wxDisplay(0u).GetGeometry().width == 1024) {
        EXPECT_TRUE(rstest::SaveDesktopShot("small_screen_log_area_at_its_least.png"));
    }
}

INSTANTIATE_TEST_SUITE_P(States, LogAreaAtItsLeast, ::testing::Values(StateRow{"Maximised", true}),
                         [](const ::testing::TestParamInfo<StateRow>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The window given back its own size, moved by the user partly off the screen, maximised and given
// back its own size again: it comes back wholly on the work area.
class WindowOffTheScreen : public PagesOnSmallScreen {};

TEST_P(WindowOffTheScreen, ComesBackOnTheWorkArea) {
    ASSERT_TRUE(Restore());
    const wxRect area = wxDisplay(0u).GetClientArea();
    const wxRect before = rstest::ScreenRectOf(frame);
    const wxPoint off(area.GetRight() + 1 - before.width / 2, area.GetBottom() + 1 - before.height / 2);
    ASSERT_TRUE(rstest::MoveByWindowManager(frame, off));
    ASSERT_TRUE(rstest::PumpUntil([&] { return rstest::ScreenRectOf(frame) == frame->GetRect(); },
                                  "the toolkit has the window where the manager put it"));
    ASSERT_FALSE(area.Contains(frame->GetRect())) << "the manager kept the window on the screen";
    frame->Maximize();
    ASSERT_TRUE(rstest::PumpUntil(
        [&] {
            return frame->IsMaximized() && rstest::ScreenRectOf(frame).width > before.width &&
                   frame->GetSize().x > before.width;
        },
        "the screen and the toolkit show the window maximised"));
    rstest::PumpEvents();  // what the window does once it is maximised
    ASSERT_TRUE(Restore());
    ExpectOnWorkArea("given back its own size, which lay off the screen");
}

INSTANTIATE_TEST_SUITE_P(States, WindowOffTheScreen, ::testing::Values(StateRow{"Restored", false}),
                         [](const ::testing::TestParamInfo<StateRow>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// A panel along the screen's bottom that the window manager keeps free of windows, as a desktop's
// dock or task bar: it takes that much from the work area while it is shown.
class BottomPanel {
public:
    explicit BottomPanel(int height) {
        const wxRect screen = wxDisplay(0u).GetGeometry();
        window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        gtk_window_set_type_hint(GTK_WINDOW(window_), GDK_WINDOW_TYPE_HINT_DOCK);
        gtk_window_set_decorated(GTK_WINDOW(window_), FALSE);
        gtk_window_set_default_size(GTK_WINDOW(window_), screen.width, height);
        gtk_window_move(GTK_WINDOW(window_), screen.x, screen.GetBottom() + 1 - height);
        gtk_widget_realize(window_);
        // left, right, top, bottom, then the start and end of each along its edge.
        long strut[12] = {0, 0, 0, height, 0, 0, 0, 0, 0, 0, screen.x, screen.GetRight()};
        GdkWindow* own = gtk_widget_get_window(window_);
        gdk_property_change(own, gdk_atom_intern_static_string("_NET_WM_STRUT_PARTIAL"),
                            gdk_atom_intern_static_string("CARDINAL"), 32, GDK_PROP_MODE_REPLACE,
                            reinterpret_cast<const guchar*>(strut), 12);
        gdk_property_change(own, gdk_atom_intern_static_string("_NET_WM_STRUT"),
                            gdk_atom_intern_static_string("CARDINAL"), 32, GDK_PROP_MODE_REPLACE,
                            reinterpret_cast<const guchar*>(strut), 4);
        gtk_widget_show(window_);
    }
    ~BottomPanel() { Remove(); }
    void Remove() {
        if (window_) gtk_widget_destroy(window_);
        window_ = nullptr;
    }

private:
    GtkWidget* window_ = nullptr;
};

// The work area's height once the manager has taken a panel in or let it go.
::testing::AssertionResult WorkAreaBecomes(int height) {
    return rstest::PumpUntil([&] { return wxDisplay(0u).GetClientArea().height == height; },
                             "the work area has the height the panels leave");
}

// A desktop with a tall panel along the bottom while the user opens a configuration and gives the
// window back its own size, which keeps to the smaller work area. The panel goes (hidden, or the
// dock quit); the user moves the window into the screen's bottom right corner and closes the
// configuration: the window grows back to its least size, and stays wholly on the work area.
class WindowAfterThePanelWent : public PagesOnSmallScreen {};

TEST_P(WindowAfterThePanelWent, GrowsWithinTheWorkArea) {
    const wxRect screen = wxDisplay(0u).GetGeometry();
    ASSERT_TRUE(WorkAreaBecomes(screen.height));
    BottomPanel panel(screen.height / 6);
    ASSERT_TRUE(WorkAreaBecomes(screen.height - screen.height / 6));
    NewConfiguration("Tavik52");
    ASSERT_TRUE(frame->HasPages());
    ASSERT_TRUE(Restore());
    const wxRect before = rstest::ScreenRectOf(frame);
    panel.Remove();
    ASSERT_TRUE(WorkAreaBecomes(screen.height));
    const wxRect area = wxDisplay(0u).GetClientArea();
    ASSERT_TRUE(rstest::MoveByWindowManager(
        frame, wxPoint(area.GetRight() + 1 - before.width, area.GetBottom() + 1 - before.height)));
    ASSERT_TRUE(rstest::PumpUntil([&] { return rstest::ScreenRectOf(frame) == frame->GetRect(); },
                                  "the toolkit has the window where the manager put it"));
    prompt.defaultAnswer = IUserPrompt::kNo;  // the new configuration closed unsaved
    Command(kToolClose);
    ASSERT_FALSE(frame->HasPages());
    wxRect grown;
    ASSERT_TRUE(rstest::PumpUntil(
        [&] {
            grown = rstest::ScreenRectOf(frame);
            return grown == frame->GetRect() && grown.height > before.height;
        },
        "the window grows to its least size"))
        << "the window is " << Text(grown) << " (" << Text(frame->GetRect()) << " to the toolkit), it was "
        << Text(before);
    ExpectOnWorkArea("grown in the screen's corner after the panel went");
    EXPECT_TRUE(rstest::SaveDesktopShot(std::string("small_screen_grown_after_the_panel_went_") +
                                        std::to_string(area.width) + ".png"));
}

INSTANTIATE_TEST_SUITE_P(States, WindowAfterThePanelWent, ::testing::Values(StateRow{"Restored", false, false}),
                         [](const ::testing::TestParamInfo<StateRow>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The window given back its own size before File > New, then a channel page and a protocol chosen
// as the user chooses it, through the drop-down list: the toolkit lays nothing out below its size,
// not even for a moment before the page has measured the protocol's content.
class ProtocolChosenRestored : public PagesOnSmallScreen {
public:
    // Chooses the protocol as the drop-down list does; false when the page refused it (another
    // channel holds its table).
    static bool ChooseInList(wxChoicebook* protocols, size_t k) {
        gtk_combo_box_set_active(GTK_COMBO_BOX(protocols->GetChoiceCtrl()->GetHandle()), static_cast<int>(k));
        rstest::PumpEvents();
        return protocols->GetSelection() == static_cast<int>(k);
    }
    static void NameSqueezes(rstest::LeastHeightWatch& watch, const std::string& what) {
        for (const std::string& fault : watch.Take()) ADD_FAILURE() << what << ": " << fault;
    }
};

TEST_P(ProtocolChosenRestored, LaysNothingOutBelowItsSize) {
    ASSERT_TRUE(Restore());
    NewConfiguration("Tavik52");
    ASSERT_TRUE(frame->HasPages());
    WidgetsPage* page = ShowPage("COM1");
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(rstest::PumpUntil([&] { return rstest::ScreenRectOf(frame) == frame->GetRect(); },
                                  "the screen shows the window where the toolkit has it"));
    NameWarnings("COM1");
    std::vector<wxChoicebook*> books = Shown<wxChoicebook>(page);
    ASSERT_FALSE(books.empty());
    wxChoicebook* protocols = books.front();
    rstest::LeastHeightWatch watch(page);
    for (size_t k = 0; k < protocols->GetPageCount(); ++k) {
        if (protocols->GetPageText(k) != "Uart Modbus Master") continue;
        gtk_combo_box_set_active(GTK_COMBO_BOX(protocols->GetChoiceCtrl()->GetHandle()), static_cast<int>(k));
    }
    NameSqueezes(watch, "COM1 Uart Modbus Master as it is chosen");
    ASSERT_TRUE(rstest::PumpUntil([&] { return protocols->GetPageText(protocols->GetSelection()) == "Uart Modbus Master"; },
                                  "the protocol is chosen"));
    NameSqueezes(watch, "COM1 Uart Modbus Master");
    ExpectReachable(page, "COM1 Uart Modbus Master");
    ASSERT_NO_FATAL_FAILURE(EditAndApply(page, protocols, "COM1 Uart Modbus Master", std::string()));
    NameWarnings("COM1 Uart Modbus Master");
}

// The same for every protocol of every channel page, each chosen after the one before it in the
// list: a taller protocol than the page had room for is never laid out squeezed.
TEST_P(ProtocolChosenRestored, EveryChannelProtocolLaysNothingOutBelowItsSize) {
    ASSERT_TRUE(Restore());
    NewConfiguration("Tavik52");
    ASSERT_TRUE(frame->HasPages());
    wxTreebook* book = frame->Book();
    int channels = 0;
    for (size_t i = 0; i < book->GetPageCount(); ++i) {
        auto* page = dynamic_cast<WidgetsPage*>(book->GetPage(i));
        if (!page) continue;
        const wxString label = book->GetPageText(i);
        book->SetSelection(i);
        rstest::PumpEvents();
        ASSERT_EQ(frame->GetCurrentPage(), page) << label << ": the page before it could not be left";
        std::vector<wxChoicebook*> books = Shown<wxChoicebook>(page);
        if (books.empty()) continue;
        ++channels;
        wxChoicebook* protocols = books.front();
        const int stored = protocols->GetSelection();
        rstest::LeastHeightWatch watch(page);
        for (size_t k = 0; k < protocols->GetPageCount(); ++k) {
            const std::string what = (label + " " + protocols->GetPageText(k)).ToStdString();
            ChooseInList(protocols, k);
            NameSqueezes(watch, what);
            NameWarnings(what);
        }
        ChooseInList(protocols, static_cast<size_t>(stored));
        NameSqueezes(watch, label.ToStdString() + " back at its protocol");
        if (page->IsEdited()) {
            ASSERT_NO_FATAL_FAILURE(EditAndApply(page, protocols, label.ToStdString(), std::string()));
        }
    }
    EXPECT_GE(channels, 9) << "channel pages with a protocol list";
}

INSTANTIATE_TEST_SUITE_P(States, ProtocolChosenRestored, ::testing::Values(StateRow{"Restored", false, false}),
                         [](const ::testing::TestParamInfo<StateRow>& info) { return std::string(info.param.name); });

}  // namespace

