// Windows of the link dialogs; their rules are in the forms and sequences of link/.
#include "link/ui/link_dialogs.h"

#include "base/text.h"
#include "base/user_prompt.h"
#include "link/rs232.h"
#include "link/variant_text.h"
#include "platform/gui/dialog_buttons.h"
#include "platform/gui/first_show.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// A detection message (a failed scan names the port, the addresses and both modes) wraps onto the
// label's second line instead of being cut at its right edge.
void ShowWrapped(wxStaticText* label, const wxString& text) {
    // The full text is set anew each time, which removes the breaks of an earlier wrap. Wrap then
    // measures against the label's present width, so the label needs a fixed size, as the
    // detection dialog gives its two labels.
    label->SetLabel(text);
    label->Wrap(label->GetSize().x);
}

wxStaticText* Label(wxWindow* parent, const wxString& text) {
    return new wxStaticText(parent, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, 0, "staticText");
}

// The serial panel, the TCP panel and the detection dialog all take their address field from here,
// so they share the range 1 to 250.
wxSpinCtrl* AddressSpin(wxWindow* parent, int value) {
    return new wxSpinCtrl(parent, wxID_ANY, wxString::Format("%d", value), wxDefaultPosition, wxSize(150, -1),
                          wxSP_ARROW_KEYS, 1, 250, value);
}

// A static box with one text field and "(ms)".
wxSizer* MsBox(wxWindow* parent, const wxString& title, int id, wxTextCtrl** field) {
    // The controls inside are children of the static box and not of parent. The new text field is
    // handed back through field, while its window stays owned by the box.
    wxStaticBoxSizer* box = new wxStaticBoxSizer(wxHORIZONTAL, parent, title);
    *field = new wxTextCtrl(box->GetStaticBox(), id, wxString(), wxDefaultPosition, wxSize(100, -1), 0,
                            wxDefaultValidator, "text");
    box->Add(*field, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    box->Add(new wxStaticText(box->GetStaticBox(), wxID_ANY, "(ms)"), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    // GTK leaves a group's title out of its width: keep the whole title visible.
    box->SetMinSize(wxSize(box->GetStaticBox()->GetTextExtent(title).x + 24, -1));
    return box;
}

}  // namespace

// ---- download objects --------------------------------------------------------------------------

CDownLoadObjSelDlg::CDownLoadObjSelDlg(wxWindow* parent, wxWindowID id, const wxString& title, bool forced)
    : wxDialog(parent, id, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE, "dialog"),
      model_(forced) {
    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    // The warning line exists only in the forced case; the same flag goes to model_, which decides
    // what can be ticked.
    if (forced) {
        wxStaticText* warning = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0,
                                                 "staticText");
        warning->SetForegroundColour(wxColour(255, 0, 0));
        warning->SetLabel(U8(kDownLoadObjForcedWarning));
        top->Add(warning, 0, wxALIGN_CENTER | wxALL, 5);
    }
    wxStaticBoxSizer* group = new wxStaticBoxSizer(wxVERTICAL, this, U8(kDownLoadObjGroupLabel));
    wxWindow* box = group->GetStaticBox();
    param_ = new wxCheckBox(box, wxID_ANY, U8(kDownLoadObjParamLabel), wxDefaultPosition, wxDefaultSize, 0,
                            wxDefaultValidator, "check");
    program_ = new wxCheckBox(box, wxID_ANY, U8(kDownLoadObjProgramLabel), wxDefaultPosition, wxDefaultSize, 0,
                              wxDefaultValidator, "check");
    source_ = new wxCheckBox(box, wxID_ANY, U8(kDownLoadObjSourceLabel), wxDefaultPosition, wxDefaultSize, 0,
                             wxDefaultValidator, "check");
    for (wxCheckBox* check : {param_, program_, source_})
        group->Add(check, 0, wxALL, 5);
    // An invisible spacer 220 pixels wide and 1 high: it keeps the group at that width even when
    // the labels are short.
    group->Add(220, 1, 0, wxALIGN_CENTER | wxALL, 5);
    top->Add(group, 0, wxALIGN_CENTER | wxALL, 5);
    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(MakeLabelButton(this, wxID_OK, "OK"), 0, wxALL, 5);
    buttons->Add(MakeLabelButton(this, wxID_CANCEL, "Cancel"), 0, wxALL, 5);
    top->Add(buttons, 0, wxALIGN_CENTER | wxALL, 5);
    SetSizerAndFit(top);
    // The boxes are created blank, so the model's starting state has to be copied in before the
    // dialog is shown.
    Mirror();
    Bind(wxEVT_BUTTON, &CDownLoadObjSelDlg::OnOK, this, wxID_OK);
    Bind(wxEVT_CHECKBOX, &CDownLoadObjSelDlg::OnCheckBox, this);
}

// The model is the authority and the boxes only show it. All values and enabled states are copied,
// so a rule by which one box changes another needs no code here.
void CDownLoadObjSelDlg::Mirror() {
    param_->SetValue(model_.IsParamChecked());
    program_->SetValue(model_.IsProgramChecked());
    source_->SetValue(model_.IsSourceChecked());
    param_->Enable(model_.IsParamEnabled());
    program_->Enable(model_.IsProgramEnabled());
    source_->Enable(model_.IsSourceEnabled());
}

void CDownLoadObjSelDlg::OnCheckBox(wxCommandEvent& event) {
    // The boxes have no fixed ids, so the sender is recognised by its pointer.
    if (event.GetEventObject() == param_)
        model_.SetParamChecked(param_->GetValue());
    else if (event.GetEventObject() == program_)
        model_.SetProgramChecked(program_->GetValue());
    else if (event.GetEventObject() == source_)
        model_.SetSourceChecked(source_->GetValue());
    // The model may settle on something other than what was clicked; copying back makes the boxes
    // show its decision.
    Mirror();
    event.Skip();
}

void CDownLoadObjSelDlg::OnOK(wxCommandEvent& event) {
    // The model is settled first; Skip then passes the click on to wxDialog, which closes with
    // wxID_OK.
    model_.Accept();
    event.Skip();
}

int CDownLoadObjSelDlg::GetSelection() const {
    // Works on a copy, so asking gives the selection as it stands after Accept without changing
    // the dialog's own model. This is also what lets the method be const.
    CDownLoadObjSelModel taken = model_;
    taken.Accept();
    return taken.GetSelection();
}

// These three read the boxes themselves, so they need the dialog object alive; after each click
// Mirror has brought boxes and model into step.
bool CDownLoadObjSelDlg::IsParamChecked() const { return param_->GetValue(); }
bool CDownLoadObjSelDlg::IsProgramChecked() const { return program_->GetValue(); }
bool CDownLoadObjSelDlg::IsSourceChecked() const { return source_->GetValue(); }

// ---- link settings -------------------------------------------------------------------------------

CComSelDlg::CComSelDlg(wxWindow* parent, CRS232& link, wxWindowID id, const wxString& caption, const wxPoint& pos,
                       const wxSize& size, long style)
    : link_(link) {
    // The window is made in two steps so that this style is in place before Create. It keeps
    // command events of the dialog's controls from travelling on to the parent window.
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    {
        // The lock covers just the copy. The panels then edit working_, and OnOK writes it back,
        // so Cancel drops whatever was edited here.
        CLinkLock lock(link_);
        working_ = link_.linkSettings;
    }
    Create(parent, id, caption, pos, size, style, "dialog");
    // The device table is filled before the first panel is built and stays until the destructor
    // frees it, so it outlasts every switch between panels.
    ResetUsbDeviceTable();
    EnumerateUsbDevices();
    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    const LinkVariant v = link_.GetVariant();
    wxStaticBoxSizer* connection = new wxStaticBoxSizer(wxHORIZONTAL, this, VariantText(v, "Connection"));
    // wxRB_GROUP opens a group that the next two buttons join, so exactly one kind of connection
    // is chosen at a time.
    serial_ = new wxRadioButton(connection->GetStaticBox(), ID_COMSEL_SERIAL, VariantText(v, "Serial port"),
                                wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    tcp_ = new wxRadioButton(connection->GetStaticBox(), ID_COMSEL_TCP, "TCP/IP");
    usb_ = new wxRadioButton(connection->GetStaticBox(), ID_COMSEL_USB, "USB");
    for (wxRadioButton* b : {serial_, tcp_, usb_})
        connection->Add(b, 0, wxALL, 5);
    top->Add(connection, 0, wxEXPAND | wxALL, 5);
    // Left empty here: ShowPanel puts the current panel into this row, and its proportion of 1
    // gives it the spare height.
    panelRow_ = new wxBoxSizer(wxHORIZONTAL);
    top->Add(panelRow_, 1, wxEXPAND);
    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(MakeLabelButton(this, wxID_OK, VariantText(v, "OK")), 0, wxALL, 5);
    buttons->Add(MakeLabelButton(this, wxID_CANCEL, VariantText(v, "Cancel")), 0, wxALL, 5);
    top->Add(buttons, 0, wxEXPAND | wxALL, 5);
    // Has to come before ShowPanel, which reaches the sizer through GetSizer.
    SetSizer(top);
    // 1 stands for TCP, 2 for USB and anything else for serial, the same numbering ShowPanel uses.
    // Setting a radio button from code sends no event, so ShowPanel is called directly below.
    const int panel = PanelOfLinkKind(working_);
    (panel == 1 ? tcp_ : panel == 2 ? usb_ : serial_)->SetValue(true);
    ShowPanel(panel);
    CentreOverParent(*this);
    Bind(wxEVT_RADIOBUTTON, &CComSelDlg::OnRadio, this);
    Bind(wxEVT_BUTTON, &CComSelDlg::OnOK, this, wxID_OK);
}

CComSelDlg::~CComSelDlg() { FreeUsbDeviceTable(); }

// Replaces the settings panel. The new panel loads itself from working_, so edits in the old one
// that were not stored there are lost with it; a switch from serial to TCP and back shows the
// working settings again.
void CComSelDlg::ShowPanel(int n) {
    wxPanel* panel = nullptr;
    if (n == 1)
        panel = new CComTCPPanel(this, this);
    else if (n == 2)
        panel = new CComUSBPanel(this, this);
    else
        panel = new CComRS232Panel(this, this);
    if (panel_) {
        // Taken out of the row before it is destroyed, so the sizer keeps no entry for a window
        // that is gone.
        panelRow_->Detach(panel_);
        panel_->Destroy();
    }
    panel_ = panel;
    panelRow_->Add(panel_, 1, wxEXPAND | wxALL, 5);
    // The panels differ in size. The dialog's minimum is worked out again for the new one, and Fit
    // then lets the dialog grow or shrink to it.
    GetSizer()->SetSizeHints(this);
    Fit();
    Layout();
}

void CComSelDlg::OnRadio(wxCommandEvent& event) {
    switch (event.GetId()) {
    case ID_COMSEL_SERIAL: ShowPanel(0); break;
    case ID_COMSEL_TCP: ShowPanel(1); break;
    case ID_COMSEL_USB: ShowPanel(2); break;
    // The handler is bound without an id, so it also receives the RTU and ASCII buttons of the
    // serial panel, whose events travel up to the dialog. Those must not switch the panel and are
    // passed on.
    default: event.Skip(); break;
    }
}

void CComSelDlg::OnOK(wxCommandEvent& event) {
    // The label serves as the panel's type tag: each panel's constructor sets it, and the cast
    // below relies on it. Text and class must be changed together, or the settings are not stored
    // or the cast goes to the wrong class.
    const wxString label = panel_ ? panel_->GetLabel() : wxString();
    if (label == "CComRS232Panel")
        static_cast<CComRS232Panel*>(panel_)->StoreSettings();
    else if (label == "CComTCPPanel") {
        // A refused address or port stores nothing and keeps the dialog open on its field.
        if (!static_cast<CComTCPPanel*>(panel_)->StoreSettings())
            return;
    }
    else if (label == "CComUSBPanel")
        static_cast<CComUSBPanel*>(panel_)->StoreSettings();
    {
        // Reached once the panel has put its values into working_. The settings are replaced in
        // one assignment under the lock, so other holders of the lock see either the old set or
        // the new one.
        CLinkLock lock(link_);
        link_.linkSettings = working_;
    }
    // Lets wxDialog handle OK and close. The early return above leaves this out, which is what
    // keeps the dialog open.
    event.Skip();
}

// ---- serial panel ------------------------------------------------------------------------------

CComRS232Panel::CComRS232Panel(CComSelDlg* dialog, wxWindow* parent)
    : wxPanel(parent, ID_COMSEL_PANEL, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL), dialog_(dialog) {
    SetLabel("CComRS232Panel");
    const LinkVariant v = dialog_->Link().GetVariant();
    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* columns = new wxBoxSizer(wxHORIZONTAL);
    wxStaticBoxSizer* line = new wxStaticBoxSizer(wxVERTICAL, this, VariantText(v, "Serial Port"));
    wxWindow* lb = line->GetStaticBox();
    wxFlexGridSizer* grid = new wxFlexGridSizer(2, 5, 5);
    // Wider than on Windows: the list shows each port's device path too.
    ports_ = new wxComboBox(lb, ID_COMSEL_PORT, wxString(), wxDefaultPosition, wxSize(210, -1), 0, nullptr,
                            wxCB_READONLY | wxCB_DROPDOWN);
    // The position in the list is what gets exchanged with form_.baudIndex, not the text. Choosing
    // 115200bps stores 7, so inserting or reordering entries would change the meaning of the
    // index.
    const wxString bauds[] = {"4800bps ", "9600bps ", "14400bps", "19200bps", "28800bps", "38400bps", "57600bps",
                              "115200bps"};
    baud_ = new wxChoice(lb, ID_COMSEL_BAUD, wxDefaultPosition, wxDefaultSize, 8, bauds);
    // form_.dataBits holds the index in this list and not the number of bits: 0 for 7 bits, 1 for
    // 8.
    const wxString datas[] = {VariantText(v, "7 Data bits"), VariantText(v, "8 Data bits")};
    data_ = new wxChoice(lb, ID_COMSEL_DATA, wxDefaultPosition, wxDefaultSize, 2, datas);
    // The index is the value given to form_.parity: 0 none, 1 odd, 2 even.
    const wxString parities[] = {VariantText(v, "None Parity"), VariantText(v, "Odd  Parity"),
                                 VariantText(v, "Even Parity")};
    parity_ = new wxChoice(lb, ID_COMSEL_PARITY, wxDefaultPosition, wxDefaultSize, 3, parities);
    // Again an index: 0 means one stop bit and 1 means two.
    const wxString stops[] = {VariantText(v, "1 Stop bit"), VariantText(v, "2 Stop bits")};
    stop_ = new wxChoice(lb, ID_COMSEL_STOP, wxDefaultPosition, wxDefaultSize, 2, stops);
    wxButton* advanced = new wxButton(lb, ID_COMSEL_ADVANCED, VariantText(v, "Advence..."));
    advanced->Disable();
    // Caption and control are paired so that each pair fills one row of the two-column grid.
    const std::pair<wxString, wxWindow*> rows[] = {{VariantText(v, "port"), ports_},
                                                   {VariantText(v, "Bandbps"), baud_},
                                                   {VariantText(v, "data len"), data_},
                                                   {VariantText(v, "Check:"), parity_},
                                                   {VariantText(v, "Stop bit:"), stop_}};
    for (const auto& row : rows) {
        grid->Add(new wxStaticText(lb, wxID_ANY, row.first), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(row.second, 0, wxEXPAND);
    }
    // An empty cell under the captions, so the button lands in the column of the fields.
    grid->Add(5, 5);
    grid->Add(advanced);
    line->Add(grid, 0, wxALL, 5);
    columns->Add(line, 0, wxALL | wxEXPAND, 5);

    wxBoxSizer* right = new wxBoxSizer(wxVERTICAL);
    wxStaticBoxSizer* mode = new wxStaticBoxSizer(wxHORIZONTAL, this, VariantText(v, "Work mode:"));
    rtu_ = new wxRadioButton(mode->GetStaticBox(), ID_COMSEL_RTU, "RTU", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    ascii_ = new wxRadioButton(mode->GetStaticBox(), ID_COMSEL_ASCII, "ASCII");
    mode->Add(rtu_, 0, wxALL, 5);
    mode->Add(ascii_, 0, wxALL, 5);
    right->Add(mode, 0, wxEXPAND | wxBOTTOM, 5);
    wxStaticBoxSizer* address = new wxStaticBoxSizer(wxHORIZONTAL, this, VariantText(v, "Controller Address"));
    // The 1 is just a starting value; Mirror replaces it with the loaded address at the end of the
    // constructor.
    address_ = AddressSpin(address->GetStaticBox(), 1);
    address->Add(address_, 0, wxALL, 5);
    right->Add(address, 0, wxEXPAND | wxBOTTOM, 5);
    right->Add(MsBox(this, VariantText(v, "Response timeout"), ID_COMSEL_RESPONSE, &response_), 0,
               wxEXPAND | wxBOTTOM, 5);
    right->Add(MsBox(this, VariantText(v, "Delay between two pack"), ID_COMSEL_DELAY, &delay_), 0, wxEXPAND);
    columns->Add(right, 0, wxALL, 5);
    top->Add(columns);

    wxStaticBoxSizer* check = new wxStaticBoxSizer(wxHORIZONTAL, this, VariantText(v, "check controller"));
    autoAddress_ = new wxCheckBox(check->GetStaticBox(), ID_COMSEL_AUTO_ADDRESS, VariantText(v, "Automatic Adress"));
    detect_ = new wxButton(check->GetStaticBox(), ID_COMSEL_DETECT, VariantText(v, "detection..."));
    check->Add(autoAddress_, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    check->Add(5, 5);
    check->Add(detect_, 0, wxALL, 5);
    top->Add(check, 0, wxEXPAND | wxALL, 5);
    SetSizerAndFit(top);

    // The order counts: Load fills form_, the port list is built from form_.ports, and Mirror can
    // select a port only once its entry exists.
    form_.Load(dialog_->Working());
    for (const SerialPortChoice& port : form_.ports)
        ports_->Append(port.text);
    // Detection works through serial ports, so without one neither of its controls can be used.
    if (!form_.HasPorts()) {
        detect_->Disable();
        autoAddress_->Disable();
    }
    Mirror();
    detect_->Bind(wxEVT_BUTTON, &CComRS232Panel::OnDetect, this);
}

void CComRS232Panel::Mirror() {
    // A negative selection means that no listed port is chosen, and the list is then left as it
    // is.
    if (form_.portSelection >= 0)
        ports_->SetSelection(form_.portSelection);
    address_->SetValue(form_.address);
    baud_->SetSelection(form_.baudIndex);
    data_->SetSelection(form_.dataBits);
    parity_->SetSelection(form_.parity);
    stop_->SetSelection(form_.stopBits);
    (form_.ascii ? ascii_ : rtu_)->SetValue(true);
    // ChangeValue sets the text without sending a text event, unlike SetValue.
    response_->ChangeValue(form_.responseText);
    delay_->ChangeValue(form_.delayText);
}

// The reverse of Mirror: collects the controls into form_ and lets the form write to the dialog's
// working copy. The link itself is not touched until the dialog's OnOK.
void CComRS232Panel::StoreSettings() {
    // Gives -1 when no port is chosen, which fits the negative value Mirror tests for.
    form_.portSelection = ports_->GetSelection();
    form_.address = address_->GetValue();
    form_.baudIndex = baud_->GetSelection();
    form_.dataBits = data_->GetSelection();
    form_.parity = parity_->GetSelection();
    form_.stopBits = stop_->GetSelection();
    form_.ascii = ascii_->GetValue();
    form_.responseText = response_->GetValue();
    form_.delayText = delay_->GetValue();
    form_.Store(dialog_->Working());
}

// Brings a detection's result into the open dialog. The detection leaves it in the link's
// settings, while this dialog works on its own copy, which would otherwise overwrite the result on
// OK.
void CComRS232Panel::ReloadFromLink() {
    LinkSettings& working = dialog_->Working();
    LinkSettings fromLink;
    {
        // Copied to a local first, so the lock is released before the controls are updated.
        CLinkLock lock(dialog_->Link());
        fromLink = dialog_->Link().linkSettings;
    }
    // Just the fields listed here are taken over. Everything else in the working copy, such as
    // settings of another connection kind, keeps its value.
    working.linkKind = fromLink.linkKind;
    working.address = fromLink.address;
    working.comPort = fromLink.comPort;
    working.baudRate = fromLink.baudRate;
    working.parity = fromLink.parity;
    working.dataBits = fromLink.dataBits;
    working.stopBits = fromLink.stopBits;
    working.responseTimeout = fromLink.responseTimeout;
    working.frameDelay = fromLink.frameDelay;
    // The list box is not refilled here: it keeps the entries the constructor gave it, and Mirror
    // selects among them.
    form_.LoadFields(working);
    Mirror();
}

void CComRS232Panel::OnDetect(wxCommandEvent&) {
    // The list gives a position; the detection dialog wants the port's number, which form_.ports
    // translates.
    const int port = GetSelectedPortNumber(form_.ports, ports_->GetSelection());
    const LinkVariant v = dialog_->Link().GetVariant();
    CRS232AutoTestDlg dialog(this, dialog_->Link(), port,
                             VariantText(v, "Automatic detection of communication parameters"));
    CentreOverParent(dialog);
    // The return value is not needed: a found setting comes back through ReloadFromLink while the
    // dialog is still open. Being modal and on the stack, the dialog is gone when this method
    // returns, so its pointer to this panel does not outlive the panel.
    dialog.ShowModal();
}

// ---- TCP panel ---------------------------------------------------------------------------------

CComTCPPanel::CComTCPPanel(CComSelDlg* dialog, wxWindow* parent)
    : wxPanel(parent, ID_COMSEL_PANEL, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL), dialog_(dialog) {
    SetLabel("CComTCPPanel");
    const LinkVariant v = dialog_->Link().GetVariant();
    // The form is needed only to fill the controls. StoreSettings builds a fresh one from them, so
    // the panel keeps no form between the two.
    TcpPanelForm form;
    form.Load(dialog_->Working());
    wxBoxSizer* columns = new wxBoxSizer(wxHORIZONTAL);
    wxStaticBoxSizer* remote = new wxStaticBoxSizer(wxVERTICAL, this, VariantText(v, "Remote Slave/PLC IP"));
    wxWindow* rb = remote->GetStaticBox();
    wxFlexGridSizer* grid = new wxFlexGridSizer(2, 5, 5);
    ip_ = new wxTextCtrl(rb, ID_COMSEL_IP, form.ipText, wxDefaultPosition, wxSize(150, -1));
    port_ = new wxTextCtrl(rb, ID_COMSEL_TCP_PORT, form.portText, wxDefaultPosition, wxSize(150, -1));
    address_ = AddressSpin(rb, form.address);
    grid->Add(new wxStaticText(rb, wxID_ANY, VariantText(v, "IP Address")), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(ip_);
    grid->Add(new wxStaticText(rb, wxID_ANY, VariantText(v, "Port")), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(port_);
    grid->Add(new wxStaticText(rb, wxID_ANY, VariantText(v, "Adress")), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(address_);
    remote->Add(grid, 0, wxALL, 5);
    columns->Add(remote, 0, wxALL, 5);
    wxBoxSizer* right = new wxBoxSizer(wxVERTICAL);
    right->Add(MsBox(this, VariantText(v, "Connect timeout"), ID_COMSEL_CONNECT, &connect_), 0, wxEXPAND | wxBOTTOM,
               5);
    right->Add(MsBox(this, VariantText(v, "Response timeout"), ID_COMSEL_RESPONSE, &response_), 0,
               wxEXPAND | wxBOTTOM, 5);
    right->Add(MsBox(this, VariantText(v, "Delay between two pack"), ID_COMSEL_DELAY, &delay_), 0, wxEXPAND);
    columns->Add(right, 0, wxALL, 5);
    // MsBox creates its fields empty, so their texts are set once the boxes exist.
    connect_->ChangeValue(form.connectText);
    response_->ChangeValue(form.responseText);
    delay_->ChangeValue(form.delayText);
    SetSizerAndFit(columns);
}

namespace {
// A refusal as the running program words it: the programming environment in English and Chinese,
// the configuration tool through its catalog (the English text already is).
wxString RefusalText(LinkVariant variant, const wxString& english, const wxString& chinese) {
    return variant == LinkVariant::ConfigTool ? english : english + "\n" + chinese;
}
}  // namespace

// Checks before it stores: the working settings are written only when the check refuses nothing,
// so a refusal leaves them exactly as they were. The result tells the dialog's OnOK whether it may
// go on to close.
bool CComTCPPanel::StoreSettings() {
    TcpPanelForm form;
    form.ipText = ip_->GetValue();
    form.portText = port_->GetValue();
    form.address = address_->GetValue();
    form.connectText = connect_->GetValue();
    form.responseText = response_->GetValue();
    form.delayText = delay_->GetValue();
    const LinkVariant v = dialog_->Link().GetVariant();
    switch (form.Check()) {
    case TcpPanelForm::Refusal::IpAddress:
        UserPrompt().ShowError(RefusalText(v,
                                           wxString::Format(VariantText(v, "IP Address \"%s\" is not an IPv4 address: give "
                                                                           "four numbers 0 to 255 separated by dots."),
                                                            form.ipText),
                                           wxString::Format(U8("IP地址“%s”不是IPv4地址：请输入用点隔开的四个0到255的数。"),
                                                            form.ipText)),
                               dialog_->GetTitle());
        // The refused text is selected, so typing replaces it at once.
        ip_->SetFocus();
        ip_->SelectAll();
        return false;
    case TcpPanelForm::Refusal::Port:
        UserPrompt().ShowError(RefusalText(v,
                                           wxString::Format(VariantText(v, "Port \"%s\" is not a port number: give a "
                                                                           "number from 1 to 65535."),
                                                            form.portText),
                                           wxString::Format(U8("端口“%s”不是端口号：请输入1到65535的数。"), form.portText)),
                               dialog_->GetTitle());
        port_->SetFocus();
        port_->SelectAll();
        return false;
    case TcpPanelForm::Refusal::None: break;
    }
    form.Store(dialog_->Working());
    return true;
}

// ---- USB panel -----------------------------------------------------------------------------------

CComUSBPanel::CComUSBPanel(CComSelDlg* dialog, wxWindow* parent)
    : wxPanel(parent, ID_COMSEL_PANEL, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL), dialog_(dialog) {
    SetLabel("CComUSBPanel");
    const LinkVariant v = dialog_->Link().GetVariant();
    // Kept as a member here, because the form also takes part in each device choice made before
    // OK.
    form_.Load(dialog_->Working());
    wxStaticBoxSizer* remote = new wxStaticBoxSizer(wxVERTICAL, this, VariantText(v, "Remote Slave/PLC "));
    wxWindow* rb = remote->GetStaticBox();
    // The columns are caption, field and unit. The device row has no unit, so an empty cell fills
    // its third column and keeps the timeout row aligned.
    wxFlexGridSizer* grid = new wxFlexGridSizer(3, 5, 5);
    devices_ = new wxComboBox(rb, ID_COMSEL_PORT, wxString(), wxDefaultPosition, wxSize(260, -1), 0, nullptr,
                              wxCB_READONLY | wxCB_DROPDOWN);
    // The first entry is the list's "no device".
    for (size_t i = 0; i < form_.devices.size(); ++i)
        devices_->Append(i == 0 ? VariantText(v, "<None>") : form_.devices[i]);
    // Comes after the entries are appended, since an index can be selected only when it exists.
    // Index 0 is the entry for no device, so a real device starts at 1.
    devices_->SetSelection(form_.selection);
    timeout_ = new wxTextCtrl(rb, ID_COMSEL_RESPONSE, form_.timeoutText, wxDefaultPosition, wxSize(260, -1));
    grid->Add(new wxStaticText(rb, wxID_ANY, VariantText(v, "Device")), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(devices_);
    grid->Add(5, 5);
    grid->Add(new wxStaticText(rb, wxID_ANY, VariantText(v, "Response timeout")), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(timeout_);
    grid->Add(new wxStaticText(rb, wxID_ANY, "(ms)"), 0, wxALIGN_CENTER_VERTICAL);
    remote->Add(grid, 0, wxALL, 5);
    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    top->Add(remote, 0, wxALL | wxEXPAND, 5);
    SetSizerAndFit(top);
    devices_->Bind(wxEVT_COMBOBOX, &CComUSBPanel::OnDevice, this);
}

// A device is handed to the form as soon as it is picked, together with the working settings.
// StoreSettings therefore has just the timeout text left to fetch.
void CComUSBPanel::OnDevice(wxCommandEvent&) { form_.Choose(devices_->GetSelection(), dialog_->Working()); }

void CComUSBPanel::StoreSettings() {
    form_.timeoutText = timeout_->GetValue();
    form_.Store(dialog_->Working());
}

// ---- automatic detection -------------------------------------------------------------------------

namespace {
constexpr int kStartId = wxID_YES;  // 5103
}

CRS232AutoTestDlg::CRS232AutoTestDlg(CComRS232Panel* panel, CRS232& link, int port, const wxString& caption,
                                     wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(panel, id, caption, pos, size, style, "dialog"), panel_(panel) {
    // The list has to be filled first: its size goes to the sequence, and its entries later turn
    // the selected position into a port number.
    FillSerialPortList(ports_);
    // The dialog hands itself over as the receiver of the answers, which come in through
    // PostCommand.
    sequence_ = std::make_unique<CAutoLinkSequence>(link, *this, static_cast<int>(ports_.size()));
    const LinkVariant v = link.GetVariant();
    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* columns = new wxBoxSizer(wxHORIZONTAL);
    wxBoxSizer* labels = new wxBoxSizer(wxVERTICAL);
    // The three columns are separate sizers with four entries each. The equal proportion of 1
    // spreads them alike, which keeps a label level with its field and its check box.
    for (AutoLinkTextId t : {AutoLinkTextId::PortLabel, AutoLinkTextId::ModeLabel, AutoLinkTextId::AddressLabel,
                             AutoLinkTextId::BaudLabel})
        labels->Add(Label(this, AutoLinkText(v, t)), 1, wxALL | wxALIGN_RIGHT, 5);
    columns->Add(labels, 0, wxEXPAND);
    wxBoxSizer* middle = new wxBoxSizer(wxVERTICAL);
    portList_ = new wxComboBox(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(180, -1), 0, nullptr,
                               wxCB_READONLY | wxCB_DROPDOWN);
    for (const SerialPortChoice& p : ports_)
        portList_->Append(p.text);
    // A negative result means the port passed in is not in the list; the list then starts without
    // a selection.
    const int selection = SelectPortNumber(ports_, port);
    if (selection >= 0)
        portList_->SetSelection(selection);
    const wxString modes[] = {"RTU", "AscII"};
    mode_ = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxSize(100, -1), 2, modes);
    mode_->SetSelection(0);
    address_ = AddressSpin(this, 1);
    baud_ = Label(this, VariantText(v, "Bands:"));
    for (wxWindow* w : std::initializer_list<wxWindow*>{portList_, mode_, address_, baud_})
        middle->Add(w, 1, wxALL, 5);
    columns->Add(middle, 0, wxEXPAND);
    wxBoxSizer* checks = new wxBoxSizer(wxVERTICAL);
    // The port and mode boxes are disabled and their state is fixed, so they stay local. The other
    // two are members because their values are read later.
    wxCheckBox* autoPort = new wxCheckBox(this, wxID_ANY, AutoLinkText(v, AutoLinkTextId::AutoPort));
    wxCheckBox* autoMode = new wxCheckBox(this, wxID_ANY, AutoLinkText(v, AutoLinkTextId::AutoMode));
    autoAddress_ = new wxCheckBox(this, wxID_ANY, AutoLinkText(v, AutoLinkTextId::AutoAddress));
    closeOnSuccess_ = new wxCheckBox(this, wxID_ANY, AutoLinkText(v, AutoLinkTextId::CloseOnSuccess));
    autoPort->Disable();
    autoMode->SetValue(true);
    autoMode->Disable();
    closeOnSuccess_->SetValue(true);
    for (wxWindow* w : std::initializer_list<wxWindow*>{autoPort, autoMode, autoAddress_, closeOnSuccess_})
        checks->Add(w, 1, wxALL, 5);
    columns->Add(checks, 0, wxEXPAND);
    top->Add(columns);
    top->Add(new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxSize(350, -1)), 0, wxEXPAND | wxALL, 5);
    wxFlexGridSizer* bottom = new wxFlexGridSizer(2, 5, 5);
    // Room for two lines of text plus 6 pixels: a character height of 16 gives 38. With
    // wxST_NO_AUTORESIZE the labels keep this size when their text changes, which gives
    // ShowWrapped a steady width.
    const wxSize twoLines(280, 2 * GetCharHeight() + 6);
    status_ = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, twoLines, wxST_NO_AUTORESIZE,
                               "status");
    start_ = new wxButton(this, kStartId, AutoLinkText(v, AutoLinkTextId::Start));
    hint_ = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, twoLines, wxST_NO_AUTORESIZE, "hint");
    bottom->Add(status_, 0, wxALIGN_CENTER_VERTICAL);
    bottom->Add(start_);
    bottom->Add(hint_, 0, wxALIGN_CENTER_VERTICAL);
    bottom->Add(new wxButton(this, wxID_CANCEL, AutoLinkText(v, AutoLinkTextId::Exit)));
    top->Add(bottom, 0, wxALL, 5);
    SetSizerAndFit(top);

    // Starting the worker ahead of the Bind calls loses no answer: answers are queued events,
    // handled only after the constructor has returned to the event loop.
    sequence_->StartWorker();
    if (!ports_.empty()) {
        ShowWrapped(status_, AutoLinkText(v, AutoLinkTextId::PortsInUse));
        ShowWrapped(hint_, wxString::Format(AutoLinkText(v, AutoLinkTextId::PortCount), static_cast<int>(ports_.size())));
    } else {
        // With no port there is nothing to try, so only Exit remains usable.
        start_->Disable();
        ShowWrapped(status_, AutoLinkText(v, AutoLinkTextId::NoPorts));
    }
    Bind(wxEVT_BUTTON, &CRS232AutoTestDlg::OnStartStop, this, kStartId);
    Bind(wxEVT_BUTTON, &CRS232AutoTestDlg::OnExit, this, wxID_CANCEL);
    // Answers arrive as menu events whose id is the answer command, the same form PostCommand
    // gives them. The id comes from the sequence because it differs between the two programs.
    Bind(wxEVT_MENU, &CRS232AutoTestDlg::OnAnswer, this, sequence_->AnswerCommand());
    Bind(wxEVT_CLOSE_WINDOW, &CRS232AutoTestDlg::OnClose, this);
    Bind(wxEVT_UPDATE_UI, &CRS232AutoTestDlg::OnUpdateExit, this, wxID_CANCEL);
}

CRS232AutoTestDlg::~CRS232AutoTestDlg() {
    // The worker's answers are addressed to this dialog, so it has to end while the window still
    // exists. Asking for the exit first keeps the wait short.
    sequence_->RequestExit();
    sequence_.reset();  // ends the worker after the attempt under way and puts settings back
}

// Can be called from the worker thread: wxQueueEvent just queues the event and takes ownership of
// it, so it is allocated and not deleted here. The handler then runs on the window's own thread,
// where controls may be touched.
void CRS232AutoTestDlg::PostCommand(int command, int value) {
    wxCommandEvent* event = new wxCommandEvent(wxEVT_MENU, command);
    event->SetInt(value);
    wxQueueEvent(this, event);
}

// Shows the sequence's present state in the controls; the decisions stay in the sequence. Mode and
// address are overwritten too, so during a scan they follow the combination being tried.
void CRS232AutoTestDlg::Mirror() {
    start_->SetLabel(sequence_->StartButtonText());
    start_->Enable(sequence_->IsStartEnabled());
    ShowWrapped(status_, sequence_->StatusText());
    ShowWrapped(hint_, sequence_->HintText());
    // An empty text means there is no rate to show, and the label keeps what it has.
    if (!sequence_->BaudText().empty())
        baud_->SetLabel(sequence_->BaudText());
    mode_->SetSelection(sequence_->ModeSelection());
    address_->SetValue(sequence_->Address());
}

// The common end of a button press and of an answer: the display is updated first, and a
// successful step then passes the result on to the settings panel.
void CRS232AutoTestDlg::After(AutoLinkStep step) {
    Mirror();
    if (step == AutoLinkStep::Found) {
        if (panel_)
            panel_->ReloadFromLink();
        if (closeOnSuccess_->GetValue()) {
            // Closes by posting a click on Exit instead of ending the dialog here. The current
            // handler can finish first, and the way out runs through OnExit as with a real click.
            // wxPostEvent queues a copy, so the local event may go out of scope.
            wxCommandEvent close(wxEVT_BUTTON, wxID_CANCEL);
            wxPostEvent(this, close);
        }
    }
}

void CRS232AutoTestDlg::OnStartStop(wxCommandEvent&) {
    // The fields are read at each press, so a port or address changed between two runs counts for
    // the next one. The same button starts and stops; the sequence tells which is meant.
    const int port = GetSelectedPortNumber(ports_, portList_->GetSelection());
    After(sequence_->OnStartStop(port, autoAddress_->GetValue(), address_->GetValue()));
}

// The event's integer is the attempt's result as the worker posted it: 0 for an answer, -1 for
// none, -2 when the link could not be opened.
void CRS232AutoTestDlg::OnAnswer(wxCommandEvent& event) { After(sequence_->OnAnswer(event.GetInt())); }

void CRS232AutoTestDlg::OnExit(wxCommandEvent& event) {
    // The sequence learns of the exit before Skip lets wxDialog close the window.
    sequence_->RequestExit();
    event.Skip();
}

// Covers closing by the window frame. The default handling that Skip allows turns this into a
// Cancel click, so OnExit follows and the destructor asks once more; RequestExit has to bear
// repeated calls.
void CRS232AutoTestDlg::OnClose(wxCloseEvent& event) {
    sequence_->RequestExit();
    event.Skip();
}

// wxWidgets asks again in idle time, so the Exit button follows the sequence's state without
// Mirror having to set it.
void CRS232AutoTestDlg::OnUpdateExit(wxUpdateUIEvent& event) { event.Enable(sequence_->IsExitEnabled()); }
