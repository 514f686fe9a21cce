// The data-log download engine: whole copies, resumes, checks of partial copies, busy and failed
// reads, stopping, and the local folder rules; against a fake device in a temporary folder and
// against the simulated RTU over loopback.
#include "cfgtool/functions/dlog_download.h"

#include "base/clock.h"
#include "cfgtool/config_image.h"
#include "cfgtool/device_files.h"
#include "cfgtool/machine_info.h"
#include "cfgtool/tool_folders.h"
#include "link/link_result.h"
#include "recording_view.h"
#include "rtu_fixture.h"
#include "cfgtool/config_tool_controller.h"
#include "cfgtool/tool_command_ids.h"
#include "support/wait_until.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <wx/filefn.h>
#include <wx/filename.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// One progress message. In the sequences below, kind 0 opens a whole copy, 2 opens the check of a
// local copy, 3 carries a percentage, 4 tells of an unanswered read and 1 closes the file. A
// percent of -1 comes with kinds 1 and 4 when there is no figure to show.
struct Event {
    int kind;
    int percent;
    bool operator==(const Event& o) const { return kind == o.kind && percent == o.percent; }
};
// Lets a failed comparison print the events as readable pairs instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Event& e) { return os << "{" << e.kind << "," << e.percent << "}"; }

struct Read {
    uint32_t offset;
    uint32_t length;
    bool operator==(const Read& o) const { return offset == o.offset && length == o.length; }
};
std::ostream& operator<<(std::ostream& os, const Read& r) { return os << "(" << r.offset << "," << r.length << ")"; }

// Answers reads from memory and logs them, with switches for the troubles a device can cause. The
// switches are tested in a fixed order: lost link first, then silence, then busy, and only then
// the file itself.
class FakeDevice : public IDlogFileSource {
public:
    uint8_t Read(uint8_t* destination, uint32_t number, uint32_t offset, uint8_t length, size_t* received,
                 const std::function<void()>& unanswered) override {
        // Logged before any refusal, so the log also holds reads that got no answer. The current
        // read is already counted below: with offlineAfter 0 the very first read fails, with 3 the
        // fourth does.
        reads.push_back({offset, length});
        *received = 0;
        if (offline || reads.size() > offlineAfter || closed != kLinkNotClosed) return 0;
        if (offset == silentAt) {
            // The link's four attempts, each but the last followed by another.
            const int silent = std::exchange(silentAttempts, 0);
            // A count of 2 calls back twice and then falls through to a normal answer. A count of
            // 4 calls back three times, as the last attempt has no successor, and returns the
            // timeout.
            for (int attempt = 0; attempt < std::min(silent, 3); ++attempt) unanswered();
            if (silent > 3) return 0x80 | kLinkTimeout;
        }
        if (busy > 0) {
            --busy;
            // This is 0x80 plus 6, the same code the simulated RTU is told to raise when it plays
            // busy.
            return 0x86;
        }
        auto it = files.find(number);
        if (it == files.end()) return 0x80 | 2;
        const Bytes& f = it->second;
        // Clips the read to what the file has left. A read at or past the end gives 0 bytes and
        // still counts as answered.
        size_t n = offset < f.size() ? std::min<size_t>(f.size() - offset, length) : 0;
        // Halving leaves a reply that succeeds but is too short, for example 125 bytes for a
        // request of 250.
        if (offset == shortAt) n /= 2;
        std::memcpy(destination, f.data() + offset, n);
        *received = n;
        return 1;
    }

    LinkCloseReason LinkClose() const override { return closed; }

    std::map<uint32_t, Bytes> files;
    // Inside the class the plain name Read means the method, so the struct has to be named from
    // the outer scope.
    std::vector<::Read> reads;
    LinkCloseReason closed = kLinkNotClosed;  // the user took the link: every read answers 0
    bool offline = false;
    size_t offlineAfter = static_cast<size_t>(-1);  // reads answered before the link goes
    int busy = 0;
    uint32_t shortAt = 0xFFFFFFFF;
    uint32_t silentAt = 0xFFFFFFFF;  // the next read there: attempts left unanswered before an answer
    int silentAttempts = 0;          // above 3: none answered
};

// Records what the engine reports, in order. The events and numbers lists run in parallel, and so
// do linkLost and closes, so equal positions belong to the same call.
class RecordingSink : public IDlogProgressSink {
public:
    void PostProgress(int kind, uint32_t number, int percent) override {
        events.push_back({kind, percent});
        numbers.push_back(number);
        // Runs inside the engine's own call, after the event is recorded. This lets a test stop
        // the download at an exact point of the copy.
        if (onEvent) onEvent(kind, percent);
    }
    void ReportFailure(uint32_t, const wxString& text) override { failures.push_back(text); }
    void ReportLinkLost(size_t filesLeft, LinkCloseReason why) override {
        linkLost.push_back(filesLeft);
        closes.push_back(why);
    }

    std::vector<Event> events;
    std::vector<size_t> linkLost;
    std::vector<LinkCloseReason> closes;
    std::vector<uint32_t> numbers;
    std::vector<wxString> failures;
    std::function<void(int, int)> onEvent;
};

// Multiples of 7 repeat after 256 bytes, so the index's higher bits are added in: byte 256 is the
// seed plus 1 where byte 0 is the seed. A block written at a wrong offset is thus likely to show,
// and the seed tells files apart.
Bytes Pattern(size_t n, uint8_t seed) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(seed + i * 7 + (i >> 8));
    return b;
}

// The hexadecimal digits read as a date, 23-01-15, which becomes the folder 202301 and the file
// name 230115.
constexpr uint32_t kNumber = 0x230115;

// The file list, the queue, the updating flag and the clock are all shared by the whole program,
// so they are reset around each test. The manual clock lets busy waits pass without real waiting.
class DlogDownload : public ::testing::Test {
protected:
    void SetUp() override {
        previousClock_ = SetClock(&clock_);
        GetDlogFileList().clear();
        ClearDlogDownloadQueue();
        folder_ = wxString(dir_.path()) + "/Demo/";
    }
    void TearDown() override {
        // Has to happen before the fixture's own clock is destroyed, and it also replaces a clock
        // that a test has put in its place.
        SetClock(previousClock_);
        GetDlogFileList().clear();
        ClearDlogDownloadQueue();
        SetDlogFsUpdating(false);
    }

    // Fills both sides: the list holds the size the tool believes in, the fake holds the bytes it
    // will send. The size is taken before the bytes are moved away. A second call with the same
    // number adds a second list entry, which is why loops clear the list first.
    void AddDeviceFile(uint32_t number, Bytes bytes) {
        auto f = std::make_unique<Cfsname>();
        f->number = number;
        f->size = static_cast<uint32_t>(bytes.size());
        GetDlogFileList().push_back(std::move(f));
        device_.files[number] = std::move(bytes);
    }
    // Builds the path through Cfsname, so the tests follow the same folder and name rules as the
    // list entries.
    std::string LocalPath(uint32_t number = kNumber) const {
        Cfsname f;
        f.number = number;
        return (folder_ + f.GetFolder() + "/" + f.GetName()).ToStdString();
    }
    void WriteLocal(const Bytes& bytes) {
        ASSERT_TRUE(wxFileName::Mkdir(wxFileName(LocalPath()).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
        ASSERT_TRUE(rstest::WriteBytes(LocalPath(), bytes));
    }
    // Plays a press of the start button without a thread: queue, raise the flag, run to the end.
    // The flag must be up beforehand, since clearing it is how a download is stopped, and the
    // engine has to lower it whichever way it ends.
    void Run(std::vector<uint32_t> numbers = {kNumber}) {
        for (uint32_t n : numbers) QueueDlogFile(n);
        SetDlogFsUpdating(true);
        RunDlogFileDownload(device_, folder_, sink_);
        EXPECT_FALSE(IsDlogFsUpdating());
    }
    static bool Exists(const std::string& path) { return wxFileName::FileExists(path); }

    rstest::TempDir dir_;
    CManualClock clock_;
    IClock* previousClock_ = nullptr;
    wxString folder_;
    FakeDevice device_;
    RecordingSink sink_;
};

TEST_F(DlogDownload, WholeCopyInFourBlocks) {
    const Bytes file = Pattern(1000, 1);
    AddDeviceFile(kNumber, file);
    Run();
    // Each block of 250 adds 25 percent of 1000 bytes. The closing event has -1 even after a full
    // copy.
    EXPECT_EQ(sink_.events, (std::vector<Event>{{0, 0}, {3, 25}, {3, 50}, {3, 75}, {3, 100}, {1, -1}}));
    EXPECT_EQ(device_.reads, (std::vector<Read>{{0, 250}, {250, 250}, {500, 250}, {750, 250}}));
    EXPECT_NE(LocalPath().find("/Demo/202301/230115"), std::string::npos);
    EXPECT_EQ(rstest::ReadBytes(LocalPath()), file);
    EXPECT_EQ(DlogDownloadQueueSize(), 0u);
}

// The copy is checked by its first and its last 150 bytes, here 0 to 149 and 450 to 599. Both
// match, so reading goes on at 600, and 60 percent is shown before the first new block arrives.
TEST_F(DlogDownload, MatchingPartialCopyIsResumed) {
    const Bytes file = Pattern(1000, 2);
    AddDeviceFile(kNumber, file);
    WriteLocal(Bytes(file.begin(), file.begin() + 600));
    Run();
    EXPECT_EQ(sink_.events, (std::vector<Event>{{2, 0}, {3, 60}, {3, 85}, {3, 100}, {1, -1}}));
    EXPECT_EQ(device_.reads, (std::vector<Read>{{0, 150}, {450, 150}, {600, 250}, {850, 150}}));
    EXPECT_EQ(rstest::ReadBytes(LocalPath()), file);
    EXPECT_FALSE(Exists(LocalPath() + ".bak"));
}

TEST_F(DlogDownload, PartialCopiesThatCannotBeResumedGoToBak) {
    const Bytes file = Pattern(1000, 3);
    struct Case {
        const char* what;
        Bytes local;
        std::vector<Read> checkReads;
    };
    // Byte 17 lies in the first check read, so the tail is not even asked for. Byte 599 lies in
    // the second one, so both reads take place.
    Bytes headDiffers(file.begin(), file.begin() + 600);
    headDiffers[17] ^= 0x01;
    Bytes tailDiffers(file.begin(), file.begin() + 600);
    tailDiffers[599] ^= 0x80;
    const Case cases[] = {
        {"head differs", headDiffers, {{0, 150}}},
        {"tail differs", tailDiffers, {{0, 150}, {450, 150}}},
        {"399 bytes", Bytes(file.begin(), file.begin() + 399), {}},
        {"longer than the device's", Pattern(1200, 3), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GetDlogFileList().clear();
        device_.reads.clear();
        sink_.events.clear();
        AddDeviceFile(kNumber, file);
        // The case before has left a complete copy and a .bak here. This write replaces the copy,
        // and the run must replace the .bak as well, as the last comparison shows.
        WriteLocal(c.local);
        Run();
        std::vector<Read> expected = c.checkReads;
        for (uint32_t o = 0; o < 1000; o += 250) expected.push_back({o, 250});
        EXPECT_EQ(device_.reads, expected);
        // The checking event comes first even when the size alone rules the copy out and no check
        // read is made. The start event after it marks the copy beginning again from 0.
        EXPECT_EQ(sink_.events.front(), (Event{2, 0}));
        EXPECT_EQ(sink_.events[1], (Event{0, 0}));
        EXPECT_EQ(rstest::ReadBytes(LocalPath()), file);
        EXPECT_EQ(rstest::ReadBytes(LocalPath() + ".bak"), c.local) << "the old copy is kept aside";
    }
}

// 400 bytes is the smallest copy that is checked; the table above has 399 thrown out unread. The
// tail check covers 250 to 399 and the copy goes on at 400, leaving 100 bytes for the last block.
TEST_F(DlogDownload, FourHundredBytesAreChecked) {
    const Bytes file = Pattern(1000, 4);
    AddDeviceFile(kNumber, file);
    WriteLocal(Bytes(file.begin(), file.begin() + 400));
    Run();
    EXPECT_EQ(device_.reads,
              (std::vector<Read>{{0, 150}, {250, 150}, {400, 250}, {650, 250}, {900, 100}}));
    EXPECT_EQ(rstest::ReadBytes(LocalPath()), file);
}

// A local file as long as the device's is accepted without a single read, and this is the one case
// where the closing event carries 100.
TEST_F(DlogDownload, CompleteCopyIsNotRead) {
    const Bytes file = Pattern(700, 5);
    AddDeviceFile(kNumber, file);
    WriteLocal(file);
    Run();
    EXPECT_EQ(sink_.events, (std::vector<Event>{{1, 100}}));
    EXPECT_TRUE(device_.reads.empty());
}

// The first number queued is not in the file list. It leaves the queue without an event, so the
// first number reported is that of the file that follows.
TEST_F(DlogDownload, VanishedNumberIsDropped) {
    AddDeviceFile(kNumber, Pattern(300, 6));
    Run({0x230116, kNumber});
    EXPECT_EQ(sink_.numbers.front(), kNumber);
    EXPECT_EQ(rstest::ReadBytes(LocalPath()), Pattern(300, 6));
    EXPECT_EQ(DlogDownloadQueueSize(), 0u);
}

TEST_F(DlogDownload, BusyBlockIsReadAgainAndWrittenOnce) {
    const Bytes file = Pattern(500, 7);
    AddDeviceFile(kNumber, file);
    device_.busy = 2;
    const int64_t before = clock_.NowMs();
    Run();
    // The same offset is asked three times, twice answered busy, and the block is stored once, as
    // the file comparison proves. The waits run on the manual clock.
    EXPECT_EQ(device_.reads, (std::vector<Read>{{0, 250}, {0, 250}, {0, 250}, {250, 250}}));
    EXPECT_EQ(rstest::ReadBytes(LocalPath()), file);
    EXPECT_GE(clock_.NowMs() - before, 1000) << "two waits of 500 pauses";
    EXPECT_TRUE(sink_.failures.empty());
}

// A read the device leaves unanswered is told at its first silence, once, while the link asks
// again; the row then shows its percentage again as soon as a block comes, changed or not, or the
// file's end when the device never answers.
TEST_F(DlogDownload, AnUnansweredReadIsToldAtItsFirstSilence) {
    const struct {
        const char* name;
        size_t size;
        uint32_t silentAt;
        int silentAttempts;
        std::vector<Event> events;
        bool fails;
    } cases[] = {
        {"answered on the third attempt", 1000, 500, 2, {{0, 0}, {3, 25}, {3, 50}, {4, -1}, {3, 75}, {3, 100}, {1, -1}}, false},
        {"percentage unchanged by the block", 50000, 500, 1, {{0, 0}, {3, 1}, {4, -1}, {3, 1}}, false},
        {"never answered", 1000, 250, 4, {{0, 0}, {3, 25}, {4, -1}, {1, -1}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GetDlogFileList().clear();
        // Without the removal, the file left by the case before would be taken for a complete or
        // partial copy and change the events.
        if (Exists(LocalPath())) wxRemoveFile(LocalPath());
        sink_ = RecordingSink();
        AddDeviceFile(kNumber, Pattern(c.size, 9));
        device_.silentAt = c.silentAt;
        device_.silentAttempts = c.silentAttempts;
        Run();
        // Only the opening events are compared, because the 50000-byte file goes on to post many
        // more. The smaller of the two sizes keeps the range valid if fewer events came than
        // expected.
        const std::vector<Event> head(sink_.events.begin(),
                                      sink_.events.begin() + std::min(sink_.events.size(), c.events.size()));
        EXPECT_EQ(head, c.events);
        // The link may report several silent attempts for one read, up to three in these cases,
        // but the row is told once.
        EXPECT_EQ(std::count(sink_.events.begin(), sink_.events.end(), Event{4, -1}), 1);
        if (c.fails) {
            ASSERT_EQ(sink_.failures.size(), 1u);
            EXPECT_EQ(sink_.failures[0], "Reading at offset 250 failed (code 15).");
        } else {
            EXPECT_TRUE(sink_.failures.empty());
            EXPECT_EQ(rstest::ReadBytes(LocalPath()), Pattern(c.size, 9));
        }
    }
}

// A check read that fails because the link is gone says nothing about the copy, so the copy must
// be neither moved aside nor reported as failed.
TEST_F(DlogDownload, OfflineRunsKeepThePartialCopy) {
    const Bytes file = Pattern(1000, 8);
    AddDeviceFile(kNumber, file);
    const Bytes partial(file.begin(), file.begin() + 600);
    WriteLocal(partial);
    device_.offline = true;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        Run();
        EXPECT_EQ(rstest::ReadBytes(LocalPath()), partial);
        EXPECT_FALSE(Exists(LocalPath() + ".bak"));
        EXPECT_TRUE(sink_.failures.empty());
        // The second run queues the same number again and the size is still 1, so a number already
        // waiting is not added twice.
        EXPECT_EQ(DlogDownloadQueueSize(), 1u);
    }
    EXPECT_EQ(sink_.linkLost, (std::vector<size_t>{1, 1}));
    device_.offline = false;
    device_.reads.clear();
    Run();
    EXPECT_EQ(device_.reads.size(), 4u) << "two checks and two blocks";
    EXPECT_EQ(rstest::ReadBytes(LocalPath()), file);
}

// The local file is created only once a block has arrived, so a link lost on the first read leaves
// nothing behind.
TEST_F(DlogDownload, OfflineRunCreatesNoFile) {
    AddDeviceFile(kNumber, Pattern(1000, 9));
    device_.offline = true;
    Run();
    EXPECT_FALSE(Exists(LocalPath()));
    EXPECT_EQ(sink_.events.back(), (Event{1, -1}));
    EXPECT_TRUE(sink_.failures.empty());
    EXPECT_EQ(sink_.linkLost, (std::vector<size_t>{1}));
}

// The link goes at different points of the first of 13 files: the download stops at once with one
// report, nothing is reported failed, every file stays queued, and the next run copies all 13.
TEST_F(DlogDownload, LostLinkStopsTheQueueAndTheNextRunCopiesEveryFile) {
    const size_t lostAfter[] = {0, 1, 2, 3};
    for (size_t after : lostAfter) {
        SCOPED_TRACE(after);
        GetDlogFileList().clear();
        ClearDlogDownloadQueue();
        wxFileName::Rmdir(folder_, wxPATH_RMDIR_RECURSIVE);
        device_ = FakeDevice();
        sink_ = RecordingSink();
        std::vector<uint32_t> numbers;
        for (uint32_t day = 1; day <= 13; ++day) {
            // Writes the day as two decimal digits in hexadecimal places: day 13 gives 1 in the
            // upper digit and 3 in the lower, so 0x230113.
            const uint32_t number = 0x230100 | (day / 10) << 4 | day % 10;  // 230101 … 230113
            numbers.push_back(number);
            // Sizes run from 1037 to 1481 bytes and differ from file to file. All need more than
            // three blocks, so the link goes within the first file for each value tried.
            AddDeviceFile(number, Pattern(1000 + 37 * day, static_cast<uint8_t>(day)));
        }
        device_.offlineAfter = after;
        Run(numbers);
        // The count includes the file that was under way, not just those still waiting behind it.
        EXPECT_EQ(sink_.linkLost, (std::vector<size_t>{13}));
        EXPECT_TRUE(sink_.failures.empty());
        EXPECT_EQ(DlogDownloadQueueSize(), 13u);
        EXPECT_EQ(device_.reads.size(), after + 1) << "nothing is asked after the link went";

        device_.offlineAfter = static_cast<size_t>(-1);
        // What the first file left behind depends on the cut: nothing after 0 reads, 250 bytes
        // after 1, which is too few to resume, and 500 or 750 after 2 or 3, which are checked and
        // continued. All these paths have to end in the same bytes.
        Run(numbers);
        EXPECT_TRUE(sink_.failures.empty());
        EXPECT_EQ(DlogDownloadQueueSize(), 0u);
        for (uint32_t n : numbers) EXPECT_EQ(rstest::ReadBytes(LocalPath(n)), device_.files[n]) << n;
    }
}

// The third block brings 125 bytes instead of 250. None of them are written, so the local file
// ends on a block boundary at 500 and the next run can check and resume it.
TEST_F(DlogDownload, ShortReplyEndsTheCopyShortOfComplete) {
    const Bytes file = Pattern(1000, 10);
    AddDeviceFile(kNumber, file);
    device_.shortAt = 500;
    Run();
    EXPECT_EQ(rstest::ReadBytes(LocalPath()), Bytes(file.begin(), file.begin() + 500));
    EXPECT_EQ(sink_.events, (std::vector<Event>{{0, 0}, {3, 25}, {3, 50}, {1, -1}}));
    ASSERT_EQ(sink_.failures.size(), 1u);
    EXPECT_NE(sink_.failures[0].find("125 of 250"), wxString::npos);

    device_.shortAt = 0xFFFFFFFF;
    device_.reads.clear();
    Run();
    EXPECT_EQ(device_.reads, (std::vector<Read>{{0, 150}, {350, 150}, {500, 250}, {750, 250}}));
    EXPECT_EQ(rstest::ReadBytes(LocalPath()), file);
}

// Clearing the flag at 50 percent lets the block just written stand and prevents the next read.
// The interrupted file itself leaves the queue; what stays is the one that had not begun.
TEST_F(DlogDownload, StopEndsAfterTheCurrentBlockAndKeepsTheQueue) {
    AddDeviceFile(kNumber, Pattern(1000, 11));
    AddDeviceFile(0x230116, Pattern(1000, 12));
    sink_.onEvent = [](int kind, int percent) {
        if (kind == kDownloadPercent && percent >= 50) SetDlogFsUpdating(false);
    };
    Run({kNumber, 0x230116});
    EXPECT_EQ(rstest::ReadBytes(LocalPath()).size(), 500u);
    uint32_t front = 0;
    ASSERT_TRUE(FrontDlogFile(&front));
    EXPECT_EQ(front, 0x230116u);
    EXPECT_EQ(DlogDownloadQueueSize(), 1u);
}

TEST_F(DlogDownload, StopDuringABusyWait) {
    AddDeviceFile(kNumber, Pattern(300, 13));
    device_.busy = 1000;
    SetDlogFsUpdating(true);
    QueueDlogFile(kNumber);
    // Uses the engine's own sleeping to time the stop: the tenth pause clears the flag. Exactly
    // ten pauses afterwards show that the flag is looked at after each step and not just at the
    // end of the whole wait.
    struct StopClock : CManualClock {
        int pauses = 0;
        void SleepMs(int64_t ms) override {
            CManualClock::SleepMs(ms);
            if (++pauses == 10) SetDlogFsUpdating(false);
        }
    } stopping;
    SetClock(&stopping);
    RunDlogFileDownload(device_, folder_, sink_);
    EXPECT_EQ(stopping.pauses, 10);
    EXPECT_EQ(device_.reads.size(), 1u);
    EXPECT_FALSE(Exists(LocalPath()));
}

// The user takes the link while the device answers busy: the pause ends within one step, the
// busy block is not asked for again, and the queue is kept with the reason reported.
TEST_F(DlogDownload, UsersCloseEndsABusyPauseAtOnce) {
    AddDeviceFile(kNumber, Pattern(600, 3));
    AddDeviceFile(kNumber + 1, Pattern(300, 4));
    device_.busy = 1000;
    // Sets the closing reason from inside the wait, at 3 ms on a clock that advances with each
    // pause. No second thread is needed, so the moment is the same in each run.
    struct CloseClock : CManualClock {
        FakeDevice* device = nullptr;
        void SleepMs(int64_t ms) override {
            CManualClock::SleepMs(ms);
            if (NowMs() == 3) device->closed = kLinkClosedOffline;  // three pauses into the wait
        }
    } closing;
    closing.device = &device_;
    SetClock(&closing);
    Run({kNumber, kNumber + 1});
    // The local clock goes out of scope at the end of this test, so the fixture's clock is put
    // back while both still exist.
    SetClock(&clock_);
    EXPECT_LE(closing.NowMs(), 10) << "the busy pause is 500 ms";
    EXPECT_EQ(device_.reads.size(), 2u) << "the busy block, then the refused read";
    // Both files are counted: the one answered busy and the one not yet begun.
    EXPECT_EQ(sink_.linkLost, (std::vector<size_t>{2}));
    EXPECT_EQ(sink_.closes, (std::vector<LinkCloseReason>{kLinkClosedOffline}));
    EXPECT_TRUE(sink_.failures.empty());
    EXPECT_EQ(DlogDownloadQueueSize(), 2u);
    EXPECT_FALSE(Exists(LocalPath()));
}

// The log line of a stopped download says why, in the tool's languages.
TEST(DlogLinkLostText, SaysWhyTheDownloadStopped) {
    const struct {
        LinkCloseReason why;
        const char* english;
        const char* chinese;
    } cases[] = {
        {kLinkNotClosed,
         "The link to the device was lost: the download stopped. 2 files were not copied; they stay queued and the "
         "next Start Upata copies them.",
         "与设备的连接已断开：下载已停止。2 个文件未复制；它们仍在队列中，下次“开始更新”时复制。"},
        {kLinkClosedOffline,
         "Off line: the data-log download stopped. 2 files stay queued and the next Start Upata copies them.",
         "脱机：数据记录下载已停止。2 个文件仍在队列中，下次“开始更新”时复制。"},
        {kLinkClosedReset,
         "PowerOn Reset: the data-log download stopped. 2 files stay queued and the next Start Upata copies them.",
         "上电复位：数据记录下载已停止。2 个文件仍在队列中，下次“开始更新”时复制。"},
    };
    for (const auto& c : cases) EXPECT_EQ(DlogLinkLostText(2, c.why), wxString::FromUTF8(c.english));
    // The catalog is loaded after the English loop and stays in force until the end of the test,
    // so the order of the two loops matters.
    rstest::ScopedChineseCatalog zh;
    ASSERT_TRUE(zh.Loaded());
    for (const auto& c : cases) EXPECT_EQ(DlogLinkLostText(2, c.why), wxString::FromUTF8(c.chinese));
}

// With nothing to read, the file must still be created, or the listing would have an entry with no
// local counterpart.
TEST_F(DlogDownload, EmptyDeviceFileGivesEmptyLocalFile) {
    AddDeviceFile(kNumber, Bytes());
    Run();
    EXPECT_TRUE(Exists(LocalPath()));
    EXPECT_TRUE(rstest::ReadBytes(LocalPath()).empty());
}

// The folder cannot be made, and this is noticed before the device is asked for anything. The file
// is reported failed and gets only its closing event.
TEST_F(DlogDownload, UnwritableFolderIsReported) {
    AddDeviceFile(kNumber, Pattern(100, 14));
    ASSERT_TRUE(rstest::WriteBytes(dir_.path() + "/Demo", Bytes{1}));  // a file where the folder goes
    Run();
    EXPECT_TRUE(device_.reads.empty());
    EXPECT_EQ(sink_.failures.size(), 1u);
    EXPECT_EQ(sink_.events, (std::vector<Event>{{1, -1}}));
}

TEST(DlogFolders, DeviceFolderNameFromTheHostName) {
    // Names that could leave the save folder or are no plain folder name fall back to Demo:
    // separators, a colon, dots alone, a leading space and a control character. A dot inside a
    // name is kept. The last case fills all 40 bytes with no ending zero and comes back cut.
    const struct {
        std::string field;
        const char* name;
    } cases[] = {{"plc-7", "plc-7"},      {"../x", "Demo"},        {"", "Demo"},           {"a/b", "Demo"},
                 {"..", "Demo"},          {".", "Demo"},           {"a\\b", "Demo"},       {" rtu", "Demo"},
                 {"rtu\x01", "Demo"},     {"c:x", "Demo"},         {"host.example", "host.example"},
                 {std::string(40, 'h'), "hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        // The field has a fixed width and is padded with zeros, so the name's end has to be found
        // from the zeros or from the field size.
        std::vector<uint8_t> field(40, 0);
        std::copy(c.field.begin(), c.field.end(), field.begin());
        EXPECT_EQ(DeviceFolderNameFromHost(field.data(), field.size()), c.name);
    }
}

// The name is used only when the communication section is enabled and its host name length is not
// 0. Each condition is switched off alone, while the same name stays in the image.
TEST(DlogFolders, HostNameOnlyWithACommunicationSection) {
    ConfigImage image;
    std::memcpy(image.At(kDlogHostNameOffset), "rtu1", 4);
    MachineInfo m;
    m.COMM_EN = 1;
    m.lenHostname = 32;
    EXPECT_EQ(GetDeviceFolderName(image, m), "rtu1");
    m.COMM_EN = 0;
    EXPECT_EQ(GetDeviceFolderName(image, m), "Demo");
    m.COMM_EN = 1;
    m.lenHostname = 0;
    EXPECT_EQ(GetDeviceFolderName(image, m), "Demo");
}

// A save name set by the user takes the place of the device's folder name. With neither a name nor
// a host in the cleared image, Demo is used. The tool settings are global, hence the copy taken
// first and put back last.
TEST(DlogFolders, SaveFolderWithoutNameOrHost) {
    rstest::TempDir dir;
    ToolConfig saved = GetToolConfig();
    GetToolConfig().DlogSaveDir = wxString(dir.path()) + "/";
    GetToolConfig().DlogSaveName.clear();
    GetConfigImage().Clear();
    EXPECT_EQ(GetDlogSaveFolder(), wxString(dir.path()) + "/Demo/");
    GetToolConfig().DlogSaveName = "line2";
    EXPECT_EQ(GetDlogSaveFolder(), wxString(dir.path()) + "/line2/");
    GetToolConfig() = saved;
}

// Covers the limits of the packed form: a number using all 24 bits, and a percentage of -1, which
// must come back negative.
TEST(DlogProgressPacking, NumberAndPercentRoundTrip) {
    const struct {
        uint32_t number;
        int percent;
    } cases[] = {{0x230115, 0}, {0x991231, 100}, {0xFFFFFF, 55}, {1, -1}};
    for (const auto& c : cases) {
        uint32_t number = 0;
        int percent = 0;
        UnpackDlogProgress(PackDlogProgress(c.number, c.percent), &number, &percent);
        EXPECT_EQ(number, c.number);
        EXPECT_EQ(percent, c.percent);
    }
}

// The flag alone causes the refusal, as no download thread runs here. List and queue must both
// stay as they were, because a running download works from them.
TEST(DlogRefresh, RefusedWhileADownloadRuns) {
    GetDlogFileList().clear();
    auto f = std::make_unique<Cfsname>();
    f->number = 5;
    GetDlogFileList().push_back(std::move(f));
    QueueDlogFile(5);
    SetDlogFsUpdating(true);
    EXPECT_FALSE(RefreshDlogFileList());
    EXPECT_EQ(GetDlogFileList().size(), 1u);
    EXPECT_EQ(DlogDownloadQueueSize(), 1u);
    SetDlogFsUpdating(false);
    ClearDlogDownloadQueue();
    GetDlogFileList().clear();
}

// Against the simulated RTU over loopback.
class DlogDownloadRtu : public cfgtest::RtuTest {
protected:
    void SetUp() override {
        RtuTest::SetUp();
        UseTcp();
        ClearDlogDownloadQueue();
        folder_ = wxString(dir_.path()) + "/rtu/";
    }
    void TearDown() override {
        SetDlogFsUpdating(false);
        ClearDlogDownloadQueue();
        GetDlogFileList().clear();
        RtuTest::TearDown();
    }
    std::string Local(const Cfsname& f) const { return (folder_ + f.GetFolder() + "/" + f.GetName()).ToStdString(); }
    // The lambda returns a copy of the file, so the comparison does not touch the simulator's
    // state after With has returned.
    Bytes DeviceBytes(uint32_t number) {
        return rtu.With([number](SimRtuState& s) { return s.files[number]; });
    }

    rstest::TempDir dir_;
    wxString folder_;
    DeviceDlogFileSource device_;
    RecordingSink sink_;
};

TEST_F(DlogDownloadRtu, ListsAndDownloadsEveryFile) {
    rtu.AddFiles(0x240101, 3, 1, 700);
    rtu.AddFiles(0x240201, 1, 1, 1);
    ASSERT_TRUE(RefreshDlogFileList());
    ASSERT_EQ(GetDlogFileList().size(), 4u);
    for (const auto& f : GetDlogFileList()) QueueDlogFile(f->number);
    SetDlogFsUpdating(true);
    RunDlogFileDownload(device_, folder_, sink_);
    EXPECT_TRUE(sink_.failures.empty());
    for (const auto& f : GetDlogFileList()) {
        SCOPED_TRACE(f->GetName().ToStdString());
        EXPECT_EQ(rstest::ReadBytes(Local(*f)), DeviceBytes(f->number));
    }
}

TEST_F(DlogDownloadRtu, StopInTheMiddleThenResume) {
    rtu.AddFiles(0x240301, 1, 1, 2000);
    ASSERT_TRUE(RefreshDlogFileList());
    // The reference points into the global list and stays valid because the list is not refreshed
    // again in this test.
    const Cfsname& f = *GetDlogFileList()[0];
    sink_.onEvent = [](int kind, int percent) {
        if (kind == kDownloadPercent && percent >= 50) SetDlogFsUpdating(false);
    };
    QueueDlogFile(f.number);
    SetDlogFsUpdating(true);
    RunDlogFileDownload(device_, folder_, sink_);
    EXPECT_EQ(rstest::ReadBytes(Local(f)).size(), 1000u);

    sink_.onEvent = nullptr;
    sink_.events.clear();
    // Clears the request log so that the count at the end covers the resumed run alone.
    sim.ClearLog();
    ClearDlogDownloadQueue();
    QueueDlogFile(f.number);
    SetDlogFsUpdating(true);
    RunDlogFileDownload(device_, folder_, sink_);
    EXPECT_EQ(rstest::ReadBytes(Local(f)), DeviceBytes(f.number));
    EXPECT_EQ(sink_.events.front(), (Event{2, 0}));
    EXPECT_EQ(sink_.events[1], (Event{3, 50}));
    // Two check reads and four blocks for the missing half.
    EXPECT_EQ(Received(71).size(), 6u);
}

// The simulated RTU closes the connection while the first of 13 files is copied: the download
// stops at once, the link is down, the files stay queued; the next run reconnects and copies all 13
// byte for byte.
TEST_F(DlogDownloadRtu, DroppedConnectionStopsTheQueueAndTheNextRunCopiesEveryFile) {
    rtu.AddFiles(0x240501, 13, 1, 1700);
    ASSERT_TRUE(RefreshDlogFileList());
    ASSERT_EQ(GetDlogFileList().size(), 13u);
    SimFault drop;
    drop.kind = SimFaultKind::DropConnection;
    drop.function = 71;
    drop.after = 3;  // three blocks of the first file go through
    // Injected after the directory has been read, which uses function 71 too; otherwise that read
    // would count towards the three that go through.
    sim.InjectFault(drop);
    for (const auto& f : GetDlogFileList()) QueueDlogFile(f->number);
    SetDlogFsUpdating(true);
    RunDlogFileDownload(device_, folder_, sink_);
    EXPECT_FALSE(IsDlogFsUpdating());
    EXPECT_FALSE(link.IsLinked());
    EXPECT_EQ(sink_.linkLost, (std::vector<size_t>{13}));
    EXPECT_TRUE(sink_.failures.empty());
    EXPECT_EQ(DlogDownloadQueueSize(), 13u);
    EXPECT_EQ(Received(71).size(), 1u + 4u) << "the directory, three blocks and the one that dropped";

    // Nothing is queued again here: the second run works from what the first one left in the
    // queue.
    sink_ = RecordingSink();
    SetDlogFsUpdating(true);
    RunDlogFileDownload(device_, folder_, sink_);
    EXPECT_TRUE(sink_.failures.empty());
    EXPECT_TRUE(sink_.linkLost.empty());
    EXPECT_EQ(DlogDownloadQueueSize(), 0u);
    for (const auto& f : GetDlogFileList()) {
        SCOPED_TRACE(f->GetName().ToStdString());
        EXPECT_EQ(rstest::ReadBytes(Local(*f)), DeviceBytes(f->number));
    }
    // The link told the window it went down, and came back.
    const std::vector<std::pair<int, int>> events = host.events;
    EXPECT_NE(std::find(events.begin(), events.end(), std::make_pair(6137, 1)), events.end());
    EXPECT_EQ(events.back(), std::make_pair(6137, 0));
}

// The list was read when the file had 900 bytes and the device then cuts it to 600. Two blocks
// arrive whole, the third brings 100 of 250 and is not written, so 500 bytes remain and the file
// is reported failed.
TEST_F(DlogDownloadRtu, FileShrunkOnTheDeviceIsNeverComplete) {
    rtu.AddFiles(0x240401, 1, 1, 900);
    ASSERT_TRUE(RefreshDlogFileList());
    const Cfsname& f = *GetDlogFileList()[0];
    // The comma gives the lambda a value to return, as resize has none.
    rtu.With([&](SimRtuState& s) { return s.files[f.number].resize(600), 0; });
    QueueDlogFile(f.number);
    SetDlogFsUpdating(true);
    RunDlogFileDownload(device_, folder_, sink_);
    EXPECT_EQ(rstest::ReadBytes(Local(f)).size(), 500u);
    EXPECT_EQ(sink_.failures.size(), 1u);
}

// ---- Off line and PowerOn Reset during a download on its thread --------------------------------

struct DlogCutRow {
    const char* name;
    bool busy;   // the device answers busy (between two reads), else each read is slow (in flight)
    bool reset;  // PowerOn Reset, else Off line
};
// GoogleTest uses this to print the parameter by its name.
void PrintTo(const DlogCutRow& row, std::ostream* out) { *out << row.name; }

// Runs the download on its real thread while the test's thread plays the user and the window. The
// simulator's fault decides where in the copy the command arrives.
class DlogCut : public DlogDownloadRtu, public ::testing::WithParamInterface<DlogCutRow> {
protected:
    // The thread goes first, because its loop uses the fixture's folder and sink. The controller
    // follows while the link and the view it refers to still exist.
    void TearDown() override {
        StopFsDownloadThread();
        controller.reset();
        DlogDownloadRtu::TearDown();
    }
    // There is no event loop in the test, so link changes wait in host.events until they are
    // handed to the controller here. The list is emptied afterwards so that a change is not
    // delivered twice.
    void DeliverLinkEvents() {
        for (const auto& e : host.events)
            if (e.first == kCmdLinkStateConfig) controller->OnDeviceLinked(e.second);
        host.events.clear();
    }
    // Start Upata for every listed file, on the download thread.
    void StartAll() {
        // The sink is replaced before the thread starts, since from then on the thread writes to
        // it.
        sink_ = RecordingSink();
        for (const auto& f : GetDlogFileList()) QueueDlogFile(f->number);
        SetDlogFsUpdating(true);
        SetDlogDownloadLoop([this] {
            DeviceDlogFileSource device;
            RunDlogFileDownload(device, folder_, sink_);
        });
        // A failed assertion leaves only this helper, which is why the callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(StartFsDownloadThread());
    }

    cfgtest::RecordingView view;
    // Declared after the view, which is therefore created before it and destroyed after it.
    std::unique_ptr<ConfigToolController> controller =
        std::make_unique<ConfigToolController>(view, &link, "wxMSW Tavik52 Config Tools");
};

// The user's command ends the download between two reads or with a read in flight: no file request
// reaches the device after it, the link stays closed and the status off line, every file stays
// queued with the reason reported; the next Start Upata copies every file.
TEST_P(DlogCut, EndsTheDownloadAndKeepsTheQueue) {
    const DlogCutRow& row = GetParam();
    SetLinkOnline(false);
    controller->Online();
    DeliverLinkEvents();
    ASSERT_TRUE(IsLinkOnline());
    rtu.AddFiles(0x240601, 3, 1, 2000);
    ASSERT_TRUE(RefreshDlogFileList());
    ASSERT_EQ(GetDlogFileList().size(), 3u);
    SimFault fault;
    fault.function = 71;
    fault.count = -1;
    fault.after = 2;  // two blocks of the first file go through
    // A busy answer puts the engine into its pause between two reads. A delay of 300 ms keeps a
    // request open on the wire instead, so the command meets a read in flight.
    if (row.busy) {
        fault.kind = SimFaultKind::Exception;
        fault.value = 6;
    } else {
        fault.kind = SimFaultKind::Delay;
        fault.delayMs = 300;
    }
    sim.InjectFault(fault);
    box.prompt.answers = {rstest::FakePrompt::kYes};
    sim.ClearLog();
    ASSERT_NO_FATAL_FAILURE(StartAll());
    // The log was cleared after the directory read, so four requests are the two blocks that went
    // through and two that met the fault.
    ASSERT_TRUE(rstest::WaitUntil([this] { return sim.CountRequests(71) >= 4; }, "the download meets the fault"));

    // Marks the place in the request log just before the command. One read can still slip in
    // between this line and the command taking effect, which is why a single file request is
    // accepted below, and only as the first entry.
    uint64_t mark = sim.CountRequests();
    if (row.reset) {
        controller->PowerOnReset();
        DeliverLinkEvents();
        // The reset does not go off line directly but posts a command to the window, so the test
        // carries that command out itself.
        for (const auto& p : view.posted)
            if (p.first == kToolOffline) controller->Offline();
        view.posted.clear();
    } else {
        controller->Offline();
    }
    EXPECT_FALSE(IsFsDownloadRunning()) << "the command waits for the download to end";
    ASSERT_TRUE(rstest::WaitUntil([] { return !IsFsDownloadRunning(); }, "the download ends"));
    const std::vector<SimRequest> after = sim.RequestsSince(&mark);
    DeliverLinkEvents();
    size_t reads = 0;
    for (size_t i = 0; i < after.size(); ++i) {
        if (after[i].pdu[0] == 71) {
            ++reads;
            EXPECT_EQ(i, 0u) << "a file request after the command";
        } else if (!row.reset) {
            ADD_FAILURE() << "a request after Off line: function " << int(after[i].pdu[0]);
        }
    }
    EXPECT_LE(reads, 1u);
    EXPECT_FALSE(IsLinkOnline());
    EXPECT_FALSE(link.IsLinked());
    EXPECT_EQ(view.statusState, "offline");
    const LinkCloseReason why = row.reset ? kLinkClosedReset : kLinkClosedOffline;
    EXPECT_EQ(sink_.closes, (std::vector<LinkCloseReason>{why}));
    EXPECT_EQ(sink_.linkLost, (std::vector<size_t>{3}));
    EXPECT_TRUE(sink_.failures.empty());
    EXPECT_EQ(DlogDownloadQueueSize(), 3u);

    // The next Start Upata, on line again, copies every file whole.
    sim.ClearFaults();
    // StartAll queues the whole list itself, so this run starts from an empty queue and not from
    // the one kept above.
    ClearDlogDownloadQueue();
    controller->Online();
    DeliverLinkEvents();
    ASSERT_NO_FATAL_FAILURE(StartAll());
    ASSERT_TRUE(rstest::WaitUntil([] { return !IsFsDownloadRunning(); }, "the next download ends"));
    EXPECT_TRUE(sink_.failures.empty());
    EXPECT_TRUE(sink_.linkLost.empty());
    // The first file resumes from its partial copy or starts over, and the other two are copied
    // whole; all three must equal the device's bytes.
    for (const auto& f : GetDlogFileList()) {
        SCOPED_TRACE(f->GetName().ToStdString());
        EXPECT_EQ(rstest::ReadBytes(Local(*f)), DeviceBytes(f->number));
    }
}

// The last argument turns each row's name into the test's suffix, so the names must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cuts, DlogCut,
                         ::testing::Values(DlogCutRow{"OfflineBetweenTwoReads", true, false},
                                           DlogCutRow{"OfflineWithAReadInFlight", false, false},
                                           DlogCutRow{"ResetBetweenTwoReads", true, true}),
                         [](const ::testing::TestParamInfo<DlogCutRow>& info) { return std::string(info.param.name); });

}  // namespace
