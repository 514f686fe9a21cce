// Menus, menu bars, popups, tool bars, dialog layouts and the about box, built on the X display
// as the main window builds them. Screenshots of the tool bars and the about box are saved as
// artefacts for looking at.
#include "base/text.h"
#include "gui/about/about_dialog.h"
#include "gui/core/command_ids.h"
#include "gui/core/menu_tables.h"
#include "gui/ui/bitmap_resources.h"
#include "gui/ui/builtin_images.h"
#include "gui/ui/dialog_layouts.h"
#include "gui/ui/layout_bitmaps.h"
#include "gui/ui/menus.h"
#include "gui/ui/rungsmith_about.h"
#include "gui/ui/toolbars.h"
#include "ide/commands/main_window_actions.h"

#include "support/layout_check.h"
#include "support/screen_shot.h"
#include "support/test_support.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/filehistory.h>
#include <wx/frame.h>
#include <wx/hyperlink.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stockitem.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Kept at file scope because wxWidgets takes its assertion handler as a plain function pointer,
// which can carry no state of its own. RecordAssertion appends here and the fixture's TearDown
// reads it.
std::vector<std::string> g_assertions;

// Stands in for the toolkit's own handler while a test runs. It only notes the assertion and
// returns, so the test goes on and further assertions are gathered too. An entry reads like
// "menu.cpp:12 cond: msg"; the function name is left out.
void RecordAssertion(const wxString& file, int line, const wxString& func, const wxString& cond,
                     const wxString& msg) {
    g_assertions.push_back(wxString::Format("%s:%d %s: %s", file, line, cond, msg).ToStdString());
}

// Fails the test on any wxWidgets assertion raised while it runs.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        // TearDown reads the list without emptying it, so this line is what keeps one test's
        // assertions from being reported again by the next.
        g_assertions.clear();
        // The call hands back the handler that was in force, which TearDown needs to put back.
        previous_ = wxSetAssertHandler(RecordAssertion);
        // Closing a test's last window must not end the program's event loop.
        wxTheApp->SetExitOnFrameDelete(false);
    }
    void TearDown() override {
        // By now the test body has returned and its local dialogs are gone, so assertions raised
        // by their destructors are in the list as well.
        wxSetAssertHandler(previous_);
        // ADD_FAILURE does not stop the loop, so every recorded assertion gets a failure line of
        // its own.
        for (const std::string& a : g_assertions)
            ADD_FAILURE() << "wxWidgets assertion: " << a;
    }

private:
    wxAssertHandler_t previous_ = nullptr;
};

// Takes a top-level window off the screen and deletes it now, so the next picture is clean.
void CloseNow(wxWindow* window) {
    // Destroy() on a top-level window only queues it, and the deletion happens once events are
    // processed. The weak reference turns null at that moment, which is what the pump below waits
    // for. Callers must not use their pointer afterwards.
    wxWeakRef<wxWindow> alive(window);
    window->Hide();
    window->Destroy();
    EXPECT_TRUE(rstest::PumpUntil([&] { return !alive; }, "the window is deleted"));
}

// Shows a dialog centred on the screen, saves its picture and hides it again.
bool SaveDialogShot(wxDialog* dialog, const std::string& name) {
    // The dialog is shown without a modal loop, so control comes straight back for the picture. It
    // is hidden again but not destroyed: the caller still owns it.
    dialog->CentreOnScreen();
    dialog->Show();
    const bool saved = SaveWindowShot(dialog, name);
    dialog->Hide();
    return saved;
}

// Appends the rows depth first in table order. An Items row is replaced by the rows of its sub
// table, while a Submenu row is kept and followed by its children: A, Items{B, C}, Submenu{D}
// gives A, B, C, Submenu, D. The pointers lead into the tables, which must outlive the list.
void FlattenRows(const MenuTable& table, std::vector<const MenuRow*>* rows) {
    for (size_t i = 0; i < table.count; ++i) {
        const MenuRow& row = table.rows[i];
        if (row.kind == MenuRowKind::Items)
            FlattenRows(*row.sub, rows);
        else
            rows->push_back(&row);
        if (row.kind == MenuRowKind::Submenu)
            FlattenRows(*row.sub, rows);
    }
}

// Every item of the table stands in the built menu with its text, help, kind and picture.
void ExpectMenuMatches(wxMenu* menu, const MenuTable& table) {
    // A flat list is enough because wxMenu::FindItem also searches submenus. The check goes from
    // table to menu by id, so it says nothing about the order of the items or about extra ones.
    std::vector<const MenuRow*> rows;
    FlattenRows(table, &rows);
    for (const MenuRow* row : rows) {
        // Separators and rows with a negative id have no id of their own to look up.
        if (row->kind == MenuRowKind::Separator || row->id < 0)
            continue;
        wxMenuItem* item = menu->FindItem(row->id);
        // A fatal assertion leaves only this helper: the remaining rows of this table go
        // unchecked, while the calling test carries on.
        ASSERT_NE(item, nullptr) << table.name << ": " << row->id;
        // What is expected comes from resolving the row against the main window's actions, not
        // from the row's raw fields, so the comparisons below use the resolved text, help, check
        // flag and picture.
        const ResolvedMenuItem shown = ResolveMenuRow(*row, MainWindowActions());
        // GetItemLabel returns the whole label with its mnemonic and, after a tab, its shortcut. A
        // text "&Open" with the key "Ctrl+O" must therefore read "&Open", a tab, "Ctrl+O"; without
        // a key there is no tab either.
        wxString text = U8(shown.text);
        if (shown.key)
            text << '\t' << shown.key;
        EXPECT_EQ(item->GetItemLabel(), text) << table.name << ": " << row->id;
        EXPECT_EQ(item->GetHelp(), shown.help ? U8(shown.help) : wxString()) << row->id;
        EXPECT_EQ(item->IsCheckable(), shown.check) << row->id;
        // A RecentFiles row is also built as a submenu, into which a file history can put its
        // entries.
        EXPECT_EQ(item->IsSubMenu(),
                  row->kind == MenuRowKind::Submenu || row->kind == MenuRowKind::RecentFiles)
            << row->id;
        // Standard ids without a picture of their own get a blank one, never the toolkit's.
        const bool blank = shown.bitmap.from == BitmapFrom::None && wxIsStockID(row->id) && !shown.check &&
                           row->kind == MenuRowKind::Normal;
        EXPECT_EQ(item->GetBitmap().IsOk(), shown.bitmap.from != BitmapFrom::None || blank)
            << table.name << ": " << row->id;
        // A blank picture is told by a fully transparent pixel at (8, 8), so it has to be at least
        // 9 pixels wide and high for the probe to fall inside it.
        if (blank) {
            const wxImage image = item->GetBitmap().ConvertToImage();
            EXPECT_TRUE(image.HasAlpha() && image.GetAlpha(8, 8) == 0) << row->id;
        }
        // wxWidgets asserts when a plain item is asked whether it is checked, and the fixture
        // would turn that into a failure, so the question is put to checkable items alone.
        if (item->IsCheckable()) {
            EXPECT_FALSE(item->IsChecked()) << row->id;
        }
        EXPECT_TRUE(item->IsEnabled()) << row->id;
    }
}

// Pairs a menu bar's builder with the table it must reproduce. The name serves as the frame's
// title and marks the failure messages.
struct BarCase {
    const char* name;
    wxMenuBar* (*build)(const MenuKit&);
    const MenuBarTable* table;
};

// The menu bar test walks this list, so a new bar is covered by it once it has a row here.
const BarCase kBars[] = {
    {"start", CreateStartMenuBar, &kStartMenuBar},
    {"ladder", CreateLadderMenuBar, &kLadderMenuBar},
    {"workview", CreateWorkViewMenuBar, &kWorkViewMenuBar},
    {"welcome", CreateWelcomeMenuBar, &kWelcomeMenuBar},
    {"symbol", CreateSymbolMenuBar, &kSymbolMenuBar},
};

}  // namespace

TEST_F(ShellTest, EveryMenuBarBuildsWithItsMenusAndItems) {
    for (const BarCase& c : kBars) {
        wxFrame* frame = new wxFrame(nullptr, wxID_ANY, c.name);
        // The MenuKit is a temporary that ends with this statement, so a builder must not leave
        // the bar with a reference to it.
        wxMenuBar* bar = c.build(MenuKit(MainWindowActions()));
        // The frame takes ownership of the bar here, and closing the frame at the end of the pass
        // frees the bar and its menus.
        frame->SetMenuBar(bar);
        // Fatal because the loop below uses the table's count to index both the table and the bar.
        ASSERT_EQ(bar->GetMenuCount(), c.table->count) << c.name;
        for (size_t m = 0; m < c.table->count; ++m) {
            EXPECT_EQ(bar->GetMenuLabel(m), U8(c.table->menus[m].title)) << c.name;
            ExpectMenuMatches(bar->GetMenu(m), *c.table->menus[m].menu);
        }
        CloseNow(frame);
    }
}

TEST_F(ShellTest, EachBarIsBuiltAnew) {
    const MenuKit menus(MainWindowActions());
    // No frame takes these bars over, so the test owns them and can free one before the other.
    std::unique_ptr<wxMenuBar> first(CreateLadderMenuBar(menus));
    std::unique_ptr<wxMenuBar> second(CreateLadderMenuBar(menus));
    // A wxMenu belongs to a single bar. Were the builder to hand out a shared menu, freeing the
    // first bar would leave the second with a dead pointer.
    EXPECT_NE(first->GetMenu(0), second->GetMenu(0));
    first.reset();
    // The other bar stays whole after the first is freed.
    EXPECT_NE(second->FindItem(CMD_MONITOR), nullptr);
}

TEST_F(ShellTest, RecentProjectsFillTheFileMenusSubmenu) {
    // Holds up to 8 paths and numbers its menu entries upward from CMD_RECENT_FIRST. It is
    // declared before the menu so that it outlives it.
    wxFileHistory history(8, CMD_RECENT_FIRST);
    history.AddFileToHistory("/projects/a.rgx");
    history.AddFileToHistory("/projects/b.rgx");
    std::unique_ptr<wxMenu> file(CreateFileMenu(MenuKit(MainWindowActions(), &history)));
    wxMenuItem* holder = file->FindItem(CMD_RECENT_FILES_MENU);
    ASSERT_NE(holder, nullptr);
    ASSERT_TRUE(holder->IsSubMenu());
    wxMenu* recent = holder->GetSubMenu();
    EXPECT_EQ(recent->GetMenuItemCount(), 2u);
    // The entries are numbered from the history's base id, so with two paths in it the first entry
    // answers to CMD_RECENT_FIRST itself.
    EXPECT_NE(recent->FindItem(CMD_RECENT_FIRST), nullptr);
    // The history remembers the menus it fills but does not own them. Taking this one out keeps it
    // from holding a pointer to a menu that is freed when the test ends.
    history.RemoveMenu(recent);

    // Without a history the submenu must still be there, only empty, so code that looks up
    // CMD_RECENT_FILES_MENU finds it either way.
    std::unique_ptr<wxMenu> empty(CreateFileMenu(MenuKit(MainWindowActions())));
    EXPECT_EQ(empty->FindItem(CMD_RECENT_FILES_MENU)->GetSubMenu()->GetMenuItemCount(), 0u);
}

TEST_F(ShellTest, PopupMenusHoldTheirItems) {
    std::unique_ptr<wxMenu> comm(CreateCommPopupMenu(MainWindowActions()));
    ExpectMenuMatches(comm.get(), kCommItems);
    // GetMenuItemCount counts separators as well and does not look inside submenus.
    EXPECT_EQ(comm->GetMenuItemCount(), 4u);

    std::unique_ptr<wxMenu> table(CreateTableEditMenu(MainWindowActions()));
    ExpectMenuMatches(table.get(), kTableEditItems);
    for (int id : {6119, 6120, 6121, 6122, 6123})
        EXPECT_NE(table->FindItem(id), nullptr) << id;

    // The Append functions add to a menu the caller owns instead of creating one; the count of 5
    // is what both calls add together.
    wxMenu appended;
    AppendProjectDocItems(&appended, MainWindowActions());
    AppendFindItems(&appended, MainWindowActions());
    EXPECT_EQ(appended.GetMenuItemCount(), 5u);
}

namespace {

// FindWindow searches nested children too, and the cast gives null both when nothing has the id
// and when the window is of another kind. Where controls share an id, as the static texts do with
// ID_LAYOUT_TEXT, the first match is returned.
template <typename T>
T* FindById(wxWindow* parent, int id) {
    return dynamic_cast<T*>(parent->FindWindow(id));
}

}  // namespace

TEST_F(ShellTest, ProjectPropertiesLayoutBuildsItsControls) {
    wxDialog dialog(nullptr, wxID_ANY, "Project Properties");
    // With the last argument true the layout installs its sizer in the dialog, which then owns it.
    // The returned pointer is only for looking at and must not be deleted.
    wxSizer* sizer = ProjectPropertiesLayout(&dialog, true, true);
    EXPECT_EQ(dialog.GetSizer(), sizer);
    for (int id : {10046, 10047, 10048}) {
        wxTextCtrl* field = FindById<wxTextCtrl>(&dialog, id);
        ASSERT_NE(field, nullptr) << id;
        // Being read-only and being disabled are separate states in wxWidgets, and these three
        // fields must have both.
        EXPECT_FALSE(field->IsEditable()) << id;
        EXPECT_FALSE(field->IsEnabled()) << id;
    }
    for (int id : {10049, 10050, 10051, 10052, 10053})
        EXPECT_TRUE(FindById<wxTextCtrl>(&dialog, id)->IsEditable()) << id;
    EXPECT_TRUE(FindById<wxTextCtrl>(&dialog, 10052)->IsMultiLine());
    EXPECT_EQ(FindById<wxButton>(&dialog, 10054)->GetLabel(), "Browse...");
    EXPECT_EQ(FindById<wxButton>(&dialog, wxID_OK)->GetLabel(), U8("OK确定"));
    EXPECT_EQ(FindById<wxButton>(&dialog, wxID_CANCEL)->GetLabel(), U8("Cancel取消"));
    EXPECT_NE(FindById<wxStaticText>(&dialog, ID_LAYOUT_TEXT), nullptr);
    EXPECT_NE(dialog.FindWindow(ID_LAYOUT_LINE), nullptr);
    EXPECT_GE(dialog.GetSize().x, 280);
    EXPECT_TRUE(SaveDialogShot(&dialog, "layout_project_properties.png"));
}

TEST_F(ShellTest, LadderDisplayOptionsLayoutBuildsItsSwitches) {
    wxDialog dialog(nullptr, wxID_ANY, "Options...");
    LadderDisplayOptionsLayout(&dialog, true, true);
    // Each row ties a check box to the colour button that goes with it and gives the label the box
    // must carry; all the buttons share one label.
    const struct {
        int check, button;
        const char* label;
    } rows[] = {{10055, 10056, "Description描述"}, {10057, 10058, "Wiring Info线信息"},
                {10059, 10060, "Nickname别名"}};
    for (const auto& row : rows) {
        wxCheckBox* box = FindById<wxCheckBox>(&dialog, row.check);
        ASSERT_NE(box, nullptr) << row.check;
        EXPECT_EQ(box->GetLabel(), U8(row.label));
        EXPECT_FALSE(box->GetValue());
        EXPECT_EQ(FindById<wxButton>(&dialog, row.button)->GetLabel(), U8("Color颜色.."));
    }
    EXPECT_TRUE(SaveDialogShot(&dialog, "layout_display_options.png"));
}

TEST_F(ShellTest, NewProgramLayoutBuildsItsControls) {
    wxDialog dialog(nullptr, wxID_ANY, U8("新建文件选项"));
    NewProgramLayout(&dialog, true, true);
    EXPECT_EQ(FindById<wxChoice>(&dialog, 7001)->GetCount(), 2u);
    EXPECT_EQ(FindById<wxChoice>(&dialog, 7002)->GetCount(), 2u);
    EXPECT_TRUE(FindById<wxCheckBox>(&dialog, 7003)->GetValue());
    EXPECT_FALSE(FindById<wxCheckBox>(&dialog, 7004)->GetValue());
    EXPECT_FALSE(FindById<wxCheckBox>(&dialog, 7005)->GetValue());
    EXPECT_TRUE(FindById<wxCheckBox>(&dialog, 7010)->GetValue());
    EXPECT_FALSE(FindById<wxTextCtrl>(&dialog, 7006)->IsEditable());
    for (int id : {7011, 7012, 7014})
        EXPECT_NE(FindById<wxTextCtrl>(&dialog, id), nullptr) << id;
    EXPECT_EQ(FindById<wxButton>(&dialog, 7013)->GetLabel(), "Brow");
    EXPECT_EQ(FindById<wxButton>(&dialog, wxID_OK)->GetLabel(), "OK");
    // The map-file switch has no id of its own: it is found only by its label.
    bool mapSwitch = false;
    for (wxWindow* child : dialog.GetChildren()) {
        wxCheckBox* box = dynamic_cast<wxCheckBox*>(child);
        // The label is compared letter for letter in the spelling the layout uses, so a change to
        // it there has to be made here too, or mapSwitch stays false.
        if (box && box->GetLabel() == "Creat Menery Map files") {
            mapSwitch = true;
            // A control created with wxID_ANY gets a negative id from the toolkit, so a value
            // below 0 shows that no fixed id was given.
            EXPECT_LT(box->GetId(), 0);
            EXPECT_TRUE(box->GetValue());
        }
    }
    EXPECT_TRUE(mapSwitch);
    EXPECT_TRUE(SaveDialogShot(&dialog, "layout_new_program.png"));
}

TEST_F(ShellTest, LayoutControlsCarryTheWindowNamesOfTheirKinds) {
    using Layout = wxSizer* (*)(wxWindow*, bool, bool);
    for (Layout layout : {ProjectPropertiesLayout, LadderDisplayOptionsLayout, NewProgramLayout}) {
        wxDialog dialog(nullptr, wxID_ANY, "x");
        layout(&dialog, true, true);
        for (wxWindow* child : dialog.GetChildren()) {
            // A child of a kind not listed below leaves this empty, so the name comparison fails
            // for it unless its name is empty too, and the message gives its class. A layout that
            // gains a new kind of control needs a branch here.
            wxString expected;
            if (dynamic_cast<wxStaticText*>(child))
                expected = "staticText";
            else if (dynamic_cast<wxTextCtrl*>(child))
                expected = "text";
            else if (dynamic_cast<wxButton*>(child))
                expected = "button";
            else if (dynamic_cast<wxCheckBox*>(child))
                expected = "check";
            else if (dynamic_cast<wxChoice*>(child))
                expected = "choice";
            else if (dynamic_cast<wxStaticBox*>(child))
                expected = "groupBox";
            else if (dynamic_cast<wxStaticLine*>(child))
                expected = "staticLine";
            EXPECT_EQ(child->GetName(), expected) << child->GetClassInfo()->GetClassName();
            // Static texts all share one id, so they can't be told apart by id, only by label or
            // position.
            if (expected == "staticText") {
                EXPECT_EQ(child->GetId(), ID_LAYOUT_TEXT);
            }
        }
    }
}

TEST_F(ShellTest, LayoutsWithoutSetSizerLeaveTheParentAlone) {
    using Layout = wxSizer* (*)(wxWindow*, bool, bool);
    for (Layout layout : {ProjectPropertiesLayout, LadderDisplayOptionsLayout, NewProgramLayout}) {
        wxDialog dialog(nullptr, wxID_ANY, "x", wxDefaultPosition, wxSize(123, 77));
        // With the last argument false nobody else takes the sizer, so the caller must free it.
        // Declared after the dialog, it is destroyed first, while the controls it refers to still
        // exist.
        std::unique_ptr<wxSizer> sizer(layout(&dialog, true, false));
        EXPECT_EQ(dialog.GetSizer(), nullptr);
        // The size given at creation must survive: a layout that fitted the dialog to its contents
        // would show here.
        EXPECT_EQ(dialog.GetSize(), wxSize(123, 77));
        ASSERT_NE(sizer, nullptr);
    }
}

TEST_F(ShellTest, SizerFlagsThatWxIgnoresAreDropped) {
    wxBoxSizer vertical(wxVERTICAL);
    wxBoxSizer horizontal(wxHORIZONTAL);
    // A box sizer ignores alignment along its own direction. The vertical sizer therefore loses
    // the vertical centring and keeps wxALL, while the horizontal one keeps both.
    const int va = wxALIGN_CENTER_VERTICAL | wxALL;
    EXPECT_EQ(FitSizerFlags(&vertical, va), wxALL);
    EXPECT_EQ(FitSizerFlags(&horizontal, va), va);
    // wxALIGN_CENTER is the horizontal and vertical centre flags together. wxWidgets accepts the
    // pair in a box sizer of either direction, so it passes through whole even though one half has
    // no effect.
    EXPECT_EQ(FitSizerFlags(&vertical, wxALIGN_CENTER | wxALL), wxALIGN_CENTER | wxALL);
    // Right alignment runs along a horizontal sizer and is dropped, which leaves exactly the flags
    // in va.
    EXPECT_EQ(FitSizerFlags(&horizontal, wxALIGN_CENTER_VERTICAL | wxALIGN_RIGHT | wxALL), va);
    // Dropping the alignment must not take wxEXPAND with it.
    EXPECT_EQ(FitSizerFlags(&vertical, wxEXPAND | wxALIGN_CENTER_VERTICAL | wxALL), wxEXPAND | wxALL);
}

TEST_F(ShellTest, AboutBoxShowsTheProgramsTexts) {
    wxFrame* main = new wxFrame(nullptr, wxID_ANY, "Rungsmith");
    main->SetIcon(GetAppIcon());
    wxTheApp->SetTopWindow(main);

    CAboutDialogInfo info;
    FillRungsmithAboutInfo(&info);
    CAboutDialog dialog(info);
    EXPECT_EQ(dialog.GetTitle(), "About Rungsmith Studio");
    EXPECT_FALSE(dialog.HasFlag(wxRESIZE_BORDER));
    std::vector<wxString> texts;
    bool link = false;
    // GetChildren lists direct children only, so the texts and the link are expected to sit on the
    // dialog itself and not inside a panel.
    for (wxWindow* child : dialog.GetChildren()) {
        if (wxStaticText* text = dynamic_cast<wxStaticText*>(child))
            texts.push_back(text->GetLabel());
        if (wxHyperlinkCtrl* hyper = dynamic_cast<wxHyperlinkCtrl*>(child))
            link = !hyper->GetURL().empty();
    }
    // Looks for the text anywhere within a label, so a label may hold more around it.
    auto has = [&](const wxString& s) {
        for (const wxString& t : texts)
            if (t.find(s) != wxString::npos)
                return true;
        return false;
    };
    EXPECT_TRUE(has("Rungsmith Studio Ver1.04 "));
    EXPECT_TRUE(has(U8("适用于Tavik V19c及低版本。")));
    EXPECT_TRUE(has(U8("本软件界面简洁，使用方便。")));
    EXPECT_TRUE(has(U8("公司主页: ")));
    EXPECT_TRUE(link);
    EXPECT_TRUE(SaveDialogShot(&dialog, "about_rungsmith.png"));

    // Without version and web address: the name alone and no link row.
    CAboutDialogInfo bare;
    bare.SetName("Bare");
    CAboutDialog plain(bare);
    bool bareName = false;
    for (wxWindow* child : plain.GetChildren()) {
        EXPECT_EQ(dynamic_cast<wxHyperlinkCtrl*>(child), nullptr);
        // Here the whole label must equal the name, unlike the substring search above, so a
        // version or stray space added after the name fails the test.
        if (wxStaticText* text = dynamic_cast<wxStaticText*>(child))
            bareName = bareName || text->GetLabel() == "Bare";
    }
    EXPECT_TRUE(bareName);

    // The function hands over a new dialog that the caller owns; the name passed in must turn up
    // in the title.
    std::unique_ptr<CAboutDialog> tool(CreateConfigToolAboutDialog("Tavik52Config"));
    EXPECT_EQ(tool->GetTitle(), "About Tavik52Config");
    EXPECT_TRUE(SaveDialogShot(tool.get(), "about_config_tool.png"));
    CloseNow(main);
}

TEST_F(ShellTest, LargePicturesHaveTheirSizes) {
    const wxBitmap logo = LoadBitmapResource("LOGO");
    // Fatal because asking an invalid bitmap for its size raises a toolkit assertion.
    ASSERT_TRUE(logo.IsOk());
    EXPECT_EQ(logo.GetSize(), wxSize(580, 673));
    const wxBitmap banner = AboutBannerBitmap();
    ASSERT_TRUE(banner.IsOk());
    EXPECT_EQ(banner.GetSize(), wxSize(413, 77));
    EXPECT_EQ(GetAppIcon().GetWidth(), 32);
}

TEST_F(ShellTest, IconsAndBitmapsServeTheSamePictures) {
    // A sample of ids, compared by size only. The pixels of every built-in bitmap and icon are
    // compared in the transparency test further down.
    for (int id : {0, 11, 85, 86, 94}) {
        const wxBitmap bitmap = GetBuiltinBitmap(id);
        const wxIcon icon = GetBuiltinIcon(id);
        ASSERT_TRUE(bitmap.IsOk()) << id;
        ASSERT_TRUE(icon.IsOk()) << id;
        EXPECT_EQ(icon.GetWidth(), bitmap.GetWidth()) << id;
        EXPECT_EQ(icon.GetHeight(), bitmap.GetHeight()) << id;
    }
}

namespace {

// The picture shows its XPM data: transparent exactly where the data's "None" colour is, every
// other pixel opaque in its own colour; no mask (the toolkit leaks a pixbuf per masked picture).
void ExpectShowsXpm(const wxBitmap& bitmap, const char* const* xpm, const std::string& what) {
    ASSERT_TRUE(bitmap.IsOk()) << what;
    EXPECT_EQ(bitmap.GetMask(), nullptr) << what;
    // The reference is the same data decoded by wxImage, which turns the "None" colour into a mask
    // that IsTransparent reads. The shown picture has to express the same thing through its alpha
    // channel.
    const wxImage data(xpm);
    const wxImage shown = bitmap.ConvertToImage();
    // Both images are read at the same coordinates below, so their sizes must agree first; the
    // alpha channel must likewise exist before GetAlpha is called.
    ASSERT_EQ(shown.GetSize(), data.GetSize()) << what;
    ASSERT_TRUE(shown.HasAlpha()) << what;
    int transparent = 0, wrong = 0;
    for (int y = 0; y < data.GetHeight(); ++y) {
        for (int x = 0; x < data.GetWidth(); ++x) {
            if (data.IsTransparent(x, y)) {
                ++transparent;
                // The comparison adds 1 or 0. Faults are counted and reported once per picture,
                // not once per pixel. The colour under a transparent pixel is not compared, as it
                // can't be seen.
                wrong += shown.GetAlpha(x, y) != wxIMAGE_ALPHA_TRANSPARENT;
            } else {
                const bool sameColour = shown.GetRed(x, y) == data.GetRed(x, y) &&
                                        shown.GetGreen(x, y) == data.GetGreen(x, y) &&
                                        shown.GetBlue(x, y) == data.GetBlue(x, y);
                // One pixel adds at most 1, even when both its alpha and its colour are wrong.
                wrong += shown.GetAlpha(x, y) != wxIMAGE_ALPHA_OPAQUE || !sameColour;
            }
        }
    }
    EXPECT_EQ(wrong, 0) << what;
    // Data with no transparent pixel would leave the transparency half of the check untested, so
    // every picture passed to this function must have at least one.
    EXPECT_GT(transparent, 0) << what;
}

}  // namespace

TEST_F(ShellTest, PicturesAreTransparentWhereTheirDataIsAndKeepTheirColoursElsewhere) {
    for (int id = 0; id < kBuiltinImageCount; ++id) {
        ExpectShowsXpm(GetBuiltinBitmap(id), GetBuiltinXpm(id), "builtin " + std::to_string(id));
        // In wxGTK a wxIcon is a wxBitmap, so the same check takes both.
        ExpectShowsXpm(GetBuiltinIcon(id), GetBuiltinXpm(id), "builtin icon " + std::to_string(id));
    }
    // Pairs each layout table with the function that serves its pictures. The names end in a space
    // because the index is appended, as in "tool 3".
    struct Table {
        LayoutTable table;
        wxBitmap (*get)(int);
        const char* name;
    } const tables[] = {
        {LayoutTable::Layout, LayoutBitmaps, "layout "},
        {LayoutTable::Layout2, LayoutBitmaps2, "layout2 "},
        {LayoutTable::Layout3, LayoutBitmaps3, "layout3 "},
        {LayoutTable::Tool, GetToolBitmap, "tool "},
    };
    // The bounds come from LayoutTableSize, so pictures added to a table are covered without a
    // change here.
    for (const Table& t : tables)
        for (int i = 0; i < LayoutTableSize(t.table); ++i)
            ExpectShowsXpm(t.get(i), GetLayoutXpm(t.table, i), t.name + std::to_string(i));
    ExpectShowsXpm(GetAppIcon(), GetAppIconXpm(), "application icon");
    // The named bitmaps have no transparent colour and stay opaque.
    const wxImage save = LoadBitmapResource("save").ConvertToImage();
    EXPECT_FALSE(save.HasMask());
    // Passes when there is no alpha channel at all, or when there is one and the corner pixel is
    // opaque.
    EXPECT_FALSE(save.HasAlpha() && save.GetAlpha(0, 0) != wxIMAGE_ALPHA_OPAQUE);
}

namespace {

void ExpectToolsMatch(wxToolBar* toolBar, const ToolTable& table) {
    size_t position = 0;
    // Separators take up a position in a wxToolBar just as tools do, so the row index and the tool
    // position advance together, also when a separator row skips the rest of the loop.
    for (size_t i = 0; i < table.count; ++i, ++position) {
        const ToolRow& row = table.rows[i];
        const wxToolBarToolBase* tool = toolBar->GetToolByPos(position);
        ASSERT_NE(tool, nullptr) << table.name << " " << i;
        if (row.kind == ToolRowKind::Separator) {
            EXPECT_TRUE(tool->IsSeparator()) << table.name << " " << i;
            continue;
        }
        const ResolvedTool shown = ResolveToolRow(row, MainWindowActions());
        EXPECT_EQ(tool->GetId(), row.id) << table.name;
        EXPECT_EQ(tool->GetShortHelp(), U8(shown.shortHelp)) << row.id;
        EXPECT_EQ(tool->GetLabel(), U8(shown.label)) << row.id;
        EXPECT_EQ(tool->CanBeToggled(), shown.check) << row.id;
        EXPECT_TRUE(tool->GetNormalBitmap().IsOk()) << row.id;
        EXPECT_TRUE(tool->IsEnabled()) << row.id;
    }
    // The loop visits only as many positions as the table has rows, so surplus tools at the end of
    // the bar would show up only in this count, which includes separators.
    EXPECT_EQ(toolBar->GetToolsCount(), table.count) << table.name;
}

}  // namespace

TEST_F(ShellTest, ToolBarsBuildWithTheirToolsAndAreSaved) {
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "tool bars", wxDefaultPosition, wxSize(900, 300));
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);

    wxToolBar* main = CreateMainToolBar(frame, MainWindowActions());
    wxToolBar* element = CreateElementToolBar(frame, MainWindowActions());
    wxToolBar* controller = CreateControllerToolBar(frame, MainWindowActions());
    wxToolBar* display = CreateDisplayToolBar(frame, MainWindowActions());
    wxToolBar* table = CreateDebugTableToolBar(frame, MainWindowActions());
    wxToolBar* vertical = NewToolBar(frame, wxDefaultPosition, wxDefaultSize, true);
    // wxWidgets wants the bitmap size set before tools are added. NewToolBar gives an empty bar,
    // and MainToolBarLayout then fills it.
    vertical->SetToolBitmapSize(wxSize(32, 32));
    MainToolBarLayout(vertical, MainWindowActions());

    struct Shot {
        wxToolBar* bar;
        const ToolTable* table;
        const char* file;
    } const shots[] = {
        {main, &kMainToolBar, "toolbar_main.png"},
        {element, &kElementToolBar, "toolbar_element.png"},
        {controller, &kControllerToolBar, "toolbar_controller.png"},
        {display, &kDisplayToolBar, "toolbar_display.png"},
        {table, &kDebugTableToolBar, "toolbar_memory_table.png"},
    };
    for (const Shot& s : shots) {
        ExpectToolsMatch(s.bar, *s.table);
        sizer->Add(s.bar, 0, wxEXPAND | wxBOTTOM, 4);
    }
    // The workspace's tools page: the main tools a second time, vertical.
    ExpectToolsMatch(vertical, kMainToolBar);
    // This bar is not in the sizer, so nothing would place it; hidden, it can't lie over the
    // others in the pictures.
    vertical->Hide();

    // The state straight from CreateDisplayToolBar: block titles on, comment table off.
    // SetDisplayToolStates below then has a real change to make.
    EXPECT_TRUE(display->GetToolState(CMD_TOGGLE_BLOCK_TITLE));
    EXPECT_FALSE(display->GetToolState(CMD_TOGGLE_COMMENT_TABLE));
    // Right after start-up both display switches are on.
    SetDisplayToolStates(display, true, true);
    EXPECT_TRUE(display->GetToolState(CMD_TOGGLE_COMMENT_TABLE));
    EXPECT_FALSE(controller->GetToolState(CMD_MONITOR));
    // ExpectToolsMatch compares only the short help, so the long help is checked here for one
    // tool.
    EXPECT_EQ(controller->FindById(CMD_MONITOR)->GetLongHelp(), U8("停止监控"));

    frame->SetSizer(sizer);
    frame->CentreOnScreen();
    frame->Show();
    // SetSizer does not place anything by itself. The bars need their final positions and a
    // visible frame before their pictures are taken.
    frame->Layout();
    for (const Shot& s : shots)
        EXPECT_TRUE(SaveWindowShot(s.bar, s.file)) << s.file;
    EXPECT_TRUE(SaveWindowShot(frame, "toolbars_all.png"));
    // The bars are children of the frame and are deleted with it, so none of the pointers above
    // may be used after this.
    CloseNow(frame);
}

TEST_F(ShellTest, LayoutsShowWholeWithTheDefaultAndAChineseDesktopFont) {
    using Layout = wxSizer* (*)(wxWindow*, bool, bool);
    const struct {
        Layout layout;
        const char* shot;
    } layouts[] = {{ProjectPropertiesLayout, "layout_project_properties"},
                   {LadderDisplayOptionsLayout, "layout_display_options"},
                   {NewProgramLayout, "layout_new_program"}};
    for (const auto& row : layouts) {
        wxDialog dialog(nullptr, wxID_ANY, U8("新建文件选项"));
        row.layout(&dialog, true, true);
        dialog.Show();
        // The first check runs with the default font. The font is then switched on the same live
        // dialog and the check repeated, so a layout must also hold when its texts change size
        // after it was built.
        for (const std::string& fault : rstest::LayoutFaults(&dialog)) ADD_FAILURE() << row.shot << ": " << fault;
        rstest::UseFont(&dialog, rstest::ChineseDesktopFont());
        for (const std::string& fault : rstest::LayoutFaults(&dialog)) ADD_FAILURE() << row.shot << " zh: " << fault;
        // Only the state with the Chinese font is pictured. The "_zh" ending keeps these files
        // from overwriting the ones the single-layout tests save under the same base names.
        EXPECT_TRUE(SaveWindowShot(&dialog, std::string(row.shot) + "_zh.png"));
        dialog.Hide();
    }
}
