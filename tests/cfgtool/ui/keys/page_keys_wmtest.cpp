// The configuration tool's pages by keys and by the mouse on a laptop's screen, under the window
// manager, the main window maximised as the program starts: the page tree's arrow keys reach every
// page; Tab from the tree walks each page's controls (a protocol's after its choice, a grid's cells
// and out of it) to Apply, which Space presses; a press on the visible part of a half-hidden Apply
// applies the page, the page never moving under the mouse; a configuration made or opened from the
// keyboard gives the tree the keys.
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/choicebk.h>
#include <wx/display.h>
#include <wx/filename.h>
#include <wx/grid.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>

#include "support/modal_keys.h"
#include "support/window_manager.h"
#include "tests/cfgtool/tool_window_fixture.h"

namespace {

using cfgwin::ClientOnScreen;
using cfgwin::EditPage;
using cfgwin::FillNeeded;
using cfgwin::Shown;
using cfgwin::Text;

// The grid that holds the window, or null.
wxGrid* GridOf(wxWindow* window) {
    for (wxWindow* w = window; w; w = w->GetParent())
        if (auto* grid = dynamic_cast<wxGrid*>(w)) return grid;
    return nullptr;
}

std::string Describe(wxWindow* w) {
    if (!w) return "nothing";
    std::string name =
        w->GetClassInfo() ? std::string(wxString(w->GetClassInfo()->GetClassName()).ToStdString()) : "?";
    if (auto* b = dynamic_cast<wxButton*>(w)) name += " \"" + b->GetLabel().ToStdString() + "\"";
    return name + " #" + std::to_string(w->GetId());
}

class PageKeys : public cfgwin::ToolWindowTest {
public:
    void SetUp() override {
        ASSERT_TRUE(rstest::WaitForWindowManager());
        ToolWindowTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(OpenMaximisedWindow());
        NewConfiguration("Tavik52");
        ASSERT_TRUE(frame->HasPages());
    }

    wxTreeCtrl* Tree() const { return frame->Book()->GetTreeCtrl(); }

    static wxButton* ShownApply(WidgetsPage* page) {
        for (wxButton* b : Shown<wxButton>(page))
            if (b->GetId() == kToolApply) return b;
        return nullptr;
    }

    // Shows the channel page and chooses the protocol on it, an edit that Apply takes.
    void ChooseProtocol(const char* label, const wxString& protocol, WidgetsPage** page,
                        wxChoicebook** protocols) {
        *page = ShowPage(label);
        ASSERT_NE(*page, nullptr) << label;
        const std::vector<wxChoicebook*> books = Shown<wxChoicebook>(*page);
        ASSERT_FALSE(books.empty()) << label << " has no protocol list";
        wxChoicebook* book = books.front();
        int chosen = wxNOT_FOUND;
        for (size_t k = 0; k < book->GetPageCount(); ++k)
            if (book->GetPageText(k) == protocol) chosen = static_cast<int>(k);
        ASSERT_NE(chosen, wxNOT_FOUND) << label << " offers no " << protocol;
        book->SetSelection(static_cast<size_t>(chosen));
        rstest::PumpEvents();
        ASSERT_TRUE((*page)->IsEdited()) << label << " " << protocol;
        if (protocols) *protocols = book;
    }

    // Where the keyboard focus is: the window, and a grid's cell cursor, which Tab moves inside it.
    struct Place {
        GtkWidget* widget = nullptr;
        int row = -1, col = -1;
        bool operator==(const Place& o) const { return widget == o.widget && row == o.row && col == o.col; }
    };
    Place Here(WidgetsPage* page) const {
        Place p;
        p.widget = rstest::FocusWidget(frame);
        if (wxGrid* grid = GridOf(rstest::FocusedWindowIn(page))) {
            p.row = grid->GetGridCursorRow();
            p.col = grid->GetGridCursorCol();
        }
        return p;
    }

    // The controls that Tab from the tree reaches in the page, in their order, until it leaves the
    // page (at most 100 presses).
    std::vector<std::string> TabRoad(WidgetsPage* page) {
        std::vector<std::string> road;
        if (!rstest::FocusOn(Tree())) {
            ADD_FAILURE() << "the tree takes no focus";
            return road;
        }
        wxWindow* last = nullptr;
        for (int presses = 0; presses < 100; ++presses) {
            const Place before = Here(page);
            if (!rstest::PressKey(WXK_TAB) ||
                !rstest::PumpUntil([&] { return !(Here(page) == before); }, "Tab moves the focus")) {
                ADD_FAILURE() << "Tab stops after " << testing::PrintToString(road);
                break;
            }
            wxWindow* now = rstest::FocusedWindowIn(page);
            if (!now) break;
            if (now != last) road.push_back(Describe(now));
            last = now;
        }
        return road;
    }

    // From the tree, Tab walks the shown page: the first press enters it, every press moves the
    // focus on within it (a protocol's controls right after its choice), each control reached is in
    // view, until Apply has the focus (until the focus leaves the page where no edit enables Apply).
    // Space then applies the edit.
    void TabToApply(WidgetsPage* page, wxChoicebook* protocols, bool edited, const std::string& what) {
        ASSERT_TRUE(rstest::FocusOn(Tree())) << what;
        wxButton* apply = ShownApply(page);
        wxWindow* shownProtocol = protocols ? protocols->GetCurrentPage() : nullptr;
        wxWindow* last = nullptr;
        std::string road;
        for (int presses = 0; presses < 600; ++presses) {
            const Place before = Here(page);
            ASSERT_TRUE(rstest::PressKey(WXK_TAB)) << what;
            ASSERT_TRUE(rstest::PumpUntil([&] { return !(Here(page) == before); }, "Tab moves the focus"))
                << what << " after " << road;
            wxWindow* now = rstest::FocusedWindowIn(page);
            if (!now) {
                // Out of the page: only past its last control, where nothing enabled Apply.
                ASSERT_FALSE(edited) << what << ": Tab leaves the page before Apply, after " << road;
                ASSERT_NE(last, nullptr) << what << ": Tab from the tree does not enter the page";
                return;
            }
            if (now != last) road += (road.empty() ? "" : ", ") + Describe(now);
            if (protocols && last == protocols->GetChoiceCtrl() && now != last) {
                EXPECT_TRUE(now == shownProtocol || shownProtocol->IsDescendant(now))
                    << what << ": Tab from the protocol choice goes to " << Describe(now)
                    << ", not into the protocol";
            }
            // In view from its top to its bottom (the page scrolls down to it).
            const wxRect view = ClientOnScreen(page);
            const wxRect at = now->GetScreenRect();
            if (at.height <= view.height && now != page && !GridOf(now)) {
                EXPECT_TRUE(at.y >= view.y && at.GetBottom() <= view.GetBottom())
                    << what << ": " << Describe(now) << " reached by Tab at " << Text(at)
                    << " is not in view in the page at " << Text(view);
            }
            last = now;
            if (apply && (now == apply || apply->IsDescendant(now))) break;
        }
        ASSERT_TRUE(apply && rstest::FocusIsIn(apply)) << what << ": Tab does not reach Apply: " << road;
        if (!edited) return;
        ASSERT_TRUE(rstest::PressKey(WXK_SPACE)) << what;
        ASSERT_TRUE(rstest::PumpUntil([&] { return !page->IsEdited(); }, "Space on Apply applies the page"))
            << what << "; the log says: " << (LogLines().empty() ? wxString() : LogLines().back())
            << (prompt.shown.empty() ? wxString() : " and a box: " + prompt.shown.back().text);
    }
};

// From File > New, Down in the tree walks every page, over the category rows, to the last; Up
// walks them all back to the first.
TEST_F(PageKeys, TreeArrowsReachEveryPage) {
    wxTreebook* book = frame->Book();
    std::set<int> pages;
    for (size_t i = 0; i < book->GetPageCount(); ++i)
        if (book->GetPage(i)) pages.insert(static_cast<int>(i));
    ASSERT_GT(pages.size(), 10u);
    ASSERT_TRUE(rstest::FocusOn(Tree()));
    for (int key : {WXK_DOWN, WXK_UP}) {
        const int end = key == WXK_DOWN ? *pages.rbegin() : *pages.begin();
        std::set<int> reached{book->GetSelection()};
        for (size_t presses = 0; presses < 2 * book->GetPageCount() && book->GetSelection() != end;
             ++presses) {
            const int was = book->GetSelection();
            ASSERT_TRUE(rstest::PressKey(key));
            ASSERT_TRUE(rstest::PumpUntil([&] { return book->GetSelection() != was; },
                                          "the key moves to another page"))
                << (key == WXK_DOWN ? "Down" : "Up") << " from "
                << book->GetPageText(static_cast<size_t>(was));
            const int now = book->GetSelection();
            ASSERT_TRUE(book->GetPage(static_cast<size_t>(now))) << "a category row is selected";
            EXPECT_EQ(now > was, key == WXK_DOWN) << "the key went the other way";
            reached.insert(now);
            const wxTreeItemId item = Tree()->GetSelection();
            ASSERT_TRUE(item.IsOk());
            EXPECT_TRUE(Tree()->IsVisible(item))
                << book->GetPageText(static_cast<size_t>(now)) << " is not in view";
            EXPECT_TRUE(rstest::FocusIsIn(Tree())) << "the tree lost the focus";
        }
        for (int p : pages)
            EXPECT_TRUE(reached.count(p)) << book->GetPageText(static_cast<size_t>(p))
                                          << " is not reached by " << (key == WXK_DOWN ? "Down" : "Up");
    }
    EXPECT_TRUE(rstest::SaveDesktopShot("page_keys_tree_at_the_first_page.png"));
}

// On the first page, Up and Home reach only its category row above it, which the tree does not keep:
// the next Down still goes to the second page. Up leaves the tree's key cursor on the row until the
// window puts it back on the page; after Home the tree puts it back itself, so that half holds
// without the window's help and checks only that the help does no harm there.
TEST_F(PageKeys, DownAfterUpOrHomeOnTheFirstPageGoesOn) {
    wxTreebook* book = frame->Book();
    int first = wxNOT_FOUND;
    for (size_t i = 0; i < book->GetPageCount() && first == wxNOT_FOUND; ++i)
        if (book->GetPage(i)) first = static_cast<int>(i);
    ASSERT_GT(first, 0) << "no category row above the first page";
    const struct {
        int key;
        const char* name;
    } cases[] = {{WXK_UP, "Up"}, {WXK_HOME, "Home"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        book->SetSelection(static_cast<size_t>(first));
        rstest::PumpEvents();
        ASSERT_EQ(book->GetSelection(), first);
        ASSERT_TRUE(rstest::FocusOn(Tree()));
        ASSERT_TRUE(rstest::PressKey(c.key));
        rstest::PumpEvents();
        EXPECT_EQ(book->GetSelection(), first) << "the key left the first page";
        ASSERT_TRUE(rstest::PressKey(WXK_DOWN));
        EXPECT_TRUE(rstest::PumpUntil([&] { return book->GetSelection() > first; }, "Down goes to the next page"))
            << "the tree's cursor is on " << Tree()->GetItemText(Tree()->GetFocusedItem());
        EXPECT_TRUE(rstest::FocusIsIn(Tree())) << "the tree lost the focus";
    }
}

// Ticking "show password" makes the password boxes again: they keep their place in the Tab order.
TEST_F(PageKeys, ShowPasswordKeepsTheTabOrder) {
    for (const char* label : {"SecretProtect", "emailsend"}) {
        SCOPED_TRACE(label);
        WidgetsPage* page = ShowPage(label);
        ASSERT_NE(page, nullptr);
        // A protection level, so that the password boxes take the focus.
        for (wxComboBox* level : Shown<wxComboBox>(page)) {
            ASSERT_TRUE(rstest::FocusOn(level));
            ASSERT_TRUE(rstest::PressKey(WXK_DOWN));
            ASSERT_TRUE(rstest::PumpUntil([&] { return level->GetSelection() > 0; }, "Down chooses a level"));
        }
        wxCheckBox* show = nullptr;
        for (wxCheckBox* box : Shown<wxCheckBox>(page))
            if (box->GetLabel() == "show password") show = box;
        ASSERT_NE(show, nullptr);
        const std::vector<std::string> before = TabRoad(page);
        ASSERT_NE(std::find(before.begin(), before.end(), Describe(show)), before.end());
        for (bool shown : {true, false}) {
            ASSERT_TRUE(rstest::FocusOn(show));
            ASSERT_TRUE(rstest::PressKey(WXK_SPACE));
            ASSERT_TRUE(rstest::PumpUntil([&] { return show->GetValue() == shown; }, "Space ticks the box"));
            EXPECT_EQ(TabRoad(page), before) << (shown ? "shown" : "hidden again");
        }
        page->MarkBuilt();  // the level left unapplied, so that the next page can be shown
    }
}

// Apply refuses the Modbus TCP master's empty address and gives the address box the focus.
TEST_F(PageKeys, RefusedMasterAddressTakesTheFocus) {
    WidgetsPage* page = nullptr;
    wxChoicebook* protocols = nullptr;
    ASSERT_NO_FATAL_FAILURE(ChooseProtocol("TCP1", "Modbus Tcp Master", &page, &protocols));
    auto* address = dynamic_cast<wxTextCtrl*>(protocols->GetCurrentPage()->FindWindow(10020));
    ASSERT_NE(address, nullptr);
    ASSERT_TRUE(rstest::TypeInto(address, ""));
    if (!address->IsEmpty()) {
        ASSERT_TRUE(rstest::PressKey(WXK_DELETE));
        ASSERT_TRUE(rstest::PumpUntil([&] { return address->IsEmpty(); }, "Delete empties the address"));
    }
    wxButton* apply = ShownApply(page);
    ASSERT_NE(apply, nullptr);
    ASSERT_TRUE(rstest::FocusOn(apply));
    const size_t lines = LogLines().size();
    ASSERT_TRUE(rstest::PressKey(WXK_SPACE));
    ASSERT_TRUE(rstest::PumpUntil([&] { return LogLines().size() > lines; }, "Apply says why it refuses"));
    EXPECT_TRUE(LogLines().back().Contains("is not an IPv4 address")) << LogLines().back();
    EXPECT_TRUE(page->IsEdited());
    EXPECT_TRUE(rstest::PumpUntil([&] { return rstest::FocusIsIn(address); }, "the address box has the focus"))
        << "the focus is on " << Describe(rstest::FocusedWindowIn(page));
}

// Every page, every protocol of every channel page: Tab from the choice goes into the protocol, Tab
// from the tree walks to Apply, Space applies.
TEST_F(PageKeys, TabFromTheTreeReachesApplyOnEveryPage) {
    wxTreebook* book = frame->Book();
    for (size_t i = 0; i < book->GetPageCount(); ++i) {
        auto* page = dynamic_cast<WidgetsPage*>(book->GetPage(i));
        if (!page) continue;
        const std::string what = book->GetPageText(i).ToStdString();
        book->SetSelection(i);
        rstest::PumpEvents();
        ASSERT_EQ(frame->GetCurrentPage(), page) << what << ": the page before it could not be left";
        const std::vector<wxChoicebook*> books = Shown<wxChoicebook>(page);
        wxChoicebook* protocols = books.empty() ? nullptr : books.front();
        if (!protocols) {
            FillNeeded(page);
            const bool edited = EditPage(page, nullptr);
            ASSERT_NO_FATAL_FAILURE(TabToApply(page, nullptr, edited, what));
            continue;
        }
        const int stored = protocols->GetSelection();
        // The other protocols first, each chosen from the stored one, the first on a page whose
        // controls have not had the focus; the stored one last.
        std::vector<size_t> order;
        for (size_t k = 0; k < protocols->GetPageCount(); ++k)
            if (static_cast<int>(k) != stored) order.push_back(k);
        order.push_back(static_cast<size_t>(stored));
        for (size_t k : order) {
            const std::string shown = what + " " + protocols->GetPageText(k).ToStdString();
            protocols->SetSelection(k);
            rstest::PumpEvents();
            if (protocols->GetSelection() != static_cast<int>(k))
                continue;  // another channel holds its table
            if (static_cast<int>(k) != stored) {
                protocols->SetSelection(static_cast<size_t>(stored));
                rstest::PumpEvents();
                // Chosen with the list's own keys, as a user who reached it by Tab does.
                wxChoice* choice = protocols->GetChoiceCtrl();
                ASSERT_TRUE(rstest::FocusOn(choice)) << shown;
                const int key = static_cast<int>(k) > stored ? WXK_DOWN : WXK_UP;
                for (int presses = 0; presses < 40 && protocols->GetSelection() != static_cast<int>(k);
                     ++presses) {
                    const int at = protocols->GetSelection();
                    ASSERT_TRUE(rstest::PressKey(key)) << shown;
                    ASSERT_TRUE(rstest::PumpUntil([&] { return protocols->GetSelection() != at; },
                                                  "the key chooses the next protocol"))
                        << shown;
                }
                ASSERT_EQ(protocols->GetSelection(), static_cast<int>(k)) << shown;
                // Tab from the choice goes on into the protocol's controls.
                ASSERT_TRUE(rstest::PressKey(WXK_TAB)) << shown;
                wxWindow* next = nullptr;
                wxWindow* protocol = protocols->GetCurrentPage();
                EXPECT_TRUE(rstest::PumpUntil(
                    [&] {
                        next = rstest::FocusedWindowIn(page);
                        return next != protocols->GetChoiceCtrl();
                    },
                    "Tab moves the focus on"))
                    << shown;
                EXPECT_TRUE(next && protocol->IsDescendant(next))
                    << shown << ": Tab from the protocol chosen goes to " << Describe(next)
                    << ", not into the protocol";
            }
            FillNeeded(page);
            const bool edited = EditPage(page, protocols->GetChoiceCtrl());
            ASSERT_NO_FATAL_FAILURE(TabToApply(page, protocols, edited, shown));
        }
        protocols->SetSelection(static_cast<size_t>(stored));
        rstest::PumpEvents();
        if (page->IsEdited()) {
            FillNeeded(page);
            ASSERT_NO_FATAL_FAILURE(TabToApply(page, protocols, true, what + " back at its protocol"));
        }
    }
}

// In a page's grid, Ctrl+Tab leaves it forward from any cell, Shift+Tab backward from its first.
TEST_F(PageKeys, KeysLeaveAGrid) {
    WidgetsPage* page = ShowPage("soeai");
    ASSERT_NE(page, nullptr);
    const std::vector<wxGrid*> grids = Shown<wxGrid>(page);
    ASSERT_EQ(grids.size(), 1u);
    wxGrid* grid = grids[0];
    ASSERT_GT(grid->GetNumberRows(), 1);
    ASSERT_GT(grid->GetNumberCols(), 1);
    ASSERT_TRUE(EditPage(page, nullptr));  // Apply enabled, after the grid
    ASSERT_TRUE(rstest::PumpUntil([&] { return ShownApply(page)->IsEnabled(); }, "Apply is enabled"));
    struct Case {
        int key, modifiers, row, col;
        const char* name;
    };
    for (const Case& c :
         {Case{WXK_TAB, wxMOD_CONTROL, 1, 1, "Ctrl+Tab"}, Case{WXK_TAB, wxMOD_SHIFT, 0, 0, "Shift+Tab"}}) {
        grid->GoToCell(c.row, c.col);
        grid->SetFocus();
        ASSERT_TRUE(rstest::PumpUntil([&] { return rstest::FocusIsIn(grid); }, "the grid has the focus"))
            << c.name;
        wxUIActionSimulator keys;
        ASSERT_TRUE(keys.Char(c.key, c.modifiers)) << c.name;
        wxWindow* now = nullptr;
        EXPECT_TRUE(rstest::PumpUntil(
            [&] {
                now = rstest::FocusedWindowIn(page);
                return now && !GridOf(now);
            },
            "the key leaves the grid"))
            << c.name << " from cell " << c.row << "," << c.col << ": the focus is in " << Describe(now)
            << " at cell " << grid->GetGridCursorRow() << "," << grid->GetGridCursorCol();
        // Forward past the grid, backward before it.
        if (now && !GridOf(now)) {
            EXPECT_EQ(now->GetScreenPosition().y > grid->GetScreenPosition().y, c.modifiers == wxMOD_CONTROL)
                << c.name << " went to " << Describe(now);
        }
    }
}

// File > New through its dialog and the keys, and File > Open: the page tree has the keys, so the
// first Down goes to the next page, not into the first page's first value.
TEST_F(PageKeys, NewAndOpenGiveTheTreeTheKeys) {
    wxTreebook* book = frame->Book();
    rstest::TempDir dir;
    const wxString path = wxString::FromUTF8(dir.File("keys.cfg").c_str());
    prompt.paths.push_back(path);
    Command(kToolSaveAs);
    ASSERT_TRUE(wxFileName::FileExists(path));
    Command(kToolClose);
    ASSERT_FALSE(frame->HasPages());
    prompt.defaultAnswer = IUserPrompt::kNo;  // a new configuration is closed unsaved
    const std::pair<const char*, std::function<void()>> roads[] = {
        {"File > New",
         [&] {
             EXPECT_TRUE(rstest::DriveNextModal([&] { Command(kToolNew); },
                                                [&](wxDialog& d) {
                                                    auto* chooser = dynamic_cast<dlg_fileNew*>(&d);
                                                    ASSERT_NE(chooser, nullptr);
                                                    // A read-only list: Down takes its first entry.
                                                    wxComboBox* machines = chooser->MachineCombo();
                                                    ASSERT_TRUE(rstest::FocusOn(machines));
                                                    wxUIActionSimulator().Char(WXK_DOWN);
                                                    ASSERT_TRUE(rstest::PumpUntil(
                                                        [&] { return machines->GetSelection() == 0; },
                                                        "Down chooses the first machine type"));
                                                    EXPECT_TRUE(rstest::PressUntilEnded(d, WXK_RETURN));
                                                }));
         }},
        {"File > Open",
         [&] {
             prompt.paths.push_back(path);
             Command(kToolOpen);
         }},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.first);
        road.second();
        ASSERT_TRUE(frame->HasPages());
        ASSERT_TRUE(
            rstest::PumpUntil([&] { return rstest::FocusIsIn(Tree()); }, "the page tree has the keys"));
        const int was = book->GetSelection();
        WidgetsPage* first = frame->GetCurrentPage();
        ASSERT_TRUE(rstest::PressKey(WXK_DOWN));
        EXPECT_TRUE(
            rstest::PumpUntil([&] { return book->GetSelection() != was; }, "Down goes to the next page"));
        EXPECT_FALSE(first->IsEdited()) << "Down changed a value of the first page";
        Command(kToolClose);
        ASSERT_FALSE(frame->HasPages());
    }
}

// COM1 with "Uart Modbus Master", its Apply showing only its top few pixels: a press there and its
// release apply the page, and the page does not move.
TEST_F(PageKeys, PressOnHalfHiddenApplyApplies) {
    WidgetsPage* page = nullptr;
    ASSERT_NO_FATAL_FAILURE(ChooseProtocol("COM1", "Uart Modbus Master", &page, nullptr));
    wxButton* apply = ShownApply(page);
    ASSERT_NE(apply, nullptr);
    ASSERT_TRUE(rstest::PumpUntil([&] { return apply->IsEnabled(); }, "Apply is enabled"));
    // From the top down, the first scroll position that shows only a strip of Apply's top.
    const auto strip = [&] {
        const wxRect view = ClientOnScreen(page);
        const wxRect button = apply->GetScreenRect();
        return button.y < view.GetBottom() ? std::min(view.GetBottom() + 1, button.GetBottom() + 1) - button.y
                                           : 0;
    };
    int y = 0, range = 0, unitX = 0, unitY = 0;
    page->GetVirtualSize(nullptr, &range);
    page->GetScrollPixelsPerUnit(&unitX, &unitY);
    ASSERT_GT(unitY, 0);
    for (; y * unitY <= range; ++y) {
        page->Scroll(0, y);
        rstest::PumpEvents();
        if (strip() >= 3) break;
    }
    ASSERT_TRUE(strip() >= 3 && strip() < apply->GetSize().y)
        << "Apply at " << Text(apply->GetScreenRect()) << " in the page at " << Text(ClientOnScreen(page))
        << " shows no narrow strip at any scroll position on this screen";
    const int shows = strip();
    int startX = 0, startY = 0;
    page->GetViewStart(&startX, &startY);
    wxUIActionSimulator sim;
    const wxRect button = apply->GetScreenRect();
    // Near the strip's lower edge, where the release is lost once the page has moved by as much.
    const wxPoint at(button.x + button.width / 2, button.y + shows - 2);
    // The pointer first away from Apply, where it may rest already (an earlier test's click), so
    // that it enters Apply anew: on the tree, once the X server has it there and the toolkit has
    // seen it go.
    const wxRect tree = Tree()->GetScreenRect();
    const wxPoint away(tree.x + tree.width / 2, tree.y + tree.height / 2);
    ASSERT_FALSE(button.Contains(away));
    sim.MouseMove(away);
    ASSERT_TRUE(rstest::PumpUntil([&] { return wxGetMousePosition() == away; }, "the pointer leaves Apply"));
    rstest::PumpEvents();
    // The pointer on the strip, once the toolkit has seen it enter Apply.
    bool entered = false;
    const auto enter = [&](wxMouseEvent& event) {
        entered = true;
        event.Skip();
    };
    apply->Bind(wxEVT_ENTER_WINDOW, enter);
    sim.MouseMove(at);
    ASSERT_TRUE(rstest::PumpUntil([&] { return entered; }, "the pointer enters Apply"));
    apply->Unbind(wxEVT_ENTER_WINDOW, enter);
    EXPECT_TRUE(rstest::SaveDesktopShot("page_keys_press_on_half_hidden_apply.png"));
    ASSERT_TRUE(sim.MouseDown());
    ASSERT_TRUE(
        rstest::PumpUntil([&] { return rstest::FocusIsIn(apply); }, "the press gives Apply the focus"));
    rstest::PumpEvents();
    int heldX = 0, heldY = 0;
    page->GetViewStart(&heldX, &heldY);
    ASSERT_TRUE(sim.MouseUp());
    EXPECT_EQ(heldY, startY) << "the page moved under the press on the " << shows << " px of Apply in view";
    ASSERT_TRUE(rstest::PumpUntil([&] { return !page->IsEdited(); }, "the release on Apply applies the page"))
        << "Apply shows " << shows << " px at " << Text(apply->GetScreenRect())
        << "; the log says: " << (LogLines().empty() ? wxString() : LogLines().back());
}

}  // namespace
