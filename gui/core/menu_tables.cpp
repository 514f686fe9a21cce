// Item tables of the main window's menus, menu bars and tool bars. Texts are the program's own,
// kept as they stand (typos included).
#include "gui/core/menu_tables.h"

#include "gui/core/command_ids.h"

namespace {

constexpr BitmapRef kNoBitmap{};
constexpr BitmapRef Res(const char* name) { return {BitmapFrom::Resource, 0, name}; }
constexpr BitmapRef Img(int index) { return {BitmapFrom::Builtin, index, nullptr}; }
constexpr BitmapRef Tool(int index) { return {BitmapFrom::ToolBitmap, index, nullptr}; }
constexpr BitmapRef Lay3(int index) { return {BitmapFrom::Layout3, index, nullptr}; }

constexpr MenuRow Item(int id, const char* text, const char* key, const char* help,
                       BitmapRef bmp = kNoBitmap) {
    return {MenuRowKind::Normal, id, text, key, help, bmp, nullptr};
}
constexpr MenuRow Check(int id, const char* text, const char* key, const char* help) {
    return {MenuRowKind::Check, id, text, key, help, kNoBitmap, nullptr};
}
constexpr MenuRow Sep() { return {MenuRowKind::Separator, -2, "", nullptr, nullptr, kNoBitmap, nullptr}; }
constexpr MenuRow Sub(int id, const char* text, const MenuTable& sub) {
    return {MenuRowKind::Submenu, id, text, nullptr, nullptr, kNoBitmap, &sub};
}
constexpr MenuRow Items(const MenuTable& sub) {
    return {MenuRowKind::Items, -1, "", nullptr, nullptr, kNoBitmap, &sub};
}

#define RS_TABLE(var, name, rows, translate) \
    const MenuTable var = {name, rows, sizeof(rows) / sizeof(rows[0]), translate}

const MenuRow kProjectDocRows[] = {
    Item(CMD_PROJECT_PASSWORD, "Passwrod(工程密码)", nullptr, "设置工程文档打开密码."),
    Item(CMD_PROPERTIES, "Properties(工程说明)", nullptr, "工程文档注释...", Tool(6)),
};

const MenuRow kWireRows[] = {
    Item(CMD_WIRE_LEFT, "&Left(左连接)", "Ctrl+Left", "当前光标左侧添加横线。", Img(76)),
    Item(CMD_WIRE_RIGHT, "&Right(右连接)", "Ctrl+Right", "当前光标右侧添加横线。", Img(77)),
    Item(CMD_WIRE_UP, "&Up(上连接)", "Ctrl+Up", "当前光标处添加上竖线。", Img(74)),
    Item(CMD_WIRE_DOWN, "&Down(下连接)", "Ctrl+Down", "当前光标处添加下竖线。", Img(75)),
    Sep(),
    Item(CMD_WIRE_DELETE_LEFT, "Delete Left(删除左连接)", "Shift+Ctrl+Left", "删除光标左侧横线。", Img(80)),
    Item(CMD_WIRE_DELETE_RIGHT, "Delete Right(删除右连接)", "Shift+Ctrl+Right", "删除光标右侧横线。", Img(81)),
    Item(CMD_WIRE_DELETE_UP, "Delete Up(删除上连接)", "Shift+Ctrl+Up", "删除光标处的上连线。", Img(78)),
    Item(CMD_WIRE_DELETE_DOWN, "Delete Down(删除下连接)", "Shift+Ctrl+Down", "删除光标处的下连线。", Img(79)),
};

const MenuRow kFindRows[] = {
    Item(CMD_FIND, "&Find(查找)", "Ctrl+F", "更加元件名称查找."),
    Item(CMD_REPLACE, "&Replace(替换)", "Ctrl+R", "替换梯形图中的元件。"),
    Item(CMD_GOTO, "&Go to...(定位)...", "Ctrl+G", "定位到梯形图。"),
};

const MenuRow kTableInsertRows[] = {
    Item(CMD_SYMBOL_INSERT_ROW, "&Row(行)", nullptr, nullptr),
    Sep(),
    Item(CMD_SYMBOL_NEW_TABLE, "&NewSymbolTable(新符号表)", nullptr, nullptr),
    Item(CMD_SYMBOL_SYSTEM_TABLE, "&Rungsmith系统符号表", nullptr, nullptr),
};

const MenuRow kTableDeleteRows[] = {
    Item(CMD_SYMBOL_DELETE_SELECTION, "&Selection(选定)", nullptr, nullptr),
    Sep(),
    Item(CMD_SYMBOL_DELETE_TABLE, "&Table(当前表)", nullptr, nullptr),
};

const MenuRow kFrameRows[] = {
    Check(CMD_FRAME_NAVIGATION, "&Navigation bar(导航)", nullptr, "无用菜单。"),
    Check(CMD_TOGGLE_BROWSE_PANE, "&Tree(工程/指令树)", nullptr, "显示或关闭工程/指令树"),
    Check(CMD_TOGGLE_OUTPUT_PANE, "&Output bar(输出视图)", nullptr, "显示或关闭输出窗口."),
    Sep(),
    Item(CMD_FRAME_RESET, "&Reset All(复位视图)", nullptr, "无用菜单。"),
};

const MenuRow kToolsRows[] = {
    Check(CMD_TOOLS_STANDARD, "&Standard(标准)", nullptr, "无用菜单。"),
    Check(CMD_TOOLS_DEBUG, "&Debug(调试)", nullptr, "无用菜单。"),
    Item(CMD_TOOLS_COMMO, "&Commo(导航)", nullptr, "无用菜单。"),
    Check(CMD_TOOLS_INSTRUCTION, "&Instruction(指令)", nullptr, "无用菜单。"),
    Sep(),
    Item(CMD_TOOLS_RESET, "&Reset All(复位)", nullptr, "无用菜单。"),
};

const MenuRow kCommRows[] = {
    Item(CMD_GO_ONLINE, "&Open(联机)", nullptr, "Place the QX5 and PC Connect OK(置QX5为联机模式)"),
    Item(CMD_GO_OFFLINE, "&Close(脱机)", nullptr, "Place the QX5 and PC Connect Break(置QX5为脱机模式)"),
    Sep(),
    Item(CMD_COMM_SETTINGS, "&PC Communication Set(上位机通讯设置)", nullptr, "Communication Set(通讯设置)", Img(54)),
};

const MenuRow kWindowRows[] = {
    Item(CMD_WINDOW_CLOSE, "Cl&ose关闭当前窗口", nullptr, nullptr),
    Item(CMD_WINDOW_CLOSE_ALL, "Close All关闭所有窗口", nullptr, nullptr),
    Sep(),
    Item(CMD_WINDOW_NEXT, "&Next下一窗口", nullptr, nullptr),
    Item(CMD_WINDOW_PREV, "&Previous前一窗口", nullptr, nullptr),
};

const MenuRow kHelpRows[] = {
    Item(CMD_HELP, "&Help(帮助文档)", "F1", "联机帮助文档 Rungsmith Studio联机帮助文档。"),
    Sep(),
    Item(CMD_SHOW_WELCOME, "&Welcome(欢迎)", nullptr, "Welcome Frame(欢迎页面) Rungsmith Studio软件快速指南。"),
    Sep(),
    Item(CMD_ABOUT, "&About(关于)", nullptr, "Displays Rungsmith Studio软件信息。"),
};

}  // namespace

RS_TABLE(kProjectDocItems, "AppendProjectDocItems", kProjectDocRows, false);
RS_TABLE(kWireMenu, "wire submenu", kWireRows, false);
RS_TABLE(kFindItems, "AppendFindItems", kFindRows, false);
RS_TABLE(kTableInsertMenu, "table insert submenu", kTableInsertRows, false);
RS_TABLE(kTableDeleteMenu, "table delete submenu", kTableDeleteRows, false);
RS_TABLE(kFrameMenu, "frame submenu", kFrameRows, false);
RS_TABLE(kToolsMenu, "tools submenu", kToolsRows, false);
RS_TABLE(kCommItems, "AppendCommItems", kCommRows, false);
RS_TABLE(kWindowMenu, "CreateWindowMenu", kWindowRows, true);
RS_TABLE(kHelpMenu, "CreateHelpMenu", kHelpRows, false);

namespace {

const MenuRow kFileRows[] = {
    Item(CMD_NEW_PROJECT, "&New Project(新建)...", "Ctrl+N", "Create a new project(创建新工程)", Res("new")),
    Item(CMD_OPEN_PROJECT, "&Open Project(打开)...", "Ctrl+O", "Open an existing project(打开工程)", Res("open")),
    Item(CMD_UPLOAD, "Open Upload (上载打开)", nullptr,
         "Upload the project from QX5 then Open the project(从QX5中上载工程，然后打开工程)", Img(4)),
    Item(CMD_CLOSE_PROJECT, "&Close Project(关闭)", nullptr, "Close an open project(关闭工程)"),
    Sep(),
    Item(CMD_SAVE_PROJECT, "&Save Project(保存)", "Ctrl+S", "Save the project(保存工程)", Res("save")),
    Item(CMD_SAVE_PROJECT_AS, "Save Project &As(另存为)...", nullptr, "Save the project with a new name(以新工程名另存)"),
    Sep(),
    Item(CMD_EXPORT_MEMORY_MAP, "Export Menory Map ...", nullptr, "Export Menory Map with a file name"),
    Sep(),
    Items(kProjectDocItems),
    Sep(),
    Item(CMD_PRINT, "&Print(打印)...", nullptr, "Print all or parts of the current display.", Res("print")),
    Item(CMD_PRINT_SETUP, "&Setup(打印设置)", nullptr, "Print &Setup(打印设置)...", Res("page")),
    Item(CMD_PRINT_PREVIEW, "Pre&view(打印预览)", nullptr, "Print Pre&view(打印预览)", Res("preview")),
    Sep(),
    {MenuRowKind::RecentFiles, CMD_RECENT_FILES_MENU, "Most Recent Files(最近工程)", nullptr, nullptr, kNoBitmap, nullptr},
    Sep(),
    Item(CMD_EXIT, "&Exit(退出)", "Alt+X", "退出应用程序。"),
};

const MenuRow kLadderEditRows[] = {
    Item(CMD_UNDO, "&Undo(取消)", "Ctrl+Z", "取消上一次操作"),
    Sep(),
    Item(CMD_CUT, "Cu&t(剪切)", "Ctrl+X", "剪切选定的内容。", Res("cut")),
    Item(CMD_COPY, "&Copy(拷贝)", "Ctrl+C", "拷贝选定的内容到剪贴板。", Res("copy")),
    Item(CMD_PASTE, "&Paste(粘贴)", "Ctrl+V", "粘贴剪贴板中的内容到当前光标处。", Res("paste")),
    Item(CMD_DELETE, "&Delete(删除)", "Del", "删除选定对象。"),
    Sep(),
    Item(CMD_INSERT, "&Insert(插入)...", "Ins", "显示插入多行多列对话框。"),
    Sep(),
    Item(CMD_CONTACT_LIST, "Contacts(触点)...", "F6", "显示触点类型指令选取对话框。", Img(67)),
    Item(CMD_COIL_LIST, "Coils(线圈)...", "F7", "显示继电器类型指令选取对话框。", Img(66)),
    Item(CMD_BOX_LIST, "Boxes(功能)...", "F8", "显示功能框指令选取对话框。", Img(68)),
    Sub(CMD_WIRE_MENU, "&Wire(画线)", kWireMenu),
    Sep(),
    Item(CMD_DELETE_COMMENTS, "&Delete Comment(删除所有程序块注释)", nullptr, "删除所有程序块注释。"),
    Sep(),
    Items(kFindItems),
};

const MenuRow kTableEditRows[] = {
    Item(CMD_CUT, "Cu&t(剪切)", "Ctrl+X", "剪切选定的内容到剪切板。", Res("cut")),
    Item(CMD_COPY, "&Copy(拷贝)", "Ctrl+C", "拷贝选定的内容到剪切板。", Res("copy")),
    Item(CMD_PASTE, "&Paste(粘贴)", "Ctrl+V", "粘贴剪切板内容到当前光标处。", Res("paste")),
    Item(CMD_SELECT_ALL, "&Select All(全选)", "Ctrl+A", "全部选择。"),
    Sep(),
    Sub(-1, "&Insert插入", kTableInsertMenu),
    Sub(-1, "&Delete删除", kTableDeleteMenu),
};

}  // namespace

RS_TABLE(kFileMenu, "CreateFileMenu", kFileRows, false);
RS_TABLE(kLadderEditMenu, "CreateLadderEditMenu", kLadderEditRows, false);
RS_TABLE(kTableEditItems, "AppendTableEditItems", kTableEditRows, false);

namespace {

const MenuRow kSymbolEditRows[] = {
    Item(CMD_UNDO, "&Undo(取消)", "Ctrl+Z", "取消上一次操作。"),
    Sep(),
    Items(kTableEditItems),
    Sep(),
    Items(kFindItems),
};

const MenuRow kViewRows[] = {
    Check(CMD_VIEW_LADDER, "&Ladder View(梯形图视图)", nullptr, "Toggles the Ladder Diagram(梯形图编辑)"),
    Check(CMD_VIEW_STL, "&STL View(语句表视图)", nullptr, "Toggles the STL View(指令表显示)"),
    Check(CMD_VIEW_MEMORY, "&Memory View 内存表", nullptr, "Toggles the Ladder Diagram(梯形图编辑)"),
    Check(CMD_VIEW_SYMBOL, "&Symbol View 符合表", nullptr, "Toggles the STL View(指令表显示)"),
    Check(CMD_VIEW_CROSS, "&Cross Referece索引参考", nullptr, "Toggles the Ladder Diagram(梯形图编辑)"),
    Check(CMD_VIEW_STATUS, "&Status View 状态表", nullptr, "Toggles the STL View(指令表显示)"),
    Sep(),
    Item(CMD_OPTIONS, "&Options(注释选项)...", nullptr, "Change Options for the Ladder Diagram(修改梯形图显示注释)"),
    Sep(),
    Sub(CMD_FRAME_MENU, "Frame(视图)", kFrameMenu),
    Sub(CMD_TOOLS_MENU, "Tools(工具)", kToolsMenu),
};

constexpr MenuRow kConfigToolRow =
    Check(CMD_LAUNCH_CONFIG_TOOL, "&QX5 Configuration(QX5配置)", nullptr,
          "Toggles the Device Configuration View(QX5 Configuration)");

const MenuRow kControllerRows[] = {
    Items(kCommItems),
    Sep(),
    Item(CMD_RUN, "&RUN(运行)", "F5", "Place the QX5 module in run mode(置QX5逻辑模块为运行模式)", Img(18)),
    Item(CMD_STOP, "&Stop(停止)", nullptr, "Place the QX5 module in stop mode(置QX5逻辑模块为停止模式)", Img(19)),
    Sep(),
    Item(CMD_CLEAR_CONTROLLER, "&Clear(清除)", nullptr, "Power On Reset QX5(QX5 下载参数后需重启QX5)"),
    Item(CMD_POWER_ON_RESET, "&PowerOn Reset(带电重启)", nullptr, "Power On Reset QX5(QX5下载参数后需重启QX5)"),
    Sep(),
    Item(CMD_DOWNLOAD, "&DownLoad(下载程序至QX5)", nullptr, "Download to QX5(从PC下载到QX5)", Img(5)),
    Item(CMD_UPLOAD, "&UpLoad(上载程序至PC)", nullptr, "upload 从QX5上载到PC", Img(4)),
    Sep(),
    Item(CMD_COMPILE_CURRENT, "Compile Current Ladder(编译当前梯形图)...", nullptr, "Compiles current ladder.编译当前梯形图", Img(9)),
    Item(CMD_COMPILE_PROJECT, "Compile Project(编译工程)...", nullptr, "Compiles the Project编译工程.", Img(10)),
    Sep(),
    Item(CMD_CONTROLLER_TYPE, "&Type(QX5型号)", nullptr, "QX5 type (QX5型号)"),
    Sep(),
    kConfigToolRow,
};

const MenuRow kControllerShortRows[] = {
    Items(kCommItems),
    Sep(),
    kConfigToolRow,
};

const MenuRow kDebugRows[] = {
    Check(CMD_MONITOR, "&RUN(监控)", "F9", "Start Ladder Debug Mode(开始梯形图监控)"),
    Sep(),
    Items(kCommItems),
};

}  // namespace

RS_TABLE(kSymbolEditMenu, "CreateSymbolEditMenu", kSymbolEditRows, false);
RS_TABLE(kViewMenu, "CreateViewMenu", kViewRows, false);
RS_TABLE(kControllerMenu, "CreateControllerMenu", kControllerRows, false);
RS_TABLE(kControllerShortMenu, "CreateControllerShortMenu", kControllerShortRows, false);
RS_TABLE(kDebugMenu, "CreateDebugMenu", kDebugRows, false);

namespace {

#define RS_BAR(var, name, entries) \
    const MenuBarTable var = {name, entries, sizeof(entries) / sizeof(entries[0])}

const MenuBarEntry kStartBarEntries[] = {
    {"&File文件", &kFileMenu},           {"&Edit编辑", &kLadderEditMenu},
    {"&QX5控制器", &kControllerShortMenu}, {"&View视图", &kViewMenu},
    {"&Window窗口", &kWindowMenu},        {"&Help帮助", &kHelpMenu},
};

const MenuBarEntry kLadderBarEntries[] = {
    {"&File文件", &kFileMenu},      {"&Edit编辑", &kLadderEditMenu}, {"&QX5控制器", &kControllerMenu},
    {"&Debug监控", &kDebugMenu},    {"&View视图", &kViewMenu},       {"&Window窗口", &kWindowMenu},
    {"&Help帮助", &kHelpMenu},
};

const MenuBarEntry kWelcomeBarEntries[] = {
    {"&File文件", &kFileMenu},    {"&QX5控制器", &kControllerShortMenu}, {"&View视图", &kViewMenu},
    {"&Window窗口", &kWindowMenu}, {"&Help帮助", &kHelpMenu},
};

const MenuBarEntry kSymbolBarEntries[] = {
    {"&File文件", &kFileMenu},      {"&Edit编辑", &kSymbolEditMenu}, {"&QX5控制器", &kControllerMenu},
    {"&Debug监控", &kDebugMenu},    {"&View视图", &kViewMenu},       {"&Window窗口", &kWindowMenu},
    {"&Help帮助", &kHelpMenu},
};

}  // namespace

RS_BAR(kStartMenuBar, "CreateStartMenuBar", kStartBarEntries);
RS_BAR(kLadderMenuBar, "CreateLadderMenuBar", kLadderBarEntries);
RS_BAR(kWorkViewMenuBar, "CreateWorkViewMenuBar", kLadderBarEntries);
RS_BAR(kWelcomeMenuBar, "CreateWelcomeMenuBar", kWelcomeBarEntries);
RS_BAR(kSymbolMenuBar, "CreateSymbolMenuBar", kSymbolBarEntries);

const MenuTable* const* AllMenuTables(size_t* count) {
    static const MenuTable* const kAll[] = {
        &kFileMenu,     &kProjectDocItems, &kLadderEditMenu, &kWireMenu,          &kFindItems,
        &kSymbolEditMenu, &kTableEditItems, &kTableInsertMenu, &kTableDeleteMenu, &kViewMenu,
        &kFrameMenu,    &kToolsMenu,       &kControllerMenu, &kControllerShortMenu, &kCommItems,
        &kDebugMenu,    &kWindowMenu,      &kHelpMenu,
    };
    *count = sizeof(kAll) / sizeof(kAll[0]);
    return kAll;
}

const MenuBarTable* const* AllMenuBarTables(size_t* count) {
    static const MenuBarTable* const kAll[] = {&kStartMenuBar, &kLadderMenuBar, &kWorkViewMenuBar,
                                               &kWelcomeMenuBar, &kSymbolMenuBar};
    *count = sizeof(kAll) / sizeof(kAll[0]);
    return kAll;
}

// Tool bars.
namespace {

constexpr ToolRow Tl(int id, const char* label, BitmapRef bmp, const char* shortHelp,
                     const char* longHelp = nullptr) {
    return {ToolRowKind::Normal, id, label, bmp, shortHelp, longHelp};
}
constexpr ToolRow TlCheck(int id, const char* label, BitmapRef bmp, const char* shortHelp,
                          const char* longHelp = nullptr) {
    return {ToolRowKind::Check, id, label, bmp, shortHelp, longHelp};
}
constexpr ToolRow TlSep() { return {ToolRowKind::Separator, -1, "", kNoBitmap, nullptr, nullptr}; }

#define RS_TOOLS(var, name, rows) \
    const ToolTable var = {name, rows, sizeof(rows) / sizeof(rows[0])}

const ToolRow kMainTools[] = {
    Tl(CMD_NEW_PROJECT, "新建工程(Ctrl+N)", Res("new"), "创建新工程"),
    Tl(CMD_OPEN_PROJECT, "打开已有工程(Ctrl+O)", Res("open"), "打开已有工程"),
    Tl(CMD_SAVE_PROJECT, "保存当前工程(Ctrl+S)", Res("save"), "保存工程"),
    TlSep(),
    Tl(CMD_PROPERTIES, "工程说明", Lay3(6), "工程说明"),
    TlSep(),
    TlCheck(CMD_VIEW_LADDER, "显示梯形图", Lay3(9), "显示梯形图视图"),
    TlCheck(CMD_VIEW_STL, "显示指令表", Lay3(10), "显示指令表视图"),
    TlCheck(CMD_VIEW_HARDWARE, "硬件组态对话框", Lay3(11), "硬件组态..."),
    TlSep(),
    Tl(CMD_ABOUT, "关于", Res("help"), "软件信息..."),
};

const ToolRow kElementTools[] = {
    Tl(CMD_CONTACT_NO, "", Img(71), "常开触点"),
    Tl(CMD_CONTACT_NC, "", Img(70), "常闭触点"),
    Tl(CMD_CONTACT_EQ_B, "", Img(69), "＝B"),
    Tl(CMD_CONTACT_NE_B, "", Img(82), "<>B"),
    Tl(CMD_CONTACT_LT_B, "", Img(83), "<B"),
    Tl(CMD_CONTACT_GE_B, "", Img(65), ">=B"),
    Tl(CMD_CONTACT_RISING, "", Img(72), "上升延"),
    Tl(CMD_CONTACT_FALLING, "", Img(73), "下降延"),
    Tl(CMD_CONTACT_LIST, "", Img(67), "触点列表选择(F6)"),
    Tl(CMD_COIL_LIST, "", Img(66), "线圈例表选择(F7)"),
    Tl(CMD_BOX_LIST, "", Img(68), "功能例表选择(F8)"),
    TlSep(),
    Tl(CMD_WIRE_UP, "", Img(74), "画上连接(Ctrl+Up)"),
    Tl(CMD_WIRE_DELETE_UP, "", Img(78), "删除上连接(Shf+Ctrl+Up)"),
    Tl(CMD_WIRE_DOWN, "", Img(75), "画下连接(Ctrl+Down)"),
    Tl(CMD_WIRE_DELETE_DOWN, "", Img(79), "删除下连接(Shf+Ctrl+Down)"),
    Tl(CMD_WIRE_RIGHT, "", Img(77), "向右画横线(Ctrl+Right)"),
    Tl(CMD_WIRE_DELETE_RIGHT, "", Img(81), "向右删除横线(Shf+Ctrl+Left)"),
    Tl(CMD_WIRE_LEFT, "", Img(76), "(向左画横线Ctrl+Left)"),
    Tl(CMD_WIRE_DELETE_LEFT, "", Img(80), "向左删除横线(Shf+Ctrl+Left)"),
};

const ToolRow kControllerTools[] = {
    Tl(CMD_COMPILE_CURRENT, "complie", Img(9), "complie current Ladder编译当前梯形图"),
    Tl(CMD_COMPILE_PROJECT, "complie all", Img(10), "complie all ladder,编译工程"),
    TlSep(),
    Tl(CMD_DOWNLOAD, "download", Img(5), "download从PC下载到QX5 "),
    Tl(CMD_UPLOAD, "upload", Img(4), "upload 从QX5上载到PC"),
    TlSep(),
    Tl(CMD_RUN, "Runging", Img(18), "置QX5运行"),
    Tl(CMD_STOP, "Stoping", Img(19), "置QX5停止"),
    TlSep(),
    TlCheck(CMD_MONITOR, "start debug", Img(0), "开始监控", "停止监控"),
};

const ToolRow kDisplayTools[] = {
    TlCheck(CMD_TOGGLE_BLOCK_TITLE, "", Img(90), "显示块标题栏"),
    TlCheck(CMD_TOGGLE_COMMENT_TABLE, "", Img(91), "显示注释表"),
    Tl(CMD_TEST_BUTTON, "", Img(92), "测试按钮 "),
};

const ToolRow kDebugTableTools[] = {
    Tl(CMD_TABLE_MONITOR_START, "开始监控", Img(0), "Debug监控数据表"),
    Tl(CMD_TABLE_MONITOR_STOP, "停止监控", Img(1), "Stop Debug停止监控"),
    Tl(CMD_TABLE_SET_RANGE, "选择内存", Img(17), "Set Range设置范围 "),
};

}  // namespace

RS_TOOLS(kMainToolBar, "MainToolBarLayout", kMainTools);
RS_TOOLS(kElementToolBar, "ElementToolBarLayout", kElementTools);
RS_TOOLS(kControllerToolBar, "CreateControllerToolBar", kControllerTools);
RS_TOOLS(kDisplayToolBar, "CreateDisplayToolBar", kDisplayTools);
RS_TOOLS(kDebugTableToolBar, "CreateDebugTableToolBar", kDebugTableTools);

const ToolTable* const* AllToolTables(size_t* count) {
    static const ToolTable* const kAll[] = {&kMainToolBar, &kElementToolBar, &kControllerToolBar,
                                            &kDisplayToolBar, &kDebugTableToolBar};
    *count = sizeof(kAll) / sizeof(kAll[0]);
    return kAll;
}
