// The system block dialog and its five working pages: thin windows over the page forms of
// ctrlconfig/system_block_forms.h. Edits live in the forms until OK writes every page, in order,
// into the project's record.
#pragma once

#include "ctrlconfig/read_controller.h"
#include "ctrlconfig/system_block_forms.h"
#include "gui/ui/form_binder.h"
#include "model/system_block.h"

#include <wx/dialog.h>
#include <wx/panel.h>

#include <functional>
#include <memory>

class CControllerAccess;
class CLadderDoc;
class CProgramTransfers;
class CSysBlockDlg;
class wxNotebook;
class wxBookCtrlEvent;
class wxStaticBitmap;
class wxStaticText;

// Page 0: the two serial ports.
class CSystemBKPanelRS : public wxPanel {
public:
    CSystemBKPanelRS(wxWindow* notebook, CSysBlockDlg* dialog, long style);
    void LoadBlock(int portCount, const SystemBlock& block);
    ctrlconfig::SerialPortForm& GetForm() { return form_; }
    bool SaveBlock();

private:
    void OnButton(wxCommandEvent& event);

    CSysBlockDlg* dialog_;
    ctrlconfig::SerialPortForm form_;
    std::unique_ptr<gui::FormBinder> binder_;
    wxWindow* defaultButton_ = nullptr;
};

// Page 1: the six retentive ranges.
class CSystemBKPanelRetentiveRage : public wxPanel {
public:
    CSystemBKPanelRetentiveRage(wxWindow* notebook, CSysBlockDlg* dialog, int cpuType, long style);
    void LoadBlock(const SystemBlock& block);
    void ClearRange(int range);
    ctrlconfig::RetentiveRangeForm& GetForm() { return form_; }
    bool SaveBlock();

private:
    void OnButton(wxCommandEvent& event);
    // The spin controls' ranges follow the form's limits.
    void UpdateRanges();

    CSysBlockDlg* dialog_;
    ctrlconfig::RetentiveRangeForm form_;
    std::unique_ptr<gui::FormBinder> binder_;
};

// Page 2: the input filter times.
class CSystemBKPanelInputFillters : public wxPanel {
public:
    CSystemBKPanelInputFillters(wxWindow* notebook, CSysBlockDlg* dialog, long style);
    void LoadBlock(const SystemBlock& block);
    ctrlconfig::InputFilterForm& GetForm() { return form_; }
    bool SaveBlock();

private:
    void OnButton(wxCommandEvent& event);

    CSysBlockDlg* dialog_;
    ctrlconfig::InputFilterForm form_;
    std::unique_ptr<gui::FormBinder> binder_;
};

// Page 3: output freeze and the output bit table.
class CSystemBKPanelOutPut : public wxPanel {
public:
    CSystemBKPanelOutPut(wxWindow* notebook, CSysBlockDlg* dialog, long style);
    void LoadBlock(const SystemBlock& block);
    ctrlconfig::OutputForm& GetForm() { return form_; }
    bool SaveBlock();

private:
    void OnButton(wxCommandEvent& event);

    CSysBlockDlg* dialog_;
    ctrlconfig::OutputForm form_;
    std::unique_ptr<gui::FormBinder> binder_;
};

// Page 4: protection level and password.
class CSystemBKPanelPassword : public wxPanel {
public:
    CSystemBKPanelPassword(wxWindow* notebook, CSysBlockDlg* dialog, long style);
    void LoadBlock(const SystemBlock& block);
    // Shows the hint (and the error when the entries are invalid); false when they are.
    bool Validate() override;
    ctrlconfig::PasswordForm& GetForm() { return form_; }
    wxString GetMessageText() const;
    bool IsPasswordMarkTick() const { return passwordTick_; }
    bool IsConfirmMarkTick() const { return confirmTick_; }
    bool SaveBlock();

private:
    void UpdateMarks();

    CSysBlockDlg* dialog_;
    ctrlconfig::PasswordForm form_;
    std::unique_ptr<gui::FormBinder> binder_;
    wxStaticBitmap* passwordMark_ = nullptr;
    wxStaticBitmap* confirmMark_ = nullptr;
    wxStaticText* message_ = nullptr;
    bool passwordTick_ = true;
    bool confirmTick_ = true;
};

class CSysBlockDlg : public wxDialog {
public:
    enum { ID_READ_CONTROLLER = 6064, ID_NOTEBOOK = 10000 };
    enum PageIndex { kPagePorts, kPageRetentive, kPageFilters, kPageOutputs, kPagePassword, kPageCount = 9 };

    // doc is the open project (the dialog is only built while one is open); transfers and access
    // serve Read controller.
    CSysBlockDlg(wxWindow* parent, CLadderDoc* doc, CProgramTransfers* transfers, CControllerAccess* access,
                 wxWindowID id = wxID_ANY, const wxString& title = "SystemBlock Setting",
                 const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                 long style = wxDEFAULT_DIALOG_STYLE);
    ~CSysBlockDlg() override;

    SystemBlock* GetSystemBlock() { return record_; }
    const SystemBlock* GetDefaultBlock() const { return &default_; }
    wxNotebook* GetNotebook() const { return notebook_; }

    CSystemBKPanelRS* GetPortsPage() const { return ports_; }
    CSystemBKPanelRetentiveRage* GetRetentivePage() const { return retentive_; }
    CSystemBKPanelInputFillters* GetFiltersPage() const { return filters_; }
    CSystemBKPanelOutPut* GetOutputsPage() const { return outputs_; }
    CSystemBKPanelPassword* GetPasswordPage() const { return password_; }
    ctrlconfig::ReadControllerOutcome GetLastReadOutcome() const { return lastRead_; }

    // Reloads every working page from the project's record.
    void ReloadPages();
    // The user's cut of the window's own wait: Cancel (the button, Escape, the close box) during
    // Read controller ends the read quietly through it, and the dialog closes once the read has
    // returned.
    void SetUserCut(std::function<void()> cut) { userCut_ = std::move(cut); }

private:
    void OnReadController(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnPageChanging(wxBookCtrlEvent& event);

    CLadderDoc* doc_;
    CProgramTransfers* transfers_;
    CControllerAccess* access_;
    SystemBlock scratch_;  // stands in for the record when no project is open
    SystemBlock* record_;
    SystemBlock default_;
    wxNotebook* notebook_ = nullptr;
    CSystemBKPanelRS* ports_ = nullptr;
    CSystemBKPanelRetentiveRage* retentive_ = nullptr;
    CSystemBKPanelInputFillters* filters_ = nullptr;
    CSystemBKPanelOutPut* outputs_ = nullptr;
    CSystemBKPanelPassword* password_ = nullptr;
    ctrlconfig::ReadControllerOutcome lastRead_ = ctrlconfig::ReadControllerOutcome::NoProject;
    std::function<void()> userCut_;
    bool reading_ = false;
    bool cancelledDuringRead_ = false;
};
