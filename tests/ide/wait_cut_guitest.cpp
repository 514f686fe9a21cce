// Rungsmith's main window when the user ends a command's wait for the controller: for each command
// that waits (On line, UpLoad, download, Run, Stop, monitor start, the online password), cut by Off
// line or by the window's close (the project saved, or not and the save question answered No),
// alone or beside the monitor, on a slow link or with the controller silent. The command returns at
// once, the window keeps answering, no box comes after the cut, the program closes or stays as asked,
// no thread is left and nothing reaches the controller or opens the link once the cut is made. And
// while a command waits, what else could change the project or use the link (the find window, the
// device window, the online ladder's writes, a dialog's read, the power events, the popups) waits
// or is refused.
#include "tests/ide/slow_link_window.h"

#include "ctrlconfig/ui/io_config_frame.h"
#include "ctrlconfig/ui/sys_block_dlg.h"
#include "editor/ui/find_replace_dlg.h"
#include "editor/ui/ladder_canvas.h"
#include "editor/ui/ladder_tabs.h"
#include "gui/core/command_ids.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/status_bar.h"
#include "ide/output_bar.h"
#include "model/rung.h"
#include "monitor/ui/ladder_debug_canvas.h"
#include "support/hang_watch.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/combobox.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/timer.h>
#include <wx/toolbar.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

#include <chrono>
#include <string>
#include <vector>

using namespace idetest;

namespace {

// Threads of this process now (the window's polling, the monitor, the relay's and the simulated
// controller's connections).
size_t ThreadCount() {
    wxDir tasks("/proc/self/task");
    size_t n = 0;
    wxString name;
    for (bool more = tasks.GetFirst(&name); more; more = tasks.GetNext(&name)) ++n;
    return n;
}

// Top-level windows shown besides the main window (a box, a transfer's progress, a busy notice).
std::vector<wxString> OtherWindowsShown(const wxWindow* frame) {
    std::vector<wxString> shown;
    for (wxWindow* w : wxTopLevelWindows)
        if (w != frame && w->IsShown() && !w->IsBeingDeleted())
            shown.push_back(w->GetClassInfo()->GetClassName() + wxString(": ") + w->GetLabel());
    return shown;
}

// A command of no menu: the online ladder's write of a value (its operand's ON).
constexpr int kValueWrite = -1;
// The cut comes once a value write has reached the controller.
constexpr int kDuringAWrite = -2;
// The cut comes while the command waits for its turn for the link (another thread's request on the
// wire), before any request of its own.
constexpr int kForItsTurn = -3;

enum class Beside { kNothing, kMonitor };
enum class Line { kSlow, kSilent };
enum class Cut { kOffLine, kCloseSaved, kCloseUnsaved };

struct WaitCutCase {
    const char* name;
    int command;
    bool online;  // the link is open before the command (the monitor's rows open it too)
    bool locked;  // the controller asks for its online password
    Beside beside;
    Line line;
    Cut cut;
    // The cut comes once this device request (its kind) has reached the controller during the
    // command, while the window waits for its answer; 0: a program write; -1: only time (the
    // window waits for the monitor's unanswered read); kDuringAWrite: a value write; kForItsTurn:
    // the command's wait for its turn (beside the monitor, or right after a poll went out).
    int during;
};

// The monitor's reads, the polling's run state reads: the requests of other threads.
bool OtherThreadsRequest(const SimRequest& r) {
    return !r.pdu.empty() &&
           (r.pdu[0] == 65 || (r.pdu.size() >= 2 && r.pdu[0] == kDeviceFunction && r.pdu[1] == kDevRunStatus));
}

// The contact M0.0 of the project's network made current on the monitor's ladder page, its write
// of ON at hand (the monitor runs).
CLadderDebugCanvas* ReadyTheOnlineWrite(CMainFrame* frame) {
    CLadderWorkTabFram* ladder = GetLadderWorkWindow(false);
    if (!ladder) return nullptr;
    frame->ActivateChildFrame(ladder);
    rstest::PumpEvents();
    auto* online = rstest::FindDescendant<CLadderDebugCanvas>(ladder);
    CladderInfo* main = frame->GetDocument()->GetLadderManager()->FindBlock(kBlockMain, 0);
    if (!online || !main || main->GetLadder()->GetRungCount() == 0) return nullptr;
    CRung* rung = main->GetLadder()->GetRung(main->GetLadder()->GetRungCount() - 1);
    if (!rung) return nullptr;
    online->SetCursorElement(rung->GetFirstRow()->Elements().at(0), false);
    std::unique_ptr<wxMenu> menu(online->BuildPopupMenu(4));
    if (!menu || !menu->FindItem(CMD_ONLINE_POPUP_FIRST)) return nullptr;
    return online;
}
// "ON" is the third command of the contact's operand.
constexpr int kWriteOn = CMD_ONLINE_POPUP_FIRST + 2;

// The slow link window with the request counts of the cut tests.
class CutWindow : public SlowLinkWindow {
protected:
    // Requests of the kind that reached the controller since the log's seq from.
    size_t RequestsOfKind(uint64_t from, int kind) {
        size_t n = 0;
        for (const SimRequest& r : sim_.sim.RequestLog()) {
            if (r.seq < from || r.pdu.empty()) continue;
            if (kind == 0)
                n += r.pdu[0] == kMemoryWrite;
            else if (kind == kDuringAWrite)
                n += !OtherThreadsRequest(r) && r.pdu[0] != kDeviceFunction;
            else
                n += r.pdu.size() >= 2 && r.pdu[0] == kDeviceFunction && r.pdu[1] == kind;
        }
        return n;
    }
    // The requests of the window's own commands since the log's seq from (none of the monitor's
    // reads or the polling's).
    size_t WindowRequestsSince(uint64_t from) {
        size_t n = 0;
        for (const SimRequest& r : sim_.sim.RequestLog()) n += r.seq >= from && !OtherThreadsRequest(r);
        return n;
    }
};

class IdeWaitCut : public CutWindow, public ::testing::WithParamInterface<WaitCutCase> {};

}  // namespace

TEST_P(IdeWaitCut, EndsTheCommandQuietlyAndKeepsTheWindow) {
    const WaitCutCase& c = GetParam();
    rstest::HangWatch watch(5 * rstest::kWaitDeadline);
    // The set-up goes at the controller's own pace; the command meets the slow or silent line.
    relay_.SetDelayMs(0);
    if (c.locked) plc_.SetPassword(kPassword);
    const size_t threadsBefore = ThreadCount();
    ASSERT_NO_FATAL_FAILURE(NewProject());
    if (c.online || c.beside == Beside::kMonitor) {
        Next(CMD_GO_ONLINE);
        ASSERT_TRUE(frame_->GetLinkObject()->IsLinked());
    }
    if (c.beside == Beside::kMonitor) {
        Next(CMD_MONITOR);
        ASSERT_TRUE(frame_->IsDebugging());
    }
    CLadderDebugCanvas* online = nullptr;
    if (c.command == kValueWrite) {
        online = ReadyTheOnlineWrite(frame_);
        ASSERT_NE(online, nullptr) << "the contact's operand offers no writes";
    }
    watch.Note("set up: on line " + std::to_string(frame_->IsOnline()) + ", monitor " +
              std::to_string(frame_->IsDebugging()));
    frame_->GetDocument()->SetModified(c.cut == Cut::kCloseUnsaved);
    rstest::PumpEvents();
    if (c.line == Line::kSlow)
        relay_.SetDelayMs(kReplyDelayMs);
    else
        sim_.sim.InjectFault({SimFaultKind::Silence, -1, -1});

    if (c.during == kForItsTurn) {
        // Right after a request of another thread (a poll, the monitor's read) went out on the slow
        // line: the command waits for its turn behind it.
        const uint64_t before = NextSeq();
        ASSERT_TRUE(rstest::PumpUntil(
            [&] {
                for (const SimRequest& r : sim_.sim.RequestLog())
                    if (r.seq >= before && OtherThreadsRequest(r)) return true;
                return false;
            },
            "another thread's request goes out"));
    }
    const uint64_t from = NextSeq();
    const SteadyClock::time_point start = SteadyClock::now();
    bool cut = false;
    SteadyClock::time_point cutAt;
    size_t promptsAtCut = 0, dialogsAtCut = 0;
    uint64_t seqAtCut = 0;
    int linksAtCut = 0;
    // A command that never comes where the cut was to come is cut all the same once the deadline
    // has passed, and the test fails: it never hangs.
    bool late = false;
    pace_.At(
        [&] {
            if (SteadyClock::now() - start >= rstest::kWaitDeadline) return late = true;
            if (!IsWindowWaitingForLink()) return false;
            if (c.during == kForItsTurn)
                return !frame_->GetLinkObject()->GetLinkLock().HeldByMe() && WindowRequestsSince(from) == 0;
            if (c.during < 0) return SteadyClock::now() - start >= Ms(600);
            return RequestsOfKind(from, c.during) > 0;
        },
        [&] {
            cut = true;
            cutAt = SteadyClock::now();
            promptsAtCut = prompt_.shown.size();
            dialogsAtCut = dialogs_.shown.size();
            seqAtCut = NextSeq();
            linksAtCut = relay_.Connections();
            watch.Note(late ? "the command never waited where the cut was to come: cut now" : "the cut");
            if (c.cut == Cut::kOffLine)
                Command(CMD_GO_OFFLINE);
            else
                frame_->Close();
        });
    watch.Note("the command starts");
    const Ms gap = c.command == kValueWrite ? Paced([&] { online->RunOperandCommand(kWriteOn); }) : Paced(c.command);
    const Ms took = std::chrono::duration_cast<Ms>(SteadyClock::now() - cutAt);
    watch.Note("the command returned");
    ASSERT_TRUE(cut && !late) << "the command never waited where the cut was to come";
    if (kTimed) {
        // Off line cuts the request under way short; the close cuts only the window's wait, and the
        // request already on the wire ends at its answer or its time-out.
        const Ms bound = c.cut == Cut::kOffLine ? kCutEnds : kRequestEnds;
        EXPECT_LT(took.count(), bound.count()) << "the command went on after the user's cut";
        EXPECT_LT(gap.count(), kLongestGap.count()) << "the window stopped answering";
    }

    if (c.cut == Cut::kOffLine) {
        rstest::PumpEvents();
        ASSERT_TRUE(alive_);
        EXPECT_FALSE(frame_->GetLinkObject()->IsLinked());
        EXPECT_FALSE(frame_->IsOnline());
        EXPECT_FALSE(frame_->IsDebugging()) << "the monitor still runs after Off line";
        EXPECT_FALSE(frame_->IsWaitingForLink()) << "the window still waits after the command returned";
        EXPECT_TRUE(Enabled(CMD_GO_ONLINE)) << "the window refuses the user's next command";
        EXPECT_EQ(OtherWindowsShown(frame_), std::vector<wxString>()) << "a window left open after the cut";
    } else {
        // The close cut only the window's wait: the link and the monitor stay until the close is
        // final, nothing of the window goes out after the cut.
        const size_t windowRequestsAtReturn = WindowRequestsSince(seqAtCut);
        ASSERT_TRUE(
            rstest::PumpUntil([&] { return !alive_; }, "the window closes once the command returned"));
        EXPECT_EQ(windowRequestsAtReturn, 0u) << "the window's command sent after the close";
    }
    watch.Note("after the command");
    // The save question alone, when the project is not saved; nothing else comes up after the cut.
    std::string after;
    std::vector<std::string> kinds;
    for (size_t i = promptsAtCut; i < prompt_.shown.size(); ++i) {
        after += prompt_.shown[i].kind + ": " + std::string(prompt_.shown[i].text.utf8_str()) + "\n";
        kinds.push_back(prompt_.shown[i].kind);
    }
    EXPECT_EQ(kinds, c.cut == Cut::kCloseUnsaved ? std::vector<std::string>{"yesnocancel"}
                                                 : std::vector<std::string>())
        << after;
    EXPECT_EQ(dialogs_.shown.size(), dialogsAtCut) << "a dialog after the cut: " << dialogs_.shown.back();

    // Nothing sent once the cut is made (one request already under way at that moment may still
    // arrive; after a close the other threads go on until it is final), and nothing opens the link
    // again.
    const uint64_t seqAtEnd = NextSeq();
    rstest::PumpFor(rstest::Scaled(Ms(400)));
    EXPECT_EQ(relay_.Connections(), linksAtCut) << "the link was opened again after the cut";
    if (c.cut == Cut::kOffLine) {
        EXPECT_LE(seqAtEnd - seqAtCut, 1u) << "requests after the cut";
    }
    EXPECT_EQ(NextSeq(), seqAtEnd) << "requests once the command had returned";
    // The monitor's thread is gone after Off line; every thread of the window with it.
    const size_t threadsLeft = threadsBefore - (c.cut == Cut::kOffLine ? 0 : 1);
    EXPECT_TRUE(rstest::PumpUntil([&] { return ThreadCount() <= threadsLeft; }, "the threads end"))
        << ThreadCount() << " threads, " << threadsLeft << " expected";
}

INSTANTIATE_TEST_SUITE_P(
    Commands, IdeWaitCut,
    ::testing::Values(
        // The handshake of a connect, the link closed: its failure is the user's, not the cable's.
        WaitCutCase{"OnLineSilentOffLine", CMD_GO_ONLINE, false, false, Beside::kNothing, Line::kSilent,
                    Cut::kOffLine, kDevHandshake},
        WaitCutCase{"OnLineSlowCloseSaved", CMD_GO_ONLINE, false, false, Beside::kNothing, Line::kSlow,
                    Cut::kCloseSaved, kDevDeviceInfo},
        WaitCutCase{"UpLoadLinkClosedSilentOffLine", CMD_UPLOAD, false, false, Beside::kNothing,
                    Line::kSilent, Cut::kOffLine, kDevHandshake},
        WaitCutCase{"UpLoadSlowCloseUnsaved", CMD_UPLOAD, true, false, Beside::kNothing, Line::kSlow,
                    Cut::kCloseUnsaved, kDevSourceHeader},
        // Beside the monitor, the commands a user can give there.
        WaitCutCase{"RunBesideTheMonitorSlowOffLine", CMD_RUN, true, false, Beside::kMonitor, Line::kSlow,
                    Cut::kOffLine, kDevRunStop},
        WaitCutCase{"StopBesideTheMonitorSlowCloseSaved", CMD_STOP, true, false, Beside::kMonitor, Line::kSlow,
                    Cut::kCloseSaved, kDevRunStop},
        WaitCutCase{"ValueWriteBesideTheMonitorSlowOffLine", kValueWrite, true, false, Beside::kMonitor,
                    Line::kSlow, Cut::kOffLine, kDuringAWrite},
        WaitCutCase{"ValueWriteBesideTheMonitorSlowCloseUnsaved", kValueWrite, true, false, Beside::kMonitor,
                    Line::kSlow, Cut::kCloseUnsaved, kDuringAWrite},
        WaitCutCase{"MonitorStartLinkClosedSilentCloseSaved", CMD_MONITOR, false, false, Beside::kNothing,
                    Line::kSilent, Cut::kCloseSaved, kDevHandshake},
        WaitCutCase{"MonitorStartPasswordSlowOffLine", CMD_MONITOR, true, true, Beside::kNothing, Line::kSlow,
                    Cut::kOffLine, kDevPassword},
        // The program's transfer under way, its progress shown.
        WaitCutCase{"DownloadSlowOffLine", CMD_DOWNLOAD, true, false, Beside::kNothing, Line::kSlow,
                    Cut::kOffLine, 0},
        WaitCutCase{"DownloadPasswordSlowCloseUnsaved", CMD_DOWNLOAD, true, true, Beside::kNothing,
                    Line::kSlow, Cut::kCloseUnsaved, kDevPassword},
        // The window waits for the monitor's unanswered read.
        WaitCutCase{"RunBesideTheMonitorSilentCloseUnsaved", CMD_RUN, true, false, Beside::kMonitor,
                    Line::kSilent, Cut::kCloseUnsaved, -1},
        WaitCutCase{"StopSlowOffLine", CMD_STOP, true, false, Beside::kNothing, Line::kSlow, Cut::kOffLine,
                    kDevRunStop},
        // The close while the command waits for its turn: it gives its turn up and sends nothing.
        WaitCutCase{"RunForItsTurnBesideTheMonitorCloseUnsaved", CMD_RUN, true, false, Beside::kMonitor, Line::kSlow,
                    Cut::kCloseUnsaved, kForItsTurn},
        WaitCutCase{"StopForItsTurnBesideTheMonitorCloseSaved", CMD_STOP, true, false, Beside::kMonitor, Line::kSlow,
                    Cut::kCloseSaved, kForItsTurn},
        WaitCutCase{"ValueWriteForItsTurnBesideTheMonitorCloseUnsaved", kValueWrite, true, false, Beside::kMonitor,
                    Line::kSlow, Cut::kCloseUnsaved, kForItsTurn},
        WaitCutCase{"DownloadForItsTurnBehindAPollCloseUnsaved", CMD_DOWNLOAD, true, false, Beside::kNothing,
                    Line::kSlow, Cut::kCloseUnsaved, kForItsTurn},
        WaitCutCase{"UpLoadForItsTurnBehindAPollCloseSaved", CMD_UPLOAD, true, false, Beside::kNothing, Line::kSlow,
                    Cut::kCloseSaved, kForItsTurn}),
    [](const ::testing::TestParamInfo<WaitCutCase>& info) { return std::string(info.param.name); });

namespace {

// Ends the real boxes the window shows once they have run their own loop a while (idle time
// included, where the toolkit deletes what was closed), answering No to a question.
class BoxCloser : public wxTimer {
public:
    std::vector<wxString> seen;

    void Notify() override {
        wxWakeUpIdle();
        for (wxWindow* w : wxTopLevelWindows) {
            auto* box = dynamic_cast<CMessageBox*>(w);
            if (!box || !box->IsModal()) continue;
            if (box != open_) {
                open_ = box;
                since_ = SteadyClock::now();
                seen.push_back(box->GetMessage());
            } else if (SteadyClock::now() - since_ >= Ms(300)) {
                open_ = nullptr;
                box->EndModal((box->GetMessageDialogStyle() & wxYES_NO) ? wxID_NO : wxID_OK);
            }
            return;
        }
    }

private:
    CMessageBox* open_ = nullptr;
    SteadyClock::time_point since_;
};

using IdeWaitCutClose = SlowLinkWindow;

}  // namespace

// The window's close about two seconds into On line's handshake with a silent controller, the
// project not saved and the program's own boxes shown: the connect ends with no failure box, the
// save question comes once the command has returned, and after No the window goes; the window is
// never destroyed under a box of the command that waited.
TEST_F(IdeWaitCutClose, ClosingDuringOnLinesHandshakeClosesOnceTheCommandHasReturned) {
    rstest::HangWatch watch(5 * rstest::kWaitDeadline);
    relay_.SetDelayMs(0);
    ASSERT_NO_FATAL_FAILURE(NewProject());
    ASSERT_TRUE(frame_->GetDocument()->IsModified());
    SetUserPrompt(&frame_->Prompt());
    dialogs_.answer = [this](wxDialog* d) { return dynamic_cast<CMessageBox*>(d) ? wxID_NONE : Answer(d); };
    BoxCloser boxes;
    boxes.Start(20);
    sim_.sim.InjectFault({SimFaultKind::Silence, -1, -1});

    bool cut = false;
    SteadyClock::time_point cutAt;
    const SteadyClock::time_point start = SteadyClock::now();
    pace_.At([&] { return IsWindowWaitingForLink() && SteadyClock::now() - start >= Ms(2000); },
             [&] {
                 cut = true;
                 cutAt = SteadyClock::now();
                 frame_->Close();
             });
    Paced(CMD_GO_ONLINE);
    const Ms took = std::chrono::duration_cast<Ms>(SteadyClock::now() - cutAt);
    ASSERT_TRUE(cut) << "the window never waited for the handshake";
    if (kTimed) {
        // The handshake under way ends at its time-out; nothing is tried after it.
        EXPECT_LT(took.count(), kRequestEnds.count()) << "the connect went on after the close";
    }
    ASSERT_TRUE(rstest::PumpUntil([&] { return !alive_; }, "the window closes after the save question"));
    boxes.Stop();
    ASSERT_EQ(boxes.seen.size(), 1u) << "boxes: "
                                     << wxJoin(wxArrayString(boxes.seen.size(), boxes.seen.data()), '|');
    EXPECT_TRUE(boxes.seen[0].StartsWith("Do you want to save changes")) << boxes.seen[0];
}

namespace {

// The windows beside the main window while one of its commands waits for the controller.
class IdeWaitRefusal : public SlowLinkWindow {
protected:
    // On line at the controller's own pace; the commands after meet the slow link.
    void OnlineThenSlow() {
        relay_.SetDelayMs(0);
        ASSERT_NO_FATAL_FAILURE(NewProject());
        Next(CMD_GO_ONLINE);
        ASSERT_TRUE(frame_->GetLinkObject()->IsLinked());
        rstest::PumpEvents();
        relay_.SetDelayMs(kReplyDelayMs);
    }
    // Runs the command; once it waits for the link, what() runs as the user's action meanwhile.
    void DuringTheWaitOf(int command, const std::function<void()>& what) {
        bool acted = false;
        pace_.At([] { return IsWindowWaitingForLink(); },
                 [&] {
                     acted = true;
                     what();
                 });
        Paced(command);
        ASSERT_TRUE(acted) << "the command never waited";
        rstest::PumpEvents();
        ASSERT_FALSE(frame_->IsWaitingForLink());
    }
    static bool WindowEnabled(wxWindow* window, int id) {
        wxUpdateUIEvent event(id);
        event.SetEventObject(window);
        window->ProcessWindowEvent(event);
        return event.GetSetEnabled() ? event.GetEnabled() : true;
    }

public:
    static void PressButton(wxWindow* window, int id) {
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(window->FindWindow(id));
        window->ProcessWindowEvent(event);
    }

protected:
    static void PickTool(wxWindow* window, int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(window);
        window->ProcessWindowEvent(event);
    }
};

}  // namespace

// Replace and Replace All of the find window change nothing while the main window waits for RUN:
// greyed and refused as the main window's own commands are; once the command has returned they
// replace again.
TEST_F(IdeWaitRefusal, FindWindowsReplacesChangeNothingWhileTheWindowWaits) {
    ASSERT_NO_FATAL_FAILURE(OnlineThenSlow());
    Next(CMD_REPLACE);
    auto* ladder = dynamic_cast<CLadderWorkTabFram*>(frame_->FindChildFrame("ld"));
    ASSERT_NE(ladder, nullptr);
    auto* find = dynamic_cast<CladderFindReplaceDialog*>(ladder->GetFindDialog());
    ASSERT_NE(find, nullptr) << "the find window opens";
    auto search = [find](const wxString& text) {
        find->GetFindBox(1)->ChangeValue(text);
        wxCommandEvent enter(wxEVT_TEXT_ENTER, find->GetFindBox(1)->GetId());
        enter.SetEventObject(find->GetFindBox(1));
        find->GetFindBox(1)->ProcessWindowEvent(enter);
        return find->GetGrid()->GetNumberRows();
    };
    ASSERT_EQ(search("M0.0"), 1);
    find->GetReplaceBox()->ChangeValue("M0.7");
    ASSERT_TRUE(WindowEnabled(find, CladderFindReplaceDialog::kReplaceAllId));
    CLadderDoc* doc = frame_->GetDocument();
    doc->SetModified(false);

    bool replaceEnabled = true, replaceAllEnabled = true;
    ASSERT_NO_FATAL_FAILURE(DuringTheWaitOf(CMD_RUN, [&] {
        replaceEnabled = WindowEnabled(find, CladderFindReplaceDialog::kReplaceId);
        replaceAllEnabled = WindowEnabled(find, CladderFindReplaceDialog::kReplaceAllId);
        find->GetGrid()->SetGridCursor(0, 0);
        PressButton(find, CladderFindReplaceDialog::kReplaceId);
        PressButton(find, CladderFindReplaceDialog::kReplaceAllId);
        SaveWindowShot(find, "ide_find_window_while_waiting.png");
    }));
    EXPECT_TRUE(Running()) << "the Run did not reach the controller";
    EXPECT_FALSE(replaceEnabled);
    EXPECT_FALSE(replaceAllEnabled);
    EXPECT_FALSE(doc->IsModified()) << "the project changed during the wait";
    EXPECT_EQ(search("M0.7"), 0) << "an operand was replaced during the wait";

    ASSERT_EQ(search("M0.0"), 1);
    find->GetReplaceBox()->ChangeValue("M0.7");
    EXPECT_TRUE(WindowEnabled(find, CladderFindReplaceDialog::kReplaceAllId));
    PressButton(find, CladderFindReplaceDialog::kReplaceAllId);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(search("M0.7"), 1) << "Replace All does nothing after the wait";
}

// The device window's Set Active, which names the project's device configuration file, is refused
// while the main window waits, and taken after.
TEST_F(IdeWaitRefusal, DeviceWindowsSetActiveChangesNothingWhileTheWindowWaits) {
    ASSERT_NO_FATAL_FAILURE(OnlineThenSlow());
    CIOConfigFrame* devices = frame_->ShowIOConfigFrame();
    ASSERT_NE(devices, nullptr);
    const wxString file = wxFileName::CreateTempFileName("rs_devices") + ".txt";
    prompt_.paths.push_back(file);
    PickTool(devices, ID_DEVICE_SAVE_AS);
    ASSERT_TRUE(WindowEnabled(devices, ID_DEVICE_SET_ACTIVE))
        << "the list was not saved: " << prompt_.Transcript();
    CLadderDoc* doc = frame_->GetDocument();
    auto active = [doc] { return std::string(doc->GetIOConfigFile().utf8_str()); };
    ASSERT_EQ(active(), "");

    bool enabled = true;
    ASSERT_NO_FATAL_FAILURE(DuringTheWaitOf(CMD_STOP, [&] {
        enabled = WindowEnabled(devices, ID_DEVICE_SET_ACTIVE);
        PickTool(devices, ID_DEVICE_SET_ACTIVE);
    }));
    EXPECT_FALSE(enabled);
    EXPECT_EQ(active(), "") << "the project changed during the wait";
    PickTool(devices, ID_DEVICE_SET_ACTIVE);
    EXPECT_EQ(active(), std::string(file.utf8_str()));
    devices->Close(true);
    rstest::PumpEvents();
    wxRemoveFile(file);
}

// A suspend of the system during a command's wait leaves the link to that command and takes it
// down once the command has returned; a resume during a wait brings it back after that command,
// on the link it opened, never with a connect of its own inside the wait.
TEST_F(IdeWaitRefusal, PowerEventsDuringAWaitComeOnceTheCommandHasReturned) {
    ASSERT_NO_FATAL_FAILURE(OnlineThenSlow());
    wxCommandEvent power;
    bool linkedDuring = false;
    ASSERT_NO_FATAL_FAILURE(DuringTheWaitOf(CMD_RUN, [&] {
        frame_->OnPowerSuspending(power);
        linkedDuring = frame_->GetLinkObject()->IsLinked();
    }));
    EXPECT_TRUE(linkedDuring) << "the suspend took the link from the waiting command";
    EXPECT_TRUE(Running()) << "the Run did not reach the controller";
    EXPECT_FALSE(frame_->IsOnline()) << "the suspend was lost";
    EXPECT_FALSE(frame_->GetLinkObject()->IsLinked());

    const int links = relay_.Connections();
    ASSERT_NO_FATAL_FAILURE(DuringTheWaitOf(CMD_STOP, [&] { frame_->OnPowerResume(power); }));
    EXPECT_FALSE(Running()) << "the Stop did not reach the controller";
    ASSERT_TRUE(rstest::PumpUntil([&] { return frame_->IsOnline(); }, "on line again after the resume"));
    EXPECT_EQ(relay_.Connections(), links + 1) << "the resume opened a link of its own inside the wait";
    EXPECT_EQ(Errors(), "");
}

// A write of the online ladder view picked while another command waits for the link (its menu
// opened before that command began) is refused, not sent inside the wait; after it, it is sent.
TEST_F(IdeWaitRefusal, OnlineLaddersWriteIsNotSentInsideAWait) {
    ASSERT_NO_FATAL_FAILURE(OnlineThenSlow());
    relay_.SetDelayMs(0);
    Next(CMD_MONITOR);
    ASSERT_TRUE(frame_->IsDebugging());
    CLadderDebugCanvas* online = ReadyTheOnlineWrite(frame_);
    ASSERT_NE(online, nullptr) << "the contact's operand offers no writes";
    relay_.SetDelayMs(kReplyDelayMs);

    OperandWriteResult during = OperandWriteResult::kSent;
    // Every request but the monitor's reads and the device requests (state, run, stop) is a write.
    auto writes = [this] {
        size_t n = 0;
        for (const SimRequest& r : sim_.sim.RequestLog())
            n += !r.pdu.empty() && r.pdu[0] != 65 && r.pdu[0] != kDeviceFunction;
        return n;
    };
    size_t writesDuring = 0;
    const size_t writesBefore = writes();
    ASSERT_NO_FATAL_FAILURE(DuringTheWaitOf(CMD_STOP, [&] {
        during = online->RunOperandCommand(kWriteOn);
        writesDuring = writes() - writesBefore;
    }));
    EXPECT_EQ(during, OperandWriteResult::kNothing);
    EXPECT_EQ(writesDuring, 0u) << "the write went out inside the wait";
    ASSERT_EQ(ReadyTheOnlineWrite(frame_), online) << "the contact's operand offers no writes after the wait";
    EXPECT_EQ(online->RunOperandCommand(kWriteOn), OperandWriteResult::kSent);
    EXPECT_EQ(writes(), writesBefore + 1) << "the write after the wait did not reach the controller";
    EXPECT_EQ(Errors(), "");
}

// Off line during a value write of the monitor's ladder page ends the monitor, and the page goes
// back to the editor: the monitor's page is let go while its own write still runs in it. It is
// deleted once the write has returned, not inside the write's wait.
TEST_F(IdeWaitRefusal, AMonitorPageOffLineLetsGoOutlivesTheWriteThatRunsInIt) {
    rstest::HangWatch watch(5 * rstest::kWaitDeadline);
    ASSERT_NO_FATAL_FAILURE(OnlineThenSlow());
    relay_.SetDelayMs(0);
    Next(CMD_MONITOR);
    ASSERT_TRUE(frame_->IsDebugging());
    CLadderDebugCanvas* online = ReadyTheOnlineWrite(frame_);
    ASSERT_NE(online, nullptr) << "the contact's operand offers no writes";
    const wxWeakRef<CLadderDebugCanvas> page(online);
    relay_.SetDelayMs(kReplyDelayMs);

    bool cut = false;
    const SteadyClock::time_point start = SteadyClock::now();
    pace_.At(
        [&] {
            return SteadyClock::now() - start >= rstest::kWaitDeadline ||
                   (IsWindowWaitingForLink() && SteadyClock::now() - start >= Ms(300));
        },
        [&] {
            cut = IsWindowWaitingForLink();
            watch.Note("Off line during the write");
            Command(CMD_GO_OFFLINE);
        });
    bool pageAtReturn = false;
    Paced([&] {
        online->RunOperandCommand(kWriteOn);
        pageAtReturn = page.get() != nullptr;
    });
    watch.Note("the write returned");
    ASSERT_TRUE(cut) << "the write never waited for the controller";
    EXPECT_FALSE(frame_->IsDebugging());
    EXPECT_TRUE(pageAtReturn) << "the monitor's page was deleted under the write that ran in it";
    EXPECT_TRUE(rstest::PumpUntil([&] { return !page; }, "the monitor's page goes once the write has returned"));
    EXPECT_NE(rstest::FindDescendant<CLadderCanvas>(GetLadderWorkWindow(false)), nullptr)
        << "the ladder page has no editor after the monitor";
}

namespace {

// Counts the popup menus that open, and closes each soon after (a popup runs a loop of its own,
// which would hold the test).
class PopupWatch : public wxEventFilter {
public:
    int opened = 0;

    PopupWatch() { wxEvtHandler::AddFilter(this); }
    ~PopupWatch() override { wxEvtHandler::RemoveFilter(this); }

    int FilterEvent(wxEvent& event) override {
        if (event.GetEventType() == wxEVT_MENU_OPEN) {
            wxMenu* menu = static_cast<wxMenuEvent&>(event).GetMenu();
            if (menu && !menu->GetParent()) {
                ++opened;
                g_timeout_add(100, &PopupWatch::PopDown, menu->m_menu);
            }
        }
        return Event_Skip;
    }

private:
    static gboolean PopDown(gpointer menu) {
        gtk_menu_popdown(GTK_MENU(menu));
        return G_SOURCE_REMOVE;
    }
};

}  // namespace

// The status bar's link button and the output bar open no popup menu while a command waits: its
// loop would hold the waiting command, and every thread queued for the link, until it closed.
TEST_F(IdeWaitRefusal, PopupMenusStayClosedWhileTheWindowWaits) {
    ASSERT_NO_FATAL_FAILURE(OnlineThenSlow());
    PopupWatch popups;
    wxWindow* button = frame_->GetStatusBarWindow()->GetLinkButton();
    wxWindow* output = frame_->GetOutputBar();
    ASSERT_NE(button, nullptr);
    ASSERT_NE(output, nullptr);
    auto askForMenu = [](wxWindow* window) {
        wxContextMenuEvent event(wxEVT_CONTEXT_MENU, window->GetId(), wxDefaultPosition);
        event.SetEventObject(window);
        window->ProcessWindowEvent(event);
    };
    ASSERT_NO_FATAL_FAILURE(DuringTheWaitOf(CMD_RUN, [&] {
        askForMenu(button);
        askForMenu(output);
    }));
    EXPECT_EQ(popups.opened, 0) << "a popup menu opened during the wait";
    EXPECT_TRUE(Running()) << "the Run did not reach the controller";
    for (wxWindow* window : {button, output}) askForMenu(window);
    EXPECT_EQ(popups.opened, 2) << "the popup menus do not open after the wait";
}

namespace {

// Runs as the user: once the dialog runs its own loop, presses its Read controller (which waits
// for the link with the dialog handling its events), then cancels the dialog.
class DialogScript : public wxTimer {
public:
    std::function<wxDialog*()> find;
    int readButton = 0;
    bool pressed = false;
    bool readReturned = false;

    void Notify() override {
        wxDialog* dialog = find();
        if (!dialog || !dialog->IsModal()) return;
        if (!pressed) {
            pressed = true;
            IdeWaitRefusal::PressButton(dialog, readButton);
            readReturned = true;
            return;
        }
        dialog->EndModal(wxID_CANCEL);
    }
};

}  // namespace

// The system block dialog's Read controller waits for the link with the dialog answering: a second
// press of it, and OK, are refused meanwhile (a second read would send inside the first one's wait,
// and OK would take pages the read then overwrites).
TEST_F(IdeWaitRefusal, SystemBlockDialogsReadAndOkAreRefusedDuringItsRead) {
    ASSERT_NO_FATAL_FAILURE(OnlineThenSlow());
    frame_->GetDocument()->SetModified(false);
    rstest::PumpEvents();
    const int readButton = CSysBlockDlg::ID_READ_CONTROLLER;

    wxDialog* shown = nullptr;
    dialogs_.answer = [&](wxDialog* d) {
        if (!dynamic_cast<CSysBlockDlg*>(d)) return Answer(d);
        shown = d;
        return static_cast<int>(wxID_NONE);  // shown for real, with its own loop
    };
    DialogScript script;
    script.find = [&] { return shown; };
    script.readButton = readButton;
    script.Start(20);
    const int links = relay_.Connections();
    bool acted = false;
    bool stillModal = false;
    Ms secondRead(0);
    pace_.At([&] { return script.pressed && !script.readReturned && IsWindowWaitingForLink(); },
             [&] {
                 acted = true;
                 const SteadyClock::time_point t0 = SteadyClock::now();
                 PressButton(shown, readButton);
                 secondRead = std::chrono::duration_cast<Ms>(SteadyClock::now() - t0);
                 PressButton(shown, wxID_OK);
                 stillModal = shown->IsModal();
             });
    Paced(CMD_SYSTEM_BLOCK);
    script.Stop();
    ASSERT_TRUE(script.readReturned) << "the dialog never came, or its read never ran";
    ASSERT_TRUE(acted) << "the read never waited for the link";
    EXPECT_LT(secondRead.count(), kLongestGap.count()) << "a second read ran inside the first one's wait";
    EXPECT_TRUE(stillModal);
    EXPECT_EQ(relay_.Connections(), links) << "the link was opened again";
    EXPECT_FALSE(frame_->GetDocument()->IsModified()) << "the dialog's OK went through during the read";
    EXPECT_EQ(prompt_.Transcript(), "");
}

namespace {

enum class Asks { kSave, kDeviceWindow };

struct CloseCancelCase {
    const char* name;
    int command;  // a menu command, or kValueWrite
    int during;   // the request that has reached the controller when the close comes
    Asks asks;    // the question the close asks once the command has returned
};

class IdeCloseCancelled : public CutWindow, public ::testing::WithParamInterface<CloseCancelCase> {
protected:
    // The log's last requests, function and sub-function, for a failure's message.
    std::string LastRequests() {
        const std::vector<SimRequest> log = sim_.sim.RequestLog();
        std::string text;
        for (size_t i = log.size() > 8 ? log.size() - 8 : 0; i < log.size(); ++i) {
            const SimBytes& p = log[i].pdu;
            text += std::to_string(p.empty() ? -1 : p[0]) + "/" + std::to_string(p.size() > 1 ? p[1] : -1) + " ";
        }
        return text;
    }
    // The monitor's reads since the log's seq from (the log keeps only its latest requests).
    size_t MonitorReads(uint64_t from) {
        size_t n = 0;
        for (const SimRequest& r : sim_.sim.RequestLog()) n += r.seq >= from && !r.pdu.empty() && r.pdu[0] == 65;
        return n;
    }
};

}  // namespace

// The window's close during a command's wait beside the monitor (pressed twice), its one question
// (the project's save, the device window's) answered Cancel: the window stays as it was, on line, the monitor reading
// on the same link, no box; a close after that is final and ends every thread.
TEST_P(IdeCloseCancelled, LeavesTheLinkAndTheMonitorAsTheyWere) {
    const CloseCancelCase& c = GetParam();
    rstest::HangWatch watch(5 * rstest::kWaitDeadline);
    relay_.SetDelayMs(0);
    const size_t threadsBefore = ThreadCount();
    ASSERT_NO_FATAL_FAILURE(NewProject());
    Next(CMD_GO_ONLINE);
    ASSERT_TRUE(frame_->GetLinkObject()->IsLinked());
    Next(CMD_MONITOR);
    ASSERT_TRUE(frame_->IsDebugging());
    CLadderDebugCanvas* online = nullptr;
    if (c.command == kValueWrite) {
        online = ReadyTheOnlineWrite(frame_);
        ASSERT_NE(online, nullptr) << "the contact's operand offers no writes";
    }
    wxWeakRef<wxWindow> devices;
    if (c.asks == Asks::kDeviceWindow) {
        CIOConfigFrame* frame = frame_->ShowIOConfigFrame();
        ASSERT_NE(frame, nullptr);
        frame->GetDocument()->Modify(true);
        devices = frame;
    }
    frame_->GetDocument()->SetModified(c.asks == Asks::kSave);
    rstest::PumpEvents();
    relay_.SetDelayMs(kReplyDelayMs);
    watch.Note("on line beside the monitor");

    const int links = relay_.Connections();
    const uint64_t from = NextSeq();
    const SteadyClock::time_point start = SteadyClock::now();
    bool cut = false, late = false;
    size_t promptsAtCut = 0;
    pace_.At(
        [&] {
            if (SteadyClock::now() - start >= rstest::kWaitDeadline) return late = true;
            return IsWindowWaitingForLink() && RequestsOfKind(from, c.during) > 0;
        },
        [&] {
            cut = true;
            watch.Note("the close");
            promptsAtCut = prompt_.shown.size();
            // The close's question, once the command has returned, and once only: the user
            // pressed the close twice.
            prompt_.answers.push_back(IUserPrompt::kCancel);
            frame_->Close();
            frame_->Close();
        });
    if (c.command == kValueWrite)
        Paced([&] { online->RunOperandCommand(kWriteOn); });
    else
        Paced(c.command);
    watch.Note("the command returned");
    ASSERT_TRUE(cut && !late) << "the command never waited where the close was to come";
    ASSERT_TRUE(rstest::PumpUntil([&] { return prompt_.shown.size() > promptsAtCut && !frame_->IsWaitingForLink(); },
                                  "the close asks its question once the command has returned"));
    rstest::PumpEvents();
    ASSERT_TRUE(alive_) << "the window closed though its question was answered Cancel";
    EXPECT_EQ(prompt_.shown.size(), promptsAtCut + 1) << prompt_.Transcript();
    EXPECT_EQ(prompt_.shown.back().kind, "yesnocancel") << prompt_.Transcript();
    EXPECT_TRUE(frame_->GetLinkObject()->IsLinked()) << "the close answered Cancel took the link down";
    EXPECT_TRUE(frame_->IsOnline()) << "the close answered Cancel left the window off line";
    EXPECT_TRUE(frame_->IsDebugging()) << "the close answered Cancel stopped the monitor";
    EXPECT_TRUE(Enabled(CMD_GO_OFFLINE));
    EXPECT_EQ(Errors(), "");
    if (c.asks == Asks::kDeviceWindow) {
        EXPECT_TRUE(devices) << "the device window closed";
    }
    const uint64_t afterCancel = NextSeq();
    EXPECT_TRUE(rstest::PumpUntil([&] { return MonitorReads(afterCancel) >= 2; }, "the monitor reads on"))
        << "link lock waiters " << frame_->GetLinkObject()->GetLinkLock().Waiters() << "; requests: " << LastRequests();
    EXPECT_EQ(relay_.Connections(), links) << "the link was opened again";
    watch.Note("the window stayed; now the final close");

    // A close now is final: everything stops, and no thread is left.
    relay_.SetDelayMs(0);
    prompt_.answers.push_back(IUserPrompt::kNo);
    frame_->Close();
    ASSERT_TRUE(rstest::PumpUntil([&] { return !alive_; }, "the window closes"));
    EXPECT_TRUE(rstest::PumpUntil([&] { return ThreadCount() <= threadsBefore - 1; }, "the threads end"))
        << ThreadCount() << " threads, " << threadsBefore - 1 << " expected";
}

INSTANTIATE_TEST_SUITE_P(
    Commands, IdeCloseCancelled,
    ::testing::Values(CloseCancelCase{"RunSaveQuestion", CMD_RUN, kDevRunStop, Asks::kSave},
                      CloseCancelCase{"StopDeviceWindowsQuestion", CMD_STOP, kDevRunStop, Asks::kDeviceWindow},
                      CloseCancelCase{"ValueWriteSaveQuestion", kValueWrite, kDuringAWrite, Asks::kSave}),
    [](const ::testing::TestParamInfo<CloseCancelCase>& info) { return std::string(info.param.name); });

namespace {

// Ends any modal dialog that runs its own loop a while, noting it (a box opened inside a wait). The
// toolkit's own choosers are no top-level windows of the program: the dialogs are known from their
// ShowModal, which is left to the program (and its refusal).
class ModalCloser : public wxTimer, private wxModalDialogHook {
public:
    std::vector<std::string> opened;

    ModalCloser() {
        wxModalDialogHook::Register();
        Start(20);
    }
    ~ModalCloser() override {
        Stop();
        wxModalDialogHook::Unregister();
    }

    void Notify() override {
        wxWakeUpIdle();
        while (!asked_.empty() && !asked_.back().dialog) asked_.pop_back();
        if (asked_.empty()) return;
        Asked& innermost = asked_.back();
        if (!innermost.dialog->IsModal()) return;
        if (!innermost.noted) {
            innermost.noted = true;
            innermost.since = SteadyClock::now();
            opened.push_back(std::string((wxString(innermost.dialog->GetClassInfo()->GetClassName()) + ": " +
                                          innermost.dialog->GetTitle())
                                             .utf8_str()));
        } else if (SteadyClock::now() - innermost.since >= Ms(200)) {
            innermost.dialog->EndModal(wxID_CANCEL);
        }
    }

private:
    int Enter(wxDialog* dialog) override {
        asked_.push_back(Asked{dialog, false, {}});
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override {
        for (auto it = asked_.begin(); it != asked_.end(); ++it)
            if (it->dialog.get() == dialog) {
                asked_.erase(it);
                break;
            }
    }

    struct Asked {
        wxWeakRef<wxDialog> dialog;
        bool noted;
        SteadyClock::time_point since;
    };
    std::vector<Asked> asked_;
};

struct DeviceWindowCase {
    const char* name;
    int command;
    int tool;  // the device window's menu item
};

class IdeDeviceWindowDuringAWait : public SlowLinkWindow, public ::testing::WithParamInterface<DeviceWindowCase> {};

}  // namespace

// The device window's File and Edit items during RUN or DownLoad on a slow controller, the real
// choosers and boxes in place: the window is greyed while the command waits, nothing opens inside
// the wait (a box there would hold the link for as long as it stayed open), the list stays, the
// command goes on at the link's pace; after it the window takes the user's commands again.
TEST_P(IdeDeviceWindowDuringAWait, OpensNothingInsideTheWait) {
    const DeviceWindowCase& c = GetParam();
    rstest::HangWatch watch(5 * rstest::kWaitDeadline);
    relay_.SetDelayMs(0);
    ASSERT_NO_FATAL_FAILURE(NewProject());
    Next(CMD_GO_ONLINE);
    ASSERT_TRUE(frame_->GetLinkObject()->IsLinked());
    frame_->GetDocument()->SetModified(false);
    CIOConfigFrame* devices = frame_->ShowIOConfigFrame();
    ASSERT_NE(devices, nullptr);
    // A device in the list, chosen, the list not saved: each item has something to work on.
    wxCommandEvent add(wxEVT_MENU, ID_DEVICE_ADD);
    add.SetEventObject(devices);
    devices->ProcessWindowEvent(add);
    ASSERT_EQ(devices->GetDocument()->GetDevices().size(), 1u);
    devices->GetCanvas()->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    ASSERT_TRUE(devices->GetDocument()->IsModified());
    rstest::PumpEvents();

    SetUserPrompt(&frame_->Prompt());
    // A dialog asked for inside the wait is left to the program.
    dialogs_.answer = [this](wxDialog* d) { return IsWindowWaitingForLink() ? static_cast<int>(wxID_NONE) : Answer(d); };
    ModalCloser closer;
    relay_.SetDelayMs(kReplyDelayMs);
    bool acted = false, greyed = false;
    pace_.At([] { return IsWindowWaitingForLink(); },
             [&] {
                 acted = true;
                 watch.Note("the device window's item during the wait");
                 greyed = !devices->IsEnabled();
                 // The item as if it reached the window all the same (an accelerator, a menu
                 // opened before): what it asks for is refused.
                 wxCommandEvent item(wxEVT_MENU, c.tool);
                 item.SetEventObject(devices);
                 devices->ProcessWindowEvent(item);
             });
    Paced(c.command);
    watch.Note("the command returned");
    SetUserPrompt(&prompt_);
    ASSERT_TRUE(acted) << "the command never waited";
    EXPECT_EQ(closer.opened, std::vector<std::string>()) << "a box opened inside the wait";
    EXPECT_TRUE(greyed) << "the device window took the user's commands during the wait";
    EXPECT_EQ(devices->GetDocument()->GetDevices().size(), 1u) << "the list changed during the wait";
    EXPECT_TRUE(devices->GetDocument()->IsModified());
    if (c.command == CMD_RUN) {
        EXPECT_TRUE(Running()) << "the Run did not reach the controller";
    }
    EXPECT_TRUE(rstest::PumpUntil([&] { return !frame_->IsWaitingForLink() && devices->IsEnabled(); },
                                  "the device window takes commands again after the wait"));
    closer.Stop();
    devices->GetDocument()->Modify(false);
    devices->Close(true);
    rstest::PumpEvents();
}

INSTANTIATE_TEST_SUITE_P(
    Items, IdeDeviceWindowDuringAWait,
    ::testing::Values(DeviceWindowCase{"RunOpen", CMD_RUN, ID_DEVICE_OPEN},
                      DeviceWindowCase{"RunSaveAs", CMD_RUN, ID_DEVICE_SAVE_AS},
                      DeviceWindowCase{"RunNew", CMD_RUN, ID_DEVICE_NEW},
                      DeviceWindowCase{"RunAddDevice", CMD_RUN, ID_DEVICE_ADD},
                      DeviceWindowCase{"RunInsertDevice", CMD_RUN, ID_DEVICE_INSERT},
                      DeviceWindowCase{"RunEditDevice", CMD_RUN, ID_DEVICE_EDIT},
                      DeviceWindowCase{"DownloadOpen", CMD_DOWNLOAD, ID_DEVICE_OPEN},
                      DeviceWindowCase{"DownloadEditDevice", CMD_DOWNLOAD, ID_DEVICE_EDIT}),
    [](const ::testing::TestParamInfo<DeviceWindowCase>& info) { return std::string(info.param.name); });

// A click on a result of the find window during a wait leaves the pages as the waiting command
// found them (the find window is greyed meanwhile, and a click that comes all the same is
// refused); after the wait the click goes to the result.
TEST_F(IdeWaitRefusal, FindWindowsResultsLeaveThePagesDuringAWait) {
    rstest::HangWatch watch(5 * rstest::kWaitDeadline);
    ASSERT_NO_FATAL_FAILURE(OnlineThenSlow());
    Next(CMD_FIND);
    auto* ladder = dynamic_cast<CLadderWorkTabFram*>(frame_->FindChildFrame("ld"));
    ASSERT_NE(ladder, nullptr);
    auto* find = dynamic_cast<CladderFindReplaceDialog*>(ladder->GetFindDialog());
    ASSERT_NE(find, nullptr) << "the find window opens";
    find->GetFindBox(0)->ChangeValue("M0.0");
    wxCommandEvent enter(wxEVT_TEXT_ENTER, find->GetFindBox(0)->GetId());
    enter.SetEventObject(find->GetFindBox(0));
    find->GetFindBox(0)->ProcessWindowEvent(enter);
    ASSERT_GE(find->GetGrid()->GetNumberRows(), 1);
    frame_->ShowWelcomePage();
    rstest::PumpEvents();
    wxWindow* before = frame_->GetActiveChildFrame();
    ASSERT_NE(before, frame_->FindChildFrame("ld"));
    auto click = [find] {
        CLadderFindGrid* grid = find->GetGrid();
        wxGridEvent event(grid->GetId(), wxEVT_GRID_CELL_LEFT_CLICK, grid, 0, 0);
        grid->ProcessWindowEvent(event);
    };
    bool greyed = false;
    wxWindow* during = nullptr;
    ASSERT_NO_FATAL_FAILURE(DuringTheWaitOf(CMD_RUN, [&] {
        greyed = !find->IsEnabled();
        click();
        during = frame_->GetActiveChildFrame();
    }));
    EXPECT_TRUE(greyed) << "the find window took the user's clicks during the wait";
    EXPECT_EQ(during, before) << "a result's click switched the page during the wait";
    EXPECT_TRUE(Running()) << "the Run did not reach the controller";
    rstest::PumpEvents();
    click();
    rstest::PumpEvents();
    EXPECT_EQ(frame_->GetActiveChildFrame(), frame_->FindChildFrame("ld")) << "the click does nothing after the wait";
}

// A suspend during RUN's wait is kept for after it; a command that begins right after RUN has
// returned (a timer's), before the kept suspend's turn, does not find it run inside its own wait:
// the suspend waits for that command in turn.
TEST_F(IdeWaitRefusal, APowerEventKeptForAWaitWaitsForTheNextCommandToo) {
    rstest::HangWatch watch(5 * rstest::kWaitDeadline);
    ASSERT_NO_FATAL_FAILURE(OnlineThenSlow());
    wxCommandEvent power;
    bool acted = false;
    pace_.At([] { return IsWindowWaitingForLink(); },
             [&] {
                 acted = true;
                 // Asked for first, so it comes first once RUN has returned.
                 AfterWindowWait([this] { frame_->GetEventHandler()->QueueEvent(new wxCommandEvent(wxEVT_MENU, CMD_STOP)); });
                 frame_->OnPowerSuspending(power);
             });
    Paced(CMD_RUN);
    ASSERT_TRUE(acted) << "RUN never waited";
    EXPECT_TRUE(Running()) << "the Run did not reach the controller";
    watch.Note("RUN returned");
    // STOP's wait: the link as STOP found it.
    const size_t questions = prompt_.shown.size();
    bool stopWaited = false, linkedDuringStop = false;
    pace_.Begin();
    pace_.At([] { return IsWindowWaitingForLink(); },
             [&] {
                 stopWaited = true;
                 linkedDuringStop = frame_->GetLinkObject()->IsLinked() && frame_->IsOnline();
             });
    ASSERT_TRUE(rstest::PumpUntil(
        [&] { return prompt_.shown.size() > questions && !frame_->IsWaitingForLink() && !frame_->IsOnline(); },
        "STOP runs, then the suspend"))
        << prompt_.Transcript() << "waiting " << frame_->IsWaitingForLink() << ", on line " << frame_->IsOnline()
        << ", STOP's wait seen " << stopWaited;
    pace_.End();
    watch.Note("STOP returned");
    EXPECT_TRUE(stopWaited && linkedDuringStop) << "the suspend took the link inside STOP's wait";
    EXPECT_FALSE(Running()) << "the Stop did not reach the controller";
    EXPECT_FALSE(frame_->GetLinkObject()->IsLinked()) << "the suspend was lost";
    EXPECT_EQ(Errors(), "");
}

namespace {

struct DialogCancelCase {
    const char* name;
    bool escape;  // Escape rather than the Cancel button
};

class IdeDialogCancel : public SlowLinkWindow, public ::testing::WithParamInterface<DialogCancelCase> {};

}  // namespace

// The system block dialog's Cancel (or Escape) during its Read controller, the link closed and the
// controller silent: the read ends as the user's cut, quietly (no box after it, nothing sent after
// the request under way, the link not opened); the dialog closes once the read has returned, the
// project as it was.
TEST_P(IdeDialogCancel, EndsTheDialogsReadQuietly) {
    const DialogCancelCase& c = GetParam();
    rstest::HangWatch watch(5 * rstest::kWaitDeadline);
    relay_.SetDelayMs(0);
    ASSERT_NO_FATAL_FAILURE(NewProject());
    frame_->GetDocument()->SetModified(false);
    ASSERT_FALSE(frame_->GetLinkObject()->IsLinked());
    rstest::PumpEvents();
    sim_.sim.InjectFault({SimFaultKind::Silence, -1, -1});

    wxDialog* shown = nullptr;
    dialogs_.answer = [&](wxDialog* d) {
        if (!dynamic_cast<CSysBlockDlg*>(d)) return Answer(d);
        shown = d;
        return static_cast<int>(wxID_NONE);  // shown for real, with its own loop
    };
    DialogScript script;
    script.find = [&] { return shown; };
    script.readButton = CSysBlockDlg::ID_READ_CONTROLLER;
    script.Start(20);
    const uint64_t from = NextSeq();
    const SteadyClock::time_point start = SteadyClock::now();
    bool cut = false, late = false, shownAfterCancel = false, cancelEnabled = false;
    uint64_t seqAtCut = 0;
    int linksAtCut = 0;
    SteadyClock::time_point cutAt;
    pace_.At(
        [&] {
            if (SteadyClock::now() - start >= rstest::kWaitDeadline) return late = true;
            return script.pressed && !script.readReturned && IsWindowWaitingForLink() && DeviceRequests(kDevHandshake, from) > 0;
        },
        [&] {
            cut = true;
            watch.Note("the dialog's Cancel");
            cutAt = SteadyClock::now();
            seqAtCut = NextSeq();
            linksAtCut = relay_.Connections();
            // The user can reach it: the dialog and its Cancel take clicks and keys during the read.
            wxWindow* cancel = shown->FindWindow(wxID_CANCEL);
            cancelEnabled = cancel && cancel->IsEnabled();
            if (c.escape) {
                wxKeyEvent key(wxEVT_CHAR_HOOK);
                key.m_keyCode = WXK_ESCAPE;
                key.SetEventObject(shown);
                shown->ProcessWindowEvent(key);
            } else {
                IdeWaitRefusal::PressButton(shown, wxID_CANCEL);
            }
            shownAfterCancel = shown->IsShown() && shown->IsModal();
        });
    Paced(CMD_SYSTEM_BLOCK);
    script.Stop();
    const Ms took = std::chrono::duration_cast<Ms>(SteadyClock::now() - cutAt);
    watch.Note("the dialog returned");
    ASSERT_TRUE(script.readReturned) << "the dialog never came, or its read never ran";
    ASSERT_TRUE(cut && !late) << "the read never waited for the controller";
    EXPECT_TRUE(cancelEnabled) << "the dialog's Cancel could not be reached during its read";
    EXPECT_TRUE(shownAfterCancel) << "the dialog went before its read had returned";
    if (kTimed) {
        EXPECT_LT(took.count(), kRequestEnds.count()) << "the read went on after the Cancel";
    }
    // No box, now or later; nothing sent after the request under way; the link stays closed.
    rstest::PumpFor(rstest::Scaled(Ms(400)));
    EXPECT_EQ(prompt_.Transcript(), "");
    EXPECT_EQ(NextSeq(), seqAtCut) << "requests after the Cancel";
    EXPECT_EQ(relay_.Connections(), linksAtCut) << "the link was opened again after the Cancel";
    EXPECT_FALSE(frame_->GetLinkObject()->IsLinked());
    EXPECT_FALSE(frame_->IsWaitingForLink());
    EXPECT_FALSE(frame_->GetDocument()->IsModified()) << "the cancelled dialog changed the project";
    EXPECT_TRUE(Enabled(CMD_GO_ONLINE)) << "the window refuses the user's next command";
}

INSTANTIATE_TEST_SUITE_P(SystemBlock, IdeDialogCancel,
                         ::testing::Values(DialogCancelCase{"CancelButton", false}, DialogCancelCase{"Escape", true}),
                         [](const ::testing::TestParamInfo<DialogCancelCase>& info) {
                             return std::string(info.param.name);
                         });

// The waiting text and the greyed pages go when the wait for the controller ends, even while the
// command's own failure box is open; the other commands stay refused until the command has
// returned, and are taken again then.
TEST_F(IdeWaitRefusal, TheWaitingTextEndsWithTheWaitNotWithTheCommandsBox) {
    rstest::HangWatch watch(5 * rstest::kWaitDeadline);
    ASSERT_NO_FATAL_FAILURE(OnlineThenSlow());
    SetUserPrompt(&frame_->Prompt());
    // RUN and STOP are answered with an exception: the command shows its failure box.
    sim_.sim.SetDeviceHandler(kDevRunStop, [](CSimController&, const SimBytes&, SimBytes& r) {
        r = {static_cast<uint8_t>(kDeviceFunction | 0x80), 4};
        return true;
    });
    bool boxSeen = false, waitingSeen = false;
    wxString textInBox;
    bool pagesEnabledInBox = false, saveAsInBox = true, offlineInBox = false, downloadToolInBox = true;
    // The controller tool bar's DownLoad.
    wxToolBar* tools = nullptr;
    std::function<void(wxWindow*)> findTools = [&](wxWindow* w) {
        for (wxWindow* child : w->GetChildren()) {
            auto* bar = dynamic_cast<wxToolBar*>(child);
            if (bar && bar->FindById(CMD_DOWNLOAD)) tools = bar;
            if (!tools) findTools(child);
        }
    };
    findTools(frame_);
    ASSERT_NE(tools, nullptr);
    ASSERT_TRUE(rstest::PumpUntil([&] { return tools->GetToolEnabled(CMD_DOWNLOAD); }, "DownLoad's tool is enabled"));
    dialogs_.answer = [&](wxDialog* d) {
        auto* box = dynamic_cast<CMessageBox*>(d);
        if (!box || box->GetMessageDialogStyle() & (wxYES_NO | wxCANCEL)) return Answer(d);
        return static_cast<int>(wxID_NONE);  // the command's failure box, shown for real
    };
    // What the window shows behind the box once the box has run its loop a while, then OK.
    wxTimer looker;
    SteadyClock::time_point boxSince;
    looker.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        wxWakeUpIdle();
        for (wxWindow* w : wxTopLevelWindows) {
            auto* box = dynamic_cast<CMessageBox*>(w);
            if (!box || !box->IsModal()) continue;
            if (!boxSeen) {
                boxSeen = true;
                boxSince = SteadyClock::now();
            } else if ((SteadyClock::now() - boxSince >= Ms(300) &&
                        !Message().StartsWith("Waiting for the controller")) ||
                       SteadyClock::now() - boxSince >= rstest::Scaled(Ms(3000))) {
                // Once the box has run a while and the window has had an idle time in its loop
                // (later on a loaded machine), or at a deadline with what the window shows then.
                textInBox = Message();
                pagesEnabledInBox = frame_->GetClientWindow()->IsEnabled();
                saveAsInBox = Enabled(CMD_SAVE_PROJECT_AS);
                offlineInBox = Enabled(CMD_GO_OFFLINE);
                downloadToolInBox = tools->GetToolEnabled(CMD_DOWNLOAD);
                SaveWindowShot(frame_, "ide_failure_box_after_the_wait.png");
                box->EndModal(wxID_OK);
            }
            return;
        }
    });
    looker.Start(20);
    pace_.At([] { return IsWindowWaitingForLink(); }, [&] { waitingSeen = Message().StartsWith("Waiting for the controller"); });
    Paced(CMD_RUN);
    looker.Stop();
    SetUserPrompt(&prompt_);
    ASSERT_TRUE(boxSeen) << "RUN showed no failure box";
    EXPECT_TRUE(waitingSeen) << "the window did not show its wait";
    EXPECT_FALSE(textInBox.StartsWith("Waiting for the controller")) << "the waiting text stayed under the box";
    EXPECT_TRUE(pagesEnabledInBox) << "the pages stayed greyed under the box";
    EXPECT_FALSE(saveAsInBox) << "another command was taken before the command returned";
    EXPECT_TRUE(offlineInBox);
    EXPECT_FALSE(downloadToolInBox) << "DownLoad's tool was taken before the command returned";
    ASSERT_TRUE(rstest::PumpUntil([&] { return !frame_->IsWaitingForLink(); }, "the command returns"));
    EXPECT_TRUE(rstest::PumpUntil([&] { return tools->GetToolEnabled(CMD_DOWNLOAD); },
                                  "DownLoad's tool is enabled again once the command has returned"));
    EXPECT_TRUE(Enabled(CMD_SAVE_PROJECT_AS)) << "the commands stay refused after the command returned";
    EXPECT_TRUE(frame_->GetClientWindow()->IsEnabled());
    EXPECT_FALSE(Message().StartsWith("Waiting for the controller")) << Message();
}
