// The transport base of the Modbus engine: the event slot through which a transport talks to the
// engine's worker, the response and inter-character timers, the serial port and the result of
// the transaction in hand. RTU, ASCII, TCP and USB derive from it; the engine never asks which
// one it has.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

#include "link/link_result.h"
#include "platform/serial_port.h"

// Events of the engine's step function.
enum ModbusEvent : int {
    kEvNone = -1,
    kEvReady = 0,
    kEvFrameReceived = 1,
    kEvExecute = 2,
    kEvFrameSent = 3,
    kEvTransmit = 4,
    kEvLinkFailed = 5,
};

// Results of ParseFrame and SendFrame.
enum ModbusFrameResult : int {
    kFrameOk = 0,
    kFrameFailed = 5,      // too short, or not sent
    kFrameBadCheck = 6,    // checksum, or shorter than the frame head
};

// A serial line's quiet wait as it stood when its port closed: a device may still answer the
// request that failed, so the next open of the same device keeps waiting where it left off.
struct SerialLineQuiet {
    uint64_t device = 0;      // CSerialPort::DeviceId
    int64_t startUs = 0;      // when the request failed (SerialNowMicros)
    int64_t lastInputUs = 0;  // the last input seen since
    int timeoutMs = 0;        // the failed request's response time-out
    // The wait is over: quiet for the time-out, or twice the time-out since the failure.
    bool Over(int64_t nowUs) const;
};

class CModBusBase {
public:
    static constexpr int kMinResponseTimeout = 50;
    static constexpr int kMaxResponseTimeout = 3000;
    static constexpr size_t kIoBufferSize = 520;
    // Head room the engine leaves in front of the PDU for frame heads (MBAP is 7 bytes).
    static constexpr size_t kHeadRoom = 7;

    CModBusBase() = default;
    virtual ~CModBusBase();
    CModBusBase(const CModBusBase&) = delete;
    CModBusBase& operator=(const CModBusBase&) = delete;

    virtual int OpenPort(int port, int baudRate, int parity) { return 0; }
    virtual void Start() {}
    virtual void Stop() {}
    // Source address, PDU and its length of the frame received; kFrameOk, 5 or 6.
    virtual int ParseFrame(uint8_t* address, const uint8_t** pdu, uint16_t* length) { return 0; }
    // Sends address + PDU; the PDU has kHeadRoom bytes in front and two behind for the frame.
    virtual int SendFrame(uint8_t address, uint8_t* pdu, uint16_t length) { return 0; }
    // The request's result when SendFrame failed: a transport that sends and receives whole in it
    // tells a silence (kLinkTimeout) from a bad reply. The worker's thread.
    virtual int SendFailureCode() const { return kLinkShortReply; }
    virtual int ReceiveByte() { return 1; }
    virtual int TransmitByte() { return 1; }
    // The next event: a pending one, else whatever the pump and the timers produce.
    virtual bool GetEvent(int* event);
    // Clamps to 50..3000 ms; false when it had to.
    virtual bool SetResponseTimeout(int ms);
    virtual void OnResponseTimeout();
    virtual int OnCharTimeout() { return 1; }
    virtual void CloseHandle();
    virtual bool Pump() { return true; }

    // How an exchange runs: driven by events on the engine's worker (serial, USB), or whole on
    // the caller's thread through Transact while the worker only watches the link (Modbus TCP).
    virtual bool ExchangesOnCaller() const { return false; }
    // Sends address + PDU and waits for the reply on the calling thread: 0, or the link code of
    // the failure. Only transports that exchange on the caller do it.
    virtual int Transact(uint8_t address, uint8_t* pdu, uint16_t length) { return kLinkShortReply; }
    // The link broke during an exchange on the caller's thread: it is gone at once, not at the
    // worker's next look.
    virtual bool LinkLost() const { return false; }

    void PostEvent(int event);
    // Ends the transaction: stores the code, sets the error flag when it is not 0, switches
    // receiver and transmitter off and clears busy.
    void Finish(int code);
    // Stores the code of a transaction run on the caller's thread (no busy flag, no receiver).
    void RecordResult(int code);

    // Ends every wait of the transport at once (worker idle, port, socket or device), now and
    // until ClearInterrupt: the link is being closed.
    virtual void Interrupt();
    virtual void ClearInterrupt();
    bool Interrupted() const { return interrupted_.load(std::memory_order_acquire); }
    int ClearError();
    void EnableRxTx(bool receiver, bool transmitter);
    void PutByte(uint8_t b);
    uint8_t GetByte();

    // Engine side of the transaction flags.
    bool IsBusy() const { return busy_.load(std::memory_order_acquire); }
    void SetBusy() { busy_.store(true, std::memory_order_release); }
    void ClearBusy();
    bool HasError() const { return error_.load(std::memory_order_acquire); }
    void SetExpectedLength(int length) { expectedLength_.store(length, std::memory_order_relaxed); }
    int ResponseTimeout() const { return responseTimeout_.load(); }
    void DropPendingEvent() { pendingEvent_.store(kEvNone); }
    // Only the first Ready after an open ends the open's busy state: a second one (the open and
    // the transport's start both post one) must not end a transaction begun meanwhile.
    void ExpectReady() { awaitingReady_.store(true, std::memory_order_release); }
    bool TakeReady() { return awaitingReady_.exchange(false, std::memory_order_acq_rel); }

    // How long the next request may have to wait for a serial line to settle (SettleLine); 0
    // when the last transaction got its reply.
    int SettleLeftMs() const;
    // Before the port closes: the line's quiet wait, when one is still due; a request whose frame
    // went out and whose transaction is cut short by the close starts one now. False when none
    // is due or no serial port is open.
    bool TakeLineQuiet(SerialLineQuiet* quiet);
    // After the port opened: goes on with the wait left when the same device last closed.
    void ResumeLineQuiet(const SerialLineQuiet& quiet);
    // The device of the open serial port; 0 when none is open.
    uint64_t SerialDevice() const { return port_.DeviceId(); }

    // Worker idle wait: returns early when an event is posted.
    void WaitForEvent(int ms);
    // Caller wait: returns early when the transaction ends; spinFirst busy-waits a short while
    // before sleeping, for the first wait of a transaction.
    void WaitWhileBusy(int ms, bool spinFirst = false);

protected:
    // Opens the serial port behind COM number port (8 or 7 data bits); false on failure.
    bool OpenSerial(int port, int baudRate, int parity, int dataBits);
    // The port's time-outs for a response time-out at the open baud rate (serial transports).
    virtual SerialTimeouts PortTimeouts(int responseTimeout) const { return SerialTimeouts{}; }
    // Gives the port and the inter-character timer the response time-out in force when it
    // changed since they got theirs: a read would otherwise wait out the time-out of the open,
    // longer than one lowered since. At open on the caller's thread, then before each send on
    // the worker's. False when the port refuses.
    bool FollowResponseTimeout();
    static int64_t NowMs();
    void ArmResponseTimer();
    void DisarmResponseTimer() { responseArmed_ = false; }
    void StartCharTimer();
    void StopCharTimer() { charArmed_ = false; }
    // Runs the pump and the two timers (serial transports).
    bool PumpAndTimers(int* event);
    // Serial: after a transaction that got no proper reply, the device may still be answering
    // it. The next request goes out only once the line has been quiet for the failed request's
    // response time-out, at most twice that after the failure, and what comes meanwhile is
    // thrown away: a reply that comes within that time-out of the failure never answers another
    // request (one that comes later can, and nothing tells it apart). SettleLine waits for that
    // before a send; SettleIdle does it a millisecond at a time while the worker has nothing to
    // do, so a request that comes later pays nothing.
    void BeginSettle();
    // The response time-out the line is settling for: that of the request that failed.
    int SettleTimeoutMs() const;
    void SettleLine();
    void SettleIdle();
    // Serial pump halves: the queued frame goes out in one write (false when the port failed);
    // outside a transaction nothing is awaited and the pump only waits for the next event (true
    // when it waited).
    bool PumpTransmit();
    bool IdleWait();

    // Set by the caller while an ASCII receiver, on since the start, may already be reading.
    std::atomic<int> expectedLength_{0};
    std::atomic<int> pendingEvent_{kEvNone};
    std::atomic<int> responseTimeout_{kMinResponseTimeout};
    std::atomic<bool> responseArmed_{false};  // the setter of the time-out disarms it from the caller
    int64_t responseStart_ = 0;
    int charTimeout_ = kMinResponseTimeout;
    int baudRate_ = 0;
    int portTimeout_ = 0;  // the response time-out the port's time-outs were made for
    bool charArmed_ = false;
    int64_t lastByteTick_ = 0;
    CSerialPort port_;
    bool rxOn_ = false;
    bool txOn_ = false;
    bool justSent_ = false;  // the frame went out in this pump round: no purge before the reply
    bool replyDue_ = false;  // a frame went out and its transaction has not finished
    std::atomic<bool> settling_{false};     // the last transaction ended without a proper reply
    std::atomic<int64_t> settleStartUs_{0};  // when it ended (SerialNowMicros)
    std::atomic<int> settleTimeout_{0};      // its response time-out
    int64_t lastNoiseUs_ = 0;               // the last input seen since
    uint8_t io_[kIoBufferSize] = {};
    size_t readIndex_ = 0;
    size_t writeCount_ = 0;
    std::atomic<int> lastCode_{0};
    std::atomic<bool> error_{false};
    std::atomic<bool> busy_{false};

private:
    std::atomic<bool> awaitingReady_{false};
    std::atomic<bool> interrupted_{false};
    std::mutex waitMutex_;
    std::condition_variable waitCv_;
    std::atomic<int64_t> lastActivityUs_{0};
};
