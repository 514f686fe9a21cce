// The welcome page and its HTML view.
#include "ide/welcome_frame.h"

#include "base/app_folders.h"
#include "gui/core/builtin_texts.h"
#include "ide/ladder_app.h"
#include "ide/main_frame.h"
#include "platform/gui/html_view.h"

#include <wx/filename.h>

// Shows the quick-start guide in an HTML view that fills the window, falling back to the built-in
// start page. The constructor creates and loads the view, OnSize keeps it filling the client area,
// and the destructor tells the main frame to let go of this window.
wxBEGIN_EVENT_TABLE(CWelcomeFrame, CChildFrame)
    EVT_SIZE(CWelcomeFrame::OnSize)
wxEND_EVENT_TABLE()

wxString CWelcomeFrame::GuidePath(const wxString& programFolder) {
    return JoinPath(JoinPath(JoinPath(programFolder, "help"), "htmlDoc"), "QuickStart.html");
}

CWelcomeFrame::CWelcomeFrame(wxAuiMDIParentFrame* parent, wxWindowID id, const wxString& title,
                             const wxPoint& pos, const wxSize& size, long style)
    : CChildFrame(parent, id, title, pos, size, style, "wel") {
    browser_ = new CHtmlView(this, kBrowserId, wxDefaultPosition, GetClientSize(), 0, "panel");
    const wxString guide = GuidePath(GetAppDir());
    // Navigate runs only if the file exists; a missing file or a failed load both end in the
    // built-in text.
    if (!wxFileName::FileExists(guide) || !browser_->Navigate(guide))
        browser_->LoadHtmlText(GetStartPageHtml());
}

CWelcomeFrame::~CWelcomeFrame() {
    if (CMainFrame* frame = dynamic_cast<CMainFrame*>(GetMDIParentFrame()))
        frame->ClearWelcomeFrame(this);
    browser_ = nullptr;
}

void CWelcomeFrame::OnSize(wxSizeEvent& event) {
    // browser_ is null until the constructor body has created the view.
    if (browser_) {
        const wxSize size = GetClientSize();
        browser_->SetSize(0, 0, size.x, size.y, wxSIZE_AUTO);
    }
    event.Skip();
}
