// Memory table settings: type defaults, display-type rules, address ranges and the OK check.
#include "monitor/memory_range_form.h"

#include "base/text.h"
#include "model/cpu_types.h"
#include "model/operand_kind.h"

// The settings carry only a type and a range, so display type and data length come from the
// override or the type's defaults even when settings are given. ApplyTypeDefaults must run last
// because it looks the defaults up by memoryType_, which both branches set first.
MemoryRangeForm::MemoryRangeForm(int cpuType, const MemoryRangeSettings* settings,
                                 const MemoryTypeDefaults* override)
    : cpuType_(cpuType), items_(GetAdmittedMemoryTypes(cpuType)) {
    if (override) {
        hasOverride_ = true;
        override_ = *override;
    }
    if (settings) {
        // SetRange moves the selection, spins and text but not memoryType_, so it is stored here
        // for ApplyTypeDefaults to read.
        memoryType_ = settings->memoryType;
        SetRange(settings->memoryType, settings->start, settings->count);
    } else {
        memoryType_ = OPK_IB;
        selection_ = items_.empty() ? -1 : 0;
        const int last = LastAddress(OPK_IB);
        SetRangeText("IB", OPK_IB);
        SetSpin(&start_, 0, last, 0);
        SetSpin(&end_, 0, last, last);
    }
    ApplyTypeDefaults();
}

int MemoryRangeForm::Clamp(const SpinState& spin, int value) {
    if (value < spin.min) return spin.min;
    if (value > spin.max) return spin.max;
    return value;
}

// The limits go in before the value because Clamp reads them from the same spin. With limits 0 to
// 99, a value of 120 is stored as 99.
void MemoryRangeForm::SetSpin(SpinState* spin, int min, int max, int value) {
    spin->min = min;
    spin->max = max < min ? min : max;  // an empty area still gives a usable control
    spin->value = Clamp(*spin, value);
}

int MemoryRangeForm::LastAddress(int memoryType) const {
    return GetOperandAreaSize(cpuType_, memoryType) - 1;
}

void MemoryRangeForm::SetRangeText(const wxString& name, int memoryType) {
    rangeText_ = wxString::Format("%s(Range):%d-%d", name, 0, LastAddress(memoryType));
}

// The table row doubles as an index into items_. That holds only while the admitted rows stand at
// the front of the table without a gap; an admission that skipped a row would shift the later
// entries. An unknown type gives row 0, and an empty list gives -1.
void MemoryRangeForm::SetRange(int memoryType, int start, int count) {
    const int row = GetMemoryTypeIndex(memoryType);
    selection_ = row < static_cast<int>(items_.size()) ? row : -1;
    const int max = LastAddress(memoryType);
    SetSpin(&start_, 0, max - 1, start);
    // The sum is taken in 64 bits so that a large start and count cannot overflow an int. The end
    // is inclusive: start 10 with count 5 asks for 14, which SetSpin then clamps to the area.
    SetSpin(&end_, 1, max, static_cast<int>(static_cast<int64_t>(start) + count - 1));
    SetRangeText(GetMemoryTypeName(memoryType), memoryType);
}

// Picking a type discards the addresses entered so far and proposes the new type's whole area,
// along with its default display type and length. An index outside the list, such as -1 for no
// selection, changes nothing.
void MemoryRangeForm::ChooseType(int item) {
    if (item < 0 || item >= static_cast<int>(items_.size())) return;
    selection_ = item;
    memoryType_ = items_[item].key;
    const int max = LastAddress(memoryType_);
    SetSpin(&start_, 0, max - 1, 0);
    SetSpin(&end_, 1, max, max);
    SetRangeText(items_[item].name, memoryType_);
    ApplyTypeDefaults();
}

void MemoryRangeForm::ChooseDisplayType(MemoryDisplayType type) {
    if (!boxesEnabled_ || type < MDT_SIGNED || type > MDT_FLOAT) return;
    displayBox_ = type;
    // The rules come before StoreBoxes because they may replace lengthBox_, and the stored pair
    // has to be an allowed one.
    ApplyDisplayRules(type);
    StoreBoxes();
}

void MemoryRangeForm::ChooseDataLength(MemoryDataLength length) {
    if (!IsDataLengthEnabled(length)) return;
    lengthBox_ = length;
    StoreBoxes();
}

bool MemoryRangeForm::IsDataLengthEnabled(MemoryDataLength length) const {
    if (length < MDL_BIT || length > MDL_32) return false;
    return boxesEnabled_ && lengthEnabled_[length];
}

// For a type that is not changeable the boxes show the defaults, but displayType_ and dataLength_
// keep their former values until Accept stores the boxes.
void MemoryRangeForm::ApplyTypeDefaults() {
    const MemoryTypeDefaults d = hasOverride_ ? override_ : GetMemoryTypeDefaults(memoryType_);
    lengthBox_ = d.dataLength;
    displayBox_ = d.displayType;
    boxesEnabled_ = d.changeable;
    if (d.changeable) {
        ApplyDisplayRules(displayBox_);
        StoreBoxes();
    }
}

void MemoryRangeForm::ApplyDisplayRules(MemoryDisplayType type) {
    // Starting from all enabled removes the limits of the previous display type. The length itself
    // is not restored: going from float to signed leaves 32 bits selected, while going from
    // unsigned 8 bits to signed moves it to 16.
    for (bool& e : lengthEnabled_) e = true;
    switch (type) {
        case MDT_SIGNED:
            lengthEnabled_[MDL_BIT] = lengthEnabled_[MDL_8] = false;
            if (lengthBox_ == MDL_BIT || lengthBox_ == MDL_8) lengthBox_ = MDL_16;
            break;
        case MDT_UNSIGNED:
            lengthEnabled_[MDL_BIT] = false;
            if (lengthBox_ == MDL_BIT) lengthBox_ = MDL_8;
            break;
        case MDT_BINARY:
            lengthEnabled_[MDL_32] = false;
            if (lengthBox_ == MDL_32) lengthBox_ = MDL_16;
            break;
        case MDT_FLOAT:
            lengthEnabled_[MDL_BIT] = lengthEnabled_[MDL_8] = lengthEnabled_[MDL_16] = false;
            lengthBox_ = MDL_32;
            break;
        case MDT_HEX:
            break;
    }
}

void MemoryRangeForm::StoreBoxes() {
    displayType_ = displayBox_;
    dataLength_ = lengthBox_;
}

bool MemoryRangeForm::Accept(wxString* message) {
    if (selection_ >= 0 && selection_ < static_cast<int>(items_.size()))
        memoryType_ = items_[selection_].key;
    startValue_ = start_.value;
    // Both ends belong to the range, hence the +1: start 5 and end 5 give a count of 1, while
    // start 6 and end 5 give 0 and are refused.
    count_ = end_.value - start_.value + 1;
    if (count_ > 0) {
        StoreBoxes();
        hideAddress_ = hideBox_;
        return true;
    }
    if (message) *message = RangeErrorMessage();
    return false;
}

wxString MemoryRangeForm::RangeErrorMessage() { return U8("开始地址大于结束地址，重新输入"); }
