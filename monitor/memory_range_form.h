// The state and rules of the memory table settings dialog: memory type, first and last address
// within the type's area for the CPU type, display type and data length by the type's defaults
// and the display-type rules, and the check on OK. The dialog window only mirrors it.
#pragma once

#include <wx/string.h>

#include <vector>

#include "monitor/memory_types.h"

// The memory type and range a caller opens the dialog with.
struct MemoryRangeSettings {
    int memoryType = 9;
    int start = 0;
    int count = 1;
};

// A spin control's range and value (the value is kept inside the range, as the control does).
struct SpinState {
    int min = 0;
    int max = 0;
    int value = 0;
};

class MemoryRangeForm {
public:
    // Without settings the form proposes the whole IB area. The override, when given, takes the
    // place of every memory type's defaults.
    MemoryRangeForm(int cpuType, const MemoryRangeSettings* settings = nullptr,
                    const MemoryTypeDefaults* override = nullptr);

    // Selects the type and sets both addresses and the range text.
    void SetRange(int memoryType, int start, int count);

    // User edits.
    void ChooseType(int item);                        // the type choice
    void ChooseDisplayType(MemoryDisplayType type);   // ignored while the box is disabled
    void ChooseDataLength(MemoryDataLength length);   // ignored when disabled
    void SetStart(int value) { start_.value = Clamp(start_, value); }
    void SetEnd(int value) { end_.value = Clamp(end_, value); }
    void SetHideAddress(bool hide) { hideBox_ = hide; }

    // What the controls show.
    const std::vector<MemoryTypeItem>& TypeItems() const { return items_; }
    int TypeSelection() const { return selection_; }
    const SpinState& StartSpin() const { return start_; }
    const SpinState& EndSpin() const { return end_; }
    const wxString& RangeText() const { return rangeText_; }
    bool BoxesEnabled() const { return boxesEnabled_; }
    bool IsDataLengthEnabled(MemoryDataLength length) const;
    MemoryDisplayType DisplayTypeSelection() const { return displayBox_; }
    MemoryDataLength DataLengthSelection() const { return lengthBox_; }
    bool HideAddressBox() const { return hideBox_; }

    // OK: false with the message when the end lies below the start (nothing is taken then).
    bool Accept(wxString* message);

    // The choice after Accept.
    int GetMemoryType() const { return memoryType_; }
    int GetStart() const { return startValue_; }
    int GetCount() const { return count_; }
    MemoryDataLength GetDataLength() const { return dataLength_; }
    MemoryDisplayType GetDisplayType() const { return displayType_; }
    bool GetHideAddress() const { return hideAddress_; }

    // The message of a refused OK, and its title.
    static wxString RangeErrorMessage();
    static wxString RangeErrorTitle() { return "Wanging"; }

private:
    static int Clamp(const SpinState& spin, int value);
    static void SetSpin(SpinState* spin, int min, int max, int value);
    int LastAddress(int memoryType) const;
    void SetRangeText(const wxString& name, int memoryType);
    void ApplyTypeDefaults();
    void ApplyDisplayRules(MemoryDisplayType type);
    void StoreBoxes();

    int cpuType_;
    bool hasOverride_ = false;
    MemoryTypeDefaults override_{};
    std::vector<MemoryTypeItem> items_;
    int selection_ = -1;
    SpinState start_;
    SpinState end_;
    wxString rangeText_;
    bool boxesEnabled_ = true;
    bool lengthEnabled_[kMemoryDataLengthCount] = {true, true, true, true};
    MemoryDisplayType displayBox_ = MDT_SIGNED;
    MemoryDataLength lengthBox_ = MDL_BIT;
    bool hideBox_ = false;

    int memoryType_ = 9;
    int startValue_ = 0;
    int count_ = 0;
    MemoryDataLength dataLength_ = MDL_BIT;
    MemoryDisplayType displayType_ = MDT_SIGNED;
    bool hideAddress_ = false;
};
