// The sources of a data log: which data formats a memory type allows, the texts of a source row,
// and the rules of the source dialog (memory type, format, address and quantity fields).
#pragma once

#include "cfgtool/functions/dlog_record.h"
#include "cfgtool/report_list_model.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <array>
#include <cstdint>
#include <vector>

// The formats the memory type allows, in format order; empty for an index outside the table.
std::vector<int> AllowedDataFormats(int memoryType);
// The index of the format with exactly this name, or -1.
int DataFormatFromName(const wxString& name);
// The memory type's name, or "?" plus the index for one outside the table.
wxString DlogMemoryTypeText(int memoryType);
wxString DlogDataFormatText(int format);

enum { kDlogSourceColumns = 5 };
// Row texts: memory type, offset, quantity, format, bytes of a sample.
std::array<wxString, kDlogSourceColumns> DlogSourceRowTexts(const DlogSourceRecord& source);

// A number field of the source dialog: a decimal integer after optional blanks and sign; what
// follows it is ignored. The value is taken modulo 65536. False when the text holds no number.
bool ParseDlogSourceNumber(const wxString& text, uint16_t* value);

// The state of the source dialog. The dialog offers the first eight memory types (not "const").
class DlogSourceForm {
public:
    enum { kOfferedMemoryTypes = 8 };

    // Loads a record: memory type, its formats, the record's format (none when not offered) and
    // the number texts.
    void Load(const DlogSourceRecord& record);
    // Another memory type: its formats replace the list; the chosen format stays chosen when the
    // new type offers it, else none is chosen.
    void SetMemoryType(int memoryType);
    void SetFormatText(const wxString& name) { format_ = name; }
    void SetAddressText(const wxString& text) { address_ = text; }
    void SetQuantityText(const wxString& text) { quantity_ = text; }

    int MemoryType() const { return memoryType_; }
    const wxArrayString& FormatNames() const { return formats_; }
    // The chosen format's name; empty when none.
    const wxString& FormatText() const { return format_; }
    int FormatSelection() const { return formats_.Index(format_); }
    const wxString& AddressText() const { return address_; }
    const wxString& QuantityText() const { return quantity_; }

    // The record of the fields; false (record untouched) when a number is missing or outside
    // 0..65535, no format is chosen or the memory type is not offered.
    bool Read(DlogSourceRecord* record) const;

private:
    int memoryType_ = kDlogMemVB;
    wxArrayString formats_;
    wxString format_;
    wxString address_;
    wxString quantity_;
};

// Context-menu ids of the source list.
enum : int { kDlogSourceAdd = 6083, kDlogSourceEdit = 6084, kDlogSourceDelete = 6085, kDlogSourceClear = 6086,
             kDlogSourceSort = 6087 };

// The sources of one data log as the source list shows them. "Clear all" empties the list and
// "Sort" sorts by memory type like a click on the "MType" header.
class DlogSourceListModel : public VectorListModel<DlogSourceRecord> {
public:
    DlogSourceListModel() { SetDeleteScope(DeleteScope::kCurrent); }

    void SetBudget(int budget) { budget_ = budget; }
    int Budget() const { return budget_; }

    std::vector<Column> Columns() const override;
    wxString CellText(size_t row, size_t column) const override;
    std::vector<ListMenuItem> MenuItems() const override;
    bool CanAdd() const override { return static_cast<int>(RowCount()) < budget_; }

protected:
    bool CanSortColumn(size_t column) const override { return column == 0; }
    void SortRows(size_t column, bool ascending) override;

private:
    int budget_ = 1;
};
