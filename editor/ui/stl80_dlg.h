// The statement-list conversion dialog: a thin window over CStlTool with the program and
// statement-list paths, their buttons, the hex dump and the statement list.
#pragma once

#include <wx/dialog.h>

#include "editor/stl_tool.h"

class wxTextCtrl;

class Stl80Dlg : public wxDialog {
public:
    static constexpr int kDialogId = 10000;
    static constexpr int kConvertId = 10001;
    static constexpr int kCloseId = 10002;
    static constexpr int kOpenId = 10003;
    static constexpr int kProgramPathId = 10004;
    static constexpr int kHexDumpId = 10005;
    static constexpr int kStatementListId = 10006;
    static constexpr int kOpenStlId = 10007;
    static constexpr int kClassifyId = 10008;
    static constexpr int kStlPathId = 10009;

    explicit Stl80Dlg(wxWindow* parent);

    CStlTool& Tool() { return tool_; }

private:
    void OnOpen(wxCommandEvent& event);
    void OnConvert(wxCommandEvent& event);
    void OnClose(wxCommandEvent& event);
    void OnOpenStl(wxCommandEvent& event);
    void OnClassify(wxCommandEvent& event);
    void OnUpdateClassify(wxUpdateUIEvent& event);
    void ShowTool();

    CStlTool tool_;
    wxTextCtrl* programPath_;
    wxTextCtrl* stlPath_;
    wxTextCtrl* hexDump_;
    wxTextCtrl* statementList_;

    wxDECLARE_EVENT_TABLE();
};

// The tool as the main window's command opens it: modal, over the parent.
void RunStl80Dlg(wxWindow* parent);
