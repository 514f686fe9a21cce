/*
 * Checks the I/O device record and the text file that stores lists of such records. Setters clamp
 * or refuse values, FormatDeviceFile turns a list into text, ReadDeviceFile turns text back into
 * devices, and SaveDeviceFile puts the text on disk. A bad line ends the read and is reported
 * through the prompt, so the reading tests install a FakePrompt with ScopedPrompt before the read
 * and then look at what it recorded.
 */
#include "ctrlconfig/io_device.h"

#include "base/atomic_file.h"
#include "base/text.h"
#include "support/fake_prompt.h"

#include <wx/filename.h>

#include <gtest/gtest.h>

#include <cerrno>

using namespace ctrlconfig;

namespace {

// Goes through the public setters, so the arguments meet the same clamps as in the program. A
// refused address is recorded as a failure of the calling test, but the device is still returned.
std::unique_ptr<CIODevice> Device(int type, int ctrl, uint32_t scan, const char* ip, int in0,
                                  int inN, int out0, int outN) {
    auto d = std::make_unique<CIODevice>();
    d->SetType(type);
    d->SetController(ctrl);
    d->SetScanInterval(scan);
    EXPECT_TRUE(d->SetIPAddressText(ip));
    d->SetInputStart(in0);
    d->SetInputCount(inN);
    d->SetOutputStart(out0);
    d->SetOutputCount(outN);
    return d;
}

}  // namespace

TEST(IODevice, DefaultsClampsAndTexts) {
    CIODevice d;
    EXPECT_EQ(d.GetIPAddressText(), "127.0.0.1");
    EXPECT_EQ(d.GetType(), 2);
    EXPECT_EQ(d.GetScanInterval(), 200u);
    // The last address is start + count - 1, here 0 + 8 - 1 = 7. The leading blanks are part of
    // the text.
    EXPECT_EQ(d.GetInputsText(), "  8 Inputs, X0 - X7");
    EXPECT_EQ(d.GetOutputsText(), "  8 Outputs, Y0 - Y7");

    struct TypeCase { int in, out; };
    // Out-of-range types move to the nearest end of 1..4: -7 becomes 1 and 9 becomes 4.
    for (TypeCase c : {TypeCase{0, 1}, TypeCase{-7, 1}, TypeCase{3, 3}, TypeCase{9, 4}}) {
        d.SetType(c.in);
        EXPECT_EQ(d.GetType(), c.out) << c.in;
    }
    struct ScanCase { uint32_t in, out; };
    // The parameter is unsigned, so -5 arrives as 4294967291 and is cut to the upper limit of
    // 10000, not raised to the lower limit of 20.
    for (ScanCase c : {ScanCase{5, 20}, ScanCase{20, 20}, ScanCase{10001, 10000},
                       ScanCase{static_cast<uint32_t>(-5), 10000}, ScanCase{750, 750}}) {
        d.SetScanInterval(c.in);
        EXPECT_EQ(d.GetScanInterval(), c.out) << c.in;
    }
    // From here on the steps build on each other, as d keeps its counts and starts. Type 4 changes
    // the prefix from X to AI, and 3 + 2 - 1 gives AI4 as the last input.
    d.SetType(4);
    d.SetInputStart(3);
    d.SetInputCount(2);
    EXPECT_EQ(d.GetInputsText(), "  2 Inputs, AI3 - AI4");
    d.SetType(2);
    d.SetOutputCount(0);
    EXPECT_EQ(d.GetOutputsText(), "N/A");
    // The input count is still 2 here, so it is type 1 itself that turns the text into N/A.
    d.SetType(1);
    EXPECT_EQ(d.GetInputsText(), "N/A");
    EXPECT_EQ(CIODevice::GetTypeName(2), "Woodhead RJLnxx  TEN-888-R18-05");
    // Type 0 can be asked for by name although SetType would raise it to 1.
    EXPECT_EQ(CIODevice::GetTypeName(0), "Unknown Device");

    struct PartCase { const char* text; int out; };
    // A part is never refused: numbers are clamped to 0..255 and text that is not wholly a number
    // counts as 0, so "7a" gives 0 and not 7.
    for (PartCase c : {PartCase{"12", 12}, PartCase{"300", 255}, PartCase{"-4", 0},
                       PartCase{"x", 0}, PartCase{"", 0}, PartCase{"7a", 0}}) {
        d.SetIPPart(2, c.text);
        EXPECT_EQ(d.GetIPPartText(2), wxString::Format("%d", c.out)) << c.text;
    }
}

TEST(IODevice, AddressTexts) {
    struct Case { const char* text; const char* result; };  // null result: refused
    // Fewer than four parts are allowed, and the last one then fills the bytes that remain: 65535
    // after 1.2 gives 255.255, and 16777217 (0x01000001) alone gives 1.0.0.1. A leading 0x means
    // hexadecimal and a leading 0 octal, so 010 is 8 and 09 is refused. Text after a blank is
    // ignored, but text joined to the number is not.
    const Case cases[] = {
        {"192.168.0.10", "192.168.0.10"}, {"10.1", "10.0.0.1"},      {"0x0A.0.0.1", "10.0.0.1"},
        {"010.0.0.1", "8.0.0.1"},         {"1.2.3.4 rest", "1.2.3.4"}, {"1.2.65535", "1.2.255.255"},
        {"16777217", "1.0.0.1"},          {"1.2.3.256", nullptr},      {"1.2.3.4x", nullptr},
        {"", nullptr},                    {".1.2.3", nullptr},         {"1.2.3.4.5", nullptr},
        {"256.1", nullptr},               {"09.1.1.1", nullptr},       {"1.2.70000", nullptr},
    };
    for (const Case& c : cases) {
        CIODevice d;
        // An address that is neither the default nor any expected result, so that a refused text
        // can be seen to leave the earlier address in place.
        d.SetIPAddressText("9.9.9.9");
        EXPECT_EQ(d.SetIPAddressText(c.text), c.result != nullptr) << c.text;
        EXPECT_EQ(d.GetIPAddressText(), c.result ? c.result : "9.9.9.9") << c.text;
    }
}

TEST(IODevice, StartTexts) {
    CQX5IODevice d;
    // A new device has type 2, which takes a one-letter prefix. The letter is not held to X, but
    // digits must follow it and nothing else may come after them.
    EXPECT_TRUE(d.SetInputStartText("Q16"));
    EXPECT_EQ(d.GetInputStart(), 16);
    EXPECT_FALSE(d.SetInputStartText("X"));
    EXPECT_FALSE(d.SetInputStartText("X1z"));
    d.SetType(4);
    // Type 4 needs a two-letter prefix. A3 is therefore refused, while the blank in "AO 7" does no
    // harm.
    EXPECT_TRUE(d.SetInputStartText("AI3"));
    EXPECT_EQ(d.GetInputStart(), 3);
    EXPECT_FALSE(d.SetOutputStartText("A3"));
    EXPECT_TRUE(d.SetOutputStartText("AO 7"));
    EXPECT_EQ(d.GetOutputStart(), 7);
}

TEST(DeviceFile, RoundTripAndLineFormat) {
    // The four devices cover each type, a negative controller number, both ends of the scan
    // interval (20 and 10000) and addresses of different widths.
    CIODeviceList list;
    list.push_back(Device(2, 1, 200, "127.0.0.1", 0, 8, 0, 8));
    list.push_back(Device(1, 3, 500, "192.168.0.10", 0, 8, 0, 8));
    list.push_back(Device(4, -2, 10000, "10.0.0.7", 3, 2, 5, 2));
    list.push_back(Device(3, 12, 20, "1.2.3.4", 100, 10, 200, 6));
    const std::string text = FormatDeviceFile(list, "/tmp/dev.txt");
    EXPECT_EQ(text.substr(0, 20), "#FILE: /tmp/dev.txt\n");
    EXPECT_NE(text.find("\n#              2=Woodhead RJLnxx  TEN-888-R18-05\n"), std::string::npos);
    // The newline at the front ties the match to the start of a line, so the column padding is
    // checked from the first field on.
    EXPECT_NE(text.find("\n 2,         1,     200,       127.0.0.1,      X0,    8,      Y0,     8\n"),
              std::string::npos);
    // A type 1 line stops after the address but keeps its comma, so the reader has to accept an
    // empty rest.
    EXPECT_NE(text.find("\n 1,         3,     500,    192.168.0.10,\n"), std::string::npos);
    EXPECT_NE(text.find("     AI3,"), std::string::npos);

    rstest::FakePrompt prompt;
    rstest::ScopedPrompt scope(&prompt);
    CIODeviceList back;
    ASSERT_TRUE(ReadDeviceFile(text, "/tmp/dev.txt", "Rungsmith", &back));
    EXPECT_TRUE(prompt.shown.empty());
    ASSERT_EQ(back.size(), list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        CIODevice expect = *list[i];
        if (expect.GetType() == 1) {  // its line carries no I/O fields
            // The reader leaves these four fields as the constructor set them, so the expected
            // values come from a new device.
            CIODevice fresh;
            expect.SetInputStart(fresh.GetInputStart());
            expect.SetInputCount(fresh.GetInputCount());
            expect.SetOutputStart(fresh.GetOutputStart());
            expect.SetOutputCount(fresh.GetOutputCount());
        }
        EXPECT_TRUE(*back[i] == expect) << i;
    }
}

TEST(DeviceFile, CommentsLineEndsAndClamps) {
    rstest::FakePrompt prompt;
    rstest::ScopedPrompt scope(&prompt);
    // Mixes CRLF, a lone CR, LF and a last line without an end. The line starting with a letter,
    // the # line and the empty one yield no device, which leaves three of six lines. Blanks after
    // commas, a ninth field and the plus sign of +3 are accepted.
    const std::string text =
        "abc, 1, 2\r\n# note\r\n\r\n1,7,5,10.0.0.1,\r"
        "2, 1, -5, 10.1, Q16, 4, Y2, 4, extra\n"
        "+3,2,30000,1.2.3.4,X1,1,Y1,1";
    CQX5IODeviceList list;
    ASSERT_TRUE(ReadDeviceFile(text, "f.txt", "cap", &list));
    EXPECT_TRUE(prompt.shown.empty());
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]->GetType(), 1);
    EXPECT_EQ(list[0]->GetController(), 7);
    EXPECT_EQ(list[0]->GetScanInterval(), 20u);
    // The file's -5 is not an error: it goes through the same unsigned wrap as in SetScanInterval
    // and ends at the upper limit.
    EXPECT_EQ(list[1]->GetScanInterval(), 10000u);
    EXPECT_EQ(list[1]->GetIPAddressText(), "10.0.0.1");
    EXPECT_EQ(list[1]->GetInputStart(), 16);
    EXPECT_EQ(list[2]->GetType(), 3);
    EXPECT_EQ(list[2]->GetScanInterval(), 10000u);
}

TEST(DeviceFile, BadLinesReportLineAndStop) {
    struct Case { const char* bad; const char* message; };
    const char* const kGood = "2,1,200,1.1.1.1,X0,8,Y0,8\n";
    // The type is judged first, so ",2,3" is a type error although fields are missing too. A line
    // of blanks is not an empty line, and a type too large for an int is refused. An empty last
    // field counts as missing, whereas an empty address in the middle is reported as a wrong
    // value.
    const Case cases[] = {
        {"   ", "Invalid device type found at line %d in file f.txt."},
        {",2,3", "Invalid device type found at line %d in file f.txt."},
        {"5,1,200,1.1.1.1,X0,8,Y0,8", "Invalid device type found at line %d in file f.txt."},
        {"99999999999,1", "Invalid device type found at line %d in file f.txt."},
        {"2,1,200,1.1.1.1,X0,8",
         "Invalid device entry found at line %d in file f.txt.\nMissing device parameters."},
        {"1,1,200", "Invalid device entry found at line %d in file f.txt.\nMissing device parameters."},
        {"2,c1,200,1.1.1.1,X0,8,Y0,8",
         "Invalid Controller Number found at line %d in file f.txt.\nValue: c1"},
        {"2,1,2 0,1.1.1.1,X0,8,Y0,8", "Invalid Scan Interval found at line %d in file f.txt.\nValue: 2 0"},
        {"2,1,200,1.2.3.256,X0,8,Y0,8", "Invalid IP address found at line %d in file f.txt.\nValue: 1.2.3.256"},
        {"2,1,200,,X0,8,Y0,8", "Invalid IP address found at line %d in file f.txt.\nValue: "},
        {"2,1,200,300.1.1.1,X0,8,Y0,8", "Invalid IP address found at line %d in file f.txt.\nValue: 300.1.1.1"},
        {"4,1,200,1.1.1.1,A3,8,AO0,8", "Invalid Input Address found at line %d in file f.txt.\nValue: A3"},
        {"2,1,200,1.1.1.1,X0,8x,Y0,8", "Invalid number of inputs found at line %d in file f.txt.\nValue: 8x"},
        {"2,1,200,1.1.1.1,X0,8,Yq,8", "Invalid Output Address found at line %d in file f.txt.\nValue: Yq"},
        {"2,1,200,1.1.1.1,X0,8,Y0,", "Invalid device entry found at line %d in file f.txt.\nMissing device parameters."},
        {"2,1,200,1.1.1.1,X0,8,Y0,-", "Invalid number of outputs found at line %d in file f.txt.\nValue: -"},
    };
    for (const Case& c : cases) {
        // Eleven good lines, then the bad one on line 12, then a good one never read.
        std::string text;
        for (int i = 0; i < 11; ++i)
            text += kGood;
        text += std::string(c.bad) + "\n" + kGood;
        // A new prompt for each case, so the count of one message below belongs to this line
        // alone.
        rstest::FakePrompt prompt;
        rstest::ScopedPrompt scope(&prompt);
        CIODeviceList list;
        EXPECT_FALSE(ReadDeviceFile(text, "f.txt", "cap", &list)) << c.bad;
        // A failed read does not empty the list: the devices before the bad line stay in it, and a
        // caller must look at the result.
        EXPECT_EQ(list.size(), 11u) << c.bad;
        ASSERT_EQ(prompt.shown.size(), 1u) << c.bad;
        EXPECT_EQ(prompt.shown[0].kind, "message");
        EXPECT_EQ(prompt.shown[0].text, wxString::Format(c.message, 12)) << c.bad;
        EXPECT_EQ(prompt.shown[0].caption, "cap");
    }
}

TEST(DeviceFile, SaveIsWholeOrNothing) {
    const wxString dir = wxFileName::CreateTempFileName("iodev");
    // CreateTempFileName makes a file to reserve the name. It has to go before a folder can take
    // that name.
    wxRemoveFile(dir);
    ASSERT_TRUE(wxFileName::Mkdir(dir));
    const wxString path = dir + "/dev.txt";
    CIODeviceList list;
    list.push_back(Device(2, 1, 200, "127.0.0.1", 0, 8, 0, 8));
    ASSERT_EQ(SaveDeviceFile(list, path), DeviceFileSave::kSaved);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadWholeFile(path, &bytes));
    // The path is part of the first line of the text, so the comparison must format with the path
    // that was saved to.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), FormatDeviceFile(list, path));
    // A folder that is not there refuses the file: another folder is the way out.
    wxString error;
    AtomicWriteReport report;
    EXPECT_EQ(SaveDeviceFile(list, dir + "/missing/dev.txt", &error, &report), DeviceFileSave::kReadOnly);
    EXPECT_EQ(report.refusal, SaveRefusal::kCannotWriteThere);
    EXPECT_TRUE(error.Contains(SystemErrorText(ENOENT))) << error;
    // The file goes first, because Rmdir removes only an empty folder.
    wxRemoveFile(path);
    wxFileName::Rmdir(dir);
}
