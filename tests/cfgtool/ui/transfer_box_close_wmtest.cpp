// The window manager's close of the configuration tool's main window while Write all's transfer box
// is up (application-modal: it holds every other window, the main window too) is not lost: it ends
// the transfer as the box's Cancel does, and the close asks its question once the command has
// returned. Answered Cancel, the window stays on line with its polling; answered No, it closes and
// leaves no thread.
#include "tests/cfgtool/tool_window_fixture.h"

#include "link/link_wait.h"
#include "support/hang_watch.h"
#include "support/window_manager.h"
#include "tests/sim/sim_relay.h"

#include <wx/progdlg.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;

bool IsPoll(const SimRequest& r) { return r.pdu.size() >= 2 && r.pdu[0] == 69 && r.pdu[1] == 2; }

wxGenericProgressDialog* TransferBox() {
    for (wxWindow* window : wxTopLevelWindows) {
        auto* box = dynamic_cast<wxGenericProgressDialog*>(window);
        if (box && box->IsShown()) return box;
    }
    return nullptr;
}

class TransferBoxClose : public cfgwin::ToolWindowTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(rstest::WaitForWindowManager());
        ToolWindowTest::SetUp();
        ASSERT_TRUE(relay.Start(tcp.Port(), 0));
    }
    void TearDown() override {
        ToolWindowTest::TearDown();
        relay.Stop();
    }

    CSimDelayRelay relay;
};

TEST_F(TransferBoxClose, TheWindowManagersCloseCancelsTheTransferAndThenAsks) {
    rstest::HangWatch hang;
    rtu.With([](SimRtuState& s) { return s.typeName = "Tavik52Lite", 0; });
    cfgtest::DeviceHolds(rtu, "Tavik52Lite", cfgtest::DeviceOwnConfiguration());
    link.linkSettings.tcpPort = static_cast<uint16_t>(relay.Port());
    link.linkSettings.responseTimeout = 3000;
    OpenWindow(true);
    NewConfiguration("Tavik52Lite");
    ASSERT_NO_FATAL_FAILURE(GoOnline());
    ASSERT_TRUE(rstest::PumpUntil([&] { return cfgtool::GetVirtualPlc().IsStatusValid(); }, "the device's state"));
    // Every reply a while on its way: the box is up for several of them.
    relay.SetDelayMs(400);
    for (const IUserPrompt::Answer answer : {IUserPrompt::kCancel, IUserPrompt::kNo}) {
        const bool stays = answer == IUserPrompt::kCancel;
        SCOPED_TRACE(stays ? "the question answered Cancel" : "the question answered No");
        prompt.defaultAnswer = answer;
        wxWeakRef<WidgetsFrame> window(frame);
        bool closed = false, held = false;
        size_t boxesAtClose = 0;
        uint64_t afterClose = 0;
        wxTimer user;
        user.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (closed || !IsWindowWaitingForLink() || !TransferBox()) return;
            closed = true;
            held = !frame->IsEnabled();
            boxesAtClose = prompt.shown.size();
            sim.RequestsSince(&afterClose);
            hang.Note("the window manager's close under the transfer box");
            ASSERT_TRUE(rstest::CloseByWindowManager(frame));
        });
        user.Start(10);
        hang.Note("Write all");
        {
            wxCommandEvent e(wxEVT_MENU, kToolWriteAll);
            e.SetEventObject(frame);
            frame->GetEventHandler()->ProcessEvent(e);
        }
        hang.Note("Write all returned");
        user.Stop();
        ASSERT_TRUE(closed) << "the transfer box never showed while the command waited";
        EXPECT_TRUE(held) << "the transfer box did not hold the main window";
        // Nothing of the transfer after the close: the request then on the wire was its last.
        for (const SimRequest& r : sim.RequestsSince(&afterClose))
            if (!IsPoll(r)) ADD_FAILURE() << "sent after the close: function " << int(r.pdu.empty() ? -1 : r.pdu[0]);
        ASSERT_TRUE(rstest::PumpUntil(
            [&] {
                for (size_t i = boxesAtClose; i < prompt.shown.size(); ++i)
                    if (prompt.shown[i].kind == "yesnocancel") return true;
                return false;
            },
            "the close asks about the document"))
            << prompt.Transcript();
        if (stays) {
            rstest::PumpEvents();
            ASSERT_TRUE(window) << "the close answered Cancel closed the window";
            EXPECT_TRUE(link.IsLinked());
            EXPECT_TRUE(IsLinkOnline());
            uint64_t from = 0;
            sim.RequestsSince(&from);
            EXPECT_TRUE(rstest::PumpUntil(
                [&] {
                    uint64_t at = from;
                    for (const SimRequest& r : sim.RequestsSince(&at))
                        if (IsPoll(r)) return true;
                    return false;
                },
                "the polling goes on"));
        } else {
            ASSERT_TRUE(rstest::PumpUntil([&] { return !window; }, "the window closes"));
            frame = nullptr;
            EXPECT_FALSE(IsScanThreadRunning()) << "the polling outlived the window";
            EXPECT_FALSE(link.IsLinked());
        }
    }
}

}  // namespace
