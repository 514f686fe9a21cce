// Popup menu of the online ladder view and its action table.
#include "monitor/operand_menu_model.h"

#include "base/text.h"
#include "gui/core/command_ids.h"
#include "model/element_param.h"
#include "model/operand_kind.h"

namespace {

OperandMenuItem CommandItem(const wxString& text, int id) {
    OperandMenuItem item;
    item.kind = OperandMenuItem::Command;
    item.text = text;
    item.id = id;
    return item;
}

OperandMenuItem SeparatorItem() {
    OperandMenuItem item;
    item.kind = OperandMenuItem::Separator;
    return item;
}

// Ids an operand of the kind takes; 0 for kinds the view cannot write.
int IdsFor(int kind) {
    // These numbers must equal the number of take calls AddOperandMenu makes for the kind, because
    // its check for free ids relies on them. A bit operand uses five: invert, pulse, ON, OFF and
    // the edge monitor.
    if (kind >= OPK_I && kind <= OPK_V) return 5;
    if (kind == OPK_T || kind == OPK_C) return 1;
    if (kind >= OPK_IB && kind <= OPK_LD) return 1;
    return 0;
}

}  // namespace

std::vector<OperandMenuItem> OperandMenuModel::Build(
    const std::vector<const CElementParam*>& operands) {
    std::vector<OperandMenuItem> menu;
    if (!operands.empty()) {
        menu.push_back(CommandItem(U8("查找地址(&Ctrl+F)"), CMD_FIND));
        // Clearing first leaves ids that this menu does not issue with a null operand, so nothing
        // from an earlier element stays reachable through them.
        table_.fill(OperandActionEntry{});
        int nextId = kFirstId;
        for (const CElementParam* operand : operands) {
            if (!operand) continue;
            // The first operand that does not fit ends the loop, even if a later one needing a
            // single id would still fit.
            if (!AddOperandMenu(menu, *operand, &nextId)) break;
        }
    }
    menu.push_back(SeparatorItem());
    menu.push_back(CommandItem(U8("属性"), 0));
    return menu;
}

bool OperandMenuModel::AddOperandMenu(std::vector<OperandMenuItem>& menu,
                                      const CElementParam& operand, int* nextId) {
    const int kind = operand.GetKind();
    const int ids = IdsFor(kind);
    if (ids == 0) return true;  // not writable: nothing added, later operands go on
    // The check comes before any id is taken, so a refused operand leaves menu and table
    // untouched. The 70 ids hold 14 bit operands: the fourteenth takes 6189 to 6193, and a
    // fifteenth would end at 6198.
    if (*nextId + ids - 1 > kLastId) return false;

    // Issues the next id and records its action in one step. The table keeps the operand's
    // address, not a copy, so the operand must outlive the use of the entry. Ids follow call
    // order: for a first bit operand, invert gets 6124 and the edge monitor 6128.
    auto take = [&](const wxString& text, int32_t action) {
        const int id = (*nextId)++;
        table_[id - kFirstId] = OperandActionEntry{action, &operand};
        return CommandItem(text, id);
    };
    OperandMenuItem sub;
    sub.kind = OperandMenuItem::Submenu;
    sub.text = operand.GetText();
    // Has to be read before take advances the id. It puts one separator ahead of the first submenu
    // and none between later ones.
    const bool first = *nextId == kFirstId;
    if (kind >= OPK_I && kind <= OPK_V) {
        sub.children.push_back(take(U8("反转(NOT)(&V)"), OA_INVERT));
        sub.children.push_back(take(U8("微分(a)"), OA_PULSE));
        OperandMenuItem write;
        write.kind = OperandMenuItem::Submenu;
        write.text = U8("写入");
        write.children.push_back(take("ON", OA_SET_ON));
        write.children.push_back(take("OFF", OA_SET_OFF));
        sub.children.push_back(write);
    }
    // This range covers the bit kinds as well as T and C. The latter have no children yet, so they
    // get no leading separator.
    if (kind >= OPK_I && kind <= OPK_C) {
        if (!sub.children.empty()) sub.children.push_back(SeparatorItem());
        sub.children.push_back(take(U8("微分监视器(I)"), OA_EDGE_MONITOR));
    } else {
        sub.children.push_back(take(U8("写入VALUE"), OA_WRITE_VALUE));
    }
    if (first) menu.push_back(SeparatorItem());
    menu.push_back(sub);
    return true;
}

OperandActionEntry OperandMenuModel::Entry(int id) const {
    if (id < kFirstId || id > kLastId) return OperandActionEntry{};
    return table_[id - kFirstId];
}
