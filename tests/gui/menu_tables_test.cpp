// Item tables of the menus, menu bars and tool bars: ids, accelerators and the keys each bar
// puts in force.
#include "base/text.h"
#include "gui/core/command_ids.h"
#include "ide/commands/main_window_actions.h"
#include "gui/core/menu_tables.h"

#include <gtest/gtest.h>
#include <wx/accel.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Every item row of a menu with its submenus and inserted item lists, in menu order.
void Flatten(const MenuTable& table, std::vector<const MenuRow*>* rows) {
    // Recurses through sub, which must be set on Items and Submenu rows. A table that reached
    // itself through sub would never finish.
    for (size_t i = 0; i < table.count; ++i) {
        const MenuRow& row = table.rows[i];
        if (row.kind == MenuRowKind::Items || row.kind == MenuRowKind::Submenu)
            Flatten(*row.sub, rows);
        // An Items row only stands for the list it inserts, so its contents are kept and the row
        // itself is dropped. A Submenu row is kept, but lands after the rows it opens, because the
        // recursion runs first.
        if (row.kind != MenuRowKind::Items)
            rows->push_back(&row);
    }
}

// The pointers lead into the tables themselves, so they stay valid after the returned vector is
// gone.
std::vector<const MenuRow*> Rows(const MenuTable& table) {
    std::vector<const MenuRow*> rows;
    Flatten(table, &rows);
    return rows;
}

// Both ends of each range count: 5059 passes, 5060 and 6001 do not. The markers -1 and -2 fail
// too, so callers skip the rows that carry them first.
bool KnownId(int id) {
    return (id >= 4001 && id <= 4004) || id == 4919 || (id >= 5000 && id <= 5059) ||
           (id >= 6002 && id <= 6123);
}

// Rows without a key add nothing, and a key that stands on several items is kept once, so count()
// on the result is 0 or 1.
std::set<std::string> KeysOfBar(const MenuBarTable& bar) {
    std::set<std::string> keys;
    for (size_t m = 0; m < bar.count; ++m)
        for (const MenuRow* row : Rows(*bar.menus[m].menu))
            if (const char* key = ResolveMenuRow(*row, MainWindowActions()).key)
                keys.insert(key);
    return keys;
}

}  // namespace

TEST(MenuTables, EveryAcceleratorParses) {
    size_t count = 0;
    const MenuTable* const* tables = AllMenuTables(&count);
    int keys = 0;
    for (size_t t = 0; t < count; ++t) {
        for (const MenuRow* row : Rows(*tables[t])) {
            const ResolvedMenuItem item = ResolveMenuRow(*row, MainWindowActions());
            if (!item.key)
                continue;
            ++keys;
            wxAcceleratorEntry entry;
            // FromString looks for the accelerator after the tab, so the key is joined to the
            // item's text as in a menu label.
            const wxString text = U8(item.text) + "\t" + item.key;
            EXPECT_TRUE(entry.FromString(text)) << tables[t]->name << ": " << item.key;
            EXPECT_NE(entry.GetKeyCode(), 0) << item.key;
        }
    }
    // Without this the test would pass with nothing checked if no row resolved to a key.
    EXPECT_GT(keys, 0);
}

TEST(MenuTables, AcceleratorsMeanTheirKeys) {
    struct Case {
        const char* key;
        int flags;
        int code;
    } const cases[] = {
        {"Ctrl+N", wxACCEL_CTRL, 'N'},
        {"Alt+X", wxACCEL_ALT, 'X'},
        {"Del", wxACCEL_NORMAL, WXK_DELETE},
        {"Ins", wxACCEL_NORMAL, WXK_INSERT},
        {"F9", wxACCEL_NORMAL, WXK_F9},
        {"Shift+Ctrl+Left", wxACCEL_CTRL | wxACCEL_SHIFT, WXK_LEFT},
        {"Ctrl+Down", wxACCEL_CTRL, WXK_DOWN},
    };
    for (const Case& c : cases) {
        wxAcceleratorEntry entry;
        ASSERT_TRUE(entry.FromString(wxString("x\t") + c.key)) << c.key;
        // The mask leaves only the three modifiers to compare. wxACCEL_NORMAL is 0, so "Del"
        // expects none of them set.
        EXPECT_EQ(entry.GetFlags() & (wxACCEL_CTRL | wxACCEL_ALT | wxACCEL_SHIFT),
                  c.flags)
            << c.key;
        EXPECT_EQ(entry.GetKeyCode(), c.code) << c.key;
    }
}

TEST(MenuTables, IdsAreKnownAndUniqueWithinEachMenu) {
    size_t count = 0;
    const MenuTable* const* tables = AllMenuTables(&count);
    for (size_t t = 0; t < count; ++t) {
        // A fresh set for each table: an id may come back in another menu, but not twice in one
        // menu or its submenus.
        std::set<int> seen;
        for (const MenuRow* row : Rows(*tables[t])) {
            if (row->kind == MenuRowKind::Separator) {
                EXPECT_EQ(row->id, -2) << tables[t]->name;
                continue;
            }
            // Submenus without a command share -1, so they must not reach the uniqueness check,
            // where the second one would fail.
            if (row->id == -1) {
                EXPECT_EQ(row->kind, MenuRowKind::Submenu) << tables[t]->name;
                continue;
            }
            EXPECT_TRUE(KnownId(row->id)) << tables[t]->name << ": " << row->id;
            EXPECT_TRUE(seen.insert(row->id).second) << tables[t]->name << ": " << row->id;
        }
    }
}

TEST(MenuTables, ToolIdsAreUniqueWithinEachToolBar) {
    size_t count = 0;
    const ToolTable* const* tables = AllToolTables(&count);
    for (size_t t = 0; t < count; ++t) {
        std::set<int> seen;
        for (size_t i = 0; i < tables[t]->count; ++i) {
            const ToolRow& row = tables[t]->rows[i];
            if (row.kind == ToolRowKind::Separator)
                continue;
            EXPECT_TRUE(KnownId(row.id)) << tables[t]->name << ": " << row.id;
            EXPECT_TRUE(seen.insert(row.id).second) << tables[t]->name << ": " << row.id;
            // Separators were skipped above, so each row left is a tool and must resolve to a
            // picture source.
            EXPECT_NE(ResolveToolRow(row, MainWindowActions()).bitmap.from, BitmapFrom::None)
                << tables[t]->name << ": " << row.id;
        }
    }
}

TEST(MenuTables, KeysAreInForceOnlyWhereTheirItemsStand) {
    const std::set<std::string> start = KeysOfBar(kStartMenuBar);
    const std::set<std::string> welcome = KeysOfBar(kWelcomeMenuBar);
    const std::set<std::string> ladder = KeysOfBar(kLadderMenuBar);
    for (const char* key : {"F5", "F9"}) {
        EXPECT_EQ(start.count(key), 0u) << key;
        EXPECT_EQ(ladder.count(key), 1u) << key;
    }
    for (const char* key : {"Ctrl+Z", "Del", "Ins", "F6", "F7", "F8", "Ctrl+Left",
                            "Shift+Ctrl+Down", "Ctrl+F", "Ctrl+R", "Ctrl+G"})
        EXPECT_EQ(welcome.count(key), 0u) << key;
    for (const char* key : {"Ctrl+N", "Ctrl+O", "Ctrl+S", "Alt+X", "F1"})
        EXPECT_EQ(welcome.count(key), 1u) << key;
}

TEST(MenuTables, SharedCommandsStandTwiceWithTheirOwnTexts) {
    // 6063 is "Open Upload" in the File menu and "UpLoad" in the controller menu; the link items
    // stand in both the controller and the Debug menu.
    std::map<int, std::vector<std::string>> textsById;
    for (size_t m = 0; m < kLadderMenuBar.count; ++m)
        for (const MenuRow* row : Rows(*kLadderMenuBar.menus[m].menu))
            textsById[row->id].push_back(ResolveMenuRow(*row, MainWindowActions()).text);
    // Stops the test here on a wrong count, since the next line indexes both entries. An id
    // missing from the bar gives an empty list, and so size 0.
    ASSERT_EQ(textsById[CMD_UPLOAD].size(), 2u);
    EXPECT_NE(textsById[CMD_UPLOAD][0], textsById[CMD_UPLOAD][1]);
    for (int id : {CMD_GO_ONLINE, CMD_GO_OFFLINE, CMD_COMM_SETTINGS})
        EXPECT_EQ(textsById[id].size(), 2u) << id;
}

TEST(MenuTables, TableEditHelpDiffersFromTheLadderEditMenu) {
    // Both stay null if no row has CMD_CUT, and the ASSERT below ends the test before they are
    // dereferenced.
    const MenuRow* ladderCut = nullptr;
    const MenuRow* tableCut = nullptr;
    for (const MenuRow* row : Rows(kLadderEditMenu))
        if (row->id == CMD_CUT)
            ladderCut = row;
    for (const MenuRow* row : Rows(kTableEditItems))
        if (row->id == CMD_CUT)
            tableCut = row;
    ASSERT_TRUE(ladderCut && tableCut);
    // Compares the characters of the two help texts, not their addresses, so equal texts stored
    // apart would still fail.
    EXPECT_STRNE(ResolveMenuRow(*ladderCut, MainWindowActions()).help,
                 ResolveMenuRow(*tableCut, MainWindowActions()).help);
}
