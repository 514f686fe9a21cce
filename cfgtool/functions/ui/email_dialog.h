// The e-mail recipient editor: address, trigger mode and time, and the system events and data
// logs a mail reports. It changes the caller's record only when the address is accepted. It is
// not resizable: nothing in it needs more room, and a window manager draws a resizable window's
// handle along its bottom edge, where it reads as a control cut off.
#pragma once

#include "cfgtool/functions/email_records.h"

#include <wx/dialog.h>

#include <memory>

class wxCheckBox;
class wxChoice;
class wxSpinCtrl;
class wxStaticBoxSizer;
class wxStaticText;
class wxTextCtrl;

class dlg_emailrecive : public wxDialog {
public:
    dlg_emailrecive() { Init(); }
    ~dlg_emailrecive() override;

    bool Create(EmailToRecord* record, wxWindow* parent, wxWindowID id, const wxString& title,
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(400, 300),
                long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);

    // The OK button's work: true (and the record written) when the address is accepted.
    bool Confirm();

    wxTextCtrl* AddressBox() const { return address_; }
    wxChoice* TriggerChoice() const { return trigger_; }
    wxSpinCtrl* TimeSpin() const { return time_; }
    wxCheckBox* EventBox(int bit) const { return bit >= 0 && bit < kMailEventBoxes ? boxes_[bit] : nullptr; }

private:
    void Init();
    void CreateControls();
    void OnOK(wxCommandEvent& event);
    void OnTriggerChanged(wxCommandEvent& event);

    EmailToRecord* record_ = nullptr;
    std::unique_ptr<EmailRecipientEditor> editor_;
    wxTextCtrl* address_ = nullptr;
    wxChoice* trigger_ = nullptr;
    wxSpinCtrl* time_ = nullptr;
    wxStaticBoxSizer* dlogGroup_ = nullptr;
    wxStaticText* dlogLabels_[16] = {};
    wxCheckBox* boxes_[kMailEventBoxes] = {};

    wxDECLARE_DYNAMIC_CLASS(dlg_emailrecive);
};
