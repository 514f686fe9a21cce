// The link object: connecting, request builders, reply hooks, monitor list and statistics.
#include "link/rs232.h"

#include <algorithm>
#include <cstring>

#include <wx/intl.h>

#include "base/clock.h"
#include "base/busy.h"
#include "base/message_output.h"
#include "link/device_state.h"
#include "link/link_wait.h"
#include "link/online_password.h"
#include "link/virtual_plc.h"

// Runs one link to the controller on top of the Modbus engine, from opening it to the cyclic
// monitor reads. Connect opens the transport, which numbers the connection, then sends the
// identifying requests; their replies come back through the On... hooks on the worker thread and
// go to the host's device state or the link memory. Monitor reads are planned from the program's
// usage map and the registered windows, then handed out one at a time in rounds. The monitor data
// and the traffic statistics each have their own mutex, and the pointers to outside objects are
// atomic, since several threads use them.
CRS232::CRS232(LinkVariant variant) : variant_(variant) {
    linkSettings = LinkSettings();  // the controller's defaults
    startTick_ = Clock().NowMs();
}

CRS232::~CRS232() {
    // The main window may already be gone: the worker's last notice goes nowhere.
    host_.store(&defaultHost_);
    // The worker calls this class's overrides and uses its members, so it has to end here, before
    // the members are destroyed and the overrides stop being reached.
    CModBus::Stop();
}

// Null is replaced by the default host, so host_ always points to an object and Host() can
// dereference it without a test.
void CRS232::SetHost(ILinkHost* host) { host_.store(host ? host : &defaultHost_); }

IMessageOutput& CRS232::Output() const {
    // Loaded once: a SetMessageOutput(nullptr) from another thread between the test and the use
    // cannot turn the result into a null reference.
    IMessageOutput* output = output_.load();
    return output != nullptr ? *output : DefaultMessageOutput();
}

wxString CRS232::Text(const char* utf8) const {
    const wxString text = wxString::FromUTF8(utf8);
    // The English text is itself the catalog key, so changing a character of a message in this
    // file also loses its translation.
    return variant_ == LinkVariant::ConfigTool ? wxString(wxGetTranslation(text)) : text;
}

int CRS232::LinkCommand() const {
    return variant_ == LinkVariant::ConfigTool ? kCmdLinkStateConfig : kCmdLinkStateIde;
}

bool CRS232::SendDevice(int kind, int retries, int argument) {
    ModbusRequest request;
    if (!BuildDeviceRequest(request, kind, argument)) return false;
    return SendRequest(request, retries);
}

// Goes through the refusal check, the open link, the transport, the handshake, the device
// information and the run status, in that order. The connected event is posted only when all three
// requests succeeded; a failure after opening closes the link again.
bool CRS232::Connect() {
    // Before the open link is taken as connected: a command whose turn was given up (the user's
    // cut of its wait, a worker's stop) goes no further, whatever it does after connecting.
    if (LinkUseRefused()) return false;
    if (IsLinked()) return true;
    // One copy serves the busy text, the opening and the error text, so all three name the same
    // port even if linkSettings changes meanwhile.
    const LinkSettings s = linkSettings;
    wxString busy;
    if (s.linkKind == kLinkTcp) {
        busy = wxString::Format(Text("Remote Link: %s:%d  uid:%d"), s.ipAddress, s.tcpPort, s.address) +
               Text("Linking PLC Now, please wait...");
    } else if (s.linkKind == kLinkUsb) {
        busy = wxString::Format(Text("Remote Link USB: %s ,%s  uid:%d"), s.usbName, s.usbPath, s.address) +
               Text("Linking PLC Now, please wait...");
    } else {
        busy = wxString::Format(Text("COM%d-%d-8-N-1[PLC node:%d]"), s.comPort, s.baudRate, s.address) +
               Text("Connecting PLC Now, please wait...");
    }
    // Lives to the end of the function, so it also covers the requests below and the error
    // reports.
    CBusyScope busyScope(busy_.load(), busy);

    bool ok = false;
    if (OpenNumbered(s) != kLinkOk) {
        if (s.linkKind == kLinkTcp)
            Output().ReportError(wxString::Format(
                Text("Unable to open Controller%s:%d, detection of IP, Port cable, ect. and then try again!"),
                s.ipAddress, s.tcpPort));
        else if (s.linkKind == kLinkUsb)
            Output().ReportError(wxString::Format(
                Text("Unable to open Controller USB %s:%s, detection  Port cable, ect. and then try again!"),
                s.usbName, s.usbPath));
        else
            Output().ReportError(wxString::Format(
                Text("Unable to open the COM%d, serial port in use or does not exist, change the communication "
                     "settings and try again."),
                s.comPort));
    } else {
        if (SendDevice(kReqHandshake, 1)) {
            // Clears the counters once the handshake has succeeded, so the IDE's statistics begin
            // with the requests that follow it.
            if (variant_ == LinkVariant::Ide) OnTraffic(0, true, true, 0);
            ok = SendDevice(kReqDeviceInfo, 0) && SendDevice(kReqRunStatus, 1);
        }
        if (ok) {
            Host().PostLinkEvent(LinkCommand(), kLinkEventConnected, wxString());
        } else {
            // Closed before the user is told. A link left open would make the next Connect return
            // true at once for a controller that was never identified.
            CModBus::Stop();
            TakeLastError();
            if (s.linkKind == kLinkTcp)
                Output().ReportError(Text("Unable to open the Controller Remote Port, check the port settings and "
                                        "cable, PLC power supply is normal or not?..."));
            else if (s.linkKind == kLinkUsb)
                Output().ReportError(Text("Unable to open the Controller USB Port, check the port settings and "
                                        "cable, PLC power supply is normal or not?..."));
            else
                Output().ReportError(Text("Unable to connect to the target PLC, check the serial port settings and "
                                        "serial connection, PLC power supply is normal or not?..."));
        }
    }
    return ok;
}

// Posts nothing itself: the down event comes from OnWorkerExit when the worker ends.
bool CRS232::Disconnect() {
    CModBus::Stop();
    return true;
}

// Only the handshake is tried, without device information or run status. The link is closed again
// even after an answer, so a caller that wants to go on must call Connect, which then uses the new
// settings.
int CRS232::TryConnect(const LinkSettings& settings) {
    const LinkSettings kept = linkSettings;
    linkSettings = settings;
    if (OpenNumbered(linkSettings) != kLinkOk) return -2;
    const bool answered = SendDevice(kReqHandshake, 1);
    CModBus::Stop();
    if (answered) return 0;
    linkSettings = kept;
    return -1;
}

wxString CRS232::GetLinkDescription(bool) const {
    const LinkSettings& s = linkSettings;
    wxString d = Text(variant_ == LinkVariant::ConfigTool ? "Commnunication Set..." : "connect...");
    if (s.linkKind == kLinkTcp) {
        d = wxString::Format("%s\nTCP %s:%d ", d, s.ipAddress, s.tcpPort) + wxString::Format(" uid:%d", s.address);
    } else if (s.linkKind == kLinkUsb) {
        d = wxString::Format("%s\nUSB %s ", d, s.usbName) + wxString::Format(" uid:%d", s.address);
    } else {
        // Parity 1 is odd, 2 is even and any other value counts as none: port 3 at 19200 baud with
        // parity 2 reads "COM3-19200-8-E-1".
        const char* parity = s.parity == 1 ? "O" : s.parity == 2 ? "E" : "N";
        d = wxString::Format("%s\nCOM%d-%d-8-%s-1\n protocol:", d, s.comPort, s.baudRate, parity) +
            (s.linkKind == kLinkAscii ? "AscII" : "RTU") + wxString::Format("Device mode:%d", s.address);
    }
    return d;
}

int CRS232::OpenNumbered(const LinkSettings& settings) {
    // The number shows how far a failed open got. If it went from 4 to 5, the transport was ready
    // and connection 5 must be marked ended; if it is still 4, there is no new connection to end.
    const uint64_t before = connection_.load();
    const int rc = Open(settings);
    // A failed open has no worker left; one whose worker never started tells of its end here.
    if (rc != kLinkOk && connection_.load() != before) endedConnection_.store(connection_.load());
    return rc;
}

void CRS232::OnOpenStep(int step) {
    // Counted before the worker starts, so before the device's blocks are stored: a worker that
    // ends at once tells of this connection, and a notice about an older one is told from it.
    if (step == kOpenTransportReady) ++connection_;
}

void CRS232::OnWorkerExit() {
    // A later connection is opened only once this worker is joined, so the number is this one's.
    endedConnection_.store(connection_.load());
    // Posted after the ended number is stored, so whoever handles the event already finds it in
    // GetEndedConnection().
    Host().PostLinkEvent(LinkCommand(), kLinkEventDown, wxString());
}

// Sets the address and number fields afresh, so a request object can be reused, but leaves
// request.data alone: for kReqPassword the caller fills it. An unknown kind returns false with the
// request already partly written.
bool CRS232::BuildDeviceRequest(ModbusRequest& request, int kind, int argument) const {
    request.address = GetAddress();
    request.kind = kKindDeviceRequest;
    request.quantity = 0;
    request.address2 = 0;
    request.quantity2 = 0;
    switch (kind) {
    case kReqHandshake: request.start = kDevHandshake; break;
    case kReqRunStatus: request.start = kDevRunStatus; break;
    // Run and stop share one start code; only the quantity, 1 or 0, tells them apart.
    case kReqRun: request.start = kDevRunStop; request.quantity = 1; break;
    case kReqStop: request.start = kDevRunStop; request.quantity = 0; break;
    case kReqDeviceInfo: request.start = kDevDeviceInfo; break;
    case kReqAuxBlock: request.start = kDevAuxBlock; break;
    case kReqEraseArea: request.start = kDevEraseArea; request.quantity = argument; break;
    case kReqPowerOnReset: request.start = kDevPowerOnReset; break;
    case kReqSourceHeader: request.start = kDevSourceHeader; break;
    case kReqPassword: request.start = kDevPassword; request.quantity = static_cast<int>(kPasswordBlockSize); break;
    default: return false;
    }
    return true;
}

bool CRS232::BuildWriteValueRequest(ModbusRequest& request, int memoryAddress, uint32_t value, int size) const {
    if (size < 1 || size > 4) return false;
    request.address = GetAddress();
    request.kind = kKindMemoryWrite;
    // For memory requests start carries the area and address2 the address within it, as in the
    // planned monitor reads.
    request.start = kAreaData;
    request.address2 = memoryAddress;
    request.quantity2 = size;
    // Low byte first: value 0x1234 with size 2 gives 34 12. Bytes of the value beyond size are
    // dropped without an error.
    for (int i = 0; i < size; ++i) request.data[i] = static_cast<uint8_t>(value >> (8 * i));
    return true;
}

bool CRS232::BuildBitRequest(ModbusRequest& request, int byteAddress, int bit, int type) const {
    if (type != kBitToggle && type != kBitSet && type != kBitReset) return false;
    request.address = GetAddress();
    request.start = byteAddress;
    request.quantity = bit;
    // A toggle has a request kind of its own and needs no value; set and reset share the write
    // kind and differ in quantity2, 1 or 0.
    if (type == kBitToggle) {
        request.kind = kKindBitOperation;
    } else {
        request.kind = kKindWriteBit;
        request.quantity2 = type == kBitSet ? 1 : 0;
    }
    return true;
}

bool CRS232::SendOnlinePassword(CvirtualPlc& plc, const char* password, size_t length) {
    if (length != 0 && length != kOnlinePasswordLength) return false;
    // Held over the device information and the password, so no other thread's transaction comes
    // between them. Connect refuses if this thread was denied its turn.
    CLinkLock lock(*this);
    if (!Connect() || !SendDevice(kReqDeviceInfo, 0)) return false;
    uint8_t block[kPasswordBlockSize] = {};
    // The password starts at byte 1 and byte 0 stays zero. With length 0 the block is all zeros
    // before scrambling, and it is still sent.
    if (length > 0) std::memcpy(block + 1, password, length);
    plc.ScramblePassword(block);
    ModbusRequest request;
    BuildDeviceRequest(request, kReqPassword);
    std::memcpy(request.data, block, sizeof block);
    WipeSecret(block, sizeof block);
    // The result is kept in a variable so that the copy in the request is wiped after a failed
    // send as well; the local block was wiped as soon as it had been copied.
    const bool ok = SendRequest(request, 0);
    WipeSecret(request.data, sizeof request.data);
    return ok;
}

// Reply hooks (worker thread, while the requester holds the link lock).

int CRS232::OnMemoryData(const uint8_t* data, int address, int count, int mode, int area) {
    if (variant_ == LinkVariant::ConfigTool) return 0;
    // The reply must carry exactly the bytes asked for.
    if (count < 0 || LastReplyLength() != count + 3) return 1;
    // Loaded once, so a concurrent SetLinkMemory(nullptr) cannot come between the test and the
    // call. The object itself must outlive a call already running.
    ILinkMemory* memory = memory_.load();
    return memory ? memory->StoreMemoryData(area, address, data, count) : 1;
}

int CRS232::OnMemoryByte(const uint8_t* data, int address, int count) {
    if (variant_ == LinkVariant::ConfigTool) return 0;
    ILinkMemory* memory = memory_.load();
    return memory ? memory->StoreMemoryByte(address, data) : 1;
}

int CRS232::OnSourceHeader(const uint8_t* data, int offset, int count) {
    if (variant_ == LinkVariant::ConfigTool) return 0;
    ILinkMemory* memory = memory_.load();
    return memory ? memory->StoreSourceHeader(data) : 1;
}

int CRS232::OnRunStatus(const uint8_t* data, int, int) {
    // Without a device state the data is dropped and the result is still 0, so a host that keeps
    // no state can connect too. The next two hooks do the same.
    if (IDeviceState* state = Host().GetDeviceState()) state->StoreRunStatus(data);
    return 0;
}

int CRS232::OnDeviceInfo(const uint8_t* data, int, int) {
    if (IDeviceState* state = Host().GetDeviceState()) state->StoreDeviceInfo(data);
    return 0;
}

int CRS232::OnAuxInfo(const uint8_t* data, int, int) {
    if (IDeviceState* state = Host().GetDeviceState()) state->StoreAuxInfo(data);
    return 0;
}

int CRS232::OnPasswordAnswer(const uint8_t* data, int, int) {
    IDeviceState* state = Host().GetDeviceState();
    if (state && !state->StorePasswordAnswer(data)) return 2;  // another device answered
    return 0;
}

void CRS232::OnTraffic(int byteCount, bool success, bool reset, int errorCode) {
    wxString text;
    {
        std::lock_guard<std::mutex> lock(trafficMutex_);
        const int64_t now = Clock().NowMs();
        if (reset) {
            requestCount_ = 0;
            failureCount_ = 0;
            totalBytes_ = 0;
            lastErrorCode_ = 0;
            startTick_ = now;
        } else {
            // A zero code leaves the last error in place, so it stays on show through later
            // successes until a reset.
            if (errorCode != 0) lastErrorCode_ = errorCode;
            ++requestCount_;
            if (!success) ++failureCount_;
            totalBytes_ += byteCount;
        }
        const int64_t elapsed = now - startTick_;
        // 150 requests in 3000 ms give 50 per second. The test avoids dividing by zero right after
        // a reset, and the 64-bit factor keeps the product from overflowing an int.
        const int64_t perSecond = elapsed > 0 ? requestCount_ * int64_t{1000} / elapsed : 0;
        statisticsText_ = wxString::Format("%d T:%d E:C= %d:%d avg:%d/s T:%ds", requestCount_,
                                           static_cast<int>(totalBytes_), failureCount_, ShownResultCode(lastErrorCode_),
                                           static_cast<int>(perSecond), static_cast<int>(elapsed / 1000));
        text = statisticsText_;
    }
    // Posted from the copy after the mutex is released: a host that called GetStatisticsText()
    // from here would otherwise block on the lock its own thread holds.
    Host().PostLinkEvent(LinkCommand(), kLinkEventStatistics, text);
}

void CRS232::OnRequestDone(const ModbusRequest& request) {
    // Only a silence says the controller is gone; a garbled or refused reply came from it. A
    // controller told to reset restarts at once and may leave the reset itself unanswered: the
    // command goes offline after it, and that silence is no fault.
    if (request.result != kLinkTimeout) return;
    if (request.kind == kKindDeviceRequest && request.start == kDevPowerOnReset) return;
    IDeviceState* state = Host().GetDeviceState();
    // MarkUnanswered decides whether the window hears of it: while it returns false, further
    // timeouts post nothing.
    if (state && state->MarkUnanswered()) Host().PostLinkEvent(LinkCommand(), kLinkEventNoAnswer, wxString());
}

wxString CRS232::GetStatisticsText() const {
    std::lock_guard<std::mutex> lock(trafficMutex_);
    return statisticsText_;
}

// Monitor list.

void CRS232::BuildMonitorRequests(void* owner) {
    ILinkMemory* memory = memory_.load();
    int size = 0;
    const uint8_t* used = memory ? memory->GetUsageMap(&size) : nullptr;
    // Without a memory image or usage map the earlier plan stays in force; it is not emptied.
    if (!used) return;
    BuildMonitorRequests(used, size, memory->GetAreas(), owner);
}

void CRS232::BuildMonitorRequests(const uint8_t* usageMap, int size, const std::vector<MonitorRange>& areas,
                                  void* owner) {
    if (!usageMap || size < 0) return;
    std::lock_guard<std::mutex> lock(monitorMutex_);
    // Copied, so later changes to the caller's map have no effect until this is called again. Its
    // size also becomes the limit for the windows' ranges.
    programUsage_.assign(usageMap, usageMap + size);
    monitorAreas_ = areas;
    monitorOwner_ = owner;
    PlanMonitorReadsLocked();
}

void CRS232::RegisterMonitorHolder(const MonitorHolder* holder) {
    if (!holder) return;
    std::lock_guard<std::mutex> lock(monitorMutex_);
    // The holder's address is its identity and its ranges are copied. Changing holder->ranges
    // takes effect only on registering again, and the stored pointer is compared but never
    // dereferenced.
    auto it = std::find_if(holders_.begin(), holders_.end(), [&](const auto& h) { return h.first == holder; });
    if (it == holders_.end())
        holders_.emplace_back(holder, holder->ranges);
    else
        it->second = holder->ranges;
    // Planning waits for the next call that needs the plan, so several windows registering in a
    // row cost one planning.
    planStale_ = true;
}

void CRS232::UnregisterMonitorHolder(const MonitorHolder* holder) {
    std::lock_guard<std::mutex> lock(monitorMutex_);
    const size_t before = holders_.size();
    holders_.erase(std::remove_if(holders_.begin(), holders_.end(), [&](const auto& h) { return h.first == holder; }),
                   holders_.end());
    // Unregistering an unknown holder changes nothing and causes no new planning.
    if (holders_.size() != before) planStale_ = true;
}

void CRS232::PlanMonitorReadsLocked() {
    planStale_ = false;
    // What is shown: the program's bytes and every registered window's, inside the image.
    std::vector<uint8_t> shown = programUsage_;
    const int64_t size = static_cast<int64_t>(shown.size());
    for (const auto& holder : holders_) {
        for (const MonitorRange& r : holder.second) {
            // Cuts the range to the image: offset -2 with count 6 marks bytes 0 to 3, and offset
            // 98 with count 10 in a 100-byte image marks 98 and 99. A negative count marks
            // nothing, and 64-bit sums keep offset plus count from overflowing.
            const int64_t from = std::max<int64_t>(r.offset, 0);
            const int64_t to = std::min<int64_t>(int64_t{r.offset} + std::max(r.count, 0), size);
            for (int64_t i = from; i < to; ++i) shown[static_cast<size_t>(i)] = 0xFF;
        }
    }
    // The link's delay between two requests is the wait every read pays.
    const MonitorReadCost cost = MonitorReadCostFor(linkSettings, linkSettings.frameDelay);
    std::vector<ModbusRequest> reads;
    for (const MonitorRange& r :
         PlanMonitorReads(shown.data(), static_cast<int>(size), monitorAreas_, cost, kMonitorReadMax)) {
        ModbusRequest read;
        read.address = GetAddress();
        read.kind = kKindMemoryRead;
        read.start = kAreaData;
        read.address2 = r.offset;
        read.quantity2 = r.count;
        reads.push_back(read);
    }
    // Only these three fields can differ between planned reads; kind and start are the same in
    // each.
    auto same = [](const ModbusRequest& a, const ModbusRequest& b) {
        return a.address == b.address && a.address2 == b.address2 && a.quantity2 == b.quantity2;
    };
    // An unchanged plan returns before the position is touched, so a window registering the same
    // ranges again does not restart the round.
    if (std::equal(reads.begin(), reads.end(), monitorPlan_.begin(), monitorPlan_.end(), same)) return;
    // A round that had just ended still counts; one under way starts again on the new reads.
    if (!monitorPlan_.empty() && listPosition_ >= monitorPlan_.size()) roundComplete_ = true;
    monitorPlan_.swap(reads);
    listPosition_ = 0;
}

ModbusRequest* CRS232::GetNextMonitorRequest() {
    std::lock_guard<std::mutex> lock(monitorMutex_);
    if (planStale_) PlanMonitorReadsLocked();
    if (monitorPlan_.empty()) return nullptr;
    // The round counts as complete on the call after its last read was handed out. With three
    // reads, the fourth call sets the flag and gives the first read again.
    if (listPosition_ >= monitorPlan_.size()) {
        roundComplete_ = true;
        listPosition_ = 0;
    }
    // The caller gets a copy, so a new plan made meanwhile does not pull the request away from
    // under it. The next call overwrites the copy, so the pointer is good only until then.
    currentMonitor_ = monitorPlan_[listPosition_++];
    return &currentMonitor_;
}

bool CRS232::TakeRoundComplete() {
    std::lock_guard<std::mutex> lock(monitorMutex_);
    // Read and cleared under one lock, so a finished round is reported once; two rounds ending
    // between calls count as one.
    const bool complete = roundComplete_;
    roundComplete_ = false;
    return complete;
}

std::vector<ModbusRequest> CRS232::GetMonitorRequests() {
    std::lock_guard<std::mutex> lock(monitorMutex_);
    // Planning here can also send a round under way back to its first read, just as in
    // GetNextMonitorRequest.
    if (planStale_) PlanMonitorReadsLocked();
    return monitorPlan_;
}
