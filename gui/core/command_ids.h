// Command identifiers of Rungsmith: every number a menu item, tool, popup item or worker-thread
// notice raises, and the integer payloads of the posted notices. Menu items and tools with the
// same id raise the same command.
#pragma once

// Window menu of the AUI multi-document frame (handled by the frame itself).
constexpr int CMD_WINDOW_CLOSE = 4001;
constexpr int CMD_WINDOW_CLOSE_ALL = 4002;
constexpr int CMD_WINDOW_NEXT = 4003;
constexpr int CMD_WINDOW_PREV = 4004;
// Holder item of the "Most Recent Files" submenu; raises nothing.
constexpr int CMD_RECENT_FILES_MENU = 4919;

// Standard wxWidgets ids used with the program's own meanings.
constexpr int CMD_OPEN_PROJECT = 5000;     // wxID_OPEN
constexpr int CMD_CLOSE_PROJECT = 5001;    // wxID_CLOSE
constexpr int CMD_NEW_PROJECT = 5002;      // wxID_NEW
constexpr int CMD_SAVE_PROJECT = 5003;     // wxID_SAVE
constexpr int CMD_SAVE_PROJECT_AS = 5004;  // wxID_SAVEAS
constexpr int CMD_EXIT = 5006;             // wxID_EXIT
constexpr int CMD_UNDO = 5007;             // wxID_UNDO
constexpr int CMD_PRINT = 5010;            // wxID_PRINT
constexpr int CMD_PRINT_SETUP = 5011;      // wxID_PRINT_SETUP
constexpr int CMD_PRINT_PREVIEW = 5013;    // wxID_PREVIEW
constexpr int CMD_ABOUT = 5014;            // wxID_ABOUT
constexpr int CMD_HELP = 5015;             // wxID_HELP_CONTENTS
constexpr int CMD_CUT = 5031;
constexpr int CMD_COPY = 5032;
constexpr int CMD_PASTE = 5033;
constexpr int CMD_CLEAR = 5034;
constexpr int CMD_FIND = 5035;
constexpr int CMD_REPLACE = 5036;          // wxID_DUPLICATE's number
constexpr int CMD_SELECT_ALL = 5037;
constexpr int CMD_RECENT_FIRST = 5051;     // wxID_FILE1
constexpr int CMD_RECENT_LAST = 5059;      // wxID_FILE9
constexpr int CMD_OK = 5100;
constexpr int CMD_CANCEL = 5101;

// Posted notices and the program's own commands.
constexpr int NOTICE_MONITOR_CYCLE = 6000;  // monitor thread: one cycle complete
constexpr int CMD_EXPORT_MEMORY_MAP = 6002;
constexpr int CMD_PROJECT_PASSWORD = 6007;
constexpr int CMD_SAVE_TEXT_FILE = 6008;
constexpr int CMD_UNUSED_6009 = 6009;
constexpr int CMD_STATEMENT_LIST_TOOL = 6010;
constexpr int CMD_OPTIONS = 6011;
constexpr int CMD_DELETE_COMMENTS = 6012;
constexpr int CMD_DELETE = 6013;
constexpr int CMD_INSERT = 6014;
constexpr int CMD_WIRE_MENU = 6016;
constexpr int CMD_WIRE_LEFT = 6017;
constexpr int CMD_WIRE_RIGHT = 6018;
constexpr int CMD_WIRE_UP = 6019;
constexpr int CMD_WIRE_DOWN = 6020;
constexpr int CMD_WIRE_DELETE_LEFT = 6021;
constexpr int CMD_WIRE_DELETE_RIGHT = 6022;
constexpr int CMD_WIRE_DELETE_UP = 6023;
constexpr int CMD_WIRE_DELETE_DOWN = 6024;
constexpr int CMD_CONTACT_NO = 6025;         // element kind 20
constexpr int CMD_CONTACT_NC = 6026;         // 21
constexpr int CMD_CONTACT_EQ_B = 6027;       // 29
constexpr int CMD_CONTACT_NE_B = 6028;       // 30
constexpr int CMD_CONTACT_LT_B = 6029;       // 34
constexpr int CMD_CONTACT_GE_B = 6030;       // 31
constexpr int CMD_CONTACT_RISING = 6031;     // 24
constexpr int CMD_CONTACT_FALLING = 6032;    // 25
constexpr int CMD_CONTACT_LIST = 6033;
constexpr int CMD_COIL_LIST = 6034;
constexpr int CMD_BOX_LIST = 6035;
constexpr int CMD_GOTO = 6036;
constexpr int CMD_COMPILE_CURRENT = 6037;
constexpr int CMD_COMPILE_PROJECT = 6038;
constexpr int CMD_VIEW_SYMBOL = 6039;
constexpr int CMD_VIEW_CROSS = 6040;
constexpr int CMD_VIEW_MEMORY = 6041;
constexpr int CMD_VIEW_STATUS = 6042;
constexpr int CMD_VIEW_LADDER = 6043;
constexpr int CMD_VIEW_STL = 6044;
constexpr int CMD_VIEW_HARDWARE = 6045;
constexpr int CMD_LAUNCH_CONFIG_TOOL = 6046;
constexpr int CMD_PROPERTIES = 6047;
constexpr int CMD_FRAME_MENU = 6048;
constexpr int CMD_FRAME_NAVIGATION = 6049;
constexpr int CMD_TOGGLE_BROWSE_PANE = 6050;
constexpr int CMD_TOGGLE_OUTPUT_PANE = 6051;
constexpr int CMD_FRAME_RESET = 6052;
constexpr int CMD_TOOLS_MENU = 6053;
constexpr int CMD_TOOLS_STANDARD = 6054;
constexpr int CMD_TOOLS_DEBUG = 6055;
constexpr int CMD_TOOLS_COMMO = 6056;
constexpr int CMD_TOOLS_INSTRUCTION = 6057;
constexpr int CMD_TOOLS_RESET = 6058;
constexpr int CMD_RUN = 6059;
constexpr int CMD_STOP = 6060;
constexpr int CMD_MONITOR = 6061;
constexpr int CMD_DOWNLOAD = 6062;
constexpr int CMD_UPLOAD = 6063;
constexpr int CMD_TEST_BUTTON = 6065;        // reaches the diagnostics handler, as 6077
constexpr int CMD_POWER_ON_RESET = 6066;
constexpr int CMD_CLEAR_CONTROLLER = 6067;
constexpr int CMD_UNUSED_6068 = 6068;
constexpr int CMD_UNUSED_6069 = 6069;
constexpr int CMD_COMM_SETTINGS = 6071;
constexpr int CMD_GO_ONLINE = 6072;
constexpr int CMD_GO_OFFLINE = 6073;
constexpr int NOTICE_LINK_FAILED = 6073;     // posted by the polling and monitor threads
constexpr int NOTICE_RUN_STATE = 6074;
constexpr int CMD_SHOW_WELCOME = 6075;
constexpr int CMD_DIAGNOSTICS = 6077;
constexpr int CMD_CLOSE_PAGE = 6078;         // client data: the page window
constexpr int CMD_CONTROLLER_TYPE = 6079;
// Project-tree commands, forwarded to the workspace's tree.
constexpr int CMD_TREE_FIRST = 6080;
constexpr int CMD_TREE_OPEN = 6080;
constexpr int CMD_TREE_CUT = 6081;
constexpr int CMD_TREE_COPY = 6082;
constexpr int CMD_TREE_PASTE = 6083;
constexpr int CMD_TREE_ADD_CYCLE_BLOCK = 6084;
constexpr int CMD_TREE_ADD_SUBROUTINE = 6085;
constexpr int CMD_TREE_ADD_INTERRUPT = 6086;
constexpr int CMD_TREE_ADD_SYMBOL_TABLE = 6087;
constexpr int CMD_TREE_IMPORT_SYSTEM_SYMBOLS = 6088;
constexpr int CMD_TREE_ADD_STATUS_CHART = 6090;
constexpr int CMD_TREE_ADD_MEMORY_TABLE = 6091;
constexpr int CMD_TREE_DELETE = 6092;
constexpr int CMD_TREE_RENAME = 6093;
constexpr int CMD_TREE_EXPORT = 6094;
constexpr int CMD_TREE_PROPERTIES = 6095;
constexpr int CMD_TREE_LAST = 6096;
// Ladder canvas popup.
constexpr int CMD_INSERT_ROW = 6098;
constexpr int CMD_INSERT_COLUMN = 6099;
constexpr int CMD_INSERT_NETWORK = 6100;
constexpr int CMD_DELETE_ROW = 6101;
constexpr int CMD_DELETE_COLUMN = 6102;
constexpr int CMD_DELETE_NETWORK = 6103;
constexpr int CMD_CREATE_STATUS_CHART = 6104;
constexpr int CMD_BLOCK_ADD_CYCLE = 6105;
constexpr int CMD_BLOCK_ADD_SUBROUTINE = 6106;
constexpr int CMD_BLOCK_ADD_INTERRUPT = 6107;
constexpr int CMD_BLOCK_DELETE = 6108;
constexpr int CMD_PLACE_INSTRUCTION = 6110;  // integer: element kind (400 + n calls subroutine n)
// Memory table tool bar.
constexpr int CMD_TABLE_MONITOR_START = 6111;
constexpr int CMD_TABLE_MONITOR_STOP = 6112;
constexpr int CMD_TABLE_SET_RANGE = 6113;
constexpr int NOTICE_LINK_STATE = 6114;      // integer: LinkStateNotice; string for statistics
constexpr int CMD_SYSTEM_BLOCK = 6115;
constexpr int NOTICE_AUTO_LINK_RESULT = 6116;
constexpr int CMD_TOGGLE_COMMENT_TABLE = 6117;
constexpr int CMD_TOGGLE_BLOCK_TITLE = 6118;
// Symbol table editing.
constexpr int CMD_SYMBOL_INSERT_ROW = 6119;
constexpr int CMD_SYMBOL_NEW_TABLE = 6120;
constexpr int CMD_SYMBOL_SYSTEM_TABLE = 6121;
constexpr int CMD_SYMBOL_DELETE_SELECTION = 6122;
constexpr int CMD_SYMBOL_DELETE_TABLE = 6123;
// Online ladder view popup, numbered in the order the popup is built.
constexpr int CMD_ONLINE_POPUP_FIRST = 6124;
constexpr int CMD_ONLINE_POPUP_LAST = 6193;
// Find and replace dialog buttons.
constexpr int CMD_FIND_BUTTON_FIRST = 11100;
constexpr int CMD_FIND_BUTTON_LAST = 11106;

// Integer payloads of the posted notices.
enum RunStateNotice { RUN_STATE_READ = 1, RUN_STATE_OFFLINE = -1 };
enum LinkStateNotice { LINK_OPENED = 0, LINK_WENT_DOWN = 1, LINK_STATISTICS = 2 };
enum AutoLinkNotice { AUTO_LINK_FOUND = 0, AUTO_LINK_NO_ANSWER = -1, AUTO_LINK_PORT_BUSY = -2 };

// The test tool 6065 and the diagnostics command 6077 share one handler.
inline bool IsDiagnosticsCommand(int id) { return id == CMD_TEST_BUTTON || id == CMD_DIAGNOSTICS; }
