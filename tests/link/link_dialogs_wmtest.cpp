// PC Communication Set under a window manager, in both programs' variants: Enter in a field
// presses OK and stores what was typed, Escape cancels, and no control is cut off at its edges.
#include "link/link_settings.h"
#include "link/rs232.h"
#include "link/ui/link_dialogs.h"
#include "support/fake_prompt.h"
#include "support/layout_check.h"
#include "support/modal_keys.h"
#include "support/screen_shot.h"
#include "support/wait_until.h"
#include "support/window_manager.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <ostream>
#include <string>

namespace {

struct VariantRow {
    LinkVariant variant;
    const char* name;
};

void PrintTo(const VariantRow& row, std::ostream* out) { *out << row.name; }

class LinkSettingsKeys : public ::testing::TestWithParam<VariantRow> {
protected:
    void SetUp() override {
        ASSERT_TRUE(rstest::UnderWindowManager());
        frame_ = new wxFrame(nullptr, wxID_ANY, "Main window", wxDefaultPosition, wxSize(900, 600));
        frame_->Show();
        ASSERT_TRUE(rstest::PumpUntilInFront(frame_, "the main window is in front"));
    }
    void TearDown() override {
        if (frame_) frame_->Destroy();
        rstest::PumpEvents();
    }

    wxFrame* frame_ = nullptr;
    rstest::FakePrompt prompt_;
    rstest::ScopedPrompt scoped_{&prompt_};
};

TEST_P(LinkSettingsKeys, EnterInTheAddressFieldPressesOkAndStoresIt) {
    CRS232 link(GetParam().variant);
    link.linkSettings.linkKind = kLinkTcp;
    link.linkSettings.ipAddress = "10.0.0.1";
    CComSelDlg dialog(frame_, link, wxID_ANY, "communication settings");
    const int rc = rstest::ShowModalDriven(dialog, [&] {
        auto* ip = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(ID_COMSEL_IP));
        ASSERT_NE(ip, nullptr);
        ASSERT_TRUE(rstest::FocusOn(ip));
        ip->SelectAll();
        ASSERT_TRUE(rstest::TypeInto(ip, "127.0.0.9"));
        EXPECT_TRUE(rstest::SaveDesktopShot(std::string("link_settings_keys_") + GetParam().name + ".png"));
        for (const std::string& fault : rstest::LayoutFaults(&dialog)) ADD_FAILURE() << fault;
        EXPECT_TRUE(rstest::PressUntilEnded(dialog, WXK_RETURN));
    });
    EXPECT_EQ(rc, wxID_OK);
    EXPECT_EQ(link.linkSettings.ipAddress, "127.0.0.9");
    EXPECT_TRUE(prompt_.shown.empty());
}

TEST_P(LinkSettingsKeys, EscapeCancels) {
    CRS232 link(GetParam().variant);
    link.linkSettings.linkKind = kLinkTcp;
    link.linkSettings.ipAddress = "10.0.0.1";
    CComSelDlg dialog(frame_, link, wxID_ANY, "communication settings");
    const int rc = rstest::ShowModalDriven(dialog, [&] {
        auto* ip = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(ID_COMSEL_IP));
        ASSERT_NE(ip, nullptr);
        ASSERT_TRUE(rstest::TypeInto(ip, "9"));
        EXPECT_TRUE(rstest::PressUntilEnded(dialog, WXK_ESCAPE));
    });
    EXPECT_EQ(rc, wxID_CANCEL);
    EXPECT_EQ(link.linkSettings.ipAddress, "10.0.0.1");
}

const VariantRow kVariants[] = {{LinkVariant::Ide, "Rungsmith"}, {LinkVariant::ConfigTool, "Tavik52Config"}};
INSTANTIATE_TEST_SUITE_P(BothPrograms, LinkSettingsKeys, ::testing::ValuesIn(kVariants),
                         [](const ::testing::TestParamInfo<VariantRow>& info) { return std::string(info.param.name); });

}  // namespace
