// The output freeze page: whether the device keeps chosen outputs in their last state, and which.
#include "cfgtool/functions/mcu_records.h"
#include "cfgtool/functions/ui/page_kit.h"
#include "cfgtool/config_pages.h"
#include "cfgtool/tool_command_ids.h"
#include "cfgtool/ui/tool_images.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/translation.h>

namespace {

// Shows one enable box and two grids of output check boxes, and moves their state to and from a
// parameter block of the configuration image. CreateContent builds the controls, gathers the grid
// boxes into boxes_ and then loads; loading and storing both walk boxes_ by index, so the
// gathering has to come first. A load goes from block to record to decoded settings to controls,
// and a store takes the same path backwards. The grids are enabled only while the enable box is
// ticked.
class outputfreeze : public WidgetsPage {
public:
    outputfreeze(wxTreebook* book, wxImageList* images, uint32_t value, int extra, const wxString& label)
        : WidgetsPage(book, images, GetControllerPageImage(), value, extra, label) {}

    void CreateContent() override {
        auto* top = new wxBoxSizer(wxVERTICAL);
        auto* enableRow = new wxBoxSizer(wxHORIZONTAL);
        enable_ = new wxCheckBox(this, wxID_ANY, wxGetTranslation("Enable freeze outputs in last state."),
                                 wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "check");
        enableRow->Add(enable_, 0, wxALIGN_CENTER_VERTICAL);
        enableRow->AddSpacer(190);
        top->Add(enableRow, 0, wxALL, 10);
        auto* box = new wxStaticBoxSizer(wxHORIZONTAL, this, wxGetTranslation("Outputs in last state."));
        for (int g = 0; g < 2; ++g) {
            grids_[g] = new wxFlexGridSizer(9, 2, 6);
            // Fills the corner above the row labels; without it the bit numbers would sit one
            // column too far left in the nine-column grid.
            grids_[g]->AddSpacer(5);
            for (int b = 7; b >= 0; --b)
                grids_[g]->Add(new wxStaticText(box->GetStaticBox(), wxID_ANY, wxString::Format("%d", b)), 0,
                               wxALIGN_CENTER_HORIZONTAL);
            for (int n = 0; n < 8; ++n) {
                grids_[g]->Add(new wxStaticText(box->GetStaticBox(), wxID_ANY, wxString::Format("Q%d.", g * 8 + n)), 0,
                               wxALIGN_CENTER_VERTICAL);
                // The boxes are told from the labels by the name "check", which CollectBoxes looks
                // for.
                for (int b = 0; b < 8; ++b)
                    grids_[g]->Add(new wxCheckBox(box->GetStaticBox(), wxID_ANY, wxString(), wxDefaultPosition,
                                                  wxDefaultSize, 0, wxDefaultValidator, "check"));
            }
            box->Add(grids_[g], 0, wxALL, 5);
            if (g == 0) box->Add(5, 5);
        }
        top->Add(box, 0, wxLEFT | wxRIGHT, 10);
        top->Add(MakeApplyRow(this, 300, true), 0, wxALL, 10);
        SetSizer(top);
        CollectBoxes();
        // Bound without an id, so it serves the enable box and the output boxes alike; their
        // events travel up to the page.
        Bind(wxEVT_CHECKBOX, &outputfreeze::OnCheckBox, this);
        Bind(wxEVT_BUTTON, &outputfreeze::OnDefault, this, kToolDefault);
        // The load result is not used below, so this is the state the page keeps when the load
        // fails.
        enable_->SetValue(false);
        EnableOutputGrids(false);
        LoadFromDocument();
        Layout();
    }

    bool LoadFromDocument() override {
        if (!enable_) return false;
        // The destructor also puts the flags back when the load fails and returns early.
        PageFlagsKeeper keep(*this);
        uint8_t record[kOutputFreezeRecordSize] = {};
        if (!LoadParamBlock(value, record)) return false;
        const OutputFreezeSettings s = DecodeOutputFreeze(record);
        enable_->SetValue(s.enabled);
        for (int k = 0; k < kOutputFreezeBoxes; ++k) boxes_[k]->SetValue(s.boxes[k]);
        EnableOutputGrids(s.enabled);
        return true;
    }

    bool StoreToDocument() override {
        if (!enable_) return false;
        OutputFreezeSettings s;
        s.enabled = enable_->GetValue();
        // Ticks are read whether or not the grids are enabled.
        for (int k = 0; k < kOutputFreezeBoxes; ++k) s.boxes[k] = boxes_[k]->GetValue();
        uint8_t record[kOutputFreezeRecordSize] = {};
        EncodeOutputFreeze(s, record);
        return StoreParamBlock(value, record);
    }

private:
    // Left grid, then right grid, each row by row: box k is output Q(k / 8).(7 − k % 8).
    void CollectBoxes() {
        // Creation order gives the index: box 74 is the third box in row Q9 of the right grid, as
        // 74 / 8 = 9 and 7 − 74 % 8 = 5, so Q9.5. Load and store use all kOutputFreezeBoxes
        // entries, so the grids must supply that many.
        int k = 0;
        for (wxFlexGridSizer* grid : grids_)
            for (wxSizerItem* item : grid->GetChildren()) {
                wxWindow* w = item->GetWindow();
                if (w && w->GetName() == "check" && k < kOutputFreezeBoxes) boxes_[k++] = static_cast<wxCheckBox*>(w);
            }
    }
    // Greys the row labels and bit numbers too; spacers have no window and are passed over.
    void EnableOutputGrids(bool on) {
        for (wxFlexGridSizer* grid : grids_)
            for (wxSizerItem* item : grid->GetChildren())
                if (wxWindow* w = item->GetWindow()) w->Enable(on);
    }
    void OnCheckBox(wxCommandEvent& event) {
        OnEdited();
        if (event.GetEventObject() == enable_) EnableOutputGrids(enable_->GetValue());
        event.Skip();
    }
    void OnDefault(wxCommandEvent&) {
        // SetValue sends no check box event, so the greying and the edit report are done here. The
        // output ticks stay as they are.
        enable_->SetValue(false);
        EnableOutputGrids(false);
        OnEdited();
    }

    wxCheckBox* enable_ = nullptr;
    wxFlexGridSizer* grids_[2] = {};
    wxCheckBox* boxes_[kOutputFreezeBoxes] = {};
};

}  // namespace

WidgetsPage* CreateOutputFreeze(wxTreebook* book, wxImageList* images, uint32_t value, int extra) {
    return new outputfreeze(book, images, value, extra, ConfigPageLabel(value));
}
