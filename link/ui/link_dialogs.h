// The link dialogs: the download objects, the link settings with its serial, TCP and USB panels,
// and the automatic link detection. Thin windows over the headless forms and sequences of link/
// (download_selection.h, link_settings_form.h, auto_link_sequence.h).
#pragma once

#include "link/auto_link_sequence.h"
#include "link/command_poster.h"
#include "link/download_selection.h"
#include "link/link_settings_form.h"

#include <wx/dialog.h>
#include <wx/panel.h>

#include <memory>

class CRS232;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxComboBox;
class wxRadioButton;
class wxSizer;
class wxSpinCtrl;
class wxStaticText;
class wxTextCtrl;

// Control ids of the link settings dialog.
enum : int {
    ID_COMSEL_SERIAL = 10089,
    ID_COMSEL_TCP = 10090,
    ID_COMSEL_USB = 10091,
    ID_COMSEL_PANEL = 10092,
    ID_COMSEL_PORT = 10096,
    ID_COMSEL_BAUD = 10097,
    ID_COMSEL_DATA = 10098,
    ID_COMSEL_PARITY = 10099,
    ID_COMSEL_STOP = 10100,
    ID_COMSEL_RTU = 10101,
    ID_COMSEL_ASCII = 10102,
    ID_COMSEL_RESPONSE = 10103,
    ID_COMSEL_DELAY = 10104,
    ID_COMSEL_AUTO_ADDRESS = 10106,
    ID_COMSEL_ADVANCED = 10107,
    ID_COMSEL_DETECT = 10108,
    ID_COMSEL_IP = 10109,
    ID_COMSEL_TCP_PORT = 10110,
    ID_COMSEL_CONNECT = 10000,
};

class CDownLoadObjSelDlg : public wxDialog {
public:
    CDownLoadObjSelDlg(wxWindow* parent, wxWindowID id, const wxString& title, bool forced);
    // The objects ticked (what OK takes); read after OK.
    int GetSelection() const;
    bool IsNothingSelected() const { return GetSelection() == 0; }
    bool IsParamChecked() const;
    bool IsProgramChecked() const;
    bool IsSourceChecked() const;

private:
    void Mirror();
    void OnOK(wxCommandEvent& event);
    void OnCheckBox(wxCommandEvent& event);

    CDownLoadObjSelModel model_;
    wxCheckBox* param_ = nullptr;
    wxCheckBox* program_ = nullptr;
    wxCheckBox* source_ = nullptr;
};

class CComSelDlg;

class CComRS232Panel : public wxPanel {
public:
    CComRS232Panel(CComSelDlg* dialog, wxWindow* parent);
    void StoreSettings();
    // Takes the serial fields of the link's record (after a successful detection).
    void ReloadFromLink();

private:
    void Mirror();
    void OnDetect(wxCommandEvent& event);

    CComSelDlg* dialog_;
    SerialPanelForm form_;
    wxComboBox* ports_ = nullptr;
    wxChoice* baud_ = nullptr;
    wxChoice* data_ = nullptr;
    wxChoice* parity_ = nullptr;
    wxChoice* stop_ = nullptr;
    wxRadioButton* rtu_ = nullptr;
    wxRadioButton* ascii_ = nullptr;
    wxSpinCtrl* address_ = nullptr;
    wxTextCtrl* response_ = nullptr;
    wxTextCtrl* delay_ = nullptr;
    wxCheckBox* autoAddress_ = nullptr;
    wxButton* detect_ = nullptr;
};

class CComTCPPanel : public wxPanel {
public:
    CComTCPPanel(CComSelDlg* dialog, wxWindow* parent);
    // False when the address or the port is refused: said to the user, nothing stored.
    bool StoreSettings();

private:
    CComSelDlg* dialog_;
    wxTextCtrl* ip_ = nullptr;
    wxTextCtrl* port_ = nullptr;
    wxSpinCtrl* address_ = nullptr;
    wxTextCtrl* connect_ = nullptr;
    wxTextCtrl* response_ = nullptr;
    wxTextCtrl* delay_ = nullptr;
};

class CComUSBPanel : public wxPanel {
public:
    CComUSBPanel(CComSelDlg* dialog, wxWindow* parent);
    void StoreSettings();

private:
    void OnDevice(wxCommandEvent& event);

    CComSelDlg* dialog_;
    UsbPanelForm form_;
    wxComboBox* devices_ = nullptr;
    wxTextCtrl* timeout_ = nullptr;
};

class CComSelDlg : public wxDialog {
public:
    // Not resizable: nothing in it grows, and a window manager draws a resizable window's handle
    // along its bottom edge, where it reads as a control cut off.
    CComSelDlg(wxWindow* parent, CRS232& link, wxWindowID id, const wxString& caption,
               const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(400, 300),
               long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL);
    ~CComSelDlg() override;

    CRS232& Link() { return link_; }
    // The working copy the panels edit; OK copies it into the link.
    LinkSettings& Working() { return working_; }
    // 0 serial, 1 TCP, 2 USB.
    void ShowPanel(int n);
    wxPanel* Panel() const { return panel_; }

private:
    void OnRadio(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);

    CRS232& link_;
    LinkSettings working_;
    wxPanel* panel_ = nullptr;
    wxSizer* panelRow_ = nullptr;
    wxRadioButton* serial_ = nullptr;
    wxRadioButton* tcp_ = nullptr;
    wxRadioButton* usb_ = nullptr;
};

class CRS232AutoTestDlg : public wxDialog, public ICommandPoster {
public:
    CRS232AutoTestDlg(CComRS232Panel* panel, CRS232& link, int port, const wxString& caption,
                      wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                      const wxSize& size = wxDefaultSize, long style = wxDEFAULT_DIALOG_STYLE);
    ~CRS232AutoTestDlg() override;

    // The worker's answers (any thread).
    void PostCommand(int command, int value) override;
    const CAutoLinkSequence& Sequence() const { return *sequence_; }

private:
    void Mirror();
    void After(AutoLinkStep step);
    void OnStartStop(wxCommandEvent& event);
    void OnExit(wxCommandEvent& event);
    void OnAnswer(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnUpdateExit(wxUpdateUIEvent& event);

    CComRS232Panel* panel_;
    std::vector<SerialPortChoice> ports_;
    std::unique_ptr<CAutoLinkSequence> sequence_;
    wxButton* start_ = nullptr;
    wxStaticText* baud_ = nullptr;
    wxStaticText* status_ = nullptr;
    wxStaticText* hint_ = nullptr;
    wxCheckBox* autoAddress_ = nullptr;
    wxCheckBox* closeOnSuccess_ = nullptr;
    wxComboBox* portList_ = nullptr;
    wxChoice* mode_ = nullptr;
    wxSpinCtrl* address_ = nullptr;
};
