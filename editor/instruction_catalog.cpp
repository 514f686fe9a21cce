// Instruction navigator lists and instruction tree contents from the instruction table.
#include "editor/instruction_catalog.h"

#include "base/text.h"
#include "model/cpu_types.h"
#include "model/instruction_table.h"
#include "model/ladder_info.h"
#include "model/ladder_manager.h"

namespace {

// Builds the lists from which a user picks an instruction: the navigator's categories with their
// kinds, and the tree's categories with their entries. Both walk the instruction table from the
// first to the last kind, the navigator matching browse codes and the tree matching group numbers
// against the constant tables here. They treat the controller's level differently: the navigator
// leaves out kinds above it, while the tree lists them as disabled. Subroutine entries come from
// the project's blocks, and PlacedKind turns a chosen tree entry into the element kind to place.
struct Category {
    const char* text;
    int code;  // browse code
};

// Position matters in these tables: list entry n of a page stands for row n - 1, as entry 0 is the
// one for all instructions.
const Category kContactCategories[] = {{"位触点", 0x001}, {"比较", 0x005}};
// The list order of "所有指令" on the coil page is bit outputs, interrupts, program control.
const Category kCoilCategories[] = {{"位输出", 0x102}, {"程序控制", 0x10D}, {"中断指令", 0x10A}};
// Holds the same codes as the coil table but in another order, so a code added there has to be
// added here too or it is missing from the full list.
const int kCoilAllOrder[] = {0x102, 0x10A, 0x10D};
const Category kFunctionCategories[] = {
    {"BoxsBit", 0x202},       {"BoxsClock", 0x203},   {"BoxsComm", 0x204},  {"BoxsConvert", 0x206},
    {"BoxsCounter", 0x207},   {"BoxsfMath", 0x208},   {"BoxsMath", 0x209},  {"BoxsInterrupt", 0x20A},
    {"BoxsLogical", 0x20B},   {"BoxsMove", 0x20C},    {"BoxsPC", 0x20D},    {"BoxsSft_R", 0x20E},
    {"BoxsString", 0x20F},    {"BoxsTable", 0x210},   {"BoxsTimers", 0x211}, {"BoxsOther", 0x212},
};

// The names come out in table order behind the entry for all instructions, which gives the
// category indexes that Kinds expects.
template <size_t N>
std::vector<wxString> Names(const Category (&table)[N]) {
    std::vector<wxString> out{U8("所有指令")};
    for (const Category& c : table) out.push_back(U8(c.text));
    return out;
}

// Appends in ascending kind order and does not clear the list, so calls for several codes can
// follow one another.
void AppendKinds(int code, int cpuLevel, std::vector<int>* out) {
    for (int kind = kFirstInstructionKind; kind <= kLastInstructionKind; ++kind)
        if (GetInstructionBrowseCode(kind) == code && GetInstructionLevel(kind) <= cpuLevel) out->push_back(kind);
}

template <size_t N>
std::vector<int> KindsOf(const Category (&table)[N], int category, int cpuLevel) {
    std::vector<int> out;
    // Category N is still valid because the rows are counted from 1: on the contact page category
    // 2 reads row 1, code 0x005, and category 3 gives an empty list.
    if (category < 0 || category > static_cast<int>(N)) return out;
    if (category > 0) {
        AppendKinds(table[category - 1].code, cpuLevel, &out);
        return out;
    }
    for (const Category& c : table) AppendKinds(c.code, cpuLevel, &out);
    return out;
}

struct TreeCategory {
    const char* text;
    int type;
    int image;
    // A category may draw on two instruction groups. A first group of 0 means Build adds no
    // instruction entries.
    int groups[2];  // 0: none
};

// The row order is the category index in the tree, so the last row must stay at index
// kSubroutineCategory, 19.
const TreeCategory kTreeCategories[InstructionTree::kCategoryCount] = {
    {"收藏", InsItemType::kFavourites, 15, {0, 0}},   {"位指令", InsItemType::kCategory, 9, {1, 2}},
    {"实时时钟", InsItemType::kCategory, 10, {3, 0}}, {"通讯指令", InsItemType::kCategory, 12, {4, 0}},
    {"数据比较", InsItemType::kCategory, 13, {5, 0}}, {"数据转化", InsItemType::kCategory, 14, {6, 0}},
    {"计数器", InsItemType::kCategory, 11, {7, 0}},   {"浮点数学", InsItemType::kCategory, 17, {8, 0}},
    {"整数数学", InsItemType::kCategory, 16, {9, 0}}, {"中断", InsItemType::kCategory, 18, {10, 0}},
    {"逻辑数学", InsItemType::kCategory, 9, {11, 0}}, {"数据移动", InsItemType::kCategory, 19, {12, 0}},
    {"程序控制", InsItemType::kCategory, 20, {13, 0}}, {"移位", InsItemType::kCategory, 21, {14, 0}},
    {"字符", InsItemType::kCategory, 24, {15, 0}},    {"数据表", InsItemType::kCategory, 22, {16, 0}},
    {"定时器", InsItemType::kCategory, 23, {17, 0}},  {"其他", InsItemType::kCategory, 27, {18, 0}},
    {"功能库", InsItemType::kLibraries, 25, {0, 0}},  {"子程序", InsItemType::kSubroutines, 8, {0, 0}},
};

}  // namespace

namespace InstBrowse {

std::vector<wxString> Categories(int page) {
    switch (page) {
        case kPageContacts: return Names(kContactCategories);
        case kPageCoils: return Names(kCoilCategories);
        case kPageFunctions: return Names(kFunctionCategories);
        default: return {};
    }
}

std::vector<int> Kinds(int page, int category, int cpuLevel) {
    switch (page) {
        case kPageContacts: return KindsOf(kContactCategories, category, cpuLevel);
        case kPageCoils: {
            // The full coil list follows kCoilAllOrder; a single category goes by its row in the
            // table.
            if (category != 0) return KindsOf(kCoilCategories, category, cpuLevel);
            std::vector<int> out;
            for (int code : kCoilAllOrder) AppendKinds(code, cpuLevel, &out);
            return out;
        }
        case kPageFunctions: return KindsOf(kFunctionCategories, category, cpuLevel);
        default: return {};
    }
}

}  // namespace InstBrowse

namespace InstructionTree {

wxString RootText(int cpuType) {
    return wxString::Format(U8("指令(CPU%s)"), cpuType < 0 ? U8("未设定") : GetCpuTypeName(cpuType));
}

// The images come in pairs, the enabled one first and its greyed form right after it.
int InstructionImage(int kind, bool enabled) {
    switch (GetInstructionShape(kind)) {
        case InstructionShape::CONTACT: return enabled ? 4 : 5;
        case InstructionShape::COIL: return enabled ? 6 : 7;
        default: return enabled ? 2 : 3;
    }
}

std::vector<InstructionTreeCategory> Build(int cpuLevel) {
    std::vector<InstructionTreeCategory> out;
    for (const TreeCategory& t : kTreeCategories) {
        InstructionTreeCategory c;
        c.text = U8(t.text);
        c.type = t.type;
        c.image = t.image;
        if (t.groups[0] != 0) {
            for (int kind = kFirstInstructionKind; kind <= kLastInstructionKind; ++kind) {
                const int g = GetInstructionGroup(kind);
                // Group 0 has to be refused first. Categories with a single group carry 0 as their
                // second, so a kind without a group would otherwise match them.
                if (g == 0 || (g != t.groups[0] && g != t.groups[1])) continue;
                InstructionTreeEntry e;
                e.text = GetElementKindDescription(kind);
                e.type = InsItemType::kInstruction;
                e.value = kind;
                // A kind above the controller's level keeps its entry and is greyed, and
                // PlacedKind later returns 0 for it.
                e.enabled = cpuLevel >= GetInstructionLevel(kind);
                e.image = InstructionImage(kind, e.enabled);
                c.entries.push_back(e);
            }
        }
        out.push_back(std::move(c));
    }
    return out;
}

// Null blocks are skipped. The value is the subroutine's number, which PlacedKind needs, and not
// its position in the list.
std::vector<InstructionTreeEntry> Subroutines(const CladderManager* manager) {
    std::vector<InstructionTreeEntry> out;
    if (manager == nullptr) return out;
    for (const auto& b : manager->Subroutines()) {
        if (b == nullptr) continue;
        InstructionTreeEntry e;
        e.text = b->GetName() + "(" + b->GetBlockId() + ")";
        e.type = InsItemType::kSubroutine;
        e.value = b->GetNumber();
        e.enabled = true;
        // The image tells whether the block has a title text: 28 without one, 29 with one.
        e.image = b->GetTitleText().empty() ? 28 : 29;
        out.push_back(e);
    }
    return out;
}

// Subroutine 3 gives FIRST_CALL + 3. Categories, the root and disabled entries give 0.
int PlacedKind(int type, int value, bool enabled) {
    if (!enabled) return 0;
    if (type == InsItemType::kInstruction) return value;
    if (type == InsItemType::kSubroutine) return ElementKind::FIRST_CALL + value;
    return 0;
}

}  // namespace InstructionTree
