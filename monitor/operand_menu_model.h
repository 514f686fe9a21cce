// The online ladder view's popup for one element: the menu tree and the action table that maps
// each popup command id (6124..6193) to an action on one operand. No id beyond 6193 is issued.
#pragma once

#include <wx/string.h>

#include <array>
#include <cstdint>
#include <vector>

class CElementParam;

enum OperandAction : int32_t {
    OA_INVERT = 0,
    OA_PULSE = 2,
    OA_SET_ON = 3,
    OA_SET_OFF = 4,
    OA_EDGE_MONITOR = 5,
    OA_WRITE_VALUE = 6,
};

struct OperandActionEntry {
    int32_t action = 0;
    const CElementParam* operand = nullptr;  // null: the id does nothing
};

// One item of the popup; id 0 carries no command.
struct OperandMenuItem {
    enum Kind { Command, Separator, Submenu };
    Kind kind = Command;
    wxString text;
    int id = 0;
    std::vector<OperandMenuItem> children;  // Submenu
};

class OperandMenuModel {
public:
    static constexpr int kFirstId = 6124;
    static constexpr int kLastId = 6193;
    static constexpr int kEntryCount = kLastId - kFirstId + 1;

    // The popup of an element with these operands, in operand order. The action table is cleared
    // and refilled only when there is at least one operand. An operand whose commands would pass
    // 6193 gets no submenu, and neither does any operand after it.
    std::vector<OperandMenuItem> Build(const std::vector<const CElementParam*>& operands);

    // The entry of a popup command id; an empty entry outside 6124..6193.
    OperandActionEntry Entry(int id) const;

private:
    // Appends the operand's submenu; false (nothing appended) when its ids do not fit.
    bool AddOperandMenu(std::vector<OperandMenuItem>& menu, const CElementParam& operand,
                        int* nextId);

    std::array<OperandActionEntry, kEntryCount> table_{};
};
