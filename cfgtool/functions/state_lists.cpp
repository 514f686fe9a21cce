// State list and recipient list models.
#include "cfgtool/functions/state_lists.h"

#include "cfgtool/machine_info.h"

#include <wx/translation.h>

#include <cstring>

// Supplies columns, cell texts and menu entries for two lists: the lines of a string array owned
// elsewhere, and e-mail recipient records fetched with RowAt. StateLinesModel reads its array
// through a pointer at every call, so it holds no copy that could go stale, and it reports no rows
// for the communication kind whatever that array contains. EmailRecipientModel keeps a clamped
// maximum that CanAdd compares with the row count, and its sorting covers the address and trigger
// columns.
std::vector<ReportListModel::Column> StateLinesModel::Columns() const {
    if (kind_ == kSoeRecords) return {{wxGetTranslation("idx"), 7}, {wxGetTranslation("Soe Records"), 65}};
    return {
        {wxGetTranslation("Name"), 15}, {wxGetTranslation("Protecal"), 15}, {wxGetTranslation("State"), 50}};
}

size_t StateLinesModel::RowCount() const { return kind_ == kSoeRecords && lines_ ? lines_->GetCount() : 0; }

wxString StateLinesModel::CellText(size_t row, size_t column) const {
    // RowCount is 0 for a null array and for kCommState, so this test also guards the dereference
    // of lines_ below.
    if (row >= RowCount()) return wxString();
    // The number is the row position plus 1, so row 0 shows "1"; it is not part of the stored
    // line.
    if (column == 0) return wxString::Format("%d", static_cast<int>(row) + 1);
    if (column == 1) return (*lines_)[row];
    return wxString();
}

std::vector<ListMenuItem> StateLinesModel::MenuItems() const {
    return {
        {kStateListTitle,
         kind_ == kSoeRecords ? wxGetTranslation("SoeList Menu ") : wxGetTranslation("CommStateList Menu "),
         ListCommand::kNone, ListEnable::kAlways},
        {0, wxString(), ListCommand::kSeparator, ListEnable::kAlways},
        {kStateListSelectAll, wxGetTranslation("Select All"), ListCommand::kCustom, ListEnable::kHasCurrent},
        {0, wxString(), ListCommand::kSeparator, ListEnable::kAlways},
        {kStateListCopy, wxGetTranslation("Copy"), ListCommand::kCustom, ListEnable::kHasCurrent},
        {0, wxString(), ListCommand::kSeparator, ListEnable::kAlways},
        // Enabled while the array holds lines (the communication list's array stays empty).
        {kStateListClearAll, wxGetTranslation("Clear all"), ListCommand::kCustom, ListEnable::kNotEmpty},
    };
}

EmailRecipientModel::EmailRecipientModel(int maximum) : max_(kMailMaxRecipients) {
    SetMaximum(maximum);
    SetDeleteScope(DeleteScope::kCurrent);
}

// Clamps to 0..kMailMaxRecipients, so -3 becomes 0 and CanAdd refuses every new row. Lowering the
// maximum removes no rows; CanAdd just stays false while the count is at or above it.
void EmailRecipientModel::SetMaximum(int maximum) { max_ = std::max(0, std::min(maximum, int(kMailMaxRecipients))); }

// The headings are the list's own names of its columns, shown untranslated.
std::vector<ReportListModel::Column> EmailRecipientModel::Columns() const {
    return {{wxString("Address"), 26},
            {wxString("es8-edlog16"), 40},
            {wxString("Triger"), 20},
            {wxString("time"), 10}};
}

wxString EmailRecipientModel::CellText(size_t row, size_t column) const {
    const EmailToRecord* r = RowAt(static_cast<long>(row));
    if (!r) return wxString();
    switch (column) {
    case 0: return r->AddressText();
    case 1: return FormatEventMask(r->eventMask);
    case 2: return TriggerName(GetMachineInfo(), r->triggerMode);
    case 3: return wxString::Format("%d", r->triggerTime);
    default: return wxString();
    }
}

std::vector<ListMenuItem> EmailRecipientModel::MenuItems() const {
    return {
        {kMailListAdd, wxGetTranslation("Add. \tF2"), ListCommand::kAdd, ListEnable::kCanAdd},
        {kMailListEdit, wxGetTranslation("Edit. \tF3"), ListCommand::kEdit, ListEnable::kHasCurrent},
        {0, wxString(), ListCommand::kSeparator, ListEnable::kAlways},
        {kMailListDelete, wxGetTranslation("Delete \tDel"), ListCommand::kDelete, ListEnable::kHasCurrent},
        {kMailListClearAll, wxGetTranslation("Clear all"), ListCommand::kNone, ListEnable::kAlways},
        {0, wxString(), ListCommand::kSeparator, ListEnable::kAlways},
        {kMailListSort, wxGetTranslation("Sort"), ListCommand::kNone, ListEnable::kAlways},
    };
}

void EmailRecipientModel::SortRows(size_t column, bool ascending) {
    if (column == 0) {
        SortBy(ascending, [](const EmailToRecord& r) {
            // strnlen stops at the field's end, so an address that fills it without a terminating
            // zero is still read within bounds. Byte order puts "Z" (0x5A) before "a" (0x61).
            return std::string(r.address, strnlen(r.address, kMailAddressField));  // byte order, unsigned
        });
    } else if (column == 2) {
        // Compares the stored mode number, so the order can differ from the alphabetical order of
        // the names in this column.
        SortBy(ascending, [](const EmailToRecord& r) { return r.triggerMode; });
    }
}
