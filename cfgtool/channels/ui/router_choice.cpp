/*
 * Shows one router table entry as a two-item choice and edits it in a dialog with a master port
 * and 32 unit boxes. The text of item 1 is the only place the choice keeps its mask and channel:
 * SetEntry formats it, the editor parses it and returns new text, and the getters parse it again.
 * Choosing item 1 opens the editor, and the parent then gets a separate notice. Reset or SetEntry
 * must run first, as they create the items and bind the selection handler.
 */
#include "cfgtool/channels/ui/router_choice.h"

#include "cfgtool/config_doc.h"
#include "cfgtool/doc_category.h"
#include "cfgtool/ui/widgets_page.h"
#include "platform/gui/dialog_buttons.h"
#include "platform/gui/first_show.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/translation.h>

bool RouterTableHeldByOther(const WidgetsPage& channelPage) {
    ConfigDoc* doc = GetCurrentConfigDoc();
    // With a document open, the category is looked up there by the page's value; otherwise the
    // page's own category serves. Anything that is not a DocCat_channel becomes null and goes to
    // the overload as such.
    const auto* mine =
        dynamic_cast<const DocCat_channel*>(doc ? doc->FindCategory(channelPage.value) : channelPage.category);
    wxString line;
    if (!RouterTableHeldByOther(mine, &line)) return false;
    wxLogInfo("%s", line);
    return true;
}

wxIMPLEMENT_DYNAMIC_CLASS(dlg_routerEdit, wxDialog);

bool dlg_routerEdit::Create(int entry, const wxString& entryText, const wxString& owner, wxWindow* parent,
                            wxWindowID id) {
    // Entry 0 starts at unit 1, entry 1 at 33 and entry 3 at 97.
    firstUnit_ = 32 * entry + 1;
    if (!wxDialog::Create(parent, id, wxGetTranslation("dlg_routerEdit"), wxDefaultPosition, wxSize(400, 300),
                          wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER | wxTAB_TRAVERSAL))
        return false;
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* portBox = new wxStaticBoxSizer(wxHORIZONTAL, this, wxGetTranslation("master station selete"));
    portBox->Add(new wxStaticText(portBox->GetStaticBox(), wxID_ANY, wxGetTranslation("selete port:")), 0,
                 wxALIGN_CENTER_VERTICAL | wxALL, 5);
    ports_ = new wxChoice(portBox->GetStaticBox(), kRouterPortId, wxDefaultPosition, wxSize(160, -1));
    portBox->Add(ports_, 0, wxALL, 5);
    top->Add(portBox, 0, wxEXPAND | wxALL, 5);

    auto* unitBox = new wxStaticBoxSizer(wxVERTICAL, this,
                                         wxGetTranslation("enable slave uid (1-32, 33-64, 65-96, 97-128)"));
    wxWindow* box = unitBox->GetStaticBox();
    for (int block = 0; block < 2; ++block) {
        // 16 columns in groups of four, a small gap between groups.
        auto* grid = new wxFlexGridSizer(2, 16 + 3, 2, 2);
        // The grid fills row by row: first the unit numbers, then their boxes. Each row has 19
        // cells, 16 items and spacers before columns 4, 8 and 12, so both rows need the same
        // spacers to keep each box under its number.
        for (int rowKind = 0; rowKind < 2; ++rowKind) {
            for (int c = 0; c < 16; ++c) {
                if (c > 0 && c % 4 == 0) grid->AddSpacer(8);
                // Box index and mask bit are the same number. Block 1, column 3 gives 19, which is
                // unit 20 in entry 0 and unit 52 in entry 1.
                const int i = block * 16 + c;
                if (rowKind == 0) {
                    grid->Add(new wxStaticText(box, wxID_ANY, wxString::Format("%d", firstUnit_ + i), wxDefaultPosition,
                                               wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL),
                              0, wxALIGN_CENTER_HORIZONTAL);
                } else {
                    boxes_[i] = new wxCheckBox(box, wxID_ANY, wxString());
                    grid->Add(boxes_[i], 0, wxALIGN_CENTER_HORIZONTAL);
                }
            }
        }
        unitBox->Add(grid, 0, wxALL, 5);
    }
    auto* all = new wxBoxSizer(wxHORIZONTAL);
    all->Add(new wxButton(box, kRouterClearAllId, wxGetTranslation("Clear all")), 0, wxALL, 5);
    all->Add(new wxButton(box, kRouterSelectAllId, wxGetTranslation("Selete all")), 0, wxALL, 5);
    unitBox->Add(all, 0, wxALIGN_RIGHT);
    top->Add(unitBox, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(MakeLabelButton(this, wxID_OK, wxGetTranslation("OK")), 0, wxALL, 5);
    buttons->Add(MakeLabelButton(this, wxID_CANCEL, wxGetTranslation("Cancel")), 0, wxALL, 5);
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 5);
    SetSizerAndFit(top);

    uint32_t mask = 0;
    wxString name;
    ReadRouterEntryText(entryText, &mask, &name);
    // Bit i stands for unit firstUnit_ + i: in entry 0, mask 5 ticks units 1 and 3.
    for (int i = 0; i < 32; ++i) boxes_[i]->SetValue(((mask >> i) & 1u) != 0);
    for (const wxString& port : RouterPortNames(owner)) ports_->Append(port);
    // The match is case-sensitive. A stored port that is not among the offered names also ends up
    // unselected.
    ports_->SetSelection(ports_->FindString(name, true));  // none for "<None>"

    Bind(wxEVT_BUTTON, &dlg_routerEdit::OnSelectAll, this, kRouterSelectAllId);
    Bind(wxEVT_BUTTON, &dlg_routerEdit::OnClearAll, this, kRouterClearAllId);
    Bind(wxEVT_BUTTON, &dlg_routerEdit::OnOk, this, wxID_OK);
    CentreOverParent(*this);
    return true;
}

void dlg_routerEdit::OnSelectAll(wxCommandEvent&) {
    for (wxCheckBox* b : boxes_) b->SetValue(true);
}

void dlg_routerEdit::OnClearAll(wxCommandEvent&) {
    for (wxCheckBox* b : boxes_) b->SetValue(false);
}

// Reverses the loading in Create: box i sets bit i, with an unsigned 1 so that bit 31 is well
// defined. Without a selected port, the text is formatted with an empty name.
void dlg_routerEdit::StoreResult() {
    uint32_t mask = 0;
    for (int i = 0; i < 32; ++i)
        if (boxes_[i]->GetValue()) mask |= 1u << i;
    const int port = ports_->GetSelection();
    result_ = FormatRouterEntryText(mask, port == wxNOT_FOUND ? wxString() : ports_->GetString(port));
}

void dlg_routerEdit::OnOk(wxCommandEvent& event) {
    // Has to come before Skip, which lets the dialog close; the caller reads Result once ShowModal
    // has returned.
    StoreResult();
    event.Skip();
}

myRouterChoice::myRouterChoice(int entry, wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                               int n, const wxString choices[], long style, const wxValidator& validator,
                               const wxString& name)
    : wxChoice(parent, id, pos, size, n, choices, style, validator, name), entry_(entry) {}

// Reads item 1, so call it only after the list has been filled.
void myRouterChoice::FitEntry() {
    // The entry line is long: the choice grows to show it whole.
    const int want = GetTextExtent(GetString(1)).x + 60;
    // The least width only grows; a shorter entry later keeps the wider control.
    if (GetMinSize().x >= want) return;
    SetMinSize(wxSize(want, GetMinSize().y));
    for (wxWindow* w = GetParent(); w; w = w->GetParent())
        if (w->GetSizer()) {
            // Only the nearest ancestor with a sizer is laid out again, which gives the choice its
            // new width.
            w->Layout();
            break;
        }
}

void myRouterChoice::Reset() {
    // Unbinding first keeps the handler bound just once however often Reset and SetEntry run; a
    // second binding could run OnSelect twice for one choice. On the first call there is nothing
    // to unbind, which does no harm.
    Unbind(wxEVT_CHOICE, &myRouterChoice::OnSelect, this);
    Clear();
    Append(kRouterNone);
    Append(DefaultRouterEntryText());
    SetSelection(0);
    Bind(wxEVT_CHOICE, &myRouterChoice::OnSelect, this);
    FitEntry();
}

void myRouterChoice::SetEntry(uint32_t mask, uint8_t channel) {
    Unbind(wxEVT_CHOICE, &myRouterChoice::OnSelect, this);
    Clear();
    Append(kRouterNone);
    Append(RouterEntryText({channel, mask}));
    SetSelection(1);
    Bind(wxEVT_CHOICE, &myRouterChoice::OnSelect, this);
    FitEntry();
}

uint32_t myRouterChoice::GetMask() const {
    // Covers both "<None>" at index 0 and no selection at -1; GetChannelId answers 255 in the same
    // cases.
    if (GetSelection() <= 0) return 0;
    return RouterEntryFromText(GetString(static_cast<unsigned>(GetSelection()))).mask;
}

uint8_t myRouterChoice::GetChannelId() const {
    if (GetSelection() <= 0) return 255;
    return RouterEntryFromText(GetString(static_cast<unsigned>(GetSelection()))).channel;
}

// A name set explicitly wins; otherwise the nearest WidgetsPage above the choice supplies its
// label, and without one the name is empty.
wxString myRouterChoice::OwnerName() const {
    if (!owner_.empty()) return owner_;
    for (wxWindow* w = GetParent(); w; w = w->GetParent())
        if (auto* page = dynamic_cast<WidgetsPage*>(w)) return page->label;
    return wxString();
}

void myRouterChoice::NotifyParent() {
    if (!GetParent()) return;
    auto* notice = new wxCommandEvent(wxEVT_CHOICE, wxID_ANY);
    notice->SetEventObject(this);
    // Queued, so the parent handles it after the current event has finished. wxQueueEvent takes
    // ownership of the notice, so it must not be deleted here.
    wxQueueEvent(GetParent()->GetEventHandler(), notice);
}

void myRouterChoice::OnSelect(wxCommandEvent& event) {
    // The choice's own event is the page's notice: only the id -1 event reaches it.
    if (event.GetId() == wxID_ANY) {
        event.Skip();
        return;
    }
    if (GetSelection() == 1) {
        dlg_routerEdit dialog;
        if (dialog.Create(entry_, GetString(1), OwnerName(), this) && dialog.ShowModal() == wxID_OK) {
            SetString(1, dialog.Result());
            // Selects the item again after its text changed, so that the getters read the new
            // entry.
            SetSelection(1);
            FitEntry();
        }
    }
    // Runs after a cancelled editor too, because item 1 is then selected with its old text. The
    // original event is not skipped, so the parent hears of the choice through this notice.
    NotifyParent();
}
