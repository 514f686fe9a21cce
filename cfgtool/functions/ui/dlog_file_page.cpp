// The data-log definitions page.
#include "cfgtool/functions/ui/dlog_file_page.h"

#include "cfgtool/config_image.h"
#include "cfgtool/config_pages.h"
#include "cfgtool/device_param.h"
#include "cfgtool/functions/ui/dlog_sources_ui.h"
#include "cfgtool/machine_info.h"
#include "cfgtool/tool_command_ids.h"
#include "cfgtool/ui/tool_images.h"
#include "platform/gui/dialog_buttons.h"

#include <wx/choice.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/translation.h>

#include <array>

namespace {

// Fills the page's controls from one data-log definition of the machine and moves their values to
// and from a fixed-size record in the configuration image. CreateContent picks the definition,
// builds the controls, sets defaults and then loads, in that order. Loading decodes the record
// into DlogRecordFields before any control changes; storing collects the same fields, checks the
// sources and encodes them. The trigger choice decides the range of the time control, so both
// loading and a user's choice go through ApplyTimeRange.
wxArrayString ToArray(const std::vector<wxString>& names) {
    wxArrayString out;
    for (const wxString& n : names) out.push_back(MachineNameText(n));
    return out;
}

// An index outside the list leaves the selection alone, so choosing entry 0 of an empty list does
// nothing.
void Select(wxChoice* choice, int index) {
    if (index >= 0 && static_cast<unsigned>(index) < choice->GetCount()) choice->SetSelection(index);
}

}  // namespace

dlog_file::dlog_file(wxTreebook* book, wxImageList* images, uint32_t v, int ex, const wxString& text)
    : WidgetsPage(book, images, GetControllerPageImage(), v, ex, text) {
    // Command events travel up from child windows, so binding on the page covers the choices and
    // the spin control inside the static boxes.
    Bind(wxEVT_CHOICE, &dlog_file::OnChoice, this);
    Bind(wxEVT_SPINCTRL, &dlog_file::OnValueChanged, this);
}

void dlog_file::CreateContent() {
    const MachineInfo& machine = GetMachineInfo();
    // The low byte of value is the data-log index: 0x0103 & 0xFF gives 3. An index of kMaxDlogs or
    // more gets a default definition instead of reading past the array. Load and store use the
    // whole value as the parameter id.
    const int n = static_cast<int>(value & 0xFF);
    definition_ = n < kMaxDlogs ? DlogDefinition(machine.dlog[n]) : DlogDefinition();

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, wxGetTranslation("caution: system will delete hosity data if param modify.")),
             0, wxALL, 5);

    auto* triggerBox = new wxStaticBoxSizer(wxVERTICAL, this, wxGetTranslation("trigger mode"));
    wxWindow* tb = triggerBox->GetStaticBox();
    auto* grid = new wxFlexGridSizer(2, 5, 10);
    grid->Add(new wxStaticText(tb, wxID_ANY, wxGetTranslation("trigger:")), 0, wxALIGN_CENTER_VERTICAL);
    trigger_ = new wxChoice(tb, kTriggerId, wxDefaultPosition, wxSize(150, -1), ToArray(definition_.TriggerNames()));
    grid->Add(trigger_);
    grid->Add(new wxStaticText(tb, wxID_ANY, wxGetTranslation("time:")), 0, wxALIGN_CENTER_VERTICAL);
    // This range is provisional; ResetDefaults replaces it with that of trigger 0 before the page
    // is filled.
    time_ = new wxSpinCtrl(tb, kTimeId, "1000", wxDefaultPosition, wxSize(150, -1), wxSP_ARROW_KEYS | wxSP_WRAP,
                           DlogDefinition::kDefaultTimeMin, DlogDefinition::kDefaultTimeMax,
                           DlogDefinition::kDefaultTime);
    grid->Add(time_);
    grid->Add(new wxStaticText(tb, wxID_ANY, wxGetTranslation("mark:")), 0, wxALIGN_CENTER_VERTICAL);
    mark_ = new wxChoice(tb, kMarkId, wxDefaultPosition, wxSize(150, -1), ToArray(definition_.MarkNames()));
    grid->Add(mark_);
    triggerBox->Add(grid, 0, wxALL, 5);
    top->Add(triggerBox, 0, wxALL, 5);

    auto* sourcesSizer = new wxStaticBoxSizer(wxVERTICAL, this, wxGetTranslation("memory def..."));
    sourcesBox_ = sourcesSizer->GetStaticBox();
    // The list gets a pointer to the member sources_, so rows are changed in that object and the
    // list is refilled, not given a new one.
    list_ = new dlogcmdListCtrl(&sources_, this, kSourceListId, wxDefaultPosition, wxSize(400, 200));
    sourcesSizer->Add(list_, 0, wxALL, 5);
    top->Add(sourcesSizer, 0, wxALL, 5);

    auto* saveBox = new wxStaticBoxSizer(wxHORIZONTAL, this, wxGetTranslation("file save"));
    wxWindow* sb = saveBox->GetStaticBox();
    saveBox->Add(new wxStaticText(sb, wxID_ANY, wxGetTranslation("mode:")), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    saveMode_ = new wxChoice(sb, kSaveModeId, wxDefaultPosition, wxSize(250, -1), ToArray(definition_.SaveModeNames()));
    saveBox->Add(saveMode_, 0, wxALL, 5);
    top->Add(saveBox, 0, wxALL, 5);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddSpacer(350);
    buttons->Add(MakeLabelButton(this, kToolApply, wxGetTranslation("&Apply")));
    top->Add(buttons, 0, wxALL, 5);
    SetSizer(top);
    Layout();

    // Defaults come first, so the controls hold usable values and the budget is set even when the
    // load that follows fails.
    ResetDefaults();
    LoadFromDocument();
}

void dlog_file::ApplyTimeRange(int trigger) {
    const DlogTimeRange range = definition_.RangeOf(trigger);
    time_->SetRange(range.min, range.max);
}

void dlog_file::ResetDefaults() {
    Select(trigger_, 0);
    ApplyTimeRange(0);
    Select(mark_, 0);
    Select(saveMode_, 0);
    sources_.SetBudget(definition_.Budget());
    sourcesBox_->SetLabel(wxString::Format(wxGetTranslation("max %d memory def..."), definition_.Budget()));
}

bool dlog_file::LoadFromDocument() {
    // trigger_ is null until CreateContent has run, so it stands for all the controls here.
    if (!trigger_) return false;
    // Kept from before the controls are filled, so that marks set during the filling can be undone
    // at the end.
    const uint32_t saved = flags;
    std::array<uint8_t, DlogRecordLayout::kSize> record{};
    DevParamRequest r;
    r.id = value;
    r.op = DevParamOp::Load;
    r.data = record.data();
    if (!DispatchDeviceParam(GetConfigImage(), r)) return false;
    DlogRecordFields fields;
    wxString error;
    // A record that can't be decoded ends the load with the controls and flags untouched.
    if (!definition_.Decode(record.data(), &fields, &error)) {
        wxLogWarning("%s: %s", label, error);
        return false;
    }
    trigger_->SetSelection(fields.trigger);
    // The range must be set before the value: with an earlier trigger's maximum of, say, 1000
    // still in force, a stored 5000 could not be shown as it is.
    ApplyTimeRange(fields.trigger);
    time_->SetValue(fields.time);
    mark_->SetSelection(fields.mark);
    saveMode_->SetSelection(fields.saveMode);
    sources_.SetRows(fields.sources);
    list_->FillList();
    // Puts back the flags found on entry without kFlagEdited, since the controls now match the
    // document. The next line keeps kFlagLoaded if it was set before; a load does not set it here.
    flags = saved & ~static_cast<uint32_t>(kFlagEdited);
    flags |= saved & kFlagLoaded;
    return true;
}

bool dlog_file::StoreToDocument() {
    if (!trigger_) return false;
    DlogRecordFields fields;
    fields.trigger = trigger_->GetSelection();
    // The cast keeps the low 16 bits, so time ranges must stay within 0..65535; 65536 would be
    // stored as 0.
    fields.time = static_cast<uint16_t>(time_->GetValue());
    fields.mark = mark_->GetSelection();
    fields.saveMode = saveMode_->GetSelection();
    fields.sources = sources_.Rows();
    // A data log whose files the data-log reader would refuse is never stored.
    const wxString refused = DlogSourcesLimitMessage(fields.sources);
    // The check comes before encoding, so a refused definition leaves the document's record as it
    // was.
    if (!refused.empty()) {
        wxLogWarning("%s: %s", label, refused);
        return false;
    }
    std::array<uint8_t, DlogRecordLayout::kSize> record{};
    DlogDefinition::Encode(fields, record.data());
    DevParamRequest r;
    r.id = value;
    r.op = DevParamOp::Store;
    r.data = record.data();
    return DispatchDeviceParam(GetConfigImage(), r);
}

void dlog_file::OnChoice(wxCommandEvent& event) {
    OnEdited();
    // The mark and save-mode choices share this handler but have no influence on the time range,
    // hence the test of the sender.
    if (trigger_ && event.GetEventObject() == trigger_) ApplyTimeRange(trigger_->GetSelection());
}

WidgetsPage* CreateDlogFile(wxTreebook* book, wxImageList* images, uint32_t value, int extra) {
    return new dlog_file(book, images, value, extra, ConfigPageLabel(value));
}
