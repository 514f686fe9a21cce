// The user's end of a wait of the configuration tool's window: Off line, the window's close (by the
// program, the close button or the Exit button; the document saved, or the save question answered
// No or Cancel) and the transfer box's Cancel, while a command's own request is on the wire, alone,
// beside a firmware download or a data-log download, on a slow line or with the device silent. Off
// line ends the command at once and stops every worker; the close and the Cancel end only the
// window's own wait (its request on the wire at its answer), and the link, the polling and the
// downloads go on until the close is final. The window keeps answering, closes or stays as asked,
// no thread is left after a close and nothing of the command is sent after the cut. And the close
// keeps its own refusals during a wait; the program's other windows and the link button's menu
// wait with the window. A fault that would block the window's thread for good fails its test at a
// deadline (rstest::HangWatch).
#include "tests/cfgtool/tool_window_fixture.h"

#include "base/byte_stream.h"
#include "cfgtool/device_files.h"
#include "cfgtool/functions/ui/fs_list_ui.h"
#include "cfgtool/iap_download.h"
#include "link/image_pack_file.h"
#include "cfgtool/tool_folders.h"
#include "cfgtool/ui/tool_status_bar.h"
#include "cfgtool/ui/tool_window_hooks.h"
#include "dlogtool/ui/data_log_tool.h"
#include "cfgtool/comm_link.h"
#include "gui/widgets/window_prompt.h"
#include "link/link_wait.h"
#include "support/hang_watch.h"
#include "support/screen_shot.h"
#include "support/stall_watch.h"
#include "support/window_pace.h"
#include "tests/sim/sim_relay.h"

#include <gtk/gtk.h>

#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/modalhook.h>
#include <wx/progdlg.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using rstest::SteadyNowMs;

using Pace = rstest::WindowPace;

int64_t LongestStallMs() { return rstest::Scaled(600ms).count(); }
// From the user's cut to the command's return: far less than a reply of the slow line or what is
// left of the silent device's request.
int64_t CutEndsMs() { return rstest::Scaled(800ms).count(); }
// The transfers' own reply time-out.
constexpr int64_t kTransferTimeoutMs = 3000;

// The user's cuts: Off line; the window's close, final (the document saved, or the save question
// answered No) or answered Cancel, given by the close button (the window manager's close), the
// program's close or the Exit button; the transfer box's Cancel.
enum class Cut {
    kOffLine,
    kCloseSaved,
    kCloseUnsaved,
    kWmCloseUnsaved,
    kCloseCancelled,
    kWmCloseCancelled,
    kExitCancelled,
    kCancel
};
enum class Beside { kNothing, kFirmware, kDataLog };
enum class Device { kSlow, kSilent };

struct CutRow {
    const char* name;
    int command;
    Cut cut;
    Beside beside;
    Device device;
};

bool IsFinalClose(Cut cut) { return cut == Cut::kCloseSaved || cut == Cut::kCloseUnsaved || cut == Cut::kWmCloseUnsaved; }
bool IsCloseCancelled(Cut cut) {
    return cut == Cut::kCloseCancelled || cut == Cut::kWmCloseCancelled || cut == Cut::kExitCancelled;
}
// The cuts that end the window's own wait and nothing else (the close, until it is final).
bool CutsOnlyTheWindowsWait(Cut cut) { return cut != Cut::kOffLine; }

bool IsPoll(const SimRequest& r) { return r.pdu.size() >= 2 && r.pdu[0] == 69 && r.pdu[1] == 2; }
bool IsFirmware(const SimRequest& r) { return r.pdu.size() >= 2 && r.pdu[0] == 69 && r.pdu[1] >= 21 && r.pdu[1] <= 24; }
bool IsFileRequest(const SimRequest& r) { return !r.pdu.empty() && r.pdu[0] == 71; }
// Neither a poll nor of the download beside.
bool IsOwn(const SimRequest& r, Beside beside) {
    return !IsPoll(r) && !IsFirmware(r) && !(beside == Beside::kDataLog && IsFileRequest(r));
}
std::string Functions(const std::vector<SimRequest>& requests) {
    std::string seen;
    for (const SimRequest& r : requests) {
        for (size_t i = 0; i < std::min<size_t>(r.pdu.size(), 2); ++i) seen += std::to_string(r.pdu[i]) + (i ? " " : "/");
    }
    return seen;
}

// The window manager's close of a top-level window, as its close button or Alt+F4 sends it: the
// toolkit's delete request, which reaches the window through the toolkit's own dispatch.
void CloseAsTheWindowManager(wxWindow* window) { gtk_window_close(GTK_WINDOW(window->GetHandle())); }

// Boxes as a real one runs them: a loop of their own that handles events and idle time until
// the box is answered (here: after a short while), so that whatever the program defers to an
// idle can run under the box.
class LoopingPrompt : public rstest::FakePrompt {
public:
    void ShowMessage(const wxString& t, const wxString& c) override {
        FakePrompt::ShowMessage(t, c);
        RunBox();
    }
    void ShowError(const wxString& t, const wxString& c) override {
        FakePrompt::ShowError(t, c);
        RunBox();
    }
    Answer AskYesNoCancel(const wxString& t, const wxString& c) override {
        const Answer a = FakePrompt::AskYesNoCancel(t, c);
        RunBox();
        return a;
    }
    std::function<void()> whileShown;  // once, from inside the next box's loop

private:
    // A modal dialog as the real boxes are, so that the toolkit and the window's pump see it as one.
    void RunBox() {
        wxDialog box(wxTheApp->GetTopWindow(), wxID_ANY, "box");
        const int64_t start = SteadyNowMs();
        const wxEventLoopBase* own = nullptr;
        int idles = 0;
        // Answered after a while; a box opened over it is answered first.
        auto onIdle = [&](wxIdleEvent& e) {
            e.Skip();
            e.RequestMore();
            if (!box.IsModal()) return;
            if (!own) own = wxEventLoopBase::GetActive();
            if (wxEventLoopBase::GetActive() != own) return;
            if (++idles == 3 && whileShown) {
                auto then = std::move(whileShown);
                whileShown = nullptr;
                then();
            }
            // (What ran from the box may have handled idle time, and answered the box, itself.)
            // Never before what was to run from it, however slow the build.
            if (box.IsModal() && idles >= 3 && SteadyNowMs() - start >= kAnsweredAfterMs) box.EndModal(wxID_OK);
        };
        wxTheApp->Bind(wxEVT_IDLE, onIdle);
        box.ShowModal();
        wxTheApp->Unbind(wxEVT_IDLE, onIdle);
    }
    static constexpr int kAnsweredAfterMs = 300;
};

class WaitCuts : public cfgwin::ToolWindowTest {
protected:
    static constexpr int kSlowReplyMs = 1000;

    void SetUp() override {
        ToolWindowTest::SetUp();
        SetUserPrompt(&looping);
        ASSERT_TRUE(relay.Start(tcp.Port(), 0));
        rtu.With([](SimRtuState& s) { return s.iap.eraseStep = 100, 0; });
        rtu.AddFiles(0x240101, 3, 1, 1700);
        GetToolConfig().DlogSaveDir = wxString::FromUTF8(dir.path()) + "/";
        GetToolConfig().DlogSaveName.clear();
        GetDlogFileList().clear();
        ClearDlogDownloadQueue();
    }
    void TearDown() override {
        SetUserPrompt(&looping);
        looping.defaultAnswer = IUserPrompt::kNo;
        StopIapDownload();
        StopFsDownloadThread();
        ToolWindowTest::TearDown();
        relay.Stop();
        GetDlogFileList().clear();
        ClearDlogDownloadQueue();
        SetSdFileToolFactory(nullptr);
    }

    // On line through the relay (quick for now) with a new configuration of the machine.
    void Start(const char* machine, int responseTimeoutMs) {
        rtu.With([machine](SimRtuState& s) { return s.typeName = machine, 0; });
        cfgtest::DeviceHolds(rtu, machine, cfgtest::DeviceOwnConfiguration());
        link.linkSettings.tcpPort = static_cast<uint16_t>(relay.Port());
        link.linkSettings.responseTimeout = responseTimeoutMs;
        OpenWindow(true);
        NewConfiguration(machine);
        ASSERT_NO_FATAL_FAILURE(GoOnline());
        ASSERT_TRUE(rstest::PumpUntil([&] { return cfgtool::GetVirtualPlc().IsStatusValid(); }, "the device's state"));
    }
    // The close's question about the document, asked after the boxes shown before it.
    void WaitForTheSaveQuestion(size_t boxesBefore) {
        ASSERT_TRUE(rstest::PumpUntil(
            [&] {
                for (size_t i = boxesBefore; i < looping.shown.size(); ++i)
                    if (looping.shown[i].kind == "yesnocancel") return true;
                return false;
            },
            "the close asks about the document"));
    }
    // Two polls answered from now on: the link has seen the line's pace.
    void WaitForPollsOnTheLine(std::chrono::milliseconds deadline) {
        uint64_t from = 0;
        sim.RequestsSince(&from);
        ASSERT_TRUE(rstest::PumpUntil(
            [&] {
                uint64_t at = from;
                size_t polls = 0;
                for (const SimRequest& r : sim.RequestsSince(&at)) polls += IsPoll(r);
                return polls >= 2;
            },
            "polls are answered on the slow line", deadline));
    }
    void SaveDocument() {
        looping.paths = {wxString::FromUTF8(dir.File("cut.cfg"))};
        Command(kToolSaveAs);
        ASSERT_FALSE(GetCurrentConfigDoc()->IsModified()) << "the configuration was not saved";
    }
    void Silence() {
        SimFault silent;
        silent.kind = SimFaultKind::Silence;
        silent.count = -1;
        sim.InjectFault(silent);
    }
    // Quick up to its first block, then every reply of the line takes slowMs: the download is
    // under way, and far from its end, whatever the machine's pace.
    void StartFirmwareDownload(int slowMs) {
        image.resize(6 * kIapBlockSize);
        for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 7 + 1);
        relay.SetDelayRule([blockWritten = false, slowMs](const std::vector<uint8_t>& frame) mutable {
            const int delay = blockWritten ? slowMs : 0;
            // The frame's function code and sub-function follow its 7-byte header.
            if (frame.size() >= 9 && frame[7] == 69 && frame[8] == 24) blockWritten = true;
            return delay;
        });
        ByteVector sent = image;
        ASSERT_TRUE(StartIapDownload(sent));
        ASSERT_TRUE(rstest::PumpUntil([&] { return rtu.With([](SimRtuState& s) { return s.iap.blocks.size(); }) >= 1; },
                                      "the first block is written", rstest::Scaled(30s)));
    }
    // The firmware download goes on at the line's own pace to its end: the image lands whole.
    void ExpectTheImageLandsWhole() {
        relay.SetDelayRule({});
        relay.SetDelayMs(0);
        ASSERT_TRUE(rstest::PumpUntil([] { return !IsIapDownloadRunning(); }, "the firmware download ends",
                                      rstest::Scaled(60s)));
        WaitIapDownload();
        EXPECT_EQ(rtu.With([](SimRtuState& s) { return s.iap.flash; }), image) << "the image did not land whole";
    }
    void StartDataLogDownload() {
        ASSERT_TRUE(ReadDlogFileList());
        ASSERT_EQ(GetDlogFileList().size(), 3u);
        SetDlogFsUpdating(true);
        for (const auto& file : GetDlogFileList()) QueueDlogFile(file->number);
        // On the slow line from its first read: it lasts well past the command.
        relay.SetDelayMs(kSlowReplyMs);
        const size_t listed = sim.CountRequests(71);
        ASSERT_TRUE(StartDlogDownload());
        ASSERT_TRUE(rstest::PumpUntil([&] { return sim.CountRequests(71) > listed; }, "the download reads"));
    }
    static wxGenericProgressDialog* TransferBox() {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* box = dynamic_cast<wxGenericProgressDialog*>(window);
            if (box && box->IsShown()) return box;
        }
        return nullptr;
    }
    // The transfer box's Cancel, as its button sends it.
    static bool CancelTheTransferBox() {
        wxGenericProgressDialog* box = TransferBox();
        if (!box) return false;
        wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
        cancel.SetEventObject(box);
        box->GetEventHandler()->ProcessEvent(cancel);
        return true;
    }

    LoopingPrompt looping;
    CSimDelayRelay relay;
    rstest::TempDir dir;
    ByteVector image;
};

class WaitCutRows : public WaitCuts, public ::testing::WithParamInterface<CutRow> {};

TEST_P(WaitCutRows, EndTheCommandAndNothingAfter) {
    const CutRow& row = GetParam();
    // A fault that blocks the window's thread for good fails the row with what it saw.
    rstest::HangWatch hang;
    const bool finalClose = IsFinalClose(row.cut);
    const bool closeCancelled = IsCloseCancelled(row.cut);
    // The data-log pages are the Tavik52's; the other commands have a short list on the Lite.
    const char* machine = row.command == kToolDlogListUpdate ? "Tavik52" : "Tavik52Lite";
    ASSERT_NO_FATAL_FAILURE(Start(machine, row.device == Device::kSlow ? 3000 : 2000));
    hang.Note("on line");
    if (row.cut == Cut::kCloseSaved) {
        ASSERT_NO_FATAL_FAILURE(SaveDocument());
    }
    if (row.beside == Beside::kFirmware) {
        ASSERT_NO_FATAL_FAILURE(StartFirmwareDownload(kSlowReplyMs));
        hang.Note("the firmware download runs");
    }
    if (row.beside == Beside::kDataLog) {
        ASSERT_NO_FATAL_FAILURE(StartDataLogDownload());
        hang.Note("the data-log download runs");
    }
    if (row.command == kToolOnline) {
        Command(kToolOffline);
        ASSERT_FALSE(link.IsLinked());
    }
    if (row.device == Device::kSlow) {
        relay.SetDelayMs(kSlowReplyMs);
        relay.SetDelayRule({});
        if (row.beside == Beside::kNothing && row.command != kToolOnline) {
            // The link has seen the line's new pace (a poll answered on it): a poll the command
            // then waits behind is not taken for a silent device's.
            ASSERT_NO_FATAL_FAILURE(WaitForPollsOnTheLine(rstest::kWaitDeadline));
        }
    } else {
        Silence();
    }
    // The save question: No closes, Cancel keeps the window.
    looping.defaultAnswer = closeCancelled ? IUserPrompt::kCancel : IUserPrompt::kNo;
    wxWeakRef<WidgetsFrame> window(frame);
    uint64_t next = 0;
    sim.RequestsSince(&next);
    const uint64_t commandFrom = next;

    // The user acts once the command's own request is on the wire and the window waits for it.
    int64_t cutAt = 0;
    size_t boxesAtCut = 0;
    bool cancelled = false, heldByTheBox = false;
    uint64_t afterCut = 0;
    int connections = 0;
    bool besideRan = false;
    wxTimer user;
    user.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (cutAt || !IsWindowWaitingForLink()) return;
        uint64_t from = commandFrom;
        bool own = false;
        for (const SimRequest& r : sim.RequestsSince(&from)) own |= IsOwn(r, row.beside);
        // Between two transfers of a command (Read all's type and its list) there is no box.
        const bool needsBox = row.cut == Cut::kCancel || row.cut == Cut::kWmCloseCancelled || row.cut == Cut::kWmCloseUnsaved;
        if (!own || (needsBox && !TransferBox())) return;
        user.Stop();
        boxesAtCut = looping.shown.size();
        sim.RequestsSince(&afterCut);
        connections = relay.Connections();
        besideRan = row.beside == Beside::kFirmware ? IsIapDownloadRunning()
                    : row.beside == Beside::kDataLog ? IsFsDownloadRunning()
                                                     : true;
        cutAt = SteadyNowMs();
        hang.Note("the user's cut during the command's own request");
        switch (row.cut) {
        case Cut::kOffLine: Choose(frame, kToolOffline); break;
        case Cut::kCloseSaved:
        case Cut::kCloseUnsaved:
        case Cut::kCloseCancelled: frame->Close(); break;
        case Cut::kWmCloseUnsaved:
        case Cut::kWmCloseCancelled:
            // Under the transfer's box, which holds every other window of the program.
            heldByTheBox = !frame->IsEnabled();
            CloseAsTheWindowManager(frame);
            break;
        case Cut::kExitCancelled: cfgwin::Send(frame->FindWindow(kToolExitButton), wxCommandEvent(wxEVT_BUTTON, kToolExitButton)); break;
        case Cut::kCancel: cancelled = CancelTheTransferBox(); break;
        }
    });
    user.Start(10);
    Pace pace;
    rstest::PumpEvents();
    const int64_t commandStart = SteadyNowMs();
    hang.Note("the command starts");
    {
        wxCommandEvent e(wxEVT_MENU, row.command);
        e.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(e);
    }
    const int64_t commandEnd = SteadyNowMs();
    hang.Note("the command returned");
    user.Stop();
    uint64_t afterCommand = 0;
    sim.RequestsSince(&afterCommand);
    if (!cutAt) {
        uint64_t from = commandFrom;
        FAIL() << "the command ended before its request was on the wire; the device saw "
               << Functions(sim.RequestsSince(&from));
    }
    if (row.cut == Cut::kCancel) {
        ASSERT_TRUE(cancelled) << "no transfer box to cancel";
    }
    if (row.cut == Cut::kWmCloseCancelled || row.cut == Cut::kWmCloseUnsaved) {
        EXPECT_TRUE(heldByTheBox) << "the transfer's box did not hold the window";
    }
    ASSERT_TRUE(besideRan) << "the download beside had ended before the cut";
    // Off line cuts the request on the wire short; the other cuts end the window's own wait and
    // nothing else: the request on the wire ends at its answer or its time-out, and nothing of the
    // command is sent after it.
    const int64_t cutEnds =
        CutsOnlyTheWindowsWait(row.cut) ? (row.device == Device::kSlow ? kSlowReplyMs : kTransferTimeoutMs) + CutEndsMs()
                                        : CutEndsMs();
    EXPECT_LT(commandEnd - cutAt, cutEnds) << "the cut did not end the wait";

    // The program closes or stays, its threads end or go on.
    uint64_t afterClose = 0;
    int connectionsAtClose = 0;
    if (finalClose) {
        ASSERT_TRUE(rstest::PumpUntil([&] { return !window; }, "the window closes"));
        hang.Note("the window closed");
        frame = nullptr;
        sim.RequestsSince(&afterClose);
        connectionsAtClose = relay.Connections();
        EXPECT_FALSE(IsScanThreadRunning()) << "the polling outlived the window";
    } else if (row.cut == Cut::kOffLine) {
        ASSERT_TRUE(rstest::PumpUntil([&] { return !link.IsLinked(); }, "the link is closed"));
        EXPECT_TRUE(window) << "the window closed";
    } else if (closeCancelled) {
        ASSERT_NO_FATAL_FAILURE(WaitForTheSaveQuestion(boxesAtCut));
        rstest::PumpEvents();
        ASSERT_TRUE(window) << "the close answered Cancel closed the window";
        hang.Note("the close was answered Cancel");
    }
    if (finalClose || row.cut == Cut::kOffLine) {
        ASSERT_TRUE(rstest::PumpUntil([] { return !IsIapDownloadRunning() && !IsFsDownloadRunning(); },
                                      "the downloads end"));
        rstest::PumpFor(std::chrono::milliseconds(kSlowReplyMs));
    } else {
        // The link, the polling and the download beside go on: each sends again after the command.
        const auto sentAgain = [&](const std::function<bool(const SimRequest&)>& kind) {
            return [&, kind] {
                uint64_t from = afterCommand;
                for (const SimRequest& r : sim.RequestsSince(&from))
                    if (kind(r)) return true;
                return false;
            };
        };
        if (row.beside == Beside::kFirmware) {
            EXPECT_TRUE(rstest::PumpUntil(sentAgain(IsFirmware), "the firmware download goes on", rstest::Scaled(15s)));
            ASSERT_NO_FATAL_FAILURE(ExpectTheImageLandsWhole());
        }
        if (row.beside == Beside::kDataLog) {
            EXPECT_TRUE(rstest::PumpUntil(sentAgain(IsFileRequest), "the data-log download goes on", rstest::Scaled(15s)));
            relay.SetDelayMs(0);
            ASSERT_TRUE(rstest::PumpUntil([] { return !IsFsDownloadRunning(); }, "the data-log download ends",
                                          rstest::Scaled(60s)));
            EXPECT_EQ(DlogDownloadQueueSize(), 0u) << "files were left queued";
        }
        if (row.device == Device::kSlow) {
            // (Beside a download the polling leaves the link to it: its polls come once it has ended.)
            EXPECT_TRUE(rstest::PumpUntil(sentAgain(IsPoll), "the polling goes on", rstest::Scaled(15s)));
            EXPECT_TRUE(link.IsLinked()) << "the link was closed";
            EXPECT_TRUE(IsLinkOnline()) << "the window went off line";
            EXPECT_TRUE(IsScanThreadRunning()) << "the polling ended";
        }
        hang.Note("the workers went on");
        if (window && row.device == Device::kSlow) {
            // Nothing says the window went off line.
            EXPECT_NE(frame->Status()->GetStatusText(cfgtool::MyStatusBar::kFieldState), wxGetTranslation("offline"));
            for (const wxString& line : LogLines())
                EXPECT_FALSE(line.Contains("Off line") || line.Contains("stopped") || line.Contains("offline")) << line;
        }
    }
    const int64_t settled = SteadyNowMs();
    EXPECT_LE(pace.LongestOwnGap(commandStart, settled), LongestStallMs()) << "the window did not answer";

    // Quietly: no box once the user had ended the wait, but the close's own save question.
    for (size_t i = boxesAtCut; i < looping.shown.size(); ++i) {
        const bool question = row.cut != Cut::kOffLine && row.cut != Cut::kCancel && row.cut != Cut::kCloseSaved &&
                              looping.shown[i].kind == "yesnocancel";
        EXPECT_TRUE(question) << "after the cut: " << looping.shown[i].kind << ": " << looping.shown[i].text;
    }
    if (window) {
        for (const wxString& line : LogLines())
            EXPECT_FALSE(line.Contains("Unable to open") || line.Contains("Communication problem") ||
                         line.Contains("could not be read"))
                << line;
    }
    // Nothing of the command sent after the cut (after Off line nothing at all, nor after the
    // window has gone), and no link opened again.
    for (const SimRequest& r : sim.RequestsSince(&afterCut)) {
        if (row.cut == Cut::kOffLine || IsOwn(r, row.beside))
            ADD_FAILURE() << "sent after the cut: function " << int(r.pdu.empty() ? -1 : r.pdu[0]) << "/"
                          << int(r.pdu.size() < 2 ? -1 : r.pdu[1]) << ", " << r.timeMs - cutAt
                          << " ms after the cut; connections at the cut " << connections << ", now "
                          << relay.Connections();
    }
    if (finalClose) {
        for (const SimRequest& r : sim.RequestsSince(&afterClose))
            ADD_FAILURE() << "sent after the close: function " << int(r.pdu.empty() ? -1 : r.pdu[0]);
    }
    if (finalClose) {
        // Until the close is final the link is the workers' as ever (a download connects again a
        // link its polling took down on a slow line); nothing opens it once the window is gone.
        EXPECT_EQ(relay.Connections(), connectionsAtClose) << "the link was opened again after the close";
    } else {
        EXPECT_EQ(relay.Connections(), connections) << "the link was opened again";
    }
    if (finalClose || row.cut == Cut::kOffLine) {
        EXPECT_FALSE(link.IsLinked());
    }
    if (row.beside == Beside::kFirmware && row.cut == Cut::kOffLine) {
        EXPECT_NE(rtu.With([](SimRtuState& s) { return s.iap.flash; }), image) << "the download went on";
    }
}

// Each cut against each shape of command (a transfer holding the link for its list with its box,
// single requests each taking the link, a mode switch, the connect, the reset) and each thing beside.
const CutRow kCutRows[] = {
    {"ReadAllOffLineBesideFirmware", kToolReadAll, Cut::kOffLine, Beside::kFirmware, Device::kSlow},
    {"ReadAllCancelBesideFirmware", kToolReadAll, Cut::kCancel, Beside::kFirmware, Device::kSlow},
    {"WriteAllCancelBesideFirmware", kToolWriteAll, Cut::kCancel, Beside::kFirmware, Device::kSlow},
    {"ReadAllCancelBesideDataLog", kToolReadAll, Cut::kCancel, Beside::kDataLog, Device::kSlow},
    {"ReadAllCloseUnsavedBesideDataLog", kToolReadAll, Cut::kCloseUnsaved, Beside::kDataLog, Device::kSlow},
    {"WriteAllCancelSilent", kToolWriteAll, Cut::kCancel, Beside::kNothing, Device::kSilent},
    {"UploadItemCloseSavedSilent", kToolUploadItem, Cut::kCloseSaved, Beside::kNothing, Device::kSilent},
    {"DownloadItemOffLineBesideDataLog", kToolDownloadItem, Cut::kOffLine, Beside::kDataLog, Device::kSlow},
    {"VersionInfoOffLineBesideDataLog", kToolRunningInfo, Cut::kOffLine, Beside::kDataLog, Device::kSlow},
    {"VersionInfoOffLineBesideFirmware", kToolRunningInfo, Cut::kOffLine, Beside::kFirmware, Device::kSlow},
    {"VersionInfoCloseSavedSilent", kToolRunningInfo, Cut::kCloseSaved, Beside::kNothing, Device::kSilent},
    {"VersionInfoCloseUnsavedSilent", kToolRunningInfo, Cut::kCloseUnsaved, Beside::kNothing, Device::kSilent},
    {"VersionInfoCloseCancelledSlow", kToolRunningInfo, Cut::kCloseCancelled, Beside::kNothing, Device::kSlow},
    {"VersionInfoExitCancelledBesideDataLog", kToolRunningInfo, Cut::kExitCancelled, Beside::kDataLog, Device::kSlow},
    {"ReadAllWindowManagerCloseCancelledBesideDataLog", kToolReadAll, Cut::kWmCloseCancelled, Beside::kDataLog,
     Device::kSlow},
    {"WriteAllWindowManagerCloseUnsavedSlow", kToolWriteAll, Cut::kWmCloseUnsaved, Beside::kNothing, Device::kSlow},
    {"RunOffLineBesideFirmware", kToolRun, Cut::kOffLine, Beside::kFirmware, Device::kSlow},
    {"StopCloseUnsavedSilent", kToolStop, Cut::kCloseUnsaved, Beside::kNothing, Device::kSilent},
    {"ResetOffLineSilent", kToolReset, Cut::kOffLine, Beside::kNothing, Device::kSilent},
    {"OnLineOffLineSilent", kToolOnline, Cut::kOffLine, Beside::kNothing, Device::kSilent},
    {"OnLineCloseUnsavedSlow", kToolOnline, Cut::kCloseUnsaved, Beside::kNothing, Device::kSlow},
    {"FileListOffLineBesideFirmware", kToolDlogListUpdate, Cut::kOffLine, Beside::kFirmware, Device::kSlow},
};

INSTANTIATE_TEST_SUITE_P(Rows, WaitCutRows, ::testing::ValuesIn(kCutRows),
                         [](const auto& info) { return std::string(info.param.name); });

// The user's close while a command waits for its turn for the link, behind a poll on the wire to a
// device that answers slowly: the command gives its turn up, and nothing of it follows, not one
// request of its own, no worker (the firmware download's erase included). The close goes on as the
// user answers it: final (the save question answered No) or answered Cancel.
struct TurnCutRow {
    const char* name;
    int command;
    Cut cut;
};

class TurnCutRows : public WaitCuts, public ::testing::WithParamInterface<TurnCutRow> {
protected:
    // Long enough for the command to wait on a loaded machine, short of the transfers' time-out.
    static constexpr int kPollReplyMs = 1500;
};

TEST_P(TurnCutRows, TheCommandStartsAndSendsNothing) {
    const TurnCutRow& row = GetParam();
    rstest::HangWatch hang;
    const bool finalClose = IsFinalClose(row.cut);
    ASSERT_NO_FATAL_FAILURE(Start(row.command == kToolDlogListUpdate ? "Tavik52" : "Tavik52Lite", 3000));
    hang.Note("on line");
    if (row.command == kToolFirmware) {
        ByteVector file;
        image.assign(4 * kIapBlockSize, 0x5A);
        ASSERT_TRUE(BuildImagePackFile(image, "{\"kind\":\"rom\"}", &file));
        const std::string path = dir.File("firmware.rom");
        rstest::WriteBytes(path, file);
        looping.paths = {wxString::FromUTF8(path)};
    }
    // The device answers slowly from now on; the link has seen its pace (polls answered on the slow
    // line), so the poll the command waits behind is waited out, not cut short as a silent one's.
    relay.SetDelayMs(kPollReplyMs);
    ASSERT_NO_FATAL_FAILURE(WaitForPollsOnTheLine(rstest::Scaled(20s)));
    // The command comes right after a poll went out: it waits for its turn behind it.
    uint64_t next = 0;
    sim.RequestsSince(&next);
    ASSERT_TRUE(rstest::PumpUntil(
        [&] {
            for (const SimRequest& r : sim.RequestsSince(&next))
                if (IsPoll(r)) return true;
            return false;
        },
        "a poll goes out", rstest::Scaled(20s)));
    hang.Note("a poll is on the wire");
    looping.defaultAnswer = finalClose ? IUserPrompt::kNo : IUserPrompt::kCancel;
    wxWeakRef<WidgetsFrame> window(frame);
    const uint64_t commandFrom = next;
    int64_t cutAt = 0;
    size_t boxesAtCut = 0;
    uint64_t afterCut = 0;
    bool ownBeforeCut = false;
    wxTimer user;
    user.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        // Waiting for its turn: the window waits and does not hold the link.
        if (cutAt || !IsWindowWaitingForLink() || !IsLinkWanted() || link.GetLinkLock().HeldByMe()) return;
        user.Stop();
        uint64_t from = commandFrom;
        for (const SimRequest& r : sim.RequestsSince(&from)) ownBeforeCut |= IsOwn(r, Beside::kNothing);
        boxesAtCut = looping.shown.size();
        sim.RequestsSince(&afterCut);
        cutAt = SteadyNowMs();
        hang.Note("the user's close while the command waits for its turn");
        if (row.cut == Cut::kWmCloseUnsaved || row.cut == Cut::kWmCloseCancelled)
            CloseAsTheWindowManager(frame);
        else
            frame->Close();
    });
    user.Start(10);
    hang.Note("the command starts");
    {
        wxCommandEvent e(wxEVT_MENU, row.command);
        e.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(e);
    }
    hang.Note("the command returned");
    user.Stop();
    ASSERT_GT(cutAt, 0) << "the command never waited for its turn";
    EXPECT_FALSE(ownBeforeCut) << "the command had sent before its wait for the turn";
    // (A firmware download started would also refuse the close.)
    EXPECT_FALSE(IsIapDownloadRunning()) << "the firmware download started after the cut";
    uint64_t afterCommand = 0;
    sim.RequestsSince(&afterCommand);
    uint64_t afterClose = 0;
    if (finalClose) {
        ASSERT_TRUE(rstest::PumpUntil([&] { return !window; }, "the window closes"));
        frame = nullptr;
        sim.RequestsSince(&afterClose);
    } else {
        ASSERT_NO_FATAL_FAILURE(WaitForTheSaveQuestion(boxesAtCut));
        ASSERT_TRUE(window) << "the close answered Cancel closed the window";
    }
    // Time for what the command would have done after its turn: a worker's first requests, the
    // command's own request once the poll is answered.
    rstest::PumpFor(std::chrono::milliseconds(2 * kPollReplyMs));
    EXPECT_FALSE(IsIapDownloadRunning()) << "the firmware download started";
    for (const SimRequest& r : sim.RequestsSince(&afterCut)) {
        if (IsOwn(r, Beside::kNothing) || IsFirmware(r))
            ADD_FAILURE() << "sent after the cut: function " << int(r.pdu.empty() ? -1 : r.pdu[0]) << "/"
                          << int(r.pdu.size() < 2 ? -1 : r.pdu[1]);
    }
    if (finalClose) {
        for (const SimRequest& r : sim.RequestsSince(&afterClose))
            ADD_FAILURE() << "sent after the close: function " << int(r.pdu.empty() ? -1 : r.pdu[0]);
    } else {
        EXPECT_TRUE(link.IsLinked()) << "the close answered Cancel took the link down";
        EXPECT_TRUE(IsLinkOnline());
    }
    EXPECT_TRUE(rtu.With([](SimRtuState& s) { return s.iap.blocks.empty(); })) << "firmware blocks reached the device";
    // No box but the close's own question.
    for (size_t i = boxesAtCut; i < looping.shown.size(); ++i)
        EXPECT_EQ(looping.shown[i].kind, "yesnocancel") << "after the cut: " << looping.shown[i].text;
}

// Each command of the window that waits for the link: the transfers (their first wait is the type
// read of Write all and Read all), the single requests, the mode switches, the file list and the
// firmware download, whose worker would start after its turn.
const TurnCutRow kTurnCutRows[] = {
    {"FirmwareWindowManagerCloseUnsaved", kToolFirmware, Cut::kWmCloseUnsaved},
    {"FirmwareCloseCancelled", kToolFirmware, Cut::kCloseCancelled},
    {"ReadAllCloseUnsaved", kToolReadAll, Cut::kCloseUnsaved},
    {"WriteAllWindowManagerCloseCancelled", kToolWriteAll, Cut::kWmCloseCancelled},
    {"DownloadItemCloseUnsaved", kToolDownloadItem, Cut::kCloseUnsaved},
    {"UploadItemCloseCancelled", kToolUploadItem, Cut::kCloseCancelled},
    {"VersionInfoCloseUnsaved", kToolRunningInfo, Cut::kCloseUnsaved},
    {"RunCloseCancelled", kToolRun, Cut::kCloseCancelled},
    {"StopCloseUnsaved", kToolStop, Cut::kCloseUnsaved},
    {"FileListCloseUnsaved", kToolDlogListUpdate, Cut::kCloseUnsaved},
};

INSTANTIATE_TEST_SUITE_P(Turns, TurnCutRows, ::testing::ValuesIn(kTurnCutRows),
                         [](const auto& info) { return std::string(info.param.name); });

// Closing while a command waits beside a firmware download is refused as without a wait: the
// download and the command go on, and the refusal's box comes once the command has returned.
TEST_F(WaitCuts, CloseBesideAFirmwareDownloadIsRefusedAndTheWaitGoesOn) {
    ASSERT_NO_FATAL_FAILURE(Start("Tavik52Lite", 3000));
    ASSERT_NO_FATAL_FAILURE(StartFirmwareDownload(300));
    wxWeakRef<WidgetsFrame> window(frame);
    bool closed = false;
    size_t boxesInWait = 0;
    wxTimer user;
    user.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (closed || !IsWindowWaitingForLink()) return;
        closed = true;
        frame->Close();
        boxesInWait = looping.shown.size();
    });
    user.Start(10);
    const size_t before = looping.shown.size();
    Command(kToolRunningInfo);
    user.Stop();
    ASSERT_TRUE(closed) << "the command never waited";
    EXPECT_EQ(boxesInWait, before) << "a box came inside the wait";
    rstest::PumpEvents();
    if (!window) frame = nullptr;
    ASSERT_TRUE(window) << "the close was not refused";
    ASSERT_EQ(looping.shown.size(), before + 2) << looping.Transcript();
    EXPECT_EQ(looping.shown[before].caption, wxGetTranslation("rom and app version")) << "the command's own box first";
    EXPECT_EQ(looping.shown[before + 1].text,
              wxGetTranslation("The firmware download is still running; close the window when it has ended."));
    EXPECT_TRUE(link.IsLinked());
    ExpectTheImageLandsWhole();
}

// A close asked for while the command that waited shows its box (a box's loop runs idle time) is
// made once the command has returned: the window is never destroyed under it. The same close
// during the wait ends the wait and shows no box at all.
TEST_F(WaitCuts, CloseDuringTheVersionBoxClosesOnceTheCommandHasReturned) {
    for (const bool duringWait : {false, true}) {
        SCOPED_TRACE(duringWait ? "closed during the wait" : "closed during the version box");
        if (!frame) {
            ASSERT_NO_FATAL_FAILURE(Start("Tavik52Lite", 500));
        }
        Silence();
        looping.defaultAnswer = IUserPrompt::kNo;
        wxWeakRef<WidgetsFrame> window(frame);
        bool closedUnderTheBox = false, asked = false;
        looping.whileShown = [&] {
            if (duringWait) return;
            asked = true;
            frame->Close();
            closedUnderTheBox = !window;
        };
        wxTimer user;
        user.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (!duringWait || asked || !IsWindowWaitingForLink()) return;
            asked = true;
            frame->Close();
        });
        user.Start(10);
        const size_t before = looping.shown.size();
        bool aliveAtReturn = false;
        {
            wxCommandEvent e(wxEVT_MENU, kToolRunningInfo);
            e.SetEventObject(frame);
            frame->GetEventHandler()->ProcessEvent(e);
            aliveAtReturn = window;
        }
        user.Stop();
        looping.whileShown = nullptr;
        ASSERT_TRUE(asked) << "the user never closed";
        EXPECT_FALSE(closedUnderTheBox);
        EXPECT_TRUE(aliveAtReturn) << "the window was destroyed under the command";
        ASSERT_TRUE(rstest::PumpUntil([&] { return !window; }, "the window closes"));
        frame = nullptr;
        size_t versionBoxes = 0;
        for (size_t i = before; i < looping.shown.size(); ++i) versionBoxes += looping.shown[i].kind == "message";
        EXPECT_EQ(versionBoxes, duringWait ? 0u : 1u) << looping.Transcript();
        sim.ClearFaults();
    }
}

// While the window waits, the data-log viewer beside it is held (no command of its own, no close)
// and the link button's menu does not open; both come back after.
TEST_F(WaitCuts, TheOtherWindowsAndTheLinkMenuWaitWithTheWindow) {
    SetSdFileToolFactory(OpenDataLogTool);
    ASSERT_NO_FATAL_FAILURE(Start("Tavik52Lite", 1500));
    Command(kToolSdFileTool);
    wxWindow* viewer = nullptr;
    for (wxWindow* w : wxTopLevelWindows)
        if (w != frame && w->IsShown() && !dynamic_cast<wxDialog*>(w)) viewer = w;
    ASSERT_NE(viewer, nullptr) << "the viewer did not open";
    wxWeakRef<wxWindow> viewerRef(viewer);
    Silence();
    bool checked = false, viewerHeld = false, viewerClosed = false, menuOpened = false;
    wxMenu* openMenu = nullptr;
    frame->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& e) {
        e.Skip();
        menuOpened = true;
        openMenu = e.GetMenu();
    });
    wxTimer closeMenu;
    closeMenu.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        // A menu that opened ends here, or its loop would hold the test.
        if (openMenu && openMenu->m_menu) gtk_menu_popdown(GTK_MENU(openMenu->m_menu));
        openMenu = nullptr;
    });
    closeMenu.Start(50);
    wxTimer user;
    user.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (checked || !IsWindowWaitingForLink()) return;
        checked = true;
        viewerHeld = !viewer->IsEnabled();
        viewer->Close();
        viewerClosed = !viewerRef || wxPendingDelete.Member(viewerRef.get()) || !viewerRef->IsShown();
        wxWindow* button = frame->Status()->FindWindow("button");
        if (!button) button = frame->Status()->GetChildren().GetFirst()->GetData();
        wxContextMenuEvent menu(wxEVT_CONTEXT_MENU, button->GetId(), wxGetMousePosition());
        menu.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(menu);
    });
    user.Start(10);
    Command(kToolRunningInfo);
    user.Stop();
    closeMenu.Stop();
    ASSERT_TRUE(checked) << "the command never waited";
    EXPECT_TRUE(viewerHeld) << "the viewer took commands during the wait";
    EXPECT_FALSE(viewerClosed) << "the viewer closed during the wait";
    EXPECT_FALSE(menuOpened) << "the link button's menu opened a loop of its own inside the wait";
    rstest::PumpEvents();
    ASSERT_TRUE(viewerRef);
    EXPECT_TRUE(viewer->IsEnabled()) << "the viewer was left disabled";
    viewer->Close(true);
    ASSERT_TRUE(rstest::PumpUntil([&] { return !viewerRef; }, "the viewer closes"));
}

// Off line during a wait joins the workers it stops only once the command that waited has returned:
// a worker's last request may wait for the link the waiting command holds, and a join inside the
// wait would hold the window (and the command under it) until that worker gave up. The worker here
// is a data-log download whose last request queues for the link and gives up only after a long while.
TEST_F(WaitCuts, OffLineJoinsTheWorkersOnceTheCommandHasReturned) {
    rstest::HangWatch hang;
    ASSERT_NO_FATAL_FAILURE(Start("Tavik52Lite", 3000));
    std::atomic<bool> quit{false}, stopSeen{false}, tookTheLink{false};
    const int64_t kGivesUpAfterMs = rstest::Scaled(15s).count();
    SetDlogDownloadLoop([&] {
        // Until the user takes the link from the workers.
        const bool stopped = rstest::WaitUntil([&] { return quit.load() || GetWorkerLinkClose() != kLinkNotClosed; },
                                               "the user's Off line", rstest::Scaled(60s));
        if (!stopped || quit.load()) return;
        stopSeen.store(true);
        const int64_t giveUpAt = SteadyNowMs() + kGivesUpAfterMs;
        const bool taken = link.GetLinkLock().LockUnless(2, [] {}, [&] { return quit.load() || SteadyNowMs() > giveUpAt; });
        if (!taken) return;
        tookTheLink.store(true);
        link.GetLinkLock().unlock();
    });
    struct Restore {
        std::atomic<bool>& quit;
        ~Restore() {
            quit.store(true);
            StopFsDownloadThread();
            SetDlogDownloadLoop(nullptr);
        }
    } restore{quit};
    ASSERT_TRUE(StartFsDownloadThread());
    relay.SetDelayMs(kSlowReplyMs);
    int64_t cutAt = 0;
    wxTimer user;
    user.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (cutAt || !IsWindowWaitingForLink() || !link.GetLinkLock().HeldByMe()) return;
        user.Stop();
        cutAt = SteadyNowMs();
        hang.Note("Off line while the command's own request is on the wire");
        Choose(frame, kToolOffline);
    });
    user.Start(10);
    Pace pace;
    rstest::PumpEvents();
    const int64_t commandStart = SteadyNowMs();
    hang.Note("the command starts");
    {
        wxCommandEvent e(wxEVT_MENU, kToolRunningInfo);
        e.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(e);
    }
    const int64_t commandEnd = SteadyNowMs();
    hang.Note("the command returned");
    user.Stop();
    ASSERT_GT(cutAt, 0) << "the command never waited for its own request";
    EXPECT_LT(commandEnd - cutAt, CutEndsMs()) << "Off line did not end the wait";
    EXPECT_LE(pace.LongestGap(commandStart, commandEnd), LongestStallMs()) << "the window did not answer";
    EXPECT_TRUE(stopSeen.load()) << "Off line did not stop the worker";
    ASSERT_TRUE(rstest::PumpUntil([] { return !IsFsDownloadRunning(); }, "the worker ends"));
    // Once the command had let the link go, not after the worker had given up.
    EXPECT_TRUE(tookTheLink.load()) << "the worker's last request never had the link";
    EXPECT_FALSE(link.IsLinked());
}

// Off line while Runing Information waits beside a data-log download on a line whose replies take
// 2 to 3 s, the command waiting behind the download's request or its own on the wire: the command
// and the download end quietly, and no dialog of any kind comes after, boxes shown as the program
// shows them (each one's title and text are told).
class OffLineBesideADataLogDownload : public WaitCuts, public ::testing::WithParamInterface<bool> {};

TEST_P(OffLineBesideADataLogDownload, RunningInfoEndsWithNoDialogAfter) {
    const bool ownRequest = GetParam();
    rstest::HangWatch hang;
    ASSERT_NO_FATAL_FAILURE(Start("Tavik52", 3000));
    ASSERT_NO_FATAL_FAILURE(StartDataLogDownload());
    CWindowPrompt windowPrompt(frame, PromptStyle{0, wxICON_EXCLAMATION, "cfg"});
    SetUserPrompt(&windowPrompt);
    uint32_t seed = 7;
    relay.SetDelayRule([seed](const std::vector<uint8_t>&) mutable {
        seed = seed * 1103515245u + 12345u;
        return 2000 + static_cast<int>((seed >> 16) % 1001);
    });
    // Every dialog, answered at once.
    struct Dialogs : wxModalDialogHook {
        std::vector<std::string> seen;
        int Enter(wxDialog* d) override {
            std::string text = std::string(d->GetTitle().utf8_str()) + ": ";
            std::function<void(wxWindow*)> collect = [&](wxWindow* w) {
                if (auto* t = dynamic_cast<wxStaticText*>(w)) text += std::string(t->GetLabel().utf8_str()) + " ";
                for (wxWindow* c : w->GetChildren()) collect(c);
            };
            collect(d);
            seen.push_back(text);
            return wxID_OK;
        }
        void Exit(wxDialog*) override {}
    } dialogs;
    dialogs.Register();
    int64_t cutAt = 0;
    wxTimer user;
    user.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (cutAt || !IsWindowWaitingForLink() || link.GetLinkLock().HeldByMe() != ownRequest) return;
        user.Stop();
        cutAt = SteadyNowMs();
        hang.Note("Off line during the command's wait");
        Choose(frame, kToolOffline);
    });
    user.Start(10);
    rstest::PumpEvents();
    {
        wxCommandEvent e(wxEVT_MENU, kToolRunningInfo);
        e.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(e);
    }
    hang.Note("the command returned");
    user.Stop();
    const bool cut = cutAt > 0;
    ASSERT_TRUE(rstest::PumpUntil([] { return !IsFsDownloadRunning(); }, "the download ends"));
    rstest::PumpFor(rstest::Scaled(4s));
    dialogs.Unregister();
    SetUserPrompt(&looping);
    ASSERT_TRUE(cut) << "the command never waited that way";
    for (const std::string& d : dialogs.seen) ADD_FAILURE() << "a dialog after Off line: " << d;
    EXPECT_FALSE(link.IsLinked());
}

INSTANTIATE_TEST_SUITE_P(Waits, OffLineBesideADataLogDownload, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "OwnRequest" : "BehindTheDownload"); });

// The waiting text and the greyed pages end with the link wait, not when the command returns: the
// command's own box (what it read, or what it could not) shows over a window that no longer says it
// waits for the device. The window's commands stay refused until the command has returned.
TEST_F(WaitCuts, TheWaitingTextEndsWithTheLinkWait) {
    const wxString waitingText = wxGetTranslation("Waiting for the device... (Off line ends the wait)");
    for (const bool silent : {false, true}) {
        SCOPED_TRACE(silent ? "silent device" : "slow line");
        if (!frame) {
            ASSERT_NO_FATAL_FAILURE(Start("Tavik52Lite", 1000));
        }
        relay.SetDelayMs(silent ? 0 : 300);
        if (silent) Silence();
        bool waitingShown = false, boxShown = false, bookInBox = false, refusedInBox = false;
        wxString statusInBox;
        wxTimer user;
        user.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (!IsWindowWaitingForLink()) return;
            waitingShown = waitingShown || frame->GetStatusBar()->GetStatusText(0) == waitingText;
        });
        user.Start(10);
        looping.whileShown = [&] {
            boxShown = true;
            statusInBox = frame->GetStatusBar()->GetStatusText(0);
            bookInBox = frame->Book()->IsThisEnabled();
            frame->UpdateWindowUI();
            refusedInBox = !frame->GetMenuBar()->FindItem(kToolReadAll)->IsEnabled();
            if (!silent) SaveWindowShot(frame, "cfgtool_result_box_after_the_wait.png");
        };
        const size_t before = looping.shown.size();
        Command(kToolRunningInfo);
        user.Stop();
        looping.whileShown = nullptr;
        ASSERT_TRUE(waitingShown) << "the window never said it waited";
        ASSERT_TRUE(boxShown) << "no box of the command's: " << looping.Transcript().substr(0, 2000);
        EXPECT_EQ(looping.shown[before].caption, wxGetTranslation("rom and app version"));
        EXPECT_NE(statusInBox, waitingText) << "the command's box came over the waiting text";
        EXPECT_TRUE(bookInBox) << "the pages were greyed under the command's box";
        EXPECT_TRUE(refusedInBox) << "a command was offered before the command returned";
        rstest::PumpEvents();
        frame->UpdateWindowUI();
        EXPECT_NE(frame->GetStatusBar()->GetStatusText(0), waitingText);
        sim.ClearFaults();
    }
}

// The window manager's close under a transfer's box, which holds every other window of the program,
// is refused beside a firmware download as it is without the box: the transfer goes on and ends
// whole, the refusal comes once the command has returned, the download lands whole.
TEST_F(WaitCuts, TheCloseUnderTheTransferBoxBesideAFirmwareDownloadIsRefused) {
    rstest::HangWatch hang;
    ASSERT_NO_FATAL_FAILURE(Start("Tavik52Lite", 3000));
    ASSERT_NO_FATAL_FAILURE(StartFirmwareDownload(300));
    wxWeakRef<WidgetsFrame> window(frame);
    bool closed = false, heldByTheBox = false;
    size_t boxesInWait = 0;
    uint64_t afterClose = 0;
    wxTimer user;
    user.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (closed || !IsWindowWaitingForLink() || !TransferBox()) return;
        closed = true;
        heldByTheBox = !frame->IsEnabled();
        sim.RequestsSince(&afterClose);
        hang.Note("the window manager's close under the transfer's box");
        CloseAsTheWindowManager(frame);
        boxesInWait = looping.shown.size();
    });
    user.Start(10);
    const size_t before = looping.shown.size();
    Command(kToolWriteAll);
    hang.Note("the command returned");
    user.Stop();
    ASSERT_TRUE(closed) << "the transfer's box never showed while the command waited";
    EXPECT_TRUE(heldByTheBox) << "the transfer's box did not hold the window";
    EXPECT_EQ(boxesInWait, before) << "a box came inside the wait";
    rstest::PumpEvents();
    if (!window) frame = nullptr;
    ASSERT_TRUE(window) << "the close was not refused";
    ASSERT_EQ(looping.shown.size(), before + 1) << looping.Transcript();
    EXPECT_EQ(looping.shown[before].text,
              wxGetTranslation("The firmware download is still running; close the window when it has ended."));
    // Write all went on after the close.
    size_t ownAfter = 0;
    for (const SimRequest& r : sim.RequestsSince(&afterClose)) ownAfter += IsOwn(r, Beside::kFirmware);
    EXPECT_GT(ownAfter, 0u) << "the transfer was cut short";
    EXPECT_TRUE(link.IsLinked());
    ExpectTheImageLandsWhole();
}

// The window's close asked for twice during one wait (a second click on the close button) asks its
// question once, after the command; answered Cancel, the window stays on line.
TEST_F(WaitCuts, TwoClosesDuringAWaitAskOnce) {
    rstest::HangWatch hang;
    ASSERT_NO_FATAL_FAILURE(Start("Tavik52Lite", 3000));
    relay.SetDelayMs(kSlowReplyMs);
    looping.defaultAnswer = IUserPrompt::kCancel;
    wxWeakRef<WidgetsFrame> window(frame);
    int closes = 0;
    size_t boxesAtClose = 0;
    wxTimer user;
    user.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (closes == 2 || !IsWindowWaitingForLink()) return;
        if (closes == 0) boxesAtClose = looping.shown.size();
        ++closes;
        hang.Note("the user's close");
        frame->Close();
    });
    user.Start(10);
    {
        wxCommandEvent e(wxEVT_MENU, kToolRunningInfo);
        e.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(e);
    }
    user.Stop();
    hang.Note("the command returned");
    ASSERT_EQ(closes, 2) << "the user could not close twice during the wait";
    rstest::PumpFor(std::chrono::milliseconds(kSlowReplyMs));
    ASSERT_TRUE(window) << "the close answered Cancel closed the window";
    size_t questions = 0;
    for (size_t i = boxesAtClose; i < looping.shown.size(); ++i) questions += looping.shown[i].kind == "yesnocancel";
    EXPECT_EQ(questions, 1u) << looping.Transcript();
    EXPECT_TRUE(link.IsLinked());
    EXPECT_TRUE(IsLinkOnline());
}

// The window's final close beside each of the tool's workers, the device answering in 600-1000 ms
// (beside the firmware download, the close a session's end makes, which cannot be refused): the
// window goes with its own windows, each deleted once, every worker ends, and nothing is left for
// the toolkit to delete after it.
enum class Worker { kPolling, kFirmware, kDataLog, kDeviceState };
struct FinalCloseRow {
    const char* name;
    Worker worker;
};

class ToolFinalClose : public WaitCuts, public ::testing::WithParamInterface<FinalCloseRow> {};

TEST_P(ToolFinalClose, TheWindowGoesAndEveryWorkerEnds) {
    const FinalCloseRow& row = GetParam();
    rstest::HangWatch hang;
    // The data-log and the state pages are the Tavik52's.
    const bool full = row.worker == Worker::kDataLog || row.worker == Worker::kDeviceState;
    ASSERT_NO_FATAL_FAILURE(Start(full ? "Tavik52" : "Tavik52Lite", 3000));
    ASSERT_NO_FATAL_FAILURE(SaveDocument());
    uint64_t next = 0;
    sim.RequestsSince(&next);
    std::function<bool(const SimRequest&)> workersRequest;
    switch (row.worker) {
    case Worker::kPolling:
        relay.SetDelayRule(CSimDelayRelay::UniformReplies(600, 1000, 84));
        workersRequest = IsPoll;
        break;
    case Worker::kFirmware:
        ASSERT_NO_FATAL_FAILURE(StartFirmwareDownload(800));
        workersRequest = IsFirmware;
        break;
    case Worker::kDataLog:
        ASSERT_NO_FATAL_FAILURE(StartDataLogDownload());
        workersRequest = IsFileRequest;
        break;
    case Worker::kDeviceState:
        rtu.With([](SimRtuState& s) {
            for (int i = 0; i < 45; ++i) s.soe.push_back({0x24, 1, 2, 3, 4, static_cast<uint8_t>(i), 0x10, 0, 1, 0, 2, 0});
            return 0;
        });
        relay.SetDelayRule(CSimDelayRelay::UniformReplies(600, 1000, 84));
        Command(kToolReadSoe);
        workersRequest = [](const SimRequest& r) { return IsOwn(r, Beside::kDataLog); };
        break;
    }
    hang.Note("the worker runs");
    // The close comes once a request of the worker is on the wire.
    ASSERT_TRUE(rstest::PumpUntil(
        [&] {
            for (const SimRequest& r : sim.RequestsSince(&next))
                if (workersRequest(r)) return true;
            return false;
        },
        "the worker sends"));
    wxWeakRef<WidgetsFrame> window(frame);
    // Each window of its own goes while the window is whole, not from its base's destructor once
    // the rest of it has gone.
    std::vector<wxWeakRef<wxWindow>> own;
    std::vector<std::string> wentLate;
    const wxWindow* const frameAt = frame;
    for (wxWindow* w : wxTopLevelWindows) {
        if (w == frame || w->GetParent() != frame) continue;
        own.emplace_back(w);
        const std::string name(wxString(w->GetClassInfo()->GetClassName() + wxString(": ") + w->GetLabel()).utf8_str());
        w->Bind(wxEVT_DESTROY, [&wentLate, w, name, frameAt](wxWindowDestroyEvent& event) {
            event.Skip();
            if (event.GetEventObject() == w && !wxTopLevelWindows.Find(const_cast<wxWindow*>(frameAt)))
                wentLate.push_back(name);
        });
    }
    hang.Note("the close");
    frame->Close(row.worker == Worker::kFirmware);
    ASSERT_TRUE(rstest::PumpUntil([&] { return !window; }, "the window goes"));
    frame = nullptr;
    hang.Note("the window went");
    for (const wxWeakRef<wxWindow>& w : own) EXPECT_FALSE(w) << "a window of its own outlived it";
    EXPECT_TRUE(wentLate.empty()) << "went once the window was half gone: " << wentLate.front();
    EXPECT_FALSE(IsScanThreadRunning()) << "the polling outlived the window";
    EXPECT_FALSE(IsIapDownloadRunning()) << "the firmware download outlived the window";
    EXPECT_FALSE(IsFsDownloadRunning()) << "the data-log download outlived the window";
    rstest::PumpEvents();
    EXPECT_TRUE(wxPendingDelete.IsEmpty()) << wxPendingDelete.GetCount() << " objects still to be deleted";
}

INSTANTIATE_TEST_SUITE_P(Workers, ToolFinalClose,
                         ::testing::Values(FinalCloseRow{"Polling", Worker::kPolling},
                                           FinalCloseRow{"FirmwareDownload", Worker::kFirmware},
                                           FinalCloseRow{"DataLogDownload", Worker::kDataLog},
                                           FinalCloseRow{"DeviceState", Worker::kDeviceState}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
