// After a user chooses 简体中文 and starts the tool again: every text the configuration tool
// shows in its menus and pages, and the data-log tool in its windows, is Chinese. The test lists
// each text still English and fails on any; proper names, units, numbers and the few texts the
// tool keeps English on purpose are all it lets through.
#include "tests/cfgtool/tool_window_fixture.h"

#include "base/app_folders.h"
#include "base/text.h"
#include "cfgtool/channels/ui/clf_list.h"
#include "cfgtool/channels/ui/ip_choice.h"
#include "cfgtool/channels/ui/ip_group_list.h"
#include "cfgtool/channels/ui/mbm_list.h"
#include "cfgtool/channels/router_entry.h"
#include "cfgtool/channels/ui/router_choice.h"
#include "cfgtool/functions/state_lists.h"
#include "cfgtool/functions/ui/dlog_sources_ui.h"
#include "cfgtool/functions/ui/email_dialog.h"
#include "cfgtool/functions/ui/fs_list_ui.h"
#include "cfgtool/protocol_codes.h"
#include "cfgtool/value_parsers.h"
#include "cfgtool/ui/tool_window_hooks.h"
#include "dlog_file_builder.h"
#include "dlogtool/dlog_tool.h"
#include "dlogtool/dlog_types.h"
#include "dlogtool/parser_test.h"
#include "dlogtool/ui/data_log_tool.h"
#include "dlogtool/ui/format_save_dlg.h"
#include "dlogtool/ui/format_table_frame.h"
#include "dlogtool/ui/parser_test_dlg.h"
#include "dlogtool/ui/sd_file_frame.h"
#include "gui/about/about_dialog.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/text_entry_dialog.h"
#include "gui/widgets/window_prompt.h"
#include "link/ui/link_dialogs.h"
#include "support/dialog_answers.h"
#include "support/layout_check.h"
#include "support/screen_shot.h"
#include "support/wait_until.h"

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/choicebk.h>
#include <wx/evtloop.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/grid.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/progdlg.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/regex.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/treebook.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

// Words a Chinese user reads as they stand: names of protocols (as the tool spells them), data
// formats, buses, devices, memory areas and file kinds, units.
const char* const kNames[] = {
    "Modbus", "TCP",  "UDP", "IP",   "RTU",  "ASCII", "ASCii", "AscII", "JSON",  "CPU", "ID",  "SOE", "USB",
    "UART",   "GPRS", "DNS", "DHCP", "SMTP", "POP",   "CLF",   "Tavik", "Excel", "PDF", "MCU", "RS",
    "COM",    "MAC",  "PC",  "ms",   "s",    "V",     "bps",   "Hz",    "KB",    "MB",  "AI",  "AIW",
    "VB",     "VW",   "VD",  "MB",   "MW",   "MD",    "SD",    "Q",     "I",     "C",
};

// The export format the user defines in the test: its name is the user's.
const char kUserFormat[] = "Boiler";

// The tool's name as its main window's title gives it (the about box shows it with the version).
const char kToolName[] = "wxMSW Tavik52 Config Tools";

// A host name (the DNS name a data-centre choice starts with) is a value, not a text.
bool IsHostName(const wxString& text) {
    return text.Find(' ') == wxNOT_FOUND && text.Find('.') != wxNOT_FOUND && !text.StartsWith(".") &&
           !text.EndsWith(".") &&
           text.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-.") == wxString::npos;
}

// Whole texts the tool keeps English: protocol descriptions (the channel's choice book shows them
// as they are registered), the items that bypass the catalog (the log area's box among them; texts
// are compared without their mnemonics), the user's format name, the formula language's variables
// and example, and the data-type names.
bool KeptEnglish(const wxString& text) {
    size_t count = 0;
    const ProtocolCodeEntry* rows = ProtocolCodeTable(&count);
    for (size_t i = 0; i < count; ++i)
        if (text == wxString::FromAscii(rows[i].description)) return true;
    static const char* const kKept[] = {"Export Menory Map ...",
                                        "Export Menory Map with a file name",
                                        "Info Out Bar.",
                                        "Log window",
                                        kUserFormat,
                                        CParserTestForm::kExampleFunction,
                                        // The static IP list asks with these as they stand.
                                        "Please enter a string",
                                        "enter the static ip",
                                        "for example 192.168.1.100",
                                        "enter the static ip\nfor example 192.168.1.100",
                                        // A serial channel's line settings, read as the baud rates are.
                                        "7 bits",
                                        "8 bits",
                                        "None Parity",
                                        "Odd  Parity",
                                        "Even Parity",
                                        "1 bit",
                                        "2 bits",
                                        // A router choice's first item.
                                        kRouterNone};
    for (const char* k : kKept)
        if (text == k) return true;
    // A router entry line, the text form that is read back on store.
    if (text.Contains("|0x") && text.StartsWith(RouterMaskText(RouterEntryFromText(text).mask))) return true;
    // Captions formatted with the machine's limits.
    static const char* const kKeptFormats[] = {"email foot signature block(%d bytes max).",
                                               "Max %d emails to...", "event of dlog ( dlog1 - %d)"};
    for (const char* f : kKeptFormats) {
        const wxString format(f);
        const wxString head = format.BeforeFirst('%'), tail = format.AfterFirst('%').Mid(1);
        if (text.StartsWith(head) && text.EndsWith(tail) &&
            text.Mid(head.length(), text.length() - head.length() - tail.length()).IsNumber())
            return true;
    }
    for (const char* v : CParserTestForm::kVariableNames)
        if (text == v) return true;
    for (int type = 0; !DlogDataTypeName(type).empty(); ++type)
        if (text == DlogDataTypeName(type)) return true;
    for (int f = 0; ModbusFunctionName(f) != nullptr; ++f)
        if (text == ModbusFunctionName(f)) return true;
    // Memory areas, the constant source among them.
    for (unsigned a = 0; a < kMbmAreaCount; ++a)
        if (text == MbmAreaName(a)) return true;
    for (const char* area : DlogMemoryTypeNames)
        if (text == area) return true;
    if (text == "Const") return true;
    // The options dialog's language rows, which the settings store as they read.
    for (int row = 0; row < kLanguageRows; ++row)
        if (text == LanguageText(row)) return true;
    // The tool's name, a serial port's name with its device path, a folder.
    if (text.StartsWith(kToolName) || (text.StartsWith("COM") && text.Contains("(/dev/")) || text.StartsWith("/"))
        return true;
    return IsHostName(text);
}

// The headings of the master command, CLF2500, static IP, e-mail recipient, data-log source and
// data-log file lists: the lists' own names of their columns, English in every language.
bool KeptHeading(const wxString& text) {
    static const char* const kHeadings[] = {
        "uid",   "function", "Description", "scan(ms)",    "Instruction", "op type",   "mb adress", "mb func",
        "index", "ip",       "Address",     "es8-edlog16", "Triger",      "time",      "MType",     "Offset",
        "Qty",   "Format",   "Bytes",       "file name",   "size(bytes)", "Process(%)"};
    for (const char* h : kHeadings)
        if (text == h) return true;
    return false;
}

// The generic list header draws its label inside a margin of 5 pixels on either side, in a
// button 2 pixels narrower than the column; a wider label is cut.
constexpr int kHeaderMargin = 12;

// No text cut and no control over another, as the Chinese texts lay the window out.
void ExpectWhole(wxWindow* window, const std::string& where) {
    for (const std::string& fault : rstest::LayoutFaults(window)) ADD_FAILURE() << where << ": " << fault;
}

wxChoicebook* FindProtocolBook(wxWindow* w) {
    if (auto* book = dynamic_cast<wxChoicebook*>(w)) return book;
    for (wxWindow* child : w->GetChildren())
        if (wxChoicebook* book = FindProtocolBook(child)) return book;
    return nullptr;
}

// wxGTK shows a button made with a standard id and that id's stock label with GTK's stock text,
// in the system's language (English under the "C" locale), whatever the tool's language.
bool ShowsStockText(wxButton* button) {
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    return gtk_button_get_use_stock(GTK_BUTTON(button->GetHandle()));
    G_GNUC_END_IGNORE_DEPRECATIONS
}

bool HasChinese(const wxString& text) {
    for (wxUniChar c : text)
        if (c.GetValue() >= 0x2E80) return true;
    return false;
}

// Whether a shown text is English a Chinese user would have to read: letters that make words
// other than the names above.
bool StillEnglish(const wxString& shown) {
    wxString text = wxStripMenuCodes(shown, wxStrip_Mnemonics | wxStrip_Accel);
    text.Trim(true).Trim(false);
    if (text.empty() || HasChinese(text) || KeptEnglish(text)) return false;
    static const std::set<wxString> names(std::begin(kNames), std::end(kNames));
    wxString word;
    for (size_t i = 0; i <= text.length(); ++i) {
        const wxUniChar c = i < text.length() ? text[i] : wxUniChar(' ');
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            word += c;
            continue;
        }
        if (!word.empty() && !names.count(word)) return true;
        word.clear();
    }
    return false;
}

class ShownTexts {
public:
    void Add(const wxString& where, const wxString& text) {
        if (StillEnglish(text)) english_.insert(where + ": \"" + text + "\"");
    }
    void AddMenus(const wxString& where, wxMenuBar* bar) {
        if (bar == nullptr) return;
        for (size_t i = 0; i < bar->GetMenuCount(); ++i) {
            Add(where + " menu", bar->GetMenuLabel(i));
            AddMenu(where + " menu " + bar->GetMenuLabelText(i), bar->GetMenu(i));
        }
    }
    void AddMenu(const wxString& where, wxMenu* menu) {
        for (wxMenuItem* item : menu->GetMenuItems()) {
            if (item->IsSeparator()) continue;
            Add(where, item->GetItemLabel());
            Add(where + " help", item->GetHelp());
            if (item->GetSubMenu()) AddMenu(where + " " + item->GetItemLabelText(), item->GetSubMenu());
        }
    }
    // The window's own texts and those of every window in it; typed values and log lines are
    // the user's and the device's, not the tool's.
    void AddWindow(const wxString& where, wxWindow* w) {
        if (w == nullptr) return;
        if (auto* grid = dynamic_cast<wxGrid*>(w)) {
            for (int c = 0; c < grid->GetNumberCols(); ++c) Add(where + " column", grid->GetColLabelValue(c));
            return;
        }
        if (auto* list = dynamic_cast<wxListCtrl*>(w)) {
            if (list->InReportView()) {
                for (int c = 0; c < list->GetColumnCount(); ++c) {
                    wxListItem item;
                    item.SetMask(wxLIST_MASK_TEXT);
                    list->GetColumn(c, item);
                    if (!KeptHeading(item.GetText())) Add(where + " column", item.GetText());
                    const int need = list->GetTextExtent(item.GetText()).x + kHeaderMargin;
                    if (list->GetColumnWidth(c) < need)
                        cut_.insert(wxString::Format("%s: heading \"%s\" %d pixels wide, needs %d", where,
                                                     item.GetText(), list->GetColumnWidth(c), need));
                }
            }
            return;
        }
        // The log area's three buttons keep their English texts.
        const int id = w->GetId();
        if (id == kToolClearText || id == kToolClearLog || id == kToolExitButton) return;
        if (auto* button = dynamic_cast<wxButton*>(w); button && ShowsStockText(button))
            english_.insert(where + ": \"" + w->GetLabel() + "\" shown as the toolkit's stock text");
        if (dynamic_cast<wxStaticText*>(w) || dynamic_cast<wxButton*>(w) || dynamic_cast<wxCheckBox*>(w) ||
            dynamic_cast<wxRadioButton*>(w) || dynamic_cast<wxStaticBox*>(w))
            Add(where, w->GetLabel());
        if (auto* radio = dynamic_cast<wxRadioBox*>(w)) {
            Add(where, radio->GetLabel());
            for (unsigned i = 0; i < radio->GetCount(); ++i) Add(where + " choice", radio->GetString(i));
        }
        if (auto* choice = dynamic_cast<wxChoice*>(w))
            for (unsigned i = 0; i < choice->GetCount(); ++i) Add(where + " choice", choice->GetString(i));
        if (auto* book = dynamic_cast<wxBookCtrlBase*>(w)) {
            // The page book's tree shows page labels, which are names of records, not texts.
            if (!dynamic_cast<wxTreebook*>(w))
                for (size_t i = 0; i < book->GetPageCount(); ++i) Add(where + " tab", book->GetPageText(i));
        }
        if (auto* bar = dynamic_cast<wxStatusBar*>(w))
            for (int i = 0; i < bar->GetFieldsCount(); ++i) Add(where + " status", bar->GetStatusText(i));
        for (wxWindow* child : w->GetChildren())
            if (!child->IsTopLevel()) AddWindow(where, child);
    }
    const std::set<wxString>& English() const { return english_; }
    const std::set<wxString>& Cut() const { return cut_; }

private:
    std::set<wxString> english_;
    std::set<wxString> cut_;
};

void ExpectAllChineseAndWhole(const ShownTexts& texts) {
    wxString list;
    for (const wxString& t : texts.English()) list += "\n  " + t;
    EXPECT_TRUE(texts.English().empty()) << texts.English().size() << " texts still English:"
                                         << list.utf8_string();
    wxString cut;
    for (const wxString& t : texts.Cut()) cut += "\n  " + t;
    EXPECT_TRUE(texts.Cut().empty()) << texts.Cut().size() << " headings cut:" << cut.utf8_string();
}

template <class T>
void FindAll(wxWindow* w, std::vector<T*>* found) {
    if (auto* t = dynamic_cast<T*>(w)) found->push_back(t);
    for (wxWindow* child : w->GetChildren()) FindAll(child, found);
}

// The texts GTK shows in a window of its own (a file chooser): labels, buttons and the headings
// of its lists, with their mnemonics' underscores.
void CollectGtkTexts(GtkWidget* widget, std::vector<wxString>* texts) {
    if (GTK_IS_LABEL(widget)) texts->push_back(wxString::FromUTF8(gtk_label_get_label(GTK_LABEL(widget))));
    if (GTK_IS_BUTTON(widget) && gtk_button_get_label(GTK_BUTTON(widget)))
        texts->push_back(wxString::FromUTF8(gtk_button_get_label(GTK_BUTTON(widget))));
    if (GTK_IS_TREE_VIEW(widget)) {
        GList* columns = gtk_tree_view_get_columns(GTK_TREE_VIEW(widget));
        for (GList* c = columns; c; c = c->next)
            if (const char* title = gtk_tree_view_column_get_title(GTK_TREE_VIEW_COLUMN(c->data)))
                texts->push_back(wxString::FromUTF8(title));
        g_list_free(columns);
    }
    if (GTK_IS_CONTAINER(widget))
        gtk_container_forall(
            GTK_CONTAINER(widget),
            [](GtkWidget* child, gpointer data) {
                CollectGtkTexts(child, static_cast<std::vector<wxString>*>(data));
            },
            texts);
}

// Looks at a dialog's title, texts and layout, and pictures it.
void LookAtDialog(ShownTexts* texts, wxDialog* dialog, const wxString& where, const std::string& shot) {
    dialog->Show();
    dialog->Layout();
    rstest::PumpEvents();
    texts->Add(where, dialog->GetTitle());
    texts->AddWindow(where, dialog);
    ExpectWhole(dialog, where.utf8_string());
    EXPECT_TRUE(SaveWindowShot(dialog, shot)) << shot;
    dialog->Hide();
}

// Looks at a modal dialog's texts and layout and closes it.
template <class D>
class LookAt : public wxExpectModalBase<D> {
public:
    LookAt(ShownTexts* texts, const char* where, const char* shot)
        : texts_(texts), where_(where), shot_(shot) {}

protected:
    int OnInvoked(D* dialog) const override {
        LookAtDialog(texts_, dialog, where_, shot_);
        return wxID_CANCEL;
    }

private:
    ShownTexts* texts_;
    wxString where_;
    std::string shot_;
};

// Runs formulas the library refuses in the formula test dialog and looks at each output.
class LookAtFormulaError : public wxExpectModalBase<parsertestdlg, LookAtFormulaError> {
public:
    explicit LookAtFormulaError(ShownTexts* texts) : texts_(texts) {}

protected:
    int OnInvoked(parsertestdlg* dialog) const override {
        auto* function = dynamic_cast<wxTextCtrl*>(dialog->FindWindow(parsertestdlg::ID_FUNCTION));
        auto* output = dynamic_cast<wxTextCtrl*>(dialog->FindWindow(parsertestdlg::ID_OUTPUT));
        auto* run = dynamic_cast<wxButton*>(dialog->FindWindow(parsertestdlg::ID_RUN));
        EXPECT_TRUE(function && output && run);
        if (!function || !output || !run) return wxID_CANCEL;
        // Unknown name, missing operand, missing bracket, wrong count, empty brackets.
        for (const char* formula : {"x*q", "x*", "sin(x", "sin(x,y)", "x+()", "3x", ")", "sin x"}) {
            function->SetValue(formula);
            wxCommandEvent click(wxEVT_BUTTON, parsertestdlg::ID_RUN);
            click.SetEventObject(run);
            run->ProcessWindowEvent(click);
            EXPECT_FALSE(output->GetValue().empty()) << formula;
            texts_->Add(wxString("formula test output for ") + formula, output->GetValue());
        }
        function->SetValue("x*q");
        wxCommandEvent click(wxEVT_BUTTON, parsertestdlg::ID_RUN);
        click.SetEventObject(run);
        run->ProcessWindowEvent(click);
        LookAtDialog(texts_, dialog, "formula test dialog with an error", "dlogtool_parser_test_error_zh.png");
        return wxID_CANCEL;
    }

private:
    ShownTexts* texts_;
};

class ChineseInterface : public cfgwin::ToolWindowTest {
protected:
    void SetUp() override {
        activeLoop_.reset(new wxEventLoopActivator(&loop_));
        ToolWindowTest::SetUp();
        SetSdFileToolFactory(OpenDataLogTool);
    }
    void TearDown() override {
        if (GetDataLogTool()) {
            GetDataLogTool()->Close(true);
            EXPECT_TRUE(rstest::PumpUntil([&] { return !GetDataLogTool(); }, "the viewer closes"));
        }
        ToolWindowTest::TearDown();
        InstallToolTranslations(kLanguageEnglish);
        activeLoop_.reset();
    }

    // As after the user chose 简体中文 in the options and started the tool again.
    void StartInChinese() {
        StoreLanguage(LanguageText(kLanguageChinese));
        CloseToolSettings();
        LoadAppSettings();
        OpenWindow(false);
    }

    wxGUIEventLoop loop_;
    std::unique_ptr<wxEventLoopActivator> activeLoop_;
    rstest::TempDir dir_;
};

TEST_F(ChineseInterface, MenusPagesAndDataLogWindowsShowNoEnglish) {
    StartInChinese();
    ShownTexts texts;
    texts.AddMenus("main window", frame->GetMenuBar());

    NewConfiguration("Tavik52");
    ASSERT_NE(GetCurrentConfigDoc(), nullptr);
    texts.AddMenus("main window", frame->GetMenuBar());
    wxTreebook* book = frame->Book();
    for (size_t i = 0; i < book->GetPageCount(); ++i) {
        if (book->GetPage(i) == nullptr) continue;
        book->SetSelection(i);
        rstest::PumpEvents();
        ASSERT_EQ(book->GetSelection(), static_cast<int>(i)) << book->GetPageText(i);
        texts.AddWindow("page " + book->GetPageText(i), book->GetPage(i));
        // A picture of every page and of every protocol page of a channel, to look for cut texts;
        // the protocol shown changes without an event, so the page stays unedited.
        const std::string shot = "cfgtool_page_" + book->GetPageText(i).utf8_string();
        wxChoicebook* protocols = FindProtocolBook(book->GetPage(i));
        if (!protocols) {
            EXPECT_TRUE(SaveWindowShot(frame, shot + "_zh.png")) << shot;
            ExpectWhole(book->GetPage(i), shot);
        } else {
            const int shown = protocols->GetSelection();
            for (size_t p = 0; p < protocols->GetPageCount(); ++p) {
                protocols->ChangeSelection(p);
                rstest::PumpEvents();
                const std::string protocolShot = shot + "_" + std::to_string(p);
                EXPECT_TRUE(SaveWindowShot(frame, protocolShot + "_zh.png")) << protocolShot;
                ExpectWhole(book->GetPage(i), protocolShot);
            }
            protocols->ChangeSelection(shown);
        }
    }
    texts.AddWindow("main window", frame);

    // The router choices show an entry in its text form, which is read back on store: "<None>"
    // and the entry line, as they stand.
    std::vector<myRouterChoice*> routers;
    FindAll(book, &routers);
    EXPECT_FALSE(routers.empty());
    for (myRouterChoice* router : routers) {
        ASSERT_EQ(router->GetCount(), 2u);
        EXPECT_EQ(router->GetString(0), kRouterNone);
        EXPECT_TRUE(router->GetString(1).EndsWith(wxString("|") + kRouterNone)) << router->GetString(1);
    }

    // The data-log tool with a file open, its format table, and its dialogs.
    const wxString folder = TheDlogTool().Formats().GetUserExportFormatFolder();
    ASSERT_TRUE(wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    const std::string boiler = "[colinfo]\ncols=2\n[col0]\nen=1\nalias=Temp\n[col1]\nen=1\nalias=Level\n";
    ASSERT_TRUE(rstest::WriteBytes(JoinPath(folder, wxString(kUserFormat) + ".txls").utf8_string(),
                                   std::vector<uint8_t>(boiler.begin(), boiler.end())));
    Command(kToolSdFileTool);
    sdfilefram* viewer = GetDataLogTool();
    ASSERT_NE(viewer, nullptr);
    dlogtest::DlogBuilder b;
    b.Add(kDlogMemVB, kDlogUint16, 100, 2);
    std::vector<uint8_t> f = b.Header();
    for (uint32_t i = 0; i < 5; ++i) dlogtest::Append(&f, b.Record(dlogtest::Stamp(24, 3, 4, 5, 6, int(i)), {double(i), 7}));
    const std::string log = dir_.File("dlog.dat");
    ASSERT_TRUE(rstest::WriteBytes(log, f));
    prompt.paths.push_back(wxString::FromUTF8(log.c_str()));
    Choose(viewer, sdfilefram::ID_OPEN);
    ASSERT_TRUE(TheDlogTool().IsLoaded());
    Choose(viewer, sdfilefram::ID_FORMAT_FIRST + 1);
    texts.Add("data-log viewer", viewer->GetTitle());
    texts.AddMenus("data-log viewer", viewer->GetMenuBar());
    texts.AddWindow("data-log viewer", viewer);
    // The record list's head row: the tool's two words, then the user's aliases.
    auto* records = dynamic_cast<wxListCtrl*>(viewer->FindWindow(sdfilefram::ID_RECORDS));
    ASSERT_NE(records, nullptr);
    ASSERT_GT(records->GetItemCount(), 0);
    texts.Add("data-log records head", records->GetItemText(0, 0));
    texts.Add("data-log records head", records->GetItemText(0, 1));
    // The check report: the file's path, then the tool's lines.
    auto* report = dynamic_cast<wxTextCtrl*>(viewer->FindWindow(sdfilefram::ID_REPORT));
    ASSERT_NE(report, nullptr);
    ASSERT_GT(report->GetNumberOfLines(), 2);
    for (int line = 1; line < report->GetNumberOfLines(); ++line)
        texts.Add("data-log check report", report->GetLineText(line));
    EXPECT_TRUE(SaveWindowShot(viewer, "dlogtool_viewer_file_zh.png"));
    ExpectWhole(viewer, "data-log viewer");

    Choose(viewer, sdfilefram::ID_FORMAT_TABLE);
    BugsGridFrame* table = nullptr;
    for (wxWindow* top : wxTopLevelWindows)
        if (auto* t = dynamic_cast<BugsGridFrame*>(top)) table = t;
    ASSERT_NE(table, nullptr);
    texts.Add("format table", table->GetTitle());
    texts.AddMenus("format table", table->GetMenuBar());
    texts.AddWindow("format table", table);
    EXPECT_TRUE(SaveWindowShot(table, "dlogtool_format_table_zh.png"));
    ExpectWhole(table, "format table");
    // The save dialog, and over it the box its "ReName..." asks with.
    {
        rstest::DialogAnswers answers;
        answers.answer = [&](wxDialog* d) -> int {
            if (auto* box = dynamic_cast<MyTextEntryDialog*>(d)) {
                EXPECT_TRUE(dynamic_cast<sdformatsavedlg*>(box->GetParent())) << "over the save dialog";
                LookAtDialog(&texts, box, "rename box", "dlogtool_format_rename_zh.png");
                return wxID_CANCEL;
            }
            auto* save = dynamic_cast<sdformatsavedlg*>(d);
            if (!save) {
                ADD_FAILURE() << "unexpected dialog " << d->GetTitle();
                return wxID_CANCEL;
            }
            LookAtDialog(&texts, save, "format save dialog", "dlogtool_format_save_zh.png");
            auto* rename = dynamic_cast<wxButton*>(save->FindWindow(sdformatsavedlg::ID_RENAME));
            EXPECT_NE(rename, nullptr);
            if (rename) {
                // Shown, as in its modal run, so that it can be the box's parent.
                save->Show();
                rstest::PumpEvents();
                wxCommandEvent click(wxEVT_BUTTON, sdformatsavedlg::ID_RENAME);
                click.SetEventObject(rename);
                rename->ProcessWindowEvent(click);
                save->Hide();
            }
            return wxID_CANCEL;
        };
        answers.Register();
        Choose(table, BugsGridFrame::ID_SAVE_ADVANCED);
        answers.Unregister();
        EXPECT_TRUE(answers.Saw<sdformatsavedlg>());
        EXPECT_TRUE(answers.Saw<MyTextEntryDialog>());
    }
    Choose(table, BugsGridFrame::ID_EXIT);
    EXPECT_TRUE(rstest::PumpUntil(
        [&] {
            for (wxWindow* top : wxTopLevelWindows)
                if (dynamic_cast<BugsGridFrame*>(top) && !top->IsBeingDeleted()) return false;
            return true;
        },
        "the table window closes"));
    wxTEST_DIALOG(Choose(viewer, sdfilefram::ID_PARSER_TEST),
                  LookAt<parsertestdlg>(&texts, "formula test dialog", "dlogtool_parser_test_zh.png"));
    // A formula the library refuses: its message, as the output shows it.
    wxTEST_DIALOG(Choose(viewer, sdfilefram::ID_PARSER_TEST), LookAtFormulaError(&texts));

    ExpectAllChineseAndWhole(texts);
}

// The dialogs of the main window's commands, the pages' editors, the message boxes and the list
// menus, in Chinese.
TEST_F(ChineseInterface, DialogsShowNoEnglish) {
    StartInChinese();
    NewConfiguration("Tavik52");
    ASSERT_NE(GetCurrentConfigDoc(), nullptr);
    ShownTexts texts;

    // Dialogs of the menu commands, each looked at as it opens; PC Communication Set with each of
    // its three panels and its detection dialog.
    rstest::DialogAnswers answers;
    answers.answer = [&](wxDialog* d) -> int {
        if (auto* comm = dynamic_cast<CComSelDlg*>(d)) {
            const struct {
                int radio;
                const char* name;
            } kPanels[] = {{ID_COMSEL_SERIAL, "serial"}, {ID_COMSEL_TCP, "tcp"}, {ID_COMSEL_USB, "usb"}};
            for (const auto& panel : kPanels) {
                auto* radio = dynamic_cast<wxRadioButton*>(comm->FindWindow(panel.radio));
                if (!radio) {
                    ADD_FAILURE() << "no radio button " << panel.name;
                    continue;
                }
                radio->SetValue(true);
                wxCommandEvent click(wxEVT_RADIOBUTTON, panel.radio);
                click.SetEventObject(radio);
                click.SetInt(1);
                radio->GetEventHandler()->ProcessEvent(click);
                LookAtDialog(&texts, comm, wxString("communication settings ") + panel.name,
                             std::string("link_settings_") + panel.name + "_zh.png");
            }
            return wxID_CANCEL;
        }
        const std::string name = dynamic_cast<CAboutDialog*>(d)         ? "about"
                                  : dynamic_cast<qx5OptionsDialog*>(d)  ? "options"
                                  : dynamic_cast<fsDlogDirectionSet*>(d) ? "direction"
                                                                         : "other";
        LookAtDialog(&texts, d, name + " dialog", "cfgtool_dialog_" + name + "_zh.png");
        // The build date reads in Chinese too, not in the compiler's "Sep  4 2017" form.
        if (dynamic_cast<CAboutDialog*>(d)) {
            const wxRegEx compilerDate(
                "(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [ 1-3][0-9] [0-9]{4}");
            int dates = 0;
            for (wxWindow* w : d->GetChildren()) {
                if (!dynamic_cast<wxStaticText*>(w)) continue;
                EXPECT_FALSE(compilerDate.Matches(w->GetLabel()))
                    << "about box: " << w->GetLabel().utf8_string();
                dates += wxRegEx(U8("[0-9]{4}年[0-9]{1,2}月[0-9]{1,2}日")).Matches(w->GetLabel());
            }
            EXPECT_EQ(dates, 1) << "the about box shows its build date once";
        }
        return wxID_CANCEL;
    };
    answers.Register();
    for (int command : {int(kToolCommSettings), int(kToolAbout), int(kToolOptions), int(kToolDirection)})
        Command(command);
    answers.Unregister();
    EXPECT_TRUE(answers.Saw<CComSelDlg>());
    EXPECT_TRUE(answers.Saw<CAboutDialog>());
    EXPECT_TRUE(answers.Saw<qx5OptionsDialog>());
    EXPECT_TRUE(answers.Saw<fsDlogDirectionSet>());
    {
        CRS232AutoTestDlg detection(nullptr, link, 1,
                                    wxGetTranslation("Automatic detection of communication parameters"));
        LookAtDialog(&texts, &detection, "automatic detection", "link_detection_zh.png");
    }

    // The editors the pages open on their lists.
    {
        MbmCmdRecord record;
        for (int function : {3, 16, 22}) {
            record.function = static_cast<uint8_t>(function);
            dlg_mbmcmd mbm;
            ASSERT_TRUE(mbm.Create(&record, frame));
            LookAtDialog(&texts, &mbm, wxString::Format("Modbus master command %d", function),
                         "cfgtool_mbm_command_" + std::to_string(function) + "_zh.png");
        }
    }
    {
        DlogSourceRecord record;
        Dlg_userdef source;
        ASSERT_TRUE(
            source.Create(&record, frame, Dlg_userdef::kDialogId, wxGetTranslation("datalog source define")));
        LookAtDialog(&texts, &source, "data-log source", "cfgtool_dlog_source_zh.png");
    }
    {
        EmailToRecord record;
        dlg_emailrecive mail;
        ASSERT_TRUE(mail.Create(&record, frame, wxID_ANY, wxGetTranslation("dlg_emailrecive")));
        LookAtDialog(&texts, &mail, "e-mail recipient", "cfgtool_mail_recipient_zh.png");
    }
    {
        dlg_routerEdit router;
        ASSERT_TRUE(router.Create(0, wxString(), wxString(), frame));
        LookAtDialog(&texts, &router, "router entry", "cfgtool_router_entry_zh.png");
    }
    {
        dlgclfcmdedit clf;
        ASSERT_TRUE(clf.Create("40001", 100, frame));
        LookAtDialog(&texts, &clf, "CLF2500 command", "cfgtool_clf_command_zh.png");
    }

    // Message boxes: their buttons are the tool's, not the toolkit's stock ones.
    const struct {
        long style;
        const char* shot;
    } kBoxes[] = {{wxOK | wxICON_EXCLAMATION, "message_box_ok_zh.png"},
                  {wxOK | wxCANCEL | wxICON_QUESTION, "message_box_ok_cancel_zh.png"},
                  {wxYES_NO | wxCANCEL | wxICON_QUESTION, "message_box_yes_no_cancel_zh.png"}};
    for (const auto& b : kBoxes) {
        CMessageBox box(frame, wxGetTranslation("CurrentPage page not apply!"),
                        wxGetTranslation("communication settings"), b.style);
        LookAtDialog(&texts, &box, "message box", b.shot);
    }

    // The text entry boxes of the remote host choice (address and DNS name) and of the static IP
    // list, each over the window that opened it.
    {
        auto* panel = new wxPanel(frame, wxID_ANY, wxPoint(0, 0), wxSize(400, 200));
        auto* host = new myIPChoice(panel, wxID_ANY, wxPoint(10, 10));
        host->Setup(true);
        IpAddressListModel addresses;
        addresses.SetMaxCount(4);
        auto* ips = new ipGroupListCtrl(&addresses, panel, wxID_ANY, wxPoint(10, 50), wxSize(300, 120));
        rstest::PumpEvents();
        const char* const kShots[] = {"cfgtool_host_address_box_zh.png", "cfgtool_host_dns_box_zh.png",
                                      "cfgtool_ip_list_box_zh.png"};
        size_t boxes = 0;
        rstest::DialogAnswers answers;
        answers.answer = [&](wxDialog* d) -> int {
            auto* box = dynamic_cast<MyTextEntryDialog*>(d);
            if (!box || boxes >= std::size(kShots)) {
                ADD_FAILURE() << "unexpected dialog " << d->GetTitle();
                return wxID_CANCEL;
            }
            EXPECT_EQ(box->GetParent(), frame) << kShots[boxes];
            LookAtDialog(&texts, box, "text entry box", kShots[boxes++]);
            return wxID_CANCEL;
        };
        answers.Register();
        for (int item : {1, 2}) {
            host->SetSelection(item);
            wxCommandEvent chosen(wxEVT_CHOICE, host->GetId());
            chosen.SetEventObject(host);
            chosen.SetInt(item);
            host->ProcessWindowEvent(chosen);
        }
        wxListEvent add(wxEVT_LIST_KEY_DOWN, ips->GetId());
        add.SetEventObject(ips);
        add.SetKeyCode(WXK_F2);
        add.SetIndex(-1);
        ips->ProcessWindowEvent(add);
        answers.Unregister();
        EXPECT_EQ(boxes, std::size(kShots));
        panel->Destroy();
        rstest::PumpEvents();
    }

    // The state lists' menus begin with their title item.
    wxArrayString none;
    for (auto kind : {StateLinesModel::kSoeRecords, StateLinesModel::kCommState}) {
        StateLinesModel model(kind, &none);
        for (const ListMenuItem& item : model.MenuItems()) texts.Add("state list menu", item.text);
    }

    ExpectAllChineseAndWhole(texts);
}

// The toolkit's own windows take the tool's language on a system whose locale is not Chinese:
// GTK's file chooser and the progress box of wxWidgets.
TEST_F(ChineseInterface, FileChooserAndProgressBoxFollowTheTool) {
    // The chooser keeps its settings through GSettings; the test display has no session bus.
    rstest::ScopedEnv gsettings("GSETTINGS_BACKEND", "memory");
    StartInChinese();
    // A file in the folder, so the chooser shows its list with the headings.
    ASSERT_TRUE(rstest::WriteBytes(dir_.File("plant.cfg"), std::vector<uint8_t>(88, 0)));

    // GTK's English texts of a file chooser, and the Chinese the chooser shows instead.
    const char* const kChooserEnglish[] = {"Name", "Size", "Modified", "Home", "Cancel", "_Cancel",
                                           "Save", "_Save", "Open", "_Open", "Other Locations", "Recent"};
    const struct {
        long style;
        const char* button;
        const char* shot;
    } kChoosers[] = {{wxFD_SAVE | wxFD_OVERWRITE_PROMPT, "保存", "cfgtool_file_save_zh.png"},
                     {wxFD_OPEN | wxFD_FILE_MUST_EXIST, "打开", "cfgtool_file_open_zh.png"}};
    for (const auto& c : kChoosers) {
        wxFileDialog chooser(frame, wxGetTranslation("Save as"), wxString::FromUTF8(dir_.path().c_str()),
                             "a.cfg", "*.cfg", c.style);
        chooser.Show();
        rstest::PumpEvents();
        std::vector<wxString> shown;
        CollectGtkTexts(chooser.GetHandle(), &shown);
        wxString all;
        for (const wxString& t : shown) all += "\n  " + t;
        for (const char* english : kChooserEnglish)
            EXPECT_EQ(std::count(shown.begin(), shown.end(), wxString(english)), 0)
                << english << all.utf8_string();
        for (const char* chinese : {"名称", "主目录", "取消", c.button}) {
            const wxString want = wxString::FromUTF8(chinese);
            EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const wxString& t) { return t.Contains(want); }))
                << chinese << all.utf8_string();
        }
        EXPECT_TRUE(SaveWindowShot(&chooser, c.shot)) << c.shot;
        chooser.Hide();
        rstest::PumpEvents();
    }

    // The data-log export's progress box, with its time.
    ShownTexts texts;
    {
        wxProgressDialog progress(wxGetTranslation("excel Export dialog"),
                                  wxGetTranslation("Convert data ... Wait the Program finish."), 100, frame,
                                  wxPD_ELAPSED_TIME | wxPD_AUTO_HIDE);
        progress.Pulse();
        rstest::PumpEvents();
        texts.Add("progress box", progress.GetTitle());
        texts.AddWindow("progress box", &progress);
        ExpectWhole(&progress, "progress box");
        EXPECT_TRUE(SaveWindowShot(&progress, "dlogtool_export_progress_zh.png"));
    }
    ExpectAllChineseAndWhole(texts);
}

// The firmware command's chooser names its files in Chinese and keeps the pattern "*.rom".
TEST_F(ChineseInterface, FirmwareChooserFilterIsChinese) {
    rstest::ScopedEnv gsettings("GSETTINGS_BACKEND", "memory");
    StartInChinese();
    NewConfiguration("Tavik52");
    ASSERT_NE(GetCurrentConfigDoc(), nullptr);
    // The program's own prompt, so the command opens the toolkit's chooser.
    CWindowPrompt windowPrompt(frame, PromptStyle{0, wxICON_EXCLAMATION, "cfg"});
    rstest::ScopedPrompt realPrompt(&windowPrompt);

    wxString wildcard, filter;
    rstest::DialogAnswers answers;
    answers.answer = [&](wxDialog* d) -> int {
        auto* chooser = dynamic_cast<wxFileDialog*>(d);
        if (!chooser) return wxID_CANCEL;
        wildcard = chooser->GetWildcard();
        chooser->Show();
        rstest::PumpEvents();
        if (GtkFileFilter* f = gtk_file_chooser_get_filter(GTK_FILE_CHOOSER(chooser->GetHandle())))
            filter = wxString::FromUTF8(gtk_file_filter_get_name(f));
        EXPECT_TRUE(SaveWindowShot(chooser, "cfgtool_firmware_open_zh.png"));
        chooser->Hide();
        return wxID_CANCEL;
    };
    answers.Register();
    Choose(frame, kToolFirmware);
    answers.Unregister();
    ASSERT_TRUE(answers.Saw<wxFileDialog>());
    EXPECT_EQ(wildcard, U8("rom 文件(*.rom)|*.rom"));
    EXPECT_EQ(filter, U8("rom 文件(*.rom)"));
    EXPECT_FALSE(link.IsLinked());  // a cancelled choice leaves the link alone
}

}  // namespace
