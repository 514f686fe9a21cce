// Layout of the main window's menus, menu bars and tool bars. Texts come from the action table;
// the few rows that carry their own show a command differently in that menu (kept as the program
// has them, typos included).
#include "gui/core/menu_tables.h"

#include "gui/core/command_ids.h"

namespace {

// Holds the window's menus, menu bars and tool bars as constant data: row arrays are wrapped in
// tables, and tables point at one another through submenu and inserted-list rows. A row mostly
// carries just a command id and leaves its other fields null. ResolveMenuRow and ResolveToolRow
// fill those fields from an action source when an item is needed, so a change to a command's text
// there reaches each row that leaves it open. The All... functions list the finished tables for
// code that walks over them.
constexpr BitmapRef kNoBitmap{};
constexpr BitmapRef Img(int index) { return {BitmapFrom::Builtin, index, nullptr}; }

// An item shown as the action table has it.
constexpr MenuRow Act(int id) { return {MenuRowKind::Normal, id, nullptr, nullptr, nullptr, kNoBitmap, nullptr}; }
// An item with its own help text in this menu.
constexpr MenuRow ActHelp(int id, const char* help) {
    // Text, key and picture stay open, so just the help differs from the action's.
    return {MenuRowKind::Normal, id, nullptr, nullptr, help, kNoBitmap, nullptr};
}
// An item with its own label, help and picture in this menu.
constexpr MenuRow ActAs(int id, const char* text, const char* help, BitmapRef bmp) {
    // The key stays null on purpose: the item keeps the action's accelerator even though its label
    // is its own.
    return {MenuRowKind::Normal, id, text, nullptr, help, bmp, nullptr};
}
// The negative id keeps ResolveMenuRow from looking up an action for a separator.
constexpr MenuRow Sep() { return {MenuRowKind::Separator, -2, "", nullptr, nullptr, kNoBitmap, nullptr}; }
constexpr MenuRow Sub(int id, const MenuTable& sub) {
    // The label is left null, so the id must be one the action table knows. The row keeps the
    // address of the child table, which therefore has to outlive it; the tables here are all
    // globals.
    return {MenuRowKind::Submenu, id, nullptr, nullptr, nullptr, kNoBitmap, &sub};
}
// A submenu without an id of its own (a fresh id is given to it).
constexpr MenuRow SubNoId(const char* text, const MenuTable& sub) {
    // With id -1 no action is looked up, so the label must be given here. The empty help is not
    // null and counts as given.
    return {MenuRowKind::Submenu, -1, text, nullptr, "", kNoBitmap, &sub};
}
constexpr MenuRow Items(const MenuTable& sub) {
    // The rows of the other table appear in place, without a submenu around them. That table
    // brings no separators at its ends, so the including menu sets them.
    return {MenuRowKind::Items, -1, "", nullptr, nullptr, kNoBitmap, &sub};
}

// The count comes from sizeof, so rows has to be the array itself; a pointer would compile and
// give a wrong count. Adding a row needs no other change: kFindRows with its three rows gives
// count 3.
#define RS_TABLE(var, name, rows, translate) \
    const MenuTable var = {name, rows, sizeof(rows) / sizeof(rows[0]), translate}

const MenuRow kProjectDocRows[] = {
    Act(CMD_PROJECT_PASSWORD),
    Act(CMD_PROPERTIES),
};

// Both groups run left, right, up, down. The element tool bar instead sets each direction beside
// its delete command.
const MenuRow kWireRows[] = {
    Act(CMD_WIRE_LEFT),
    Act(CMD_WIRE_RIGHT),
    Act(CMD_WIRE_UP),
    Act(CMD_WIRE_DOWN),
    Sep(),
    Act(CMD_WIRE_DELETE_LEFT),
    Act(CMD_WIRE_DELETE_RIGHT),
    Act(CMD_WIRE_DELETE_UP),
    Act(CMD_WIRE_DELETE_DOWN),
};

// Shared by the ladder and the symbol Edit menus, so a change here shows in both.
const MenuRow kFindRows[] = {
    Act(CMD_FIND),
    Act(CMD_REPLACE),
    Act(CMD_GOTO),
};

const MenuRow kTableInsertRows[] = {
    Act(CMD_SYMBOL_INSERT_ROW),
    Sep(),
    Act(CMD_SYMBOL_NEW_TABLE),
    Act(CMD_SYMBOL_SYSTEM_TABLE),
};

const MenuRow kTableDeleteRows[] = {
    Act(CMD_SYMBOL_DELETE_SELECTION),
    Sep(),
    Act(CMD_SYMBOL_DELETE_TABLE),
};

const MenuRow kFrameRows[] = {
    Act(CMD_FRAME_NAVIGATION),
    Act(CMD_TOGGLE_BROWSE_PANE),
    Act(CMD_TOGGLE_OUTPUT_PANE),
    Sep(),
    Act(CMD_FRAME_RESET),
};

const MenuRow kToolsRows[] = {
    Act(CMD_TOOLS_STANDARD),
    Act(CMD_TOOLS_DEBUG),
    Act(CMD_TOOLS_COMMO),
    Act(CMD_TOOLS_INSTRUCTION),
    Sep(),
    Act(CMD_TOOLS_RESET),
};

// Inserted into the full controller menu, the short one and the Debug menu. A bar with both a
// controller and a Debug menu therefore holds these command ids twice, and code that updates an
// item by id has to expect that.
const MenuRow kCommRows[] = {
    Act(CMD_GO_ONLINE),
    Act(CMD_GO_OFFLINE),
    Sep(),
    Act(CMD_COMM_SETTINGS),
};

const MenuRow kWindowRows[] = {
    Act(CMD_WINDOW_CLOSE),
    Act(CMD_WINDOW_CLOSE_ALL),
    Sep(),
    Act(CMD_WINDOW_NEXT),
    Act(CMD_WINDOW_PREV),
};

const MenuRow kHelpRows[] = {
    Act(CMD_HELP),
    Sep(),
    Act(CMD_SHOW_WELCOME),
    Sep(),
    Act(CMD_ABOUT),
};

}  // namespace

// A const object at namespace scope is local to its file unless it was declared extern before. The
// header's declarations give these tables external linkage, so a new table needs its line there
// too. They also let a row point at a table defined further down.
RS_TABLE(kProjectDocItems, "AppendProjectDocItems", kProjectDocRows, false);
RS_TABLE(kWireMenu, "wire submenu", kWireRows, false);
RS_TABLE(kFindItems, "AppendFindItems", kFindRows, false);
RS_TABLE(kTableInsertMenu, "table insert submenu", kTableInsertRows, false);
RS_TABLE(kTableDeleteMenu, "table delete submenu", kTableDeleteRows, false);
RS_TABLE(kFrameMenu, "frame submenu", kFrameRows, false);
RS_TABLE(kToolsMenu, "tools submenu", kToolsRows, false);
RS_TABLE(kCommItems, "AppendCommItems", kCommRows, false);
// The one table with translate set; its texts are to go through the translation lookup, the others
// are shown as they stand.
RS_TABLE(kWindowMenu, "CreateWindowMenu", kWindowRows, true);
RS_TABLE(kHelpMenu, "CreateHelpMenu", kHelpRows, false);

namespace {

// The upload command has its own label, help and picture here, while the controller menu shows the
// same id with the action's texts. The recent-files row has an id but no child table, because its
// entries are known just at run time.
const MenuRow kFileRows[] = {
    Act(CMD_NEW_PROJECT),
    Act(CMD_OPEN_PROJECT),
    ActAs(CMD_UPLOAD, "Open Upload (上载打开)",
          "Upload the project from QX5 then Open the project(从QX5中上载工程，然后打开工程)", Img(4)),
    Act(CMD_CLOSE_PROJECT),
    Sep(),
    Act(CMD_SAVE_PROJECT),
    Act(CMD_SAVE_PROJECT_AS),
    Sep(),
    Act(CMD_EXPORT_MEMORY_MAP),
    Sep(),
    Items(kProjectDocItems),
    Sep(),
    Act(CMD_PRINT),
    Act(CMD_PRINT_SETUP),
    Act(CMD_PRINT_PREVIEW),
    Sep(),
    {MenuRowKind::RecentFiles, CMD_RECENT_FILES_MENU, nullptr, nullptr, nullptr, kNoBitmap, nullptr},
    Sep(),
    Act(CMD_EXIT),
};

const MenuRow kLadderEditRows[] = {
    Act(CMD_UNDO),
    Sep(),
    Act(CMD_CUT),
    Act(CMD_COPY),
    Act(CMD_PASTE),
    Act(CMD_DELETE),
    Sep(),
    Act(CMD_INSERT),
    Sep(),
    Act(CMD_CONTACT_LIST),
    Act(CMD_COIL_LIST),
    Act(CMD_BOX_LIST),
    Sub(CMD_WIRE_MENU, kWireMenu),
    Sep(),
    Act(CMD_DELETE_COMMENTS),
    Sep(),
    Items(kFindItems),
};

// Cut, copy and paste differ from the ladder Edit menu in their help alone. The two submenus have
// no command id, so their labels stand here.
const MenuRow kTableEditRows[] = {
    ActHelp(CMD_CUT, "剪切选定的内容到剪切板。"),
    ActHelp(CMD_COPY, "拷贝选定的内容到剪切板。"),
    ActHelp(CMD_PASTE, "粘贴剪切板内容到当前光标处。"),
    Act(CMD_SELECT_ALL),
    Sep(),
    SubNoId("&Insert插入", kTableInsertMenu),
    SubNoId("&Delete删除", kTableDeleteMenu),
};

}  // namespace

RS_TABLE(kFileMenu, "CreateFileMenu", kFileRows, false);
RS_TABLE(kLadderEditMenu, "CreateLadderEditMenu", kLadderEditRows, false);
RS_TABLE(kTableEditItems, "AppendTableEditItems", kTableEditRows, false);

namespace {

// An inserted list may itself hold submenus and separators, as kTableEditItems does. These five
// rows unfold to 13 entries: undo, a separator, seven from the table list, a separator and three
// from the find list.
const MenuRow kSymbolEditRows[] = {
    ActHelp(CMD_UNDO, "取消上一次操作。"),
    Sep(),
    Items(kTableEditItems),
    Sep(),
    Items(kFindItems),
};

const MenuRow kViewRows[] = {
    Act(CMD_VIEW_LADDER),
    Act(CMD_VIEW_STL),
    Act(CMD_VIEW_MEMORY),
    Act(CMD_VIEW_SYMBOL),
    Act(CMD_VIEW_CROSS),
    Act(CMD_VIEW_STATUS),
    Sep(),
    Act(CMD_OPTIONS),
    Act(CMD_STATEMENT_LIST_TOOL),
    Sep(),
    Sub(CMD_FRAME_MENU, kFrameMenu),
    Sub(CMD_TOOLS_MENU, kToolsMenu),
};

// One row for both controller menus, so the two cannot drift apart.
constexpr MenuRow kConfigToolRow = Act(CMD_LAUNCH_CONFIG_TOOL);

const MenuRow kControllerRows[] = {
    Items(kCommItems),
    Sep(),
    Act(CMD_RUN),
    Act(CMD_STOP),
    Sep(),
    Act(CMD_CLEAR_CONTROLLER),
    Act(CMD_POWER_ON_RESET),
    Sep(),
    Act(CMD_DOWNLOAD),
    Act(CMD_UPLOAD),
    Sep(),
    Act(CMD_COMPILE_CURRENT),
    Act(CMD_COMPILE_PROJECT),
    Sep(),
    Act(CMD_CONTROLLER_TYPE),
    Sep(),
    kConfigToolRow,
};

// For the start and welcome bars: going online and the configuration tool, without the run,
// compile and transfer commands of the full menu.
const MenuRow kControllerShortRows[] = {
    Items(kCommItems),
    Sep(),
    kConfigToolRow,
};

const MenuRow kDebugRows[] = {
    Act(CMD_MONITOR),
    Sep(),
    Items(kCommItems),
};

}  // namespace

RS_TABLE(kSymbolEditMenu, "CreateSymbolEditMenu", kSymbolEditRows, false);
RS_TABLE(kViewMenu, "CreateViewMenu", kViewRows, false);
RS_TABLE(kControllerMenu, "CreateControllerMenu", kControllerRows, false);
RS_TABLE(kControllerShortMenu, "CreateControllerShortMenu", kControllerShortRows, false);
RS_TABLE(kDebugMenu, "CreateDebugMenu", kDebugRows, false);

namespace {

// Counts entries as RS_TABLE counts rows, so it too needs a real array.
#define RS_BAR(var, name, entries) \
    const MenuBarTable var = {name, entries, sizeof(entries) / sizeof(entries[0])}

// Titles belong to the bar and not to the menu, since a menu table has no title of its own. The
// same table can thus stand in several bars.
const MenuBarEntry kStartBarEntries[] = {
    {"&File文件", &kFileMenu},           {"&Edit编辑", &kLadderEditMenu},
    {"&QX5控制器", &kControllerShortMenu}, {"&View视图", &kViewMenu},
    {"&Window窗口", &kWindowMenu},        {"&Help帮助", &kHelpMenu},
};

const MenuBarEntry kLadderBarEntries[] = {
    {"&File文件", &kFileMenu},      {"&Edit编辑", &kLadderEditMenu}, {"&QX5控制器", &kControllerMenu},
    {"&Debug监控", &kDebugMenu},    {"&View视图", &kViewMenu},       {"&Window窗口", &kWindowMenu},
    {"&Help帮助", &kHelpMenu},
};

const MenuBarEntry kWelcomeBarEntries[] = {
    {"&File文件", &kFileMenu},    {"&QX5控制器", &kControllerShortMenu}, {"&View视图", &kViewMenu},
    {"&Window窗口", &kWindowMenu}, {"&Help帮助", &kHelpMenu},
};

// Differs from the ladder bar in the Edit menu alone; a menu added to one usually has to be added
// to the other by hand.
const MenuBarEntry kSymbolBarEntries[] = {
    {"&File文件", &kFileMenu},      {"&Edit编辑", &kSymbolEditMenu}, {"&QX5控制器", &kControllerMenu},
    {"&Debug监控", &kDebugMenu},    {"&View视图", &kViewMenu},       {"&Window窗口", &kWindowMenu},
    {"&Help帮助", &kHelpMenu},
};

}  // namespace

RS_BAR(kStartMenuBar, "CreateStartMenuBar", kStartBarEntries);
RS_BAR(kLadderMenuBar, "CreateLadderMenuBar", kLadderBarEntries);
// Shares its entries with the ladder bar. Changing kLadderBarEntries changes both; a difference
// between them needs a second array.
RS_BAR(kWorkViewMenuBar, "CreateWorkViewMenuBar", kLadderBarEntries);
RS_BAR(kWelcomeMenuBar, "CreateWelcomeMenuBar", kWelcomeBarEntries);
RS_BAR(kSymbolMenuBar, "CreateSymbolMenuBar", kSymbolBarEntries);

// The list is kept by hand: a table left out still works in its menu but escapes the checks that
// run over this list. The count pointer is written without a test and must not be null. The array
// is static, so the returned pointer stays valid.
const MenuTable* const* AllMenuTables(size_t* count) {
    static const MenuTable* const kAll[] = {
        &kFileMenu,     &kProjectDocItems, &kLadderEditMenu, &kWireMenu,          &kFindItems,
        &kSymbolEditMenu, &kTableEditItems, &kTableInsertMenu, &kTableDeleteMenu, &kViewMenu,
        &kFrameMenu,    &kToolsMenu,       &kControllerMenu, &kControllerShortMenu, &kCommItems,
        &kDebugMenu,    &kWindowMenu,      &kHelpMenu,
    };
    *count = sizeof(kAll) / sizeof(kAll[0]);
    return kAll;
}

// Also kept by hand, with the same demands on count.
const MenuBarTable* const* AllMenuBarTables(size_t* count) {
    static const MenuBarTable* const kAll[] = {&kStartMenuBar, &kLadderMenuBar, &kWorkViewMenuBar,
                                               &kWelcomeMenuBar, &kSymbolMenuBar};
    *count = sizeof(kAll) / sizeof(kAll[0]);
    return kAll;
}

// Tool bars.
namespace {

// A tool shown as the action table has it.
constexpr ToolRow Tl(int id) { return {ToolRowKind::Normal, id, nullptr, kNoBitmap, nullptr, nullptr}; }
// ResolveToolRow looks up any id, negative ones too. The empty texts are not null, so they win
// over whatever that lookup finds.
constexpr ToolRow TlSep() { return {ToolRowKind::Separator, -1, "", kNoBitmap, "", ""}; }

#define RS_TOOLS(var, name, rows) \
    const ToolTable var = {name, rows, sizeof(rows) / sizeof(rows[0])}

const ToolRow kMainTools[] = {
    Tl(CMD_NEW_PROJECT),
    Tl(CMD_OPEN_PROJECT),
    Tl(CMD_SAVE_PROJECT),
    TlSep(),
    Tl(CMD_PROPERTIES),
    TlSep(),
    Tl(CMD_VIEW_LADDER),
    Tl(CMD_VIEW_STL),
    Tl(CMD_VIEW_HARDWARE),
    TlSep(),
    Tl(CMD_ABOUT),
};

// Each wire direction is followed by its delete command, so the pairs stand side by side.
const ToolRow kElementTools[] = {
    Tl(CMD_CONTACT_NO),
    Tl(CMD_CONTACT_NC),
    Tl(CMD_CONTACT_EQ_B),
    Tl(CMD_CONTACT_NE_B),
    Tl(CMD_CONTACT_LT_B),
    Tl(CMD_CONTACT_GE_B),
    Tl(CMD_CONTACT_RISING),
    Tl(CMD_CONTACT_FALLING),
    Tl(CMD_CONTACT_LIST),
    Tl(CMD_COIL_LIST),
    Tl(CMD_BOX_LIST),
    TlSep(),
    Tl(CMD_WIRE_UP),
    Tl(CMD_WIRE_DELETE_UP),
    Tl(CMD_WIRE_DOWN),
    Tl(CMD_WIRE_DELETE_DOWN),
    Tl(CMD_WIRE_RIGHT),
    Tl(CMD_WIRE_DELETE_RIGHT),
    Tl(CMD_WIRE_LEFT),
    Tl(CMD_WIRE_DELETE_LEFT),
};

const ToolRow kControllerTools[] = {
    Tl(CMD_COMPILE_CURRENT),
    Tl(CMD_COMPILE_PROJECT),
    TlSep(),
    Tl(CMD_DOWNLOAD),
    Tl(CMD_UPLOAD),
    TlSep(),
    Tl(CMD_RUN),
    Tl(CMD_STOP),
    TlSep(),
    Tl(CMD_MONITOR),
};

const ToolRow kDisplayTools[] = {
    Tl(CMD_TOGGLE_BLOCK_TITLE),
    Tl(CMD_TOGGLE_COMMENT_TABLE),
    Tl(CMD_TEST_BUTTON),
};

const ToolRow kDebugTableTools[] = {
    Tl(CMD_TABLE_MONITOR_START),
    Tl(CMD_TABLE_MONITOR_STOP),
    Tl(CMD_TABLE_SET_RANGE),
};

}  // namespace

RS_TOOLS(kMainToolBar, "MainToolBarLayout", kMainTools);
RS_TOOLS(kElementToolBar, "ElementToolBarLayout", kElementTools);
RS_TOOLS(kControllerToolBar, "CreateControllerToolBar", kControllerTools);
RS_TOOLS(kDisplayToolBar, "CreateDisplayToolBar", kDisplayTools);
RS_TOOLS(kDebugTableToolBar, "CreateDebugTableToolBar", kDebugTableTools);

// A new tool table has to be entered here as well as in the header.
const ToolTable* const* AllToolTables(size_t* count) {
    static const ToolTable* const kAll[] = {&kMainToolBar, &kElementToolBar, &kControllerToolBar,
                                            &kDisplayToolBar, &kDebugTableToolBar};
    *count = sizeof(kAll) / sizeof(kAll[0]);
    return kAll;
}

// Decides each field on its own: the row's value if given, else the action's, else nothing. The
// File menu's upload row thus keeps its own text, help and picture but takes the key from the
// action. The result holds pointers to the row's and the action's strings, not copies, so it must
// not outlive them.
ResolvedMenuItem ResolveMenuRow(const MenuRow& row, const IActionInfoSource& actions) {
    ResolvedMenuItem item;
    // Separators, inserted lists and submenus without an id carry -1 or -2 and skip the lookup;
    // info is then null and just the row's own values count.
    const ActionInfo* info = row.id >= 0 ? actions.FindInfo(row.id) : nullptr;
    // Null means "not given", while an empty string is a value and stops the fallback. The same
    // holds for key and help.
    item.text = row.text ? row.text : info ? info->label : nullptr;
    item.key = row.key ? row.key : info ? info->key : nullptr;
    item.help = row.help ? row.help : info ? info->help : nullptr;
    // A picture is taken whole from one side, never mixed.
    item.bitmap = row.bitmap.from != BitmapFrom::None ? row.bitmap : info ? info->bitmap : BitmapRef{};
    // Either side can make the item checkable; a Normal row does not switch off an action of kind
    // Check.
    item.check = row.kind == MenuRowKind::Check || (info && info->kind == ActionKind::Check);
    return item;
}

// Works like ResolveMenuRow but reads the action's separate tool fields, so a command can have one
// text and picture in a menu and others on a tool bar.
ResolvedTool ResolveToolRow(const ToolRow& row, const IActionInfoSource& actions) {
    ResolvedTool tool;
    const ActionInfo* info = actions.FindInfo(row.id);
    tool.label = row.label ? row.label : info ? info->toolLabel : nullptr;
    tool.shortHelp = row.shortHelp ? row.shortHelp : info ? info->toolTip : nullptr;
    tool.longHelp = row.longHelp ? row.longHelp : info ? info->toolLongHelp : nullptr;
    tool.bitmap = row.bitmap.from != BitmapFrom::None ? row.bitmap : info ? info->toolBitmap : BitmapRef{};
    tool.check = row.kind == ToolRowKind::Check || (info && info->kind == ActionKind::Check);
    return tool;
}
