// The insertion filter of text boxes: single- and multi-line boxes, a multi-line box filled while
// frozen (wxWidgets shows another buffer meanwhile, and fills its own), a second filter in place
// of the first, and text dragged inside a box by the pointer.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/gui/text_insert_filter.h"
#include "support/wait_until.h"

// Last: Xlib's macros (None, Bool, Status) would break the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>
#undef None

namespace {

struct Seen {
    wxString text;
    long pos;
    wxString inserted;
};

// Keeps at most two characters of each insertion and records what it was asked.
TextInsertFilter KeepTwo(std::vector<Seen>* seen) {
    return [seen](const wxString& text, long pos, const wxString& inserted) {
        seen->push_back({text, pos, inserted});
        return inserted.Left(2);
    };
}

// When the box's window is frozen: never, from before the box is made, or from after its filter
// is set; the box is filled while frozen and thawed at the end.
enum class Frozen { Never, BeforeMade, AfterFilter };

struct Row {
    const char* name;
    long style;
    Frozen frozen;
};

class TextInsertFilterBoxes : public ::testing::TestWithParam<Row> {};

TEST_P(TextInsertFilterBoxes, EveryInsertionPassesTheFilterBeforeItLands) {
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "filter");
    frame->Show();
    if (GetParam().frozen == Frozen::BeforeMade) frame->Freeze();
    auto* box = new wxTextCtrl(frame, wxID_ANY, "abc", wxDefaultPosition, wxDefaultSize, GetParam().style);
    std::vector<Seen> seen;
    ASSERT_TRUE(FilterTextInsertions(box, KeepTwo(&seen)));
    if (GetParam().frozen == Frozen::AfterFilter) frame->Freeze();
    EXPECT_EQ(GetParam().frozen != Frozen::Never, box->IsFrozen());
    int events = 0;
    box->Bind(wxEVT_TEXT, [&](wxCommandEvent&) { ++events; });

    box->SetInsertionPoint(1);
    box->WriteText("XYZ");
    EXPECT_EQ("aXYbc", box->GetValue());
    EXPECT_EQ(3, box->GetInsertionPoint());
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ("abc", seen[0].text);
    EXPECT_EQ(1, seen[0].pos);
    EXPECT_EQ("XYZ", seen[0].inserted);

    // The program's own texts pass it too, ChangeValue's included.
    box->ChangeValue("12345");
    EXPECT_EQ("12", box->GetValue());

    // A filter that refuses: nothing changes, no text event.
    events = 0;
    ASSERT_TRUE(FilterTextInsertions(box, [](const wxString&, long, const wxString&) { return wxString(); }));
    box->SetInsertionPoint(1);
    box->WriteText("q");
    EXPECT_EQ("12", box->GetValue());
    EXPECT_EQ(1, box->GetInsertionPoint());
    EXPECT_EQ(0, events);

    // Thawed, the box shows what it holds, and its filter still holds.
    if (frame->IsFrozen()) frame->Thaw();
    rstest::PumpEvents(2);
    EXPECT_EQ("12", box->GetValue());
    box->SetInsertionPoint(0);
    box->WriteText("q");
    EXPECT_EQ("12", box->GetValue());
    frame->Destroy();
    rstest::PumpEvents(2);
}

const Row kRows[] = {
    {"SingleLine", 0, Frozen::Never},
    {"MultiLine", wxTE_MULTILINE, Frozen::Never},
    {"SingleLineMadeWhileFrozen", 0, Frozen::BeforeMade},
    {"MultiLineMadeWhileFrozen", wxTE_MULTILINE, Frozen::BeforeMade},
    {"MultiLineFrozenAfterItsFilter", wxTE_MULTILINE, Frozen::AfterFilter},
};

void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

INSTANTIATE_TEST_SUITE_P(Boxes, TextInsertFilterBoxes, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             return std::string(info.param.name);
                         });

// Refuses an insertion that would take the text past `limit` characters, as a full box does.
TextInsertFilter KeepWithin(size_t limit) {
    return [limit](const wxString& text, long, const wxString& inserted) {
        return text.length() + inserted.length() <= limit ? inserted : wxString();
    };
}

// The screen point of the middle of a character of the box's text (of the place after the last).
wxPoint CharOnScreen(wxTextCtrl* box, long pos) {
    GtkWidget* widget = box->GetConnectWidget();
    int x = 0, y = 0;
    if (GTK_IS_ENTRY(widget)) {
        GtkEntry* entry = GTK_ENTRY(widget);
        PangoLayout* layout = gtk_entry_get_layout(entry);
        const char* text = pango_layout_get_text(layout);
        const gchar* chars = gtk_entry_get_text(entry);
        const int index = gtk_entry_text_index_to_layout_index(
            entry, static_cast<gint>(g_utf8_offset_to_pointer(chars, pos) - chars));
        PangoRectangle at;
        pango_layout_index_to_pos(layout, index, &at);
        int offsetX = 0, offsetY = 0;
        gtk_entry_get_layout_offsets(entry, &offsetX, &offsetY);
        const bool past = static_cast<size_t>(index) >= std::strlen(text);
        x = offsetX + PANGO_PIXELS(at.x) + (past ? 4 : PANGO_PIXELS(at.width) / 2);
        y = offsetY + PANGO_PIXELS(at.y) + PANGO_PIXELS(at.height) / 2;
    } else {
        GtkTextView* view = GTK_TEXT_VIEW(widget);
        GtkTextIter iter;
        gtk_text_buffer_get_iter_at_offset(gtk_text_view_get_buffer(view), &iter, static_cast<gint>(pos));
        GdkRectangle at;
        gtk_text_view_get_iter_location(view, &iter, &at);
        const bool past = gtk_text_iter_is_end(&iter);
        gtk_text_view_buffer_to_window_coords(view, GTK_TEXT_WINDOW_WIDGET, at.x + (past ? 4 : at.width / 2),
                                              at.y + at.height / 2, &x, &y);
    }
    GtkWidget* top = gtk_widget_get_toplevel(widget);
    int topX = 0, topY = 0, originX = 0, originY = 0;
    gtk_widget_translate_coordinates(widget, top, x, y, &topX, &topY);
    gdk_window_get_origin(gtk_widget_get_window(top), &originX, &originY);
    return wxPoint(originX + topX, originY + topY);
}

gboolean MarkOver(bool* over) {
    *over = true;
    return FALSE;  // the box's own handler decides the drop
}

// The pointer pressed at one point, moved in steps to another and released, through the display
// as a hand does; returns once the toolkit has ended the drag.
void Drag(GtkWidget* widget, const wxPoint& from, const wxPoint& to) {
    bool ended = false, over = false;
    const gulong handler = g_signal_connect_swapped(widget, "drag-end", G_CALLBACK(+[](bool* flag) { *flag = true; }),
                                                    &ended);
    const gulong motion = g_signal_connect_swapped(widget, "drag-motion", G_CALLBACK(&MarkOver), &over);
    Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    XTestFakeMotionEvent(display, -1, from.x, from.y, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XFlush(display);
    rstest::PumpEvents(4);
    const int steps = 12;
    for (int i = 1; i <= steps; ++i) {
        XTestFakeMotionEvent(display, -1, from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps,
                             CurrentTime);
        XFlush(display);
        rstest::PumpEvents(3);
    }
    // The toolkit takes the pointer once the drag begins: it follows the moves after that.
    for (int i = 0; i < 200 && !over; ++i) {
        XTestFakeMotionEvent(display, -1, to.x + i % 2, to.y, CurrentTime);
        XFlush(display);
        (void)rstest::PumpUntil([&] { return over; }, "a move", rstest::Scaled(std::chrono::milliseconds(50)));
    }
    EXPECT_TRUE(over) << "the drag never came over the box";
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
    EXPECT_TRUE(rstest::PumpUntil([&] { return ended; }, "the drag ends"));
    rstest::PumpEvents(4);
    g_signal_handler_disconnect(widget, handler);
    g_signal_handler_disconnect(widget, motion);
}

struct DragRow {
    const char* name;
    long style;
};

void PrintTo(const DragRow& row, std::ostream* out) {
    *out << row.name;
}

class TextInsertFilterDrags : public ::testing::TestWithParam<DragRow> {};

// "bcd" selected and dragged to the end of the box: a box with room moves it, a full box refuses
// the drop and keeps the text where it was (the toolkit deletes a moved text once the drop is
// done, taken or not).
TEST_P(TextInsertFilterDrags, ARefusedDropLeavesTheTextWhereItWas) {
    const struct {
        const char* name;
        size_t limit;
        const char* after;
    } cases[] = {
        {"room", 20, "aefbcd"},
        {"full", 6, "abcdef"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "drag", wxPoint(50, 50), wxSize(400, 200));
        auto* box = new wxTextCtrl(frame, wxID_ANY, "abcdef", wxDefaultPosition, wxDefaultSize, GetParam().style);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(box, 1, wxEXPAND | wxALL, 10);
        frame->SetSizer(sizer);
        frame->Show();
        ASSERT_TRUE(rstest::PumpUntil([&] { return gtk_widget_get_mapped(box->GetConnectWidget()); },
                                      "the box is shown"));
        rstest::PumpEvents(4);
        ASSERT_TRUE(FilterTextInsertions(box, KeepWithin(c.limit)));
        box->SetFocus();
        box->SetSelection(1, 4);
        rstest::PumpEvents(2);
        Drag(box->GetConnectWidget(), CharOnScreen(box, 2), CharOnScreen(box, 6));
        EXPECT_EQ(wxString(c.after), box->GetValue());
        frame->Destroy();
        rstest::PumpEvents(2);
    }
}

INSTANTIATE_TEST_SUITE_P(Boxes, TextInsertFilterDrags,
                         ::testing::Values(DragRow{"SingleLine", 0}, DragRow{"MultiLine", wxTE_MULTILINE}),
                         [](const ::testing::TestParamInfo<DragRow>& info) { return std::string(info.param.name); });

}  // namespace
