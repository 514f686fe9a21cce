// Password characters and lengths, the key filter, and the password dialog's form, including
// text that arrives whole (paste, drag, input methods).
#include <gtest/gtest.h>

#include "base/text.h"
#include "ide/commands/password_rules.h"

namespace {

struct TextCase {
    const char* name;
    const char* text;  // UTF-8
    bool project;      // acceptable as a project password (at most 32)
    bool online;       // acceptable as an online password (exactly 8)
};

// The lengths sit on both sides of each limit: 7, 8 and 9 characters around the online length, 32
// (26 letters and 6 digits) and 33 around the project maximum. The Pasted rows are eight
// characters long, so only their characters can make them fail. The control row splits its literal
// because e and f are hex digits and would otherwise join the \x03 escape.
const TextCase kTexts[] = {
    {"Empty", "", true, false},
    {"EightPrintable", "Ab3$~!xZ", true, true},
    {"SevenPrintable", "Ab3$~!x", true, false},
    {"NineBytes", "Ab3$~!xZ9", true, false},
    {"ThirtyTwo", "abcdefghijklmnopqrstuvwxyz012345", true, false},
    {"ThirtyThree", "abcdefghijklmnopqrstuvwxyz0123456", false, false},
    {"PastedBlank", "abc defg", false, false},
    {"PastedTab", "abc\tdefg", false, false},
    {"PastedChinese", "密码abcdef", false, false},
    {"PastedControl", "abcd\x03" "efg", false, false},
    {"PastedDelete", "abcdefg\x7f", false, false},
};

class PasswordTexts : public ::testing::TestWithParam<TextCase> {};

}  // namespace

TEST_P(PasswordTexts, ProjectAndOnlineRules) {
    const TextCase& c = GetParam();
    const wxString text = U8(c.text);
    // The empty text is settled before IsPasswordText is called, so this line does not pin what
    // that function says about it.
    EXPECT_EQ(text.empty() || IsPasswordText(text, kProjectPasswordMax), c.project);
    EXPECT_EQ(IsOnlinePasswordText(text), c.online);
    CPasswordForm form;
    form.SetPassword(wxString());
    form.SetInput(text);  // the whole text at once, as a paste delivers it
    // The repeat equals the input, so a refusal below comes from the text itself and not from a
    // mismatch.
    form.SetRepeat(text);
    EXPECT_EQ(form.IsInputValid(), c.project);
    EXPECT_EQ(form.Accept(), c.project);
}

// The case name becomes part of the test's name, where gtest takes only letters, digits and
// underscores, and it must be unique.
INSTANTIATE_TEST_SUITE_P(Cases, PasswordTexts, ::testing::ValuesIn(kTexts),
                         [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

TEST(PasswordKeys, FilterDropsBlankHighCodesControlCAndModifiedKeys) {
    EXPECT_TRUE(PasswordKeyPasses('a', false));
    EXPECT_TRUE(PasswordKeyPasses('~', false));
    EXPECT_FALSE(PasswordKeyPasses(' ', false));
    EXPECT_FALSE(PasswordKeyPasses(3, false));
    EXPECT_FALSE(PasswordKeyPasses(0x4E2D, false));
    // The same kind of letter passes above without a modifier; here the flag alone refuses it.
    EXPECT_FALSE(PasswordKeyPasses('v', true));
}

// Neither SetInput nor SetRepeat is called, so SetPassword alone must leave both fields valid and
// equal.
TEST(PasswordForm, PresetPasswordIsAcceptedAsItStands) {
    CPasswordForm form;
    form.SetPassword("secret12");
    EXPECT_TRUE(form.IsInputValid());
    EXPECT_TRUE(form.IsRepeatValid());
    EXPECT_TRUE(form.Accept());
    EXPECT_EQ(form.GetPassword(), "secret12");
}

TEST(PasswordForm, DifferentRepeatRefusesOkUntilEqual) {
    CPasswordForm form;
    form.SetPassword(wxString());
    form.SetInput("abc");
    form.SetRepeat("abd");
    EXPECT_FALSE(form.IsRepeatValid());
    EXPECT_FALSE(form.Accept());
    form.SetRepeat("abc");
    EXPECT_TRUE(form.Accept());
}

TEST(PasswordForm, ChangingTheInputRefusesAnAcceptedRepeat) {
    CPasswordForm form;
    form.SetPassword("abc");
    // The repeat still holds the preset "abc", so the longer input no longer matches it.
    form.SetInput("abcd");
    EXPECT_FALSE(form.IsRepeatValid());
}

TEST(PasswordForm, ShownPasswordNeedsOnlyTheInputAndHidingCopiesIt) {
    CPasswordForm form;
    form.SetPassword(wxString());
    form.SetShowPassword(true);
    form.SetInput("visible1");
    EXPECT_TRUE(form.Accept());
    // No repeat was typed while the password was visible; hiding it must fill the repeat, or the
    // form would turn invalid by itself.
    form.SetShowPassword(false);
    EXPECT_EQ(form.GetRepeat(), "visible1");
    EXPECT_TRUE(form.IsRepeatValid());
}

TEST(PasswordForm, EmptyPasswordIsStoredAsEmpty) {
    CPasswordForm form;
    form.SetPassword(wxString());
    EXPECT_TRUE(form.Accept());
    EXPECT_TRUE(form.GetPassword().empty());
}
