// The Modbus master command list of a channel (mbmListCtrl) and its command editor (dlg_mbmcmd).
// The rows live in an MbmCmdListModel that the channel page owns; the list adds, edits, deletes
// and sorts them through the editor.
#pragma once

#include "cfgtool/channels/master_cmd.h"
#include "cfgtool/ui/report_list_ctrl.h"

#include <wx/dialog.h>

class wxChoice;
class wxFlexGridSizer;
class wxStaticText;
class wxTextCtrl;

enum {
    kMbmDialogId = 10066,
    kMbmSlaveId = 10002,
    kMbmFunctionId = 10004,
    kMbmAddressId = 10007,
    kMbmQuantityId = 10012,
    kMbmAreaId = 10013,
    kMbmValueId = 10014,
    kMbmArea2Id = 10017,
    kMbmValue2Id = 10018,
    kMbmScanId = 10019,
};

class dlg_mbmcmd : public wxDialog {
public:
    dlg_mbmcmd() = default;
    // Builds the controls for the record's function and shows its values; the record is the list's
    // copy and receives the command on OK.
    bool Create(MbmCmdRecord* record, wxWindow* parent, wxWindowID id = kMbmDialogId);

    // The controls' values as fields, and back.
    MbmEditorFields Fields() const;
    void ShowFields(const MbmEditorFields& fields);
    // Validates; on success writes the record and returns true, else names the refused field.
    bool StoreFields(MbmField* refused = nullptr);
    // The control of a field; null for none.
    wxWindow* FieldWindow(MbmField field) const;
    // Shows the rows and labels of a function (choice index).
    void LayoutForFunction(int functionIndex);

private:
    void OnFunction(wxCommandEvent& event);
    void OnArea(wxCommandEvent& event);
    void OnOk(wxCommandEvent& event);
    void ShowRow(wxWindow* label, wxWindow* control, bool show);

    MbmCmdRecord* record_ = nullptr;
    wxTextCtrl* slave_ = nullptr;
    wxChoice* function_ = nullptr;
    wxFlexGridSizer* grid_ = nullptr;
    wxStaticText *addressLabel_ = nullptr, *quantityLabel_ = nullptr, *areaLabel_ = nullptr, *valueLabel_ = nullptr,
                 *area2Label_ = nullptr, *value2Label_ = nullptr, *scanLabel_ = nullptr;
    wxTextCtrl *address_ = nullptr, *quantity_ = nullptr, *value_ = nullptr, *value2_ = nullptr, *scan_ = nullptr;
    wxChoice *area_ = nullptr, *area2_ = nullptr;

    wxDECLARE_DYNAMIC_CLASS(dlg_mbmcmd);
};

class mbmListCtrl : public ReportListCtrl {
public:
    mbmListCtrl(MbmCmdListModel* commands, wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = wxLC_REPORT);

    MbmCmdListModel& Commands() { return *commands_; }
    // The channel's master-command group, for the budget.
    void SetGroup(int group) { commands_->group = group; }
    unsigned RemainingCommands() const { return commands_->RemainingCommands(); }

protected:
    bool AddRow(size_t at) override;
    bool EditRow(size_t row) override;

private:
    MbmCmdListModel* commands_;
};
