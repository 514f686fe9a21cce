// The welcome page: the page's own icon, centred. Built at once; it edits nothing.
#include "cfgtool/config_pages.h"
#include "cfgtool/ui/widgets_page.h"
#include "gui/ui/alpha_bitmap.h"

#include <wx/sizer.h>
#include <wx/statbmp.h>

namespace {

#include "welcome_xpm.inc"

// Shows one fixed picture in the configuration tree book and takes nothing from the document.
// WelcomeImage converts the XPM once, on first use, and the same bitmap then serves as the tree
// icon and the page's content. CreateWelcome makes the page, whose constructor builds the content
// immediately; loading just reports success.
const wxBitmap& WelcomeImage() {
    static const wxBitmap image = AlphaBitmapFromXpm(kWelcomeXpm);
    return image;
}

class welcome : public WidgetsPage {
public:
    welcome(wxTreebook* book, wxImageList* images, uint32_t value, int extra, const wxString& label)
        : WidgetsPage(book, images, WelcomeImage(), value, extra, label) {
        CreateContent();
    }

    void CreateContent() override {
        auto* top = new wxBoxSizer(wxVERTICAL);
        top->Add(new wxStaticBitmap(this, wxID_ANY, WelcomeImage()), 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
        SetSizer(top);
    }
    bool LoadFromDocument() override { return true; }
};

}  // namespace

WidgetsPage* CreateWelcome(wxTreebook* book, wxImageList* images, uint32_t value, int extra) {
    return new welcome(book, images, value, extra, ConfigPageLabel(value));
}
