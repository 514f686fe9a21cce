// The memory table settings dialog: memory type, first and last address, display type, data
// length and whether cells hide their operand names. The rules live in MemoryRangeForm; the
// dialog mirrors the form into its controls.
#pragma once

#include "monitor/memory_range_form.h"

#include <wx/dialog.h>

class wxCheckBox;
class wxChoice;
class wxRadioBox;
class wxSpinCtrl;
class wxSpinEvent;
class wxTextCtrl;

class CDataSetDlg1 : public wxDialog {
public:
    enum { ID_TYPE = 9998, ID_DISPLAY = 9997, ID_LENGTH = 9996 };

    CDataSetDlg1(wxWindow* parent, int cpuType, const MemoryRangeSettings* settings = nullptr,
                 const MemoryTypeDefaults* override = nullptr);

    void SetRange(int memoryType, int start, int count);

    int GetMemoryType() const { return form_.GetMemoryType(); }
    int GetStart() const { return form_.GetStart(); }
    int GetCount() const { return form_.GetCount(); }
    MemoryDataLength GetDataLength() const { return form_.GetDataLength(); }
    MemoryDisplayType GetDisplayType() const { return form_.GetDisplayType(); }
    bool GetHideAddress() const { return form_.GetHideAddress(); }
    const MemoryRangeForm& GetForm() const { return form_; }

private:
    void BuildLayout();
    void Mirror();
    void OnOK(wxCommandEvent& event);
    void OnDisplayType(wxCommandEvent& event);
    void OnDataLength(wxCommandEvent& event);
    void OnType(wxCommandEvent& event);
    void OnSpin(wxSpinEvent& event);
    void OnSpinText(wxCommandEvent& event);
    void OnHideAddress(wxCommandEvent& event);

    MemoryRangeForm form_;
    wxChoice* typeChoice_ = nullptr;
    wxSpinCtrl* startSpin_ = nullptr;
    wxSpinCtrl* endSpin_ = nullptr;
    wxCheckBox* hideBox_ = nullptr;
    wxCheckBox* aliasBox_ = nullptr;
    wxTextCtrl* rangeText_ = nullptr;
    wxRadioBox* displayBox_ = nullptr;
    wxRadioBox* lengthBox_ = nullptr;

    wxDECLARE_EVENT_TABLE();
};
