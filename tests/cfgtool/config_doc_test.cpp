// The configuration document: new, open, save and close, the *.cfg file in its versions, the
// categories per machine and the router-table ownership.
#include "cfgtool/config_doc.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "base/app_folders.h"
#include "base/byte_order.h"
#include "cfg_test_support.h"
#include "cfgtool/device_param.h"
#include "cfgtool/document_page.h"
#include "cfgtool/retentive_table.h"
#include "support/as_user.h"
#include "support/file_calls.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Fixture for the document tests. The configuration image and the machine description are reached
// through global accessors (GetConfigImage, GetMachineInfo), so a document opened in a test writes
// where the next one reads. That is why tests clear or overwrite the global image before an Open
// whose result they check.
class Document : public ::testing::Test {
protected:
    void SetUp() override { box.InstallShipped(); }

    // Returns the document even when New fails, because gtest's ASSERT macros need a function
    // returning void. The failure is recorded by EXPECT and the test goes on with the document it
    // got.
    std::unique_ptr<ConfigDoc> NewDoc(const char* machine) {
        auto doc = std::make_unique<ConfigDoc>(machine);
        EXPECT_TRUE(doc->New());
        return doc;
    }
    // A cfg file as the tool writes it, with a chosen version, name and image.
    static Bytes CfgFile(int32_t version, const char* name, const ConfigImage& image) {
        // The header is 88 bytes: file type at 0, version at 4, a 40-byte magic text at 8 and a
        // 40-byte machine name at 48. Starting from zeros gives both texts their terminator and a
        // zero tail, which the byte-for-byte comparison after a save relies on.
        Bytes f(kCfgHeaderSize, 0);
        PutU32LE(f.data(), 2);
        PutU32LE(f.data() + 4, static_cast<uint32_t>(version));
        std::strcpy(reinterpret_cast<char*>(f.data() + 8), "Tavik52 config file version 2");
        std::strcpy(reinterpret_cast<char*>(f.data() + 48), name);
        // Version 2 has no bytes 7862 to 8885 of the image, a gap of 1024. Its payload is 7862 +
        // 2638 = 10500 bytes, against 11524 for the other versions.
        if (version == 2) {
            f.insert(f.end(), image.Data(), image.Data() + 7862);
            f.insert(f.end(), image.Data() + 8886, image.Data() + ConfigImage::kSize);
        } else {
            f.insert(f.end(), image.Data(), image.Data() + ConfigImage::kSize);
        }
        return f;
    }
    // Gives neighbouring bytes different values: byte 0 is 1, byte 1 is 14, byte 2 is 27. As 13 is
    // odd, the values repeat only after 256 bytes, so a payload loaded at a slightly wrong offset
    // does not compare equal.
    static ConfigImage Pattern() {
        ConfigImage img;
        for (size_t i = 0; i < ConfigImage::kSize; ++i) img.Data()[i] = static_cast<uint8_t>(i * 13 + 1);
        return img;
    }
    std::string Write(const std::string& name, const Bytes& bytes) {
        std::string path = dir.File(name);
        rstest::WriteBytes(path, bytes);
        return path;
    }

    cfgtest::MachineSandbox box;
    rstest::TempDir dir;
};

// The number after a title's prefix; -1 when the title has another form.
long TitleNumber(const wxString& title, const char* prefix) {
    // ToLong accepts the text only when the whole rest is a number, so an empty rest or trailing
    // characters also give -1. The result is returned as a literal there rather than trusting n
    // after a failed conversion.
    wxString rest;
    long n = -1;
    if (!title.StartsWith(prefix, &rest) || !rest.ToLong(&n)) return -1;
    return n;
}

// Keeps the order of the document's list, so comparing two results checks the order of the
// categories as well as their presence.
std::vector<uint32_t> Ids(const ConfigDoc& doc) {
    std::vector<uint32_t> ids;
    for (const auto& c : doc.Categories()) ids.push_back(c->id);
    return ids;
}

// The expected lists are compared in order. The Lite machine ends after its first serial channel
// at 0x30000 and has none of the TCP, mail or later categories.
TEST_F(Document, CategoriesFollowTheMachine) {
    const struct {
        const char* machine;
        std::vector<uint32_t> ids;
    } cases[] = {
        {"Tavik52",
         {0x10000, 0x10100, 0x10200, 0x10300, 0x10600, 0x30000, 0x30001, 0x30002, 0x30003, 0x30100, 0x30200, 0x30201,
          0x30202, 0x30203, 0x30204, 0x30205, 0x40000, 0x50000, 0x50100, 0x60000, 0x60001, 0x60002, 0x60003}},
        {"Tavik52Lite", {0x10000, 0x10100, 0x10200, 0x10300, 0x10600, 0x30000}},
    };
    // Each round loads another machine's description into the shared machine information, so the
    // second list also shows that nothing of the first machine stays behind.
    for (const auto& c : cases) {
        auto doc = NewDoc(c.machine);
        EXPECT_TRUE(doc->IsValid());
        EXPECT_EQ(Ids(*doc), c.ids) << c.machine;
        EXPECT_EQ(doc->GetMachineType(), c.machine);
    }
    auto doc = NewDoc("Tavik52");
    const DocCat_page* mail = doc->FindCategory(0x40000);
    ASSERT_NE(mail, nullptr);
    ASSERT_EQ(mail->linkedCount, 2u);
    EXPECT_EQ(mail->linked[0], 0x40100u);
    EXPECT_EQ(mail->linked[1], 0x40200u);
    // TCP2: router table 3, address group 0, command entry 4, linked group first.
    const auto* tcp = dynamic_cast<const DocCat_chntcp*>(doc->FindCategory(0x30201));
    ASSERT_NE(tcp, nullptr);
    EXPECT_EQ(tcp->routerTable, 3);
    ASSERT_EQ(tcp->linkedCount, 3u);
    // A linked id is a base plus the index from the description: 0x30400 + 0 for the address
    // group, 0x30500 + 3 for the router table and 0x30600 + 4 for the command entry.
    EXPECT_EQ(tcp->linked[0], 0x30400u);
    EXPECT_EQ(tcp->linked[1], 0x30503u);
    EXPECT_EQ(tcp->linked[2], 0x30604u);
    const auto* com4 = dynamic_cast<const DocCat_chnuart*>(doc->FindCategory(0x30003));
    ASSERT_NE(com4, nullptr);
    EXPECT_EQ(com4->linkedCount, 0u);
    EXPECT_EQ(com4->value, 2u);
    // An id that the machine does not have gives null, so callers must check the result before
    // they use it.
    EXPECT_EQ(doc->FindCategory(0x20000), nullptr);
}

TEST_F(Document, NewStartsFromTheDefaultImageWithItsRetentiveTables) {
    auto doc = NewDoc("Tavik52");
    // The expected image is built from the same two steps that New is held to: the default image,
    // then the retentive range table written into its own area.
    ConfigImage expected = MakeDefaultConfigImage();
    BuildRetentiveRangeTable(expected.At(ConfigImage::kRetentive));
    EXPECT_TRUE(doc->Image() == expected);
    ConfigImage plain = MakeDefaultConfigImage();
    // Only bytes 36 to 105 may differ from the plain default image. A table builder that wrote one
    // byte outside these 70 would stop the test here with the offset printed.
    for (size_t i = 0; i < ConfigImage::kSize; ++i)
        if (i < 36 || i >= 106) {
            ASSERT_EQ(doc->Image().Data()[i], plain.Data()[i]) << i;
        }
    // VB 156 count 100 and MB 20 count 12 with MB 64 at 4096 and 256 counters and VB 4096 at 8192.
    const uint8_t* rec = doc->Image().At(ConfigImage::kRetentive);
    EXPECT_EQ(rec[30], 0x5A);
    EXPECT_EQ(GetU16LE(rec + 31), 4096);
    EXPECT_EQ(GetU16LE(rec + 33), 20);
    // The second range starts where the first one ends: 4096 + 20 = 4116, with a length of 12.
    EXPECT_EQ(GetU16LE(rec + 71), 4096 + 20);
    EXPECT_EQ(GetU16LE(rec + 73), 12);
}

TEST_F(Document, TitlesCountNewAndUploadSeparately) {
    auto a = NewDoc("Tavik52");
    auto b = NewDoc("Tavik52Lite");
    // The starting number is read rather than assumed, since other documents created earlier in
    // the same process may have moved the counter on. Only the step of one between two new
    // documents is fixed, even when their machines differ.
    const long first = TitleNumber(a->GetTitle(), "NewProject");
    ASSERT_GE(first, 1);
    EXPECT_EQ(TitleNumber(b->GetTitle(), "NewProject"), first + 1);
    ConfigDoc up1("Tavik52"), up2("Tavik52");
    ASSERT_TRUE(up1.NewFromUpload());
    ASSERT_TRUE(up2.NewFromUpload());
    // Two NewDoc calls came before this, yet the upload titles are checked against their own
    // prefix and their own step of one.
    const long up = TitleNumber(up1.GetTitle(), "UploadProject");
    ASSERT_GE(up, 1);
    EXPECT_EQ(TitleNumber(up2.GetTitle(), "UploadProject"), up + 1);
    EXPECT_TRUE(up1.GetPath().empty());

    // Three names that must not start a document: an empty one, one that is not listed, and one
    // that would lead out of the description folder if it were used as a path.
    ConfigDoc none(""), unknown("Nope"), badPath("../Tavik52");
    EXPECT_FALSE(none.New());
    EXPECT_FALSE(unknown.New());
    EXPECT_FALSE(badPath.NewFromUpload());
    EXPECT_TRUE(none.Categories().empty());
}

TEST_F(Document, SaveAndOpenGiveAnIdenticalImage) {
    for (const char* machine : {"Tavik52", "Tavik52Lite"}) {
        auto doc = NewDoc(machine);
        ConfigImage& img = doc->Image();
        // XOR with a nonzero value changes each byte it touches, whatever it held, so the saved
        // file cannot match a freshly made default image by accident.
        for (size_t i = 0; i < ConfigImage::kSize; i += 7) img.Data()[i] ^= 0x5A;
        // This must be a copy: img refers to the live image, which is cleared and loaded again
        // below.
        const ConfigImage saved = img;
        doc->SetModified(true);
        const std::string path = dir.File(std::string(machine) + ".cfg");
        ASSERT_TRUE(doc->SaveTo(path));
        EXPECT_FALSE(doc->IsModified());
        EXPECT_EQ(doc->GetTitle(), path);
        Bytes file = rstest::ReadBytes(path);
        // 88 header bytes plus the full image of 11524 make 11612, the size the later save tests
        // look for.
        ASSERT_EQ(file.size(), 88u + 11524u);
        EXPECT_EQ(GetU32LE(file.data()), 2u);
        EXPECT_EQ(GetU32LE(file.data() + 4), 4u);
        EXPECT_STREQ(reinterpret_cast<const char*>(file.data() + 8), "Tavik52 config file version 2");
        EXPECT_STREQ(reinterpret_cast<const char*>(file.data() + 48), machine);

        // Without this the old content would still be in the shared image, and the comparison
        // after Open would pass even if Open loaded nothing.
        GetConfigImage().Clear();
        // The document starts with no machine; Open has to take the name from the file header and
        // build the categories from it.
        ConfigDoc opened("");
        ASSERT_TRUE(opened.Open(path));
        EXPECT_TRUE(opened.IsValid());
        EXPECT_EQ(opened.GetMachineType(), machine);
        EXPECT_EQ(opened.GetPath(), path);
        EXPECT_TRUE(opened.Image() == saved);
        EXPECT_EQ(Ids(opened), Ids(*doc));
        EXPECT_TRUE(box.prompt.shown.empty());
    }
}

TEST_F(Document, OpensEveryReadableVersion) {
    const ConfigImage pattern = Pattern();
    // Version 2 is left out because its payload has another layout; it is checked separately
    // below. These four carry the whole image and must load unchanged.
    for (int version : {0, 1, 3, 4}) {
        GetConfigImage().Clear();
        ConfigDoc doc("");
        ASSERT_TRUE(doc.Open(Write("v.cfg", CfgFile(version, "Tavik52", pattern)))) << version;
        EXPECT_TRUE(doc.Image() == pattern) << version;
    }
    // The shared image is filled with the pattern first, so the gap that version 2 leaves holds
    // wrong bytes before the load. The test passes only if Open writes the default values there
    // instead of leaving what it found.
    GetConfigImage() = pattern;
    ConfigDoc doc("");
    Bytes v2 = CfgFile(2, "Tavik52Lite", pattern);
    ASSERT_EQ(v2.size(), 88u + 7862u + 2638u);
    ASSERT_TRUE(doc.Open(Write("v2.cfg", v2)));
    const ConfigImage def = MakeDefaultConfigImage();
    for (size_t i = 0; i < ConfigImage::kSize; ++i) {
        // Bytes 7862 to 8885 come from the default image. Those after the gap must land 1024
        // further on than their place in the file payload: image byte 8886 is payload byte 7862.
        const uint8_t want = i >= 7862 && i < 8886 ? def.Data()[i] : pattern.Data()[i];
        ASSERT_EQ(doc.Image().Data()[i], want) << i;
    }
    EXPECT_EQ(Ids(doc).size(), 6u);
}

TEST_F(Document, RefusesBadFilesWithoutTouchingTheImage) {
    const ConfigImage pattern = Pattern();
    const wxString typeMessage = "Could not open this file, this file type is not match!";
    struct Case {
        const char* what;
        Bytes file;
        std::vector<wxString> messages;
    };
    Bytes badMagic = CfgFile(4, "Tavik52", pattern);
    // Offset 20 is the thirteenth character of the magic text, which starts at 8, so a check of
    // only its first word would miss this damage.
    badMagic[20] = 'X';
    Bytes version5 = CfgFile(5, "Tavik52", pattern);
    Bytes badType = CfgFile(4, "Tavik52", pattern);
    badType[0] = 3;
    Bytes negative = CfgFile(-1, "Tavik52", pattern);
    Bytes truncated = CfgFile(4, "Tavik52", pattern);
    // One missing byte is enough for a refusal; a reader that accepted a short payload would leave
    // the last image byte undefined by the file.
    truncated.pop_back();
    Bytes truncatedV2 = CfgFile(2, "Tavik52", pattern);
    // Cuts the file exactly where the version 2 gap begins, so the first part is complete and the
    // whole second part of 2638 bytes is absent.
    truncatedV2.resize(88 + 7862);
    Bytes noNul = CfgFile(4, "Tavik52", pattern);
    // Fills the name field to its last byte, which is also the end of the header. Reading it as a
    // C string would run on into the image, so Open has to look for the terminator within the 40
    // bytes.
    std::memset(noNul.data() + 48, 'A', 40);
    const Case cases[] = {
        {"bad magic", badMagic, {typeMessage}},
        {"version 5", version5, {"App support file version 4, this file version is 5", typeMessage}},
        {"file type", badType, {typeMessage}},
        {"negative version", negative, {typeMessage}},
        {"header only", Bytes(badType.begin(), badType.begin() + 50), {typeMessage}},
        {"truncated", truncated, {"This file is shorter than its format needs; it is damaged and was not opened."}},
        {"truncated v2", truncatedV2, {"This file is shorter than its format needs; it is damaged and was not opened."}},
        {"name without NUL", noNul, {typeMessage}},
    };
    for (const Case& c : cases) {
        cfgtest::MachineSandbox::Write(dir.File("bad.cfg"), std::string(c.file.begin(), c.file.end()));
        // A new prompt for each case makes the message count start at zero, so the messages of one
        // file cannot be taken for those of the next.
        rstest::FakePrompt prompt;
        rstest::ScopedPrompt scoped(&prompt);
        GetConfigImage().Clear();
        ConfigDoc doc("");
        EXPECT_FALSE(doc.Open(dir.File("bad.cfg"))) << c.what;
        // The image was cleared just before, so it must still equal an empty one: a file has to be
        // checked in full, its length included, before anything is copied into the shared image.
        EXPECT_TRUE(GetConfigImage() == ConfigImage()) << c.what;
        ASSERT_EQ(prompt.shown.size(), c.messages.size()) << c.what;
        for (size_t i = 0; i < c.messages.size(); ++i) EXPECT_EQ(prompt.shown[i].text, c.messages[i]) << c.what;
        EXPECT_EQ(prompt.shown[0].kind, "error");
    }
    rstest::FakePrompt prompt;
    rstest::ScopedPrompt scoped(&prompt);
    ConfigDoc doc("");
    EXPECT_FALSE(doc.Open(dir.File("missing.cfg")));
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].text, "Could not open this file for reading.");
    // The text of this message does not name the file; the path is given as the caption.
    EXPECT_EQ(prompt.shown[0].caption, dir.File("missing.cfg"));
}

// A machine type this tool does not list (a newer model, an older list) or that is not a plain file
// name opens with the default description; its name is never a path and goes back as it came.
TEST_F(Document, OpensAnUnknownMachineTypeWithTheDefaultDescription) {
    // Descriptions where the unsafe names would lead if they were used as paths; listing them
    // does not make them paths either.
    box.WriteList("Tavik52|../x|sub/y|..\\z");
    const std::string probe = "[NAME]\nname=probe\n[MACHINE]\nMCU_EN=1\n[MCU]\nmcuEn=1\n";
    cfgtest::MachineSandbox::Write(GetMachineDescriptionPath("Other9"), probe);  // present, yet unlisted
    cfgtest::MachineSandbox::Write(GetMachineDescriptionPath("../x"), probe);
    ASSERT_TRUE(wxFileName::Mkdir(JoinPath(JoinPath(GetMachineFolder(), "dat"), "sub"), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    cfgtest::MachineSandbox::Write(GetMachineDescriptionPath("sub/y"), probe);
    cfgtest::MachineSandbox::Write(JoinPath(GetMachineFolder(), "x.dat"), probe);
    const ConfigImage pattern = Pattern();
    for (const char* name : {"Other9", "../x", "sub/y", "..\\z", "/etc/passwd"}) {
        rstest::FakePrompt prompt;
        rstest::ScopedPrompt scoped(&prompt);
        cfgtest::CaptureLog log;
        // Leaves a complete machine in the shared information, so the zero counts and the empty
        // name checked below can only come from Open having replaced it.
        LoadMachineDescription("Tavik52");  // a full description that must be replaced
        GetConfigImage().Clear();
        const Bytes file = CfgFile(4, name, pattern);
        const std::string path = Write("other.cfg", file);
        ConfigDoc doc("");
        ASSERT_TRUE(doc.Open(path)) << name;
        EXPECT_TRUE(prompt.shown.empty()) << name;
        EXPECT_TRUE(doc.IsValid()) << name;
        // The document keeps the name as the file gave it, while the shared machine information
        // has an empty name. Saving uses the document's name, which is how the file can go back
        // unchanged.
        EXPECT_EQ(doc.GetMachineType(), name);
        EXPECT_TRUE(doc.Image() == pattern) << name;
        const MachineInfo& m = GetMachineInfo();
        EXPECT_TRUE(m.name.empty()) << name;
        EXPECT_EQ(m.MCU_EN, 0) << name;
        EXPECT_EQ(m.uartCount, 0) << name;
        EXPECT_TRUE(doc.Categories().empty()) << name;
        // The list is checked as exactly one line, so the user of the log gets the reason once,
        // with the name in it, and no prompt is shown.
        ASSERT_EQ(log.lines.size(), 1u) << name;
        EXPECT_NE(log.lines[0].Find("unknown here"), wxNOT_FOUND) << name;
        EXPECT_NE(log.lines[0].Find(wxString::FromUTF8(name)), wxNOT_FOUND) << name;

        doc.SetModified(true);
        ASSERT_TRUE(doc.SaveTo(dir.File("back.cfg"))) << name;
        // The whole file can be compared because it was made as version 4, the version that SaveTo
        // writes. An older file would come back with another version number and perhaps another
        // size.
        EXPECT_EQ(rstest::ReadBytes(dir.File("back.cfg")), file) << name;
    }
    // The version 2 layout still takes the missing region from the default image.
    GetConfigImage().Clear();
    ConfigDoc v2("");
    ASSERT_TRUE(v2.Open(Write("other2.cfg", CfgFile(2, "Other9", pattern))));
    // Byte 8000 lies in the gap of the version 2 layout and byte 9000 lies behind it, so the two
    // lines check the default fill and the shifted second part.
    EXPECT_EQ(v2.Image().Data()[8000], MakeDefaultConfigImage().Data()[8000]);
    EXPECT_EQ(v2.Image().Data()[9000], pattern.Data()[9000]);
}

TEST_F(Document, OpenKeepsAnEmptyMachineNameInvalid) {
    ConfigDoc doc("");
    // Opening succeeds although the name is empty, so a true result from Open does not by itself
    // mean a usable document; IsValid has to be asked too.
    ASSERT_TRUE(doc.Open(Write("empty.cfg", CfgFile(4, "", Pattern()))));
    EXPECT_FALSE(doc.IsValid());
    EXPECT_TRUE(doc.Categories().empty());
}

TEST_F(Document, SaveKeepsTheTailOfTheOpenedMagicField) {
    Bytes file = CfgFile(1, "Tavik52", Pattern());
    // The magic text has 29 characters and its terminator is at index 29, so these ten bytes fill
    // indexes 30 to 39, the rest of the field. They lie behind the terminator and do not affect
    // the text comparison.
    std::memcpy(file.data() + 8 + 30, "0123456789", 10);
    ConfigDoc doc("");
    ASSERT_TRUE(doc.Open(Write("old.cfg", file)));
    ASSERT_TRUE(doc.SaveTo(dir.File("new.cfg")));
    Bytes saved = rstest::ReadBytes(dir.File("new.cfg"));
    EXPECT_EQ(std::memcmp(saved.data() + 38, "0123456789", 10), 0);
    // The file was opened as version 1; the header is kept except that the version becomes the one
    // the tool writes.
    EXPECT_EQ(GetU32LE(saved.data() + 4), 4u);
}

TEST_F(Document, SaveAsNamesTheFile) {
    const struct {
        const char* answer;
        // An answer without an extension gets ".cfg", and one that has an extension is left as it
        // is.
        const char* written;
    } cases[] = {{"abc", "abc.cfg"}, {"abc.bin", "abc.bin"}};
    for (const auto& c : cases) {
        auto doc = NewDoc("Tavik52Lite");
        box.prompt.paths.push_back(dir.File(c.answer));
        ASSERT_TRUE(doc->SaveAs());
        EXPECT_EQ(doc->GetPath(), dir.File(c.written));
        EXPECT_EQ(rstest::ReadBytes(dir.File(c.written)).size(), 11612u);
        EXPECT_EQ(box.prompt.shown.back().kind, "save");
        EXPECT_EQ(box.prompt.shown.back().text, "Save as");
    }
    auto doc = NewDoc("Tavik52Lite");
    doc->SetModified(true);
    EXPECT_FALSE(doc->Save());  // no path: Save As, and the user cancels
    // A cancelled save must leave the modified mark set, or a later Close would drop the changes
    // without a question.
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(Document, FailedSaveIsReportedAndKeepsTheOldFile) {
    auto doc = NewDoc("Tavik52");
    doc->SetModified(true);
    // The folder does not exist, so the save already fails at its temporary file. The document
    // must then keep its empty path and its modified mark, as if the save had not been tried.
    EXPECT_FALSE(doc->SaveTo(dir.File("no/such/folder/x.cfg")));
    EXPECT_TRUE(doc->IsModified());
    ASSERT_EQ(box.prompt.shown.size(), 1u);
    // Why, and that nothing was written where there was no file.
    EXPECT_EQ(box.prompt.shown[0].text, "Could not open this file for saving.\n" + dir.File("no/such/folder/x.cfg") +
                                            ": cannot create temporary file: " + SystemErrorText(ENOENT) +
                                            "\nNothing was written.");
    EXPECT_TRUE(doc->GetPath().empty());

    const std::string path = dir.File("keep.cfg");
    cfgtest::MachineSandbox::Write(path, "old content");
    // Mode 0500 takes away the right to create files in the folder, which the temporary file of a
    // save needs. The mode is put back before the results are checked, so that the folder can be
    // cleaned up whatever they are.
    ASSERT_EQ(chmod(dir.path().c_str(), 0500), 0);
    const bool wrote = doc->SaveTo(path);
    chmod(dir.path().c_str(), 0700);
    if (!wrote) {  // not when the tests run as root
        EXPECT_TRUE(doc->IsModified());
        // The old text has 11 bytes, so this size shows that the file was neither emptied nor
        // partly overwritten.
        EXPECT_EQ(rstest::ReadBytes(path).size(), 11u);
    }
}

// A read-only file (the user's own, mode 444) is not replaced by Save: the message says so and
// offers Save As.
TEST_F(Document, AReadOnlyFileIsNotReplacedAndSaveAsIsOffered) {
    for (const auto answer : {rstest::FakePrompt::kNo, rstest::FakePrompt::kYes}) {
        SCOPED_TRACE(answer == rstest::FakePrompt::kYes ? "yes" : "no");
        const std::string path = dir.File("protected.cfg"), elsewhere = dir.File("copy.cfg");
        auto doc = NewDoc("Tavik52");
        ASSERT_TRUE(doc->SaveTo(path));
        const Bytes old = rstest::ReadBytes(path);
        ASSERT_EQ(chmod(path.c_str(), 0444), 0);
        ConfigDoc opened("");
        ASSERT_TRUE(opened.Open(path));
        // Changes the image after opening, so that a file holding the new content can be told from
        // the old bytes by comparison.
        opened.Image().Data()[100] ^= 0xFF;
        opened.SetModified(true);
        box.prompt.shown.clear();
        // Assigning both queues, rather than adding to them, drops anything the previous round
        // left unused. With the answer No the path is never asked for and stays in the queue.
        box.prompt.answers = {answer};
        box.prompt.paths = {elsewhere};
        EXPECT_EQ(opened.Save(), answer == rstest::FakePrompt::kYes);
        ASSERT_GE(box.prompt.shown.size(), 1u);
        EXPECT_EQ(box.prompt.shown[0].kind, "yesno");
        EXPECT_EQ(box.prompt.shown[0].text,
                  "The file " + path + " is read-only: the configuration was not saved and the file was not changed.\n"
                                       "Save the configuration under another name?");
        EXPECT_EQ(rstest::ReadBytes(path), old);
        struct stat st;
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        // The mask removes the file type bits and keeps the permission bits. The refused save must
        // not have loosened the mode of the file to get its way.
        EXPECT_EQ(st.st_mode & 07777, 0444u);
        if (answer == rstest::FakePrompt::kYes) {
            EXPECT_EQ(opened.GetPath(), elsewhere);
            EXPECT_NE(rstest::ReadBytes(elsewhere), old);
        } else {
            EXPECT_TRUE(opened.IsModified());
            EXPECT_EQ(opened.GetPath(), path);
        }
        chmod(path.c_str(), 0644);
        // Both files go, so the second round starts from the same empty state and its first save
        // finds no file at the path.
        std::remove(path.c_str());
        std::remove(elsewhere.c_str());
    }
}

// Saves by an ordinary user (a child that takes a user's ids where the tests run as root): a
// writable file in a folder that takes no new file is refused naming the folder, and Save As is
// offered; a save that cannot keep the file's owner says so.
TEST_F(Document, AsAUserAClosedFolderOffersSaveAsAndALostOwnerIsTold) {
    const rstest::UserIds user = rstest::OrdinaryUser();
    for (const bool closedFolder : {true, false}) {
        SCOPED_TRACE(closedFolder ? "a writable file in a folder that takes no new file"
                                  : "another user's file");
        if (!closedFolder && !rstest::CanSwitchUser()) continue;  // files of another user need root
        rstest::OpenToEveryone(dir.path());
        const std::string folder = dir.File(closedFolder ? "closed" : "open");
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        if (!closedFolder) rstest::OpenToEveryone(folder);
        const std::string path = folder + "/c.cfg",
                          elsewhere = dir.File(closedFolder ? "copy.cfg" : "unused.cfg");
        ASSERT_TRUE(NewDoc("Tavik52")->SaveTo(path));
        const Bytes old = rstest::ReadBytes(path);
        // The file itself can be written by anyone, so in the closed case only the folder stands
        // in the way of the save.
        ASSERT_EQ(chmod(path.c_str(), 0666), 0);
        if (!closedFolder) {
            ASSERT_EQ(chown(path.c_str(), rstest::kOtherUser, rstest::kOtherGroup), 0);
        }
        // Where the process cannot change its user, it owns the folder and mode 0755 would still
        // let it create files. Taking its own write right away gives the same refusal that another
        // user meets in a folder of mode 0755.
        if (!rstest::CanSwitchUser()) {
            ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
        }
        ConfigDoc opened("");
        ASSERT_TRUE(opened.Open(path));
        opened.Image().Data()[100] ^= 0xFF;
        opened.SetModified(true);
        box.prompt.shown.clear();
        box.prompt.answers = {rstest::FakePrompt::kYes};
        box.prompt.paths = {elsewhere};
        std::string told;
        ASSERT_TRUE(rstest::RunAs(
            user,
            [&] {
                const bool saved = opened.Save();
                // The save runs in a child process, and what it changes in memory does not reach
                // this one. The result and the prompts are therefore sent back as text, with "1"
                // on the first line for a save that succeeded.
                return std::to_string(saved) + "\n" + box.prompt.Transcript();
            },
            &told));
        chmod(folder.c_str(), 0755);
        if (closedFolder) {
            EXPECT_EQ(told, "1\nyesno: The folder " + folder +
                                " cannot take a new file: the configuration was not "
                                "saved as " +
                                path +
                                " and nothing was changed.\nSave the configuration under another "
                                "name?\nsave: Save as\n");
            EXPECT_EQ(rstest::ReadBytes(path), old);
            EXPECT_NE(rstest::ReadBytes(elsewhere), old);
        } else {
            // The save puts a new file in place of the old one, and that new file belongs to
            // whoever saved. An ordinary user cannot give it back to the former owner, so the save
            // counts as done but the user is told.
            EXPECT_EQ(told, "1\nmessage: The configuration was saved, but the file " + path +
                                " now belongs to you: its owner or group could not be kept.\n");
            EXPECT_NE(rstest::ReadBytes(path), old);
            struct stat st;
            ASSERT_EQ(stat(path.c_str(), &st), 0);
            EXPECT_EQ(st.st_uid, user.uid);
        }
    }
}

// The save's stamp is the file it wrote: a file another program saved right after the rename is
// a change on disk that the next save asks about.
TEST_F(Document, AFileSavedOverRightAfterTheSaveIsAskedAbout) {
    const std::string path = dir.File("s.cfg");
    auto doc = NewDoc("Tavik52");
    ASSERT_TRUE(doc->SaveTo(path));
    ConfigDoc opened("");
    ASSERT_TRUE(opened.Open(path));
    opened.Image().Data()[100] = 1;
    opened.SetModified(true);
    {
        // The watch lives in its own scope, so the second save below runs without the hook and
        // meets only the file that the hook left.
        rstest::FileCallWatch watch;
        // Another program's save: a whole new file renamed over the name.
        watch.afterRename = [&](const std::string& to) {
            // Other renames pass untouched; only the one that puts the saved file in its place
            // sets off the other program's save.
            if (to != path) return;
            Bytes theirs = rstest::ReadBytes(path);
            // Changes image byte 100, which is at 88 + 100 = 188 in the file, so the other
            // program's file can be recognised by the 7 there.
            theirs[kCfgHeaderSize + 100] = 7;
            ASSERT_TRUE(rstest::WriteBytes(path + ".other", theirs));
            ASSERT_EQ(::rename((path + ".other").c_str(), path.c_str()), 0);
        };
        // This save succeeds, since the other file arrives only after its rename. If the document
        // took its stamp by looking at the path again afterwards, it would record the other
        // program's file as its own and the next save would overwrite it unasked.
        ASSERT_TRUE(opened.Save());
    }
    const Bytes others = rstest::ReadBytes(path);
    ASSERT_EQ(others[kCfgHeaderSize + 100], 7);
    opened.Image().Data()[100] = 2;
    opened.SetModified(true);
    box.prompt.shown.clear();
    box.prompt.answers = {rstest::FakePrompt::kNo};
    EXPECT_FALSE(opened.Save());
    ASSERT_EQ(box.prompt.shown.size(), 1u);
    EXPECT_TRUE(box.prompt.shown[0].text.Contains("changed on disk")) << box.prompt.shown[0].text;
    EXPECT_EQ(rstest::ReadBytes(path), others);
}

// Two windows on one file: a save over a file saved by the other since this one opened or last
// saved it asks first.
TEST_F(Document, SaveOverAFileChangedOnDiskAsksFirst) {
    for (const auto answer : {rstest::FakePrompt::kNo, rstest::FakePrompt::kYes}) {
        SCOPED_TRACE(answer == rstest::FakePrompt::kYes ? "yes" : "no");
        const std::string path = dir.File("shared.cfg");
        auto doc = NewDoc("Tavik52");
        ASSERT_TRUE(doc->SaveTo(path));
        ConfigDoc first(""), second("");
        ASSERT_TRUE(first.Open(path));
        ASSERT_TRUE(second.Open(path));
        // Both documents write the one shared image, so the value set here is what the next save
        // stores, whichever document does it. The values 1, 2 and 3 tell the three saves apart in
        // the file.
        GetConfigImage().Data()[100] = 1;
        ASSERT_TRUE(first.Save());
        GetConfigImage().Data()[100] = 2;
        ASSERT_TRUE(first.Save());  // over its own last save: nothing to ask
        EXPECT_TRUE(box.prompt.shown.empty());
        const Bytes firsts = rstest::ReadBytes(path);

        GetConfigImage().Data()[100] = 3;
        // The second document still holds the stamp from its own Open, which is older than the two
        // saves of the first, so its save has to ask.
        second.SetModified(true);
        box.prompt.answers = {answer};
        EXPECT_EQ(second.Save(), answer == rstest::FakePrompt::kYes);
        ASSERT_EQ(box.prompt.shown.size(), 1u);
        EXPECT_EQ(box.prompt.shown[0].kind, "yesno");
        EXPECT_TRUE(box.prompt.shown[0].text.Contains("changed on disk")) << box.prompt.shown[0].text;
        // After No the file still has the 2 from the first document's last save; after Yes it has
        // the 3.
        EXPECT_EQ(rstest::ReadBytes(path)[88 + 100], answer == rstest::FakePrompt::kYes ? 3 : 2);
        EXPECT_EQ(second.IsModified(), answer != rstest::FakePrompt::kYes);
        box.prompt.shown.clear();
        std::remove(path.c_str());
    }
}

// The chooser asked about the name given; the file that ".cfg" makes of it is asked about here.
TEST_F(Document, SaveAsAsksBeforeReplacingTheFileTheExtensionNames) {
    for (const auto answer : {rstest::FakePrompt::kNo, rstest::FakePrompt::kYes}) {
        const std::string path = dir.File("abc.cfg");
        cfgtest::MachineSandbox::Write(path, "old content");
        auto doc = NewDoc("Tavik52");
        box.prompt.shown.clear();
        box.prompt.paths = {dir.File("abc")};
        box.prompt.answers = {answer};
        EXPECT_EQ(doc->SaveAs(), answer == rstest::FakePrompt::kYes);
        // No keeps the file and goes back to the chooser.
        ASSERT_EQ(box.prompt.shown.size(), answer == rstest::FakePrompt::kYes ? 2u : 3u);
        EXPECT_EQ(box.prompt.shown[1].kind, "yesno");
        // The question starts on No, so that confirming it by habit does not replace the file.
        EXPECT_TRUE(box.prompt.shown[1].noDefault);
        EXPECT_EQ(box.prompt.shown[1].text, "A file named " + path + " already exists.\nReplace it?");
        EXPECT_EQ(rstest::ReadBytes(path).size(), answer == rstest::FakePrompt::kYes ? 11612u : 11u);
    }
}

// Counts its loads, so the test can see that ReloadPages reaches the page attached to a category.
struct FakePage : IDocumentPage {
    int loads = 0;
    bool LoadFromDocument() override {
        ++loads;
        return true;
    }
};

TEST_F(Document, CloseAsksToSaveAndStaysOpenWhenTheSaveFails) {
    auto doc = NewDoc("Tavik52");
    FakePage page;
    // The category holds a plain pointer to a page it does not own. Close sets it back to null, so
    // a page that is gone is not called through it later.
    doc->FindCategory(0x10000)->page = &page;
    doc->SetCategoryName(0x10000, "mcu");
    EXPECT_EQ(doc->FindCategory(0x10000)->name, "mcu");
    doc->ReloadPages();
    EXPECT_EQ(page.loads, 1);

    EXPECT_TRUE(doc->Close());  // not modified: no question
    EXPECT_TRUE(box.prompt.shown.empty());
    EXPECT_EQ(doc->FindCategory(0x10000)->page, nullptr);

    doc->SetModified(true);
    // The document has no path, so Yes leads to Save As. No path is queued, the save fails, and
    // Close must report false to keep the window and its changes.
    box.prompt.answers = {rstest::FakePrompt::kYes};  // yes, and then cancel Save As
    EXPECT_FALSE(doc->Close());
    ASSERT_GE(box.prompt.shown.size(), 1u);
    EXPECT_EQ(box.prompt.shown[0].kind, "yesnocancel");
    EXPECT_EQ(box.prompt.shown[0].text, "The file has modify. save file?\n" + doc->GetTitle());
    EXPECT_EQ(box.prompt.shown[0].caption, "Confirm");

    box.prompt.answers = {rstest::FakePrompt::kCancel};
    EXPECT_FALSE(doc->Close());
    EXPECT_TRUE(doc->IsModified());

    box.prompt.answers = {rstest::FakePrompt::kNo};
    // No lets the document close without saving but leaves it modified, which is why the next
    // Close asks again and can write the file.
    EXPECT_TRUE(doc->Close());

    box.prompt.answers = {rstest::FakePrompt::kYes};
    box.prompt.paths = {dir.File("closed.cfg")};
    EXPECT_TRUE(doc->Close());
    EXPECT_EQ(rstest::ReadBytes(dir.File("closed.cfg")).size(), 11612u);
}

// Byte 0 of a channel record is its protocol code.
void SetProtocol(uint32_t channelId, uint8_t code) {
    uint8_t rec[10];
    DevParamRequest r;
    r.id = channelId;
    r.op = DevParamOp::Load;
    r.data = rec;
    ASSERT_TRUE(DispatchDeviceParam(GetConfigImage(), r));
    rec[0] = code;
    r.op = DevParamOp::Store;
    ASSERT_TRUE(DispatchDeviceParam(GetConfigImage(), r));
}

TEST_F(Document, RouterTablesHaveOneOwnerInRouterMode) {
    auto doc = NewDoc("Tavik52");
    // Points into the shared machine information, one slot for each router table. The slots are
    // filled by UpdateCategories and are not refreshed by a protocol change alone.
    DocCat_page** owners = GetMachineInfo().routerOwners;
    DocCat_page* com2 = doc->FindCategory(0x30001);  // router table 1
    DocCat_page* tcp1 = doc->FindCategory(0x30200);  // router table 2
    doc->UpdateCategories();
    // With the default protocols no channel is in router mode, so the slots start empty.
    for (int t = 0; t < kRouterOwnerSlots; ++t) EXPECT_EQ(owners[t], nullptr);

    const struct {
        uint32_t channel;
        uint8_t code;
        int table;
        DocCat_page* owner;
    } steps[] = {
        {0x30001, 0x04, 1, com2}, {0x30001, 0x05, 1, com2},    {0x30001, 0x02, 1, nullptr},
        {0x30001, 0x80, 1, nullptr}, {0x30200, 0x08, 2, tcp1}, {0x30200, 0x06, 2, nullptr},
        {0x30200, 0x09, 2, tcp1}, {0x30200, 0x0A, 2, nullptr}, {0x30200, 0x0D, 2, tcp1},
        {0x30200, 0x0C, 2, tcp1},
    };
    for (const auto& s : steps) {
        SetProtocol(s.channel, s.code);
        doc->UpdateCategories();
        EXPECT_EQ(owners[s.table], s.owner) << std::hex << s.channel << " code " << int(s.code);
    }
    // A channel without a router table never takes a slot.
    SetProtocol(0x30002, 0x04);
    doc->UpdateCategories();
    EXPECT_EQ(owners[0], nullptr);
}

TEST_F(Document, SharedRouterTableKeepsItsFirstOwner) {
    // Gives both serial channels the same router table, number 0. The description has to be
    // written before NewDoc, which loads it.
    box.WriteDescription("Tavik52", "[MACHINE]\nCOMM_EN=1\n[COMM]\nrouterTbls=1\nuartCount=2\n"
                                    "uart0=0|A|mbs,mbsr|0\nuart1=1|B|mbs,mbsr|0\n");
    auto doc = NewDoc("Tavik52");
    DocCat_page** owners = GetMachineInfo().routerOwners;
    SetProtocol(0x30001, 0x04);
    doc->UpdateCategories();
    EXPECT_EQ(owners[0], doc->FindCategory(0x30001));
    SetProtocol(0x30000, 0x04);
    doc->UpdateCategories();
    EXPECT_EQ(owners[0], doc->FindCategory(0x30001));  // B keeps it while in router mode
    SetProtocol(0x30001, 0x02);
    doc->UpdateCategories();
    EXPECT_EQ(owners[0], nullptr);  // A was checked before B let go
    // Nothing changed since the last call, yet the slot gets an owner: a hand-over takes two
    // passes when the waiting channel comes before the owner in the category list.
    doc->UpdateCategories();
    EXPECT_EQ(owners[0], doc->FindCategory(0x30000));
    // The owners point at categories that belong to the document. They must be cleared with it,
    // because the table itself outlives the document.
    doc.reset();
    EXPECT_EQ(owners[0], nullptr);  // a deleted document leaves no owner behind
}

// Every block of every category of every shipped machine survives Encode and Decode.
TEST_F(Document, EveryParameterBlockEncodesAndDecodes) {
    for (const wxString& machine : GetMachineList().names) {
        auto doc = std::make_unique<ConfigDoc>(machine);
        ASSERT_TRUE(doc->New());
        ConfigImage& image = doc->Image();
        for (size_t i = 0; i < ConfigImage::kSize; ++i) image.Data()[i] = static_cast<uint8_t>(i * 31 + 5);
        const ConfigImage original = image;
        std::vector<uint32_t> ids;
        bool commands = false;
        for (const auto& c : doc->Categories()) {
            ids.push_back(c->id);
            for (uint32_t i = 0; i < c->linkedCount; ++i) {
                // The mask drops the entry number, so 0x30604 becomes 0x30600. The command entries
                // are parts of one stream, sent in numbered blocks, and are tested on their own
                // below.
                if ((c->linked[i] & 0xFFFF00) == kParamCmdArea) commands = true;
                else ids.push_back(c->linked[i]);
            }
        }
        for (uint32_t id : ids) {
            SCOPED_TRACE(testing::Message() << machine << " " << std::hex << id);
            Bytes buf(256), none(256, 0);
            DevParamRequest r;
            r.id = id;
            r.op = DevParamOp::Encode;
            r.data = buf.data();
            ASSERT_TRUE(DispatchDeviceParam(image, r));
            // After Encode the offset holds the number of bytes written. ReadSize must report the
            // same length without encoding, and Decode gets it as the length of its input.
            const uint32_t sent = r.offset;
            r = DevParamRequest();
            r.id = id;
            r.op = DevParamOp::ReadSize;
            ASSERT_TRUE(DispatchDeviceParam(image, r));
            EXPECT_EQ(r.size, sent);
            // Wipe the block by decoding zeros, then decode what was encoded.
            r.op = DevParamOp::Decode;
            r.data = none.data();
            r.offset = sent;
            // Without this wipe a Decode that did nothing would pass, since the image would still
            // hold the original bytes.
            ASSERT_TRUE(DispatchDeviceParam(image, r));
            r.data = buf.data();
            ASSERT_TRUE(DispatchDeviceParam(image, r));
        }
        if (commands) {
            const uint32_t stream = CmdStreamLength();
            ASSERT_GT(stream, 0u);
            // Rounds up to whole blocks of 128 bytes: a stream of 300 gives (300 + 127) / 128 = 3,
            // and one of exactly 256 gives 2.
            const uint32_t blocks = (stream + 127) / 128;
            for (uint32_t b = 0; b < blocks; ++b) {
                Bytes buf(128);
                DevParamRequest r;
                r.id = kParamCmdArea;
                // The top bit says that more blocks follow and the low bits hold the block number.
                // Three blocks are numbered 0x80, 0x81 and 0x02.
                r.block = static_cast<uint8_t>(b | (b + 1 < blocks ? 0x80 : 0));
                r.op = DevParamOp::Encode;
                r.data = buf.data();
                ASSERT_TRUE(DispatchDeviceParam(image, r));
                r.op = DevParamOp::Decode;
                ASSERT_TRUE(DispatchDeviceParam(image, r));
            }
        }
        // Compares the whole image, so it also finds a block that wrote outside its own area while
        // it was wiped or restored.
        EXPECT_TRUE(image == original) << machine;
        EXPECT_EQ(commands, machine == "Tavik52");
    }
}

}  // namespace

namespace {

// Damaged files and descriptions of every shape end in a refusal or a load, never in a crash.
TEST_F(Document, SurvivesRandomlyDamagedInput) {
    // The fixed seed gives the same damage on each run, so a failing round can be repeated.
    std::mt19937 rng(12345);
    const Bytes good = CfgFile(4, "Tavik52", Pattern());
    rstest::FakePrompt prompt;
    rstest::ScopedPrompt scoped(&prompt);
    cfgtest::CaptureLog log;
    for (int round = 0; round < 200; ++round) {
        Bytes file = good;
        // Every third round cuts the file to a random length from 0 to one byte less than the good
        // file, which also ends some files inside the header.
        if (round % 3 == 0) file.resize(rng() % good.size());
        const int flips = 1 + static_cast<int>(rng() % 4);
        // Flips single bits in the first 96 bytes, the 88 of the header and 8 of the image,
        // because that is where Open makes its decisions. Flips further on would only change
        // values that it copies.
        for (int i = 0; i < flips && !file.empty(); ++i) file[rng() % std::min<size_t>(file.size(), 96)] ^= 1 << (rng() % 8);
        if (round % 5 == 0) PutU32LE(file.data() + 4, rng() % 6);
        ConfigDoc doc("");
        const bool opened = doc.Open(Write("fuzz.cfg", file));
        if (opened) {
            // The smallest payload that can be loaded is that of version 2, with 10500 bytes.
            // Anything shorter that opened would have been read past its end.
            EXPECT_GE(file.size(), 88u + 10500u);
        }
    }
    const char alphabet[] = "0123456789|,@-=[]\nCOMUARTtcpuart0mbs ";
    for (int round = 0; round < 200; ++round) {
        auto noise = [&]() {
            std::string v;
            // The terminator of the alphabet is left out of the choice. Line breaks, brackets and
            // equal signs are in it, so a value can end early and start new lines, keys or section
            // headings of its own.
            for (int i = 0; i < 24; ++i) v += alphabet[rng() % (sizeof alphabet - 1)];
            return v + "\n";
        };
        // The counts promise two entries of each kind, so the loader does go on to parse the noise
        // that follows.
        std::string text = "[COMM]\nrouterTbls=2\ndnsGroup=2\ncmdGroup=2\nuartCount=2\ntcpCount=2\n";
        for (const char* key : {"uart0=", "uart1=", "tcp0=", "tcp1="}) text += key + noise();
        text += "[DLOGFS]\ncount=2\ndlog0=" + noise() + "[PUBLIC]\nvMtyProp=" + noise();
        text += "[EMAIL]\ntoEs=" + noise() + "toEu=" + noise() + "toTriggerProp=" + noise();
        cfgtest::MachineSandbox::Write(dir.File("fuzz.dat"), text);
        LoadMachineDescriptionFile(dir.File("fuzz.dat"));
        // Walks what the loader stored, so that a bad index or count left by the noise shows here
        // even if loading itself went through.
        DumpMachineInfo();
    }
}

}  // namespace
