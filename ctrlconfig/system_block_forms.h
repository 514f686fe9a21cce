// The editable state of the system block pages over the project's 170-byte record: serial ports,
// retentive ranges, input filters, output freeze and bit table, protection level and password.
// Each form loads from a given record (the project's or the default one) and stores only into the
// project's record, and only when the page is confirmed.
#pragma once

#include "gui/core/form.h"
#include "model/system_block.h"

namespace ctrlconfig {

// Control ids of the page rows.
enum SystemBlockFieldId {
    kPortFieldBase = 100,        // + 10 * port + field (0 protocol .. 5 stop bits)
    kRetentiveAreaBase = 200,    // + range
    kRetentiveOffsetBase = 210,  // + range
    kRetentiveCountBase = 220,   // + range
    kFilterFieldBase = 300,      // + group
    kFreezeField = 400,
    kOutputBitBase = 401,        // + 8 * byte + bit
    kLevelField = 600,
    kPasswordField = 601,
    kConfirmField = 602,
};

// Serial ports page. A record byte outside its list shows no selection and is kept on save.
class SerialPortForm {
public:
    explicit SerialPortForm(SystemBlock* record);
    gui::Form& GetForm() { return form_; }
    // Loads both ports from block; a port count above 1 makes port 2 editable (never less).
    void LoadBlock(int portCount, const SystemBlock& block);
    void LoadDefault() { LoadBlock(portCount_, DefaultSystemBlock()); }
    bool IsPort2Editable() const { return portCount_ > 1; }
    static int FieldId(int port, int field) { return kPortFieldBase + 10 * port + field; }
    static const wxArrayString& Choices(int field);

private:
    SystemBlock* record_;
    const SystemBlock* source_;
    int portCount_ = 0;
    gui::Form form_;
};

// Retentive ranges page. Limits per area come from the CPU type; an area code the page does not
// know shows no selection and its range is saved back unchanged until the user picks an area.
class RetentiveRangeForm {
public:
    RetentiveRangeForm(SystemBlock* record, int cpuType);
    gui::Form& GetForm() { return form_; }
    void LoadBlock(const SystemBlock& block);
    void LoadDefault() { LoadBlock(DefaultSystemBlock()); }
    void ClearRange(int range);  // VB, 0, 0; the spin limits stay as they were
    int AreaLimit(int area) const;  // -1 for an unknown area
    int OffsetMax(int range) const;
    int CountMax(int range) const;  // never below 0
    static const wxArrayString& AreaChoices();

private:
    void SetLimits(int range, int area, long offset);
    void AreaChanged(int range);
    void OffsetChanged(int range);

    SystemBlock* record_;
    const SystemBlock* source_;
    int limits_[7] = {};
    int offsetMax_[kRetentiveRangeCount] = {};
    int countMax_[kRetentiveRangeCount] = {};
    gui::Form form_;
};

// Input filter page: eight filter-time codes.
class InputFilterForm {
public:
    explicit InputFilterForm(SystemBlock* record);
    gui::Form& GetForm() { return form_; }
    void LoadBlock(const SystemBlock& block);
    void LoadDefault() { LoadBlock(DefaultSystemBlock()); }
    static const wxArrayString& FilterChoices();

private:
    SystemBlock* record_;
    const SystemBlock* source_;
    gui::Form form_;
};

// Output page: the freeze flag and the 128 output bits (disabled and clear while frozen).
class OutputForm {
public:
    explicit OutputForm(SystemBlock* record);
    gui::Form& GetForm() { return form_; }
    void LoadBlock(const SystemBlock& block);
    void LoadDefault() { LoadBlock(DefaultSystemBlock()); }
    static int BitId(int byte, int bit) { return kOutputBitBase + 8 * byte + bit; }

private:
    void ShowOutputBits(bool frozen, const SystemBlock& bits);

    SystemBlock* record_;
    const SystemBlock* source_;
    gui::Form form_;
};

// Password page: protection level and an 8-character password typed twice.
class PasswordForm {
public:
    explicit PasswordForm(SystemBlock* record);
    gui::Form& GetForm() { return form_; }
    // A level above 2 (or negative as a signed byte) is shown as level 3; the record itself is
    // corrected only when the form is stored.
    void LoadBlock(const SystemBlock& block);
    bool IsPasswordEnabled() const;
    bool LengthOk() const { return lengthOk_; }
    bool IsValid() const { return valid_; }
    // The page's message: the hint, plus the error line when the entries are invalid.
    wxString MessageText() const;
    static const wxArrayString& LevelChoices();
    static wxString HintText();
    static wxString ErrorText();

private:
    void EnablePassword(bool enable);
    void Recheck();

    SystemBlock* record_;
    const SystemBlock* source_;
    bool lengthOk_ = true;
    bool valid_ = true;
    gui::Form form_;
};

}  // namespace ctrlconfig
