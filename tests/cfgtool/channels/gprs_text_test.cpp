// The GPRS text: normalisation, budget, stored payload and .ctxt files with their refusals.
#include "base/text.h"
#include "cfgtool/channels/gprs_text.h"
#include "support/fake_prompt.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace {

// Nineteen characters, so an opening line is 5 for "<### ", 19 for the time and 1 for the newline.
// That makes 25, the count Mid(25) strips in the second pass below; a time of another length would
// break that comparison.
const char* kTime = "2026-12-14 03:15:00";

TEST(NormaliseGprsText, FramesTheBody) {
    const struct {
        const char* what;
        const char* text;
        const char* normalised;
    } cases[] = {
        {"empty", "", "<### 2026-12-14 03:15:00\n###>"},
        {"blank lines only", "  \n\n \t\n", "<### 2026-12-14 03:15:00\n###>"},
        {"trimmed, empty line gone", "  AT+A=1  \n\nAT+B\n", "<### 2026-12-14 03:15:00\nAT+A=1\nAT+B\n###>"},
        {"closing marker cuts", "A\n###>\nB\n", "<### 2026-12-14 03:15:00\nA\n###>"},
        {"closing marker in a line", "A\nB###>C\n", "<### 2026-12-14 03:15:00\nA\nB\n###>"},
        {"old opening line renewed", "\n<### 2020-01-01 00:00:00\nA\n###>", "<### 2026-12-14 03:15:00\nA\n###>"},
        {"text before the old opening dropped", "X\n<### old\nA", "<### 2026-12-14 03:15:00\nA\n###>"},
        {"carriage returns", "A\r\nB\r\n", "<### 2026-12-14 03:15:00\nA\nB\n###>"},
    };
    for (const auto& c : cases) {
        const wxString once = NormaliseGprsText(c.text, kTime);
        EXPECT_EQ(once, c.normalised) << c.what;
        // The first result goes back in with a later time. Its old opening line has to be replaced
        // and its body left alone, so the expectation is the same text with the first 25
        // characters swapped.
        EXPECT_EQ(NormaliseGprsText(once, "2030-01-01 00:00:00"),
                  wxString(c.normalised).Mid(25).Prepend("<### 2030-01-01 00:00:00\n"))
            << c.what << ": twice only renews the time";
    }
}

TEST(GprsText, BudgetAndPayload) {
    // 8192 - 8000 - 200 = -8: the result is signed, and an overrun shows as a negative number
    // instead of wrapping or stopping at zero.
    EXPECT_EQ(GprsRemainingBytes(8192, 8000, 200), -8);
    EXPECT_EQ(GprsRemainingBytes(8192, 0, 0), 8192);
    // Counted in GBK, not in UTF-8 or characters: two letters take one byte each and two Chinese
    // characters two each, 2 + 4 = 6.
    EXPECT_EQ(GprsTextBytes(wxString::FromUTF8("AT中文")), 6u);

    std::vector<uint8_t> record;
    wxString error;
    ASSERT_TRUE(EncodeGprsText(0x12, "<### t\n###>", &record, &error));
    // 0x92 is 0x12 with the top bit set. The length 12, low byte first, covers the 11 text bytes
    // and the closing zero.
    const std::vector<uint8_t> expected = {0x92, 1, 12, 0, '<', '#', '#', '#', ' ', 't', '\n', '#', '#', '#', '>', 0};
    EXPECT_EQ(record, expected);
    ASSERT_TRUE(EncodeGprsText(0x12, "", &record, &error));
    // An empty text stores no terminator either: count and length are both zero and the record is
    // the bare header.
    EXPECT_EQ(record, (std::vector<uint8_t>{0x92, 0, 0, 0}));
    EXPECT_FALSE(EncodeGprsText(0x12, wxString('A', 8192), &record, &error));
    // 8191 characters and the terminator make exactly 8192 bytes. One character more would need
    // 8193, which the line above sees refused.
    EXPECT_TRUE(EncodeGprsText(0x12, wxString('A', 8191), &record, &error));
    // The emoji has no GBK code, and one such character refuses the whole text.
    EXPECT_FALSE(EncodeGprsText(0x12, wxString::FromUTF8("A\u20ACB\U0001F600"), &record, &error));

    const struct {
        std::vector<uint8_t> payload;
        const char* text;
    } loads[] = {{{'A', 'B', 0, 'C'}, "AB"}, {{'A', 'B'}, "AB"}, {{}, ""}, {{0}, ""}};
    // The text ends at the first zero, or at the end of the payload if there is none, so a payload
    // without a terminator and an empty one both load.
    for (const auto& l : loads) EXPECT_EQ(GprsTextFromPayload(l.payload), l.text);
    EXPECT_EQ(GprsTextFromPayload({0xD6, 0xD0, 0xCE, 0xC4, 0}), wxString::FromUTF8("中文"));
}

TEST(CtxtFiles, LoadSaveAndRefusals) {
    rstest::TempDir dir;
    const wxString path = dir.File("modem.ctxt");
    const wxString text = wxString::FromUTF8("<### x\nAPN=中国\n###>");
    wxString error;
    ASSERT_TRUE(SaveCtxtFile(path, text, &error)) << error;
    std::vector<uint8_t> bytes = rstest::ReadBytes(path.ToStdString());
    // 7 bytes for the first line, 4 for "APN=", 4 for the two Chinese characters, 1 newline and 4
    // for the closing marker: 20 in all.
    EXPECT_EQ(bytes.size(), GbkLength(text));  // no terminator, no header
    wxString back;
    ASSERT_TRUE(LoadCtxtFile(path, 8191, &back, &error));
    EXPECT_EQ(back, text);

    // A zero byte ends the text; a file over the limit or missing is refused and changes nothing.
    ASSERT_TRUE(rstest::WriteBytes(dir.File("zero.ctxt"), {'A', 0, 'B'}));
    ASSERT_TRUE(LoadCtxtFile(dir.File("zero.ctxt"), 8191, &back, &error));
    EXPECT_EQ(back, "A");
    ASSERT_TRUE(rstest::WriteBytes(dir.File("big.ctxt"), std::vector<uint8_t>(8192, 'x')));
    // A marker value that the refusals below have to leave in place; it is checked once, after the
    // last of them.
    back = "kept";
    EXPECT_FALSE(LoadCtxtFile(dir.File("big.ctxt"), 8191, &back, &error));
    EXPECT_FALSE(error.empty());
    // The limit is the caller's argument, not a constant of the loader.
    EXPECT_FALSE(LoadCtxtFile(dir.File("big.ctxt"), 100, &back, &error));
    EXPECT_FALSE(LoadCtxtFile(dir.File("missing.ctxt"), 8191, &back, &error));
    EXPECT_EQ(back, "kept");

    // A save into a folder that does not exist fails and says so.
    EXPECT_FALSE(SaveCtxtFile(dir.File("no/such/dir/a.ctxt"), text, &error));
    EXPECT_FALSE(error.empty());

    // The extension is added only to a name that has none; a different one, such as .txt, stays.
    EXPECT_EQ(CtxtSavePath("/tmp/modem"), "/tmp/modem.ctxt");
    EXPECT_EQ(CtxtSavePath("/tmp/modem.txt"), "/tmp/modem.txt");
}

// The chooser asked about the name given: the file the added extension names is asked about
// before it is replaced, and only then.
TEST(CtxtFile, AFileTheAddedExtensionNamesIsReplacedOnlyWhenAsked) {
    rstest::TempDir dir;
    rstest::FakePrompt prompt;
    rstest::ScopedPrompt scoped(&prompt);
    const wxString bare = wxString::FromUTF8(dir.File("modem")), full = wxString::FromUTF8(dir.File("modem.ctxt"));
    EXPECT_TRUE(MayReplaceCtxtFile(bare, full));  // nothing there yet
    EXPECT_TRUE(prompt.shown.empty());
    wxString error;
    ASSERT_TRUE(SaveCtxtFile(full, "kept", &error)) << error;
    // With equal names nothing was added, so the chooser's own question already covered this file
    // and a second one would be a repeat.
    EXPECT_TRUE(MayReplaceCtxtFile(full, full));  // the name the chooser asked about
    EXPECT_TRUE(prompt.shown.empty());
    // The file saved above stays in place through both turns, because asking neither removes nor
    // writes it. That is why the second turn has to ask again.
    for (const auto answer : {IUserPrompt::kNo, IUserPrompt::kYes}) {
        prompt.shown.clear();
        prompt.answers = {answer};
        EXPECT_EQ(MayReplaceCtxtFile(bare, full), answer == IUserPrompt::kYes);
        ASSERT_EQ(prompt.shown.size(), 1u);
        EXPECT_EQ(prompt.shown[0].kind, "yesno");
        EXPECT_EQ(prompt.shown[0].text, "A file named " + full + " already exists.\nReplace it?");
    }
}

}  // namespace
