// Settings page base and the parameter-record page framework.
#include "cfgtool/ui/widgets_page.h"

#include "base/user_prompt.h"
#include "cfgtool/config_doc.h"
#include "cfgtool/config_image.h"
#include "cfgtool/config_pages.h"
#include "cfgtool/device_param.h"
#include "cfgtool/tool_command_ids.h"
#include "gui/ui/form_binder.h"
#include "platform/gui/dialog_buttons.h"
#include "platform/gui/input_source.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/grid.h>
#include <wx/imaglist.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/translation.h>
#include <wx/treebook.h>

#include <algorithm>

namespace {
void (*g_storeHook)() = nullptr;
}  // namespace

void SetPageStoreHook(void (*hook)()) { g_storeHook = hook; }

WidgetsPage::WidgetsPage(wxTreebook* book, wxImageList* images, const wxBitmap& icon, uint32_t v, int ex,
                           const wxString& text)
    : wxScrolled<wxPanel>(book, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                          wxTAB_TRAVERSAL | wxCLIP_CHILDREN | wxHSCROLL | wxVSCROLL, "panel"),
      extra(ex),
      value(v & ~0x80u),
      instance(static_cast<int>(v & 0xFF)),
      label(text) {
    // A small screen gives the book less room than the taller pages need: they scroll, so that
    // every control, Apply too, can still be reached.
    SetScrollRate(10, 10);
    if (images && icon.IsOk()) images->Add(icon);
    AppendInstanceNumber();
    Bind(wxEVT_BUTTON, &WidgetsPage::OnApply, this, kToolApply);
    Bind(wxEVT_UPDATE_UI, &WidgetsPage::OnApplyUpdateUI, this, kToolApply);
}

void WidgetsPage::AppendInstanceNumber() { label = PageLabelWithInstance(label, static_cast<uint32_t>(instance), &instance); }

wxSize WidgetsPage::ContentSize() const {
    wxSizer* sizer = GetSizer();
    return sizer ? sizer->GetMinSize() : wxSize(0, 0);
}

namespace {

void CollectGrids(wxWindow* parent, std::vector<wxGrid*>& grids) {
    for (wxWindow* child : parent->GetChildren()) {
        if (auto* grid = dynamic_cast<wxGrid*>(child))
            grids.push_back(grid);
        else
            CollectGrids(child, grids);
    }
}

// The grid's own Tab stays in its row, and at the row's end stays put: Tab would never leave the
// grid, and the controls after it (Apply) could not be reached from the keyboard.
void OnGridTab(wxGridEvent& event) {
    auto* grid = dynamic_cast<wxGrid*>(event.GetEventObject());
    if (!grid) {
        event.Skip();
        return;
    }
    const bool forward = !event.ShiftDown();
    const int row = event.GetRow();
    const int col = event.GetCol();
    const int lastRow = grid->GetNumberRows() - 1;
    const int lastCol = grid->GetNumberCols() - 1;
    if (event.ControlDown() || row < 0 || col < 0 || (forward && row >= lastRow && col >= lastCol) ||
        (!forward && row <= 0 && col <= 0)) {
        if (grid->IsCellEditControlEnabled()) grid->DisableCellEditControl();  // the typed value is kept
        MoveFocusAsTab(grid, forward);
    } else if (forward && col >= lastCol) {
        grid->GoToCell(row + 1, 0);
    } else if (!forward && col <= 0) {
        grid->GoToCell(row - 1, lastCol);
    } else {
        event.Skip();  // along the row
    }
}

}  // namespace

void WidgetsPage::LetTabLeaveGrids() {
    std::vector<wxGrid*> grids;
    CollectGrids(this, grids);
    for (wxGrid* grid : grids) grid->Bind(wxEVT_GRID_TABBING, OnGridTab);
}

void WidgetsPage::AdjustScrollbars() {
    // The toolkit's pass measures the view as it was before a scroll bar it shows takes its room:
    // a vertical bar that comes would show a horizontal one too, over nothing. Measured again then.
    const wxSize view = GetClientSize();
    wxScrolled<wxPanel>::AdjustScrollbars();
    if (GetClientSize() != view) wxScrolled<wxPanel>::AdjustScrollbars();
}

bool WidgetsPage::StoreToDocument() {
    if (document && g_storeHook) g_storeHook();
    return true;
}

bool WidgetsPage::ShouldScrollToChildOnFocus(wxWindow*) {
    // The scrolled window's own rule shows the whole child of the page that holds the focus: for a
    // child taller than the view (a channel's protocol book) that scrolled a button away under the
    // mouse between its press and its release, so the click was lost.
    ShowFocusedControl();
    return false;
}

void WidgetsPage::ShowFocusedControl() {
    // A control the mouse gives the focus is where the user sees it: the page never moves under a
    // press, however little of the control shows; one reached by Tab is brought into view.
    if (CurrentInputSource() == InputSource::Pointer || !IsShownOnScreen()) return;
    wxWindow* focus = KeyboardFocusIn(this);
    if (!focus || focus == this) return;
    const wxRect at(ScreenToClient(focus->GetScreenPosition()), focus->GetSize());
    const wxSize view = GetClientSize();
    int unitX = 0, unitY = 0, startX = 0, startY = 0;
    GetScrollPixelsPerUnit(&unitX, &unitY);
    GetViewStart(&startX, &startY);
    // By how far the view moves to show the control, its top left corner first.
    const auto shift = [](int from, int length, int room) {
        if (from < 0) return from;
        return from + length > room ? std::min(from, from + length - room) : 0;
    };
    const int dx = unitX > 0 ? shift(at.x, at.width, view.x) : 0;
    const int dy = unitY > 0 ? shift(at.y, at.height, view.y) : 0;
    if (dx == 0 && dy == 0) return;
    // Whole scroll steps, rounded away from zero so that the control shows whole.
    const auto units = [](int pixels, int unit) {
        return pixels >= 0 ? (pixels + unit - 1) / unit : -((-pixels + unit - 1) / unit);
    };
    Scroll(unitX > 0 ? startX + units(dx, unitX) : -1, unitY > 0 ? startY + units(dy, unitY) : -1);
}

void WidgetsPage::OnValueChanged(wxCommandEvent& event) {
    OnEdited();
    event.Skip();
}

void WidgetsPage::OnApply(wxCommandEvent&) {
    if (!StoreToDocument()) return;  // the page stays edited, the document untouched
    WidgetsPage::StoreToDocument();
    flags &= ~kFlagEdited;
}

void WidgetsPage::OnApplyUpdateUI(wxUpdateUIEvent& event) { event.Enable(IsEdited()); }

void CallLoadFromDocument(WidgetsPage* page) {
    if (page) page->LoadFromDocument();
}

// ---- ParamFormPage ---------------------------------------------------------------------------

ParamFormPage::ParamFormPage(wxTreebook* book, wxImageList* images, const wxBitmap& icon, uint32_t v, int ex,
                             const wxString& text, size_t recordSize)
    : WidgetsPage(book, images, icon, v, ex, text), record_(recordSize, 0) {}

ParamFormPage::~ParamFormPage() = default;

gui::FormRow& ParamFormPage::AddByteSpin(gui::Form& form, int id, const wxString& text, size_t offset, long min,
                                         long max) {
    return form.AddSpin(
        id, text, [this, offset] { return static_cast<long>(record_[offset]); },
        [this, offset](long v) { record_[offset] = static_cast<uint8_t>(v); }, min, max);
}

namespace {

wxWindow* MakeControl(wxWindow* parent, const gui::FormRow& row) {
    switch (row.kind) {
    case gui::FieldKind::Spin: {
        auto* spin = new wxSpinCtrl(parent, row.id, wxString(), wxDefaultPosition, wxDefaultSize,
                                    wxSP_ARROW_KEYS, 0, 100, 0, "wxSpinCtrl");
        if (row.min <= row.max) spin->SetRange(static_cast<int>(row.min), static_cast<int>(row.max));
        return spin;
    }
    case gui::FieldKind::Choice:
        return new wxChoice(parent, row.id, wxDefaultPosition, wxDefaultSize, row.choices, 0, wxDefaultValidator,
                            "choice");
    case gui::FieldKind::Check:
        return new wxCheckBox(parent, row.id, row.label, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                              "check");
    case gui::FieldKind::Static:
        return new wxStaticText(parent, row.id, wxString());
    case gui::FieldKind::Password:
        return new wxTextCtrl(parent, row.id, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_PASSWORD);
    default:
        return new wxTextCtrl(parent, row.id, wxString(), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                              "text");
    }
}

}  // namespace

void ParamFormPage::CreateContent() {
    std::vector<Group> groups;
    DeclareRows(form_, groups);
    auto* top = new wxBoxSizer(wxVERTICAL);
    for (const Group& g : groups) {
        auto* box = new wxStaticBoxSizer(wxVERTICAL, this, g.title);
        auto* grid = new wxFlexGridSizer(2, 5, 10);
        for (int id : g.ids) {
            const gui::FormRow* row = form_.Find(id);
            if (!row) continue;
            if (row->kind == gui::FieldKind::Check) {
                grid->AddSpacer(0);
            } else {
                grid->Add(new wxStaticText(box->GetStaticBox(), wxID_ANY, row->label, wxDefaultPosition, wxDefaultSize,
                                           0, "staticText"),
                          0, wxALIGN_CENTER_VERTICAL);
            }
            grid->Add(MakeControl(box->GetStaticBox(), *row), 0, wxALIGN_CENTER_VERTICAL | wxEXPAND);
        }
        box->Add(grid, 0, wxALL, 5);
        top->Add(box, 0, wxALL | wxEXPAND, 5);
    }
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddSpacer(ApplyIndent());
    buttons->Add(MakeLabelButton(this, kToolApply, wxGetTranslation("&Apply")));
    top->Add(buttons, 0, wxALL, 5);
    SetSizer(top);
    binder_ = std::make_unique<gui::FormBinder>(form_, this);
    binder_->Attach();
    LoadFromDocument();
}

bool ParamFormPage::LoadFromDocument() {
    const uint32_t saved = flags;
    std::vector<uint8_t> buffer(record_.size() + 8200, 0);  // room for any block the id may name
    DevParamRequest r;
    r.id = value;
    r.op = DevParamOp::Load;
    r.data = buffer.data();
    if (!DispatchDeviceParam(GetConfigImage(), r)) return false;
    std::copy(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(record_.size()), record_.begin());
    if (binder_) binder_->Load();
    form_.SetModified(false);
    flags = saved & ~kFlagEdited;
    flags |= saved & kFlagLoaded;
    return true;
}

bool ParamFormPage::StoreToDocument() {
    if (!binder_) return false;
    if (!binder_->Apply(UserPrompt(), label)) return false;
    BeforeStore();
    DevParamRequest r;
    r.id = value;
    r.op = DevParamOp::Store;
    r.data = record_.data();
    return DispatchDeviceParam(GetConfigImage(), r);
}

bool ParamFormPage::IsEdited() const { return WidgetsPage::IsEdited() || form_.IsModified(); }
