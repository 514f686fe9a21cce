#include "cfgtool/channels/ui/protocol_page.h"

#include "cfgtool/protocol_codes.h"
#include "platform/gui/toolkit_layout.h"

#include <wx/choicebk.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/translation.h>
#include <wx/weakref.h>

ProtocolPage::ProtocolPage(wxWindow* parent, uint8_t code)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel"), protocolCode(code) {}

void ProtocolPage::Complete(int channel) {
    channelIndex = channel;
    channelPage = GetParent() ? GetParent()->GetParent() : nullptr;
    CreateContent();
}

wxStaticBoxSizer* ProtocolPage::Group(wxSizer* top, const wxString& title) {
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, title);
    top->Add(box, 0, wxALL | wxEXPAND, 5);
    return box;
}

wxFlexGridSizer* ProtocolPage::Grid(wxStaticBoxSizer* box, int columns) {
    auto* grid = new wxFlexGridSizer(columns, 5, 10);
    box->Add(grid, 0, wxALL, 5);
    return grid;
}

void ProtocolPage::Row(wxFlexGridSizer* grid, wxStaticBoxSizer* box, const wxString& label, wxWindow* control) {
    grid->Add(Label(box->GetStaticBox(), label), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(control, 0, wxALIGN_CENTER_VERTICAL);
}

wxStaticText* ProtocolPage::Label(wxWindow* parent, const wxString& text) {
    return new wxStaticText(parent, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, 0, "staticText");
}

wxSpinCtrl* ProtocolPage::Spin(wxStaticBoxSizer* box, int id, int min, int max, int initial, bool wrap) {
    return new wxSpinCtrl(box->GetStaticBox(), id, wxString(), wxDefaultPosition, wxSize(120, -1),
                          wxSP_ARROW_KEYS | (wrap ? wxSP_WRAP : 0), min, max, initial, "wxSpinCtrl");
}

wxString ProtocolPage::RouterRangeLabel(int range) {
    static const char* const labels[4] = {
        wxTRANSLATE("uid (1-32) master channel"), wxTRANSLATE("uid (33-64) master channel"),
        wxTRANSLATE("uid (65-96) master channel"), wxTRANSLATE("uid (97-128) master channel")};
    return range >= 0 && range < 4 ? wxGetTranslation(labels[range]) : wxString();
}

namespace {

std::vector<uint8_t> PageCodes(const wxChoicebook* book) {
    std::vector<uint8_t> codes;
    for (size_t i = 0; i < book->GetPageCount(); ++i) {
        const auto* page = dynamic_cast<const ProtocolPage*>(book->GetPage(i));
        codes.push_back(page ? page->protocolCode : 255);
    }
    return codes;
}

// A channel's protocol book as tall as the protocol it shows, not as its tallest one, so a channel
// page with a short protocol neither scrolls into empty space nor keeps the log area short. Its
// width stays its widest protocol's, so no protocol is ever squeezed below its controls' sizes.
class ShownProtocolBook : public wxChoicebook {
public:
    using wxChoicebook::wxChoicebook;

protected:
    wxSize DoGetBestSize() const override {
        wxSize best = wxChoicebook::DoGetBestSize();
        if (wxWindow* page = GetCurrentPage()) best.y = CalcSizeFromPage(page->GetBestSize()).y;
        return best;
    }

    int DoSetSelection(size_t n, int flags) override {
        const int was = wxChoicebook::DoSetSelection(n, flags);
        if (static_cast<int>(n) == was) return was;
        InvalidateBestSize();
        // The channel page scrolls over its new content; a book still being built is laid out
        // with its page. Once the change has settled the page measures its content again, also
        // when its own size stays, and the toolkit lays it out again: a book grown in a page that
        // keeps its size stays at its old size on the screen otherwise, its protocol not drawn.
        if (IsShownOnScreen() && GetParent()) {
            // A page that scrolls measures its content before it lays it out: in the room the last
            // protocol needed, a taller one would be squeezed below its controls' least heights
            // (Apply a few pixels high, which the toolkit lays out at a negative height).
            if (dynamic_cast<wxScrollHelperBase*>(GetParent()))
                GetParent()->FitInside();
            else
                GetParent()->Layout();
            wxWeakRef<wxWindow> page(GetParent());
            CallAfter([page] {
                if (!page) return;
                page->SendSizeEvent();
                RelayoutInToolkit(*page);
            });
        }
        SizeShownPage();
        return was;
    }

    // Only the shown protocol takes the page area: a hidden one, taller than the shown one, would
    // be laid out squeezed below its controls' sizes. Each is sized when it is shown.
    void DoSize() override {
        if (!GetChoiceCtrl()) return;
        if (GetSizer()) Layout();
        SizeShownPage();
    }

private:
    void SizeShownPage() {
        if (wxWindow* shown = GetCurrentPage()) shown->SetSize(GetPageRect());
    }
};

}  // namespace

wxChoicebook* BuildProtocolBook(wxWindow* channelPage, wxSizer* sizer, const std::vector<wxString>& allowed,
                                int channelIndex) {
    return BuildProtocolBook(channelPage, sizer, ProtocolPagesFor({UartProtocolPages(), TcpProtocolPages()}, allowed),
                             channelIndex);
}

wxChoicebook* BuildProtocolBook(wxWindow* channelPage, wxSizer* sizer, const std::vector<const ProtocolPageRow*>& rows,
                                int channelIndex) {
    auto* book = new ShownProtocolBook(channelPage, wxID_ANY, wxDefaultPosition, wxSize(500, -1));
    for (const ProtocolPageRow* row : rows) {
        if (!row->factory) continue;
        const wxString name = wxString::FromUTF8(row->name);
        ProtocolPage* page = row->factory(book, ProtocolCodeFromName(name), channelIndex);
        if (page) book->AddPage(page, ProtocolDescriptionFromName(name), false);
    }
    if (book->GetPageCount() > 0 && book->GetSelection() == wxNOT_FOUND) book->SetSelection(0);
    // Created 500 pixels wide, the book kept that as its least width, below what its wider pages
    // need: the channel page gave it no more, and their controls were laid out at negative sizes.
    // Its least size is now what its pages need, measured again whenever a control grows.
    book->SetMinSize(wxDefaultSize);
    if (sizer) sizer->Add(book, 0, wxEXPAND | wxALL, 5);
    return book;
}

void ShowStoredProtocol(wxChoicebook* book, uint8_t stored) {
    if (!book) return;
    const int shown = book->GetSelection();
    const int index = SelectPageIndex(PageCodes(book), shown, stored);
    if (index >= 0 && index != shown) book->ChangeSelection(static_cast<size_t>(index));
}

uint8_t ShownProtocolCode(const wxChoicebook* book) {
    if (!book || book->GetSelection() == wxNOT_FOUND) return 255;
    const auto* page = dynamic_cast<const ProtocolPage*>(book->GetPage(static_cast<size_t>(book->GetSelection())));
    return page ? page->protocolCode : 255;
}

ProtocolPage* FindProtocolPage(const wxChoicebook* book, uint8_t code) {
    if (!book) return nullptr;
    for (size_t i = 0; i < book->GetPageCount(); ++i) {
        auto* page = dynamic_cast<ProtocolPage*>(book->GetPage(i));
        if (page && page->protocolCode == code) return page;
    }
    return nullptr;
}
