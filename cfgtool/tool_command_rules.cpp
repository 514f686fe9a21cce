// Enabling rules of the configuration tool's main window.
#include "cfgtool/tool_command_rules.h"

#include "cfgtool/tool_command_ids.h"

namespace {

// Every enabling rule in use; ids that share a condition share one enumerator, so a condition
// changes for its whole group at once.
enum class Rule { None, SaveRule, DocOpen, NoDoc, Upload, DocOnline, DownloadItem, UploadItem, LinkClosed, LinkOpen };

Rule RuleOf(int id) {
    switch (id) {
    case kToolSave:
        return Rule::SaveRule;
    case kToolSaveAs:
    case kToolClose:
    case kToolFirmware:
        return Rule::DocOpen;
    case kToolNew:
    case kToolOpen:
        return Rule::NoDoc;
    case kToolOpenUpload:
        return Rule::Upload;
    case kToolWriteAll:
    case kToolReadAll:
    case kToolRun:
    case kToolStop:
    case kToolReset:
    case kToolRunningInfo:
        return Rule::DocOnline;
    case kToolDownloadItem:
        return Rule::DownloadItem;
    case kToolUploadItem:
        return Rule::UploadItem;
    case kToolCommSettings:
    case kToolOnline:
        return Rule::LinkClosed;
    case kToolOffline:
        return Rule::LinkOpen;
    // Ids missing above count as unruled: HasToolCommandRule says false and IsToolCommandEnabled
    // says true.
    default:
        return Rule::None;
    }
}

}  // namespace

bool HasToolCommandRule(int id) { return RuleOf(id) != Rule::None; }

bool IsToolCommandEnabled(int id, const ToolCommandState& s) {
    switch (RuleOf(id)) {
    case Rule::SaveRule:
        return s.docOpen && s.modified;
    case Rule::DocOpen:
        return s.docOpen;
    case Rule::NoDoc:
        return !s.docOpen;
    case Rule::Upload:
        // Opposite document test to DocOnline: with online set, opening a document disables the
        // upload command and enables Run, Stop and the other DocOnline ids.
        return !s.docOpen && s.online;
    case Rule::DocOnline:
        return s.docOpen && s.online;
    case Rule::DownloadItem:
        return s.downAllEn == 0 && s.online;
    case Rule::UploadItem:
        return s.downAllEn == 0;
    case Rule::LinkClosed:
        // Tests linkOpen, not online, and the two can differ: with linkOpen true, online false and
        // a document open, kToolOffline is enabled while kToolOnline and kToolRun are not.
        return !s.linkOpen;
    case Rule::LinkOpen:
        return s.linkOpen;
    case Rule::None:
        break;
    }
    return true;
}
