// The static IP address list of a data-centre upload channel (ipGroupListCtrl) and the text
// entry dialog it asks with.
#pragma once

#include "cfgtool/channels/static_ip_list.h"
#include "cfgtool/ui/report_list_ctrl.h"

#include <wx/textdlg.h>

// The program's text entry dialog: OK and Cancel, the text selected on opening.
class MyTextEntryDialog : public wxTextEntryDialog {
public:
    MyTextEntryDialog(wxWindow* parent, const wxString& message, const wxString& caption, const wxString& value);
};

class ipGroupListCtrl : public ReportListCtrl {
public:
    ipGroupListCtrl(IpAddressListModel* addresses, wxWindow* parent, wxWindowID id,
                    const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                    long style = wxLC_REPORT);

    IpAddressListModel& Addresses() { return *addresses_; }
    // The machine's largest number of data centres (at most what the address group holds).
    void SetMaxCount(int count) { addresses_->SetMaxCount(count); }

protected:
    bool AddRow(size_t at) override;
    bool EditRow(size_t row) override;

private:
    // Asks until the text is an address or the user cancels.
    bool AskAddress(uint32_t* address);

    IpAddressListModel* addresses_;
};
