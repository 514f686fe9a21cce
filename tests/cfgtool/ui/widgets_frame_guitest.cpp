// The configuration tool's main window as a user drives it: File > New through the machine-type
// dialog, the page book with its edited-page veto, the link, Write all and Read all against the
// simulated RTU on loopback, the options dialog, and closing, which joins the polling thread.
// Pictures in English and Chinese.
#include "base/text.h"
#include "tests/cfgtool/tool_window_fixture.h"
#include "cfgtool/app_settings.h"
#include "cfgtool/comm_link.h"
#include "cfgtool/config_doc.h"
#include "cfgtool/config_image.h"
#include "cfgtool/iap_download.h"
#include "cfgtool/machine_info.h"
#include "cfgtool/tool_command_ids.h"
#include "cfgtool/tool_actions.h"
#include "cfgtool/tool_folders.h"
#include "cfgtool/ui/tool_dialogs.h"
#include "cfgtool/ui/tool_images.h"
#include "cfgtool/ui/tool_status_bar.h"
#include "cfgtool/ui/tool_window_hooks.h"
#include "cfgtool/ui/widgets_frame.h"
#include "cfgtool/ui/widgets_page.h"
#include "cfgtool/virtual_plc.h"
#include "dlog_file_builder.h"
#include "dlogtool/dlog_tool.h"
#include "dlogtool/ui/data_log_tool.h"
#include "dlogtool/ui/sd_file_frame.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/window_prompt.h"
#include "link/plc_msg_scan_thread.h"
#include "link/rs232.h"
#include "support/fake_prompt.h"
#include "support/screen_shot.h"
#include "support/test_support.h"
#include "tests/sim/sim_rtu.h"
#include "tests/sim/sim_servers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/evtloop.h>
#include <wx/progdlg.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/spinctrl.h>
#include <wx/testing.h>
#include <wx/timer.h>
#include <wx/treebook.h>
#include <wx/weakref.h>

namespace {

using cfgwin::ChooseMachine;

class MainWindow : public cfgwin::ToolWindowTest {
protected:
    void TearDown() override {
        ToolWindowTest::TearDown();
        InstallToolTranslations(kLanguageEnglish);
    }

    void Open(int language) {
        InstallToolTranslations(language);
        OpenWindow();
    }
    wxSpinCtrl* Spin(int id) { return dynamic_cast<wxSpinCtrl*>(frame->FindWindow(id)); }
    void EditSpin(int id, int value) {
        wxSpinCtrl* spin = Spin(id);
        ASSERT_NE(spin, nullptr);
        spin->SetValue(value);
        wxSpinEvent e(wxEVT_SPINCTRL, id);
        e.SetEventObject(spin);
        e.SetPosition(value);
        spin->GetEventHandler()->ProcessEvent(e);
    }
};

TEST_F(MainWindow, NewConfigurationBuildsTheBookAndAnEditedPageCannotBeLeft) {
    Open(kLanguageEnglish);
    EXPECT_TRUE(frame->HasScanThread());
    EXPECT_EQ(frame->GetTitle(), "wxMSW Tavik52 Config Tools");
    SaveWindowShot(frame, "cfgtool_start_en.png");

    NewConfiguration("Tavik52");
    ConfigDoc* doc = GetCurrentConfigDoc();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(frame->GetTitle(), "wxMSW Tavik52 Config Tools - [" + doc->GetTitle() + "*]");
    // MCU node, mcu, retentiverange and the other registered pages of the machine.
    wxTreebook* book = frame->Book();
    ASSERT_GT(book->GetPageCount(), 3u);
    EXPECT_EQ(book->GetPage(0), nullptr);
    EXPECT_EQ(book->GetPageText(0), "MCU");
    EXPECT_EQ(book->GetSelection(), 1);
    EXPECT_EQ(book->GetPageText(1), "mcu");
    EXPECT_EQ(doc->FindCategory(0x10000)->name, "mcu");
    EXPECT_EQ(doc->FindCategory(0x10000)->page, frame->GetCurrentPage());
    EXPECT_EQ(book->GetPageText(2), "retentiverange");
    // A new configuration shows 16 V, 5 ms and 200 ms; the power range starts at the machine's minimum.
    ASSERT_NE(Spin(10001), nullptr);
    EXPECT_EQ(Spin(10001)->GetValue(), 16);
    EXPECT_EQ(Spin(10001)->GetMin(), GetMachineInfo().sysVoltageMin);
    EXPECT_EQ(Spin(10002)->GetValue(), 5);
    EXPECT_EQ(Spin(10003)->GetValue(), 200);
    EXPECT_FALSE(frame->GetCurrentPage()->IsEdited());
    EXPECT_EQ(book->GetPage(2)->GetChildren().size(), 0u);  // not shown yet: no controls
    SaveWindowShot(frame, "cfgtool_new_en.png");

    EditSpin(10002, 9);
    ASSERT_TRUE(frame->GetCurrentPage()->IsEdited());
    const size_t before = frame->LogList()->GetCount();
    book->SetSelection(2);
    rstest::PumpEvents();
    EXPECT_EQ(book->GetSelection(), 1);
    ASSERT_EQ(frame->LogList()->GetCount(), before + 1);
    EXPECT_TRUE(LogLines().back().EndsWith("Warning: CurrentPage page not apply!")) << LogLines().back();
    book->SetSelection(0);  // a category node: refused without a message
    rstest::PumpEvents();
    EXPECT_EQ(book->GetSelection(), 1);
    EXPECT_EQ(frame->LogList()->GetCount(), before + 1);

    // Apply stores the record (bytes 3 to 5 cleared) and the page may be left.
    GetConfigImage().Data()[4] = 0x77;
    doc->SetModified(false);
    wxCommandEvent apply(wxEVT_BUTTON, kToolApply);
    apply.SetEventObject(frame->FindWindow(kToolApply));
    frame->GetCurrentPage()->GetEventHandler()->ProcessEvent(apply);
    EXPECT_EQ(GetConfigImage().Data()[0], 9);
    EXPECT_EQ(GetConfigImage().Data()[4], 0);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(frame->GetTitle().EndsWith("*]"));
    book->SetSelection(2);
    rstest::PumpEvents();
    EXPECT_EQ(book->GetSelection(), 2);
    EXPECT_GT(book->GetPage(2)->GetChildren().size(), 0u);
}

TEST_F(MainWindow, MenuItemsWithoutAHandlerAreDisabled) {
    Open(kLanguageEnglish);
    NewConfiguration("Tavik52");
    // "&Direction set..." and "Datalog file list updata" are served by the data-log pages,
    // "Synchronize time" and "Read SOE Rec" by the state pages.
    for (int id : {kToolType}) {
        wxMenuItem* item = frame->GetMenuBar()->FindItem(id);
        ASSERT_NE(item, nullptr) << id;
        wxUpdateUIEvent update(id);
        update.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(update);
        EXPECT_TRUE(update.GetSetEnabled()) << id;
        EXPECT_FALSE(update.GetEnabled()) << id;
    }
}

TEST_F(MainWindow, WriteAllThenReadAllLeaveTheSameImage) {
    Open(kLanguageEnglish);
    NewConfiguration("Tavik52");
    ASSERT_NE(GetCurrentConfigDoc(), nullptr);
    EXPECT_FALSE(ToolActions().Update(kToolWriteAll, frame->CommandState()).enabled);
    GoOnline();
    rstest::PumpEvents();
    EXPECT_EQ(frame->Status()->GetStatusText(cfgtool::MyStatusBar::kFieldCpu), "CPU:QX5-28");
    EXPECT_EQ(frame->Status()->GetStatusText(cfgtool::MyStatusBar::kFieldId), "ID: 000102030405060708090A0B");
    EXPECT_TRUE(frame->Status()->IsOnline());

    for (size_t i = 0; i < 8; ++i) GetConfigImage().At(ConfigImage::kInputFilter)[i] = static_cast<uint8_t>(i * 3 + 1);
    const ConfigImage written = GetConfigImage();
    const size_t pages = frame->Book()->GetPageCount();
    Command(kToolWriteAll);
    for (size_t i = 0; i < 8; ++i) GetConfigImage().At(ConfigImage::kInputFilter)[i] = 0;
    Command(kToolReadAll);
    EXPECT_TRUE(GetConfigImage() == written);
    EXPECT_TRUE(prompt.shown.empty()) << prompt.shown[0].text;
    SaveWindowShot(frame, "cfgtool_online_en.png");

    Command(kToolOffline);
    EXPECT_FALSE(IsLinkOnline());
    EXPECT_EQ(frame->Status()->GetStatusText(cfgtool::MyStatusBar::kFieldState), "offline");

    // Saved, closed and opened again: the same image, and nothing to save.
    rstest::TempDir dir;
    prompt.paths = {wxString(dir.File("road"))};
    Command(kToolSaveAs);
    EXPECT_EQ(frame->GetTitle(), "wxMSW Tavik52 Config Tools - [" + dir.File("road.cfg") + "]");
    Command(kToolClose);
    EXPECT_EQ(GetCurrentConfigDoc(), nullptr);
    EXPECT_EQ(frame->Book()->GetPageCount(), 0u);
    GetConfigImage().Clear();
    prompt.paths = {wxString(dir.File("road.cfg"))};
    Command(kToolOpen);
    ASSERT_NE(GetCurrentConfigDoc(), nullptr);
    EXPECT_TRUE(GetConfigImage() == written);
    EXPECT_FALSE(GetCurrentConfigDoc()->IsModified());
    EXPECT_EQ(frame->Book()->GetPageCount(), pages);
}

// The polling finds the link dead, and a request of the window connects again before the window
// has handled the polling's notices: the new connection stays open, and the status bar shows its
// device, also after the polling's next reads.
TEST_F(MainWindow, AFailedPollsNoticeLeavesTheConnectionMadeSince) {
    Open(kLanguageEnglish);
    NewConfiguration("Tavik52");
    GoOnline();
    const auto field = [this](int f) { return frame->Status()->GetStatusText(f); };
    ASSERT_TRUE(rstest::PumpUntil([&] { return field(cfgtool::MyStatusBar::kFieldCpu) == "CPU:QX5-28"; },
                                  "the device is shown"));
    ASSERT_NE(frame->ScanThread(), nullptr);
    const uint64_t connection = link.GetConnectionNumber();
    // The next poll drops the connection. Nothing of the window runs until the polling has told.
    sim.InjectFault({SimFaultKind::DropConnection, 69, 1});
    ASSERT_TRUE(rstest::WaitUntil([&] { return frame->ScanThread()->GetFailedConnection() == connection; },
                                  "the polling finds the link dead"));
    {
        CLinkLock lock(link);
        ASSERT_TRUE(link.Connect());
    }
    ASSERT_GT(link.GetConnectionNumber(), connection);
    const uint64_t polls = sim.CountRequests(69);
    ASSERT_TRUE(rstest::PumpUntil([&] { return sim.CountRequests(69) >= polls + 2 || !link.IsLinked(); },
                                  "the polling reads again"));
    rstest::PumpEvents();
    EXPECT_TRUE(link.IsLinked());
    EXPECT_TRUE(IsLinkOnline());
    EXPECT_TRUE(frame->Status()->IsOnline());
    EXPECT_EQ(field(cfgtool::MyStatusBar::kFieldCpu), "CPU:QX5-28");
    EXPECT_EQ(field(cfgtool::MyStatusBar::kFieldId), "ID: 000102030405060708090A0B");
    EXPECT_NE(field(cfgtool::MyStatusBar::kFieldState), "offline");
}

// The polling thread's notice that the link failed (the device silent to its polls on the
// download's own connection) leaves a firmware download going; the user's Off line on the same
// command ends it. The download is held in a pause between two status reads meanwhile (nothing in
// flight), until released or the user takes the link.
TEST_F(MainWindow, OnlyTheUsersOfflineEndsAFirmwareDownload) {
    Open(kLanguageEnglish);
    NewConfiguration("Tavik52");
    GoOnline();
    std::atomic<bool> hold{false}, holding{false}, release{false};
    SetIapPollSleep([&](int) {
        if (!hold.exchange(false)) return;
        const uint64_t closes = GetLinkCloseCount();
        holding.store(true);
        const auto deadline = std::chrono::steady_clock::now() + rstest::kWaitDeadline;
        while (!release.load() && GetLinkCloseCount() == closes && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        holding.store(false);
    });
    struct Restore {
        ~Restore() {
            StopIapDownload();
            SetIapPollSleep(nullptr);
        }
    } restore;
    for (const bool user : {false, true}) {
        SCOPED_TRACE(user ? "Off line" : "the polling's notice");
        rtu.With([](SimRtuState& s) { return s.iap = SimIapState(), 0; });
        const ByteVector image(8 * kIapBlockSize, user ? 0x3C : 0x5A);
        ByteVector sent = image;
        {
            CLinkLock lock(link);
            ASSERT_TRUE(link.Connect());
        }
        release.store(false);
        hold.store(true);
        ASSERT_TRUE(StartIapDownload(sent));
        ASSERT_TRUE(rstest::PumpUntil([&] { return holding.load(); }, "the download pauses"));
        // The download's connection: the notice leaves it open, so its next request goes on it.
        const uint64_t connection = link.GetConnectionNumber();
        if (user) {
            Command(kToolOffline);
        } else {
            // A poll and its retry left unanswered: the polling's own notice, about this connection.
            const uint64_t failedBefore = frame->ScanThread()->GetFailedConnection();
            sim.InjectFault({SimFaultKind::Silence, 69, 3});
            ASSERT_TRUE(rstest::PumpUntil(
                [&] {
                    const uint64_t failed = frame->ScanThread()->GetFailedConnection();
                    return failed != failedBefore && failed == connection;
                },
                "the polling finds the device silent", rstest::Scaled(std::chrono::seconds(20))));
        }
        rstest::PumpEvents();
        EXPECT_EQ(IsIapDownloadRunning(), !user);
        release.store(true);
        ASSERT_TRUE(rstest::PumpUntil([] { return !IsIapDownloadRunning(); }, "the download ends"));
        WaitIapDownload();
        rstest::PumpEvents();
        const SimIapState iap = rtu.With([](SimRtuState& s) { return s.iap; });
        if (user) {
            EXPECT_TRUE(iap.blocks.empty());
            EXPECT_FALSE(IsLinkOnline());
            EXPECT_EQ(frame->Status()->GetStatusText(cfgtool::MyStatusBar::kFieldState), "offline");
        } else {
            EXPECT_EQ(iap.flash, image);
            EXPECT_EQ(link.GetConnectionNumber(), connection) << "the notice closed the download's link";
            EXPECT_TRUE(link.IsLinked());
            EXPECT_TRUE(IsLinkOnline());
        }
    }
}

TEST_F(MainWindow, ClosingAsksForTheModifiedDocumentAndJoinsThePollingThread) {
    Open(kLanguageEnglish);
    NewConfiguration("Tavik52Lite");
    ASSERT_TRUE(IsScanThreadRunning());
    // While the data-log viewer exports, closing is refused before the document is asked about.
    SetSdFileToolBusyCheck([] { return true; });
    EXPECT_FALSE(frame->Close(false));
    SetSdFileToolBusyCheck(nullptr);
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].text, "The export is still running; close the window when it has ended.");
    EXPECT_NE(GetCurrentConfigDoc(), nullptr);
    prompt.shown.clear();

    prompt.answers = {IUserPrompt::kCancel};
    EXPECT_FALSE(frame->Close(false));
    rstest::PumpEvents();
    EXPECT_EQ(GetWidgetsFrame(), frame);
    EXPECT_NE(GetCurrentConfigDoc(), nullptr);

    prompt.answers = {IUserPrompt::kNo};
    frame->Close(false);
    rstest::PumpEvents();
    frame = nullptr;
    EXPECT_EQ(GetWidgetsFrame(), nullptr);
    EXPECT_EQ(GetCurrentConfigDoc(), nullptr);
    EXPECT_FALSE(IsScanThreadRunning());
    ASSERT_GE(prompt.shown.size(), 2u);
    EXPECT_EQ(prompt.shown[0].kind, "yesnocancel");
}

// In the modal run of the box the close shows: waits for the box and for the export's end under
// it, then answers the box, saying what it saw.
class RefusalLeftOpen : public wxTimer {
public:
    explicit RefusalLeftOpen(sdfilefram* viewer)
        : viewer_(viewer), deadline_(std::chrono::steady_clock::now() + rstest::kWaitDeadline) {}

    bool sawBox = false;
    bool boxWent = false;
    bool exportEndedUnderTheBox = false;
    bool upUntilAnswered = false;
    wxString text;

    void Notify() override {
        const bool late = std::chrono::steady_clock::now() > deadline_;
        if (!sawBox) {
            for (wxWindow* top : wxTopLevelWindows)
                if (auto* box = dynamic_cast<CMessageBox*>(top); box && box->IsModal()) box_ = box;
            if (!box_) {
                if (late) Stop();
                return;
            }
            sawBox = true;
            text = box_->GetMessage();
            box_->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& event) {
                if (event.GetEventObject() != box_.get() || answered_) return;
                boxWent = true;
                ADD_FAILURE() << "the refusal went with a window under it while it was up";
            });
            return;
        }
        if (!box_) {
            Stop();
            return;
        }
        if (viewer_->IsExporting() && !late) return;
        // The export's end was handled in the box's run (its progress dialog deleted); one more
        // turn of the box's loop, then the answer.
        if (!exportEndedUnderTheBox && !late) {
            exportEndedUnderTheBox = !viewer_->IsExporting();
            return;
        }
        Stop();
        upUntilAnswered = !boxWent && box_->IsShown() && box_->IsModal();
        answered_ = true;
        box_->EndModal(wxID_OK);
    }

private:
    sdfilefram* viewer_;
    std::chrono::steady_clock::time_point deadline_;
    wxWeakRef<CMessageBox> box_;
    bool answered_ = false;
};

// The window manager's close during an export of the data-log tool is refused with a box; the user
// leaves the box open and the export ends meanwhile, taking its progress dialog away. The box
// stays until answered, and the configuration, the window and the tool are as they were.
TEST_F(MainWindow, TheCloseRefusedDuringAnExportKeepsItsBoxUpWhenTheExportEnds) {
    // As in the program, the windows run inside a main loop (the progress dialog would otherwise
    // make a temporary one).
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    CWindowPrompt windowPrompt(nullptr, PromptStyle{0, wxICON_EXCLAMATION, "cfg"});
    SetSdFileToolFactory(OpenDataLogTool);
    SetSdFileToolBusyCheck(IsDataLogExportRunning);
    struct Hooks {
        ~Hooks() {
            SetSdFileToolFactory(nullptr);
            SetSdFileToolBusyCheck(nullptr);
        }
    } hooks;
    OpenWindow(false);
    windowPrompt.SetMainWindow(frame);
    NewConfiguration("Tavik52");
    ConfigDoc* doc = GetCurrentConfigDoc();
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(doc->IsModified());
    const wxString title = frame->GetTitle();

    Command(kToolSdFileTool);
    sdfilefram* viewer = GetDataLogTool();
    ASSERT_NE(viewer, nullptr);
    rstest::TempDir dir;
    dlogtest::DlogBuilder log;
    log.Add(kDlogMemVB, kDlogUint16, 100, 2);
    std::vector<uint8_t> bytes = log.Header();
    for (uint32_t i = 0; i < 3000; ++i)
        dlogtest::Append(&bytes, log.Record(dlogtest::Stamp(24, 3, 4, 5, 6, int(i % 60)), {double(i), 7}));
    ASSERT_TRUE(rstest::WriteBytes(dir.File("dlog.dat"), bytes));
    prompt.paths.push_back(wxString::FromUTF8(dir.File("dlog.dat").c_str()));
    Choose(viewer, sdfilefram::ID_OPEN);
    ASSERT_TRUE(TheDlogTool().IsLoaded());

    const std::string book = dir.File("dlog.xlsx");
    prompt.paths.push_back(wxString::FromUTF8(book.c_str()));
    wxCommandEvent exportCommand(wxEVT_MENU, sdfilefram::ID_EXPORT);
    viewer->ProcessWindowEvent(exportCommand);
    // The worker's end reaches the window only through its event queue: it still exports here.
    ASSERT_TRUE(viewer->IsExporting());
    wxGenericProgressDialog* progress = nullptr;
    for (wxWindow* top : wxTopLevelWindows)
        if (auto* p = dynamic_cast<wxGenericProgressDialog*>(top); p && p->IsShown()) progress = p;
    ASSERT_NE(progress, nullptr);
    // The user worked in the progress dialog last, as after a click on it.
    wxActivateEvent activation(wxEVT_ACTIVATE, true, progress->GetId());
    activation.SetEventObject(progress);
    progress->HandleWindowEvent(activation);

    // The window manager's close, its refusal shown as the program shows it.
    rstest::ScopedPrompt boxes(&windowPrompt);
    RefusalLeftOpen user(viewer);
    user.Start(20);
    EXPECT_FALSE(frame->Close(false));
    user.Stop();
    ASSERT_TRUE(user.sawBox) << "no refusal showed";
    EXPECT_EQ(user.text, "The export is still running; close the window when it has ended.");
    EXPECT_TRUE(user.exportEndedUnderTheBox) << "the export ended while the refusal was up";
    EXPECT_FALSE(user.boxWent);
    EXPECT_TRUE(user.upUntilAnswered) << "the refusal stayed up until answered";

    // The window, its unsaved configuration and the tool are as they were; the workbook is whole.
    EXPECT_EQ(GetWidgetsFrame(), frame);
    EXPECT_EQ(GetCurrentConfigDoc(), doc);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(frame->GetTitle(), title);
    EXPECT_EQ(GetDataLogTool(), viewer);
    EXPECT_FALSE(viewer->IsExporting());
    EXPECT_TRUE(viewer->IsEnabled()) << "the tool takes input again";
    EXPECT_TRUE(frame->IsEnabled());
    EXPECT_TRUE(std::filesystem::exists(book));
    EXPECT_TRUE(TheDlogTool().IsLoaded());

    viewer->Close(true);
    EXPECT_TRUE(rstest::PumpUntil([] { return !GetDataLogTool(); }, "the viewer closes"));
}

TEST_F(MainWindow, ChineseInterfaceWithoutAChineseSystemLocale) {
    Open(kLanguageChinese);
    EXPECT_EQ(frame->GetMenuBar()->GetMenuLabel(0), U8("文件(&F)"));
    NewConfiguration("Tavik52");
    ASSERT_NE(GetCurrentConfigDoc(), nullptr);
    EXPECT_EQ(frame->Status()->GetStatusText(cfgtool::MyStatusBar::kFieldDoc), "Tavik52");
    SaveWindowShot(frame, "cfgtool_new_zh.png");
}

// Device texts end in "\r\n"; many lines and a new page book leave the log area as it was.
TEST_F(MainWindow, LogAreaKeepsItsHeightAndShowsDeviceLinesWithoutEmptyOnes) {
    Open(kLanguageEnglish);
    const int height = frame->LogList()->GetSize().y;
    for (int i = 0; i <= 20; ++i) frame->AppendLogLine(wxString::Format("data download, %d%%\r\n", i * 5));
    NewConfiguration("Tavik52");
    frame->SendSizeEvent();
    rstest::PumpEvents();
    EXPECT_EQ(frame->LogList()->GetSize().y, height);
    EXPECT_NE(frame->LogList()->FindString("data download, 100%", true), wxNOT_FOUND);
    for (unsigned i = 0; i < frame->LogList()->GetCount(); ++i) {
        const wxString line = frame->LogList()->GetString(i);
        EXPECT_FALSE(line.EndsWith("\n") || line.EndsWith("\r")) << line;
    }
    SaveWindowShot(frame, "cfgtool_log_area.png");
}

TEST_F(MainWindow, OptionsDialogStoresTheLanguage) {
    Open(kLanguageEnglish);
    class PickChinese : public wxExpectModalBase<qx5OptionsDialog, PickChinese> {
    protected:
        int OnInvoked(qx5OptionsDialog* dialog) const override {
            EXPECT_EQ(dialog->LanguageCombo()->GetValue(), "System Default");
            EXPECT_EQ(dialog->LanguageCombo()->GetCount(), 3u);
            dialog->LanguageCombo()->SetValue(LanguageText(kLanguageChinese));
            return wxID_OK;
        }
    };
    wxTEST_DIALOG(Command(kToolOptions), PickChinese());
    EXPECT_EQ(ReadStoredLanguage(), LanguageText(kLanguageChinese));
}

TEST(ToolDialogs, ShowTheirControlsInBothLanguages) {
    rstest::ScopedToolkitLanguage toolkitLanguage;
    rstest::ScopedSettingsHome home;
    LoadAppSettings();
    LoadMachineList();
    for (int language : {kLanguageEnglish, kLanguageChinese}) {
        InstallToolTranslations(language);
        const std::string suffix = language == kLanguageChinese ? "_zh.png" : "_en.png";
        auto* fileNew = new dlg_fileNew(nullptr, wxID_ANY, wxGetTranslation("dlg_fileNew"));
        EXPECT_EQ(fileNew->MachineCombo()->GetCount(), GetMachineList().names.size());
        EXPECT_EQ(fileNew->GetMachineType(), "");  // OK without a choice creates nothing
        fileNew->Show();
        EXPECT_TRUE(SaveWindowShot(fileNew, "cfgtool_file_new" + suffix));
        fileNew->Destroy();
        auto* options = new qx5OptionsDialog(nullptr, wxID_ANY, wxGetTranslation("qx5OptionsDialog"));
        options->LoadSettings();
        options->Show();
        EXPECT_TRUE(SaveWindowShot(options, "cfgtool_options" + suffix));
        options->Destroy();
        rstest::PumpEvents();
    }
    CloseToolSettings();
    InstallToolTranslations(kLanguageEnglish);
}

TEST(ToolPictures, SizesAndTheLinkMenu) {
    EXPECT_FALSE(GetConfigToolBitmap(95).IsOk());
    EXPECT_FALSE(GetConfigToolBitmap(-1).IsOk());
    EXPECT_EQ(GetConfigToolBitmap(86).GetSize(), wxSize(32, 32));
    EXPECT_EQ(GetConfigToolBitmap(12).GetSize(), wxSize(16, 10));
    EXPECT_EQ(GetConfigToolBitmap(4).GetSize(), wxSize(16, 16));
    std::unique_ptr<wxMenu> menu(CreateLinkMenu());
    ASSERT_EQ(menu->GetMenuItemCount(), 4u);
    EXPECT_TRUE(menu->FindItemByPosition(2)->IsSeparator());
    EXPECT_EQ(menu->FindItemByPosition(0)->GetId(), kToolOnline);
    EXPECT_EQ(menu->FindItemByPosition(3)->GetId(), kToolCommSettings);
}

// Drawn pictures carry an alpha channel, no mask (the toolkit leaks a pixbuf per masked picture it
// shows): clear around the drawing, which keeps its colours.
TEST(ToolPictures, ClearAroundTheDrawingThatKeepsItsColours) {
    struct Case {
        const char* what;
        wxBitmap bitmap;
        wxPoint clear, drawn;
        wxColour colour;
    } const cases[] = {
        {"read all", GetConfigToolBitmap(4), {0, 0}, {4, 12}, {200, 220, 255}},
        {"stop", GetConfigToolBitmap(19), {15, 15}, {8, 8}, {220, 40, 40}},
        {"offline", GetConfigToolBitmap(12), {0, 9}, {3, 4}, {170, 170, 170}},
        {"spare tile", GetConfigToolBitmap(30), {1, 1}, {8, 8}, {230, 150, 170}},
        {"application", GetConfigToolAppImage(), {0, 0}, {5, 20}, {60, 100, 170}},
        {"folder", GetCategoryFolderImage(), {31, 0}, {20, 20}, {250, 215, 110}},
        {"controller page", GetControllerPageImage(), {1, 1}, {8, 8}, {90, 160, 90}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.bitmap.IsOk()) << c.what;
        EXPECT_EQ(c.bitmap.GetMask(), nullptr) << c.what;
        const wxImage image = c.bitmap.ConvertToImage();
        ASSERT_TRUE(image.HasAlpha()) << c.what;
        EXPECT_EQ(image.GetAlpha(c.clear.x, c.clear.y), wxIMAGE_ALPHA_TRANSPARENT) << c.what;
        EXPECT_EQ(image.GetAlpha(c.drawn.x, c.drawn.y), wxIMAGE_ALPHA_OPAQUE) << c.what;
        EXPECT_EQ(wxColour(image.GetRed(c.drawn.x, c.drawn.y), image.GetGreen(c.drawn.x, c.drawn.y),
                           image.GetBlue(c.drawn.x, c.drawn.y)),
                  c.colour)
            << c.what;
    }
}

}  // namespace
