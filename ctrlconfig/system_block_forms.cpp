/*
 * Turns the bytes of a system block record into form rows and back, one form class per page. Each
 * constructor adds rows whose load lambdas read through source_ and whose store lambdas write
 * through record_. LoadBlock points source_ at the given block for a single form_.Load() and then
 * back at the record, so the caller's block need not live longer than the call. The lambdas
 * capture this: a form has to stay where it was built, and the record has to outlive it. Only the
 * password form loads itself on construction; the others need a LoadBlock call.
 */
#include "ctrlconfig/system_block_forms.h"

#include "base/text.h"
#include "model/cpu_types.h"
#include "model/operand_kind.h"

#include <algorithm>
#include <cstring>

namespace ctrlconfig {

namespace {

wxArrayString MakeList(std::initializer_list<const char*> items) {
    wxArrayString list;
    for (const char* s : items)
        list.Add(U8(s));
    return list;
}

// The value of a choice row for a record byte: the index, or no selection outside the list.
int ChoiceOf(uint8_t byte, const wxArrayString& list) {
    // With the eight baud rates byte 7 selects the last entry, while byte 8 gives -1, which
    // StoreChoice later leaves untouched in the record.
    return byte < list.size() ? static_cast<int>(byte) : -1;
}

// Writes a selection into a record byte; no selection keeps what the record holds.
void StoreChoice(const gui::FieldValue& v, uint8_t* byte) {
    if (v.choice >= 0)
        *byte = static_cast<uint8_t>(v.choice);
}

gui::FieldValue ChoiceValue(int choice) {
    gui::FieldValue v;
    v.choice = choice;
    return v;
}

// Spin rows keep their number as text, so a value put into them has to be formatted first;
// IntegerValue reads it back.
gui::FieldValue TextValue(long n) {
    gui::FieldValue v;
    v.text = wxString::Format("%ld", n);
    return v;
}

gui::FieldValue CheckValue(bool on) {
    gui::FieldValue v;
    v.checked = on;
    return v;
}

}  // namespace

// Serial ports -----------------------------------------------------------------------------------

const wxArrayString& SerialPortForm::Choices(int field) {
    // The position in a list is the byte stored in the record, and the position of a list is the
    // byte's offset within the port's area. Reordering entries would change the meaning of records
    // already saved.
    static const wxArrayString lists[6] = {
        MakeList({"RTU", "AscII"}),
        [] {
            wxArrayString a;
            // The entry labelled 1 has index 0, so the record byte is one less than the label:
            // choosing 16 stores 15.
            for (int i = 1; i <= 31; ++i)
                a.Add(i == 16 ? wxString("16 ") : wxString::Format("%d", i));
            return a;
        }(),
        MakeList({"4800bps", "9600bps", "14400bps", "19200bps", "28800bps", "38400bps ",
                  "57600bps", "115200bps "}),
        MakeList({"None Parity", "Odd   Parity", "Even  Parity"}),
        MakeList({"7 Data bits", "8 Data bits"}),
        MakeList({"1 Stop bit", "2 Stop bits"}),
    };
    // The function returns a reference, so an unknown field needs an empty list that outlives the
    // call.
    static const wxArrayString none;
    return field >= 0 && field < 6 ? lists[field] : none;
}

SerialPortForm::SerialPortForm(SystemBlock* record) : record_(record), source_(record) {
    form_.SetChineseMessages(true);
    static const char* const kLabels[6] = {"RTU/AscII:", "Adress:", "Baudrate:",
                                           "Parity:", "Databits:", "StopBits:"};
    for (int port = 0; port < kSystemBlockPortCount; ++port) {
        const size_t base = port == 0 ? kSbPort1 : kSbPort2;
        for (int field = 0; field < 6; ++field) {
            gui::FormRow row;
            row.id = FieldId(port, field);
            row.label = kLabels[field];
            row.kind = gui::FieldKind::Choice;
            row.choices = Choices(field);
            row.allowNoChoice = true;
            // Reads source_, not record_: the same row can then show the default block without the
            // record being touched.
            row.load = [this, base, field](gui::FieldValue& v) {
                v.choice = ChoiceOf(source_->bytes[base + field], Choices(field));
            };
            row.store = [this, base, field](const gui::FieldValue& v) {
                StoreChoice(v, &record_->bytes[base + field]);
            };
            // Evaluated through portCount_ each time it is asked, so a later LoadBlock with a
            // higher count unlocks the rows without rebuilding them.
            if (port == 1)
                row.enabled = [this](const gui::Form&) { return IsPort2Editable(); };
            if (port == 0 && field == 0) {
                // Runs once per store: the reserved bytes, and port 2 even while it is locked.
                auto own = row.store;
                // The wrapper keeps its own copy of the plain store, because row.store is being
                // overwritten and the row itself is moved into the form below.
                row.store = [this, own](const gui::FieldValue& v) {
                    own(v);
                    // Bytes 6 and 7 of each port's area have no row of their own, so this is where
                    // they get their value.
                    record_->bytes[kSbPort1 + 6] = record_->bytes[kSbPort1 + 7] = 0;
                    record_->bytes[kSbPort2 + 6] = record_->bytes[kSbPort2 + 7] = 0;
                    // Copies the port 2 values the form holds directly into the record. A value
                    // without a selection still leaves its byte alone.
                    if (!IsPort2Editable())
                        for (int f = 0; f < 6; ++f)
                            StoreChoice(form_.Value(FieldId(1, f)), &record_->bytes[kSbPort2 + f]);
                };
            }
            form_.Add(std::move(row));
        }
    }
}

void SerialPortForm::LoadBlock(int portCount, const SystemBlock& block) {
    // The count only grows: after a load with 2, a load with 1 keeps port 2 editable. LoadDefault
    // passes the current count and so changes nothing here.
    portCount_ = std::max(portCount_, portCount);
    source_ = &block;
    form_.Load();
    source_ = record_;
}

// Retentive ranges -------------------------------------------------------------------------------

const wxArrayString& RetentiveRangeForm::AreaChoices() {
    // The index is the area code in the record. It also indexes limits_, so this list and kKinds
    // in the constructor must keep the same order.
    static const wxArrayString list = MakeList({"VB", "VW", "VD", "MB", "MW", "MD", "C"});
    return list;
}

RetentiveRangeForm::RetentiveRangeForm(SystemBlock* record, int cpuType)
    : record_(record), source_(record) {
    form_.SetChineseMessages(true);
    static const int kKinds[7] = {OPK_VB, OPK_VW, OPK_VD, OPK_MB, OPK_MW, OPK_MD, OPK_CW};
    // The sizes are looked up once for the CPU type given here; a form for another CPU type has to
    // be constructed anew.
    for (int a = 0; a < 7; ++a)
        limits_[a] = GetOperandAreaSize(cpuType, kKinds[a]);

    // Each range adds area, offset and number in this order. The area's load sets the maxima that
    // the other two loads clamp against, so it has to be loaded before them.
    for (int n = 0; n < kRetentiveRangeCount; ++n) {
        const size_t at = kSbRetentive + 5 * n;
        gui::FormRow area;
        area.id = kRetentiveAreaBase + n;
        area.label = wxString::Format("Range%d:", n);
        area.kind = gui::FieldKind::Choice;
        area.choices = AreaChoices();
        area.allowNoChoice = true;
        // An unknown area code gives choice -1, and SetLimits then sets both maxima to 0. The
        // offset and number therefore show 0, while the record keeps its real values.
        area.load = [this, n](gui::FieldValue& v) {
            const RetentiveRange r = source_->Retentive(n);
            v.choice = ChoiceOf(r.area, AreaChoices());
            // The spin controls' ranges follow the loaded area and offset.
            SetLimits(n, v.choice, r.offset);
        };
        // Writes the whole range at once. The offset and number rows have no store of their own,
        // so their values reach the record only through here.
        area.store = [this, n](const gui::FieldValue& v) {
            if (v.choice < 0)
                return;  // unknown area: the range stays as the record holds it
            RetentiveRange r;
            r.area = static_cast<uint8_t>(v.choice);
            long off = 0, cnt = 0;
            form_.IntegerValue(kRetentiveOffsetBase + n, &off);
            form_.IntegerValue(kRetentiveCountBase + n, &cnt);
            r.offset = static_cast<uint16_t>(off);
            r.count = static_cast<uint16_t>(cnt);
            record_->SetRetentive(n, r);
        };
        area.changed = [this, n](gui::Form&) { AreaChanged(n); };
        form_.Add(std::move(area));

        // Without a selected area there is no limit to check against, so offset and number stay
        // disabled until the user picks one.
        auto known = [n](const gui::Form& f) { return f.Value(kRetentiveAreaBase + n).choice >= 0; };
        auto spin = [](int id, const char* label) {
            gui::FormRow row;
            row.id = id;
            row.label = label;
            row.kind = gui::FieldKind::Spin;  // range checked by the row's own rule (it moves)
            return row;
        };
        gui::FormRow offset = spin(kRetentiveOffsetBase + n, "Offset");
        // An offset beyond the area is shown cut to the maximum: with a limit of 1024, a stored
        // 3000 appears as 1024, and that is what a store then writes.
        offset.load = [this, n](gui::FieldValue& v) {
            const long off = source_->Retentive(n).offset;
            v.text = wxString::Format("%ld", std::min<long>(off, std::max(0, offsetMax_[n])));
        };
        // The upper bound is inclusive. An offset equal to the limit passes, but it leaves a
        // maximum number of 0.
        offset.check = [this, n](const gui::FieldValue& v, wxString& msg) {
            long x = 0;
            form_.IntegerValue(kRetentiveOffsetBase + n, &x);
            if (x >= 0 && x <= offsetMax_[n])
                return true;
            msg = wxString::Format(U8("Range%d: Offset 0 - %d.\n范围%d：偏移 0 - %d。"), n, offsetMax_[n], n,
                                   offsetMax_[n]);
            return false;
        };
        offset.enabled = known;
        offset.changed = [this, n](gui::Form&) { OffsetChanged(n); };
        form_.Add(std::move(offset));

        gui::FormRow count = spin(kRetentiveCountBase + n, "Number");
        // countMax_ is never negative, so unlike the offset it needs no lower clamp here.
        count.load = [this, n](gui::FieldValue& v) {
            const long cnt = source_->Retentive(n).count;
            v.text = wxString::Format("%ld", std::min<long>(cnt, countMax_[n]));
        };
        count.check = [this, n](const gui::FieldValue& v, wxString& msg) {
            long x = 0;
            form_.IntegerValue(kRetentiveCountBase + n, &x);
            if (x >= 0 && x <= countMax_[n])
                return true;
            msg = wxString::Format(U8("Range%d: Number 0 - %d.\n范围%d：数量 0 - %d。"), n, countMax_[n], n,
                                   countMax_[n]);
            return false;
        };
        count.enabled = known;
        form_.Add(std::move(count));
        (void)at;
    }
}

int RetentiveRangeForm::AreaLimit(int area) const {
    return area >= 0 && area < 7 ? limits_[area] : -1;
}

int RetentiveRangeForm::OffsetMax(int range) const {
    return range >= 0 && range < kRetentiveRangeCount ? offsetMax_[range] : 0;
}

int RetentiveRangeForm::CountMax(int range) const {
    return range >= 0 && range < kRetentiveRangeCount ? countMax_[range] : 0;
}

// Offset and number together may not pass the area's limit. With a limit of 1024, offset 1000
// gives a maximum offset of 1024 and a maximum number of 24; offset 2000 is cut to 1024 and leaves
// 0. An unknown area has the limit -1, raised to 0, so both maxima become 0.
void RetentiveRangeForm::SetLimits(int range, int area, long offset) {
    const int limit = std::max(0, AreaLimit(area));
    offsetMax_[range] = limit;
    const long off = std::min<long>(std::max<long>(offset, 0), limit);
    countMax_[range] = static_cast<int>(std::max<long>(0, limit - off));
}

// A new area starts afresh, since the old offset and number may not fit it. The limits are
// computed for offset 0, which makes the whole area available to the number.
void RetentiveRangeForm::AreaChanged(int range) {
    SetLimits(range, form_.Value(kRetentiveAreaBase + range).choice, 0);
    form_.Put(kRetentiveOffsetBase + range, TextValue(0));
    form_.Put(kRetentiveCountBase + range, TextValue(0));
}

// Moves only the number's maximum and leaves its text alone. With a limit of 1024 and a number of
// 100, changing the offset to 1000 lowers the maximum to 24, and the number row's check then
// refuses the 100. An offset that does not read as an integer keeps the previous maximum.
void RetentiveRangeForm::OffsetChanged(int range) {
    long off = 0;
    if (!form_.IntegerValue(kRetentiveOffsetBase + range, &off))
        return;
    const int limit = std::max(0, AreaLimit(form_.Value(kRetentiveAreaBase + range).choice));
    // A negative offset counts as 0 here; the offset row's own check is what rejects it.
    countMax_[range] = static_cast<int>(std::max<long>(0, limit - std::max<long>(off, 0)));
}

// Changes the form values only; the record follows when the form is stored. An index outside the
// ranges is ignored.
void RetentiveRangeForm::ClearRange(int range) {
    if (range < 0 || range >= kRetentiveRangeCount)
        return;
    form_.Put(kRetentiveAreaBase + range, ChoiceValue(kRetVB));
    form_.Put(kRetentiveOffsetBase + range, TextValue(0));
    form_.Put(kRetentiveCountBase + range, TextValue(0));
    form_.SetModified(true);
}

void RetentiveRangeForm::LoadBlock(const SystemBlock& block) {
    source_ = &block;
    form_.Load();
    source_ = record_;
}

// Input filters ----------------------------------------------------------------------------------

const wxArrayString& InputFilterForm::FilterChoices() {
    // The index is the filter code in the record: 0.0 is code 0 and 12.8 is code 7. A higher code
    // shows no selection.
    static const wxArrayString list =
        MakeList({"0.0", "0.2", "0.4", "0.8", "1.6", "3.2", "6.4", "12.8"});
    return list;
}

InputFilterForm::InputFilterForm(SystemBlock* record) : record_(record), source_(record) {
    form_.SetChineseMessages(true);
    static const char* const kLabels[kInputFilterCount] = {
        "I0.0-I0.3", "I0.4-I0.7", "I1.0-I1.3", "I1.4-I1.7",
        "I2.0-I2.3", "I2.4-I2.7", "I3.0-I3.3", "I3.4-I3.7"};
    for (int g = 0; g < kInputFilterCount; ++g) {
        gui::FormRow row;
        row.id = kFilterFieldBase + g;
        row.label = kLabels[g];
        row.kind = gui::FieldKind::Choice;
        row.choices = FilterChoices();
        row.allowNoChoice = true;
        row.load = [this, g](gui::FieldValue& v) {
            v.choice = ChoiceOf(source_->InputFilter(g), FilterChoices());
        };
        // StoreChoice writes the byte only for a real selection, so a code the list does not know
        // survives a store.
        row.store = [this, g](const gui::FieldValue& v) {
            StoreChoice(v, &record_->bytes[kSbInputFilter + g]);
        };
        form_.Add(std::move(row));
    }
}

void InputFilterForm::LoadBlock(const SystemBlock& block) {
    source_ = &block;
    form_.Load();
    source_ = record_;
}

// Outputs ----------------------------------------------------------------------------------------

namespace {
// The flag is read as a signed byte: 1 to 127 mean frozen, while 0 and 128 to 255 do not, since
// 128 becomes -128.
bool IsFrozen(uint8_t flag) { return static_cast<int8_t>(flag) > 0; }
}  // namespace

OutputForm::OutputForm(SystemBlock* record) : record_(record), source_(record) {
    form_.SetChineseMessages(true);
    gui::FormRow freeze;
    freeze.id = kFreezeField;
    freeze.label = "Freeze Outputs in Last state";
    freeze.kind = gui::FieldKind::Check;
    freeze.load = [this](gui::FieldValue& v) { v.checked = IsFrozen(source_->FreezeOutputs()); };
    // The flag is normalized to 0 or 1, so a loaded 5 is written back as 1. Freezing also clears
    // the stored bit table, and the former bits cannot be brought back from the record after that.
    freeze.store = [this](const gui::FieldValue& v) {
        record_->SetFreezeOutputs(v.checked ? 1 : 0);
        if (v.checked)
            for (int i = 0; i < kOutputBitBytes; ++i)
                record_->SetOutputBits(i, 0);
    };
    // The bits come from record_ even after LoadDefault, so ticking and clearing the box replaces
    // default bits with the project's. Box changes not yet stored are lost as well.
    freeze.changed = [this](gui::Form& f) {
        // Unfreezing brings back the bits stored in the project, not the boxes of before.
        ShowOutputBits(f.Value(kFreezeField).checked, *record_);
    };
    form_.Add(std::move(freeze));

    auto unfrozen = [](const gui::Form& f) { return !f.Value(kFreezeField).checked; };
    for (int i = 0; i < kOutputBitBytes; ++i) {
        for (int j = 0; j < 8; ++j) {
            gui::FormRow bit;
            bit.id = BitId(i, j);
            bit.label = wxString::Format("Q%d.%d", i, j);
            bit.kind = gui::FieldKind::Check;
            // A frozen block shows clear boxes even if its bit table is not empty, in agreement
            // with ShowOutputBits.
            bit.load = [this, i, j](gui::FieldValue& v) {
                v.checked = !IsFrozen(source_->FreezeOutputs()) && ((source_->OutputBits(i) >> j) & 1);
            };
            // Eight rows share one byte, so each reads it back and changes only its own bit: with
            // 0x05 in the record, ticking bit 1 gives 0x07, and clearing bit 0 after that gives
            // 0x06.
            bit.store = [this, i, j](const gui::FieldValue& v) {
                uint8_t b = record_->OutputBits(i);
                b = v.checked ? static_cast<uint8_t>(b | (1u << j)) : static_cast<uint8_t>(b & ~(1u << j));
                record_->SetOutputBits(i, b);
            };
            bit.enabled = unfrozen;
            form_.Add(std::move(bit));
        }
    }
}

// Works on the form values alone; bits is read and the record is not written.
void OutputForm::ShowOutputBits(bool frozen, const SystemBlock& bits) {
    for (int i = 0; i < kOutputBitBytes; ++i)
        for (int j = 0; j < 8; ++j)
            form_.Put(BitId(i, j), CheckValue(!frozen && ((bits.OutputBits(i) >> j) & 1)));
}

void OutputForm::LoadBlock(const SystemBlock& block) {
    source_ = &block;
    form_.Load();
    source_ = record_;
}

// Password ---------------------------------------------------------------------------------------

const wxArrayString& PasswordForm::LevelChoices() {
    static const wxArrayString list =
        MakeList({"Level 1(无保护No protect)", "Level 2(部分保护Partial Protect)",
                  "Level 3(全部保护Max Protect)"});
    return list;
}

wxString PasswordForm::HintText() { return U8("密码长度8字节 AscII字符,起用密码后不能为空。"); }

wxString PasswordForm::ErrorText() {
    return U8("密码校验错误！密码长度必须为8位，两次键入必须相同。");
}

namespace {
// Eight printable ASCII characters other than the blank, as the password fields let through.
bool IsGoodPassword(const wxString& text) {
    if (text.length() != kSystemBlockPasswordSize - 1)
        return false;
    // Passes 0x21 to 0x7E. Anything wider, such as a Chinese character, fails, so in an accepted
    // password the number of characters equals the number of bytes stored.
    for (wxUniChar c : text)
        if (c.GetValue() <= 0x20 || c.GetValue() >= 0x7F)
            return false;
    return true;
}
}  // namespace

PasswordForm::PasswordForm(SystemBlock* record) : record_(record), source_(record) {
    form_.SetChineseMessages(true);
    gui::FormRow level;
    level.id = kLevelField;
    level.label = U8("保护级别");
    level.kind = gui::FieldKind::Choice;
    level.choices = LevelChoices();
    // Unlike the other choice rows this one does not allow an empty selection, so load has to give
    // 0 to 2 for any byte: 3 becomes 2, and 200, which is -56 as a signed byte, becomes 2 too.
    level.load = [this](gui::FieldValue& v) {
        const int8_t l = static_cast<int8_t>(source_->ProtectLevel());
        v.choice = (l > 2 || l < 0) ? 2 : l;
    };
    // The first level also stores a password of length 0, so the record does not keep one that the
    // level no longer uses.
    level.store = [this](const gui::FieldValue& v) {
        record_->SetProtectLevel(static_cast<uint8_t>(v.choice));
        if (v.choice == 0)
            record_->SetPassword("", 0);
    };
    level.changed = [this](gui::Form& f) { EnablePassword(f.Value(kLevelField).choice > 0); };
    form_.Add(std::move(level));

    auto enabled = [](const gui::Form& f) { return f.Value(kLevelField).choice > 0; };
    gui::FormRow pass;
    pass.id = kPasswordField;
    pass.label = U8("输入密码:");
    pass.kind = gui::FieldKind::Password;
    pass.load = [this](gui::FieldValue& v) {
        char buf[8];
        // The returned length limits the text, so buf needs no terminating zero. ISO 8859-1 maps
        // each byte to one character and back, which keeps the bytes unchanged through load and
        // store.
        const size_t n = source_->Password(buf);
        v.text = wxString(buf, wxConvISO8859_1, n);
    };
    pass.store = [this](const gui::FieldValue& v) {
        const std::string bytes(v.text.Left(8).mb_str(wxConvISO8859_1));
        record_->SetPassword(bytes.data(), std::min<size_t>(bytes.size(), 8));
    };
    pass.enabled = enabled;
    pass.changed = [this](gui::Form&) { Recheck(); };
    form_.Add(std::move(pass));

    gui::FormRow confirm;
    confirm.id = kConfirmField;
    confirm.label = U8("确认密码:");
    confirm.kind = gui::FieldKind::Password;
    // Takes over the load of the password row, which must still be the last row added. Both fields
    // then show the same stored password, and an untouched page does not fail for a mismatch.
    confirm.load = form_.Rows().back().load;
    // Reports the result of the last Recheck for both entries, length and mismatch alike. Code
    // that changes either field has to run Recheck, or this answer is out of date. This row has no
    // store, as the password row writes the record.
    confirm.check = [this](const gui::FieldValue&, wxString& msg) {
        if (valid_)
            return true;
        msg = MessageText();
        return false;
    };
    confirm.enabled = enabled;
    confirm.changed = [this](gui::Form&) { Recheck(); };
    form_.Add(std::move(confirm));

    LoadBlock(*record_);
}

void PasswordForm::LoadBlock(const SystemBlock& block) {
    source_ = &block;
    form_.Load();
    source_ = record_;
    // Has to follow the load, because validity depends on the level and both texts just loaded.
    Recheck();
}

bool PasswordForm::IsPasswordEnabled() const { return form_.Value(kLevelField).choice > 0; }

// Switching protection off empties both fields, so going to the first level and back makes the
// entries invalid until the password is typed again.
void PasswordForm::EnablePassword(bool enable) {
    if (!enable) {
        form_.Put(kPasswordField, gui::FieldValue());
        form_.Put(kConfirmField, gui::FieldValue());
    }
    Recheck();
}

void PasswordForm::Recheck() {
    if (!IsPasswordEnabled()) {
        valid_ = true;  // lengthOk keeps its last value while the fields are off
        return;
    }
    const wxString& pass = form_.Value(kPasswordField).text;
    // The length and character test comes first, so two equal but empty fields are still invalid.
    // Two different passwords of good form give lengthOk_ true and valid_ false.
    lengthOk_ = IsGoodPassword(pass);
    valid_ = lengthOk_ && form_.Value(kConfirmField).text == pass;
}

wxString PasswordForm::MessageText() const {
    return valid_ ? HintText() : HintText() + "\n" + ErrorText();
}

}  // namespace ctrlconfig
