// The HTML help viewer over the program's help book.
#include "platform/gui/html_help.h"

#include "base/app_folders.h"

#include <wx/filename.h>
#include <wx/html/helpctrl.h>
#include <wx/log.h>

CHtmlHelp::CHtmlHelp() = default;
CHtmlHelp::~CHtmlHelp() = default;

wxString CHtmlHelp::BookPath(const wxString& programFolder) {
    return JoinPath(JoinPath(programFolder, "help"), "help.hhp");
}

bool CHtmlHelp::Initialize(const wxString& bookPath, wxWindow* parent) {
    ready_ = false;
    if (!controller_)
        controller_.reset(new wxHtmlHelpController(wxHF_DEFAULT_STYLE, parent));
    if (!wxFileName::FileExists(bookPath))
        return false;
    wxLogNull quiet;  // the caller reports the failure in its own words
    ready_ = static_cast<wxHtmlHelpController*>(controller_.get())->AddBook(wxFileName(bookPath));
    return ready_;
}

bool CHtmlHelp::DisplayContents() { return ready_ && controller_->DisplayContents(); }

wxHelpControllerBase* CHtmlHelp::GetController() const { return controller_.get(); }
