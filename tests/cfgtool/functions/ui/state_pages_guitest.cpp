// The state pages in the main window against the simulated RTU: controller state (scan time,
// voltage, clocks, synchronisation), SOE records, communication hardware information, e-mail
// state. Reads run off the window's thread; the tests wait, bounded, for what arrives.
#include "page_fixture.h"

#include "cfgtool/functions/soe_models.h"

#include <wx/listctrl.h>
#include <wx/stattext.h>

#include <functional>

namespace {

using pagetest::All;

// The tests put raw bytes or records into the simulated RTU, show a page by its code, work its
// controls by window id and compare the text that appears. Replies come in later through the event
// loop, so a check on a value follows a PumpUntil that watches for it. Pages that read only while
// online are first pressed offline, to show that their fields stay empty, and pressed again after
// GoOnline.
class StatePages : public pagetest::FunctionPages {
protected:
    // Null comes back both for an id the page lacks and for a control of another kind, so a new id
    // needs a null check before it is used.
    wxTextCtrl* Text(wxWindow* page, int id) { return dynamic_cast<wxTextCtrl*>(page->FindWindow(id)); }
    void SetState(uint32_t id, std::vector<uint8_t> bytes) {
        // The comma makes the lambda yield 0 instead of a copy of the byte vector.
        rtu.With([&](SimRtuState& s) { return s.params[{id, 0}] = bytes, 0; });
    }
};

TEST_F(StatePages, ControllerStateReadsOnlyWhileOnline) {
    // Values are tenths, low byte first: 7 shows as 0.7, and 0xE8 0x03 is 1000, shown as 100.0.
    SetState(0x10F01, {0, 0, 7, 0, 0xE8, 0x03, 0, 0});  // 0.7 and 100.0 ms
    SetState(0x10F02, {245, 0, 0, 0});                 // 24.5 V
    // Plain binary with the year counted from 2000, so 24 is 2024; the SOE records below hold
    // their time in BCD instead.
    SetState(0x10F03, {24, 3, 15, 8, 30, 5, 0, 0, 0, 0});
    WidgetsPage* page = Show(0x10F00);
    ASSERT_NE(page, nullptr);
    for (int id : {10157, 10158, 10159, 10160, 10161}) ASSERT_NE(Text(page, id), nullptr) << id;
    EXPECT_FALSE(Text(page, 10161)->GetValue().empty());  // the PC time from the start
    Press(page, 10150);  // offline: nothing read
    // There is no event to wait for when nothing should happen, so the loop runs a little to let a
    // wrongly started read show itself.
    rstest::PumpEvents(5);
    EXPECT_EQ(Text(page, 10157)->GetValue(), "");

    GoOnline();
    Press(page, 10150);
    Press(page, 10152);
    // The wait watches 10159 alone; the checks on 10157 and 10158 count on their values being in
    // by then.
    ASSERT_TRUE(rstest::PumpUntil([&] { return !Text(page, 10159)->GetValue().empty(); }, "the analog values arrive"));
    EXPECT_EQ(Text(page, 10157)->GetValue(), "0.7");
    EXPECT_EQ(Text(page, 10158)->GetValue(), "100.0");
    EXPECT_EQ(Text(page, 10159)->GetValue(), "24.5");
    EXPECT_FALSE(page->IsEdited());

    Click(dynamic_cast<wxCheckBox*>(page->FindWindow(10154)), true);  // the clock's "Atuo Updata"
    ASSERT_TRUE(rstest::PumpUntil([&] { return !Text(page, 10160)->GetValue().empty(); }, "the clock arrives"));
    EXPECT_EQ(Text(page, 10160)->GetValue(), "2024-03-15 08:30:05");

    Press(page, 10155);  // NTP
    Press(page, 10156);  // PC clock
    // SetState fills params, not clock, so the clock bytes put in above cannot satisfy this wait.
    ASSERT_TRUE(rstest::PumpUntil([&] { return rtu.With([](SimRtuState& s) { return s.ntpStarts == 1 && !s.clock.empty(); }); }, "the RTU is asked to start NTP"));
    SaveWindowShot(page, "cfgtool_mcu_state.png");
    EXPECT_FALSE(page->IsEdited());
}

TEST_F(StatePages, SoeRecordsReadInBlocks) {
    rtu.With([](SimRtuState& s) {
        for (int i = 0; i < 45; ++i)
            s.soe.push_back({0x24, 0x01, 0x02, 0x03, 0x04, static_cast<uint8_t>(i), 0x10, 0x00, 0x01, 0x00, 0x02, 0x00});
        return 0;
    });
    WidgetsPage* page = Show(0x50F00);
    ASSERT_NE(page, nullptr);
    auto* list = All<wxListCtrl>(page).at(0);
    // No GoOnline comes first: this read works without it, unlike the buttons of the controller
    // state page.
    Press(page, 10140);
    ASSERT_TRUE(rstest::PumpUntil([&] { return list->GetItemCount() == 45; }, "the records arrive"));
    EXPECT_EQ(SoeRecordLines().GetCount(), 45u);
    // Rows count from 0 and the shown numbers from 1, so row 44 carries "45".
    EXPECT_EQ(list->GetItemText(44, 0), "45");
    EXPECT_TRUE(list->GetItemText(0, 1).StartsWith("2024-01-02 03:04:00")) << list->GetItemText(0, 1);
    bool status = false;
    for (wxStaticText* t : All<wxStaticText>(page)) status |= t->GetLabel() == "45 record read.";
    EXPECT_TRUE(status);
    SaveWindowShot(page, "cfgtool_soe_state.png");

    // A device whose link fails: count 0, the list keeps what it showed.
    SimFault refuse;
    refuse.kind = SimFaultKind::Exception;
    refuse.function = 24;
    // No limit on the number of hits, so a repeated request would be refused as well.
    refuse.count = -1;
    refuse.value = 4;
    sim.InjectFault(refuse);
    Press(page, 10140);
    // The list holds 45 rows before and after the failed read, so its count cannot tell when the
    // read has ended; the label can.
    ASSERT_TRUE(rstest::PumpUntil([&] {
        for (wxStaticText* t : All<wxStaticText>(page))
            if (t->GetLabel() == "0 record read.") return true;
        return false;
    }, "the count line shows"));
    EXPECT_EQ(list->GetItemCount(), 45);
}

TEST_F(StatePages, CommunicationHardwareInformation) {
    // The 31 characters of text are followed by zeros up to 180 bytes, and the field must stop at
    // the first zero.
    std::vector<uint8_t> info(180, 0);
    const std::string text = "ETH0 100M full duplex\nGPRS none";
    std::copy(text.begin(), text.end(), info.begin());
    SetState(0x30F10, info);
    WidgetsPage* page = Show(0x30F00);
    ASSERT_NE(page, nullptr);
    Press(page, 10160);  // offline: nothing
    rstest::PumpEvents(5);
    EXPECT_EQ(Text(page, 10164)->GetValue(), "");
    GoOnline();
    Click(dynamic_cast<wxCheckBox*>(page->FindWindow(10161)), true);
    ASSERT_TRUE(rstest::PumpUntil([&] { return !Text(page, 10164)->GetValue().empty(); }, "the link state arrives"));
    EXPECT_EQ(Text(page, 10164)->GetValue(), text);
    EXPECT_EQ(All<wxListCtrl>(page).at(0)->GetColumnCount(), 3);
    SaveWindowShot(page, "cfgtool_comm_state.png");

    WidgetsPage* mail = Show(0x40F00);
    ASSERT_NE(mail, nullptr);
    EXPECT_FALSE(mail->IsEdited());
    SaveWindowShot(mail, "cfgtool_mail_state.png");
}

TEST_F(StatePages, MenuCommandsShowTheirPagesAndRead) {
    rtu.With([](SimRtuState& s) {
        for (int i = 0; i < 3; ++i) s.soe.push_back({0x24, 1, 2, 3, 4, 5, 0x10, 0, 1, 0, 2, 0});
        return 0;
    });
    // Both commands must be enabled while still offline, before GoOnline.
    for (int id : {kToolSyncTime, kToolReadSoe}) {
        wxUpdateUIEvent update(id);
        update.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(update);
        EXPECT_TRUE(update.GetEnabled()) << id;
    }
    GoOnline();
    Command(kToolReadSoe);
    ASSERT_NE(frame->GetCurrentPage(), nullptr);
    EXPECT_EQ(frame->GetCurrentPage()->value, 0x50F00u);
    // No button is pressed here: the command alone shows the page and starts its read.
    ASSERT_TRUE(rstest::PumpUntil([&] { return All<wxListCtrl>(frame->GetCurrentPage()).at(0)->GetItemCount() == 3; }, "the list arrives"));
    Command(kToolSyncTime);
    EXPECT_EQ(frame->GetCurrentPage()->value, 0x10F00u);
    ASSERT_TRUE(rstest::PumpUntil([&] { return rtu.With([](SimRtuState& s) { return !s.clock.empty(); }); }, "the RTU clock is set"));
}

}  // namespace
