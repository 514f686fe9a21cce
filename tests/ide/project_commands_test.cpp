// The project commands without a display: new, open with the project password, recent
// projects, close, password and properties, the empty text file and the memory-map export.
#include <gtest/gtest.h>

#include "base/text.h"
#include "gui/core/command_ids.h"
#include "base/app_folders.h"
#include "ide/commands/project_commands.h"
#include "link/image_pack_file.h"
#include "model/element.h"
#include "model/ladder.h"
#include "model/ladder_doc.h"
#include "model/ladder_info.h"
#include "model/ladder_manager.h"
#include "model/rung.h"
#include "model/symbol_tab_mrg.h"
#include "support/fake_prompt.h"
#include "support/test_support.h"
#include "tests/ide/command_test_host.h"
#include "transfer/image_pack.h"

#include <wx/filefn.h>
#include <wx/filename.h>


#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>

namespace {

// The fixture's members are built in the order they are declared and destroyed in reverse. The
// prompt therefore exists before scopedPrompt takes its address, and the host before commands is
// bound to it, and each outlives the member that refers to it. Keep that order when adding
// members.
class ProjectCommandsTest : public ::testing::Test {
protected:
    // A saved project file, with a password when one is given.
    wxString SavedProject(const std::string& name, const wxString& password = wxString()) {
        // The file is written from a local document, so host.doc stays null and a test that opens
        // the path starts with no project.
        CLadderDoc doc;
        EXPECT_TRUE(doc.OnNewDocument());
        doc.SetCpuType(3);
        if (!password.empty()) doc.SetPassword(password);
        const wxString path = wxString::FromUTF8(dir.File(name));
        // SaveAs takes no path: it asks for one, and the fake prompt answers from this list.
        prompt.paths.push_back(path);
        EXPECT_TRUE(doc.SaveAs());
        doc.SetModified(false);
        // Drops what the save itself put on the prompt. Tests that count the messages, such as the
        // wrong password's exactly one or the cancel's none, then see only those of the command
        // they run.
        prompt.shown.clear();
        return path;
    }

    rstest::FakePrompt prompt;
    rstest::ScopedPrompt scopedPrompt{&prompt};
    rstest::TempDir dir;
    CTestCommandHost host;
    ProjectCommands commands{host};
};

}  // namespace

// The host's fields play the dialog: newProjectType is the type picked there. The type is then
// looked up twice, in the host and in the document, because either could be left behind without
// the other.
TEST_F(ProjectCommandsTest, NewProjectTakesTheChosenTypeUnmodifiedAndShowsIt) {
    host.newProjectType = 5;
    commands.NewProject();
    ASSERT_NE(host.doc, nullptr);
    EXPECT_EQ(host.cpuType, 5);
    EXPECT_EQ(host.doc->GetCpuType(), 5);
    EXPECT_FALSE(host.doc->IsModified());
    EXPECT_FALSE(host.doc->HasFile());
    EXPECT_GE(host.treeRebuilds, 1);
    // The system table and user table 1 with its five empty rows.
    const CSymbolTabMrg* symbols = host.doc->GetSymbolTabMrg();
    ASSERT_NE(symbols, nullptr);
    // The count is asserted before the tables are indexed, as GetTable(1) below relies on a second
    // table being there.
    ASSERT_EQ(symbols->GetTableCount(), 2);
    EXPECT_TRUE(symbols->GetTable(0)->IsSystemTable());
    EXPECT_EQ(symbols->GetTable(1)->GetNumber(), 1);
    EXPECT_EQ(symbols->GetTable(1)->Symbols().size(), 5u);
}

// The host starts without a document, so a null one afterwards shows that the cancelled dialog
// created none, and zero rebuilds that the trees were not touched either.
TEST_F(ProjectCommandsTest, CancelledNewProjectChangesNothing) {
    host.newProjectOk = false;
    commands.NewProject();
    EXPECT_EQ(host.doc, nullptr);
    EXPECT_EQ(host.treeRebuilds, 0);
}

TEST_F(ProjectCommandsTest, ProtectedProjectOpensOnlyWithItsPassword) {
    const wxString path = SavedProject("locked.rgx", "s3cret!");
    // Each entry is one scripted answer to the password question: whether OK was pressed, and the
    // text typed.
    host.passwords = {{true, "s3cret!"}};
    EXPECT_TRUE(commands.OpenProject(path));
    ASSERT_NE(host.doc, nullptr);
    ASSERT_FALSE(host.recent.empty());
    EXPECT_EQ(host.recent[0], path);
    // No project was open before, so the single rebuild is the one that fills the trees with the
    // opened project.
    EXPECT_EQ(host.treeRebuilds, 1);
}

TEST_F(ProjectCommandsTest, WrongPasswordClosesTheProjectBeforeItIsShown) {
    const wxString path = SavedProject("locked.rgx", "s3cret!");
    // Differs from the right password in letter case alone, so a comparison that ignores case
    // would fail this test.
    host.passwords = {{true, "S3CRET!"}};
    EXPECT_FALSE(commands.OpenProject(path));
    EXPECT_EQ(host.doc, nullptr);
    EXPECT_EQ(host.treeRebuilds, 1) << "emptied, never filled with the refused project";
    // A refused project must not enter the recent list, which a successful open does fill.
    EXPECT_TRUE(host.recent.empty());
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_TRUE(prompt.shown[0].text.StartsWith(U8("你所提供的密码不正确")));
}

TEST_F(ProjectCommandsTest, CancelAtThePasswordClosesWithoutAMessage) {
    const wxString path = SavedProject("locked.rgx", "s3cret!");
    // With no scripted answer left, the host's password question counts as cancelled. The outcome
    // matches that of a wrong password, except that nothing is shown.
    host.passwords.clear();
    EXPECT_FALSE(commands.OpenProject(path));
    EXPECT_EQ(host.doc, nullptr);
    EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(ProjectCommandsTest, RecentProjectWhoseFileHasGoneLeavesTheList) {
    const wxString kept = SavedProject("kept.rgx");
    // gone.rgx is a name in the temporary folder for which no file is written. It stands first, so
    // removing it moves the kept project from index 1 to index 0.
    host.recent = {wxString::FromUTF8(dir.File("gone.rgx")), kept};
    commands.OpenRecent(0);
    ASSERT_EQ(host.recent.size(), 1u);
    EXPECT_EQ(host.recent[0], kept);
    // The same index now reaches the other project, which opens and stays the first entry.
    commands.OpenRecent(0);
    ASSERT_NE(host.doc, nullptr);
    EXPECT_EQ(host.recent[0], kept);
}

// A project named by a relative path (a command line's) is kept by its absolute path: the recent
// entry opens it from any folder.
TEST_F(ProjectCommandsTest, ARelativePathIsKeptAbsolute) {
    const wxString path = SavedProject("here.rgx");
    // The working directory belongs to the whole process, so it is remembered here and put back
    // before the result is asserted. A failed ASSERT returns from the test at once and would
    // otherwise leave later tests in a temporary folder that is gone.
    const wxString cwd = wxGetCwd();
    ASSERT_TRUE(wxSetWorkingDirectory(wxString::FromUTF8(dir.path())));
    const bool opened = commands.OpenProject("./here.rgx");
    wxSetWorkingDirectory(cwd);
    ASSERT_TRUE(opened);
    ASSERT_EQ(host.recent.size(), 1u);
    EXPECT_EQ(host.recent[0], path);
    ASSERT_NE(host.doc, nullptr);
    EXPECT_EQ(host.doc->GetPath(), path);
    // The project is closed and opened again from the restored working directory, where
    // "./here.rgx" would no longer lead to the file. Only a stored absolute path gets through
    // this.
    commands.Close();
    commands.OpenRecent(0);
    ASSERT_NE(host.doc, nullptr);
    EXPECT_EQ(host.doc->GetPath(), path);
}

TEST_F(ProjectCommandsTest, CloseAsksToSaveAndShowsTheWelcomePage) {
    commands.NewProject();
    host.doc->SetModified(true);
    // Cancel leaves the project open and still modified, which is why the second Close below asks
    // again and needs an answer of its own.
    prompt.answers = {IUserPrompt::kCancel};
    commands.Close();
    EXPECT_NE(host.doc, nullptr) << "Cancel keeps the project";
    EXPECT_EQ(host.welcomeShows, 0);
    prompt.answers = {IUserPrompt::kNo};
    // Set for the second Close alone: closing has to end debugging and stop the monitor. The
    // counts of monitor stops and welcome pages run over both calls, so a total of one leaves no
    // room for a stop or a page from the cancelled Close as well.
    host.debugging = true;
    commands.Close();
    EXPECT_EQ(host.doc, nullptr);
    EXPECT_FALSE(host.debugging);
    EXPECT_EQ(host.monitorStops, 1);
    EXPECT_EQ(host.welcomeShows, 1);
}

// Every way out of a project leaves the same state: no document, the bare title, empty project
// status fields, trees rebuilt and the welcome page, whatever was open before.
TEST_F(ProjectCommandsTest, EveryRoadOutOfAProjectEndsInTheSameState) {
    const wxString locked = SavedProject("locked.rgx", "s3cret!");
    const wxString garbage = wxString::FromUTF8(dir.File("garbage.rgx"));
    {
        // The inner block closes the stream, so the bytes are on disk before the file is opened as
        // a project. The pattern is the same on every run: it starts with 13, then (7919 + 13) &
        // 0xFF = 252, and as 7919 is odd it goes through all 256 byte values before it repeats.
        std::ofstream out(garbage.utf8_string(), std::ios::binary);
        for (int i = 0; i < 4096; ++i) out.put(static_cast<char>((i * 7919 + 13) & 0xFF));
    }
    // One way out of a project: the name appears in a failure's trace, and take runs the command
    // along with the checks that belong to that road alone.
    struct Road {
        const char* name;
        std::function<void()> take;
    };
    const Road roads[] = {
        {"close", [&] { commands.Close(); }},
        {"wrong password", [&] {
             host.passwords = {{true, "nope"}};
             EXPECT_FALSE(commands.OpenProject(locked));
         }},
        {"cancelled password", [&] {
             // Cleared so that an answer left by another road cannot be taken for this one's.
             host.passwords.clear();
             EXPECT_FALSE(commands.OpenProject(locked));
         }},
        {"unreadable file", [&] { EXPECT_FALSE(commands.OpenProject(garbage)); }},
        {"file gone", [&] { EXPECT_FALSE(commands.OpenProject(wxString::FromUTF8(dir.File("gone.rgx")))); }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        // Each road starts with a project open, so a failed open also has to take down the one
        // before it.
        commands.NewProject();
        ASSERT_NE(host.doc, nullptr);
        host.title = "old";
        // NewProject has itself rebuilt the trees, so the counters are zeroed after it, and the
        // title is given a text whose disappearance can be seen.
        host.treeRebuilds = host.welcomeShows = host.statusClears = 0;
        road.take();
        EXPECT_EQ(host.doc, nullptr);
        EXPECT_TRUE(host.title.empty());
        EXPECT_GE(host.statusClears, 1);
        EXPECT_GE(host.treeRebuilds, 1);
        // The welcome page is counted exactly, while the rebuilds and the cleared status fields
        // may happen more than once on the way.
        EXPECT_EQ(host.welcomeShows, 1);
        // Messages pile up in the shared prompt, so those of this road are dropped before the
        // next.
        prompt.shown.clear();
    }
}

TEST_F(ProjectCommandsTest, CancelAtTheSavePromptOfAnOpenKeepsTheProject) {
    const wxString other = SavedProject("other.rgx");
    commands.NewProject();
    host.doc->SetModified(true);
    prompt.answers = {IUserPrompt::kCancel};
    // The file to open is sound and has no password; the refusal comes from the Cancel at the
    // question about the modified project.
    EXPECT_FALSE(commands.OpenProject(other));
    ASSERT_NE(host.doc, nullptr);
    EXPECT_TRUE(host.doc->IsModified());
    EXPECT_EQ(host.welcomeShows, 0);
    // The list is set by hand to hold only the other project. OpenRecent must tell an open that
    // the user cancelled from one whose file has gone, because only the missing file costs the
    // entry.
    host.recent = {other};
    // The answer is given anew, since the first open has already put its question.
    prompt.answers = {IUserPrompt::kCancel};
    commands.OpenRecent(0);
    EXPECT_EQ(host.recent.size(), 1u) << "a kept project does not cost the entry";
    host.doc->SetModified(false);
}

TEST_F(ProjectCommandsTest, PasswordDialogStoresOnOkOnly) {
    commands.NewProject();
    // A text is typed but the dialog is cancelled, so "x" must not reach the document. The second
    // round presses OK, and its text is stored.
    host.projectPasswordOk = false;
    host.projectPassword = "x";
    commands.EditPassword();
    EXPECT_TRUE(host.doc->GetPassword().empty());
    host.projectPasswordOk = true;
    host.projectPassword = "abc123";
    commands.EditPassword();
    EXPECT_EQ(host.doc->GetPassword(), "abc123");
}

TEST_F(ProjectCommandsTest, PropertiesStoreTheFiveTextsAndMarkModified) {
    commands.NewProject();
    // newProperties is what the dialog hands back, and shownProperties what it was opened with.
    // The two are kept apart so that the test can check both directions of the exchange.
    host.newProperties.version = "1.2";
    host.newProperties.author = U8("张三");
    host.newProperties.company = "ACME";
    host.newProperties.comment = "pump line";
    host.newProperties.ioConfigFile = "/tmp/io.txt";
    commands.EditProperties();
    // A project without a file is shown with a save time of 0, the value that FormatProjectTime
    // can turn into "Has not been saved."
    EXPECT_EQ(host.shownProperties.lastSaved, 0);
    EXPECT_EQ(host.doc->GetVersionText(), "1.2");
    EXPECT_EQ(host.doc->GetAuthor(), U8("张三"));
    EXPECT_EQ(host.doc->GetCompany(), "ACME");
    EXPECT_EQ(host.doc->GetComment(), "pump line");
    EXPECT_EQ(host.doc->GetIOConfigFile(), "/tmp/io.txt");
    EXPECT_TRUE(host.doc->IsModified());
}

TEST_F(ProjectCommandsTest, TextFileGetsTxtOnlyWithoutAnExtension) {
    // Two answers for two calls, taken in order: "notes" has no extension and becomes notes.txt,
    // while list.csv keeps the one it has.
    prompt.paths = {wxString::FromUTF8(dir.File("notes")), wxString::FromUTF8(dir.File("list.csv"))};
    commands.SaveTextFile();
    commands.SaveTextFile();
    EXPECT_TRUE(wxFileName::FileExists(wxString::FromUTF8(dir.File("notes.txt"))));
    EXPECT_TRUE(wxFileName::FileExists(wxString::FromUTF8(dir.File("list.csv"))));
    EXPECT_EQ(wxFileName::GetSize(wxString::FromUTF8(dir.File("notes.txt"))), 0u);
}

TEST_F(ProjectCommandsTest, TextFileQuestionNamesTheFileInBothLanguages) {
    const wxString path = wxString::FromUTF8(dir.File("notes.txt"));
    ASSERT_TRUE(rstest::WriteBytes(dir.File("notes.txt"), {'k', 'e', 'p', 't'}));
    // The chosen name has no extension and no file of that name exists. The question can only
    // arise if .txt is added before the check for an existing file, and it has to name the
    // completed path.
    prompt.paths = {wxString::FromUTF8(dir.File("notes"))};
    prompt.answers = {IUserPrompt::kNo};
    commands.SaveTextFile();
    // The question is the second thing shown, so at least two entries must be there before index 1
    // is read.
    ASSERT_GE(prompt.shown.size(), 2u) << prompt.Transcript();
    const wxString asked = wxString::Format(U8("A file named %s already exists.\nReplace it?\n文件 %s 已存在。\n是否替换它？"), path, path);
    EXPECT_EQ(std::string(prompt.shown[1].text.utf8_str()), std::string(asked.utf8_str()));
    // After No the old content has to be intact, so the file must not be opened for writing before
    // the answer.
    EXPECT_EQ(rstest::ReadBytes(dir.File("notes.txt")), (std::vector<uint8_t>{'k', 'e', 'p', 't'}));
}

TEST_F(ProjectCommandsTest, MemoryMapExportWritesFourFilesIntoTheChosenFolder) {
    const wxString path = SavedProject("map.rgx");
    ASSERT_TRUE(commands.OpenProject(path));
    // The host returns this as the folder picked by the user. Here it is also the folder that
    // holds the project file.
    host.folder = wxString::FromUTF8(dir.path());
    EXPECT_TRUE(commands.ExportMemoryMap());
    for (const char* name : {"MenMapMake_Parm.Bin", "MenMapMake_ParmINV.Bin", "MenMapMake_PrgAndSrc.Bin",
                             "MenMapMake_PrgAndSrcINV.Bin"})
        EXPECT_TRUE(wxFileName::FileExists(wxString::FromUTF8(dir.File(name)))) << name;
    const auto parm = rstest::ReadBytes(dir.File("MenMapMake_Parm.Bin"));
    const auto inv = rstest::ReadBytes(dir.File("MenMapMake_ParmINV.Bin"));
    ASSERT_EQ(parm.size(), inv.size());
    ASSERT_GE(parm.size(), 2u);
    // The INV file holds the same bytes with the two of a pair exchanged, not complemented: a pair
    // 12 34 becomes 34 12. The equal sizes and the minimum of two bytes are asserted first, so the
    // indexes are valid.
    EXPECT_EQ(parm[0], inv[1]);
    EXPECT_EQ(parm[1], inv[0]);
}

// The project's image pack is written beside the raw files; without the firmware images in the
// program folder the ROM packs are left out and the missing files named.
TEST_F(ProjectCommandsTest, MemoryMapExportWritesThePlcPackAndNamesMissingFirmware) {
    const wxString path = SavedProject("map.rgx");
    ASSERT_TRUE(commands.OpenProject(path));
    // The export folder and the program folder are separate, so a firmware image is looked for in
    // one and the results in the other.
    rstest::TempDir out, program;
    // The override has to be in place before the export, which looks there for the firmware
    // images. It is not part of the fixture and so is set again at the end of the test.
    SetProgramFolderOverride(wxString::FromUTF8(program.path()));
    host.folder = wxString::FromUTF8(out.path());
    EXPECT_TRUE(commands.ExportMemoryMap());
    ImagePackContent pack;
    // The pack is unwrapped in steps: the file gives the header text and the payload, the header
    // tells the type and lists the data, and the payload decodes into the parts. Each step is
    // asserted because the next one uses its result.
    ASSERT_EQ(ReadImagePackFile(wxString::FromUTF8(out.File("Plc_map.image")), &pack), ImagePackReadResult::Ok);
    ImagePackHeader header;
    ASSERT_TRUE(ParseImagePackHeader(pack.headerText, false, &header));
    EXPECT_EQ(header.type, "image_Plc");
    ASSERT_EQ(header.datas.size(), 2u);
    std::vector<PackPart> parts;
    ASSERT_TRUE(DecodeSinglePayload(pack.payload, &parts));
    ASSERT_EQ(parts.size(), 2u);
    // The order of the parts is fixed: the program comes first, then the parameters. Both equal
    // the raw files in plain byte order, not the INV ones.
    EXPECT_EQ(parts[0].data, rstest::ReadBytes(out.File("MenMapMake_PrgAndSrc.Bin"))) << "prg";
    EXPECT_EQ(parts[1].data, rstest::ReadBytes(out.File("MenMapMake_Parm.Bin"))) << "param";
    // Missing firmware is a warning and not a failure: the export returned true, and one message
    // names all the missing files.
    ASSERT_EQ(host.warnings.size(), 1u);
    for (const wxString& name : FirmwareImageFiles())
        EXPECT_TRUE(host.warnings[0].Contains(name)) << name;
    EXPECT_FALSE(wxFileName::FileExists(wxString::FromUTF8(out.File("Rom_map.rom"))));

    // With the firmware images present the three ROM packs follow.
    for (const wxString& name : FirmwareImageFiles()) {
        const ByteVector image(64, 0x5A);
        PackDescription firmware;
        firmware.typeName = "image_Plc";
        // The pack is named after its file without the extension, so PlcKernel.image gets the name
        // PlcKernel.
        firmware.packName = name.BeforeLast('.');
        firmware.parts = {{"prg", image.data(), image.size()}};
        ASSERT_TRUE(WriteImagePack(wxString::FromUTF8(program.File(name.utf8_string())), firmware));
    }
    // The host collects warnings over all exports, so the first one's must go before an empty list
    // can mean anything.
    host.warnings.clear();
    EXPECT_TRUE(commands.ExportMemoryMap());
    EXPECT_TRUE(host.warnings.empty());
    for (const char* name : {"Rom_map.rom", "Rom_Firmware.rom", "Rom_map_Merged.rom"}) {
        ImagePackContent rom;
        EXPECT_EQ(ReadImagePackFile(wxString::FromUTF8(out.File(name)), &rom), ImagePackReadResult::Ok) << name;
    }
    SetProgramFolderOverride(wxString());
}

namespace {

// A firmware image as the program folder holds it: a single pack named after its file.
void WriteFirmware(const rstest::TempDir& folder, const wxString& name, size_t parts, size_t bytes = 64) {
    ByteVector image(bytes);
    uint32_t seed = 0x5A;
    // The unsigned product wraps at 32 bits, and the top byte is kept: from the seed 90 the first
    // step gives 532136587, and shifted right by 24 that is 31.
    for (uint8_t& b : image) b = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 24);  // as code, hardly compressible
    PackDescription firmware;
    firmware.typeName = "image_Plc";
    firmware.packName = name.BeforeLast('.');
    const char* names[] = {"prg", "src", "param", "a", "b", "c", "d", "e"};
    for (size_t i = 0; i < parts; ++i)
        firmware.parts.push_back({names[i], image.data(), image.size()});
    ASSERT_TRUE(WriteImagePack(wxString::FromUTF8(folder.File(name.utf8_string())), firmware));
}

}  // namespace

// A firmware file that is there but cannot make a ROM pack is named, path and all; the raw files
// and the project's pack are still written, and the folder is not blamed.
TEST_F(ProjectCommandsTest, MemoryMapExportNamesTheFirmwareFileThatIsWrong) {
    const wxString path = SavedProject("map.rgx");
    ASSERT_TRUE(commands.OpenProject(path));
    // Each case spoils the program folder in its own way. The warning must then contain every name
    // in named, and words as a piece of its text.
    struct Case {
        const char* what;
        std::function<void(const rstest::TempDir&)> firmware;
        std::vector<const char*> named;  // in the warning
        const char* words;
    };
    const Case cases[] = {
        {"boot is a text file",
         [](const rstest::TempDir& d) {
             ASSERT_TRUE(rstest::WriteBytes(d.File("PlcBoot.image"), {'b', 'o', 'o', 't'}));
             WriteFirmware(d, "PlcKernel.image", 1);
         },
         {"PlcBoot.image"}, "不是固件映像包"},
        {"kernel is the boot image copied",
         [](const rstest::TempDir& d) {
             // The copy is a well-formed pack, but the name inside is still PlcBoot while the file
             // is called PlcKernel.image. It is refused although the boot image with the same
             // bytes is accepted, so the name in the pack counts.
             WriteFirmware(d, "PlcBoot.image", 1);
             ASSERT_TRUE(wxCopyFile(wxString::FromUTF8(d.File("PlcBoot.image")),
                                    wxString::FromUTF8(d.File("PlcKernel.image"))));
         },
         {"PlcKernel.image"}, "不是固件映像包"},
        {"both are empty files",
         [](const rstest::TempDir& d) {
             // Both files are unusable here, and both have to be named in the same single warning.
             ASSERT_TRUE(rstest::WriteBytes(d.File("PlcBoot.image"), {}));
             ASSERT_TRUE(rstest::WriteBytes(d.File("PlcKernel.image"), {}));
         },
         {"PlcBoot.image", "PlcKernel.image"}, "不是固件映像包"},
        {"too many parts with the project's two",
         [](const rstest::TempDir& d) {
             // Each file is a proper pack by itself; the sum is the trouble. The firmware brings 4
             // + 3 = 7 parts, the number looked for in the message, and the project's two would
             // make it 9.
             WriteFirmware(d, "PlcBoot.image", 4);
             WriteFirmware(d, "PlcKernel.image", 3);
         },
         {"PlcBoot.image", "PlcKernel.image"}, "7"},
    };
    for (const Case& c : cases) {
        // New folders for each case, so neither firmware nor results of the case before can affect
        // the checks.
        rstest::TempDir out, program;
        SetProgramFolderOverride(wxString::FromUTF8(program.path()));
        c.firmware(program);
        host.folder = wxString::FromUTF8(out.path());
        host.warnings.clear();
        host.errors.clear();
        EXPECT_TRUE(commands.ExportMemoryMap()) << c.what;
        EXPECT_TRUE(host.errors.empty()) << c.what << ": " << (host.errors.empty() ? wxString() : host.errors[0]);
        ASSERT_EQ(host.warnings.size(), 1u) << c.what;
        for (const char* name : c.named)
            EXPECT_TRUE(host.warnings[0].Contains(name)) << c.what << ": " << host.warnings[0];
        // When a single file is at fault, its full path in the program folder is expected and not
        // just its name.
        if (c.named.size() == 1) {
            EXPECT_TRUE(host.warnings[0].Contains(wxString::FromUTF8(program.File(c.named[0]))))
                << c.what << ": " << host.warnings[0];
        }
        EXPECT_TRUE(host.warnings[0].Contains(U8(c.words))) << c.what << ": " << host.warnings[0];
        // The fault lies in the program folder, so the export folder must not appear in the
        // message. That can be checked because the two are different temporary folders.
        EXPECT_FALSE(host.warnings[0].Contains(wxString::FromUTF8(out.path()))) << c.what;
        EXPECT_TRUE(wxFileName::FileExists(wxString::FromUTF8(out.File("Plc_map.image")))) << c.what;
        EXPECT_TRUE(wxFileName::FileExists(wxString::FromUTF8(out.File("MenMapMake_PrgAndSrc.Bin")))) << c.what;
        for (const char* rom : {"Rom_map.rom", "Rom_Firmware.rom", "Rom_map_Merged.rom"})
            EXPECT_FALSE(wxFileName::FileExists(wxString::FromUTF8(out.File(rom)))) << c.what << ": " << rom;
    }
    SetProgramFolderOverride(wxString());
}

// A ROM pack that cannot be written is named, not its folder.
TEST_F(ProjectCommandsTest, MemoryMapExportNamesTheRomPackItCannotWrite) {
    const wxString path = SavedProject("map.rgx");
    ASSERT_TRUE(commands.OpenProject(path));
    rstest::TempDir out, program;
    SetProgramFolderOverride(wxString::FromUTF8(program.path()));
    for (const wxString& name : FirmwareImageFiles())
        WriteFirmware(program, name, 1);
    // The firmware is fine this time, so the ROM packs are attempted, and one of them meets a
    // folder under its own name.
    ASSERT_TRUE(wxMkdir(wxString::FromUTF8(out.File("Rom_Firmware.rom"))));  // a folder in the file's place
    host.folder = wxString::FromUTF8(out.path());
    // Unlike unusable firmware, a failed write is an error and makes the export return false.
    EXPECT_FALSE(commands.ExportMemoryMap());
    ASSERT_EQ(host.errors.size(), 1u);
    EXPECT_TRUE(host.errors[0].Contains(wxString::FromUTF8(out.File("Rom_Firmware.rom")))) << host.errors[0];
    // The project's own pack does not depend on the ROM packs and stays.
    EXPECT_TRUE(wxFileName::FileExists(wxString::FromUTF8(out.File("Plc_map.image"))));
    SetProgramFolderOverride(wxString());
}

namespace {

const char* const kRomPacks[] = {"Rom_map.rom", "Rom_Firmware.rom", "Rom_map_Merged.rom"};

// The main block's first contact reads the operand given, so the program image changes.
void ChangeProgram(CLadderDoc& doc, const char* operand) {
    CElement* contact = doc.GetLadderManager()->MainBlocks()[0]->GetLadder()->GetRung(0)->GetElementAt(0, 0);
    // The order matters: the kind is set first, its parameters are reset next, and the operand
    // comes last so that the reset cannot take it away again.
    contact->SetKind(20);
    contact->ResetParams();
    contact->SetParamText(0, operand);
}

// The program part of the project's pack in the folder.
ByteVector PackedProgram(const rstest::TempDir& out) {
    ImagePackContent pack;
    std::vector<PackPart> parts;
    if (ReadImagePackFile(wxString::FromUTF8(out.File("Plc_map.image")), &pack) != ImagePackReadResult::Ok ||
        !DecodeSinglePayload(pack.payload, &parts) || parts.empty())
        return {};
    return parts[0].data;
}


}  // namespace

// Exported again into the folder of an earlier export, with firmware that makes no ROM pack, the
// project leaves no ROM pack of the earlier program there: they are removed and named.
TEST_F(ProjectCommandsTest, MemoryMapExportRemovesTheRomPacksOfAnEarlierExportItCannotMake) {
    ASSERT_TRUE(commands.OpenProject(SavedProject("map.rgx")));
    struct Case {
        const char* what;
        // Runs between the two exports, on firmware that was good enough for the first.
        std::function<void(const rstest::TempDir&)> spoil;
    };
    const Case cases[] = {
        {"the kernel image is missing",
         [](const rstest::TempDir& d) { ASSERT_TRUE(wxRemoveFile(wxString::FromUTF8(d.File("PlcKernel.image")))); }},
        {"the boot image is no firmware image",
         [](const rstest::TempDir& d) { ASSERT_TRUE(rstest::WriteBytes(d.File("PlcBoot.image"), {'b', 'o', 'o', 't'})); }},
        {"the firmware has too many parts",
         [](const rstest::TempDir& d) {
             WriteFirmware(d, "PlcBoot.image", 4);
             WriteFirmware(d, "PlcKernel.image", 3);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rstest::TempDir out, program;
        SetProgramFolderOverride(wxString::FromUTF8(program.path()));
        for (const wxString& name : FirmwareImageFiles())
            WriteFirmware(program, name, 1);
        host.folder = wxString::FromUTF8(out.path());
        ChangeProgram(*host.doc, "I0.1");
        ASSERT_TRUE(commands.ExportMemoryMap());
        // Kept from the first export as proof that the second one exports a different program;
        // with equal programs an old ROM pack could not be called outdated.
        const ByteVector first = PackedProgram(out);
        // Makes sure the packs are really there, or their absence after the second export would
        // prove nothing.
        for (const char* rom : kRomPacks)
            ASSERT_TRUE(wxFileName::FileExists(wxString::FromUTF8(out.File(rom)))) << rom;

        ChangeProgram(*host.doc, "I0.2");
        c.spoil(program);
        host.warnings.clear();
        host.errors.clear();
        EXPECT_TRUE(commands.ExportMemoryMap());
        EXPECT_NE(first, PackedProgram(out)) << "the second export's program differs";
        // The project's pack must carry the new program as well, not only the raw file.
        EXPECT_EQ(rstest::ReadBytes(out.File("MenMapMake_PrgAndSrc.Bin")), PackedProgram(out));
        for (const char* rom : kRomPacks)
            EXPECT_FALSE(wxFileName::FileExists(wxString::FromUTF8(out.File(rom)))) << rom << " holds the old program";
        EXPECT_TRUE(host.errors.empty());
        // The trouble with the firmware and the packs removed because of it share one warning.
        ASSERT_EQ(host.warnings.size(), 1u);
        for (const char* rom : kRomPacks)
            EXPECT_TRUE(host.warnings[0].Contains(rom)) << host.warnings[0];
        EXPECT_TRUE(host.warnings[0].Contains(U8("已删除本次导出未能生成的旧映像包"))) << host.warnings[0];
        EXPECT_TRUE(host.warnings[0].Contains("Removed the old image packs")) << host.warnings[0];
    }
    SetProgramFolderOverride(wxString());
}

// A ROM pack whose write fails leaves no pack of the earlier export in its place, nor after it.
TEST_F(ProjectCommandsTest, MemoryMapExportLeavesNoOldRomPackWhereAWriteFails) {
    ASSERT_TRUE(commands.OpenProject(SavedProject("map.rgx")));
    rstest::TempDir out, program;
    SetProgramFolderOverride(wxString::FromUTF8(program.path()));
    for (const wxString& name : FirmwareImageFiles())
        WriteFirmware(program, name, 1, 16 * 1024);  // ROM packs far larger than the other files
    host.folder = wxString::FromUTF8(out.path());
    ChangeProgram(*host.doc, "I0.1");
    ASSERT_TRUE(commands.ExportMemoryMap());
    // The sizes are read when this is called, so below they are those of the first export's files.
    const auto size = [&out](const char* name) { return wxFileName::GetSize(wxString::FromUTF8(out.File(name))); };
    const wxULongLong largestOther = std::max({size("MenMapMake_PrgAndSrc.Bin"), size("MenMapMake_PrgAndSrcINV.Bin"),
                                               size("MenMapMake_Parm.Bin"), size("Plc_map.image")});
    // The limit lies between two groups of files. The raw files and the project's pack must still
    // fit in the second export, with 4096 bytes to spare should the other program make them
    // larger, while each ROM pack must exceed it. The loop below asserts that second half.
    const rlim_t limit = static_cast<rlim_t>(largestOther.GetValue()) + 4096;
    for (const char* rom : kRomPacks)
        ASSERT_GT(size(rom), wxULongLong(limit)) << rom;

    ChangeProgram(*host.doc, "I0.2");
    host.errors.clear();
    {
        // The limit holds for the export alone and ends with the block, so that nothing the test
        // does later is cut short by it.
        rstest::ScopedFileSizeLimit full(limit);
        EXPECT_FALSE(commands.ExportMemoryMap());
    }
    // The failed pack and the ones after it must all be gone: what the first export left holds the
    // earlier program.
    for (const char* rom : kRomPacks)
        EXPECT_FALSE(wxFileName::FileExists(wxString::FromUTF8(out.File(rom)))) << rom << " holds the old program";
    EXPECT_EQ(rstest::ReadBytes(out.File("MenMapMake_PrgAndSrc.Bin")), PackedProgram(out));
    ASSERT_EQ(host.errors.size(), 1u);
    // The pack whose write failed is given with its full path. The loop after it expects all three
    // names, as the message also lists the packs that were removed.
    EXPECT_TRUE(host.errors[0].Contains(wxString::FromUTF8(out.File("Rom_map.rom")))) << host.errors[0];
    for (const char* rom : kRomPacks)
        EXPECT_TRUE(host.errors[0].Contains(rom)) << host.errors[0];
    EXPECT_TRUE(host.errors[0].Contains("Removed the old image packs")) << host.errors[0];
    SetProgramFolderOverride(wxString());
}

// A pack of an earlier export that cannot be removed (a folder in its place, which no one, root
// included, removes by unlinking) fails the export, and the message names it; the folder and what
// it holds stay.
TEST_F(ProjectCommandsTest, MemoryMapExportFailsOnAnOldPackItCannotRemove) {
    ASSERT_TRUE(commands.OpenProject(SavedProject("map.rgx")));
    rstest::TempDir out, program;
    SetProgramFolderOverride(wxString::FromUTF8(program.path()));
    for (const wxString& name : FirmwareImageFiles())
        WriteFirmware(program, name, 1);
    host.folder = wxString::FromUTF8(out.path());
    // A complete first export puts all three ROM packs in the folder, so the second one has
    // something to remove besides the obstacle.
    ASSERT_TRUE(commands.ExportMemoryMap());
    const std::string rom = out.File("Rom_map.rom");
    ASSERT_TRUE(wxRemoveFile(wxString::FromUTF8(rom)));
    ASSERT_TRUE(wxMkdir(wxString::FromUTF8(rom)));
    // A file inside makes the folder non-empty, which shows at the end whether the export tried to
    // clear it out.
    ASSERT_TRUE(rstest::WriteBytes(rom + "/kept.txt", {'k'}));

    ASSERT_TRUE(wxRemoveFile(wxString::FromUTF8(program.File("PlcKernel.image"))));  // no ROM pack this time
    host.errors.clear();
    host.warnings.clear();
    // A missing kernel image alone only warns, as in the tests above; it is the pack that could
    // not be removed that turns the result into a failure.
    EXPECT_FALSE(commands.ExportMemoryMap());
    ASSERT_EQ(host.errors.size(), 1u);
    const wxString& error = host.errors[0];
    EXPECT_TRUE(error.Contains(U8("Could not remove the old image packs ") + wxString::FromUTF8(rom) + ":")) << error;
    EXPECT_TRUE(error.Contains(U8("无法删除旧映像包 ") + wxString::FromUTF8(rom))) << error;
    // The obstacle does not end the clean-up: the other two packs are still removed and listed.
    EXPECT_TRUE(error.Contains("Removed the old image packs that this export could not make: Rom_Firmware.rom, "
                               "Rom_map_Merged.rom"))
        << error;
    EXPECT_FALSE(wxFileName::FileExists(wxString::FromUTF8(out.File("Rom_Firmware.rom"))));
    EXPECT_EQ(rstest::ReadBytes(rom + "/kept.txt"), std::vector<uint8_t>{'k'}) << "the folder was emptied";
    SetProgramFolderOverride(wxString());
}

// A raw file that cannot be replaced stops the export with a message that says which files this
// export wrote and which still hold an earlier export's content, in both languages; the project's
// pack of the earlier export goes.
TEST_F(ProjectCommandsTest, MemoryMapExportNamesTheRawFilesLeftFromAnEarlierExport) {
    ASSERT_TRUE(commands.OpenProject(SavedProject("map.rgx")));
    struct Case {
        const char* what;
        bool programFileIsAFolder;  // else the program file is too large to be written
        // The files the message must call leftovers. Where a folder has taken the program file's
        // place there is no earlier file of that name, so only the INV file is listed.
        const char* leftFromEarlier;
    };
    const Case cases[] = {
        {"the program files outgrow the disk", false, "MenMapMake_PrgAndSrc.Bin, MenMapMake_PrgAndSrcINV.Bin"},
        {"a folder stands in the program file's place", true, "MenMapMake_PrgAndSrcINV.Bin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rstest::TempDir out, program;
        // The program folder stays empty, so the first export makes no ROM packs and Plc_map.image
        // is the only pack the second one can have to remove.
        SetProgramFolderOverride(wxString::FromUTF8(program.path()));
        host.folder = wxString::FromUTF8(out.path());
        ChangeProgram(*host.doc, "I0.1");
        ASSERT_TRUE(commands.ExportMemoryMap());
        const auto earlierParm = rstest::ReadBytes(out.File("MenMapMake_Parm.Bin"));
        const auto earlierInv = rstest::ReadBytes(out.File("MenMapMake_PrgAndSrcINV.Bin"));
        // The size limit below depends on this: the program file must be larger than the parameter
        // file, or it would fit as well.
        ASSERT_GT(rstest::ReadBytes(out.File("MenMapMake_PrgAndSrc.Bin")).size(), earlierParm.size());
        ASSERT_TRUE(wxFileName::FileExists(wxString::FromUTF8(out.File("Plc_map.image"))));

        ChangeProgram(*host.doc, "I0.2");
        if (c.programFileIsAFolder) {
            ASSERT_TRUE(wxRemoveFile(wxString::FromUTF8(out.File("MenMapMake_PrgAndSrc.Bin"))));
            ASSERT_TRUE(wxMkdir(wxString::FromUTF8(out.File("MenMapMake_PrgAndSrc.Bin"))));
        }
        host.errors.clear();
        {
            // Else the parameter files fit, the program files do not.
            std::unique_ptr<rstest::ScopedFileSizeLimit> full;
            // The limit equals the size of a parameter file: a file of exactly that length can
            // still be written, a longer one cannot. The pointer lets the limit be set in one case
            // only and lifts it at the end of the block.
            if (!c.programFileIsAFolder)
                full.reset(new rstest::ScopedFileSizeLimit(earlierParm.size()));
            EXPECT_FALSE(commands.ExportMemoryMap());
        }
        ASSERT_EQ(host.errors.size(), 1u);
        const wxString& error = host.errors[0];
        const wxString folder = wxString::FromUTF8(out.path());
        // The raw files are written in a fixed order, both parameter files before the program
        // files. The failure at MenMapMake_PrgAndSrc.Bin therefore leaves two files written and
        // the INV program file not attempted.
        EXPECT_TRUE(error.StartsWith("Could not write the file MenMapMake_PrgAndSrc.Bin into the folder " + folder +
                                     ": the export stopped there.\n" +
                                     U8("无法将文件 MenMapMake_PrgAndSrc.Bin 写入文件夹 ") + folder))
            << error;
        EXPECT_TRUE(error.Contains("\nWritten by this export: MenMapMake_Parm.Bin, MenMapMake_ParmINV.Bin\n" +
                                   U8("本次导出已写入：MenMapMake_Parm.Bin, MenMapMake_ParmINV.Bin")))
            << error;
        EXPECT_TRUE(error.Contains(wxString("\nLeft from an earlier export, not written by this one, do not use them: ") +
                                   c.leftFromEarlier + "\n" +
                                   U8("以下文件是以前导出留下的，不是本次导出写入的，请勿使用：") + c.leftFromEarlier))
            << error;
        EXPECT_TRUE(error.Contains("Removed the old image packs that this export could not make: Plc_map.image"))
            << error;
        EXPECT_FALSE(wxFileName::FileExists(wxString::FromUTF8(out.File("Plc_map.image"))));
        // The old INV file is not deleted like the packs but left byte for byte, which is why the
        // message has to warn against using it.
        EXPECT_EQ(rstest::ReadBytes(out.File("MenMapMake_PrgAndSrcINV.Bin")), earlierInv) << "kept as it was";
    }
    SetProgramFolderOverride(wxString());
}

TEST_F(ProjectCommandsTest, MemoryMapExportStopsWithoutAFolder) {
    const wxString path = SavedProject("map.rgx");
    ASSERT_TRUE(commands.OpenProject(path));
    // The project is open and in order, so the missing folder is the only thing that can stop the
    // export.
    host.folder.clear();
    EXPECT_FALSE(commands.ExportMemoryMap());
}

TEST_F(ProjectCommandsTest, DiagnosticsPrintsItsLinesAndOpensTheViews) {
    commands.NewProject();
    commands.Diagnostics();
    // Only the presence of output is checked, not its wording; the view is to be opened exactly
    // once.
    EXPECT_FALSE(host.compileLines.empty());
    EXPECT_EQ(host.diagnosticViews, 1);
}
