// The system block dialog and its pages.
#include "ctrlconfig/ui/sys_block_dlg.h"

#include "base/text.h"
#include "base/user_prompt.h"
#include "gui/ui/layout_bitmaps.h"
#include "link/controller_access.h"
#include "link/link_wait.h"
#include "link/ui/password_text_ctrl.h"
#include "model/cpu_types.h"
#include "model/ladder_doc.h"
#include "platform/gui/dialog_buttons.h"
#include "platform/gui/first_show.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/utils.h>

using namespace ctrlconfig;

namespace {

// Edits one system block record on five notebook pages, followed by four empty ones. Each page
// pairs a form, which holds values and rules, with a binder that ties it to the page's controls by
// id. Loading fills the forms from a block, and the record is written when OK applies them. OK
// first checks the password page, then validates the five forms, and only then saves. Reading the
// controller works on the document's block and refills the pages; a cancel during that read is
// noted and carried out once the read has returned.
constexpr int kDefaultButtonId = 10004;
// Range n's Clear button has this id plus n, so range 1 uses 10011, and the page's button handler
// subtracts it again.
constexpr int kClearButtonBase = 10010;  // + range

// A height of -1 leaves it to the toolkit. The parent window owns the control.
wxChoice* MakeChoice(wxWindow* parent, int id, const wxArrayString& items, int width) {
    return new wxChoice(parent, id, wxDefaultPosition, wxSize(width, -1), items);
}

wxStaticText* Caption(wxWindow* parent, const wxString& text, int width = -1, long style = 0) {
    return new wxStaticText(parent, wxID_ANY, text, wxDefaultPosition, wxSize(width, -1), style);
}

// Shows a form's refusal on its page.
bool ApplyForm(wxWindow* page, gui::Form& form) {
    // The form names the offending control by id. The search starts at the page because ids such
    // as the Default button's repeat across pages. Focus moves after the message box has closed,
    // and an id without a control just leaves the focus alone. False tells the caller to stop
    // saving.
    wxString message;
    int badId = 0;
    if (form.Apply(&message, &badId))
        return true;
    UserPrompt().ShowError(message, "SystemBlock Setting");
    if (wxWindow* control = page->FindWindow(badId))
        control->SetFocus();
    return false;
}

}  // namespace

// ---- serial ports ------------------------------------------------------------------------------

CSystemBKPanelRS::CSystemBKPanelRS(wxWindow* notebook, CSysBlockDlg* dialog, long style)
    : wxPanel(notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, style),
      dialog_(dialog),
      form_(dialog->GetSystemBlock()) {
    // The position in this list is the field number passed to FieldId and Choices, so captions
    // cannot be reordered alone.
    static const char* const kCaptions[6] = {"RTU/AscII:", "Adress:", "Baudrate:", "Parity:", "Databits:", "StopBits:"};
    auto* top = new wxBoxSizer(wxVERTICAL);
    // A spacer 380 wide and 1 high gives the page its minimum width.
    top->Add(380, 1);
    // Three columns: caption, port 1 and port 2. The spacer fills the corner, and cells are then
    // added row by row, so the inner loop must run over the ports.
    auto* grid = new wxFlexGridSizer(3, 6, 10);
    grid->AddSpacer(20);
    grid->Add(Caption(this, U8("PLC串口1/Port1")), 0, wxALIGN_CENTER_HORIZONTAL);
    grid->Add(Caption(this, U8("PLC串口2/Port2")), 0, wxALIGN_CENTER_HORIZONTAL);
    for (int field = 0; field < 6; ++field) {
        grid->Add(Caption(this, kCaptions[field]), 0, wxALIGN_CENTER_VERTICAL);
        for (int port = 0; port < 2; ++port)
            grid->Add(MakeChoice(this, SerialPortForm::FieldId(port, field), SerialPortForm::Choices(field), 130));
    }
    top->Add(grid, 0, wxALL, 10);
    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    defaultButton_ = new wxButton(this, wxID_ANY, U8("Default默认"));
    bottom->Add(defaultButton_, 0, wxALL, 10);
    top->Add(bottom);
    SetSizer(top);
    // The binder is given just the form and the page, so it is attached after the controls with
    // the form's ids have been created.
    binder_ = std::make_unique<gui::FormBinder>(form_.GetForm(), this);
    binder_->Attach();
    Bind(wxEVT_BUTTON, &CSystemBKPanelRS::OnButton, this);
    // A first fill: the dialog's constructor loads this page again with the port count of the CPU
    // type.
    form_.LoadBlock(0, *dialog_->GetSystemBlock());  // port 2 stays disabled until a count above 1
}

void CSystemBKPanelRS::LoadBlock(int portCount, const SystemBlock& block) { form_.LoadBlock(portCount, block); }

bool CSystemBKPanelRS::SaveBlock() { return ApplyForm(this, form_.GetForm()); }

// The button has no fixed id, so it is recognised by its pointer. Other button events are skipped
// and travel on to the dialog.
void CSystemBKPanelRS::OnButton(wxCommandEvent& event) {
    if (event.GetEventObject() == defaultButton_)
        form_.LoadDefault();
    else
        event.Skip();
}

// ---- retentive ranges --------------------------------------------------------------------------

CSystemBKPanelRetentiveRage::CSystemBKPanelRetentiveRage(wxWindow* notebook, CSysBlockDlg* dialog, int cpuType,
                                                         long style)
    : wxPanel(notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, style),
      dialog_(dialog),
      form_(dialog->GetSystemBlock(), cpuType) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(380, 1);
    // Five columns: caption, area, offset, number and Clear. The header row puts the Default
    // button above the Clear buttons.
    auto* grid = new wxFlexGridSizer(5, 4, 10);
    grid->AddSpacer(20);
    grid->Add(Caption(this, "Data Area", 70), 0, wxALIGN_BOTTOM);
    grid->Add(Caption(this, "Offset", 80), 0, wxALIGN_BOTTOM);
    grid->Add(Caption(this, "Number", 80), 0, wxALIGN_BOTTOM);
    grid->Add(new wxButton(this, kDefaultButtonId, "Default"), 0, wxEXPAND);
    for (int n = 0; n < kRetentiveRangeCount; ++n) {
        grid->Add(Caption(this, wxString::Format("Range%d:", n)), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(MakeChoice(this, kRetentiveAreaBase + n, RetentiveRangeForm::AreaChoices(), 80), 0,
                  wxALIGN_CENTER_VERTICAL);
        // Wide ranges until the page is loaded; UpdateRanges narrows them.
        for (int id : {kRetentiveOffsetBase + n, kRetentiveCountBase + n})
            grid->Add(new wxSpinCtrl(this, id, "0", wxDefaultPosition, wxSize(120, -1), wxSP_ARROW_KEYS, 0, 65535, 0),
                      0, wxALIGN_CENTER_VERTICAL);
        grid->Add(new wxButton(this, kClearButtonBase + n, "Clear"), 0, wxALIGN_CENTER_VERTICAL | wxEXPAND);
    }
    top->Add(grid, 0, wxALL, 10);
    SetSizer(top);
    binder_ = std::make_unique<gui::FormBinder>(form_.GetForm(), this);
    binder_->Attach();
    Bind(wxEVT_BUTTON, &CSystemBKPanelRetentiveRage::OnButton, this);
    // The form has reacted by the time the event reaches the page.
    Bind(wxEVT_CHOICE, [this](wxCommandEvent& e) { e.Skip(); UpdateRanges(); });
    // The arrows of a spin box raise spin events and typing raises text events, so both are needed
    // to keep the limits current. Skip lets other handlers see the event too.
    Bind(wxEVT_SPINCTRL, [this](wxSpinEvent& e) { e.Skip(); UpdateRanges(); });
    Bind(wxEVT_TEXT, [this](wxCommandEvent& e) { e.Skip(); UpdateRanges(); });
    LoadBlock(*dialog_->GetSystemBlock());
}

// A spin box clamps a value to its current range. If the previous area allowed at most 100, a
// loaded 300 would become 100 before the new limit was known, so the ranges are opened to 0-65535
// first.
void CSystemBKPanelRetentiveRage::LoadBlock(const SystemBlock& block) {
    // Values first under the wide ranges, then the ranges of the loaded areas.
    for (int n = 0; n < kRetentiveRangeCount; ++n)
        for (int id : {kRetentiveOffsetBase + n, kRetentiveCountBase + n})
            if (auto* spin = dynamic_cast<wxSpinCtrl*>(FindWindow(id)))
                spin->SetRange(0, 65535);
    form_.LoadBlock(block);
    UpdateRanges();
}

// The range must lie between 0 and kRetentiveRangeCount - 1; OnButton checks that. The form is
// changed directly, so the binder is then told to refresh which controls are enabled.
void CSystemBKPanelRetentiveRage::ClearRange(int range) {
    form_.ClearRange(range);
    binder_->UpdateEnabled();
}

bool CSystemBKPanelRetentiveRage::SaveBlock() { return ApplyForm(this, form_.GetForm()); }

// Takes each range's limits from the form and brings form text and spin box within them. Control
// changes made here can raise events that lead back into this method. As it writes only what
// differs, such a nested call finds less to do and the sequence ends.
void CSystemBKPanelRetentiveRage::UpdateRanges() {
    gui::Form& form = form_.GetForm();
    for (int n = 0; n < kRetentiveRangeCount; ++n) {
        const int limits[2] = {form_.OffsetMax(n), form_.CountMax(n)};
        const int ids[2] = {kRetentiveOffsetBase + n, kRetentiveCountBase + n};
        // Index 0 is the offset and index 1 the count, in both arrays.
        for (int k = 0; k < 2; ++k) {
            auto* spin = dynamic_cast<wxSpinCtrl*>(FindWindow(ids[k]));
            if (!spin)
                continue;
            // Starts at 0, so a field that yields no number still has a defined value for the
            // comparisons.
            long value = 0;
            form.IntegerValue(ids[k], &value);
            // The limit is set before the value, so that SetValue works in the new range. The
            // lower end is always 0 here, hence the test of the maximum alone.
            if (spin->GetMax() != limits[k])
                spin->SetRange(0, limits[k]);
            // A value the control cannot show any more becomes the nearest one it can.
            if (value > limits[k])
                form.SetText(ids[k], wxString::Format("%d", limits[k]));
            // With a limit of 100 and a value of 300, the form text has become "100" and the box
            // is set to 100 as well. The type is spelled out because std::min needs both arguments
            // alike and the limit is an int.
            if (spin->GetValue() != std::min<long>(value, limits[k]))
                spin->SetValue(static_cast<int>(std::min<long>(value, limits[k])));
        }
    }
}

// Default fills the page from the dialog's default block and leaves the record alone until the
// page is saved. The upper bound is exclusive, matching Clear ids that end at base + count - 1.
void CSystemBKPanelRetentiveRage::OnButton(wxCommandEvent& event) {
    const int id = event.GetId();
    if (id == kDefaultButtonId)
        LoadBlock(*dialog_->GetDefaultBlock());
    else if (id >= kClearButtonBase && id < kClearButtonBase + kRetentiveRangeCount)
        ClearRange(id - kClearButtonBase);
}

// ---- input filters -----------------------------------------------------------------------------

CSystemBKPanelInputFillters::CSystemBKPanelInputFillters(wxWindow* notebook, CSysBlockDlg* dialog, long style)
    : wxPanel(notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, style),
      dialog_(dialog),
      form_(dialog->GetSystemBlock()) {
    // Indexed by filter group, two groups for each input byte: the even one has bits 0-3, the odd
    // one bits 4-7.
    static const char* const kLabels[kInputFilterCount] = {"I0.0-I0.3", "I0.4-I0.7", "I1.0-I1.3", "I1.4-I1.7",
                                                           "I2.0-I2.3", "I2.4-I2.7", "I3.0-I3.3", "I3.4-I3.7"};
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(380, 1);
    auto* groups = new wxBoxSizer(wxHORIZONTAL);
    for (int side = 0; side < 2; ++side) {
        auto* grid = new wxFlexGridSizer(2, 6, 10);
        grid->AddSpacer(20);
        grid->Add(Caption(this, "4bits(ms)"), 0, wxALIGN_CENTER_HORIZONTAL);
        for (int row = 0; row < 4; ++row) {
            // The left grid shows the even groups and the right grid the odd ones. Row 1 on the
            // right is 2 * 1 + 1 = 3, labelled I1.4-I1.7. The same number selects the field id, so
            // label and value stay paired.
            const int g = 2 * row + side;
            grid->Add(Caption(this, kLabels[g]), 0, wxALIGN_CENTER_VERTICAL);
            grid->Add(MakeChoice(this, kFilterFieldBase + g, InputFilterForm::FilterChoices(), 95));
        }
        groups->Add(grid, 0, wxALL, 10);
    }
    top->Add(groups);
    top->Add(new wxButton(this, kDefaultButtonId, "Default"), 0, wxALL, 10);
    SetSizer(top);
    binder_ = std::make_unique<gui::FormBinder>(form_.GetForm(), this);
    binder_->Attach();
    Bind(wxEVT_BUTTON, &CSystemBKPanelInputFillters::OnButton, this);
    // Comes after Attach, so the loaded values can reach the controls.
    LoadBlock(*dialog_->GetSystemBlock());
}

void CSystemBKPanelInputFillters::LoadBlock(const SystemBlock& block) { form_.LoadBlock(block); }

bool CSystemBKPanelInputFillters::SaveBlock() { return ApplyForm(this, form_.GetForm()); }

// Cancelling the dialog after this keeps the old filters, because loading the defaults changes the
// form and not the record.
void CSystemBKPanelInputFillters::OnButton(wxCommandEvent& event) {
    if (event.GetId() == kDefaultButtonId)
        LoadBlock(*dialog_->GetDefaultBlock());
}

// ---- outputs -----------------------------------------------------------------------------------

CSystemBKPanelOutPut::CSystemBKPanelOutPut(wxWindow* notebook, CSysBlockDlg* dialog, long style)
    : wxPanel(notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, style),
      dialog_(dialog),
      form_(dialog->GetSystemBlock()) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* head = new wxBoxSizer(wxHORIZONTAL);
    head->Add(new wxCheckBox(this, kFreezeField, "Freeze Outputs in Last state"), 0, wxALIGN_CENTER_VERTICAL);
    // The stretching spacer takes the spare width and pushes the Default button to the right edge.
    head->Add(120, 20, 1);
    head->Add(new wxButton(this, kDefaultButtonId, "Default"));
    top->Add(head, 0, wxEXPAND | wxALL, 8);
    auto* groups = new wxBoxSizer(wxHORIZONTAL);
    for (int half = 0; half < 2; ++half) {
        auto* box = new wxStaticBoxSizer(wxVERTICAL, this);
        // wxWidgets wants controls inside a static box to be its children. Lookup by id from the
        // page still finds them, since FindWindow searches descendants too.
        wxWindow* parent = box->GetStaticBox();
        // Nine columns: the output byte's name and its eight bits. The header counts down from 7
        // to 0, and the check boxes below must be added in that same order.
        auto* grid = new wxFlexGridSizer(9, 2, 6);
        grid->AddSpacer(10);
        for (int bit = 7; bit >= 0; --bit)
            grid->Add(new wxStaticText(parent, wxID_ANY, wxString::Format("%d", bit)), 0, wxALIGN_CENTER_HORIZONTAL);
        // The first half lists bytes 0 to 7, the second 8 to 15. The running number i, not the row
        // within the box, goes into BitId.
        for (int i = 8 * half; i < 8 * half + 8; ++i) {
            // Q8 and Q9 are the one-digit names in the box that also holds Q10 to Q15, and they
            // get a trailing blank.
            grid->Add(new wxStaticText(parent, wxID_ANY, wxString::Format(i == 8 || i == 9 ? "Q%d.x " : "Q%d.x", i)), 0,
                      wxALIGN_CENTER_VERTICAL);
            for (int bit = 7; bit >= 0; --bit)
                grid->Add(new wxCheckBox(parent, OutputForm::BitId(i, bit), wxString()), 0, wxALIGN_CENTER);
        }
        box->Add(grid, 0, wxALL, 4);
        groups->Add(box, 0, wxALL, 6);
    }
    top->Add(groups);
    SetSizer(top);
    binder_ = std::make_unique<gui::FormBinder>(form_.GetForm(), this);
    binder_->Attach();
    Bind(wxEVT_BUTTON, &CSystemBKPanelOutPut::OnButton, this);
    LoadBlock(*dialog_->GetSystemBlock());
}

void CSystemBKPanelOutPut::LoadBlock(const SystemBlock& block) { form_.LoadBlock(block); }

bool CSystemBKPanelOutPut::SaveBlock() { return ApplyForm(this, form_.GetForm()); }

void CSystemBKPanelOutPut::OnButton(wxCommandEvent& event) {
    if (event.GetId() == kDefaultButtonId)
        LoadBlock(*dialog_->GetDefaultBlock());
}

// ---- password ----------------------------------------------------------------------------------

CSystemBKPanelPassword::CSystemBKPanelPassword(wxWindow* notebook, CSysBlockDlg* dialog, long style)
    : wxPanel(notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, style),
      dialog_(dialog),
      form_(dialog->GetSystemBlock()) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* levelRow = new wxBoxSizer(wxHORIZONTAL);
    // Without automatic resizing the caption keeps its width of 100, which right alignment needs
    // to line the captions up.
    levelRow->Add(Caption(this, U8("保护级别"), 100, wxALIGN_RIGHT | wxST_NO_AUTORESIZE), 0,
                  wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    levelRow->Add(MakeChoice(this, kLevelField, PasswordForm::LevelChoices(), 280));
    top->Add(levelRow, 0, wxALL, 10);
    top->Add(new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxSize(430, -1)), 0, wxLEFT | wxRIGHT, 10);
    auto* grid = new wxFlexGridSizer(3, 8, 8);
    const wxString captions[2] = {U8("输入密码:"), U8("确认密码:")};
    // Password first, confirmation second: captions, ids and marks share this index, and the marks
    // are stored by it after the loop.
    const int ids[2] = {kPasswordField, kConfirmField};
    wxStaticBitmap* marks[2] = {};
    for (int k = 0; k < 2; ++k) {
        grid->Add(Caption(this, captions[k], 100, wxALIGN_RIGHT | wxST_NO_AUTORESIZE), 0, wxALIGN_CENTER_VERTICAL);
        auto* field = new PasswordTextCtrl(this, ids[k], wxString(), wxDefaultPosition, wxSize(150, -1), wxTE_PASSWORD);
        // Limits what can be typed to 8 characters. Whether the length is acceptable is still the
        // form's decision, through LengthOk.
        field->SetMaxLength(8);
        grid->Add(field);
        // Both marks start with bitmap 0, the one for a passed check. UpdateMarks counts on the
        // remembered ticks agreeing with this at its first call.
        marks[k] = new wxStaticBitmap(this, wxID_ANY, LayoutBitmaps(0));
        grid->Add(marks[k], 0, wxALIGN_CENTER_VERTICAL);
    }
    passwordMark_ = marks[0];
    confirmMark_ = marks[1];
    top->Add(grid, 0, wxALL, 10);
    top->Add(100, 20);
    // The fixed size of 400 by 60 holds its place in the layout while empty and keeps longer
    // messages from shifting the page. Validate fills it; typing changes the marks alone.
    message_ = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(400, 60), wxST_NO_AUTORESIZE);
    top->Add(message_, 0, wxLEFT | wxRIGHT, 10);
    SetSizer(top);
    binder_ = std::make_unique<gui::FormBinder>(form_.GetForm(), this);
    binder_->Attach();
    // The form has checked the entries by the time these reach the page.
    Bind(wxEVT_TEXT, [this](wxCommandEvent& e) { e.Skip(); UpdateMarks(); });
    Bind(wxEVT_CHOICE, [this](wxCommandEvent& e) { e.Skip(); UpdateMarks(); });
    LoadBlock(*dialog_->GetSystemBlock());
}

// The form is loaded first because the marks are worked out from its state.
void CSystemBKPanelPassword::LoadBlock(const SystemBlock& block) {
    form_.LoadBlock(block);
    UpdateMarks();
}

// With the password field disabled there is no length to judge, so the first mark shows a pass.
// The second stands for the validity of the whole form, not just for matching entries.
void CSystemBKPanelPassword::UpdateMarks() {
    const bool enabled = form_.IsPasswordEnabled();
    const bool lengthTick = !enabled || form_.LengthOk();
    const bool confirmTick = form_.IsValid();
    // Bitmaps are exchanged only when a result has changed, which spares a redraw on each
    // keystroke.
    if (lengthTick != passwordTick_)
        passwordMark_->SetBitmap(LayoutBitmaps(lengthTick ? 0 : 1));
    if (confirmTick != confirmTick_)
        confirmMark_->SetBitmap(LayoutBitmaps(confirmTick ? 0 : 1));
    passwordTick_ = lengthTick;
    confirmTick_ = confirmTick;
}

// Run when the user leaves this page or presses OK. The message is set on success too, replacing
// the text of an earlier refusal. Nothing is written to the record here.
bool CSystemBKPanelPassword::Validate() {
    UpdateMarks();
    message_->SetLabel(form_.MessageText());
    return form_.IsValid();
}

wxString CSystemBKPanelPassword::GetMessageText() const { return message_->GetLabel(); }

bool CSystemBKPanelPassword::SaveBlock() { return ApplyForm(this, form_.GetForm()); }

// ---- dialog ------------------------------------------------------------------------------------

CSysBlockDlg::CSysBlockDlg(wxWindow* parent, CLadderDoc* doc, CProgramTransfers* transfers,
                           CControllerAccess* access,
                           wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style | wxTAB_TRAVERSAL, "dialog"),
      doc_(doc),
      transfers_(transfers),
      access_(access),
      record_(doc ? &doc->GetSystemBlock() : &scratch_),
      default_(DefaultSystemBlock()) {
    // Without a document the pages edit scratch_ and the CPU type is taken as 0. record_ is set in
    // the initializer list because the page constructors already ask the dialog for it. With a
    // document it points into that document, which must therefore outlive the dialog.
    const int cpuType = doc ? doc->GetCpuType() : 0;
    auto* top = new wxBoxSizer(wxVERTICAL);
    notebook_ = new wxNotebook(this, ID_NOTEBOOK, wxDefaultPosition, wxDefaultSize, wxNB_MULTILINE, "notebook");
    const long pageStyle = wxBORDER_NONE | wxCLIP_CHILDREN | wxTAB_TRAVERSAL;
    // The five editing pages must come first and in this order: OnOK uses its array index as the
    // page number, and kPagePassword names the last of them.
    ports_ = new CSystemBKPanelRS(notebook_, this, pageStyle);
    notebook_->AddPage(ports_, U8("Port(s)串口"));
    retentive_ = new CSystemBKPanelRetentiveRage(notebook_, this, cpuType, pageStyle);
    notebook_->AddPage(retentive_, U8("RetentiveRage停电保持区"));
    filters_ = new CSystemBKPanelInputFillters(notebook_, this, pageStyle);
    notebook_->AddPage(filters_, U8("InputFillter输入滤波"));
    outputs_ = new CSystemBKPanelOutPut(notebook_, this, pageStyle);
    notebook_->AddPage(outputs_, U8("OutPut输出保持"));
    password_ = new CSystemBKPanelPassword(notebook_, this, pageStyle);
    notebook_->AddPage(password_, U8("Password密码"));
    // Pages the controller family does not use yet: they edit nothing.
    const char* const kEmpty[4] = {"BackGroundTime后台效率", "AnalogInputFillter模拟量滤波", "EMConfig扩展配置",
                                   "PlusCatch高速脉冲"};
    for (const char* label : kEmpty) {
        auto* page = new wxPanel(notebook_, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxTAB_TRAVERSAL);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        // A match found at position 0 means the label starts with "EMConfig"; that page also gets
        // the 380-wide spacer.
        if (std::string(label).rfind("EMConfig", 0) == 0)
            sizer->Add(380, 1);
        // A bare panel of 200 by 240 gives the empty page a size.
        sizer->Add(new wxPanel(page, wxID_ANY, wxDefaultPosition, wxSize(200, 240)));
        page->SetSizer(sizer);
        notebook_->AddPage(page, U8(label));
    }
    top->Add(notebook_, 1, wxEXPAND | wxALL, 4);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(30, 20);
    buttons->Add(new wxButton(this, ID_READ_CONTROLLER, U8("Read controller 读取controller")), 0, wxALL, 4);
    buttons->Add(100, 20, 1);
    buttons->Add(MakeLabelButton(this, wxID_OK, U8("OK确定")), 0, wxALL, 4);
    buttons->Add(MakeLabelButton(this, wxID_CANCEL, U8("Cancel取消")), 0, wxALL, 4);
    top->Add(buttons, 0, wxEXPAND | wxALL, 4);
    // Done after the pages have been added, so that their sizes count towards the dialog's fitted
    // size.
    SetSizerAndFit(top);
    notebook_->SetSelection(0);

    // Replaces the count of 0 that the page's constructor used, so that the controls match the
    // ports of this CPU type.
    ports_->LoadBlock(GetCpuTypePortOption(cpuType), *record_);

    Bind(wxEVT_BUTTON, &CSysBlockDlg::OnReadController, this, ID_READ_CONTROLLER);
    Bind(wxEVT_BUTTON, &CSysBlockDlg::OnOK, this, wxID_OK);
    Bind(wxEVT_BUTTON, &CSysBlockDlg::OnCancel, this, wxID_CANCEL);
    // Bound after the first page has been selected, so building the notebook does not trigger the
    // password check.
    Bind(wxEVT_NOTEBOOK_PAGE_CHANGING, &CSysBlockDlg::OnPageChanging, this, ID_NOTEBOOK);
    CentreOverParent(*this);
}

CSysBlockDlg::~CSysBlockDlg() = default;

// Refills the five forms from the record, so edits not yet saved are lost.
void CSysBlockDlg::ReloadPages() {
    ports_->LoadBlock(1, *record_);
    retentive_->LoadBlock(*record_);
    filters_->LoadBlock(*record_);
    outputs_->LoadBlock(*record_);
    password_->LoadBlock(*record_);
}

void CSysBlockDlg::OnReadController(wxCommandEvent&) {
    // Inside the wait of this window's own read: a second read would send inside it, and the
    // pages stay as the read will leave them.
    if (IsWindowCommandWaiting()) {
        wxBell();
        return;
    }
    if (!doc_ || !transfers_ || !access_)
        return;
    // The block is copied, not referenced, because the read can overwrite the document's own. The
    // modified flag is kept with it.
    const SystemBlock before = doc_->GetSystemBlock();
    const bool wasModified = doc_->IsModified();
    // The read waits while window events still arrive, so OnCancel can run inside it and looks at
    // this flag. The cancel mark is cleared first, so that one from an earlier read cannot count.
    reading_ = true;
    cancelledDuringRead_ = false;
    lastRead_ = ReadControllerSystemBlock(*transfers_, *access_, doc_);
    reading_ = false;
    if (cancelledDuringRead_) {
        // The user cancelled the read: a reply that still came in changes nothing.
        doc_->GetSystemBlock() = before;
        // Restored along with the block, so a cancelled read does not leave the project marked as
        // changed.
        doc_->SetModified(wasModified);
        EndDialog(wxID_CANCEL);
        return;
    }
    // These three outcomes refresh the pages from the record, even for an invalid block. Any other
    // outcome keeps what the user has typed.
    switch (lastRead_) {
    case ReadControllerOutcome::Changed:
    case ReadControllerOutcome::Unchanged:
    case ReadControllerOutcome::InvalidBlock:
        ReloadPages();
        break;
    default:
        break;  // the step that failed has told the user
    }
}

void CSysBlockDlg::OnOK(wxCommandEvent& event) {
    // Inside the wait of this window's own read: a second read would send inside it, and the
    // pages stay as the read will leave them.
    if (IsWindowCommandWaiting()) {
        wxBell();
        return;
    }
    // Checked ahead of the other forms because this page shows its complaint in its own label,
    // which must be brought into view.
    if (!password_->Validate()) {
        notebook_->SetSelection(kPagePassword);
        return;
    }
    // Nothing is written unless every page can be.
    struct Page {
        wxWindow* window;
        gui::Form* form;
    };
    // The order repeats that of the notebook pages, so index 2 is both the filter form and the
    // filter page.
    const Page pages[] = {{ports_, &ports_->GetForm().GetForm()},
                          {retentive_, &retentive_->GetForm().GetForm()},
                          {filters_, &filters_->GetForm().GetForm()},
                          {outputs_, &outputs_->GetForm().GetForm()},
                          {password_, &password_->GetForm().GetForm()}};
    for (size_t i = 0; i < sizeof pages / sizeof pages[0]; ++i) {
        wxString message;
        int badId = 0;
        // This pass writes nothing. If each page were validated and saved in turn, an error on the
        // outputs page would come after ports, ranges and filters had already been stored.
        if (!pages[i].form->Validate(&message, &badId)) {
            // The page is shown before its control gets the focus, as a control on a hidden page
            // cannot usefully take it. Leaving the password page is not refused here, since its
            // check has just passed.
            notebook_->SetSelection(i);
            UserPrompt().ShowError(message, GetTitle());
            if (wxWindow* control = pages[i].window->FindWindow(badId))
                control->SetFocus();
            return;
        }
    }
    // Stops at the first page that fails; ApplyForm has then shown the reason, and the dialog
    // stays open.
    if (!ports_->SaveBlock() || !retentive_->SaveBlock() || !filters_->SaveBlock() || !outputs_->SaveBlock() ||
        !password_->SaveBlock())
        return;
    EndDialog(wxID_OK);
}

// Also reached by Escape and the close box, which wxDialog turns into a press of Cancel.
void CSysBlockDlg::OnCancel(wxCommandEvent&) {
    if (reading_) {
        // Cancel during the dialog's own read is the user's cut of that wait: the read ends
        // quietly (no box, nothing sent after the request under way) and the dialog closes once
        // it has returned, not under it.
        if (!cancelledDuringRead_) {
            // Set before the callback, so further presses during the same read do not call it
            // again. The callback is optional; without one the dialog simply closes when the read
            // returns.
            cancelledDuringRead_ = true;
            if (userCut_)
                userCut_();
        }
        // OnReadController sees the mark, restores the block and ends the dialog itself.
        return;
    }
    EndDialog(wxID_CANCEL);
}

// Only leaving the password page is checked; the test of the old page comes first, so other
// changes do not touch the message. Skip lets the change go ahead.
void CSysBlockDlg::OnPageChanging(wxBookCtrlEvent& event) {
    if (event.GetOldSelection() != kPagePassword || password_->Validate()) {
        event.Skip();
        return;
    }
    event.Veto();
    // Some toolkits change the page even when the change was vetoed: go back once it is done.
    CallAfter([this] {
        // ChangeSelection sends no page-changing event, so going back does not run this handler
        // again, as SetSelection would.
        if (notebook_->GetSelection() != kPagePassword)
            notebook_->ChangeSelection(kPagePassword);
    });
}
