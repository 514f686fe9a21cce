// The welcome page's browser: an HTML window that shows a local file or an HTML text held in
// memory, in place of the Windows web-browser control. Links are followed inside the view.
#pragma once

#include <wx/html/htmlwin.h>

class CHtmlView : public wxHtmlWindow {
public:
    CHtmlView(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
              const wxSize& size = wxDefaultSize, long style = 0,
              const wxString& name = "htmlView");

    // Shows a local file; false when it cannot be loaded.
    bool Navigate(const wxString& path);
    // Shows an HTML text.
    bool LoadHtmlText(const wxString& html);
    // The file shown, or empty for an in-memory text.
    const wxString& GetShownFile() const { return shownFile_; }

private:
    wxString shownFile_;
};
