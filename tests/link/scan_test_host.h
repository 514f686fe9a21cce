// The main window as the link's threads see it, for tests: its flags, the controller checks, the
// message page and a queue of posted commands that the test thread handles the way the window
// does (link up and down, the offline command). Also a clock whose sleeps only move its own time,
// safe to share between threads.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "base/clock.h"
#include "link/scan_host.h"
#include "tests/link/link_test_host.h"

class CVirtualClock : public IClock {
public:
    int64_t NowMs() override { return now_.load(); }
    void SleepMs(int64_t ms) override {
        now_ += ms > 0 ? ms : 0;
        std::this_thread::yield();
    }

private:
    std::atomic<int64_t> now_{0};
};

// Installs a clock for the life of the object.
class CScopedClock {
public:
    explicit CScopedClock(IClock* clock) : old_(SetClock(clock)) {}
    ~CScopedClock() { SetClock(old_); }

private:
    IClock* old_;
};

struct PostedCommand {
    int command;
    int value;
};

struct MessageLine {
    int64_t timeMs;
    wxString text;
};

class CFakeMainWindow : public CTestLinkHost, public IScanHost {
public:
    // With a link, the window reacts to what it is posted as the main window does.
    explicit CFakeMainWindow(CRS232* link = nullptr) : link_(link) {}

    bool IsOnline() override { return onlineRule ? onlineRule(Clock().NowMs()) : online.load(); }
    bool IsDebugging() override { return debuggingRule ? debuggingRule(Clock().NowMs()) : debugging.load(); }
    bool IsScanStopRequested() override { return stopRule ? stopRule(Clock().NowMs()) : false; }
    bool IsLinkWanted() override { return linkWantedRule && linkWantedRule(); }
    void OnScanThreadExit() override { exitTimeMs = Clock().NowMs(); }
    bool CheckControllerType() override { return typeRule ? typeRule(Clock().NowMs()) : true; }
    int CheckControllerLock(int kind) override { return lockRule && lockRule(Clock().NowMs()) ? 1 : 0; }
    IMessageOutput* GetMessageOutput() override { return this; }
    void OutputMessage(const wxString& text) override {
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.push_back({Clock().NowMs(), text});
    }
    void PostCommand(int command, int value) override { Queue(command, value); }
    void PostLinkEvent(int command, int value, const wxString&) override { Queue(command, value); }

    // Handles posted commands on the calling thread until done() holds or timeoutMs of real time
    // have passed; true when done() held.
    bool Pump(const std::function<bool()>& done, int timeoutMs) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            while (!queue_.empty()) {
                PostedCommand c = queue_.front();
                queue_.pop_front();
                handled_.push_back(c);
                lock.unlock();
                Handle(c);
                lock.lock();
            }
            lock.unlock();
            if (done()) return true;
            lock.lock();
            if (std::chrono::steady_clock::now() >= deadline) break;
            // Short waits: done() may also turn true without a post (a thread that ended).
            if (queue_.empty()) cv_.wait_for(lock, std::chrono::milliseconds(5));
        }
        lock.unlock();
        return done();
    }
    // Handles what arrives for ms of real time.
    void PumpFor(int ms) {
        Pump([] { return false; }, ms);
    }

    int Count(int command, int value) {
        std::lock_guard<std::mutex> lock(mutex_);
        int n = 0;
        for (const PostedCommand& c : handled_)
            if (c.command == command && c.value == value) ++n;
        return n;
    }
    std::vector<PostedCommand> Handled() {
        std::lock_guard<std::mutex> lock(mutex_);
        return handled_;
    }
    std::vector<MessageLine> Lines() {
        std::lock_guard<std::mutex> lock(mutex_);
        return lines_;
    }

    std::atomic<bool> online{false};
    std::atomic<bool> debugging{false};
    // Handles 6073/6096 by going offline and closing the link.
    std::atomic<bool> handlesLinkFailure{true};
    // Rules by the clock's time replace the flags when set.
    std::function<bool(int64_t)> onlineRule, debuggingRule, stopRule, typeRule, lockRule;
    // Whether another thread waits for the link; none when unset.
    std::function<bool()> linkWantedRule;
    // Called for every handled command after the window's own handling.
    std::function<void(const PostedCommand&)> onCommand;
    std::atomic<int64_t> exitTimeMs{-1};

private:
    void Queue(int command, int value) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            queue_.push_back({command, value});
        }
        cv_.notify_all();
    }
    void Handle(const PostedCommand& c) {
        if (c.command == kCmdLinkStateIde || c.command == kCmdLinkStateConfig) {
            if (c.value == kLinkEventConnected) online = true;
            if (c.value == kLinkEventDown) online = false;
        } else if ((c.command == 6073 || c.command == 6096) && handlesLinkFailure) {
            online = false;
            if (link_) {
                CLinkLock lock(*link_);
                link_->Disconnect();
            }
        }
        if (onCommand) onCommand(c);
    }

    CRS232* link_;
    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<PostedCommand> queue_;
    std::vector<PostedCommand> handled_;
    std::vector<MessageLine> lines_;
};

// A main window and its link on a simulated controller.
class CWindowOnSim {
public:
    explicit CWindowOnSim(SimTransport transport, LinkVariant variant = LinkVariant::Ide)
        : plc(sim.sim), link(variant), window(&link) {
        started = sim.Start(transport);
        link.linkSettings = sim.settings;
        AttachHost(link, &window);
    }
    ~CWindowOnSim() {
        AttachHost(link, nullptr);
        link.Disconnect();
    }
    // The window's connect command, under the link lock; true once the window is online.
    bool GoOnline() {
        bool connected;
        {
            CLinkLock lock(link);
            connected = link.Connect();
        }
        return connected && window.Pump([&] { return window.online.load(); }, 3000);
    }

    CSimLink sim;
    CSimPlc plc;
    CRS232 link;
    CFakeMainWindow window;
    bool started = false;
};
