// Online monitor against the simulated controller on a pseudo-terminal paced at its baud rate
// (Modbus RTU): programs of 10, 100 and 1,000 scattered operands at 9,600 and 115,200 baud, run
// by the product's monitor and link-state polling threads. For each it prints the monitor reads
// and wire characters per cycle and the cycle time, each beside a least-wire plan that this
// program computes on its own (dynamic programming over byte positions, per memory area, reads
// of at most 128 bytes, each read costing its frames, silences and the link's delay between two
// requests).
// References: reads and wire characters at most 1.25 × the plan's; at 9,600 baud the cycle at
// most 1.25 × the plan's wire time; at 115,200 baud at most 2.5 ms a read beyond the wire time.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "link/link_host.h"
#include "link/plc_msg_scan_thread.h"
#include "link/rs232.h"
#include "link/rs232_debug_thread.h"
#include "link/scan_host.h"
#include "model/cpu_types.h"
#include "model/operand.h"
#include "platform/serial_port_list.h"
#include "tests/sim/sim_plc.h"
#include "tests/sim/sim_servers.h"
#include "transfer/control_memory.h"
#include "transfer/program_transfers.h"
#include "transfer/transfer_host.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kCpu = 3;
constexpr int kMemoryRead = 65;
constexpr int kDeviceRequest = 69;
constexpr int kReadMax = 128;
constexpr int kFrameDelayMs = 1;  // the product's default delay between two requests

// RTU memory read of n bytes: request address, 5-byte PDU, CRC; reply address, 3 bytes, the
// data, CRC; 3.5 characters of silence after each frame.
double ReadChars(int n) { return 8 + (6 + n) + 7; }
// Run-status poll: request address, 2-byte PDU, CRC; reply address, 26 bytes, CRC; silences.
double PollChars() { return 5 + 29 + 7; }

// Scattered operands of the usual kinds, distinct and valid for the CPU type.
std::vector<wxString> Program(int count, unsigned seed) {
    std::mt19937 random(seed);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    std::set<std::string> seen;
    std::vector<wxString> operands;
    for (int guard = 0; static_cast<int>(operands.size()) < count && guard < 100 * count; ++guard) {
        wxString text;
        switch (pick(12)) {
            case 0: case 1: text.Printf("VW%d", pick(5100)); break;
            case 2: text.Printf("VD%d", pick(5100)); break;
            case 3: text.Printf("VB%d", pick(5100)); break;
            case 4: text.Printf("V%d.%d", pick(5100), pick(8)); break;
            case 5: text.Printf("M%d.%d", pick(32), pick(8)); break;
            case 6: text.Printf("MW%d", pick(30)); break;
            case 7: text.Printf("I%d.%d", pick(16), pick(8)); break;
            case 8: text.Printf("Q%d.%d", pick(16), pick(8)); break;
            case 9: text.Printf("T%d", pick(128)); break;
            case 10: text.Printf("C%d", pick(128)); break;
            default: text.Printf("AIW%d", 2 * pick(16)); break;
        }
        wxString parsed = text;
        int32_t value = 0;
        int kind = 0;
        if (!IsOperandTextValid(parsed, kCpu, &value, &kind)) continue;
        if (seen.insert(std::string(text.utf8_str())).second) operands.push_back(text);
    }
    return operands;
}

struct Plan {
    int reads = 0;
    double chars = 0;
};

// The least-cost cover of the used bytes, apart from the product: over each area's byte
// positions, f[x] is the least cost of covering the used bytes before x.
Plan LeastWirePlan(const uint8_t* used, const std::vector<MonitorRange>& areas, double waitChars) {
    Plan plan;
    for (const MonitorRange& a : areas) {
        const int n = a.count;
        std::vector<double> f(n + 1, 0);
        std::vector<int> len(n + 1, 0);  // 0: byte x-1 is not read
        for (int x = 1; x <= n; ++x) {
            f[x] = used[a.offset + x - 1] ? 1e300 : f[x - 1];
            for (int l = 1; l <= kReadMax && l <= x; ++l) {
                // The silence after a reply overlaps the waits.
                const double c = f[x - l] + ReadChars(l) - 3.5 + std::max(3.5, waitChars);
                if (c < f[x]) {
                    f[x] = c;
                    len[x] = l;
                }
            }
        }
        for (int x = n; x > 0;) {
            if (len[x] == 0) {
                --x;
                continue;
            }
            ++plan.reads;
            plan.chars += ReadChars(len[x]);
            x -= len[x];
        }
    }
    return plan;
}

// The main window as the threads see it: online and monitoring flags, the memory image, and the
// moments of the completed cycles with what the controller had been asked by then.
class BenchWindow : public ILinkHost, public IScanHost, public ITransferHost {
public:
    BenchWindow(CSimController& sim, CControlMemory& memory) : sim_(sim), memory_(memory) {}
    CControlMemory* GetControlMemory() override { return &memory_; }
    void PostLinkEvent(int command, int value, const wxString&) override {
        if (command == kCmdLinkStateIde) online = value == kLinkEventConnected ? true : value == kLinkEventDown ? false : online.load();
    }
    bool IsOnline() override { return online.load(); }
    bool IsDebugging() override { return debugging.load(); }
    bool IsScanStopRequested() override { return stop.load(); }
    void PostCommand(int command, int value) override {
        if (command == kCmdLinkFailedIde) failures++;
        if (command != kCmdMonitorCycle) return;
        Mark m;
        m.at = Clock::now();
        for (const SimRequest& r : sim_.RequestsSince(&next_)) {
            if (r.pdu.empty()) continue;
            if (r.pdu[0] == kMemoryRead && r.pdu.size() >= 3) {
                ++reads_;
                chars_ += ReadChars(r.pdu[2]);
            } else if (r.pdu[0] == kDeviceRequest) {
                otherChars_ += PollChars();
            }
        }
        m.reads = reads_;
        m.chars = chars_;
        m.otherChars = otherChars_;
        std::lock_guard<std::mutex> lock(mutex_);
        marks_.push_back(m);
        cv_.notify_all();
    }
    struct Mark {
        Clock::time_point at;
        long reads = 0;
        double chars = 0, otherChars = 0;
    };
    // Waits until count cycles are marked or the deadline passes.
    std::vector<Mark> WaitMarks(size_t count, Clock::time_point deadline) {
        std::unique_lock<std::mutex> lock(mutex_);
        cv_.wait_until(lock, deadline, [&] { return marks_.size() >= count; });
        return marks_;
    }
    void StartCounting() { sim_.RequestsSince(&next_); }

    std::atomic<bool> online{false}, debugging{false}, stop{false};
    std::atomic<int> failures{0};

private:
    CSimController& sim_;
    CControlMemory& memory_;
    uint64_t next_ = 0;
    long reads_ = 0;
    double chars_ = 0, otherChars_ = 0;
    std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<Mark> marks_;
};

struct Figures {
    double reads = 0, chars = 0, cycleS = 0, wireS = 0, overheadMs = 0;
    Plan plan;
};

bool Measure(int operands, int baud, Figures* out) {
    CControlMemory memory(kCpu);
    memory.MarkUsedOperands(Program(operands, 45u + static_cast<unsigned>(operands)));
    const double charS = 10.0 / baud;
    out->plan = LeastWirePlan(memory.GetUsageMap(), memory.GetAreas(), kFrameDelayMs / 1000.0 / charS);

    CSimController sim(1);
    CSimPlc plc(sim);
    CSimSerialServer server(sim, CSimSerialServer::kRtu, baud);
    if (!server.Start()) return false;
    const int com = RegisterSerialPort(server.Path());
    BenchWindow window(sim, memory);
    CRS232 link;
    link.SetHost(&window);
    CProgramTransfers transfers(link, window, nullptr);
    link.linkSettings.linkKind = kLinkRtu;
    link.linkSettings.comPort = static_cast<uint8_t>(com);
    link.linkSettings.baudRate = baud;
    link.linkSettings.responseTimeout = 1000;
    link.linkSettings.frameDelay = kFrameDelayMs;
    link.linkSettings.address = 1;
    bool ok = false;
    {
        CLinkLock lock(link);
        ok = link.Connect();
    }
    if (ok) {
        window.online = true;
        window.debugging = true;
        CPlcMsgScanThread polling(window, link);
        polling.Run();
        window.StartCounting();
        auto monitor = StartDebugThread(link, window);
        // A first cycle to settle, then at least four more and three seconds.
        const auto deadline = Clock::now() + std::chrono::seconds(90);
        std::vector<BenchWindow::Mark> marks = window.WaitMarks(1, deadline);
        size_t want = 5;
        for (;;) {
            marks = window.WaitMarks(want, deadline);
            if (marks.size() < want || std::chrono::duration<double>(marks.back().at - marks[0].at).count() >= 3.0) break;
            ++want;
        }
        window.debugging = false;
        window.stop = true;
        if (monitor) monitor->Stop();
        polling.RequestStop();
        ok = monitor && marks.size() >= 5 && window.failures.load() == 0;
        if (ok) {
            const BenchWindow::Mark &first = marks[0], &last = marks.back();
            const double cycles = static_cast<double>(marks.size() - 1);
            out->reads = (last.reads - first.reads) / cycles;
            out->chars = (last.chars - first.chars) / cycles;
            out->cycleS = std::chrono::duration<double>(last.at - first.at).count() / cycles;
            out->wireS = out->plan.chars * charS;
            const double sentS = (last.chars - first.chars + last.otherChars - first.otherChars) * charS / cycles;
            out->overheadMs = (out->cycleS - sentS) * 1000.0 / out->reads;
        }
    }
    link.Disconnect();
    UnregisterSerialPort(com);
    return ok;
}

}  // namespace

int main() {
    printf("Online monitor, Modbus RTU on a paced pseudo-terminal, CPU type %d, with the link-state polls\n", kCpu);
    printf("(plan: the least-wire plan computed by this program; references: reads and wire <= 1.25 x plan;\n"
           " 9600 baud cycle <= 1.25 x plan wire time; 115200 baud overhead <= 2.5 ms a read)\n");
    printf("%7s %8s | %8s %6s %5s | %9s %8s %5s | %9s %9s %5s | %8s\n", "baud", "operands", "reads", "plan", "x",
           "wire chr", "plan", "x", "cycle ms", "plan ms", "x", "ovh ms/rd");
    bool all = true;
    for (int baud : {9600, 115200}) {
        for (int operands : {10, 100, 1000}) {
            Figures f;
            if (!Measure(operands, baud, &f)) {
                fprintf(stderr, "monitor at %d baud with %d operands failed\n", baud, operands);
                all = false;
                continue;
            }
            printf("%7d %8d | %8.1f %6d %5.2f | %9.0f %8.0f %5.2f | %9.1f %9.1f %5.2f | %8.2f\n", baud, operands,
                   f.reads, f.plan.reads, f.reads / f.plan.reads, f.chars, f.plan.chars, f.chars / f.plan.chars,
                   f.cycleS * 1000, f.wireS * 1000, f.cycleS / f.wireS, f.overheadMs);
            fflush(stdout);
        }
    }
    return all ? 0 : 1;
}
