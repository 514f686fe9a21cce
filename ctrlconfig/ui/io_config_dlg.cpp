// The device dialog.
#include "ctrlconfig/ui/io_config_dlg.h"

#include "base/user_prompt.h"
#include "platform/gui/dialog_buttons.h"
#include "platform/gui/first_show.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

using namespace ctrlconfig;

// Builds the controls and gives them the ids by which the dialog finds them again. The starting
// values written here are replaced when LoadControls copies the form to the window. fit counts
// only together with setSizer, since sizing needs the sizer in place.
void IOConfigDlgLayout(wxWindow* dialog, bool fit, bool setSizer) {
    auto* main = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);

    auto* left = new wxBoxSizer(wxVERTICAL);
    // make is a plain function pointer, so the lambdas passed in cannot capture anything. The
    // control becomes a child of the static box, not of the dialog; FindWindow still finds it
    // because it searches nested children.
    auto group = [&](const char* caption, wxWindow* (*make)(wxWindow*)) {
        auto* box = new wxStaticBoxSizer(wxVERTICAL, dialog, caption);
        box->Add(make(box->GetStaticBox()), 0, wxEXPAND | wxALL, 5);
        left->Add(box, 0, wxEXPAND | wxBOTTOM, 5);
    };
    group("Device Type", [](wxWindow* p) -> wxWindow* {
        return new wxChoice(p, kDeviceTypeField, wxDefaultPosition, wxDefaultSize, DeviceForm::TypeChoices());
    });
    group("Controller", [](wxWindow* p) -> wxWindow* {
        return new wxSpinCtrl(p, kDeviceControllerField, "1", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 1, 100, 1);
    });
    group("Scan Interval (ms)", [](wxWindow* p) -> wxWindow* {
        return new wxSpinCtrl(p, kDeviceScanField, "500", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 200, 10000,
                              500);
    });
    row->Add(left, 1, wxEXPAND | wxLEFT | wxRIGHT, 5);

    auto* mapping = new wxStaticBoxSizer(wxVERTICAL, dialog, "Device Mapping");
    wxWindow* box = mapping->GetStaticBox();
    auto* address = new wxBoxSizer(wxHORIZONTAL);
    address->Add(new wxStaticText(box, kDeviceStaticTexts, "IP address:"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    const char* const initial[4] = {"192", "168", "0", "0"};
    for (int part = 0; part < 4; ++part) {
        if (part > 0)
            address->Add(new wxStaticText(box, kDeviceStaticTexts, "."), 0, wxALIGN_CENTER_VERTICAL);
        // The four parts take consecutive ids from kDeviceIpField, and LoadControls counts on that
        // when it walks them.
        address->Add(new wxTextCtrl(box, kDeviceIpField + part, initial[part], wxDefaultPosition, wxSize(50, -1)), 0,
                     wxALIGN_CENTER_VERTICAL | wxALL, 2);
    }
    mapping->Add(address, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    auto* grid = new wxFlexGridSizer(2, 0, 0);
    // The fixed width without automatic resizing keeps the column in place if a label's text is
    // replaced. The two starting address labels have ids of their own, so they can be addressed
    // singly; the others share one.
    auto label = [&](int id, const wxString& text) {
        grid->Add(new wxStaticText(box, id, text, wxDefaultPosition, wxSize(200, -1), wxALIGN_RIGHT | wxST_NO_AUTORESIZE),
                  0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL | wxALL, 5);
    };
    auto spin = [&](int id, int max, int value) {
        grid->Add(new wxSpinCtrl(box, id, wxString::Format("%d", value), wxDefaultPosition, wxSize(130, -1),
                                 wxSP_ARROW_KEYS, 0, max, value),
                  0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    };
    label(kDeviceInputLabel, "Starting Logical Input: X?");
    spin(kDeviceInputStartField, 8000, 0);
    label(kDeviceStaticTexts, "Number of Inputs:");
    spin(kDeviceInputCountField, 255, 8);
    label(kDeviceOutputLabel, "Starting Logical Output: Y?");
    spin(kDeviceOutputStartField, 8000, 0);
    label(kDeviceStaticTexts, "Number of Outputs:");
    spin(kDeviceOutputCountField, 255, 8);
    mapping->Add(grid, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    row->Add(mapping, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    main->Add(row, 0, wxALL, 5);

    auto* bottom = new wxBoxSizer(wxVERTICAL);
    bottom->Add(new wxStaticLine(dialog, kDeviceLine, wxDefaultPosition, wxSize(20, -1)), 0, wxEXPAND | wxALL, 5);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(MakeLabelButton(dialog, wxID_OK, "OK"), 0, wxALL, 5);
    buttons->Add(MakeLabelButton(dialog, wxID_CANCEL, "Cancel"), 0, wxALL, 5);
    bottom->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL);
    main->Add(bottom, 0, wxEXPAND);

    if (setSizer) {
        dialog->SetSizer(main);
        if (fit) {
            main->Fit(dialog);
            // Fit sets the present size; SetSizeHints also makes it the minimum, so the user
            // cannot shrink the dialog until controls are cut off.
            main->SetSizeHints(dialog);
        }
    }
}

// Both device kinds share one layout, so a change to IOConfigDlgLayout shows in both dialogs.
void QX5ConfigDlgLayout(wxWindow* dialog, bool fit, bool setSizer) { IOConfigDlgLayout(dialog, fit, setSizer); }

// The order matters: the layout creates the controls, the binder attaches to them, and only then
// can LoadControls fill them from the form. Until SetDevice is called the dialog shows the form's
// initial device.
template <class Device>
BasicIOConfigDlg<Device>::BasicIOConfigDlg(wxWindow* parent, wxWindowID id, const wxString& title,
                                           const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style, "dialog") {
    if (std::is_same<Device, CQX5IODevice>::value)
        QX5ConfigDlgLayout(this, true, true);
    else
        IOConfigDlgLayout(this, true, true);
    binder_ = std::make_unique<gui::FormBinder>(form_.GetForm(), this);
    binder_->Attach();
    // OnOK does not skip the event, so wxDialog's own OK handling does not close the window when
    // an entry is bad. Cancel has no handler here and keeps the default behaviour.
    Bind(wxEVT_BUTTON, &BasicIOConfigDlg::OnOK, this, wxID_OK);
    LoadControls();
    CentreOverParent(*this);
}

template <class Device>
BasicIOConfigDlg<Device>::~BasicIOConfigDlg() = default;

// The form takes the device first, because LoadControls copies from the form; entries typed before
// this call are overwritten.
template <class Device>
void BasicIOConfigDlg<Device>::SetDevice(const Device& device) {
    form_.SetDevice(device);
    LoadControls();
}

template <class Device>
void BasicIOConfigDlg<Device>::LoadControls() {
    binder_->ToWindow();
    // Selecting the whole text of each address part lets typing replace it at once. The focus goes
    // to the type choice last, so the dialog starts there.
    for (int part = 0; part < 4; ++part)
        if (auto* text = dynamic_cast<wxTextCtrl*>(FindWindow(kDeviceIpField + part)))
            text->SelectAll();
    if (wxWindow* type = FindWindow(kDeviceTypeField))
        type->SetFocus();
}

// The dialog ends with wxID_OK only after Store has succeeded. On a failure it stays open with the
// entries kept, shows the message and moves the focus to the control whose id Store reported.
template <class Device>
void BasicIOConfigDlg<Device>::OnOK(wxCommandEvent&) {
    wxString message;
    int badId = 0;
    if (!form_.Store(&message, &badId)) {
        UserPrompt().ShowError(message, GetTitle());
        if (wxWindow* control = FindWindow(badId))
            control->SetFocus();
        return;
    }
    EndDialog(wxID_OK);
}

// The member definitions live in this source, so a dialog for another device type needs its own
// line here, or it will not link.
template class BasicIOConfigDlg<CIODevice>;
template class BasicIOConfigDlg<CQX5IODevice>;
