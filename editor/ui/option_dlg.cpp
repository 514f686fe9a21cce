// The options dialog, its two pages and the sample network.
#include "editor/ui/option_dlg.h"

#include "base/text.h"
#include "editor/ui/ladder_tabs.h"
#include "ladderview/ui/dc_painter.h"
#include "model/ladder_doc.h"
#include "model/ladder_manager.h"
#include "model/model_services.h"
#include "model/project_host.h"
#include "platform/gui/dialog_buttons.h"
#include "platform/gui/first_show.h"

#include <wx/button.h>
#include <wx/clrpicker.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <algorithm>
#include <optional>

namespace {

// Edits drawing settings on two notebook pages, each of which keeps its own form loaded from the
// shared drawing kit. A control event writes the new value into the page's form, and the sample or
// preview is then redrawn. On OK the dialog has both pages apply their forms to the kit, and
// RunOptionsDialog, once the modal loop has ended, makes the kit take up the settings and has the
// ladder views lay themselves out again. Cancel skips both steps, so the forms are simply dropped
// with the dialog.
constexpr int kResetAllId = 5999;

}  // namespace

// ---- preview -------------------------------------------------------------------------------

wxBEGIN_EVENT_TABLE(COptionLadderPreview, wxPanel)
    EVT_PAINT(COptionLadderPreview::OnPaint)
wxEND_EVENT_TABLE()

COptionLadderPreview::COptionLadderPreview(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                           long style)
    : wxPanel(parent, id, pos, size, style, "panel"), kit_(GetDrawKit()) {}

// Only invalidates the panel. The layout has to be handed over with SetLayout first, because
// OnPaint draws from the stored copy and computes nothing.
void COptionLadderPreview::Relayout() { Refresh(true); }

void COptionLadderPreview::OnPaint(wxPaintEvent&) {
    // The paint DC is created before the kit is tested: a paint handler has to construct one even
    // when it draws nothing, or the area stays invalid and paint events keep coming.
    wxPaintDC dc(this);
    if (kit_ == nullptr) return;
    DcPainter painter(dc);
    PaintOptionPreview(painter, *kit_, layout_);
}

// ---- colours page --------------------------------------------------------------------------

wxBEGIN_EVENT_TABLE(COptionPanelColors, wxPanel)
    EVT_COLOURPICKER_CHANGED(wxID_ANY, COptionPanelColors::OnColourChanged)
    EVT_LISTBOX(wxID_ANY, COptionPanelColors::OnCategorySelected)
wxEND_EVENT_TABLE()

COptionPanelColors::COptionPanelColors(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                       long style)
    : wxPanel(parent, id, pos, size, style, "panel"), kit_(GetDrawKit()) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(new wxStaticText(this, wxID_ANY, U8("Category颜色组"), wxDefaultPosition, wxSize(150, -1)), 0,
              wxALL, 5);
    // Names are added in category order, so a row number in the list is at the same time the
    // category number that the form's SelectCategory expects.
    wxArrayString names;
    for (int i = 0; i < kKitColourCount; ++i) names.Add(OptionColoursForm::CategoryName(i));
    list_ = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, names, wxLB_SINGLE, wxDefaultValidator,
                          "listBox");
    // At least the classic size, wider where the names need it in this font.
    list_->SetMinSize(wxSize(std::max(180, list_->GetBestSize().x), 200));
    left->Add(list_, 0, wxALL, 5);
    row->Add(left, 0, wxALL, 5);

    auto* right = new wxBoxSizer(wxVERTICAL);
    // wxST_NO_AUTORESIZE keeps the box at 250 x 120; without it each new category name would
    // resize the control to its text.
    sample_ = new wxStaticText(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(250, 120),
                               wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE | wxSIMPLE_BORDER);
    sample_->SetBackgroundColour(*wxWHITE);
    sample_->SetFont(wxFont(22, wxFONTFAMILY_ROMAN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    right->Add(sample_, 0, wxALL, 5);
    auto* pickers = new wxBoxSizer(wxHORIZONTAL);
    auto* fg = new wxBoxSizer(wxVERTICAL);
    fg->Add(new wxStaticText(this, wxID_ANY, U8("ForceGround前景")), 0, wxALL, 2);
    // Red is only a starting value; with a kit present, ShowCategory replaces it at the end of
    // this constructor.
    foreground_ = new wxColourPickerCtrl(this, wxID_ANY, *wxRED, wxDefaultPosition, wxSize(100, -1),
                                         wxCLRP_SHOW_LABEL, wxDefaultValidator, "colourpicker");
    fg->Add(foreground_, 0, wxALL, 2);
    auto* bg = new wxBoxSizer(wxVERTICAL);
    bg->Add(new wxStaticText(this, wxID_ANY, U8("BackGround背景")), 0, wxALL, 2);
    background_ = new wxColourPickerCtrl(this, wxID_ANY, *wxRED, wxDefaultPosition, wxSize(100, -1),
                                         wxCLRP_SHOW_LABEL, wxDefaultValidator, "colourpicker");
    bg->Add(background_, 0, wxALL, 2);
    pickers->Add(fg, 0, wxALL, 5);
    pickers->Add(bg, 0, wxALL, 5);
    right->Add(pickers, 0, wxALL, 0);
    row->Add(right, 0, wxALL, 5);
    SetSizer(row);

    // Selecting a row from code sends no list event, so the first category is brought to the
    // screen explicitly below.
    list_->SetSelection(0);
    // The background can be seen but not picked by the user; ShowCategory still updates the
    // disabled picker.
    background_->Disable();
    if (kit_ != nullptr) {
        // Loading comes before showing, since ShowCategory reads its colours and the category name
        // from the form, not from the kit.
        form_.Load(kit_);
        ShowCategory(true);
    }
}

// Copies the form's selected category into both pickers and the sample. Without withLabel the
// sample keeps its present text, which is what a reset uses, as it changes colours and not the
// chosen row.
void COptionPanelColors::ShowCategory(bool withLabel) {
    const wxColour f = ToWxColour(form_.Foreground());
    const wxColour b = ToWxColour(form_.Background());
    foreground_->SetColour(f);
    sample_->SetForegroundColour(f);
    background_->SetColour(b);
    sample_->SetBackgroundColour(b);
    if (withLabel) sample_->SetLabel(OptionColoursForm::CategoryName(form_.GetSelection()));
    sample_->Refresh();
}

// Both pickers report here because the event table binds any id, so the sender tells which of the
// two colours changed.
void COptionPanelColors::OnColourChanged(wxColourPickerEvent& event) {
    if (list_->GetSelection() == wxNOT_FOUND) return;
    // The form stores a colour under its own selected category, so that is first brought in line
    // with the highlighted row.
    form_.SelectCategory(list_->GetSelection());
    if (event.GetEventObject() == foreground_) {
        form_.SetForeground(FromWxColour(foreground_->GetColour()));
        sample_->SetForegroundColour(foreground_->GetColour());
    } else if (event.GetEventObject() == background_) {
        form_.SetBackground(FromWxColour(background_->GetColour()));
        sample_->SetBackgroundColour(background_->GetColour());
    }
    // Setting a colour on a static text does not reliably repaint it, hence the explicit refresh.
    sample_->Refresh();
    event.Skip();
}

void COptionPanelColors::OnCategorySelected(wxCommandEvent& event) {
    // With no row selected the form keeps its category and the controls stay as they are.
    if (event.GetEventObject() == list_ && list_->GetSelection() != wxNOT_FOUND) {
        form_.SelectCategory(list_->GetSelection());
        ShowCategory(true);
    }
    event.Skip();
}

// Hands the form's colours to the kit; the views change only when RunOptionsDialog goes on to call
// ApplySettings.
void COptionPanelColors::Apply() { form_.Apply(kit_); }

void COptionPanelColors::ResetAll() {
    form_.ResetAll();
    ShowCategory(false);
}

// ---- ladder page ---------------------------------------------------------------------------

wxBEGIN_EVENT_TABLE(COptionPanelLadder, wxPanel)
    EVT_COMBOBOX(wxID_ANY, COptionPanelLadder::OnSymbolChoice)
    EVT_SPINCTRL(wxID_ANY, COptionPanelLadder::OnWidthSpin)
    EVT_LISTBOX(wxID_ANY, COptionPanelLadder::OnKindSelected)
wxEND_EVENT_TABLE()

COptionPanelLadder::COptionPanelLadder(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                       long style)
    : wxPanel(parent, id, pos, size, style, "panel"), kit_(GetDrawKit()) {
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* previewBox = new wxStaticBoxSizer(wxVERTICAL, this, U8("Preview预览"));
    // The preview is a child of the static box rather than of the page, as wxWidgets expects for
    // windows laid out inside a wxStaticBoxSizer. The kind list, the spin and the combo follow the
    // same rule.
    preview_ = new COptionLadderPreview(previewBox->GetStaticBox(), wxID_ANY, wxDefaultPosition, wxSize(460, 140), 0);
    preview_->SetBackgroundColour(*wxWHITE);
    previewBox->Add(preview_, 0, wxALIGN_CENTRE | wxALL, 2);
    column->Add(previewBox, 0, wxALIGN_CENTRE | wxALL, 2);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* kindBox = new wxStaticBoxSizer(wxVERTICAL, this, U8("LogicBlock逻辑组件"));
    wxArrayString kinds;
    // As on the colours page, the row number doubles as the kind number passed to SelectKind.
    for (int i = 0; i < OptionLadderForm::kKindCount; ++i) kinds.Add(OptionLadderForm::KindName(i));
    // The minimum height set below follows the font: a character height of 16 gives 4 * (16 + 9) +
    // 6 = 106, while a height of 5 gives 62 and is raised to 65.
    kinds_ = new wxListBox(kindBox->GetStaticBox(), wxID_ANY, wxDefaultPosition, wxDefaultSize, kinds, wxLB_SINGLE,
                           wxDefaultValidator, "listBox");
    // Room for the four kinds without scrolling in this font.
    kinds_->SetMinSize(
        wxSize(std::max(150, kinds_->GetBestSize().x), std::max(65, 4 * (kinds_->GetCharHeight() + 9) + 6)));
    kinds_->SetSelection(0);
    kindBox->Add(kinds_, 0, wxALL, 2);
    row->Add(kindBox, 0, wxALL, 2);

    auto* gridBox = new wxStaticBoxSizer(wxVERTICAL, this, U8("Grid视图"));
    wxWindow* box = gridBox->GetStaticBox();
    auto* widthLine = new wxBoxSizer(wxHORIZONTAL);
    auto* widthLabel = new wxStaticText(box, wxID_ANY, U8("Width宽度"), wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT);
    widthLine->Add(widthLabel, 0, wxALIGN_CENTRE_VERTICAL | wxALL, 3);
    // The range 60 to 100 and the value 60 are placeholders until ShowKindWidth sets those of the
    // form's kind.
    width_ = new wxSpinCtrl(box, wxID_ANY, "60", wxDefaultPosition, wxDefaultSize, 0, 60, 100, 60, "wxSpinCtrl");
    width_->SetMinSize(wxSize(std::max(120, width_->GetBestSize().x), -1));
    widthLine->Add(width_, 0, wxALL, 3);
    gridBox->Add(widthLine, 0, wxALL, 0);
    auto* symbolLine = new wxBoxSizer(wxHORIZONTAL);
    auto* symbolLabel =
        new wxStaticText(box, wxID_ANY, U8("Symbol Adress符号和地址"), wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT);
    symbolLine->Add(symbolLabel, 0, wxALIGN_CENTRE_VERTICAL | wxALL, 3);
    // Both labels as wide as the wider one (at least 140), right-aligned.
    const int labelWidth = std::max({140, widthLabel->GetBestSize().x, symbolLabel->GetBestSize().x});
    // Best widths of 90 and 165 make both labels 165 wide; 90 and 120 make both 140.
    widthLabel->SetMinSize(wxSize(labelWidth, -1));
    symbolLabel->SetMinSize(wxSize(labelWidth, -1));
    // The order matters: row 1 stands for symbols shown and row 0 for not shown, as the selection
    // from ShowSymbol() below relies on.
    wxArrayString choices;
    choices.Add(OptionLadderForm::SymbolChoiceName(0));
    choices.Add(OptionLadderForm::SymbolChoiceName(1));
    symbol_ = new wxComboBox(box, wxID_ANY, choices[1], wxDefaultPosition, wxDefaultSize, choices,
                             wxCB_READONLY | wxCB_DROPDOWN, wxDefaultValidator, "comboBox");
    symbol_->SetMinSize(wxSize(std::max(120, symbol_->GetBestSize().x), -1));
    symbol_->SetSelection(1);
    symbolLine->Add(symbol_, 0, wxALL, 3);
    gridBox->Add(symbolLine, 0, wxALL, 0);
    row->Add(gridBox, 0, wxALL, 2);
    column->Add(row, 0, wxALIGN_CENTRE | wxALL, 2);
    SetSizer(column);

    // The form has to be loaded before the combo, the spin and the preview are set from it.
    // UpdatePreview comes last because it also reads the kind list.
    if (kit_ != nullptr) form_.Load(kit_);
    kinds_->SetSelection(0);
    symbol_->SetSelection(form_.ShowSymbol() ? 1 : 0);
    ShowKindWidth();
    UpdatePreview();
}

void COptionPanelLadder::UpdatePreview() {
    const int kind = kinds_->GetSelection();
    // A copy is used because the layout is computed for the form's selected kind; selecting in the
    // copy leaves the working form's own selection alone.
    OptionLadderForm shown = form_;
    shown.SelectKind(kind == wxNOT_FOUND ? 0 : kind);
    OptionPreviewLayout layout = OptionPreviewLayout::Compute(shown);
    // With no row selected the layout is computed for kind 0, yet selectedKind keeps wxNOT_FOUND.
    layout.selectedKind = kind;
    preview_->SetLayout(layout);
    preview_->Relayout();
}

void COptionPanelLadder::ShowKindWidth() {
    // Changing the range can move the old value and report it. With the flag up, OnWidthSpin
    // ignores such reports, which would otherwise be stored as the new kind's width.
    ownChange_ = true;
    // The range goes first: if the old one were 60 to 100, a new value of 40 could be clipped to
    // 60.
    width_->SetRange(form_.SpinMin(), form_.SpinMax());
    width_->SetValue(form_.SpinValue());
    ownChange_ = false;
}

void COptionPanelLadder::OnKindSelected(wxCommandEvent& event) {
    // Skipped up front so that the event travels on through the early return as well.
    event.Skip();
    if (ownChange_ || event.GetEventObject() != kinds_ || kinds_->GetSelection() == wxNOT_FOUND) return;
    // A click selects the row before the list takes the focus, so the spin may still hold digits
    // typed for the kind it shows: they belong to that kind, not to the one now chosen.
    form_.SetWidth(width_->GetValue());
    // Must follow SetWidth, which stores into the kind selected in the form. With 75 typed for
    // kind 0 and a click on kind 2, 75 goes to kind 0, and only then does the spin change to the
    // width of kind 2.
    form_.SelectKind(kinds_->GetSelection());
    ShowKindWidth();
    UpdatePreview();
}

void COptionPanelLadder::OnWidthSpin(wxSpinEvent&) {
    // Values the page itself puts into the spin on a kind change are not the user's.
    if (ownChange_) return;
    // The value goes to the kind the form has selected, which is the one ShowKindWidth last put
    // into the spin.
    form_.SetWidth(width_->GetValue());
    UpdatePreview();
}

void COptionPanelLadder::OnSymbolChoice(wxCommandEvent&) {
    // Every choice counts: one made in the list a click opened leaves the focus in a part of the
    // combo that wx does not see.
    if (ownChange_) return;
    // The row number is the choice itself, 0 or 1, so no translation is needed.
    form_.SetSymbolChoice(symbol_->GetSelection());
    UpdatePreview();
}

void COptionPanelLadder::Apply() { form_.Apply(kit_); }

void COptionPanelLadder::ResetAll() {
    form_.ResetAll();
    // The spin and the combo show what OK stores: a click on another kind takes the spin's value
    // for the kind it leaves, which must be the reset width, not the digits shown before.
    ShowKindWidth();
    // ShowKindWidth has lowered the flag on its way out, so it is raised again for the combo.
    ownChange_ = true;
    symbol_->SetSelection(form_.SymbolChoice());
    ownChange_ = false;
    UpdatePreview();
}

// ---- dialog --------------------------------------------------------------------------------

wxBEGIN_EVENT_TABLE(COptionDlg, wxDialog)
    EVT_BUTTON(wxID_OK, COptionDlg::OnOK)
    EVT_BUTTON(kResetAllId, COptionDlg::OnResetAll)
wxEND_EVENT_TABLE()

COptionDlg::COptionDlg(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                       const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style, "dialog") {
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* book = new wxNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxNB_MULTILINE, "notebook");
    // Both pages are created as children of the notebook, which AddPage requires. Their
    // constructors already load the forms, so the dialog opens with the kit's current settings.
    colours_ = new COptionPanelColors(book, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxNO_BORDER | wxCLIP_CHILDREN);
    ladder_ = new COptionPanelLadder(book, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxNO_BORDER | wxCLIP_CHILDREN);
    book->AddPage(colours_, U8("Colors颜色"));
    book->AddPage(ladder_, U8("Ladder梯形图"));
    // At least the classic 500 x 310, larger where the pages need it in this font.
    const wxSize need = book->GetBestSize();
    // A best size of 460 x 350 gives 500 x 350: each dimension is raised on its own.
    book->SetMinSize(wxSize(std::max(500, need.x), std::max(310, need.y)));
    column->Add(book, 0, wxALIGN_CENTRE | wxALL, 5);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, kResetAllId, U8("Reset All默认"), wxDefaultPosition, wxDefaultSize, 0,
                              wxDefaultValidator, "button"),
                 0, wxALIGN_CENTRE | wxALL, 5);
    // An empty stretch of 200 x 20 keeps Reset All apart from OK and Cancel.
    buttons->Add(200, 20, 0, wxALIGN_CENTRE | wxALL, 5);
    buttons->Add(MakeLabelButton(this, wxID_OK, U8("OK确定")),
                 0, wxALIGN_CENTRE | wxALL, 5);
    buttons->Add(MakeLabelButton(this, wxID_CANCEL, U8("Cancel取消")),
                 0, wxALIGN_CENTRE | wxALL, 5);
    column->Add(buttons, 0, wxALIGN_CENTRE | wxALL, 5);
    SetSizer(column);
    // Size hints and fit need the finished sizer, and centring needs the final size, so these
    // calls stay last and in this order.
    column->SetSizeHints(this);
    column->Fit(this);
    CentreOverParent(*this);
}

// Both forms reach the kit before the dialog closes. Skip then lets wxDialog's own OK handling end
// the modal loop with wxID_OK; without it the dialog would stay open.
void COptionDlg::OnOK(wxCommandEvent& event) {
    colours_->Apply();
    ladder_->Apply();
    event.Skip();
}

// Resets both pages, including the one not in front, and leaves the dialog open so the result can
// be looked at and still be cancelled.
void COptionDlg::OnResetAll(wxCommandEvent& event) {
    colours_->ResetAll();
    ladder_->ResetAll();
    event.Skip();
}

bool RunOptionsDialog(wxWindow* parent) {
    CElemDrawUtil* kit = GetDrawKit();
    if (kit == nullptr) return false;
    // The busy cursor covers only the building of the dialog. It sits in an optional so that it
    // can be ended before ShowModal; otherwise it would last as long as the dialog.
    std::optional<wxBusyCursor> busy(std::in_place);
    COptionDlg dialog(parent, wxID_ANY, "Options...");
    busy.reset();
    if (dialog.ShowModal() != wxID_OK) return false;
    // OnOK has stored the forms in the kit by now, so this must run after ShowModal and before the
    // views are told to measure.
    kit->ApplySettings();
    if (dialog.IsLadderShowChanged()) kit->LoadShowOptions();
    // New widths and switches: every ladder tab measures its block again.
    if (CLadderDoc* doc = ProjectHost().GetDocument())
        if (CladderManager* manager = doc->GetLadderManager()) manager->NotifyViews(8);
    if (CLadderWorkTabFram* window = GetLadderWorkWindow(false)) window->Refresh(true);
    return true;
}
