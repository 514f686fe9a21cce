// The simulated controller: the device model behind every simulated transport. Requests are
// dispatched through tables of handlers (one per function code, one per device sub-function)
// that later work extends; every request is logged, and faults can be injected per function.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

using SimBytes = std::vector<uint8_t>;

// What the device does wrong on the next matching request.
enum class SimFaultKind {
    None,
    Silence,         // no reply at all (the request is not carried out)
    BadChecksum,     // the reply's checksum (TCP: transaction id, USB: length) is spoiled
    Exception,       // an exception reply with code value
    DropConnection,  // the link goes away (TCP closed, pseudo-terminal or USB device gone)
    ShortReply,      // only the first value bytes of the reply frame are sent
    WrongAddress,    // the reply carries address value
    WrongFunction,   // the reply carries another function code
    SplitReply,      // the reply goes out in two pieces delayMs apart
    Delay,           // the reply goes out after delayMs
};

struct SimFault {
    SimFaultKind kind = SimFaultKind::None;
    int function = -1;  // function code it applies to, -1 any
    int count = 1;      // how many requests it hits, -1 all
    int value = 0;
    int delayMs = 0;
    int after = 0;      // matching requests served normally before the fault starts
};

// One logged request; seq counts every request since the log was cleared.
struct SimRequest {
    uint64_t seq = 0;
    int64_t timeMs = 0;
    char transport = '?';  // 'R' RTU, 'A' ASCII, 'T' TCP, 'U' USB
    uint8_t unit = 0;
    SimBytes pdu;
};

// The answer the transports frame and send.
struct SimOutcome {
    bool respond = false;
    bool closeLink = false;
    uint8_t address = 0;
    SimBytes pdu;
    SimFault frameFault;  // BadChecksum, ShortReply, SplitReply or Delay, applied by the framing
};

// The device's memory.
struct SimMemory {
    std::vector<uint8_t> coils = std::vector<uint8_t>(65536);
    std::vector<uint8_t> discreteInputs = std::vector<uint8_t>(65536);
    std::vector<uint16_t> holding = std::vector<uint16_t>(65536);
    std::vector<uint16_t> input = std::vector<uint16_t>(65536);
    std::map<int, std::vector<uint8_t>> areas;  // function 65/66 areas, 64 KiB each
    std::deque<uint16_t> fifo;
    std::map<int, std::vector<uint16_t>> files;  // file records, 10000 registers per file
    uint8_t runStatus[24] = {};
    uint8_t deviceInfo[24] = {};
    uint8_t auxBlock[28] = {};
    uint8_t sourceHeader[16] = {};
    bool running = false;
    int powerOnResets = 0;
    std::vector<uint8_t>& Area(int area);
};

class CSimController;
// A handler gets the request PDU and fills the reply PDU; false means "no reply".
using SimHandler = std::function<bool(CSimController& sim, const SimBytes& pdu, SimBytes& reply)>;

class CSimController {
public:
    explicit CSimController(uint8_t address = 1);

    uint8_t Address() const { return address_; }
    void SetAddress(uint8_t a) { address_ = a; }

    // Carries out one request from a transport and says what to answer.
    SimOutcome Process(char transport, uint8_t unit, const uint8_t* pdu, size_t length);

    // Handler tables: set or replace the handler of a function code or a device sub-function.
    void SetHandler(uint8_t function, SimHandler handler);
    void SetDeviceHandler(uint8_t subFunction, SimHandler handler);

    void InjectFault(const SimFault& fault);
    void ClearFaults();

    // The log keeps the last requests only (a ring): a device served for days must not grow.
    static constexpr size_t kDefaultLogCapacity = 16384;
    void SetLogCapacity(size_t capacity);
    // The requests kept, oldest first.
    std::vector<SimRequest> RequestLog();
    // The requests kept whose seq is *next or later; *next moves past them.
    std::vector<SimRequest> RequestsSince(uint64_t* next);
    void ClearLog();
    // Requests with this function code (-1 all) since the log was cleared, kept or not.
    size_t CountRequests(int function = -1);

    // The memory under the device's lock; handlers run under it already and use Memory().
    template <class F>
    auto WithMemory(F f) {
        std::lock_guard<std::mutex> lock(stateMutex_);
        return f(memory_);
    }
    SimMemory& Memory() { return memory_; }

    // Exception reply for a function code.
    static SimBytes Exception(uint8_t function, uint8_t code);

private:
    void InstallStandardHandlers();
    void InstallDeviceHandlers();
    bool TakeFault(uint8_t function, SimFault* out);

    std::atomic<uint8_t> address_;
    std::mutex stateMutex_;
    SimMemory memory_;
    std::map<uint8_t, SimHandler> handlers_;
    std::map<uint8_t, SimHandler> deviceHandlers_;
    std::mutex logMutex_;
    std::deque<SimRequest> log_;
    size_t logCapacity_ = kDefaultLogCapacity;
    uint64_t logged_ = 0;
    std::array<uint64_t, 256> perFunction_{};
    std::deque<SimFault> faults_;
};

// Length of a request PDU from its first bytes (have of them); 0 while more bytes are needed to
// tell, -1 when the length cannot be told (the frame ends on silence).
int SimRequestPduLength(const uint8_t* pdu, size_t have);
