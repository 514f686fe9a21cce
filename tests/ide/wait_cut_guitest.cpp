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
#include "editor/ui/ladder_tabs.h"
#include "gui/core/command_ids.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/status_bar.h"
#include "ide/output_bar.h"
#include "model/rung.h"
#include "monitor/ui/ladder_debug_canvas.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/combobox.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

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
    // window waits for the monitor's unanswered read).
    int during;
};

class IdeWaitCut : public SlowLinkWindow, public ::testing::WithParamInterface<WaitCutCase> {
protected:
    // Requests of the kind that reached the controller since the log's seq from.
    size_t RequestsOfKind(uint64_t from, int kind) {
        size_t n = 0;
        for (const SimRequest& r : sim_.sim.RequestLog()) {
            if (r.seq < from || r.pdu.empty()) continue;
            if (kind == 0)
                n += r.pdu[0] == kMemoryWrite;
            else
                n += r.pdu.size() >= 2 && r.pdu[0] == kDeviceFunction && r.pdu[1] == kind;
        }
        return n;
    }
    uint64_t NextSeq() {
        const std::vector<SimRequest> log = sim_.sim.RequestLog();
        return log.empty() ? 0 : log.back().seq + 1;
    }
};

}  // namespace

TEST_P(IdeWaitCut, EndsTheCommandQuietlyAndKeepsTheWindow) {
    const WaitCutCase& c = GetParam();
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
    frame_->GetDocument()->SetModified(c.cut == Cut::kCloseUnsaved);
    rstest::PumpEvents();
    if (c.line == Line::kSlow)
        relay_.SetDelayMs(kReplyDelayMs);
    else
        sim_.sim.InjectFault({SimFaultKind::Silence, -1, -1});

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
            if (c.cut == Cut::kOffLine)
                Command(CMD_GO_OFFLINE);
            else
                frame_->Close();
        });
    const Ms gap = Paced(c.command);
    const Ms took = std::chrono::duration_cast<Ms>(SteadyClock::now() - cutAt);
    ASSERT_TRUE(cut && !late) << "the command never waited where the cut was to come";
    if (kTimed) {
        EXPECT_LT(took.count(), kCutEnds.count()) << "the command went on after the user's cut";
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
        ASSERT_TRUE(
            rstest::PumpUntil([&] { return !alive_; }, "the window closes once the command returned"));
    }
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
    // arrive), and nothing opens the link again.
    const uint64_t seqAtEnd = NextSeq();
    rstest::PumpFor(rstest::Scaled(Ms(400)));
    EXPECT_EQ(relay_.Connections(), linksAtCut) << "the link was opened again after the cut";
    EXPECT_LE(seqAtEnd - seqAtCut, 1u) << "requests after the cut";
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
        WaitCutCase{"UpLoadBesideTheMonitorSlowOffLine", CMD_UPLOAD, true, false, Beside::kMonitor,
                    Line::kSlow, Cut::kOffLine, kDevSourceHeader},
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
                    kDevRunStop}),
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
        EXPECT_LT(took.count(), kCutEnds.count()) << "the connect went on after the close";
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
    CLadderWorkTabFram* ladder = GetLadderWorkWindow(false);
    ASSERT_NE(ladder, nullptr);
    frame_->ActivateChildFrame(ladder);
    rstest::PumpEvents();
    auto* online = rstest::FindDescendant<CLadderDebugCanvas>(ladder);
    ASSERT_NE(online, nullptr);
    CladderInfo* main = frame_->GetDocument()->GetLadderManager()->FindBlock(kBlockMain, 0);
    ASSERT_NE(main, nullptr);
    // The project's network of the contact M0.0, after the new project's empty one.
    ASSERT_GT(main->GetLadder()->GetRungCount(), 0);
    CRung* rung = main->GetLadder()->GetRung(main->GetLadder()->GetRungCount() - 1);
    ASSERT_NE(rung, nullptr);
    online->SetCursorElement(rung->GetFirstRow()->Elements().at(0), false);  // the contact M0.0
    std::unique_ptr<wxMenu> menu(online->BuildPopupMenu(4));
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->FindItem(CMD_ONLINE_POPUP_FIRST), nullptr) << "the contact's operand offers no writes";
    relay_.SetDelayMs(kReplyDelayMs);

    // "ON" is the third command of the contact's operand.
    const int on = CMD_ONLINE_POPUP_FIRST + 2;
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
        during = online->RunOperandCommand(on);
        writesDuring = writes() - writesBefore;
    }));
    EXPECT_EQ(during, OperandWriteResult::kNothing);
    EXPECT_EQ(writesDuring, 0u) << "the write went out inside the wait";
    online->SetCursorElement(rung->GetFirstRow()->Elements().at(0), false);
    menu.reset(online->BuildPopupMenu(4));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(online->RunOperandCommand(on), OperandWriteResult::kSent);
    EXPECT_EQ(writes(), writesBefore + 1) << "the write after the wait did not reach the controller";
    EXPECT_EQ(Errors(), "");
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
