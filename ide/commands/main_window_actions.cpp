// Rungsmith's main-window action table. Texts are the program's own, kept as they stand (typos
// included).
#include "ide/commands/main_window_actions.h"

#include "gui/core/command_ids.h"

namespace {

using C = IMainWindowCommands;
using Row = MainWindowActionTable::Row;
using Rule = ActionUpdate (*)(const CommandState&);
using Handler = void (C::*)(const wxCommandEvent&);

constexpr BitmapRef kNo{};
constexpr BitmapRef Res(const char* name) { return {BitmapFrom::Resource, 0, name}; }
constexpr BitmapRef Img(int index) { return {BitmapFrom::Builtin, index, nullptr}; }
constexpr BitmapRef Tool(int index) { return {BitmapFrom::ToolBitmap, index, nullptr}; }
constexpr BitmapRef Lay3(int index) { return {BitmapFrom::Layout3, index, nullptr}; }

// The rule the command rules give an id.
template <int Id>
ActionUpdate R(const CommandState& s) {
    return GetCommandUpdate(Id, s);
}

// Clipboard, undo and find: the active document window carries them out.
ActionUpdate DocumentWindowRule(const CommandState& s) {
    ActionUpdate u;
    u.enabled = !s.activeChild.empty() && s.activeChild != "wel";
    return u;
}
ActionUpdate MemoryWindowRule(const CommandState& s) {
    ActionUpdate u;
    u.enabled = s.activeChild == "memory";
    return u;
}
ActionUpdate SymbolWindowRule(const CommandState& s) {
    ActionUpdate u;
    u.enabled = s.activeChild == "symbol";
    return u;
}
// Only a user table can be deleted.
ActionUpdate UserSymbolTableRule(const CommandState& s) {
    ActionUpdate u;
    u.enabled = s.activeChild == "symbol" && s.userSymbolTableInFront;
    return u;
}
ActionUpdate ProjectTreeRule(const CommandState& s) {
    ActionUpdate u;
    u.enabled = s.hasProjectTree && s.projectOpen;
    return u;
}
ActionUpdate ProjectOpenRule(const CommandState& s) {
    ActionUpdate u;
    u.enabled = s.projectOpen;
    return u;
}
ActionUpdate ChildWindowsRule(const CommandState& s) {
    ActionUpdate u;
    u.enabled = !s.openChildren.empty();
    return u;
}

struct Texts {
    const char* label;
    const char* key;
    const char* help;
    BitmapRef bitmap;
};
struct ToolTexts {
    const char* label;
    const char* tip;
    BitmapRef bitmap;
    const char* longHelp;
};
constexpr Texts kNoTexts{nullptr, nullptr, nullptr, kNo};
constexpr ToolTexts kNoTool{nullptr, nullptr, kNo, nullptr};

Row Make(int first, int last, ActionKind kind, ActionRoute route, Texts t, ToolTexts tool, Rule rule,
         Handler handler) {
    return {{first, last, t.label, t.key, t.help, t.bitmap, kind, tool.label, tool.tip, tool.longHelp, tool.bitmap, route},
            rule,
            handler};
}

// A command the main window carries out.
Row W(int id, Texts t, Handler h, Rule rule = nullptr, ToolTexts tool = kNoTool) {
    return Make(id, id, ActionKind::Normal, ActionRoute::Window, t, tool, rule, h);
}
Row WCheck(int id, Texts t, Handler h, Rule rule, ToolTexts tool = kNoTool) {
    return Make(id, id, ActionKind::Check, ActionRoute::Window, t, tool, rule, h);
}
Row WRange(int first, int last, Handler h, Rule rule) {
    return Make(first, last, ActionKind::Normal, ActionRoute::Window, kNoTexts, kNoTool, rule, h);
}
// Carried out by the active document window.
Row Child(int id, Texts t, Rule rule, ToolTexts tool = kNoTool) {
    return Make(id, id, ActionKind::Normal, ActionRoute::ActiveChild, t, tool, rule, nullptr);
}
// A command bound to no action: shown, always disabled.
Row NoAction(int id, Texts t, ActionKind kind = ActionKind::Normal, ToolTexts tool = kNoTool) {
    return Make(id, id, kind, ActionRoute::NoAction, t, tool, nullptr, nullptr);
}
Row Holder(int id, Texts t, Rule rule = nullptr) {
    return Make(id, id, ActionKind::Normal, ActionRoute::Holder, t, kNoTool, rule, nullptr);
}
Row Mdi(int id, const char* label) {
    return Make(id, id, ActionKind::Normal, ActionRoute::MdiFrame, {label, nullptr, nullptr, kNo}, kNoTool,
                ChildWindowsRule, nullptr);
}

const Row kRows[] = {
    // File.
    W(CMD_NEW_PROJECT, {"&New Project(新建)...", "Ctrl+N", "Create a new project(创建新工程)", Res("new")},
      &C::OnNewProject, R<CMD_NEW_PROJECT>, {"新建工程(Ctrl+N)", "创建新工程", Res("new"), nullptr}),
    W(CMD_OPEN_PROJECT, {"&Open Project(打开)...", "Ctrl+O", "Open an existing project(打开工程)", Res("open")},
      &C::OnOpenProject, R<CMD_OPEN_PROJECT>, {"打开已有工程(Ctrl+O)", "打开已有工程", Res("open"), nullptr}),
    W(CMD_CLOSE_PROJECT, {"&Close Project(关闭)", nullptr, "Close an open project(关闭工程)", kNo},
      &C::OnCloseProject, R<CMD_CLOSE_PROJECT>),
    W(CMD_SAVE_PROJECT, {"&Save Project(保存)", "Ctrl+S", "Save the project(保存工程)", Res("save")},
      &C::OnSaveProject, R<CMD_SAVE_PROJECT>, {"保存当前工程(Ctrl+S)", "保存工程", Res("save"), nullptr}),
    W(CMD_SAVE_PROJECT_AS, {"Save Project &As(另存为)...", nullptr, "Save the project with a new name(以新工程名另存)", kNo},
      &C::OnSaveProjectAs, R<CMD_SAVE_PROJECT_AS>),
    W(CMD_EXPORT_MEMORY_MAP, {"Export Menory Map ...", nullptr, "Export Menory Map with a file name", kNo},
      &C::OnExportMemoryMap, R<CMD_EXPORT_MEMORY_MAP>),
    W(CMD_SAVE_TEXT_FILE, kNoTexts, &C::OnSaveTextFile),
    W(CMD_PROPERTIES, {"Properties(工程说明)", nullptr, "工程文档注释...", Tool(6)}, &C::OnProperties,
      R<CMD_PROPERTIES>, {"工程说明", "工程说明", Lay3(6), nullptr}),
    NoAction(CMD_UNUSED_6009, kNoTexts),
    W(CMD_EXIT, {"&Exit(退出)", "Alt+X", "退出应用程序。", kNo}, &C::OnExit),
    W(CMD_PROJECT_PASSWORD, {"Passwrod(工程密码)", nullptr, "设置工程文档打开密码.", kNo}, &C::OnProjectPassword,
      R<CMD_PROJECT_PASSWORD>),
    W(CMD_STATEMENT_LIST_TOOL,
      {"S&TL Conversion(语句表转换)...", nullptr, "Convert a statement list into ladder networks(语句表转换为梯形图)", kNo},
      &C::OnStatementListTool),
    WCheck(CMD_LAUNCH_CONFIG_TOOL,
           {"&QX5 Configuration(QX5配置)", nullptr, "Toggles the Device Configuration View(QX5 Configuration)", kNo},
           &C::OnLaunchConfigTool, R<CMD_LAUNCH_CONFIG_TOOL>),
    W(CMD_OPTIONS, {"&Options(注释选项)...", nullptr, "Change Options for the Ladder Diagram(修改梯形图显示注释)", kNo},
      &C::OnOptions),
    W(CMD_COMPILE_CURRENT,
      {"Compile Current Ladder(编译当前梯形图)...", nullptr, "Compiles current ladder.编译当前梯形图", Img(9)},
      &C::OnCompileCurrentLadder, R<CMD_COMPILE_CURRENT>,
      {"complie", "complie current Ladder编译当前梯形图", Img(9), nullptr}),
    W(CMD_COMPILE_PROJECT, {"Compile Project(编译工程)...", nullptr, "Compiles the Project编译工程.", Img(10)},
      &C::OnCompileProject, R<CMD_COMPILE_PROJECT>, {"complie all", "complie all ladder,编译工程", Img(10), nullptr}),
    W(CMD_ABOUT, {"&About(关于)", nullptr, "Displays Rungsmith Studio软件信息。", kNo}, &C::OnAbout, nullptr,
      {"关于", "软件信息...", Res("help"), nullptr}),
    WCheck(CMD_TOGGLE_BROWSE_PANE, {"&Tree(工程/指令树)", nullptr, "显示或关闭工程/指令树", kNo},
           &C::OnToggleBrowsePane, R<CMD_TOGGLE_BROWSE_PANE>),
    WCheck(CMD_TOGGLE_OUTPUT_PANE, {"&Output bar(输出视图)", nullptr, "显示或关闭输出窗口.", kNo},
           &C::OnToggleOutputPane, R<CMD_TOGGLE_OUTPUT_PANE>),
    WRange(CMD_RECENT_FIRST, CMD_RECENT_LAST, &C::OnRecentProject, R<CMD_RECENT_FIRST>),
    WCheck(CMD_VIEW_SYMBOL, {"&Symbol View 符合表", nullptr, "Toggles the STL View(指令表显示)", kNo},
           &C::OnShowReferenceView, R<CMD_VIEW_SYMBOL>),
    WCheck(CMD_VIEW_CROSS, {"&Cross Referece索引参考", nullptr, "Toggles the Ladder Diagram(梯形图编辑)", kNo},
           &C::OnShowReferenceView, R<CMD_VIEW_CROSS>),
    WCheck(CMD_VIEW_MEMORY, {"&Memory View 内存表", nullptr, "Toggles the Ladder Diagram(梯形图编辑)", kNo},
           &C::OnShowMemoryView, R<CMD_VIEW_MEMORY>),
    WCheck(CMD_VIEW_STATUS, {"&Status View 状态表", nullptr, "Toggles the STL View(指令表显示)", kNo},
           &C::OnShowReferenceView, R<CMD_VIEW_STATUS>),
    WCheck(CMD_VIEW_LADDER, {"&Ladder View(梯形图视图)", nullptr, "Toggles the Ladder Diagram(梯形图编辑)", kNo},
           &C::OnShowBlockViews, R<CMD_VIEW_LADDER>, {"显示梯形图", "显示梯形图视图", Lay3(9), nullptr}),
    WCheck(CMD_VIEW_STL, {"&STL View(语句表视图)", nullptr, "Toggles the STL View(指令表显示)", kNo},
           &C::OnShowBlockViews, R<CMD_VIEW_STL>, {"显示指令表", "显示指令表视图", Lay3(10), nullptr}),
    WCheck(CMD_VIEW_HARDWARE, kNoTexts, &C::OnToggleDeviceWindow, R<CMD_VIEW_HARDWARE>,
           {"硬件组态对话框", "硬件组态...", Lay3(11), nullptr}),
    W(CMD_DELETE_COMMENTS, {"&Delete Comment(删除所有程序块注释)", nullptr, "删除所有程序块注释。", kNo},
      &C::OnDeleteComments, R<CMD_DELETE_COMMENTS>),
    NoAction(CMD_PRINT, {"&Print(打印)...", nullptr, "Print all or parts of the current display.", Res("print")}),
    W(CMD_PRINT_SETUP, {"&Setup(打印设置)", nullptr, "Print &Setup(打印设置)...", Res("page")}, &C::OnPrintSetup),
    NoAction(CMD_PRINT_PREVIEW, {"Pre&view(打印预览)", nullptr, "Print Pre&view(打印预览)", Res("preview")}),
    // Controller.
    W(CMD_RUN, {"&RUN(运行)", "F5", "Place the QX5 module in run mode(置QX5逻辑模块为运行模式)", Img(18)}, &C::OnRun,
      nullptr, {"Runging", "置QX5运行", Img(18), nullptr}),
    W(CMD_STOP, {"&Stop(停止)", nullptr, "Place the QX5 module in stop mode(置QX5逻辑模块为停止模式)", Img(19)},
      &C::OnStop, nullptr, {"Stoping", "置QX5停止", Img(19), nullptr}),
    WCheck(CMD_MONITOR, {"&RUN(监控)", "F9", "Start Ladder Debug Mode(开始梯形图监控)", kNo}, &C::OnMonitor,
           R<CMD_MONITOR>, {"start debug", "开始监控", Img(0), "停止监控"}),
    W(CMD_DOWNLOAD, {"&DownLoad(下载程序至QX5)", nullptr, "Download to QX5(从PC下载到QX5)", Img(5)}, &C::OnDownload,
      R<CMD_DOWNLOAD>, {"download", "download从PC下载到QX5 ", Img(5), nullptr}),
    W(CMD_UPLOAD, {"&UpLoad(上载程序至PC)", nullptr, "upload 从QX5上载到PC", Img(4)}, &C::OnUpload, R<CMD_UPLOAD>,
      {"upload", "upload 从QX5上载到PC", Img(4), nullptr}),
    W(CMD_POWER_ON_RESET, {"&PowerOn Reset(带电重启)", nullptr, "Power On Reset QX5(QX5下载参数后需重启QX5)", kNo},
      &C::OnPowerOnReset),
    W(CMD_CONTROLLER_TYPE, {"&Type(QX5型号)", nullptr, "QX5 type (QX5型号)", kNo}, &C::OnControllerType,
      ProjectOpenRule),
    W(CMD_COMM_SETTINGS,
      {"&PC Communication Set(上位机通讯设置)", nullptr, "Communication Set(通讯设置)", Img(54)}, &C::OnCommSettings,
      R<CMD_COMM_SETTINGS>),
    W(CMD_GO_ONLINE, {"&Open(联机)", nullptr, "Place the QX5 and PC Connect OK(置QX5为联机模式)", kNo}, &C::OnGoOnline,
      R<CMD_GO_ONLINE>),
    W(CMD_GO_OFFLINE, {"&Close(脱机)", nullptr, "Place the QX5 and PC Connect Break(置QX5为脱机模式)", kNo},
      &C::OnGoOffline, R<CMD_GO_OFFLINE>),
    W(CMD_SYSTEM_BLOCK, kNoTexts, &C::OnSystemBlock, ProjectOpenRule),
    NoAction(CMD_CLEAR_CONTROLLER, {"&Clear(清除)", nullptr, "Power On Reset QX5(QX5 下载参数后需重启QX5)", kNo}),
    NoAction(CMD_UNUSED_6068, kNoTexts),
    NoAction(CMD_UNUSED_6069, kNoTexts),
    // Posted notices.
    W(NOTICE_MONITOR_CYCLE, kNoTexts, &C::OnMonitorCycle),
    W(NOTICE_RUN_STATE, kNoTexts, &C::OnRunStateNotice),
    W(NOTICE_LINK_STATE, kNoTexts, &C::OnLinkStateNotice),
    // Help and tools.
    W(CMD_SHOW_WELCOME, {"&Welcome(欢迎)", nullptr, "Welcome Frame(欢迎页面) Rungsmith Studio软件快速指南。", kNo},
      &C::OnShowWelcome),
    W(CMD_DIAGNOSTICS, kNoTexts, &C::OnDiagnostics),
    W(CMD_TEST_BUTTON, kNoTexts, &C::OnDiagnostics, nullptr, {"", "测试按钮 ", Img(92), nullptr}),
    WCheck(CMD_TOGGLE_COMMENT_TABLE, kNoTexts, &C::OnToggleCommentTable, R<CMD_TOGGLE_COMMENT_TABLE>,
           {"", "显示注释表", Img(91), nullptr}),
    WCheck(CMD_TOGGLE_BLOCK_TITLE, kNoTexts, &C::OnToggleBlockTitle, R<CMD_TOGGLE_BLOCK_TITLE>,
           {"", "显示块标题栏", Img(90), nullptr}),
    Make(CMD_TREE_FIRST, CMD_TREE_LAST, ActionKind::Normal, ActionRoute::ProjectTree, kNoTexts, kNoTool,
         ProjectTreeRule, nullptr),
    W(CMD_HELP, {"&Help(帮助文档)", "F1", "联机帮助文档 Rungsmith Studio联机帮助文档。", kNo}, &C::OnHelp),
    // Submenu holders.
    Holder(CMD_RECENT_FILES_MENU, {"Most Recent Files(最近工程)", nullptr, nullptr, kNo}),
    Holder(CMD_WIRE_MENU, {"&Wire(画线)", nullptr, nullptr, kNo}, R<CMD_WIRE_MENU>),
    Holder(CMD_FRAME_MENU, {"Frame(视图)", nullptr, nullptr, kNo}),
    Holder(CMD_TOOLS_MENU, {"Tools(工具)", nullptr, nullptr, kNo}),
    // The multi-document frame's own Window menu.
    Mdi(CMD_WINDOW_CLOSE, "Cl&ose关闭当前窗口"),
    Mdi(CMD_WINDOW_CLOSE_ALL, "Close All关闭所有窗口"),
    Mdi(CMD_WINDOW_NEXT, "&Next下一窗口"),
    Mdi(CMD_WINDOW_PREV, "&Previous前一窗口"),
    // Commands of the document windows.
    Child(CMD_UNDO, {"&Undo(取消)", "Ctrl+Z", "取消上一次操作", kNo}, DocumentWindowRule),
    Child(CMD_CUT, {"Cu&t(剪切)", "Ctrl+X", "剪切选定的内容。", Res("cut")}, DocumentWindowRule),
    Child(CMD_COPY, {"&Copy(拷贝)", "Ctrl+C", "拷贝选定的内容到剪贴板。", Res("copy")}, DocumentWindowRule),
    Child(CMD_PASTE, {"&Paste(粘贴)", "Ctrl+V", "粘贴剪贴板中的内容到当前光标处。", Res("paste")}, DocumentWindowRule),
    Child(CMD_SELECT_ALL, {"&Select All(全选)", "Ctrl+A", "全部选择。", kNo}, DocumentWindowRule),
    Child(CMD_FIND, {"&Find(查找)", "Ctrl+F", "更加元件名称查找.", kNo}, DocumentWindowRule),
    Child(CMD_REPLACE, {"&Replace(替换)", "Ctrl+R", "替换梯形图中的元件。", kNo}, DocumentWindowRule),
    // No document window carries Go to out: it is shown, greyed, with its key.
    NoAction(CMD_GOTO, {"&Go to...(定位)...", "Ctrl+G", "定位到梯形图。", kNo}),
    Child(CMD_DELETE, {"&Delete(删除)", "Del", "删除选定对象。", kNo}, R<CMD_DELETE>),
    Child(CMD_INSERT, {"&Insert(插入)...", "Ins", "显示插入多行多列对话框。", kNo}, R<CMD_INSERT>),
    Child(CMD_CONTACT_LIST, {"Contacts(触点)...", "F6", "显示触点类型指令选取对话框。", Img(67)}, R<CMD_CONTACT_LIST>,
          {"", "触点列表选择(F6)", Img(67), nullptr}),
    Child(CMD_COIL_LIST, {"Coils(线圈)...", "F7", "显示继电器类型指令选取对话框。", Img(66)}, R<CMD_COIL_LIST>,
          {"", "线圈例表选择(F7)", Img(66), nullptr}),
    Child(CMD_BOX_LIST, {"Boxes(功能)...", "F8", "显示功能框指令选取对话框。", Img(68)}, R<CMD_BOX_LIST>,
          {"", "功能例表选择(F8)", Img(68), nullptr}),
    Child(CMD_WIRE_LEFT, {"&Left(左连接)", "Ctrl+Left", "当前光标左侧添加横线。", Img(76)}, R<CMD_WIRE_LEFT>,
          {"", "(向左画横线Ctrl+Left)", Img(76), nullptr}),
    Child(CMD_WIRE_RIGHT, {"&Right(右连接)", "Ctrl+Right", "当前光标右侧添加横线。", Img(77)}, R<CMD_WIRE_RIGHT>,
          {"", "向右画横线(Ctrl+Right)", Img(77), nullptr}),
    Child(CMD_WIRE_UP, {"&Up(上连接)", "Ctrl+Up", "当前光标处添加上竖线。", Img(74)}, R<CMD_WIRE_UP>,
          {"", "画上连接(Ctrl+Up)", Img(74), nullptr}),
    Child(CMD_WIRE_DOWN, {"&Down(下连接)", "Ctrl+Down", "当前光标处添加下竖线。", Img(75)}, R<CMD_WIRE_DOWN>,
          {"", "画下连接(Ctrl+Down)", Img(75), nullptr}),
    Child(CMD_WIRE_DELETE_LEFT, {"Delete Left(删除左连接)", "Shift+Ctrl+Left", "删除光标左侧横线。", Img(80)},
          R<CMD_WIRE_DELETE_LEFT>, {"", "向左删除横线(Shf+Ctrl+Left)", Img(80), nullptr}),
    Child(CMD_WIRE_DELETE_RIGHT, {"Delete Right(删除右连接)", "Shift+Ctrl+Right", "删除光标右侧横线。", Img(81)},
          R<CMD_WIRE_DELETE_RIGHT>, {"", "向右删除横线(Shf+Ctrl+Right)", Img(81), nullptr}),
    Child(CMD_WIRE_DELETE_UP, {"Delete Up(删除上连接)", "Shift+Ctrl+Up", "删除光标处的上连线。", Img(78)},
          R<CMD_WIRE_DELETE_UP>, {"", "删除上连接(Shf+Ctrl+Up)", Img(78), nullptr}),
    Child(CMD_WIRE_DELETE_DOWN, {"Delete Down(删除下连接)", "Shift+Ctrl+Down", "删除光标处的下连线。", Img(79)},
          R<CMD_WIRE_DELETE_DOWN>, {"", "删除下连接(Shf+Ctrl+Down)", Img(79), nullptr}),
    Child(CMD_CONTACT_NO, kNoTexts, R<CMD_CONTACT_NO>, {"", "常开触点", Img(71), nullptr}),
    Child(CMD_CONTACT_NC, kNoTexts, R<CMD_CONTACT_NC>, {"", "常闭触点", Img(70), nullptr}),
    Child(CMD_CONTACT_EQ_B, kNoTexts, R<CMD_CONTACT_EQ_B>, {"", "＝B", Img(69), nullptr}),
    Child(CMD_CONTACT_NE_B, kNoTexts, R<CMD_CONTACT_NE_B>, {"", "<>B", Img(82), nullptr}),
    Child(CMD_CONTACT_LT_B, kNoTexts, R<CMD_CONTACT_LT_B>, {"", "<B", Img(83), nullptr}),
    Child(CMD_CONTACT_GE_B, kNoTexts, R<CMD_CONTACT_GE_B>, {"", ">=B", Img(65), nullptr}),
    Child(CMD_CONTACT_RISING, kNoTexts, R<CMD_CONTACT_RISING>, {"", "上升延", Img(72), nullptr}),
    Child(CMD_CONTACT_FALLING, kNoTexts, R<CMD_CONTACT_FALLING>, {"", "下降延", Img(73), nullptr}),
    Child(CMD_SYMBOL_INSERT_ROW, {"&Row(行)", nullptr, nullptr, kNo}, SymbolWindowRule),
    W(CMD_SYMBOL_NEW_TABLE, {"&NewSymbolTable(新符号表)", nullptr, nullptr, kNo}, &C::OnSymbolTableCommand,
      SymbolWindowRule),
    W(CMD_SYMBOL_SYSTEM_TABLE, {"&Rungsmith系统符号表", nullptr, nullptr, kNo}, &C::OnSymbolTableCommand,
      SymbolWindowRule),
    Child(CMD_SYMBOL_DELETE_SELECTION, {"&Selection(选定)", nullptr, nullptr, kNo}, SymbolWindowRule),
    W(CMD_SYMBOL_DELETE_TABLE, {"&Table(当前表)", nullptr, nullptr, kNo}, &C::OnSymbolTableCommand,
      UserSymbolTableRule),
    Child(CMD_TABLE_MONITOR_START, kNoTexts, MemoryWindowRule, {"开始监控", "Debug监控数据表", Img(0), nullptr}),
    Child(CMD_TABLE_MONITOR_STOP, kNoTexts, MemoryWindowRule, {"停止监控", "Stop Debug停止监控", Img(1), nullptr}),
    Child(CMD_TABLE_SET_RANGE, kNoTexts, MemoryWindowRule, {"选择内存", "Set Range设置范围 ", Img(17), nullptr}),
    // View menu items without a handler.
    NoAction(CMD_FRAME_NAVIGATION, {"&Navigation bar(导航)", nullptr, "无用菜单。", kNo}, ActionKind::Check),
    NoAction(CMD_FRAME_RESET, {"&Reset All(复位视图)", nullptr, "无用菜单。", kNo}),
    NoAction(CMD_TOOLS_STANDARD, {"&Standard(标准)", nullptr, "无用菜单。", kNo}, ActionKind::Check),
    NoAction(CMD_TOOLS_DEBUG, {"&Debug(调试)", nullptr, "无用菜单。", kNo}, ActionKind::Check),
    NoAction(CMD_TOOLS_COMMO, {"&Commo(导航)", nullptr, "无用菜单。", kNo}),
    NoAction(CMD_TOOLS_INSTRUCTION, {"&Instruction(指令)", nullptr, "无用菜单。", kNo}, ActionKind::Check),
    NoAction(CMD_TOOLS_RESET, {"&Reset All(复位)", nullptr, "无用菜单。", kNo}),
};

}  // namespace

const MainWindowActionTable& MainWindowActions() {
    static const MainWindowActionTable table("Rungsmith", kRows, sizeof(kRows) / sizeof(kRows[0]));
    return table;
}

bool IsMainWindowCommandWithoutAction(int id) {
    const auto* row = MainWindowActions().Find(id);
    return row && row->info.route == ActionRoute::NoAction;
}
