// The configuration tool's two small dialogs: dlg_fileNew (File > New: the machine type) and
// qx5OptionsDialog (the user-interface language, in force at the next start). Neither is resizable:
// nothing in them grows, and a window manager draws a resizable window's handle along its bottom
// edge, where it reads as a control cut off.
#pragma once

#include <wx/dialog.h>

class wxComboBox;

class dlg_fileNew : public wxDialog {
public:
    dlg_fileNew() = default;
    dlg_fileNew(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxSize(400, 300),
                long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL);
    // The chosen machine type; empty when none was chosen.
    wxString GetMachineType() const;
    wxComboBox* MachineCombo() const { return machines_; }

private:
    wxComboBox* machines_ = nullptr;
    wxDECLARE_DYNAMIC_CLASS(dlg_fileNew);
};

class qx5OptionsDialog : public wxDialog {
public:
    qx5OptionsDialog() = default;
    qx5OptionsDialog(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos = wxDefaultPosition,
                     const wxSize& size = wxSize(400, 300),
                     long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL);
    void CreateControls();
    // Puts the stored language into the combo box.
    void LoadSettings();
    wxComboBox* LanguageCombo() const { return language_; }

private:
    wxComboBox* language_ = nullptr;
    wxDECLARE_DYNAMIC_CLASS(qx5OptionsDialog);
};

// Runs the options dialog modally; OK stores the chosen language.
void ShowOptionsDialog(wxWindow* parent);
// Runs dlg_fileNew modally; the chosen machine type, empty when cancelled.
wxString ChooseMachineTypeDialog(wxWindow* parent);
