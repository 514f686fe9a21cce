// Device files against the simulated RTU: directory pages, reads, deletes, copies to the SD
// card, the download queue and the download thread.
#include "rtu_fixture.h"

#include "cfgtool/device_files.h"
#include "support/wait_until.h"
#include "link/rs232.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

namespace {

using cfgtest::RtuTest;

class DeviceFiles : public RtuTest {
protected:
    void SetUp() override {
        RtuTest::SetUp();
        UseTcp();
        ClearDlogDownloadQueue();
    }
    void TearDown() override {
        StopFsDownloadThread();
        SetDlogDownloadLoop(nullptr);
        RtuTest::TearDown();
    }
};

TEST_F(DeviceFiles, DirectoryIsReadPageByPageAndSorted) {
    const struct {
        int files;
        size_t pages;
    } cases[] = {{70, 3}, {34, 1}, {0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.files);
        rtu.With([](SimRtuState& s) { return s.files.clear(), 0; });
        rtu.AddFiles(0x240101, c.files, 3, 16);
        sim.ClearLog();
        EXPECT_TRUE(ReadDlogFileList());
        EXPECT_EQ(Received(71).size(), c.pages);
        const auto& list = GetDlogFileList();
        ASSERT_EQ(list.size(), static_cast<size_t>(c.files));
        for (size_t i = 0; i < list.size(); ++i) {
            EXPECT_EQ(list[i]->number, 0x240101u + 3 * i);
            EXPECT_EQ(list[i]->size, 16u);
        }
    }
}

TEST_F(DeviceFiles, DirectoryThatDoesNotAdvanceEnds) {
    rtu.AddFiles(1, 40, 1, 8);
    rtu.With([](SimRtuState& s) { return s.faults.directoryStuck = true, 0; });
    EXPECT_FALSE(ReadDlogFileList());
    EXPECT_EQ(Received(71).size(), 1u);
    EXPECT_EQ(GetDlogFileList().size(), 35u);
}

TEST_F(DeviceFiles, ReadSendsItsFieldsAndCopiesTheBytes) {
    rtu.AddFiles(258, 1, 1, 1300);
    uint8_t buffer[256];
    std::memset(buffer, 0xAA, sizeof buffer);
    size_t received = 0;
    ASSERT_EQ(ReadDeviceFile(buffer, 258, 1000, 250, &received), 1);
    EXPECT_EQ(Received(71).back(), (SimBytes{0x47, 0x35, 0x00, 0x01, 0x02, 0x00, 0x00, 0x03, 0xE8, 0xFA}));
    ASSERT_EQ(received, 250u);
    const auto file = rtu.With([](SimRtuState& s) { return s.files[258]; });
    EXPECT_EQ(std::memcmp(buffer, file.data() + 1000, 250), 0);
    EXPECT_EQ(buffer[250], 0xAA);
}

TEST_F(DeviceFiles, ReadFailuresGiveTheirCodes) {
    rtu.AddFiles(258, 1, 1, 1300);
    uint8_t buffer[64];
    InjectException(71, 4, 6);  // busy on every attempt
    EXPECT_EQ(ReadDeviceFile(buffer, 258, 0, 16), 0x86);

    rtu.With([](SimRtuState& s) { return s.faults.fileReadExtra = 5, 0; });
    std::memset(buffer, 0xAA, sizeof buffer);
    EXPECT_EQ(ReadDeviceFile(buffer, 258, 0, 16), 0x80 | kLinkBadReply);
    EXPECT_EQ(buffer[0], 0xAA);

    link.Disconnect();
    link.linkSettings.tcpPort = 1;
    EXPECT_EQ(ReadDeviceFile(buffer, 258, 0, 16), 0);
}

// A read the device leaves unanswered is told at its first silence, not after the retries have
// waited the device out: the link's notice that the device does not answer and the caller's hook
// come before the next attempt is sent, and the read goes on while the link holds.
TEST_F(DeviceFiles, ReadLeftUnansweredIsToldBeforeItsRetries) {
    rtu.AddFiles(258, 1, 1, 1300);
    link.linkSettings.responseTimeout = 200;
    ASSERT_TRUE(link.Connect());
    ASSERT_TRUE(cfgtool::GetVirtualPlc().IsStatusValid());
    SimFault silent;
    silent.kind = SimFaultKind::Silence;
    silent.function = 71;
    silent.count = 2;
    sim.InjectFault(silent);
    sim.ClearLog();
    host.events.clear();
    const auto noAnswer = std::make_pair(kCmdLinkStateConfig, static_cast<int>(kLinkEventNoAnswer));
    std::vector<size_t> sentAtSilence;
    std::vector<bool> toldAtSilence;
    uint8_t buffer[256];
    size_t received = 0;
    ASSERT_EQ(ReadDeviceFile(buffer, 258, 0, 250, &received,
                             [&] {
                                 sentAtSilence.push_back(Received(71).size());
                                 toldAtSilence.push_back(std::count(host.events.begin(), host.events.end(), noAnswer) == 1);
                             }),
              1);
    EXPECT_EQ(received, 250u);
    EXPECT_EQ(sentAtSilence, (std::vector<size_t>{1, 2}));
    EXPECT_EQ(toldAtSilence, (std::vector<bool>{true, true}));
    EXPECT_EQ(Received(71).size(), 3u);
    EXPECT_TRUE(link.IsLinked());
}

TEST_F(DeviceFiles, DeleteAndCopyRequests) {
    rtu.AddFiles(0x010203, 1, 1, 4);
    EXPECT_TRUE(DeleteDeviceFile(0x010203));
    EXPECT_EQ(Received(71).back(), (SimBytes{0x47, 0x33, 0x01, 0x02, 0x03}));
    EXPECT_FALSE(DeleteDeviceFile(0x010203));

    const uint8_t numbers[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_TRUE(CopyDeviceFilesToSd(kCopyListedFiles, 3, numbers));
    EXPECT_EQ(Received(71).back(), (SimBytes{0x47, 0x36, 0x02, 0x03, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_TRUE(CopyDeviceFilesToSd(kCopyAllFiles, 0, nullptr));
    EXPECT_EQ(Received(71).back(), (SimBytes{0x47, 0x36, 0x01, 0x00}));
    const size_t sent = Received(71).size();
    EXPECT_FALSE(CopyDeviceFilesToSd(kCopyListedFiles, 2, nullptr));
    EXPECT_EQ(Received(71).size(), sent);
}

TEST(DlogQueue, KeepsOrderWithoutDuplicates) {
    ClearDlogDownloadQueue();
    QueueDlogFile(5);
    QueueDlogFile(7);
    QueueDlogFile(5);
    EXPECT_EQ(DlogDownloadQueueSize(), 2u);
    EXPECT_EQ(UnqueueDlogFile(9), -1);
    EXPECT_EQ(UnqueueDlogFile(7), 1);
    uint32_t front = 0;
    ASSERT_TRUE(FrontDlogFile(&front));
    EXPECT_EQ(front, 5u);
    ClearDlogDownloadQueue();
    EXPECT_FALSE(FrontDlogFile(&front));
}

TEST(DlogFileRecord, DecodesEntryAndNames) {
    const uint8_t entry[7] = {0x00, 0x01, 0x02, 0x10, 0x00, 0x00, 0x00};
    Cfsname f;
    f.Set(entry);
    EXPECT_EQ(f.number, 258u);
    EXPECT_EQ(f.size, 16u);
    const uint8_t dated[7] = {0x24, 0x03, 0x15, 0, 1, 0, 0};
    f.Set(dated);
    EXPECT_EQ(f.GetName(), "240315");
    EXPECT_EQ(f.GetFolder(), "202403");
    EXPECT_EQ(f.GetSizeText(), "256");
}

TEST_F(DeviceFiles, DownloadThreadWorksThroughTheQueue) {
    rtu.AddFiles(0x240101, 3, 1, 100);
    ASSERT_TRUE(ReadDlogFileList());
    std::atomic<int> bytes{0};
    SetDlogDownloadLoop([&bytes] {
        uint32_t number = 0;
        while (IsDlogFsUpdating() && FrontDlogFile(&number)) {
            if (FindDlogFileIndex(number) < 0) break;
            uint8_t buffer[128];
            size_t got = 0;
            if (ReadDeviceFile(buffer, number, 0, 128, &got) != 1) break;
            bytes += static_cast<int>(got);
            UnqueueDlogFile(number);
        }
        SetDlogFsUpdating(false);
    });
    for (uint32_t n = 0x240101; n < 0x240104; ++n) QueueDlogFile(n);
    SetDlogFsUpdating(true);
    ASSERT_TRUE(StartFsDownloadThread());
    EXPECT_TRUE(rstest::WaitUntil([] { return !IsFsDownloadRunning(); }, "the download thread ends"));
    EXPECT_EQ(bytes.load(), 300);
    EXPECT_EQ(DlogDownloadQueueSize(), 0u);
}

// The program's close with the device frozen in the middle of a read: the stop cuts the read
// short rather than wait out its time-out and three retries.
TEST_F(DeviceFiles, StopCutsAReadToAFrozenDeviceShort) {
    constexpr int kResponseTimeoutMs = 3000;
    link.linkSettings.responseTimeout = kResponseTimeoutMs;
    rtu.AddFiles(0x240101, 1, 1, 100);
    ASSERT_TRUE(ReadDlogFileList());
    std::atomic<uint8_t> result{0xFF};
    SetDlogDownloadLoop([&result] {
        uint8_t buffer[128];
        result.store(ReadDeviceFile(buffer, 0x240101, 0, 128));
        SetDlogFsUpdating(false);
    });
    SimFault frozen;
    frozen.kind = SimFaultKind::Silence;
    frozen.count = -1;
    sim.InjectFault(frozen);
    sim.ClearLog();
    SetDlogFsUpdating(true);
    ASSERT_TRUE(StartFsDownloadThread());
    ASSERT_TRUE(rstest::WaitUntil([&] { return !Received(71).empty(); }, "a read waits on the frozen device"));

    const auto start = std::chrono::steady_clock::now();
    StopFsDownloadThread();
    const auto took =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    EXPECT_FALSE(IsFsDownloadRunning());
    EXPECT_LT(took, kResponseTimeoutMs / 2) << "the stop waited on the frozen device";
    EXPECT_EQ(result.load(), 0) << "a read cut short is a link lost, not a failure of the file";
    EXPECT_EQ(Received(71).size(), 1u) << "the read was sent again after the stop";
}

}  // namespace
