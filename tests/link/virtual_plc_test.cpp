// Connected controller state: validity, locks, state texts and the password block.
#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "base/text.h"
#include "link/online_password.h"
#include "link/virtual_plc.h"
#include "support/wait_until.h"

namespace {

// Drives one controller state object through stored blocks, offline requests and password
// exchanges, then reads back ids, locks, validity and state text. Each case builds its own object
// with ModelName as the naming callback, fills a zeroed block with the few bytes that matter,
// stores it and queries the result. The stores and the offline request share a lock, which the
// last test proves with a second thread held inside the offline condition. That test reads thread
// state from /proc, so it needs Linux.
wxString ModelName(int model) { return wxString::Format("Type%d", model); }

// Bytes not listed stay zero, so an omitted lock byte means both locks are on. Offsets are not
// checked and must be below kPlcBlockSize.
void Block(uint8_t* b, std::initializer_list<std::pair<int, uint8_t>> bytes) {
    std::memset(b, 0, kPlcBlockSize);
    for (auto [at, v] : bytes) b[at] = v;
}

// Whether the thread (its kernel id) is asleep, as one waiting for a mutex is.
bool Sleeps(long thread) {
    // If the thread has already ended, the file cannot be opened, the line stays empty and the
    // result is false.
    std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The search runs from the end because a command name may itself contain ')'. In "12 (a) b) S
    // 1" the last one is followed by a space and then the letter, hence the offset of 2.
    const size_t name = line.rfind(')');  // the state letter follows the command name
    return name != std::string::npos && name + 2 < line.size() && line[name + 2] == 'S';
}

}  // namespace

TEST(VirtualPlc, FreshStateKnowsNothingAndIsLocked) {
    CvirtualPlc plc{ModelName};
    EXPECT_EQ(-1, plc.GetModelId());
    EXPECT_EQ(-1, plc.GetKernelVersion());
    EXPECT_EQ(-1, plc.GetKernelKind());
    EXPECT_TRUE(plc.IsDownloadLocked());
    EXPECT_TRUE(plc.IsMonitorLocked());
    EXPECT_TRUE(plc.GetStateText().empty());
}

TEST(VirtualPlc, StateTextsFromRunStatus) {
    // Format 0 takes whole milliseconds from byte 5 and tenths from byte 6: 12 and 3 give 12.3.
    // Format 1 joins both, low byte first, into tenths: 0x3039 is 12345, shown as 1234.5. States 0
    // and 2 share the stopped text, and model 200 checks that the byte is read as unsigned.
    struct Case {
        uint8_t format, cpu, state, b5, b6;
        const char* text;
    } cases[] = {
        {0, 3, 1, 12, 3, "运行中:12.3ms"},
        {1, 3, 0, 0x39, 0x30, "停止状态:1234.5ms"},
        {1, 3, 2, 0x39, 0x30, "停止状态:1234.5ms"},
        {0, 200, 1, 0, 7, "运行中:0.7ms"},
    };
    for (const Case& c : cases) {
        CvirtualPlc plc{ModelName};
        uint8_t b[kPlcBlockSize];
        Block(b, {{0, c.format}, {1, c.cpu}, {2, c.state}, {5, c.b5}, {6, c.b6}});
        plc.StoreRunStatus(b);
        EXPECT_EQ(ModelName(c.cpu) + U8(c.text), plc.GetStateText()) << c.text;
    }
}

TEST(VirtualPlc, LockBytesOfTheLastBlockDecide) {
    // Bit 0 releases the download lock and bit 1 the monitor lock, independently of each other.
    // Value 1 therefore allows downloads while monitoring stays locked.
    struct Case {
        uint8_t lockByte;
        bool download, monitor;
    } cases[] = {{0, true, true}, {1, false, true}, {2, true, false}, {3, false, false}};
    for (const Case& c : cases) {
        CvirtualPlc plc{ModelName};
        uint8_t b[kPlcBlockSize];
        Block(b, {{7, c.lockByte}});
        plc.StoreRunStatus(b);
        EXPECT_EQ(c.download, plc.IsDownloadLocked()) << int(c.lockByte);
        EXPECT_EQ(c.monitor, plc.IsMonitorLocked()) << int(c.lockByte);
    }
    CvirtualPlc plc{ModelName};
    uint8_t info[kPlcBlockSize];
    // Device info carries its lock bits in byte 16, whereas the run status has them in byte 7.
    Block(info, {{1, 3}, {2, 7}, {3, 1}, {16, 3}});
    plc.StoreDeviceInfo(info);
    EXPECT_FALSE(plc.IsDownloadLocked());
    EXPECT_EQ(3, plc.GetModelId());
    EXPECT_EQ(7, plc.GetKernelVersion());
    EXPECT_EQ(1, plc.GetKernelKind());
    // Withdrawing validity is enough to restore both locks and the unknown model id; no new block
    // has to arrive.
    plc.SetInfoValid(false);
    EXPECT_TRUE(plc.IsDownloadLocked());
    EXPECT_TRUE(plc.IsMonitorLocked());
    EXPECT_EQ(-1, plc.GetModelId());
}

TEST(VirtualPlc, PasswordAnswerFromAnotherDeviceChangesNothing) {
    CvirtualPlc plc{ModelName};
    uint8_t info[kPlcBlockSize];
    Block(info, {{1, 3}, {4, 0x11}, {15, 0x22}, {16, 0}});
    plc.StoreDeviceInfo(info);
    uint8_t answer[kPlcBlockSize];
    std::memcpy(answer, info, sizeof answer);
    answer[16] = 3;
    // Flipping one bit in byte 9 makes the answer name a different device. Flipping it again below
    // restores the match, so the same answer is then accepted and its byte 16 releases both locks.
    answer[9] ^= 1;
    EXPECT_FALSE(plc.StorePasswordAnswer(answer));
    EXPECT_TRUE(plc.IsDownloadLocked());
    uint8_t now[kPlcBlockSize];
    plc.GetDeviceInfo(now);
    EXPECT_EQ(0, std::memcmp(now, info, sizeof now));
    answer[9] ^= 1;
    EXPECT_TRUE(plc.StorePasswordAnswer(answer));
    EXPECT_FALSE(plc.IsDownloadLocked());
    EXPECT_FALSE(plc.IsMonitorLocked());
}

TEST(VirtualPlc, PasswordBlockHidesThePasswordAndTheControllerRecoversIt) {
    CvirtualPlc plc{ModelName};
    uint8_t info[kPlcBlockSize];
    Block(info, {});
    // The twelve values are all different (0x30, 0x37, up to 0x7D), so recovering with the wrong
    // device byte would be noticed.
    for (int i = 0; i < 12; ++i) info[4 + i] = static_cast<uint8_t>(0x30 + 7 * i);
    plc.StoreDeviceInfo(info);
    const char password[] = "Ab3$Ab3$";
    int differentSelectors = 0;
    uint8_t firstSelector = 0;
    for (int round = 0; round < 20; ++round) {
        uint8_t block[kPasswordBlockSize] = {};
        // Byte 0 is left for the selector that scrambling fills in; the eight characters sit in
        // bytes 1 to 8 without their terminator.
        std::memcpy(block + 1, password, 8);
        ASSERT_TRUE(plc.ScramblePassword(block));
        EXPECT_NE(0, block[0]);
        EXPECT_NE(0, std::memcmp(block + 1, password, 8));
        uint8_t recovered[8];
        UnscramblePasswordBlock(block, info + 4, recovered);
        EXPECT_EQ(0, std::memcmp(recovered, password, 8));
        if (round == 0) firstSelector = block[0];
        else if (block[0] != firstSelector) ++differentSelectors;
    }
    // One differing selector among the nineteen later rounds is enough, since repeats are allowed.
    EXPECT_GT(differentSelectors, 0);
}

// Forgetting the device only while a condition holds: held, as SetOffline; not held, every block,
// validity and lock stays as stored.
TEST(VirtualPlc, OfflineOnlyWhileTheConditionHolds) {
    for (const bool holds : {false, true}) {
        SCOPED_TRACE(holds ? "holds" : "does not hold");
        CvirtualPlc plc{ModelName};
        uint8_t info[kPlcBlockSize];
        Block(info, {{1, 5}, {16, 3}});
        uint8_t status[kPlcBlockSize];
        Block(status, {{1, 5}, {7, 3}, {6, 7}});
        plc.StoreDeviceInfo(info);
        plc.StoreRunStatus(status);
        plc.StoreAuxInfo(info);
        int asked = 0;
        // The comma expression counts the call before returning the answer, which shows that the
        // condition is asked exactly once.
        EXPECT_EQ(holds, plc.SetOfflineIf([&] { return ++asked, holds; }));
        EXPECT_EQ(1, asked);
        EXPECT_EQ(!holds, plc.IsInfoValid());
        EXPECT_EQ(!holds, plc.IsStatusValid());
        EXPECT_EQ(!holds, plc.IsAuxInfoValid());
        EXPECT_EQ(holds ? -1 : 5, plc.GetModelId());
        EXPECT_EQ(holds, plc.IsDownloadLocked());
        EXPECT_EQ(holds, plc.IsMonitorLocked());
        EXPECT_EQ(holds, plc.GetStateText().empty());
    }

    // A connect that stores its device while the condition is asked (it counted no connection
    // open yet) waits for the wipe and keeps its device: the condition is asked under the lock the
    // stores take. The connect runs on its own thread; the condition returns once that thread has
    // stored or sleeps inside its store, so the order never depends on the scheduler.
    CvirtualPlc plc{ModelName};
    uint8_t old[kPlcBlockSize];
    Block(old, {{1, 5}, {16, 3}});
    plc.StoreDeviceInfo(old);
    uint8_t info[kPlcBlockSize];
    Block(info, {{1, 7}, {16, 3}});
    std::atomic<long> connectThread{0};
    std::atomic<bool> storing{false}, stored{false};
    // Declared outside the condition so that it can be joined after SetOfflineIf returns. Joining
    // inside would deadlock, because the store waits for the lock held around the condition.
    std::thread connect;
    EXPECT_TRUE(plc.SetOfflineIf([&] {
        connect = std::thread([&] {
            // The id is published before the storing flag, so whoever sees the flag set also reads
            // a valid id.
            connectThread.store(static_cast<long>(syscall(SYS_gettid)));
            storing.store(true);
            plc.StoreDeviceInfo(info);
            stored.store(true);
        });
        EXPECT_TRUE(rstest::WaitUntil([&] { return stored.load() || (storing.load() && Sleeps(connectThread.load())); },
                                      "the connect stores or waits to"));
        return true;
    }));
    connect.join();
    // Were the condition asked without the lock, the store of model 7 would finish first and the
    // wipe would then erase it.
    EXPECT_TRUE(plc.IsInfoValid()) << "the device the connect stored was forgotten";
    EXPECT_EQ(7, plc.GetModelId());
}
