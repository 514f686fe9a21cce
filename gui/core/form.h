// The editable state of a dialog or page as rows: each row binds one control id to one value of a
// record through a loader and a storer, with its parse rule, range, byte limit and enable rule.
// Windows only mirror the rows (gui/ui/form_binder.h), so every rule of a dialog is testable
// without a display.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <functional>
#include <vector>

namespace gui {

enum class FieldKind {
    Text,      // free text (byte limit counted in GBK bytes)
    Password,  // masked text
    Integer,   // whole number in the C locale, inclusive range
    Real,      // number in the C locale, inclusive range
    Choice,    // one of a fixed list (index)
    Combo,     // list with free text (text and, when it matches, index)
    Check,     // on/off
    Spin,      // whole number with arrows, inclusive range
    Static,    // shown, never edited or stored
};

// What a control holds. Text kinds use text, Choice uses choice, Check uses checked; Combo uses
// text and keeps choice in step with it.
struct FieldValue {
    wxString text;
    int choice = -1;
    bool checked = false;

    bool operator==(const FieldValue& o) const {
        return text == o.text && choice == o.choice && checked == o.checked;
    }
    bool operator!=(const FieldValue& o) const { return !(*this == o); }
};

class Form;

struct FormRow {
    int id = 0;
    wxString label;
    FieldKind kind = FieldKind::Text;
    wxArrayString choices;  // Choice and Combo
    double min = 0;         // Integer, Real and Spin: inclusive range when min <= max
    double max = -1;
    size_t maxBytes = 0;    // Text, Password, Combo: limit in GBK bytes (0: none)
    // Choice: no selection (-1) passes the check, for a record value outside the list that the
    // row's storer keeps as it is.
    bool allowNoChoice = false;

    // Record → value. Null leaves the value as it is.
    std::function<void(FieldValue&)> load;
    // Extra rule after the kind's own checks; returns false with the user's message.
    std::function<bool(const FieldValue&, wxString& message)> check;
    // Value → record; runs only after every enabled row passed its checks.
    std::function<void(const FieldValue&)> store;
    // Null: always enabled. Disabled rows are neither checked nor stored.
    std::function<bool(const Form&)> enabled;
    // Reaction to a user edit of this row (may set other rows through Form::Set*).
    std::function<void(Form&)> changed;
};

class Form {
public:
    // Rows ---------------------------------------------------------------------------------------
    FormRow& Add(FormRow row);
    // Typical bindings; the returned row can be refined (check, enabled, changed).
    FormRow& AddText(int id, const wxString& label, std::function<wxString()> get,
                     std::function<void(const wxString&)> set, size_t maxBytes = 0);
    FormRow& AddPassword(int id, const wxString& label, std::function<wxString()> get,
                         std::function<void(const wxString&)> set, size_t maxBytes);
    FormRow& AddInteger(int id, const wxString& label, std::function<long()> get,
                        std::function<void(long)> set, long min, long max);
    FormRow& AddSpin(int id, const wxString& label, std::function<long()> get,
                     std::function<void(long)> set, long min, long max);
    FormRow& AddReal(int id, const wxString& label, std::function<double()> get,
                     std::function<void(double)> set, double min, double max);
    FormRow& AddChoice(int id, const wxString& label, const wxArrayString& choices,
                       std::function<int()> get, std::function<void(int)> set);
    FormRow& AddCombo(int id, const wxString& label, const wxArrayString& choices,
                      std::function<wxString()> get, std::function<void(const wxString&)> set,
                      size_t maxBytes = 0);
    FormRow& AddCheck(int id, const wxString& label, std::function<bool()> get,
                      std::function<void(bool)> set);
    FormRow& AddStatic(int id, const wxString& label, std::function<wxString()> get);

    const std::vector<FormRow>& Rows() const { return rows_; }
    const FormRow* Find(int id) const;

    // State --------------------------------------------------------------------------------------
    // Fills every value from the record and clears the modified flag.
    void Load();
    // The value of a row (an empty value for an unknown id).
    const FieldValue& Value(int id) const;
    // A whole number or real parsed from a row's text; false when it does not parse.
    bool IntegerValue(int id, long* out) const;
    bool RealValue(int id, double* out) const;

    // User edits: set the value, mark the form modified and run the row's reaction. False for an
    // unknown id or a static row.
    bool SetText(int id, const wxString& text);
    bool SetChoice(int id, int index);
    bool SetCheck(int id, bool checked);
    // Sets a value without counting it as a user edit (reactions use it for dependent rows).
    void Put(int id, const FieldValue& value);

    bool IsEnabled(int id) const;
    bool IsModified() const { return modified_; }
    void SetModified(bool modified) { modified_ = modified; }

    // Checks every enabled row; on failure gives the first refused row and its message.
    bool Validate(wxString* message = nullptr, int* badId = nullptr) const;
    // Validate, then store every enabled row and clear the modified flag. Nothing is stored when
    // a row is refused.
    bool Apply(wxString* message = nullptr, int* badId = nullptr);

    // Called with a row id whenever the form changes a value itself (Load, Put), so a window can
    // mirror it; -1 after Load.
    void SetValueObserver(std::function<void(int id)> observer) { observer_ = std::move(observer); }

    // The kit's own refusals get a second line in Chinese: the programming environment has no
    // catalog, its texts are in both languages. Off for the configuration tool's catalog.
    void SetChineseMessages(bool on) { chineseMessages_ = on; }

    // The check of one row's value against its kind, range and byte limit, then its own rule;
    // the kit's refusals in English, with a Chinese line when asked.
    static bool CheckRow(const FormRow& row, const FieldValue& value, wxString* message, bool chinese = false);

private:
    int IndexOf(int id) const;
    void UserEdit(int index);

    std::vector<FormRow> rows_;
    std::vector<FieldValue> values_;
    bool modified_ = false;
    bool chineseMessages_ = false;
    std::function<void(int)> observer_;
};

}  // namespace gui
