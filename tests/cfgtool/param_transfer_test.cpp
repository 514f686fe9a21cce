// Parameter transfer against the simulated RTU: write-all and read-all, lists, reply checks,
// progress and failures, the device type and single parameters.
#include "rtu_fixture.h"

#include "base/byte_order.h"
#include "cfgtool/config_image.h"
#include "cfgtool/device_param.h"
#include "cfgtool/param_transfer.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <random>
#include <thread>

namespace {

using cfgtest::RtuTest;

// Configuration parameters are sent to a simulated RTU and read back, and the tests compare the
// image, the device's memory, the request log and the progress shown. OpenDoc fills the global
// configuration image, builders turn it into requests, and a transfer sends them in order over the
// shared link. Return values differ: the write-all, read-all, build and single-item calls return
// false on success, while TransferDeviceParams and ReadDeviceParam return true. Faults set in the
// simulator stay until they are used up or reset, so tests that loop over cases clear them in
// between.
class ParamTransfer : public RtuTest {
protected:
    // Random bytes in blocks every machine sends whole, and in the master-command data.
    static void Scramble(ConfigImage& image) {
        // The fixed seed gives the same bytes on every run, so a failure can be repeated.
        std::mt19937 rng(7);
        auto fill = [&](size_t offset, size_t n) {
            for (size_t i = 0; i < n; ++i) image.Data()[offset + i] = static_cast<uint8_t>(rng());
        };
        fill(ConfigImage::kInputFilter, 8);
        fill(ConfigImage::kOutputFreeze, 18);
        // The fill starts behind the first 16 command descriptors and leaves them as the document
        // made them.
        fill(ConfigImage::kCmdArea + 16 * kCmdDescriptorSize, 4096);
    }
    // Reads of four parameter blocks.
    static void ReadsOfFourBlocks(ParamRequestList& list) {
        // The assertion inside returns from this helper only, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop with it. The list owns its requests and keeps them in
        // the order of the ids.
        for (uint32_t id : {kParamMcuBasics, kParamInputFilter, kParamOutputFreeze, kParamRetentive}) {
            auto r = std::make_unique<ModbusRequest>();
            ASSERT_FALSE(BuildParamRequest(*r, id, false));
            list.push_back(std::move(r));
        }
    }
};

// The round trip runs over both transports, and the TCP link is closed before the serial one is
// set up.
TEST_F(ParamTransfer, WriteAllThenReadAllIntoFreshDocumentReproducesImage) {
    for (bool serialLine : {false, true}) {
        SCOPED_TRACE(serialLine ? "RTU over a pseudo-terminal" : "TCP");
        if (serialLine) {
            link.Disconnect();
            UseRtu();
        } else {
            UseTcp();
        }
        OpenDoc("Tavik52");
        Scramble(GetConfigImage());
        // This is a copy, because opening the next document overwrites the global image.
        const ConfigImage written = GetConfigImage();
        ASSERT_FALSE(WriteAllDeviceParams());
        OpenDoc("Tavik52");
        // The new document must differ from what was written; otherwise the final comparison would
        // pass even if the read changed nothing.
        ASSERT_NE(GetConfigImage(), written);
        ASSERT_FALSE(ReadAllDeviceParams());
        EXPECT_TRUE(GetConfigImage() == written);
        EXPECT_TRUE(host.failures.empty());
    }
}

// The same write-all runs on two machine types, and only Tavik52 is expected to open with a status
// request. The log and the counter are cleared per case because the simulator keeps both across
// documents.
TEST_F(ParamTransfer, WriteAllSendsStatusFirstOnlyWhenMachineAsks) {
    UseTcp();
    const struct {
        const char* machine;
        bool status;
    } cases[] = {{"Tavik52", true}, {"Tavik52Lite", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.machine);
        sim.ClearLog();
        rtu.With([](SimRtuState& s) { return s.statusRequests = 0; });
        OpenDoc(c.machine);
        ASSERT_FALSE(WriteAllDeviceParams());
        const auto pdus = Received(72);
        ASSERT_FALSE(pdus.empty());
        // In the request, byte 0 is the function code, bytes 1 to 4 are the parameter id in
        // little-endian order, and byte 5 is the operation. Comparing with the flag checks both
        // directions: present where wanted, absent elsewhere.
        EXPECT_EQ(pdus[0][5] == kParamOpStatus, c.status);
        EXPECT_EQ(GetU32LE(&pdus[0][1]) == kParamStatus, c.status);
        EXPECT_EQ(rtu.With([](SimRtuState& s) { return s.statusRequests; }), c.status ? 1 : 0);
    }
}

// The requests are only built and inspected, so no link is opened.
TEST_F(ParamTransfer, MasterCommandAreaTravelsOnceInNumberedBlocks) {
    OpenDoc("Tavik52");
    ParamRequestList list;
    BuildAllParamRequests(list, false);
    const uint32_t stream = CmdStreamLength();
    ASSERT_GT(stream, 0u);
    // Rounds up to whole blocks of 128 bytes: a stream of 300 bytes gives (300 + 127) / 128 = 3.
    const uint32_t blocks = (stream + 127) / 128;
    std::vector<uint8_t> blockBytes;
    for (const auto& r : list)
        if (static_cast<uint32_t>(r->start) == kParamCmdArea) blockBytes.push_back(r->data[5]);
    ASSERT_EQ(blockBytes.size(), blocks);
    // Bit 7 marks a block that is followed by another, and the last one goes without it. Three
    // blocks carry 0x80, 0x81 and 0x02.
    for (uint32_t b = 0; b < blocks; ++b)
        EXPECT_EQ(blockBytes[b], b + 1 < blocks ? (0x80 | b) : b) << b;
}

// The document is of the type that sends no status request, so the 72 requests received are
// exactly those of the list.
TEST_F(ParamTransfer, FailedRequestStopsTransferAndReportsItsPercentage) {
    UseTcp();
    OpenDoc("Tavik52Lite");
    ParamRequestList list;
    BuildAllParamRequests(list, false);
    ASSERT_GE(list.size(), 3u);
    const int n = static_cast<int>(list.size());
    // The second request is refused by its id. This works because write-all builds the same list
    // in the same order as the one built here. The comma expression only gives the lambda a value
    // to return.
    rtu.With([&](SimRtuState& s) { return s.faults.refuseWriteId = static_cast<uint32_t>(list[1]->start), 0; });
    EXPECT_TRUE(WriteAllDeviceParams());
    EXPECT_EQ(Received(72).size(), 2u);
    ASSERT_EQ(host.failures.size(), 1u);
    // One request went through before the second failed.
    EXPECT_EQ(host.failures[0], wxString::Format("Device Param  Transfer error, %d%% datas has transfered, check "
                                                 "commcunication cable.",
                                                 100 / n));
    ASSERT_EQ(host.progress.updates.size(), 2u);
    EXPECT_EQ(host.progress.updates[0].second,
              wxString::Format("Device Param is Transfering, %d%% datas has transfered.", 100 / n));
    // After the failure a last update moves the bar to its end value n, and the dialog is closed
    // once.
    EXPECT_EQ(host.progress.updates[1].first, n);
    EXPECT_EQ(host.progressEnded, 1);
}

// The failure's figure counts the requests that went through, never the one that failed: a list
// whose only request failed has transferred nothing.
TEST_F(ParamTransfer, AFailureCountsOnlyWhatWentThrough) {
    UseTcp();
    OpenDoc("Tavik52");
    const uint32_t ids[] = {kParamMcuBasics, kParamInputFilter, kParamOutputFreeze, kParamRetentive};
    const struct {
        const char* name;
        int size;    // the list: the first ids
        int failing; // the request refused, from 1
        // Whole percent, rounded down, of the requests before the failing one: for the third of
        // three, 2 * 100 / 3 = 66.
        int percent;
    } cases[] = {
        {"first of four fails", 4, 1, 0},  {"second of four fails", 4, 2, 25}, {"third of four fails", 4, 3, 50},
        {"last of four fails", 4, 4, 75},  {"middle of three fails", 3, 2, 33}, {"last of three fails", 3, 3, 66},
        {"one-item list fails", 1, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ParamRequestList list;
        for (int k = 0; k < c.size; ++k) {
            auto r = std::make_unique<ModbusRequest>();
            ASSERT_FALSE(BuildParamRequest(*r, ids[k], false));
            list.push_back(std::move(r));
        }
        sim.ClearLog();
        host.failures.clear();
        rtu.With([&](SimRtuState& s) { return s.faults.refuseWriteId = ids[c.failing - 1], 0; });
        EXPECT_FALSE(TransferDeviceParams(list));
        // The fault is removed before the checks, so the next case starts with a device that
        // accepts writes.
        rtu.With([](SimRtuState& s) { return s.faults = SimRtuFaults(), 0; });
        // Nothing is sent after the refused request, so the number received equals its position in
        // the list.
        EXPECT_EQ(Received(72).size(), static_cast<size_t>(c.failing));
        ASSERT_EQ(host.failures.size(), 1u);
        EXPECT_EQ(host.failures[0], wxString::Format("Device Param  Transfer error, %d%% datas has transfered, "
                                                     "check commcunication cable.",
                                                     c.percent));
        // Each request that went through showed its own share.
        ASSERT_EQ(host.progress.updates.size(), static_cast<size_t>(c.failing));
        // The loop leaves out the last update, which belongs to the failed request. The spaces
        // around the figure keep 5% from matching inside 25%.
        for (int k = 0; k + 1 < c.failing; ++k)
            EXPECT_TRUE(host.progress.updates[static_cast<size_t>(k)].second.Contains(
                wxString::Format(" %d%% ", (k + 1) * 100 / c.size)));
    }
}

// With four requests the shares are 25, 50, 75 and 100 percent, and each update's position counts
// from 1. The response timeout belongs to the link's settings, which outlive the transfer, so it
// is checked to be 500 afterwards.
TEST_F(ParamTransfer, ListOfFourShowsQuartersAndRestoresTimeout) {
    UseTcp();
    OpenDoc("Tavik52");
    ParamRequestList list;
    ASSERT_NO_FATAL_FAILURE(ReadsOfFourBlocks(list));
    EXPECT_TRUE(TransferDeviceParams(list));
    ASSERT_EQ(host.progress.updates.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(host.progress.updates[i].first, i + 1);
        EXPECT_TRUE(host.progress.updates[i].second.Contains(wxString::Format(" %d%% ", 25 * (i + 1))));
    }
    EXPECT_FALSE(host.progressCancel);
    EXPECT_EQ(host.progressTitle, "Device Param Transfering dialog");
    EXPECT_EQ(link.linkSettings.responseTimeout, 500);
}

// A list goes under one turn of the link: a worker beside it (a download, request after request)
// sends nothing between the list's requests, waits for the whole list and goes on after it.
TEST_F(ParamTransfer, AWorkerBesideWaitsForTheWholeList) {
    UseTcp();
    OpenDoc("Tavik52");
    ParamRequestList list;
    ASSERT_NO_FATAL_FAILURE(ReadsOfFourBlocks(list));
    // Each request of the list answered a little late: the worker has its turn to wait for.
    SimFault slow;
    slow.kind = SimFaultKind::Delay;
    slow.function = 72;
    // A count of -1 keeps the delay in force for every request of function 72, so the list holds
    // the link for at least four times 30 ms.
    slow.count = -1;
    slow.delayMs = 30;
    sim.InjectFault(slow);
    std::atomic<bool> stop{false};
    std::atomic<int> sent{0};
    std::thread worker([&] {
        CLinkWorkerScope scope(GetLinkCloseCount());
        // The number of rounds is bounded, so the thread ends even if the stop flag is never set.
        for (int i = 0; i < 5000 && !stop.load(); ++i) {
            ModbusRequest request;
            ModbusReply reply;
            if (link.BuildDeviceRequest(request, kReqDeviceInfo) && SendDeviceRequest(request, 0, &reply)) ++sent;
        }
    });
    // Stops and joins the worker on every way out, including a failed assertion. Destroying a
    // std::thread that is still joinable ends the program. It is declared after the thread and the
    // flag, so it is destroyed before them.
    struct Join {
        std::atomic<bool>& stop;
        std::thread& worker;
        ~Join() {
            stop.store(true);
            worker.join();
        }
    } join{stop, worker};
    // Two sends prove that the worker is already using the link when the list starts; without this
    // wait the list could finish before any contest.
    ASSERT_TRUE(rstest::WaitUntil([&] { return sent.load() >= 2; }, "the worker sends"));
    EXPECT_TRUE(TransferDeviceParams(list));
    const int afterList = sent.load();
    ASSERT_TRUE(rstest::WaitUntil([&] { return sent.load() >= afterList + 2; }, "the worker goes on after the list"));
    const std::vector<SimRequest> log = sim.RequestLog();
    std::vector<size_t> at;
    for (size_t i = 0; i < log.size(); ++i)
        if (!log[i].pdu.empty() && log[i].pdu[0] == 72) at.push_back(i);
    ASSERT_EQ(at.size(), list.size());
    // The list's requests must stand side by side in the log: positions 5 to 8 give 8 - 5 + 1 = 4.
    // One foreign request between them would make it 5.
    EXPECT_EQ(at.back() - at.front() + 1, list.size()) << "another thread's request came between the list's";
    EXPECT_GT(log.size(), at.back() + 1) << "the worker did not go on after the list";
}

// No document is opened, since an empty list needs no image. Having nothing to send counts as
// success here, unlike a write-all or read-all without a document.
TEST_F(ParamTransfer, EmptyListSendsNothingAndSucceeds) {
    UseTcp();
    ParamRequestList list;
    EXPECT_TRUE(TransferDeviceParams(list));
    EXPECT_TRUE(Received(72).empty());
}

TEST_F(ParamTransfer, NothingToSendIsAFailure) {
    UseTcp();
    OpenDoc("Tavik52");  // machine asks for the status request
    // The machine stays loaded while the document is taken away. Both transfers must fail before
    // any request leaves, the status request included.
    SetCurrentConfigDoc(nullptr);
    EXPECT_TRUE(WriteAllDeviceParams());
    EXPECT_TRUE(ReadAllDeviceParams());
    EXPECT_TRUE(Received(72).empty());
    ASSERT_FALSE(box.prompt.shown.empty());
    EXPECT_EQ(box.prompt.shown[0].caption, "commApp bug");
}

TEST_F(ParamTransfer, DeviceFaultsFailTheTransfer) {
    UseTcp();
    OpenDoc("Tavik52Lite");
    // The device is filled by a good write first, so the read failures that follow come from the
    // injected faults.
    ASSERT_FALSE(WriteAllDeviceParams());
    const struct {
        const char* name;
        void (*inject)(SimRtuFaults&);
    } cases[] = {
        {"reply id differs", [](SimRtuFaults& f) { f.wrongIdOnce = kParamInputFilter; }},
        {"reply operation differs", [](SimRtuFaults& f) { f.wrongOpOnce = kParamInputFilter; }},
        {"read reply one byte long", [](SimRtuFaults& f) { f.readLengthDelta = 1; }},
        {"read reply one byte short", [](SimRtuFaults& f) { f.readLengthDelta = -1; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The two id and operation faults work once, while the length faults last until the reset
        // below.
        rtu.With([&](SimRtuState& s) { return c.inject(s.faults), 0; });
        EXPECT_TRUE(ReadAllDeviceParams());
        rtu.With([](SimRtuState& s) { return s.faults = SimRtuFaults(), 0; });
    }
    ASSERT_FALSE(DownloadDeviceParamItem(kParamInputFilter));
    EXPECT_EQ(rtu.Param(kParamInputFilter),
              std::vector<uint8_t>(GetConfigImage().At(ConfigImage::kInputFilter),
                                   GetConfigImage().At(ConfigImage::kInputFilter) + 8));
    // The first upload uses up all four exceptions with its attempts and fails. The second meets a
    // normal device again and succeeds.
    InjectException(72, 4, 4);  // every attempt of one request
    EXPECT_TRUE(UploadDeviceParamItem(kParamInputFilter));
    EXPECT_FALSE(UploadDeviceParamItem(kParamInputFilter));
}

TEST(ParamReplyCheck, AcceptsOnlyMatchingReplies) {
    // This test stands outside the fixture and needs its own sandbox, created before the document
    // so that the machine type can be found.
    cfgtest::MachineSandbox box;
    box.InstallShipped();
    ConfigDoc doc("Tavik52");
    ASSERT_TRUE(doc.New());
    ModbusRequest write, read;
    ASSERT_FALSE(BuildParamRequest(write, kParamInputFilter, false));
    ASSERT_FALSE(BuildParamRequest(read, kParamInputFilter, true));
    // Builds a reply body: four bytes of id in little-endian order, the operation, a byte left at
    // zero, then the payload. Operation 7 answers a write and 6 a read.
    auto reply = [](uint32_t id, uint8_t op, std::vector<uint8_t> payload) {
        std::vector<uint8_t> r(6 + payload.size());
        PutU32LE(r.data(), id);
        r[4] = op;
        std::copy(payload.begin(), payload.end(), r.begin() + 6);
        return r;
    };
    const std::vector<uint8_t> eight(8, 0x5C);
    const struct {
        const char* name;
        const ModbusRequest* request;
        std::vector<uint8_t> body;
        bool accepted;
    } cases[] = {
        {"write accepted", &write, reply(kParamInputFilter, 7, {0}), true},
        {"write refused", &write, reply(kParamInputFilter, 7, {1}), false},
        {"write without status", &write, reply(kParamInputFilter, 7, {}), false},
        {"other id", &write, reply(kParamInputFilter + 1, 7, {0}), false},
        {"operation bit 7", &write, reply(kParamInputFilter, 0x87, {0}), false},
        {"operation of a read", &write, reply(kParamInputFilter, 6, eight), false},
        {"read decoded", &read, reply(kParamInputFilter, 6, eight), true},
        {"read too long", &read, reply(kParamInputFilter, 6, std::vector<uint8_t>(9, 1)), false},
        {"read too short", &read, reply(kParamInputFilter, 6, std::vector<uint8_t>(7, 1)), false},
        {"header cut", &read, std::vector<uint8_t>(5, 0), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The check returns 0 for a good reply, and any other value is a refusal.
        EXPECT_EQ(CheckParamResponse(*c.request, c.body.data(), c.body.size()) == 0, c.accepted);
    }
    // The accepted read stored its eight bytes in the image. The wrong-length replies after it
    // carry bytes of 1, so finding 0x5C still there shows that refused replies change nothing.
    EXPECT_EQ(std::memcmp(GetConfigImage().At(ConfigImage::kInputFilter), eight.data(), 8), 0);
}

// A failed connection gives an empty name and a reported error, so callers must be ready for the
// empty string.
TEST_F(ParamTransfer, DeviceTypeNameComesFromDeviceOrIsEmpty) {
    UseTcp();
    rtu.With([](SimRtuState& s) { return s.typeName = "Tavik52", 0; });
    EXPECT_EQ(GetDeviceTypeName(), "Tavik52");
    link.Disconnect();
    link.linkSettings.tcpPort = 1;  // nothing listens there
    EXPECT_EQ(GetDeviceTypeName(), "");
    EXPECT_FALSE(host.errors.empty());
}

TEST_F(ParamTransfer, SingleReadCopiesAtMostTheExpectedSize) {
    UseTcp();
    OpenDoc("Tavik52");
    ASSERT_TRUE(link.Connect());
    uint8_t buffer[16];
    // The 0xAA filling shows which bytes were written. The function receives no buffer size, so
    // the caller must provide room for the parameter.
    std::memset(buffer, 0xAA, sizeof buffer);
    ASSERT_TRUE(ReadDeviceParam(buffer, 0x10F01));
    const auto expected = rtu.Param(0x10F01);
    ASSERT_EQ(expected.size(), 8u);
    EXPECT_EQ(std::memcmp(buffer, expected.data(), 8), 0);
    EXPECT_EQ(buffer[8], 0xAA);

    // The reply now has 12 bytes, which would still fit into the 16-byte buffer. It is refused for
    // its length, and the buffer stays untouched.
    rtu.With([](SimRtuState& s) { return s.faults.readLengthDelta = 4, 0; });
    std::memset(buffer, 0xAA, sizeof buffer);
    EXPECT_FALSE(ReadDeviceParam(buffer, 0x10F01));
    EXPECT_EQ(buffer[0], 0xAA);
}

}  // namespace
