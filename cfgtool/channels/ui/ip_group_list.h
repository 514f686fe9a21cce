// The static IP address list of a data-centre upload channel (ipGroupListCtrl); it asks for an
// address in the program's text entry dialog.
#pragma once

#include "cfgtool/channels/static_ip_list.h"
#include "cfgtool/ui/report_list_ctrl.h"

#include "gui/widgets/text_entry_dialog.h"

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
