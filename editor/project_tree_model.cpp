// The project tree's nodes, popup items, enable rule and block commands.
#include "editor/project_tree_model.h"

#include "base/text.h"
#include "gui/core/command_ids.h"
#include "model/block_edit.h"
#include "model/cpu_types.h"
#include "model/ladder_doc.h"
#include "model/ladder_manager.h"
#include "model/symbol_tab_mrg.h"

#include <memory>

namespace {

// Builds the project tree as plain nodes, decides what each node's popup offers and when its
// commands are enabled, and carries out the insertion and deletion of blocks. Build makes the root
// and seven fixed nodes first, then hangs blocks, symbol tables, status charts and memory tables
// under the first four. A node's kind drives the rest: it picks the bit mask from which PopupItems
// assembles the menu, and it decides in EnableRule whether a block can be deleted. Nodes hold
// plain pointers into the project, so a tree must be built again after objects are removed.
struct KindRow {
    const char* text;
    const char* name;
    int image;
};

// Kinds 1 to 7: the fixed nodes under the root.
const KindRow kFixedNodes[] = {
    {"程序块Program Block", "Program Block", 1},
    {"符号表Symbol Table", "Symbol Table", 4},
    {"状态表Status Char", "Status Char", 7},
    {"数据表Data Block", "Data Block", 9},
    {"系统参数System Block", "System Block", 11},
    {"参考索引Cross Reference", "Cross Reference", 12},
    {"上位机通讯设置PC Communications Set", "Communications", 13},
};

// Indexed by BrowKind, with the bits tested in PopupItems. An interrupt block has 0x3CE, which is
// 0x200 + 0x100 + 0x80 + 0x40 + 0x8 + 0x4 + 0x2: properties, export, rename, delete, insert block,
// the clipboard items and open. System symbols (0x96) and user symbols (0xD6) differ by 0x40, so
// only the user tables get a delete item.
const int kPopupBits[BrowKind::kCount] = {0x1,   0x8,   0x10,  0x20,  0x400, 0x2,   0x2,  0x2,
                                          0x3CE, 0x3CE, 0x3CE, 0x96,  0xD6,  0xE6,  0x4C6};

PopupItem Item(int id, const char* text) {
    PopupItem p;
    p.id = id;
    p.text = U8(text);
    return p;
}

PopupItem Separator() {
    PopupItem p;
    p.type = PopupItem::Separator;
    return p;
}

PopupItem Insert(std::vector<PopupItem> items) {
    PopupItem p;
    p.type = PopupItem::Submenu;
    p.text = U8("insert 插入...");
    p.items = std::move(items);
    return p;
}

ProjectTreeNode BlockNode(int kind, CladderInfo* block) {
    ProjectTreeNode n;
    n.kind = kind;
    n.object = block;
    n.name = block->GetName();
    n.text = ProjectTreeModel::BlockText(*block);
    n.image = ProjectTreeModel::BlockImage(*block);
    n.selectedImage = -1;
    return n;
}

}  // namespace

const std::vector<int>& ProjectTreeModel::IconNumbers() {
    // The position is the picture number used in the nodes' image fields, so the order matters:
    // picture 2, a block without a title, is icon 51, and picture 3 is icon 52.
    static const std::vector<int> numbers = {58, 53, 51, 52, 62, 61, 63, 60, 59, 57, 56, 64, 55, 54};
    return numbers;
}

std::vector<wxString> ProjectTreeModel::FixedNodeTexts() {
    std::vector<wxString> texts;
    for (const KindRow& row : kFixedNodes) texts.push_back(U8(row.text));
    return texts;
}

wxString ProjectTreeModel::RootText(const wxString& path, int cpuType) {
    // Searches from the end, so only the last extension goes: "pump.v1.prj" becomes "pump.v1". A
    // path without a dot is kept whole.
    const int dot = path.Find('.', true);
    const wxString stem = dot == wxNOT_FOUND ? path : path.Left(dot);
    return stem + "(CPU " + GetCpuTypeName(cpuType) + ")";
}

wxString ProjectTreeModel::BlockText(const CladderInfo& block) {
    return block.GetName() + "(" + block.GetBlockId() + ")";
}

int ProjectTreeModel::BlockImage(const CladderInfo& block) { return block.GetTitleText().empty() ? 2 : 3; }

bool ProjectTreeModel::Build(CLadderDoc* doc, const IReferenceTables* tables, ProjectTreeNode* root) {
    *root = ProjectTreeNode();
    // The root has already been cleared here, so a failed call also wipes the tree the caller
    // passed in.
    if (doc == nullptr) return false;
    root->kind = BrowKind::kProject;
    root->object = doc;
    root->text = RootText(doc->GetPath(), doc->GetCpuType());
    root->name = root->text;
    root->image = root->selectedImage = 0;
    // The fixed kinds run from 1 to 7 without gaps, so kind - 1 is both the row in kFixedNodes and
    // the position under the root. The fills below address children[0] to children[3] on that
    // basis.
    for (int kind = BrowKind::kProgramBlocks; kind <= BrowKind::kCommunications; ++kind) {
        const KindRow& row = kFixedNodes[kind - 1];
        ProjectTreeNode n;
        n.kind = kind;
        n.text = U8(row.text);
        n.name = U8(row.name);
        n.image = n.selectedImage = row.image;
        if (kind == BrowKind::kProgramBlocks) n.object = doc->GetLadderManager();
        root->children.push_back(std::move(n));
    }
    // This reference stays valid because nothing is added to root->children from here on; later
    // nodes go into the lists of its children.
    ProjectTreeNode& blocks = root->children[0];
    if (CladderManager* manager = doc->GetLadderManager()) {
        for (const auto& b : manager->MainBlocks()) blocks.children.push_back(BlockNode(BrowKind::kCycleBlock, b.get()));
        for (const auto& b : manager->Interrupts())
            blocks.children.push_back(BlockNode(BrowKind::kInterruptBlock, b.get()));
        for (const auto& b : manager->Subroutines())
            blocks.children.push_back(BlockNode(BrowKind::kSubroutineBlock, b.get()));
    }
    if (CSymbolTabMrg* symbols = doc->GetSymbolTabMrg()) {
        for (int i = 0; i < symbols->GetTableCount(); ++i) {
            CSymbolTable* t = symbols->GetTable(i);
            if (t == nullptr) continue;
            ProjectTreeNode n;
            const bool system = t->IsSystemTable();
            n.kind = system ? BrowKind::kSystemSymbols : BrowKind::kUserSymbols;
            n.object = t;
            n.text = n.name = t->GetCaption();
            n.image = n.selectedImage = system ? 6 : 5;
            root->children[1].children.push_back(std::move(n));
        }
    }
    // The tables are optional: without them the status chart and data block nodes are still there,
    // just empty.
    if (tables != nullptr) {
        for (const IReferenceTables::Entry& e : tables->StatusCharts()) {
            ProjectTreeNode n;
            n.kind = BrowKind::kStatusChart;
            n.object = e.object;
            n.text = n.name = e.caption;
            n.image = n.selectedImage = 8;
            root->children[2].children.push_back(std::move(n));
        }
        for (const IReferenceTables::Entry& e : tables->MemoryTables()) {
            ProjectTreeNode n;
            n.kind = BrowKind::kMemoryTable;
            n.object = e.object;
            n.text = n.name = e.caption;
            n.image = n.selectedImage = 10;
            root->children[3].children.push_back(std::move(n));
        }
    }
    return true;
}

int ProjectTreeModel::PopupBits(int kind) {
    return kind >= 0 && kind < BrowKind::kCount ? kPopupBits[kind] : 0;
}

// The order of the tests sets the order of the menu, not the value of the bits: 0x400 is tested
// before 0x40 so that the insert submenu stands above the delete item. An unknown kind has no bits
// and gives an empty list.
std::vector<PopupItem> ProjectTreeModel::PopupItems(int kind, const wxString& name) {
    const int bits = PopupBits(kind);
    std::vector<PopupItem> items;
    if (bits & 0x1) {
        items.push_back(Item(CMD_CONTROLLER_TYPE, "Change Type... 更改型号..."));
        items.push_back(Separator());
        items.push_back(Item(CMD_PROJECT_PASSWORD, "Passwrod(工程密码)"));
        items.push_back(Item(CMD_PROPERTIES, "Properties(工程说明)"));
    }
    if (bits & 0x2) items.push_back(Item(CMD_TREE_OPEN, "&Open打开"));
    if (bits & 0x4) {
        items.push_back(Separator());
        items.push_back(Item(CMD_TREE_CUT, "&Cut 剪切       Ctrl+X"));
        items.push_back(Item(CMD_TREE_COPY, "&Copy拷贝       Ctrl+C"));
        items.push_back(Item(CMD_TREE_PASTE, "&Paste粘贴      Ctrl+V"));
        items.push_back(Separator());
    }
    if (bits & 0x8)
        items.push_back(Insert({Item(CMD_TREE_ADD_CYCLE_BLOCK, "Cycle Block    循环程序"),
                                Item(CMD_TREE_ADD_INTERRUPT, "interrupt Block 中断程序"),
                                Item(CMD_TREE_ADD_SUBROUTINE, "subroutine Block子程序")}));
    if (bits & 0x10)
        items.push_back(Insert({Item(CMD_TREE_ADD_SYMBOL_TABLE, "Table      符合表"),
                                Item(CMD_TREE_IMPORT_SYSTEM_SYMBOLS, "Rungsmith系统符号表")}));
    if (bits & 0x20) items.push_back(Insert({Item(CMD_TREE_ADD_STATUS_CHART, "Chart 监控表")}));
    if (bits & 0x400) items.push_back(Insert({Item(CMD_TREE_ADD_MEMORY_TABLE, "Memory 内存表")}));
    if (bits & 0x40) {
        PopupItem del = Item(CMD_TREE_DELETE, "Delete ");
        // The node's name is appended untranslated by U8, since it is already a wxString.
        del.text += name;
        items.push_back(del);
    }
    if (bits & 0x80) {
        items.push_back(Separator());
        items.push_back(Item(CMD_TREE_RENAME, "Rename 重命名"));
    }
    if (bits & 0x100) {
        items.push_back(Separator());
        items.push_back(Item(CMD_TREE_EXPORT, "&Export...导出"));
    }
    if (bits & 0x200) {
        items.push_back(Separator());
        items.push_back(Item(CMD_TREE_PROPERTIES, "&Properties...属性..."));
    }
    return items;
}

EnableState ProjectTreeModel::EnableRule(int id, bool hasCurrentItem, int kind, bool monitoring) {
    // Cut, Copy, Paste, Rename, Export and a block's Properties have no effect in the tree: a
    // command that does nothing is not offered.
    if ((id >= CMD_TREE_CUT && id <= CMD_TREE_PASTE) || (id >= CMD_TREE_RENAME && id <= CMD_TREE_PROPERTIES))
        return EnableState::Disabled;
    // Without a current item there is no kind to judge by, so the state is left as it is. The
    // commands that are always disabled have to be handled before this test.
    if (!hasCurrentItem) return EnableState::Unchanged;
    // Cut to Paste have already returned, so this range is left with the commands after Paste up
    // to the interrupt insertion. Changing the controller type or adding blocks is blocked while
    // monitoring.
    if (id == CMD_CONTROLLER_TYPE || (id >= CMD_TREE_CUT && id <= CMD_TREE_ADD_INTERRUPT))
        return monitoring ? EnableState::Disabled : EnableState::Enabled;
    if (id == CMD_TREE_DELETE) {
        // Relies on the three block kinds being consecutive (8 to 10). Interrupts and subroutines
        // can be deleted while not monitoring; a cycle block's delete item is disabled in either
        // case.
        if (kind >= BrowKind::kCycleBlock && kind <= BrowKind::kSubroutineBlock)
            return !monitoring && kind != BrowKind::kCycleBlock ? EnableState::Enabled : EnableState::Disabled;
        return EnableState::Unchanged;
    }
    return EnableState::Unchanged;
}

CladderInfo* ProjectTreeModel::InsertBlock(CLadderDoc* doc, int commandId) {
    CladderManager* manager = doc ? doc->GetLadderManager() : nullptr;
    if (manager == nullptr) return nullptr;
    // Maps the command to a block kind: 6084 gives 1, 6085 gives 2 and 6086 gives 3. The command
    // ids and the block kinds must therefore keep the same order; any other id is refused by the
    // next test.
    const int kind = commandId - 6083;
    if (kind < kBlockMain || kind > kBlockInterrupt) return nullptr;
    // The new block and its one network must fit the project as any other added network.
    CladderInfo probe(kind, manager);
    // The probe needs its ladder before it can be measured, as the rung count and the stream size
    // are read from it. It is a local object that is never added, so a refusal leaves the project
    // as it was.
    probe.CreateLadder();
    if (!RoomInProject(manager, probe.GetLadder()->GetRungCount(), probe.StreamSize())) return nullptr;
    // The manager takes ownership of the block, and the returned pointer is only borrowed. Null
    // means the list for this kind is full, and the matching limit is then reported.
    CladderInfo* block = manager->AddBlock(std::make_unique<CladderInfo>(kind, manager));
    if (block == nullptr) {
        ShowLimitRefusal(kind == kBlockSubroutine  ? ProjectLimit::kSubroutines
                         : kind == kBlockInterrupt ? ProjectLimit::kInterrupts
                                                   : ProjectLimit::kCycleBlocks);
        return nullptr;
    }
    // Reached only once the block is in the project, so a refused insertion does not mark the
    // document as modified.
    doc->SetModified(true);
    // The probe's ladder is gone with the probe, so the real block needs its own first network.
    block->CreateLadder();
    return block;
}

bool ProjectTreeModel::DeleteBlock(CLadderDoc* doc, CladderInfo* block) {
    CladderManager* manager = doc ? doc->GetLadderManager() : nullptr;
    if (manager == nullptr || block == nullptr) return false;
    // The main block is recognised by its identifier, not by its kind, and is refused before the
    // manager is asked.
    if (block->GetBlockId() == "OB0") return false;
    // On failure the modified flag stays untouched. After success the block pointer must not be
    // used again, and the code below works only with the manager.
    if (!manager->DeleteBlock(block)) return false;
    // The find results must not keep pointing into the deleted block.
    manager->SetModified(true);
    return true;
}
