// The output bar: a bottom notebook of three list pages, compile ("oout"), debug ("odug") and
// messages ("omsg"), each keeping its newest 51 lines. Lines may be posted from any thread; they
// are appended on the GUI thread in the order they were posted.
#pragma once

#include "ide/output_lines.h"

#include <wx/aui/auibook.h>

class wxListBox;

class COutPut : public wxAuiNotebook {
public:
    enum Page { kPageCompile = 0, kPageDebug = 1, kPageMessage = 2, kPageCount = 3 };

    // The style and name are accepted and ignored: the bar has its own.
    COutPut(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
            const wxSize& size = wxDefaultSize, long style = 0,
            const wxString& name = "OutPutBar");
    ~COutPut() override;

    // The owner's pointer to the bar, cleared when the bar goes away.
    void SetOwnerSlot(COutPut** slot) { ownerSlot_ = slot; }

    // Page 0, 1 or 2 by its window name; null for any other index.
    wxListBox* GetPageByIndex(int index) const;
    wxListBox* FindPageByName(const wxString& name) const;

    // GUI thread: selects the page, keeps at most 51 lines and shows the new one, or the page's
    // first line that reports a failure once it has one. Nothing for a page that does not exist.
    void AppendLine(int index, const wxString& text, bool failure = false);
    // Any thread: the line is appended on the GUI thread.
    void PostLine(int index, const wxString& text);
    void ClearPage(int index);

private:
    void OnContextMenu(wxContextMenuEvent& event);
    void OnClear(wxCommandEvent& event);
    void OnCopy(wxCommandEvent& event);
    void OnSelectAll(wxCommandEvent& event);
    wxListBox* ShownPage() const;

    COutPut** ownerSlot_ = nullptr;
    OutputPageMarks marks_[kPageCount];
    COutputRelay relay_;

    wxDECLARE_EVENT_TABLE();
};
