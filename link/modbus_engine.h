// The Modbus master engine: turns a request record into a frame, has the active transport send
// it, checks the reply and hands its data to overridable hooks, and reports one small result
// code. The transport says where its exchanges run: on the engine's worker thread (serial, USB),
// or whole on the caller's thread (Modbus TCP: the caller holds the link lock and would only wait
// otherwise) while the worker watches the connection. Hooks therefore run on either thread. The
// link object derives from it.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "link/answer_measure.h"
#include "link/link_result.h"
#include "link/link_settings.h"
#include "link/modbus_ascii.h"
#include "link/modbus_reply_check.h"
#include "link/modbus_request.h"
#include "link/modbus_rtu.h"
#include "link/modbus_tcp.h"
#include "link/modbus_usb.h"

// Run state of the worker (under the run-state lock).
enum RunState : int { kRunNone = 0, kRunRunning = 1, kRunStopRequested = 2 };
// Engine state: follows the transport's lifecycle.
enum EngineState : int { kEnginePolling = 0, kEngineOpened = 1, kEngineIdle = 2 };

class CModBus {
public:
    CModBus();
    // A derived link object calls Stop() in its own destructor: the worker calls its hooks.
    virtual ~CModBus();
    CModBus(const CModBus&) = delete;
    CModBus& operator=(const CModBus&) = delete;

    // Steps of an open, for OnOpenStep.
    enum OpenStep : int { kOpenTransportReady = 0, kOpenWorkerStarted = 1 };
    // Opens the link with a copy of settings and starts the worker; 0 or a link code. Open and
    // Stop are called by one thread at a time (the link lock); Abort by any.
    int Open(const LinkSettings& settings);
    int OpenSerial(int linkKind, int address, int comPort, int baudRate, int parity, int responseTimeout);
    int OpenTcp(const wxString& ip, int port, int connectTimeout, int responseTimeout);
    int OpenUsb(const wxString& path, int responseTimeout, int usbTimeout);
    bool StartWorker();
    // Goes offline, ends any wait of the transport at once (a request under way fails) and joins
    // the worker once it has closed the transport.
    virtual void Stop();
    // From any thread, without the link lock and without waiting: the request under way fails at
    // once and the link goes down as a lost connection does; the worker ends by itself and the
    // next Stop or Open joins it. An open whose worker has started fails (9); with no worker
    // running there is nothing to stop, and nothing changes, for this link or one opened later.
    void Abort();

    // Performs one transaction with at most retries + 1 attempts; false on failure with the code
    // in request.result, and request.sent false when no attempt went out (refused, or the engine
    // still busy with a request whose caller gave up waiting). The caller holds the link lock.
    bool SendRequest(ModbusRequest& request, int retries);
    // The same, retrying only while giveWay() is false (a poll is not sent again while another
    // thread waits for the link).
    bool SendRequest(ModbusRequest& request, int retries, const std::function<bool()>& giveWay);
    // Builds the frame and posts it; false when the request cannot be built (nothing is sent).
    bool PostRequest(ModbusRequest& request);
    bool BuildFrame(uint8_t* pdu, ModbusRequest& request, uint16_t* length);
    void Transmit(uint8_t address, uint8_t* pdu, uint16_t length);

    bool IsBusy() const;
    bool HasError() const;
    int TakeLastError();
    bool SetResponseTimeout(int ms);
    int GetRunState();
    void SetRunState(int state);
    int Enable();
    int Disable();
    int Close();
    // Copies the last reply PDU (length 0 when none came). The caller holds the link lock from its
    // request to this copy: the next request, another thread's too, overwrites the reply.
    void GetLastResponse(ModbusReply* reply) const;
    uint8_t GetAddress() const { return linkSettings.address; }
    bool IsOnline() const { return online_.load(); }
    int GetEngineState() const { return engineState_.load(); }
    int GetLinkKind() const { return linkKind_; }
    // How long this device takes to answer: the longest of the last CAnswerMeasure::kRecent answers
    // and of the last two minutes' (ms), from the request sent to its reply checked, a request cut
    // short unanswered counting as an answer that took twice its wait; -1 while none came. Kept
    // while the link is opened again to the same device by the same road. Any thread.
    int SlowestRecentAnswerMs() const;
    // A request of this link was cut short unanswered after waitedMs: the device, if it answers,
    // takes longer than that, and is given twice as long (a device that was only slow loses one
    // request, not one for each step of a slower back-off). Any thread.
    void NoteUnansweredWait(int waitedMs);
    // The requests to a device that ended on this link (address 0 not counted): answered, not
    // answered, and when the last answer came (Clock ms, -1 none). Any thread.
    struct Activity {
        uint64_t answered = 0;
        uint64_t unanswered = 0;
        int64_t lastAnswerMs = -1;
    };
    Activity GetActivity() const;

    // Hooks, called when a reply passed its check: on the worker thread or, for a transport that
    // exchanges on the caller, on the requesting thread; never while the engine holds a lock of
    // its own.
    virtual void OnWorkerExit() {}
    virtual int OnInputRegisters(const uint8_t* data, int start, int count) { return 1; }
    virtual int OnHoldingRegisters(const uint8_t* data, int start, int count, int mode) { return 1; }
    virtual int OnCoils(const uint8_t* data, int start, int count, int mode) { return 0; }
    virtual int OnDiscreteInputs(const uint8_t* data, int start, int count) { return 1; }
    virtual int OnSpareData(const uint8_t* data, int address, int count, int mode, int area) { return 1; }
    virtual int OnMemoryData(const uint8_t* data, int address, int count, int mode, int area) { return 1; }
    virtual int OnMemoryByte(const uint8_t* data, int address, int count) { return 1; }
    virtual int OnSourceHeader(const uint8_t* data, int offset, int count) { return 1; }
    virtual int OnRunStatus(const uint8_t* data, int offset, int count) { return 1; }
    virtual int OnDeviceInfo(const uint8_t* data, int offset, int count) { return 1; }
    virtual int OnAuxInfo(const uint8_t* data, int offset, int count) { return 1; }
    virtual int OnPasswordAnswer(const uint8_t* data, int offset, int count) { return 1; }
    virtual void OnTraffic(int byteCount, bool success, bool reset, int errorCode) {}
    // A request to a device has ended, with its result in request.result; on the requesting
    // thread, after every attempt.
    virtual void OnRequestDone(const ModbusRequest& request) {}

    // The one authoritative copy of the link settings.
    LinkSettings linkSettings;

    // Stop's wait for the worker to close the transport, 1 ms at a time.
    static constexpr int kStopWaitMs = 2000;
    // Bound of Open's wait for the worker to come up.
    static constexpr int kReadyWaitMs = 3000;
    // Caller polls: 2000 × 2 ms.
    static constexpr int kPollBudget = 2000;
    static constexpr int kPollMs = 2;
    // How often the window's thread handles its events while its request is answered.
    static constexpr int kLinkWaitPumpMs = 10;

protected:
    // The length of the reply in hand, for a hook that checks it against its data.
    uint16_t LastReplyLength() const { return lastReply_ ? lastReplyLength_ : 0; }
    // One step of the worker: 0 go on, 5 link failed, 7 wrong engine state.
    int Poll();
    void WorkerMain();
    // Called by Open on its own thread: with the transport open and no worker yet, then with the
    // worker started and told to come up, before Open waits for it.
    virtual void OnOpenStep(int step) {}
    // Steps of the worker, for OnWorkerStep.
    enum WorkerStep : int { kWorkerPolled = 0, kWorkerEnding = 1 };
    // Called by the worker on its own thread: after each round of its loop, then once when it has
    // gone offline for good but not yet given up its run state. The last call holds the run-state
    // lock: the hook must not call the engine then.
    virtual void OnWorkerStep(int step) {}

private:
    CModBusBase* Active() const { return active_.load(std::memory_order_acquire); }
    // Common tail of the open operations once the transport is ready.
    void OpenedWith(CModBusBase* transport, int linkKind);
    // The finishing code of the reply the transport received for request.
    int EvaluateReply(CModBusBase* t, const ModbusRequest& request);
    // One attempt: 0 or the failure code; *final when no retry may follow.
    int AttemptOnWorker(CModBusBase* t, ModbusRequest& request, bool* final);
    int AttemptOnCaller(CModBusBase* t, ModbusRequest& request, bool* final);
    void NoteAnswer(int64_t ms);
    void NoteOutcome(bool answered);
    // Forgets the answer times unless settings reach the device they were taken from by the same
    // road.
    void KeepAnswersFor(const LinkSettings& settings);
    // Tells the running worker, if any, to stop, and interrupts its transport.
    void RequestStop();
    void JoinWorker();
    // Closes the transport's handle, keeping its serial line's quiet wait for the next open of
    // the same device.
    void CloseTransport(CModBusBase* t);
    // The kept wait of the device (none: device 0), given up by the keeper.
    SerialLineQuiet TakeLineQuiet(uint64_t device);

    std::atomic<bool> online_{false};
    ReplyCheckRow checkers_[kReplyCheckRows + 1] = {};
    uint8_t requestAddress_ = 0;
    int linkKind_ = 0;
    CModbusRTU rtu_;
    CModBusAscii ascii_;
    CModbusTCP tcp_;
    CModbusUSB usb_;
    std::atomic<CModBusBase*> active_{nullptr};
    // Held by an exchange on the caller's thread and by the worker while it closes the
    // transport, so that the transport is never closed under an exchange.
    std::mutex transportMutex_;
    // Quiet waits still due on serial devices this link closed, one a device; they outlive the
    // transport's close so that stopping and opening again (a failed connect does) cannot let a
    // late reply answer the next request.
    std::mutex quietMutex_;
    std::vector<SerialLineQuiet> lineQuiet_;
    uint8_t currentFunction_ = 0;
    // The worker's own copy of the request in hand: a caller that gave up may already be gone.
    ModbusRequest current_;
    std::thread worker_;
    std::mutex runMutex_;
    int runState_ = kRunNone;
    std::atomic<int> engineState_{kEngineIdle};
    // Transmit area: head room, the address byte, the PDU and room for the checksum.
    uint8_t txArea_[CModBusBase::kHeadRoom + 1 + 256 + 2] = {};
    uint8_t* const txPdu_ = txArea_ + CModBusBase::kHeadRoom;
    uint16_t txLength_ = 0;
    const uint8_t* lastReply_ = nullptr;
    uint16_t lastReplyLength_ = 0;
    // Answer times of the link and the road they were taken on, its requests' outcomes (under
    // answerMutex_).
    mutable std::mutex answerMutex_;
    CAnswerMeasure answers_;
    LinkSettings answerRoad_;
    bool hasAnswerRoad_ = false;
    Activity activity_;
};
