// The "Insert" dialog: what to insert at the cursor (network, row or column), before or after it,
// and how many.
#pragma once

#include <wx/dialog.h>

class wxRadioBox;
class wxSpinCtrl;

class CInsertDlg : public wxDialog {
public:
    explicit CInsertDlg(wxWindow* parent);

    int objectChoice = 0;  // 0 network, 1 row, 2 column
    int whereChoice = 0;   // 0 before the cursor, 1 after
    int insertCount = 1;

    static constexpr int kObjectId = 4905;
    static constexpr int kWhereId = 4906;
    static constexpr int kCountId = 4907;

private:
    void OnOK(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void Finish(int code);

    wxRadioBox* object_;
    wxRadioBox* where_;
    wxSpinCtrl* count_;

    wxDECLARE_EVENT_TABLE();
};
