// The main window's commands against the simulated RTU on loopback, through a recording view
// and the fake prompt: file commands, device-type check, transfers, link commands and reset.
#include "recording_view.h"
#include "rtu_fixture.h"

#include "cfgtool/config_image.h"
#include "cfgtool/config_tool_controller.h"
#include "cfgtool/device_files.h"
#include "cfgtool/device_param.h"
#include "cfgtool/iap_download.h"
#include "cfgtool/param_transfer.h"
#include "cfgtool/tool_command_ids.h"
#include "link/plc_msg_scan_thread.h"

#include "base/byte_order.h"
#include "support/wait_until.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <chrono>
#include <functional>
#include <ostream>
#include <optional>
#include <random>
#include <thread>

namespace {

using cfgtest::RecordingView;
using cfgtest::RtuTest;

// How long the device holds back a reply that a notice arrives during: long enough for the notice
// to come while it is in flight, also in a slow build, and well within the longest time-out the
// link waits for an answer.
std::chrono::milliseconds HeldReplyMs() {
    return std::min(rstest::Scaled(std::chrono::milliseconds(1000)),
                    std::chrono::milliseconds(CModBusBase::kMaxResponseTimeout / 2));
}

class Commands : public RtuTest {
protected:
    void SetUp() override {
        RtuTest::SetUp();
        UseTcp();
        SetLinkOnline(false);
        rtu.With([](SimRtuState& s) { return s.typeName = "Tavik52", 0; });
    }
    void TearDown() override {
        controller.reset();
        RtuTest::TearDown();
    }
    // Online to the device with its first identifier, the link's notices handled as the window
    // would handle them.
    void OnlineWithTheFirstIdentity() {
        rtu.With([](SimRtuState& s) { return s.identity[0] = 0x00, 0; });
        controller->Online();
        for (const auto& e : host.events)
            if (e.first == kCmdLinkStateConfig) controller->OnDeviceLinked(e.second);
    }
    void NewDocument(const char* machine = "Tavik52") {
        view.machine = machine;
        controller->FileNew();
        ASSERT_NE(controller->Document(), nullptr);
    }
    // Write operations (7) of function 72 the device received.
    int Writes() {
        int n = 0;
        for (const auto& pdu : Received(72))
            if (pdu.size() > 5 && pdu[5] == kParamOpWrite) ++n;
        return n;
    }
    static void Scramble(ConfigImage& image) {
        std::mt19937 rng(11);
        for (size_t i = 0; i < 8; ++i) image.At(ConfigImage::kInputFilter)[i] = static_cast<uint8_t>(rng());
        for (size_t i = 0; i < 18; ++i) image.At(ConfigImage::kOutputFreeze)[i] = static_cast<uint8_t>(rng());
    }
    // What the window's event loop does with the commands the controller posts.
    void DeliverPosted() {
        auto posted = std::move(view.posted);
        view.posted.clear();
        for (const auto& p : posted)
            if (p.first == kToolOffline) controller->Offline();
    }

    // The user confirms Controller > PowerOn Reset; then the window's queue is handled in the order
    // it was filled (the link's notices, then the command's offline), ending offline.
    void ResetAndGoOffline() {
        host.events.clear();
        box.prompt.answers = {rstest::FakePrompt::kYes};
        controller->PowerOnReset();
        EXPECT_EQ(rtu.With([](SimRtuState& s) { return s.resets; }), 1);
        for (const auto& e : host.events)
            if (e.first == kCmdLinkStateConfig) controller->OnDeviceLinked(e.second);
        host.events.clear();
        ASSERT_EQ(view.posted.size(), 1u);
        EXPECT_EQ(view.posted[0], std::make_pair(int(kToolOffline), 0));
        DeliverPosted();
        EXPECT_FALSE(IsLinkOnline());
        EXPECT_FALSE(link.IsLinked());
        EXPECT_EQ(view.statusState, "offline");
        EXPECT_EQ(view.statusCpu, "");
    }

    rstest::TempDir dir;
    RecordingView view;
    std::unique_ptr<ConfigToolController> controller =
        std::make_unique<ConfigToolController>(view, &link, "wxMSW Tavik52 Config Tools");
};

TEST_F(Commands, NewMarksTheDocumentAndSaveClearsTheMark) {
    view.machine = "";
    controller->FileNew();  // cancelled in the dialog
    EXPECT_EQ(controller->Document(), nullptr);
    EXPECT_EQ(view.builds, 0);

    NewDocument();
    const ConfigDoc& doc = *controller->Document();
    EXPECT_EQ(GetCurrentConfigDoc(), &doc);
    EXPECT_EQ(view.title, "wxMSW Tavik52 Config Tools - [" + doc.GetTitle() + "*]");
    EXPECT_EQ(view.statusDoc, "Tavik52");
    EXPECT_TRUE(view.logText.Contains("ConfigType info") && view.logText.Contains("this is machine info"));
    EXPECT_TRUE(controller->GetCommandState().modified);
    EXPECT_TRUE(ToolActions().Update(kToolSave, controller->GetCommandState()).enabled);

    controller->FileNew();  // refused while the book has pages
    EXPECT_EQ(view.builds, 1);

    box.prompt.paths = {wxString(dir.File("saved"))};
    controller->FileSave();
    EXPECT_EQ(view.title, "wxMSW Tavik52 Config Tools - [" + dir.File("saved.cfg") + "]");
    EXPECT_FALSE(controller->GetCommandState().modified);
}

TEST_F(Commands, CloseOffersCancelAndAFailedSaveKeepsTheDocument) {
    NewDocument();
    box.prompt.answers = {rstest::FakePrompt::kCancel};
    EXPECT_FALSE(controller->CloseDocumentForExit());
    EXPECT_NE(controller->Document(), nullptr);
    box.prompt.answers = {rstest::FakePrompt::kYes};  // and then the save dialog is cancelled
    controller->FileClose();
    EXPECT_NE(controller->Document(), nullptr);
    EXPECT_TRUE(view.pages);
    box.prompt.answers = {rstest::FakePrompt::kNo};
    controller->FileClose();
    EXPECT_EQ(controller->Document(), nullptr);
    EXPECT_EQ(GetCurrentConfigDoc(), nullptr);
    EXPECT_FALSE(view.pages);
    EXPECT_EQ(view.title, "wxMSW Tavik52 Config Tools");
    EXPECT_EQ(view.statusDoc, "");
    for (const auto& s : box.prompt.shown)
        if (s.kind != "save") { EXPECT_EQ(s.kind, "yesnocancel"); }
}

// Unapplied edits are in no image a save could write: the page is kept, before any question; a
// close that cannot be refused still asks about what was applied.
TEST_F(Commands, APageWithUnappliedEditsKeepsTheDocumentUnlessTheCloseCannotBeRefused) {
    NewDocument();
    view.editedPage = true;
    controller->FileClose();
    EXPECT_FALSE(controller->CloseDocumentForExit());
    EXPECT_NE(controller->Document(), nullptr);
    EXPECT_TRUE(view.pages);
    EXPECT_EQ(view.refusals, 2);
    EXPECT_TRUE(box.prompt.shown.empty());

    box.prompt.answers = {rstest::FakePrompt::kNo};
    EXPECT_TRUE(controller->CloseDocumentForExit(false));
    EXPECT_EQ(controller->Document(), nullptr);
    ASSERT_EQ(box.prompt.shown.size(), 1u);
    EXPECT_EQ(box.prompt.shown[0].kind, "yesnocancel");
}

TEST_F(Commands, OpenOfAFileThatIsNoConfigurationLeavesNoDocument) {
    cfgtest::MachineSandbox::Write(dir.File("notes.cfg"), "just some text, not a configuration file at all\n");
    box.prompt.paths = {wxString(dir.File("notes.cfg"))};
    controller->FileOpen();
    EXPECT_EQ(controller->Document(), nullptr);
    EXPECT_EQ(GetCurrentConfigDoc(), nullptr);
    EXPECT_EQ(view.builds, 0);
    ASSERT_FALSE(box.prompt.shown.empty());
    EXPECT_EQ(box.prompt.shown.back().text, "Could not open this file, this file type is not match!");
    EXPECT_TRUE(ToolActions().Update(kToolOpen, controller->GetCommandState()).enabled);
}

TEST_F(Commands, TypeMismatchRefusesTheTransfersWithTheExactWarning) {
    NewDocument();
    rtu.With([](SimRtuState& s) { return s.typeName = "Tavik52Lite", 0; });
    sim.ClearLog();
    log.lines.clear();
    const ConfigImage before = GetConfigImage();
    controller->WriteAll();
    controller->ReadAll();
    EXPECT_EQ(Writes(), 0);
    EXPECT_EQ(Received(72).size(), 2u);  // the two type-name reads
    EXPECT_TRUE(GetConfigImage() == before);
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0], "RtuTypeName is not Match! document type:Tavik52  <=> rtu type:Tavik52Lite");
}

// A recipient or a remote host holding a line break is refused before anything goes out, the
// type read too, with the field named; once corrected, Write all sends.
TEST_F(Commands, WriteAllSendsNothingWhileATextHoldsAControlCharacter) {
    NewDocument();
    const struct {
        const char* name;
        size_t at;         // the field's image offset
        const char* text;
        const char* said;  // how the log line starts
    } cases[] = {
        {"recipient", ConfigImage::kMailRecipients + 2 + 8, "a@b.c\r\nRCPT TO:<e@f.g>",
         "e-mail recipient 1: the text \"a@b.c\\r\\nRCPT TO:<e@f.g>\" holds line breaks"},
        {"sender", ConfigImage::kMailAccount + 82, "a\n@b.com", "Form: the text \"a\\n@b.com\" holds line breaks"},
        {"remote host of TCP2", ConfigImage::kAddressGroups, "a\nb.com",
         "TCP2 IP or dns name: the text \"a\\nb.com\" holds line breaks"},
    };
    const ConfigImage fresh = GetConfigImage();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GetConfigImage() = fresh;
        GetConfigImage().At(ConfigImage::kMailRecipients)[0] = 1;
        GetConfigImage().At(ConfigImage::kTcpChannels + 10)[0] = 0x0A;  // TCP2 a Modbus client by DNS
        GetConfigImage().At(ConfigImage::kTcpChannels + 10)[2] = 0x10;
        std::memcpy(GetConfigImage().At(c.at), c.text, std::strlen(c.text) + 1);  // with its zero byte
        sim.ClearLog();
        log.lines.clear();
        controller->WriteAll();
        EXPECT_TRUE(Received(72).empty());
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_TRUE(log.lines[0].StartsWith(c.said)) << log.lines[0];
        EXPECT_TRUE(log.lines[0].Contains("Write all sent nothing.")) << log.lines[0];
        EXPECT_TRUE(host.failures.empty());
    }
    // Corrected, the same image goes out whole.
    std::memcpy(GetConfigImage().At(ConfigImage::kAddressGroups), "a.b.com", 7);
    sim.ClearLog();
    log.lines.clear();
    controller->WriteAll();
    EXPECT_GT(Writes(), 5);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_TRUE(host.failures.empty());
}

// Download this item refuses a page whose blocks carry such a text, and only such a page.
TEST_F(Commands, DownloadThisItemSendsNothingOfAPageCarryingAControlCharacter) {
    NewDocument();
    GetConfigImage().At(ConfigImage::kMailRecipients)[0] = 1;
    std::memcpy(GetConfigImage().At(ConfigImage::kMailRecipients + 2 + 8), "a@b.c\r\nRCPT TO:<e@f.g>", 23);
    GetConfigImage().At(ConfigImage::kTcpChannels + 10)[0] = 0x0A;  // TCP2 a Modbus client by DNS
    GetConfigImage().At(ConfigImage::kTcpChannels + 10)[2] = 0x10;
    std::memcpy(GetConfigImage().At(ConfigImage::kAddressGroups), "a\nb.com", 8);
    const struct {
        const char* name;
        uint32_t page;
        const char* said;  // null: the page goes out
    } cases[] = {
        {"e-mail page", kParamMailAccount, "e-mail recipient 1: the text \"a@b.c\\r\\nRCPT TO:<e@f.g>\" holds"},
        {"TCP2", kParamTcpChannel | 1, "TCP2 IP or dns name: the text \"a\\nb.com\" holds"},
        {"TCP1, without a remote host", kParamTcpChannel | 0, nullptr},
        {"input filter", kParamInputFilter, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view.pageValue = c.page;
        sim.ClearLog();
        log.lines.clear();
        controller->DownloadItem();
        if (!c.said) {
            EXPECT_GT(Writes(), 0);
            EXPECT_TRUE(log.lines.empty());
            continue;
        }
        EXPECT_TRUE(Received(72).empty());
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_TRUE(log.lines[0].StartsWith(c.said)) << log.lines[0];
        EXPECT_TRUE(log.lines[0].Contains("Download this item sent nothing.")) << log.lines[0];
    }
}

TEST_F(Commands, WriteAllThenReadAllLeaveTheSameImageAndMarkAChange) {
    NewDocument();
    Scramble(GetConfigImage());
    const ConfigImage written = GetConfigImage();
    controller->FileSaveAs();  // cancelled: no path
    controller->WriteAll();
    EXPECT_GT(Writes(), 5);
    EXPECT_TRUE(host.failures.empty());

    // Saved, then the image read back unchanged: nothing to save.
    box.prompt.paths = {wxString(dir.File("a.cfg"))};
    controller->FileSaveAs();
    ASSERT_FALSE(controller->GetCommandState().modified);
    controller->ReadAll();
    EXPECT_TRUE(GetConfigImage() == written);
    EXPECT_FALSE(controller->GetCommandState().modified);

    // Changed on the device side of the story: the read marks the document.
    GetConfigImage().At(ConfigImage::kInputFilter)[0] ^= 0xFF;
    controller->FileSave();
    controller->ReadAll();
    EXPECT_TRUE(GetConfigImage() == written);
    EXPECT_TRUE(controller->GetCommandState().modified);
    EXPECT_TRUE(view.title.EndsWith("*]"));

    // One page's upload does the same and reloads the page.
    controller->FileSave();
    GetConfigImage().At(ConfigImage::kInputFilter)[1] ^= 0xFF;
    controller->FileSave();
    controller->UploadItem();
    EXPECT_EQ(view.reloads, 1);
    EXPECT_TRUE(GetConfigImage() == written);
    EXPECT_TRUE(controller->GetCommandState().modified);
}

TEST_F(Commands, OpenUploadStartsFromTheDefaultImage) {
    NewDocument();
    const ConfigImage fresh = GetConfigImage();
    controller->WriteAll();
    box.prompt.answers = {rstest::FakePrompt::kNo};
    controller->FileClose();
    ASSERT_EQ(controller->Document(), nullptr);
    // Left-overs of the closed document in every byte.
    for (size_t i = 0; i < ConfigImage::kSize; ++i) GetConfigImage().Data()[i] ^= 0xA5;

    controller->FileOpenUpload();
    ASSERT_NE(controller->Document(), nullptr);
    EXPECT_TRUE(controller->Document()->GetTitle().StartsWith("UploadProject"));
    EXPECT_TRUE(GetConfigImage() == fresh);
    EXPECT_TRUE(controller->GetCommandState().modified);
    EXPECT_EQ(view.statusDoc, "Tavik52");
}

TEST_F(Commands, OpenUploadWithTheDeviceDroppingMidTransferLeavesNoDocument) {
    NewDocument();
    controller->WriteAll();  // the device holds every block
    box.prompt.answers = {rstest::FakePrompt::kNo};
    controller->FileClose();
    const int builds = view.builds;
    sim.ClearLog();
    SimFault drop;
    drop.kind = SimFaultKind::DropConnection;
    drop.function = 72;
    drop.count = -1;
    drop.after = 6;  // the type name and a few blocks go through
    sim.InjectFault(drop);
    controller->FileOpenUpload();
    EXPECT_EQ(controller->Document(), nullptr);
    EXPECT_EQ(GetCurrentConfigDoc(), nullptr);
    EXPECT_EQ(view.builds, builds);
    EXPECT_FALSE(host.failures.empty());
    EXPECT_GT(Received(72).size(), 6u);
}

TEST_F(Commands, DeviceLostDuringWriteAllLeavesNoModelOrIdentifier) {
    NewDocument();
    controller->Online();
    controller->OnDeviceLinked(0);
    ASSERT_EQ(view.statusCpu, "QX5-28");
    SimFault drop;
    drop.kind = SimFaultKind::DropConnection;
    drop.function = 72;
    drop.after = 3;
    sim.InjectFault(drop);
    controller->WriteAll();
    EXPECT_FALSE(link.IsLinked());
    EXPECT_FALSE(host.failures.empty());
    link.Disconnect();  // the worker has ended and told the window
    ASSERT_FALSE(host.events.empty());
    EXPECT_EQ(host.events.back(), std::make_pair(6137, 1));
    controller->OnDeviceLinked(host.events.back().second);
    EXPECT_FALSE(IsLinkOnline());
    EXPECT_FALSE(view.statusOnline);
    EXPECT_EQ(view.statusState, "offline");
    EXPECT_EQ(view.statusCpu, "");
    EXPECT_EQ(view.statusId, "");
}

// The link drops by itself and the window's own request (Read all) connects again before the old
// connection's down notice is handled: that notice, whenever it comes, leaves the new connection's
// device shown (model, identifier, state) and the tool online.
TEST_F(Commands, DownNoticeOfAReplacedConnectionLeavesTheNewDeviceShown) {
    const struct {
        const char* name;
        bool downLast;  // else in the order the link posted them: the down notice first
    } cases[] = {{"in the order posted", false}, {"the down notice after the new connection's", true}};
    NewDocument();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OnlineWithTheFirstIdentity();
        ASSERT_EQ(view.statusCpu, "QX5-28");
        ASSERT_EQ(view.statusId, "ID: 000102030405060708090A0B");
        host.events.clear();

        SimFault drop;
        drop.kind = SimFaultKind::DropConnection;
        sim.InjectFault(drop);
        {
            CLinkLock lock(link);
            ModbusRequest r;
            ASSERT_TRUE(link.BuildDeviceRequest(r, kReqRunStatus));
            EXPECT_FALSE(link.SendRequest(r, 0));
        }
        // The same device, known by its new connection's reply.
        rtu.With([](SimRtuState& s) { return s.identity[0] = 0xA5, 0; });
        controller->ReadAll();  // connects again: the old worker has ended and told the window first
        ASSERT_TRUE(link.IsLinked());
        std::vector<int> notices;
        for (const auto& e : host.events)
            if (e.first == kCmdLinkStateConfig && e.second != kLinkEventStatistics) notices.push_back(e.second);
        host.events.clear();
        ASSERT_EQ(notices, (std::vector<int>{kLinkEventDown, kLinkEventConnected}));
        if (c.downLast) std::swap(notices[0], notices[1]);
        for (int value : notices) controller->OnDeviceLinked(value);

        EXPECT_TRUE(IsLinkOnline());
        EXPECT_TRUE(view.statusOnline);
        EXPECT_EQ(view.statusCpu, "QX5-28");
        EXPECT_EQ(view.statusId, "ID: A50102030405060708090A0B");
        EXPECT_TRUE(view.statusState.Contains("12.3ms")) << view.statusState;
        // The polling's next read shows the same.
        controller->OnLinkState(1);  // the polling thread's notice of a read
        EXPECT_EQ(view.statusCpu, "QX5-28");
        controller->Offline();
    }
}

// The polling's poll fails on a connection and the window's own request (Read all) connects
// again before the polling's failure notice is handled: that notice, whether before or after the
// new connection's notice, leaves the new connection open with its device shown and the tool
// online. A failure notice about the connection open now still closes it.
TEST_F(Commands, FailureNoticeOfAReplacedConnectionLeavesTheNewDeviceShown) {
    const struct {
        const char* name;
        bool failedLast;    // else between the down notice and the new connection's
        bool heldElsewhere;  // another thread has the link while the notice is handled
    } cases[] = {{"in the order posted", false, false},
                 {"after the new connection's notice", true, false},
                 {"with another thread holding the link", true, true}};
    NewDocument();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OnlineWithTheFirstIdentity();
        host.events.clear();
        ASSERT_EQ(view.statusCpu, "QX5-28");

        // The poll, as the polling thread sends it, on a connection that drops under it.
        SimFault drop;
        drop.kind = SimFaultKind::DropConnection;
        sim.InjectFault(drop);
        uint64_t failed = 0;
        {
            CLinkLock lock(link);
            failed = link.GetConnectionNumber();
            ModbusRequest r;
            ASSERT_TRUE(link.BuildDeviceRequest(r, kReqRunStatus));
            EXPECT_FALSE(link.SendRequest(r, 0));
        }
        rtu.With([](SimRtuState& s) { return s.identity[0] = 0xA5, 0; });
        controller->ReadAll();  // connects again
        ASSERT_TRUE(link.IsLinked());
        ASSERT_GT(link.GetConnectionNumber(), failed);
        std::vector<int> notices;
        for (const auto& e : host.events)
            if (e.first == kCmdLinkStateConfig && e.second != kLinkEventStatistics) notices.push_back(e.second);
        host.events.clear();
        ASSERT_EQ(notices, (std::vector<int>{kLinkEventDown, kLinkEventConnected}));
        // The notice, handled while another thread may hold the link. That thread lets go once
        // the notice has returned, or after kHoldAtMost: a notice that waits for the link then
        // returns, and the test fails with what it saw.
        auto notice = [&] {
            constexpr auto kHoldAtMost = rstest::Scaled(std::chrono::milliseconds(3000));
            std::mutex mutex;
            std::condition_variable cv;
            bool holding = false, done = false, heldOut = false;
            std::thread other;
            if (c.heldElsewhere) {
                other = std::thread([&] {
                    CLinkLock held(link);
                    std::unique_lock<std::mutex> guard(mutex);
                    holding = true;
                    cv.notify_all();
                    heldOut = !cv.wait_for(guard, kHoldAtMost, [&] { return done; });
                });
                std::unique_lock<std::mutex> guard(mutex);
                EXPECT_TRUE(cv.wait_for(guard, rstest::kWaitDeadline, [&] { return holding; }))
                    << "the other thread holds the link";
            }
            controller->OnLinkFailed(failed);
            if (c.heldElsewhere) {
                {
                    std::lock_guard<std::mutex> guard(mutex);
                    done = true;
                }
                cv.notify_all();
                other.join();
                EXPECT_FALSE(heldOut) << "the notice waited until the other thread let go of the link";
            }
        };
        view.postedLater.clear();
        controller->OnDeviceLinked(kLinkEventDown);
        if (!c.failedLast) notice();
        controller->OnDeviceLinked(kLinkEventConnected);
        if (c.failedLast) notice();
        EXPECT_TRUE(view.postedLater.empty()) << "a notice about a replaced connection comes again";

        EXPECT_TRUE(link.IsLinked());
        EXPECT_TRUE(IsLinkOnline());
        EXPECT_TRUE(view.statusOnline);
        EXPECT_EQ(view.statusCpu, "QX5-28");
        EXPECT_EQ(view.statusId, "ID: A50102030405060708090A0B");
        EXPECT_TRUE(view.statusState.Contains("12.3ms")) << view.statusState;
        controller->OnLinkState(1);  // the polling's next read
        EXPECT_EQ(view.statusCpu, "QX5-28");

        // About the connection open now, the notice closes it as ever.
        controller->OnLinkFailed(link.GetConnectionNumber());
        EXPECT_FALSE(link.IsLinked());
        EXPECT_FALSE(IsLinkOnline());
        EXPECT_EQ(view.statusState, "offline");
        EXPECT_EQ(view.statusCpu, "");
        EXPECT_EQ(view.statusId, "");
        host.events.clear();
    }
}

// A device that leaves a request unanswered is shown offline, without its model and identifier,
// as soon as the link says so, and the log list says why; the link stays open. A second silence
// says nothing more, and the next run status read shows the device again.
TEST_F(Commands, UnansweredRequestShowsOfflineAndLogsItOnce) {
    auto readState = [&] {
        CLinkLock lock(link);
        ModbusRequest r;
        return link.BuildDeviceRequest(r, kReqRunStatus) && link.SendRequest(r, 0);
    };
    auto deliverNoAnswers = [&] {
        int n = 0;
        for (const auto& e : host.events)
            if (e == std::make_pair(int(kCmdLinkStateConfig), int(kLinkEventNoAnswer))) {
                controller->OnDeviceLinked(e.second);
                ++n;
            }
        host.events.clear();
        return n;
    };
    controller->Online();
    controller->OnDeviceLinked(0);
    ASSERT_EQ(view.statusCpu, "QX5-28");
    host.events.clear();
    log.lines.clear();

    sim.InjectFault({SimFaultKind::Silence, -1, -1});
    EXPECT_FALSE(readState());
    EXPECT_FALSE(readState());
    EXPECT_EQ(deliverNoAnswers(), 1);
    EXPECT_TRUE(link.IsLinked());
    EXPECT_TRUE(IsLinkOnline());
    EXPECT_TRUE(view.statusOnline);
    EXPECT_EQ(view.statusState, "offline");
    EXPECT_EQ(view.statusCpu, "");
    EXPECT_EQ(view.statusId, "");
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], "The device does not answer: offline.");

    sim.ClearFaults();
    ASSERT_TRUE(readState());
    controller->OnLinkState(1);  // the polling thread's notice of the read
    EXPECT_TRUE(view.statusState.Contains("12.3ms")) << view.statusState;
    EXPECT_EQ(view.statusCpu, "QX5-28");
    EXPECT_EQ(view.statusId, "ID: 000102030405060708090A0B");
    EXPECT_EQ(log.lines.size(), 1u);
}

// The link's notice of a silence comes through the window's queue: by the time it is handled the
// device may have answered again, or the user may have gone offline. Neither is a silence to show.
TEST_F(Commands, LateNoticeOfASilenceChangesNothing) {
    controller->Online();
    controller->OnDeviceLinked(0);
    const wxString shown = view.statusState;
    ASSERT_TRUE(shown.Contains("12.3ms")) << shown;
    log.lines.clear();
    controller->OnDeviceLinked(kLinkEventNoAnswer);  // the run status is still valid
    EXPECT_EQ(view.statusState, shown);
    EXPECT_EQ(view.statusCpu, "QX5-28");
    controller->Offline();
    view.statusCpu = "x";
    controller->OnDeviceLinked(kLinkEventNoAnswer);
    EXPECT_EQ(view.statusCpu, "x");
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(Commands, UnlistedDeviceTypeOpensNoUpload) {
    rtu.With([](SimRtuState& s) { return s.typeName = "../Tavik52", 0; });
    sim.ClearLog();
    controller->FileOpenUpload();
    EXPECT_EQ(controller->Document(), nullptr);
    EXPECT_EQ(Received(72).size(), 1u);
    ASSERT_FALSE(log.lines.empty());
    EXPECT_TRUE(log.lines.back().Contains("not in the machine-type database"));
}

TEST_F(Commands, OnlineThenResetEndsOffline) {
    NewDocument();
    controller->Online();
    ASSERT_TRUE(link.IsLinked());
    ASSERT_FALSE(host.events.empty());
    EXPECT_EQ(host.events.back(), std::make_pair(6137, 0));
    controller->OnDeviceLinked(0);  // the link's event, as the window's queue delivers it
    EXPECT_TRUE(IsLinkOnline());
    EXPECT_TRUE(view.statusOnline);
    EXPECT_EQ(view.statusCpu, "QX5-28");
    EXPECT_EQ(view.statusId, "ID: 000102030405060708090A0B");
    EXPECT_TRUE(view.statusState.Contains("12.3ms"));
    EXPECT_FALSE(ToolActions().Update(kToolOnline, controller->GetCommandState()).enabled);
    EXPECT_TRUE(ToolActions().Update(kToolReset, controller->GetCommandState()).enabled);

    box.prompt.answers = {rstest::FakePrompt::kCancel};
    controller->PowerOnReset();
    EXPECT_TRUE(view.posted.empty());
    EXPECT_EQ(rtu.With([](SimRtuState& s) { return s.resets; }), 0);

    ASSERT_NO_FATAL_FAILURE(ResetAndGoOffline());
    EXPECT_EQ(view.busy, 0);
    EXPECT_TRUE(ToolActions().Update(kToolOnline, controller->GetCommandState()).enabled);
    // A state read the link queued before it stopped arrives late: the window stays "offline".
    controller->OnLinkState(1);
    EXPECT_EQ(view.statusState, "offline");
}

// A device that restarts at the reset before it can answer: the command goes offline as ever,
// and nothing is logged of a device that does not answer, since the user asked for the restart.
TEST_F(Commands, ResetLeftUnansweredGoesOfflineWithoutAWarning) {
    NewDocument();
    controller->Online();
    controller->OnDeviceLinked(0);
    ASSERT_TRUE(IsLinkOnline());
    rtu.With([](SimRtuState& s) { return s.faults.resetUnanswered = true, 0; });
    log.lines.clear();
    ASSERT_NO_FATAL_FAILURE(ResetAndGoOffline());
    for (const auto& line : log.lines) ADD_FAILURE() << "logged: " << line;
}

// The reset's request waits out its time-out on a device that restarts at once: the window shows
// it is busy meanwhile, not only after the question.
TEST_F(Commands, ResetShowsTheWindowBusyWhileItWaits) {
    NewDocument();
    controller->Online();
    controller->OnDeviceLinked(0);
    rtu.With([](SimRtuState& s) { return s.faults.resetUnanswered = true, 0; });
    box.prompt.answers = {rstest::FakePrompt::kYes};
    view.busyShown = 0;
    controller->PowerOnReset();
    EXPECT_EQ(rtu.With([](SimRtuState& s) { return s.resets; }), 1);
    EXPECT_EQ(view.busyShown, 1);
    EXPECT_EQ(view.busy, 0);
}

TEST_F(Commands, RunStopAndRunningInformation) {
    NewDocument();
    box.prompt.answers = {rstest::FakePrompt::kYes};
    controller->Stop();
    EXPECT_FALSE(rtu.With([](SimRtuState& s) { return s.running; }));
    controller->Run();
    EXPECT_TRUE(rtu.With([](SimRtuState& s) { return s.running; }));
    const size_t before = box.prompt.shown.size();
    controller->RunningInfo();
    ASSERT_EQ(box.prompt.shown.size(), before + 1);
    const auto& info = box.prompt.shown.back();
    EXPECT_EQ(info.caption, "rom and app version");
    EXPECT_TRUE(info.text.Contains("\"rom\": \"1.0.3\"") && info.text.Contains("\"build\": 17")) << info.text;
    EXPECT_EQ(view.busy, 0);
}

TEST_F(Commands, LinkEventsAndSettingsFollowTheSpecifiedTexts) {
    controller->CommSettings();
    EXPECT_EQ(view.commDialogs, 1);
    EXPECT_EQ(view.toolTip, link.GetLinkDescription(false));
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines.back(), link.GetLinkDescription(false));
    controller->OnLinkState(-1);
    EXPECT_EQ(view.statusState, "offline");
    view.statusState = "x";
    controller->OnLinkState(7);
    EXPECT_EQ(view.statusState, "x");
    controller->OnDeviceLinked(0);
    EXPECT_TRUE(IsLinkOnline());
    controller->OnDeviceLinked(1);
    EXPECT_FALSE(IsLinkOnline());
    EXPECT_FALSE(view.statusOnline);
}

TEST_F(Commands, FirmwareFileIsChosenBeforeTheLinkIsTouched) {
    NewDocument();
    box.prompt.paths = {};  // cancelled
    sim.ClearLog();
    controller->FirmwareDownload();
    EXPECT_FALSE(link.IsLinked());
    cfgtest::MachineSandbox::Write(dir.File("bad.rom"), "not an image pack");
    box.prompt.paths = {wxString(dir.File("bad.rom"))};
    controller->FirmwareDownload();
    EXPECT_FALSE(link.IsLinked());
    EXPECT_TRUE(sim.RequestLog().empty());
    ASSERT_FALSE(log.lines.empty());
    EXPECT_TRUE(log.lines.back().Contains("not a firmware image"));
}

// Both ways to the firmware chooser give its filter in the interface language, the pattern kept.
TEST_F(Commands, FirmwareChooserFilterFollowsTheLanguage) {
    const std::function<void()> choosers[] = {[this] { controller->FirmwareDownload(); },
                                              [] { ChooseAndDownloadFirmware(); }};
    const struct {
        bool chinese;
        const char* filter;
    } cases[] = {{false, "rom files (*.rom)|*.rom"}, {true, "rom 文件(*.rom)|*.rom"}};
    for (const auto& c : cases) {
        std::optional<rstest::ScopedChineseCatalog> zh;
        if (c.chinese) {
            zh.emplace();
            ASSERT_TRUE(zh->Loaded());
        }
        for (const auto& choose : choosers) {
            box.prompt.paths = {};  // cancelled
            box.prompt.shown.clear();
            box.prompt.wildcards.clear();
            choose();
            ASSERT_EQ(box.prompt.shown.size(), 1u);
            EXPECT_EQ(box.prompt.shown[0].kind, "open");
            EXPECT_EQ(box.prompt.wildcards, std::vector<wxString>{wxString::FromUTF8(c.filter)});
        }
    }
    EXPECT_FALSE(IsIapDownloadRunning());
}

// Off line cuts another thread's request to a device that leaves it unanswered short, rather than
// waiting it out with its retries.
TEST_F(Commands, OfflineCutsAnotherThreadsRequestShort) {
    link.linkSettings.responseTimeout = kSilentReadTimeoutMs;
    controller->Online();
    ASSERT_TRUE(link.IsLinked());
    const BesideASilentRead r = TimeBesideASilentRead([this] { controller->Offline(); });
    EXPECT_LT(r.took, rstest::Scaled(std::chrono::milliseconds(1500)))
        << r.took.count() << " ms; the read waits " << 4 * kSilentReadTimeoutMs << " ms";
    EXPECT_EQ(r.read, 0) << "the cut read reports the link gone";
    EXPECT_FALSE(link.IsLinked());
    EXPECT_EQ(view.statusState, "offline");
}

// ---- Off line and PowerOn Reset during the transfers ------------------------------------------

// Where the firmware download is when the user takes the link.
enum class IapPhase { kErase, kBusyBlocks, kRequestInFlight };
struct IapCutRow {
    const char* name;
    IapPhase phase;
    bool reset;  // PowerOn Reset, else Off line
};
void PrintTo(const IapCutRow& row, std::ostream* out) { *out << row.name; }

// Sub-functions of the update service (21 to 24) among requests.
bool IsIapRequest(const SimRequest& r) { return r.pdu.size() >= 2 && r.pdu[0] == 69 && r.pdu[1] >= 21 && r.pdu[1] <= 24; }

class IapCut : public Commands, public ::testing::WithParamInterface<IapCutRow> {
protected:
    void SetUp() override {
        Commands::SetUp();
        SetIapPollSleep(nullptr);  // the real pause between status polls, as the program has it
    }
    void TearDown() override {
        StopIapDownload();
        Commands::TearDown();
    }
    // The link's notices as the window's queue hands them to the controller.
    void DeliverLinkEvents() {
        for (const auto& e : host.events)
            if (e.first == kCmdLinkStateConfig) controller->OnDeviceLinked(e.second);
        host.events.clear();
    }
    SimIapState Iap() { return rtu.With([](SimRtuState& s) { return s.iap; }); }
    static ByteVector Image(size_t n) {
        ByteVector image(n);
        for (size_t i = 0; i < n; ++i) image[i] = static_cast<uint8_t>(i * 13 + 5);
        return image;
    }
    // The download under way goes to its end, says so, and the device holds the image whole.
    void ExpectTheDownloadLandsWhole(const ByteVector& image) {
        ASSERT_TRUE(rstest::WaitUntil([] { return !IsIapDownloadRunning(); }, "the download ends"));
        WaitIapDownload();
        wxLog::FlushActive();
        ASSERT_FALSE(log.lines.empty());
        EXPECT_EQ(log.lines.back(), "Iap download ok!");
        EXPECT_EQ(Iap().flash, image);
    }
};

// The user's Off line or PowerOn Reset ends the download whatever it is doing (the device answering
// busy to an erase or to blocks, or a request in flight): nothing of it reaches the device after
// the command, the link is not opened again, the status stays off line, the log says why; and the
// next download starts the update again and lands whole.
TEST_P(IapCut, EndsTheDownloadAndTheNextOneLandsWhole) {
    const IapCutRow& row = GetParam();
    NewDocument();
    controller->Online();
    DeliverLinkEvents();
    ASSERT_TRUE(IsLinkOnline());
    rtu.With([&](SimRtuState& s) {
        s.iap.eraseStep = row.phase == IapPhase::kErase ? 2 : 100;
        s.iap.blockBusyReads = row.phase == IapPhase::kBusyBlocks ? 4 : 0;
        return 0;
    });
    if (row.phase == IapPhase::kRequestInFlight) {
        SimFault slow;
        slow.kind = SimFaultKind::Delay;
        slow.function = 69;
        slow.count = -1;
        slow.delayMs = 150;
        sim.InjectFault(slow);
    }
    const ByteVector image = Image(12 * kIapBlockSize + 17);
    ByteVector sent = image;
    box.prompt.answers = {rstest::FakePrompt::kYes};
    sim.ClearLog();
    ASSERT_TRUE(StartIapDownload(sent));
    if (row.phase == IapPhase::kErase) {
        ASSERT_TRUE(rstest::WaitUntil([this] { return Iap().progress >= 6 && Iap().erasing; }, "the device erases"));
    } else {
        ASSERT_TRUE(rstest::WaitUntil([this] { return Iap().blocks.size() >= 2; }, "two blocks are written"));
    }
    ASSERT_TRUE(IsIapDownloadRunning());

    uint64_t mark = sim.CountRequests();
    log.lines.clear();
    if (row.reset) {
        controller->PowerOnReset();
        DeliverLinkEvents();
        DeliverPosted();
    } else {
        controller->Offline();
    }
    // The download has ended by now; were it still going, it would go on to its end.
    ASSERT_TRUE(rstest::WaitUntil([] { return !IsIapDownloadRunning(); }, "the download ends"));
    const std::vector<SimRequest> after = sim.RequestsSince(&mark);
    DeliverLinkEvents();

    // At most the one request already on its way; a reset's own requests follow it.
    size_t iapAfter = 0;
    for (size_t i = 0; i < after.size(); ++i) {
        if (IsIapRequest(after[i])) {
            ++iapAfter;
            EXPECT_EQ(i, 0u) << "a firmware request after the command";
        } else if (!row.reset) {
            ADD_FAILURE() << "a request after Off line: function " << int(after[i].pdu[0]) << " sub "
                          << int(after[i].pdu.size() > 1 ? after[i].pdu[1] : -1);
        }
    }
    EXPECT_LE(iapAfter, 1u);
    if (row.reset) {
        EXPECT_EQ(rtu.With([](SimRtuState& s) { return s.resets; }), 1);
    }
    EXPECT_LT(Iap().blocks.size(), 13u);
    EXPECT_FALSE(IsLinkOnline());
    EXPECT_FALSE(link.IsLinked());
    EXPECT_EQ(view.statusState, "offline");
    wxLog::FlushActive();  // the download thread's lines wait for the main thread
    const wxString said = row.reset
                              ? "PowerOn Reset: the firmware download stopped. The next download starts the update again."
                              : "Off line: the firmware download stopped. The next download starts the update again.";
    EXPECT_NE(std::find(log.lines.begin(), log.lines.end(), said), log.lines.end());
    EXPECT_EQ(std::find(log.lines.begin(), log.lines.end(), wxString("Iap download fault!")), log.lines.end());

    // The device ends the operation it had under way by itself; then the next download starts the
    // update again.
    sim.ClearFaults();
    rtu.With([](SimRtuState& s) {
        s.iap.eraseStep = 100;
        s.iap.blockBusyReads = 0;
        s.iap.blockBusyLeft = 0;
        if (s.iap.busy) s.iap.progress = 100;
        s.iap.erasing = false;
        s.iap.flash.assign(s.iap.flash.size(), 0);
        return 0;
    });
    controller->Online();
    DeliverLinkEvents();
    ASSERT_TRUE(IsLinkOnline());
    sent = image;
    log.lines.clear();
    ASSERT_TRUE(StartIapDownload(sent));
    ExpectTheDownloadLandsWhole(image);
}

// The polling thread finding the link dead is not the user's Off line: its notice arriving while a
// request of the download is in flight (its reply held back by the device) cuts nothing. The status
// shows offline, the link stays the download's, and the download lands whole; the polling's next
// notice, with the download ended, closes the link.
TEST_F(IapCut, LinkFailureFromThePollingLeavesTheDownloadGoing) {
    const auto held = HeldReplyMs();
    link.linkSettings.responseTimeout = CModBusBase::kMaxResponseTimeout;
    NewDocument();
    controller->Online();
    DeliverLinkEvents();
    ASSERT_TRUE(link.IsLinked());
    rtu.With([](SimRtuState& s) { return s.iap.eraseStep = 100, 0; });
    sim.ClearLog();
    // The eighth firmware request, some way into the blocks, has its reply held back.
    SimFault slow;
    slow.kind = SimFaultKind::Delay;
    slow.function = 69;
    slow.after = 7;
    slow.delayMs = static_cast<int>(held.count());
    sim.InjectFault(slow);
    const ByteVector image = Image(6 * kIapBlockSize);
    ByteVector sent = image;
    ASSERT_TRUE(StartIapDownload(sent));
    ASSERT_TRUE(rstest::WaitUntil([this] { return sim.CountRequests(69) > 7; }, "a request is held by the device"));
    controller->OnLinkFailed(link.GetConnectionNumber());
    EXPECT_EQ(view.statusState, "offline");
    EXPECT_EQ(view.statusCpu, "");
    EXPECT_TRUE(IsLinkOnline()) << "the polling goes on deciding";
    ExpectTheDownloadLandsWhole(image);
    EXPECT_EQ(Iap().blocks.size(), 6u);
    DeliverLinkEvents();
    EXPECT_TRUE(link.IsLinked()) << "the download kept its link";

    controller->OnLinkFailed(link.GetConnectionNumber());
    EXPECT_FALSE(link.IsLinked());
    EXPECT_FALSE(IsLinkOnline());
    EXPECT_EQ(view.statusState, "offline");
}

// With no download under way the polling's notice closes the link, but never cuts another thread's
// request in flight, nor waits for it on the window's thread: the notice returns at once, showing
// the device gone, and comes again a little later; the device answering the request is not cut off,
// and the notice that comes again once the request has its answer closes the link.
TEST_F(Commands, LinkFailureFromThePollingNeitherCutsNorWaitsForAnotherThreadsRequest) {
    const auto held = HeldReplyMs();
    link.linkSettings.responseTimeout = CModBusBase::kMaxResponseTimeout;
    rtu.AddFiles(0x240101, 1, 1, 64);
    controller->Online();
    controller->OnDeviceLinked(kLinkEventConnected);
    ASSERT_TRUE(link.IsLinked());
    SimFault slow;
    slow.kind = SimFaultKind::Delay;
    slow.function = 71;
    slow.delayMs = static_cast<int>(held.count());
    sim.InjectFault(slow);
    sim.ClearLog();
    std::atomic<int> read{-1};
    uint8_t bytes[16] = {};
    std::thread reader([&] { read.store(ReadDeviceFile(bytes, 0x240101, 0, sizeof bytes)); });
    const bool inFlight = rstest::WaitUntil([this] { return sim.CountRequests(71) >= 1; }, "the read is under way");
    if (inFlight) controller->OnLinkFailed(link.GetConnectionNumber());
    const bool returnedFirst = read.load() == -1;
    reader.join();
    ASSERT_TRUE(inFlight);
    EXPECT_TRUE(returnedFirst) << "the notice waited for the read";
    EXPECT_EQ(view.statusState, "offline");
    ASSERT_EQ(view.postedLater.size(), 1u) << "the notice comes again";
    EXPECT_EQ(view.postedLater[0].id, kToolOffline);
    EXPECT_EQ(view.postedLater[0].value, kLinkFailedNotice);
    EXPECT_EQ(read.load(), 1) << "the read was cut short";
    const auto file = rtu.With([](SimRtuState& s) { return s.files[0x240101]; });
    EXPECT_TRUE(std::equal(bytes, bytes + sizeof bytes, file.begin()));
    EXPECT_EQ(sim.CountRequests(71), 1u);

    controller->OnLinkFailed(link.GetConnectionNumber());
    EXPECT_FALSE(link.IsLinked());
    EXPECT_FALSE(IsLinkOnline());
    EXPECT_EQ(view.statusState, "offline");
    EXPECT_EQ(view.postedLater.size(), 1u) << "nothing more to come again";
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, IapCut,
    ::testing::Values(IapCutRow{"OfflineInTheErase", IapPhase::kErase, false},
                      IapCutRow{"OfflineBetweenBusyBlocks", IapPhase::kBusyBlocks, false},
                      IapCutRow{"OfflineWithARequestInFlight", IapPhase::kRequestInFlight, false},
                      IapCutRow{"ResetInTheErase", IapPhase::kErase, true},
                      IapCutRow{"ResetBetweenBusyBlocks", IapPhase::kBusyBlocks, true}),
    [](const ::testing::TestParamInfo<IapCutRow>& info) { return std::string(info.param.name); });

}  // namespace
