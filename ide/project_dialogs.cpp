// Windows of the project dialogs; every rule is in their forms.
#include "ide/project_dialogs.h"

#include "base/text.h"
#include "gui/core/command_ids.h"
#include "gui/ui/dialog_layouts.h"
#include "gui/ui/layout_bitmaps.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/title_width.h"
#include "ide/commands/controller_commands.h"
#include "ide/ladder_app.h"
#include "ide/main_frame.h"
#include "link/ui/password_text_ctrl.h"
#include "model/cpu_types.h"
#include "platform/gui/dialog_buttons.h"
#include "platform/gui/first_show.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// Runs five modal dialogs: new project, controller type, setting a password, project properties
// and entering a password. Except for the last, which only returns its text, each keeps its values
// in form_: a handler passes the user's input to the form, then copies what the form answers back
// to the controls. The controls therefore have to exist before the first copy, and the form has to
// be told before it is asked. An OK handler calls Skip to let wxDialog close the window; without
// Skip the dialog stays open. The two dialogs with series and type lists share FillChoice, which
// leaves an empty list without a selection.
void FillChoice(wxChoice* choice, const std::vector<IndexedChoice>& items, int selection) {
    choice->Clear();
    // The item's index is stored in the client data pointer itself, so there is nothing to free.
    // The handlers below pass on the row number from GetSelection, not this index.
    for (const IndexedChoice& item : items)
        choice->Append(item.text, reinterpret_cast<void*>(static_cast<intptr_t>(item.index)));
    // Selecting from code sends no wxEVT_CHOICE, so filling a list does not call the handlers that
    // fill it.
    if (!items.empty())
        choice->SetSelection(selection);
}

}  // namespace

// ---- new project -----------------------------------------------------------------------------

CNewProgramDlg::CNewProgramDlg(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                               const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style, "dialog") {
    // Creates the controls, so it comes before the lookups. The two lists and the summary are used
    // without a null test: the layout must contain them under these ids and with these types.
    NewProgramLayout(this, true, true);
    series_ = dynamic_cast<wxChoice*>(FindWindow(ID_NEW_SERIES));
    types_ = dynamic_cast<wxChoice*>(FindWindow(ID_NEW_CPU_TYPE));
    summary_ = dynamic_cast<wxTextCtrl*>(FindWindow(ID_NEW_PARAM_TEXT));
    // The form already holds a selection when the dialog opens, and both lists start from it.
    FillChoice(series_, form_.Series(), form_.SeriesSelection());
    series_->Enable(form_.IsSeriesEnabled());
    FillTypes();
    if (wxWindow* sfc = FindWindow(ID_NEW_SFC))
        sfc->Disable();
    // The extra fields start out as the check box stands, so the first view agrees with it.
    if (wxCheckBox* advanced = dynamic_cast<wxCheckBox*>(FindWindow(ID_NEW_ADVANCED)))
        ShowAdvanced(advanced->GetValue());
    // Measured after the fields are shown or hidden, because a sizer leaves hidden controls out of
    // its minimum size.
    GetSizer()->SetSizeHints(this);
    Fit();
    Bind(wxEVT_CHOICE, &CNewProgramDlg::OnSeriesChanged, this, ID_NEW_SERIES);
    Bind(wxEVT_CHOICE, &CNewProgramDlg::OnTypeChanged, this, ID_NEW_CPU_TYPE);
    Bind(wxEVT_CHECKBOX, &CNewProgramDlg::OnAdvancedToggled, this, ID_NEW_ADVANCED);
}

// The types belong to the chosen series, and refilling them can change the selected type, so the
// summary is renewed too.
void CNewProgramDlg::FillTypes() {
    FillChoice(types_, form_.Types(), form_.TypeSelection());
    ShowSummary();
}

void CNewProgramDlg::ShowSummary() {
    summary_->Clear();
    summary_->SetValue(form_.Summary());
    // Keeps the start of a long summary in view.
    summary_->ShowPosition(0);
}

void CNewProgramDlg::OnSeriesChanged(wxCommandEvent&) {
    // The form comes first: FillTypes reads the new type list and its selection from it.
    form_.ChooseSeries(series_->GetSelection());
    FillTypes();
}

void CNewProgramDlg::OnTypeChanged(wxCommandEvent&) {
    // The list itself stays as it is, since only the selection within it moved; the summary is all
    // that depends on it.
    form_.ChooseType(types_->GetSelection());
    ShowSummary();
}

void CNewProgramDlg::ShowAdvanced(bool show) {
    // A control that the layout does not contain is skipped.
    for (int id : {ID_NEW_FOLDER, ID_NEW_PROGRAM, ID_NEW_BROWSE, ID_NEW_TITLE})
        if (wxWindow* w = FindWindow(id))
            w->Show(show);
}

void CNewProgramDlg::OnAdvancedToggled(wxCommandEvent& event) { ShowAdvanced(event.IsChecked()); }

// ---- controller type -------------------------------------------------------------------------

CTypeChangeDLG::CTypeChangeDLG(wxWindow* parent, wxWindowID id, const wxString& title, int projectType,
                               const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style, "dialog"), form_(projectType) {
    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    // Room for two lines of text, fixed so that a new label does not resize it: with a character
    // height of 16 it is 2 * 16 + 6 = 38 pixels high.
    selection_ = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition,
                                  wxSize(400, 2 * GetCharHeight() + 6), wxST_NO_AUTORESIZE, "staticText");
    top->Add(selection_, 0, wxALL, 5);
    // Three columns filled row by row, so the order of the Add calls is the layout: label, list
    // and button for the series, then the same for the type.
    wxFlexGridSizer* grid = new wxFlexGridSizer(3, 5, 5);
    grid->Add(new wxStaticText(this, wxID_ANY, U8("controller Serials/系列:"), wxDefaultPosition, wxSize(150, -1),
                               wxALIGN_RIGHT, "staticText"),
              0, wxALIGN_CENTER_VERTICAL);
    series_ = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxSize(120, -1), 0, nullptr, 0,
                           wxDefaultValidator, "choice");
    grid->Add(series_, 0, wxALIGN_CENTER_VERTICAL);
    // The id 6070 ties the button to OnReadController in the Bind call below; the two must stay
    // equal.
    read_ = new wxButton(this, 6070, "Read controller", wxDefaultPosition, wxSize(150, -1), 0,
                         wxDefaultValidator, "button");
    grid->Add(read_, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxStaticText(this, wxID_ANY, U8("controller Types/型号:"), wxDefaultPosition, wxSize(150, -1),
                               wxALIGN_RIGHT, "staticText"),
              0, wxALIGN_CENTER_VERTICAL);
    types_ = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxSize(120, -1), 0, nullptr, 0,
                          wxDefaultValidator, "choice");
    grid->Add(types_, 0, wxALIGN_CENTER_VERTICAL);
    communications_ = new wxButton(this, CMD_COMM_SETTINGS, "Communications...", wxDefaultPosition,
                                   wxSize(150, -1), 0, wxDefaultValidator, "button");
    grid->Add(communications_, 0, wxALIGN_CENTER_VERTICAL);
    top->Add(grid, 0, wxALL, 5);
    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    // The spacer takes all spare width and so pushes the buttons to the right.
    buttons->Add(220, 20, 1);
    buttons->Add(MakeLabelButton(this, wxID_OK, "OK"), 0, wxALL, 5);
    buttons->Add(MakeLabelButton(this, wxID_CANCEL, "Cancel"), 0, wxALL, 5);
    top->Add(buttons, 0, wxEXPAND | wxALL, 5);
    // Set before Mirror, which passes over the size hints while there is no layout.
    layout_ = top;
    SetSizer(top);
    Mirror(true, true);
    top->SetSizeHints(this);
    series_->Bind(wxEVT_CHOICE, &CTypeChangeDLG::OnSeries, this);
    types_->Bind(wxEVT_CHOICE, &CTypeChangeDLG::OnType, this);
    Bind(wxEVT_BUTTON, &CTypeChangeDLG::OnOK, this, wxID_OK);
    Bind(wxEVT_BUTTON, &CTypeChangeDLG::OnReadController, this, 6070);
    Bind(wxEVT_BUTTON, &CTypeChangeDLG::OnCommunications, this, CMD_COMM_SETTINGS);
    // wxWidgets asks this handler again and again while the dialog is open, so the button follows
    // the online state without being told.
    Bind(wxEVT_UPDATE_UI, &CTypeChangeDLG::OnUpdateCommunications, this, CMD_COMM_SETTINGS);
}

// Only the lists whose items change are filled again: GTK moves the keyboard focus out of a list
// that is emptied, so refilling the list the user steps through would end the steps at one.
void CTypeChangeDLG::Mirror(bool series, bool types) {
    if (series) {
        FillChoice(series_, form_.Series(), form_.SeriesSelection());
        series_->Enable(form_.IsSeriesEnabled());
    }
    if (types)
        FillChoice(types_, form_.Types(), form_.TypeSelection());
    // Done even when neither list is refilled, because each choice changes this text.
    selection_->SetLabel(form_.SelectionText());
    if (layout_)
        layout_->SetSizeHints(this);
}

void CTypeChangeDLG::OnSeries(wxCommandEvent&) {
    form_.ChooseSeries(series_->GetSelection());
    // The series list stays untouched, as the user may be stepping through it; only the types
    // depend on the new series.
    Mirror(false, true);
}

void CTypeChangeDLG::OnType(wxCommandEvent&) {
    form_.ChooseType(types_->GetSelection());
    // Neither list is refilled; the call only renews the selection text and the size hints.
    Mirror(false, false);
}

void CTypeChangeDLG::OnOK(wxCommandEvent& event) {
    // The choice becomes final here, before Skip closes the dialog. Accept's result is not looked
    // at, so OK closes in either case.
    form_.Accept();
    event.Skip();
}

// Reaches the controller through the parent window. Where the parent is not the main window, or
// has no controller commands, the answer is the number of known types, and the form decides what
// that means.
int CTypeChangeDLG::ReadConnectedModel() {
    CMainFrame* frame = dynamic_cast<CMainFrame*>(GetParent());
    ControllerCommands* commands = frame ? frame->GetControllerCommands() : nullptr;
    return commands ? commands->ReadConnectedModel() : GetCpuTypeCount();
}

void CTypeChangeDLG::OnReadController(wxCommandEvent&) {
    // The connected model may belong to another series, so both lists are refilled; when the form
    // reports false, the dialog keeps what it shows.
    if (form_.ShowConnectedType(ReadConnectedModel()))
        Mirror(true, true);
}

void CTypeChangeDLG::OnCommunications(wxCommandEvent&) {
    if (CMainFrame* frame = dynamic_cast<CMainFrame*>(GetParent())) {
        wxCommandEvent event(wxEVT_MENU, CMD_COMM_SETTINGS);
        // Queued rather than called, so this handler returns before the main window acts on the
        // command.
        wxPostEvent(frame, event);
    }
}

void CTypeChangeDLG::OnUpdateCommunications(wxUpdateUIEvent& event) {
    CMainFrame* frame = dynamic_cast<CMainFrame*>(GetParent());
    // The link settings are closed to the user while the link is online. Without a main window as
    // parent there is no such state, and the button stays enabled.
    event.Enable(!frame || !frame->IsOnline());
}

// ---- project password ------------------------------------------------------------------------

CPasswordDlg::CPasswordDlg(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                           const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style, "dialog") {
    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    wxStaticBoxSizer* group = new wxStaticBoxSizer(wxVERTICAL, this, wxString());
    group->Add(new wxStaticText(this, wxID_ANY, U8("Input Password 输入密码"), wxDefaultPosition, wxDefaultSize, 0,
                                "staticText"),
               0, wxALL, 5);
    wxBoxSizer* inputRow = new wxBoxSizer(wxHORIZONTAL);
    input_ = new PasswordTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(180, -1), wxTE_PASSWORD,
                                  wxDefaultValidator, "text");
    // Limits what can be typed. OnShowPassword has to set it again, because it replaces this
    // field.
    input_->SetMaxLength(kProjectPasswordMax);
    // Picture 0 stands for a valid field and 1 for an invalid one, as in MirrorMarks; both marks
    // start as valid.
    inputMark_ = new wxStaticBitmap(this, wxID_ANY, LayoutBitmaps(0), wxDefaultPosition, wxDefaultSize, 0,
                                    "staticBitmap");
    inputRow->Add(input_, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    inputRow->Add(inputMark_, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    group->Add(inputRow);
    // The label, field and mark of the repetition have a sizer of their own, so that
    // OnShowPassword can hide them in one step.
    wxBoxSizer* repeatGroup = new wxBoxSizer(wxVERTICAL);
    repeatGroup->Add(new wxStaticText(this, wxID_ANY, U8("Repeter Password 再次输入密码确认"), wxDefaultPosition,
                                      wxDefaultSize, 0, "staticText"),
                     0, wxALL, 5);
    wxBoxSizer* repeatRow = new wxBoxSizer(wxHORIZONTAL);
    repeat_ = new PasswordTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(180, -1), wxTE_PASSWORD,
                                   wxDefaultValidator, "text");
    repeat_->SetMaxLength(kProjectPasswordMax);
    repeatMark_ = new wxStaticBitmap(this, wxID_ANY, LayoutBitmaps(0), wxDefaultPosition, wxDefaultSize, 0,
                                     "staticBitmap");
    repeatRow->Add(repeat_, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    repeatRow->Add(repeatMark_, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    repeatGroup->Add(repeatRow);
    group->Add(repeatGroup);
    repeatGroup_ = repeatGroup;
    top->Add(group, 0, wxALL | wxEXPAND, 5);
    show_ = new wxCheckBox(this, wxID_ANY, U8("Show Password 显示密码"), wxDefaultPosition, wxDefaultSize, 0,
                           wxDefaultValidator, "check");
    top->Add(show_, 0, wxALL, 5);
    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(MakeLabelButton(this, wxID_OK, U8("OK确定")), 0, wxALL, 5);
    buttons->Add(MakeLabelButton(this, wxID_CANCEL, U8("Cancle取消")), 0, wxALL, 5);
    top->Add(buttons, 0, wxEXPAND | wxALL, 5);
    SetSizerAndFit(top);
    Bind(wxEVT_BUTTON, &CPasswordDlg::OnOK, this, wxID_OK);
    show_->Bind(wxEVT_CHECKBOX, &CPasswordDlg::OnShowPassword, this);
    // Bound on the dialog, not on the fields: text events travel up from the child, so the input
    // field that OnShowPassword creates is heard without a new Bind.
    Bind(wxEVT_TEXT, &CPasswordDlg::OnTextChanged, this);
}

void CPasswordDlg::SetPassword(const wxString& text) {
    form_.SetPassword(text);
    // While this is set, OnTextChanged leaves the form alone, so filling the fields is not taken
    // for typing. ChangeValue sends no text event of its own either.
    mirroring_ = true;
    // Both fields get the same text, so a password that is already set need not be repeated.
    input_->ChangeValue(text);
    repeat_->ChangeValue(text);
    mirroring_ = false;
    MirrorMarks();
}

void CPasswordDlg::MirrorMarks() {
    inputMark_->SetBitmap(LayoutBitmaps(form_.IsInputValid() ? 0 : 1));
    repeatMark_->SetBitmap(LayoutBitmaps(form_.IsRepeatValid() ? 0 : 1));
}

void CPasswordDlg::OnTextChanged(wxCommandEvent& event) {
    // Skipped before any return, so the event goes on to other handlers whatever happens below.
    event.Skip();
    if (mirroring_)
        return;
    // Tells the fields apart by the sender. That works after a swap too, because input_ then
    // points to the new field; text events from other controls are ignored.
    if (event.GetEventObject() == input_)
        form_.SetInput(input_->GetValue());
    else if (event.GetEventObject() == repeat_)
        form_.SetRepeat(repeat_->GetValue());
    else
        return;
    MirrorMarks();
}

void CPasswordDlg::OnShowPassword(wxCommandEvent& event) {
    const bool show = event.IsChecked();
    // The form has to know the mode before MirrorMarks asks it below whether the fields are valid.
    form_.SetShowPassword(show);
    // A readable password needs no repetition, so that group shows only while the input is masked.
    GetSizer()->Show(repeatGroup_, !show, true);
    // The input field is made again with or without the mask, in the same place.
    const wxString text = input_->GetValue();
    PasswordTextCtrl* field = new PasswordTextCtrl(this, wxID_ANY, wxString(), input_->GetPosition(),
                                                   wxSize(180, -1), show ? 0 : wxTE_PASSWORD,
                                                   wxDefaultValidator, "text");
    mirroring_ = true;
    field->ChangeValue(text);
    field->SetMaxLength(kProjectPasswordMax);
    // The search has to go into nested sizers, as the field sits in a row inside the group. The
    // swap comes before Destroy, so the sizer never holds a window that is gone.
    GetSizer()->Replace(input_, field, true);
    input_->Destroy();
    // From here on every method works with the new field; the old pointer must not be used after
    // Destroy.
    input_ = field;
    // When the repetition comes back it takes the form's text, not what the field held when it was
    // hidden.
    if (!show)
        repeat_->ChangeValue(form_.GetRepeat());
    mirroring_ = false;
    MirrorMarks();
    Layout();
    // The dialog's smallest size changes with the repetition group, so it is worked out again
    // after the layout.
    GetSizer()->SetSizeHints(this);
}

void CPasswordDlg::OnOK(wxCommandEvent& event) {
    form_.SetInput(input_->GetValue());
    // A hidden repetition is left out. Type "ab12" twice, show the password and make it "ab123":
    // the hidden field still holds "ab12" and would hand the form that old text.
    if (!show_->GetValue())
        form_.SetRepeat(repeat_->GetValue());
    const bool ok = form_.Accept();
    // Renewed after a refusal as well, so the user sees which field is wrong.
    MirrorMarks();
    if (ok)
        event.Skip();
}

// ---- properties ------------------------------------------------------------------------------

CPropertiesDlg::CPropertiesDlg(wxWindow* parent, wxWindowID id, const wxString& title,
                               const ProjectProperties& properties, const wxPoint& pos, const wxSize& size,
                               long style)
    : wxDialog(parent, id, title, pos, size, style, "dialog"), form_(properties) {
    // Has to come first, since the values below go into controls found by id.
    ProjectPropertiesLayout(this, true, true);
    // Fills a text field without sending a text event; an id with no text field behind it is
    // passed over.
    auto put = [this](int id, const wxString& text) {
        if (wxTextCtrl* t = dynamic_cast<wxTextCtrl*>(FindWindow(id))) t->ChangeValue(text);
    };
    const ProjectProperties& p = form_.Values();
    put(ID_PROP_LOCATION, p.location);
    // The two times are shown as text made by the form. Store does not read them back, so editing
    // those fields would change nothing.
    put(ID_PROP_CREATED, form_.CreatedText());
    put(ID_PROP_SAVED, form_.LastSavedText());
    put(ID_PROP_VERSION, p.version);
    put(ID_PROP_AUTHOR, p.author);
    put(ID_PROP_COMPANY, p.company);
    put(ID_PROP_COMMENT, p.comment);
    put(ID_PROP_IO_FILE, p.ioConfigFile);
    Bind(wxEVT_BUTTON, &CPropertiesDlg::OnOK, this, wxID_OK);
    Bind(wxEVT_BUTTON, &CPropertiesDlg::OnBrowse, this, ID_PROP_BROWSE);
}

// Lays the fields' current text over a copy of the form's values, so what cannot be edited here,
// such as the location, comes through unchanged. The form itself is not altered.
ProjectProperties CPropertiesDlg::GetProperties() const {
    ProjectProperties p = form_.Values();
    Store(&p);
    return p;
}

// Used both for the copy above and for the form's own values in OnOK, so a new editable field has
// to be added here to reach either. A missing control gives an empty text.
void CPropertiesDlg::Store(ProjectProperties* out) const {
    auto get = [this](int id) {
        wxTextCtrl* t = dynamic_cast<wxTextCtrl*>(FindWindow(id));
        return t ? t->GetValue() : wxString();
    };
    ProjectProperties& p = *out;
    p.version = get(ID_PROP_VERSION);
    p.author = get(ID_PROP_AUTHOR);
    p.company = get(ID_PROP_COMPANY);
    p.comment = get(ID_PROP_COMMENT);
    p.ioConfigFile = get(ID_PROP_IO_FILE);
}

void CPropertiesDlg::OnOK(wxCommandEvent& event) {
    // Comes before Validate, so that the text now on screen is checked. A refused value stays in
    // the form until the next OK overwrites it.
    Store(&form_.Values());
    wxString message;
    // The field that gets the focus if Validate refuses without naming one.
    CPropertiesForm::Field bad = CPropertiesForm::kIOConfigFileField;
    if (!form_.Validate(&message, &bad)) {
        ShowMessageBox(message, GetTitle(), wxOK | wxICON_EXCLAMATION, this);
        // Indexed by the form's Field value, so the order here has to match that enum.
        static const int kIds[] = {ID_PROP_VERSION, ID_PROP_AUTHOR, ID_PROP_COMPANY, ID_PROP_COMMENT, ID_PROP_IO_FILE};
        if (wxWindow* field = FindWindow(kIds[bad]))
            field->SetFocus();
        return;
    }
    event.Skip();
}

void CPropertiesDlg::OnBrowse(wxCommandEvent&) {
    wxFileDialog dialog(this, "Open", wxString(), wxString(), "I/O Configuration Files (*.txt)|*.txt",
                        wxFD_OPEN, wxDefaultPosition, wxDefaultSize, "filedlg");
    if (dialog.ShowModal() != wxID_OK)
        return;
    if (wxTextCtrl* t = dynamic_cast<wxTextCtrl*>(FindWindow(ID_PROP_IO_FILE)))
        t->ChangeValue(dialog.GetPath());
}

// ---- password entry --------------------------------------------------------------------------

CPasswordEntryDlg::CPasswordEntryDlg(wxWindow* parent, const wxString& message, const wxString& caption)
    : wxDialog(parent, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE, "dialog") {
    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, message), 0, wxALL, 10);
    entry_ = new PasswordTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(240, -1), wxTE_PASSWORD,
                                  wxDefaultValidator, "text");
    // The same limit as in CPasswordDlg, so a password set there can be entered here in full.
    entry_->SetMaxLength(kProjectPasswordMax);
    top->Add(entry_, 0, wxLEFT | wxRIGHT | wxEXPAND, 10);
    // No handler is bound for these buttons: wxDialog itself ends the dialog on OK and Cancel.
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxEXPAND, 10);
    SetSizerAndFit(top);
    // A long caption can need more width than the controls do. Centring follows, because it
    // depends on the final size.
    WidenForTitle(this);
    CentreOverParent(*this);
    entry_->SetFocus();
}

// Reads the control itself, so the caller has to ask before the dialog is destroyed. The text is
// there after Cancel too; only the result of ShowModal tells the two apart.
wxString CPasswordEntryDlg::GetValue() const { return entry_->GetValue(); }
