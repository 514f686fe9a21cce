// Closing the configuration tool's main window by the keys a user presses, under a window manager,
// in Chinese: refused with a box while a firmware download runs or the data-log tool exports (the
// box in front over the tool, not over the export's progress dialog), and refused like a page change
// while the shown page has edits not applied; a close that cannot be refused ends the download at
// once, even with the device frozen, and leaves no thread behind; with the device frozen and the
// polling on, the close goes at once.
#include "tests/cfgtool/tool_window_fixture.h"

#include "cfgtool/channels/ui/uart_channel_page.h"
#include "cfgtool/iap_download.h"
#include "cfgtool/ui/tool_window_hooks.h"
#include "dlog_file_builder.h"
#include "dlogtool/dlog_tool.h"
#include "dlogtool/ui/data_log_tool.h"
#include "dlogtool/ui/sd_file_frame.h"
#include "gui/widgets/message_box.h"
#include "link/image_pack_file.h"
#include "support/answer_in_front.h"
#include "support/modal_keys.h"
#include "support/window_manager.h"

#include <wx/eventfilter.h>
#include <wx/evtloop.h>
#include <wx/progdlg.h>
#include <wx/translation.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

namespace {

// One way to close: Alt+F4 to the window manager, or an item of the File menu by its mnemonic.
struct CloseWay {
    const char* name;
    int mnemonic;  // 0: Alt+F4
};

void PrintTo(const CloseWay& way, std::ostream* out) { *out << way.name; }

const CloseWay kAltF4{"AltF4", 0};
const CloseWay kFileExit{"FileExit", 'x'};
const CloseWay kFileClose{"FileClose", 'c'};

// Counts the menus of the program that open and close.
class MenuWatch : public wxEventFilter {
public:
    MenuWatch() { wxEvtHandler::AddFilter(this); }
    ~MenuWatch() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override {
        if (event.GetEventType() == wxEVT_MENU_OPEN) ++opened;
        if (event.GetEventType() == wxEVT_MENU_CLOSE) ++closed;
        return Event_Skip;
    }
    int opened = 0;
    int closed = 0;
};

class ToolCloseUnderManager : public cfgwin::ChineseToolWindowUnderManager {
protected:
    void TearDown() override {
        // A close that went through took the window with it: nothing may touch it again.
        if (!held_) frame = nullptr;
        // A menu left open by a failed step holds the keyboard: it goes first.
        for (int i = 0; i < 3 && menus_.opened > menus_.closed; ++i) {
            keys_.Char(WXK_ESCAPE);
            rstest::PumpUntil([&] { return menus_.opened == menus_.closed; }, "the menu closes");
        }
        ChineseToolWindowUnderManager::TearDown();
        StopIapDownload();
    }

    // The keys of the way; a File menu item's mnemonic goes once the menu is open.
    ::testing::AssertionResult Press(const CloseWay& way) {
        if (way.mnemonic == 0) {
            keys_.Char(WXK_F4, wxMOD_ALT);
            return ::testing::AssertionSuccess();
        }
        const int before = menus_.opened;
        keys_.Char('f', wxMOD_ALT);
        ::testing::AssertionResult open = rstest::PumpUntil([&] { return menus_.opened > before; }, "the File menu opens");
        if (!open) return open;
        keys_.Char(way.mnemonic);
        return ::testing::AssertionSuccess();
    }

    // Whether the main window is still there once what the close left pending has run (a window
    // closed for good goes at idle time). When it is gone, the test fails here instead of reading
    // it, and so do neither the test's later checks nor the teardown.
    ::testing::AssertionResult StillOpen() {
        rstest::PumpEvents();
        if (held_ && !held_->IsBeingDeleted()) return ::testing::AssertionSuccess();
        if (!held_) frame = nullptr;
        return ::testing::AssertionFailure() << "the close was not refused: the main window is gone";
    }

    // The window in front with a new configuration.
    void OpenWithConfiguration() {
        OpenWindow(true);
        held_ = frame;
        ASSERT_TRUE(rstest::PumpUntilInFront(frame, "the main window is in front"));
        NewConfiguration("Tavik52");
        ASSERT_NE(GetCurrentConfigDoc(), nullptr);
    }
    // Starts a download of blocks through the File menu's command, its file chosen.
    void StartFirmwareDownload(size_t blocks) {
        ByteVector file;
        ASSERT_TRUE(BuildImagePackFile(ByteVector(blocks * kIapBlockSize, 0xA5), "{}", &file));
        const std::string path = dir_.File("app.rom");
        rstest::WriteBytes(path, file);
        prompt.paths = {wxString::FromUTF8(path)};
        Choose(frame, kToolFirmware);
        ASSERT_TRUE(IsIapDownloadRunning());
    }
    void Freeze() {
        SimFault frozen;
        frozen.kind = SimFaultKind::Silence;
        frozen.count = -1;
        sim.InjectFault(frozen);
    }
    void AnswersSlowly(int delayMs) {
        SimFault slow;
        slow.kind = SimFaultKind::Delay;
        slow.function = 69;
        slow.count = -1;
        slow.delayMs = delayMs;
        sim.InjectFault(slow);
    }
    size_t BlocksWritten() { return rtu.With([](SimRtuState& s) { return s.iap.blocks.size(); }); }

    rstest::TempDir dir_;
    wxUIActionSimulator keys_;
    MenuWatch menus_;
    wxWeakRef<WidgetsFrame> held_;  // the window that a refused close leaves
};

class DownloadRefusesClose : public ToolCloseUnderManager, public ::testing::WithParamInterface<CloseWay> {};

TEST_P(DownloadRefusesClose, WithABoxAndEverythingStays) {
    ASSERT_NO_FATAL_FAILURE(OpenWithConfiguration());
    AnswersSlowly(100);  // a download of minutes
    ASSERT_NO_FATAL_FAILURE(StartFirmwareDownload(200));
    UseWindowPrompt();

    const wxString refusal =
        wxGetTranslation("The firmware download is still running; close the window when it has ended.");
    EXPECT_EQ(refusal, wxString::FromUTF8("固件下载仍在进行，请在下载结束后再关闭窗口。"));
    wxString shown;
    rstest::AnswerInFront answer(
        "the refusal", [](wxDialog* d) { return dynamic_cast<CMessageBox*>(d) != nullptr; },
        [&](wxDialog* d) {
            shown = static_cast<CMessageBox*>(d)->GetMessage();
            EXPECT_TRUE(rstest::SaveDesktopShot(std::string("cfgtool_close_refused_download_") + GetParam().name +
                                                "_wm_zh.png"));
        });
    ASSERT_TRUE(Press(GetParam()));
    ASSERT_TRUE(rstest::PumpUntil([&] { return answer.Answered() || !held_; }, "the refusal is answered"));
    ASSERT_TRUE(StillOpen());
    ASSERT_TRUE(rstest::PumpUntilInFront(frame, "the main window is in front again"));
    EXPECT_EQ(shown, refusal);
    EXPECT_TRUE(frame->IsShown());
    EXPECT_NE(GetCurrentConfigDoc(), nullptr) << "the document was closed before the refusal";
    EXPECT_TRUE(frame->Book()->IsShown());
    EXPECT_TRUE(IsIapDownloadRunning());
    const size_t blocks = BlocksWritten();
    EXPECT_TRUE(rstest::PumpUntil([&] { return BlocksWritten() > blocks; }, "the download goes on"));
}

INSTANTIATE_TEST_SUITE_P(Ways, DownloadRefusesClose, ::testing::Values(kAltF4, kFileExit),
                         [](const ::testing::TestParamInfo<CloseWay>& info) { return std::string(info.param.name); });

class UnappliedPageRefusesClose : public ToolCloseUnderManager, public ::testing::WithParamInterface<CloseWay> {};

TEST_P(UnappliedPageRefusesClose, AsAPageChangeDoes) {
    ASSERT_NO_FATAL_FAILURE(OpenWithConfiguration());
    auto* page = dynamic_cast<chnuart*>(ShowPage("COM1"));
    ASSERT_NE(page, nullptr);
    wxChoice* baud = page->BaudChoice();
    const int chosen = baud->GetSelection() == 0 ? 1 : 0;
    ASSERT_TRUE(rstest::ChooseThenTabInto(baud, chosen));
    ASSERT_TRUE(page->IsEdited());
    const unsigned lines = frame->LogList()->GetCount();
    const size_t asked = prompt.shown.size();

    ASSERT_TRUE(Press(GetParam()));
    ASSERT_TRUE(rstest::PumpUntil([&] { return !held_ || frame->LogList()->GetCount() > lines; },
                                  "the log list says why"));
    ASSERT_TRUE(StillOpen());
    ASSERT_TRUE(rstest::PumpUntilInFront(frame, "the main window stays in front"));
    EXPECT_TRUE(LogLines().back().EndsWith(wxString::FromUTF8("当前页面尚未应用！")));
    EXPECT_EQ(prompt.shown.size(), asked) << "asked about saving what the image does not hold";
    EXPECT_NE(GetCurrentConfigDoc(), nullptr);
    EXPECT_EQ(frame->GetCurrentPage(), page);
    EXPECT_TRUE(page->IsEdited());
    EXPECT_EQ(baud->GetSelection(), chosen);
    EXPECT_TRUE(frame->Book()->IsShown());
    EXPECT_TRUE(rstest::SaveDesktopShot(std::string("cfgtool_close_refused_unapplied_") + GetParam().name +
                                        "_wm_zh.png"));
}

INSTANTIATE_TEST_SUITE_P(Ways, UnappliedPageRefusesClose, ::testing::Values(kFileClose, kAltF4, kFileExit),
                         [](const ::testing::TestParamInfo<CloseWay>& info) { return std::string(info.param.name); });

// The window manager's close of the main window while the data-log tool exports, the export's
// progress dialog in front: the refusal comes in front, over the tool the progress dialog works
// for; answered, everything is as it was and the export goes on to its end.
TEST_F(ToolCloseUnderManager, ExportRefusesCloseWithABoxInFrontOfItsProgress) {
    // As in the program, the windows run inside a main loop (the progress dialog would otherwise
    // make a temporary one).
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    SetSdFileToolFactory(OpenDataLogTool);
    SetSdFileToolBusyCheck(IsDataLogExportRunning);
    struct Hooks {
        ~Hooks() {
            if (sdfilefram* viewer = GetDataLogTool()) {
                viewer->Close(true);
                rstest::PumpUntil([] { return !GetDataLogTool(); }, "the tool closes");
            }
            SetSdFileToolFactory(nullptr);
            SetSdFileToolBusyCheck(nullptr);
        }
    } hooks;
    ASSERT_NO_FATAL_FAILURE(OpenWithConfiguration());
    Choose(frame, kToolSdFileTool);
    sdfilefram* viewer = GetDataLogTool();
    ASSERT_NE(viewer, nullptr);
    ASSERT_TRUE(rstest::PumpUntilInFront(viewer, "the tool is in front"));
    // A file whose export lasts a while.
    dlogtest::DlogBuilder log;
    log.Add(kDlogMemVB, kDlogUint16, 100, 2);
    std::vector<uint8_t> bytes = log.Header();
    for (uint32_t i = 0; i < 100000; ++i)
        dlogtest::Append(&bytes, log.Record(dlogtest::Stamp(24, 3, 4, 5, 6, int(i % 60)), {double(i), 7}));
    ASSERT_TRUE(rstest::WriteBytes(dir_.File("dlog.dat"), bytes));
    prompt.paths = {wxString::FromUTF8(dir_.File("dlog.dat").c_str())};
    Choose(viewer, sdfilefram::ID_OPEN);
    ASSERT_TRUE(TheDlogTool().IsLoaded());
    const std::string book = dir_.File("dlog.xlsx");
    prompt.paths = {wxString::FromUTF8(book.c_str())};
    Choose(viewer, sdfilefram::ID_EXPORT);
    wxGenericProgressDialog* progress = nullptr;
    for (wxWindow* top : wxTopLevelWindows)
        if (auto* p = dynamic_cast<wxGenericProgressDialog*>(top); p && p->IsShown()) progress = p;
    if (progress) EXPECT_TRUE(rstest::PumpUntilInFront(progress, "the export's progress is in front"));
    UseWindowPrompt();

    wxWindow* parent = nullptr;
    rstest::AnswerInFront answer(
        "the refusal", [](wxDialog* d) { return dynamic_cast<CMessageBox*>(d) != nullptr; },
        [&](wxDialog* d) {
            parent = d->GetParent();
            EXPECT_TRUE(rstest::SaveDesktopShot("cfgtool_close_refused_export_wm_zh.png"));
        });
    ASSERT_TRUE(rstest::CloseByWindowManager(frame));
    ASSERT_TRUE(rstest::PumpUntil([&] { return answer.Answered() || !held_; }, "the refusal is answered"));
    ASSERT_TRUE(StillOpen());
    EXPECT_EQ(parent, viewer) << "the refusal came over the tool that exports";
    EXPECT_NE(GetCurrentConfigDoc(), nullptr);
    EXPECT_EQ(GetDataLogTool(), viewer);
    ASSERT_TRUE(rstest::PumpUntil([&] { return !viewer->IsExporting(); }, "the export ends",
                                  rstest::Scaled(std::chrono::minutes(2))));
    EXPECT_TRUE(std::filesystem::exists(book));
    EXPECT_TRUE(viewer->IsEnabled());
    EXPECT_NE(GetCurrentConfigDoc(), nullptr);
}

// A close that cannot be refused (the session ends) with the device frozen in the middle of the
// download: the window goes at once and the download's thread with it.
TEST_F(ToolCloseUnderManager, UnrefusableCloseEndsTheDownloadAtOnceWithTheDeviceFrozen) {
    constexpr int kResponseTimeoutMs = 3000;  // what a request to the frozen device waits
    link.linkSettings.responseTimeout = kResponseTimeoutMs;
    ASSERT_NO_FATAL_FAILURE(OpenWithConfiguration());
    AnswersSlowly(20);
    ASSERT_NO_FATAL_FAILURE(StartFirmwareDownload(200));
    ASSERT_TRUE(rstest::PumpUntil([&] { return BlocksWritten() >= 2; }, "blocks are written"));
    sim.ClearFaults();
    sim.ClearLog();
    Freeze();
    ASSERT_TRUE(rstest::PumpUntil([&] { return !sim.RequestLog().empty(); }, "a request waits on the frozen device"));

    prompt.defaultAnswer = IUserPrompt::kNo;
    wxWeakRef<WidgetsFrame> window(frame);
    const auto start = std::chrono::steady_clock::now();
    frame->Close(true);
    ASSERT_TRUE(rstest::PumpUntil([&] { return !window; }, "the window is destroyed"));
    frame = nullptr;
    const auto took =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    EXPECT_FALSE(IsIapDownloadRunning()) << "the download outlived its window";
    EXPECT_LT(took, kResponseTimeoutMs / 2) << "the close waited on the frozen device";
}

// The device frozen, online, no download: the close goes at once, not after the polling's
// unanswered request and its retry.
class FrozenDeviceClose : public ToolCloseUnderManager, public ::testing::WithParamInterface<CloseWay> {};

TEST_P(FrozenDeviceClose, EndsTheWindowAtOnceWithThePollingOn) {
    constexpr int kResponseTimeoutMs = 3000;  // what a request to the frozen device waits
    constexpr std::chrono::milliseconds kCloseBound(1500);
    link.linkSettings.responseTimeout = kResponseTimeoutMs;
    ASSERT_NO_FATAL_FAILURE(OpenWithConfiguration());
    ASSERT_NO_FATAL_FAILURE(GoOnline());
    ASSERT_TRUE(frame->HasScanThread());
    ASSERT_TRUE(rstest::PumpUntilInFront(frame, "the main window is in front"));
    sim.ClearLog();
    Freeze();
    ASSERT_TRUE(rstest::PumpUntil([&] { return sim.CountRequests(69) > 0; }, "a poll waits on the frozen device"));

    prompt.defaultAnswer = IUserPrompt::kNo;
    wxWeakRef<WidgetsFrame> window(frame);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(Press(GetParam()));
    ASSERT_TRUE(rstest::PumpUntil([&] { return !window; }, "the window is destroyed"));
    frame = nullptr;
    const auto took =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(took, rstest::Scaled(kCloseBound).count()) << "the close waited on the frozen device";
    EXPECT_FALSE(IsScanThreadRunning()) << "the polling outlived its window";
    EXPECT_EQ(sim.CountRequests(69), 1u) << "the poll was sent again after the close";
}

INSTANTIATE_TEST_SUITE_P(Ways, FrozenDeviceClose, ::testing::Values(kAltF4, kFileExit),
                         [](const ::testing::TestParamInfo<CloseWay>& info) { return std::string(info.param.name); });

}  // namespace
