// The instruction navigator "指令导航": three pages (contacts, output coils, function boxes), each
// with a category list narrowing an instruction list and the chosen instruction's name and
// description. The lists come from the instruction catalog, filtered by the controller's level.
#pragma once

#include <wx/dialog.h>

class wxListBox;
class wxNotebook;
class wxTextCtrl;

class CInstBrwz : public wxDialog {
public:
    // Lists the instructions of the CPU type's instruction level.
    CInstBrwz(wxWindow* parent, int cpuType, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
              const wxSize& size = wxDefaultSize, long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);

    // 0 contacts, 1 coils, 2 functions; other values change nothing.
    void SelectPage(int page);
    // Shows the kind's name and description on its page; other kinds change nothing.
    void ShowInstruction(int kind);
    // The kind chosen with OK (0: none).
    int GetChosenKind() const { return chosenKind_; }

    void FillContactList(int category);
    void FillCoilList(int category);
    void FillFunctionList(int category);

    enum {
        ID_NOTEBOOK = 10035,
        ID_CONTACT_CATEGORY = 10036,
        ID_CONTACT_LIST = 10037,
        ID_CONTACT_TEXT = 10038,
        ID_COIL_NAME = 10031,
        ID_COIL_CATEGORY = 10032,
        ID_COIL_LIST = 10033,
        ID_COIL_TEXT = 10034,
        ID_FUNCTION_NAME = 10027,
        ID_FUNCTION_CATEGORY = 10028,
        ID_FUNCTION_LIST = 10029,
        ID_FUNCTION_TEXT = 10030,
    };

private:
    struct Page {
        wxListBox* categories = nullptr;
        wxListBox* list = nullptr;
        wxTextCtrl* name = nullptr;  // none on the contact page
        wxTextCtrl* text = nullptr;
    };

    void BuildLayout();
    wxWindow* BuildPage(int page, const wxString& title, const wxString& chosenTitle, const wxString& categoryTitle,
                        const wxString& listTitle, const wxString& initialName);
    void Fill(int page, int category);
    void ShowSelected(int page);
    void OnCategory(wxCommandEvent& event);
    void OnInstruction(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);

    int cpuType_ = 0;
    int cpuLevel_ = 0;
    int chosenKind_ = 0;
    wxNotebook* notebook_ = nullptr;
    Page pages_[3];

    wxDECLARE_EVENT_TABLE();
};
