// The source list of the data-log definitions page and the dialog that edits one source.
#pragma once

#include "cfgtool/functions/dlog_sources.h"
#include "cfgtool/ui/report_list_ctrl.h"

#include <wx/dialog.h>

class wxChoice;
class wxTextCtrl;

// Appends the names of the formats the memory type allows; nothing for an absent choice or an
// index outside the table.
void FillDataFormatChoice(wxChoice* choice, int memoryType);

class Dlg_userdef : public wxDialog {
public:
    enum { kDialogId = 10057 };

    Dlg_userdef() = default;
    bool Create(DlogSourceRecord* record, wxWindow* parent, wxWindowID id, const wxString& title,
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(400, 300),
                long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);

    // The controls into the record; false (record untouched) when a field is refused.
    bool ReadControls();

    wxChoice* FormatChoice() const { return format_; }
    wxChoice* MemoryTypeChoice() const { return memoryType_; }
    wxTextCtrl* AddressText() const { return address_; }
    wxTextCtrl* QuantityText() const { return quantity_; }

private:
    void OnMemoryTypeChanged(wxCommandEvent& event);
    void OnOk(wxCommandEvent& event);
    void SyncForm();

    DlogSourceRecord* record_ = nullptr;
    DlogSourceForm form_;
    wxChoice* format_ = nullptr;
    wxChoice* memoryType_ = nullptr;
    wxTextCtrl* address_ = nullptr;
    wxTextCtrl* quantity_ = nullptr;
};

class dlogcmdListCtrl : public ReportListCtrl {
public:
    dlogcmdListCtrl(DlogSourceListModel* sources, wxWindow* page, wxWindowID id, const wxPoint& pos,
                    const wxSize& size, long style = wxLC_REPORT);

    DlogSourceListModel& Sources() { return *sources_; }

protected:
    bool AddRow(size_t at) override;
    bool EditRow(size_t row) override;
    bool RunCustom(int id) override;

private:
    // Shows the source dialog for the record; true on OK with the record read.
    bool EditRecord(DlogSourceRecord* record);

    DlogSourceListModel* sources_;
};
