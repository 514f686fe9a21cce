// The controller commands against the simulated controller over TCP loopback: the whole road of
// a new project (compile, download in its three forms, RUN, STOP, upload), the type check, the
// access lock and the online password, and the run-state polling after a mode switch.
#include <gtest/gtest.h>

#include "base/byte_order.h"
#include "base/text.h"
#include "compiler/byte_array.h"
#include "compiler/code_generator.h"
#include "compiler/compile_pipeline.h"
#include "ide/commands/controller_commands.h"
#include "ide/commands/project_commands.h"
#include "gui/core/command_ids.h"
#include "link/download_selection.h"
#include "link/link_wait.h"
#include "link/modbus_request.h"
#include "link/online_password.h"
#include "link/plc_msg_scan_thread.h"
#include "link/rs232.h"
#include "model/ladder_doc.h"
#include "model/ladder_src_mrg.h"
#include "model/symbol_tab_mrg.h"
#include "model/system_block.h"
#include "support/fake_prompt.h"
#include "support/test_support.h"
#include "support/wait_until.h"
#include "tests/ide/command_test_host.h"
#include "tests/transfer/transfer_test_host.h"

#include <wx/filename.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

// Device requests (function 69) of one sub-function in the simulator's log.
size_t DeviceRequests(CSimController& sim, int sub) {
    size_t n = 0;
    for (const SimRequest& r : sim.RequestLog())
        if (r.pdu.size() >= 2 && r.pdu[0] == 69 && r.pdu[1] == sub) ++n;
    return n;
}

// Requests that change the controller: memory writes, erases, RUN/STOP, password.
size_t ChangingRequests(CSimController& sim) {
    return sim.CountRequests(66) + DeviceRequests(sim, kDevEraseArea) + DeviceRequests(sim, kDevRunStop) +
           DeviceRequests(sim, kDevPassword);
}

std::vector<int> ErasedAreas(CSimController& sim) {
    std::vector<int> areas;
    for (const SimRequest& r : sim.RequestLog())
        if (r.pdu.size() >= 3 && r.pdu[0] == 69 && r.pdu[1] == kDevEraseArea) areas.push_back(r.pdu[2]);
    return areas;
}

ByteVector Bytes(const ByteArray& a, size_t limit = static_cast<size_t>(-1)) {
    ByteVector out;
    for (size_t i = 0; i < a.GetCount() && i < limit; ++i) out.push_back(a[i]);
    return out;
}

// The link's side of the window: the source image length comes from the window's source manager,
// as the main window's link host gives it.
class CCommandLinkHost : public CTestTransferHost {
public:
    explicit CCommandLinkHost(CTestCommandHost& window) : window_(window) {}
    size_t GetSourceImageLength() override { return window_.source.GetImageLength(); }
    uint8_t* GetParameterBuffer(size_t* size) override {
        *size = window_.workSize;
        return window_.workBuffer;
    }

private:
    CTestCommandHost& window_;
};

// A controller that reports itself locked but takes a forced download (its forced erase clears
// the lock): the lock byte of its device information and run state reads 0.
void ReportLockedButAcceptEverything(CSimController& sim) {
    sim.SetDeviceHandler(kDevDeviceInfo, [](CSimController&, const SimBytes&, SimBytes& r) {
        uint8_t b[24] = {};
        b[1] = 3;
        b[2] = 2;
        b[3] = 1;
        const uint8_t identity[kIdentitySize] = {0x51, 0x58, 0x35, 0x2D, 0x53, 0x49, 0x4D, 0x30, 0x30, 0x30, 0x31, 0x7E};
        std::memcpy(b + kIdentityOffset, identity, kIdentitySize);
        r = {69, 4};
        r.insert(r.end(), b, b + 24);
        return true;
    });
    sim.SetDeviceHandler(kDevRunStatus, [](CSimController& s, const SimBytes&, SimBytes& r) {
        uint8_t b[24] = {};
        b[1] = 3;
        b[2] = s.Memory().running ? 1 : 0;
        r = {69, 2};
        r.insert(r.end(), b, b + 24);
        return true;
    });
}

class ControllerCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(t.started);
        t.link.SetHost(&linkHost);
        host.cpuType = 3;
        // The link's reply hooks store into the state the commands read.
        project = std::make_unique<ProjectCommands>(host);
        commands = std::make_unique<ControllerCommands>(t.link, transfers, linkHost.plc, host, *project);
    }
    void TearDown() override {
        t.link.Disconnect();
        t.link.SetHost(&t.host);
        host.doc.reset();
    }

    // A new project of the simulator's type, saved so that its source can be packed.
    void NewSavedProject() {
        host.newProjectType = 3;
        project->NewProject();
        ASSERT_NE(host.doc, nullptr);
        prompt.paths.push_back(wxString::FromUTF8(dir.File("road.rgx")));
        ASSERT_TRUE(host.doc->SaveAs());
    }

    rstest::FakePrompt prompt;
    rstest::ScopedPrompt scopedPrompt{&prompt};
    CLinkOnSim t;
    CTestCommandHost host;
    CCommandLinkHost linkHost{host};
    CProgramTransfers transfers{t.link, linkHost, &linkHost};
    std::unique_ptr<ProjectCommands> project;
    std::unique_ptr<ControllerCommands> commands;
    rstest::TempDir dir;
};

// A source frame whose length is odd carries a pad byte that its length does not count, so an
// upload, which reads as many bytes as the length says, brings back the frame without it. The road
// runs once with a project file of each parity.
class ControllerRoadTest : public ControllerCommandsTest, public ::testing::WithParamInterface<bool> {
protected:
    // Saves the new project again with a symbol comment of growing length until its file length,
    // and so its frame length, has the wanted parity.
    void SaveWithFrameParity(bool odd) {
        CSymbol* first = host.doc->GetSymbolTabMrg()->GetTable(1)->Symbols().at(0).get();
        first->SetAddress("I0.0");
        // Distinct letters: each one adds about a byte to the compressed file.
        const wxString letters = "QWERTYUIOPASDFGHJKLZXCVBNMqwertyuiopasdfghjklzxcvbnm";
        for (size_t k = 1; k <= letters.size(); ++k) {
            comment = letters.Left(k);
            first->SetComment(comment);
            host.doc->SetModified(true);
            ASSERT_TRUE(host.doc->Save());
            const wxULongLong size = wxFileName(host.doc->GetPath()).GetSize();
            ASSERT_NE(size, wxInvalidSize);
            if (((size.GetLo() + CLadderSrcMrg::kFrameOverhead) % 2 != 0) == odd) return;
        }
        FAIL() << "no project file of the wanted parity";
    }

    wxString comment;
};

}  // namespace

TEST_P(ControllerRoadTest, NewProjectRoadDownloadRunStopUploadGivesTheSameProject) {
    NewSavedProject();
    SaveWithFrameParity(GetParam());
    ASSERT_TRUE(CompileProject(*host.doc));
    prompt.defaultOk = true;  // STOP before the download, RUN after it
    host.downloadObjects = kDownloadParameters | kDownloadProgram | kDownloadSource;
    ASSERT_EQ(commands->Download(), DownloadOutcome::Done) << Utf8(host.warnings.empty() ? wxString() : host.warnings[0]);
    const ByteVector program = Bytes(GetProgramImage());
    const ByteVector parameters = Bytes(GetParameterImage(), kControllerSystemBlockSize);
    const ByteVector sent = GetSourceImage();
    ASSERT_GE(sent.size(), CLadderSrcMrg::kFrameOverhead);
    const size_t length = GetU16BE(sent.data());
    ASSERT_EQ(length % 2 != 0, GetParam());
    ASSERT_EQ(sent.size(), length + length % 2);
    if (GetParam()) { EXPECT_EQ(sent.back(), 0x88); }
    const ByteVector frame(sent.begin(), sent.begin() + static_cast<std::ptrdiff_t>(length));
    EXPECT_TRUE(linkHost.plc.IsRunning());
    EXPECT_EQ(ErasedAreas(t.sim.sim), (std::vector<int>{0, 3, 2, 1}));

    commands->Stop();
    EXPECT_TRUE(linkHost.plc.IsStopped());
    commands->Run();
    EXPECT_TRUE(linkHost.plc.IsRunning());
    commands->Stop();

    GetSourceImage().clear();
    host.doc.reset();
    ASSERT_TRUE(commands->Upload());
    ASSERT_NE(host.doc, nullptr);
    EXPECT_EQ(host.doc->GetPath(), U8("上载Untitled.rgx"));
    EXPECT_TRUE(host.doc->IsModified());
    EXPECT_FALSE(host.doc->HasFile());
    EXPECT_EQ(GetSourceImage(), frame);
    // The project's symbol tables came back with it.
    const CSymbolTabMrg* symbols = host.doc->GetSymbolTabMrg();
    ASSERT_NE(symbols, nullptr);
    ASSERT_EQ(symbols->GetTableCount(), 2);
    ASSERT_EQ(symbols->GetTable(1)->Symbols().size(), 5u);
    EXPECT_EQ(symbols->GetTable(1)->Symbols()[0]->GetAddress(), "I0.0");
    EXPECT_EQ(symbols->GetTable(1)->Symbols()[0]->GetComment(), comment);
    EXPECT_EQ(ByteVector(host.workBuffer, host.workBuffer + kControllerSystemBlockSize), parameters);
    ASSERT_TRUE(CompileProject(*host.doc));
    GetCodeGenerator().FinishImage();
    EXPECT_EQ(Bytes(GetProgramImage()), program);
}

INSTANTIATE_TEST_SUITE_P(FrameParity, ControllerRoadTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Odd" : "Even"; });

TEST_F(ControllerCommandsTest, SourceOnlyDownloadErasesNothingAndSendsOnlyTheSource) {
    NewSavedProject();
    host.downloadObjects = kDownloadSource;
    prompt.defaultOk = true;
    ASSERT_TRUE(t.link.Connect());
    t.sim.sim.ClearLog();
    EXPECT_EQ(commands->Download(), DownloadOutcome::Done);
    EXPECT_TRUE(ErasedAreas(t.sim.sim).empty());
    for (const SimRequest& r : t.sim.sim.RequestLog())
        if (!r.pdu.empty() && r.pdu[0] == 66) { EXPECT_EQ(r.pdu[1], 4) << "only the source area is written"; }
    EXPECT_GT(t.sim.sim.CountRequests(66), 0u);
}

TEST_F(ControllerCommandsTest, ForcedDownloadErasesAllAreasAtOnceAndOffersNoRun) {
    NewSavedProject();
    ReportLockedButAcceptEverything(t.sim.sim);
    prompt.answers = {IUserPrompt::kNo, IUserPrompt::kYes};  // forced mode at the lock; STOP
    host.downloadObjects = kDownloadParameters | kDownloadProgram;
    EXPECT_EQ(commands->Download(), DownloadOutcome::ForcedDone);
    EXPECT_EQ(ErasedAreas(t.sim.sim), (std::vector<int>{4}));
    EXPECT_EQ(host.dialogs.back(), "objects-forced");
    int runQuestions = 0;
    for (const auto& shown : prompt.shown)
        if (shown.text.Contains(U8("程序下载完毕"))) ++runQuestions;
    EXPECT_EQ(runQuestions, 0);
}

TEST_F(ControllerCommandsTest, ControllerOfAnotherTypeGetsNothingAfterTheTypeCheck) {
    NewSavedProject();
    host.cpuType = 4;
    t.sim.sim.ClearLog();
    EXPECT_EQ(commands->Download(), DownloadOutcome::WrongType);
    EXPECT_EQ(ChangingRequests(t.sim.sim), 0u);
    ASSERT_EQ(host.warnings.size(), 1u);
    EXPECT_TRUE(host.warnings[0].StartsWith(U8("Controller型号不匹配")));
}

TEST_F(ControllerCommandsTest, LockedControllerWithWrongPasswordGetsNoDownload) {
    NewSavedProject();
    t.plc.SetPassword("ABCDEFGH");
    prompt.answers = {IUserPrompt::kYes};  // unlock
    host.passwords = {{true, "WRONGPW1"}};
    EXPECT_EQ(commands->Download(), DownloadOutcome::PasswordFailed);
    ASSERT_FALSE(host.warnings.empty());
    EXPECT_EQ(host.warnings.back(), U8("The online password did not unlock the controller: the download ends.\n"
                                       "在线密码不正确，下载终止。"));
    EXPECT_EQ(t.sim.sim.CountRequests(66), 0u);
    EXPECT_TRUE(ErasedAreas(t.sim.sim).empty());
    EXPECT_EQ(DeviceRequests(t.sim.sim, kDevRunStop), 0u);
}

TEST_F(ControllerCommandsTest, RightPasswordUnlocksAndTheDownloadGoesOn) {
    NewSavedProject();
    t.plc.SetPassword("ABCDEFGH");
    prompt.answers = {IUserPrompt::kYes, IUserPrompt::kYes, IUserPrompt::kNo};  // unlock, STOP, no RUN
    host.passwords = {{true, "ABCDEFGH"}};
    host.downloadObjects = kDownloadProgram;
    EXPECT_EQ(commands->Download(), DownloadOutcome::Done);
    EXPECT_EQ(ErasedAreas(t.sim.sim), (std::vector<int>{2, 1}));
}

TEST_F(ControllerCommandsTest, CancelAtThePasswordPromptSendsNoRequest) {
    NewSavedProject();
    t.plc.SetPassword("ABCDEFGH");
    ASSERT_TRUE(t.link.Connect());
    prompt.answers = {IUserPrompt::kYes};  // unlock
    host.passwords.clear();                // Cancel at the password prompt
    const size_t before = t.sim.sim.RequestLog().size();
    const int lock = commands->CheckControllerLock(kLockDownload, true);
    ASSERT_EQ(lock, kControllerUnlock);
    EXPECT_FALSE(commands->SendOnlinePassword());
    EXPECT_EQ(t.sim.sim.RequestLog().size(), before);
}

TEST_F(ControllerCommandsTest, OnlinePasswordOfSevenCharactersFailsWithoutAnyRequest) {
    ASSERT_TRUE(t.link.Connect());
    t.sim.sim.ClearLog();
    host.passwords = {{true, "ABCDEFG"}};
    EXPECT_FALSE(commands->SendOnlinePassword());
    EXPECT_TRUE(t.sim.sim.RequestLog().empty());
}

TEST_F(ControllerCommandsTest, EmptyOnlinePasswordSendsTheZeroBlock) {
    ASSERT_TRUE(t.link.Connect());
    t.sim.sim.ClearLog();
    host.passwords = {{true, ""}};
    EXPECT_TRUE(commands->SendOnlinePassword());
    EXPECT_EQ(DeviceRequests(t.sim.sim, kDevPassword), 1u);
}

TEST_F(ControllerCommandsTest, RunSeenOnTheThirdPollGivesExactlyThreePolls) {
    ASSERT_TRUE(t.link.Connect());
    // The controller reports RUN only from the third run-state read after the RUN request.
    auto polls = std::make_shared<int>(-1);
    t.sim.sim.SetDeviceHandler(kDevRunStop, [polls](CSimController&, const SimBytes& p, SimBytes& r) {
        *polls = p[2] == 1 ? 0 : -1;
        r = {69, 3, p[2]};
        return true;
    });
    t.sim.sim.SetDeviceHandler(kDevRunStatus, [polls](CSimController&, const SimBytes&, SimBytes& r) {
        uint8_t b[24] = {};
        b[1] = 3;
        if (*polls >= 0) ++*polls;
        b[2] = *polls >= 3 ? 1 : 0;
        b[7] = 3;
        r = {69, 2};
        r.insert(r.end(), b, b + 24);
        return true;
    });
    ASSERT_TRUE(commands->SwitchRunMode(0));
    t.sim.sim.ClearLog();
    ASSERT_TRUE(commands->SwitchRunMode(1));
    EXPECT_EQ(DeviceRequests(t.sim.sim, kDevRunStatus), 3u);
    EXPECT_TRUE(linkHost.plc.IsRunning());
}

TEST_F(ControllerCommandsTest, RefusedRunSwitchShowsTheDevicesOwnCode) {
    ASSERT_TRUE(t.link.Connect());
    const struct {
        int exception;
        const char* shown;
    } cases[] = {{2, "<ErrorCode:0002>"}, {6, "<ErrorCode:0006>"}};
    for (const auto& c : cases) {
        t.sim.sim.InjectFault({SimFaultKind::Exception, 69, -1, c.exception});
        host.errors.clear();
        EXPECT_FALSE(commands->SwitchRunMode(1));
        ASSERT_FALSE(host.errors.empty());
        EXPECT_TRUE(host.errors.back().EndsWith(c.shown)) << host.errors.back();
        t.sim.sim.ClearFaults();
    }
}

// The upload takes the controller's system block back into the project where its type's block
// can be taken, and says so only where such a block is refused: a Brisk-14/26/32 block carries
// the compiler's run list over the record and is never taken, which is no fault.
TEST_F(ControllerCommandsTest, UploadSpeaksOfTheSystemBlockOnlyWhenATakeableBlockIsRefused) {
    const wxString said = U8("The controller's system block is unusable");
    struct Case {
        const char* name;
        int type;
        bool spoil;  // the controller's block loses its start mark after the download
        bool message;
    };
    const Case cases[] = {
        {"Brisk-14", 0, false, false},
        {"Brisk-32", 2, false, false},
        {"Brisk-40", 3, false, false},
        {"Brisk-40, spoilt block", 3, true, true},
        {"Brisk-14, spoilt block", 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.plc.With([&](SimPlcState& s) { return s.cpuType = c.type; });
        host.cpuType = c.type;
        host.newProjectType = c.type;
        project->NewProject();
        ASSERT_NE(host.doc, nullptr);
        ASSERT_EQ(host.doc->GetCpuType(), c.type);
        SystemBlock record = host.doc->GetSystemBlock();
        record.bytes[50] ^= 1;  // an input filter: a record the upload can tell from the default
        host.doc->GetSystemBlock() = record;
        prompt.paths.push_back(wxString::FromUTF8(dir.File(std::string("block") + std::to_string(c.type) + ".rgx")));
        ASSERT_TRUE(host.doc->SaveAs());
        ASSERT_TRUE(CompileProject(*host.doc));
        prompt.defaultOk = true;
        host.downloadObjects = kDownloadParameters | kDownloadProgram | kDownloadSource;
        ASSERT_EQ(commands->Download(), DownloadOutcome::Done);
        if (c.spoil) t.plc.SetAreaBytes(5, 0, {0x00});
        GetSourceImage().clear();
        host.doc.reset();
        host.messages.clear();
        ASSERT_TRUE(commands->Upload());
        ASSERT_NE(host.doc, nullptr);
        bool spoken = false;
        for (const wxString& m : host.messages) spoken |= m.StartsWith(said);
        EXPECT_EQ(c.message, spoken);
        // Taken or kept, the project's record is the one downloaded.
        EXPECT_TRUE(host.doc->GetSystemBlock() == record);
        t.link.Disconnect();
    }
}

TEST_F(ControllerCommandsTest, UploadWithoutStoredSourceLeavesTheProjectAndSaysSo) {
    NewSavedProject();
    CLadderDoc* before = host.doc.get();
    const wxString path = before->GetPath();
    t.plc.SetAreaBytes(4, 0, std::vector<uint8_t>(32, 0xFF));
    EXPECT_FALSE(commands->Upload());
    EXPECT_EQ(host.doc.get(), before);
    EXPECT_EQ(host.doc->GetPath(), path);
    ASSERT_FALSE(host.messages.empty());
    EXPECT_EQ(host.messages.back(), U8("上载不成功，Controller下位机没有存储SRC源程序程序"));
}

// A controller that stops answering after the link is up: the upload says so instead of ending in
// silence, and the open project stays.
TEST_F(ControllerCommandsTest, UploadFromAFrozenControllerSaysTheLinkFailed) {
    NewSavedProject();
    CLadderDoc* before = host.doc.get();
    commands->GoOnline();
    ASSERT_TRUE(t.link.IsLinked());
    t.sim.sim.InjectFault({SimFaultKind::Silence, -1, -1});
    EXPECT_FALSE(commands->Upload());
    EXPECT_EQ(host.doc.get(), before);
    ASSERT_EQ(host.errors.size(), 1u);
    EXPECT_TRUE(host.errors[0].StartsWith(U8("通讯有问题"))) << host.errors[0];
    EXPECT_TRUE(host.messages.empty() || !host.messages.back().Contains(U8("上载不成功")));
    t.sim.sim.ClearFaults();
}

namespace {

// The window's pump on this thread: once when() holds during a wait for a reply, the user cuts the
// window's wait (the close), as the main window's pump notes it.
class ScopedUserCut {
public:
    explicit ScopedUserCut(std::function<bool()> when) : when_(std::move(when)) {
        SetLinkWaitPump([this] {
            if (!cut && when_()) {
                cut = true;
                RefuseWindowConnects();
            }
        });
    }
    ~ScopedUserCut() {
        SetLinkWaitPump({});
        AllowWindowConnects();
    }
    bool cut = false;

private:
    std::function<bool()> when_;
};

// Memory requests (function 65 or 66) of the area in the simulator's log.
size_t MemoryRequests(CSimController& sim, int function, int area) {
    size_t n = 0;
    for (const SimRequest& r : sim.RequestLog()) n += r.pdu.size() >= 2 && r.pdu[0] == function && r.pdu[1] == area;
    return n;
}

}  // namespace

// The user's cut of the window's wait (its close) while the last request of an upload or a
// download is on the wire: that request ends at its answer, and the command goes no further: the
// upload opens nothing, the download asks nothing more (its RUN question).
TEST_F(ControllerCommandsTest, ACutDuringTheLastRequestEndsTheCommandThere) {
    NewSavedProject();
    ASSERT_TRUE(CompileProject(*host.doc));
    prompt.defaultOk = true;
    host.downloadObjects = kDownloadParameters | kDownloadProgram | kDownloadSource;
    t.sim.sim.ClearLog();
    ASSERT_EQ(commands->Download(), DownloadOutcome::Done);
    const size_t sourceWrites = MemoryRequests(t.sim.sim, 66, kAreaSource);
    ASSERT_GT(sourceWrites, 0u);
    const size_t blockSize = static_cast<size_t>(GetSystemBlockSize(host.cpuType));
    const size_t parameterReads = (blockSize + kTransferChunk - 1) / kTransferChunk;
    commands->Stop();
    ASSERT_TRUE(linkHost.plc.IsStopped());
    CLadderDoc* before = host.doc.get();
    host.errors.clear();
    {
        t.sim.sim.ClearLog();
        t.sim.sim.InjectFault({SimFaultKind::Delay, 65, -1, 0, 200});
        ScopedUserCut cut([&] { return MemoryRequests(t.sim.sim, 65, kParameterArea2) == parameterReads; });
        EXPECT_FALSE(commands->Upload()) << "the upload went on after the user's cut";
        EXPECT_TRUE(cut.cut) << "the upload never waited for its last request";
        t.sim.sim.ClearFaults();
    }
    EXPECT_EQ(host.doc.get(), before) << "the upload opened what it read";
    EXPECT_TRUE(host.errors.empty());
    {
        t.sim.sim.ClearLog();
        host.downloadObjects = kDownloadSource;
        const size_t asked = prompt.shown.size();
        t.sim.sim.InjectFault({SimFaultKind::Delay, 66, -1, 0, 200});
        ScopedUserCut cut([&] { return MemoryRequests(t.sim.sim, 66, kAreaSource) == sourceWrites; });
        commands->Download();
        EXPECT_TRUE(cut.cut) << "the download never waited for its source";
        t.sim.sim.ClearFaults();
        // The STOP question before the download, nothing after the cut.
        EXPECT_EQ(prompt.shown.size(), asked + 1) << prompt.Transcript();
        EXPECT_FALSE(linkHost.plc.IsRunning());
    }
}

TEST_F(ControllerCommandsTest, MonitorOnACompiledProjectDoesNotCompileAgainAndStopNeverConnects) {
    NewSavedProject();
    ASSERT_TRUE(CompileProject(*host.doc));
    host.doc->SetCompiled(true);
    commands->ToggleMonitor();
    EXPECT_EQ(host.compileClears, 0);
    EXPECT_TRUE(host.debugging);
    EXPECT_TRUE(host.doc->IsDebugMode());
    EXPECT_EQ(host.monitorStarts, 1);
    t.link.Disconnect();
    t.sim.sim.ClearLog();
    commands->ToggleMonitor();
    EXPECT_FALSE(host.debugging);
    EXPECT_FALSE(host.doc->IsDebugMode());
    EXPECT_TRUE(t.sim.sim.RequestLog().empty());
    EXPECT_FALSE(t.link.IsLinked());
}

// Going offline ends monitoring as its own command does (flags, views, the monitor thread); a
// link failure that a worker thread found leaves monitoring on, waiting for the link.
TEST_F(ControllerCommandsTest, GoingOfflineEndsMonitoringButALinkFailureLeavesItWaiting) {
    NewSavedProject();
    ASSERT_TRUE(CompileProject(*host.doc));
    host.doc->SetCompiled(true);
    struct Case {
        const char* what;
        void (ControllerCommands::*offline)();
        bool monitoring;
        int threadStops;
    };
    const Case cases[] = {
        {"a worker found the link dead", &ControllerCommands::OnLinkFailed, true, 0},
        {"the user goes offline", &ControllerCommands::GoOffline, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        commands->GoOnline();
        ASSERT_TRUE(t.link.IsLinked());
        if (!host.debugging)
            commands->ToggleMonitor();
        ASSERT_TRUE(host.debugging);
        host.monitorStops = 0;
        host.messages.clear();
        ((*commands).*c.offline)();
        EXPECT_FALSE(t.link.IsLinked());
        EXPECT_FALSE(host.online);
        EXPECT_EQ(host.stateText, U8("脱机状态"));
        EXPECT_EQ(host.debugging, c.monitoring);
        EXPECT_EQ(host.drawKitMonitoring, c.monitoring);
        EXPECT_EQ(host.doc->IsDebugMode(), c.monitoring);
        EXPECT_EQ(host.monitorStops, c.threadStops);
        ASSERT_FALSE(host.messages.empty());
        EXPECT_EQ(host.messages.back(), U8("通讯已经断开"));
    }
}

// A link failure notice while a request holds the link, another thread's or the window's own that
// waits for its answer: the notice neither waits for the request nor cuts it short; the state
// shows offline, the threads stop using the link, and the notice comes again later to close it.
TEST_F(ControllerCommandsTest, LinkFailureNoticeNeverWaitsForNorCutsARequestThatHoldsTheLink) {
    constexpr auto kNoticeTakesAtMost = rstest::Scaled(std::chrono::milliseconds(100));
    constexpr auto kHoldAtMost = rstest::Scaled(std::chrono::milliseconds(3000));
    struct Case {
        const char* what;
        bool ownRequest;
    };
    for (const Case& c : {Case{"another thread's request", false}, Case{"the window's own request", true}}) {
        SCOPED_TRACE(c.what);
        commands->GoOnline();
        ASSERT_TRUE(t.link.IsLinked());
        host.online = true;
        host.postedLater.clear();
        host.messages.clear();
        std::atomic<bool> release{false};
        std::atomic<bool> holding{false};
        std::atomic<bool> heldOut{false};
        std::unique_ptr<CLinkLock> own;
        // Lets go once the notice has returned, or after kHoldAtMost: a notice that waits for the
        // link then returns, and the test fails with what it saw.
        std::thread other;
        struct Joined {
            std::atomic<bool>& release;
            std::thread& other;
            ~Joined() {
                release = true;
                if (other.joinable()) other.join();
            }
        } joined{release, other};
        if (c.ownRequest) {
            own = std::make_unique<CLinkLock>(t.link);
        } else {
            other = std::thread([&] {
                CLinkLock lock(t.link);
                holding = true;
                if (!rstest::WaitUntil([&] { return release.load(); }, "the notice returns", kHoldAtMost))
                    heldOut = true;
            });
            ASSERT_TRUE(rstest::WaitUntil([&] { return holding.load(); }, "the other thread holds the link"));
        }
        const auto start = std::chrono::steady_clock::now();
        commands->OnLinkFailed();
        const auto took = std::chrono::steady_clock::now() - start;
        release = true;
        if (other.joinable()) other.join();
        own.reset();
        EXPECT_FALSE(heldOut) << "the notice waited until the other thread let go of the link";
        EXPECT_LT(took, kNoticeTakesAtMost) << "the notice waited for the link";
        EXPECT_TRUE(t.link.IsLinked()) << "the request holding the link was cut short";
        EXPECT_FALSE(host.online);
        EXPECT_EQ(host.stateText, U8("脱机状态"));
        ASSERT_EQ(host.postedLater.size(), 1u);
        EXPECT_EQ(host.postedLater[0].id, CMD_GO_OFFLINE);
        EXPECT_EQ(host.postedLater[0].value, kLinkFailedNotice);
        EXPECT_TRUE(host.messages.empty());
        // Posted again, it finds the link free and closes it.
        commands->OnLinkFailed();
        EXPECT_FALSE(t.link.IsLinked());
        ASSERT_FALSE(host.messages.empty());
        EXPECT_EQ(host.messages.back(), U8("通讯已经断开"));
    }
    // The user's On line before the notice comes again: the controller answers on the link still
    // open, the window is online again, and the notice leaves the link alone.
    commands->GoOnline();
    host.online = true;
    {
        CLinkLock own(t.link);
        commands->OnLinkFailed();
    }
    ASSERT_FALSE(host.online);
    commands->GoOnline();
    EXPECT_TRUE(host.online);
    commands->OnLinkFailed();
    EXPECT_TRUE(t.link.IsLinked());
    EXPECT_TRUE(host.online);
}

TEST_F(ControllerCommandsTest, LinkEventsSetTheOnlineFlagAndStatusTexts) {
    commands->OnLinkState(0, wxString());
    EXPECT_TRUE(host.online);
    EXPECT_TRUE(host.linkIndicator);
    commands->OnLinkState(2, "12 requests");
    EXPECT_EQ(host.linkMessage, "12 requests");
    commands->OnLinkState(1, wxString());
    EXPECT_FALSE(host.online);
    EXPECT_FALSE(host.linkIndicator);
    host.online = true;
    commands->OnLinkState(7, wxString());
    EXPECT_TRUE(host.online);
    commands->OnRunState(-1);
    EXPECT_EQ(host.stateText, U8("脱机状态"));
}

TEST_F(ControllerCommandsTest, GoOfflineClosesTheLinkAndSuspendResumeReconnects) {
    commands->GoOnline();
    ASSERT_TRUE(t.link.IsLinked());
    host.online = true;
    commands->OnPowerSuspend();
    EXPECT_FALSE(t.link.IsLinked());
    EXPECT_TRUE(commands->IsResumePending());
    commands->OnPowerResume();
    EXPECT_TRUE(t.link.IsLinked());
    EXPECT_FALSE(commands->IsResumePending());
    commands->GoOffline();
    EXPECT_FALSE(t.link.IsLinked());
    EXPECT_EQ(host.messages.back(), U8("通讯已经断开"));
    EXPECT_EQ(host.stateText, U8("脱机状态"));
}
