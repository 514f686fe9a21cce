/*
 * Gives the address list its columns, cell texts and menu, and parses an address typed by the
 * user. The rows are plain uint32_t values kept by the base model; the cap set through SetMaxCount
 * is what CanAdd compares the row count with.
 */
#include "cfgtool/channels/static_ip_list.h"

#include "cfgtool/value_parsers.h"

#include <wx/translation.h>

#include <algorithm>

bool ParseStaticIpEntry(const wxString& text, uint32_t* out) {
    wxString t = text;
    t.Trim(true).Trim(false);
    return ParseIpAddress(t, out);
}

// 12 becomes 8 and -1 becomes 0. Rows already in the list stay; a lower cap only stops further
// adding.
void IpAddressListModel::SetMaxCount(int count) { maxCount_ = std::max(0, std::min<int>(count, kMaxStaticIps)); }

// The headings are the list's own names of its columns, shown untranslated.
std::vector<ReportListModel::Column> IpAddressListModel::Columns() const {
    return {{wxString("index"), 7}, {wxString("ip"), 20}};
}

wxString IpAddressListModel::CellText(size_t row, size_t column) const {
    const uint32_t* ip = RowAt(static_cast<long>(row));
    // A row that does not exist gives an empty cell.
    if (!ip) return wxString();
    // The index column is the position counted from 1, not stored data, so it renumbers itself
    // after a sort or delete.
    return column == 0 ? wxString::Format("%d", static_cast<int>(row + 1)) : FormatIpAddress(*ip);
}

std::vector<ListMenuItem> IpAddressListModel::MenuItems() const {
    return {
        {kMenuIpAdd, wxGetTranslation("Add.."), ListCommand::kAdd, ListEnable::kCanAdd},
        {kMenuIpEdit, wxGetTranslation("Edit.."), ListCommand::kEdit, ListEnable::kHasCurrent},
        {0, wxString(), ListCommand::kSeparator, ListEnable::kAlways},
        {kMenuIpDelete, wxGetTranslation("Delete.."), ListCommand::kDelete, ListEnable::kHasCurrent},
        {kMenuIpClearAll, wxGetTranslation("Clear all"), ListCommand::kNone, ListEnable::kAlways},
        {0, wxString(), ListCommand::kSeparator, ListEnable::kAlways},
        {kMenuIpSort, wxGetTranslation("Sort"), ListCommand::kNone, ListEnable::kAlways},
    };
}
