// The layout of every menu, menu bar and tool bar of the main window: which command stands
// where, separators, submenus and inserted item lists. An item's text, accelerator, help and
// picture come from the program's action table; a row gives its own only where one menu shows a
// command differently. The window builders create the menus and tool bars from these tables;
// tests read them without a display.
#pragma once

#include "gui/core/action_table.h"
#include "gui/core/bitmap_ref.h"

#include <cstddef>

enum class MenuRowKind {
    Normal,
    Check,
    Separator,
    Submenu,      // text and child menu, own id (or -1: a fresh id)
    Items,        // all items of another table at this place
    RecentFiles,  // the recent-projects submenu, filled by the recent-projects list
};

struct MenuTable;

struct MenuRow {
    MenuRowKind kind;
    int id;
    const char* text;  // UTF-8 label with "&" mnemonics; null: the action's
    const char* key;   // accelerator as written after the tab; null: the action's
    const char* help;  // status-bar help; null: the action's
    BitmapRef bitmap;
    const MenuTable* sub;  // Submenu and Items rows
};

struct MenuTable {
    const char* name;  // the builder's name, for messages
    const MenuRow* rows;
    size_t count;
    bool translate;    // texts go through the translation lookup (Window menu)
};

struct MenuBarEntry {
    const char* title;
    const MenuTable* menu;
};

struct MenuBarTable {
    const char* name;
    const MenuBarEntry* menus;
    size_t count;
};

// Menus.
extern const MenuTable kFileMenu;
extern const MenuTable kProjectDocItems;
extern const MenuTable kLadderEditMenu;
extern const MenuTable kWireMenu;
extern const MenuTable kFindItems;
extern const MenuTable kSymbolEditMenu;
extern const MenuTable kTableEditItems;
extern const MenuTable kTableInsertMenu;
extern const MenuTable kTableDeleteMenu;
extern const MenuTable kViewMenu;
extern const MenuTable kFrameMenu;
extern const MenuTable kToolsMenu;
extern const MenuTable kControllerMenu;
extern const MenuTable kControllerShortMenu;
extern const MenuTable kCommItems;
extern const MenuTable kDebugMenu;
extern const MenuTable kWindowMenu;
extern const MenuTable kHelpMenu;

// Menu bars.
extern const MenuBarTable kStartMenuBar;
extern const MenuBarTable kLadderMenuBar;
extern const MenuBarTable kWorkViewMenuBar;
extern const MenuBarTable kWelcomeMenuBar;
extern const MenuBarTable kSymbolMenuBar;

// Every menu table, for checks over all of them.
const MenuTable* const* AllMenuTables(size_t* count);
const MenuBarTable* const* AllMenuBarTables(size_t* count);

// Tool bars.
enum class ToolRowKind { Normal, Check, Separator };

struct ToolRow {
    ToolRowKind kind;
    int id;
    const char* label;      // stored with the tool, not shown; null: the action's
    BitmapRef bitmap;       // none: the action's tool picture
    const char* shortHelp;  // tooltip; null: the action's
    const char* longHelp;   // status-bar text; null: the action's
};

struct ToolTable {
    const char* name;
    const ToolRow* rows;
    size_t count;
};

extern const ToolTable kMainToolBar;
extern const ToolTable kElementToolBar;
extern const ToolTable kControllerToolBar;
extern const ToolTable kDisplayToolBar;
extern const ToolTable kDebugTableToolBar;

const ToolTable* const* AllToolTables(size_t* count);

// What an item shows once the action table has filled in what its row leaves open. Texts are
// UTF-8; null where the item has none.
struct ResolvedMenuItem {
    const char* text = nullptr;
    const char* key = nullptr;
    const char* help = nullptr;
    BitmapRef bitmap;
    bool check = false;
};
ResolvedMenuItem ResolveMenuRow(const MenuRow& row, const IActionInfoSource& actions);

struct ResolvedTool {
    const char* label = nullptr;
    const char* shortHelp = nullptr;
    const char* longHelp = nullptr;
    BitmapRef bitmap;
    bool check = false;
};
ResolvedTool ResolveToolRow(const ToolRow& row, const IActionInfoSource& actions);
