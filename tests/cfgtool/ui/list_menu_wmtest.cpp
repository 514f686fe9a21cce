// The channel lists' right-click menu under a window manager, driven with the mouse and keyboard as
// a user drives it: a right click on a row opens the menu once, Add opens the list's editor, and
// once the editor is cancelled nothing else comes up. (A right click on a list without a current
// row came as two context menus, the second once the first menu and its editor had closed, so the
// menu popped up again by itself.)
#include "cfgtool/channels/ui/ip_group_list.h"
#include "cfgtool/channels/ui/mbm_list.h"
#include "cfgtool/config_image.h"
#include "cfgtool/machine_info.h"
#include "support/answer_in_front.h"
#include "support/wait_until.h"
#include "support/window_manager.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Every popup menu the program opens; the first is answered with the keys of the script, any
// later one with Escape, so that a test never hangs in a menu it did not expect.
class PopupWatch : public wxEventFilter {
public:
    explicit PopupWatch(std::vector<int> firstKeys) : firstKeys_(std::move(firstKeys)) {
        wxEvtHandler::AddFilter(this);
    }
    ~PopupWatch() override { wxEvtHandler::RemoveFilter(this); }

    int FilterEvent(wxEvent& event) override {
        const wxEventType type = event.GetEventType();
        if (type == wxEVT_MENU_OPEN) {
            wxMenu* menu = static_cast<wxMenuEvent&>(event).GetMenu();
            if (menu && !menu->GetParent()) {
                const std::vector<int> keys = opened == 0 ? firstKeys_ : std::vector<int>{WXK_ESCAPE};
                const std::string shot = opened == 0 ? picture : std::string();
                ++opened;
                // Pictured and answered once the menu runs its own loop and holds the keyboard.
                wxTheApp->CallAfter([keys, shot] {
                    if (!shot.empty()) {
                        EXPECT_TRUE(rstest::SaveDesktopShot(shot)) << shot;
                    }
                    wxUIActionSimulator keyboard;
                    for (int key : keys) keyboard.Char(key);
                });
            }
        } else if (type == wxEVT_RIGHT_DOWN) {
            auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
            pressedOn = window ? wxString(window->GetClassInfo()->GetClassName()).ToStdString() : "?";
        } else if (type == wxEVT_MENU_CLOSE) {
            wxMenu* menu = static_cast<wxMenuEvent&>(event).GetMenu();
            if (menu && !menu->GetParent()) ++closed;
        }
        return Event_Skip;
    }

    int opened = 0;
    int closed = 0;
    std::string picture;    // of the screen with the first menu open
    std::string pressedOn;  // the class of the window that the last right press reached

private:
    std::vector<int> firstKeys_;
};

// A list of one channel with one row already in it, the row count it has now, and its editor.
struct ListRow {
    const char* name;
    std::function<ReportListCtrl*(wxWindow* parent)> make;
    std::function<size_t()> rows;
    std::function<bool(wxDialog*)> isEditor;
};
void PrintTo(const ListRow& row, std::ostream* out) {
    *out << row.name;
}

MbmCmdListModel& Commands() {
    static MbmCmdListModel model;
    return model;
}
IpAddressListModel& Addresses() {
    static IpAddressListModel model;
    return model;
}

const ListRow kLists[] = {
    {"MasterCommands",
     [](wxWindow* parent) -> ReportListCtrl* {
         Commands().ClearAll();
         Commands().InsertAt(0, NewMbmCommand());
         return new mbmListCtrl(&Commands(), parent, wxID_ANY);
     },
     [] { return Commands().RowCount(); },
     [](wxDialog* d) { return dynamic_cast<dlg_mbmcmd*>(d) != nullptr; }},
    {"StaticIpAddresses",
     [](wxWindow* parent) -> ReportListCtrl* {
         Addresses().ClearAll();
         Addresses().SetMaxCount(4);
         Addresses().InsertAt(0, 0x6401A8C0u);  // 192.168.1.100
         return new ipGroupListCtrl(&Addresses(), parent, wxID_ANY);
     },
     [] { return Addresses().RowCount(); },
     [](wxDialog* d) { return dynamic_cast<MyTextEntryDialog*>(d) != nullptr; }},
};

// A popup repeated after the first one came within a few event rounds; one later than this is no
// longer the user's click. As long again as any wait in a slower (sanitizer) build.
constexpr std::chrono::milliseconds kRepeatWait = rstest::Scaled(std::chrono::milliseconds(2000));

class ListMenuUnderManager : public rstest::MainWindowInFront<::testing::TestWithParam<ListRow>> {
protected:
    void SetUp() override {
        saved_ = GetMachineInfo();
        GetMachineInfo().cmdGroup = 16;
        GetMachineInfo().cmd_romSize = 8192;
        GetConfigImage().Clear();
        MainWindowInFront::SetUp();
        auto* panel = new wxPanel(frame_);
        list_ = GetParam().make(panel);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(list_, 1, wxEXPAND | wxALL, 10);
        panel->SetSizer(sizer);
        for (wxWindow* part : list_->GetChildren())
            part->Bind(wxEVT_ENTER_WINDOW, [this, part](wxMouseEvent& event) {
                entered_ = part;
                event.Skip();
            });
        frame_->Layout();
        ASSERT_TRUE(rstest::PumpUntil(
            [&] { return list_->IsShownOnScreen() && list_->GetSize().x > frame_->GetClientSize().x / 2; },
            "the list is laid out in the window"));
    }
    void TearDown() override {
        MainWindowInFront::TearDown();
        GetMachineInfo() = saved_;
        GetConfigImage().Clear();
    }
    // Moves the pointer onto the first row, as the user does before the right click, and waits
    // until the toolkit has it there: the row's window is placed on the display only once laid
    // out, and a click before that goes to the frame.
    void PointAtFirstRow() {
        wxRect rect;
        ASSERT_TRUE(list_->GetItemRect(0, rect));
        const wxPoint screen =
            list_->ClientToScreen(wxPoint(rect.x + rect.width / 3, rect.y + rect.height / 2));
        const wxPoint outside(0, 0);  // off the list
        sim_.MouseMove(outside);
        ASSERT_TRUE(rstest::PumpUntil([&] { return wxGetMousePosition() == outside; }, "the pointer leaves"));
        entered_ = nullptr;
        sim_.MouseMove(screen);
        ASSERT_TRUE(rstest::PumpUntil([&] { return entered_ && entered_ == wxFindWindowAtPoint(screen); },
                                      "the pointer enters the list's rows"));
    }

    wxWindow* entered_ = nullptr;
    ReportListCtrl* list_ = nullptr;
    wxUIActionSimulator sim_;
    MachineInfo saved_;
};

TEST_P(ListMenuUnderManager, OneRightClickOnePopup) {
    const ListRow& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(PointAtFirstRow());
    PopupWatch watch({WXK_ESCAPE});
    sim_.MouseClick(wxMOUSE_BTN_RIGHT);
    ASSERT_TRUE(rstest::PumpUntil([&] { return watch.closed >= 1; }, "the popup opens and Escape closes it"))
        << "the right press reached: " << watch.pressedOn;
    EXPECT_FALSE(rstest::PumpUntil([&] { return watch.opened > 1; }, "a second popup", kRepeatWait))
        << "the popup came up again after Escape";
    EXPECT_EQ(watch.opened, 1) << "one right click, one popup";
    EXPECT_TRUE(rstest::PumpUntil([&] { return watch.closed == watch.opened; }, "every popup has closed"));
    EXPECT_EQ(row.rows(), 1u);
}

TEST_P(ListMenuUnderManager, NothingComesUpAfterTheAddEditorIsCancelled) {
    const ListRow& row = GetParam();
    ASSERT_EQ(row.rows(), 1u);
    ASSERT_NO_FATAL_FAILURE(PointAtFirstRow());

    // Add is the menu's first item: Down takes it and Enter chooses it.
    PopupWatch watch({WXK_DOWN, WXK_RETURN});
    watch.picture = std::string("list_menu_") + row.name + ".png";
    // The editor is cancelled with its Cancel button, clicked as the user clicks it.
    rstest::AnswerInFront cancel(
        "the Add editor", row.isEditor,
        [&](wxDialog* d) {
            EXPECT_TRUE(rstest::SaveDesktopShot(std::string("list_menu_add_") + row.name + ".png"));
            wxWindow* button = d->FindWindow(wxID_CANCEL);
            ASSERT_NE(button, nullptr);
            const wxPoint at = button->GetScreenRect().GetPosition() + button->GetSize() / 2;
            sim_.MouseMove(at);
            ASSERT_TRUE(
                rstest::PumpUntil([&] { return wxGetMousePosition() == at; }, "the pointer is on Cancel"));
            sim_.MouseClick();
            // A click that went astray must not leave the test in the editor's loop.
            const ::testing::AssertionResult ended =
                rstest::PumpUntil([&] { return !d->IsModal(); }, "the Cancel click ends the editor");
            if (!ended) {
                ADD_FAILURE() << ended.message();
                d->EndModal(wxID_CANCEL);
            }
        },
        0);
    sim_.MouseClick(wxMOUSE_BTN_RIGHT);
    ASSERT_TRUE(
        rstest::PumpUntil([&] { return cancel.Answered(); }, "the Add editor comes up and is cancelled"));
    ASSERT_TRUE(rstest::PumpUntilInFront(frame_, "the main window is in front again"));
    EXPECT_FALSE(rstest::PumpUntil([&] { return watch.opened > 1; }, "a second popup", kRepeatWait))
        << "a popup came up after the cancelled Add";
    EXPECT_EQ(watch.opened, 1) << "one right click, one popup";
    EXPECT_TRUE(rstest::PumpUntil([&] { return watch.closed == watch.opened; }, "every popup has closed"));
    EXPECT_TRUE(rstest::InFront(frame_)) << "on top: " << rstest::Describe(rstest::TopmostTopLevel());
    EXPECT_EQ(row.rows(), 1u) << "the cancelled Add added nothing";
    EXPECT_TRUE(rstest::SaveDesktopShot(std::string("list_menu_after_cancel_") + row.name + ".png"));
}

TEST_P(ListMenuUnderManager, DeleteFromThePopupDeletesTheRowClicked) {
    const ListRow& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(PointAtFirstRow());
    // Add, Edit, the separator, Delete: the third Down takes Delete.
    PopupWatch watch({WXK_DOWN, WXK_DOWN, WXK_DOWN, WXK_RETURN});
    sim_.MouseClick(wxMOUSE_BTN_RIGHT);
    ASSERT_TRUE(rstest::PumpUntil([&] { return watch.closed >= 1; }, "the popup opens and Delete is chosen"));
    EXPECT_TRUE(rstest::PumpUntil([&] { return row.rows() == 0; }, "the row is deleted"));
    EXPECT_EQ(list_->GetItemCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Lists, ListMenuUnderManager, ::testing::ValuesIn(kLists),
                         [](const ::testing::TestParamInfo<ListRow>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
