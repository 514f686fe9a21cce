// Transport base: event slot, timers, serial port opening and the transaction flags.
#include "link/modbus_base.h"

#include <algorithm>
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
    // Even part of a frame can draw an answer.
    if (written > 0) replyDue_ = true;
    return ok;
}

bool CModBusBase::IdleWait() {
    if (rxOn_ && IsBusy()) return false;
    if (settling_.load(std::memory_order_relaxed) && pendingEvent_.load(std::memory_order_acquire) == kEvNone) {
        SettleIdle();
        return true;
    }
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

}  // namespace

void CModBusBase::Finish(int code) {
    replyDue_ = false;
    lastCode_.store(code, std::memory_order_relaxed);
    if (code != 0) error_.store(true, std::memory_order_relaxed);
    if (MayLeaveBytesBehind(code) && port_.IsOpen()) BeginSettle();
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

void CModBusBase::BeginSettle() {
    const int64_t now = SerialNowMicros();
    lastNoiseUs_ = now;
    // The failed request's own time-out: the next request may run under another (a download
    // raises it), which says nothing about how late this device answers this one.
    settleTimeout_.store(responseTimeout_.load(), std::memory_order_relaxed);
    settleStartUs_.store(now, std::memory_order_relaxed);
    settling_.store(true, std::memory_order_release);
}

int CModBusBase::SettleTimeoutMs() const { return settleTimeout_.load(std::memory_order_relaxed); }

void CModBusBase::SettleLine() {
    if (!settling_.load(std::memory_order_acquire)) return;
    const int64_t quietUs = static_cast<int64_t>(SettleTimeoutMs()) * 1000;
    const int64_t end = settleStartUs_.load() + 2 * quietUs;
    // Ends early only when the link is being closed or the port failed; the pump sees that. Cut
    // short by a close, the wait is still due: the next open of the device goes on with it.
    const bool portOk = port_.DrainQuietSince(&lastNoiseUs_, quietUs, end);
    const int64_t now = SerialNowMicros();
    if (!portOk || now - lastNoiseUs_ >= quietUs || now >= end) settling_.store(false, std::memory_order_release);
}

void CModBusBase::SettleIdle() {
    const int64_t quietUs = static_cast<int64_t>(SettleTimeoutMs()) * 1000;
    const int64_t end = settleStartUs_.load() + 2 * quietUs;
    const int64_t now = SerialNowMicros();
    if (now - lastNoiseUs_ >= quietUs || now >= end ||
        !port_.DrainQuietSince(&lastNoiseUs_, quietUs, std::min(end, now + 1000)))
        settling_.store(false, std::memory_order_release);
}

bool SerialLineQuiet::Over(int64_t nowUs) const {
    const int64_t quietUs = static_cast<int64_t>(timeoutMs) * 1000;
    return nowUs - lastInputUs >= quietUs || nowUs >= startUs + 2 * quietUs;
}

bool CModBusBase::TakeLineQuiet(SerialLineQuiet* quiet) {
    if (!port_.IsOpen()) return false;
    if (replyDue_) {
        // The close ends a transaction whose request is out: the device may answer it yet.
        replyDue_ = false;
        BeginSettle();
    }
    if (!settling_.load(std::memory_order_acquire)) return false;
    SerialLineQuiet q;
    q.device = port_.DeviceId();
    q.startUs = settleStartUs_.load();
    q.lastInputUs = lastNoiseUs_;
    q.timeoutMs = SettleTimeoutMs();
    if (q.device == 0 || q.Over(SerialNowMicros())) return false;
    *quiet = q;
    return true;
}

void CModBusBase::ResumeLineQuiet(const SerialLineQuiet& quiet) {
    // While the port was closed nothing was watched; what came then was thrown away by the open.
    if (!port_.IsOpen() || quiet.device == 0 || quiet.device != port_.DeviceId() || quiet.Over(SerialNowMicros()))
        return;
    lastNoiseUs_ = quiet.lastInputUs;
    settleTimeout_.store(quiet.timeoutMs, std::memory_order_relaxed);
    settleStartUs_.store(quiet.startUs, std::memory_order_relaxed);
    settling_.store(true, std::memory_order_release);
}

int CModBusBase::SettleLeftMs() const {
    if (!settling_.load(std::memory_order_acquire)) return 0;
    const int64_t end = settleStartUs_.load() + 2 * static_cast<int64_t>(SettleTimeoutMs()) * 1000;
    const int64_t left = end - SerialNowMicros();
    return left > 0 ? static_cast<int>((left + 999) / 1000) : 0;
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
    replyDue_ = false;
    settling_.store(false);  // the engine hands back a wait still due on this device
    baudRate_ = baudRate;
    portTimeout_ = 0;  // the new port has none yet
    return true;
}

bool CModBusBase::FollowResponseTimeout() {
    const int ms = responseTimeout_.load();
    if (ms == portTimeout_) return true;
    charTimeout_ = ms;
    if (!port_.SetTimeouts(PortTimeouts(ms))) return false;
    portTimeout_ = ms;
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
