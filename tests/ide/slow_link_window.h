// The fixture of Rungsmith's window tests on a slow link: the main window with its polling thread
// against the simulated controller behind a relay that holds each reply a second, the user's prompt
// and dialogs answered, and a timer on the window's thread that measures its longest gap between
// two ticks and acts (the user's Off line, the close) at a chosen moment of a wait.
#pragma once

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
#include "support/machine_stall.h"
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

namespace idetest {

using Ms = std::chrono::milliseconds;
using SteadyClock = std::chrono::steady_clock;

constexpr int kCpu = 3;                // the simulated controller's type
constexpr int kReplyDelayMs = 1000;    // every reply of the controller on its way
constexpr int kDeviceFunction = 69;    // the controller's device requests (state, run, stop, info)
constexpr int kMemoryWrite = 66;
constexpr int kResponseTimeoutMs = 3000;  // the link's, as a user sets it for such a controller
constexpr char kPassword[] = "k3y-4u!z";
// A window that handles its events every few tens of milliseconds never goes this long without,
// a slow build's too; one that waits out a request on this link (a second) does.
const Ms kLongestGap = std::min(rstest::Scaled(Ms(500)), Ms(900));
// From the user's Off line or close during a wait to the command's return: far less than what is
// left of the request it ends (three seconds).
const Ms kCutEnds = std::min(rstest::Scaled(Ms(500)), Ms(1500));
// From a cut of the window's own wait (the close, a dialog's Cancel) to the command's return: the
// request already on the wire ends at its answer or its time-out, and a second for a loaded
// machine.
const Ms kRequestEnds = kCutEnds + Ms(kResponseTimeoutMs + 1000);
// A sanitizer build runs the window several times slower, the more so on a loaded machine, and
// cannot be held to these bounds, which stand below the link's own second: there the cut tests
// check what the window does, not how soon.
constexpr bool kTimed = rstest::kWaitScale == 1;

// A time point as rstest::MachineStall takes it.
inline int64_t SteadyMs(SteadyClock::time_point t) { return std::chrono::duration_cast<Ms>(t.time_since_epoch()).count(); }

// A timer on the window's thread: the longest time between two of its ticks, from Begin to End,
// less what a loaded machine kept from every thread in that gap.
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
        // What a loaded machine kept from every thread meanwhile is no stall of the window's.
        const Ms machine(machine_.StalledMs(SteadyMs(last_), SteadyMs(now)));
        longest_ = std::max(longest_, std::chrono::duration_cast<Ms>(now - last_) - machine);
        last_ = now;
    }
    rstest::MachineStall machine_;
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
        settings.responseTimeout = kResponseTimeoutMs;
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
        const Ms gap = Paced([this, id] { Command(id); });
        RecordProperty("longest_gap_ms_" + std::to_string(id), static_cast<int>(gap.count()));
        return gap;
    }
    // The same for what the user does that no menu command is (a write of the online ladder).
    Ms Paced(const std::function<void()>& what) {
        rstest::PumpEvents();
        pace_.Begin();
        what();
        return pace_.End();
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
    // The controller's device requests of this kind from the log's seq from on (the log keeps
    // only its latest requests: count from a request seen, not from the start).
    size_t DeviceRequests(int kind, uint64_t from = 0) {
        size_t n = 0;
        for (const SimRequest& r : sim_.sim.RequestLog())
            n += r.seq >= from && r.pdu.size() >= 2 && r.pdu[0] == kDeviceFunction && r.pdu[1] == kind;
        return n;
    }
    // The polling's run state reads so far.
    size_t Polls() { return DeviceRequests(kDevRunStatus); }
    // The seq the controller's next request will have.
    uint64_t NextSeq() {
        const std::vector<SimRequest> log = sim_.sim.RequestLog();
        return log.empty() ? 0 : log.back().seq + 1;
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

}  // namespace idetest
