// The workspace pane and its project tree.
#include "editor/ui/workspace.h"

#include "base/text.h"
#include "base/user_prompt.h"
#include "editor/ui/instruction_tree.h"
#include "editor/ui/ladder_tabs.h"
#include "editor/ui/mnemonic_view.h"
#include "ladderview/ui/view_host.h"
#include "gui/core/command_ids.h"
#include "gui/ui/builtin_images.h"
#include "model/ladder_doc.h"
#include "model/ladder_manager.h"
#include "model/model_services.h"
#include "model/project_host.h"
#include "model/symbol_tab_mrg.h"

#include <wx/artprov.h>
#include <wx/filename.h>
#include <wx/aui/tabmdi.h>
#include <wx/imaglist.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include <algorithm>

namespace {

// Shows the open project as a tree in a notebook, with the instruction tree on a second page. Fill
// has the model describe the project as nested nodes, and AddNode turns them into tree items that
// each carry a kind, an object and a name. Later actions switch on the kind and cast the object to
// match. The item menu records its node in current_, which OnCommand then works on. Adding or
// deleting a program block refills the whole tree and so invalidates remembered items, while
// tables and charts are inserted or removed singly.
void AppendItems(wxMenu* menu, const std::vector<PopupItem>& items) {
    for (const PopupItem& item : items) {
        switch (item.type) {
        case PopupItem::Separator: menu->AppendSeparator(); break;
        case PopupItem::Item: menu->Append(item.id, item.text); break;
        case PopupItem::Submenu: {
            auto* sub = new wxMenu;
            AppendItems(sub, item.items);
            menu->AppendSubMenu(sub, item.text);
            break;
        }
        }
    }
}

// The null test matters: with no active child and no window of that name, both pointers would be
// null and compare equal.
bool ActiveChildIs(const wxString& name) {
    wxWindow* active = ViewHost().GetActiveChildFrame();
    return active != nullptr && active == ViewHost().FindChildFrame(name);
}

// Does nothing when no window of that name is open; it does not create one.
void ActivateChild(const wxString& name) {
    if (wxWindow* child = ViewHost().FindChildFrame(name)) ViewHost().ActivateChildFrame(child);
}

}  // namespace


// ---- TreeCtrlBrow --------------------------------------------------------------------------

wxBEGIN_EVENT_TABLE(TreeCtrlBrow, wxTreeCtrl)
    EVT_TREE_ITEM_ACTIVATED(wxID_ANY, TreeCtrlBrow::OnItemActivated)
    EVT_TREE_ITEM_MENU(wxID_ANY, TreeCtrlBrow::OnItemMenu)
    EVT_TREE_ITEM_RIGHT_CLICK(wxID_ANY, TreeCtrlBrow::OnItemRightClick)
    EVT_RIGHT_DOWN(TreeCtrlBrow::OnRightDown)
    EVT_CONTEXT_MENU(TreeCtrlBrow::OnContextMenu)
    EVT_SIZE(TreeCtrlBrow::OnSize)
    EVT_TREE_BEGIN_LABEL_EDIT(wxID_ANY, TreeCtrlBrow::OnForgetDrag)
    EVT_TREE_END_LABEL_EDIT(wxID_ANY, TreeCtrlBrow::OnForgetDrag)
    EVT_TREE_DELETE_ITEM(wxID_ANY, TreeCtrlBrow::OnForgetDrag)
    EVT_TREE_SET_INFO(wxID_ANY, TreeCtrlBrow::OnForgetDrag)
    EVT_TREE_ITEM_EXPANDED(wxID_ANY, TreeCtrlBrow::OnForgetDrag)
    EVT_TREE_ITEM_EXPANDING(wxID_ANY, TreeCtrlBrow::OnForgetDrag)
    EVT_TREE_ITEM_COLLAPSED(wxID_ANY, TreeCtrlBrow::OnForgetDrag)
    EVT_TREE_ITEM_COLLAPSING(wxID_ANY, TreeCtrlBrow::OnForgetDrag)
    EVT_TREE_SEL_CHANGED(wxID_ANY, TreeCtrlBrow::OnForgetDrag)
    EVT_TREE_SEL_CHANGING(wxID_ANY, TreeCtrlBrow::OnForgetDrag)
    EVT_TREE_KEY_DOWN(wxID_ANY, TreeCtrlBrow::OnKeyDown)
    // Popup items come here first; the main window hands the tree its range of commands too.
    EVT_MENU_RANGE(CMD_TREE_FIRST, CMD_TREE_LAST, TreeCtrlBrow::OnMenuCommand)
    EVT_UPDATE_UI_RANGE(CMD_CONTROLLER_TYPE, CMD_TREE_LAST, TreeCtrlBrow::OnMenuUpdate)
wxEND_EVENT_TABLE()

TreeCtrlBrow::TreeCtrlBrow(CWorkSpace* owner, wxWindow* parent)
    : wxTreeCtrl(parent, wxID_ANY, wxPoint(0, 0), wxSize(200, 600),
                 wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_EDIT_LABELS | wxNO_BORDER, wxDefaultValidator,
                 "treeCtrl"),
      owner_(owner) {
    // Nodes refer to pictures by their position in this list, so each icon number must add exactly
    // one picture, in the order of IconNumbers.
    auto* images = new wxImageList(16, 16, true);
    for (int number : ProjectTreeModel::IconNumbers()) {
        wxIcon icon = GetBuiltinIcon(number);
        // An image list holds pictures of one size, so an icon of another size is scaled to 16 x
        // 16 first.
        if (icon.IsOk() && (icon.GetWidth() != 16 || icon.GetHeight() != 16)) {
            wxBitmap bitmap;
            bitmap.CopyFromIcon(icon);
            images->Add(wxBitmap(bitmap.ConvertToImage().Rescale(16, 16)));
        } else if (icon.IsOk()) {
            images->Add(icon);
        } else {
            // A missing icon still takes its place as a blank picture; skipping it would shift the
            // index of each later one.
            images->Add(wxBitmap(16, 16));
        }
    }
    // Assigning, as opposed to setting, passes ownership: the tree deletes the list.
    AssignImageList(images);
}

// Gives null for an invalid item as well as for one without BrowItemData, so callers need to test
// only the pointer. The base call is qualified because this method hides it.
BrowItemData* TreeCtrlBrow::GetItemData(const wxTreeItemId& item) const {
    return item.IsOk() ? dynamic_cast<BrowItemData*>(wxTreeCtrl::GetItemData(item)) : nullptr;
}

wxTreeItemId TreeCtrlBrow::AddNode(const wxTreeItemId& parent, const ProjectTreeNode& node) {
    wxTreeItemId id;
    // The tree takes ownership of the data and deletes it with the item, so a pointer to it must
    // not be kept beyond a Delete or a refill.
    auto* data = new BrowItemData(node.kind, node.object, node.name);
    if (!parent.IsOk())
        id = AddRoot(node.text, node.image, node.selectedImage, data);
    else
        id = AppendItem(parent, node.text, node.image, node.selectedImage, data);
    // Children come after their parent because they need its id; the recursion returns the id of
    // each child's own item.
    for (const ProjectTreeNode& child : node.children) {
        const wxTreeItemId c = AddNode(id, child);
        if (child.kind == BrowKind::kMemoryTable && owner_->GetReferenceTables() != nullptr)
            owner_->GetReferenceTables()->SetMemoryTableNode(child.object, c.GetID());
    }
    // The group items are remembered so that a table or chart added later can be inserted under
    // its group without a search.
    switch (node.kind) {
    case BrowKind::kProgramBlocks: programBlocks_ = id; break;
    case BrowKind::kSymbolTables: symbolTables_ = id; break;
    case BrowKind::kStatusCharts: statusCharts_ = id; break;
    case BrowKind::kDataBlocks: dataBlocks_ = id; break;
    default: break;
    }
    return id;
}

wxTreeItemId TreeCtrlBrow::InsertNode(const wxTreeItemId& parent, int position, int kind, void* object,
                                      const wxString& text, int image) {
    auto* data = new BrowItemData(kind, object, text);
    // A negative position, or one at or past the number of direct children, appends. With three
    // children, position 1 inserts before the second, while 3 and -1 add at the end.
    if (position < 0 || static_cast<size_t>(position) >= GetChildrenCount(parent, false))
        return AppendItem(parent, text, image, image, data);
    return InsertItem(parent, static_cast<size_t>(position), text, image, image, data);
}

int TreeCtrlBrow::FixedLabelsWidth() const {
    // Where the tree puts a first-level label: the root's indent and its own, the spacing, then the
    // picture and the margin before the text.
    constexpr int kImageWidth = 16, kImageMargin = 4, kTextMargin = 8;
    // With an indent of 20 and a spacing of 18 the text starts at 2 * 20 + 18 + 16 + 4 = 78. A
    // widest label of 100 and a scroll bar of 15 then give 78 + 100 + 8 + 15 = 201.
    const int textLeft = 2 * static_cast<int>(GetIndent()) + static_cast<int>(GetSpacing()) + kImageWidth + kImageMargin;
    int widest = 0;
    for (const wxString& text : ProjectTreeModel::FixedNodeTexts()) widest = std::max(widest, GetTextExtent(text).x);
    return textLeft + widest + kTextMargin + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this);
}

bool TreeCtrlBrow::Fill() {
    DeleteAllItems();
    // Deleting the items leaves the remembered ids pointing at nothing, so they are cleared before
    // anything can fail. AddNode sets the group ids again; current_ stays empty until a node's
    // menu is opened.
    current_ = wxTreeItemId();
    programBlocks_ = dataBlocks_ = symbolTables_ = statusCharts_ = wxTreeItemId();
    ProjectTreeNode root;
    // When the model builds nothing, the tree stays empty and the caller gets false.
    if (!ProjectTreeModel::Build(ProjectHost().GetDocument(), owner_->GetReferenceTables(), &root)) return false;
    const wxTreeItemId id = AddNode(wxTreeItemId(), root);
    Expand(id);
    return true;
}

// Changes the root in place, so unlike a refill it keeps the expanded branches and the remembered
// items.
void TreeCtrlBrow::ShowProjectName() {
    const wxTreeItemId root = GetRootItem();
    BrowItemData* data = GetItemData(root);
    CLadderDoc* doc = ProjectHost().GetDocument();
    if (data == nullptr || data->GetKind() != BrowKind::kProject || doc == nullptr) return;
    const wxString text = ProjectTreeModel::RootText(doc->GetPath(), doc->GetCpuType());
    SetItemText(root, text);
    // The popup menu is built from the stored name and not from the label, so both have to change
    // together.
    data->SetName(text);
}

void TreeCtrlBrow::OnItemActivated(wxTreeEvent& event) {
    dragItem_ = wxTreeItemId();
    Activate(event.GetItem());
}

// Shared by a double click or Enter and by the popup's open command. What the object pointer is
// cast to rests entirely on the kind stored beside it.
void TreeCtrlBrow::Activate(const wxTreeItemId& item) {
    BrowItemData* data = GetItemData(item);
    if (data == nullptr) return;
    wxBusyCursor busy;
    CLadderDoc* doc = ProjectHost().GetDocument();
    switch (data->GetKind()) {
    case BrowKind::kSystemBlock:
        ViewHost().PostToFrame(wxCommandEvent(wxEVT_MENU, CMD_SYSTEM_BLOCK));
        break;
    case BrowKind::kCrossReference:
        if (owner_->GetReferenceTables() != nullptr) owner_->GetReferenceTables()->ShowCrossReference();
        ActivateChild("cross");
        break;
    case BrowKind::kCommunications:
        ViewHost().PostToFrame(wxCommandEvent(wxEVT_MENU, CMD_COMM_SETTINGS));
        break;
    case BrowKind::kCycleBlock:
    case BrowKind::kInterruptBlock:
    case BrowKind::kSubroutineBlock: {
        auto* block = static_cast<CladderInfo*>(data->GetObject());
        CladderManager* manager = doc ? doc->GetLadderManager() : nullptr;
        // Without a block or a document there is nothing to show, and no window is brought
        // forward.
        if (block == nullptr || manager == nullptr) break;
        manager->ShowAllInLadderView(block);
        // The instruction list follows only if the block already has a page there; otherwise just
        // the ladder view is used.
        if (block->GetMnemonicPage(0) != nullptr) block->ShowInMnemonicView(true);
        // Enter on a block goes on into its ladder, as a click there would.
        if (!ActiveChildIs("mon")) {
            // Reached unless the instruction-list window is the active one, in which case the user
            // stays in it.
            ActivateChild("ld");
            FocusLadderView();
        }
        break;
    }
    case BrowKind::kSystemSymbols:
    case BrowKind::kUserSymbols:
        // Without a symbol manager no table is selected, but an open symbol window still comes to
        // the front.
        if (doc != nullptr && doc->GetSymbolTabMrg() != nullptr)
            doc->GetSymbolTabMrg()->ShowTable(static_cast<CSymbolTable*>(data->GetObject()));
        ActivateChild("symbol");
        break;
    case BrowKind::kStatusChart:
        if (owner_->GetReferenceTables() != nullptr) owner_->GetReferenceTables()->ShowStatusCharts(data->GetObject());
        ActivateChild("status");
        break;
    case BrowKind::kMemoryTable:
        if (owner_->GetReferenceTables() != nullptr) owner_->GetReferenceTables()->ShowMemoryTables(data->GetObject());
        ActivateChild("memory");
        break;
    default:
        break;
    }
}

void TreeCtrlBrow::OnItemMenu(wxTreeEvent& event) {
    dragItem_ = wxTreeItemId();
    const wxTreeItemId item = event.GetItem();
    BrowItemData* data = GetItemData(item);
    if (data == nullptr) return;
    // Set before the menu opens, since the commands chosen from it act on current_.
    current_ = item;
    wxMenu* menu = owner_->CreateProjectMenu(data);
    PopupMenu(menu, event.GetPoint());
    // PopupMenu returns once the menu has closed. A popup menu belongs to whoever created it, so
    // it is deleted here.
    delete menu;
}

void TreeCtrlBrow::OnItemRightClick(wxTreeEvent& event) {
    dragItem_ = wxTreeItemId();
    // A right click does not select on every platform, so the node under the pointer is selected
    // here to match the menu that follows.
    if (event.GetItem() != GetSelection()) SelectItem(event.GetItem());
    event.Skip();
}

void TreeCtrlBrow::OnRightDown(wxMouseEvent& event) {
    int flags = 0;
    if (HitTest(event.GetPosition(), flags).IsOk()) {
        event.Skip();  // the tree selects the node and raises its item menu
        return;
    }
    // Outside any node the tree swallows the press, so no context menu event would follow it.
    SetFocus();
    // The event is not skipped on this path, which leaves this call as the one that answers the
    // press.
    ShowFileMenu(event.GetPosition());
}

void TreeCtrlBrow::OnContextMenu(wxContextMenuEvent& event) {
    wxPoint p = event.GetPosition();
    // A menu asked for by keyboard carries wxDefaultPosition instead of a point; converting or
    // hit-testing that would be meaningless, so it is passed on as it is.
    if (p != wxDefaultPosition) {
        p = ScreenToClient(p);
        // A right click on a node has had the node's own popup; GTK reports the click again as
        // a context menu once that popup has closed.
        int flags = 0;
        if (HitTest(p, flags).IsOk()) return;
    }
    ShowFileMenu(p);
}

void TreeCtrlBrow::ShowFileMenu(const wxPoint& where) { ViewHost().PopupFileMenu(this, where); }

void TreeCtrlBrow::OnSize(wxSizeEvent& event) {
    Refresh(true);
    event.Skip();
}

// Bound to many tree events because each can change or remove the item remembered in dragItem_.
// Skip leaves the tree's own handling in place.
void TreeCtrlBrow::OnForgetDrag(wxTreeEvent& event) {
    dragItem_ = wxTreeItemId();
    event.Skip();
}

void TreeCtrlBrow::OnKeyDown(wxTreeEvent& event) {
    dragItem_ = wxTreeItemId();
    event.Skip();
}

void TreeCtrlBrow::OnUpdateCommand(wxUpdateUIEvent& event) {
    BrowItemData* data = GetItemData(current_);
    // Without item data the kind is passed as -1, so the rule can still be asked when no node is
    // current.
    const EnableState s = ProjectTreeModel::EnableRule(event.GetId(), current_.IsOk(), data ? data->GetKind() : -1,
                                                       ViewHost().IsMonitoring());
    // For Unchanged the event is left unanswered and the command keeps the state it has.
    if (s != EnableState::Unchanged) event.Enable(s == EnableState::Enabled);
}

// Runs nothing until a node's menu has set current_, even for the commands that add to a fixed
// group.
void TreeCtrlBrow::OnCommand(wxCommandEvent& event) {
    if (!current_.IsOk()) return;
    switch (event.GetId()) {
    case CMD_TREE_OPEN: Activate(current_); break;
    case CMD_TREE_ADD_CYCLE_BLOCK:
    case CMD_TREE_ADD_SUBROUTINE:
    case CMD_TREE_ADD_INTERRUPT: InsertBlock(event.GetId()); break;
    case CMD_TREE_DELETE: DeleteCurrent(); break;
    case CMD_TREE_ADD_SYMBOL_TABLE: AddSymbolTable(false); break;
    case CMD_TREE_IMPORT_SYSTEM_SYMBOLS: AddSymbolTable(true); break;
    case CMD_TREE_ADD_STATUS_CHART: {
        IReferenceTables* tables = owner_->GetReferenceTables();
        // The position is filled in by NewStatusChart; if it were left at -1, InsertNode would
        // append.
        int position = -1;
        void* chart = tables ? tables->NewStatusChart(&position) : nullptr;
        // Also catches the case without reference tables, so tables can be used freely below.
        if (chart == nullptr) break;
        InsertNode(statusCharts_, position, BrowKind::kStatusChart, chart, tables->CaptionOf(chart), 8);
        tables->ShowStatusCharts(chart);
        ActivateChild("status");
        break;
    }
    case CMD_TREE_ADD_MEMORY_TABLE: {
        IReferenceTables* tables = owner_->GetReferenceTables();
        void* table = tables ? tables->NewMemoryTable() : nullptr;
        if (table == nullptr) break;
        const wxTreeItemId id = InsertNode(dataBlocks_, -1, BrowKind::kMemoryTable, table, tables->CaptionOf(table), 10);
        // A node added singly has to report its id just as AddNode does during a fill.
        tables->SetMemoryTableNode(table, id.GetID());
        tables->ShowMemoryTables(table);
        ActivateChild("memory");
        break;
    }
    default:
        break;  // cut, copy, paste, rename, export and properties of a node do nothing
    }
}

void TreeCtrlBrow::InsertBlock(int id) {
    CLadderDoc* doc = ProjectHost().GetDocument();
    CladderInfo* block = ProjectTreeModel::InsertBlock(doc, id);
    if (block == nullptr) return;
    // Only subroutines concern the instruction tree, so other block types leave it alone.
    if (id == CMD_TREE_ADD_SUBROUTINE) owner_->RefreshSubroutines();
    // The refill gives programBlocks_ a new id, so the expansion has to come after it.
    owner_->FillProjectTree();
    if (programBlocks_.IsOk()) Expand(programBlocks_);
    // An existing instruction-list window receives the new block. If it is also the active window
    // it stays in front; otherwise the ladder window is activated.
    if (ViewHost().FindChildFrame("mon") != nullptr) {
        doc->GetLadderManager()->ShowAllInMnemonicView(block);
        if (ActiveChildIs("mon")) return;
    } else {
        doc->GetLadderManager()->ShowAllInLadderView(block);
    }
    ActivateChild("ld");
}

void TreeCtrlBrow::DeleteCurrent() {
    BrowItemData* data = GetItemData(current_);
    if (data == nullptr) return;
    CLadderDoc* doc = ProjectHost().GetDocument();
    IReferenceTables* tables = owner_->GetReferenceTables();
    switch (data->GetKind()) {
    case BrowKind::kCycleBlock:
    case BrowKind::kInterruptBlock:
    case BrowKind::kSubroutineBlock: {
        auto* block = static_cast<CladderInfo*>(data->GetObject());
        // Read while the item data exists; the refill below destroys it along with the old items.
        const bool subroutine = data->GetKind() == BrowKind::kSubroutineBlock;
        // A refused deletion is answered with a beep, and the tree stays as it was.
        if (!ProjectTreeModel::DeleteBlock(doc, block)) {
            ProjectHost().Beep();
            return;
        }
        if (subroutine) owner_->RefreshSubroutines();
        owner_->FillProjectTree();
        if (programBlocks_.IsOk()) Expand(programBlocks_);
        break;
    }
    case BrowKind::kUserSymbols: DeleteSymbolTableNode(current_); break;
    case BrowKind::kStatusChart:
        // The object is deleted through the item data first, then the item, which frees that data,
        // and last current_ is cleared so that no later command uses the dead item. Memory tables
        // follow the same order.
        if (tables != nullptr) tables->DeleteStatusChart(data->GetObject());
        Delete(current_);
        current_ = wxTreeItemId();
        break;
    case BrowKind::kMemoryTable:
        if (tables != nullptr) tables->DeleteMemoryTable(data->GetObject());
        Delete(current_);
        current_ = wxTreeItemId();
        break;
    default:
        break;
    }
}

void TreeCtrlBrow::DeleteSymbolTableNode(const wxTreeItemId& item) {
    BrowItemData* data = GetItemData(item);
    CLadderDoc* doc = ProjectHost().GetDocument();
    CSymbolTabMrg* symbols = doc ? doc->GetSymbolTabMrg() : nullptr;
    if (symbols == nullptr || data == nullptr || data->GetKind() != BrowKind::kUserSymbols) return;
    symbols->DeleteTable(static_cast<CSymbolTable*>(data->GetObject()));
    // DeleteCurrent passes current_ itself by reference, so item may be that very member. Clearing
    // it before Delete would leave Delete with an invalid item, hence the comparison first and the
    // clearing last.
    const bool wasCurrent = current_ == item;
    Delete(item);
    if (wasCurrent) current_ = wxTreeItemId();
    symbols->SetModified(true);
}

// For callers that know the table but not its node. It looks through the direct children of the
// symbol group for a user table with the same pointer, and gives false when there is none.
bool TreeCtrlBrow::DeleteSymbolTable(CSymbolTable* table) {
    if (table == nullptr || !symbolTables_.IsOk()) return false;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId item = GetFirstChild(symbolTables_, cookie); item.IsOk();
         item = GetNextChild(symbolTables_, cookie)) {
        BrowItemData* data = GetItemData(item);
        if (data != nullptr && data->GetKind() == BrowKind::kUserSymbols && data->GetObject() == table) {
            DeleteSymbolTableNode(item);
            // Returns at once, because the cookie is not meant to carry on after a child has been
            // removed.
            return true;
        }
    }
    return false;
}

void TreeCtrlBrow::AddSymbolTable(bool systemSymbols) {
    CLadderDoc* doc = ProjectHost().GetDocument();
    CSymbolTabMrg* symbols = doc ? doc->GetSymbolTabMrg() : nullptr;
    if (symbols == nullptr) return;
    const wxString path = GetSystemSymbolFilePath();
    // Tested before anything is created, so an unreadable file ends in a message and leaves the
    // project and the tree untouched.
    if (systemSymbols && !wxFileName::IsFileReadable(path)) {
        UserPrompt().ShowMessage(wxString::Format(U8("No system symbol file: %s\n没有系统符号文件：%s"), path, path),
                                 U8("Rungsmith System Symbols(系统符号表)"));
        return;
    }
    CSymbolTable* table = systemSymbols ? ImportSystemSymbolFile(symbols, path) : symbols->AddTable();
    if (table == nullptr) return;
    // Takes the position from the manager's index, so the tree keeps the manager's order. Imported
    // tables get the user kind too, which lets DeleteCurrent remove them.
    InsertNode(symbolTables_, symbols->IndexOf(table), BrowKind::kUserSymbols, table, table->GetCaption(), 5);
    symbols->ShowTable(table);
    symbols->SetModified(true);
    ActivateChild("symbol");
}

// ---- CWorkSpace ----------------------------------------------------------------------------

CWorkSpace::CWorkSpace(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long,
                       const wxString&)
    : wxAuiNotebook(parent, id, pos, size,
                    wxAUI_NB_BOTTOM | wxAUI_NB_TAB_SPLIT | wxAUI_NB_TAB_EXTERNAL_MOVE | wxAUI_NB_SCROLL_BUTTONS) {
    SetName("WorkSpaceBar");
    projectTree_ = new TreeCtrlBrow(this, this);
    FillProjectTree();
    instructionTree_ = new TreeCtrlInstruct(this);
    AddPage(projectTree_, U8("工程"), true, wxArtProvider::GetBitmap(wxART_FOLDER, wxART_OTHER, wxSize(16, 16)));
    // The instruction page is added only when its tree has a window; the project page does not
    // depend on it.
    if (instructionTree_ != nullptr && instructionTree_->GetWindow() != nullptr) {
        instructionTree_->Fill();
        AddPage(instructionTree_->GetWindow(), U8("指令"), false,
                wxArtProvider::GetBitmap(wxART_ADD_BOOKMARK, wxART_OTHER, wxSize(16, 16)));
    }
}

CWorkSpace::~CWorkSpace() {
    // Clears the pointer registered in ownerSlot_, so its holder sees null instead of a destroyed
    // pane.
    if (ownerSlot_ != nullptr) *ownerSlot_ = nullptr;
}

bool CWorkSpace::FillProjectTree() { return projectTree_->Fill(); }

void CWorkSpace::ShowProjectName() { projectTree_->ShowProjectName(); }

// The difference between outer and client size adds the notebook's own border: labels of 201 with
// sizes of 210 and 204 give 207.
int CWorkSpace::GetLabelsWidth() const { return projectTree_->FixedLabelsWidth() + GetSize().x - GetClientSize().x; }

void CWorkSpace::FillInstructionTree() {
    if (instructionTree_ != nullptr) instructionTree_->Fill();
}

void CWorkSpace::RefreshTrees() {
    FillProjectTree();
    FillInstructionTree();
}

void CWorkSpace::RefreshSubroutines() {
    if (instructionTree_ != nullptr) instructionTree_->RefreshSubroutines();
}

// The caller owns the menu and must delete it, as OnItemMenu does. Null data gives an empty menu,
// not null.
wxMenu* CWorkSpace::CreateProjectMenu(const BrowItemData* data) {
    auto* menu = new wxMenu;
    if (data != nullptr) AppendItems(menu, ProjectTreeModel::PopupItems(data->GetKind(), data->GetName()));
    return menu;
}
