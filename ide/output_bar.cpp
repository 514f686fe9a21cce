// The output bar's pages, line cap, context menu and cross-thread lines.
#include "ide/output_bar.h"

#include "base/text.h"
#include "gui/core/command_ids.h"

#include <wx/clipbrd.h>
#include <wx/listbox.h>
#include <wx/menu.h>

#include <algorithm>
#include <memory>

namespace {

// Shows text lines on three list pages and lets the user copy, select or clear them. A line
// reaches its list through AppendLine, directly or by way of the relay when another thread wrote
// it, and the cap rule then decides which line goes and which stays in view. A page number indexes
// both the page table and the failure marks, so a list and its mark have to change together. The
// menu commands work on the page in front, whichever one was written last.
struct PageInfo {
    const char* name;
    const char* caption;
};

// In the order of the Page enum, since the page number is the index here. The name is what
// FindPageByName looks for, so it must stay unique; the caption is only shown.
const PageInfo kPages[COutPut::kPageCount] = {
    {"oout", "编译Compile"},
    {"odug", "调试Debug"},
    {"omsg", "信息Message"},
};

constexpr long kBarStyle = wxAUI_NB_BOTTOM | wxAUI_NB_SCROLL_BUTTONS | wxAUI_NB_WINDOWLIST_BUTTON;
// Extended selection lets several lines be marked, which Copy and Select All depend on.
constexpr long kListStyle = wxLB_EXTENDED | wxLB_NEEDED_SB | wxLB_HSCROLL | wxNO_BORDER;
constexpr int kTabHeight = 16;

// Lets the cap rule work on a real list box. It borrows the list and is made anew for each
// appended line.
class ListBoxPage : public IOutputPage {
public:
    explicit ListBoxPage(wxListBox* list) : list_(list) {}
    unsigned GetCount() const override { return list_->GetCount(); }
    void Delete(unsigned n) override { list_->Delete(n); }
    void Append(const wxString& text) override { list_->Append(text); }
    void Show(unsigned n) override {
        // A number past the end is ignored, so the list box is never asked for a line it lacks.
        if (n < list_->GetCount()) list_->EnsureVisible(static_cast<int>(n));
    }

private:
    wxListBox* list_;
};

}  // namespace

wxBEGIN_EVENT_TABLE(COutPut, wxAuiNotebook)
    EVT_CONTEXT_MENU(COutPut::OnContextMenu)
    EVT_MENU(CMD_CLEAR, COutPut::OnClear)
    EVT_MENU(CMD_COPY, COutPut::OnCopy)
    EVT_MENU(CMD_SELECT_ALL, COutPut::OnSelectAll)
wxEND_EVENT_TABLE()

COutPut::COutPut(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long,
                 const wxString& name)
    : wxAuiNotebook(parent, id, pos, size, kBarStyle),
      relay_([this](int page, const wxString& text) { AppendLine(page, text); }) {
    SetName(name);
    // The bar's own notebook events must not reach the frame, whose document notebook would take
    // them for its own.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
    const wxFont font(9, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false,
                      wxEmptyString, wxFONTENCODING_DEFAULT);
    for (const PageInfo& info : kPages) {
        wxListBox* list = new wxListBox(this, wxID_ANY, pos, size, 0, nullptr, kListStyle,
                                        wxDefaultValidator, "listBox");
        list->SetName(info.name);
        list->SetFont(font);
        AddPage(list, U8(info.caption), false);
    }
    // 16 pixels, or what the tab font needs where it is taller.
    SetTabCtrlHeight(std::max(kTabHeight, GetCharHeight() + 8));
}

COutPut::~COutPut() {
    // Cleared only while it still points here: an owner that has since stored another bar keeps
    // that one.
    if (ownerSlot_ && *ownerSlot_ == this)
        *ownerSlot_ = nullptr;
}

wxListBox* COutPut::GetPageByIndex(int index) const {
    if (index < 0 || index >= kPageCount || static_cast<size_t>(index) >= GetPageCount())
        return nullptr;
    // Goes by name, not by tab position, so the result does not depend on where the page stands in
    // the notebook.
    return FindPageByName(kPages[index].name);
}

wxListBox* COutPut::FindPageByName(const wxString& name) const {
    for (size_t i = 0; i < GetPageCount(); ++i) {
        wxWindow* page = GetPage(i);
        if (page && page->GetName() == name) return dynamic_cast<wxListBox*>(page);
    }
    return nullptr;
}

void COutPut::AppendLine(int index, const wxString& text, bool failure) {
    wxListBox* list = GetPageByIndex(index);
    if (!list)
        return;
    const int at = GetPageIndex(list);
    // Brings the written page to the front, without a needless page change when it is there
    // already.
    if (at != wxNOT_FOUND && at != GetSelection())
        SetSelection(at);
    ListBoxPage page(list);
    AppendCappedLine(page, marks_[index], text, failure);
}

// The relay carries no failure flag, so a posted line never becomes the page's failure mark; a
// line that should must go through AppendLine.
void COutPut::PostLine(int index, const wxString& text) { relay_.Post(index, text); }

void COutPut::ClearPage(int index) {
    if (wxListBox* list = GetPageByIndex(index)) {
        list->Clear();
        // A mark left at 7 would point into the emptied list and keep the next real failure from
        // being marked.
        marks_[index] = OutputPageMarks();
    }
}

wxListBox* COutPut::ShownPage() const {
    const int at = GetSelection();
    return at == wxNOT_FOUND ? nullptr : dynamic_cast<wxListBox*>(GetPage(at));
}

void COutPut::OnContextMenu(wxContextMenuEvent& event) {
    wxPoint at = event.GetPosition();
    // A menu opened from the keyboard has no mouse position and goes to the bar's top left corner.
    at = at == wxDefaultPosition ? wxPoint(0, 0) : ScreenToClient(at);
    std::unique_ptr<wxMenu> menu(new wxMenu);
    menu->Append(CMD_COPY, U8("&Copy拷贝"));
    menu->Append(CMD_SELECT_ALL, U8("&SelectAll全选"));
    menu->AppendSeparator();
    menu->Append(CMD_CLEAR, U8("Clear清除"));
    PopupMenu(menu.get(), at);
}

void COutPut::OnClear(wxCommandEvent&) {
    wxListBox* list = ShownPage();
    // The list is turned back into its page number because ClearPage needs that to reset the mark
    // as well.
    for (int index = 0; list && index < kPageCount; ++index)
        if (GetPageByIndex(index) == list) ClearPage(index);
}

void COutPut::OnCopy(wxCommandEvent&) {
    wxListBox* list = ShownPage();
    if (!list)
        return;
    wxArrayInt selected;
    list->GetSelections(selected);
    wxString text;
    for (int n : selected) text << list->GetString(n) << '\n';
    // With nothing selected the clipboard is not even opened, so its old content stays.
    if (text.empty() || !wxTheClipboard->Open())
        return;
    // The clipboard takes ownership of the data object, so it is not deleted here.
    wxTheClipboard->SetData(new wxTextDataObject(text));
    wxTheClipboard->Close();
}

void COutPut::OnSelectAll(wxCommandEvent&) {
    wxListBox* list = ShownPage();
    if (!list)
        return;
    for (unsigned n = 0; n < list->GetCount(); ++n) list->SetSelection(static_cast<int>(n));
}
