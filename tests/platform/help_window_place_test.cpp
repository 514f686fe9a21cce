// The help window's place file: what is written reads back; a damaged, foreign or oversized file
// reads as no place, so the window comes up centred instead of somewhere wrong.
#include "platform/help_window_place.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Copies by the string's length rather than up to a terminator, so a text with a zero byte in it
// reaches the file whole.
std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

TEST(HelpWindowPlace, WhatIsWrittenReadsBack) {
    rstest::TempDir dir;
    // Into a settings folder that does not exist yet; a place left of and above the first screen.
    const wxString path = wxString::FromUTF8(dir.File("Rungsmith Studio/HelpWindow.ini"));
    // The numbers go in as x, y, width, height. The write has to create the missing folder itself,
    // and a negative x is a valid position, unlike a negative size.
    ASSERT_TRUE(WriteHelpWindowPlace(path, {-200, 35, 812, 590}));
    HelpWindowPlace read;
    ASSERT_TRUE(ReadHelpWindowPlace(path, &read));
    EXPECT_EQ(read.x, -200);
    EXPECT_EQ(read.y, 35);
    EXPECT_EQ(read.width, 812);
    EXPECT_EQ(read.height, 590);
    // Written again over the old one.
    ASSERT_TRUE(WriteHelpWindowPlace(path, {10, 20, 300, 200}));
    ASSERT_TRUE(ReadHelpWindowPlace(path, &read));
    EXPECT_EQ(read.x, 10);
    // The first and last values of the place are checked, so anything kept from the older file
    // (-200 or 590) would show.
    EXPECT_EQ(read.height, 200);
}

TEST(HelpWindowPlace, APlaceNoScreenCanHoldIsNotWritten) {
    rstest::TempDir dir;
    const wxString path = wxString::FromUTF8(dir.File("HelpWindow.ini"));
    ASSERT_TRUE(WriteHelpWindowPlace(path, {10, 20, 300, 200}));
    wxString error;
    // A width of 0 is refused although the other three numbers are sound, and the caller gets a
    // reason in the error text.
    EXPECT_FALSE(WriteHelpWindowPlace(path, {10, 20, 0, 200}, &error));
    EXPECT_FALSE(error.empty());
    // Here the size is sound and x alone is out of range. The error argument is optional, so a
    // refusal must also work without it.
    EXPECT_FALSE(WriteHelpWindowPlace(path, {40000, 20, 300, 200}));
    HelpWindowPlace read;
    // A refused write must leave the earlier file readable: the width is still the 300 written
    // first, not 0.
    ASSERT_TRUE(ReadHelpWindowPlace(path, &read));
    EXPECT_EQ(read.width, 300) << "the last sound place stays";
}

TEST(HelpWindowPlace, AFileWithoutASoundPlaceReadsAsNone) {
    struct Case {
        const char* what;
        // A string and not a char pointer, because the binary row starts with a zero byte and is
        // built with an explicit length. The row that is too large opens with a sound place, so
        // its length is what has to get it refused.
        std::string text;
    } const cases[] = {
        {"empty", ""},
        {"another group", "[Other]\nX=1\nY=2\nWidth=300\nHeight=200\n"},
        {"a value missing", "[HelpWindow]\nX=1\nY=2\nWidth=300\n"},
        {"not a number", "[HelpWindow]\nX=1\nY=two\nWidth=300\nHeight=200\n"},
        {"a number with more after it", "[HelpWindow]\nX=1\nY=2\nWidth=300px\nHeight=200\n"},
        {"no size", "[HelpWindow]\nX=1\nY=2\nWidth=0\nHeight=200\n"},
        {"a negative size", "[HelpWindow]\nX=1\nY=2\nWidth=300\nHeight=-200\n"},
        {"beyond the display server", "[HelpWindow]\nX=99999\nY=2\nWidth=300\nHeight=200\n"},
        {"past a long", "[HelpWindow]\nX=1\nY=2\nWidth=300\nHeight=99999999999999999999999\n"},
        {"binary", std::string("\0\xff\x01[HelpWindow\n=\n", 16)},
        {"too large", "[HelpWindow]\nX=1\nY=2\nWidth=300\nHeight=200\n" + std::string(8000, ';')},
    };
    rstest::TempDir dir;
    const std::string path = dir.File("HelpWindow.ini");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(rstest::WriteBytes(path, Bytes(c.text)));
        // Start values that appear in none of the texts. With Height missing, a reader that stored
        // values as it went would leave x at 1 and width at 300; 7 and 9 must still be there.
        HelpWindowPlace read{7, 8, 9, 10};
        EXPECT_FALSE(ReadHelpWindowPlace(wxString::FromUTF8(path), &read));
        EXPECT_EQ(read.x, 7) << "the caller's place is left as it was";
        EXPECT_EQ(read.width, 9);
    }
    HelpWindowPlace read;
    EXPECT_FALSE(ReadHelpWindowPlace(wxString::FromUTF8(dir.File("missing.ini")), &read));
}

TEST(HelpWindowPlace, AFileWrittenByHandReads) {
    rstest::TempDir dir;
    const std::string path = dir.File("HelpWindow.ini");
    // Comment line, spaces around the equals sign and CRLF line ends are all accepted. The
    // carriage return after 640 must not count as trailing text, as the px in 300px does.
    ASSERT_TRUE(rstest::WriteBytes(path, Bytes("; kept by hand\r\n[HelpWindow]\r\nX = 15\r\nY=-4\r\nWidth=640\r\nHeight=480\r\n")));
    HelpWindowPlace read;
    ASSERT_TRUE(ReadHelpWindowPlace(wxString::FromUTF8(path), &read));
    EXPECT_EQ(read.x, 15);
    EXPECT_EQ(read.y, -4);
    EXPECT_EQ(read.width, 640);
    EXPECT_EQ(read.height, 480);
}

}  // namespace
