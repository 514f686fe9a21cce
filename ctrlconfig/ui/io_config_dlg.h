// The device dialog of the device configuration windows: a thin window over the device form.
// The generic and the QX5 window use the same dialog over their own record type.
#pragma once

#include "ctrlconfig/device_form.h"
#include "gui/ui/form_binder.h"

#include <wx/dialog.h>

#include <memory>

// Builds the dialog's controls and sizers (the same for both variants).
void IOConfigDlgLayout(wxWindow* dialog, bool fit, bool setSizer);
void QX5ConfigDlgLayout(wxWindow* dialog, bool fit, bool setSizer);

template <class Device>
class BasicIOConfigDlg : public wxDialog {
public:
    BasicIOConfigDlg(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& title = "Device Configuration",
                     const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                     long style = wxDEFAULT_DIALOG_STYLE);
    ~BasicIOConfigDlg() override;

    void SetDevice(const Device& device);
    const Device& GetDevice() const { return form_.GetDevice(); }
    ctrlconfig::BasicDeviceForm<Device>& GetForm() { return form_; }

private:
    void LoadControls();
    void OnOK(wxCommandEvent& event);

    ctrlconfig::BasicDeviceForm<Device> form_;
    std::unique_ptr<gui::FormBinder> binder_;
};

using CIOConfigDlg = BasicIOConfigDlg<ctrlconfig::CIODevice>;
using CQX5ConfigDlg = BasicIOConfigDlg<ctrlconfig::CQX5IODevice>;
