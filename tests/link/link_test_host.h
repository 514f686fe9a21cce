// The main window's side of the link for tests: the controller state, a memory image, the
// parameter buffer, and recorders of posted events, errors, busy boxes and transfer progress.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/busy.h"
#include "base/message_output.h"
#include "base/user_prompt.h"
#include "link/control_memory.h"
#include "link/link_host.h"
#include "link/rs232.h"
#include "link/virtual_plc.h"
#include "model/project_host.h"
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
        return --cancelAfter != 0;
    }
    struct Step {
        int percent;
        wxString text;
    };
    std::vector<Step> updates;
    int cancelAfter = -1;  // Update answers false on this call (1 = the first)
};

class CTestLinkHost : public ILinkHost, public IBusyIndicator, public IMessageOutput, public IProjectHost {
public:
    IDeviceState* GetDeviceState() override { return &plc; }
    CControlMemory* GetControlMemory() override { return memory.get(); }
    int GetCpuType() const override { return cpuType; }
    uint8_t* GetParameterBuffer(size_t* size) override {
        *size = sizeof parameters;
        return parameters;
    }
    size_t GetSourceImageLength() override { return sourceLength; }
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

    CvirtualPlc plc;
    std::unique_ptr<CControlMemory> memory;
    int cpuType = 3;
    uint8_t parameters[256] = {};
    size_t sourceLength = 0;
    std::vector<LinkEvent> events;
    std::vector<wxString> busyTexts;
    std::vector<wxString> errors;
    std::vector<wxString> progressTitles;
    std::vector<wxString> failures;
    std::unique_ptr<CTestProgress> progress;
    int progressMaximum = -1;
    bool progressCancellable = true;
    int cancelAfter = -1;
    bool ended = false;

private:
    std::mutex mutex_;
};

// Installs the host as every side of the main window the link reaches; null removes them.
inline void AttachHost(CRS232& link, CTestLinkHost* host) {
    link.SetHost(host);
    link.SetBusyIndicator(host);
    link.SetMessageOutput(host);
    link.SetProjectHost(host);
}

// A link object on a simulated PLC over one transport, with the test host installed.
class CLinkOnSim {
public:
    explicit CLinkOnSim(SimTransport transport = SimTransport::Tcp) : plc(sim.sim) {
        started = sim.Start(transport);
        link.linkSettings = sim.settings;
        AttachHost(link, &host);
    }
    ~CLinkOnSim() { link.Disconnect(); }

    CSimLink sim;
    CSimPlc plc;
    CTestLinkHost host;
    CRS232 link;
    bool started = false;
};

inline std::string Utf8(const wxString& s) { return std::string(s.utf8_str()); }
