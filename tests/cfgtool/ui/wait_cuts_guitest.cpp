// The user's end of a wait of the configuration tool's window: Off line, the window's close (the
// document saved, or not and the save question answered No) and the transfer box's Cancel, while a
// command's own request is on the wire, alone, beside a firmware download or a data-log download,
// on a slow line or with the device silent. The command ends at once and quietly, the window keeps
// answering, closes or stays as asked, no thread is left and nothing is sent after the cut. And
// the close keeps its own refusals during a wait; the program's other windows and the link
// button's menu wait with the window.
#include "tests/cfgtool/tool_window_fixture.h"

#include "base/byte_stream.h"
#include "cfgtool/device_files.h"
#include "cfgtool/functions/ui/fs_list_ui.h"
#include "cfgtool/iap_download.h"
#include "cfgtool/tool_folders.h"
#include "cfgtool/ui/tool_status_bar.h"
#include "cfgtool/ui/tool_window_hooks.h"
#include "dlogtool/ui/data_log_tool.h"
#include "link/link_wait.h"
#include "support/stall_watch.h"
#include "support/window_pace.h"
#include "tests/sim/sim_relay.h"

#include <gtk/gtk.h>

#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/progdlg.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include <chrono>
#include <functional>

namespace {

using namespace std::chrono_literals;
using rstest::SteadyNowMs;

using Pace = rstest::WindowPace;

int64_t LongestStallMs() { return rstest::Scaled(600ms).count(); }
// From the user's cut to the command's return: far less than a reply of the slow line or what is
// left of the silent device's request.
int64_t CutEndsMs() { return rstest::Scaled(800ms).count(); }

enum class Cut { kOffLine, kCloseSaved, kCloseUnsaved, kCancel };
enum class Beside { kNothing, kFirmware, kDataLog };
enum class Device { kSlow, kSilent };

struct CutRow {
    const char* name;
    int command;
    Cut cut;
    Beside beside;
    Device device;
};

bool IsPoll(const SimRequest& r) { return r.pdu.size() >= 2 && r.pdu[0] == 69 && r.pdu[1] == 2; }
bool IsFirmware(const SimRequest& r) { return r.pdu.size() >= 2 && r.pdu[0] == 69 && r.pdu[1] >= 21 && r.pdu[1] <= 24; }
bool IsFileRequest(const SimRequest& r) { return !r.pdu.empty() && r.pdu[0] == 71; }
// Neither a poll nor of the download beside.
bool IsOwn(const SimRequest& r, Beside beside) {
    return !IsPoll(r) && !IsFirmware(r) && !(beside == Beside::kDataLog && IsFileRequest(r));
}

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
            if (SteadyNowMs() - start >= kAnsweredAfterMs) box.EndModal(wxID_OK);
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
    const bool close = row.cut == Cut::kCloseSaved || row.cut == Cut::kCloseUnsaved;
    // The data-log pages are the Tavik52's; the other commands have a short list on the Lite.
    const char* machine = row.command == kToolDlogListUpdate ? "Tavik52" : "Tavik52Lite";
    ASSERT_NO_FATAL_FAILURE(Start(machine, row.device == Device::kSlow ? 3000 : 2000));
    if (row.cut == Cut::kCloseSaved) {
        ASSERT_NO_FATAL_FAILURE(SaveDocument());
    }
    if (row.beside == Beside::kFirmware) {
        ASSERT_NO_FATAL_FAILURE(StartFirmwareDownload(kSlowReplyMs));
    }
    if (row.beside == Beside::kDataLog) {
        ASSERT_NO_FATAL_FAILURE(StartDataLogDownload());
    }
    if (row.command == kToolOnline) {
        Command(kToolOffline);
        ASSERT_FALSE(link.IsLinked());
    }
    if (row.device == Device::kSlow) {
        relay.SetDelayMs(kSlowReplyMs);
        relay.SetDelayRule({});
    } else {
        Silence();
    }
    looping.defaultAnswer = IUserPrompt::kNo;  // the save question
    wxWeakRef<WidgetsFrame> window(frame);
    uint64_t next = 0;
    sim.RequestsSince(&next);
    const uint64_t commandFrom = next;

    // The user acts once the command's own request is on the wire and the window waits for it.
    int64_t cutAt = 0;
    size_t boxesAtCut = 0;
    bool cancelled = false;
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
        if (!own || (row.cut == Cut::kCancel && !TransferBox())) return;
        user.Stop();
        boxesAtCut = looping.shown.size();
        sim.RequestsSince(&afterCut);
        connections = relay.Connections();
        besideRan = row.beside == Beside::kFirmware ? IsIapDownloadRunning()
                    : row.beside == Beside::kDataLog ? IsFsDownloadRunning()
                                                     : true;
        cutAt = SteadyNowMs();
        switch (row.cut) {
        case Cut::kOffLine: Choose(frame, kToolOffline); break;
        case Cut::kCloseSaved:
        case Cut::kCloseUnsaved: frame->Close(); break;
        case Cut::kCancel: cancelled = CancelTheTransferBox(); break;
        }
    });
    user.Start(10);
    Pace pace;
    rstest::PumpEvents();
    const int64_t commandStart = SteadyNowMs();
    {
        wxCommandEvent e(wxEVT_MENU, row.command);
        e.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(e);
    }
    const int64_t commandEnd = SteadyNowMs();
    user.Stop();
    if (!cutAt) {
        uint64_t from = commandFrom;
        std::string seen;
        for (const SimRequest& r : sim.RequestsSince(&from))
            for (size_t i = 0; i < std::min<size_t>(r.pdu.size(), 2); ++i) seen += std::to_string(r.pdu[i]) + (i ? " " : "/");
        FAIL() << "the command ended before its request was on the wire; the device saw " << seen;
    }
    if (row.cut == Cut::kCancel) {
        ASSERT_TRUE(cancelled) << "no transfer box to cancel";
    }
    ASSERT_TRUE(besideRan) << "the download beside had ended before the cut";
    EXPECT_LT(commandEnd - cutAt, CutEndsMs()) << "the cut did not end the wait";

    // The program closes or stays, its threads end.
    if (close) {
        ASSERT_TRUE(rstest::PumpUntil([&] { return !window; }, "the window closes"));
        frame = nullptr;
        EXPECT_FALSE(IsScanThreadRunning()) << "the polling outlived the window";
    } else {
        ASSERT_TRUE(rstest::PumpUntil([&] { return !link.IsLinked(); }, "the link is closed"));
        EXPECT_TRUE(window) << "the window closed";
    }
    ASSERT_TRUE(rstest::PumpUntil([] { return !IsIapDownloadRunning() && !IsFsDownloadRunning(); },
                                  "the downloads end"));
    rstest::PumpFor(std::chrono::milliseconds(kSlowReplyMs));
    const int64_t settled = SteadyNowMs();
    EXPECT_LE(pace.LongestGap(commandStart, settled), LongestStallMs()) << "the window did not answer";

    // Quietly: no box once the user had ended the wait, but the close's own save question.
    for (size_t i = boxesAtCut; i < looping.shown.size(); ++i) {
        const bool question = row.cut == Cut::kCloseUnsaved && looping.shown[i].kind == "yesnocancel";
        EXPECT_TRUE(question) << "after the cut: " << looping.shown[i].kind << ": " << looping.shown[i].text;
    }
    if (window) {
        for (const wxString& line : LogLines())
            EXPECT_FALSE(line.Contains("Unable to open") || line.Contains("Communication problem") ||
                         line.Contains("could not be read"))
                << line;
    }
    // Nothing sent after the cut, and no link opened again.
    for (const SimRequest& r : sim.RequestsSince(&afterCut))
        ADD_FAILURE() << "sent after the cut: function " << int(r.pdu.empty() ? -1 : r.pdu[0]);
    EXPECT_EQ(relay.Connections(), connections) << "the link was opened again";
    EXPECT_FALSE(link.IsLinked());
    if (row.beside == Beside::kFirmware) {
        EXPECT_NE(rtu.With([](SimRtuState& s) { return s.iap.flash; }), image) << "the download went on";
    }
}

// Each cut against each shape of command (a transfer holding the link for its list with its box,
// single requests each taking the link, a mode switch, the connect, the reset) and each thing beside.
const CutRow kCutRows[] = {
    {"ReadAllOffLineBesideFirmware", kToolReadAll, Cut::kOffLine, Beside::kFirmware, Device::kSlow},
    {"ReadAllCancelBesideFirmware", kToolReadAll, Cut::kCancel, Beside::kFirmware, Device::kSlow},
    {"ReadAllCloseUnsavedBesideDataLog", kToolReadAll, Cut::kCloseUnsaved, Beside::kDataLog, Device::kSlow},
    {"WriteAllCancelSilent", kToolWriteAll, Cut::kCancel, Beside::kNothing, Device::kSilent},
    {"UploadItemCloseSavedSilent", kToolUploadItem, Cut::kCloseSaved, Beside::kNothing, Device::kSilent},
    {"DownloadItemOffLineBesideDataLog", kToolDownloadItem, Cut::kOffLine, Beside::kDataLog, Device::kSlow},
    {"VersionInfoOffLineBesideDataLog", kToolRunningInfo, Cut::kOffLine, Beside::kDataLog, Device::kSlow},
    {"VersionInfoOffLineBesideFirmware", kToolRunningInfo, Cut::kOffLine, Beside::kFirmware, Device::kSlow},
    {"VersionInfoCloseSavedSilent", kToolRunningInfo, Cut::kCloseSaved, Beside::kNothing, Device::kSilent},
    {"VersionInfoCloseUnsavedSilent", kToolRunningInfo, Cut::kCloseUnsaved, Beside::kNothing, Device::kSilent},
    {"RunOffLineBesideFirmware", kToolRun, Cut::kOffLine, Beside::kFirmware, Device::kSlow},
    {"StopCloseUnsavedSilent", kToolStop, Cut::kCloseUnsaved, Beside::kNothing, Device::kSilent},
    {"ResetOffLineSilent", kToolReset, Cut::kOffLine, Beside::kNothing, Device::kSilent},
    {"OnLineOffLineSilent", kToolOnline, Cut::kOffLine, Beside::kNothing, Device::kSilent},
    {"OnLineCloseUnsavedSlow", kToolOnline, Cut::kCloseUnsaved, Beside::kNothing, Device::kSlow},
    {"FileListOffLineBesideFirmware", kToolDlogListUpdate, Cut::kOffLine, Beside::kFirmware, Device::kSlow},
};

INSTANTIATE_TEST_SUITE_P(Rows, WaitCutRows, ::testing::ValuesIn(kCutRows),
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
    relay.SetDelayRule({});
    ASSERT_TRUE(rstest::PumpUntil([] { return !IsIapDownloadRunning(); }, "the download ends", rstest::Scaled(60s)));
    WaitIapDownload();
    EXPECT_EQ(rtu.With([](SimRtuState& s) { return s.iap.flash; }), image) << "the download did not land whole";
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

}  // namespace
