// The configuration tool on a slow network (a device reached over a cellular line): the simulated
// RTU behind a loopback relay that holds each reply D ms, D = 150, 350, 600 and 1000, or each
// reply its own time on a jittery line. For each line, with the link-state polling thread on and
// off, it prints the time of a firmware download of 50 blocks through the download thread, the
// connections opened again meanwhile, the longest step of Read all (from its start to its first
// progress step, or between two), taken over three Read alls each begun just as a poll reaches
// the device, and the window's longest stall during a Read all amid a firmware download: the
// bench's thread stands for the window's, with a link-wait pump that notes each time the window
// would handle its events; the stall is the longest time between two of them, from the Read all's
// start to the first and from the last to its end.
// References: with the polling off, the same figures; no connection opened again; a step with
// the polling on at most the poll's answer and Read all's own request, 2 D and 100 ms; a stall
// below 0.2 s.
// Usage: bench_slow_link [line ...], a line a delay in ms or one of the jittery ones:
// poll900 (every second poll reply 900 ms, every other reply 30 ms), rand900 (one reply in 20 at
// 900 ms at random, the others 30 ms), 300-1000 (every reply between 300 and 1000 ms).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <wx/filename.h>
#include <wx/init.h>
#include <wx/log.h>

#include "base/busy.h"
#include "base/message_output.h"
#include "base/user_prompt.h"
#include "cfgtool/comm_link.h"
#include "cfgtool/config_doc.h"
#include "cfgtool/iap_download.h"
#include "cfgtool/machine_info.h"
#include "cfgtool/param_transfer.h"
#include "cfgtool/tool_folders.h"
#include "cfgtool/virtual_plc.h"
#include "link/link_wait.h"
#include "link/plc_msg_scan_thread.h"
#include "link/rs232.h"
#include "tests/cfgtool/device_configuration.h"
#include "tests/sim/sim_polls.h"
#include "tests/sim/sim_relay.h"
#include "tests/sim/sim_rtu.h"
#include "tests/sim/sim_servers.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kBlocks = 50;
constexpr int kReadAlls = 3;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The window as the transfers see it: the times of its progress steps, where its events are
// handled again. Opening the progress box handles none: the window's wait goes on through it.
class BenchHost : public ILinkHost, public IBusyIndicator, public IMessageOutput {
public:
    struct Steps : IProgress {
        std::mutex mutex;
        std::vector<Clock::time_point> at;
        bool Update(int, const wxString&) override {
            std::lock_guard<std::mutex> lock(mutex);
            at.push_back(Clock::now());
            return true;
        }
    };
    IDeviceState* GetDeviceState() override { return &cfgtool::GetVirtualPlc(); }
    void PostLinkEvent(int, int value, const wxString&) override {
        if (value == kLinkEventDown || value == kLinkEventNoAnswer) ++linkLost;
    }
    void BeginBusy(const wxString&) override {}
    void EndBusy() override {}
    void ReportError(const wxString&) override {}
    IProgress* BeginProgress(const wxString&, const wxString&, int, bool) override { return &steps; }
    void ShowProgressFailure(IProgress*, const wxString&, const wxString&) override { ++failures; }
    void EndProgress(IProgress*) override {}

    Steps steps;
    std::atomic<int> linkLost{0};
    std::atomic<int> failures{0};
};

class BenchScanHost : public IScanHost {
public:
    void PostCommand(int command, int) override {
        if (command == kCmdLinkFailedConfig) ++failed;
    }
    bool IsOnline() override { return true; }
    bool IsLinkWanted() override { return ::IsLinkWanted(); }
    std::atomic<int> failed{0};
};

// Drops the log lines of the download thread.
class QuietLog : public wxLog {
protected:
    void DoLogRecord(wxLogLevel, const wxString&, const wxLogRecordInfo&) override {}
};

struct Figures {
    double downloadS = 0;
    double stallS = 0;       // Read all's longest step
    double windowStallS = 0; // the window's longest stall during Read all amid a download
    bool amid = false;       // the download still ran when that Read all ended
    int reconnects = 0;
    int lost = 0;  // link down or silent, failed polls, failed transfers
    bool ok = false;
};

// The calling thread as the window's: the pump the window would handle its events in notes the
// longest time between two of its calls.
class WindowPace {
public:
    WindowPace() { SetLinkWaitPump([this] { Note(); }); }
    ~WindowPace() { SetLinkWaitPump({}); }
    WindowPace(const WindowPace&) = delete;
    WindowPace& operator=(const WindowPace&) = delete;
    void Begin() {
        last_ = Clock::now();
        longestS_ = 0;
    }
    double End() {
        Note();
        return longestS_;
    }

private:
    void Note() {
        const Clock::time_point now = Clock::now();
        longestS_ = std::max(longestS_, Seconds(now - last_));
        last_ = now;
    }
    Clock::time_point last_;
    double longestS_ = 0;
};

// Waits until a poll reaches the device (at most 5 s).
bool WaitForPoll(CSimController& sim) {
    uint64_t next = 0;
    return WaitForPoll(sim, &next, std::chrono::seconds(5)) >= 0;
}

// The relay's way with the device's replies.
struct Line {
    std::string name;
    int delayMs = 0;
    std::function<CSimDelayRelay::DelayRule()> rule;  // empty: every reply delayMs
};

bool ParseLine(const char* arg, Line* line) {
    line->name = arg;
    if (line->name == "poll900") {
        line->rule = [] { return CSimDelayRelay::EverySecondPollReply(900, 30); };
    } else if (line->name == "rand900") {
        line->rule = [] { return CSimDelayRelay::RandomSlowReplies(5, 900, 30, 20261216); };
    } else if (line->name == "300-1000") {
        line->rule = [] { return CSimDelayRelay::UniformReplies(300, 1000, 72); };
    } else {
        line->delayMs = atoi(arg);
        return line->delayMs > 0;
    }
    return true;
}

bool Measure(const Line& line, bool polling, Figures* out) {
    CSimController sim;
    CSimRtu rtu(sim);
    rtu.With([](SimRtuState& s) { return s.typeName = "Tavik52Lite", 0; });
    cfgtest::DeviceHolds(rtu, "Tavik52Lite", cfgtest::DeviceOwnConfiguration());
    CSimTcpServer tcp(sim);
    CSimDelayRelay relay;
    if (line.rule) relay.SetDelayRule(line.rule());
    if (!tcp.Start() || !relay.Start(tcp.Port(), line.delayMs)) return false;
    BenchHost host;
    BenchScanHost scanHost;
    CRS232 link(LinkVariant::ConfigTool);
    link.SetHost(&host);
    link.SetBusyIndicator(&host);
    link.SetMessageOutput(&host);
    link.linkSettings.linkKind = kLinkTcp;
    link.linkSettings.ipAddress = "127.0.0.1";
    link.linkSettings.tcpPort = static_cast<uint16_t>(relay.Port());
    link.linkSettings.address = 1;
    link.linkSettings.responseTimeout = 3000;
    link.linkSettings.frameDelay = 0;
    SetCommLink(&link);
    SetLinkOnline(true);
    cfgtool::GetVirtualPlc().SetOffline();
    ConfigDoc doc("Tavik52Lite");
    doc.New();
    SetCurrentConfigDoc(&doc);
    bool ok;
    {
        CLinkLock lock(link);
        ok = link.Connect();
    }
    std::unique_ptr<CPlcMsgScanThread> thread;
    if (ok && polling) {
        thread = StartScanThread(scanHost, link);
        SetPollingThread(thread.get());
        ok = thread && WaitForPoll(sim);
    }
    if (ok) {
        ByteVector image(kBlocks * kIapBlockSize);
        for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 7 + 1);
        ByteVector sent = image;
        const auto start = Clock::now();
        ok = StartIapDownload(sent);
        WaitIapDownload();
        out->downloadS = Seconds(Clock::now() - start);
        ok = ok && rtu.With([](SimRtuState& s) { return s.iap.flash; }) == image;
    }
    for (int i = 0; ok && i < kReadAlls; ++i) {
        if (polling && !WaitForPoll(sim)) ok = false;
        {
            std::lock_guard<std::mutex> lock(host.steps.mutex);
            host.steps.at.assign(1, Clock::now());
        }
        // As the window's Read all: the device's type first, then every parameter.
        ok = ok && !ReadDeviceTypeName() && !ReadAllDeviceParams();
        std::lock_guard<std::mutex> lock(host.steps.mutex);
        std::vector<Clock::time_point>& at = host.steps.at;
        at.push_back(Clock::now());
        for (size_t k = 1; k < at.size(); ++k) out->stallS = std::max(out->stallS, Seconds(at[k] - at[k - 1]));
    }
    out->reconnects = relay.Connections() - 1;
    out->lost = host.linkLost.load() + scanHost.failed.load() + host.failures.load();
    if (ok) {
        // Read all amid a firmware download, begun once the download has written a block.
        ByteVector image(kBlocks * kIapBlockSize);
        for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 11 + 5);
        const size_t before = rtu.With([](SimRtuState& s) { return s.iap.blocks.size(); });
        ok = StartIapDownload(image);
        const Clock::time_point deadline = Clock::now() + std::chrono::seconds(60);
        while (ok && rtu.With([](SimRtuState& s) { return s.iap.blocks.size(); }) == before) {
            if (Clock::now() > deadline || !IsIapDownloadRunning()) ok = false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        WindowPace pace;
        pace.Begin();
        ok = ok && !ReadDeviceTypeName() && !ReadAllDeviceParams();
        out->windowStallS = pace.End();
        out->amid = IsIapDownloadRunning();
        StopIapDownload();
    }
    SetPollingThread(nullptr);
    if (thread) thread->Stop();
    out->ok = ok;
    link.Disconnect();
    SetCommLink(nullptr);
    SetLinkOnline(false);
    SetCurrentConfigDoc(nullptr);
    relay.Stop();
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    wxInitializer init;
    if (!init.IsOk()) return 1;
    delete wxLog::SetActiveTarget(new QuietLog);
    char home[] = "/tmp/bench_slow_link.XXXXXX";
    if (!mkdtemp(home)) return 1;
    setenv("XDG_CONFIG_HOME", home, 1);
    EnsureToolFolders();
    LoadMachineList();
    std::vector<Line> lines;
    for (int i = 1; i < argc; ++i) {
        Line line;
        if (!ParseLine(argv[i], &line)) {
            fprintf(stderr, "bench_slow_link: not a line: %s\n", argv[i]);
            return 2;
        }
        lines.push_back(line);
    }
    if (lines.empty()) {
        for (const char* d : {"150", "350", "600", "1000"}) {
            lines.emplace_back();
            ParseLine(d, &lines.back());
        }
    }

    printf("Tavik52Config over a slow network (relay holds each reply D ms), Modbus TCP on loopback:\n"
           "firmware download of %d blocks, Read all (Tavik52Lite) step = longest wait between its\n"
           "progress steps, window stall = longest time the window's thread handles no event during a\n"
           "Read all amid a firmware download (* the download ended before the Read all)\n"
           "(reference: polling off; no reconnect; step with polling <= 2 D + 100 ms; stall < 0.2 s)\n",
           kBlocks);
    printf("%8s | %-24s | %-14s | %-24s | %-24s | %s\n", "D ms", "download s, on / off", "reconn. on/off",
           "Read all step s, on / off", "window stall s, on / off", "link lost / failed");
    bool all = true;
    for (const Line& line : lines) {
        Figures on, off;
        const bool okOn = Measure(line, true, &on);
        const bool okOff = Measure(line, false, &off);
        wxLog::FlushActive();  // the download thread's lines, into the quiet log
        all = all && okOn && okOff;
        printf("%8s | %10.1f / %-11.1f | %6d / %-5d | %10.2f / %-11.2f | %9.3f%s / %-9.3f%s | %d / %d%s\n",
               line.name.c_str(), on.downloadS, off.downloadS, on.reconnects, off.reconnects, on.stallS, off.stallS,
               on.windowStallS, on.amid ? " " : "*", off.windowStallS, off.amid ? " " : "*", on.lost, off.lost,
               okOn && okOff ? "" : "  (a transfer failed)");
        fflush(stdout);
    }
    wxFileName::Rmdir(home, wxPATH_RMDIR_RECURSIVE);
    return all ? 0 : 1;
}
