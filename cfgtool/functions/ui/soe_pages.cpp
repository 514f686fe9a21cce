// The SOE settings pages: which digital points and which analog channels (with their limits)
// the device records in its sequence-of-events log.
#include "cfgtool/functions/ui/page_kit.h"
#include "cfgtool/functions/ui/soe_grid_tables.h"
#include "cfgtool/machine_info.h"
#include "cfgtool/config_pages.h"
#include "cfgtool/tool_command_ids.h"

#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/translation.h>

#include <algorithm>

namespace {

// Two settings pages edit a fixed-size parameter record through a grid whose table holds the
// model. Loading decodes the record into that model and storing encodes it back, while grid edits
// reach the model through the table. The analog page also splits its channels into two consecutive
// areas, A and B; its control handlers end in RefreshAreas, which rereads the controls into
// settings_ and renames the channels from it. CreateContent has to run first, because loading and
// storing return false while the table pointer is null.
enum { kSoeDiGrid = 10130, kSoeAiGrid = 10131, kCountA = 10132, kCountB = 10133, kTypeA = 10134, kTypeB = 10135,
       kOffsetA = 10136, kOffsetB = 10137 };

// ---- soedi --------------------------------------------------------------------------------------

class soedi : public WidgetsPage {
public:
    soedi(wxTreebook* book, wxImageList* images, uint32_t value, int extra, const wxString& label)
        : WidgetsPage(book, images, GetFunctionPageImage(), value, extra, label) {}

    void CreateContent() override {
        // Clamped to 0..kSoeDiRows: a negative count from the machine becomes 0, and one above the
        // model's rows is cut to kSoeDiRows.
        const int n = std::max(0, std::min(GetMachineInfo().diChannelCount, static_cast<int>(kSoeDiRows)));
        auto* top = new wxBoxSizer(wxVERTICAL);
        auto* caption = new wxStaticText(this, wxID_ANY, wxGetTranslation("12 channel di soe, total 96 bit."));
        // Replaces the constructor's text with the real figures, eight points to a channel: n = 12
        // reads "12 channel di soe, total 96 bit."
        caption->SetLabel(wxString::Format(wxGetTranslation("%d channel di soe, total %d bit."), n, 8 * n));
        top->Add(caption, 0, wxALL, 10);
        table_ = new SOEDiGridTable;
        table_->SetChannels(n);
        grid_ = new wxGrid(this, kSoeDiGrid, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS, "grid");
        // The channels are set before this call because the grid takes its row count from the
        // table here. The column attributes below are stored through the table, so they have to
        // come after it.
        grid_->SetTable(table_, true);
        for (int col : {0, 2}) {
            // SetColAttr takes over a reference to the attribute, so the two columns get one
            // object each; a shared one would be released twice.
            auto* attr = new wxGridCellAttr;
            attr->SetReadOnly();
            grid_->SetColAttr(col, attr);
        }
        grid_->AutoSize();
        top->Add(grid_, 0, wxLEFT | wxRIGHT, 10);
        top->AddSpacer(10);
        top->Add(MakeApplyRow(this, 220, false), 0, wxALL, 10);
        SetSizer(top);
        // Bound without an id, so it also catches the notice with id -1 that the table posts to
        // this page, the grid's parent, after an edit.
        Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnEdited(); });
        LoadFromDocument();
        Layout();
    }

    bool LoadFromDocument() override {
        if (!table_) return false;
        PageFlagsKeeper keep(*this);
        uint8_t record[kSoeDiRecordSize] = {};
        // A failed read leaves before Decode, so the model keeps its previous contents instead of
        // taking the zeroed buffer.
        if (!LoadParamBlock(value, record)) return false;
        table_->Model().Decode(record);
        grid_->ForceRefresh();
        return true;
    }

    bool StoreToDocument() override {
        if (!table_) return false;
        uint8_t record[kSoeDiRecordSize] = {};
        table_->Model().Encode(record);
        return StoreParamBlock(value, record);
    }

private:
    SOEDiGridTable* table_ = nullptr;  // owned by the grid
    wxGrid* grid_ = nullptr;
};

// ---- soeai --------------------------------------------------------------------------------------

class soeai : public WidgetsPage {
public:
    soeai(wxTreebook* book, wxImageList* images, uint32_t value, int extra, const wxString& label)
        : WidgetsPage(book, images, GetFunctionPageImage(), value, extra, label) {}

    void CreateContent() override {
        const MachineInfo& m = GetMachineInfo();
        n_ = std::max(0, std::min(m.aiChannelCount, static_cast<int>(kSoeAiRows)));
        table_ = new SOEAiGridTable;
        SoeAiArea areas[kSoeAiAreas];
        const int areaCount = std::max(0, std::min(m.aiDataAreaCount, static_cast<int>(kSoeAiAreas)));
        wxArrayString names;
        for (int i = 0; i < areaCount; ++i) {
            // Areas and choice entries are filled in the same order, so a selection index can be
            // passed straight to OffsetMax as the area type.
            areas[i] = {m.aiDataAreaName[i], m.aiDataAreaUnit[i], m.aiDataAreaSize[i]};
            names.Add(MachineNameText(m.aiDataAreaName[i]));
        }
        SoeAiModel& model = table_->Model();
        model.SetAreas(areas, areaCount);
        // The row count must be in the model before SetTable below, where the grid asks for it.
        model.SetRowCount(n_);
        model.SetChannelNames(settings_);

        auto* top = new wxBoxSizer(wxVERTICAL);
        auto* box = new wxStaticBoxSizer(wxVERTICAL, this, wxGetTranslation("32 channel "));
        box->GetStaticBox()->SetLabel(wxString::Format(wxGetTranslation("%d channel"), n_));
        // The controls are children of the static box, not of the page. Their choice and spin
        // events still arrive at the page's handlers because command events travel up through the
        // parents.
        wxWindow* parent = box->GetStaticBox();
        auto* grid = new wxFlexGridSizer(4, 6, 10);
        grid->AddSpacer(0);
        for (const char* head :
             {wxTRANSLATE("channel count"), wxTRANSLATE("Memory type"), wxTRANSLATE("Offset")})
            grid->Add(new wxStaticText(parent, wxID_ANY, wxGetTranslation(head)));
        labelA_ = new wxStaticText(parent, wxID_ANY, "chn0-xx");
        // Area A keeps at least one channel. Its upper limit of n_ leaves nothing for area B, and
        // max(1, n_) keeps the range from turning upside down when there are no channels.
        countA_ = new wxSpinCtrl(parent, kCountA, "1", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 1,
                                 std::max(1, n_), 1);
        typeA_ = new wxChoice(parent, kTypeA, wxDefaultPosition, wxDefaultSize, names);
        offsetA_ = new wxSpinCtrl(parent, kOffsetA, "0", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0, 10000, 0);
        labelB_ = new wxStaticText(parent, wxID_ANY, "chnxx-xx");
        countB_ = new wxSpinCtrl(parent, kCountB, "0", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0, 31, 0);
        // Display only: the count of area B is whatever area A leaves, and RefreshAreas writes it.
        // With 32 channels and countA at its minimum of 1 it shows 31.
        countB_->Disable();
        typeB_ = new wxChoice(parent, kTypeB, wxDefaultPosition, wxDefaultSize, names);
        offsetB_ = new wxSpinCtrl(parent, kOffsetB, "0", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0, 10000, 0);
        for (wxChoice* c : {typeA_, typeB_})
            if (!names.empty()) c->SetSelection(0);
        for (wxWindow* w : {static_cast<wxWindow*>(labelA_), static_cast<wxWindow*>(countA_), static_cast<wxWindow*>(typeA_),
                            static_cast<wxWindow*>(offsetA_), static_cast<wxWindow*>(labelB_), static_cast<wxWindow*>(countB_),
                            static_cast<wxWindow*>(typeB_), static_cast<wxWindow*>(offsetB_)})
            grid->Add(w, 0, wxALIGN_CENTER_VERTICAL);
        box->Add(grid, 0, wxALL, 5);
        top->Add(box, 0, wxALL, 10);
        top->Add(new wxStaticLine(this), 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
        grid_ = new wxGrid(this, kSoeAiGrid, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS, "grid");
        grid_->SetTable(table_, true);
        auto* readOnly = new wxGridCellAttr;
        readOnly->SetReadOnly();
        grid_->SetColAttr(0, readOnly);
        grid_->AutoSize();
        // Fixed widths come after AutoSize, which would otherwise overwrite them.
        grid_->SetColSize(0, 70);
        grid_->SetColSize(4, 100);
        grid_->SetColSize(5, 100);
        top->Add(grid_, 1, wxALL, 10);
        top->Add(MakeApplyRow(this, 220, false), 0, wxALL, 10);
        SetSizer(top);

        Bind(wxEVT_CHOICE, &soeai::OnChoice, this);
        Bind(wxEVT_SPINCTRL, &soeai::OnSpin, this);
        LoadFromDocument();
        Layout();
    }

    bool LoadFromDocument() override {
        if (!table_) return false;
        PageFlagsKeeper keep(*this);
        uint8_t record[kSoeAiRecordSize] = {};
        if (!LoadParamBlock(value, record)) return false;
        settings_ = table_->Model().Decode(record);
        // Setting spin and choice values from code raises no spin or choice event, so OnSpin and
        // OnChoice stay quiet during a load and RefreshAreas is called by hand at the end.
        countA_->SetValue(settings_.countA);
        Select(typeA_, settings_.typeA);
        // Range before value: a spin control holds its value within its range, so a stored offset
        // above the old maximum could be cut down if the value went in first.
        offsetA_->SetRange(0, table_->Model().OffsetMax(settings_.typeA, settings_.countA));
        offsetA_->SetValue(settings_.offsetA);
        Select(typeB_, settings_.typeB);
        offsetB_->SetRange(0, table_->Model().OffsetMax(settings_.typeB, settings_.countB));
        offsetB_->SetValue(settings_.offsetB);
        // Rereads settings_ from the controls, so after a load it holds what they accepted; countB
        // becomes n_ - countA whatever the record said.
        RefreshAreas();
        return true;
    }

    bool StoreToDocument() override {
        if (!table_) return false;
        // Takes the controls' present values, so the stored record does not depend on an earlier
        // event having refreshed settings_.
        ReadControls();
        uint8_t record[kSoeAiRecordSize] = {};
        table_->Model().Encode(settings_, record);
        return StoreParamBlock(value, record);
    }

private:
    // An index outside the list, such as a stored type this machine has no area for, leaves the
    // selection as it was.
    static void Select(wxChoice* c, int index) {
        if (index >= 0 && index < static_cast<int>(c->GetCount())) c->SetSelection(index);
    }
    void ReadControls() {
        settings_.countA = countA_->GetValue();
        // Derived, not read from countB_: with n_ = 32 and countA = 20, area B gets 12.
        settings_.countB = n_ - settings_.countA;
        // GetSelection gives -1 when nothing is selected; max turns that into type 0.
        settings_.typeA = std::max(0, typeA_->GetSelection());
        settings_.typeB = std::max(0, typeB_->GetSelection());
        settings_.offsetA = offsetA_->GetValue();
        settings_.offsetB = offsetB_->GetValue();
    }
    void RefreshAreas() {
        ReadControls();
        countB_->SetValue(settings_.countB);
        // Channel numbers start at 0, so with n_ = 32 and countA = 20 the labels read chn0 - chn19
        // and, for area B below, chn20 - chn31.
        labelA_->SetLabel(wxString::Format(wxGetTranslation("chn%d - chn%d:"), 0, settings_.countA - 1));
        if (SoeAiModel::AreaBUsable(settings_)) {
            typeB_->Enable();
            offsetB_->Enable();
        } else if (typeB_->IsEnabled()) {
            // Runs once, when area B stops being usable, as the enabled state of typeB_ tells.
            // Type and offset fall back to 0, and the second ReadControls carries that into
            // settings_ before the channels are named from it.
            typeB_->Disable();
            offsetB_->Disable();
            Select(typeB_, 0);
            offsetB_->SetRange(0, 0);
            ReadControls();
        }
        labelB_->SetLabel(settings_.countB != 0
                              ? wxString::Format(wxGetTranslation("chn%d - chn%d:"), settings_.countA, n_ - 1)
                              : wxGetTranslation("chn<None>:"));
        // Needs the final settings_, since column 0 of the grid shows the names made here; the
        // refresh after it redraws them.
        table_->Model().SetChannelNames(settings_);
        grid_->ForceRefresh();
        Layout();
    }
    // Edits in the grid arrive here too. Their event object is neither choice, so they just mark
    // the page edited and skip the area update.
    void OnChoice(wxCommandEvent& event) {
        OnEdited();
        const SoeAiModel& model = table_->Model();
        if (event.GetEventObject() == typeA_) {
            // Reads the controls directly because settings_ still holds the values from before
            // this event until RefreshAreas runs.
            offsetA_->SetRange(0, model.OffsetMax(std::max(0, typeA_->GetSelection()), countA_->GetValue()));
            RefreshAreas();
        } else if (event.GetEventObject() == typeB_) {
            offsetB_->SetRange(0, model.OffsetMax(std::max(0, typeB_->GetSelection()), n_ - countA_->GetValue()));
            RefreshAreas();
        }
    }
    void OnSpin(wxSpinEvent& event) {
        OnEdited();
        const SoeAiModel& model = table_->Model();
        if (event.GetEventObject() == countA_) {
            const int countA = countA_->GetValue();
            offsetA_->SetRange(0, model.OffsetMax(std::max(0, typeA_->GetSelection()), countA));
            // Moving countA changes the size of area B as well, so both limits are worked out
            // again. This also replaces the 0..0 range left from when area B was disabled.
            offsetB_->SetRange(0, model.OffsetMax(std::max(0, typeB_->GetSelection()), n_ - countA));
        }
        RefreshAreas();
        event.Skip();
    }

    SOEAiGridTable* table_ = nullptr;  // owned by the grid
    wxGrid* grid_ = nullptr;
    // Number of channels on the page; countA and countB add up to it after ReadControls.
    int n_ = 0;
    SoeAiAreaSettings settings_;
    wxStaticText* labelA_ = nullptr;
    wxStaticText* labelB_ = nullptr;
    wxSpinCtrl* countA_ = nullptr;
    wxSpinCtrl* countB_ = nullptr;
    wxChoice* typeA_ = nullptr;
    wxChoice* typeB_ = nullptr;
    wxSpinCtrl* offsetA_ = nullptr;
    wxSpinCtrl* offsetB_ = nullptr;
};

}  // namespace

// The page comes back without its widgets; they exist once CreateContent has run.
WidgetsPage* CreateSoeDi(wxTreebook* book, wxImageList* images, uint32_t value, int extra) {
    return new soedi(book, images, value, extra, ConfigPageLabel(value));
}

WidgetsPage* CreateSoeAi(wxTreebook* book, wxImageList* images, uint32_t value, int extra) {
    return new soeai(book, images, value, extra, ConfigPageLabel(value));
}
