// The window's thread and the link: threads take the link in turn, and the thread that installed
// the pump keeps handling its events while it waits for the link's lock or for its own request's
// answer, on every transport; after the user's own cut the waiting command opens nothing again.
#include "link/link_wait.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/stall_watch.h"
#include "support/wait_until.h"
#include "tests/link/link_test_host.h"

namespace {

using rstest::SteadyNowMs;

// The test's thread as a window: a pump that notes when it ran and what it saw, installed for the
// test's life.
class WindowPump {
public:
    WindowPump() {
        SetLinkWaitPump([this] {
            times.push_back(SteadyNowMs());
            sawWaiting = sawWaiting || IsWindowWaitingForLink();
            if (onPump) onPump();
        });
    }
    ~WindowPump() { SetLinkWaitPump({}); }
    // The longest time the thread went without handling its events between from and to.
    int64_t LongestGap(int64_t from, int64_t to) const { return rstest::LongestGap(times, from, to); }

    std::vector<int64_t> times;
    bool sawWaiting = false;
    std::function<void()> onPump;
};

// Far shorter than the waits below, and than a frame the window manager pings within; as much
// longer as this build needs, and the waits with it, so that a wait that handles no events still
// leaves a gap longer than the bound.
constexpr int64_t kLongestGapMs = rstest::Scaled(std::chrono::milliseconds(200)).count();
constexpr int kReplyDelayMs = static_cast<int>(2 * kLongestGapMs);
// Longer than the reply's delay, within what the link takes.
constexpr int kWaitsReplyTimeoutMs = std::min(5 * kReplyDelayMs, CModBusBase::kMaxResponseTimeout);

class WindowWaits : public ::testing::TestWithParam<SimTransport> {
protected:
    void SetUp() override {
        ASSERT_TRUE(t.started);
        t.link.linkSettings.responseTimeout = kWaitsReplyTimeoutMs;
        ASSERT_TRUE(t.link.Connect());
    }
    void TearDown() override { AllowWindowConnects(); }
    void DelayNextReply(int function) {
        SimFault slow;
        slow.kind = SimFaultKind::Delay;
        slow.function = function;
        slow.delayMs = kReplyDelayMs;
        t.sim.sim.InjectFault(slow);
    }
    bool SendStatus() {
        CLinkLock lock(t.link);
        ModbusRequest r;
        return t.link.BuildDeviceRequest(r, kReqRunStatus) && t.link.SendRequest(r, 0);
    }

    CLinkOnSim t{GetParam()};
};

TEST_P(WindowWaits, WhileItsOwnRequestIsAnswered) {
    WindowPump window;
    DelayNextReply(69);
    const int64_t start = SteadyNowMs();
    EXPECT_TRUE(SendStatus());
    const int64_t end = SteadyNowMs();
    EXPECT_GE(end - start, kReplyDelayMs - 50) << "the reply was not held back";
    EXPECT_LE(window.LongestGap(start, end), kLongestGapMs);
    EXPECT_TRUE(window.sawWaiting);
    EXPECT_FALSE(IsWindowWaitingForLink());
}

TEST_P(WindowWaits, WhileAnotherThreadHoldsTheLink) {
    WindowPump window;
    std::mutex mutex;
    std::condition_variable cv;
    bool holding = false;
    std::thread other([&] {
        CLinkLock lock(t.link);
        {
            std::lock_guard<std::mutex> guard(mutex);
            holding = true;
        }
        cv.notify_all();
        std::this_thread::sleep_for(std::chrono::milliseconds(kReplyDelayMs));
    });
    {
        std::unique_lock<std::mutex> guard(mutex);
        ASSERT_TRUE(cv.wait_for(guard, std::chrono::seconds(5), [&] { return holding; }));
    }
    const int64_t start = SteadyNowMs();
    const bool sent = SendStatus();
    const int64_t end = SteadyNowMs();
    other.join();
    EXPECT_TRUE(sent);
    EXPECT_GE(end - start, kReplyDelayMs / 2) << "the link was not held";
    EXPECT_LE(window.LongestGap(start, end), kLongestGapMs);
    EXPECT_TRUE(window.sawWaiting);
}

// A silent device's request ends as it does on any other thread: with the time-out, which tells
// the window that the device no longer answers.
TEST_P(WindowWaits, ASilentDeviceTimesOutAsOnAnyOtherThread) {
    t.link.linkSettings.responseTimeout = 300;
    t.link.SetResponseTimeout(300);
    SimFault silent;
    silent.kind = SimFaultKind::Silence;
    t.sim.sim.InjectFault(silent);
    WindowPump window;
    CLinkLock lock(t.link);
    ModbusRequest r;
    ASSERT_TRUE(t.link.BuildDeviceRequest(r, kReqRunStatus));
    EXPECT_FALSE(t.link.SendRequest(r, 0));
    EXPECT_EQ(r.result, kLinkTimeout);
    EXPECT_FALSE(window.times.empty());
}

// The user's Off line from the pump ends the request under way at once, and the command that
// waited opens no link again until the window allows it.
TEST_P(WindowWaits, TheUsersCutEndsTheWaitAndTheCommandOpensNothingAgain) {
    WindowPump window;
    window.onPump = [this, &window] {
        window.onPump = nullptr;
        RefuseWindowConnects();
        t.link.Stop();
    };
    DelayNextReply(69);
    const int64_t start = SteadyNowMs();
    EXPECT_FALSE(SendStatus());
    EXPECT_LT(SteadyNowMs() - start, kReplyDelayMs) << "the wait was not cut short";
    const size_t requests = t.sim.sim.CountRequests();
    EXPECT_FALSE(t.link.Connect());
    EXPECT_FALSE(t.link.IsLinked());
    EXPECT_EQ(t.sim.sim.CountRequests(), requests) << "the refused connect reached the device";
    AllowWindowConnects();
    EXPECT_TRUE(t.link.Connect());
}

// The user's cut of the window's own wait alone (a box's Cancel, a close) ends what the command
// would send next, retries included, and leaves the link to the other threads: the request on the
// wire ends at its answer.
TEST_P(WindowWaits, TheWindowsOwnCutEndsItsCommandAndLeavesTheLink) {
    WindowPump window;
    window.onPump = [&window] {
        window.onPump = nullptr;
        RefuseWindowConnects();
    };
    DelayNextReply(69);
    EXPECT_TRUE(SendStatus()) << "the request on the wire was not answered";
    const size_t requests = t.sim.sim.CountRequests();
    EXPECT_FALSE(SendStatus()) << "the command that was cut sent again";
    EXPECT_EQ(t.sim.sim.CountRequests(), requests) << "a refused request reached the device";
    EXPECT_TRUE(t.link.IsLinked()) << "the cut took the link down";
    bool otherSent = false;
    std::thread other([&] { otherSent = SendStatus(); });
    other.join();
    EXPECT_TRUE(otherSent) << "another thread's request was refused";
    AllowWindowConnects();
    EXPECT_TRUE(SendStatus());

    // A silent device: the attempt under way times out, and is not tried again.
    t.link.linkSettings.responseTimeout = 300;
    t.link.SetResponseTimeout(300);
    SimFault silent;
    silent.kind = SimFaultKind::Silence;
    t.sim.sim.InjectFault(silent);
    window.onPump = [&window] {
        window.onPump = nullptr;
        RefuseWindowConnects();
    };
    const size_t before = t.sim.sim.CountRequests();
    {
        CLinkLock lock(t.link);
        ModbusRequest r;
        ASSERT_TRUE(t.link.BuildDeviceRequest(r, kReqRunStatus));
        EXPECT_FALSE(t.link.SendRequest(r, 3));
    }
    EXPECT_EQ(t.sim.sim.CountRequests(), before + 1) << "the cut request was tried again";
    EXPECT_TRUE(t.link.IsLinked());
}

// Waiting for its turn while another thread holds the link, the window gives its place up at the
// cut, sends nothing, and the holder keeps the link: the window's command returns while the holder
// still has it. The holder lets go on its own a short while after the cut, so that a window that
// waited for it all the same fails here at once, not at a deadline.
TEST_P(WindowWaits, TheCutWindowGivesUpItsTurnForTheLink) {
    std::mutex mutex;
    std::condition_variable cv;
    bool holding = false;
    bool release = false;
    bool cutMade = false;
    bool letGo = false;
    const auto holdAfterCut = rstest::Scaled(std::chrono::milliseconds(2000));
    std::thread other([&] {
        CLinkLock lock(t.link);
        std::unique_lock<std::mutex> guard(mutex);
        holding = true;
        cv.notify_all();
        // Let go at the test's word; else a while after the cut, or at a deadline should the
        // test have failed first.
        if (!cv.wait_for(guard, rstest::kWaitDeadline, [&] { return release || cutMade; })) {
            letGo = true;
            return;
        }
        cv.wait_for(guard, holdAfterCut, [&] { return release; });
        letGo = true;
    });
    {
        std::unique_lock<std::mutex> guard(mutex);
        ASSERT_TRUE(cv.wait_for(guard, std::chrono::seconds(5), [&] { return holding; }));
    }
    WindowPump window;
    window.onPump = [&] {
        if (WindowConnectsRefused()) return;
        RefuseWindowConnects();
        {
            std::lock_guard<std::mutex> guard(mutex);
            cutMade = true;
        }
        cv.notify_all();
    };
    const size_t requests = t.sim.sim.CountRequests();
    const int64_t start = SteadyNowMs();
    const bool sent = SendStatus();
    const int64_t took = SteadyNowMs() - start;
    bool holderHadLetGo = false;
    {
        std::lock_guard<std::mutex> guard(mutex);
        holderHadLetGo = letGo;
        release = true;
    }
    cv.notify_all();
    other.join();
    EXPECT_FALSE(sent);
    EXPECT_FALSE(holderHadLetGo) << "the window waited for the holder after its cut (" << took << " ms)";
    EXPECT_EQ(t.sim.sim.CountRequests(), requests) << "the window sent after its cut";
    EXPECT_TRUE(t.link.IsLinked());
}

// A turn given up is one rule of the link, whatever the command does next: the window cut while it
// waited for its turn, or a thread whose own refusal is up, holds no lock, and the link refuses its
// connect (though the link is open) and its requests; nothing reaches the device. Once the
// refusal is lowered the same thread connects and sends as ever.
TEST_P(WindowWaits, ATurnGivenUpConnectsAndSendsNothingOnAnOpenLink) {
    std::mutex mutex;
    std::condition_variable cv;
    bool holding = false;
    bool release = false;
    std::thread other([&] {
        CLinkLock lock(t.link);
        std::unique_lock<std::mutex> guard(mutex);
        holding = true;
        cv.notify_all();
        cv.wait_for(guard, rstest::kWaitDeadline, [&] { return release; });
    });
    {
        std::unique_lock<std::mutex> guard(mutex);
        ASSERT_TRUE(cv.wait_for(guard, std::chrono::seconds(5), [&] { return holding; }));
    }
    const size_t requests = t.sim.sim.CountRequests();
    bool owned = true, connected = true, sent = true;
    {
        WindowPump window;
        window.onPump = [&window] {
            window.onPump = nullptr;
            RefuseWindowConnects();
        };
        CLinkLock lock(t.link);
        owned = lock.Owns();
        // The command goes on as if it had its turn.
        connected = t.link.Connect();
        ModbusRequest r;
        sent = t.link.BuildDeviceRequest(r, kReqRunStatus) && t.link.SendRequest(r, 0);
    }
    {
        std::lock_guard<std::mutex> guard(mutex);
        release = true;
    }
    cv.notify_all();
    other.join();
    AllowWindowConnects();
    EXPECT_FALSE(owned);
    EXPECT_FALSE(connected) << "the link answered connected to a command whose turn was given up";
    EXPECT_FALSE(sent);
    EXPECT_EQ(t.sim.sim.CountRequests(), requests) << "the window sent after its cut";
    EXPECT_TRUE(t.link.IsLinked()) << "the cut took the link down";

    // A thread's own refusal (a stopped worker's), on a thread that is not the window's.
    std::atomic<bool> refused{true};
    bool workerOwned = true, workerConnected = true, workerSent = true, sentAfter = false;
    std::thread worker([&] {
        const std::function<bool()> refusal = [&refused] { return refused.load(); };
        CLinkRefusalScope scope(refusal);
        {
            CLinkLock lock(t.link);
            workerOwned = lock.Owns();
            workerConnected = t.link.Connect();
            ModbusRequest r;
            workerSent = t.link.BuildDeviceRequest(r, kReqRunStatus) && t.link.SendRequest(r, 0);
        }
        refused.store(false);
        sentAfter = t.link.Connect() && SendStatus();
    });
    worker.join();
    EXPECT_FALSE(workerOwned);
    EXPECT_FALSE(workerConnected);
    EXPECT_FALSE(workerSent);
    EXPECT_EQ(t.sim.sim.CountRequests(), requests + 1) << "the refused thread reached the device";
    EXPECT_TRUE(sentAfter) << "the thread was refused after its refusal was lowered";
}

// A loopback listener that never accepts, its one-place queue taken: a connect to it waits for an
// answer that does not come, as one to a host that drops it does.
class UnansweredListener {
public:
    UnansweredListener() {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof a;
        if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(listener_, 0) != 0 ||
            getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &length) != 0)
            return;
        port_ = ntohs(a.sin_port);
        filler_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ready_ = filler_ >= 0 && connect(filler_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    ~UnansweredListener() {
        if (filler_ >= 0) close(filler_);
        if (listener_ >= 0) close(listener_);
    }
    bool Ready() const { return ready_; }
    int Port() const { return port_; }

private:
    int listener_ = -1, filler_ = -1, port_ = 0;
    bool ready_ = false;
};

class WindowConnects : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(peer.Ready());
        link.linkSettings.linkKind = kLinkTcp;
        link.linkSettings.ipAddress = "127.0.0.1";
        link.linkSettings.tcpPort = static_cast<uint16_t>(peer.Port());
        link.linkSettings.connectTimeout = kConnectMs;
        link.linkSettings.address = 1;
    }
    void TearDown() override { AllowWindowConnects(); }
    static constexpr int kConnectMs = static_cast<int>(6 * kLongestGapMs);
    UnansweredListener peer;
    CRS232 link;
};

TEST_F(WindowConnects, TheWindowHandlesItsEventsWhileAConnectIsWaitedFor) {
    WindowPump window;
    const int64_t start = SteadyNowMs();
    EXPECT_FALSE(link.Connect());
    const int64_t end = SteadyNowMs();
    EXPECT_GE(end - start, kConnectMs - 100) << "the connect was not waited for";
    EXPECT_LE(window.LongestGap(start, end), kLongestGapMs);
    EXPECT_TRUE(window.sawWaiting);
}

TEST_F(WindowConnects, TheUsersOffLineEndsTheConnectsWait) {
    WindowPump window;
    window.onPump = [&window] {
        window.onPump = nullptr;
        RefuseWindowConnects();
    };
    const int64_t start = SteadyNowMs();
    EXPECT_FALSE(link.Connect());
    EXPECT_LT(SteadyNowMs() - start, kConnectMs / 2) << "the connect was waited out";
    EXPECT_FALSE(link.IsLinked());
}

INSTANTIATE_TEST_SUITE_P(Transports, WindowWaits, ::testing::Values(SimTransport::Tcp, SimTransport::Rtu),
                         [](const auto& info) { return std::string(TransportName(info.param)); });

// A thread that lets the link go while another waits for it, and wants it again at once (a
// download between two blocks), gets it only after the waiting one had it.
TEST(LinkMutexTurns, AThreadLettingGoWhileAnotherWaitsTakesItAgainOnlyAfterThatOne) {
    for (const bool withSteps : {false, true}) {
        CLinkMutex mutex;
        std::mutex orderMutex;
        std::vector<char> order;
        auto note = [&](char who) {
            std::lock_guard<std::mutex> guard(orderMutex);
            order.push_back(who);
        };
        mutex.lock();
        std::thread waiter([&] {
            if (withSteps)
                mutex.LockWith(1, [] {});
            else
                mutex.lock();
            note('W');
            mutex.unlock();
        });
        ASSERT_TRUE(rstest::WaitUntil([&] { return mutex.Waiters() == 1; }, "the other thread waits"));
        mutex.unlock();
        mutex.lock();
        note('S');
        mutex.unlock();
        waiter.join();
        ASSERT_EQ(order.size(), 2u);
        EXPECT_EQ(order[0], 'W') << (withSteps ? "LockWith" : "lock") << ": the sender took it again first";
        EXPECT_EQ(mutex.Takes(), 3u);
    }
}

// Three threads: the ones waiting are served in the order they came, and the sender that let the
// link go comes after both, however they wake.
TEST(LinkMutexTurns, WaitersAreServedInTheOrderTheyCame) {
    CLinkMutex mutex;
    std::mutex orderMutex;
    std::string order;
    auto waiter = [&](char who) {
        return std::thread([&, who] {
            mutex.LockWith(1, [] {});
            {
                std::lock_guard<std::mutex> guard(orderMutex);
                order += who;
            }
            mutex.unlock();
        });
    };
    mutex.lock();
    std::thread window = waiter('W');
    ASSERT_TRUE(rstest::WaitUntil([&] { return mutex.Waiters() == 1; }, "the window waits"));
    std::thread poller = waiter('P');
    ASSERT_TRUE(rstest::WaitUntil([&] { return mutex.Waiters() == 2; }, "the poller waits"));
    mutex.unlock();
    mutex.lock();
    {
        std::lock_guard<std::mutex> guard(orderMutex);
        order += 'S';
    }
    mutex.unlock();
    window.join();
    poller.join();
    EXPECT_EQ(order, "WPS");
}

// A wait nested in a thread's earlier wait (the window's Off line, run from its pump while it waits
// for the link) stands in that earlier place: with the window and then another thread queued
// behind the holder, the nested wait takes the link first when the holder lets go, then the
// window's own wait, then the other thread. Were the nested wait queued by itself, behind the
// other thread, the window's earlier place would wait for it and it for that place: nobody would
// take the link again. The test then ends the nested wait from its own step and fails.
TEST(LinkMutexTurns, ANestedWaitKeepsItsThreadsEarlierPlace) {
    struct Abandoned {};
    CLinkMutex mutex;
    std::mutex orderMutex;
    std::string order;
    auto note = [&](char who) {
        std::lock_guard<std::mutex> guard(orderMutex);
        order += who;
    };
    auto noted = [&] {
        std::lock_guard<std::mutex> guard(orderMutex);
        return order;
    };
    std::atomic<bool> nestNow{false};
    std::atomic<bool> abandon{false};
    mutex.lock();
    std::thread window([&] {
        bool nested = false;
        mutex.LockWith(1, [&] {
            if (nested || !nestNow.load()) return;
            nested = true;
            try {
                mutex.LockWith(1, [&] {
                    if (abandon.load()) throw Abandoned{};
                });
                note('n');
                mutex.unlock();
            } catch (const Abandoned&) {
                note('x');
            }
        });
        note('W');
        mutex.unlock();
    });
    // On every way out the test lets the link go, ends a nested wait that is stuck and joins.
    std::thread other;
    struct Ends {
        CLinkMutex& mutex;
        std::atomic<bool>& abandon;
        std::thread& window;
        std::thread& other;
        ~Ends() {
            if (mutex.HeldByMe()) mutex.unlock();
            abandon.store(true);
            if (window.joinable()) window.join();
            if (other.joinable()) other.join();
        }
    } ends{mutex, abandon, window, other};
    ASSERT_TRUE(rstest::WaitUntil([&] { return mutex.Waiters() == 1; }, "the window waits"));
    other = std::thread([&] {
        mutex.LockWith(1, [] {});
        note('P');
        mutex.unlock();
    });
    ASSERT_TRUE(rstest::WaitUntil([&] { return mutex.Waiters() == 2; }, "the other thread waits"));
    nestNow.store(true);
    ASSERT_TRUE(rstest::WaitUntil([&] { return mutex.Waiters() == 3; }, "the window's nested wait waits"));
    mutex.unlock();
    const bool tookIt = rstest::WaitUntil([&] { return !noted().empty(); }, "a thread takes the link");
    if (!tookIt) abandon.store(true);
    ASSERT_TRUE(rstest::WaitUntil([&] { return noted().size() == 3; }, "every thread has had the link"))
        << "so far: " << noted();
    EXPECT_TRUE(tookIt) << "nobody took the link after the holder let it go";
    EXPECT_EQ(noted(), "nWP") << "n: the nested wait, W: the window's wait, P: the other thread, x: the nested "
                                 "wait ended by the test";
}

// With nobody waiting the holder takes it again at once, and the lock stays re-entrant.
TEST(LinkMutexTurns, WithNobodyWaitingTheHolderTakesItAgain) {
    CLinkMutex mutex;
    mutex.lock();
    mutex.lock();
    EXPECT_TRUE(mutex.HeldByMe());
    mutex.unlock();
    mutex.unlock();
    EXPECT_FALSE(mutex.HeldByMe());
    EXPECT_TRUE(mutex.try_lock());
    mutex.unlock();
    EXPECT_EQ(mutex.Takes(), 2u);
}

// What waits for the window's command (a join, a close) runs once the command that waited has
// returned, in the order asked for; at once when no command waits, or on another thread.
TEST(AfterWindowWait, WaitsForTheCommandThatWaitedOnTheWindowsThreadOnly) {
    WindowPump window;
    std::string order;
    AfterWindowWait([&] { order += 'a'; });
    EXPECT_EQ(order, "a");
    SetWindowCommandWaiting(true);
    EXPECT_TRUE(IsWindowCommandWaiting());
    RefuseWindowConnects();
    AfterWindowWait([&] { order += 'b'; });
    AfterWindowWait([&] {
        // The connects are allowed again before what waited runs (a close's own requests).
        order += WindowConnectsRefused() ? '!' : 'c';
    });
    std::thread other([&] { AfterWindowWait([&] { order += 'o'; }); });
    other.join();
    EXPECT_EQ(order, "ao");
    SetWindowCommandWaiting(false);
    EXPECT_EQ(order, "aobc");
    EXPECT_FALSE(IsWindowCommandWaiting());
}

// One of them that waits for the link again keeps the rest for that command.
TEST(AfterWindowWait, OneThatWaitsAgainKeepsTheRestForThatCommand) {
    WindowPump window;
    std::string order;
    SetWindowCommandWaiting(true);
    AfterWindowWait([&] {
        order += '1';
        SetWindowCommandWaiting(true);
    });
    AfterWindowWait([&] { order += '2'; });
    SetWindowCommandWaiting(false);
    EXPECT_EQ(order, "1");
    SetWindowCommandWaiting(false);
    EXPECT_EQ(order, "12");
}

}  // namespace
