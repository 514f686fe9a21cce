// The choices of the new-project and controller-type dialogs, and the properties form's times
// and path check.
#include <gtest/gtest.h>

#include "base/text.h"
#include "ide/commands/project_dialog_forms.h"
#include "model/cpu_types.h"

namespace {

// Keeps the order of the choices and drops everything but their texts, so that a whole list can be
// compared in one expectation.
std::vector<wxString> Texts(const std::vector<IndexedChoice>& choices) {
    std::vector<wxString> out;
    for (const auto& c : choices) out.push_back(c.text);
    return out;
}

}  // namespace

TEST(NewProgramForm, OpensOnTheFirstSeriesAndItsFirstType) {
    CNewProgramForm form;
    EXPECT_EQ(Texts(form.Series()), (std::vector<wxString>{"Brisk", "Corvo", "QX5"}));
    EXPECT_TRUE(form.IsSeriesEnabled());
    EXPECT_EQ(Texts(form.Types()), (std::vector<wxString>{"Brisk-14", "Brisk-26", "Brisk-32", "Brisk-40"}));
    EXPECT_EQ(form.GetCpuType(), 0);
    EXPECT_EQ(form.Summary(), FormatCpuTypeResources(0));
}

TEST(NewProgramForm, AnotherSeriesListsOnlyItsTypesAndSelectsTheFirst) {
    CNewProgramForm form;
    // Rows count within the series, types across all of them: the series' first row is type 8, so
    // row 2 below gives 8 + 2 = 10.
    form.ChooseSeries(2);
    EXPECT_EQ(Texts(form.Types()), (std::vector<wxString>{"QX5-28", "QX5-V10", "QX5-V10a"}));
    EXPECT_EQ(form.TypeSelection(), 0);
    EXPECT_EQ(form.GetCpuType(), 8);
    form.ChooseType(2);
    EXPECT_EQ(form.GetCpuType(), 10);
    EXPECT_TRUE(form.Summary().StartsWith("IB:"));
}

// Type 3 is the fourth of the first series, Brisk-40, so the form opens on series 0 and row 3.
TEST(TypeChangeForm, OpensOnTheProjectTypeAndShowsTheSelection) {
    CTypeChangeForm form(3);
    EXPECT_EQ(form.SeriesSelection(), 0);
    EXPECT_EQ(form.TypeSelection(), 3);
    EXPECT_TRUE(form.SelectionText().StartsWith(U8("当前选择:Brisk 系列， Brisk-40 CPU\n")));
}

// Another series opens on its last row, unlike in the new-project form, which takes the first.
// Returning to the project's series goes back to the project's type, row 1 here, and not to the
// last row.
TEST(TypeChangeForm, AnotherSeriesSelectsItsLastTypeAndTheProjectSeriesTheProjectType) {
    CTypeChangeForm form(1);
    form.ChooseSeries(1);
    EXPECT_EQ(Texts(form.Types()).back(), "Corvo-40");
    EXPECT_EQ(form.TypeSelection(), static_cast<int>(form.Types().size()) - 1);
    form.ChooseSeries(0);
    EXPECT_EQ(form.TypeSelection(), 1);
    EXPECT_EQ(form.Accept(), 1) << "OK with the project's own type";
}

TEST(TypeChangeForm, ReadControllerShowsAValidModelAndOkTakesIt) {
    CTypeChangeForm form(0);
    // The number of types is one past the last valid type. It is refused, and the selection stays
    // where it was.
    EXPECT_FALSE(form.ShowConnectedType(GetCpuTypeCount()));
    EXPECT_EQ(form.TypeSelection(), 0);
    // Type 9 is row 1 of the third series, which starts at 8. Only the selection moves; GetCpuType
    // still gives the project's type until Accept.
    EXPECT_TRUE(form.ShowConnectedType(9));
    EXPECT_EQ(form.SeriesSelection(), 2);
    EXPECT_EQ(form.GetCpuType(), 0) << "chosen only on OK";
    EXPECT_EQ(form.Accept(), 9);
}

TEST(PropertiesForm, NeverSavedProjectSaysSo) {
    EXPECT_EQ(FormatProjectTime(0, true), "Has not been saved.");
    // With false the time 0 is formatted like any other. Its text depends on the time zone, so
    // only the length is checked: 24 characters, as in "Thu Jan  1 00:00:00 1970".
    EXPECT_EQ(FormatProjectTime(0, false).length(), 24u);
}

TEST(PropertiesForm, PathLongerThanItsFieldIsRefusedNotCut) {
    ProjectProperties p;
    p.ioConfigFile = wxString('a', 226);
    CPropertiesForm fits(p);
    wxString message;
    EXPECT_TRUE(fits.Validate(&message));
    p.ioConfigFile = wxString('a', 227);
    CPropertiesForm tooLong(p);
    EXPECT_FALSE(tooLong.Validate(&message));
    EXPECT_FALSE(message.empty());
    // The limit is in bytes and not in characters: 2 + 225 = 227 bytes is one too many, although
    // the text has only 226 characters.
    p.ioConfigFile = U8("设") + wxString('a', 225);  // two GBK bytes
    EXPECT_FALSE(CPropertiesForm(p).Validate(&message));
}

// Every text of the properties goes into a GBK field of the project header: one that would be cut
// or would lose characters ('?') is refused naming its field, and nothing is cut.
TEST(PropertiesForm, TextsThatWouldBeCutOrLoseCharactersAreRefused) {
    struct Case {
        const char* name;
        // A pointer to the member under test, so one loop can set and read back any of the texts.
        wxString ProjectProperties::*text;
        wxString value;
        bool taken;
        CPropertiesForm::Field field;
        const char* said;
    };
    // GBK has no Hangul syllables, so these characters would be lost in the conversion; the
    // message is expected to quote them.
    const wxString hangul = wxString::FromUTF8("한글");
    // The cases sit on both sides of each limit. At two bytes a character, 31 Chinese characters
    // make 62 bytes and fit into 63, while 32 make 64 and do not.
    const Case cases[] = {
        {"version fits", &ProjectProperties::version, wxString('v', 63), true, CPropertiesForm::kVersionField, ""},
        {"version a byte long", &ProjectProperties::version, wxString('v', 64), false, CPropertiesForm::kVersionField,
         "Version is too long: at most 63 bytes"},
        {"author of 31 Chinese characters", &ProjectProperties::author, wxString(U8("张")[0], 31), true,
         CPropertiesForm::kAuthorField, ""},
        {"author of 32 Chinese characters", &ProjectProperties::author, wxString(U8("张")[0], 32), false,
         CPropertiesForm::kAuthorField, "Author is too long: at most 63 bytes"},
        {"company in Hangul", &ProjectProperties::company, hangul, false, CPropertiesForm::kCompanyField, "한글"},
        {"comment in Hangul", &ProjectProperties::comment, U8("注释 ") + hangul, false, CPropertiesForm::kCommentField,
         "한글"},
        {"comment of 1023 bytes", &ProjectProperties::comment, wxString('c', 1023), true, CPropertiesForm::kCommentField,
         ""},
        {"comment of 1024 bytes", &ProjectProperties::comment, wxString('c', 1024), false,
         CPropertiesForm::kCommentField, "Comment is too long: at most 1023 bytes"},
        {"path in Hangul", &ProjectProperties::ioConfigFile, "/home/" + hangul + "/io.txt", false,
         CPropertiesForm::kIOConfigFileField, "한글"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectProperties p;
        p.*c.text = c.value;
        wxString message;
        CPropertiesForm::Field bad = CPropertiesForm::kVersionField;
        const CPropertiesForm form(p);
        EXPECT_EQ(c.taken, form.Validate(&message, &bad));
        if (c.taken) continue;
        EXPECT_EQ(c.field, bad);
        EXPECT_NE(wxNOT_FOUND, message.Find(wxString::FromUTF8(c.said))) << message;
        // A refused text must come back from the form whole, so that the user can correct it.
        EXPECT_EQ(c.value, form.Values().*c.text);
    }
}
