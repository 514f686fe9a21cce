// About box shared by Rungsmith and Tavik52Config.
#include "gui/about/about_dialog.h"

#include "base/text.h"
#include "gui/about/embedded_png.h"
#include "gui/core/builtin_texts.h"

#include <wx/button.h>
#include <wx/hyperlink.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/translation.h>

namespace {
#include "gui/about/about_banner_png.inc"
}  // namespace

wxBitmap AboutBannerBitmap() { return BitmapFromPng(kAboutBannerPng, sizeof(kAboutBannerPng)); }

CAboutDialog::CAboutDialog(const wxAboutDialogInfo& info) {
    // The base class's own Create would build its layout; this dialog builds another.
    if (!wxDialog::Create(nullptr, wxID_ANY, wxString::Format(wxGetTranslation("About %s"), info.GetName()),
                          wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE, "dialog"))
        return;

    m_sizerText = new wxBoxSizer(wxVERTICAL);

    wxString nameText = info.GetName();
    if (!info.GetVersion().empty())
        nameText << ' ' << info.GetVersion();
    wxStaticText* label = new wxStaticText(this, wxID_ANY, nameText);
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    font.SetPointSize(font.GetPointSize() + 2);
    font.SetWeight(wxFONTWEIGHT_BOLD);
    label->SetFont(font);
    AddTextControl(label, wxALIGN_LEFT | wxALL);
    m_sizerText->AddSpacer(5);

    AddTextControl(new wxStaticText(this, wxID_ANY, info.GetCopyright()), wxALIGN_LEFT | wxBOTTOM);
    AddTextControl(new wxStaticText(this, wxID_ANY, info.GetDescription()),
                   wxALIGN_LEFT | wxBOTTOM);

    if (!info.GetWebSiteURL().empty()) {
        wxBoxSizer* linkRow = new wxBoxSizer(wxHORIZONTAL);
        linkRow->Add(new wxStaticText(this, wxID_ANY, U8("公司主页: ")), 0, wxBOTTOM, 5);
        linkRow->Add(new wxHyperlinkCtrl(this, wxID_ANY, info.GetWebSiteDescription(),
                                         info.GetWebSiteURL()),
                     0, wxBOTTOM, 5);
        m_sizerText->Add(linkRow, 0, wxBOTTOM, 5);
    }

    wxBoxSizer* notice = new wxBoxSizer(wxVERTICAL);
    notice->Add(new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxSize(360, -1),
                                 wxLI_HORIZONTAL),
                0, wxALIGN_CENTER);
    notice->Add(new wxStaticText(this, wxID_ANY, info.GetLicence()), 0, wxBOTTOM, 5);
    m_sizerText->Add(notice, 0, wxBOTTOM, 5);

    wxBoxSizer* iconRow = new wxBoxSizer(wxHORIZONTAL);
    // Without an icon of its own the information falls back to the main window's icon.
    const wxIcon icon = info.GetIcon();
    if (icon.IsOk())
        iconRow->Add(new wxStaticBitmap(this, wxID_ANY, icon), 0, wxRIGHT, 5);
    iconRow->Add(m_sizerText, 1, wxEXPAND);

    wxBoxSizer* outer = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* bannerRow = new wxBoxSizer(wxHORIZONTAL);
    bannerRow->Add(new wxStaticBitmap(this, wxID_ANY, AboutBannerBitmap()), 0, wxALIGN_CENTER);
    outer->Add(bannerRow, 0, wxALIGN_CENTER);
    outer->Add(iconRow, 1, wxEXPAND | wxALL, 5);
    outer->Add(CreateStdDialogButtonSizer(wxOK), 0, wxEXPAND | wxALL, 5);
    // GTK would label the button in the process locale's language.
    if (auto* ok = dynamic_cast<wxButton*>(FindWindow(wxID_OK))) ok->SetLabel(wxGetTranslation("OK"));

    SetSizerAndFit(outer);
    CentreOnScreen();
}

void CAboutDialog::AddTextControl(wxWindow* window, int flags) {
    m_sizerText->Add(window, 0, flags, 5);
}

wxString GetConfigToolVersion() { return "Ver1.05 "; }

CAboutDialog* CreateConfigToolAboutDialog(const wxString& name) {
    CAboutDialogInfo info;
    info.SetName(name);
    info.SetVersion(GetConfigToolVersion());
    // Built with the tool itself, so the date and time are the tool's build; the date reads in
    // the tool's language.
    info.SetDescription(FormatAboutDescription(wxGetTranslation("Support: ask the supplier of your Tavik52 RTU"),
                                               TranslateDateStamp(__DATE__), __TIME__,
                                               GetSupportedDeviceVersion(), GetAboutClosingSentence()));
    info.SetCopyright(wxGetTranslation("Copyright (C) 2017 Tavik52Config developers"));
    info.SetWebSite(GetWebAddress(), GetWebAddress());
    info.SetLicence(wxGetTranslation("This program is provided as is, without warranty of any kind.\n"
                                     "Check a configuration before you write it to a running device."));
    // The icon the tool asks for ("AWXICO_APP") is not among its resources: the main window's
    // icon is shown instead.
    CAboutDialog* dialog = new CAboutDialog(info);
    dialog->CentreOnScreen();
    return dialog;
}
