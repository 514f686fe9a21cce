// Enable and check rules of the main window's commands.
#include "ide/commands/command_rules.h"

#include "gui/core/command_ids.h"

namespace {

// Works out whether a command is enabled and checked purely from its id and a CommandState
// snapshot, keeping nothing between calls. HasCommandRule says whether the main window decides an
// id at all, and GetCommandUpdate then gives the state. Both test id ranges, inclusive at either
// end, before or beside single ids, so they depend on the numeric order of the command ids.
// ViewWindowName links view commands to the names kept in openChildren.
bool InRange(int id, int first, int last) { return id >= first && id <= last; }

// An id added inside either range silently becomes a ladder editing command and takes its rule.
bool IsLadderEditCommand(int id) {
    return id == CMD_DELETE || id == CMD_INSERT || id == CMD_WIRE_MENU ||
           InRange(id, CMD_CONTACT_LIST, CMD_BOX_LIST) ||
           InRange(id, CMD_WIRE_LEFT, CMD_CONTACT_FALLING);
}

CommandUpdate Enabled(bool enabled) {
    CommandUpdate u;
    u.enabled = enabled;
    return u;
}

// Sets checkable even when the mark is off, which tells an unchecked toggle from a plain command.
CommandUpdate Checked(bool enabled, bool checked) {
    CommandUpdate u;
    u.enabled = enabled;
    u.checkable = true;
    u.checked = checked;
    return u;
}

}  // namespace

// The names must match those in openChildren and activeChild exactly, or an open window shows as
// unchecked.
wxString ViewWindowName(int id) {
    switch (id) {
    case CMD_VIEW_SYMBOL: return "symbol";
    case CMD_VIEW_CROSS: return "cross";
    case CMD_VIEW_MEMORY: return "memory";
    case CMD_VIEW_STATUS: return "status";
    case CMD_VIEW_LADDER: return "ld";
    case CMD_VIEW_STL: return "mon";
    case CMD_VIEW_HARDWARE: return "ioconfig";
    case CMD_LAUNCH_CONFIG_TOOL: return "QX5config";
    default: return wxString();
    }
}

bool IsLadderEditing(const CommandState& state) {
    return state.activeChild == "ld" && !state.drawKitMonitoring;
}

// Keep in step with GetCommandUpdate: an id listed here without a rule there falls to its default
// and stays enabled.
bool HasCommandRule(int id) {
    switch (id) {
    case CMD_CLOSE_PROJECT: case CMD_UNUSED_6009: case CMD_SAVE_PROJECT: case CMD_SAVE_PROJECT_AS:
    case CMD_EXPORT_MEMORY_MAP: case CMD_PROPERTIES: case CMD_PROJECT_PASSWORD:
    case CMD_DELETE_COMMENTS: case CMD_COMPILE_CURRENT: case CMD_COMPILE_PROJECT:
    case CMD_DOWNLOAD: case CMD_NEW_PROJECT: case CMD_OPEN_PROJECT: case CMD_UPLOAD:
    case CMD_MONITOR: case CMD_LAUNCH_CONFIG_TOOL: case CMD_TOGGLE_BROWSE_PANE:
    case CMD_TOGGLE_OUTPUT_PANE: case CMD_TOGGLE_COMMENT_TABLE: case CMD_TOGGLE_BLOCK_TITLE:
    case CMD_COMM_SETTINGS: case CMD_GO_ONLINE: case CMD_GO_OFFLINE:
        return true;
    default:
        return InRange(id, CMD_RECENT_FIRST, CMD_RECENT_LAST) ||
               InRange(id, CMD_VIEW_SYMBOL, CMD_VIEW_HARDWARE) || IsLadderEditCommand(id);
    }
}

CommandUpdate GetCommandUpdate(int id, const CommandState& s) {
    const bool project = s.projectOpen;
    const bool idle = !s.monitoring;
    if (InRange(id, CMD_RECENT_FIRST, CMD_RECENT_LAST))
        return Enabled(idle);
    if (InRange(id, CMD_VIEW_SYMBOL, CMD_VIEW_HARDWARE) || id == CMD_LAUNCH_CONFIG_TOOL) {
        const bool open = s.openChildren.count(ViewWindowName(id)) != 0;
        // The configuration tool can be started without a project; the other view commands need
        // one. With no project and "QX5config" open, its command is enabled and checked.
        return Checked(id == CMD_LAUNCH_CONFIG_TOOL || project, open);
    }
    if (IsLadderEditCommand(id))
        return Enabled(IsLadderEditing(s));
    switch (id) {
    case CMD_CLOSE_PROJECT:
    case CMD_UNUSED_6009:
    case CMD_SAVE_PROJECT_AS:
        return Enabled(project);
    case CMD_SAVE_PROJECT:
        return Enabled(project && s.modified);
    case CMD_EXPORT_MEMORY_MAP:
        // Needs a file that matches the project in memory: a fresh upload has stored false, so
        // export stays disabled until it is saved.
        return Enabled(project && !s.modified && s.stored);
    case CMD_PROPERTIES: case CMD_PROJECT_PASSWORD: case CMD_DELETE_COMMENTS:
    case CMD_COMPILE_CURRENT: case CMD_COMPILE_PROJECT: case CMD_DOWNLOAD:
        return Enabled(project && idle);
    case CMD_NEW_PROJECT: case CMD_OPEN_PROJECT: case CMD_UPLOAD:
        return Enabled(idle);
    case CMD_MONITOR:
        // Not tied to idle, unlike download or compile: the same command also ends monitoring, so
        // it must stay enabled meanwhile.
        return Checked(project, s.monitoring);
    case CMD_TOGGLE_BROWSE_PANE:
        return Checked(true, s.browsePaneShown);
    case CMD_TOGGLE_OUTPUT_PANE:
        return Checked(true, s.outputPaneShown);
    case CMD_TOGGLE_COMMENT_TABLE:
        return Checked(true, s.showNetworkSymbolTable);
    case CMD_TOGGLE_BLOCK_TITLE:
        return Checked(true, s.showNetworkComment);
    // Follows the link object's open state, not the window's online flag, so exactly one of going
    // online and going offline is enabled at a time.
    case CMD_COMM_SETTINGS: case CMD_GO_ONLINE:
        return Enabled(!s.linkOpen);
    case CMD_GO_OFFLINE:
        return Enabled(s.linkOpen);
    default:
        return CommandUpdate();
    }
}
