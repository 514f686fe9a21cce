// The configuration tool's main-window action table: enabling over document and link states and
// the texts the menus take from it (the handler each id reaches is checked with the window tests,
// which have the event classes).
#include "cfgtool/tool_actions.h"
#include "cfgtool/tool_command_ids.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Asks the action table how each command looks in hand-made ToolCommandState values, so no window,
// document or link is needed. Update turns an id and a state into enabled, checkable and checked,
// while FindInfo returns the fixed entry with label, kind and bitmap. The first test crosses
// commands with document and link states. The second covers what the window itself puts into the
// state, and the third goes through the menu items' entries.
TEST(ToolActions, EnablingFollowsDocumentAndLinkState) {
    ToolCommandState none;                            // start-up
    ToolCommandState noneOnline = none;
    noneOnline.online = noneOnline.linkOpen = true;
    ToolCommandState docOffline;
    docOffline.docOpen = true;
    ToolCommandState docModifiedOnline = docOffline;
    docModifiedOnline.modified = docModifiedOnline.online = docModifiedOnline.linkOpen = true;
    // Here linkOpen and online differ. An open link already blocks Online and the communication
    // settings and allows Offline, but Run, Write all and the other device commands wait for
    // online.
    ToolCommandState linkOpenNotOnline = docOffline;  // opened, the link's event not yet in
    linkOpenNotOnline.linkOpen = true;
    // Against docModifiedOnline only the two single-item transfers change: download and upload are
    // both off, while Write all and Read all stay enabled.
    ToolCommandState downAll = docModifiedOnline;
    downAll.downAllEn = 1;

    // The order fixes the columns of every row below: enabled[s] is the expectation for states[s].
    // A new state needs a new column in each row and a higher bound in the loop.
    const ToolCommandState* states[] = {&none, &noneOnline, &docOffline, &docModifiedOnline, &linkOpenNotOnline, &downAll};
    const struct {
        int id;
        bool enabled[6];
    } rows[] = {
        {kToolSave, {false, false, false, true, false, true}},
        {kToolSaveAs, {false, false, true, true, true, true}},
        {kToolClose, {false, false, true, true, true, true}},
        {kToolFirmware, {false, false, true, true, true, true}},
        {kToolNew, {true, true, false, false, false, false}},
        {kToolOpen, {true, true, false, false, false, false}},
        {kToolOpenUpload, {false, true, false, false, false, false}},
        {kToolWriteAll, {false, false, false, true, false, true}},
        {kToolReadAll, {false, false, false, true, false, true}},
        {kToolRun, {false, false, false, true, false, true}},
        {kToolStop, {false, false, false, true, false, true}},
        {kToolReset, {false, false, false, true, false, true}},
        {kToolRunningInfo, {false, false, false, true, false, true}},
        {kToolDownloadItem, {false, true, false, true, false, false}},
        {kToolUploadItem, {true, true, true, true, true, false}},
        {kToolCommSettings, {true, false, true, false, false, false}},
        {kToolOnline, {true, false, true, false, false, false}},
        {kToolOffline, {false, true, false, true, true, true}},
        // No rule: always enabled.
        {kToolOptions, {true, true, true, true, true, true}},
        {kToolExit, {true, true, true, true, true, true}},
        {kToolAbout, {true, true, true, true, true, true}},
        // Shown, never carried out: its window is not built.
        {kToolType, {false, false, false, false, false, false}},
        // The pages' commands and the data-log viewer: none in these states.
        {kToolSyncTime, {false, false, false, false, false, false}},
        {kToolDirection, {false, false, false, false, false, false}},
        {kToolSdFileTool, {false, false, false, false, false, false}},
    };
    // A mismatch does not stop the loops, so one run lists every wrong pair of id and state.
    for (const auto& row : rows) {
        for (int s = 0; s < 6; ++s)
            EXPECT_EQ(ToolActions().Update(row.id, *states[s]).enabled, row.enabled[s]) << "id " << row.id << " state " << s;
    }
}

// No document is open and no link is up in this state, so whatever is enabled here comes from the
// fields the window fills in.
TEST(ToolActions, PageCommandsViewerAndLogAreaFollowTheWindow) {
    ToolCommandState s;
    // A page command is enabled when its id is in this list. kToolReadSoe and kToolDirection are
    // left out and must stay disabled.
    s.pageCommands = {kToolSyncTime, kToolDlogListUpdate};
    s.sdFileTool = true;
    s.logAreaShown = false;
    const struct {
        int id;
        bool enabled;
    } cases[] = {{kToolSyncTime, true}, {kToolDlogListUpdate, true}, {kToolReadSoe, false}, {kToolDirection, false},
                 {kToolSdFileTool, true}};
    for (const auto& c : cases) EXPECT_EQ(ToolActions().Update(c.id, s).enabled, c.enabled) << c.id;
    // The log area's item can be used whether the area is shown or hidden; only its check mark
    // follows logAreaShown.
    ActionUpdate log = ToolActions().Update(kToolInfoOutBar, s);
    EXPECT_TRUE(log.enabled);
    EXPECT_TRUE(log.checkable);
    EXPECT_FALSE(log.checked);
    s.logAreaShown = true;
    EXPECT_TRUE(ToolActions().Update(kToolInfoOutBar, s).checked);
}

TEST(ToolActions, EveryMenuItemHasItsText) {
    const int menuItems[] = {kToolNew,     kToolOpen,     kToolOpenUpload, kToolClose,      kToolSave,
                             kToolSaveAs,  kToolFirmware, kToolDirection,  kToolExit,       kToolOnline,
                             kToolOffline, kToolCommSettings, kToolRun,    kToolStop,       kToolReset,
                             kToolWriteAll, kToolReadAll, kToolRunningInfo, kToolType,      kToolSyncTime,
                             kToolReadSoe, kToolDlogListUpdate, kToolUploadItem, kToolDownloadItem, kToolOptions,
                             kToolSdFileTool, kToolInfoOutBar, kToolAbout};
    for (int id : menuItems) {
        const ActionInfo* info = ToolActions().FindInfo(id);
        // The entry is dereferenced next, so a missing one ends the test and the ids after it are
        // not looked at.
        ASSERT_NE(info, nullptr) << id;
        EXPECT_NE(info->label, nullptr) << id;
        // The entry found has to begin at the id asked for, not merely be found for it.
        EXPECT_EQ(info->first, id);
    }
    EXPECT_STREQ(ToolActions().FindInfo(kToolFirmware)->label, "Export Menory Map ...");
    // The kind behind the checkable flag that the test above sees from Update.
    EXPECT_EQ(ToolActions().FindInfo(kToolInfoOutBar)->kind, ActionKind::Check);
    EXPECT_EQ(ToolActions().FindInfo(kToolWriteAll)->bitmap.index, 5);
}

}  // namespace
