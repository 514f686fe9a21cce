// The options dialog's forms and the sample network of its ladder page.
#include "editor/option_model.h"

#include "base/text.h"

namespace {

// Holds the working copies behind the two options pages and draws the ladder page's sample
// network. Load copies values out of the drawing kit, the setters change only the form, and Apply
// writes the whole form back, so dropping a form without Apply leaves the kit untouched. A null
// kit makes Load reset just the selection and makes Apply do nothing. For the preview, Compute
// turns the ladder form into cell positions and PaintOptionPreview draws them, relying on the cell
// order that Compute sets.
const char* const kCategoryNames[kKitColourCount] = {
    "Default Text 默认文本",
    "Comment 注释",
    "Instruction Text 指令",
    "Symbols 符号",
    "Adress 地址",
    "ConstData 常数",
    "Error 错误",
    "Block块 (Cross Reference)",
    "Location位于 (Cross Reference)",
    "Context索引 (Cross Reference)",
    "Value(Debug) 监控值",
    "Flow(Debug) 电流",
    "OnText(Debug) On触点文字",
};

// The index is the width index of the form and the kit: 0 contact, 1 compare contact, 2 coil, 3
// box. Compute and the frame switch in PaintOptionPreview use the same order, so the entries
// cannot be reordered alone.
const char* const kKindNames[OptionLadderForm::kKindCount] = {"Contact触点", "Comp Contact比较触点", "Coil线圈",
                                                              "box功能块"};

}  // namespace

// ---- colours page --------------------------------------------------------------------------

wxString OptionColoursForm::CategoryName(int index) {
    return index >= 0 && index < kKitColourCount ? U8(kCategoryNames[index]) : wxString();
}

void OptionColoursForm::Load(const CElemDrawUtil* kit) {
    selection_ = 0;
    if (kit == nullptr) return;
    window_ = kit->system.window;
    for (int i = 0; i < kKitColourCount; ++i) {
        foregrounds_[i] = kit->colours[i];
        backgrounds_[i] = window_;
    }
}

void OptionColoursForm::SelectCategory(int index) {
    // An index outside the list keeps the previous selection, so selection_ stays a valid index
    // into both colour arrays.
    if (index >= 0 && index < kKitColourCount) selection_ = index;
}

RsColour OptionColoursForm::Foreground() const { return selection_ >= 0 ? foregrounds_[selection_] : RsColour(); }
RsColour OptionColoursForm::Background() const { return selection_ >= 0 ? backgrounds_[selection_] : RsColour(); }

void OptionColoursForm::SetForeground(const RsColour& c) {
    if (selection_ >= 0) foregrounds_[selection_] = c;
}

void OptionColoursForm::SetBackground(const RsColour& c) {
    if (selection_ >= 0) backgrounds_[selection_] = c;
}

// Resets every category, not just the selected one. The background is the window colour remembered
// by Load, or the SystemColours default if no kit was ever loaded.
void OptionColoursForm::ResetAll() {
    for (int i = 0; i < kKitColourCount; ++i) {
        foregrounds_[i] = DefaultCategoryColour(i);
        backgrounds_[i] = window_;
    }
}

void OptionColoursForm::Apply(CElemDrawUtil* kit) const {
    if (kit == nullptr) return;
    for (int i = 0; i < kKitColourCount; ++i) {
        kit->colours[i] = foregrounds_[i];
        kit->backgrounds[i] = backgrounds_[i];
    }
}

// ---- ladder page ---------------------------------------------------------------------------

wxString OptionLadderForm::KindName(int kind) {
    return kind >= 0 && kind < kKindCount ? U8(kKindNames[kind]) : wxString();
}

wxString OptionLadderForm::SymbolChoiceName(int choice) {
    return U8(choice == 0 ? "Adress仅地址" : "Adress+Symbol符号+地址");
}

void OptionLadderForm::Load(const CElemDrawUtil* kit) {
    kind_ = 0;
    if (kit == nullptr) return;
    for (int i = 0; i < kKindCount; ++i) widths_[i] = kit->widths[i];
    showSymbol_ = kit->showSymbol;
}

void OptionLadderForm::SelectKind(int kind) {
    if (kind >= 0 && kind < kKindCount) kind_ = kind;
}

// The value is stored as given; keeping it between SpinMin and SpinMax is up to the caller.
void OptionLadderForm::SetWidth(int value) {
    if (kind_ >= 0 && kind_ < kKindCount) widths_[kind_] = value;
}

void OptionLadderForm::ResetAll() {
    for (int i = 0; i < kKindCount; ++i) widths_[i] = CElemDrawUtil::WidthMin(i);
    showSymbol_ = true;
}

void OptionLadderForm::Apply(CElemDrawUtil* kit) const {
    if (kit == nullptr) return;
    for (int i = 0; i < kKindCount; ++i) kit->widths[i] = widths_[i];
    kit->showSymbol = showSymbol_;
}

// ---- preview -------------------------------------------------------------------------------

OptionPreviewLayout OptionPreviewLayout::Compute(const OptionLadderForm& form) {
    OptionPreviewLayout l;
    l.showSymbol = form.ShowSymbol();
    l.selectedKind = form.GetKind();
    l.left = 10;
    l.rowHeight = 50;
    l.top = l.showSymbol ? 18 : 0;
    // The letters follow the drawing, not the index: a is the compare contact (1), c the contact
    // (0), o the coil (2) and b the box (3).
    const int a = form.Width(1), c = form.Width(0), o = form.Width(2), b = form.Width(3);
    // Each row is 50 high with a symbol band of height top above it. With symbols the second row
    // starts at 2 * 18 + 50 = 86, without them at 50.
    const int second = 2 * l.top + 50;
    // Each x is the sum of the widths to its left. With widths 50, 120, 100 and 140 the first row
    // starts its cells at 10, 130 and 180, the second at 10, 60 and 110.
    l.cells[0] = {10, l.top, a, 35};
    l.cells[1] = {10 + a, l.top, c, 1};
    l.cells[2] = {10 + a + c, l.top, o, 55};
    l.cells[3] = {10, second, c, 20};
    l.cells[4] = {10 + c, second, c, 1};
    l.cells[5] = {10 + 2 * c, second, b, 177};
    return l;
}

void PaintOptionPreview(IPainter& dc, const CElemDrawUtil& kit, const OptionPreviewLayout& l) {
    dc.SetFont(kit.elementFont);
    // Each symbol is drawn 2 pixels further left and 4 wider than its cell, so neighbours overlap
    // and the wire shows no gap: a cell at 10 of width 120 covers 8 to 132, and the next starts at
    // 128.
    for (const OptionPreviewCell& c : l.cells) kit.DrawElementSymbol(dc, c.kind, c.x - 2, c.y, c.width + 4, 50, false);
    for (int i = 0; i < 3; ++i) {
        dc.SetPen(kit.normalPens[i]);
        dc.DrawLine(8 + i, 0, 8 + i, 150);
    }
    dc.SetPen(RsPen::None());

    auto extent = [&](const wxString& s, int* tw, int* th) { dc.GetTextExtent(s, tw, th); };
    int tw = 0, th = 0;
    const OptionPreviewCell& compare = l.cells[0];
    const OptionPreviewCell& coil = l.cells[2];
    const OptionPreviewCell& contact = l.cells[3];
    const OptionPreviewCell& box = l.cells[5];
    const int a = compare.width, o = coil.width, c = contact.width, b = box.width;

    extent("Q0.0", &tw, &th);
    // Centred across the cell and 16 pixels above the middle of the row. For a 100 wide coil and a
    // text of 30 by 14 that is 35 from the left and 2 below the cell's top.
    dc.DrawText("Q0.0", coil.x + (o - tw) / 2, coil.y + (50 - th) / 2 - 16);
    extent("VW0", &tw, &th);
    // The compare contact has an operand on each side, so each is centred in its own half: at
    // width 120 a text 24 wide starts at 18, the second one at 78.
    dc.DrawText("VW0", compare.x + (a / 2 - tw) / 2, compare.y + (50 - th) / 2 - 16);
    extent("VW2", &tw, &th);
    dc.DrawText("VW2", compare.x + a / 2 + (a / 2 - tw) / 2, compare.y + (50 - th) / 2 - 16);
    extent("M0.0", &tw, &th);
    dc.DrawText("M0.0", contact.x + (c - tw) / 2 + 4, contact.y + (50 - th) / 2 - 16);
    extent("VW20", &tw, &th);
    dc.DrawText("VW20", box.x + (b / 2 - tw) / 2, box.y + 50 - th - 4);
    extent("VW18", &tw, &th);
    dc.DrawText("VW18", box.x + b / 2 + (b / 2 - tw) / 2, box.y + 50 - th - 4);

    if (l.showSymbol) {
        dc.SetTextColour(kit.symbolText);
        extent("Symbol1", &tw, &th);
        // The text's bottom edge sits on the cell's top edge, inside the band that Compute
        // reserves only when symbols are shown.
        dc.DrawText("Symbol1", coil.x + (o - tw) / 2, coil.y - th);
        extent("Symbol2", &tw, &th);
        dc.DrawText("Symbol2", contact.x + (c - tw) / 2 + 4, contact.y - th);
        dc.SetTextColour(kit.plainText);
    }

    const OptionPreviewCell* frame = nullptr;
    switch (l.selectedKind) {
    case 0: frame = &l.cells[3]; break;
    case 1: frame = &l.cells[0]; break;
    case 2: frame = &l.cells[2]; break;
    case 3: frame = &l.cells[5]; break;
    default: break;
    }
    if (frame != nullptr) {
        // The frame is drawn over the finished cells, so the brush must not fill. It takes in the
        // symbol band: for the coil with top 18 it runs from y 0 with a height of 72.
        dc.SetBrush(RsBrush::Transparent());
        dc.SetPen(RsPen::Dotted(kit.system.windowText));
        dc.DrawRectangle(frame->x, frame->y - l.top, frame->width + 4, l.top + 50 + 4);
        dc.SetPen(RsPen::None());
        dc.SetBrush(RsBrush::None());
    }
}
