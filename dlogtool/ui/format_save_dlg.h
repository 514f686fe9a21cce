// The save dialog of the format table: the device name to save the format under (changed through
// "ReName...") and the save mode. Its OK refuses a name that cannot name a format file.
#pragma once

#include "dlogtool/format_table.h"

#include <wx/dialog.h>

class wxRadioButton;
class wxTextCtrl;

class sdformatsavedlg : public wxDialog {
public:
    enum { ID_NAME = 10205, ID_RENAME, ID_BY_RECORD_COUNT, ID_BY_MAX_COUNT };

    sdformatsavedlg(wxWindow* owner, const wxString& deviceName, wxWindowID id, const wxString& title,
                    const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(400, 300),
                    long style = wxDEFAULT_DIALOG_STYLE);

    // The name to save under, after OK.
    wxString GetDeviceName() const { return form_.DeviceName(); }
    // 0 "By Record Count", 1 "By MaxCount".
    int GetSaveMode() const { return form_.Mode(); }

private:
    void OnRename(wxCommandEvent& event);
    void OnOk(wxCommandEvent& event);

    CFormatSaveForm form_;
    wxTextCtrl* name_ = nullptr;
    wxRadioButton* byRecordCount_ = nullptr;
    wxRadioButton* byMaxCount_ = nullptr;

    wxDECLARE_EVENT_TABLE();
};
