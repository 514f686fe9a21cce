/*
 * Lets the user add and edit rows of static IP addresses through a text entry dialog. AddRow and
 * EditRow both take their value from AskAddress and change the model only once it has returned
 * true.
 */
#include "cfgtool/channels/ui/ip_group_list.h"

#include "cfgtool/value_parsers.h"

ipGroupListCtrl::ipGroupListCtrl(IpAddressListModel* addresses, wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                 const wxSize& size, long style)
    : ReportListCtrl(parent, id, addresses, pos, size, style), addresses_(addresses) {}

bool ipGroupListCtrl::AskAddress(uint32_t* address) {
    wxString text = FormatIpAddress(*address);
    // Bounded by the user: every round is one answer of the dialog.
    for (;;) {
        MyTextEntryDialog dialog(this, "enter the static ip\nfor example 192.168.1.100", "Please enter a string", text);
        if (dialog.ShowModal() != wxID_OK) return false;
        // Keeps the typed text, so a refused answer comes back in the next dialog to be corrected
        // instead of retyped.
        text = dialog.GetValue();
        if (ParseStaticIpEntry(text, address)) return true;
    }
}

bool ipGroupListCtrl::AddRow(size_t at) {
    uint32_t address = 0;
    if (!AskAddress(&address) || !addresses_->CanAdd()) return false;
    addresses_->InsertAt(at, address);
    return true;
}

bool ipGroupListCtrl::EditRow(size_t row) {
    const uint32_t* current = addresses_->RowAt(static_cast<long>(row));
    if (!current) return false;
    // Edits a local copy, so cancelling leaves the row as it was.
    uint32_t address = *current;
    if (!AskAddress(&address)) return false;
    return addresses_->Replace(static_cast<long>(row), address);
}
