// The about command of Rungsmith.
#include "gui/ui/rungsmith_about.h"

#include "gui/core/builtin_texts.h"
#include "gui/ui/bitmap_resources.h"

void FillRungsmithAboutInfo(CAboutDialogInfo* info) {
    info->SetName(GetAboutAppName());
    info->SetVersion(GetProductVersion());
    info->SetDescription(GetAboutDescription());
    info->SetCopyright(GetCopyrightText());
    // The program holds no icon under this name: the main window's icon is shown.
    const wxIcon icon = LoadIconResource(GetAboutIconName());
    if (icon.IsOk())
        info->SetIcon(icon);
    info->SetWebSite(GetWebAddress(), GetWebAddress());
    info->SetLicence(GetLegalNotice());
}

void ShowRungsmithAbout() {
    CAboutDialogInfo info;
    FillRungsmithAboutInfo(&info);
    CAboutDialog dialog(info);
    dialog.ShowModal();
}
