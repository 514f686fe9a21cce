// Enable and check rules of the main window's commands, from the cases the program must honour.
#include "gui/core/command_ids.h"
#include "ide/commands/command_rules.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

// Feeds hand-built CommandState values to the command rules and compares the enabled, checkable
// and checked answers, without a window or a link. Three builders give the starting states, each
// test changes the few fields it is about, and GetCommandUpdate is asked again after each change.
// HasCommandRule tells the ids these rules decide from those left to other windows. The tests
// share no state, so their order does not matter.
CommandState NoProject() { return CommandState(); }

CommandState OpenProject() {
    CommandState s;
    s.projectOpen = true;
    s.stored = true;
    return s;
}

// Sets linkOpen as well as online, because the link commands follow linkOpen and ignore online on
// its own.
CommandState Monitoring() {
    CommandState s = OpenProject();
    s.monitoring = true;
    s.linkOpen = true;
    s.online = true;
    return s;
}

// Asks HasCommandRule first, so an id without a rule is reported as such instead of passing on
// whatever GetCommandUpdate returns for it. The checks are not fatal: one run reports every wrong
// id in the list.
void ExpectEnabled(const CommandState& s, std::initializer_list<int> ids, bool enabled,
                   const char* what) {
    for (int id : ids) {
        EXPECT_TRUE(HasCommandRule(id)) << id;
        EXPECT_EQ(GetCommandUpdate(id, s).enabled, enabled) << what << ": id " << id;
    }
}

}  // namespace

TEST(CommandRules, WithoutProjectOnlyFileAndUploadCommandsStayEnabled) {
    const CommandState s = NoProject();
    ExpectEnabled(s, {5001, 5003, 5004, 6002, 6007, 6012, 6037, 6038, 6047, 6061, 6062, 6039, 6040,
                      6041, 6042, 6043, 6044, 6045},
                  false, "no project");
    // 5000, 5002, 5051, 5059 and 6063 are enabled here but disabled in the monitoring test, which
    // shows that monitoring, not a missing project, locks them.
    ExpectEnabled(s, {5000, 5002, 5051, 5055, 5059, 6063, 6046}, true, "no project");
}

TEST(CommandRules, MonitoringLocksProjectChangingCommands) {
    const CommandState s = Monitoring();
    ExpectEnabled(s, {5000, 5002, 5051, 5059, 6007, 6012, 6037, 6038, 6047, 6062, 6063}, false,
                  "monitoring");
    ExpectEnabled(s, {5001, 5004, 6061, 6043, 6046, 6050, 6117}, true, "monitoring");
    EXPECT_TRUE(GetCommandUpdate(CMD_MONITOR, s).checked);
    // The same command without the monitoring flags proves that the tick comes from the state and
    // is not fixed.
    EXPECT_FALSE(GetCommandUpdate(CMD_MONITOR, OpenProject()).checked);
}

// The rows cover all four combinations: saving follows modified alone, while export needs stored
// and not modified. With both flags true, saving is enabled and export is not, since the stored
// file lags behind the project.
TEST(CommandRules, SaveNeedsChangesAndExportNeedsAStoredUnchangedProject) {
    struct Case {
        bool modified, stored, save, exportMap;
    } const cases[] = {
        {false, true, false, true},
        {true, true, true, false},
        {false, false, false, false},
        {true, false, true, false},
    };
    for (const Case& c : cases) {
        CommandState s = OpenProject();
        s.modified = c.modified;
        s.stored = c.stored;
        // The two flags print as digits, so a failure marked 10 means modified but not stored.
        EXPECT_EQ(GetCommandUpdate(CMD_SAVE_PROJECT, s).enabled, c.save) << c.modified << c.stored;
        EXPECT_EQ(GetCommandUpdate(CMD_EXPORT_MEMORY_MAP, s).enabled, c.exportMap)
            << c.modified << c.stored;
    }
}

TEST(CommandRules, LinkCommandsFollowTheLinkNotTheOnlineFlag) {
    CommandState s = NoProject();
    s.online = true;  // the frame's flag alone does not count
    ExpectEnabled(s, {CMD_GO_ONLINE, CMD_COMM_SETTINGS}, true, "link closed");
    ExpectEnabled(s, {CMD_GO_OFFLINE}, false, "link closed");
    // Only linkOpen changes between the two halves, so the swapped answers can come from nothing
    // else. No project is open in either half, so these commands do not need one.
    s.linkOpen = true;
    ExpectEnabled(s, {CMD_GO_ONLINE, CMD_COMM_SETTINGS}, false, "link open");
    ExpectEnabled(s, {CMD_GO_OFFLINE}, true, "link open");
}

// The first two rows differ only in drawKitMonitoring, which alone turns editing off although the
// ladder view is active. The "mon" row shows that another active child disables the same ids
// without that flag.
TEST(CommandRules, LadderEditingNeedsTheActiveLadderViewOutsideMonitorDrawing) {
    const std::initializer_list<int> ids = {6013, 6014, 6016, 6017, 6024, 6025, 6032, 6033, 6035};
    struct Case {
        const char* active;
        bool drawKitMonitoring;
        bool enabled;
    } const cases[] = {
        {"ld", false, true}, {"ld", true, false}, {"mon", false, false}, {"", false, false},
    };
    for (const Case& c : cases) {
        CommandState s = OpenProject();
        s.activeChild = c.active;
        s.drawKitMonitoring = c.drawKitMonitoring;
        ExpectEnabled(s, ids, c.enabled, c.active);
    }
}

// Each open window is matched by its name in openChildren, and "QX5config" ticks the configuration
// tool's command in the same way. A closed window's command must still be checkable, only
// unticked.
TEST(CommandRules, ViewCommandsAreTickedWhileTheirWindowIsOpen) {
    CommandState s = OpenProject();
    s.openChildren = {"symbol", "ld", "QX5config"};
    struct Case {
        int id;
        bool checked;
    } const cases[] = {
        {CMD_VIEW_SYMBOL, true}, {CMD_VIEW_CROSS, false}, {CMD_VIEW_MEMORY, false},
        {CMD_VIEW_STATUS, false}, {CMD_VIEW_LADDER, true}, {CMD_VIEW_STL, false},
        {CMD_VIEW_HARDWARE, false}, {CMD_LAUNCH_CONFIG_TOOL, true},
    };
    for (const Case& c : cases) {
        const CommandUpdate u = GetCommandUpdate(c.id, s);
        EXPECT_TRUE(u.checkable) << c.id;
        EXPECT_EQ(u.checked, c.checked) << c.id;
    }
    EXPECT_EQ(ViewWindowName(CMD_VIEW_HARDWARE), "ioconfig");
}

// The output pane and the comment table are left at CommandState's defaults and must come out
// ticked. All four switches stay enabled with no project open.
TEST(CommandRules, PaneAndDisplaySwitchesFollowTheirState) {
    CommandState s = NoProject();
    s.browsePaneShown = false;
    s.showNetworkComment = false;
    EXPECT_FALSE(GetCommandUpdate(CMD_TOGGLE_BROWSE_PANE, s).checked);
    EXPECT_TRUE(GetCommandUpdate(CMD_TOGGLE_OUTPUT_PANE, s).checked);
    EXPECT_TRUE(GetCommandUpdate(CMD_TOGGLE_COMMENT_TABLE, s).checked);
    EXPECT_FALSE(GetCommandUpdate(CMD_TOGGLE_BLOCK_TITLE, s).checked);
    for (int id : {CMD_TOGGLE_BROWSE_PANE, CMD_TOGGLE_OUTPUT_PANE, CMD_TOGGLE_COMMENT_TABLE,
                   CMD_TOGGLE_BLOCK_TITLE})
        EXPECT_TRUE(GetCommandUpdate(id, s).enabled) << id;
}

// An id listed here must not be passed to ExpectEnabled, which demands a rule. Giving one of them
// a rule makes the frame decide it and fails this test.
TEST(CommandRules, CommandsOfOtherWindowsAreNotDecidedByTheFrame) {
    // Undo and clipboard belong to the active document window, 6079-6096 to the project tree.
    for (int id : {CMD_UNDO, CMD_CUT, CMD_COPY, CMD_PASTE, CMD_FIND, CMD_CONTROLLER_TYPE,
                   CMD_TREE_OPEN, CMD_TREE_DELETE, CMD_TREE_LAST, CMD_RUN, CMD_ABOUT})
        EXPECT_FALSE(HasCommandRule(id)) << id;
}

TEST(CommandIds, TestToolReachesTheDiagnosticsHandler) {
    EXPECT_TRUE(IsDiagnosticsCommand(CMD_TEST_BUTTON));
    EXPECT_TRUE(IsDiagnosticsCommand(CMD_DIAGNOSTICS));
    EXPECT_FALSE(IsDiagnosticsCommand(CMD_TOGGLE_BLOCK_TITLE));
}
