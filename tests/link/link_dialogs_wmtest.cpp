// The link dialogs under a window manager, driven from the keyboard, in both programs' variants:
// Enter in a field presses OK and stores what was typed, Escape cancels, and PC Communication Set
// shows every control of each panel whole, in a frame without a resize handle along its bottom.
#include "link/link_settings.h"
#include "link/rs232.h"
#include "link/ui/link_dialogs.h"
#include "support/fake_prompt.h"
#include "support/layout_check.h"
#include "support/modal_keys.h"
#include "support/wait_until.h"
#include "support/window_manager.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <functional>
#include <ostream>
#include <string>

namespace {

struct VariantRow {
    LinkVariant variant;
    const char* name;
};

// GoogleTest finds this overload by the argument's type and prints the name instead of the
// struct's raw bytes.
void PrintTo(const VariantRow& row, std::ostream* out) { *out << row.name; }

class LinkDialogKeys : public rstest::MainWindowInFront<::testing::TestWithParam<VariantRow>> {
protected:
    void SetUp() override {
        MainWindowInFront::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be
        // checked here before going on.
        if (HasFatalFailure()) return;
        // A known starting state: the tests that cancel expect this address to be unchanged
        // afterwards.
        link_.linkSettings.linkKind = kLinkTcp;
        link_.linkSettings.ipAddress = "10.0.0.1";
    }

    // Gives null when the id is absent or belongs to another kind of control.
    wxTextCtrl* Field(wxDialog& dialog, int id) { return dynamic_cast<wxTextCtrl*>(dialog.FindWindow(id)); }

    CRS232 link_{GetParam().variant};
    rstest::FakePrompt prompt_;
    // Declared after prompt_ because it holds its address: members are destroyed in reverse order,
    // so the prompt outlives it.
    rstest::ScopedPrompt scoped_{&prompt_};
};

TEST_P(LinkDialogKeys, EnterInTheAddressFieldPressesOkAndStoresIt) {
    CComSelDlg dialog(frame_, link_, wxID_ANY, "communication settings");
    // The lambda acts while the dialog is modal, and the call returns the dialog's result. Stored
    // settings are therefore checked only after it.
    const int rc = rstest::ShowModalDriven(dialog, [&] {
        EXPECT_TRUE(rstest::TypeInto(Field(dialog, ID_COMSEL_IP), "127.0.0.9"));
        EXPECT_TRUE(rstest::PressUntilEnded(dialog, WXK_RETURN));
    });
    EXPECT_EQ(rc, wxID_OK);
    EXPECT_EQ(link_.linkSettings.ipAddress, "127.0.0.9");
    EXPECT_TRUE(prompt_.shown.empty());
}

TEST_P(LinkDialogKeys, EnterOnARefusedPortKeepsTheDialogOpenOnTheField) {
    CComSelDlg dialog(frame_, link_, wxID_ANY, "communication settings");
    const int rc = rstest::ShowModalDriven(dialog, [&] {
        // 70000 is above 65535, the highest TCP port, so OK has to refuse it.
        EXPECT_TRUE(rstest::TypeInto(Field(dialog, ID_COMSEL_TCP_PORT), "70000"));
        // A single key press, since here the dialog is expected to stay open.
        ASSERT_TRUE(rstest::PressKey(WXK_RETURN));
        // Either outcome ends the wait, so a dialog that closes by mistake fails the checks below
        // without waiting for the time limit.
        ASSERT_TRUE(rstest::PumpUntil([&] { return !prompt_.shown.empty() || !dialog.IsModal(); },
                                      "the refusal is told"));
        // Lets events still queued behind the prompt run, so a delayed close or a second prompt
        // would show in the next two checks.
        rstest::PumpEvents();
        EXPECT_TRUE(dialog.IsModal());
        EXPECT_EQ(prompt_.shown.size(), 1u);
        // The dialog is still modal, and ShowModalDriven can return only once it has ended.
        EXPECT_TRUE(rstest::PressUntilEnded(dialog, WXK_ESCAPE));
    });
    EXPECT_EQ(rc, wxID_CANCEL);
    EXPECT_EQ(link_.linkSettings.ipAddress, "10.0.0.1");
}

TEST_P(LinkDialogKeys, EscapeCancels) {
    CComSelDlg dialog(frame_, link_, wxID_ANY, "communication settings");
    const int rc = rstest::ShowModalDriven(dialog, [&] {
        EXPECT_TRUE(rstest::TypeInto(Field(dialog, ID_COMSEL_IP), "127.0.0.9"));
        EXPECT_TRUE(rstest::PressUntilEnded(dialog, WXK_ESCAPE));
    });
    EXPECT_EQ(rc, wxID_CANCEL);
    EXPECT_EQ(link_.linkSettings.ipAddress, "10.0.0.1");
}

TEST_P(LinkDialogKeys, EnterOnADownloadObjectPressesOk) {
    CDownLoadObjSelDlg dialog(frame_, wxID_ANY, "download", false);
    bool program = false;
    const int rc = rstest::ShowModalDriven(dialog, [&] {
        wxCheckBox* box = nullptr;
        // Takes the first enabled check box found one level below the dialog's direct children.
        for (wxWindow* w : dialog.GetChildren())
            for (wxWindow* c : w->GetChildren())
                if (auto* check = dynamic_cast<wxCheckBox*>(c); check && check->IsEnabled() && !box) box = check;
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(rstest::FocusOn(box));
        // Noted after the focus moved and before Enter, so a difference afterwards can come only
        // from the key.
        program = dialog.IsProgramChecked();
        EXPECT_TRUE(rstest::PressUntilEnded(dialog, WXK_RETURN));
    });
    EXPECT_EQ(rc, wxID_OK);
    EXPECT_EQ(dialog.IsProgramChecked(), program);  // Enter pressed OK, it ticked nothing
}

// Each panel as the window manager shows it: every control inside the dialog's client area and
// uncovered, and no resize handle (a strip along the bottom edge that reads as a control cut off).
TEST_P(LinkDialogKeys, EveryPanelShowsWholeWithoutAResizeHandle) {
    const char* kPanels[] = {"serial", "tcp", "usb"};
    // The index serves both the names and the ids, so the radio buttons' ids must be consecutive
    // and in the order of kPanels. Each round builds a new dialog, so no panel inherits the state
    // of the one before.
    for (int panel = 0; panel < 3; ++panel) {
        SCOPED_TRACE(kPanels[panel]);
        CComSelDlg dialog(frame_, link_, wxID_ANY, "communication settings");
        // Its radio button chosen, as a click does.
        auto* radio = dynamic_cast<wxRadioButton*>(dialog.FindWindow(ID_COMSEL_SERIAL + panel));
        ASSERT_NE(radio, nullptr);
        // SetValue changes the button without sending an event, so the dialog's handler would not
        // hear of it. The event is built and processed by hand, which finishes before the dialog
        // is shown.
        radio->SetValue(true);
        wxCommandEvent chosen(wxEVT_RADIOBUTTON, radio->GetId());
        chosen.SetEventObject(radio);
        chosen.SetInt(1);
        radio->GetEventHandler()->ProcessEvent(chosen);
        rstest::ShowModalDriven(dialog, [&] {
            // The window manager adds its frame some time after the window is shown. A negative
            // extent means it has not been reported yet, and the frame check below would be
            // meaningless.
            EXPECT_TRUE(rstest::PumpUntil([&] { return rstest::FrameExtentsOf(&dialog).bottom >= 0; },
                                          "the window manager frames the dialog"));
            EXPECT_TRUE(rstest::SaveDesktopShot(std::string("link_settings_") + GetParam().name + "_" +
                                                kPanels[panel] + "_window_manager.png"));
            const wxSize client = dialog.GetClientSize();
            // The sizer's minimum is the room its controls need. A client area smaller than that
            // in either direction would cut some of them off.
            const wxSize needed = dialog.GetSizer()->GetMinSize();
            EXPECT_GE(client.x, needed.x);
            EXPECT_GE(client.y, needed.y);
            for (const std::string& fault : rstest::LayoutFaults(&dialog)) ADD_FAILURE() << fault;
            const rstest::FrameExtents frame = rstest::FrameExtentsOf(&dialog);
            // A plain frame is as thick below as at the side, while a resize handle would make the
            // bottom thicker.
            EXPECT_EQ(frame.bottom, frame.left) << "a resize handle along the bottom edge";
            EXPECT_TRUE(rstest::PressUntilEnded(dialog, WXK_ESCAPE));
        });
    }
}

// The dialog comes up centred over its main window wherever that lies: just moved by the window
// manager to the screen's corner (before the toolkit has heard of it), or maximised.
TEST_P(LinkDialogKeys, ComesUpCentredOverItsMainWindow) {
    struct Placing {
        const char* name;
        std::function<::testing::AssertionResult()> place;
    };
    // Maximised comes last because nothing restores the main window between the rounds.
    const Placing kPlacings[] = {
        {"moved", [&] { return rstest::MoveByWindowManager(frame_, wxPoint(20, 20)); }},
        {"maximised",
         [&] {
             frame_->Maximize();
             // Maximising is carried out by the window manager later, so the dialog must not be
             // opened until the new width is seen on screen.
             return rstest::PumpUntil([&] { return rstest::ScreenRectOf(frame_).width > 1200; },
                                      "the main window fills the screen");
         }},
    };
    for (const Placing& placing : kPlacings) {
        SCOPED_TRACE(placing.name);
        ASSERT_TRUE(placing.place());
        CComSelDlg dialog(frame_, link_, wxID_ANY, "communication settings");
        rstest::ShowModalDriven(dialog, [&] {
            EXPECT_TRUE(rstest::PumpUntilInFront(&dialog, "the dialog is in front"));
            // Polled because the final position, too, arrives through the window manager and may
            // lag behind the dialog coming to the front.
            EXPECT_TRUE(rstest::PumpUntilCentredOver(&dialog, frame_));
            // Variant and placing are both in the file name, so no run overwrites another's
            // picture.
            EXPECT_TRUE(rstest::SaveDesktopShot(std::string("link_settings_centred_") + GetParam().name + "_" +
                                                placing.name + ".png"));
            EXPECT_TRUE(rstest::PressUntilEnded(dialog, WXK_ESCAPE));
        });
    }
}

// The names also become test name suffixes, where GoogleTest accepts only letters, digits and
// underscores, and they must differ from each other.
const VariantRow kVariants[] = {{LinkVariant::Ide, "Rungsmith"}, {LinkVariant::ConfigTool, "Tavik52Config"}};
INSTANTIATE_TEST_SUITE_P(BothPrograms, LinkDialogKeys, ::testing::ValuesIn(kVariants),
                         [](const ::testing::TestParamInfo<VariantRow>& info) { return std::string(info.param.name); });

}  // namespace
