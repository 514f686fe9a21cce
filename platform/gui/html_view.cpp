// HTML view of the welcome page.
#include "platform/gui/html_view.h"

#include <wx/filename.h>

// Shows a page from a file or a string, recording the path only for a file that loaded.
CHtmlView::CHtmlView(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                     long style, const wxString& name)
    : wxHtmlWindow(parent, id, pos, size, style | wxHW_SCROLLBAR_AUTO, name) {}

bool CHtmlView::Navigate(const wxString& path) {
    if (!LoadFile(wxFileName(path)))
        return false;
    // A failed load returns earlier, keeping the former path.
    shownFile_ = path;
    return true;
}

bool CHtmlView::LoadHtmlText(const wxString& html) {
    shownFile_.clear();
    return SetPage(html);
}
