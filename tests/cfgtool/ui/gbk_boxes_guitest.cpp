// The boxes over GBK fields in the main window: a value at its byte limit, whatever road put it
// there (a new configuration typed and shown again, a file opened, Read all), takes no typed or
// pasted character more; a paste into any of them, the multi-line signature's included, puts in
// what fits and replaces the selection by it.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/checkbox.h>
#include <wx/filename.h>
#include <wx/textctrl.h>

#include <cstring>

#include <functional>
#include <string>
#include <vector>

#include "base/gbk_chars.h"
#include "base/text.h"
#include "cfgtool/config_image.h"
#include "cfgtool/functions/email_records.h"
#include "support/dialog_placing.h"
#include "support/foreign_clipboard.h"
#include "support/screen_shot.h"
#include "tests/cfgtool/tool_window_fixture.h"

namespace {

wxString U(const char* utf8) {
    return wxString::FromUTF8(utf8);
}

// A key pressed and released as the keyboard gives it to the focused box: through the window's
// key handling, the toolkit's key bindings and the box's input method.
void PressKey(wxTextCtrl* box, guint keyval, GdkModifierType state = GdkModifierType(0)) {
    GtkWidget* widget = box->GetConnectWidget();
    GdkWindow* window = gtk_widget_get_window(widget);
    GdkDisplay* display = gdk_window_get_display(window);
    guint16 keycode = 0;
    GdkKeymapKey* keys = nullptr;
    gint count = 0;
    if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(display), keyval, &keys, &count) &&
        count > 0)
        keycode = static_cast<guint16>(keys[0].keycode);
    g_free(keys);
    for (GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
        GdkEvent* event = gdk_event_new(type);
        event->key.window = GDK_WINDOW(g_object_ref(window));
        event->key.send_event = TRUE;
        event->key.time = GDK_CURRENT_TIME;
        event->key.keyval = keyval;
        event->key.state = state;
        event->key.hardware_keycode = keycode;
        gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(display)));
        gtk_main_do_event(event);
        gdk_event_free(event);
    }
}

void TypeChar(wxTextCtrl* box, wxUniChar c) {
    PressKey(box, gdk_unicode_to_keyval(c.GetValue()));
}

// Ctrl+V with the text copied in another program: the paste arrives through the window system,
// after the key.
void PasteByKeys(wxTextCtrl* box, const wxString& text) {
    rstest::ForeignClipboard copied(text);
    ASSERT_TRUE(copied.Owned());
    PressKey(box, GDK_KEY_v, GDK_CONTROL_MASK);
    ASSERT_TRUE(rstest::PumpUntil([&] { return copied.Served() > 0; }, "the paste asks for the copied text"));
    rstest::PumpEvents(4);
}

wxString Chinese(size_t count, int from = 0x4E00) {
    wxString s;
    for (size_t i = 0; i < count; ++i) s += wxUniChar(from + static_cast<int>(i) * 3);
    return s;
}

// A text of exactly `bytes` GBK bytes: Chinese with an ASCII end when the count is odd.
wxString ChineseOf(size_t bytes, const wxString& head = wxString()) {
    const size_t left = bytes - GbkLength(head);
    return head + Chinese(left / 2) + (left % 2 ? "A" : "");
}

// One guarded box: its page, how to find it and the value at its limit the page accepts.
struct Guarded {
    const char* name;
    uint32_t page;
    int id;  // 0: the page's first text box (the Ethernet host name has no id of its own)
    bool masked;
    std::function<wxString(size_t limit)> full;
    std::function<size_t()> limit;
};

size_t HostLimit() {
    const int len = GetMachineInfo().lenHostname;
    return static_cast<size_t>((len > 0 && len < 32 ? len : 32) - 1);
}
EmailTextLimits Mail() {
    return EmailLimits(GetMachineInfo());
}

const std::vector<Guarded>& Boxes() {
    static const std::vector<Guarded> boxes = {
        {"Compute Name", 0x30100, 0, false, [](size_t n) { return ChineseOf(n); }, HostLimit},
        {"service IP or dns name", 0x40000, 10000, false,
         [](size_t n) { return wxString('s', n - 12) + ".example.com"; },
         [] { return size_t(Mail().server); }},
        {"User Name", 0x40000, 10003, false, [](size_t n) { return ChineseOf(n); },
         [] { return size_t(Mail().user); }},
        {"Password", 0x40000, 10004, true, [](size_t n) { return ChineseOf(n, "pw"); },
         [] { return size_t(Mail().password); }},
        {"Form", 0x40000, 10005, false, [](size_t n) { return wxString('f', n - 12) + "@example.com"; },
         [] { return size_t(Mail().from); }},
        {"signature", 0x40000, 10037, false, [](size_t n) { return ChineseOf(n, U("签名\nline two\n")); },
         [] { return size_t(Mail().signature); }},
    };
    return boxes;
}

class GbkBoxes : public cfgwin::ToolWindowTest {
protected:
    // Saves the configuration as name, closes it and opens the file again: the log's lines of the
    // opening.
    void SaveCloseAndOpen(const char* name, std::vector<wxString>& lines) {
        const wxString path = wxString::FromUTF8(dir.File(name).c_str());
        prompt.paths.push_back(path);
        Command(kToolSaveAs);
        ASSERT_TRUE(wxFileName::FileExists(path));
        Command(kToolClose);
        ASSERT_FALSE(frame->HasPages());
        const size_t before = LogLines().size();
        prompt.paths.push_back(path);
        Command(kToolOpen);
        ASSERT_TRUE(frame->HasPages());
        const std::vector<wxString> all = LogLines();
        lines.assign(all.begin() + static_cast<long>(before), all.end());
    }
    void SetUp() override {
        ToolWindowTest::SetUp();
        OpenWindow(false);
        NewConfiguration("Tavik52");
        ASSERT_NE(GetCurrentConfigDoc(), nullptr);
    }

    // The box on its page shown; an edited page is applied first, as it cannot be left otherwise.
    wxTextCtrl* BoxOf(const Guarded& g) {
        WidgetsPage* shown = frame->GetCurrentPage();
        if (shown && shown->value != g.page && shown->IsEdited()) {
            ApplyWhole(shown);
            if (shown->IsEdited()) return nullptr;
        }
        WidgetsPage* page = Show(g.page);
        if (!page) return nullptr;
        if (g.id) return dynamic_cast<wxTextCtrl*>(page->FindWindow(g.id));
        std::vector<wxTextCtrl*> boxes;
        cfgwin::CollectWindows(page, boxes);
        return boxes.empty() ? nullptr : boxes.front();
    }
    // The page applied, or why not.
    void ApplyWhole(WidgetsPage* page) {
        ASSERT_NO_FATAL_FAILURE(Apply(page));
        EXPECT_FALSE(page->IsEdited()) << (LogLines().empty() ? wxString() : LogLines().back());
    }
    // Every box given its full value by the user, each page applied.
    void FillAndApply() {
        for (const Guarded& g : Boxes()) {
            wxTextCtrl* box = BoxOf(g);
            ASSERT_NE(box, nullptr) << g.name;
            box->SetValue(g.full(g.limit()));
            ASSERT_EQ(g.full(g.limit()), box->GetValue()) << g.name;
            ASSERT_EQ(g.limit(), GbkLength(box->GetValue())) << g.name;
        }
        ASSERT_NO_FATAL_FAILURE(ApplyWhole(frame->GetCurrentPage()));
    }
    // At the start, the middle and the end of each full box: a typed character, ASCII or
    // Chinese, and a paste change nothing: not the text, not the caret, not the page's state.
    void ProbeEveryBox(const char* road) {
        for (const Guarded& g : Boxes()) {
            SCOPED_TRACE(std::string(road) + ": " + g.name);
            wxTextCtrl* box = BoxOf(g);
            ASSERT_NE(box, nullptr);
            WidgetsPage* page = frame->GetCurrentPage();
            const wxString full = g.full(g.limit());
            ASSERT_EQ(full, box->GetValue());
            ASSERT_FALSE(page->IsEdited());
            box->SetFocus();
            rstest::PumpEvents();
            const long places[] = {0, static_cast<long>(full.length() / 2), box->GetLastPosition()};
            for (long at : places) {
                SCOPED_TRACE(at);
                const std::function<void()> inputs[] = {
                    [&] { TypeChar(box, U("八")[0]); },
                    [&] { TypeChar(box, 'x'); },
                    [&] { PasteByKeys(box, U("九x")); },
                };
                for (const auto& input : inputs) {
                    box->SetSelection(at, at);
                    input();
                    rstest::PumpEvents(2);
                    EXPECT_EQ(full, box->GetValue());
                    EXPECT_EQ(at, box->GetInsertionPoint());
                    EXPECT_FALSE(page->IsEdited());
                }
            }
            EXPECT_FALSE(GetCurrentConfigDoc()->IsModified());
        }
    }

    rstest::TempDir dir;
};

// The keys this test presses reach the box and put in a character that fits: the probes below
// would pass without them otherwise.
TEST_F(GbkBoxes, TypedKeysReachTheBox) {
    wxTextCtrl* box = BoxOf(Boxes()[2]);
    ASSERT_NE(box, nullptr);
    box->ChangeValue("ab");
    box->SetFocus();
    box->SetSelection(1, 1);
    TypeChar(box, U("八")[0]);
    TypeChar(box, 'x');
    rstest::PumpEvents(2);
    EXPECT_EQ(U("a八xb"), box->GetValue());
    EXPECT_TRUE(frame->GetCurrentPage()->IsEdited());
    PasteByKeys(box, U("九"));
    rstest::PumpEvents(2);
    EXPECT_EQ(U("a八x九b"), box->GetValue());
}

// The roads by which a value comes into its box.
enum class Road { New, Open, ReadAll };
struct RoadRow {
    const char* name;
    Road road;
};
void PrintTo(const RoadRow& row, std::ostream* out) {
    *out << row.name;
}
const RoadRow kRoads[] = {{"New", Road::New}, {"Open", Road::Open}, {"ReadAll", Road::ReadAll}};

class GbkBoxesByRoad : public GbkBoxes, public ::testing::WithParamInterface<RoadRow> {};

TEST_P(GbkBoxesByRoad, AValueAtItsLimitTakesNothingMore) {
    // A new configuration typed in and applied; its pages shown again.
    ASSERT_NO_FATAL_FAILURE(FillAndApply());
    if (GetParam().road == Road::Open) {  // the file saved, closed and opened
        const wxString path = wxString::FromUTF8(dir.File("full.cfg").c_str());
        prompt.paths.push_back(path);
        Command(kToolSaveAs);
        ASSERT_TRUE(wxFileName::FileExists(path));
        Command(kToolClose);
        ASSERT_FALSE(frame->HasPages());
        prompt.paths.push_back(path);
        Command(kToolOpen);
        ASSERT_TRUE(frame->HasPages());
    } else if (GetParam().road == Road::ReadAll) {  // written to the device, read into a new one
        GoOnline();
        Command(kToolWriteAll);
        GetCurrentConfigDoc()->SetModified(false);
        Command(kToolClose);
        ASSERT_FALSE(frame->HasPages());
        NewConfiguration("Tavik52");
        ASSERT_TRUE(frame->HasPages());
        Command(kToolReadAll);
    }
    ASSERT_NE(GetCurrentConfigDoc(), nullptr);
    GetCurrentConfigDoc()->SetModified(false);
    ProbeEveryBox(GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Roads, GbkBoxesByRoad, ::testing::ValuesIn(kRoads), rstest::RowName());

// Characters typed one after the other, the first refused, land in order where the caret was.
TEST_F(GbkBoxes, KeysAfterARefusedOneLandInOrder) {
    for (const Guarded& g : Boxes()) {
        SCOPED_TRACE(g.name);
        wxTextCtrl* box = BoxOf(g);
        ASSERT_NE(box, nullptr);
        box->ChangeValue("abc");
        box->SetFocus();
        box->SetSelection(1, 1);
        TypeChar(box, U("한")[0]);
        TypeChar(box, 'x');
        TypeChar(box, 'y');
        rstest::PumpEvents(4);
        EXPECT_EQ("axybc", box->GetValue());
        EXPECT_EQ(3, box->GetInsertionPoint());
    }
}

// A text longer than the field's character count put in at once, as an input method commits a
// phrase or a text is dropped, keeps what fits instead of being refused whole.
TEST_F(GbkBoxes, ALongInsertionKeepsWhatFits) {
    for (const Guarded& g : Boxes()) {
        SCOPED_TRACE(g.name);
        wxTextCtrl* box = BoxOf(g);
        ASSERT_NE(box, nullptr);
        box->ChangeValue("ab");
        box->SetSelection(1, 1);
        const wxString phrase = Chinese(g.limit() + 5);
        box->WriteText(phrase);
        const wxString fits = phrase.Left((g.limit() - 2) / 2);
        EXPECT_EQ("a" + fits + "b", box->GetValue());
        EXPECT_EQ(static_cast<long>(1 + fits.length()), box->GetInsertionPoint());
    }
}

// Pastes of every kind into each guarded box, empty, partly filled and full, the multi-line
// signature's included: what fits goes in, and nothing of the window breaks.
TEST_F(GbkBoxes, APasteIntoAnyBoxPutsInWhatFits) {
    const wxString pastes[] = {U("x한y"), Chinese(120), U("行一\n行二\r\n한글\t末"),
                               Chinese(32, 0x5F00) + "tail", wxString('z', 300)};
    for (const Guarded& g : Boxes()) {
        SCOPED_TRACE(g.name);
        wxTextCtrl* box = BoxOf(g);
        ASSERT_NE(box, nullptr);
        const size_t limit = g.limit();
        for (const wxString& paste : pastes) {
            for (const wxString& before : {wxString(), wxString("ab"), g.full(limit)}) {
                box->ChangeValue(before);
                box->SetFocus();
                box->SetSelection(box->GetLastPosition(), box->GetLastPosition());
                PasteByKeys(box, paste);
                rstest::PumpEvents(2);
                EXPECT_LE(GbkLength(box->GetValue()), limit);
                EXPECT_TRUE(box->GetValue().StartsWith(before));
                EXPECT_TRUE(GbkUnstorableChars(box->GetValue()).empty());
            }
        }
    }
}

// "keepme" selected in each box, 32 Chinese characters pasted: the selection gives way to what
// fits, and the rest is said (never a masked box's text).
TEST_F(GbkBoxes, APasteReplacesTheSelectionByWhatFits) {
    for (const Guarded& g : Boxes()) {
        SCOPED_TRACE(g.name);
        wxTextCtrl* box = BoxOf(g);
        ASSERT_NE(box, nullptr);
        const size_t limit = g.limit();
        const wxString full = g.full(limit);
        box->ChangeValue(full.Left(full.length() - 8) + "keepme" + full.Right(2));
        while (GbkLength(box->GetValue()) > limit) box->ChangeValue(box->GetValue().Mid(1));
        const wxString was = box->GetValue();
        const long from = static_cast<long>(was.length()) - 8, to = from + 6;
        ASSERT_EQ("keepme", was.Mid(static_cast<size_t>(from), 6));
        const size_t lines = LogLines().size();
        box->SetFocus();
        rstest::PumpEvents();
        box->SetSelection(from, to);
        const wxString pasted = Chinese(32, 0x6000);
        PasteByKeys(box, pasted);
        rstest::PumpEvents(2);
        const size_t room = limit - GbkLength(was) + 6;
        const wxString fits = pasted.Left(room / 2);
        EXPECT_EQ(was.Left(static_cast<size_t>(from)) + fits + was.Mid(static_cast<size_t>(to)),
                  box->GetValue());
        EXPECT_EQ(from + static_cast<long>(fits.length()), box->GetInsertionPoint());
        EXPECT_EQ(lines + 1, LogLines().size());
        const wxString said = LogLines().size() > lines ? LogLines().back() : wxString();
        EXPECT_NE(wxNOT_FOUND, said.Find(wxString::Format("%d bytes", static_cast<int>(limit)))) << said;
        EXPECT_EQ(!g.masked, said.Contains(pasted.Mid(fits.length()))) << said;
        if (g.masked) {
            EXPECT_FALSE(said.Contains(pasted.Right(1))) << "a masked box's text named: " << said;
        }
    }
    SaveWindowShot(frame, "cfgtool_paste_cut_said.png");
}

// A character typed or pasted over a selection that it cannot replace (a Chinese character where
// the selection frees one byte, one GBK lacks) leaves the text and its selection as they were;
// one that fits replaces the selection.
TEST_F(GbkBoxes, WhatDoesNotFitLeavesTheSelection) {
    for (const Guarded& g : Boxes()) {
        SCOPED_TRACE(g.name);
        wxTextCtrl* box = BoxOf(g);
        ASSERT_NE(box, nullptr);
        WidgetsPage* page = frame->GetCurrentPage();
        const wxString full('a', g.limit());
        box->ChangeValue(full);
        box->SetFocus();
        rstest::PumpEvents();
        const bool edited = page->IsEdited();  // by the box before on the page
        struct Input {
            const char* name;
            std::function<void()> put;
        };
        const Input refused[] = {
            {"typed Chinese", [&] { TypeChar(box, U("八")[0]); }},
            {"typed Hangul", [&] { TypeChar(box, U("한")[0]); }},
            {"pasted Chinese", [&] { PasteByKeys(box, U("八九")); }},
            {"pasted Hangul", [&] { PasteByKeys(box, U("한")); }},
        };
        for (const Input& input : refused) {
            SCOPED_TRACE(input.name);
            box->SetSelection(1, 2);
            input.put();
            rstest::PumpEvents(2);
            EXPECT_EQ(full, box->GetValue());
            long from = 0, to = 0;
            box->GetSelection(&from, &to);
            EXPECT_EQ(1, from);
            EXPECT_EQ(2, to);
            EXPECT_EQ(edited, page->IsEdited());
        }
        box->SetSelection(1, 3);
        TypeChar(box, U("八")[0]);
        rstest::PumpEvents(2);
        EXPECT_EQ("a" + U("八") + full.Mid(3), box->GetValue());
        EXPECT_EQ(2, box->GetInsertionPoint());
    }
}

// "show password" makes the password box again without its mask: what is typed or pasted into it,
// refused or cut, is never named in the log, shown or masked again.
TEST_F(GbkBoxes, APasswordShownInTheClearStaysOutOfTheLog) {
    const Guarded& password = Boxes()[3];
    ASSERT_TRUE(password.masked);
    ASSERT_NE(BoxOf(password), nullptr);
    WidgetsPage* page = frame->GetCurrentPage();
    auto* show = dynamic_cast<wxCheckBox*>(page->FindWindow(10006));
    ASSERT_NE(show, nullptr);
    const size_t before = LogLines().size();
    const wxString secret = U("한글") + Chinese(12, 0x6000);
    for (bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "shown" : "masked again");
        show->SetValue(shown);
        wxCommandEvent click(wxEVT_CHECKBOX, show->GetId());
        click.SetInt(shown ? 1 : 0);
        cfgwin::Send(show, std::move(click));
        rstest::PumpEvents(2);
        auto* box = dynamic_cast<wxTextCtrl*>(page->FindWindow(password.id));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(!shown, box->HasFlag(wxTE_PASSWORD));
        box->ChangeValue("pw");
        box->SetFocus();
        box->SetSelection(2, 2);
        PasteByKeys(box, secret);
        TypeChar(box, U("글")[0]);
        box->SetSelection(0, 0);
        TypeChar(box, 'x');  // full: a bell
        rstest::PumpEvents(2);
        EXPECT_EQ(password.limit(), GbkLength(box->GetValue()));
    }
    const std::vector<wxString> lines = LogLines();
    ASSERT_GT(lines.size(), before);
    for (size_t i = before; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i].ToStdString());
        for (wxUniChar c : secret) EXPECT_EQ(wxNOT_FOUND, lines[i].Find(c));
    }
}

// A paste holding line breaks, tabs or other control characters goes into a single-line box
// without them, and the log says they were taken out.
TEST_F(GbkBoxes, ASingleLineBoxTakesNoLineBreak) {
    for (const Guarded& g : Boxes()) {
        wxTextCtrl* box = BoxOf(g);
        ASSERT_NE(box, nullptr);
        if (box->IsMultiLine()) continue;
        SCOPED_TRACE(g.name);
        box->ChangeValue(wxString());
        box->SetFocus();
        const size_t lines = LogLines().size();
        PasteByKeys(box, "ab\ncd\r\ne\tf\x01g");
        rstest::PumpEvents(2);
        EXPECT_EQ("abcdefg", box->GetValue());
        ASSERT_EQ(lines + 1, LogLines().size());
        EXPECT_TRUE(LogLines().back().Contains("line break")) << LogLines().back();
    }
}

// A file whose texts are longer than this machine's boxes take: opening it names each text and
// its limit (never a password's text), and each page then shows the text cut to it, the
// signature's too, which its page fills while it is frozen.
TEST_F(GbkBoxes, AnOpenedFileTellsTheTextsItsBoxesCut) {
    ConfigImage& image = GetConfigImage();
    const size_t at = ConfigImage::kMailAccount;
    std::memset(image.At(ConfigImage::kEthernet + 22), 'h', 32);  // the host name's whole field
    std::memset(image.At(at), 's', 32);
    std::memcpy(image.At(at + 28), ".com", 4);
    std::memset(image.At(at + 34), 'u', 32);
    std::memset(image.At(at + 66), 'p', 16);
    std::memset(image.At(at + 82), 'f', 32);
    std::memcpy(image.At(at + 82 + 20), "@example.com", 12);
    std::memset(image.At(ConfigImage::kMailSignature), 'g', 200);
    std::vector<wxString> lines;
    ASSERT_NO_FATAL_FAILURE(SaveCloseAndOpen("long.cfg", lines));
    const EmailTextLimits mail = Mail();
    struct Said {
        const char* field;
        char fill;
        int bytes, limit;
        const char* end;  // null: a password, never named
    };
    const Said said[] = {
        {"Compute Name", 'h', 32, static_cast<int>(HostLimit()), "h"},
        {"service IP or dns name", 's', 32, mail.server, "m"},
        {"User Name", 'u', 32, mail.user, "u"},
        {"Password", 'p', 16, mail.password, nullptr},
        {"Form", 'f', 32, mail.from, "m"},
        {"email foot signature block", 'g', 200, mail.signature, "g"},
    };
    ASSERT_EQ(sizeof said / sizeof said[0], lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i].ToStdString());
        EXPECT_TRUE(lines[i].Contains(wxString(said[i].field) + ": the file's text"));
        EXPECT_TRUE(lines[i].Contains(wxString::Format(" is %d bytes long; ", said[i].bytes)));
        EXPECT_TRUE(lines[i].Contains(wxString::Format(" takes %d, ", said[i].limit)));
        EXPECT_EQ(said[i].end != nullptr, lines[i].Contains(wxString(said[i].fill, 8)));
        if (said[i].end) {
            EXPECT_TRUE(lines[i].EndsWith(wxString::Format("leaves out its end \"%s\".", said[i].end)));
        }
    }
    GetCurrentConfigDoc()->SetModified(false);
    for (const Guarded& g : Boxes()) {
        SCOPED_TRACE(g.name);
        wxTextCtrl* box = BoxOf(g);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(g.limit(), GbkLength(box->GetValue()));
    }
    SaveWindowShot(frame, "cfgtool_open_texts_cut.png");
}

// A file whose recipient and TCP remote host hold line breaks, which their pages refuse: opening
// it names each, its control characters written out on the log's one line.
TEST_F(GbkBoxes, AnOpenedFileTellsTheTextsHoldingControlCharacters) {
    ConfigImage& image = GetConfigImage();
    image.At(ConfigImage::kMailRecipients)[0] = 1;
    std::memcpy(image.At(ConfigImage::kMailRecipients + 2 + 8), "a@b.c\r\nRCPT TO:<e@f.g>", 22);
    image.At(ConfigImage::kTcpChannels + 10)[0] = 0x0A;  // TCP2: a Modbus client by DNS name
    image.At(ConfigImage::kTcpChannels + 10)[2] = 0x10;
    std::memcpy(image.At(ConfigImage::kAddressGroups), "a\nb.com", 7);
    std::vector<wxString> lines;
    ASSERT_NO_FATAL_FAILURE(SaveCloseAndOpen("controls.cfg", lines));
    const char* const said[] = {
        "e-mail recipient 1: the file's text \"a@b.c\\r\\nRCPT TO:<e@f.g>\" holds line breaks or other control "
        "characters, which this field does not take; correct it on its page, since Write all does not send it.",
        "TCP2 IP or dns name: the file's text \"a\\nb.com\" holds line breaks or other control characters, which "
        "this field does not take; correct it on its page, since Write all does not send it.",
    };
    ASSERT_EQ(sizeof said / sizeof said[0], lines.size());
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_TRUE(lines[i].EndsWith(said[i])) << lines[i];
    SaveWindowShot(frame, "cfgtool_open_texts_with_controls.png");
}

}  // namespace
