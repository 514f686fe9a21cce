// The options dialog without its window: working copies of the drawing kit's colours, widths and
// symbol switch as the two pages edit them, the reactions to the user's choices, reset, the
// store into the kit on OK, and the layout and painting of the ladder page's sample network.
#pragma once

#include "ladderview/elem_draw_util.h"

#include <wx/string.h>

// The colours page.
class OptionColoursForm {
public:
    static wxString CategoryName(int index);

    // Foregrounds from the kit, backgrounds the kit's window colour, category 0 selected.
    void Load(const CElemDrawUtil* kit);
    void SelectCategory(int index);
    int GetSelection() const { return selection_; }
    // The selected category's colours (what the pickers and the sample show).
    RsColour Foreground() const;
    RsColour Background() const;
    RsColour ForegroundAt(int i) const { return foregrounds_[i]; }
    RsColour BackgroundAt(int i) const { return backgrounds_[i]; }
    // A picker changed: nothing without a selection.
    void SetForeground(const RsColour& c);
    void SetBackground(const RsColour& c);
    void ResetAll();
    void Apply(CElemDrawUtil* kit) const;

private:
    RsColour foregrounds_[kKitColourCount];
    RsColour backgrounds_[kKitColourCount];
    RsColour window_ = SystemColours().window;  // the background a reset gives
    int selection_ = 0;
};

// The ladder page.
class OptionLadderForm {
public:
    static constexpr int kKindCount = 4;
    static wxString KindName(int kind);
    static wxString SymbolChoiceName(int choice);

    void Load(const CElemDrawUtil* kit);
    // The kind list's selection: the spin shows that kind's range and width.
    void SelectKind(int kind);
    int GetKind() const { return kind_; }
    int SpinMin() const { return CElemDrawUtil::WidthMin(kind_); }
    int SpinMax() const { return CElemDrawUtil::WidthMax(kind_); }
    int SpinValue() const { return kind_ >= 0 ? widths_[kind_] : 0; }
    // The user changed the spin: the selected kind's width.
    void SetWidth(int value);
    // 0 address only, 1 address and symbol.
    void SetSymbolChoice(int choice) { showSymbol_ = choice > 0; }
    int SymbolChoice() const { return showSymbol_ ? 1 : 0; }
    bool ShowSymbol() const { return showSymbol_; }
    int Width(int kind) const { return widths_[kind]; }
    // Widths to their lower bounds and symbols shown; the selected kind stays.
    void ResetAll();
    void Apply(CElemDrawUtil* kit) const;

private:
    int widths_[kKindCount] = {50, 120, 100, 140};
    bool showSymbol_ = true;
    int kind_ = 0;
};

// The sample network of the ladder page.
struct OptionPreviewCell {
    int x = 0;
    int y = 0;
    int width = 0;
    int kind = 0;
};

struct OptionPreviewLayout {
    int top = 0;
    int left = 10;
    int rowHeight = 50;
    bool showSymbol = true;
    int selectedKind = 0;
    OptionPreviewCell cells[6];

    // Cells from the widths (contact, compare contact, coil, box) and the symbol switch.
    static OptionPreviewLayout Compute(const OptionLadderForm& form);
};

void PaintOptionPreview(IPainter& dc, const CElemDrawUtil& kit, const OptionPreviewLayout& layout);
