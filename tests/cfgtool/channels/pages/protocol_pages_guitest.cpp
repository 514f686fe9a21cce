// Every protocol page of every channel page of the shipped Tavik52, shown once with a picture;
// a channel page never lists a protocol twice and its pages carry their registered codes.
#include "channel_window_fixture.h"

#include "cfgtool/channels/protocol_registry.h"
#include "cfgtool/channels/ui/protocol_page.h"
#include "cfgtool/channels/ui/tcp_channel_page.h"
#include "cfgtool/channels/ui/uart_channel_page.h"
#include "cfgtool/protocol_codes.h"

#include <wx/choicebk.h>

#include <set>

namespace {

using chtest::ChannelWindow;

// A protocol page that no shipped machine offers on a channel of its kind is one no user can see.
TEST(ShippedMachines, OfferEveryProtocolPageOnAChannelOfItsKind) {
    rstest::ScopedSettingsHome home;
    rstest::FakePrompt prompt;
    rstest::ScopedPrompt scoped(&prompt);
    const MachineInfo kept = GetMachineInfo();
    LoadMachineList();
    ASSERT_FALSE(GetMachineList().names.empty());
    std::set<wxString> onUart, onTcp;
    for (const wxString& machine : GetMachineList().names) {
        ASSERT_EQ(LoadMachineDescription(machine), kMachineLoaded) << machine;
        const MachineInfo& m = GetMachineInfo();
        for (int n = 0; n < m.uartCount; ++n) onUart.insert(m.uart[n].protocols.begin(), m.uart[n].protocols.end());
        for (int n = 0; n < m.tcpCount; ++n) onTcp.insert(m.tcp[n].protocols.begin(), m.tcp[n].protocols.end());
    }
    GetMachineInfo() = kept;
    const struct {
        ProtocolPageTable pages;
        const std::set<wxString>& offered;
    } kinds[] = {{UartProtocolPages(), onUart}, {TcpProtocolPages(), onTcp}};
    size_t pages = 0;
    for (const auto& kind : kinds)
        for (size_t i = 0; i < kind.pages.count; ++i, ++pages)
            EXPECT_TRUE(kind.offered.count(kind.pages.rows[i].name)) << kind.pages.rows[i].name << " is offered nowhere";
    // Every protocol of the table but the USB slave, which has no page.
    size_t protocols = 0;
    ProtocolCodeTable(&protocols);
    EXPECT_EQ(pages, protocols - 1);
    EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(ChannelWindow, EveryProtocolPageOfEveryChannelOpens) {
    const MachineInfo& m = GetMachineInfo();
    std::vector<std::pair<wxString, std::vector<wxString>>> channels;
    for (int n = 0; n < m.uartCount; ++n) channels.push_back({m.uart[n].name, m.uart[n].protocols});
    for (int n = 0; n < m.tcpCount; ++n) channels.push_back({m.tcp[n].name, m.tcp[n].protocols});
    ASSERT_EQ(channels.size(), 10u);
    for (const auto& [name, protocols] : channels) {
        WidgetsPage* page = ShowPage(name);
        ASSERT_NE(page, nullptr) << name;
        wxChoicebook* book = nullptr;
        if (auto* uart = dynamic_cast<chnuart*>(page)) book = uart->Book();
        if (auto* tcp = dynamic_cast<chntcp*>(page)) book = tcp->Book();
        ASSERT_NE(book, nullptr) << name;
        ASSERT_EQ(book->GetPageCount(), protocols.size()) << name;
        for (size_t i = 0; i < book->GetPageCount(); ++i) {
            auto* protocol = dynamic_cast<ProtocolPage*>(book->GetPage(i));
            ASSERT_NE(protocol, nullptr);
            EXPECT_EQ(protocol->protocolCode, ProtocolCodeFromName(protocols[i])) << name << " " << protocols[i];
            EXPECT_EQ(book->GetPageText(i), ProtocolDescriptionFromName(protocols[i]));
            EXPECT_NE(protocol->FindWindow(kToolApply), nullptr) << protocols[i];
            book->ChangeSelection(i);
            page->Layout();
            rstest::PumpEvents(4);
            SaveWindowShot(frame, wxString::Format("cfgtool_page_%s_%s.png", name, protocols[i]).ToStdString());
        }
        book->ChangeSelection(0);
        EXPECT_FALSE(page->IsEdited()) << name;
    }
}

}  // namespace
