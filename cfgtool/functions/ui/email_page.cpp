// The e-mail settings page: the SMTP account, the signature appended to every mail and the
// recipients with their triggers and events. The SMTP password is masked unless the user asks to
// see it; nothing reaches the image unless server, port and sender are all accepted.
#include "base/text.h"
#include "base/user_prompt.h"
#include "cfgtool/config_image.h"
#include "cfgtool/functions/email_records.h"
#include "cfgtool/functions/state_lists.h"
#include "cfgtool/functions/ui/email_dialog.h"
#include "cfgtool/functions/ui/page_kit.h"
#include "cfgtool/machine_info.h"
#include "cfgtool/config_pages.h"
#include "cfgtool/tool_command_ids.h"
#include "cfgtool/ui/gbk_text_guard.h"
#include "cfgtool/ui/report_list_ctrl.h"

#include <wx/checkbox.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/translation.h>

namespace {

// Shows and stores the mail settings, which are spread over three parameter blocks: account,
// signature and recipients. CreateContent builds the controls, sets the machine's limits, binds
// the handlers and then loads; loading decodes the blocks into the text boxes and the recipient
// model, and storing trims, checks and encodes them back. The recipient list edits copies of the
// model's rows in dlg_emailrecive, so a cancelled edit changes nothing. Field ids also serve as
// error codes: a refused store reports one, which picks the message and the box that gets the
// focus.
enum {
    kServer = 10000, kPort = 10001, kUser = 10003, kPassword = 10004, kFrom = 10005, kShowPassword = 10006,
    kSignature = 10037, kRecipients = 10041, kRecipientDialog = 10063,
};

// The recipient list: Add and Edit open the recipient editor.
class eMailListCtrl : public ReportListCtrl {
public:
    eMailListCtrl(EmailRecipientModel* model, wxWindow* parent, wxWindowID id)
        : ReportListCtrl(parent, id, model), model_(model) {}

protected:
    // The row position is ignored; the new recipient is handed to Append after OK.
    bool AddRow(size_t) override {
        EmailToRecord record;
        if (!RunEditor(&record)) return false;
        model_->Append(record);
        return true;
    }
    bool EditRow(size_t row) override {
        const EmailToRecord* old = model_->RowAt(static_cast<long>(row));
        if (!old) return false;
        EmailToRecord copy = *old;
        return RunEditor(&copy) && model_->Replace(static_cast<long>(row), copy);
    }
    // The menu's Add is disabled at the maximum; F2 says why nothing is added (the answer does not
    // matter).
    void AddRefused() override {
        UserPrompt().AskYesNoCancel(wxString::Format("m_ArrayOfEmailTO Max Count:%d, remain:0", model_->Maximum()),
                                    wxGetTranslation("Confirm"));
    }

private:
    // A true result means the dialog's Confirm has already written the fields into the record, so
    // callers can use it at once.
    bool RunEditor(EmailToRecord* record) {
        dlg_emailrecive dialog;
        if (!dialog.Create(record, this, kRecipientDialog, wxGetTranslation("dlg_emailrecive"), wxDefaultPosition,
                           wxSize(400, 300)))
            return false;
        return dialog.ShowModal() == wxID_OK;
    }

    // Borrowed: the page holds the model as a member and reads the same rows when it stores.
    EmailRecipientModel* model_;
};

class emailsend : public WidgetsPage {
public:
    emailsend(wxTreebook* book, wxImageList* images, uint32_t value, int extra, const wxString& label)
        : WidgetsPage(book, images, GetFunctionPageImage(), value, extra, label) {}

    void CreateContent() override {
        // The machine's count is capped at kMailMaxRecipients. This comes before
        // ApplyMachineLimits, which prints the model's maximum in the caption.
        model_.SetMaximum(std::min(GetMachineInfo().toCount, static_cast<int>(kMailMaxRecipients)));
        auto* top = new wxBoxSizer(wxVERTICAL);
        auto* account = new wxStaticBoxSizer(wxVERTICAL, this, wxGetTranslation("email service and account"));
        accountGrid_ = new wxFlexGridSizer(2, 6, 10);
        wxWindow* p = account->GetStaticBox();
        // Each call adds a caption and a box, which fill one row of the two-column grid, and
        // returns the box for the page to keep.
        auto row = [&](const char* text, int id) {
            accountGrid_->Add(new wxStaticText(p, wxID_ANY, wxGetTranslation(text)), 0, wxALIGN_CENTER_VERTICAL);
            auto* box = new wxTextCtrl(p, id, wxString(), wxDefaultPosition, wxSize(260, -1), id == kPassword ? wxTE_PASSWORD : 0,
                                       wxDefaultValidator, "text");
            accountGrid_->Add(box, 0, wxALIGN_CENTER_VERTICAL);
            return box;
        };
        server_ = row("service IP or dns name", kServer);
        port_ = row("SMTP Port", kPort);
        user_ = row("User Name", kUser);
        password_ = row("Password", kPassword);
        from_ = row("Form", kFrom);
        // Fills the caption column, so the check box lands in the second column under the text
        // boxes.
        accountGrid_->AddSpacer(0);
        show_ = new wxCheckBox(p, kShowPassword, wxGetTranslation("show password"));
        accountGrid_->Add(show_);
        account->Add(accountGrid_, 0, wxALL, 5);
        top->Add(account, 0, wxEXPAND | wxALL, 10);

        footGroup_ = new wxStaticBoxSizer(wxVERTICAL, this, wxGetTranslation("email foot signature block(220 bytes max)"));
        signature_ = new wxTextCtrl(footGroup_->GetStaticBox(), kSignature, wxString(), wxDefaultPosition, wxSize(-1, 80),
                                    wxTE_MULTILINE);
        footGroup_->Add(signature_, 0, wxEXPAND | wxALL, 5);
        top->Add(footGroup_, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);

        toGroup_ = new wxStaticBoxSizer(wxVERTICAL, this, wxGetTranslation("email sned to..."));
        list_ = new eMailListCtrl(&model_, toGroup_->GetStaticBox(), kRecipients);
        list_->SetMinSize(wxSize(-1, 150));
        toGroup_->Add(list_, 1, wxEXPAND | wxALL, 5);
        top->Add(toGroup_, 1, wxEXPAND | wxALL, 10);
        top->Add(MakeApplyRow(this, 220, false), 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
        SetSizer(top);

        // Shown only when the image cannot be read.
        server_->ChangeValue("smtp.163.com");
        port_->ChangeValue("25");
        user_->ChangeValue("Tavik52");
        password_->ChangeValue(DefaultMailPassword());
        from_->ChangeValue("tavik52@163.com");
        signature_->ChangeValue(wxGetTranslation("Tavik52 RTU\nThis mail was sent by the device.\n"));
        ApplyMachineLimits();

        // Bound on the page and not on each box, so text events also arrive from the password box
        // that OnShowPassword makes anew. ChangeValue raises no wxEVT_TEXT, so filling the boxes
        // from code is not reported as typing.
        Bind(wxEVT_TEXT, &emailsend::OnValueChanged, this);
        Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnEdited(); });  // the list's change notice
        Bind(wxEVT_CHECKBOX, &emailsend::OnShowPassword, this, kShowPassword);
        // The result is not needed: if the load fails, the placeholder texts above stay on show.
        LoadFromDocument();
        Layout();
    }

    bool LoadFromDocument() override {
        // The boxes are null until CreateContent has run; a load before that has nothing to fill.
        if (!server_) return false;
        // Filling the controls is not a user's edit. The keeper covers the whole function, early
        // returns included.
        PageFlagsKeeper keep(*this);
        EmailBlocks b;
        // All three blocks are read into locals before a control is touched, so a failed read
        // leaves the page showing what it had. The account block's id is the page's own value.
        if (!LoadParamBlock(value, b.account) || !LoadParamBlock(kMailSignatureId, b.signature) ||
            !LoadParamBlock(kMailRecipientsId, b.recipients))
            return false;
        const EmailAccountTexts t = DecodeEmailAccount(b);
        port_->ChangeValue(t.port);
        from_->ChangeValue(t.from);
        server_->ChangeValue(t.server);
        user_->ChangeValue(t.user);
        password_->ChangeValue(t.password);
        signature_->ChangeValue(t.signature);
        // The rows go into the model first, because the list is then refilled from it.
        model_.SetRows(DecodeEmailRecipients(b.recipients));
        list_->FillList();
        return true;
    }

    bool StoreToDocument() override {
        if (!server_) return false;
        // Initialised by position: server, port, user, password, sender, signature. All six are
        // texts, so a changed member order in EmailAccountTexts would mix them up without a
        // compile error.
        EmailAccountTexts t{server_->GetValue(), port_->GetValue(), user_->GetValue(), password_->GetValue(),
                            from_->GetValue(), signature_->GetValue()};
        TrimEmailTexts(t);
        {
            PageFlagsKeeper keep(*this);  // putting the trimmed texts back is no edit of its own
            // Runs before the check, so the user sees the trimmed texts even when a field is then
            // refused.
            server_->ChangeValue(t.server);
            port_->ChangeValue(t.port);
            user_->ChangeValue(t.user);
            password_->ChangeValue(t.password);
            from_->ChangeValue(t.from);
        }
        EmailBlocks b;
        int bad = 0;
        // All the blocks are encoded before the first one is stored, so a refused field stops the
        // store with nothing written. On refusal, bad holds the id of the field.
        if (!EncodeEmailBlocks(t, model_.Rows(), &b, &bad)) {
            wxLogWarning("%s", RefusalText(bad, t));
            if (wxWindow* field = FindWindow(bad)) field->SetFocus();  // what was refused
            return false;
        }
        // The blocks are stored in this order, stopping at the first failure; true means that all
        // three were stored.
        return StoreParamBlock(value, b.account) && StoreParamBlock(kMailSignatureId, b.signature) &&
               StoreParamBlock(kMailRecipientsId, b.recipients);
    }

private:
    // Ids of the two blocks that go with the account block; they are fixed, while the account's id
    // comes from the page's value.
    enum : uint32_t { kMailSignatureId = 0x40100, kMailRecipientsId = 0x40200 };

    // Which field was refused and why; nothing was stored.
    static wxString RefusalText(int field, const EmailAccountTexts& t) {
        // The case numbers are kServer and kPort, so they must change together with those ids. Any
        // other id gets the sender's message.
        switch (field) {
        case 10000:
            return wxString::Format(wxGetTranslation("service IP or dns name \"%s\" is refused: give a host name "
                                                     "of at least two labels, such as smtp.example.com, without "
                                                     "blanks or control characters; nothing was stored."),
                                    t.server);
        case 10001:
            return wxString::Format(wxGetTranslation("SMTP Port \"%s\" is refused: give a number from 1 to 65534; "
                                                     "nothing was stored."),
                                    t.port);
        default:
            return wxString::Format(wxGetTranslation("Form \"%s\" is refused: give a mail address such as "
                                                     "name@example.com; nothing was stored."),
                                    t.from);
        }
    }

    void ApplyMachineLimits() {
        // Needs the boxes and captions to exist already, which is why CreateContent calls it after
        // building them.
        const EmailTextLimits l = EmailLimits(GetMachineInfo());
        // The fields hold GBK bytes: a Chinese character takes two.
        LimitToGbkBytes(server_, static_cast<size_t>(l.server));
        LimitToGbkBytes(user_, static_cast<size_t>(l.user));
        LimitToGbkBytes(password_, static_cast<size_t>(l.password), GbkBoxText::Secret);
        LimitToGbkBytes(from_, static_cast<size_t>(l.from));
        LimitToGbkBytes(signature_, static_cast<size_t>(l.signature));
        // The two captions with the machine's limits are the page's own lines, not translated.
        footGroup_->GetStaticBox()->SetLabel(
            wxString::Format("email foot signature block(%d bytes max).", l.signature));
        toGroup_->GetStaticBox()->SetLabel(wxString::Format("Max %d emails to...", model_.Maximum()));
    }
    // wxGTK cannot unmask a live field: the password box is made again.
    void OnShowPassword(wxCommandEvent&) {
        // Remaking the box changes no setting, so the page's flags are kept over the swap.
        PageFlagsKeeper keep(*this);
        wxTextCtrl* old = password_;
        // The new box takes over the parent, id and current text, so nothing typed is lost. The
        // byte limit belongs to the old control and has to be set again.
        password_ = new wxTextCtrl(old->GetParent(), kPassword, old->GetValue(), wxDefaultPosition, wxSize(260, -1),
                                   show_->GetValue() ? 0 : wxTE_PASSWORD, wxDefaultValidator, "text");
        // Shown, it is a password still: nothing the user gives it is named in the log.
        LimitToGbkBytes(password_, static_cast<size_t>(EmailLimits(GetMachineInfo()).password), GbkBoxText::Secret);
        password_->MoveAfterInTabOrder(old);  // made last, it would come after the other boxes
        // Replace looks for the old box in the grid, so it must come before Destroy: a destroyed
        // window leaves its sizer, and the new box would have no cell to take.
        accountGrid_->Replace(old, password_);
        old->Destroy();
        // Gives the new box its place and size in the cell it took over.
        Layout();
    }

    // Shared with list_, which points to it: the list changes the rows here, and StoreToDocument
    // encodes them from here.
    EmailRecipientModel model_;
    wxFlexGridSizer* accountGrid_ = nullptr;
    wxTextCtrl* server_ = nullptr;
    wxTextCtrl* port_ = nullptr;
    wxTextCtrl* user_ = nullptr;
    wxTextCtrl* password_ = nullptr;
    wxTextCtrl* from_ = nullptr;
    wxCheckBox* show_ = nullptr;
    wxTextCtrl* signature_ = nullptr;
    wxStaticBoxSizer* footGroup_ = nullptr;
    wxStaticBoxSizer* toGroup_ = nullptr;
    eMailListCtrl* list_ = nullptr;
};

}  // namespace

// The same value picks the page's label and, inside the page, the account block to load and store.
WidgetsPage* CreateEmailSend(wxTreebook* book, wxImageList* images, uint32_t value, int extra) {
    return new emailsend(book, images, value, extra, ConfigPageLabel(value));
}
