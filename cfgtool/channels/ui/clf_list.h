// The CLF2500 command list of the "mCLF2500" protocol page (clfListCtrl) and its poll-time
// editor (dlgclfcmdedit). The rows' register numbers follow the page's holding register base text.
#pragma once

#include "cfgtool/channels/clf_cmd.h"
#include "cfgtool/ui/report_list_ctrl.h"

#include <wx/dialog.h>

class wxSpinCtrl;
class wxTextCtrl;

enum { kClfDialogId = 10211, kClfDescriptionId = 10213, kClfPollId = 10214 };

class dlgclfcmdedit : public wxDialog {
public:
    dlgclfcmdedit() = default;
    bool Create(const wxString& description, int pollTime, wxWindow* parent, wxWindowID id = kClfDialogId);

    wxSpinCtrl* Poll() const { return poll_; }
    int PollTime() const { return pollTime_; }

private:
    void OnOk(wxCommandEvent& event);

    wxSpinCtrl* poll_ = nullptr;
    int pollTime_ = 0;

    wxDECLARE_DYNAMIC_CLASS(dlgclfcmdedit);
};

class clfListCtrl : public ReportListCtrl {
public:
    clfListCtrl(ClfCmdListModel* commands, wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = wxLC_REPORT);

    ClfCmdListModel& Commands() { return *commands_; }
    // The page's holding register base text, read on every refill.
    void SetBaseText(wxTextCtrl* base) { base_ = base; }
    // Refills with the base the text gives; an unreadable text keeps the last readable base.
    void FillList() override;

protected:
    bool EditRow(size_t row) override;
    bool RunCustom(int id) override;

private:
    ClfCmdListModel* commands_;
    wxTextCtrl* base_ = nullptr;
};
