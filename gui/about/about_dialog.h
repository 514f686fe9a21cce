// The about box of both programs: the information record and the dialog with its own layout
// (banner picture of the controller hardware, icon, bold name and version, copyright,
// description, web link, legal notice, OK).
#pragma once

#include <wx/aboutdlg.h>
#include <wx/bitmap.h>
#include <wx/generic/aboutdlgg.h>

class wxBoxSizer;

class CAboutDialogInfo : public wxAboutDialogInfo {
public:
    virtual ~CAboutDialogInfo() {}
};

class CAboutDialog : public wxGenericAboutDialog {
public:
    // Creates the dialog (no parent, not resizable, centred on the screen) and its controls;
    // the caller shows it modally and destroys it.
    explicit CAboutDialog(const wxAboutDialogInfo& info);

    // The text column: name, copyright, description, link and notice go through it.
    wxBoxSizer* GetTextSizer() const { return m_sizerText; }

private:
    void AddTextControl(wxWindow* window, int flags);

    wxBoxSizer* m_sizerText = nullptr;
};

// The 413 x 77 banner picture of the controller hardware.
wxBitmap AboutBannerBitmap();

// The configuration tool's about box for a program name (its main window's base title): its
// own version "Ver1.05 ", support line and copyright, and its build date (in the tool's language)
// and time. The caller shows it modally and deletes it.
CAboutDialog* CreateConfigToolAboutDialog(const wxString& name);

// The configuration tool's version text.
wxString GetConfigToolVersion();
