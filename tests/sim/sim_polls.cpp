// The polling thread's requests among the simulated device's.
#include "tests/sim/sim_polls.h"

#include <thread>
#include <vector>

// Tells run-status traffic by its first two PDU bytes, 69 and 2, in a logged request or inside a
// TCP frame, and reads the simulator's request log about every millisecond until such a read is
// its newest entry.
bool IsRunStatusPdu(const uint8_t* pdu, size_t length) { return length >= 2 && pdu[0] == 69 && pdu[1] == 2; }

bool IsRunStatusRead(const SimRequest& r) { return IsRunStatusPdu(r.pdu.data(), r.pdu.size()); }

bool IsRunStatusTcpFrame(const std::vector<uint8_t>& frame) {
    constexpr size_t kPdu = 7;  // after the transaction, protocol, length and unit
    return frame.size() > kPdu && IsRunStatusPdu(frame.data() + kPdu, frame.size() - kPdu);
}

int64_t WaitForPoll(CSimController& sim, uint64_t* next, std::chrono::milliseconds deadline) {
    sim.RequestsSince(next);
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (std::chrono::steady_clock::now() < end) {
        const std::vector<SimRequest> seen = sim.RequestsSince(next);
        // Counts only the batch's last request; a poll already followed by another request is
        // passed over.
        if (!seen.empty() && IsRunStatusRead(seen.back())) return seen.back().timeMs;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return -1;
}
