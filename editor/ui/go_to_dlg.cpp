// The Go to dialog: a label and a spin bounded to the block's networks, OK and Cancel.
#include "editor/ui/go_to_dlg.h"

#include "base/text.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include <algorithm>

// Keeps the network number within the block on the way in and on the way out: the constructor
// bounds the spin and its starting value, and GetNetwork clamps again what the spin holds when the
// caller reads it.
CGoToDlg::CGoToDlg(wxWindow* parent, int count, int current)
    : wxDialog(parent, wxID_ANY, U8("Go to(定位)"), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE,
               "dialog") {
    // A count of 0 or less still gives the range 1-1, which std::clamp needs, since its upper
    // bound may not lie below the lower: count 0 with current 5 starts at 1.
    const int last = std::max(1, count);
    auto* label = new wxStaticText(this, wxID_ANY, wxString::Format(U8("NetWork(网络) 1-%d:"), last));
    spin_ = new wxSpinCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 1, last,
                           std::clamp(current, 1, last));
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    row->Add(spin_, 1, wxEXPAND);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(row, 0, wxALL | wxEXPAND, 10);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, 10);
    SetSizerAndFit(top);
    Centre();
    spin_->SetFocus();
}

int CGoToDlg::GetNetwork() const { return std::clamp(spin_->GetValue(), spin_->GetMin(), spin_->GetMax()); }
