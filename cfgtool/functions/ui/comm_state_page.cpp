// The communication state page: the device's communication hardware information, read on demand
// or once a second while the link is online, and the run-state list. Reads run on the state
// worker and come back by a posted call.
#include "cfgtool/comm_link.h"
#include "cfgtool/device_commands.h"
#include "cfgtool/functions/state_worker.h"
#include "cfgtool/functions/ui/page_kit.h"
#include "cfgtool/functions/ui/state_lists_ctrl.h"
#include "cfgtool/config_pages.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/translation.h>

#include <cstring>

namespace {

// Builds two state pages, one of which shows text read from the device while the other shows a
// fixed line. A button click or a timer tick leads to ReadHwInfo, which hands a job to the page's
// worker thread. The job reads into its own buffer, turns the bytes into a string and passes that
// back to the window thread, where the text control is updated. The page must stay alive until its
// worker has stopped, because the job holds a pointer to it.
enum { kReadHwInfo = 10160, kAutoHwInfo, kReadRunState, kAutoRunState, kHwInfoText, kCommStateList };
enum { kHwInfoSize = 1024 };

class CommunicationState : public WidgetsPage {
public:
    CommunicationState(wxTreebook* book, wxImageList* images, uint32_t value, int extra, const wxString& label)
        : WidgetsPage(book, images, GetStatePageImage(), value, extra, label), timer_(this) {
        Bind(wxEVT_TIMER, &CommunicationState::OnTimer, this);
    }
    // The timer stops first so that no tick hands over another job. The worker is then joined
    // while the page is still whole, since a running job calls CallAfter on it; leaving this to
    // the member destructors would be less obvious and depend on their order.
    ~CommunicationState() override {
        timer_.Stop();
        worker_.Stop();
    }

    void CreateContent() override {
        auto* top = new wxBoxSizer(wxVERTICAL);
        // The "&" in the title would otherwise be taken as a mnemonic marker and not be shown.
        auto* box = new wxStaticBoxSizer(wxVERTICAL, this, wxControl::EscapeMnemonics(wxGetTranslation("Comm HW info & Comm Run State...")));
        wxWindow* p = box->GetStaticBox();
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(new wxButton(p, kReadHwInfo, wxGetTranslation("Read HW Info")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
        row->Add(autoHw_ = new wxCheckBox(p, kAutoHwInfo, wxGetTranslation("Auto Read HW Info")), 0, wxALIGN_CENTER_VERTICAL);
        row->AddSpacer(20);
        row->Add(new wxButton(p, kReadRunState, wxGetTranslation("Read Run State")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
        row->Add(autoRun_ = new wxCheckBox(p, kAutoRunState, wxGetTranslation("Auto Read Run State")), 0,
                 wxALIGN_CENTER_VERTICAL);
        box->Add(row, 0, wxALL, 5);
        info_ = new wxTextCtrl(p, kHwInfoText, wxString(), wxDefaultPosition, wxSize(-1, 120), wxTE_MULTILINE | wxTE_READONLY);
        box->Add(info_, 0, wxEXPAND | wxALL, 5);
        top->Add(box, 0, wxEXPAND | wxALL, 10);
        top->Add(new wxStaticLine(this), 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
        top->Add(new CommStateListCtrl(this, kCommStateList), 1, wxEXPAND | wxALL, 10);
        SetSizer(top);
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ReadHwInfo(true); }, kReadHwInfo);
        // Started after the controls exist, because OnTimer reads autoHw_, which is null until
        // then.
        timer_.Start(1000);
        Layout();
    }

private:
    void OnTimer(wxTimerEvent&) {
        if (!IsLinkOnline()) return;
        if (autoHw_->GetValue()) ReadHwInfo(false);
        // The run state has no reading of its own yet: its box is only looked at.
    }
    // A click is queued and can wait behind a running job, while a timer tick is dropped if the
    // worker is busy, so ticks don't pile up on a slow device.
    void ReadHwInfo(bool user) {
        if (!IsLinkOnline()) return;
        auto job = [this] {
            // One byte longer than the text area, which leaves room for the closing zero at index
            // kHwInfoSize.
            uint8_t buffer[kHwInfoSize + 1] = {};
            if (!ReadCommHwInfo(buffer)) return;
            buffer[kHwInfoSize] = 0;
            // The text ends at the first zero byte or after kHwInfoSize bytes. From8BitData maps
            // each byte to one character, so bytes above 0x7F can't make the conversion fail.
            const wxString text = wxString::From8BitData(reinterpret_cast<const char*>(buffer),
                                                         strnlen(reinterpret_cast<const char*>(buffer), kHwInfoSize));
            // This runs on the worker thread, where controls must not be touched, so the update is
            // posted to the window thread with its own copy of the text. A failed read returns
            // earlier and leaves the old text standing.
            CallAfter([this, text] { info_->ChangeValue(text); });
        };
        if (user)
            worker_.Queue(job);
        else
            worker_.Post(job);
    }

    wxTimer timer_;
    DeviceStateWorker worker_;
    wxCheckBox* autoHw_ = nullptr;
    wxCheckBox* autoRun_ = nullptr;
    wxTextCtrl* info_ = nullptr;
};

// ---- eMailState -----------------------------------------------------------------------------------

class eMailState : public WidgetsPage {
public:
    eMailState(wxTreebook* book, wxImageList* images, uint32_t value, int extra, const wxString& label)
        : WidgetsPage(book, images, GetStatePageImage(), value, extra, label) {}

    // Nothing is read from the device here, so this page needs neither timer nor worker.
    void CreateContent() override {
        auto* top = new wxBoxSizer(wxVERTICAL);
        top->Add(new wxStaticText(this, wxID_STATIC, wxGetTranslation("eMail service state....")), 0, wxALL, 10);
        SetSizer(top);
        Layout();
    }
};

}  // namespace

WidgetsPage* CreateCommState(wxTreebook* book, wxImageList* images, uint32_t value, int extra) {
    return new CommunicationState(book, images, value, extra, ConfigPageLabel(value));
}

WidgetsPage* CreateMailState(wxTreebook* book, wxImageList* images, uint32_t value, int extra) {
    return new eMailState(book, images, value, extra, ConfigPageLabel(value));
}
