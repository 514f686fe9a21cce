// The form kit on real controls: a form attached to the generated project-properties layout,
// and a form laid out by the kit itself. Values flow both ways and a refusal keeps the record.
#include "gui/core/form.h"
#include "gui/ui/dialog_layouts.h"
#include "gui/ui/form_binder.h"

#include "support/fake_prompt.h"
#include "support/screen_shot.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

namespace {

// Checks that a FormBinder keeps three things in step: a record, the Form whose rows read and
// write it through callbacks, and the wx controls that show those rows. The controls come either
// from a ready layout through Attach or from Build, and Load has to follow before they hold
// values. An edit reaches the form as a control event, and the record changes only when Apply
// accepts the rows. The struct is the record of the two layout tests; the test with the built form
// uses plain locals instead.
struct Properties {
    wxString location = "/home/user/pump.rgx";
    wxString version = "1.0";
    wxString author = "Li";
    wxString company = "Works";
    wxString comment = "line one";
    wxString ioFile;
};

// The callbacks hold p by reference, so the record must outlive the form. The last argument of a
// text row is its limit in bytes, such as 16 for the device file. The location row has no setter
// and so cannot write back.
void DeclareProperties(gui::Form& form, Properties& p) {
    form.AddStatic(ID_PROP_LOCATION, "Project Location:", [&p] { return p.location; });
    form.AddText(ID_PROP_VERSION, "Version:", [&p] { return p.version; },
                 [&p](const wxString& s) { p.version = s; }, 31);
    form.AddText(ID_PROP_AUTHOR, "Author:", [&p] { return p.author; },
                 [&p](const wxString& s) { p.author = s; }, 31);
    form.AddText(ID_PROP_COMPANY, "Company:", [&p] { return p.company; },
                 [&p](const wxString& s) { p.company = s; }, 31);
    form.AddText(ID_PROP_COMMENT, "Comment:", [&p] { return p.comment; },
                 [&p](const wxString& s) { p.comment = s; }, 255);
    form.AddText(ID_PROP_IO_FILE, "Device Configuration File:", [&p] { return p.ioFile; },
                 [&p](const wxString& s) { p.ioFile = s; }, 16);
}

// Gives null both when no child has the id and when the control is not a text box. The callers
// dereference it at once, so they rely on the layout having made the field.
wxTextCtrl* TextOf(wxWindow* parent, int id) {
    return dynamic_cast<wxTextCtrl*>(parent->FindWindow(id));
}

TEST(FormBinder, AttachesToAGeneratedLayoutAndRoundTrips) {
    Properties p;
    gui::Form form;
    DeclareProperties(form, p);
    auto* dlg = new wxDialog(nullptr, wxID_ANY, "Properties");
    ProjectPropertiesLayout(dlg, true, true);
    gui::FormBinder binder(form, dlg);
    ASSERT_TRUE(binder.Attach());
    binder.Load();
    dlg->Show();
    EXPECT_EQ(TextOf(dlg, ID_PROP_AUTHOR)->GetValue(), "Li");
    EXPECT_EQ(TextOf(dlg, ID_PROP_LOCATION)->GetValue(), "/home/user/pump.rgx");
    EXPECT_FALSE(TextOf(dlg, ID_PROP_LOCATION)->IsEnabled()) << "the layout's read-only field stays so";

    TextOf(dlg, ID_PROP_AUTHOR)->SetValue("Wang");  // as typing does: a text event
    EXPECT_TRUE(form.IsModified());
    rstest::FakePrompt prompt;
    ASSERT_TRUE(binder.Apply(prompt, "Properties"));
    EXPECT_EQ(p.author, "Wang");
    EXPECT_TRUE(prompt.shown.empty());
    SaveWindowShot(dlg, "form_binder_properties.png");

    // This path has 31 bytes against a limit of 16. The company edit after it is valid and its row
    // was declared earlier, so it would already be in the record if Apply stored each row as it
    // checked it.
    TextOf(dlg, ID_PROP_IO_FILE)->SetValue("/a/path/longer/than/sixteen.cfg");
    TextOf(dlg, ID_PROP_COMPANY)->SetValue("Other");
    EXPECT_FALSE(binder.Apply(prompt, "Properties"));
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].kind, "error");
    EXPECT_TRUE(prompt.shown[0].text.Contains("16 bytes")) << prompt.shown[0].text;
    EXPECT_EQ(p.company, "Works") << "a refused form stores nothing";
    EXPECT_TRUE(p.ioFile.empty());
    dlg->Destroy();
}

TEST(FormBinder, RefusesALayoutWithoutTheRowsControls) {
    Properties p;
    gui::Form form;
    DeclareProperties(form, p);
    // No control of the layout has the id 4242, so this one row must make Attach fail as a whole.
    form.AddCheck(4242, "Missing", [] { return false; }, [](bool) {});
    auto* dlg = new wxDialog(nullptr, wxID_ANY, "Properties");
    ProjectPropertiesLayout(dlg, true, true);
    gui::FormBinder binder(form, dlg);
    EXPECT_FALSE(binder.Attach());
    // The author field does exist in the dialog, so null here shows that a failed Attach leaves
    // even the rows it could match unbound.
    EXPECT_EQ(binder.Control(ID_PROP_AUTHOR), nullptr);
    dlg->Destroy();
}

TEST(FormBinder, BuildsRowsAndMirrorsReactionsAndEnabledStates) {
    long baud = 9600;
    int parity = 0;
    bool remote = false;
    long port = 502;
    gui::Form form;
    form.AddInteger(1, "Baud rate:", [&] { return baud; }, [&](long v) { baud = v; }, 1200, 115200);
    wxArrayString parities;
    parities.Add("None");
    parities.Add("Odd");
    parities.Add("Even");
    form.AddChoice(2, "Parity:", parities, [&] { return parity; }, [&](int v) { parity = v; });
    gui::FormRow& r = form.AddCheck(3, "Remote", [&] { return remote; }, [&](bool v) { remote = v; });
    // Runs after the form has taken the new check state, since it reads row 3 to choose the port's
    // text. Copying the row's value and changing only its text leaves the other fields as they
    // were.
    r.changed = [](gui::Form& f) {
        gui::FieldValue v = f.Value(4);
        v.text = f.Value(3).checked ? "1502" : "502";
        f.Put(4, v);
    };
    gui::FormRow& pr = form.AddSpin(4, "Port:", [&] { return port; }, [&](long v) { port = v; }, 1, 65535);
    pr.enabled = [](const gui::Form& f) { return f.Value(3).checked; };

    auto* dlg = new wxDialog(nullptr, wxID_ANY, "Link");
    gui::FormBinder binder(form, dlg);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    // Build makes the controls, so it has to come before Load and before the Control() lookups
    // below.
    outer->Add(binder.Build(), 1, wxEXPAND | wxALL, 10);
    dlg->SetSizerAndFit(outer);
    binder.Load();
    dlg->Show();
    // remote starts as false, so the rule on row 4 must have disabled the port by now.
    EXPECT_FALSE(binder.Control(4)->IsEnabled());

    auto* check = dynamic_cast<wxCheckBox*>(binder.Control(3));
    ASSERT_NE(check, nullptr);
    check->SetValue(true);
    // SetValue() on a wxCheckBox sends no event, unlike SetValue() on a text box, so the test
    // sends the click itself. Without it the form would not learn of the change and the port would
    // stay disabled.
    wxCommandEvent click(wxEVT_CHECKBOX, 3);
    click.SetEventObject(check);
    click.SetInt(1);
    check->ProcessWindowEvent(click);
    EXPECT_TRUE(binder.Control(4)->IsEnabled());
    EXPECT_EQ(form.Value(4).text, "1502");

    auto* choice = dynamic_cast<wxChoice*>(binder.Control(2));
    ASSERT_NE(choice, nullptr);
    choice->SetSelection(2);
    // SetSelection() is silent as well. Index 2 is "Even", the value parity must have after Apply.
    wxCommandEvent pick(wxEVT_CHOICE, 2);
    pick.SetEventObject(choice);
    pick.SetInt(2);
    choice->ProcessWindowEvent(pick);

    rstest::FakePrompt prompt;
    ASSERT_TRUE(binder.Apply(prompt, "Link"));
    EXPECT_TRUE(remote);
    // Nobody typed 1502: the check's reaction put it into the form, and Apply carried it from
    // there into the local.
    EXPECT_EQ(port, 1502);
    EXPECT_EQ(parity, 2);
    SaveWindowShot(dlg, "form_binder_built.png");
    dlg->Destroy();
}

}  // namespace
