// The input filter page: one filter time per group of four digital inputs.
#include "cfgtool/functions/mcu_records.h"
#include "cfgtool/functions/ui/page_kit.h"
#include "cfgtool/config_pages.h"
#include "cfgtool/tool_command_ids.h"
#include "cfgtool/ui/tool_images.h"

#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/translation.h>

namespace {

// Shows one drop-down per input group and moves the chosen codes between the controls and a
// parameter block of the document. CreateContent() builds the grid, collects the drop-downs in
// grid order and then loads the block. Loading decodes the record into codes and selects them;
// storing reads the selections back and encodes them into a fresh record. Both return false until
// the drop-downs have been collected, so that step has to come before the first load.
class inputfillter : public WidgetsPage {
public:
    inputfillter(wxTreebook* book, wxImageList* images, uint32_t value, int extra, const wxString& label)
        : WidgetsPage(book, images, GetControllerPageImage(), value, extra, label) {}

    void CreateContent() override {
        auto* top = new wxBoxSizer(wxVERTICAL);
        // Five columns: label, choice, gap, label, choice. The heading row fills all five cells
        // itself.
        grid_ = new wxFlexGridSizer(5, 5, 5);
        grid_->AddSpacer(5);
        grid_->Add(new wxStaticText(this, wxID_ANY, wxGetTranslation("4bit (ms)")));
        grid_->Add(25, 5);
        grid_->AddSpacer(5);
        grid_->Add(new wxStaticText(this, wxID_ANY, wxGetTranslation("4bit (ms)")));
        wxArrayString times;
        // Entries are added in code order, so an entry's position in the list equals its code, and
        // FillChoices() can use a code directly as a selection.
        for (int c = 0; c < kInputFilterCodes; ++c) times.Add(InputFilterTimeText(c));
        for (int k = 0; k < kInputFilterGroups; ++k) {
            grid_->Add(new wxStaticText(this, wxID_ANY, wxGetTranslation(InputFilterGroupLabel(k))), 0,
                       wxALIGN_CENTER_VERTICAL);
            // The window name "choice" is what BindChoices() searches for, so the two have to stay
            // the same.
            auto* choice = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxSize(80, -1), times, 0,
                                        wxDefaultValidator, "choice");
            choice->SetSelection(0);
            grid_->Add(choice);
            // The gap follows the even groups only: groups 0 and 1 give 3 + 2 cells, which is one
            // full row.
            if (k % 2 == 0) grid_->Add(15, 5);
        }
        top->Add(grid_, 0, wxALL, 10);
        top->Add(MakeApplyRow(this, 150, true), 0, wxALL, 10);
        SetSizer(top);
        BindChoices();
        Bind(wxEVT_CHOICE, &inputfillter::OnValueChanged, this);
        Bind(wxEVT_BUTTON, &inputfillter::OnDefault, this, kToolDefault);
        LoadFromDocument();
        Layout();
    }

    bool LoadFromDocument() override {
        if (!choices_[0]) return false;
        PageFlagsKeeper keep(*this);
        uint8_t record[kInputFilterRecordSize] = {};
        // When the block cannot be loaded, the method leaves before FillChoices() and the
        // selections stay as they are.
        if (!LoadParamBlock(value, record)) return false;
        FillChoices(DecodeInputFilter(record));
        return true;
    }

    bool StoreToDocument() override {
        if (!choices_[0]) return false;
        // The record starts as zeros, so a byte that the encoder does not set is stored as 0.
        uint8_t record[kInputFilterRecordSize] = {};
        EncodeInputFilter(ReadChoices(), record);
        return StoreParamBlock(value, record);
    }

private:
    // The grid's choices in grid order feed the record bytes in order.
    void BindChoices() {
        int next = 0;
        for (wxSizerItem* item : grid_->GetChildren()) {
            // Spacers have no window and give null here; the labels are passed over by name. The
            // bound on next keeps the writes inside choices_.
            wxWindow* w = item->GetWindow();
            if (w && w->GetName() == "choice" && next < kInputFilterGroups) choices_[next++] = static_cast<wxChoice*>(w);
        }
    }
    void FillChoices(const InputFilterSettings& s) {
        for (int k = 0; k < kInputFilterGroups; ++k) choices_[k]->SetSelection(s.codes[k]);
    }
    InputFilterSettings ReadChoices() const {
        InputFilterSettings s;
        for (int k = 0; k < kInputFilterGroups; ++k) s.codes[k] = InputFilterCodeOfSelection(choices_[k]->GetSelection());
        return s;
    }
    void OnDefault(wxCommandEvent&) {
        FillChoices(InputFilterSettings());
        // Setting a selection from code sends no wxEVT_CHOICE, so OnValueChanged() does not run
        // and the edit has to be reported here.
        OnEdited();
    }

    wxFlexGridSizer* grid_ = nullptr;
    wxChoice* choices_[kInputFilterGroups] = {};
};

}  // namespace

WidgetsPage* CreateInputFilter(wxTreebook* book, wxImageList* images, uint32_t value, int extra) {
    return new inputfillter(book, images, value, extra, ConfigPageLabel(value));
}
