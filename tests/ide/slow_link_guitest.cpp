// Rungsmith's main window on a slow link (the simulated controller behind a relay that holds each
// reply a second) with its polling and monitor threads running, and with a controller that falls
// silent: while a command waits for the link or for its answer the window keeps handling its
// events (a timer on its thread keeps its pace), shows that it waits and refuses the other
// commands; the command's requests still reach the controller, and Off line or closing the window
// during the wait ends it at once.
#include "ide/main_frame.h"

#include "base/text.h"
#include "gui/core/command_ids.h"
#include "gui/ui/menus.h"
#include "gui/widgets/status_bar.h"
#include "ide/file_history.h"
#include "ide/frame_link.h"
#include "ide/ladder_app.h"
#include "ide/project_dialogs.h"
#include "ladderview/elem_draw_util.h"
#include "link/link_wait.h"
#include "link/modbus_request.h"
#include "link/rs232.h"
#include "link/ui/password_text_ctrl.h"
#include "model/ladder.h"
#include "model/ladder_doc.h"
#include "model/ladder_info.h"
#include "model/ladder_manager.h"
#include "network_notation.h"
#include "support/dialog_answers.h"
#include "support/fake_prompt.h"
#include "support/screen_shot.h"
#include "support/wait_until.h"
#include "tests/link/sim_link.h"
#include "tests/sim/sim_plc.h"
#include "tests/sim/sim_relay.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/choice.h>
#include <wx/evtloop.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace {

using Ms = std::chrono::milliseconds;
using SteadyClock = std::chrono::steady_clock;

constexpr int kCpu = 3;                // the simulated controller's type
constexpr int kReplyDelayMs = 1000;    // every reply of the controller on its way
constexpr int kDeviceFunction = 69;    // the controller's device requests (state, run, stop, info)
constexpr int kMemoryWrite = 66;
constexpr char kPassword[] = "k3y-4u!z";
// A window that handles its events every few tens of milliseconds never goes this long without,
// a slow build's too; one that waits out a request on this link (a second) does.
const Ms kLongestGap = std::min(rstest::Scaled(Ms(500)), Ms(900));
// From the user's Off line or close during a wait to the command's return: far less than what is
// left of the request it ends (three seconds).
const Ms kCutEnds = std::min(rstest::Scaled(Ms(500)), Ms(1500));

// A timer on the window's thread: the longest time between two of its ticks, from Begin to End.
// An action set with At runs once at the first tick at which its condition holds (what the user
// does while the command waits).
class PaceTimer : public wxTimer {
public:
    static constexpr int kTickMs = 20;

    void Begin() {
        last_ = SteadyClock::now();
        longest_ = Ms(0);
        Start(kTickMs);
    }
    Ms End() {
        Note();
        Stop();
        when_ = nullptr;
        what_ = nullptr;
        return longest_;
    }
    // probe: the action is the test's looking (a picture), not the window's work; its time is left
    // out.
    void At(std::function<bool()> when, std::function<void()> what, bool probe = false) {
        when_ = std::move(when);
        what_ = std::move(what);
        probe_ = probe;
    }
    void Notify() override {
        Note();
        if (what_ && when_()) {
            std::function<void()> what = std::move(what_);
            what_ = nullptr;
            what();
            if (probe_) last_ = SteadyClock::now();
        }
    }

private:
    void Note() {
        const SteadyClock::time_point now = SteadyClock::now();
        longest_ = std::max(longest_, std::chrono::duration_cast<Ms>(now - last_));
        last_ = now;
    }

    SteadyClock::time_point last_;
    Ms longest_{0};
    std::function<bool()> when_;
    std::function<void()> what_;
    bool probe_ = false;
};

class SlowLinkWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // Commands run inside the program's event loop, which the window's waits go on handling.
        activeLoop_ = std::make_unique<wxEventLoopActivator>(&loop_);
        ASSERT_TRUE(sim_.Start(SimTransport::Tcp));
        ASSERT_TRUE(relay_.Start(sim_.settings.tcpPort, kReplyDelayMs));
        SetDrawKit(&kit_);
        FrameServices services;
        services.recentProjects = &history_;
        // The polling thread as the program starts it.
        services.scanThread = [](CMainFrame* frame) { return CreateFrameScanWorker(*frame, *frame->GetLinkObject()); };
        frame_ = new CMainFrame(nullptr, wxID_ANY, "Rungsmith Studio", wxDefaultPosition, wxSize(1100, 760),
                                wxDEFAULT_FRAME_STYLE | wxFRAME_NO_WINDOW_MENU, std::move(services));
        alive_ = frame_;
        SetUserPrompt(&prompt_);
        LinkSettings settings = sim_.settings;
        settings.tcpPort = static_cast<uint16_t>(relay_.Port());
        settings.responseTimeout = 3000;  // what a user sets for such a controller
        frame_->GetLinkObject()->linkSettings = settings;
        frame_->SetMenuBar(CreateStartMenuBar(frame_->Menus()));
        frame_->Show();
        rstest::PumpEvents();
        dialogs_.answer = [this](wxDialog* d) { return Answer(d); };
        dialogs_.Register();
    }
    void TearDown() override {
        dialogs_.Unregister();
        if (alive_) {
            if (frame_->GetDocument()) frame_->GetDocument()->SetModified(false);
            sim_.sim.ClearFaults();
            if (frame_->IsDebugging()) Next(CMD_MONITOR);
            frame_->Destroy();
            rstest::PumpEvents();
        }
        SetDrawKit(nullptr);
        SetUserPrompt(nullptr);
        relay_.Stop();
        activeLoop_.reset();
    }

    int Answer(wxDialog* dialog) {
        if (auto* d = dynamic_cast<CNewProgramDlg*>(dialog)) {
            for (int id : {7001, 7002}) {
                wxChoice* c = dynamic_cast<wxChoice*>(d->FindWindow(id));
                if (!c) return wxID_CANCEL;
                c->SetSelection(id == 7001 ? 0 : kCpu);
                wxCommandEvent e(wxEVT_CHOICE, id);
                e.SetEventObject(c);
                c->GetEventHandler()->ProcessEvent(e);
            }
            return wxID_OK;
        }
        if (auto* d = dynamic_cast<CPasswordEntryDlg*>(dialog)) {
            PasswordTextCtrl* field = rstest::FindDescendant<PasswordTextCtrl>(d);
            if (!field) return wxID_CANCEL;
            field->SetValue(kPassword);
            return wxID_OK;
        }
        return rstest::Agree(dialog);
    }
    // The user picks a menu item.
    void Command(int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(frame_);
        frame_->GetEventHandler()->ProcessEvent(event);
    }
    bool Enabled(int id) {
        wxUpdateUIEvent event(id);
        event.SetEventObject(frame_);
        frame_->GetEventHandler()->ProcessEvent(event);
        return event.GetSetEnabled() ? event.GetEnabled() : true;
    }
    wxString Message() const { return frame_->GetStatusBarWindow()->GetStatusText(MyStatusBar::kFieldMessage); }

    // The user's next command, once the window has gone back to its loop (a command that waited
    // shows it until then, and the window takes nothing else meanwhile).
    void Next(int id) {
        rstest::PumpEvents();
        Command(id);
    }
    // Runs the command and gives the window's longest time without handling its events meanwhile.
    Ms Paced(int id) {
        rstest::PumpEvents();
        pace_.Begin();
        Command(id);
        const Ms gap = pace_.End();
        RecordProperty("longest_gap_ms_" + std::to_string(id), static_cast<int>(gap.count()));
        return gap;
    }
    // What the window shows and takes while its command waits, noted once at the wait's first tick.
    struct Waiting {
        bool seen = false;
        wxString message;
        bool saveAsEnabled = true;
        bool offlineEnabled = false;
        size_t promptsAfterSaveAs = 0;
        bool pollsGiveWay = false;
    };
    void NoteTheWait(Waiting* w, const char* shot = nullptr) {
        pace_.At([] { return IsWindowWaitingForLink(); },
                 [this, w, shot] {
                     w->seen = true;
                     if (shot) SaveWindowShot(frame_, shot);
                     w->message = Message();
                     w->saveAsEnabled = Enabled(CMD_SAVE_PROJECT_AS);
                     w->offlineEnabled = Enabled(CMD_GO_OFFLINE);
                     w->pollsGiveWay = frame_->IsLinkWanted();
                     // Save As asks for a name before it does anything: refused, it asks nothing.
                     const size_t before = prompt_.shown.size();
                     Command(CMD_SAVE_PROJECT_AS);
                     w->promptsAfterSaveAs = prompt_.shown.size() - before;
                 },
                 true);
    }
    void ExpectTheWaitShown(const Waiting& w, const char* road) {
        ASSERT_TRUE(w.seen) << road << ": the window handled no event while it waited";
        EXPECT_TRUE(w.message.StartsWith("Waiting for the controller")) << road << ": " << w.message;
        EXPECT_FALSE(w.saveAsEnabled) << road;
        EXPECT_TRUE(w.offlineEnabled) << road;
        EXPECT_EQ(w.promptsAfterSaveAs, 0u) << road << ": Save As ran during the wait";
        EXPECT_TRUE(w.pollsGiveWay) << road << ": the polling does not give way to the waiting window";
    }
    // A new project of the controller's type whose one network the monitor reads.
    void NewProject() {
        Next(CMD_NEW_PROJECT);
        rstest::PumpEvents();
        CLadderDoc* doc = frame_->GetDocument();
        ASSERT_NE(doc, nullptr);
        CladderInfo* main = nullptr;
        doc->GetLadderManager()->ForEachBlock([&](CladderInfo* b) {
            if (!main) main = b;
        });
        ASSERT_NE(main, nullptr);
        ASSERT_NE(comptest::AppendRung(*main->GetLadder(), {"M0.0 k177:VW10,VW12"}), nullptr);
        doc->SetModified(true);
    }
    bool Running() { return sim_.sim.WithMemory([](SimMemory& m) { return m.running; }); }
    // The polling's run state reads so far.
    size_t Polls() {
        size_t n = 0;
        for (const SimRequest& r : sim_.sim.RequestLog())
            n += r.pdu.size() >= 2 && r.pdu[0] == kDeviceFunction && r.pdu[1] == kDevRunStatus;
        return n;
    }
    std::string Errors() const {
        std::string text;
        for (const auto& s : prompt_.shown)
            if (s.kind == "error") text += std::string(s.text.utf8_str()) + "\n";
        return text;
    }

    CSimLink sim_;
    CSimPlc plc_{sim_.sim};
    CSimDelayRelay relay_;
    CElemDrawUtil kit_;
    CFileHistory history_;
    rstest::FakePrompt prompt_;
    rstest::DialogAnswers dialogs_;
    wxGUIEventLoop loop_;
    std::unique_ptr<wxEventLoopActivator> activeLoop_;
    CMainFrame* frame_ = nullptr;
    wxWeakRef<wxWindow> alive_;
    PaceTimer pace_;
};

}  // namespace

// On line, monitoring on, Run and Stop while the monitor thread reads back to back on the slow
// link: each waits for the monitor's read or its own answers with the window handling its events.
TEST_F(SlowLinkWindow, OnLineMonitorRunAndStopBesideTheMonitorKeepTheWindowsPace) {
    ASSERT_NO_FATAL_FAILURE(NewProject());
    ASSERT_NE(frame_->GetDocument(), nullptr);
    ASSERT_EQ(frame_->GetCpuType(), kCpu);

    size_t requests = sim_.sim.CountRequests(kDeviceFunction);
    Ms gap = Paced(CMD_GO_ONLINE);
    EXPECT_LT(gap.count(), kLongestGap.count()) << "On line";
    ASSERT_TRUE(frame_->GetLinkObject()->IsLinked());
    EXPECT_GE(sim_.sim.CountRequests(kDeviceFunction), requests + 4) << "handshake, information, state, state";

    gap = Paced(CMD_MONITOR);
    EXPECT_LT(gap.count(), kLongestGap.count()) << "monitor on";
    ASSERT_TRUE(frame_->IsDebugging());
    const size_t reads = sim_.sim.CountRequests(65);
    ASSERT_TRUE(rstest::PumpUntil([&] { return sim_.sim.CountRequests(65) >= reads + 2; }, "the monitor reads",
                                  rstest::Scaled(Ms(10000))));
    // The polling keeps its rounds beside the monitor's reads (the run state): the monitor's wait
    // for the link between two reads does not keep it out.
    const size_t polls = Polls();
    EXPECT_TRUE(rstest::PumpUntil([&] { return Polls() > polls; }, "a poll beside the monitor",
                                  rstest::Scaled(Ms(10000))));

    struct Road {
        const char* name;
        int command;
        bool running;
    };
    for (const Road& road : {Road{"Run", CMD_RUN, true}, Road{"Stop", CMD_STOP, false}}) {
        Waiting waiting;
        NoteTheWait(&waiting, road.running ? "ide_slow_link_waiting_for_the_controller.png" : nullptr);
        requests = sim_.sim.CountRequests(kDeviceFunction);
        gap = Paced(road.command);
        EXPECT_LT(gap.count(), kLongestGap.count()) << road.name;
        EXPECT_EQ(Running(), road.running) << road.name << " did not reach the controller";
        EXPECT_GT(sim_.sim.CountRequests(kDeviceFunction), requests) << road.name;
        ExpectTheWaitShown(waiting, road.name);
        rstest::PumpEvents();
        EXPECT_FALSE(Message().StartsWith("Waiting")) << road.name << ": the wait still shows after it";
    }
    EXPECT_TRUE(frame_->IsDebugging()) << "the monitor stopped";
    EXPECT_EQ(Errors(), "");
    SaveWindowShot(frame_, "ide_slow_link_monitoring.png");
}

// Download (with the online password of a locked controller) and upload beside the polling on the
// slow link.
TEST_F(SlowLinkWindow, PasswordDownloadAndUploadBesideThePollingKeepTheWindowsPace) {
    plc_.SetPassword(kPassword);
    ASSERT_NO_FATAL_FAILURE(NewProject());
    ASSERT_NE(frame_->GetDocument(), nullptr);
    Next(CMD_GO_ONLINE);
    ASSERT_TRUE(frame_->GetLinkObject()->IsLinked());
    // The polling at work: its run state reads reach the controller.
    const size_t states = sim_.sim.CountRequests(kDeviceFunction);
    ASSERT_TRUE(rstest::PumpUntil([&] { return sim_.sim.CountRequests(kDeviceFunction) > states; }, "a poll",
                                  rstest::Scaled(Ms(10000))));

    Waiting waiting;
    NoteTheWait(&waiting);
    const size_t writes = sim_.sim.CountRequests(kMemoryWrite);
    Ms gap = Paced(CMD_DOWNLOAD);
    EXPECT_LT(gap.count(), kLongestGap.count()) << "download";
    EXPECT_TRUE(dialogs_.Saw<CPasswordEntryDlg>());
    EXPECT_TRUE(plc_.With([](SimPlcState& s) { return s.unlocked; })) << "the password did not reach the controller";
    EXPECT_GT(sim_.sim.CountRequests(kMemoryWrite), writes) << "the program was not written";
    EXPECT_TRUE(Running()) << "no RUN after the download";
    ExpectTheWaitShown(waiting, "download");

    const size_t before = sim_.sim.CountRequests(kDeviceFunction);
    gap = Paced(CMD_UPLOAD);
    EXPECT_LT(gap.count(), kLongestGap.count()) << "upload";
    EXPECT_GT(sim_.sim.CountRequests(kDeviceFunction), before) << "the upload asked the controller nothing";
    EXPECT_EQ(Errors(), "");
    EXPECT_EQ(relay_.Connections(), 1) << "the link was opened again";
}

namespace {

struct CutCase {
    const char* name;
    bool monitoring;  // the monitor thread runs
    bool ownRequest;  // the window's own request waits for its answer; else for the monitor's read
    bool close;       // the user closes the window; else Off line
};

class SilentControllerCut : public SlowLinkWindow, public ::testing::WithParamInterface<CutCase> {};

}  // namespace

// The controller falls silent during a command: the window waits for the monitor's unanswered read
// or for its own request's answer, keeps its pace, and the user's Off line or close ends the wait
// at once, with no failure box for the command the user ended.
TEST_P(SilentControllerCut, EndsTheWaitAtOnce) {
    const CutCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(NewProject());
    // Each request waits two seconds on Modbus TCP: the monitor's unanswered read and its retries
    // are over in six.
    frame_->GetLinkObject()->linkSettings.responseTimeout = 1500;
    Next(CMD_GO_ONLINE);
    ASSERT_TRUE(frame_->GetLinkObject()->IsLinked());
    if (c.monitoring) {
        Next(CMD_MONITOR);
        ASSERT_TRUE(frame_->IsDebugging());
    }
    sim_.sim.InjectFault({SimFaultKind::Silence, -1, -1});
    const size_t requests = sim_.sim.CountRequests(kDeviceFunction);

    bool cut = false;
    SteadyClock::time_point cutAt;
    const SteadyClock::time_point start = SteadyClock::now();
    // The monitor's read holds the link while the window waits for it; or the window holds it,
    // waiting for its own request's answer.
    CLinkMutex& linkLock = frame_->GetLinkObject()->GetLinkLock();
    pace_.At(
        [&] {
            return IsWindowWaitingForLink() && linkLock.HeldByMe() == c.ownRequest &&
                   SteadyClock::now() - start >= Ms(1500);
        },
        [&] {
            cut = true;
            cutAt = SteadyClock::now();
            if (c.close)
                frame_->Close();
            else
                Command(CMD_GO_OFFLINE);
        });
    const Ms gap = Paced(CMD_STOP);
    const Ms took = std::chrono::duration_cast<Ms>(SteadyClock::now() - cutAt);
    ASSERT_TRUE(cut) << "the user could not act during the wait";
    EXPECT_LT(took.count(), kCutEnds.count()) << "the wait went on after the user's cut";
    EXPECT_LT(gap.count(), kLongestGap.count());
    if (c.ownRequest) {
        EXPECT_GT(sim_.sim.CountRequests(kDeviceFunction), requests) << "the Stop was not sent";
    }
    EXPECT_EQ(Errors(), "") << "a failure box for the command the user ended";
    if (c.close) {
        ASSERT_TRUE(rstest::PumpUntil([&] { return !alive_; }, "the window closes after the command"));
        return;
    }
    EXPECT_FALSE(frame_->GetLinkObject()->IsLinked());
    EXPECT_FALSE(frame_->IsDebugging());
    rstest::PumpEvents();
    // The link opens again on the user's next command.
    sim_.sim.ClearFaults();
    Next(CMD_GO_ONLINE);
    EXPECT_TRUE(frame_->GetLinkObject()->IsLinked());
    EXPECT_EQ(Errors(), "");
}

INSTANTIATE_TEST_SUITE_P(Roads, SilentControllerCut,
                         ::testing::Values(CutCase{"MonitorsReadOffLine", true, false, false},
                                           CutCase{"OwnRequestOffLine", false, true, false},
                                           CutCase{"OwnRequestBesideTheMonitorOffLine", true, true, false},
                                           CutCase{"MonitorsReadClose", true, false, true},
                                           CutCase{"OwnRequestClose", false, true, true}),
                         [](const ::testing::TestParamInfo<CutCase>& info) { return std::string(info.param.name); });
