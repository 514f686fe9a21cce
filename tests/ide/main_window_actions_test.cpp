// The main window's action table: every menu item and tool of every bar is either carried out by
// the window's handler, by another window that decides its own state, or listed as bound to no action
// (and then issued disabled); the dispatch calls the row's handler; and the update path gives the
// items' states for the program's states.
#include "gui/core/command_ids.h"
#include "ide/commands/main_window_actions.h"
#include "gui/core/menu_tables.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Records which handler a dispatch reached.
class RecordingCommands : public IMainWindowCommands {
public:
    // Names of the handlers reached, in call order. The dispatch test uses a fresh object for each
    // case, so a size of 1 proves that exactly one handler ran.
    std::vector<std::string> calls;
// The macro turns each handler's name into both the override and the string it records, so the two
// cannot drift apart. A handler renamed in the interface stops compiling here because of override,
// while the names in the dispatch cases are plain strings and must be changed by hand.
#define RS_RECORD(name) \
    void name(const wxCommandEvent&) override { calls.push_back(#name); }
    RS_RECORD(OnNewProject)
    RS_RECORD(OnOpenProject)
    RS_RECORD(OnCloseProject)
    RS_RECORD(OnSaveProject)
    RS_RECORD(OnSaveProjectAs)
    RS_RECORD(OnExportMemoryMap)
    RS_RECORD(OnSaveTextFile)
    RS_RECORD(OnProperties)
    RS_RECORD(OnProjectPassword)
    RS_RECORD(OnPrintSetup)
    RS_RECORD(OnRecentProject)
    RS_RECORD(OnExit)
    RS_RECORD(OnDeleteComments)
    RS_RECORD(OnCompileCurrentLadder)
    RS_RECORD(OnCompileProject)
    RS_RECORD(OnOptions)
    RS_RECORD(OnStatementListTool)
    RS_RECORD(OnShowBlockViews)
    RS_RECORD(OnShowMemoryView)
    RS_RECORD(OnShowReferenceView)
    RS_RECORD(OnToggleDeviceWindow)
    RS_RECORD(OnToggleBrowsePane)
    RS_RECORD(OnToggleOutputPane)
    RS_RECORD(OnToggleCommentTable)
    RS_RECORD(OnToggleBlockTitle)
    RS_RECORD(OnLaunchConfigTool)
    RS_RECORD(OnDiagnostics)
    RS_RECORD(OnShowWelcome)
    RS_RECORD(OnHelp)
    RS_RECORD(OnAbout)
    RS_RECORD(OnSymbolTableCommand)
    RS_RECORD(OnRun)
    RS_RECORD(OnStop)
    RS_RECORD(OnMonitor)
    RS_RECORD(OnDownload)
    RS_RECORD(OnUpload)
    RS_RECORD(OnPowerOnReset)
    RS_RECORD(OnCommSettings)
    RS_RECORD(OnGoOnline)
    RS_RECORD(OnGoOffline)
    RS_RECORD(OnControllerType)
    RS_RECORD(OnSystemBlock)
    RS_RECORD(OnMonitorCycle)
    RS_RECORD(OnRunStateNotice)
    RS_RECORD(OnLinkStateNotice)
#undef RS_RECORD
};

// Every item id of a menu, with its submenus and inserted lists (fresh-id submenus left out).
void MenuIds(const MenuTable& table, std::vector<int>* ids) {
    for (size_t i = 0; i < table.count; ++i) {
        const MenuRow& row = table.rows[i];
        // Both kinds lead into another table, so the walk recurses. A submenu's children are
        // therefore appended before its own id, which does no harm because the callers pour the
        // result into a set.
        if (row.kind == MenuRowKind::Items || row.kind == MenuRowKind::Submenu)
            MenuIds(*row.sub, ids);
        // An inserted list stands for its rows and a separator for nothing, so neither adds an id.
        // A submenu row adds its own id as well when it has one; a negative id is passed over.
        if (row.kind != MenuRowKind::Items && row.kind != MenuRowKind::Separator && row.id >= 0)
            ids->push_back(row.id);
    }
}

// Every item of every menu bar and tool bar of a program.
std::set<int> AllItemIds() {
    // A set, since one command may sit in several menus and tool bars: it is then checked once,
    // and the walk goes in ascending id order.
    std::set<int> ids;
    // Shared by the three table getters below. Each call overwrites it, so the loop over one list
    // has to end before the next list is fetched.
    size_t count = 0;
    const MenuBarTable* const* bars = AllMenuBarTables(&count);
    for (size_t b = 0; b < count; ++b)
        for (size_t m = 0; m < bars[b]->count; ++m) {
            std::vector<int> menu;
            MenuIds(*bars[b]->menus[m].menu, &menu);
            ids.insert(menu.begin(), menu.end());
        }
    const MenuTable* const* menus = AllMenuTables(&count);
    for (size_t t = 0; t < count; ++t) {
        std::vector<int> menu;
        MenuIds(*menus[t], &menu);
        ids.insert(menu.begin(), menu.end());
    }
    const ToolTable* const* tools = AllToolTables(&count);
    for (size_t t = 0; t < count; ++t)
        for (size_t i = 0; i < tools[t]->count; ++i)
            if (tools[t]->rows[i].kind != ToolRowKind::Separator)
                ids.insert(tools[t]->rows[i].id);
    return ids;
}

// The program's states the walk looks at.
std::vector<CommandState> SomeStates() {
    // The first state keeps the defaults of CommandState. The others add an open modified project,
    // an open project online, and an open project online and monitored. None of them names an
    // active child window, which the test on document windows and the tree relies on.
    std::vector<CommandState> states(4);
    states[1].projectOpen = true;
    states[1].modified = true;
    states[2].projectOpen = true;
    states[2].linkOpen = states[2].online = true;
    states[3].projectOpen = true;
    states[3].monitoring = true;
    states[3].linkOpen = states[3].online = true;
    return states;
}

}  // namespace

// Walks every menu item and tool: each is carried out somewhere or listed as bound to no action, and no
// item is enabled without something that carries it out.
template <class Commands, class State>
void WalkEveryItem(const ActionTable<Commands, State>& actions, const std::set<int>& ids,
                   const std::vector<State>& states) {
    for (int id : ids) {
        SCOPED_TRACE(::testing::Message() << actions.Program() << " item " << id);
        const auto* row = actions.Find(id);
        // Fatal, because the row is dereferenced next. It leaves this function at the first id
        // without a row, so later ids stay unchecked until that one is mended.
        ASSERT_NE(row, nullptr) << "no row in the action table";
        switch (row->info.route) {
        case ActionRoute::Window:
            EXPECT_NE(row->handler, nullptr) << "a window command without a handler";
            break;
        case ActionRoute::NoAction:
            // Nothing would answer such an item, so it has to stay disabled in each of the sampled
            // states, not just in the default one.
            for (const State& s : states)
                EXPECT_FALSE(actions.Update(id, s).enabled) << "a command bound to no action is enabled";
            break;
        // These commands are carried out outside the window's handler table, so the walk asks no
        // more than that the row exists.
        case ActionRoute::ActiveChild:
        case ActionRoute::ProjectTree:
        case ActionRoute::MdiFrame:
        case ActionRoute::Holder:
            break;
        }
    }
}

TEST(MainWindowActions, EveryMenuItemAndToolIsHandledOrListedWithoutAction) {
    WalkEveryItem(MainWindowActions(), AllItemIds(), SomeStates());
}

TEST(MainWindowActions, WithoutDocumentWindowsOrTreeTheirCommandsAreDisabled) {
    // No view, tree or memory window is built yet: their commands are never silently dead.
    for (const CommandState& s : SomeStates())
        for (int id : AllItemIds()) {
            const auto* row = MainWindowActions().Find(id);
            if (row->info.route == ActionRoute::ActiveChild || row->info.route == ActionRoute::ProjectTree) {
                EXPECT_FALSE(MainWindowActions().Update(id, s).enabled) << id;
            }
        }
}

TEST(MainWindowActions, DispatchReachesTheRowsHandler) {
    // The cases cover rows with a single id, different ids that share a handler, such as
    // CMD_TEST_BUTTON and CMD_DIAGNOSTICS, and an id inside a range: CMD_RECENT_FIRST + 3 must
    // find the row that begins at CMD_RECENT_FIRST.
    struct Case {
        int id;
        const char* handler;
    } const cases[] = {
        {CMD_ABOUT, "OnAbout"},
        {CMD_NEW_PROJECT, "OnNewProject"},
        {CMD_RECENT_FIRST + 3, "OnRecentProject"},
        {CMD_DOWNLOAD, "OnDownload"},
        {CMD_TEST_BUTTON, "OnDiagnostics"},
        {CMD_DIAGNOSTICS, "OnDiagnostics"},
        {NOTICE_LINK_STATE, "OnLinkStateNotice"},
        {CMD_GO_OFFLINE, "OnGoOffline"},
        {CMD_LAUNCH_CONFIG_TOOL, "OnLaunchConfigTool"},
        {CMD_SYSTEM_BLOCK, "OnSystemBlock"},
        {CMD_VIEW_HARDWARE, "OnToggleDeviceWindow"},
        {CMD_SYMBOL_NEW_TABLE, "OnSymbolTableCommand"},
        {CMD_SYMBOL_SYSTEM_TABLE, "OnSymbolTableCommand"},
        {CMD_SYMBOL_DELETE_TABLE, "OnSymbolTableCommand"},
    };
    for (const Case& c : cases) {
        RecordingCommands commands;
        wxCommandEvent event(wxEVT_MENU, c.id);
        EXPECT_TRUE(MainWindowActions().Dispatch(commands, event)) << c.id;
        // Fatal, since calls[0] is read next and would not exist if no handler had run.
        ASSERT_EQ(commands.calls.size(), 1u) << c.id;
        EXPECT_EQ(commands.calls[0], c.handler) << c.id;
    }
    // One recorder serves all the refused ids, so the final check that it is empty covers the
    // whole list: Dispatch must return false and also leave the handlers alone.
    RecordingCommands commands;
    for (int id : {CMD_PRINT, CMD_UNDO, CMD_WINDOW_NEXT, CMD_TREE_OPEN, CMD_UNUSED_6068, 4242}) {
        wxCommandEvent event(wxEVT_MENU, id);
        EXPECT_FALSE(MainWindowActions().Dispatch(commands, event)) << id;
    }
    EXPECT_TRUE(commands.calls.empty());
}

// The reverse of the walk over the items: it starts from the table's rows and finds window
// commands that nothing on screen or in the notice list could trigger.
TEST(MainWindowActions, EveryHandledRowIsReachedByAnItemOrANotice) {
    const std::set<int> items = AllItemIds();
    // Ids accepted without a menu item or tool. A new window row that is reached only from code
    // needs its first id here, as the lookup below compares nothing but the first id of a row.
    const std::set<int> notices = {NOTICE_MONITOR_CYCLE, NOTICE_RUN_STATE, NOTICE_LINK_STATE, CMD_DIAGNOSTICS,
                                   CMD_SAVE_TEXT_FILE, CMD_CONTROLLER_TYPE, CMD_SHOW_WELCOME,
                                   CMD_SYSTEM_BLOCK};
    const MainWindowActionTable& actions = MainWindowActions();
    for (size_t i = 0; i < actions.Count(); ++i) {
        const auto& row = actions.At(i);
        if (row.info.route != ActionRoute::Window)
            continue;
        bool reached = notices.count(row.info.first) != 0;
        // The range includes both ends, and one item anywhere in it is enough. For a row from 10
        // to 12 with only 11 in a menu, 10 misses, 11 sets reached, and the loop stops before 12.
        for (int id = row.info.first; id <= row.info.last && !reached; ++id)
            reached = items.count(id) != 0;
        if (row.info.first == CMD_RECENT_FIRST)
            reached = true;  // the recent-projects list adds these items
        EXPECT_TRUE(reached) << row.info.first;
    }
}

namespace {

// One program state with the items to check in it. The lists need not be complete: an id left out
// is simply not tested, and no list demands that an item be unchecked.
struct StateCase {
    const char* name;
    CommandState state;
    std::vector<int> enabled;
    std::vector<int> disabled;
    std::vector<int> checked;
};

// The link flag sets linkOpen and online together, so no case here has one without the other.
// Make(true, false, true, true, false) is an open, unmodified, stored project that is online but
// not monitored.
CommandState Make(bool project, bool modified, bool stored, bool link, bool monitoring) {
    CommandState s;
    s.projectOpen = project;
    s.modified = modified;
    s.stored = stored;
    s.linkOpen = s.online = link;
    s.monitoring = monitoring;
    return s;
}

CommandState SymbolWindowInFront(bool userTable) {
    CommandState s = Make(true, false, true, false, false);
    s.activeChild = "symbol";
    s.openChildren.insert("symbol");
    s.userSymbolTableInFront = userTable;
    return s;
}

// Cases are meant to be read against each other. With a stored project, modified enables saving
// and disables the memory map export, and unmodified swaps the two. Monitoring leaves CMD_MONITOR
// both enabled and checked, so it can be switched off again, but blocks the download that being
// online alone allows.
std::vector<StateCase> StateCases() {
    return {
        {"NoProject", Make(false, false, false, false, false),
         {CMD_NEW_PROJECT, CMD_OPEN_PROJECT, CMD_RECENT_FIRST, CMD_UPLOAD, CMD_LAUNCH_CONFIG_TOOL, CMD_ABOUT,
          CMD_HELP, CMD_GO_ONLINE, CMD_COMM_SETTINGS, CMD_EXIT, CMD_RUN, CMD_STOP},
         {CMD_CLOSE_PROJECT, CMD_SAVE_PROJECT, CMD_SAVE_PROJECT_AS, CMD_EXPORT_MEMORY_MAP, CMD_PROJECT_PASSWORD,
          CMD_DELETE_COMMENTS, CMD_COMPILE_CURRENT, CMD_COMPILE_PROJECT, CMD_PROPERTIES, CMD_MONITOR, CMD_DOWNLOAD,
          CMD_GO_OFFLINE, CMD_CONTROLLER_TYPE, CMD_VIEW_LADDER, CMD_PRINT},
         {CMD_TOGGLE_BROWSE_PANE, CMD_TOGGLE_OUTPUT_PANE, CMD_TOGGLE_BLOCK_TITLE, CMD_TOGGLE_COMMENT_TABLE}},
        {"ProjectOpenAndModified", Make(true, true, true, false, false),
         {CMD_CLOSE_PROJECT, CMD_SAVE_PROJECT, CMD_SAVE_PROJECT_AS, CMD_PROJECT_PASSWORD, CMD_PROPERTIES,
          CMD_COMPILE_PROJECT, CMD_DOWNLOAD, CMD_MONITOR, CMD_CONTROLLER_TYPE},
         {CMD_EXPORT_MEMORY_MAP, CMD_GO_OFFLINE},
         {}},
        {"ProjectStoredUnmodified", Make(true, false, true, false, false),
         {CMD_EXPORT_MEMORY_MAP},
         {CMD_SAVE_PROJECT},
         {}},
        {"Online", Make(true, false, true, true, false),
         {CMD_GO_OFFLINE, CMD_DOWNLOAD, CMD_UPLOAD},
         {CMD_GO_ONLINE, CMD_COMM_SETTINGS},
         {}},
        {"Monitoring", Make(true, false, true, true, true),
         {CMD_MONITOR, CMD_CLOSE_PROJECT, CMD_GO_OFFLINE},
         {CMD_NEW_PROJECT, CMD_OPEN_PROJECT, CMD_RECENT_LAST, CMD_PROJECT_PASSWORD, CMD_DELETE_COMMENTS,
          CMD_COMPILE_CURRENT, CMD_COMPILE_PROJECT, CMD_PROPERTIES, CMD_DOWNLOAD, CMD_UPLOAD},
         {CMD_MONITOR}},
        {"SymbolWindowOnAUserTable", SymbolWindowInFront(true),
         {CMD_SYMBOL_NEW_TABLE, CMD_SYMBOL_SYSTEM_TABLE, CMD_SYMBOL_DELETE_TABLE},
         {},
         {}},
        // The system table is never deleted.
        {"SymbolWindowOnTheSystemTable", SymbolWindowInFront(false),
         {CMD_SYMBOL_NEW_TABLE, CMD_SYMBOL_SYSTEM_TABLE},
         {CMD_SYMBOL_DELETE_TABLE},
         {}},
        {"LadderWindowInFront", [] {
             // The user table flag is left true on purpose while the ladder window is active: the
             // symbol commands must then be disabled by the active child, not by the flag.
             CommandState s = Make(true, false, true, false, false);
             s.activeChild = "ld";
             s.userSymbolTableInFront = true;
             return s;
         }(),
         {},
         {CMD_SYMBOL_NEW_TABLE, CMD_SYMBOL_SYSTEM_TABLE, CMD_SYMBOL_DELETE_TABLE},
         {}},
    };
}

class UpdateStates : public ::testing::TestWithParam<StateCase> {};

}  // namespace

TEST_P(UpdateStates, ItemsFollowTheProgramState) {
    const StateCase& c = GetParam();
    const MainWindowActionTable& actions = MainWindowActions();
    // The checks are non-fatal, so one run reports every item that is wrong in this state, each
    // with its id.
    for (int id : c.enabled)
        EXPECT_TRUE(actions.Update(id, c.state).enabled) << id;
    for (int id : c.disabled)
        EXPECT_FALSE(actions.Update(id, c.state).enabled) << id;
    for (int id : c.checked)
        EXPECT_TRUE(actions.Update(id, c.state).checked) << id;
}

// The case name becomes the end of the test's name, so it must be unique among the cases and hold
// only characters GoogleTest accepts there, with no spaces.
INSTANTIATE_TEST_SUITE_P(States, UpdateStates, ::testing::ValuesIn(StateCases()),
                         [](const ::testing::TestParamInfo<StateCase>& info) { return std::string(info.param.name); });
