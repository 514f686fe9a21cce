// E-mail recipient editor.
#include "cfgtool/functions/ui/email_dialog.h"

#include "cfgtool/machine_info.h"
#include "cfgtool/tool_command_ids.h"
#include "platform/gui/dialog_buttons.h"
#include "platform/gui/first_show.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/log.h>
#include <wx/textctrl.h>
#include <wx/translation.h>

#include <algorithm>

// Edits one mail recipient: address, trigger with its time, and check boxes for eight system
// events followed by sixteen data logs. Create builds the controls, then fills them through an
// EmailRecipientEditor, which supplies the machine's limits, labels and time ranges for the
// record. A new trigger asks the editor for its time range, and OK passes the controls' values to
// the editor, closing the dialog only if they are accepted. The default constructor makes no
// window, so Create must succeed before the controls are used.
wxIMPLEMENT_DYNAMIC_CLASS(dlg_emailrecive, wxDialog);

namespace {
// kTime takes 10011, the number that the data-log ids below leave out; a new id must avoid those
// in both tables.
enum { kAddress = 10061, kTrigger = 10058, kTime = 10011 };
// Entry i is the id of boxes_[i]. The ids do not run in order, so a box is reached by its index
// and not by arithmetic on its id.
const int kSystemIds[8] = {10064, 10065, 10018, 10017, 10019, 10020, 10021, 10022};
// Entry d belongs to boxes_[8 + d]: data log 9 has d = 8, id 10001 and boxes_[16].
const int kDlogIds[16] = {10000, 10002, 10003, 10004, 10005, 10006, 10007, 10008,
                          10001, 10010, 10012, 10013, 10014, 10015, 10016, 10009};
}  // namespace

dlg_emailrecive::~dlg_emailrecive() = default;

void dlg_emailrecive::Init() {
    record_ = nullptr;
    address_ = nullptr;
    trigger_ = nullptr;
    time_ = nullptr;
    dlogGroup_ = nullptr;
}

bool dlg_emailrecive::Create(EmailToRecord* record, wxWindow* parent, wxWindowID id, const wxString& title,
                             const wxPoint& pos, const wxSize& size, long style) {
    // The record is borrowed, and the editor writes into it on OK, so it must outlive the dialog's
    // use.
    record_ = record;
    if (!wxDialog::Create(parent, id, title, pos, size, style, "dialog")) return false;
    CreateControls();
    // Without a record no editor is made: the controls keep their provisional contents and Confirm
    // simply returns true.
    if (record_) {
        const MachineInfo& m = GetMachineInfo();
        editor_ = std::make_unique<EmailRecipientEditor>(m, record_);
        address_->SetMaxLength(static_cast<unsigned long>(editor_->addressMaxLength));
        address_->ChangeValue(record_->AddressText());
        for (int i = 0; i < 8; ++i) {
            if (editor_->systemEnabled[i]) boxes_[i]->SetLabel(editor_->systemLabels[i]);
            else {
                // An event the machine does not offer keeps its box, relabelled and greyed, so the
                // index of every other box stays the same.
                boxes_[i]->SetLabel(wxGetTranslation("REV"));
                boxes_[i]->Disable();
            }
        }
        // Disabled boxes are set as well. Confirm reads them all, so their state goes back to the
        // editor as it was loaded.
        for (int b = 0; b < kMailEventBoxes; ++b) boxes_[b]->SetValue(editor_->boxChecked[b]);
        dlogGroup_->GetStaticBox()->SetLabel(editor_->dataLogCaption);
        // With 4 data logs, d runs from 4 to 15: boxes_[12] to boxes_[23] and the numbers 5 to 16
        // are greyed.
        for (int d = editor_->dataLogs; d < 16; ++d) {
            boxes_[8 + d]->Disable();
            dlogLabels_[d]->Disable();
        }
        // A stored mode beyond the machine's list selects nothing, and Confirm then passes on
        // wxNOT_FOUND.
        if (record_->triggerMode < trigger_->GetCount()) trigger_->SetSelection(record_->triggerMode);
        int lo = 0, hi = 0;
        // GTK wants a wider time box for a range of longer numbers: the box keeps room for the
        // longest range of any mode, so choosing that mode later finds it wide enough.
        int widestLo = 0, widestHi = 0;
        for (unsigned mode = 0; mode < trigger_->GetCount(); ++mode) {
            editor_->TimeRange(static_cast<int>(mode), &lo, &hi);
            // Both bounds start from 0, so ranges of 1 to 59 and 10 to 4095, for example, combine
            // to 0 to 4095.
            widestLo = std::min(widestLo, lo);
            widestHi = std::max(widestHi, hi);
        }
        time_->SetRange(widestLo, widestHi);
        // The best size is cached and must be dropped before GetBestSize can measure the wide
        // range. The minimum size then holds that width when the real range is set below.
        time_->InvalidateBestSize();
        time_->SetMinSize(time_->GetBestSize());
        editor_->TimeRange(record_->triggerMode, &lo, &hi);
        // The range goes in before the value, because a spin control holds only values within its
        // current range.
        time_->SetRange(lo, hi);
        time_->SetValue(record_->triggerTime);
        trigger_->Bind(wxEVT_CHOICE, &dlg_emailrecive::OnTriggerChanged, this);
    }
    // Takes OK away from wxDialog's own handler, which would close the dialog without asking the
    // editor. Cancel keeps the default handling.
    Bind(wxEVT_BUTTON, &dlg_emailrecive::OnOK, this, wxID_OK);
    // Fitting comes after the labels are replaced, since their text decides how wide the boxes
    // are.
    GetSizer()->Fit(this);
    GetSizer()->SetSizeHints(this);
    CentreOverParent(*this);
    return true;
}

// Needs no record: labels and ranges set here are provisional, and Create replaces them from the
// editor. The controls inside a group are children of its static box.
void dlg_emailrecive::CreateControls() {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* addressBox = new wxStaticBoxSizer(wxHORIZONTAL, this, wxGetTranslation("email recive address"));
    addressBox->Add(new wxStaticText(addressBox->GetStaticBox(), wxID_STATIC, wxGetTranslation("to:")), 0,
                    wxALIGN_CENTER_VERTICAL | wxALL, 5);
    address_ = new wxTextCtrl(addressBox->GetStaticBox(), kAddress, wxString(), wxDefaultPosition, wxSize(300, -1), 0,
                              wxDefaultValidator, "text");
    addressBox->Add(address_, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    top->Add(addressBox, 0, wxEXPAND | wxALL, 5);

    auto* triggerBox = new wxStaticBoxSizer(wxHORIZONTAL, this, wxGetTranslation("trigger mode"));
    wxWindow* p = triggerBox->GetStaticBox();
    wxArrayString modes;
    const MachineInfo& m = GetMachineInfo();
    // The count is capped at kMaxTriggerKinds, so a larger machine value does not read past the
    // names. The list index doubles as the trigger mode.
    for (int i = 0; i < std::min<int>(m.toTriggerCount, kMaxTriggerKinds); ++i)
        modes.Add(MachineNameText(m.toTriggerName[i]));
    triggerBox->Add(new wxStaticText(p, wxID_STATIC, wxGetTranslation("trigger:")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    trigger_ = new wxChoice(p, kTrigger, wxDefaultPosition, wxDefaultSize, modes, 0, wxDefaultValidator, "choice");
    triggerBox->Add(trigger_, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    triggerBox->Add(new wxStaticText(p, wxID_STATIC, wxGetTranslation("time:")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    time_ = new wxSpinCtrl(p, kTime, "0", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0, 4095, 0);
    triggerBox->Add(time_, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    top->Add(triggerBox, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);

    auto* systemBox = new wxStaticBoxSizer(wxHORIZONTAL, this, wxGetTranslation("system event..."));
    const char* rev = wxTRANSLATE("rev");
    const char* systemLabels[8] = {wxTRANSLATE("syslog"), wxTRANSLATE("controller log"), rev, rev, rev, rev, rev, rev};
    for (int i = 0; i < 8; ++i) {
        boxes_[i] = new wxCheckBox(systemBox->GetStaticBox(), kSystemIds[i], wxGetTranslation(systemLabels[i]),
                                   wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "check");
        systemBox->Add(boxes_[i], 0, wxALL, 4);
    }
    top->Add(systemBox, 0, wxEXPAND | wxALL, 5);

    dlogGroup_ = new wxStaticBoxSizer(wxVERTICAL, this, wxGetTranslation("event of dlog..."));
    // Sixteen columns filled row by row: the numbers go in first and form the top row, so each
    // check box added later lands under its own number.
    auto* grid = new wxFlexGridSizer(16, 2, 6);
    for (int d = 0; d < 16; ++d) {
        dlogLabels_[d] = new wxStaticText(dlogGroup_->GetStaticBox(), wxID_STATIC, wxString::Format("%d", d + 1));
        grid->Add(dlogLabels_[d], 0, wxALIGN_CENTER_HORIZONTAL);
    }
    for (int d = 0; d < 16; ++d) {
        boxes_[8 + d] = new wxCheckBox(dlogGroup_->GetStaticBox(), kDlogIds[d], wxString(), wxDefaultPosition,
                                       wxDefaultSize, 0, wxDefaultValidator, "check");
        grid->Add(boxes_[8 + d], 0, wxALIGN_CENTER_HORIZONTAL);
    }
    dlogGroup_->Add(grid, 0, wxALL, 5);
    top->Add(dlogGroup_, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(MakeLabelButton(this, wxID_OK, wxGetTranslation("OK")), 0, wxALL, 5);
    buttons->Add(MakeLabelButton(this, wxID_CANCEL, wxGetTranslation("Cancel")), 0, wxALL, 5);
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 5);
    SetSizer(top);
    // Escape acts as Cancel, which leaves the record alone because writing happens in Confirm.
    SetEscapeId(wxID_CANCEL);
}

// Gathers the controls and leaves checking and writing to the editor. A true result without an
// editor means there was nothing to write.
bool dlg_emailrecive::Confirm() {
    if (!editor_) return true;
    bool checked[kMailEventBoxes] = {};
    for (int b = 0; b < kMailEventBoxes; ++b) checked[b] = boxes_[b]->GetValue();
    return editor_->Confirm(checked, trigger_->GetSelection(), time_->GetValue(), address_->GetValue());
}

void dlg_emailrecive::OnOK(wxCommandEvent&) {
    if (Confirm()) {
        EndModal(wxID_OK);
        return;
    }
    // A refused address keeps the dialog open, and the log says why, as the page says it.
    wxLogWarning(wxGetTranslation("to: \"%s\" is refused: give a mail address such as name@example.com, without "
                                  "blanks or control characters; nothing was stored."),
                 address_->GetValue());
    address_->SetFocus();
}

void dlg_emailrecive::OnTriggerChanged(wxCommandEvent&) {
    const int s = trigger_->GetSelection();
    // With no selection there is no mode to ask a range for, and without an editor nobody to ask.
    if (s < 0 || !editor_) return;
    int lo = 0, hi = 0;
    editor_->TimeRange(s, &lo, &hi);
    time_->SetRange(lo, hi);
}
