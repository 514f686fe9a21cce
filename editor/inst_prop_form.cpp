// Field layout and saving of the element properties dialog.
#include "editor/inst_prop_form.h"

#include "model/element.h"
#include "model/instruction_table.h"

#include <algorithm>

// Computes where the operand fields of an element's properties dialog sit and writes the edited
// texts back to the element. The instruction's size class, looked up from the kind taken at
// construction, chooses between fields lying over the symbol and a row along the bottom. Layout,
// WidthForFields and FieldsAlongBottom switch over the same size classes and must agree.
// SaveChanges takes its texts in operand order, the order in which Layout lists the fields. With a
// null element the form has no fields and saves nothing.
InstPropForm::InstPropForm(CElement* element) : element_(element), kind_(element ? element->GetKind() : 0) {}

int InstPropForm::GetOperandCount() const { return element_ ? element_->GetParamCount() : 0; }

wxString InstPropForm::GetOperandText(int i) const {
    wxString t;
    if (element_) element_->GetParamText(i, &t);
    return t;
}

int InstPropForm::DialogWidth() const { return std::max(100, element_ ? element_->GetWidth() : 0); }

// Inverts the field widths of Layout, so the margins here must match those there. For a COMPARE a
// field width of 60 gives 2 * 65 = 130, and Layout turns 130 back into 130 / 2 - 5 = 60.
int InstPropForm::WidthForFields(int fieldWidth) const {
    if (element_ == nullptr || GetOperandCount() == 0) return 0;
    switch (GetInstructionSizeClass(kind_)) {
        case SizeClass::CONTACT_1:
        case SizeClass::COIL_1:
        case SizeClass::BOX_2: return fieldWidth + 16;
        case SizeClass::BOX_1: return fieldWidth + 18;
        case SizeClass::COMPARE: return 2 * (fieldWidth + 5);
        default: return 0;
    }
}

InstPropLayout InstPropForm::Layout(const InstPropMetrics& m) const {
    InstPropLayout out;
    if (element_ == nullptr) return out;
    const int n = GetOperandCount();
    const int tb = m.toolBarHeight;
    const int cw = m.clientWidth;
    // Drops fields beyond the operand count, so an element with fewer operands than its size class
    // suggests gets no surplus field.
    auto add = [&](int x, int y, int w) {
        if (static_cast<int>(out.fields.size()) < n) out.fields.push_back({x, y, w});
    };
    switch (GetInstructionSizeClass(kind_)) {
        // These two size classes get no field, just a preview below the toolbar.
        case 1:
        case 2:
            out.previewTop = tb + 1;
            break;
        case SizeClass::CONTACT_1:
        case SizeClass::COIL_1:
            add(8, tb + 8, cw - 16);
            out.previewTop = tb + 8 + m.fieldHeight - 1;
            break;
        case SizeClass::BOX_1:
            add(12, tb + m.charHeight + 8, cw - 18);
            out.previewTop = tb;
            break;
        case SizeClass::COMPARE:
            add(4, tb + 8, cw / 2 - 5);
            add(cw / 2 + 4, tb + 8, cw / 2 - 5);
            out.previewTop = tb + 8 + m.fieldHeight - 1;
            break;
        case SizeClass::BOX_2:
            add(11, tb + m.charHeight + 6, cw - 16);
            add(11, tb + m.charHeight + 6 + m.fieldHeight + 4, cw - 16);
            out.previewTop = tb;
            break;
        default:
            // Boxes with three or more operands, and calls: the fields along the bottom.
            out.fields = BottomRow(element_->GetWidth(), n, m.clientHeight);
            out.previewTop = tb;
            break;
    }
    return out;
}

bool InstPropForm::FieldsAlongBottom() const {
    switch (GetInstructionSizeClass(kind_)) {
        case 1:
        case 2:
        case SizeClass::CONTACT_1:
        case SizeClass::COIL_1:
        case SizeClass::BOX_1:
        case SizeClass::COMPARE:
        case SizeClass::BOX_2: return false;
        default: return element_ != nullptr;
    }
}

// For an element 120 wide with 3 operands the step is 100 / 3 = 33, so the fields start at x 10,
// 43 and 76 and are 31 wide.
std::vector<InstPropField> InstPropForm::BottomRow(int elementWidth, int count, int clientHeight) {
    std::vector<InstPropField> out;
    if (count <= 0) return out;
    const int step = std::max(elementWidth - 20, 0) / count;
    for (int i = 0; i < count; ++i) out.push_back({10 + i * step, clientHeight - 25, step - 2});
    return out;
}

bool InstPropForm::SaveChanges(const std::vector<wxString>& texts) {
    // The flag describes the latest save alone, so a second save with the same texts reports no
    // change.
    modified_ = false;
    if (element_ == nullptr) return false;
    // Surplus texts are ignored, and operands without a text keep their value.
    const int n = std::min(GetOperandCount(), static_cast<int>(texts.size()));
    for (int i = 0; i < n; ++i) {
        CElementParam* p = element_->GetParam(i);
        if (p == nullptr || p->GetText() == texts[i]) continue;
        modified_ = true;
        p->SetText(texts[i]);
        p->Validate();
    }
    return modified_;
}
