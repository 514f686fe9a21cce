/*
 * Checks text conversion between UTF-8 literals, wxString and GBK bytes, then the texts of system
 * errors. The lossy conversions must return something usable, while the strict and length-limited
 * ones report failure and leave the caller's string as it was. Lengths and limits count GBK bytes,
 * not characters.
 */
#include "base/text.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>

TEST(Text, Utf8LiteralIndependentOfLocale) {
    wxString s = U8("输出栏");
    // Nine UTF-8 bytes must become three characters; a bytewise reading would give nine.
    EXPECT_EQ(s.length(), 3u);
    EXPECT_EQ(s.utf8_str(), std::string("输出栏"));
}

TEST(Text, GbkRoundTrip) {
    const struct { const char* utf8; const char* gbk; } cases[] = {
        {"", ""},
        {"abc", "abc"},
        {"中", "\xD6\xD0"},
        {"系统符号", "\xCF\xB5\xCD\xB3\xB7\xFB\xBA\xC5"},
        {"A中B", "A\xD6\xD0" "B"},
    };
    for (const auto& c : cases) {
        std::string gbk = ToGbk(U8(c.utf8));
        EXPECT_EQ(gbk, std::string(c.gbk)) << c.utf8;
        EXPECT_EQ(FromGbk(gbk), U8(c.utf8)) << c.utf8;
    }
}

TEST(Text, UnencodableCharacterBecomesQuestionMarkOrFailsStrict) {
    // The literals are split because b and c are hex digits, which the escape before them would
    // otherwise take in.
    wxString s = U8("a\xE2\x82\xAC" "b\xF0\x9F\x98\x80" "c");  // euro sign is in CP936, emoji is not
    std::string out = "untouched";
    EXPECT_FALSE(ToGbkStrict(s, &out));
    EXPECT_EQ(out, "untouched");
    std::string lossy = ToGbk(s);
    EXPECT_EQ(lossy.front(), 'a');
    EXPECT_NE(lossy.find('?'), std::string::npos);
    EXPECT_EQ(lossy.back(), 'c');
}

TEST(Text, AsciiAndEmbeddedNulDecodeAsStored) {
    // The explicit length keeps the bytes after the NUL, where the plain constructor would stop.
    const std::string nul("a\0b", 3);
    EXPECT_EQ(FromGbk(nul).length(), 3u);
    EXPECT_EQ(FromGbk(nul)[1], wxUniChar(0));
    EXPECT_EQ(FromGbk(std::string("plain ASCII 123")), wxString("plain ASCII 123"));
}

TEST(Text, InvalidGbkBytesKeepTheRest) {
    std::string bytes = std::string("ab\xFF", 3) + "\xD6\xD0" + "z";
    wxString s = FromGbk(bytes);
    EXPECT_TRUE(s.StartsWith("ab"));
    EXPECT_TRUE(s.EndsWith(U8("中z")));
}

TEST(Text, CutsOnCharacterBoundary) {
    // A Chinese character takes two GBK bytes, so a limit of 3 keeps one whole character (2 bytes)
    // of two, and a limit of 1 keeps none.
    const struct { const char* utf8; size_t max; size_t expectBytes; } cases[] = {
        {"中文", 4, 4}, {"中文", 3, 2}, {"中文", 1, 0}, {"a中", 2, 1}, {"a中", 3, 3}, {"abc", 0, 0},
    };
    for (const auto& c : cases) {
        std::string cut = ToGbkCut(U8(c.utf8), c.max);
        EXPECT_EQ(cut.size(), c.expectBytes) << c.utf8 << " max " << c.max;
    }
    std::string out = "keep";
    // Where ToGbkCut shortens, this refuses: the text needs 4 bytes and only 3 are allowed.
    EXPECT_FALSE(ToGbkLimited(U8("中文"), 3, &out));
    EXPECT_EQ(out, "keep");
    EXPECT_TRUE(ToGbkLimited(U8("中文"), 4, &out));
    EXPECT_EQ(out.size(), 4u);
    EXPECT_EQ(GbkLength(U8("a中")), 3u);
}

// glibc's translated texts stay whole under the "C" character set, where wxWidgets leaves a
// program: strerror itself gives a '?' for each Chinese character there.
TEST(Text, SystemErrorTextKeepsTranslatedCharacters) {
    rstest::ScopedEnv language("LANGUAGE", "zh_CN");
    rstest::ScopedLocale messages(LC_MESSAGES);
    rstest::ScopedLocale characters(LC_CTYPE);
    ASSERT_NE(std::setlocale(LC_MESSAGES, "C.UTF-8"), nullptr);  // gettext ignores LANGUAGE under "C"
    ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
    for (int error : {EACCES, EROFS, ENOSPC, ENOENT})
        EXPECT_TRUE(rstest::IsAllChinese(SystemErrorText(error))) << error << ": " << SystemErrorText(error).utf8_string();
    EXPECT_TRUE(SystemErrorText(123456).Contains("123456"));
    // The C locale's messages are English.
    ASSERT_NE(std::setlocale(LC_MESSAGES, "C"), nullptr);
    // Only the messages locale has changed since the loop, so that alone must bring the English
    // texts back.
    EXPECT_EQ(SystemErrorText(EACCES), "Permission denied");
    EXPECT_EQ(SystemErrorText(123456), "Unknown error 123456");
}
