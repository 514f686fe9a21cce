// Data-log sources: format rules, row texts and the source dialog's rules.
#include "cfgtool/functions/dlog_sources.h"

#include <wx/translation.h>

#include <cctype>
#include <cstdlib>

// Turns data-log sources into row texts, holds the rules of the source dialog and describes the
// source list's columns and menu. In the dialog's form, Load and SetMemoryType keep the chosen
// format consistent with the memory type, and Read turns the texts back into a record once all
// checks pass. Formats pass through the form as names and are looked up again in the shared table.
// The list model draws its cells from the same row texts.
std::vector<int> AllowedDataFormats(int memoryType) {
    std::vector<int> formats;
    for (int f = 0; f < kDlogDataTypeCount; ++f)
        if (IsDlogFormatAllowed(memoryType, f)) formats.push_back(f);
    return formats;
}

int DataFormatFromName(const wxString& name) {
    for (int f = 0; f < kDlogDataTypeCount; ++f)
        if (name == DlogDataFormatNames[f]) return f;
    return -1;
}

wxString DlogMemoryTypeText(int memoryType) {
    return IsDlogMemoryType(memoryType) ? wxString(DlogMemoryTypeNames[memoryType])
                                        : wxString::Format("?%d", memoryType);
}

wxString DlogDataFormatText(int format) {
    return IsDlogDataType(format) ? wxString(DlogDataFormatNames[format]) : wxString::Format("?%d", format);
}

// The order must match DlogSourceListModel::Columns, since CellText picks a text by column index.
// A format outside the table shows 0 bytes.
std::array<wxString, kDlogSourceColumns> DlogSourceRowTexts(const DlogSourceRecord& s) {
    return {DlogMemoryTypeText(s.memoryType), wxString::Format("%d", s.address), wxString::Format("%d", s.quantity),
            DlogDataFormatText(s.dataFormat), wxString::Format("%u", static_cast<unsigned>(s.ByteCount()))};
}

bool ParseDlogSourceNumber(const wxString& text, uint16_t* value) {
    const std::string s = text.ToStdString();
    size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    // Blank text or a lone sign ends here, with *value untouched.
    if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    uint32_t v = 0;  // modulo 65536 as the digits come, so long texts cannot overflow
    // For "99999" the last step computes 99999 and keeps 34463.
    for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i)
        v = (v * 10 + static_cast<uint32_t>(s[i] - '0')) & 0xFFFF;
    // "-1" becomes 65535; the mask brings "-0" back from 65536 to 0.
    if (negative) v = (0x10000 - v) & 0xFFFF;
    *value = static_cast<uint16_t>(v);
    return true;
}

void DlogSourceForm::Load(const DlogSourceRecord& record) {
    address_ = wxString::Format("%d", record.address);
    quantity_ = wxString::Format("%d", record.quantity);
    // The format must be set before SetMemoryType runs, because that call compares it with the new
    // type's list and clears it when it is not there.
    format_ = IsDlogDataType(record.dataFormat) ? wxString(DlogDataFormatNames[record.dataFormat]) : wxString();
    memoryType_ = -1;
    SetMemoryType(record.memoryType);
}

void DlogSourceForm::SetMemoryType(int memoryType) {
    memoryType_ = memoryType;
    formats_.clear();
    for (int f : AllowedDataFormats(memoryType)) formats_.push_back(DlogDataFormatNames[f]);
    // A cleared format is not remembered: going back to the earlier memory type leaves none
    // chosen.
    if (formats_.Index(format_) == wxNOT_FOUND) format_.clear();
}

namespace {

// A number field holds 0..65535: a larger or negative number would be stored wrapped round (a
// quantity of 99999 as 34463) without a word.
bool InFieldRange(const wxString& text) {
    // Read calls this after ParseDlogSourceNumber has accepted the text, so missing digits are not
    // reported here; a text without any would pass.
    const std::string s = text.ToStdString();
    size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    const bool negative = i < s.size() && s[i] == '-';
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    uint32_t v = 0;
    for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i) {
        v = v * 10 + static_cast<uint32_t>(s[i] - '0');
        // Testing after each digit keeps v at 655359 or less before the return, so even a very
        // long number cannot overflow it.
        if (v > 0xFFFF) return false;
    }
    // "-0" is accepted, "-5" is not.
    return !negative || v == 0;
}

}  // namespace

bool DlogSourceForm::Read(DlogSourceRecord* record) const {
    uint16_t address = 0, quantity = 0;
    if (!ParseDlogSourceNumber(address_, &address) || !ParseDlogSourceNumber(quantity_, &quantity)) return false;
    if (!InFieldRange(address_) || !InFieldRange(quantity_)) return false;
    if (memoryType_ < 0 || memoryType_ >= kOfferedMemoryTypes) return false;
    const int format = DataFormatFromName(format_);
    // SetFormatText takes any name without checking it against the list, so the pair of memory
    // type and format is tested again here.
    if (format < 0 || !IsDlogFormatAllowed(memoryType_, format)) return false;
    // The record is written only after the last check, so a refusal leaves it as it was.
    record->memoryType = static_cast<uint8_t>(memoryType_);
    record->dataFormat = static_cast<uint8_t>(format);
    record->address = address;
    record->quantity = quantity;
    return true;
}

// The headings are the list's own names of its columns, shown untranslated.
std::vector<ReportListModel::Column> DlogSourceListModel::Columns() const {
    return {{wxString("MType"), 7},
            {wxString("Offset"), 10},
            {wxString("Qty"), 8},
            {wxString("Format"), 10},
            {wxString("Bytes"), 10}};
}

wxString DlogSourceListModel::CellText(size_t row, size_t column) const {
    // An out-of-range row or column gives an empty text, which also protects the array index
    // below. Each call formats the whole row and returns one of its texts.
    if (row >= rows_.size() || column >= kDlogSourceColumns) return wxString();
    return DlogSourceRowTexts(rows_[row])[column];
}

std::vector<ListMenuItem> DlogSourceListModel::MenuItems() const {
    return {
        {kDlogSourceAdd, wxGetTranslation("Add.."), ListCommand::kAdd, ListEnable::kCanAdd},
        {kDlogSourceEdit, wxGetTranslation("Edit.."), ListCommand::kEdit, ListEnable::kHasCurrent},
        {0, wxString(), ListCommand::kSeparator, ListEnable::kAlways},
        {kDlogSourceDelete, wxGetTranslation("Delete.."), ListCommand::kDelete, ListEnable::kHasCurrent},
        {kDlogSourceClear, wxGetTranslation("Clear all"), ListCommand::kClearAll, ListEnable::kNotEmpty},
        {0, wxString(), ListCommand::kSeparator, ListEnable::kAlways},
        {kDlogSourceSort, wxGetTranslation("Sort"), ListCommand::kCustom, ListEnable::kNotEmpty},
    };
}

// The column can be ignored because CanSortColumn admits only column 0. Rows are ordered by the
// memory type's index, not by its displayed name.
void DlogSourceListModel::SortRows(size_t, bool ascending) {
    SortBy(ascending, [](const DlogSourceRecord& r) { return r.memoryType; });
}
