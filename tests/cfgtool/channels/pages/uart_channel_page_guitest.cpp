// The serial channel pages in the tool's main window: line settings, every protocol page of the
// shipped Tavik52, Apply checked against the record and group bytes, Write all and Read all
// against the simulated RTU, the GPRS text, and the router-table rule on a machine whose two
// serial channels share one table.
#include "channel_window_fixture.h"

#include "base/text.h"
#include "cfgtool/channels/master_cmd.h"
#include "cfgtool/channels/ui/gprs_text_ctrl.h"
#include "cfgtool/channels/ui/protocol_page.h"
#include "cfgtool/channels/ui/router_choice.h"
#include "cfgtool/channels/ui/uart_channel_page.h"

#include <wx/choicebk.h>
#include <wx/stattext.h>

#include <functional>
#include <wx/ffile.h>
#include <wx/filename.h>

namespace {

using chtest::ChannelWindow;

// Channel records lie back to back, six bytes each, numbered from 0: COM1 is record 0, and COM3 is
// record 2, twelve bytes past kUartChannels.
size_t UartRecord(int n) { return ConfigImage::kUartChannels + 6 * static_cast<size_t>(n); }

// Fixture for the serial page tests. Controls are reached by kind and position on a page, and
// results are read from the image bytes rather than the controls, so a test sees what Apply stored
// and not just what the page shows.
class UartPages : public ChannelWindow {
protected:
    chnuart* ShowChannel(const wxString& name) { return ShowChannelPage<chnuart>(name); }
    ProtocolPage* Choose(chnuart* page, uint8_t code) { return ChooseProtocol(page->Book(), code); }
    std::vector<uint8_t> Record(int n) { return ImageBytes(UartRecord(n), 6); }
    std::vector<uint8_t> Group(int g) {
        std::vector<uint8_t> raw;
        // A failed read is reported here but does not stop the test, so callers assert the size
        // before they index into the bytes.
        EXPECT_TRUE(ReadCmdGroup(GetConfigImage(), g, &raw));
        return raw;
    }
    // The n-th control of a kind on a protocol page, in creation order.
    template <class T>
    static T* Nth(wxWindow* page, int n) {
        // Walks the whole subtree depth first, listing a child before its own children. Classes
        // derived from T count too, so adding a control to a page can shift the numbers the tests
        // use. With too few matches the result is null.
        std::vector<T*> found;
        // A named std::function captured by reference, because the lambda has to call itself.
        std::function<void(wxWindow*)> walk = [&](wxWindow* w) {
            for (wxWindow* child : w->GetChildren()) {
                if (auto* t = dynamic_cast<T*>(child)) found.push_back(t);
                walk(child);
            }
        };
        walk(page);
        return n < static_cast<int>(found.size()) ? found[static_cast<size_t>(n)] : nullptr;
    }
};

TEST_F(UartPages, ModbusMasterWithItsCommandsIsStoredWrittenAndReadBack) {
    chnuart* page = ShowChannel("COM1");
    ASSERT_NE(page, nullptr);
    wxChoicebook* book = page->Book();
    ASSERT_EQ(book->GetPageCount(), 4u);
    EXPECT_EQ(book->GetPageText(2), "Uart Modbus Master");
    // A new configuration: Modbus slave, 19200 baud, 8 bits, no parity, one stop bit, unit 1.
    EXPECT_EQ(ShownProtocolCode(book), kProtoMbs);
    EXPECT_EQ(page->BaudChoice()->GetStringSelection(), "bps19200");
    EXPECT_EQ(page->DataBitsChoice()->GetStringSelection(), "8 bits");
    EXPECT_EQ(page->ParityChoice()->GetStringSelection(), "None Parity");
    EXPECT_EQ(page->StopBitsChoice()->GetStringSelection(), "1 bit");
    EXPECT_FALSE(page->IsEdited());
    SaveWindowShot(frame, "cfgtool_uart_slave.png");

    ProtocolPage* master = Choose(page, kProtoMbm);
    // Choose returns the page that is shown afterwards, which is not the requested one when the
    // switch is turned down, so the code is asserted before the controls are used.
    ASSERT_EQ(master->protocolCode, kProtoMbm);
    EXPECT_TRUE(page->IsEdited());
    Pick(Nth<wxChoice>(master, 0), 1);  // ASCii
    Spin(Nth<wxSpinCtrl>(master, 0), 20);
    Spin(Nth<wxSpinCtrl>(master, 1), 100);
    Pick(page->BaudChoice(), 7);
    Pick(page->ParityChoice(), 2);
    page->Commands().Append(NewMbmCommand());
    Apply(master);
    EXPECT_FALSE(page->IsEdited());
    // 0x81 is the master code 0x80 with the low bit set for ASCii. In 0x67 the low nibble is baud
    // entry 7 and bits 4 and 5 are parity entry 2. The two spin values follow in the reverse of
    // their order on the page: 100 from the second, then 20 from the first.
    EXPECT_EQ(Record(0), (std::vector<uint8_t>{0x81, 0x67, 100, 20, 0, 0}));
    const std::vector<uint8_t> group = Group(0);
    ASSERT_EQ(group.size(), 4u + 14u);
    // The four-byte header holds the command count in byte 1 and the length of what follows in
    // bytes 2 and 3, low byte first: one command of 14 bytes, 18 in all.
    EXPECT_EQ(std::vector<uint8_t>(group.begin(), group.begin() + 4), (std::vector<uint8_t>{0, 1, 14, 0}));
    SaveWindowShot(frame, "cfgtool_uart_master.png");

    GoOnline();
    Command(kToolWriteAll);
    // The copy is taken before the record is zeroed, so the comparison after Read all can hold
    // only if the record came back from the RTU.
    const ConfigImage written = GetConfigImage();
    std::fill(GetConfigImage().At(UartRecord(0)), GetConfigImage().At(UartRecord(0)) + 6, 0);
    Command(kToolReadAll);
    EXPECT_TRUE(GetConfigImage() == written);
    // ChangeSelection sends no page-change events. With another page shown and the command rows
    // emptied, the values checked below can come only from LoadFromDocument.
    book->ChangeSelection(0);
    page->Commands().SetRows({});
    page->LoadFromDocument();
    EXPECT_EQ(ShownProtocolCode(book), kProtoMbm);
    EXPECT_EQ(Nth<wxChoice>(master, 0)->GetSelection(), 1);
    EXPECT_EQ(Nth<wxSpinCtrl>(master, 0)->GetValue(), 20);
    EXPECT_EQ(page->Commands().RowCount(), 1u);
    EXPECT_EQ(page->BaudChoice()->GetStringSelection(), "bps115200");
    EXPECT_FALSE(page->IsEdited());

    // Back to the slave: the channel's command space is freed.
    ProtocolPage* slave = Choose(page, kProtoMbs);
    Apply(slave);
    EXPECT_EQ(Record(0)[0], 0x02);
    // A group without commands still keeps its four-byte header, all zero.
    EXPECT_EQ(Group(0), (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST_F(UartPages, LineValuesWithoutATextAndTheRouterTable) {
    // A stored parity 3 has no text: Apply stores nothing and says so until one is picked.
    GetConfigImage().At(UartRecord(0))[1] = 0x33;
    chnuart* page = ShowChannel("COM1");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->ParityChoice()->GetSelection(), wxNOT_FOUND);
    ProtocolPage* router = Choose(page, kProtoMbsr);
    auto* first = Nth<myRouterChoice>(router, 0);
    ASSERT_NE(first, nullptr);
    first->SetEntry(0x0000000F, 1);
    const ConfigImage before = GetConfigImage();
    const size_t lines = LogLines().size();
    Apply(router);
    EXPECT_TRUE(page->IsEdited());
    EXPECT_EQ(Record(0)[0], 0x02);
    EXPECT_TRUE(GetConfigImage() == before);
    // Exactly one new line is required, so back() below cannot be a message left from an earlier
    // step.
    ASSERT_EQ(LogLines().size(), lines + 1);
    EXPECT_TRUE(LogLines().back().Contains("COM1: nothing is chosen in \"Parity\"; nothing was stored."))
        << LogLines().back();
    Pick(page->ParityChoice(), 1);
    Apply(router);
    EXPECT_FALSE(page->IsEdited());
    // Picking parity 1 turns the stored 0x33 into 0x13; the baud nibble stays 3.
    EXPECT_EQ(Record(0), (std::vector<uint8_t>{0x04, 0x13, 1, 0, 0, 0}));
    // The entry set above starts the table: its second argument 1 in byte 0, then 0x0000000F in
    // bytes 1 to 4, low byte first.
    EXPECT_EQ(ImageBytes(ConfigImage::kRouterTables, 12),
              (std::vector<uint8_t>{1, 0x0F, 0, 0, 0, 0, 255, 0, 0, 0, 0, 0}));
    // Storing the router page also records who runs table 0, as a category of the current document
    // compared by pointer.
    EXPECT_EQ(GetMachineInfo().routerOwners[0], GetCurrentConfigDoc()->FindCategory(0x30000));
    SaveWindowShot(frame, "cfgtool_uart_router.png");
}

TEST_F(UartPages, Clf2500BaseAndTheGprsText) {
    chnuart* page = ShowChannel("COM3");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->BaudChoice()->GetCount(), 6u);
    ProtocolPage* clf = Choose(page, kProtoMClf2500);
    wxTextCtrl* base = Nth<wxTextCtrl>(clf, 0);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->GetValue(), "0");
    // A refused base leaves a line naming the field; nothing is stored.
    for (const char* text : {"65535", "-1", "12a", ""}) {
        Type(base, text);
        const ConfigImage before = GetConfigImage();
        const size_t lines = LogLines().size();
        Apply(clf);
        EXPECT_TRUE(page->IsEdited()) << text;
        EXPECT_EQ(Record(2)[0], 0x02) << text;
        EXPECT_TRUE(GetConfigImage() == before) << text;
        ASSERT_EQ(LogLines().size(), lines + 1) << text;
        EXPECT_TRUE(LogLines().back().Contains(
            wxString::Format("COM3: HoldRegBase \"%s\" is refused: give a number from 0 to 65534;", text)))
            << LogLines().back();
    }
    SaveWindowShot(frame, "cfgtool_uart_clf2500_base_refused.png");
    Type(base, " 40001 ");
    Apply(clf);
    EXPECT_FALSE(page->IsEdited());
    EXPECT_EQ(base->GetValue(), "40001");
    // The blanks around the number are dropped. 40001 is 0x9C41 and goes into the last two bytes
    // low byte first, as 0x41, 0x9C.
    EXPECT_EQ(Record(2), (std::vector<uint8_t>{0x88, 0x43, 0, 1, 0x41, 0x9C}));
    SaveWindowShot(frame, "cfgtool_uart_clf2500.png");

    ProtocolPage* gprs = Choose(page, kProtoUartGprs);
    auto* text = Nth<GprsTextCtrl>(gprs, 0);
    ASSERT_NE(text, nullptr);
    Type(text, "<### x\nNAME=pump\n###>");
    Apply(gprs);
    EXPECT_FALSE(page->IsEdited());
    // Read back after Apply, since the sizes below must match the text as the control now holds
    // it, not as it was typed.
    const wxString stored = text->GetValue();
    EXPECT_TRUE(stored.EndsWith("NAME=pump\n###>")) << stored;
    // Lengths count GBK bytes, not characters. The group holds one byte more than the text and its
    // header counts that byte, while the record holds the text length alone: for 300 bytes the
    // header says 301 and the record 300.
    const size_t length = ToGbk(stored).size();
    const std::vector<uint8_t> group = Group(2);
    ASSERT_EQ(group.size(), 4 + length + 1);
    EXPECT_EQ(group[0], 0x82);
    EXPECT_EQ(group[1], 1);
    EXPECT_EQ(group[2] | (group[3] << 8), static_cast<int>(length + 1));
    EXPECT_EQ(Record(2)[0], 0x64);
    EXPECT_EQ(Record(2)[2] | (Record(2)[3] << 8), static_cast<int>(length));
    EXPECT_TRUE(Nth<wxStaticText>(gprs, 0)->GetLabel().StartsWith("this is gprs text param. Length:"));
    SaveWindowShot(frame, "cfgtool_uart_gprs.png");

    // "ISP..." saves the text as shown and names the file.
    rstest::TempDir dir;
    // The answer must be queued before the click. It has no extension, yet the file is expected as
    // modem.ctxt.
    prompt.paths = {wxString(dir.File("modem"))};
    wxCommandEvent isp(wxEVT_BUTTON, kGprsIspId);
    isp.SetEventObject(gprs->FindWindow(kGprsIspId));
    // ProcessEvent runs the handler before it returns, so the prompts and the file can be checked
    // straight away.
    gprs->FindWindow(kGprsIspId)->GetEventHandler()->ProcessEvent(isp);
    ASSERT_FALSE(prompt.shown.empty());
    EXPECT_EQ(prompt.shown.back().kind, "yesno");
    EXPECT_EQ(prompt.shown.back().caption, "OnBtnIspGprsClick Event");
    wxString saved;
    wxFFile file(dir.File("modem.ctxt"), "rb");
    ASSERT_TRUE(file.IsOpened());
    ASSERT_TRUE(file.ReadAll(&saved));
    EXPECT_EQ(saved, stored);

    // Reloading shows the stored text, not the sample.
    Type(text, "changed");
    page->LoadFromDocument();
    EXPECT_EQ(text->GetValue(), stored);
}

// Two serial channels share router table 0.
class SharedUartRouter : public UartPages {
protected:
    wxString MachineName() const override { return "TavikShareUart"; }
    void PrepareMachines() override {
        // The replacement row for COM2 differs from the shipped one only in its fourth field, 1
        // becoming 0, which puts the channel on the same table as COM1.
        AddMachineFromTavik52("TavikShareUart",
                              {{"uart1=1|COM2|mbs,mbsr,mbm,mCLF2500|1|8|1",
                                 "uart1=1|COM2|mbs,mbsr,mbm,mCLF2500|0|8|1"}},
                              "Tavik52|Tavik52Lite|TavikShareUart");
    }
};

TEST_F(SharedUartRouter, OneChannelAtATimeRunsTheTable) {
    chnuart* first = ShowChannel("COM1");
    ASSERT_NE(first, nullptr);
    // COM1 has to be stored as a router first; the refusals on COM2 below depend on it.
    Apply(Choose(first, kProtoMbsr));
    ASSERT_FALSE(first->IsEdited());

    chnuart* second = ShowChannel("COM2");
    ASSERT_NE(second, nullptr);
    // The switch is turned back, so the page returned is still the slave.
    EXPECT_EQ(Choose(second, kProtoMbsr)->protocolCode, kProtoMbs);
    EXPECT_EQ(LogLines().back(), U8("COM2,COM1,配置冲突,不能同时配置为路由模式."));
    // The store checks again.
    ProtocolPage* sneaky = FindProtocolPage(second->Book(), kProtoMbsr);
    // Selecting the page without a page-change event gets past the check made on switching, which
    // leaves the one in Apply to refuse.
    second->Book()->ChangeSelection(static_cast<size_t>(second->Book()->FindPage(sneaky)));
    Spin(Nth<wxSpinCtrl>(sneaky, 0), 9);
    const std::vector<uint8_t> before = Record(1);
    Apply(sneaky);
    EXPECT_TRUE(second->IsEdited());
    EXPECT_EQ(Record(1), before);
    // A load shows what is stored, without the switch rule.
    GetConfigImage().At(UartRecord(1))[0] = 0x04;
    second->LoadFromDocument();
    EXPECT_EQ(ShownProtocolCode(second->Book()), kProtoMbsr);
    GetConfigImage().At(UartRecord(1))[0] = 0x02;
    second->LoadFromDocument();
    EXPECT_EQ(ShownProtocolCode(second->Book()), kProtoMbs);
    Apply(static_cast<ProtocolPage*>(second->Book()->GetCurrentPage()));

    first = ShowChannel("COM1");
    // With COM1 stored as a slave the table is free, and the choice refused above now holds on
    // COM2.
    Apply(Choose(first, kProtoMbs));
    second = ShowChannel("COM2");
    EXPECT_EQ(Choose(second, kProtoMbsr)->protocolCode, kProtoMbsr);
}

// COM4 of the shipped Tavik52 may also run the serial Modbus slave gateway to a CLF2500.
using Clf2500Gateway = UartPages;

TEST_F(Clf2500Gateway, PortChoiceOffersTheOtherClfChannelsAndStoresTheirId) {
    chnuart* page = ShowChannel("COM4");
    ASSERT_NE(page, nullptr);
    ProtocolPage* gateway = Choose(page, kProtoMbsClf2500);
    ASSERT_EQ(gateway->protocolCode, kProtoMbsClf2500);
    wxChoice* port = Nth<wxChoice>(gateway, 1);
    ASSERT_NE(port, nullptr);
    // COM2 and COM3 are offered; COM4, the channel being set up, is not in its own list.
    ASSERT_EQ(port->GetCount(), 2u);
    EXPECT_EQ(port->GetString(0), "COM2");
    EXPECT_EQ(port->GetSelection(), 0);
    Pick(Nth<wxChoice>(gateway, 0), 1);  // ASCii
    Spin(Nth<wxSpinCtrl>(gateway, 0), 254);
    Apply(gateway);
    EXPECT_FALSE(page->IsEdited());
    // Byte 3 holds the channel's id, not its place in the list: COM2 is entry 0 but is stored as
    // 1, and the 2 written below shows COM3. Byte 0 carries ASCii in its low bit, as on the master
    // page.
    EXPECT_EQ(Record(3), (std::vector<uint8_t>{0x15, 0x43, 254, 1, 0, 0}));
    SaveWindowShot(frame, "cfgtool_uart_clf_gateway.png");
    GetConfigImage().At(UartRecord(3))[3] = 2;
    page->LoadFromDocument();
    EXPECT_EQ(port->GetStringSelection(), "COM3");
    EXPECT_EQ(Nth<wxChoice>(gateway, 0)->GetSelection(), 1);
    GetConfigImage().At(UartRecord(3))[3] = 9;  // no such channel: nothing chosen, nothing stored
    page->LoadFromDocument();
    EXPECT_EQ(port->GetSelection(), wxNOT_FOUND);
    // An edit that would be stored if Apply went through; byte 2 staying 254 shows that the
    // missing port holds back the whole record.
    Spin(Nth<wxSpinCtrl>(gateway, 0), 3);
    const ConfigImage before = GetConfigImage();
    const size_t lines = LogLines().size();
    Apply(gateway);
    EXPECT_TRUE(page->IsEdited());
    EXPECT_EQ(Record(3)[2], 254);
    EXPECT_TRUE(GetConfigImage() == before);
    ASSERT_EQ(LogLines().size(), lines + 1);
    EXPECT_TRUE(
        LogLines().back().Contains("COM4: nothing is chosen in \"Port Connected CLF2500  (usart)\"; nothing was stored."))
        << LogLines().back();
}

}  // namespace
