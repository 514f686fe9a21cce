// A channel page's protocol book: pages in the order of the channel's list, the stored code
// shown with its option bit ignored, and the protocol pages' control events reaching the channel
// page through the book.
#include "cfgtool/channels/ui/protocol_page.h"
#include "support/layout_check.h"
#include "support/screen_shot.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/choicebk.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

class ProbeProtocolPage : public ProtocolPage {
public:
    ProbeProtocolPage(wxWindow* parent, uint8_t code, int channel) : ProtocolPage(parent, code) { Complete(channel); }
    void CreateContent() override {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(new wxStaticText(this, wxID_ANY, wxString::Format("protocol 0x%02X", protocolCode)), 0, wxALL, 5);
        sizer->Add(new wxButton(this, 5102, "&Apply"), 0, wxALL, 5);
        SetSizer(sizer);
    }
};
ProtocolPage* CreateProbe(wxWindow* parent, uint8_t code, int channel) {
    return new ProbeProtocolPage(parent, code, channel);
}
const ProtocolPageRow kProbes[] = {{"mbs", CreateProbe}, {"mbsr", CreateProbe}, {"mbm", CreateProbe}};

// A protocol page wider than the book's 500 pixels of old.
class WideProbePage : public ProbeProtocolPage {
public:
    WideProbePage(wxWindow* parent, uint8_t code, int channel) : ProbeProtocolPage(parent, code, channel) {
        GetSizer()->Add(720, 1);
    }
};
ProtocolPage* CreateWideProbe(wxWindow* parent, uint8_t code, int channel) {
    return new WideProbePage(parent, code, channel);
}
const ProtocolPageRow kNarrowAndWide[] = {{"mbs", CreateProbe}, {"mbm", CreateWideProbe}};

// A protocol page taller than the probe: a list that takes the room left above Apply, as the
// master's command list does.
class TallProbePage : public ProbeProtocolPage {
public:
    TallProbePage(wxWindow* parent, uint8_t code, int channel) : ProbeProtocolPage(parent, code, channel) {
        auto* list = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxSize(300, 200));
        GetSizer()->Insert(1, list, 1, wxALL | wxEXPAND, 5);
    }
};
ProtocolPage* CreateTallProbe(wxWindow* parent, uint8_t code, int channel) {
    return new TallProbePage(parent, code, channel);
}
const ProtocolPageRow kShortAndTall[] = {{"mbs", CreateProbe}, {"mbm", CreateTallProbe}};

// The probe pages of a channel's list.
std::vector<const ProtocolPageRow*> ProbeRows(const std::vector<wxString>& allowed) {
    return ProtocolPagesFor({ProtocolPageTable{kProbes, 3}}, allowed);
}

TEST(ProtocolBook, ListOrderStoredCodeAndEventsToTheChannelPage) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "channel", wxDefaultPosition, wxSize(560, 260));
    auto* channelPage = new wxPanel(frame);
    int applies = 0;
    channelPage->Bind(wxEVT_BUTTON, [&](wxCommandEvent& e) {
        if (e.GetId() == 5102) ++applies;
    });
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(channelPage, wxID_ANY, "channel settings"), 0, wxALL, 5);
    wxChoicebook* book =
        BuildProtocolBook(channelPage, sizer, ProbeRows({"mbm", "mbs_usb", "nothing", "mbsr", "mbs"}), 3);
    channelPage->SetSizer(sizer);
    frame->Show();
    rstest::PumpEvents();

    ASSERT_EQ(book->GetPageCount(), 3u);
    const char* texts[] = {"Uart Modbus Master", "Uart Modbus Slave Router", "Uart Modbus Slave"};
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(book->GetPageText(i), texts[i]);
    EXPECT_EQ(book->GetSelection(), 0);
    auto* page = dynamic_cast<ProtocolPage*>(book->GetPage(1));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->channelIndex, 3);
    EXPECT_EQ(page->channelPage, channelPage);
    EXPECT_EQ(page->GetName(), "panel");

    const struct {
        uint8_t stored;
        uint8_t shown;
    } loads[] = {{0x05, 0x04}, {0x03, 0x02}, {0x0E, 0x02}, {0x80, 0x80}};
    for (const auto& l : loads) {
        ShowStoredProtocol(book, l.stored);
        EXPECT_EQ(ShownProtocolCode(book), l.shown) << int(l.stored);
    }
    EXPECT_EQ(FindProtocolPage(book, 0x04), page);
    EXPECT_EQ(FindProtocolPage(book, 0x10), nullptr);

    // A button of a protocol page reaches the channel page's handlers.
    auto* apply = dynamic_cast<wxButton*>(page->FindWindow(5102));
    ASSERT_NE(apply, nullptr);
    wxCommandEvent click(wxEVT_BUTTON, 5102);
    click.SetEventObject(apply);
    apply->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(applies, 1);

    ShowStoredProtocol(book, 0x04);
    rstest::PumpEvents();
    ASSERT_TRUE(SaveWindowShot(frame, "protocol_book.png"));
    frame->Destroy();
    rstest::PumpEvents();
}

// The channel page at the least width its content asks for, as a page that scrolls over its
// content is laid out: every protocol, the widest too, gets the width its controls need.
TEST(ProtocolBook, IsAsWideAsItsWidestPage) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "channel");
    auto* channelPage = new wxPanel(frame);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(channelPage, wxID_ANY, "channel settings"), 0, wxALL, 5);
    wxChoicebook* book =
        BuildProtocolBook(channelPage, sizer, ProtocolPagesFor({ProtocolPageTable{kNarrowAndWide, 2}}, {"mbs", "mbm"}), 0);
    channelPage->SetSizer(sizer);
    frame->SetClientSize(sizer->GetMinSize());
    frame->Show();
    rstest::PumpEvents();
    ASSERT_EQ(book->GetPageCount(), 2u);
    for (size_t k = 0; k < book->GetPageCount(); ++k) {
        book->SetSelection(k);
        rstest::PumpEvents();
        const wxWindow* page = book->GetPage(k);
        EXPECT_GE(page->GetSize().x, page->GetBestSize().x)
            << book->GetPageText(k) << ": the protocol has " << page->GetSize().x << " px of the "
            << page->GetBestSize().x << " its controls need";
    }
    frame->Destroy();
    rstest::PumpEvents();
}

// A channel page that scrolls, in a window with room for a short protocol and not for a tall one,
// switched to the tall one: none of its controls is laid out below its least height on the way,
// not even for a moment (a button so laid out is drawn at a negative height), and the page then
// scrolls over all of it.
TEST(ProtocolBook, ATallerProtocolIsNeverLaidOutBelowItsControlsHeights) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "channel");
    auto* channelPage = new wxScrolled<wxPanel>(frame);
    channelPage->SetScrollRate(10, 10);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(channelPage, wxID_ANY, "channel settings"), 0, wxALL, 5);
    wxChoicebook* book = BuildProtocolBook(
        channelPage, sizer, ProtocolPagesFor({ProtocolPageTable{kShortAndTall, 2}}, {"mbs", "mbm"}), 0);
    channelPage->SetSizer(sizer);
    ASSERT_EQ(book->GetPageCount(), 2u);
    ASSERT_EQ(book->GetSelection(), 0);
    const wxSize shortNeeds = sizer->GetMinSize();
    frame->SetClientSize(shortNeeds + wxSize(40, 40));
    frame->Show();
    rstest::PumpEvents();
    const int tallNeeds = book->GetPage(1)->GetBestSize().y;
    ASSERT_LT(channelPage->GetClientSize().y, tallNeeds) << "the window has room for the tall protocol";

    rstest::LeastHeightWatch watch(channelPage);
    book->SetSelection(1);
    for (const std::string& fault : watch.Take())
        ADD_FAILURE() << "as the tall protocol is chosen: " << fault;
    rstest::PumpEvents();
    for (const std::string& fault : watch.Take()) ADD_FAILURE() << "once the choice has settled: " << fault;
    EXPECT_GE(channelPage->GetVirtualSize().y, sizer->GetMinSize().y)
        << "the page scrolls over the tall protocol";
    frame->Destroy();
    rstest::PumpEvents();
}

}  // namespace
