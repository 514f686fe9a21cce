// The access password page: protection level and the 8-character password that unlocks a
// protected device, checked as it is typed; Apply stores only a consistent pair.
#include "cfgtool/functions/mcu_records.h"
#include "cfgtool/functions/ui/page_kit.h"
#include "cfgtool/config_pages.h"
#include "cfgtool/tool_command_ids.h"
#include "cfgtool/ui/tool_images.h"
#include "link/ui/password_text_ctrl.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/dcmemory.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/translation.h>

#include <algorithm>

namespace {

// Edits a protection level and a password typed twice, with a mark beside each field showing
// whether it passes. Each change of level or text runs Recheck, which asks Check for a verdict and
// redraws both marks; StoreToDocument asks the same Check, so what the marks show and what may be
// stored agree. The password fields are replaced whenever the show box is toggled, so handlers are
// bound on the page and reach the fields through password_.
enum { kLevelCombo = 10120, kPassword1 = 10121, kPassword2 = 10122, kShowPassword = 10123 };

// 12 × 11 indicators: a green check mark or a red cross.
wxBitmap Indicator(bool ok) {
    wxBitmap bmp(12, 11, 24);
    wxMemoryDC dc(bmp);
    // A new bitmap has undefined pixels until it is cleared.
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    if (ok) {
        dc.SetPen(wxPen(wxColour(0, 160, 0), 2));
        dc.DrawLine(1, 5, 4, 9);
        dc.DrawLine(4, 9, 11, 1);
    } else {
        dc.SetPen(wxPen(wxColour(220, 0, 0), 2));
        dc.DrawLine(2, 1, 10, 9);
        dc.DrawLine(10, 1, 2, 9);
    }
    // The bitmap has to be released from the device context before it can be used elsewhere.
    dc.SelectObject(wxNullBitmap);
    return bmp;
}

class SecretProtect : public WidgetsPage {
public:
    SecretProtect(wxTreebook* book, wxImageList* images, uint32_t value, int extra, const wxString& label)
        : WidgetsPage(book, images, GetControllerPageImage(), value, extra, label) {}

    void CreateContent() override {
        auto* top = new wxBoxSizer(wxVERTICAL);
        auto* text = new wxStaticText(
            this, wxID_ANY,
            wxGetTranslation("Secret Protect, you can setup password to protect you secret data. it has three level "
                             "protect, level_1 is no protect; level_2 is protect param read, but can read run state; "
                             "level_3 is all prohibit."));
        text->Wrap(450);
        top->Add(text, 0, wxALL, 10);
        auto* levelRow = new wxBoxSizer(wxHORIZONTAL);
        levelRow->Add(new wxStaticText(this, wxID_ANY, wxGetTranslation("Secret Protect Level:")), 0,
                      wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
        wxArrayString levels;
        // Names are added in level order, so the selection index is the level itself; Load, Store
        // and Check rely on that.
        for (int l = 0; l < kProtectionLevels; ++l) levels.Add(wxGetTranslation(ProtectionLevelText(l)));
        level_ = new wxComboBox(this, kLevelCombo, levels[0], wxDefaultPosition, wxDefaultSize, levels, wxCB_READONLY);
        level_->SetSelection(0);
        levelRow->Add(level_, 0, wxALIGN_CENTER_VERTICAL);
        top->Add(levelRow, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
        top->Add(new wxStaticLine(this), 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
        fields_ = new wxFlexGridSizer(3, 8, 8);
        // wxTRANSLATE only marks the strings for the catalogue; the lookup happens in the loop.
        const char* labels[2] = {wxTRANSLATE("Enter a password"), wxTRANSLATE("Confirm password")};
        for (int f = 0; f < 2; ++f) {
            fields_->Add(new wxStaticText(this, wxID_ANY, wxGetTranslation(labels[f])), 0, wxALIGN_CENTER_VERTICAL);
            password_[f] = MakeField(f, wxString(), false);
            fields_->Add(password_[f], 0, wxALIGN_CENTER_VERTICAL);
            // Both marks start as passed and show a real verdict from the first Recheck on.
            indicator_[f] = new wxStaticBitmap(this, wxID_ANY, Indicator(true));
            fields_->Add(indicator_[f], 0, wxALIGN_CENTER_VERTICAL);
        }
        top->Add(fields_, 0, wxALL, 10);
        show_ = new wxCheckBox(this, kShowPassword, wxGetTranslation("show password"));
        top->Add(show_, 0, wxLEFT | wxRIGHT, 10);
        top->Add(MakeApplyRow(this, 220, false), 0, wxALL, 10);
        SetSizer(top);

        Bind(wxEVT_COMBOBOX, &SecretProtect::OnLevel, this, kLevelCombo);
        // Bound on the page rather than on the fields, so it still works after OnShowPassword has
        // replaced them.
        Bind(wxEVT_TEXT, &SecretProtect::OnText, this);
        Bind(wxEVT_CHECKBOX, &SecretProtect::OnShowPassword, this, kShowPassword);
        // Keeps the fields enabled only above level 0. The handler goes by id, which a replaced
        // field takes over from the old one.
        for (int id : {kPassword1, kPassword2})
            Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(level_->GetSelection() > 0); }, id);
        LoadFromDocument();
        Layout();
    }

    bool LoadFromDocument() override {
        if (!level_) return false;
        PageFlagsKeeper keep(*this);
        uint8_t record[kProtectionRecordSize] = {};
        if (!LoadParamBlock(value, record)) return false;
        const ProtectionSettings s = DecodeProtection(record);
        level_->SetSelection(s.level);
        // SetValue announces a text change, so OnText can run here and report an edit while the
        // two fields still differ. The flags keeper undoes the mark, and the Recheck below judges
        // the finished pair.
        for (PasswordTextCtrl* f : password_) f->SetValue(s.password);
        EnableFields(s.level != 0);
        Recheck();
        return true;
    }

    bool StoreToDocument() override {
        // A pair that fails the check leaves the block untouched.
        if (!level_ || !Check().readyToApply) return false;  // the indicators already say why
        ProtectionSettings s;
        // GetSelection gives -1 when nothing is selected; that is stored as level 0, just as Check
        // treats it.
        s.level = std::max(0, level_->GetSelection());
        // The second field serves only as confirmation, and Check has already compared the two.
        s.password = password_[0]->GetValue();
        uint8_t record[kProtectionRecordSize] = {};
        EncodeProtection(s, record);
        return StoreParamBlock(value, record);
    }

private:
    // Used for the first build and for each toggle of the show box, so id, width and length limit
    // stay the same. The password style is fixed at creation, which is why it is chosen here.
    PasswordTextCtrl* MakeField(int f, const wxString& text, bool shown) {
        auto* field = new PasswordTextCtrl(this, f == 0 ? kPassword1 : kPassword2, text, wxDefaultPosition,
                                           wxSize(150, -1), shown ? 0 : wxTE_PASSWORD);
        field->SetMaxLength(kDevicePasswordLength);
        return field;
    }
    PasswordCheck Check() const {
        return CheckPasswordPair(std::max(0, level_->GetSelection()), password_[0]->GetValue(), password_[1]->GetValue());
    }
    void Recheck() {
        const PasswordCheck c = Check();
        indicator_[0]->SetBitmap(Indicator(c.passwordOk));
        indicator_[1]->SetBitmap(Indicator(c.confirmationOk));
    }
    void EnableFields(bool on) {
        for (PasswordTextCtrl* f : password_) f->Enable(on);
    }
    void OnLevel(wxCommandEvent&) {
        OnEdited();
        const bool on = level_->GetSelection() > 0;
        EnableFields(on);
        // Level 0 wipes both fields, so going from level 1 to 0 and back means typing the password
        // again. ChangeValue sends no text event, so OnText does not run between the two fields.
        if (!on)
            for (PasswordTextCtrl* f : password_) f->ChangeValue(wxString());
        Recheck();
    }
    void OnText(wxCommandEvent& event) {
        OnEdited();
        Recheck();
        event.Skip();
    }
    // wxGTK cannot switch the password style of a live field: each field is made again.
    void OnShowPassword(wxCommandEvent&) {
        // Showing or hiding the text is not an edit, so the flags are put back afterwards.
        PageFlagsKeeper keep(*this);
        for (int f = 0; f < 2; ++f) {
            PasswordTextCtrl* old = password_[f];
            // The old field must stay alive until its text, enabled state, tab position and sizer
            // cell have been handed over; only then is it destroyed and the pointer in password_
            // switched.
            PasswordTextCtrl* field = MakeField(f, old->GetValue(), show_->GetValue());
            field->Enable(old->IsEnabled());
            field->MoveAfterInTabOrder(old);  // made last, it would come after Apply
            fields_->Replace(old, field);
            old->Destroy();
            password_[f] = field;
        }
        // Gives the new fields their place and size; until then the sizer has only swapped the
        // entries.
        Layout();
    }

    wxComboBox* level_ = nullptr;
    wxFlexGridSizer* fields_ = nullptr;
    PasswordTextCtrl* password_[2] = {};
    wxStaticBitmap* indicator_[2] = {};
    wxCheckBox* show_ = nullptr;
};

}  // namespace

// The page comes back without controls; until CreateContent has run, level_ is null and both
// loading and storing return false.
WidgetsPage* CreateSecretProtect(wxTreebook* book, wxImageList* images, uint32_t value, int extra) {
    return new SecretProtect(book, images, value, extra, ConfigPageLabel(value));
}
