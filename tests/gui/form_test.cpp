// The form kit's rules without a window: loading, edits, checks by kind, enable rules, reactions
// and all-or-nothing storing.
#include "gui/core/form.h"

#include "base/text.h"

#include <gtest/gtest.h>

namespace {

// Drives a Form directly, with SetText, SetChoice and SetCheck standing where a dialog would pass
// on its user's edits. Load copies the record into the row values, edits change just those values,
// and Apply either stores the enabled rows or stores nothing and reports the row at fault. A row's
// reaction may Put a value into another row, and an enable rule decides whether a row takes part
// at all. Except for the combo test, the tests start from the Fixture, whose constructor declares
// the rows over this record and loads them.
struct Record {
    wxString name = "pump";
    long baud = 9600;
    double scale = 1.5;
    int parity = 2;
    bool enabled = true;
    long port = 502;
};

// Row ids start at 1, which keeps them clear of the -1 that the value observer gets for a whole
// load.
enum { kName = 1, kBaud, kScale, kParity, kEnabled, kPort, kInfo };

// A form over a record, as a dialog would declare it.
struct Fixture {
    // The form's callbacks capture this, so a Fixture must stay where it was built: the form in a
    // copy would go on using the first one's record.
    Record rec;
    gui::Form form;
    int reactions = 0;

    Fixture() {
        form.AddText(kName, "Name:", [this] { return rec.name; },
                     [this](const wxString& s) { rec.name = s; }, 8);
        form.AddInteger(kBaud, "Baud rate:", [this] { return rec.baud; },
                        [this](long v) { rec.baud = v; }, 1200, 115200);
        form.AddReal(kScale, "Scale:", [this] { return rec.scale; },
                     [this](double v) { rec.scale = v; }, 0.0, 10.0);
        wxArrayString parity;
        parity.Add("None");
        parity.Add("Odd");
        parity.Add("Even");
        form.AddChoice(kParity, "Parity:", parity, [this] { return rec.parity; },
                       [this](int v) { rec.parity = v; });
        gui::FormRow& on = form.AddCheck(kEnabled, "Enabled", [this] { return rec.enabled; },
                                         [this](bool v) { rec.enabled = v; });
        // Clearing the box puts the port back to its default, so a port text of "0" becomes "502"
        // again. Checking the box is counted too but leaves the port alone.
        on.changed = [this](gui::Form& f) {
            ++reactions;
            if (!f.Value(kEnabled).checked) {
                gui::FieldValue v = f.Value(kPort);
                v.text = "502";
                f.Put(kPort, v);
            }
        };
        gui::FormRow& port = form.AddSpin(kPort, "Port:", [this] { return rec.port; },
                                          [this](long v) { rec.port = v; }, 1, 65535);
        port.enabled = [](const gui::Form& f) { return f.Value(kEnabled).checked; };
        form.AddStatic(kInfo, "Info:", [] { return wxString("read only"); });
        // Comes last so that each row declared above gets its value; the tests expect a form that
        // starts loaded and unmodified.
        form.Load();
    }
};

TEST(Form, LoadsEveryRowFromTheRecord) {
    Fixture f;
    EXPECT_EQ(f.form.Value(kName).text, "pump");
    EXPECT_EQ(f.form.Value(kBaud).text, "9600");
    EXPECT_EQ(f.form.Value(kScale).text, "1.5");
    EXPECT_EQ(f.form.Value(kParity).choice, 2);
    EXPECT_TRUE(f.form.Value(kEnabled).checked);
    EXPECT_EQ(f.form.Value(kInfo).text, "read only");
    EXPECT_FALSE(f.form.IsModified());
}

TEST(Form, EditsStoreIntoTheRecordOnApply) {
    Fixture f;
    f.form.SetText(kName, "fan");
    // The blanks around the number are ignored when it is read, so the record gets 19200.
    f.form.SetText(kBaud, " 19200 ");
    f.form.SetText(kScale, "2.25");
    f.form.SetChoice(kParity, 0);
    f.form.SetText(kPort, "1502");
    EXPECT_TRUE(f.form.IsModified());
    EXPECT_EQ(f.rec.baud, 9600) << "nothing is stored before Apply";
    ASSERT_TRUE(f.form.Apply());
    EXPECT_EQ(f.rec.name, "fan");
    EXPECT_EQ(f.rec.baud, 19200);
    EXPECT_DOUBLE_EQ(f.rec.scale, 2.25);
    EXPECT_EQ(f.rec.parity, 0);
    EXPECT_EQ(f.rec.port, 1502);
    EXPECT_FALSE(f.form.IsModified());
}

struct Refusal {
    const char* what;
    int id;
    const char* text;
    // Used by the parity cases alone; -1 means that nothing is selected.
    int choice;
    // A fragment to look for in the English line, while the Chinese line is compared whole.
    const char* message;
    const char* chinese;  // the line a form with Chinese messages adds
};

class FormRefuses : public ::testing::TestWithParam<Refusal> {};

TEST_P(FormRefuses, StoresNothingAndNamesTheRow) {
    const Refusal& c = GetParam();
    Fixture f;
    f.form.SetText(kName, "new");  // a good edit that must not be stored either
    if (c.choice >= -1 && c.id == kParity)
        f.form.SetChoice(c.id, c.choice);
    else
        f.form.SetText(c.id, U8(c.text));
    wxString message;
    // Starts at 0, which is no row's id, so a match below can only come from Apply.
    int bad = 0;
    EXPECT_FALSE(f.form.Apply(&message, &bad));
    EXPECT_EQ(bad, c.id);
    EXPECT_TRUE(message.Contains(c.message)) << message;
    EXPECT_FALSE(message.Contains("\n")) << message;
    EXPECT_EQ(f.rec.name, "pump");
    // A refused Apply keeps the edits pending, so the second Apply below meets the same fault
    // without their being set again.
    EXPECT_TRUE(f.form.IsModified());
    // The programming environment's forms say it in Chinese too, on a line of its own.
    f.form.SetChineseMessages(true);
    wxString both;
    EXPECT_FALSE(f.form.Apply(&both, &bad));
    // Turning Chinese on must leave the English line exactly as it was and add to it after one
    // line break.
    EXPECT_EQ(both.BeforeFirst('\n'), message);
    EXPECT_EQ(both.AfterFirst('\n'), U8(c.chinese)) << both;
}

// The cases break the limits set in the Fixture: "96OO" has letters O in place of zeros, 300 is
// under 1200, "ninechars" has 9 bytes against 8, and index 3 is one past the last of three
// parities.
const Refusal kRefusals[] = {
    {"not a number", kBaud, "96OO", 0, "whole number", "Baud rate：请输入整数。"},
    {"below range", kBaud, "300", 0, "from 1200 to 115200", "Baud rate：请输入 1200 到 115200 之间的值。"},
    {"above range", kBaud, "230400", 0, "from 1200 to 115200", "Baud rate：请输入 1200 到 115200 之间的值。"},
    {"real not a number", kScale, "1,5", 0, "enter a number", "Scale：请输入数值。"},
    {"real above range", kScale, "10.5", 0, "from 0 to 10", "Scale：请输入 0 到 10 之间的值。"},
    {"ascii over its bytes", kName, "ninechars", 0, "longer than 8 bytes", "Name：文本超过 8 字节。"},
    // Four Chinese characters are eight GBK bytes; five are ten.
    {"gbk over its bytes", kName, "水泵电机组", 0, "longer than 8 bytes", "Name：文本超过 8 字节。"},
    {"choice outside the list", kParity, "", 3, "choose an entry", "Parity：请从列表中选择一项。"},
    {"no choice", kParity, "", -1, "choose an entry", "Parity：请从列表中选择一项。"},
};

// Google Test allows only letters, digits and underscores in a case's name, so "below range"
// becomes below_range.
INSTANTIATE_TEST_SUITE_P(Cases, FormRefuses, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<Refusal>& info) {
                             wxString name(info.param.what);
                             name.Replace(" ", "_");
                             return std::string(name.utf8_str());
                         });

TEST(Form, GbkTextAtItsLimitIsAccepted) {
    Fixture f;
    // Eight bytes in GBK but twelve in UTF-8, so this passes the limit of 8 only if the form
    // counts GBK bytes.
    f.form.SetText(kName, U8("水泵电机"));
    EXPECT_TRUE(f.form.Apply());
    EXPECT_EQ(f.rec.name, U8("水泵电机"));
}

TEST(Form, DisabledRowsAreNeitherCheckedNorStored) {
    Fixture f;
    f.form.SetText(kPort, "0");  // out of range while enabled
    EXPECT_FALSE(f.form.Validate());
    f.form.SetCheck(kEnabled, false);  // the reaction resets the port; the rule disables it
    // Exactly one run: neither the constructor's Load nor the port edit above set off the
    // reaction.
    EXPECT_EQ(f.reactions, 1);
    EXPECT_FALSE(f.form.IsEnabled(kPort));
    EXPECT_EQ(f.form.Value(kPort).text, "502");
    f.form.SetText(kPort, "0");
    // 7 is neither the 502 the reaction put nor the 0 set after it, so storing either of them
    // would show.
    f.rec.port = 7;
    ASSERT_TRUE(f.form.Apply());
    EXPECT_EQ(f.rec.port, 7) << "a disabled row keeps the record's value";
    EXPECT_FALSE(f.rec.enabled);
}

TEST(Form, StaticRowsAndUnknownIdsTakeNoEdits) {
    Fixture f;
    EXPECT_FALSE(f.form.SetText(kInfo, "x"));
    // An id without a row is answered quietly: the edit returns false, the row counts as disabled
    // and its value is empty.
    EXPECT_FALSE(f.form.SetText(999, "x"));
    EXPECT_FALSE(f.form.IsModified());
    EXPECT_FALSE(f.form.IsEnabled(999));
    EXPECT_TRUE(f.form.Value(999).text.empty());
}

TEST(Form, ObserverSeesLoadAndPutButNotUserEdits) {
    Fixture f;
    std::vector<int> seen;
    f.form.SetValueObserver([&](int id) { seen.push_back(id); });
    f.form.SetText(kBaud, "4800");
    f.form.Load();
    f.form.SetCheck(kEnabled, false);  // its reaction puts the port
    // Load reports once, with -1 for all rows. SetCheck is not reported for its own row, only the
    // port that its reaction puts, so a dialog hears of the changes its user did not make.
    EXPECT_EQ(seen, (std::vector<int>{-1, kPort}));
    EXPECT_EQ(f.form.Value(kBaud).text, "9600") << "Load discards unapplied edits";
}

TEST(Form, ComboKeepsItsIndexInStepWithTheText) {
    gui::Form form;
    wxString stored = "B";
    wxArrayString items;
    items.Add("A");
    items.Add("B");
    form.AddCombo(1, "Item:", items, [&] { return stored; },
                  [&](const wxString& s) { stored = s; }, 4);
    form.Load();
    EXPECT_EQ(form.Value(1).choice, 1);
    // A combo accepts text outside its list; the index then becomes -1 to say that no entry
    // matches.
    form.SetText(1, "free");
    EXPECT_EQ(form.Value(1).choice, -1);
    form.SetChoice(1, 0);
    EXPECT_EQ(form.Value(1).text, "A");
    // Seven bytes against a limit of 4. Length is the reason for the refusal, as "C" below is not
    // in the list either and passes.
    form.SetText(1, "toolong");
    EXPECT_FALSE(form.Apply());
    form.SetText(1, "C");
    ASSERT_TRUE(form.Apply());
    EXPECT_EQ(stored, "C");
}

}  // namespace
