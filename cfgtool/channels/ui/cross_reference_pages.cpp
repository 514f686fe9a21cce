// The two cross-reference pages of the shared communication tables (master-command area and
// router tables): an explanation and an empty report list. They edit nothing.
#include "cfgtool/config_pages.h"
#include "cfgtool/ui/tool_images.h"
#include "cfgtool/ui/widgets_page.h"

#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/translation.h>

namespace {

// Builds the content for both pages; the derived classes differ only in the explanation they pass.
// The list gets neither columns nor rows.
class CrossReferencePage : public WidgetsPage {
public:
    // The explanation is kept as a bare pointer and read later in CreateContent, so it has to
    // outlive the page. String literals, as both derived classes pass, do.
    CrossReferencePage(wxTreebook* book, wxImageList* images, uint32_t value, int extra, const wxString& label,
                       const char* explanation)
        : WidgetsPage(book, images, GetConfigToolBitmap(86), value, extra, label), explanation_(explanation) {}

    void CreateContent() override {
        auto* top = new wxBoxSizer(wxVERTICAL);
        // The text is translated here, when the control is made, because the constructor receives
        // the untranslated catalogue key.
        auto* text = new wxStaticText(this, wxID_ANY, wxGetTranslation(explanation_), wxDefaultPosition,
                                      wxDefaultSize, 0, "staticText");
        // Wrapping at 450 pixels keeps the text within the width of the 460 pixel list; without it
        // the long sentence would stretch the page.
        text->Wrap(450);
        top->Add(text, 0, wxALL, 5);
        list_ = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxSize(460, 240), wxLC_REPORT);
        top->Add(list_, 0, wxALL, 5);
        SetSizer(top);
    }
    // There is nothing to read from the document, so loading reports success even before the
    // controls exist.
    bool LoadFromDocument() override { return true; }

private:
    const char* explanation_;
    wxListCtrl* list_ = nullptr;
};

class MasterCMDCross : public CrossReferencePage {
public:
    // wxTRANSLATE only marks the literal for the message catalogue and returns it unchanged. The
    // exact spelling, double spaces included, is the lookup key, so an edit here needs the same
    // edit in the catalogues or the text appears untranslated.
    MasterCMDCross(wxTreebook* book, wxImageList* images, uint32_t value, int extra, const wxString& label)
        : CrossReferencePage(
              book, images, value, extra, label,
              wxTRANSLATE("communication cmd of master comm unit, you can check cmd area used. these  "
                          "table  are dynamic  creat when channel comm set master mode.")) {}
};

class RouterTableCross : public CrossReferencePage {
public:
    // The same rule holds for this text: it is the catalogue key as it stands.
    RouterTableCross(wxTreebook* book, wxImageList* images, uint32_t value, int extra, const wxString& label)
        : CrossReferencePage(
              book, images, value, extra, label,
              wxTRANSLATE("master comm unit router table cross reference, these table are dynamic  "
                          "creat when channel comm set router mode.")) {}
};

}  // namespace

// The page classes are local to this source, so other code can create the page only through this
// function and handles it as a WidgetsPage. The label is derived from the page value.
WidgetsPage* CreateMasterCMDCross(wxTreebook* book, wxImageList* images, uint32_t value, int extra) {
    return new MasterCMDCross(book, images, value, extra, ConfigPageLabel(value));
}
WidgetsPage* CreateRouterTableCross(wxTreebook* book, wxImageList* images, uint32_t value, int extra) {
    return new RouterTableCross(book, images, value, extra, ConfigPageLabel(value));
}
