// The simulated controller's device model and its standard and own function codes.
#include "tests/sim/sim_controller.h"

#include <chrono>

#include "base/byte_order.h"
#include "link/controller_rules.h"

namespace {

// The steady clock has no relation to the time of day; log times are good only for differences
// between requests.
int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

constexpr uint8_t kIllegalFunction = 1;
constexpr uint8_t kIllegalAddress = 2;
constexpr uint8_t kIllegalValue = 3;

// The end may equal the size: with 65536 entries, start 65535 and count 1 pass, count 2 fails.
// Callers pass 16-bit values widened to size_t, so the sum cannot wrap.
bool RangeOk(size_t start, size_t count, size_t size) { return count > 0 && start + count <= size; }

// Packs one entry per bit, lowest bit first, after a byte count. Ten bits give (10 + 7) / 8 = 2
// bytes, the second holding bits 8 and 9 with the rest zero. The caller must have checked the
// range.
void PutBits(SimBytes& reply, const std::vector<uint8_t>& bits, size_t start, size_t count) {
    size_t bytes = (count + 7) / 8;
    reply.push_back(static_cast<uint8_t>(bytes));
    for (size_t b = 0; b < bytes; ++b) {
        uint8_t v = 0;
        for (size_t k = 0; k < 8 && b * 8 + k < count; ++k)
            if (bits[start + b * 8 + k]) v |= static_cast<uint8_t>(1 << k);
        reply.push_back(v);
    }
}

// The byte count is a single byte, so count must stay at 127 or below; the callers stop at 125,
// which gives 250.
void PutRegisters(SimBytes& reply, const std::vector<uint16_t>& regs, size_t start, size_t count) {
    reply.push_back(static_cast<uint8_t>(2 * count));
    for (size_t i = 0; i < count; ++i) {
        reply.push_back(static_cast<uint8_t>(regs[start + i] >> 8));
        reply.push_back(static_cast<uint8_t>(regs[start + i]));
    }
}

// Read coils or discrete inputs.
bool ReadBits(const std::vector<uint8_t>& bits, const SimBytes& p, SimBytes& r) {
    // The comma stores the exception in r and then returns true, because an exception is an answer
    // too. Returning false would make Process stay silent.
    if (p.size() != 5) return r = CSimController::Exception(p[0], kIllegalValue), true;
    size_t start = GetU16BE(&p[1]), count = GetU16BE(&p[3]);
    // The count is judged before the range, so a count of 0 is reported as an illegal value and
    // not as an illegal address. 2000 bits fill 250 bytes, which still fits the byte count.
    if (count < 1 || count > 2000) return r = CSimController::Exception(p[0], kIllegalValue), true;
    if (!RangeOk(start, count, bits.size())) return r = CSimController::Exception(p[0], kIllegalAddress), true;
    r = {p[0]};
    PutBits(r, bits, start, count);
    return true;
}

bool ReadRegisters(const std::vector<uint16_t>& regs, const SimBytes& p, SimBytes& r) {
    if (p.size() != 5) return r = CSimController::Exception(p[0], kIllegalValue), true;
    size_t start = GetU16BE(&p[1]), count = GetU16BE(&p[3]);
    if (count < 1 || count > 125) return r = CSimController::Exception(p[0], kIllegalValue), true;
    if (!RangeOk(start, count, regs.size())) return r = CSimController::Exception(p[0], kIllegalAddress), true;
    r = {p[0]};
    PutRegisters(r, regs, start, count);
    return true;
}

// Memory area request head: area, count, 16-bit address.
bool AreaRange(SimMemory& m, const SimBytes& p, std::vector<uint8_t>** area, size_t* addr, size_t* count) {
    // On this early return the three outputs stay unset, so callers may use them only after a true
    // result.
    if (p.size() < 5) return false;
    *area = &m.Area(p[1]);
    *count = p[2];
    *addr = GetU16BE(&p[3]);
    // The count is one byte, so a request covers at most 255 bytes, and it may end exactly at the
    // end of the area.
    return *count > 0 && *addr + *count <= (*area)->size();
}

}  // namespace

// An area comes into being at its first use, filled with 65536 zero bytes, so that every 16-bit
// address has a byte.
std::vector<uint8_t>& SimMemory::Area(int area) {
    auto& a = areas[area];
    if (a.empty()) a.resize(65536);
    return a;
}

CSimController::CSimController(uint8_t address) : address_(address) {
    // A plausible device: CPU type 3, identity bytes in the device information.
    memory_.runStatus[0] = 3;
    // The bytes run from 0x10 to 0x27, and those of the next block from 0x40 to 0x5B; no value
    // repeats, so a shifted or mixed-up reply can be told.
    for (int i = 0; i < 24; ++i) memory_.deviceInfo[i] = static_cast<uint8_t>(0x10 + i);
    for (int i = 0; i < 28; ++i) memory_.auxBlock[i] = static_cast<uint8_t>(0x40 + i);
    InstallStandardHandlers();
    InstallDeviceHandlers();
}

// The high bit marks the function code as failed: function 3 with code 2 becomes 0x83, 0x02.
SimBytes CSimController::Exception(uint8_t function, uint8_t code) {
    return {static_cast<uint8_t>(function | 0x80), code};
}

// Replaces an earlier handler for the same code. Process holds this mutex while a handler runs, so
// a handler must not call this method: it would lock a mutex its own thread already holds.
void CSimController::SetHandler(uint8_t function, SimHandler handler) {
    std::lock_guard<std::mutex> lock(stateMutex_);
    handlers_[function] = std::move(handler);
}

void CSimController::SetDeviceHandler(uint8_t subFunction, SimHandler handler) {
    std::lock_guard<std::mutex> lock(stateMutex_);
    deviceHandlers_[subFunction] = std::move(handler);
}

// Faults are kept in the order they were added, and TakeFault lets the first matching one decide.
void CSimController::InjectFault(const SimFault& fault) {
    std::lock_guard<std::mutex> lock(logMutex_);
    faults_.push_back(fault);
}

void CSimController::ClearFaults() {
    std::lock_guard<std::mutex> lock(logMutex_);
    faults_.clear();
}

void CSimController::SetLogCapacity(size_t capacity) {
    std::lock_guard<std::mutex> lock(logMutex_);
    // Process drops the oldest entry before it adds one, which needs a log that can hold at least
    // one; a capacity of 0 therefore becomes 1.
    logCapacity_ = capacity > 0 ? capacity : 1;
    while (log_.size() > logCapacity_) log_.pop_front();
}

std::vector<SimRequest> CSimController::RequestLog() {
    std::lock_guard<std::mutex> lock(logMutex_);
    return std::vector<SimRequest>(log_.begin(), log_.end());
}

// next is a cursor: it selects the entries from that number on and is then moved past the newest
// request. Entries already pushed out by the capacity are missed. ClearLog restarts the numbering,
// so a cursor kept across it has to go back to 0.
std::vector<SimRequest> CSimController::RequestsSince(uint64_t* next) {
    std::lock_guard<std::mutex> lock(logMutex_);
    std::vector<SimRequest> out;
    for (const SimRequest& r : log_)
        if (r.seq >= *next) out.push_back(r);
    *next = logged_;
    return out;
}

// The log, the running number and the counters are reset together so that they agree; waiting
// faults are kept.
void CSimController::ClearLog() {
    std::lock_guard<std::mutex> lock(logMutex_);
    log_.clear();
    logged_ = 0;
    perFunction_.fill(0);
}

// A negative function asks for the total. The counters are separate from the log, so requests it
// has already dropped still count.
size_t CSimController::CountRequests(int function) {
    std::lock_guard<std::mutex> lock(logMutex_);
    if (function < 0) return static_cast<size_t>(logged_);
    return function < 256 ? static_cast<size_t>(perFunction_[static_cast<size_t>(function)]) : 0;
}

// A negative function in a fault matches any request. The first match decides alone: while its
// after is above 0, it counts down and the request passes, even if a later fault would match. With
// after 2 and count 1, two requests pass, the third gets the fault, and the fault is gone.
bool CSimController::TakeFault(uint8_t function, SimFault* out) {
    std::lock_guard<std::mutex> lock(logMutex_);
    for (auto it = faults_.begin(); it != faults_.end(); ++it) {
        if (it->function >= 0 && it->function != function) continue;
        if (it->after > 0) {
            --it->after;
            return false;
        }
        *out = *it;
        // A count of 0 is not counted down, so such a fault stays until ClearFaults. The copy in
        // out was made before the erase, which invalidates the iterator.
        if (it->count > 0 && --it->count == 0) faults_.erase(it);
        return true;
    }
    return false;
}

// A request is logged, filtered by unit, matched against the faults, handled, and its reply then
// altered if a fault asks for it. The log mutex is released before the state mutex is taken, so
// the two are never held together here.
SimOutcome CSimController::Process(char transport, uint8_t unit, const uint8_t* pdu, size_t length) {
    SimOutcome out;
    // An empty request has no function code; everything below reads pdu[0].
    if (length == 0) return out;
    {
        // Logging comes before the unit check, so requests meant for other units are recorded and
        // counted too.
        std::lock_guard<std::mutex> lock(logMutex_);
        if (log_.size() >= logCapacity_) log_.pop_front();
        log_.push_back({logged_++, NowMs(), transport, unit, SimBytes(pdu, pdu + length)});
        ++perFunction_[pdu[0]];
    }
    // The address is read once, so the check and the reply use the same value even if it changes
    // meanwhile.
    const uint8_t me = address_.load();
    // USB is point to point: the device answers whatever unit the frame carries.
    if (transport != 'U' && unit != 0 && unit != me) return out;
    SimFault fault;
    // Faults are looked up only after the unit check, so a request for another unit uses none up.
    bool faulted = TakeFault(pdu[0], &fault);
    // Silence and a dropped connection return before the handler runs, so the request leaves the
    // memory unchanged. The other kinds act on the finished reply: a write answered with an
    // injected exception has still been done.
    if (faulted && fault.kind == SimFaultKind::Silence) return out;
    if (faulted && fault.kind == SimFaultKind::DropConnection) {
        out.closeLink = true;
        return out;
    }
    SimBytes request(pdu, pdu + length);
    SimBytes reply;
    bool answer;
    {
        // Held for the whole handler, so requests arriving over several transports change the
        // memory one after another.
        std::lock_guard<std::mutex> lock(stateMutex_);
        auto it = handlers_.find(pdu[0]);
        if (it == handlers_.end()) {
            reply = Exception(pdu[0], kIllegalFunction);
            answer = true;
        } else {
            answer = it->second(*this, request, reply);
        }
    }
    // Unit 0 is a broadcast: the handler has run and its writes stay, but nothing is sent back.
    if (unit == 0 || !answer) return out;
    out.respond = true;
    out.address = me;
    out.pdu = std::move(reply);
    if (faulted) {
        switch (fault.kind) {
        case SimFaultKind::Exception: out.pdu = Exception(pdu[0], static_cast<uint8_t>(fault.value)); break;
        case SimFaultKind::WrongAddress: out.address = static_cast<uint8_t>(fault.value); break;
        // Function 3 becomes 4 and everything else becomes 3, so the code always differs from the
        // right one. This needs at least one byte in the reply of a handler that returns true.
        case SimFaultKind::WrongFunction: out.pdu[0] = static_cast<uint8_t>(out.pdu[0] == 3 ? 4 : 3); break;
        // The remaining kinds leave the reply as it is and are handed to the caller in frameFault.
        default: out.frameFault = fault; break;
        }
    }
    return out;
}

// A handler gets the whole request with the function code at p[0], so fields start at p[1], high
// byte first. It fills r and returns true to have it sent. It runs under the state mutex.
void CSimController::InstallStandardHandlers() {
    auto& h = handlers_;
    h[1] = [](CSimController& s, const SimBytes& p, SimBytes& r) { return ReadBits(s.Memory().coils, p, r); };
    h[2] = [](CSimController& s, const SimBytes& p, SimBytes& r) {
        return ReadBits(s.Memory().discreteInputs, p, r);
    };
    h[3] = [](CSimController& s, const SimBytes& p, SimBytes& r) { return ReadRegisters(s.Memory().holding, p, r); };
    h[4] = [](CSimController& s, const SimBytes& p, SimBytes& r) { return ReadRegisters(s.Memory().input, p, r); };
    h[5] = [](CSimController& s, const SimBytes& p, SimBytes& r) {
        // Only 0xFF00 and 0 are accepted, so looking at the high byte is enough to tell on from
        // off below.
        if (p.size() != 5 || (GetU16BE(&p[3]) != 0xFF00 && GetU16BE(&p[3]) != 0)) return r = Exception(5, kIllegalValue), true;
        s.Memory().coils[GetU16BE(&p[1])] = p[3] == 0xFF;
        r = p;
        return true;
    };
    h[6] = [](CSimController& s, const SimBytes& p, SimBytes& r) {
        if (p.size() != 5) return r = Exception(6, kIllegalValue), true;
        s.Memory().holding[GetU16BE(&p[1])] = GetU16BE(&p[3]);
        r = p;
        return true;
    };
    h[15] = [](CSimController& s, const SimBytes& p, SimBytes& r) {
        if (p.size() < 6) return r = Exception(15, kIllegalValue), true;
        size_t start = GetU16BE(&p[1]), count = GetU16BE(&p[3]);
        // The count, the byte count and the real length must agree: 10 coils need p[5] = 2 and 8
        // bytes in all. Without this the loop below could read past the request.
        if (count < 1 || count > 1968 || p[5] != (count + 7) / 8 || p.size() != 6u + p[5])
            return r = Exception(15, kIllegalValue), true;
        if (!RangeOk(start, count, 65536)) return r = Exception(15, kIllegalAddress), true;
        // Coil i comes from byte 6 + i / 8, lowest bit first: coil 9 is bit 1 of p[7].
        for (size_t i = 0; i < count; ++i) s.Memory().coils[start + i] = (p[6 + i / 8] >> (i % 8)) & 1;
        // The reply repeats just the function, start and count, not the data.
        r.assign(p.begin(), p.begin() + 5);
        return true;
    };
    h[16] = [](CSimController& s, const SimBytes& p, SimBytes& r) {
        if (p.size() < 6) return r = Exception(16, kIllegalValue), true;
        size_t start = GetU16BE(&p[1]), count = GetU16BE(&p[3]);
        if (count < 1 || count > 123 || p[5] != 2 * count || p.size() != 6u + p[5])
            return r = Exception(16, kIllegalValue), true;
        if (!RangeOk(start, count, 65536)) return r = Exception(16, kIllegalAddress), true;
        for (size_t i = 0; i < count; ++i) s.Memory().holding[start + i] = GetU16BE(&p[6 + 2 * i]);
        r.assign(p.begin(), p.begin() + 5);
        return true;
    };
    h[17] = [](CSimController& s, const SimBytes& p, SimBytes& r) {
        // The 5 counts the bytes after it: the address, 0xFF and three letters.
        r = {17, 5, s.Address(), 0xFF, 'S', 'I', 'M'};
        return true;
    };
    h[22] = [](CSimController& s, const SimBytes& p, SimBytes& r) {
        if (p.size() != 7) return r = Exception(22, kIllegalValue), true;
        uint16_t& reg = s.Memory().holding[GetU16BE(&p[1])];
        uint16_t andMask = GetU16BE(&p[3]), orMask = GetU16BE(&p[5]);
        // Bits set in the AND mask keep the register's value, the others come from the OR mask:
        // 0x1234 with masks 0xFF00 and 0x0056 becomes 0x1256.
        reg = static_cast<uint16_t>((reg & andMask) | (orMask & ~andMask));
        r = p;
        return true;
    };
    h[23] = [](CSimController& s, const SimBytes& p, SimBytes& r) {
        if (p.size() < 10) return r = Exception(23, kIllegalValue), true;
        size_t rs = GetU16BE(&p[1]), rq = GetU16BE(&p[3]), ws = GetU16BE(&p[5]), wq = GetU16BE(&p[7]);
        if (rq < 1 || rq > 125 || wq < 1 || wq > 121 || p[9] != 2 * wq || p.size() != 10u + p[9])
            return r = Exception(23, kIllegalValue), true;
        // Both ranges are checked before anything is written, so a refused request changes no
        // register.
        if (!RangeOk(rs, rq, 65536) || !RangeOk(ws, wq, 65536)) return r = Exception(23, kIllegalAddress), true;
        // The write comes before the read, so where the two ranges overlap the reply shows the new
        // values.
        for (size_t i = 0; i < wq; ++i) s.Memory().holding[ws + i] = GetU16BE(&p[10 + 2 * i]);
        r = {23};
        PutRegisters(r, s.Memory().holding, rs, rq);
        return true;
    };
    h[24] = [](CSimController& s, const SimBytes& p, SimBytes& r) {
        if (p.size() != 3) return r = Exception(24, kIllegalValue), true;
        const auto& q = s.Memory().fifo;
        size_t n = q.size() > 31 ? 31 : q.size();
        // The byte count includes the two bytes of the entry count: 3 entries give 2 * 3 + 2 = 8.
        // Reading does not empty the queue.
        r = {24, static_cast<uint8_t>((2 * n + 2) >> 8), static_cast<uint8_t>(2 * n + 2), 0, static_cast<uint8_t>(n)};
        for (size_t i = 0; i < n; ++i) {
            r.push_back(static_cast<uint8_t>(q[i] >> 8));
            r.push_back(static_cast<uint8_t>(q[i]));
        }
        return true;
    };
    h[9] = [](CSimController&, const SimBytes& p, SimBytes& r) {
        if (p.size() < 2) return r = Exception(9, kIllegalValue), true;
        r = {9, p[1]};
        return true;
    };
    h[65] = [](CSimController& s, const SimBytes& p, SimBytes& r) {
        std::vector<uint8_t>* area;
        size_t addr, count;
        if (p.size() != 5 || !AreaRange(s.Memory(), p, &area, &addr, &count)) return r = Exception(65, kIllegalAddress), true;
        r = {65, p[1], p[2]};
        r.insert(r.end(), area->begin() + addr, area->begin() + addr + count);
        return true;
    };
    h[66] = [](CSimController& s, const SimBytes& p, SimBytes& r) {
        std::vector<uint8_t>* area;
        size_t addr, count;
        // AreaRange has to come first: it makes sure that p[2] exists and sets count, which the
        // length check then uses.
        if (!AreaRange(s.Memory(), p, &area, &addr, &count) || p.size() != 5 + count)
            return r = Exception(66, kIllegalAddress), true;
        std::copy(p.begin() + 5, p.end(), area->begin() + addr);
        r = {66, p[1]};
        return true;
    };
    h[67] = [](CSimController& s, const SimBytes& p, SimBytes& r) {
        if (p.size() != 4) return r = Exception(67, kIllegalValue), true;
        r = {67, s.Memory().Area(2)[GetU16BE(&p[1])]};
        return true;
    };
    h[68] = [](CSimController& s, const SimBytes& p, SimBytes& r) {
        if (p.size() != 5) return r = Exception(68, kIllegalValue), true;
        uint8_t& b = s.Memory().Area(2)[GetU16BE(&p[1])];
        // A non-zero p[4] sets the bits of the mask p[3], zero clears them: 0x0F with mask 0x3C
        // becomes 0x3F or 0x03.
        b = p[4] ? static_cast<uint8_t>(b | p[3]) : static_cast<uint8_t>(b & ~p[3]);
        r = {68};
        return true;
    };
    h[70] = [](CSimController& s, const SimBytes& p, SimBytes& r) {
        if (p.size() != 4) return r = Exception(70, kIllegalValue), true;
        s.Memory().Area(2)[GetU16BE(&p[1])] ^= p[3];
        r = {70};
        return true;
    };
    h[69] = [](CSimController& s, const SimBytes& p, SimBytes& r) {
        if (p.size() < 2) return r = Exception(69, kIllegalValue), true;
        // The table is read without locking because Process already holds the state mutex here;
        // locking it again would hang.
        auto it = s.deviceHandlers_.find(p[1]);
        if (it == s.deviceHandlers_.end()) return r = Exception(69, kIllegalFunction), true;
        return it->second(s, p, r);
    };
}

// These handlers get the same whole request as the others: p[0] is 69, p[1] the sub-function, and
// their own data starts at p[2].
void CSimController::InstallDeviceHandlers() {
    auto& d = deviceHandlers_;
    d[1] = [](CSimController&, const SimBytes& p, SimBytes& r) {
        // The length is tested first, so the checks after it may read up to p[6].
        if (p.size() != 7 || p[2] != kHandshakeRequestMarker[0] || p[3] != kHandshakeRequestMarker[1] ||
            !IsHandshakeLetter(p[4]) || !IsHandshakeLetter(p[5]) || p[6] != HandshakeRequestCheck(p[4], p[5]))
            return r = Exception(69, kIllegalValue), true;
        r = {69, 1, kHandshakeReplyMarker[0], kHandshakeReplyMarker[1], HandshakeReplyCheck(p[4], p[5])};
        return true;
    };
    // Captures nothing and is copied into the handlers below, which outlive this method. The
    // caller must keep n within the block.
    auto block = [](uint8_t sub, const uint8_t* data, size_t n, SimBytes& r) {
        r = {69, sub};
        r.insert(r.end(), data, data + n);
        return true;
    };
    d[2] = [block](CSimController& s, const SimBytes&, SimBytes& r) {
        // The running flag is what counts; byte 1 is renewed from it at each read, so a value put
        // there by hand is lost.
        s.Memory().runStatus[1] = s.Memory().running ? 1 : 0;
        return block(2, s.Memory().runStatus, 24, r);
    };
    d[3] = [](CSimController& s, const SimBytes& p, SimBytes& r) {
        if (p.size() != 3 || p[2] > 1) return r = Exception(69, kIllegalValue), true;
        s.Memory().running = p[2] == 1;
        r = {69, 3, p[2]};
        return true;
    };
    d[4] = [block](CSimController& s, const SimBytes&, SimBytes& r) { return block(4, s.Memory().deviceInfo, 24, r); };
    d[5] = [block](CSimController& s, const SimBytes&, SimBytes& r) { return block(5, s.Memory().auxBlock, 28, r); };
    d[6] = [](CSimController& s, const SimBytes&, SimBytes& r) {
        // Only counts the request; memory and run state stay as they are.
        ++s.Memory().powerOnResets;
        r = {69, 6};
        return true;
    };
    d[7] = [](CSimController& s, const SimBytes& p, SimBytes& r) {
        if (p.size() != 3) return r = Exception(69, kIllegalValue), true;
        auto& area = s.Memory().Area(p[2]);
        // Fills all of the area, which Area creates first if it was not used before.
        std::fill(area.begin(), area.end(), 0xFF);
        r = {69, 7, p[2]};
        return true;
    };
    d[8] = [block](CSimController& s, const SimBytes&, SimBytes& r) { return block(8, s.Memory().sourceHeader, 16, r); };
    d[9] = [block](CSimController& s, const SimBytes&, SimBytes& r) { return block(9, s.Memory().deviceInfo, 24, r); };
}

// Tells a reader of a byte stream where a request ends: a positive result is the full length,
// possibly more than have, 0 asks for more bytes, and -1 means the length cannot be told. The
// lengths must stay in step with the size checks in the handlers.
int SimRequestPduLength(const uint8_t* p, size_t have) {
    if (have < 1) return 0;
    auto need = [have](size_t index) { return have > index; };
    switch (p[0]) {
    case 1: case 2: case 3: case 4: case 5: case 6: return 5;
    // The byte count at p[5] must have arrived first. A write of 2 registers has p[5] = 4, so 10
    // bytes in all.
    case 15: case 16: return need(5) ? 6 + p[5] : 0;
    case 17: return 1;
    case 22: return 7;
    case 23: return need(9) ? 10 + p[9] : 0;
    case 24: return 3;
    // No handler is installed for these two above, but with a known length they can be read whole
    // and answered with an exception.
    case 20: case 21: return need(1) ? 2 + p[1] : 0;
    case 65: return 5;
    case 66: return need(2) ? 5 + p[2] : 0;
    case 67: case 70: return 4;
    case 68: return 5;
    case 69:
        // The length depends on the sub-function, so one byte alone is not enough.
        if (!need(1)) return 0;
        switch (p[1]) {
        case 1: return 7;
        case 2: case 4: case 5: case 6: case 8: return 2;
        case 3: case 7: return 3;
        default: return -1;
        }
    default: return -1;
    }
}
