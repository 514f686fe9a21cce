// The configuration tool's main-window action table: the handler each command id reaches. Beside
// the window tests, as the events live in the GUI part of wxWidgets.
#include "cfgtool/tool_actions.h"
#include "cfgtool/tool_command_ids.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks the command table by sending one menu event per id through ToolActions().Dispatch and
// looking at which handler ran. The recorder stands in for the window: its handlers do nothing but
// append their own name to a shared list. The test then compares that list, and the result of
// Dispatch, with what each id should give.
class RecordingCommands : public IToolCommands {
public:
    std::vector<std::string> calls;
// The # operator turns the handler's name into the recorded text, so the two cannot drift apart.
// Because of override, a name or signature that IToolCommands does not declare as virtual fails to
// compile.
#define RS_RECORD(name) \
    void name(const wxCommandEvent&) override { calls.push_back(#name); }
    RS_RECORD(OnNew)
    RS_RECORD(OnOpen)
    RS_RECORD(OnOpenUpload)
    RS_RECORD(OnCloseFile)
    RS_RECORD(OnSave)
    RS_RECORD(OnSaveAs)
    RS_RECORD(OnFirmware)
    RS_RECORD(OnExit)
    RS_RECORD(OnRun)
    RS_RECORD(OnStop)
    RS_RECORD(OnReset)
    RS_RECORD(OnWriteAll)
    RS_RECORD(OnReadAll)
    RS_RECORD(OnRunningInfo)
    RS_RECORD(OnDownloadItem)
    RS_RECORD(OnUploadItem)
    RS_RECORD(OnCommSettings)
    RS_RECORD(OnOnline)
    RS_RECORD(OnOffline)
    RS_RECORD(OnOptions)
    RS_RECORD(OnSdFileTool)
    RS_RECORD(OnInfoOutBar)
    RS_RECORD(OnAbout)
    RS_RECORD(OnClearLog)
    RS_RECORD(OnClearText)
    RS_RECORD(OnSelectPage)
    RS_RECORD(OnPageCommand)
    RS_RECORD(OnLinkState)
    RS_RECORD(OnDeviceLinked)
#undef RS_RECORD
};

TEST(ToolActions, EachIdReachesItsHandler) {
    const struct {
        int id;
        // Compared as text with the recorded name, so it must be spelled exactly as in the
        // RS_RECORD list.
        const char* handler;
    } cases[] = {
        {kToolNew, "OnNew"},           {kToolOpen, "OnOpen"},
        {kToolOpenUpload, "OnOpenUpload"}, {kToolClose, "OnCloseFile"},
        {kToolSave, "OnSave"},         {kToolSaveAs, "OnSaveAs"},
        {kToolFirmware, "OnFirmware"}, {kToolExit, "OnExit"},
        {kToolExitButton, "OnExit"},   {kToolRun, "OnRun"},
        {kToolStop, "OnStop"},         {kToolReset, "OnReset"},
        {kToolWriteAll, "OnWriteAll"}, {kToolReadAll, "OnReadAll"},
        {kToolRunningInfo, "OnRunningInfo"}, {kToolDownloadItem, "OnDownloadItem"},
        {kToolUploadItem, "OnUploadItem"}, {kToolCommSettings, "OnCommSettings"},
        {kToolOnline, "OnOnline"},     {kToolOffline, "OnOffline"},
        {kToolOptions, "OnOptions"},   {kToolSdFileTool, "OnSdFileTool"},
        {kToolInfoOutBar, "OnInfoOutBar"}, {kToolAbout, "OnAbout"},
        {kToolClearLog, "OnClearLog"}, {kToolClearText, "OnClearText"},
        {kToolSelectPageFirst, "OnSelectPage"}, {kToolSelectPageLast, "OnSelectPage"},
        {kToolSyncTime, "OnPageCommand"}, {kToolReadSoe, "OnPageCommand"},
        {kToolDlogListUpdate, "OnPageCommand"}, {kToolDirection, "OnPageCommand"},
        {kToolLinkState, "OnLinkState"}, {kToolDeviceLinked, "OnDeviceLinked"},
    };
    for (const auto& c : cases) {
        // A fresh recorder for each row, so calls left by an earlier id cannot reach the
        // comparison.
        RecordingCommands commands;
        wxCommandEvent event(wxEVT_MENU, c.id);
        EXPECT_TRUE(ToolActions().Dispatch(commands, event)) << c.id;
        // Comparing the whole list also catches a second handler or a repeated call:
        // kToolExitButton must leave exactly {"OnExit"}.
        EXPECT_EQ(commands.calls, std::vector<std::string>{c.handler}) << c.id;
    }
    // Not built, and ids of the pages' own controls: nothing here carries them out.
    for (int id : {static_cast<int>(kToolType), static_cast<int>(kToolApply), static_cast<int>(kToolSelectPageLast) + 1}) {
        // The last id, one past kToolSelectPageLast, pins the upper end of the page range, whose
        // two ends reach OnSelectPage above.
        RecordingCommands commands;
        wxCommandEvent event(wxEVT_MENU, id);
        EXPECT_FALSE(ToolActions().Dispatch(commands, event)) << id;
        // A false result alone is not enough, as a handler could have run before it was returned.
        EXPECT_TRUE(commands.calls.empty()) << id;
    }
}

}  // namespace
