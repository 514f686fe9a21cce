// The statement-list conversion dialog.
#include "editor/ui/stl80_dlg.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "base/app_folders.h"
#include "platform/gui/dialog_buttons.h"
#include "platform/gui/first_show.h"

// Gives a CStlTool a window: each working button calls one operation of the tool, and four text
// fields show its state. After a successful open, ShowTool copies all four strings from the tool
// into the fields. In the other direction only the statement list travels, just before it is
// placed. Buttons reach their handlers through the class's id constants.
wxBEGIN_EVENT_TABLE(Stl80Dlg, wxDialog)
    EVT_BUTTON(Stl80Dlg::kOpenId, Stl80Dlg::OnOpen)
    EVT_BUTTON(Stl80Dlg::kConvertId, Stl80Dlg::OnConvert)
    EVT_BUTTON(Stl80Dlg::kCloseId, Stl80Dlg::OnClose)
    EVT_BUTTON(Stl80Dlg::kOpenStlId, Stl80Dlg::OnOpenStl)
    EVT_BUTTON(Stl80Dlg::kClassifyId, Stl80Dlg::OnClassify)
    EVT_UPDATE_UI(Stl80Dlg::kClassifyId, Stl80Dlg::OnUpdateClassify)
wxEND_EVENT_TABLE()

namespace {

// Not resizable: a window manager draws a resizable window's handle along its bottom edge, where
// it reads as a control cut off; the panes show a dump line and a statement line whole and scroll.
constexpr long kDialogStyle = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX | wxTAB_TRAVERSAL;

// Turning wrapping off and using a teletype font keep the columns of a dump aligned; long lines
// scroll sideways instead.
wxTextCtrl* FixedPitchText(wxWindow* parent, int id, int width) {
    auto* text = new wxTextCtrl(parent, id, wxString(), wxDefaultPosition, wxSize(width, 240),
                                wxTE_MULTILINE | wxTE_DONTWRAP | wxHSCROLL);
    text->SetFont(wxFont(9, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    return text;
}

}  // namespace

Stl80Dlg::Stl80Dlg(wxWindow* parent)
    : wxDialog(parent, kDialogId, "Stl80Dlg", wxDefaultPosition, wxSize(400, 300), kDialogStyle),
      tool_(GetSettingsFolder(wxTheApp ? wxTheApp->GetAppName() : wxString())) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    const int flags = wxALIGN_CENTER_VERTICAL | wxALL;

    auto* programRow = new wxBoxSizer(wxHORIZONTAL);
    programRow->Add(new wxStaticText(this, wxID_ANY, "file"), 0, flags, 3);
    programPath_ = new wxTextCtrl(this, kProgramPathId, wxString(), wxDefaultPosition, wxSize(200, -1));
    programRow->Add(programPath_, 1, flags, 3);
    programRow->Add(new wxButton(this, kOpenId, "open"), 0, flags, 3);
    programRow->Add(new wxButton(this, kConvertId, "convert"), 0, flags, 3);
    programRow->Add(new wxButton(this, kCloseId, "close"), 0, flags, 3);
    top->Add(programRow, 0, wxEXPAND);

    auto* stlRow = new wxBoxSizer(wxHORIZONTAL);
    stlPath_ = new wxTextCtrl(this, kStlPathId, wxString(), wxDefaultPosition, wxSize(200, -1));
    stlRow->Add(stlPath_, 1, flags, 3);
    stlRow->Add(new wxButton(this, kOpenStlId, "openstl"), 0, flags, 3);
    stlRow->Add(new wxButton(this, kClassifyId, "stl Conv"), 0, flags, 3);
    top->Add(stlRow, 0, wxEXPAND);

    auto* texts = new wxBoxSizer(wxHORIZONTAL);
    hexDump_ = FixedPitchText(this, kHexDumpId, 380);  // a dump line in full
    statementList_ = FixedPitchText(this, kStatementListId, 300);
    texts->Add(hexDump_, 1, wxEXPAND | wxALL, 3);
    texts->Add(statementList_, 1, wxEXPAND | wxALL, 3);
    top->Add(texts, 1, wxEXPAND);

    // Fitting replaces the 400 x 300 given to the base class, so centring has to wait until after
    // it.
    SetSizerAndFit(top);
    CloseOnEscape(this);
    CentreOverParent(*this);
}

// ChangeValue, unlike SetValue, sends no text-changed event, so filling the fields does not look
// like typing.
void Stl80Dlg::ShowTool() {
    programPath_->ChangeValue(tool_.ProgramPath());
    stlPath_->ChangeValue(tool_.StatementListPath());
    hexDump_->ChangeValue(tool_.HexDump());
    statementList_->ChangeValue(tool_.StatementText());
}

void Stl80Dlg::OnOpen(wxCommandEvent&) {
    // When the tool reports false, the fields keep what they showed.
    if (tool_.OpenProgram()) ShowTool();
}

void Stl80Dlg::OnConvert(wxCommandEvent&) {
    // The pane can be edited, and OnClassify writes its result only there, so the text is handed
    // to the tool first; otherwise Place would work from the older text.
    tool_.SetStatementText(statementList_->GetValue());
    tool_.Place();
}

// The close button ends the dialog like its close box.
void Stl80Dlg::OnClose(wxCommandEvent&) {
    // EndModal is valid only inside a modal loop; a dialog shown modelessly is hidden instead.
    if (IsModal())
        EndModal(wxID_CANCEL);
    else
        Hide();
}

void Stl80Dlg::OnOpenStl(wxCommandEvent&) {
    if (tool_.OpenStatementList()) ShowTool();
}

void Stl80Dlg::OnClassify(wxCommandEvent&) {
    wxString result;
    // Only the pane receives the result; the tool's own text stays until OnConvert passes the pane
    // back.
    if (tool_.Classify(&result)) statementList_->ChangeValue(result);
}

// Asked repeatedly by wxWidgets' update events, so the button follows the tool's path without
// further calls. The path field itself is not consulted.
void Stl80Dlg::OnUpdateClassify(wxUpdateUIEvent& event) { event.Enable(!tool_.StatementListPath().empty()); }

void RunStl80Dlg(wxWindow* parent) {
    // The tool is a member of this local dialog, so its paths and texts last for one call.
    Stl80Dlg dialog(parent);
    dialog.ShowModal();
}
