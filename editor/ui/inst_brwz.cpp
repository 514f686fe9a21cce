// The instruction navigator dialog.
#include "editor/ui/inst_brwz.h"

#include "base/text.h"
#include "editor/instruction_catalog.h"
#include "model/cpu_types.h"
#include "model/instruction_table.h"
#include "platform/gui/dialog_buttons.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

namespace {
// Shows the instruction catalog as three pages that work alike, with the page number as the index
// into pages_, the notebook and the catalog calls. Choosing a category runs Fill, which rebuilds
// the instruction list and selects its first entry; ShowSelected then passes the selected kind to
// ShowInstruction for the name and description. The kind travels as the list entry's client data,
// so the shown name is never parsed back. OnOK reads it from the page in front, and the caller
// gets it from GetChosenKind.
constexpr int kListWidth = 120;
}  // namespace

wxBEGIN_EVENT_TABLE(CInstBrwz, wxDialog)
    EVT_LISTBOX(CInstBrwz::ID_CONTACT_CATEGORY, CInstBrwz::OnCategory)
    EVT_LISTBOX(CInstBrwz::ID_COIL_CATEGORY, CInstBrwz::OnCategory)
    EVT_LISTBOX(CInstBrwz::ID_FUNCTION_CATEGORY, CInstBrwz::OnCategory)
    EVT_LISTBOX(CInstBrwz::ID_CONTACT_LIST, CInstBrwz::OnInstruction)
    EVT_LISTBOX(CInstBrwz::ID_COIL_LIST, CInstBrwz::OnInstruction)
    EVT_LISTBOX(CInstBrwz::ID_FUNCTION_LIST, CInstBrwz::OnInstruction)
    EVT_BUTTON(wxID_OK, CInstBrwz::OnOK)
wxEND_EVENT_TABLE()

CInstBrwz::CInstBrwz(wxWindow* parent, int cpuType, wxWindowID id, const wxPoint& pos, const wxSize& size,
                     long style)
    : wxDialog(parent, id, U8("指令导航"), pos, size, style, "dialog"), cpuType_(cpuType) {
    // The level must be known before the first Fill, which filters by it, and the controls must
    // exist before Fill writes to them.
    cpuLevel_ = GetCpuInstructionLevel(cpuType_);
    BuildLayout();
    for (int page = 0; page < InstBrowse::kPageCount; ++page) {
        // Selecting a list entry from code sends no event, so OnCategory does not run here and
        // each page is filled directly with category 0.
        Fill(page, 0);
        pages_[page].categories->SetSelection(0);
    }
}

wxWindow* CInstBrwz::BuildPage(int page, const wxString& title, const wxString& chosenTitle,
                               const wxString& categoryTitle,
                               const wxString& listTitle, const wxString& initialName) {
    // One row for each page: name, category list, instruction list, description. The -1 is never
    // used, as the contact page makes no name field.
    static const int kIds[3][4] = {{-1, ID_CONTACT_CATEGORY, ID_CONTACT_LIST, ID_CONTACT_TEXT},
                                   {ID_COIL_NAME, ID_COIL_CATEGORY, ID_COIL_LIST, ID_COIL_TEXT},
                                   {ID_FUNCTION_NAME, ID_FUNCTION_CATEGORY, ID_FUNCTION_LIST, ID_FUNCTION_TEXT}};
    auto* panel = new wxPanel(notebook_, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER,
                              "panel");
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    Page& p = pages_[page];

    auto* chosen = new wxStaticBoxSizer(wxVERTICAL, panel, chosenTitle);
    if (page == 0) {
        // A spacer holds the group's place in the row. The page's name pointer stays null, which
        // is why ShowInstruction and ShowSelected test it.
        chosen->Add(80, 100);
    } else {
        // As wide as the instruction list, which shows the same names whole.
        p.name = new wxTextCtrl(chosen->GetStaticBox(), kIds[page][0], initialName, wxDefaultPosition,
                                wxSize(kListWidth, -1), 0, wxDefaultValidator, "text");
        chosen->Add(p.name, 0, wxALL, 5);
    }
    row->Add(chosen, 0, wxALL | wxEXPAND, 5);

    auto* cat = new wxStaticBoxSizer(wxVERTICAL, panel, categoryTitle);
    // An entry's position in this list is the category number that OnCategory hands to Fill, so
    // the entries must stay in the catalog's order.
    const std::vector<wxString> names = InstBrowse::Categories(page);
    p.categories = new wxListBox(cat->GetStaticBox(), kIds[page][1], wxDefaultPosition, wxSize(110, 100),
                                 static_cast<int>(names.size()), names.data(), wxLB_SINGLE, wxDefaultValidator,
                                 "listBox");
    cat->Add(p.categories, 1, wxALL | wxEXPAND, 5);
    row->Add(cat, 0, wxALL | wxEXPAND, 5);

    auto* list = new wxStaticBoxSizer(wxVERTICAL, panel, listTitle);
    p.list = new wxListBox(list->GetStaticBox(), kIds[page][2], wxDefaultPosition, wxSize(kListWidth, 100), 0, nullptr,
                           wxLB_SINGLE, wxDefaultValidator, "listBox");
    list->Add(p.list, 1, wxALL | wxEXPAND, 5);
    row->Add(list, 1, wxALL | wxEXPAND, 5);
    column->Add(row, 0, wxEXPAND);

    auto* desc = new wxStaticBoxSizer(wxVERTICAL, panel, U8("指令描述"));
    p.text = new wxTextCtrl(desc->GetStaticBox(), kIds[page][3], wxString(), wxDefaultPosition, wxSize(80, 80),
                            wxTE_MULTILINE, wxDefaultValidator, "text");
    desc->Add(p.text, 1, wxALL | wxEXPAND, 5);
    column->Add(desc, 1, wxALL | wxEXPAND, 5);
    panel->SetSizer(column);
    notebook_->AddPage(panel, title);
    return panel;
}

void CInstBrwz::BuildLayout() {
    SetAutoLayout(true);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    notebook_ = new wxNotebook(this, ID_NOTEBOOK, wxDefaultPosition, wxSize(400, 300), 0, "notebook");
    // AddPage appends, so these calls must run in the order 0, 1, 2 to keep the notebook's index
    // equal to the one in pages_. The initial names last only until the constructor fills the
    // pages.
    BuildPage(0, U8("触点"), wxString(), U8("触点指令分类"), U8("触点指令列表"), wxString());
    BuildPage(1, U8("输出线圈"), U8("选定线圈"), U8("线圈指令分类"), U8("线圈指令列表"), "OUT");
    BuildPage(2, U8("功能指令"), U8("选定功能"), U8("功能指令分类"), U8("功能指令列表"), "LD");
    top->Add(notebook_, 1, wxALL | wxEXPAND, 5);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    buttons->Add(MakeLabelButton(this, wxID_OK, U8("确定")), 0, wxALL, 5);
    buttons->Add(MakeLabelButton(this, wxID_CANCEL, U8("取消")), 0, wxALL, 5);
    top->Add(buttons, 0, wxALL, 5);
    SetSizer(top);
    top->SetSizeHints(this);
    Fit();
}

void CInstBrwz::SelectPage(int page) {
    if (notebook_ != nullptr && page >= 0 && page < static_cast<int>(notebook_->GetPageCount()))
        notebook_->SetSelection(page);
}

void CInstBrwz::ShowInstruction(int kind) {
    // The kind's range alone decides the page. Neither the page in front nor the list selection
    // moves, so after a direct call OnOK still takes the kind selected in the list.
    int page = -1;
    if (kind >= ElementKind::FIRST_CONTACT && kind <= ElementKind::LAST_CONTACT)
        page = 0;
    else if (kind >= ElementKind::FIRST_COIL && kind <= ElementKind::LAST_COIL)
        page = 1;
    else if (kind >= ElementKind::FIRST_BOX && kind <= ElementKind::LAST_BOX)
        page = 2;
    if (page < 0) return;
    Page& p = pages_[page];
    if (p.name != nullptr) p.name->SetValue(GetElementKindName(kind));
    p.text->SetValue(GetElementKindDescription(kind));
}

void CInstBrwz::FillContactList(int category) { Fill(0, category); }
void CInstBrwz::FillCoilList(int category) { Fill(1, category); }
void CInstBrwz::FillFunctionList(int category) { Fill(2, category); }

void CInstBrwz::Fill(int page, int category) {
    Page& p = pages_[page];
    p.list->Clear();
    // The number itself is stored in the pointer, widened through intptr_t to fit; it points to
    // nothing and must not be dereferenced or freed. ShowSelected and OnOK convert it back the
    // same way.
    for (int kind : InstBrowse::Kinds(page, category, cpuLevel_))
        p.list->Append(GetElementKindName(kind), reinterpret_cast<void*>(static_cast<intptr_t>(kind)));
    // An empty list has nothing to select, and the call below then clears the page's texts instead
    // of leaving those of the previous category.
    if (p.list->GetCount() > 0) p.list->SetSelection(0);
    ShowSelected(page);
}

void CInstBrwz::ShowSelected(int page) {
    Page& p = pages_[page];
    const int sel = p.list->GetSelection();
    if (sel >= 0) {
        ShowInstruction(static_cast<int>(reinterpret_cast<intptr_t>(p.list->GetClientData(sel))));
        return;
    }
    if (p.name != nullptr) p.name->Clear();
    p.text->Clear();
}

void CInstBrwz::OnCategory(wxCommandEvent& event) {
    const int page = event.GetId() == ID_CONTACT_CATEGORY ? 0 : event.GetId() == ID_COIL_CATEGORY ? 1 : 2;
    Fill(page, pages_[page].categories->GetSelection());
}

void CInstBrwz::OnInstruction(wxCommandEvent& event) {
    ShowSelected(event.GetId() == ID_CONTACT_LIST ? 0 : event.GetId() == ID_COIL_LIST ? 1 : 2);
}

void CInstBrwz::OnOK(wxCommandEvent& event) {
    // Reset first, so that OK on a page with no selected instruction reports 0 and not the kind
    // from an earlier OK.
    chosenKind_ = 0;
    const int page = notebook_->GetSelection();
    if (page >= 0 && page < 3) {
        wxListBox* list = pages_[page].list;
        const int sel = list->GetSelection();
        if (sel >= 0) chosenKind_ = static_cast<int>(reinterpret_cast<intptr_t>(list->GetClientData(sel)));
    }
    // Skipping passes the event on to wxDialog's own OK handling, which closes the dialog; without
    // it the button would only record the kind. Cancel has no entry in the event table and goes
    // there directly.
    event.Skip();
}
