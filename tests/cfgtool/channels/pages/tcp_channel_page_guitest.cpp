// The TCP channel pages in the tool's main window: every protocol page of the shipped Tavik52,
// Apply checked against the record bytes, Write all and Read all against the simulated RTU, the
// remote-host dialogs, the upload event boxes, and the router-table rule on a machine whose two
// TCP channels share one table.
#include "channel_window_fixture.h"

#include "base/byte_order.h"
#include "base/text.h"
#include "cfgtool/channels/tcp_channel_settings.h"
#include "cfgtool/channels/ui/ip_choice.h"
#include "cfgtool/channels/ui/ip_group_list.h"
#include "cfgtool/channels/ui/protocol_page.h"
#include "cfgtool/channels/ui/tcp_channel_page.h"

#include <wx/choicebk.h>
#include <wx/ffile.h>
#include <wx/filename.h>

#include <functional>

namespace {

using chtest::ChannelWindow;

size_t TcpRecord(int n) { return ConfigImage::kTcpChannels + 10 * static_cast<size_t>(n); }
size_t Group(int g) { return ConfigImage::kAddressGroups + 34 * static_cast<size_t>(g); }

class EnterText : public wxExpectModalBase<MyTextEntryDialog, EnterText> {
public:
    EnterText(const wxString& text, int answer = wxID_OK) : text_(text), answer_(answer) {}

protected:
    int OnInvoked(MyTextEntryDialog* dialog) const override {
        dialog->SetValue(text_);
        return answer_;
    }

private:
    wxString text_;
    int answer_;
};

class TcpPages : public ChannelWindow {
protected:
    chntcp* ShowChannel(const wxString& name) { return ShowChannelPage<chntcp>(name); }
    ProtocolPage* Choose(chntcp* page, uint8_t code) { return ChooseProtocol(page->Book(), code); }
    std::vector<uint8_t> Record(int n) { return ImageBytes(TcpRecord(n), 10); }
};

TEST_F(TcpPages, ModbusMasterIsStoredWrittenAndReadBack) {
    chntcp* page = ShowChannel("TCP1");
    ASSERT_NE(page, nullptr);
    wxChoicebook* book = page->Book();
    ASSERT_EQ(book->GetPageCount(), 4u);
    EXPECT_EQ(book->GetPageText(0), "Modbus Tcp Slave");
    EXPECT_EQ(book->GetPageText(3), "TCP To Uart Server");
    // A fresh Modbus TCP slave page: "Ignore uid" and "Ignore" checked, their fields disabled.
    page->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_FALSE(Find<wxSpinCtrl>(10053, page)->IsEnabled());
    EXPECT_FALSE(Find<wxTextCtrl>(10054, page)->IsEnabled());
    EXPECT_FALSE(page->IsEdited());
    SaveWindowShot(frame, "cfgtool_tcp_slave.png");

    ProtocolPage* master = Choose(page, kProtoMbmTcp);
    ASSERT_EQ(master->protocolCode, kProtoMbmTcp);
    EXPECT_TRUE(page->IsEdited());
    Type(Find<wxTextCtrl>(10020, master), " 10.0.0.7 ");
    Type(Find<wxTextCtrl>(10014, master), "1502");
    Spin(Find<wxSpinCtrl>(10165, master), 25);
    Spin(Find<wxSpinCtrl>(10166, master), 200);
    Spin(Find<wxSpinCtrl>(10025, master), 40);
    Apply(master);
    EXPECT_FALSE(page->IsEdited());
    EXPECT_EQ(Record(0), (std::vector<uint8_t>{0x82, 40, 200, 25, 0xDE, 0x05, 10, 0, 0, 7}));
    EXPECT_EQ(Find<wxTextCtrl>(10020, master)->GetValue(), "10.0.0.7");
    // The channel's command group (3) holds its id byte and no command.
    std::vector<uint8_t> raw;
    ASSERT_TRUE(ReadCmdGroup(GetConfigImage(), 3, &raw));
    ASSERT_GE(raw.size(), 4u);
    EXPECT_EQ(raw[0], 16);
    EXPECT_EQ(raw[1], 0);
    SaveWindowShot(frame, "cfgtool_tcp_master.png");

    GoOnline();
    Command(kToolWriteAll);
    const std::vector<uint8_t> written = Record(0);
    std::fill(GetConfigImage().At(TcpRecord(0)), GetConfigImage().At(TcpRecord(0)) + 10, 0);
    Command(kToolReadAll);
    EXPECT_EQ(Record(0), written);
    // The page shows the stored protocol again, whatever the book showed before.
    book->ChangeSelection(0);
    Spin(Find<wxSpinCtrl>(10165, master), 3);
    page->LoadFromDocument();
    EXPECT_EQ(ShownProtocolCode(book), kProtoMbmTcp);
    EXPECT_EQ(Find<wxSpinCtrl>(10165, master)->GetValue(), 25);
    EXPECT_EQ(Find<wxTextCtrl>(10014, master)->GetValue(), "1502");

    // Bad ports are refused with a line naming the field; the page stays edited.
    for (const char* port : {"0", "65535", "abc"}) {
        Type(Find<wxTextCtrl>(10014, master), port);
        const size_t lines = LogLines().size();
        Apply(master);
        EXPECT_TRUE(page->IsEdited()) << port;
        EXPECT_EQ(Record(0), written) << port;
        ASSERT_EQ(LogLines().size(), lines + 1) << port;
        EXPECT_TRUE(LogLines().back().Contains(
            wxString::Format("TCP1: port \"%s\" is refused: give a number from 1 to 65534;", port)))
            << LogLines().back();
    }
    Type(Find<wxTextCtrl>(10014, master), "502");
    Type(Find<wxTextCtrl>(10020, master), "host.example.com");
    Apply(master);
    EXPECT_TRUE(page->IsEdited());
    EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(TcpPages, MasterAddressThatIsNoIpv4IsRefusedWithALogLine) {
    // TCP2 has an IP/DNS group, so the master page's field is labelled "IP or dns name".
    chntcp* page = ShowChannel("TCP2");
    ASSERT_NE(page, nullptr);
    ProtocolPage* master = Choose(page, kProtoMbmTcp);
    ASSERT_EQ(master->protocolCode, kProtoMbmTcp);
    EXPECT_NE(wxWindow::FindWindowByLabel("IP or dns name", master), nullptr);
    Type(Find<wxTextCtrl>(10020, master), "10.0.0.7");
    Apply(master);
    ASSERT_FALSE(page->IsEdited());
    const std::vector<uint8_t> stored = Record(1);

    for (const char* text : {"plc.plant.example", "10.0.0", "10.0.0.256", ""}) {
        const size_t lines = LogLines().size();
        Type(Find<wxTextCtrl>(10020, master), text);
        Apply(master);
        EXPECT_TRUE(page->IsEdited()) << text;
        EXPECT_EQ(Record(1), stored) << text;
        ASSERT_EQ(LogLines().size(), lines + 1) << text;
        // What was refused and why come first: the log window shows the line's start.
        EXPECT_TRUE(LogLines().back().Contains(wxString::Format("TCP2: \"%s\" is not an IPv4 address;", text)))
            << LogLines().back();
        EXPECT_TRUE(LogLines().back().Contains("keeps no host name")) << LogLines().back();
        if (wxString(text) == "plc.plant.example") SaveWindowShot(frame, "cfgtool_tcp_master_host_name_refused.png");
    }
    EXPECT_TRUE(prompt.shown.empty());
    // A bad port is still refused before the address is looked at: the line names the port.
    const size_t lines = LogLines().size();
    Type(Find<wxTextCtrl>(10014, master), "0");
    Apply(master);
    ASSERT_EQ(LogLines().size(), lines + 1);
    EXPECT_TRUE(LogLines().back().Contains("TCP2: port \"0\" is refused")) << LogLines().back();
    Type(Find<wxTextCtrl>(10014, master), "502");
    Type(Find<wxTextCtrl>(10020, master), " 10.0.0.8 ");
    Apply(master);
    EXPECT_FALSE(page->IsEdited());
    EXPECT_EQ(ImageBytes(TcpRecord(1) + 6, 4), (std::vector<uint8_t>{10, 0, 0, 8}));
    EXPECT_EQ(LogLines().size(), lines + 1);
}

TEST_F(TcpPages, EachRefusalNamesItsFieldInTheLogAndStoresNothing) {
    const struct {
        const char* channel;
        uint8_t code;
        std::function<void(TcpPageControls&)> edit;
        const char* said;
    } cases[] = {
        {"TCP1", kProtoMbsTcp, [](TcpPageControls& c) { Type(c.port, "65535"); },
         "TCP1: port \"65535\" is refused: give a number from 1 to 65534; nothing was stored."},
        {"TCP1", kProtoTcp2UartServer, [](TcpPageControls& c) { Type(c.port, " 9x"); },
         "TCP1: port \" 9x\" is refused"},
        {"TCP1", kProtoMbsTcp,
         [](TcpPageControls& c) {
             Click(c.ignoreIp, false);
             Type(c.ip, "10.0.0.300");
         },
         "TCP1: IP Address \"10.0.0.300\" is not an IP address (four numbers 0 to 255 separated by dots); nothing "
         "was stored."},
        {"TCP3", kProtoTcpUpx1, [](TcpPageControls&) {},
         "TCP3: nothing is chosen in \"IP or dns name\"; nothing was stored."},
        {"TCP5", kProtoMbsTcpClf2500, [](TcpPageControls&) {},
         "TCP5: nothing is chosen in \"Port Connected CLF2500 (usart)\"; nothing was stored."},
    };
    for (const auto& c : cases) {
        chntcp* page = ShowChannel(c.channel);
        ASSERT_NE(page, nullptr) << c.said;
        ProtocolPage* shown = Choose(page, c.code);
        ASSERT_EQ(shown->protocolCode, c.code) << c.said;
        c.edit(page->Slots(c.code));
        const ConfigImage before = GetConfigImage();
        const size_t lines = LogLines().size();
        Apply(shown);
        EXPECT_TRUE(page->IsEdited()) << c.said;
        EXPECT_TRUE(GetConfigImage() == before) << c.said;
        ASSERT_EQ(LogLines().size(), lines + 1) << c.said;
        EXPECT_TRUE(LogLines().back().Contains(c.said)) << LogLines().back();
        if (c.code == kProtoTcpUpx1) SaveWindowShot(frame, "cfgtool_tcp_remote_host_refused.png");
        // Back to what is stored, so that the page may be left.
        page->LoadFromDocument();
        Apply(static_cast<ProtocolPage*>(page->Book()->GetCurrentPage()));
        ASSERT_FALSE(page->IsEdited()) << c.said;
    }
    EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(TcpPages, SlaveStoresIgnoredFieldsAsZeroAndOtherProtocolsEmptyTheCommandGroup) {
    chntcp* page = ShowChannel("TCP1");
    ASSERT_NE(page, nullptr);
    ProtocolPage* slave = static_cast<ProtocolPage*>(page->Book()->GetCurrentPage());
    Spin(Find<wxSpinCtrl>(10053, slave), 99);
    Type(Find<wxTextCtrl>(10054, slave), "1.2.3.4");
    Type(Find<wxTextCtrl>(10056, slave), " 502 ");
    Apply(slave);
    EXPECT_EQ(Record(0), (std::vector<uint8_t>{0x06, 0, 3, 0, 0xF6, 0x01, 0, 0, 0, 0}));
    Click(Find<wxCheckBox>(10052, slave), false);
    Click(Find<wxCheckBox>(10055, slave), false);
    Apply(slave);
    EXPECT_EQ(Record(0), (std::vector<uint8_t>{0x06, 99, 0, 0, 0xF6, 0x01, 1, 2, 3, 4}));

    ProtocolPage* server = Choose(page, kProtoTcp2UartServer);
    auto* uart = Find<wxChoice>(10078, server);
    ASSERT_NE(uart, nullptr);
    // UART channels that allow Uart2Tcp: COM1 and COM4.
    ASSERT_EQ(uart->GetCount(), 2u);
    EXPECT_EQ(uart->GetString(1), "COM4");
    EXPECT_EQ(uart->GetSelection(), wxNOT_FOUND);
    Apply(server);
    EXPECT_EQ(Record(0)[1], 15);  // no UART chosen
    Pick(uart, 1);
    Apply(server);
    EXPECT_EQ(Record(0), (std::vector<uint8_t>{0x12, 3, 1, 0, 0x0F, 0x27, 0, 0, 0, 0}));
    page->LoadFromDocument();
    EXPECT_EQ(uart->GetStringSelection(), "COM4");
    SaveWindowShot(frame, "cfgtool_tcp_server.png");
}

TEST_F(TcpPages, RemoteHostDialogsAndUploadEvents) {
    chntcp* page = ShowChannel("TCP3");
    ASSERT_NE(page, nullptr);
    ProtocolPage* upload = Choose(page, kProtoTcpUpx1);
    auto* host = Find<myIPChoice>(10019, upload);
    ASSERT_NE(host, nullptr);
    ASSERT_EQ(host->GetCount(), 3u);  // the channel has an IP/DNS group
    EXPECT_EQ(host->GetSelection(), 0);
    // "<None>" is refused.
    Apply(upload);
    EXPECT_TRUE(page->IsEdited());

    // The DNS dialog asks again until the name is a host name, after the page's words for each
    // text refused; a line break in a name is refused as a blank is.
    const size_t lines = LogLines().size();
    wxTEST_DIALOG(Pick(host, kHostDnsName), EnterText("bad name"), EnterText("12.34"),
                  EnterText("dc.plant\nexample.com"), EnterText(" dc.plant.example "));
    EXPECT_EQ(host->GetString(kHostDnsName), "dc.plant.example");
    const std::vector<wxString> said = LogLines();
    ASSERT_EQ(said.size(), lines + 3);
    const char* const refused[] = {"bad name", "12.34", "dc.plant\nexample.com"};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(said[lines + i].Contains(wxString::Format("IP or dns name \"%s\" is refused", refused[i])))
            << said[lines + i];
    // The system-event boxes carry the machine's names; unnamed slots and missing data logs are disabled.
    std::vector<wxCheckBox*> boxes;
    for (wxWindow* w : upload->GetChildren())
        for (wxWindow* inner : w->GetChildren())
            if (auto* c = dynamic_cast<wxCheckBox*>(inner)) boxes.push_back(c);
    ASSERT_EQ(boxes.size(), 24u);
    EXPECT_EQ(boxes[0]->GetLabel(), "Power on");
    EXPECT_EQ(boxes[3]->GetLabel(), "SD card full");
    EXPECT_EQ(boxes[4]->GetLabel(), "REV");
    EXPECT_FALSE(boxes[4]->IsEnabled());
    EXPECT_TRUE(boxes[8 + 3]->IsEnabled());
    EXPECT_FALSE(boxes[8 + 4]->IsEnabled());
    Click(boxes[0], true);
    Click(boxes[7], true);
    Click(boxes[8], true);
    boxes[8 + 4]->SetValue(true);  // a disabled box that is checked still counts
    EXPECT_EQ(page->GetUpx1EventMask(), 0x1181u);
    Apply(upload);
    EXPECT_FALSE(page->IsEdited());
    // protocol "<None>" is no item: 255; format "Debug" index 0, UID "<None>" absent: bits 4-7 set.
    EXPECT_EQ(Record(2), (std::vector<uint8_t>{0x84, 255, 0xF0, 0, 0xC8, 0x32, 0x81, 0x11, 0, 0}));
    EXPECT_STREQ(reinterpret_cast<const char*>(GetConfigImage().At(Group(1))), "dc.plant.example");
    EXPECT_EQ(GetConfigImage().At(Group(1))[32], 0);
    SaveWindowShot(frame, "cfgtool_tcp_upload1.png");

    // A static address: cancelled dialog keeps the old text; a typed one is normalised.
    wxTEST_DIALOG(Pick(host, kHostStaticIp), EnterText("1.2.3", wxID_OK), EnterText(" 192.168.0.9 "));
    EXPECT_EQ(host->GetString(kHostStaticIp), "192.168.0.9");
    wxTEST_DIALOG(Pick(host, kHostStaticIp), EnterText("9.9.9.9", wxID_CANCEL));
    EXPECT_EQ(host->GetString(kHostStaticIp), "192.168.0.9");
    EXPECT_EQ(host->GetSelection(), kHostStaticIp);
    Apply(upload);
    EXPECT_EQ(Record(2)[3], 1);
    EXPECT_EQ(ImageBytes(Group(1), 4), (std::vector<uint8_t>{192, 168, 0, 9}));
    EXPECT_EQ(GetConfigImage().At(Group(1))[32], 1);
    // Reloaded: the same address and the same boxes.
    Click(boxes[0], false);
    page->LoadFromDocument();
    EXPECT_TRUE(boxes[0]->GetValue());
    EXPECT_TRUE(boxes[8 + 4]->GetValue());
    EXPECT_EQ(host->GetSelection(), kHostStaticIp);
}

TEST_F(TcpPages, DataCentreListAndClf2500Gateway) {
    chntcp* page = ShowChannel("TCP4");
    ASSERT_NE(page, nullptr);
    ProtocolPage* list = Choose(page, kProtoTcpUpxn);
    page->DataCentreList().Append(0x0100000A);
    page->DataCentreList().Append(0x0200000A);
    Find<ipGroupListCtrl>(10169, list)->FillList();
    Apply(list);
    EXPECT_EQ(Record(3)[3], 2);
    EXPECT_EQ(ImageBytes(Group(2), 8), (std::vector<uint8_t>{10, 0, 0, 1, 10, 0, 0, 2}));
    EXPECT_EQ(GetConfigImage().At(Group(2))[32], 2);
    SaveWindowShot(frame, "cfgtool_tcp_uploadn.png");

    chntcp* gateway = ShowChannel("TCP5");
    ASSERT_NE(gateway, nullptr);
    ProtocolPage* clf = Choose(gateway, kProtoMbsTcpClf2500);
    auto* port = Find<wxChoice>(10089, clf);
    ASSERT_NE(port, nullptr);
    ASSERT_EQ(port->GetCount(), 2u);  // COM2 and COM3 allow mCLF2500
    Apply(clf);
    EXPECT_TRUE(gateway->IsEdited());  // no port chosen
    Pick(port, 1);
    Apply(clf);
    EXPECT_FALSE(gateway->IsEdited());
    EXPECT_EQ(Record(4), (std::vector<uint8_t>{0x16, 0, 3, 2, 0xFC, 0x01, 0, 0, 0, 0}));
    SaveWindowShot(frame, "cfgtool_tcp_clf2500.png");
}

// Two TCP channels share router table 2; TCP3 has no IP/DNS group.
class SharedRouterTable : public TcpPages {
protected:
    wxString MachineName() const override { return "TavikShare"; }
    void PrepareMachines() override {
        AddMachineFromTavik52("TavikShare",
                              {{"tcp1=17|TCP2|mbsTcp,mbsrTcp,mbsZTcp,mbsrZTcp,mbmTcp|3|0|4",
                                 "tcp1=17|TCP2|mbsTcp,mbsrTcp,mbsZTcp,mbsrZTcp,mbmTcp|2|0|4"},
                               {"tcp2=18|TCP3|mbsTcp,tcp2Uart_Client,Tcp_Upx1|-1|1|5",
                                 "tcp2=18|TCP3|mbsTcp,tcp2Uart_Client,Tcp_Upx1|-1|-1|5"}},
                              "Tavik52|Tavik52Lite|TavikShare");
    }
};

TEST_F(SharedRouterTable, OneChannelAtATimeRunsTheTable) {
    chntcp* first = ShowChannel("TCP1");
    ASSERT_NE(first, nullptr);
    ProtocolPage* router = Choose(first, kProtoMbsrTcp);
    ASSERT_EQ(router->protocolCode, kProtoMbsrTcp);
    Apply(router);
    ASSERT_FALSE(first->IsEdited());

    chntcp* second = ShowChannel("TCP2");
    ASSERT_NE(second, nullptr);
    const size_t lines = LogLines().size();
    EXPECT_EQ(Choose(second, kProtoMbsrTcp)->protocolCode, kProtoMbsTcp);  // vetoed
    ASSERT_EQ(LogLines().size(), lines + 1);
    EXPECT_EQ(LogLines().back(), U8("TCP2,TCP1,配置冲突,不能同时配置为路由模式."));
    EXPECT_EQ(Choose(second, kProtoMbsrZTcp)->protocolCode, kProtoMbsTcp);
    SaveWindowShot(frame, "cfgtool_tcp_router_conflict.png");

    // The store checks again: a page shown without the switch rule is refused too.
    ProtocolPage* sneaky = FindProtocolPage(second->Book(), kProtoMbsrTcp);
    second->Book()->ChangeSelection(static_cast<size_t>(second->Book()->FindPage(sneaky)));
    const std::vector<uint8_t> before = Record(1);
    Type(Find<wxTextCtrl>(10010, sneaky), "600");
    Apply(sneaky);
    EXPECT_TRUE(second->IsEdited());
    EXPECT_EQ(Record(1), before);
    EXPECT_TRUE(LogLines().back().Contains(U8("配置冲突")));
    second->LoadFromDocument();
    second->Book()->ChangeSelection(0);
    Apply(static_cast<ProtocolPage*>(second->Book()->GetCurrentPage()));

    // The holder stores another protocol and releases the table.
    first = ShowChannel("TCP1");
    Apply(Choose(first, kProtoMbsTcp));
    second = ShowChannel("TCP2");
    EXPECT_EQ(Choose(second, kProtoMbsrTcp)->protocolCode, kProtoMbsrTcp);
}

TEST_F(SharedRouterTable, UploadWithoutAnAddressGroupIsRefusedWithALogLine) {
    chntcp* page = ShowChannel("TCP3");
    ASSERT_NE(page, nullptr);
    ProtocolPage* upload = Choose(page, kProtoTcpUpx1);
    auto* host = Find<myIPChoice>(10019, upload);
    ASSERT_EQ(host->GetCount(), 2u);  // no DNS item without a group
    wxTEST_DIALOG(Pick(host, kHostStaticIp), EnterText("10.0.0.1"));
    const std::vector<uint8_t> before = Record(2);
    Apply(upload);
    EXPECT_TRUE(page->IsEdited());
    EXPECT_EQ(Record(2), before);
    EXPECT_TRUE(LogLines().back().Contains("IP/DNS group")) << LogLines().back();
}

}  // namespace
