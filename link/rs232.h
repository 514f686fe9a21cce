// The one link object of each program: the Modbus engine plus the controller's default settings,
// connecting with its messages, the builders of device requests, value and bit writes, the reply
// hooks that fill the controller state and hand memory replies on, the monitor read list, traffic
// statistics and the link lock. The program transfers sit above it (transfer/).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <wx/string.h>

#include "link/link_host.h"
#include "link/link_memory.h"
#include "link/link_mutex.h"
#include "link/link_wait.h"
#include "link/modbus_engine.h"
#include "link/monitor_plan.h"

class CvirtualPlc;
class IBusyIndicator;
class IMessageOutput;

// The programming environment's link, or the configuration tool's (catalog texts, other event
// ids, no memory hooks, no transfers).
enum class LinkVariant { Ide, ConfigTool };

// Menu commands the link posts to its main window.
constexpr int kCmdLinkStateIde = 6114;
constexpr int kCmdLinkStateConfig = 6137;
// Integers of that command.
enum LinkEventValue : int {
    kLinkEventConnected = 0,
    kLinkEventDown = 1,
    kLinkEventStatistics = 2,
    kLinkEventNoAnswer = 3,  // the controller stopped answering: the state it reported is gone
};

// Device request kinds of BuildDeviceRequest.
enum DeviceRequestKind : int {
    kReqHandshake = 1,
    kReqRunStatus = 2,
    kReqRun = 3,
    kReqStop = 4,
    kReqDeviceInfo = 5,
    kReqAuxBlock = 6,
    kReqEraseArea = 7,
    kReqPowerOnReset = 8,
    kReqSourceHeader = 9,
    kReqPassword = 10,
};

// Types of BuildBitRequest.
enum BitRequestType : int { kBitToggle = 0, kBitSet = 3, kBitReset = 4 };

// Controller areas of the two parameter downloads; area 2 is also the one read back.
constexpr int kParameterArea1 = 6;
constexpr int kParameterArea2 = 5;

// How often a waiting window handles its events.
constexpr int kLinkWaitStepMs = 10;

constexpr int kMonitorReadMax = 128;
// The monitor thread's pause after a read while another thread waits for the link, besides the
// link's own delay between two requests.
constexpr int kMonitorPauseMs = 1;
constexpr int kTransferChunk = 248;
// Program and kernel bytes travel with a letter after each, so a request carries half as many.
constexpr int kInterleavedChunk = kTransferChunk / 2;

// What one open window shows of the controller's data image: read every monitor cycle while
// it is registered.
struct MonitorHolder {
    std::vector<MonitorRange> ranges;
    void* owner = nullptr;
};

class CRS232 : public CModBus {
public:
    explicit CRS232(LinkVariant variant = LinkVariant::Ide);
    ~CRS232() override;

    LinkVariant GetVariant() const { return variant_; }
    // The main window's side of the link; null restores the default host.
    void SetHost(ILinkHost* host);
    ILinkHost& Host() const { return *host_.load(); }
    // The busy cursor and box while connecting (windows disabled meanwhile); null shows none.
    void SetBusyIndicator(IBusyIndicator* busy) { busy_.store(busy); }
    IBusyIndicator* GetBusyIndicator() const { return busy_.load(); }
    // Where errors for the user go; null reports them to the standard log target.
    void SetMessageOutput(IMessageOutput* output) { output_.store(output); }
    IMessageOutput& Output() const;
    // The open project's memory image as the link reaches it (the program transfers); null drops
    // memory replies.
    void SetLinkMemory(ILinkMemory* memory) { memory_.store(memory); }
    ILinkMemory* GetLinkMemory() const { return memory_.load(); }

    // The link lock: every transaction, or whole transfer, runs under it; re-entrant.
    CLinkMutex& GetLinkLock() { return linkLock_; }
    // Threads waiting in CLinkLock for the lock: a thread sending back to back lets them in.
    int GetLockWaiters() const { return lockWaiters_.load(); }
    bool IsLinked() const { return IsOnline(); }
    // The link's connections are numbered: the number grows by one each time the link is opened,
    // once the transport is open and before its worker starts (0 before the first). A notice about
    // a connection tells by it whether that connection is still the latest.
    uint64_t GetConnectionNumber() const { return connection_.load(); }
    // The latest connection whose worker has ended (its down notice follows); equal to
    // GetConnectionNumber() while no connection is open.
    uint64_t GetEndedConnection() const { return endedConnection_.load(); }

    // Opens the link and identifies the controller; true at once when already open. False, with
    // nothing sent or reported, on a thread whose use of the link is refused (LinkUseRefused), open
    // or not. Other failures are reported to the user.
    bool Connect();
    // Closes the link. Returns true.
    bool Disconnect();
    // For link detection: 0 the controller answered, -1 no answer (old settings back), -2 the
    // link could not be opened (the new settings stay).
    int TryConnect(const LinkSettings& settings);
    wxString GetLinkDescription(bool flag = false) const;

    // Request builders; false for an unknown kind or type, or a size outside 1..4.
    bool BuildDeviceRequest(ModbusRequest& request, int kind, int argument = 0) const;
    bool BuildWriteValueRequest(ModbusRequest& request, int memoryAddress, uint32_t value, int size) const;
    bool BuildBitRequest(ModbusRequest& request, int byteAddress, int bit, int type) const;
    bool CheckRequestAllowed(int kind, void* dialog) const { return true; }

    // Sends the online password: reads the device information, builds the scrambled block and
    // sends it; the password is never kept or logged. False when any step fails.
    bool SendOnlinePassword(CvirtualPlc& plc, const char* password, size_t length);

    // The monitor reads what the program uses (the memory image's usage map) and what the
    // registered windows show, in the fewest wire characters: reads of at most 128 bytes that
    // never cross a memory area, joined over gaps cheaper than another read on this link.
    void BuildMonitorRequests(void* owner);
    void BuildMonitorRequests(const uint8_t* usageMap, int size, const std::vector<MonitorRange>& areas, void* owner);
    // Registers a window's holder, or takes its changed ranges; the reads follow from the next
    // one on (a round under way starts again, so every shown value is read within one round).
    void RegisterMonitorHolder(const MonitorHolder* holder);
    void UnregisterMonitorHolder(const MonitorHolder* holder);
    // The next monitor read, copied into the current monitor request; null when there is none.
    ModbusRequest* GetNextMonitorRequest();
    bool TakeRoundComplete();
    // A copy of the monitor reads as planned now.
    std::vector<ModbusRequest> GetMonitorRequests();

    // Statistics.
    wxString GetStatisticsText() const;
    int GetRequestCount() const { return requestCount_; }
    int GetFailureCount() const { return failureCount_; }

    // Engine hooks.
    void OnWorkerExit() override;
    int OnInputRegisters(const uint8_t* data, int start, int count) override { return 1; }
    int OnHoldingRegisters(const uint8_t* data, int start, int count, int mode) override { return 1; }
    int OnCoils(const uint8_t* data, int start, int count, int mode) override { return 1; }
    int OnDiscreteInputs(const uint8_t* data, int start, int count) override { return 1; }
    int OnSpareData(const uint8_t* data, int address, int count, int mode, int area) override { return 1; }
    int OnMemoryData(const uint8_t* data, int address, int count, int mode, int area) override;
    int OnMemoryByte(const uint8_t* data, int address, int count) override;
    int OnSourceHeader(const uint8_t* data, int offset, int count) override;
    int OnRunStatus(const uint8_t* data, int offset, int count) override;
    int OnDeviceInfo(const uint8_t* data, int offset, int count) override;
    int OnAuxInfo(const uint8_t* data, int offset, int count) override;
    int OnPasswordAnswer(const uint8_t* data, int offset, int count) override;
    void OnTraffic(int byteCount, bool success, bool reset, int errorCode) override;
    // A request the controller left unanswered: its run status no longer stands, and the window
    // hears it once.
    void OnRequestDone(const ModbusRequest& request) override;

protected:
    // Numbers the connection; a class that hooks the steps too calls this first.
    void OnOpenStep(int step) override;

private:
    wxString Text(const char* utf8) const;
    int LinkCommand() const;
    // Open, the connection numbered before its worker starts (OnOpenStep).
    int OpenNumbered(const LinkSettings& settings);
    // Sends a device request of kind with retries; false on failure.
    bool SendDevice(int kind, int retries, int argument = 0);

    LinkVariant variant_;
    ILinkHost defaultHost_;
    std::atomic<ILinkHost*> host_{&defaultHost_};
    std::atomic<IBusyIndicator*> busy_{nullptr};
    std::atomic<IMessageOutput*> output_{nullptr};
    std::atomic<ILinkMemory*> memory_{nullptr};
    CLinkMutex linkLock_;
    std::atomic<int> lockWaiters_{0};
    friend class CLinkLock;
    std::atomic<uint64_t> connection_{0};
    std::atomic<uint64_t> endedConnection_{0};

    // Under monitorMutex_: plans the reads again when what is shown has changed.
    void PlanMonitorReadsLocked();

    mutable std::mutex monitorMutex_;
    std::vector<uint8_t> programUsage_;
    std::vector<MonitorRange> monitorAreas_;
    void* monitorOwner_ = nullptr;
    std::vector<std::pair<const MonitorHolder*, std::vector<MonitorRange>>> holders_;
    bool planStale_ = false;
    std::vector<ModbusRequest> monitorPlan_;
    size_t listPosition_ = 0;
    ModbusRequest currentMonitor_;
    bool roundComplete_ = false;

    mutable std::mutex trafficMutex_;
    int requestCount_ = 0;
    int failureCount_ = 0;
    int64_t startTick_ = 0;
    int64_t totalBytes_ = 0;
    int lastErrorCode_ = 0;
    wxString statisticsText_;
};

// Holds a link's lock for the life of the object. The window's thread keeps handling its events
// while it waits for its turn, and gives its place up once the user has cut its wait; a thread whose
// use of the link is refused (LinkUseRefused) takes no turn at all. The lock is then not held, and
// every connect and request of the thread is refused by the link itself.
class CLinkLock {
public:
    explicit CLinkLock(CRS232& link) : lock_(link.GetLinkLock(), std::defer_lock) {
        if (LinkUseRefused() && !link.GetLinkLock().HeldByMe()) return;
        ++link.lockWaiters_;
        if (OnLinkWaitPumpThread()) {
            CLinkWaitScope waiting;
            if (link.GetLinkLock().LockUnless(kLinkWaitStepMs, [] { LinkWaitStep(0); },
                                              [] { return LinkUseRefused(); }))
                lock_ = std::unique_lock<CLinkMutex>(link.GetLinkLock(), std::adopt_lock);
        } else {
            lock_.lock();
        }
        --link.lockWaiters_;
    }
    bool Owns() const { return lock_.owns_lock(); }

private:
    std::unique_lock<CLinkMutex> lock_;
};
