// The project dialogs of the main window: new project, controller type, project password, project
// properties, and the masked entry of the project and online passwords. Each is a thin window over
// its form (ide/commands/project_dialog_forms.h, ide/commands/password_rules.h).
#pragma once

#include "ide/commands/password_rules.h"
#include "ide/commands/project_dialog_forms.h"

#include <wx/dialog.h>

class PasswordTextCtrl;
class wxBoxSizer;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxSizer;
class wxStaticBitmap;
class wxStaticText;
class wxTextCtrl;

class CNewProgramDlg : public wxDialog {
public:
    CNewProgramDlg(wxWindow* parent, wxWindowID id, const wxString& title,
                   const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                   long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
    int GetCpuType() const { return form_.GetCpuType(); }
    const CNewProgramForm& Form() const { return form_; }

private:
    void FillTypes();
    void ShowSummary();
    void OnSeriesChanged(wxCommandEvent& event);
    void OnTypeChanged(wxCommandEvent& event);
    void OnAdvancedToggled(wxCommandEvent& event);
    void ShowAdvanced(bool show);

    CNewProgramForm form_;
    wxChoice* series_ = nullptr;
    wxChoice* types_ = nullptr;
    wxTextCtrl* summary_ = nullptr;
};

class CTypeChangeDLG : public wxDialog {
public:
    CTypeChangeDLG(wxWindow* parent, wxWindowID id, const wxString& title, int projectType,
                   const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                   long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
    // The type selected in the dialog (what OK takes).
    int GetCpuType() const { return form_.SelectedType(); }

    // The connected controller's model (the main window reads it under the link lock).
    int ReadConnectedModel();

private:
    // Shows the form: the lists asked for filled again, the selection line always.
    void Mirror(bool series, bool types);
    void OnOK(wxCommandEvent& event);
    void OnReadController(wxCommandEvent& event);
    void OnCommunications(wxCommandEvent& event);
    void OnSeries(wxCommandEvent& event);
    void OnType(wxCommandEvent& event);
    void OnUpdateCommunications(wxUpdateUIEvent& event);

    CTypeChangeForm form_;
    wxSizer* layout_ = nullptr;
    wxStaticText* selection_ = nullptr;
    wxButton* communications_ = nullptr;
    wxButton* read_ = nullptr;
    wxChoice* series_ = nullptr;
    wxChoice* types_ = nullptr;
};

class CPasswordDlg : public wxDialog {
public:
    CPasswordDlg(wxWindow* parent, wxWindowID id, const wxString& title,
                 const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                 long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
    void SetPassword(const wxString& text);
    wxString GetPassword() const { return form_.GetPassword(); }
    const CPasswordForm& Form() const { return form_; }

private:
    void MirrorMarks();
    void OnOK(wxCommandEvent& event);
    void OnShowPassword(wxCommandEvent& event);
    void OnTextChanged(wxCommandEvent& event);

    CPasswordForm form_;
    PasswordTextCtrl* input_ = nullptr;
    PasswordTextCtrl* repeat_ = nullptr;
    wxCheckBox* show_ = nullptr;
    wxSizer* repeatGroup_ = nullptr;
    wxStaticBitmap* inputMark_ = nullptr;
    wxStaticBitmap* repeatMark_ = nullptr;
    bool mirroring_ = false;
};

class CPropertiesDlg : public wxDialog {
public:
    CPropertiesDlg(wxWindow* parent, wxWindowID id, const wxString& title,
                   const ProjectProperties& properties, const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize, long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
    // The texts as edited (read after OK).
    ProjectProperties GetProperties() const;

private:
    void Store(ProjectProperties* p) const;
    void OnOK(wxCommandEvent& event);
    void OnBrowse(wxCommandEvent& event);

    CPropertiesForm form_;
};

// A masked single-line entry (the project password prompt, the online password prompt).
class CPasswordEntryDlg : public wxDialog {
public:
    CPasswordEntryDlg(wxWindow* parent, const wxString& message, const wxString& caption);
    wxString GetValue() const;

private:
    PasswordTextCtrl* entry_ = nullptr;
};
