// The formula test dialog: six variables with a value and a data type each, a function, and the
// output of "Run". Its logic is CParserTestForm; the dialog mirrors it into its controls.
#pragma once

#include "dlogtool/parser_test.h"

#include <wx/dialog.h>

class wxChoice;
class wxTextCtrl;

class parsertestdlg : public wxDialog {
public:
    enum {
        ID_DIALOG = 10188,
        ID_VALUE_X = 10189,  // 10189 to 10194: the values of x … w
        ID_TYPE_X = 10195,
        ID_CLEAR = 10196,
        ID_TYPE_Y = 10197,
        ID_TYPE_Z = 10198,
        ID_RUN = 10199,
        ID_FUNCTION = 10200,
        ID_TYPE_U = 10201,
        ID_TYPE_V = 10202,
        ID_TYPE_W = 10203,
        ID_OUTPUT = 10204,
        ID_QUIT = 5006,
    };
    static const int kTypeIds[CParserTestForm::kVariableCount];

    parsertestdlg();
    parsertestdlg(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos = wxDefaultPosition,
                  const wxSize& size = wxSize(400, 300),
                  long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);
    bool Create(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxSize(400, 300),
                long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);

private:
    void BuildControls();
    void OnRun(wxCommandEvent& event);
    void OnClear(wxCommandEvent& event);
    void OnQuit(wxCommandEvent& event);

    CParserTestForm form_;
    wxTextCtrl* values_[CParserTestForm::kVariableCount] = {};
    wxChoice* types_[CParserTestForm::kVariableCount] = {};
    wxTextCtrl* function_ = nullptr;
    wxTextCtrl* output_ = nullptr;

    wxDECLARE_DYNAMIC_CLASS(parsertestdlg);
    wxDECLARE_EVENT_TABLE();
};
