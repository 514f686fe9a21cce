// Enabling of the configuration tool's main-window commands over document and link states.
#include "cfgtool/tool_command_ids.h"
#include "cfgtool/tool_command_rules.h"

#include <gtest/gtest.h>

namespace {

// Runs IsToolCommandEnabled for a table of commands over six combinations of open document,
// modification, link and download state, all built by hand. The rules work on the state alone, and
// a command without a rule counts as enabled. HasToolCommandRule then tells apart a command that
// has a rule from one that is enabled for want of one.
TEST(ToolCommandRules, FollowDocumentAndLinkState) {
    ToolCommandState none;                            // start-up
    ToolCommandState noneOnline = none;
    noneOnline.online = noneOnline.linkOpen = true;
    ToolCommandState docOffline;
    docOffline.docOpen = true;
    // Built up from docOffline, so it differs in being modified, online and on an open link.
    ToolCommandState docModifiedOnline = docOffline;
    docModifiedOnline.modified = docModifiedOnline.online = docModifiedOnline.linkOpen = true;
    ToolCommandState linkOpenNotOnline = docOffline;  // opened, the link's event not yet in
    linkOpenNotOnline.linkOpen = true;
    // Only the single-item download and upload react to downAllEn; the other rows repeat the
    // column of docModifiedOnline.
    ToolCommandState downAll = docModifiedOnline;
    downAll.downAllEn = 1;

    // Position s here is column s of each row, so the two must be changed together.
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
        // No rule: always enabled, also the items without a handler.
        {kToolType, {true, true, true, true, true, true}},
        {kToolSyncTime, {true, true, true, true, true, true}},
        {kToolDirection, {true, true, true, true, true, true}},
        {kToolOptions, {true, true, true, true, true, true}},
        {kToolExit, {true, true, true, true, true, true}},
    };
    // The action table's test expects kToolType, kToolSyncTime and kToolDirection disabled in
    // these same states; here they are enabled, as these rules say nothing about them.
    for (const auto& row : rows) {
        for (int s = 0; s < 6; ++s)
            EXPECT_EQ(IsToolCommandEnabled(row.id, *states[s]), row.enabled[s]) << "id " << row.id << " state " << s;
    }
    // Enabled alone cannot show whether a rule exists: kToolSave has one, kToolType does not.
    EXPECT_TRUE(HasToolCommandRule(kToolSave));
    EXPECT_FALSE(HasToolCommandRule(kToolType));
}

}  // namespace
