// The insert dialog: two radio boxes and a count, at fixed places.
#include "editor/ui/insert_dlg.h"

#include "base/text.h"
#include "platform/gui/dialog_buttons.h"
#include "platform/gui/first_show.h"

#include <wx/button.h>
#include <wx/radiobox.h>
#include <wx/spinctrl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

// Lets the user set three choices and copies them from the controls into the public fields in
// OnOK, so the caller reads the fields once the dialog has ended; OnCancel leaves them as they
// were. Both handlers end in Finish, which closes the dialog whether it was shown modal or
// modeless.
wxBEGIN_EVENT_TABLE(CInsertDlg, wxDialog)
    EVT_BUTTON(wxID_OK, CInsertDlg::OnOK)
    EVT_BUTTON(wxID_CANCEL, CInsertDlg::OnCancel)
wxEND_EVENT_TABLE()

CInsertDlg::CInsertDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Insert", wxDefaultPosition, wxSize(250, 190), wxDEFAULT_DIALOG_STYLE, "dialog") {
    // The arrangement of the fixed layout (two radio boxes side by side, the count below the
    // first, the buttons below the second) in sizers: GTK controls outgrow the fixed frames.
    const wxString objects[] = {U8("块"), U8("行"), U8("列")};
    // The order of the labels is the meaning of objectChoice, since the selected index is stored
    // as it is: the third label gives 2, a column. The places below follow the same rule for
    // whereChoice.
    object_ = new wxRadioBox(this, kObjectId, U8("对象"), wxDefaultPosition, wxSize(90, -1), 3, objects, 1,
                             wxRA_SPECIFY_COLS, wxDefaultValidator, "radioBox");
    const wxString places[] = {U8("光标之前"), U8("光标之后")};
    where_ = new wxRadioBox(this, kWhereId, U8("位置"), wxDefaultPosition, wxSize(110, -1), 2, places, 1,
                            wxRA_SPECIFY_COLS, wxDefaultValidator, "radioBox");
    auto* countBox = new wxStaticBoxSizer(new wxStaticBox(this, wxID_ANY, U8("数量"), wxDefaultPosition,
                                                          wxDefaultSize, 0, "groupBox"),
                                          wxVERTICAL);
    count_ = new wxSpinCtrl(countBox->GetStaticBox(), kCountId, "1", wxDefaultPosition, wxDefaultSize,
                            wxSP_ARROW_KEYS, 1, 1000, 1, "wxSpinCtrl");
    countBox->Add(count_, 0, wxALL | wxEXPAND, 5);
    auto* ok = new wxButton(this, wxID_OK, U8("插入"), wxDefaultPosition, wxSize(80, -1));
    auto* cancel = new wxButton(this, wxID_CANCEL, U8("取消"), wxDefaultPosition, wxSize(80, -1));
    MakeDefaultButton(ok);

    // With two columns the cells fill row by row, so the order of the Add calls puts the count
    // under the first radio box and the buttons under the second.
    auto* grid = new wxFlexGridSizer(2, 10, 10);
    grid->Add(object_, 0, wxEXPAND);
    grid->Add(where_, 0, wxEXPAND);
    grid->Add(countBox, 0, wxEXPAND);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    buttons->Add(ok, 0, wxALIGN_RIGHT | wxBOTTOM, 5);
    buttons->Add(cancel, 0, wxALIGN_RIGHT);
    grid->Add(buttons, 0, wxALIGN_BOTTOM | wxALIGN_RIGHT);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, 1, wxALL | wxEXPAND, 10);
    SetSizerAndFit(top);
    // The fields' initial values are already set when the constructor body runs, so they decide
    // the first selection.
    object_->SetSelection(objectChoice);
    where_->SetSelection(whereChoice);
    CentreOverParent(*this);
    object_->SetFocus();
}

void CInsertDlg::OnOK(wxCommandEvent&) {
    const int o = object_->GetSelection();
    // A radio box without a selection returns -1; the field then keeps its earlier value.
    if (o >= 0 && o <= 2) objectChoice = o;
    const int w = where_->GetSelection();
    if (w == 0 || w == 1) whereChoice = w;
    insertCount = count_->GetValue();
    Finish(wxID_OK);
}

void CInsertDlg::OnCancel(wxCommandEvent&) { Finish(wxID_CANCEL); }

void CInsertDlg::Finish(int code) {
    if (IsModal()) {
        EndModal(code);
        return;
    }
    // EndModal may be called only while the dialog runs modally. A modeless dialog is hidden, not
    // destroyed, so its fields and return code can still be read.
    SetReturnCode(code);
    Hide();
}
