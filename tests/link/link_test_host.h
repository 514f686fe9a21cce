// The main window's side of the link for tests: the controller state and recorders of posted
// events, errors, busy boxes and transfer progress; a link object on a simulated controller with
// it installed.
#pragma once

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/busy.h"
#include "base/message_output.h"
#include "base/user_prompt.h"
#include "link/link_host.h"
#include "link/link_memory.h"
#include "link/rs232.h"
#include "link/virtual_plc.h"
#include "tests/link/sim_link.h"
#include "tests/sim/sim_plc.h"

struct LinkEvent {
    int command;
    int value;
    wxString text;
};

class CTestProgress : public IProgress {
public:
    bool Update(int percent, const wxString& text) override {
        updates.push_back({percent, text});
        if (--cancelAfter == 0) cancelled = true;
        return !WasCancelled();
    }
    bool WasCancelled() const override { return cancelled || (pressed && pressed->load()); }
    struct Step {
        int percent;
        wxString text;
    };
    std::vector<Step> updates;
    int cancelAfter = -1;  // Update answers false from this call on (1 = the first)
    bool cancelled = false;
    // The user's Cancel pressed while a request waits (set from any thread: the simulated
    // controller's, as the request reaches it).
    const std::atomic<bool>* pressed = nullptr;
};

// Model names of the tests' controller state: "Type<n>".
inline wxString TestModelName(int type) { return wxString::Format("Type%d", type); }

class CTestLinkHost : public ILinkHost, public IBusyIndicator, public IMessageOutput {
public:
    IDeviceState* GetDeviceState() override { return &plc; }
    void PostLinkEvent(int command, int value, const wxString& text) override {
        std::lock_guard<std::mutex> lock(mutex_);
        events.push_back({command, value, text});
    }
    void BeginBusy(const wxString& text) override { busyTexts.push_back(text); }
    void EndBusy() override {}
    void ReportError(const wxString& text) override { errors.push_back(text); }
    IProgress* BeginProgress(const wxString& title, const wxString& message, int maximum, bool canCancel) override {
        progressTitles.push_back(title);
        progressMaximum = maximum;
        progressCancellable = canCancel;
        progress = std::make_unique<CTestProgress>();
        progress->cancelAfter = cancelAfter;
        progress->pressed = &cancelPressed;
        return progress.get();
    }
    void ShowProgressFailure(IProgress*, const wxString& text, const wxString&) override { failures.push_back(text); }
    void EndProgress(IProgress* p) override { ended = p == progress.get(); }

    bool HasEvent(int command, int value) {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const auto& e : events)
            if (e.command == command && e.value == value) return true;
        return false;
    }

    CvirtualPlc plc{TestModelName};
    std::vector<LinkEvent> events;
    std::vector<wxString> busyTexts;
    std::vector<wxString> errors;
    std::vector<wxString> progressTitles;
    std::vector<wxString> failures;
    std::unique_ptr<CTestProgress> progress;
    int progressMaximum = -1;
    bool progressCancellable = true;
    int cancelAfter = -1;
    // The transfer box's Cancel, pressed at any moment of a transfer.
    std::atomic<bool> cancelPressed{false};
    bool ended = false;

private:
    std::mutex mutex_;
};

// A memory image that is a usage map and a live image of size bytes in one area (or the areas the
// test sets), standing as the link's memory for its life: data-area replies land in the live
// image, every other reply is refused.
class CTestLinkMemory : public ILinkMemory {
public:
    explicit CTestLinkMemory(CRS232& link, int size = 4096)
        : used(size), areas{{0, size}}, link_(link), live_(size) {
        link_.SetLinkMemory(this);
    }
    ~CTestLinkMemory() override {
        CLinkLock lock(link_);
        link_.SetLinkMemory(nullptr);
    }
    int StoreMemoryData(int area, int address, const uint8_t* data, int count) override {
        std::lock_guard<std::mutex> lock(mutex_);
        if (area != kAreaData || address < 0 || count < 0 || address + count > static_cast<int>(live_.size()))
            return 1;
        std::copy(data, data + count, live_.begin() + address);
        return 0;
    }
    int StoreMemoryByte(int, const uint8_t*) override { return 1; }
    int StoreSourceHeader(const uint8_t*) override { return 1; }
    const uint8_t* GetUsageMap(int* size) override {
        *size = static_cast<int>(used.size());
        return used.data();
    }
    std::vector<MonitorRange> GetAreas() override { return areas; }
    // Marks count bytes from first as used.
    void Use(int first, int count) { std::fill(used.begin() + first, used.begin() + first + count, 0xFF); }
    std::vector<uint8_t> Live() {
        std::lock_guard<std::mutex> lock(mutex_);
        return live_;
    }
    int Size() const { return static_cast<int>(used.size()); }

    std::vector<uint8_t> used;  // set before the link builds its reads
    std::vector<MonitorRange> areas;

private:
    CRS232& link_;
    std::mutex mutex_;
    std::vector<uint8_t> live_;
};

// Installs the host as every side of the main window the link reaches; null removes them.
inline void AttachHost(CRS232& link, CTestLinkHost* host) {
    link.SetHost(host);
    link.SetBusyIndicator(host);
    link.SetMessageOutput(host);
}

// A link object on a simulated PLC over one transport, with a test host of type Host installed.
template <class Host>
class CLinkOnSimWith {
public:
    explicit CLinkOnSimWith(SimTransport transport = SimTransport::Tcp) : plc(sim.sim) {
        started = sim.Start(transport);
        link.linkSettings = sim.settings;
        AttachHost(link, &host);
    }
    ~CLinkOnSimWith() { link.Disconnect(); }

    CSimLink sim;
    CSimPlc plc;
    Host host;
    CRS232 link;
    bool started = false;
};
using CLinkOnSim = CLinkOnSimWith<CTestLinkHost>;

// A memory read of count bytes of area at address from controller 1.
inline ModbusRequest MemoryRead(int area, int address, int count) {
    ModbusRequest r;
    r.address = 1;
    r.kind = kKindMemoryRead;
    r.start = area;
    r.address2 = address;
    r.quantity2 = count;
    return r;
}

inline std::string Utf8(const wxString& s) { return std::string(s.utf8_str()); }
