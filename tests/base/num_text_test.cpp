/*
 * Checks that number formatting and parsing use the decimal point whatever the C locale says. The
 * double tests hold a guard object that switches the numeric locale for their whole body and puts
 * "C" back at the end.
 */
#include "base/num_text.h"

#include <gtest/gtest.h>

#include <clocale>

namespace {
// Runs the body under a comma-decimal locale when one is installed.
class CommaLocale {
public:
    CommaLocale() {
        const char* names[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"};
        // setlocale returns null for a locale that is not installed; the first that works stays
        // set, and with none the tests run under the unchanged locale.
        for (const char* n : names)
            if (std::setlocale(LC_NUMERIC, n)) { active_ = true; break; }
    }
    ~CommaLocale() { std::setlocale(LC_NUMERIC, "C"); }
    bool active() const { return active_; }
private:
    bool active_ = false;
};
}  // namespace

TEST(NumText, FormatsWithDecimalPointInAnyLocale) {
    CommaLocale comma;
    EXPECT_EQ(FormatDoubleC(1.5), "1.5");
    EXPECT_EQ(FormatDoubleC(0.1, "%.3f"), "0.100");
    EXPECT_EQ(FormatDoubleC(1e20), "1e+20");
    EXPECT_EQ(FormatDouble(-3.25), wxString("-3.25"));
}

TEST(NumText, ParsesWholeTextOnly) {
    CommaLocale comma;
    // Blanks around the number are accepted, but a decimal comma, trailing text or a value beyond
    // double's range is refused.
    const struct { const char* text; bool ok; double value; } cases[] = {
        {"1.5", true, 1.5}, {" -2.25 ", true, -2.25}, {"1e3", true, 1000}, {"1,5", false, 0},
        {"", false, 0}, {"abc", false, 0}, {"1.5x", false, 0}, {"1e999", false, 0},
    };
    for (const auto& c : cases) {
        // The marker -99 must survive a refused text.
        double v = -99;
        EXPECT_EQ(ParseDoubleC(c.text, &v), c.ok) << c.text;
        EXPECT_DOUBLE_EQ(v, c.ok ? c.value : -99) << c.text;
    }
}

TEST(NumText, ParsesIntegers) {
    long v = 0;
    EXPECT_TRUE(ParseLongC("42", &v)); EXPECT_EQ(v, 42);
    // In base 16, "ff" is 15 * 16 + 15 = 255.
    EXPECT_TRUE(ParseLongC("ff", &v, 16)); EXPECT_EQ(v, 255);
    EXPECT_FALSE(ParseLongC("4 2", &v));
    EXPECT_FALSE(ParseLongC("99999999999999999999999", &v));
    EXPECT_TRUE(ParseLong(wxString("-7"), &v)); EXPECT_EQ(v, -7);
}
