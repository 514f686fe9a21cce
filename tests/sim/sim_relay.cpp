// The delaying relay: one thread accepts, one thread a connection carries both directions.
#include "tests/sim/sim_relay.h"

#include "tests/sim/sim_polls.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include <poll.h>
#include <unistd.h>

namespace {

// Carries bytes between clients and a loopback device, passing the client's on at once and holding
// the device's in a queue for each connection until they are due. The accepting thread gives each
// connection a thread of its own, which serves both directions from one poll loop. With a rule
// set, the device's bytes are cut into whole Modbus TCP frames and each frame gets its own delay;
// without one, they are held as they were read. Stop raises a flag the loops check, then joins the
// accepting thread, which joins the connections.
int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Bytes the device sent, held until due.
struct Held {
    int64_t dueMs;
    std::vector<uint8_t> bytes;
};

constexpr int kStepMs = 20;  // the longest wait before the stop flag is seen again
constexpr int kSendMs = 1000;
// A Modbus TCP frame: the header's length field counts the bytes after it.
constexpr size_t kMbapHead = 6;

// The length of the frame at the front of bytes once it is there whole; 0 before.
size_t WholeFrame(const std::vector<uint8_t>& bytes) {
    if (bytes.size() < kMbapHead) return 0;
    // With bytes 4 and 5 holding 0 and 6, the frame is 6 + 6 = 12 bytes, so 11 bytes still give 0.
    const size_t n = kMbapHead + (static_cast<size_t>(bytes[4]) << 8 | bytes[5]);
    return bytes.size() >= n ? n : 0;
}

}  // namespace

CSimDelayRelay::~CSimDelayRelay() { Stop(); }

bool CSimDelayRelay::Start(int devicePort, int delayMs) {
    // The thread stays joinable until Stop joins it, so a second Start without a Stop is refused
    // before the listener is touched.
    if (thread_.joinable() || !listener_.Listen(0)) return false;
    devicePort_ = devicePort;
    delayMs_.store(delayMs);
    stop_.store(false);
    thread_ = std::thread([this] { Serve(); });
    return true;
}

void CSimDelayRelay::Stop() {
    stop_.store(true);
    // The join comes before the close because Serve uses the listener until it ends.
    if (thread_.joinable()) thread_.join();
    listener_.Close();
}

void CSimDelayRelay::SetDelayRule(DelayRule rule) {
    std::lock_guard<std::mutex> lock(ruleMutex_);
    rule_ = std::move(rule);
    // Lets Carry pick its path without the mutex. If the rule goes away in between, RuleDelay
    // gives -1 and the set delay applies.
    hasRule_.store(bool(rule_));
}

int CSimDelayRelay::RuleDelay(const std::vector<uint8_t>& frame) {
    std::lock_guard<std::mutex> lock(ruleMutex_);
    // The rule runs under the mutex, which guards its counter or generator too; it must not call
    // SetDelayRule itself.
    return rule_ ? rule_(frame) : -1;
}

CSimDelayRelay::DelayRule CSimDelayRelay::EverySecondPollReply(int slowMs, int otherMs) {
    // Shared, so that copies of the rule go on with one count.
    auto polls = std::make_shared<int>(0);
    return [=](const std::vector<uint8_t>& frame) {
        // The count moves only on run-status frames: the first and third get otherMs, the second
        // and fourth slowMs.
        return IsRunStatusTcpFrame(frame) && ++*polls % 2 == 0 ? slowMs : otherMs;
    };
}

CSimDelayRelay::DelayRule CSimDelayRelay::RandomSlowReplies(int percent, int slowMs, int otherMs, uint32_t seed) {
    auto draws = std::make_shared<std::mt19937>(seed);
    // The remainder is 0 to 99, so percent 0 is never slow and 100 always is.
    return [=](const std::vector<uint8_t>&) { return static_cast<int>((*draws)() % 100) < percent ? slowMs : otherMs; };
}

CSimDelayRelay::DelayRule CSimDelayRelay::UniformReplies(int minMs, int maxMs, uint32_t seed) {
    auto draws = std::make_shared<std::mt19937>(seed);
    return [=](const std::vector<uint8_t>&) {
        // For 20 to 29 the remainder by 10 adds 0 to 9. maxMs must not be below minMs.
        return minMs + static_cast<int>((*draws)() % static_cast<uint32_t>(maxMs - minMs + 1));
    };
}

void CSimDelayRelay::Serve() {
    while (!stop_.load()) {
        for (auto it = carried_.begin(); it != carried_.end();) {
            if (it->done.load()) {
                it->thread.join();
                it = carried_.erase(it);
            } else {
                ++it;
            }
        }
        const int fd = listener_.Accept(kStepMs);
        if (fd < 0) continue;
        // Counted before Carry reaches for the device, so a connection the device refuses counts
        // too.
        ++connections_;
        carried_.emplace_back();
        // A list keeps its elements in place, so this reference holds while other connections are
        // added or erased.
        Connection& c = carried_.back();
        c.thread = std::thread([this, fd, &c] {
            Carry(fd);
            c.done.store(true);
        });
    }
    for (Connection& c : carried_) c.thread.join();
    carried_.clear();
}

void CSimDelayRelay::Carry(int clientFd) {
    CTcpSocket client(clientFd);
    CTcpSocket device;
    if (!device.Connect("127.0.0.1", devicePort_, kSendMs)) return;
    std::deque<Held> held;
    std::vector<uint8_t> framing;  // the device's bytes not yet a whole frame, under a rule
    bool deviceGone = false;
    uint8_t buffer[4096];
    while (!stop_.load()) {
        const int64_t now = NowMs();
        while (!held.empty() && held.front().dueMs <= now) {
            const Held& h = held.front();
            if (client.SendAll(h.bytes.data(), h.bytes.size(), kSendMs) != h.bytes.size()) return;
            held.pop_front();
        }
        if (deviceGone && held.empty()) return;  // the device closed: so does the client's side
        int waitMs = kStepMs;
        // A reply due in 7 ms shortens the wait from 20 to 7.
        if (!held.empty()) waitMs = static_cast<int>(std::min<int64_t>(waitMs, held.front().dueMs - now));
        struct pollfd p[2] = {{client.Handle(), POLLIN, 0}, {device.Handle(), POLLIN, 0}};
        // Once the device has closed, only the client is polled; the closed socket would report
        // ready at every turn.
        const int n = poll(p, deviceGone ? 1 : 2, std::max(waitMs, 0));
        if (n <= 0) continue;
        if (p[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t r = read(client.Handle(), buffer, sizeof buffer);
            if (r <= 0) return;  // the client closed (a link cut short): the device's side goes too
            if (device.SendAll(buffer, static_cast<size_t>(r), kSendMs) != static_cast<size_t>(r)) return;
        }
        if (!deviceGone && (p[1].revents & (POLLIN | POLLHUP | POLLERR))) {
            const ssize_t r = read(device.Handle(), buffer, sizeof buffer);
            if (r <= 0) {
                deviceGone = true;
            } else if (!hasRule_.load()) {
                held.push_back({NowMs() + delayMs_.load(), std::vector<uint8_t>(buffer, buffer + r)});
            } else {
                framing.insert(framing.end(), buffer, buffer + r);
                for (size_t n = WholeFrame(framing); n > 0; n = WholeFrame(framing)) {
                    std::vector<uint8_t> frame(framing.begin(), framing.begin() + static_cast<std::ptrdiff_t>(n));
                    framing.erase(framing.begin(), framing.begin() + static_cast<std::ptrdiff_t>(n));
                    const int delay = RuleDelay(frame);
                    int64_t due = NowMs() + std::max(delay < 0 ? delayMs_.load() : delay, 0);
                    // If the reply before is due at 500 and this one at 320, this one waits until
                    // 500 as well.
                    if (!held.empty()) due = std::max(due, held.back().dueMs);  // no reply overtakes another
                    held.push_back({due, std::move(frame)});
                }
            }
        }
    }
}
