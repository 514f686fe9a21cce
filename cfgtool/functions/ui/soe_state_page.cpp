// The SOE record viewer: reads the records the device collected and lists them. The reading runs
// on the state worker, so a slow device never holds the window.
#include "cfgtool/functions/soe_models.h"
#include "cfgtool/functions/state_worker.h"
#include "cfgtool/functions/ui/page_kit.h"
#include "cfgtool/functions/ui/state_pages.h"
#include "cfgtool/functions/ui/state_lists_ctrl.h"
#include "cfgtool/config_pages.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/translation.h>

namespace {

// Lists the device's SOE records and reads them again on request, from the page's button or
// through ReadSoeRecordsInto. A read runs on the worker into a local array, which is then posted
// back to the window's thread; there ShowLines puts it into the shared lines and refills the list.
enum { kReadSoe = 10140, kSoeList = 10141 };

class SoeState : public WidgetsPage {
public:
    SoeState(wxTreebook* book, wxImageList* images, uint32_t value, int extra, const wxString& label)
        : WidgetsPage(book, images, GetStatePageImage(), value, extra, label) {}
    // Work posted to the worker uses this page, so it is stopped before the members and the window
    // base are destroyed.
    ~SoeState() override { worker_.Stop(); }

    void CreateContent() override {
        auto* top = new wxBoxSizer(wxVERTICAL);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(new wxStaticText(this, wxID_ANY, wxGetTranslation("SOE  state....")), 0, wxALIGN_CENTER_VERTICAL);
        row->AddSpacer(20);
        status_ = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(400, -1),
                                   wxALIGN_RIGHT | wxST_NO_AUTORESIZE);
        row->Add(status_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 10);
        row->Add(new wxButton(this, kReadSoe, wxGetTranslation("Read SOE")), 0, wxALIGN_CENTER_VERTICAL);
        top->Add(row, 0, wxALL, 10);
        // The list is given the address of the shared array. ShowLines assigns into that same
        // array, so the pointer stays good across reads.
        list_ = new SoeListCtrl(&SoeRecordLines(), this, kSoeList);
        list_->SetMinSize(wxSize(720, -1));
        top->Add(list_, 1, wxLEFT | wxRIGHT | wxBOTTOM, 10);
        SetSizer(top);
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ReadSoe(); }, kReadSoe);
        Layout();
    }

    // Reads every block on the worker; the lines arrive by a posted call.
    void ReadSoe() {
        worker_.Post([this] {
            wxArrayString lines;
            ReadAllSoeRecords(DeviceSoeReader(), lines);
            // Captured by copy, because the worker's local array is gone by the time the window's
            // thread runs the call.
            CallAfter([this, lines] { ShowLines(lines); });
        });
    }

private:
    void ShowLines(const wxArrayString& lines) {
        SoeRecordLines() = lines;
        const int count = static_cast<int>(lines.GetCount());
        status_->SetLabel(wxString::Format(wxGetTranslation("%d record read."), count));
        if (count >= 1) list_->FillList();
    }

    wxStaticText* status_ = nullptr;
    SoeListCtrl* list_ = nullptr;
    DeviceStateWorker worker_;
};

}  // namespace

// A null page or a page of another class fails the cast, and nothing is read.
void ReadSoeRecordsInto(WidgetsPage* page) {
    if (auto* state = dynamic_cast<SoeState*>(page)) state->ReadSoe();
}

WidgetsPage* CreateSoeState(wxTreebook* book, wxImageList* images, uint32_t value, int extra) {
    return new SoeState(book, images, value, extra, ConfigPageLabel(value));
}
