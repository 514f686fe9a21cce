// Modbus master engine: open and close, the worker thread and its step function, and the
// transaction with retries.
#include "link/modbus_engine.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <system_error>

#include "base/clock.h"
#include "link/link_wait.h"

// Every reply a transport parses fits a caller's copy whole.
static_assert(CModbusRTU::kMaxFrame - 3 <= kMaxReplyPdu, "RTU reply larger than a kept reply");
static_assert(CModBusAscii::kMaxFrame - 2 <= kMaxReplyPdu, "ASCII reply larger than a kept reply");
static_assert(CModbusTCP::kMaxPdu + 1 <= kMaxReplyPdu, "TCP reply larger than a kept reply");
static_assert(CModbusUSB::kFrameSize - CModbusUSB::kHeadSize <= kMaxReplyPdu, "USB reply larger than a kept reply");

CModBus::CModBus() { BuildReplyCheckTable(checkers_); }

CModBus::~CModBus() {
    // The link object disconnects before it goes; this is the last guard.
    Stop();
    JoinWorker();
}

int CModBus::Open(const LinkSettings& settings) {
    // A worker still ending a link that went down by itself, or was aborted, is waited for.
    if (GetRunState() != kRunNone && !online_.load()) JoinWorker();
    if (GetRunState() != kRunNone) return kLinkAlreadyOpen;
    JoinWorker();  // a worker that ended by itself
    KeepAnswersFor(settings);  // another device, or another road, has a pace of its own
    linkSettings = settings;
    const LinkSettings s = settings;
    int rc;
    switch (s.linkKind) {
    case kLinkTcp:
        rc = OpenTcp(s.ipAddress, s.tcpPort, s.connectTimeout, s.responseTimeout);
        break;
    case kLinkUsb:
        rc = OpenUsb(s.usbPath, s.responseTimeout, s.usbTimeout);
        break;
    default:
        rc = OpenSerial(s.linkKind, s.address, s.comPort, s.baudRate, s.parity, s.responseTimeout);
        break;
    }
    if (rc != kLinkOk) return rc;
    CModBusBase* t = Active();
    OnOpenStep(kOpenTransportReady);
    if (!StartWorker()) {
        Disable();
        Close();
        if (t) CloseTransport(t);
        SetRunState(kRunNone);
        active_.store(nullptr);
        return kLinkNoWorker;
    }
    // The worker clears busy when it handles Ready; it must come up within a bound.
    t->PostEvent(kEvReady);
    OnOpenStep(kOpenWorkerStarted);
    const int rounds = kReadyWaitMs / 10;
    for (int i = 0; i < rounds && t->IsBusy() && Active() == t && GetRunState() == kRunRunning; ++i)
        t->WaitWhileBusy(10);
    {
        // Online only with the worker still running, in one step with the run state: an abort
        // since the start, or a worker that already ended, leaves the link closed.
        std::lock_guard<std::mutex> lock(runMutex_);
        if (runState_ == kRunRunning && !t->IsBusy() && Active() == t) {
            online_.store(true);
            return kLinkOk;
        }
    }
    JoinWorker();
    return kLinkNoWorker;
}

void CModBus::OpenedWith(CModBusBase* t, int linkKind) {
    t->ClearInterrupt();
    t->ExpectReady();
    t->SetBusy();
    t->ClearError();
    t->DropPendingEvent();
    linkKind_ = linkKind;
    engineState_.store(kEngineOpened);
    BuildReplyCheckTable(checkers_);
    active_.store(t, std::memory_order_release);
}

int CModBus::OpenSerial(int linkKind, int address, int comPort, int baudRate, int parity,
                        int responseTimeout) {
    if (address == 0 || address > 247) return kLinkBadAddress;
    CModBusBase* t;
    if (linkKind == kLinkRtu) {
        t = &rtu_;
    } else if (linkKind == kLinkAscii) {
        t = &ascii_;
    } else {
        active_.store(nullptr);
        return kLinkBadAddress;
    }
    t->SetResponseTimeout(responseTimeout);
    if (t->OpenPort(comPort, baudRate, parity) != 0) {
        active_.store(nullptr);
        return kLinkBadReply;
    }
    t->ResumeLineQuiet(TakeLineQuiet(t->SerialDevice()));
    OpenedWith(t, linkKind);
    return kLinkOk;
}

int CModBus::OpenTcp(const wxString& ip, int port, int connectTimeout, int responseTimeout) {
    tcp_.SetResponseTimeout(responseTimeout);
    int rc = tcp_.Connect(ip.ToStdString(wxConvUTF8), port, connectTimeout);
    if (rc != 0) {
        engineState_.store(kEngineOpened);
        active_.store(nullptr);
        return rc;
    }
    OpenedWith(&tcp_, kLinkTcp);
    return kLinkOk;
}

int CModBus::OpenUsb(const wxString& path, int responseTimeout, int usbTimeout) {
    usb_.SetResponseTimeout(responseTimeout);
    int rc = usb_.Connect(path.ToStdString(wxConvUTF8), usbTimeout);
    if (rc != 0) {
        engineState_.store(kEngineOpened);
        active_.store(nullptr);
        return rc;
    }
    OpenedWith(&usb_, kLinkUsb);
    return kLinkOk;
}

bool CModBus::StartWorker() {
    {
        std::lock_guard<std::mutex> lock(runMutex_);
        if (runState_ != kRunNone) return false;
        runState_ = kRunRunning;
    }
    // std::thread reports a failed start by exception; it is caught here and becomes a result.
    try {
        worker_ = std::thread([this] { WorkerMain(); });
    } catch (const std::system_error&) {
        SetRunState(kRunNone);
        return false;
    }
    return true;
}

void CModBus::Stop() {
    online_.store(false);
    if (Active()) {
        // A request under way (a read waiting on a silent device) ends now, not at its time-out.
        RequestStop();
        for (int i = 0; i < kStopWaitMs && Active(); ++i) Clock().SleepMs(1);
    }
    JoinWorker();
    // With no worker left the next open must find the engine free.
    if (!worker_.joinable()) SetRunState(kRunNone);
}

void CModBus::Abort() { RequestStop(); }

void CModBus::RequestStop() {
    // Under the run-state lock, which the worker takes to end and an open to go online: only the
    // worker running now is told, and the interrupt reaches its transport alone, never one that a
    // later open makes active (it would fail that link's requests and keep its worker awake).
    std::lock_guard<std::mutex> lock(runMutex_);
    if (runState_ != kRunRunning) return;
    runState_ = kRunStopRequested;
    online_.store(false);
    if (CModBusBase* t = Active()) t->Interrupt();
}

void CModBus::JoinWorker() {
    // Every transport wait is bounded and interruptible, so a worker told to stop always ends.
    if (worker_.joinable() && worker_.get_id() != std::this_thread::get_id()) {
        RequestStop();
        worker_.join();
        SetRunState(kRunNone);
    }
}

void CModBus::CloseTransport(CModBusBase* t) {
    SerialLineQuiet quiet;
    const bool due = t->TakeLineQuiet(&quiet);
    t->CloseHandle();
    if (!due) return;
    const int64_t now = SerialNowMicros();
    std::lock_guard<std::mutex> lock(quietMutex_);
    lineQuiet_.erase(std::remove_if(lineQuiet_.begin(), lineQuiet_.end(),
                                    [&](const SerialLineQuiet& q) { return q.device == quiet.device || q.Over(now); }),
                     lineQuiet_.end());
    lineQuiet_.push_back(quiet);
}

SerialLineQuiet CModBus::TakeLineQuiet(uint64_t device) {
    SerialLineQuiet found;
    if (device == 0) return found;
    std::lock_guard<std::mutex> lock(quietMutex_);
    for (auto it = lineQuiet_.begin(); it != lineQuiet_.end(); ++it) {
        if (it->device == device) {
            found = *it;
            lineQuiet_.erase(it);
            break;
        }
    }
    return found;
}

int CModBus::GetRunState() {
    std::lock_guard<std::mutex> lock(runMutex_);
    return runState_;
}

void CModBus::SetRunState(int state) {
    std::lock_guard<std::mutex> lock(runMutex_);
    runState_ = state;
}

int CModBus::Enable() {
    if (engineState_.load() != kEngineOpened) return kLinkWrongState;
    if (CModBusBase* t = Active()) t->Start();
    engineState_.store(kEnginePolling);
    return kLinkOk;
}

int CModBus::Disable() {
    int state = engineState_.load();
    if (state == kEnginePolling) {
        if (CModBusBase* t = Active()) t->Stop();
        engineState_.store(kEngineOpened);
        return kLinkOk;
    }
    return state == kEngineOpened ? kLinkOk : kLinkWrongState;
}

int CModBus::Close() {
    if (engineState_.load() != kEngineOpened) return kLinkWrongState;
    if (CModBusBase* t = Active()) t->Stop();
    return kLinkOk;
}

void CModBus::WorkerMain() {
    // StartWorker set the run state; a stop asked since stands.
    if (Enable() == kLinkOk) {
        while (GetRunState() != kRunStopRequested && Poll() == 0) OnWorkerStep(kWorkerPolled);
    }
    {
        // Offline and ended in one step: an abort from now on leaves this link alone, and an open
        // that waited for this worker does not go online.
        std::lock_guard<std::mutex> lock(runMutex_);
        online_.store(false);
        OnWorkerStep(kWorkerEnding);
        runState_ = kRunNone;
    }
    {
        CModBusBase* t = Active();
        // An exchange under way on a caller's thread ends at once and lets go of the transport.
        if (t) t->Interrupt();
        std::lock_guard<std::mutex> lock(transportMutex_);
        Disable();
        Close();
        if (t) CloseTransport(t);
        active_.store(nullptr, std::memory_order_release);
    }
    OnWorkerExit();
}

bool CModBus::IsBusy() const {
    CModBusBase* t = Active();
    return t ? t->IsBusy() : true;
}

bool CModBus::HasError() const {
    CModBusBase* t = Active();
    return t ? t->HasError() : true;
}

int CModBus::TakeLastError() {
    CModBusBase* t = Active();
    return t ? t->ClearError() : kLinkNoTransport;
}

bool CModBus::SetResponseTimeout(int ms) {
    CModBusBase* t = Active();
    return t ? t->SetResponseTimeout(ms) : true;
}

void CModBus::GetLastResponse(ModbusReply* reply) const {
    const uint16_t length = LastReplyLength();
    reply->length = static_cast<uint16_t>(std::min<size_t>(length, sizeof reply->pdu));
    if (reply->length > 0) std::memcpy(reply->pdu, lastReply_, reply->length);
}

bool CModBus::BuildFrame(uint8_t* pdu, ModbusRequest& request, uint16_t* length) {
    return BuildRequestPdu(pdu, request, length);
}

bool CModBus::PostRequest(ModbusRequest& request) {
    uint16_t length = 0;
    // A request that cannot be built whole is not sent at all: a cut frame would be a
    // different request.
    if (!BuildFrame(txPdu_, request, &length)) return false;
    current_ = request;
    Transmit(request.address, txPdu_, length);
    return true;
}

void CModBus::Transmit(uint8_t address, uint8_t* pdu, uint16_t length) {
    CModBusBase* t = Active();
    if (!t) return;
    t->SetBusy();
    t->ClearError();
    requestAddress_ = address;
    currentFunction_ = length > 0 ? pdu[0] : 0;
    txLength_ = length;
    t->SetExpectedLength(current_.expectedLength);
    t->PostEvent(kEvTransmit);
}

int CModBus::AttemptOnWorker(CModBusBase* t, ModbusRequest& request, bool* final) {
    // 2000 polls of 2 ms: bounded by their count and, on a machine slow to wake us, by the time
    // they stand for; a serial line that has to settle first adds its wait.
    const int settleMs = t->SettleLeftMs();
    if (!PostRequest(request)) {
        *final = true;
        return kLinkShortReply;
    }
    request.sent = true;
    const int64_t deadline = Clock().NowMs() + kPollBudget * kPollMs + settleMs;
    const int polls = kPollBudget + settleMs / kPollMs;
    // The window's thread handles its events while its request is answered.
    const bool pump = OnLinkWaitPumpThread();
    std::optional<CLinkWaitScope> waiting;
    if (pump) waiting.emplace();
    int64_t pumpedMs = Clock().NowMs();
    for (int budget = 0; budget < polls && t->IsBusy() && online_.load(); ++budget) {
        t->WaitWhileBusy(kPollMs, budget == 0);
        if (pump && Clock().NowMs() - pumpedMs >= kLinkWaitPumpMs) {
            LinkWaitStep(0);
            pumpedMs = Clock().NowMs();
        }
        if (Clock().NowMs() >= deadline) break;
    }
    if (t->IsBusy()) {
        // Poll limit reached (not retried), or the link went down meanwhile.
        *final = true;
        return online_.load() ? kLinkTimeout : kLinkNoTransport;
    }
    if (!t->HasError()) return kLinkOk;
    const int code = t->ClearError();
    return code != kLinkOk ? code : kLinkShortReply;
}

int CModBus::AttemptOnCaller(CModBusBase* t, ModbusRequest& request, bool* final) {
    uint16_t length = 0;
    if (!BuildFrame(txPdu_, request, &length)) {
        *final = true;
        return kLinkShortReply;
    }
    lastReply_ = nullptr;
    lastReplyLength_ = 0;
    requestAddress_ = request.address;
    currentFunction_ = length > 0 ? txPdu_[0] : 0;
    int code;
    {
        std::lock_guard<std::mutex> lock(transportMutex_);
        if (Active() != t || !online_.load()) return kLinkNoTransport;
        request.sent = true;
        code = t->Transact(request.address, txPdu_, length);
    }
    if (t->LinkLost()) online_.store(false);
    // The hooks run outside the transport lock: one that closes the link must not wait on us.
    if (code == kLinkOk && request.address != 0) code = EvaluateReply(t, request);
    if (code != kLinkOk && !online_.load()) code = kLinkNoTransport;
    t->RecordResult(code);
    return code;
}

bool CModBus::SendRequest(ModbusRequest& request, int retries) { return SendRequest(request, retries, {}); }

bool CModBus::SendRequest(ModbusRequest& request, int retries, const std::function<bool()>& giveWay) {
    request.sent = false;
    // The user cut the window's own wait (a box's Cancel, a close), or the worker was stopped: the
    // command that waited sends nothing more, and the link stays for the other threads.
    if (LinkUseRefused()) {
        request.result = kLinkNoTransport;
        return false;
    }
    request.result = kLinkOk;
    bool ok = false;
    CModBusBase* t = Active();
    if (!t) {
        request.result = kLinkNoTransport;
    } else if (t->IsBusy()) {
        request.result = kLinkWrongState;
    } else if (!online_.load()) {
        // Closing at this moment: nothing was sent, so it cannot be a success.
        request.result = kLinkNoTransport;
    }
    // The window's thread never blocks in a transport: its exchanges go through the worker, which
    // it waits for while handling its events.
    const bool onCaller = t != nullptr && t->ExchangesOnCaller() && !OnLinkWaitPumpThread();
    // Building a frame rewrites the expected length (a raw request adds its function byte), so
    // every attempt starts from the caller's value, not from the previous attempt's.
    const int32_t callerExpected = request.expectedLength;
    while (request.result == kLinkOk && online_.load()) {
        request.expectedLength = callerExpected;
        bool final = false;
        const int64_t sentMs = Clock().NowMs();
        const int code = onCaller ? AttemptOnCaller(t, request, &final) : AttemptOnWorker(t, request, &final);
        if (code == kLinkOk) {
            NoteAnswer(Clock().NowMs() - sentMs);
            ok = true;
            break;
        }
        request.result = static_cast<uint8_t>(code);
        if (final || !online_.load() || retries <= 0 || (giveWay && giveWay()) || LinkUseRefused()) break;
        --retries;
        request.result = kLinkOk;
    }
    if (!ok && request.result == kLinkOk) request.result = kLinkNoTransport;
    if (ok) request.result = kLinkOk;
    // The attempt's code was taken from the transport; it stays readable until the next request.
    if (!ok) {
        if (CModBusBase* a = Active()) a->RecordResult(request.result);
    }
    if (request.address != 0) {
        NoteOutcome(ok);
        OnRequestDone(request);
    }
    Clock().SleepMs(linkSettings.frameDelay);
    return ok;
}

void CModBus::NoteAnswer(int64_t ms) {
    const int64_t now = Clock().NowMs();
    std::lock_guard<std::mutex> lock(answerMutex_);
    answers_.Note(static_cast<int>(std::min<int64_t>(std::max<int64_t>(ms, 0), 1000000)), now);
}

void CModBus::NoteUnansweredWait(int waitedMs) { NoteAnswer(2 * static_cast<int64_t>(waitedMs)); }

void CModBus::NoteOutcome(bool answered) {
    const int64_t now = Clock().NowMs();
    std::lock_guard<std::mutex> lock(answerMutex_);
    if (answered) {
        ++activity_.answered;
        activity_.lastAnswerMs = now;
    } else {
        ++activity_.unanswered;
    }
}

CModBus::Activity CModBus::GetActivity() const {
    std::lock_guard<std::mutex> lock(answerMutex_);
    return activity_;
}

void CModBus::KeepAnswersFor(const LinkSettings& s) {
    std::lock_guard<std::mutex> lock(answerMutex_);
    const LinkSettings& r = answerRoad_;
    const bool same = hasAnswerRoad_ && s.linkKind == r.linkKind && s.address == r.address &&
                      (s.linkKind == kLinkTcp   ? s.ipAddress == r.ipAddress && s.tcpPort == r.tcpPort
                       : s.linkKind == kLinkUsb ? s.usbPath == r.usbPath
                                                : s.comPort == r.comPort && s.baudRate == r.baudRate &&
                                                      s.parity == r.parity);
    if (!same) answers_.Forget();
    answerRoad_ = s;
    hasAnswerRoad_ = true;
}

int CModBus::SlowestRecentAnswerMs() const {
    const int64_t now = Clock().NowMs();
    std::lock_guard<std::mutex> lock(answerMutex_);
    return answers_.Slowest(now);
}

int CModBus::EvaluateReply(CModBusBase* t, const ModbusRequest& request) {
    uint8_t address = 0;
    const uint8_t* pdu = nullptr;
    uint16_t length = 0;
    const int rc = t->ParseFrame(&address, &pdu, &length);
    if (rc == kFrameFailed) return kLinkShortReply;
    if (rc != kFrameOk) return kLinkBadChecksum;
    lastReply_ = pdu;
    lastReplyLength_ = length;
    if (address != requestAddress_) return kLinkWrongSlave;
    if (length == 0) return kLinkShortReply;
    if ((pdu[0] & 0x7F) != currentFunction_) return kLinkWrongFunction;
    if (pdu[0] & 0x80) {
        // An exception reply is never a success: without its code byte it is too short.
        return length < 2 ? kLinkShortReply : ExceptionResult(pdu[1]);
    }
    for (const ReplyCheckRow& row : checkers_) {
        if (row.functionCode == 0) break;
        if (row.functionCode == pdu[0]) return row.check(*this, request, pdu, length);
    }
    return kLinkNoChecker;
}

int CModBus::Poll() {
    if (engineState_.load() != kEnginePolling) return kLinkWrongState;
    CModBusBase* t = Active();
    if (!t) return kLinkWrongState;
    int event = kEvNone;
    if (!t->GetEvent(&event)) return 0;
    switch (event) {
    case kEvReady:
        if (t->TakeReady()) t->ClearBusy();
        break;
    case kEvFrameReceived: t->Finish(EvaluateReply(t, current_)); break;
    case kEvFrameSent:
        if (requestAddress_ != 0) {
            t->EnableRxTx(true, false);
        } else {
            Clock().SleepMs(30);
            t->Finish(kLinkOk);
        }
        break;
    case kEvTransmit:
        lastReplyLength_ = 0;
        lastReply_ = nullptr;
        if (t->SendFrame(requestAddress_, txPdu_, txLength_) != kFrameOk) t->Finish(t->SendFailureCode());
        break;
    case kEvLinkFailed: return kEvLinkFailed;
    default: break;
    }
    return 0;
}
