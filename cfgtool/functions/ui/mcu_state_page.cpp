// The controller state page: scan times, supply voltage and the device clock beside the PC's,
// read on demand and, for each checked "Atuo Updata" box, once a second while the link is online;
// and the clock synchronisation requests. Device requests run on the state worker and come back
// by a posted call, so a slow or silent device never holds the window.
#include "base/byte_order.h"
#include "cfgtool/comm_link.h"
#include "cfgtool/device_commands.h"
#include "cfgtool/functions/state_worker.h"
#include "cfgtool/functions/ui/page_kit.h"
#include "cfgtool/functions/ui/state_pages.h"
#include "cfgtool/config_pages.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/translation.h>

namespace {

// Shows device readings that are fetched in the background, and passes clock requests to the same
// worker. A button or the one-second timer calls Request(), which packs the wanted reads into a
// job. The job runs on the worker, collects its results as text in a StateReads and posts them
// back, and Show() then writes them to the controls on the window's thread. Controls are touched
// on the window's thread alone, so a job must not use them. The timer starts after the controls
// are made, and the destructor stops the timer before the worker.
enum {
    kReadScan = 10150, kAutoScan, kReadVoltage, kAutoVoltage, kAutoClock, kNtpSync, kPcSync,
    kScanMin, kScanMax, kVoltage, kDeviceTime, kPcTime,
};

// "%d.%d" of a value in tenths.
wxString Tenths(unsigned value) { return wxString::Format("%d.%d", value / 10, value % 10); }

// What one round of reads brought back.
struct StateReads {
    // Each flag tells whether its read succeeded. The texts are filled in only then, and Show()
    // uses them only when the flag is set.
    bool scan = false, voltage = false, clock = false;
    wxString scanMin, scanMax, volts, deviceTime;
};

class McuState : public WidgetsPage {
public:
    McuState(wxTreebook* book, wxImageList* images, uint32_t value, int extra, const wxString& label)
        : WidgetsPage(book, images, GetStatePageImage(), value, extra, label), timer_(this) {
        Bind(wxEVT_TIMER, &McuState::OnTimer, this);
    }
    // The timer goes first so that no tick can hand over another job. The worker is stopped while
    // the page's members are still alive, because a job holds this and calls CallAfter() on it.
    ~McuState() override {
        timer_.Stop();
        worker_.Stop();
    }

    void CreateContent() override {
        auto* top = new wxBoxSizer(wxVERTICAL);
        auto text = [](wxWindow* parent, int id, int width) {
            return new wxTextCtrl(parent, id, wxString(), wxDefaultPosition, wxSize(width, -1), wxTE_READONLY);
        };
        auto label = [](wxWindow* parent, const char* s) { return new wxStaticText(parent, wxID_ANY, wxGetTranslation(s)); };

        auto* scanBox = new wxStaticBoxSizer(wxVERTICAL, this, wxGetTranslation("Tavik Scan time, Power Voltage..."));
        wxWindow* p = scanBox->GetStaticBox();
        auto* scanGrid = new wxFlexGridSizer(9, 5, 8);
        scanGrid->Add(label(p, "Scan Time(ms)"), 0, wxALIGN_CENTER_VERTICAL);
        scanGrid->Add(5, 5);
        scanGrid->Add(label(p, "Min:"), 0, wxALIGN_CENTER_VERTICAL);
        scanGrid->Add(scanMin_ = text(p, kScanMin, 80), 0, wxALIGN_CENTER_VERTICAL);
        scanGrid->Add(label(p, "Max:"), 0, wxALIGN_CENTER_VERTICAL);
        scanGrid->Add(scanMax_ = text(p, kScanMax, 80), 0, wxALIGN_CENTER_VERTICAL);
        scanGrid->Add(new wxButton(p, kReadScan, wxGetTranslation("Read Scan time")), 0, wxALIGN_CENTER_VERTICAL);
        scanGrid->Add(autoScan_ = new wxCheckBox(p, kAutoScan, wxGetTranslation("Atuo Updata")), 0, wxALIGN_CENTER_VERTICAL);
        scanBox->Add(scanGrid, 0, wxALL, 5);
        top->Add(scanBox, 0, wxALL | wxEXPAND, 10);

        auto* voltBox = new wxStaticBoxSizer(wxVERTICAL, this, wxGetTranslation("Tavik Power Voltage..."));
        p = voltBox->GetStaticBox();
        auto* voltGrid = new wxFlexGridSizer(9, 5, 8);
        voltGrid->Add(label(p, "Voltage(V)"), 0, wxALIGN_CENTER_VERTICAL);
        voltGrid->Add(5, 5);
        voltGrid->Add(volts_ = text(p, kVoltage, 80), 0, wxALIGN_CENTER_VERTICAL);
        voltGrid->Add(new wxButton(p, kReadVoltage, wxGetTranslation("Read Voltage")), 0, wxALIGN_CENTER_VERTICAL);
        voltGrid->Add(autoVoltage_ = new wxCheckBox(p, kAutoVoltage, wxGetTranslation("Atuo Updata")), 0,
                      wxALIGN_CENTER_VERTICAL);
        voltBox->Add(voltGrid, 0, wxALL, 5);
        top->Add(voltBox, 0, wxLEFT | wxRIGHT | wxEXPAND, 10);

        auto* timeBox = new wxStaticBoxSizer(wxVERTICAL, this, wxGetTranslation("Tavik Time Synchronization"));
        p = timeBox->GetStaticBox();
        auto* timeGrid = new wxFlexGridSizer(4, 5, 8);
        timeGrid->Add(label(p, "Tavik Time"), 0, wxALIGN_CENTER_VERTICAL);
        timeGrid->Add(deviceTime_ = text(p, kDeviceTime, 200), 0, wxALIGN_CENTER_VERTICAL);
        timeGrid->Add(label(p, "PC Time"), 0, wxALIGN_CENTER_VERTICAL);
        timeGrid->Add(pcTime_ = text(p, kPcTime, 200), 0, wxALIGN_CENTER_VERTICAL);
        auto* syncGrid = new wxFlexGridSizer(4, 5, 8);
        syncGrid->Add(autoClock_ = new wxCheckBox(p, kAutoClock, wxGetTranslation("Atuo Updata")), 0, wxALIGN_CENTER_VERTICAL);
        syncGrid->Add(5, 5);
        syncGrid->Add(new wxButton(p, kNtpSync, wxGetTranslation("NTP Synchronization")));
        syncGrid->Add(new wxButton(p, kPcSync, wxGetTranslation("PC Synchronization")));
        timeBox->Add(timeGrid, 0, wxALL, 5);
        timeBox->Add(syncGrid, 0, wxALL, 5);
        top->Add(timeBox, 0, wxALL | wxEXPAND, 10);
        SetSizer(top);

        // The arguments are scan, voltage, clock and user, so each read button asks for one value
        // and marks the request as the user's. The clock has no read button and is read by its
        // check box alone.
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Request(true, false, false, true); }, kReadScan);
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Request(false, true, false, true); }, kReadVoltage);
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Sync(StartDeviceNtpSync); }, kNtpSync);
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Sync(SyncDeviceClockWithPc); }, kPcSync);
        // Filled in at once, since the first tick comes a second later.
        pcTime_->ChangeValue(GetLocalTimeText());
        // OnTimer() uses the text controls and check boxes without testing them, so the timer must
        // not start before they exist.
        timer_.Start(1000);
        Layout();
    }

    // Entry for SyncControllerClock(). It uses no control, so it also works on a page whose
    // content has not been built.
    void SyncClock() { Sync(SyncDeviceClockWithPc); }

private:
    // One tick: the PC time always; the checked values only while online.
    void OnTimer(wxTimerEvent&) {
        pcTime_->ChangeValue(GetLocalTimeText());
        if (!IsLinkOnline()) return;
        // With no box checked, Request() returns without giving the worker a job.
        Request(autoScan_->GetValue(), autoVoltage_->GetValue(), autoClock_->GetValue(), false);
    }
    // Reads in the fixed order clock, voltage, scan time, each its own transaction. A round is
    // skipped while the previous one still waits for the device; a button's read waits its turn.
    void Request(bool scan, bool voltage, bool clock, bool user) {
        if (!IsLinkOnline() || !(scan || voltage || clock)) return;
        // The choices are captured by value, so the job keeps the check box states of the moment
        // it was asked for. It runs on the worker and must not read the controls itself.
        auto job = [this, scan, voltage, clock] {
            StateReads r;
            if (clock) {
                uint8_t b[10] = {};
                // The assignment inside the condition records the success and tests it in one
                // step. A failed read leaves the text empty and the flag false, and the reads
                // after it are still made.
                if ((r.clock = ReadDeviceClock(b))) r.deviceTime = FormatDeviceTime(reinterpret_cast<const int8_t*>(b));
            }
            if (voltage) {
                uint8_t b[4] = {};
                // The device's number is a little-endian 16-bit count of tenths: bytes F1 00 are
                // 241, shown as 24.1.
                if ((r.voltage = ReadPowerVoltage(b))) r.volts = Tenths(GetU16LE(b));
            }
            if (scan) {
                uint8_t b[8] = {};
                if ((r.scan = ReadScanTime(b))) {
                    // The minimum is taken from bytes 2 and 3 and the maximum from bytes 4 and 5,
                    // both in tenths. A value of 15 is shown as 1.5.
                    r.scanMin = Tenths(GetU16LE(b + 2));
                    r.scanMax = Tenths(GetU16LE(b + 4));
                }
            }
            // The results are captured by value because r ends with the job, while Show() runs
            // later from the window's event loop.
            CallAfter([this, r] { Show(r); });
        };
        if (user)
            worker_.Queue(job);
        else
            worker_.Post(job);
    }
    // A value that was not asked for, or whose read failed, keeps the text it had. One round can
    // therefore update some fields and leave others alone.
    void Show(const StateReads& r) {
        if (r.clock) deviceTime_->ChangeValue(r.deviceTime);
        if (r.voltage) volts_->ChangeValue(r.volts);
        if (r.scan) {
            scanMin_->ChangeValue(r.scanMin);
            scanMax_->ChangeValue(r.scanMax);
        }
    }
    // The result is not shown.
    void Sync(bool (*request)()) {
        if (!IsLinkOnline()) return;
        // Only the function pointer is captured, so the job needs nothing from the page. It is
        // queued like a button's read, and the link was tested when it was asked for, not when it
        // runs.
        worker_.Queue([request] { request(); });
    }

    wxTimer timer_;
    DeviceStateWorker worker_;
    wxTextCtrl* scanMin_ = nullptr;
    wxTextCtrl* scanMax_ = nullptr;
    wxTextCtrl* volts_ = nullptr;
    wxTextCtrl* deviceTime_ = nullptr;
    wxTextCtrl* pcTime_ = nullptr;
    wxCheckBox* autoScan_ = nullptr;
    wxCheckBox* autoVoltage_ = nullptr;
    wxCheckBox* autoClock_ = nullptr;
};

}  // namespace

void SyncControllerClock(WidgetsPage* page) {
    // The cast gives null for a null page or one of another type, and the call then does nothing.
    if (auto* state = dynamic_cast<McuState*>(page)) state->SyncClock();
}

WidgetsPage* CreateMcuState(wxTreebook* book, wxImageList* images, uint32_t value, int extra) {
    return new McuState(book, images, value, extra, ConfigPageLabel(value));
}
