// The configuration tool's main-window action table. Texts are the program's own, kept as they
// stand (typos included); pictures are numbers of the tool's own images.
#include "cfgtool/tool_actions.h"

#include "cfgtool/tool_command_ids.h"

#include <algorithm>

namespace {

using C = IToolCommands;
using Row = ToolActionTable::Row;
using Rule = ActionUpdate (*)(const ToolCommandState&);
using Handler = void (C::*)(const wxCommandEvent&);

// Sets only enabled, so the other fields keep the defaults of ActionUpdate; LogAreaRule fills its
// own because it needs the check fields.
ActionUpdate Enabled(bool on) {
    ActionUpdate u;
    u.enabled = on;
    return u;
}

ActionUpdate SaveRule(const ToolCommandState& s) { return Enabled(s.docOpen && s.modified); }
ActionUpdate DocOpen(const ToolCommandState& s) { return Enabled(s.docOpen); }
ActionUpdate NoDoc(const ToolCommandState& s) { return Enabled(!s.docOpen); }
// Needs online with no document open, while DocOnline needs online with one, so the rows using
// these two rules are never enabled in the same state.
ActionUpdate UploadRule(const ToolCommandState& s) { return Enabled(!s.docOpen && s.online); }
ActionUpdate DocOnline(const ToolCommandState& s) { return Enabled(s.docOpen && s.online); }
// One page at a time moves only where the description does not ask for the whole document.
ActionUpdate DownloadItemRule(const ToolCommandState& s) { return Enabled(s.downAllEn == 0 && s.online); }
ActionUpdate UploadItemRule(const ToolCommandState& s) { return Enabled(s.downAllEn == 0); }
// Shared by On line and the communication settings, so those settings are offered only while the
// link is closed; Off line uses the opposite test. linkOpen is a separate flag from online, which
// the device commands test.
ActionUpdate LinkClosed(const ToolCommandState& s) { return Enabled(!s.linkOpen); }
ActionUpdate LinkOpen(const ToolCommandState& s) { return Enabled(s.linkOpen); }
ActionUpdate SdFileToolRule(const ToolCommandState& s) { return Enabled(s.sdFileTool); }
ActionUpdate LogAreaRule(const ToolCommandState& s) {
    // enabled is left at its default, and only the tick follows the state. The row using this rule
    // is also the one built with ActionKind::Check.
    ActionUpdate u;
    u.checkable = true;
    u.checked = s.logAreaShown;
    return u;
}
// A command of the pages is there when the program's pages carry it out.
template <int Id>
ActionUpdate PagesRule(const ToolCommandState& s) {
    // The id is a template argument because Rule is a plain function pointer taking only the
    // state: a lambda capturing the id would not convert to it, while each instantiation is a
    // function of its own.
    return Enabled(s.PagesCarry(Id));
}

constexpr BitmapRef kNo{};
constexpr BitmapRef Img(int index) { return {BitmapFrom::Builtin, index, nullptr}; }

constexpr Row Item(int id, const char* label, const char* help, BitmapRef bitmap, Rule rule, Handler handler,
                   ActionKind kind = ActionKind::Normal) {
    // The id is given twice because a row covers a range from first to last, and a single command
    // is a range of one. The initialisers are positional, so their order must follow the action's
    // fields.
    return {{id, id, label, nullptr, help, bitmap, kind, nullptr, nullptr, nullptr, {}, ActionRoute::Window}, rule, handler};
}
// A command without a menu text: a button, a posted notice or the page selection keys.
constexpr Row Plain(int first, int last, Handler handler) {
    // First and last differ only for the page selection keys, which share OnSelectPage; there the
    // id in the event can tell which key was used. The other rows pass the same id twice.
    return {{first, last, nullptr, nullptr, nullptr, {}, ActionKind::Normal, nullptr, nullptr, nullptr, {},
             ActionRoute::Window},
            nullptr,
            handler};
}
// A menu item bound to no action (its window is not built): shown, never carried out.
constexpr Row NoAction(int id, const char* label, const char* help) {
    // The NoAction route and the null handler belong together: giving such a row an action means
    // changing both, and adding a rule if its enabling should depend on the state.
    return {{id, id, label, nullptr, help, {}, ActionKind::Normal, nullptr, nullptr, nullptr, {}, ActionRoute::NoAction},
            nullptr,
            nullptr};
}

// Several commands may share a handler: the four PagesRule rows all go to OnPageCommand, and the
// Exit item and the exit button both go to OnExit. A new page command needs the same id in the row
// and in PagesRule; with different ids, its enabling would follow another command.
const Row kRows[] = {
    // File.
    Item(kToolNew, "&New", "Create a new device configuration file.", kNo, NoDoc, &C::OnNew),
    Item(kToolOpen, "&Open", "Open an exisiting device configuration file", kNo, NoDoc, &C::OnOpen),
    Item(kToolOpenUpload, "&Open UpLoad", "Open an exisiting device configuration file", kNo, UploadRule,
         &C::OnOpenUpload),
    Item(kToolClose, "File &Close", "Close an device configuration file", kNo, DocOpen, &C::OnCloseFile),
    Item(kToolSave, "&Save", "Save the device configuration file.", kNo, SaveRule, &C::OnSave),
    Item(kToolSaveAs, "Save &As...", "Save the device configuration file with a new name.", kNo, DocOpen, &C::OnSaveAs),
    Item(kToolFirmware, "Export Menory Map ...", "Export Menory Map with a file name", kNo, DocOpen, &C::OnFirmware),
    Item(kToolDirection, "&Direction set...", nullptr, kNo, PagesRule<kToolDirection>, &C::OnPageCommand),
    Item(kToolExit, "E&xit", nullptr, kNo, nullptr, &C::OnExit),
    // Controller: the link entries, then the device commands.
    Item(kToolOnline, "On line", "Place the PC connect to the controller.", kNo, LinkClosed, &C::OnOnline),
    Item(kToolOffline, "Off line", "Break the Connecting of controller and computer.", kNo, LinkOpen, &C::OnOffline),
    Item(kToolCommSettings, "PC Communication Set...", "Set computer Communication mode to match controller.", Img(54),
         LinkClosed, &C::OnCommSettings),
    Item(kToolRun, "RUN", "Place the controller in run mode", Img(18), DocOnline, &C::OnRun),
    Item(kToolStop, "Stop", "Place the controller in stop mode", Img(19), DocOnline, &C::OnStop),
    Item(kToolReset, "PowerOn Reset", "Power On Reset controller", kNo, DocOnline, &C::OnReset),
    Item(kToolWriteAll, "Write all", "Write all parameters to controller", Img(5), DocOnline, &C::OnWriteAll),
    Item(kToolReadAll, "Read all", "Read all parameters to computer", Img(4), DocOnline, &C::OnReadAll),
    Item(kToolRunningInfo, "Runing Information", "Runging Information of controller", kNo, DocOnline,
         &C::OnRunningInfo),
    NoAction(kToolType, "Type", "controller type"),
    Item(kToolSyncTime, "Synchronize time", "Synchronize time", kNo, PagesRule<kToolSyncTime>, &C::OnPageCommand),
    Item(kToolReadSoe, "Read SOE Rec", "Read SOE Rec  form controller", kNo, PagesRule<kToolReadSoe>,
         &C::OnPageCommand),
    Item(kToolDlogListUpdate, "Datalog file list updata", "Updata Record file list form controller.", kNo,
         PagesRule<kToolDlogListUpdate>, &C::OnPageCommand),
    // The page tree's popup.
    Item(kToolUploadItem, "Upload this item", nullptr, kNo, UploadItemRule, &C::OnUploadItem),
    Item(kToolDownloadItem, "Download this item", nullptr, kNo, DownloadItemRule, &C::OnDownloadItem),
    // Tools and help.
    Item(kToolOptions, "&Option...", nullptr, kNo, nullptr, &C::OnOptions),
    Item(kToolSdFileTool, "Sd file Check...", nullptr, kNo, SdFileToolRule, &C::OnSdFileTool),
    Item(kToolInfoOutBar, "Info Out Bar.", nullptr, kNo, LogAreaRule, &C::OnInfoOutBar, ActionKind::Check),
    Item(kToolAbout, "&About...", nullptr, kNo, nullptr, &C::OnAbout),
    // The buttons under the log area, the page selection keys and the posted notices.
    Plain(kToolClearLog, kToolClearLog, &C::OnClearLog),
    Plain(kToolClearText, kToolClearText, &C::OnClearText),
    Plain(kToolExitButton, kToolExitButton, &C::OnExit),
    Plain(kToolSelectPageFirst, kToolSelectPageLast, &C::OnSelectPage),
    Plain(kToolLinkState, kToolLinkState, &C::OnLinkState),
    Plain(kToolDeviceLinked, kToolDeviceLinked, &C::OnDeviceLinked),
};

}  // namespace

// An id missing from pageCommands gives false, so with an empty list the four page commands are
// disabled.
bool ToolCommandState::PagesCarry(int id) const {
    return std::find(pageCommands.begin(), pageCommands.end(), id) != pageCommands.end();
}

const ToolActionTable& ToolActions() {
    // Built on the first call and shared by later ones. The row count comes from the array, so
    // adding a row to kRows needs no other change here.
    static const ToolActionTable table("Tavik52Config", kRows, sizeof kRows / sizeof kRows[0]);
    return table;
}
