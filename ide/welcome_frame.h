// The welcome page: a document window of the main window showing the quick-start guide from the
// program folder (help/htmlDoc/QuickStart.html), or the built-in start page when it is missing.
#pragma once

#include "gui/widgets/child_frame.h"

class CHtmlView;

class CWelcomeFrame : public CChildFrame {
public:
    static constexpr int kBrowserId = 7500;

    CWelcomeFrame(wxAuiMDIParentFrame* parent, wxWindowID id, const wxString& title,
                  const wxPoint& pos, const wxSize& size, long style);
    ~CWelcomeFrame() override;

    // <programFolder>/help/htmlDoc/QuickStart.html
    static wxString GuidePath(const wxString& programFolder);

    CHtmlView* GetBrowser() const { return browser_; }

private:
    void OnSize(wxSizeEvent& event);

    CHtmlView* browser_ = nullptr;

    wxDECLARE_EVENT_TABLE();
};
