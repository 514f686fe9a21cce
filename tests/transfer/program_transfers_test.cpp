// Program transfers against the simulated controller: chunking and request order, download then
// upload giving identical bytes, failures with the percentage reached, cancel, the response
// time-out during downloads, the kernel download and the reboot that follows it.
#include <gtest/gtest.h>

#include <numeric>

#include "base/clock.h"
#include "base/text.h"
#include "compiler/byte_array.h"
#include "compiler/code_generator.h"
#include "compiler/compile_pipeline.h"
#include "model/cpu_types.h"
#include "model/model_services.h"
#include "model/project_host.h"
#include "model/ladder_doc.h"
#include "model/ladder_src_mrg.h"
#include "model/system_block.h"
#include "support/test_support.h"
#include "tests/transfer/transfer_test_host.h"

namespace {

// The term i / 251 keeps the pattern from repeating every 256 bytes: byte 0 is seed, byte 256 is
// seed + 1. A chunk stored at the wrong address therefore shows up in a comparison.
std::vector<uint8_t> Pattern(size_t n, uint8_t seed) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(seed + i * 7 + i / 251);
    return v;
}

ByteArray Image(const std::vector<uint8_t>& bytes) {
    ByteArray array;
    for (uint8_t b : bytes) array.Add(b);
    return array;
}

// Requests of one function code from the simulator's log.
std::vector<SimBytes> Pdus(CSimController& sim, int function) {
    // Holds copies in the order the requests arrived, so a result stays usable after the log is
    // cleared.
    std::vector<SimBytes> out;
    for (const SimRequest& r : sim.RequestLog())
        if (!r.pdu.empty() && r.pdu[0] == function) out.push_back(r.pdu);
    return out;
}

// The objects of a download, in the download command's order.
::testing::AssertionResult DownloadObjects(CProgramTransfers& transfers, const ByteArray& program,
                                           const ByteArray& parameters) {
    // Each object goes out only when the one before it succeeded, so the message names the first
    // one that failed.
    if (!transfers.DownloadParameterArea1(parameters)) return ::testing::AssertionFailure() << "parameter area 1";
    if (!transfers.DownloadParameterArea2(parameters)) return ::testing::AssertionFailure() << "parameter area 2";
    if (!transfers.DownloadUserProgram(program)) return ::testing::AssertionFailure() << "program";
    if (!transfers.DownloadSource()) return ::testing::AssertionFailure() << "source";
    return ::testing::AssertionSuccess();
}

// The upload command: source header, the image length from it, then source and parameters.
::testing::AssertionResult UploadObjects(CTransfersOnSim& t, CLadderSrcMrg& manager) {
    // Source replies are appended in address order, so the header read at address 0 needs an empty
    // image.
    GetSourceImage().clear();
    ModbusRequest header;
    t.link.BuildDeviceRequest(header, kReqSourceHeader);
    if (!t.link.SendRequest(header, 0)) return ::testing::AssertionFailure() << "source header";
    // The length is read out of this header next, so a short or overlong reply has to stop the
    // upload here.
    if (GetSourceImage().size() != 16) return ::testing::AssertionFailure() << "header size";
    manager.ReadImageLength();
    // The host's sourceLength tells UploadSource how many bytes to fetch.
    t.host.sourceLength = manager.GetImageLength();
    // The 16 header bytes are still in the image at this point; the finished image must
    // nevertheless hold them once, which the callers check by comparing the whole image.
    if (!t.transfers.UploadSource()) return ::testing::AssertionFailure() << "source";
    if (!t.transfers.UploadParameters()) return ::testing::AssertionFailure() << "parameters";
    return ::testing::AssertionSuccess();
}

// Gives each test its own simulated controller and a link that is already connected, once per
// transport.
class Transfers : public ::testing::TestWithParam<SimTransport> {
protected:
    void SetUp() override {
        ASSERT_TRUE(t.started);
        ASSERT_TRUE(t.link.Connect());
        // Drops the traffic of connecting, so that the request counts in the tests cover the
        // transfers alone.
        t.sim.sim.ClearLog();
    }
    CTransfersOnSim t{GetParam()};
};

}  // namespace

TEST_P(Transfers, DownloadThenUploadGivesIdenticalBytes) {
    // The seeds differ, so bytes that land in the wrong area are noticed. 300 is no multiple of
    // 124, which makes the last program write a short one.
    const auto program = Pattern(300, 1), parameters = Pattern(kControllerSystemBlockSize, 9);
    ByteVector source = Pattern(600, 40);
    // A source frame as the source image manager builds it: length, 55 AA, payload.
    PutU16BE(source.data(), static_cast<uint16_t>(source.size()));
    // With the length 600 = 0x0258 in front, the frame starts 02 58 55 AA.
    source[2] = 0x55;
    source[3] = 0xAA;
    // This shared image is both what the download sends and what the upload fills. UploadObjects
    // clears it, hence the separate copy in source for the comparison.
    GetSourceImage() = source;

    ASSERT_TRUE(DownloadObjects(t.transfers, Image(program), Image(parameters)));
    EXPECT_EQ(program, t.plc.AreaBytes(0, 0, program.size()));
    // The one parameter image is stored twice: parameter area 1 is the controller's area 6,
    // parameter area 2 its area 5.
    EXPECT_EQ(parameters, t.plc.AreaBytes(6, 0, parameters.size()));
    EXPECT_EQ(parameters, t.plc.AreaBytes(5, 0, parameters.size()));

    CLadderSrcMrg manager;
    ASSERT_TRUE(UploadObjects(t, manager));
    EXPECT_EQ(source, GetSourceImage());
    EXPECT_EQ(parameters, std::vector<uint8_t>(t.host.parameters, t.host.parameters + parameters.size()));
}

// A program byte takes two bytes on the wire, so a write of 248 carries 124 of them. 300 bytes
// become 124 + 124 + 52, the last write having 104 payload bytes.
TEST_P(Transfers, RequestsAreCutAsTheControllerExpects) {
    ASSERT_TRUE(t.transfers.DownloadUserProgram(Image(Pattern(300, 3))));
    auto writes = Pdus(t.sim.sim, 66);
    ASSERT_EQ(3u, writes.size());
    const int counts[] = {248, 248, 104}, addresses[] = {0, 124, 248};
    for (int i = 0; i < 3; ++i) {
        // In a write, byte 1 is the area, byte 2 the payload size, bytes 3 and 4 the address with
        // the high byte first, and the payload starts at byte 5.
        EXPECT_EQ(0, writes[i][1]);
        EXPECT_EQ(counts[i], writes[i][2]);
        // Addresses count program bytes, not wire bytes, so they advance by 124 and not by 248.
        EXPECT_EQ(addresses[i], GetU16BE(&writes[i][3]));
        for (int j = 1; j < counts[i]; j += 2) EXPECT_TRUE(writes[i][5 + j] >= 'A' && writes[i][5 + j] <= 'Z');
    }
    // The progress range is the number of requests, with one update for each; after the first of
    // three the percentage is 100 / 3, cut to 33.
    EXPECT_EQ(3, t.host.progressMaximum);
    ASSERT_EQ(3u, t.host.progress->updates.size());
    EXPECT_EQ(33, t.host.progress->updates[0].percent);
    EXPECT_EQ(U8("用户程序下载中... ,已经下载了 100% "), t.host.progress->updates[2].text);
    EXPECT_EQ("Program Transfering dialog", Utf8(t.host.progressTitles.back()));

    t.sim.sim.ClearLog();
    const ByteArray parameters = Image(Pattern(kControllerSystemBlockSize, 5));
    ASSERT_TRUE(t.transfers.DownloadParameterArea1(parameters));
    ASSERT_TRUE(t.transfers.DownloadParameterArea2(parameters));
    // One byte more than a full write, so the second write carries a single byte at address 248.
    GetSourceImage() = Pattern(249, 0);
    ASSERT_TRUE(t.transfers.DownloadSource());
    GetSourceImage().clear();
    ASSERT_TRUE(t.transfers.DownloadSource());  // nothing to send is no failure
    writes = Pdus(t.sim.sim, 66);
    ASSERT_EQ(4u, writes.size());
    // The expected writes in sending order: parameter area 1, parameter area 2, then the two parts
    // of the source.
    const int areas[] = {6, 5, 4, 4}, sizes[] = {174, 174, 248, 1};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(areas[i], writes[i][1]) << i;
        EXPECT_EQ(sizes[i], writes[i][2]) << i;
    }
    // Source bytes go out one for one, so here the address advances by the full 248.
    EXPECT_EQ(248, GetU16BE(&writes[3][3]));
}

TEST_P(Transfers, FailureReportsThePercentageReachedAndStops) {
    // Four full writes; with one of them through, the message must say 25%.
    GetSourceImage() = Pattern(4 * 248, 0);
    // The second write is not answered.
    t.sim.sim.SetHandler(66, [n = 0](CSimController& s, const SimBytes& p, SimBytes& r) mutable {
        // Returning false leaves the request unanswered. The counter lives in the handler, so it
        // runs across the requests of this test.
        if (++n == 2) return false;
        // A write is acknowledged with its function code and its area.
        r = {66, p[1]};
        return true;
    });
    EXPECT_FALSE(t.transfers.DownloadSource());
    ASSERT_EQ(1u, t.host.failures.size());
    EXPECT_EQ(U8("SRC/梯形图程序下载中... ,传输到 25% 通讯错误,检查通讯电路！"), t.host.failures[0]);
    EXPECT_EQ(2u, t.sim.sim.CountRequests(66));  // downloads do not retry; the rest is not sent
    EXPECT_TRUE(t.host.ended);
    // The progress box has to be released on the failure path too.
    EXPECT_EQ(nullptr, t.transfers.GetProgress());
}

TEST_P(Transfers, UploadRetriesTwiceBeforeFailing) {
    // 600 bytes take three reads: 248, 248 and 104.
    t.host.sourceLength = 600;
    t.sim.sim.InjectFault({SimFaultKind::Silence, 65, 2});
    EXPECT_TRUE(t.transfers.UploadSource());
    // The first read is sent three times, two of them unanswered, and the other two reads once
    // each: 3 + 2 = 5.
    EXPECT_EQ(5u, t.sim.sim.CountRequests(65));
    t.sim.sim.ClearLog();
    t.sim.sim.InjectFault({SimFaultKind::Silence, 65, 3});
    EXPECT_FALSE(t.transfers.UploadSource());
    // With a third silence the attempts for the first read are used up, so the remaining reads are
    // not sent and the message says 0%.
    EXPECT_EQ(3u, t.sim.sim.CountRequests(65));
    ASSERT_FALSE(t.host.failures.empty());
    EXPECT_EQ(U8("SRC上载传输到 0%有误 , 检查通讯电路！"), t.host.failures.back());
}

namespace {

enum class Transfer { kUploadSource, kUploadParameters, kDownloadProgram, kDownloadSource };

// Runs one transfer of length bytes (the parameter upload reads the system block whatever the
// length).
bool RunOne(CTransfersOnSim& t, Transfer transfer, size_t length) {
    // The length arrives by a different way for each transfer: an upload takes it from the host, a
    // source download from the size of the shared image, a program download from its argument.
    switch (transfer) {
    case Transfer::kUploadSource:
        t.host.sourceLength = length;
        return t.transfers.UploadSource();
    case Transfer::kUploadParameters: return t.transfers.UploadParameters();
    // The length counts program bytes, so 5 * 124 means five writes.
    case Transfer::kDownloadProgram: return t.transfers.DownloadUserProgram(Image(Pattern(length, 2)));
    case Transfer::kDownloadSource:
        GetSourceImage() = Pattern(length, 0);
        return t.transfers.DownloadSource();
    }
    return false;
}

// 65 is the function code of memory reads, 66 that of writes; faults and request counts are keyed
// by it.
int TransferFunction(Transfer transfer) {
    return transfer == Transfer::kUploadSource || transfer == Transfer::kUploadParameters ? 65 : 66;
}

}  // namespace

// A failed transfer says how much went through: the request that failed is not counted, so a
// transfer whose only request failed reads 0%, never 100%.
TEST_P(Transfers, AFailureCountsOnlyWhatWentThrough) {
    struct Row {
        const char* name;
        Transfer transfer;
        size_t length;
        int failingRequest;  // from this request on the controller answers nothing
        const char* text;
    };
    // The percentage is the number of completed requests over the total, cut to a whole number:
    // the third of three reads failing gives 2 * 100 / 3 = 66, the fourth of four writes 3 * 100 /
    // 4 = 75.
    const Row rows[] = {
        {"the source upload's only read", Transfer::kUploadSource, 200, 1, "SRC上载传输到 0%有误 , 检查通讯电路！"},
        {"the source upload's last of three reads", Transfer::kUploadSource, 3 * 248, 3,
         "SRC上载传输到 66%有误 , 检查通讯电路！"},
        {"the system block read", Transfer::kUploadParameters, 0, 1, "参数区数据上载传输到 0%有误 , 检查通讯电路！"},
        {"the program's first of five writes", Transfer::kDownloadProgram, 5 * 124, 1,
         "用户程序下载中... ,传输到 0% 通讯错误,检查通讯电路！"},
        {"the source's last of four writes", Transfer::kDownloadSource, 4 * 248, 4,
         "SRC/梯形图程序下载中... ,传输到 75% 通讯错误,检查通讯电路！"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        t.host.failures.clear();
        // The fault injected below does not run out by itself, so the one of the previous row has
        // to go first.
        t.sim.sim.ClearFaults();
        // The last value is how many requests pass before the silence begins: failingRequest 3
        // lets two through. The count of -1 keeps the silence up, so the retries of an upload go
        // unanswered as well.
        t.sim.sim.InjectFault({SimFaultKind::Silence, TransferFunction(row.transfer), -1, 0, 0, row.failingRequest - 1});
        EXPECT_FALSE(RunOne(t, row.transfer, row.length));
        ASSERT_EQ(1u, t.host.failures.size());
        EXPECT_EQ(std::string(row.text), Utf8(t.host.failures[0]));
    }
    t.sim.sim.ClearFaults();
}

// The transfer box's Cancel pressed while a request waits for a controller that does not answer
// it: the transfer ends there, with no failure to show and that request not sent again.
TEST_P(Transfers, CancelDuringAnUnansweredRequestEndsQuietlyWithNoRetry) {
    struct Row {
        const char* name;
        Transfer transfer;
        size_t length;
        int unanswered;  // the request left unanswered, the Cancel pressed as it reaches the controller
    };
    const Row rows[] = {
        {"the source upload's read", Transfer::kUploadSource, 200, 1},
        {"the system block read", Transfer::kUploadParameters, 0, 1},
        {"the program's second of three writes", Transfer::kDownloadProgram, 3 * 124, 2},
        {"the source's first write", Transfer::kDownloadSource, 248, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const int function = TransferFunction(row.transfer);
        t.host.failures.clear();
        // The previous row left ended and cancelPressed set; without this reset the next transfer
        // would start out cancelled, and the check of ended would prove nothing.
        t.host.ended = false;
        t.host.cancelPressed = false;
        t.sim.sim.ClearLog();
        // The controller answers every other request of the transfer.
        t.sim.sim.SetHandler(static_cast<uint8_t>(function),
                             [this, unanswered = row.unanswered, n = 0](CSimController&, const SimBytes& p,
                                                                        SimBytes& r) mutable {
                                 // Installing the handler anew for each row restarts n at 0.
                                 // Cancel is set inside the handler, thus while the link is still
                                 // waiting for this reply.
                                 if (++n == unanswered) {
                                     t.host.cancelPressed = true;
                                     return false;
                                 }
                                 // The answer to a write is complete with these two bytes; a read
                                 // also needs its byte count and data.
                                 r = {p[0], p[1]};
                                 if (p[0] == 65) {
                                     r.push_back(p[2]);
                                     // Appends as many zero bytes as were asked for: a read of 200
                                     // gets a reply of 3 + 200 bytes.
                                     r.resize(r.size() + p[2]);
                                 }
                                 return true;
                             });
        EXPECT_FALSE(RunOne(t, row.transfer, row.length)) << "a cancelled transfer was taken as done";
        // The unanswered request is the last one counted. For the uploads, which otherwise repeat
        // a silent read, a higher number would mean that a retry followed the Cancel.
        EXPECT_EQ(static_cast<size_t>(row.unanswered), t.sim.sim.CountRequests(function))
            << "a request sent after the Cancel";
        EXPECT_TRUE(t.host.failures.empty()) << Utf8(t.host.failures.front());
        EXPECT_TRUE(t.host.ended);
        EXPECT_EQ(nullptr, t.transfers.GetProgress());
    }
    t.host.cancelPressed = false;
}

TEST_P(Transfers, CancelStopsAfterTheCurrentRequest) {
    GetSourceImage() = Pattern(3 * 248, 0);
    // The first progress update answers Cancel. By then the first of the three writes has been
    // answered, so one request is counted and the other two are not sent.
    t.host.cancelAfter = 1;
    EXPECT_FALSE(t.transfers.DownloadSource());
    EXPECT_EQ(1u, t.sim.sim.CountRequests(66));
    EXPECT_TRUE(t.host.failures.empty());
}

// A Cancel pressed while the last request was under way cancels all the same: the command that
// asked for the transfer must not go on (an upload would open the project it read).
TEST_P(Transfers, CancelAtAnyRequestIsNeverTakenAsDone) {
    struct Road {
        const char* name;
        bool upload;
        int cancelAt;  // the Update that answers Cancel (the requests are three)
    };
    const Road roads[] = {{"upload, first", true, 1}, {"upload, last", true, 3},
                          {"download, second", false, 2}, {"download, last", false, 3}};
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        // Source image and sourceLength are set to the same 3 * 248 bytes, so either direction
        // takes three requests. Both are set for each row because an upload changes the shared
        // image.
        GetSourceImage() = Pattern(3 * 248, 0);
        t.host.sourceLength = 3 * 248;
        t.host.cancelAfter = road.cancelAt;
        t.sim.sim.ClearLog();
        const bool done = road.upload ? t.transfers.UploadSource() : t.transfers.DownloadSource();
        EXPECT_FALSE(done) << "a cancelled transfer was taken as done";
        // Update number cancelAt comes after request number cancelAt, so the two counts agree,
        // also when the last request is the cancelled one.
        EXPECT_EQ(static_cast<size_t>(road.cancelAt), t.sim.sim.CountRequests(road.upload ? 65 : 66));
        EXPECT_TRUE(t.host.failures.empty());
        EXPECT_TRUE(t.host.ended);
    }
    // Back to -1, with which no update answers Cancel.
    t.host.cancelAfter = -1;
}

TEST_P(Transfers, KernelGoesAboveTheParameterBlockAndTheControllerReboots) {
    // The kernel shares area 0 with the user program and starts behind the parameter block and 256
    // image entries, both sized for CPU type 3.
    const int base = GetParamBlockSize(3) + 256 * GetImageEntrySize(3);
    const auto kernel = Pattern(500, 77);
    t.plc.With([](SimPlcState& s) {
        // The simulated controller needs 300 ms to come back and then reports kernel version 9.
        s.rebootMs = 300;
        return s.kernelVersionAfterReboot = 9;
    });
    ASSERT_TRUE(t.transfers.DownloadKernel(kernel.data(), kernel.size()));
    EXPECT_EQ(kernel, t.plc.AreaBytes(0, base, kernel.size()));
    // Unlike the other transfers, this one must not offer Cancel.
    EXPECT_FALSE(t.host.progressCancellable);
    EXPECT_EQ("os Transfering dialog", Utf8(t.host.progressTitles.back()));
    auto writes = Pdus(t.sim.sim, 66);
    // 500 bytes are four writes of 124 and one of 4; the last starts 4 * 124 = 496 above base.
    ASSERT_EQ(5u, writes.size());
    EXPECT_EQ(base + 4 * 124, GetU16BE(&writes[4][3]));

    // The kernel update step around it: RUN, handshakes until the new kernel answers, STOP,
    // device information.
    ModbusRequest run;
    t.link.BuildDeviceRequest(run, kReqRun);
    ASSERT_TRUE(t.link.SendRequest(run, 2));
    bool answered = false;
    // Sleeping before each handshake gives the reboot time. Four rounds wait at least 800 ms, well
    // beyond the 300 ms set above, and the loop ends at the first answer.
    for (int i = 0; i < 4 && !answered; ++i) {
        Clock().SleepMs(200);
        ModbusRequest hello;
        t.link.BuildDeviceRequest(hello, kReqHandshake);
        answered = t.link.SendRequest(hello, 1);
    }
    ASSERT_TRUE(answered);
    ModbusRequest stop, info;
    t.link.BuildDeviceRequest(stop, kReqStop);
    ASSERT_TRUE(t.link.SendRequest(stop, 2));
    // The version kept by the host is refreshed by this reply, so it must be read after the new
    // kernel answers.
    t.link.BuildDeviceRequest(info, kReqDeviceInfo);
    ASSERT_TRUE(t.link.SendRequest(info, 0));
    EXPECT_EQ(9, t.host.plc.GetKernelVersion());
    // Exactly one reboot: the handshakes, STOP and the information request must not cause another.
    EXPECT_EQ(1, t.plc.With([](SimPlcState& s) { return s.reboots; }));
}

INSTANTIATE_TEST_SUITE_P(Transports, Transfers, ::testing::Values(SimTransport::Tcp, SimTransport::Rtu),
                         [](const auto& info) { return std::string(TransportName(info.param)); });

// Serial links time replies by the response time-out (TCP waits by its own exchange time).
TEST(TransferTimeout, DownloadsRaiseTheResponseTimeoutAndRestoreIt) {
    CTransfersOnSim t(SimTransport::Rtu);
    ASSERT_TRUE(t.started);
    ASSERT_TRUE(t.link.Connect());
    // Settings say 300 ms; a write answered after 600 ms passes during the download.
    t.link.linkSettings.responseTimeout = 300;
    // Ten bytes fit one write, so the single delayed reply below decides the whole transfer.
    GetSourceImage() = Pattern(10, 0);
    t.sim.sim.InjectFault({SimFaultKind::Delay, 66, 1, 0, 600});
    EXPECT_TRUE(t.transfers.DownloadSource());
    // The raised time-out belongs to the download alone; the setting must read 300 again as soon
    // as it returns.
    EXPECT_EQ(300, t.link.linkSettings.responseTimeout);
    // Afterwards the same delay is a time-out again, also after a failed download.
    t.sim.sim.InjectFault({SimFaultKind::Silence, 66, 1});
    // Takes the failing way out of a download, which has to restore the time-out just as the
    // successful one does.
    EXPECT_FALSE(t.transfers.DownloadSource());
    ModbusRequest write;
    ASSERT_TRUE(t.link.BuildWriteValueRequest(write, 0, 1, 1));
    // The same 600 ms that passed during the download now exceed the restored 300 ms.
    t.sim.sim.InjectFault({SimFaultKind::Delay, 66, 1, 0, 600});
    EXPECT_FALSE(t.link.SendRequest(write, 0));
    EXPECT_EQ(kLinkTimeout, write.result);
    t.link.SetResponseTimeout(300);
}

TEST(TransferRefusals, IncompleteParameterImageAndConnectFailureSendNothing) {
    CTransfersOnSim t;
    ASSERT_TRUE(t.started);
    // 100 bytes are fewer than the system block needs, so the image is refused before the
    // controller receives any request.
    EXPECT_FALSE(t.transfers.DownloadParameterArea1(Image(Pattern(100, 0))));
    EXPECT_EQ(0u, t.sim.sim.CountRequests());
    // This refusal goes to the host's errors, not to the failures that carry a percentage.
    ASSERT_EQ(1u, t.host.errors.size());
    EXPECT_EQ(U8("参数1区: the parameter image is incomplete; compile the project first.\n参数1区：参数映像不完整，请先编译工程。"),
              t.host.errors[0]);
    t.link.linkSettings.tcpPort = 1;
    GetSourceImage() = Pattern(10, 0);
    EXPECT_FALSE(t.transfers.DownloadSource());
    // The connection has to stand before the progress box opens; when connecting fails, no title
    // is recorded.
    EXPECT_TRUE(t.host.progressTitles.empty());
}

TEST(TransferRefusals, LockedControllerRefusesTheSourceDownload) {
    CTransfersOnSim t;
    ASSERT_TRUE(t.started);
    // Set before connecting, so the link meets a controller that is already locked.
    t.plc.SetPassword("Secret12");
    ASSERT_TRUE(t.link.Connect());
    GetSourceImage().assign(10, 0x11);
    EXPECT_FALSE(t.transfers.DownloadSource());
    // The refusal is reported once, like any transfer that fails on the way.
    EXPECT_EQ(1u, t.host.failures.size());
}

// A compiled project goes down and comes back byte for byte.
TEST(TransferProject, CompiledProjectDownloadsAndUploadsIdentically) {
    class Host : public IProjectHost {
    public:
        int GetCpuType() const override { return 3; }
        CLadderDoc* GetDocument() const override { return doc; }
        CLadderDoc* doc = nullptr;
    } modelHost;
    ModelServices services;
    services.project = &modelHost;
    // Declared before doc, so the document is created and destroyed while the services are in
    // place. The host returns a null document until its pointer is set below.
    CScopedModelServices scoped(services);
    CLadderDoc doc;
    modelHost.doc = &doc;
    ASSERT_TRUE(doc.OnNewDocument());
    doc.SetCpuType(3);
    ASSERT_TRUE(CompileProject(doc));
    ASSERT_GT(GetProgramImage().GetCount(), 0u);
    rstest::TempDir dir;
    const wxString path = wxString::FromUTF8(dir.File("project.rgx"));
    // Packing reads the project from this path, so the document must be saved first.
    ASSERT_TRUE(doc.OnSaveDocument(path));
    CLadderSrcMrg manager;
    ASSERT_EQ(CLadderSrcMrg::kPackOk, manager.PackSourceImage(path));
    // Copies of what was compiled and packed. The upload overwrites the shared source image, so
    // without a copy there would be nothing to compare with.
    const ByteVector source = GetSourceImage();
    const std::vector<uint8_t> program = GetProgramImage().GetBytes();
    const std::vector<uint8_t> parameters(GetParameterImage().GetData(),
                                          GetParameterImage().GetData() + kControllerSystemBlockSize);

    CTransfersOnSim t;
    ASSERT_TRUE(t.started);
    {
        // Holds the link across the erases and the download as one sequence; the block releases it
        // before the stored bytes are checked.
        CLinkLock lock(t.link);
        ASSERT_TRUE(t.link.Connect());
        for (int area : {0, 4, 5, 6}) {
            ModbusRequest erase;
            t.link.BuildDeviceRequest(erase, kReqEraseArea, area);
            ASSERT_TRUE(t.link.SendRequest(erase, 0));
        }
        ASSERT_TRUE(DownloadObjects(t.transfers, GetCodeGenerator().GetProgram(), GetCodeGenerator().GetParameters()));
    }
    EXPECT_EQ(program, t.plc.AreaBytes(0, 0, program.size()));
    EXPECT_EQ(parameters, t.plc.AreaBytes(6, 0, parameters.size()));
    // The order the controller sees: erases, parameter areas 1 and 2, program, source.
    std::vector<int> order;
    for (const SimRequest& r : t.sim.sim.RequestLog()) {
        // Turns a request into one number: an erase into 1000 plus its code, a write into its
        // area, anything else into -1, which is left out.
        const int step = r.pdu[0] == 69 ? 1000 + r.pdu[1] : r.pdu[0] == 66 ? r.pdu[1] : -1;
        // Successive writes to one area collapse into a single step, so the order does not depend
        // on how many chunks the project needs.
        if (step >= 0 && (order.empty() || order.back() != step)) order.push_back(step);
    }
    // Erasing areas 0, 4, 5 and 6 goes out as codes 1, 4, 2 and 7; the writes that follow carry
    // the plain area numbers.
    EXPECT_EQ((std::vector<int>{1001, 1004, 1002, 1007, 6, 5, 0, 4}), order);

    CLinkLock lock(t.link);
    ASSERT_TRUE(UploadObjects(t, manager));
    ByteVector expected = source;
    expected.resize(manager.GetImageLength());  // the odd-length pad byte stays behind
    EXPECT_EQ(expected, GetSourceImage());
    EXPECT_TRUE(manager.VerifyChecksum());
    EXPECT_EQ(parameters, std::vector<uint8_t>(t.host.parameters, t.host.parameters + parameters.size()));
    const wxString back = wxString::FromUTF8(dir.File("back.rgx"));
    ASSERT_TRUE(rstest::WriteBytes(dir.File("back.rgx"), {}));
    ASSERT_TRUE(manager.UnpackSourceImage(back));
    // Compares the saved project with the one unpacked from the uploaded image, which covers
    // packing, both transfers and unpacking in one check.
    EXPECT_EQ(rstest::ReadBytes(dir.File("project.rgx")), rstest::ReadBytes(dir.File("back.rgx")));
}
