// The monitoring road through the main window against the simulated controller over TCP: a new
// project with one network, monitor on, the memory view and the online ladder view showing the
// controller's values, writes from the online view's popup landing in the controller.
#include "ide/main_frame.h"

#include "base/text.h"
#include "ladderview/elem_draw_util.h"
#include "ladderview/ui/dc_painter.h"
#include "editor/ui/ladder_tabs.h"
#include "gui/core/command_ids.h"
#include "gui/ui/menus.h"
#include "gui/widgets/child_frame.h"
#include "ide/file_history.h"
#include "ide/frame_monitor.h"
#include "ide/ladder_app.h"
#include "ide/project_dialogs.h"
#include "link/plc_msg_scan_thread.h"
#include "link/rs232.h"
#include "model/cpu_types.h"
#include "transfer/control_memory.h"
#include "model/element.h"
#include "model/element_param.h"
#include "model/ladder.h"
#include "model/ladder_doc.h"
#include "model/ladder_info.h"
#include "model/ladder_manager.h"
#include "model/model_services.h"
#include "model/operand_values.h"
#include "model/operand_kind.h"
#include "model/rung.h"
#include "monitor/ui/input_val_dlg.h"
#include "monitor/ui/ladder_debug_canvas.h"
#include "monitor/ui/memory_table.h"
#include "monitor/ui/memory_view.h"
#include "network_notation.h"
#include "support/screen_shot.h"
#include "support/test_support.h"
#include "support/wait_until.h"
#include "tests/link/sim_link.h"
#include "tests/sim/sim_plc.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include <functional>

namespace {

constexpr int kCpu = 3;  // the simulated controller's type


template <class T>
class Answer : public wxExpectModalBase<T> {
public:
    Answer(int answer, std::function<void(T*)> action = nullptr) : answer_(answer), action_(std::move(action)) {}

protected:
    int OnInvoked(T* dialog) const override {
        if (action_)
            action_(dialog);
        return answer_;
    }

private:
    int answer_;
    std::function<void(T*)> action_;
};

class MonitorRoad : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sim_.Start(SimTransport::Tcp));
        // The application's drawing kit, as start-up makes it.
        kit_ = std::make_unique<CElemDrawUtil>();
        kit_->RefreshSystemColours(LoadSystemColours());
        SetDrawKit(kit_.get());
        FrameServices services;
        services.recentProjects = &history_;
        frame_ = new CMainFrame(nullptr, wxID_ANY, "Rungsmith Studio", wxDefaultPosition, wxSize(1200, 800),
                                wxDEFAULT_FRAME_STYLE | wxFRAME_NO_WINDOW_MENU, services);
        frame_->SetMenuBar(CreateStartMenuBar(frame_->Menus()));
        frame_->Show();
        frame_->GetLinkObject()->linkSettings = sim_.settings;
        rstest::PumpEvents();
    }
    void TearDown() override {
        if (frame_) {
            if (frame_->IsDebugging())
                Command(CMD_MONITOR);
            if (frame_->GetDocument())
                frame_->GetDocument()->SetModified(false);
            frame_->Destroy();
            rstest::PumpEvents();
        }
        SetDrawKit(nullptr);
        SetUserPrompt(nullptr);
    }
    void Command(int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(frame_);
        frame_->GetEventHandler()->ProcessEvent(event);
        rstest::PumpEvents(2);
    }
    void NewProject() {
        wxTEST_DIALOG(Command(CMD_NEW_PROJECT), Answer<CNewProgramDlg>(wxID_OK, [&](CNewProgramDlg* d) {
                          for (int id : {7001, 7002}) {
                              wxChoice* c = dynamic_cast<wxChoice*>(d->FindWindow(id));
                              c->SetSelection(id == 7001 ? 0 : kCpu);
                              wxCommandEvent e(wxEVT_CHOICE, id);
                              e.SetEventObject(c);
                              c->GetEventHandler()->ProcessEvent(e);
                          }
                      }));
    }
    CladderInfo* MainBlock() {
        CladderInfo* first = nullptr;
        frame_->GetDocument()->GetLadderManager()->ForEachBlock([&](CladderInfo* b) {
            if (!first)
                first = b;
        });
        return first;
    }
    void PutArea(int kind, int address, std::vector<uint8_t> bytes) {
        plc_.SetAreaBytes(2, GetOperandImageOffset(kCpu, kind, address), bytes);
    }
    std::vector<uint8_t> Area(int kind, int address, size_t count) {
        return plc_.AreaBytes(2, GetOperandImageOffset(kCpu, kind, address), count);
    }

    CSimLink sim_;
    CSimPlc plc_{sim_.sim};
    CFileHistory history_;
    CMainFrame* frame_ = nullptr;
    std::unique_ptr<CElemDrawUtil> kit_;
};

}  // namespace

TEST_F(MonitorRoad, MonitoredValuesShowInBothViewsAndWritesLandInTheController) {
    NewProject();
    ASSERT_NE(frame_->GetDocument(), nullptr);
    ASSERT_EQ(frame_->GetCpuType(), kCpu);
    CladderInfo* main = MainBlock();
    ASSERT_NE(main, nullptr);
    CRung* rung = comptest::AppendRung(*main->GetLadder(), {"M0.0 k177:VW10,VW12"});
    ASSERT_NE(rung, nullptr);
    frame_->GetDocument()->SetModified(true);
    frame_->GetDocument()->GetLadderManager()->ShowAllInLadderView(main);
    rstest::PumpEvents();

    // The memory window through the View menu: the project's one table, VB0:100.
    Command(CMD_VIEW_MEMORY);
    auto* memory = dynamic_cast<CMemoryWorkTabFrame*>(frame_->FindChildFrame("memory"));
    ASSERT_NE(memory, nullptr);
    CMemroyTabMrg* tables = frame_->GetMonitorViews()->GetMemoryTables();
    ASSERT_NE(tables, nullptr);
    ASSERT_EQ(tables->GetCount(), 1u);
    CMemoryTabFrame* page = tables->GetTable(0)->GetPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(memory->GetNotebook()->GetPageText(0), "VB0:100");

    PutArea(OPK_VB, 5, {42});
    PutArea(OPK_VW, 10, {0xD2, 0x04});
    Command(CMD_MONITOR);
    ASSERT_TRUE(frame_->IsDebugging());
    // The monitor reads what the program uses; the page's bytes only while it shows them live.
    CRS232* link = frame_->GetLinkObject();
    const int vb5 = GetOperandImageOffset(kCpu, OPK_VB, 5);
    auto reads = [&](int offset) {
        for (const ModbusRequest& r : link->GetMonitorRequests())
            if (offset >= r.address2 && offset < r.address2 + r.quantity2)
                return true;
        return false;
    };
    // The thread plans its reads as it starts: what the program uses (VW10) is read once it has.
    ASSERT_TRUE(rstest::PumpUntil([&] { return reads(GetOperandImageOffset(kCpu, OPK_VW, 10)); },
                                  "the monitor plans the program's reads"));
    EXPECT_FALSE(reads(vb5));
    // The page monitors through its start tool.
    wxCommandEvent start(wxEVT_TOOL, CMD_TABLE_MONITOR_START);
    page->GetEventHandler()->ProcessEvent(start);
    EXPECT_TRUE(reads(vb5));
    EXPECT_TRUE(rstest::PumpUntil([&] { return page->GetGrid()->GetCellValue(0, 5) == "VB5  = 42"; }, "VB5 is monitored"))
        << page->GetGrid()->GetCellValue(0, 5);
    EXPECT_EQ(page->GetGrid()->GetCellValue(1, 0), "VB10 = -46");  // 0xD2 as a signed byte
    frame_->ActivateChildFrame(memory);
    rstest::PumpEvents();
    EXPECT_TRUE(SaveWindowShot(frame_, "monitor_memory_view.png"));

    // Every value the page shows follows the controller within one round of reads: once two
    // rounds' worth have been read since the change, a whole round has read the new values.
    std::vector<uint8_t> fresh(100);
    for (size_t i = 0; i < fresh.size(); ++i)
        fresh[i] = static_cast<uint8_t>(i * 37 + 11);
    PutArea(OPK_VB, 0, fresh);
    const size_t round = link->GetMonitorRequests().size();
    const size_t from = sim_.sim.CountRequests(65);
    ASSERT_TRUE(rstest::PumpUntil([&] { return sim_.sim.CountRequests(65) >= from + 2 * round; }, "two rounds of reads"));
    rstest::PumpEvents();
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(page->GetGrid()->GetCellValue(i / 10, i % 10),
                  wxString::Format("VB%-3d= %d", i, static_cast<int>(static_cast<int8_t>(fresh[i]))));
    PutArea(OPK_VB, 0, {42});
    PutArea(OPK_VW, 10, {0xD2, 0x04});

    // The ladder tab shows the online view, which offers the popup and writes.
    CLadderWorkTabFram* ladder = GetLadderWorkWindow(false);
    ASSERT_NE(ladder, nullptr);
    frame_->ActivateChildFrame(ladder);
    rstest::PumpEvents();
    CLadderDebugCanvas* online = nullptr;
    std::function<void(wxWindow*)> find = [&](wxWindow* w) {
        if (!online)
            online = dynamic_cast<CLadderDebugCanvas*>(w);
        for (wxWindow* c : w->GetChildren())
            find(c);
    };
    find(ladder);
    ASSERT_NE(online, nullptr);
    ASSERT_TRUE(rstest::PumpUntil([&] { return frame_->GetDocument()->IsCompiled(); }, "the project is compiled"));
    online->Refresh();
    rstest::PumpEvents(10);
    EXPECT_TRUE(SaveWindowShot(frame_, "monitor_ladder_view.png"));

    CElement* contact = rung->GetFirstRow()->Elements().at(0);
    CElement* box = rung->GetFirstRow()->Elements().at(1);
    // The box paints its operand's live value, the simulator's 1234.
    ASSERT_GE(box->Params().size(), 1u);
    EXPECT_EQ(OperandValues().FormatOperandValue(*box->Params()[0]), "1234");
    // The cursor moves with the arrow keys only; the view is read-only.
    online->SetCursorElement(contact, false);
    struct Key {
        int code;
        CElement* after;
    } keys[] = {{WXK_RIGHT, box}, {'A', box}, {WXK_DELETE, box}, {WXK_LEFT, contact}, {WXK_LEFT, contact}};
    for (const Key& k : keys) {
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = k.code;
        online->GetEventHandler()->ProcessEvent(key);
        EXPECT_EQ(online->GetCursorElement(), k.after) << k.code;
    }
    EXPECT_EQ(rung->GetFirstRow()->Elements().size(), 2u);  // nothing was deleted
    EXPECT_EQ(online->BuildPopupMenu(0), nullptr);           // no popup outside a cell
    // A double click on a cell inverts its power-flow drawing until the next online update.
    const int markBefore = contact->GetState();
    online->Scroll(0, 0);
    wxMouseEvent dclick(wxEVT_LEFT_DCLICK);
    dclick.SetPosition(online->CalcScrolledPosition(wxPoint(contact->GetColumnX() + 2, contact->GetRowTop() + 2)));
    online->GetEventHandler()->ProcessEvent(dclick);
    EXPECT_NE(contact->GetState(), markBefore);
    std::unique_ptr<wxMenu> menu(online->BuildPopupMenu(4));
    ASSERT_NE(menu, nullptr);
    EXPECT_NE(menu->FindItem(CMD_ONLINE_POPUP_FIRST), nullptr);
    // "ON" is the third command of the contact's operand.
    EXPECT_EQ(online->RunOperandCommand(CMD_ONLINE_POPUP_FIRST + 2), OperandWriteResult::kSent);
    EXPECT_EQ(Area(OPK_M, 0, 1).at(0) & 1, 1);

    // A value for the box's first operand through the value dialog. The user picks it once the
    // window is back in its loop: a write that waited for the monitor's read (a loaded machine's
    // slow read) refuses the window's commands until then.
    rstest::PumpEvents();
    online->SetCursorElement(box, false);
    menu.reset(online->BuildPopupMenu(4));
    ASSERT_NE(menu, nullptr);
    wxTEST_DIALOG(
        {
            EXPECT_EQ(online->RunOperandCommand(CMD_ONLINE_POPUP_FIRST), OperandWriteResult::kSent);
        },
        Answer<CInputValDlg>(wxID_OK, [](CInputValDlg* d) {
            auto* type = dynamic_cast<wxComboBox*>(d->FindWindow(CInputValDlg::ID_TYPE));
            type->SetValue("16UINT");
            dynamic_cast<wxTextCtrl*>(d->FindWindow(CInputValDlg::ID_VALUE))->ChangeValue("4660");
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            d->GetEventHandler()->ProcessEvent(ok);
        }));
    EXPECT_EQ(Area(OPK_VW, 10, 2), (std::vector<uint8_t>{0x34, 0x12}));
    // The monitor reads the written value back into the memory view.
    EXPECT_TRUE(rstest::PumpUntil([&] { return page->GetGrid()->GetCellValue(1, 0) == "VB10 = 52"; }, "the written value is read back"))
        << page->GetGrid()->GetCellValue(1, 0);

    // Cancelling the value dialog sends nothing.
    const size_t before = sim_.sim.CountRequests(66);
    wxTEST_DIALOG(
        { EXPECT_EQ(online->RunOperandCommand(CMD_ONLINE_POPUP_FIRST), OperandWriteResult::kNothing); },
        Answer<CInputValDlg>(wxID_CANCEL));
    EXPECT_EQ(sim_.sim.CountRequests(66), before);

    // Stopping the page drops its bytes from the reads.
    wxCommandEvent stop(wxEVT_TOOL, CMD_TABLE_MONITOR_STOP);
    page->GetEventHandler()->ProcessEvent(stop);
    EXPECT_FALSE(reads(vb5));

    Command(CMD_MONITOR);
    EXPECT_FALSE(frame_->IsDebugging());

    // Closing the project closes the memory window and drops its tables.
    frame_->GetDocument()->SetModified(false);
    Command(CMD_CLOSE_PROJECT);
    rstest::PumpEvents();
    EXPECT_EQ(frame_->FindChildFrame("memory"), nullptr);
    EXPECT_EQ(frame_->GetMonitorViews()->GetMemoryTables(), nullptr);
}

// Controller > Close while monitoring ends monitoring as its own command does: the ladder tab
// leaves the online view, the tool is no longer ticked, nothing more is read, and the next link
// command does not bring monitoring back. A link failure that a worker thread reports leaves
// monitoring waiting for the link, and it goes on once the link is back.
TEST_F(MonitorRoad, GoingOfflineEndsMonitoringAndALinkFailureWaitsForTheLink) {
    NewProject();
    ASSERT_NE(frame_->GetDocument(), nullptr);
    CladderInfo* main = MainBlock();
    ASSERT_NE(main, nullptr);
    ASSERT_NE(comptest::AppendRung(*main->GetLadder(), {"M0.0 k177:VW10,VW12"}), nullptr);
    frame_->GetDocument()->SetModified(true);
    frame_->GetDocument()->GetLadderManager()->ShowAllInLadderView(main);
    rstest::PumpEvents();
    auto* tab = dynamic_cast<CLadderTabFrame*>(main->GetLadderPage(0));
    ASSERT_NE(tab, nullptr);
    auto monitorTicked = [&] {
        wxUpdateUIEvent update(CMD_MONITOR);
        update.SetEventObject(frame_);
        frame_->GetEventHandler()->ProcessEvent(update);
        return update.GetSetChecked() && update.GetChecked();
    };
    auto readsGoOn = [&](const char* what) {
        const size_t from = sim_.sim.CountRequests(65);
        return rstest::PumpUntil([&] { return sim_.sim.CountRequests(65) > from + 2; }, what);
    };

    Command(CMD_MONITOR);
    ASSERT_TRUE(frame_->IsDebugging());
    EXPECT_NE(tab->GetMonitorCanvas(), nullptr);
    EXPECT_TRUE(monitorTicked());
    ASSERT_TRUE(readsGoOn("the monitor reads"));

    // A worker's link failure: the link closes (once the monitor's read under way has ended: the
    // notice never waits for it), monitoring waits and goes on with the link.
    wxCommandEvent failed(wxEVT_MENU, CMD_GO_OFFLINE);
    failed.SetInt(kLinkFailedNotice);
    frame_->GetEventHandler()->ProcessEvent(failed);
    EXPECT_TRUE(rstest::PumpUntil([&] { return !frame_->GetLinkObject()->IsLinked(); }, "the link closes"));
    EXPECT_TRUE(frame_->IsDebugging());
    EXPECT_NE(tab->GetMonitorCanvas(), nullptr);
    Command(CMD_GO_ONLINE);
    ASSERT_TRUE(frame_->GetLinkObject()->IsLinked());
    EXPECT_TRUE(readsGoOn("monitoring goes on once the link is back"));

    // The user goes offline.
    Command(CMD_GO_OFFLINE);
    EXPECT_FALSE(frame_->GetLinkObject()->IsLinked());
    EXPECT_FALSE(frame_->IsDebugging());
    EXPECT_FALSE(frame_->GetDocument()->IsDebugMode());
    EXPECT_FALSE(GetDrawKit()->monitoring);
    EXPECT_EQ(tab->GetMonitorCanvas(), nullptr);
    EXPECT_NE(tab->GetEditorCanvas(), nullptr);
    EXPECT_FALSE(monitorTicked());
    rstest::PumpEvents();
    EXPECT_TRUE(SaveWindowShot(frame_, "monitor_ended_by_going_offline.png"));

    // The next link command brings the link back, not monitoring: no read follows.
    Command(CMD_GO_ONLINE);
    ASSERT_TRUE(frame_->GetLinkObject()->IsLinked());
    const size_t reads = sim_.sim.CountRequests(65);
    rstest::PumpFor(std::chrono::milliseconds(500));
    EXPECT_EQ(sim_.sim.CountRequests(65), reads);
    EXPECT_FALSE(frame_->IsDebugging());
}
