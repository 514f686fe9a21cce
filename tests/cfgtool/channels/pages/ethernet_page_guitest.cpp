// The Ethernet, cross-reference and welcome pages in the tool's main window.
#include "channel_window_fixture.h"

#include "base/text.h"
#include "cfgtool/config_pages.h"
#include "cfgtool/pages/config_tool_pages.h"

#include <wx/frame.h>
#include <wx/image.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/statbmp.h>

namespace {

using chtest::ChannelWindow;

const size_t kEth = ConfigImage::kEthernet;

TEST_F(ChannelWindow, EthernetPageStoresStaticAddressesAndRefusesBadOnes) {
    WidgetsPage* page = ShowPage("ethNethw");
    ASSERT_NE(page, nullptr);
    auto* ip = Find<wxTextCtrl>(10030, page);
    auto* mask = Find<wxTextCtrl>(10033, page);
    auto* gateway = Find<wxTextCtrl>(10034, page);
    auto* dns1 = Find<wxTextCtrl>(10036, page);
    auto* dns2 = Find<wxTextCtrl>(10038, page);
    ASSERT_TRUE(ip && mask && gateway && dns1 && dns2);
    // A new configuration: DHCP on, the name "Tavik52", the addresses disabled.
    EXPECT_EQ(ip->GetValue(), "0.0.0.0");
    EXPECT_FALSE(page->IsEdited());
    page->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_FALSE(ip->IsEnabled());
    SaveWindowShot(frame, "cfgtool_ethernet_dhcp.png");

    wxCheckBox* dhcp = nullptr;
    wxTextCtrl* name = nullptr;
    for (wxWindow* w : page->GetChildren()) {
        if (!dhcp) dhcp = dynamic_cast<wxCheckBox*>(w);
        if (auto* t = dynamic_cast<wxTextCtrl*>(w); t && !name && t->GetId() < 10030) name = t;
    }
    ASSERT_TRUE(dhcp && name);
    EXPECT_EQ(name->GetValue(), "Tavik52");
    Click(dhcp, false);
    page->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_TRUE(ip->IsEnabled());
    Type(name, "  Water pump 3 ");
    Type(ip, "192.168.1.100");
    Type(mask, "255.255.255.0");
    Type(gateway, "192.168.1.1");
    Type(dns1, " 8. 8.8.8 ");
    Type(dns2, "192.168.1.300");
    EXPECT_TRUE(page->IsEdited());
    const std::vector<uint8_t> before = ImageBytes(kEth, 54);
    GetCurrentConfigDoc()->SetModified(false);
    const size_t lines = LogLines().size();
    Apply(page);
    EXPECT_TRUE(page->IsEdited());  // refused: nothing stored, the field named in the log
    EXPECT_EQ(ImageBytes(kEth, 54), before);
    EXPECT_FALSE(GetCurrentConfigDoc()->IsModified());
    EXPECT_EQ(name->GetValue(), "Water pump 3");  // the texts were trimmed
    EXPECT_TRUE(prompt.shown.empty());
    ASSERT_EQ(LogLines().size(), lines + 1);
    EXPECT_TRUE(LogLines().back().Contains("Secondary DNS Server IP \"192.168.1.300\" is not an IP address"))
        << LogLines().back();
    EXPECT_TRUE(LogLines().back().Contains("nothing was stored")) << LogLines().back();

    Type(dns2, "4.4.4.4");
    Apply(page);
    EXPECT_FALSE(page->IsEdited());
    EXPECT_TRUE(GetCurrentConfigDoc()->IsModified());
    const std::vector<uint8_t> want = {0,  0,   192, 168, 1, 100, 192, 168, 1, 1, 255, 255, 255, 0, 8, 8, 8, 8,
                                       4,  4,   4,   4,   'W', 'a', 't', 'e', 'r', ' ', 'p', 'u', 'm', 'p', ' ', '3'};
    EXPECT_EQ(ImageBytes(kEth, want.size()), want);
    EXPECT_EQ(dns1->GetValue(), "8. 8.8.8");
    SaveWindowShot(frame, "cfgtool_ethernet_static.png");

    // Write all and Read all over the link bring the same record back into the page.
    GoOnline();
    Command(kToolWriteAll);
    GetConfigImage().At(kEth)[2] = 0;
    Command(kToolReadAll);
    EXPECT_EQ(ImageBytes(kEth, want.size()), want);
    page->LoadFromDocument();
    EXPECT_EQ(ip->GetValue(), "192.168.1.100");
    EXPECT_EQ(dns1->GetValue(), "8.8.8.8");
    EXPECT_FALSE(dhcp->GetValue());
    EXPECT_FALSE(page->IsEdited());

    // DHCP on writes zeros whatever the texts hold.
    Click(dhcp, true);
    Type(ip, "garbage");
    Apply(page);
    EXPECT_FALSE(page->IsEdited());
    EXPECT_EQ(ImageBytes(kEth, 22), std::vector<uint8_t>({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                          0, 0, 0}));
    page->LoadFromDocument();
    EXPECT_EQ(ip->GetValue(), "0.0.0.0");
}

// The host name is stored as GBK in 32 bytes with its end mark: a Chinese character takes two,
// so the box holds 15 of them and what it shows is applied whole.
TEST_F(ChannelWindow, EthernetHostNameIsHeldToTheBytesOfItsField) {
    WidgetsPage* page = ShowPage("ethNethw");
    ASSERT_NE(page, nullptr);
    wxTextCtrl* name = nullptr;
    for (wxWindow* w : page->GetChildren())
        if (auto* t = dynamic_cast<wxTextCtrl*>(w); t && !name && t->GetId() < 10030) name = t;
    ASSERT_NE(name, nullptr);
    wxString chinese;
    for (int i = 0; i < 20; ++i) chinese += wxUniChar(0x6C34 + i);  // 20 characters from 水
    Type(name, chinese);
    EXPECT_EQ(chinese.Left(15), name->GetValue());
    Apply(page);
    EXPECT_FALSE(page->IsEdited());
    const std::string stored = ToGbk(chinese.Left(15));
    ASSERT_EQ(30u, stored.size());
    const std::vector<uint8_t> field = ImageBytes(kEth + 22, 32);
    EXPECT_EQ(stored, std::string(field.begin(), field.begin() + 30));
    EXPECT_EQ(0, field[30]);
}

TEST_F(ChannelWindow, CrossReferencePagesExplainAndListNothing) {
    for (const char* label : {"MasterCMDCross", "RouterTableCross"}) {
        WidgetsPage* page = ShowPage(label);
        ASSERT_NE(page, nullptr) << label;
        wxListCtrl* list = nullptr;
        for (wxWindow* w : page->GetChildren())
            if (!list) list = dynamic_cast<wxListCtrl*>(w);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->GetItemCount(), 0);
        EXPECT_EQ(list->GetColumnCount(), 0);
        EXPECT_FALSE(page->IsEdited());
        SaveWindowShot(frame, std::string("cfgtool_") + label + ".png");
    }
}

TEST_F(ChannelWindow, WelcomePageShowsItsIconBuiltAtOnce) {
    const PageFactory factory = ConfigToolPages().FindPage(0xFF0100);
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(ConfigPageLabel(0xFF0100), "welcome");
    // A page book of its own, as the welcome page is not among a machine's pages.
    auto* window = new wxFrame(frame, wxID_ANY, "welcome", wxDefaultPosition, wxSize(400, 300));
    auto* book = new wxTreebook(window, wxID_ANY);
    auto* images = new wxImageList(32, 32, true, 1);
    WidgetsPage* page = factory(book, images, 0xFF0100, 0);
    ASSERT_NE(page, nullptr);
    book->AssignImageList(images);
    EXPECT_EQ(images->GetImageCount(), 1);
    ASSERT_EQ(page->GetChildren().size(), 1u);
    auto* bitmap = dynamic_cast<wxStaticBitmap*>(page->GetChildren().front());
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->GetBitmap().GetSize(), wxSize(32, 32));
    // Clear around the round icon, its blue kept; an alpha channel and no mask, as the toolkit
    // leaks a pixbuf of each masked picture it shows.
    EXPECT_EQ(bitmap->GetBitmap().GetMask(), nullptr);
    const wxImage shown = bitmap->GetBitmap().ConvertToImage();
    ASSERT_TRUE(shown.HasAlpha());
    EXPECT_EQ(shown.GetAlpha(0, 0), wxIMAGE_ALPHA_TRANSPARENT);
    EXPECT_EQ(shown.GetAlpha(5, 16), wxIMAGE_ALPHA_OPAQUE);
    EXPECT_EQ(wxColour(shown.GetRed(5, 16), shown.GetGreen(5, 16), shown.GetBlue(5, 16)),
              wxColour(0x3A, 0x6F, 0xC8));
    book->AddPage(page, page->label, true, 0);
    window->Show();
    rstest::PumpEvents();
    EXPECT_FALSE(page->IsEdited());
    SaveWindowShot(window, "cfgtool_welcome.png");
    window->Destroy();
}

}  // namespace
