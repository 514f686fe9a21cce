// Transport base: event slot, timers, serial port opening and the transaction flags.
#include "link/modbus_base.h"

#include <chrono>
#include <thread>

#include "base/clock.h"
#include "platform/serial_port_list.h"

namespace {

int64_t NowUs() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// Right after a transaction the next one usually follows at once: spinning this long before
// sleeping saves a scheduler round trip per request.
constexpr int64_t kSpinAfterActivityUs = 2000;
constexpr int64_t kWorkerSpinUs = 500;
constexpr int64_t kCallerSpinUs = 1000;

}  // namespace

CModBusBase::~CModBusBase() = default;

int64_t CModBusBase::NowMs() { return Clock().NowMs(); }

bool CModBusBase::GetEvent(int* event) {
    int e = pendingEvent_.exchange(kEvNone, std::memory_order_acq_rel);
    if (e != kEvNone) {
        *event = e;
        return true;
    }
    return PumpAndTimers(event);
}

bool CModBusBase::PumpAndTimers(int* event) {
    if (!Pump()) {
        *event = kEvLinkFailed;
        return true;
    }
    const int64_t now = NowMs();
    if (responseArmed_ && now - responseStart_ > responseTimeout_.load()) {
        responseArmed_ = false;
        OnResponseTimeout();
    }
    if (charArmed_ && NowMs() - lastByteTick_ > charTimeout_) {
        charArmed_ = false;
        OnCharTimeout();
    }
    return false;
}

bool CModBusBase::PumpTransmit() {
    while (TransmitByte()) {
    }
    if (writeCount_ == 0) return true;
    size_t written = 0;
    bool ok = port_.Write(io_, writeCount_, &written);
    writeCount_ = 0;
    justSent_ = true;
    return ok;
}

bool CModBusBase::IdleWait() {
    if (rxOn_ && IsBusy()) return false;
    WaitForEvent(1);
    return true;
}

bool CModBusBase::SetResponseTimeout(int ms) {
    responseArmed_ = false;
    bool inRange = true;
    if (ms < kMinResponseTimeout) {
        ms = kMinResponseTimeout;
        inRange = false;
    } else if (ms > kMaxResponseTimeout) {
        ms = kMaxResponseTimeout;
        inRange = false;
    }
    responseTimeout_.store(ms);
    return inRange;
}

void CModBusBase::OnResponseTimeout() { Finish(15); }

void CModBusBase::CloseHandle() { port_.Close(); }

void CModBusBase::PostEvent(int event) {
    pendingEvent_.store(event, std::memory_order_release);
    lastActivityUs_.store(NowUs(), std::memory_order_relaxed);
    std::lock_guard<std::mutex> lock(waitMutex_);
    waitCv_.notify_all();
}

namespace {

// Failures after which bytes of the reply may still be arriving: none came in time, or what came
// was no proper answer. An exception or a refused value was a whole reply.
bool MayLeaveBytesBehind(int code) {
    return code == kLinkNoChecker || code == kLinkBadReply || (code >= kLinkShortReply && code <= kLinkWrongFunction);
}

// Quiet time that ends a late reply: ten characters, at least 10 ms (a loaded machine hands bytes
// over in bursts), at most 100 ms.
int GuardMs(int baudRate) {
    int ms = baudRate > 0 ? (10 * 11 * 1000 + baudRate - 1) / baudRate : 100;
    return ms < 10 ? 10 : ms > 100 ? 100 : ms;
}

}  // namespace

void CModBusBase::Finish(int code) {
    lastCode_.store(code, std::memory_order_relaxed);
    if (code != 0) error_.store(true, std::memory_order_relaxed);
    if (MayLeaveBytesBehind(code)) settle_ = true;
    EnableRxTx(false, false);
    ClearBusy();
}

void CModBusBase::RecordResult(int code) {
    lastCode_.store(code, std::memory_order_relaxed);
    error_.store(code != 0, std::memory_order_relaxed);
}

void CModBusBase::Interrupt() {
    interrupted_.store(true, std::memory_order_release);
    port_.Interrupt();
    std::lock_guard<std::mutex> lock(waitMutex_);
    waitCv_.notify_all();
}

void CModBusBase::ClearInterrupt() {
    interrupted_.store(false, std::memory_order_release);
    port_.ClearInterrupt();
}

void CModBusBase::SettleLine() {
    if (!settle_) return;
    settle_ = false;
    // Bounded: a line that never goes quiet fails the next reply instead.
    const int bound = responseTimeout_.load() > 100 ? responseTimeout_.load() : 100;
    port_.DrainUntilQuiet(GuardMs(baudRate_), bound);
}

void CModBusBase::ClearBusy() {
    lastActivityUs_.store(NowUs(), std::memory_order_relaxed);
    busy_.store(false, std::memory_order_release);
    std::lock_guard<std::mutex> lock(waitMutex_);
    waitCv_.notify_all();
}

int CModBusBase::ClearError() {
    int code = lastCode_.exchange(0);
    error_.store(false);
    return code;
}

void CModBusBase::EnableRxTx(bool receiver, bool transmitter) {
    if (receiver) {
        // Right after our own frame went out the queue was purged before the write; purging now
        // could throw away a quick reply.
        if (!justSent_) port_.PurgeReceive();
        justSent_ = false;
        readIndex_ = 0;
        rxOn_ = true;
        ArmResponseTimer();
    } else {
        rxOn_ = false;
    }
    if (transmitter) {
        port_.PurgeReceive();
        writeCount_ = 0;
        txOn_ = true;
    } else {
        txOn_ = false;
    }
}

void CModBusBase::PutByte(uint8_t b) {
    if (writeCount_ < kIoBufferSize) io_[writeCount_++] = b;
}

uint8_t CModBusBase::GetByte() { return readIndex_ < kIoBufferSize ? io_[readIndex_++] : 0; }

void CModBusBase::ArmResponseTimer() {
    responseArmed_ = true;
    responseStart_ = NowMs();
}

void CModBusBase::StartCharTimer() {
    charArmed_ = true;
    lastByteTick_ = NowMs();
}

bool CModBusBase::OpenSerial(int port, int baudRate, int parity, int dataBits) {
    if (dataBits != 8 && dataBits != 7) return false;
    if (parity < 0 || parity > 2) return false;
    std::string path = SerialPortPath(port);
    if (path.empty()) return false;
    if (!port_.Open(path, baudRate, parity, dataBits)) return false;
    rxOn_ = txOn_ = false;
    settle_ = false;
    baudRate_ = baudRate;
    return true;
}

void CModBusBase::WaitForEvent(int ms) {
    if (pendingEvent_.load(std::memory_order_acquire) != kEvNone || Interrupted()) return;
    const int64_t start = NowUs();
    if (start - lastActivityUs_.load(std::memory_order_relaxed) < kSpinAfterActivityUs) {
        while (NowUs() - start < kWorkerSpinUs) {
            if (pendingEvent_.load(std::memory_order_acquire) != kEvNone) return;
            std::this_thread::yield();
        }
    }
    std::unique_lock<std::mutex> lock(waitMutex_);
    waitCv_.wait_for(lock, std::chrono::milliseconds(ms), [this] {
        return pendingEvent_.load(std::memory_order_acquire) != kEvNone || Interrupted();
    });
}

void CModBusBase::WaitWhileBusy(int ms, bool spinFirst) {
    if (!IsBusy()) return;
    const int64_t start = NowUs();
    while (spinFirst && NowUs() - start < kCallerSpinUs) {
        if (!IsBusy()) return;
        std::this_thread::yield();
    }
    std::unique_lock<std::mutex> lock(waitMutex_);
    waitCv_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return !IsBusy(); });
}
