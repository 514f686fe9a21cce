// The insertion filter of text boxes: single- and multi-line boxes, a multi-line box filtered
// while frozen (wxWidgets shows another buffer meanwhile), and a second filter in place of the
// first.
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <memory>
#include <vector>

#include "platform/gui/text_insert_filter.h"
#include "support/wait_until.h"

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

struct Row {
    const char* name;
    long style;
    bool frozen;
};

class TextInsertFilterBoxes : public ::testing::TestWithParam<Row> {};

TEST_P(TextInsertFilterBoxes, EveryInsertionPassesTheFilterBeforeItLands) {
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "filter");
    if (GetParam().frozen) frame->Freeze();
    auto* box = new wxTextCtrl(frame, wxID_ANY, "abc", wxDefaultPosition, wxDefaultSize, GetParam().style);
    std::vector<Seen> seen;
    ASSERT_TRUE(FilterTextInsertions(box, KeepTwo(&seen)));
    if (GetParam().frozen) frame->Thaw();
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
    frame->Destroy();
    rstest::PumpEvents(2);
}

const Row kRows[] = {
    {"SingleLine", 0, false},
    {"MultiLine", wxTE_MULTILINE, false},
    {"MultiLineMadeWhileFrozen", wxTE_MULTILINE, true},
};

void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

INSTANTIATE_TEST_SUITE_P(Boxes, TextInsertFilterBoxes, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
