/*
 * Keeps a dialog's state as two parallel lists, row descriptions and current values, joined by
 * index. The typed Add functions wrap getters and setters into loaders and storers working on
 * FieldValue, so numbers are held as text until they are parsed. Load fills the values from the
 * record, user edits arrive through SetText, SetChoice and SetCheck, and Apply validates the whole
 * form before the first storer runs. Edits run the row's reaction, while Load and Put notify the
 * observer instead.
 */
#include "gui/core/form.h"

#include "base/num_text.h"
#include "base/text.h"

#include <wx/intl.h>

#include <cmath>

namespace gui {

namespace {

// Lets Value return a reference for an unknown id: empty text, choice -1, unchecked.
const FieldValue kEmpty;

// A row's defaults, min 0 and max -1, mean no range, and a caller can switch the range off the
// same way.
bool HasRange(const FormRow& row) { return row.min <= row.max; }

bool IsTextKind(FieldKind kind) {
    return kind == FieldKind::Text || kind == FieldKind::Password || kind == FieldKind::Combo;
}

// Label as it appears in messages: "&Port: " becomes "Port". Blanks go before the colon test,
// otherwise the blank after the colon would hide it.
wxString Caption(const FormRow& row) {
    wxString label = row.label;
    label.Replace("&", "");
    label.Trim().Trim(false);
    if (label.EndsWith(":"))
        label.RemoveLast();
    return label;
}

wxString NumberText(double v) { return FormatDouble(v, "%.15g"); }

}  // namespace

// Row and value are appended together, which keeps their indexes equal. The returned reference
// points into the vector and may dangle after the next Add, so a row must be refined before
// another one is added.
FormRow& Form::Add(FormRow row) {
    rows_.push_back(std::move(row));
    values_.emplace_back();
    return rows_.back();
}

FormRow& Form::AddText(int id, const wxString& label, std::function<wxString()> get,
                       std::function<void(const wxString&)> set, size_t maxBytes) {
    FormRow row;
    row.id = id;
    row.label = label;
    row.kind = FieldKind::Text;
    row.maxBytes = maxBytes;
    // Without a getter Load leaves the value alone; without a setter the row is still checked but
    // Apply stores nothing for it.
    if (get)
        row.load = [get](FieldValue& v) { v.text = get(); };
    if (set)
        row.store = [set](const FieldValue& v) { set(v.text); };
    return Add(std::move(row));
}

FormRow& Form::AddPassword(int id, const wxString& label, std::function<wxString()> get,
                           std::function<void(const wxString&)> set, size_t maxBytes) {
    FormRow& row = AddText(id, label, std::move(get), std::move(set), maxBytes);
    row.kind = FieldKind::Password;
    return row;
}

FormRow& Form::AddInteger(int id, const wxString& label, std::function<long()> get,
                          std::function<void(long)> set, long min, long max) {
    FormRow row;
    row.id = id;
    row.label = label;
    row.kind = FieldKind::Integer;
    // Limits share one double field with real rows; whole numbers up to 2^53 are held there
    // exactly.
    row.min = static_cast<double>(min);
    row.max = static_cast<double>(max);
    if (get)
        row.load = [get](FieldValue& v) { v.text = wxString::Format("%ld", get()); };
    if (set)
        row.store = [set](const FieldValue& v) {
            long n = 0;
            // The text is parsed again because the value holds no number. Text that does not parse
            // leaves the record unchanged rather than storing 0.
            if (ParseLong(v.text.Strip(wxString::both), &n))
                set(n);
        };
    return Add(std::move(row));
}

FormRow& Form::AddSpin(int id, const wxString& label, std::function<long()> get,
                       std::function<void(long)> set, long min, long max) {
    FormRow& row = AddInteger(id, label, std::move(get), std::move(set), min, max);
    row.kind = FieldKind::Spin;
    return row;
}

FormRow& Form::AddReal(int id, const wxString& label, std::function<double()> get,
                       std::function<void(double)> set, double min, double max) {
    FormRow row;
    row.id = id;
    row.label = label;
    row.kind = FieldKind::Real;
    row.min = min;
    row.max = max;
    if (get)
        row.load = [get](FieldValue& v) { v.text = FormatDouble(get()); };
    if (set)
        row.store = [set](const FieldValue& v) {
            double d = 0;
            if (ParseDouble(v.text.Strip(wxString::both), &d))
                set(d);
        };
    return Add(std::move(row));
}

FormRow& Form::AddChoice(int id, const wxString& label, const wxArrayString& choices,
                         std::function<int()> get, std::function<void(int)> set) {
    FormRow row;
    row.id = id;
    row.label = label;
    row.kind = FieldKind::Choice;
    row.choices = choices;
    // The index passes through unchanged. A getter that returns -1 shows no selection, which
    // CheckRow refuses unless allowNoChoice is set; the storer then gets the -1 back.
    if (get)
        row.load = [get](FieldValue& v) { v.choice = get(); };
    if (set)
        row.store = [set](const FieldValue& v) { set(v.choice); };
    return Add(std::move(row));
}

FormRow& Form::AddCombo(int id, const wxString& label, const wxArrayString& choices,
                        std::function<wxString()> get, std::function<void(const wxString&)> set,
                        size_t maxBytes) {
    // Only the text is loaded and stored; the list index is worked out from it in Load and
    // SetText.
    FormRow& row = AddText(id, label, std::move(get), std::move(set), maxBytes);
    row.kind = FieldKind::Combo;
    row.choices = choices;
    return row;
}

FormRow& Form::AddCheck(int id, const wxString& label, std::function<bool()> get,
                        std::function<void(bool)> set) {
    FormRow row;
    row.id = id;
    row.label = label;
    row.kind = FieldKind::Check;
    if (get)
        row.load = [get](FieldValue& v) { v.checked = get(); };
    if (set)
        row.store = [set](const FieldValue& v) { set(v.checked); };
    return Add(std::move(row));
}

FormRow& Form::AddStatic(int id, const wxString& label, std::function<wxString()> get) {
    FormRow row;
    row.id = id;
    row.label = label;
    row.kind = FieldKind::Static;
    if (get)
        row.load = [get](FieldValue& v) { v.text = get(); };
    return Add(std::move(row));
}

// The first row with the id wins, so ids must be unique: Validate and Apply also ask IsEnabled by
// id.
int Form::IndexOf(int id) const {
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].id == id)
            return static_cast<int>(i);
    return -1;
}

const FormRow* Form::Find(int id) const {
    const int i = IndexOf(id);
    return i < 0 ? nullptr : &rows_[i];
}

void Form::Load() {
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].load)
            rows_[i].load(values_[i]);
        // Index gives -1 for a text that is not in the list, which marks free text.
        if (rows_[i].kind == FieldKind::Combo)
            values_[i].choice = rows_[i].choices.Index(values_[i].text);
    }
    // Cleared before the single observer call, so the observer sees all values filled and the form
    // unmodified. No row reactions run on a load.
    modified_ = false;
    if (observer_)
        observer_(-1);
}

const FieldValue& Form::Value(int id) const {
    const int i = IndexOf(id);
    return i < 0 ? kEmpty : values_[i];
}

// Blanks are stripped as in CheckRow, but the row's range is not tested here.
bool Form::IntegerValue(int id, long* out) const {
    return ParseLong(Value(id).text.Strip(wxString::both), out);
}

bool Form::RealValue(int id, double* out) const {
    return ParseDouble(Value(id).text.Strip(wxString::both), out);
}

// Runs after the new value is in place, so the reaction reads it. A reaction that calls a Set
// function triggers that row's reaction in turn; two rows setting each other this way would
// recurse without end, which Put avoids. Setting an equal value also counts as an edit.
void Form::UserEdit(int index) {
    modified_ = true;
    if (rows_[index].changed)
        rows_[index].changed(*this);
}

bool Form::SetText(int id, const wxString& text) {
    const int i = IndexOf(id);
    if (i < 0 || rows_[i].kind == FieldKind::Static)
        return false;
    values_[i].text = text;
    if (rows_[i].kind == FieldKind::Combo)
        values_[i].choice = rows_[i].choices.Index(text);
    UserEdit(i);
    return true;
}

bool Form::SetChoice(int id, int index) {
    const int i = IndexOf(id);
    if (i < 0 || rows_[i].kind == FieldKind::Static)
        return false;
    values_[i].choice = index;
    // The storer and the byte limit of a combo read the text, so a picked entry must be copied
    // there. An index outside the list leaves the text as it was.
    if (rows_[i].kind == FieldKind::Combo && index >= 0 &&
        index < static_cast<int>(rows_[i].choices.size()))
        values_[i].text = rows_[i].choices[index];
    UserEdit(i);
    return true;
}

bool Form::SetCheck(int id, bool checked) {
    const int i = IndexOf(id);
    if (i < 0 || rows_[i].kind == FieldKind::Static)
        return false;
    values_[i].checked = checked;
    UserEdit(i);
    return true;
}

void Form::Put(int id, const FieldValue& value) {
    const int i = IndexOf(id);
    if (i < 0)
        return;
    // Replaces the whole value, static rows included. A combo's index is not derived here, so the
    // caller supplies text and choice that agree.
    values_[i] = value;
    if (observer_)
        observer_(id);
}

bool Form::IsEnabled(int id) const {
    const int i = IndexOf(id);
    if (i < 0)
        return false;
    return !rows_[i].enabled || rows_[i].enabled(*this);
}

// Works in three stages: the kind's own check, the byte limit, then the row's rule, each reached
// only if the earlier ones passed. The message is written only on refusal.
bool Form::CheckRow(const FormRow& row, const FieldValue& value, wxString* message, bool chinese) {
    wxString msg;
    wxString zh;  // the kit's refusal in Chinese; a row's own rule words its message itself
    bool ok = true;
    const wxString name = Caption(row);
    switch (row.kind) {
    case FieldKind::Integer:
    case FieldKind::Spin: {
        long n = 0;
        if (!ParseLong(value.text.Strip(wxString::both), &n)) {
            ok = false;
            msg = wxString::Format(_("%s: enter a whole number."), name);
            zh = wxString::Format(U8("%s：请输入整数。"), name);
        } else if (HasRange(row) && (n < row.min || n > row.max)) {
            ok = false;
            msg = wxString::Format(_("%s: enter a value from %s to %s."), name,
                                   NumberText(row.min), NumberText(row.max));
            zh = wxString::Format(U8("%s：请输入 %s 到 %s 之间的值。"), name, NumberText(row.min), NumberText(row.max));
        }
        break;
    }
    case FieldKind::Real: {
        double d = 0;
        // NaN would pass the range test below, since comparisons with it are false, and infinity
        // would pass in a row without a range.
        if (!ParseDouble(value.text.Strip(wxString::both), &d) || !std::isfinite(d)) {
            ok = false;
            msg = wxString::Format(_("%s: enter a number."), name);
            zh = wxString::Format(U8("%s：请输入数值。"), name);
        } else if (HasRange(row) && (d < row.min || d > row.max)) {
            ok = false;
            msg = wxString::Format(_("%s: enter a value from %s to %s."), name,
                                   NumberText(row.min), NumberText(row.max));
            zh = wxString::Format(U8("%s：请输入 %s 到 %s 之间的值。"), name, NumberText(row.min), NumberText(row.max));
        }
        break;
    }
    case FieldKind::Choice:
        // With three entries 0 to 2 pass and 3 is refused; -1 passes only with allowNoChoice, and
        // -2 is refused either way. The size is cast to int so that -1 is not compared as a huge
        // unsigned number.
        if ((value.choice < 0 && !(row.allowNoChoice && value.choice == -1)) ||
            value.choice >= static_cast<int>(row.choices.size())) {
            ok = false;
            msg = wxString::Format(_("%s: choose an entry of the list."), name);
            zh = wxString::Format(U8("%s：请从列表中选择一项。"), name);
        }
        break;
    default:
        break;
    }
    // The limit counts encoded bytes, not characters: 8 bytes hold eight ASCII letters or four
    // Chinese characters. With maxBytes 0 the conversion test is skipped too.
    if (ok && IsTextKind(row.kind) && row.maxBytes > 0) {
        std::string bytes;
        if (!ToGbkStrict(value.text, &bytes)) {
            ok = false;
            msg = wxString::Format(_("%s: the text holds characters that cannot be stored."), name);
            zh = wxString::Format(U8("%s：文本含有无法保存的字符。"), name);
        } else if (bytes.size() > row.maxBytes) {
            ok = false;
            msg = wxString::Format(_("%s: the text is longer than %zu bytes."), name,
                                   row.maxBytes);
            zh = wxString::Format(U8("%s：文本超过 %zu 字节。"), name, row.maxBytes);
        }
    }
    // The row's rule can rely on a value that already passed the kind's checks. Its refusal takes
    // this branch, so no Chinese line is added to it.
    if (ok && row.check)
        ok = row.check(value, msg);
    else if (!ok && chinese && !zh.empty())
        msg << "\n" << zh;
    if (!ok && message)
        *message = msg;
    return ok;
}

// Goes through the rows in the order they were added and stops at the first refusal; badId is
// written only then.
bool Form::Validate(wxString* message, int* badId) const {
    for (size_t i = 0; i < rows_.size(); ++i) {
        const FormRow& row = rows_[i];
        if (row.kind == FieldKind::Static || !IsEnabled(row.id))
            continue;
        if (!CheckRow(row, values_[i], message, chineseMessages_)) {
            if (badId)
                *badId = row.id;
            return false;
        }
    }
    return true;
}

bool Form::Apply(wxString* message, int* badId) {
    if (!Validate(message, badId))
        return false;
    for (size_t i = 0; i < rows_.size(); ++i) {
        const FormRow& row = rows_[i];
        // The enable rule is asked again between stores, so it should depend on the form's values
        // and not on the record being written; otherwise a checked row could be skipped or an
        // unchecked one stored.
        if (row.kind != FieldKind::Static && row.store && IsEnabled(row.id))
            row.store(values_[i]);
    }
    modified_ = false;
    return true;
}

}  // namespace gui
