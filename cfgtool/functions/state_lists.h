// Row models of the state pages' lists (SOE record lines, communication run state) and of the
// e-mail recipient list, for the settings pages' report list.
#pragma once

#include "cfgtool/functions/email_records.h"
#include "cfgtool/report_list_model.h"

#include <wx/arrstr.h>

// Menu ids of the state lists.
enum { kStateListTitle = 6083, kStateListSelectAll = 6084, kStateListCopy = 6085, kStateListClearAll = 6086 };

// Lines of a process-wide array: SOE records ("idx", "Soe Records") or the communication run
// state ("Name", "Protecal", "State"). The list never changes the array; "Clear all" only tells
// the page.
class StateLinesModel : public ReportListModel {
public:
    enum Kind { kSoeRecords, kCommState };
    StateLinesModel(Kind kind, const wxArrayString* lines) : kind_(kind), lines_(lines) {}

    std::vector<Column> Columns() const override;
    size_t RowCount() const override;
    wxString CellText(size_t row, size_t column) const override;
    std::vector<ListMenuItem> MenuItems() const override;
    bool KeyAdds() const override { return false; }

protected:
    void RemoveRowsAt(const std::vector<size_t>&) override {}
    void RemoveAllRows() override {}

private:
    Kind kind_;
    const wxArrayString* lines_;
};

// Menu ids of the recipient list.
enum { kMailListAdd = 6078, kMailListEdit = 6079, kMailListDelete = 6080, kMailListClearAll = 6081, kMailListSort = 6082 };

// The e-mail recipients: address, event mask, trigger and time; sorted by address (bytes, as
// unsigned) or by trigger mode.
class EmailRecipientModel : public VectorListModel<EmailToRecord> {
public:
    explicit EmailRecipientModel(int maximum = kMailMaxRecipients);

    void SetMaximum(int maximum);
    int Maximum() const { return max_; }

    std::vector<Column> Columns() const override;
    wxString CellText(size_t row, size_t column) const override;
    std::vector<ListMenuItem> MenuItems() const override;
    bool CanAdd() const override { return static_cast<int>(RowCount()) < max_; }

protected:
    bool CanSortColumn(size_t column) const override { return column == 0 || column == 2; }
    void SortRows(size_t column, bool ascending) override;

private:
    int max_;
};
