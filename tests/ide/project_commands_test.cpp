// The project commands without a display: new, open with the project password, recent
// projects, close, password and properties, the empty text file and the memory-map export.
#include <gtest/gtest.h>

#include "base/text.h"
#include "gui/core/command_ids.h"
#include "ide/commands/project_commands.h"
#include "model/ladder_doc.h"
#include "model/symbol_tab_mrg.h"
#include "support/fake_prompt.h"
#include "support/test_support.h"
#include "tests/ide/command_test_host.h"

#include <wx/filename.h>

namespace {

class ProjectCommandsTest : public ::testing::Test {
protected:
    // A saved project file, with a password when one is given.
    wxString SavedProject(const std::string& name, const wxString& password = wxString()) {
        CLadderDoc doc;
        EXPECT_TRUE(doc.OnNewDocument());
        doc.SetCpuType(3);
        if (!password.empty()) doc.SetPassword(password);
        const wxString path = wxString::FromUTF8(dir.File(name));
        prompt.paths.push_back(path);
        EXPECT_TRUE(doc.SaveAs());
        doc.SetModified(false);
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
    ASSERT_EQ(symbols->GetTableCount(), 2);
    EXPECT_TRUE(symbols->GetTable(0)->IsSystemTable());
    EXPECT_EQ(symbols->GetTable(1)->GetNumber(), 1);
    EXPECT_EQ(symbols->GetTable(1)->Symbols().size(), 5u);
}

TEST_F(ProjectCommandsTest, CancelledNewProjectChangesNothing) {
    host.newProjectOk = false;
    commands.NewProject();
    EXPECT_EQ(host.doc, nullptr);
    EXPECT_EQ(host.treeRebuilds, 0);
}

TEST_F(ProjectCommandsTest, ProtectedProjectOpensOnlyWithItsPassword) {
    const wxString path = SavedProject("locked.rgx", "s3cret!");
    host.passwords = {{true, "s3cret!"}};
    EXPECT_TRUE(commands.OpenProject(path));
    ASSERT_NE(host.doc, nullptr);
    ASSERT_FALSE(host.recent.empty());
    EXPECT_EQ(host.recent[0], path);
    EXPECT_EQ(host.treeRebuilds, 1);
}

TEST_F(ProjectCommandsTest, WrongPasswordClosesTheProjectBeforeItIsShown) {
    const wxString path = SavedProject("locked.rgx", "s3cret!");
    host.passwords = {{true, "S3CRET!"}};
    EXPECT_FALSE(commands.OpenProject(path));
    EXPECT_EQ(host.doc, nullptr);
    EXPECT_EQ(host.treeRebuilds, 0);
    EXPECT_TRUE(host.recent.empty());
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_TRUE(prompt.shown[0].text.StartsWith(U8("你所提供的密码不正确")));
}

TEST_F(ProjectCommandsTest, CancelAtThePasswordClosesWithoutAMessage) {
    const wxString path = SavedProject("locked.rgx", "s3cret!");
    host.passwords.clear();
    EXPECT_FALSE(commands.OpenProject(path));
    EXPECT_EQ(host.doc, nullptr);
    EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(ProjectCommandsTest, RecentProjectWhoseFileHasGoneLeavesTheList) {
    const wxString kept = SavedProject("kept.rgx");
    host.recent = {wxString::FromUTF8(dir.File("gone.rgx")), kept};
    commands.OpenRecent(0);
    ASSERT_EQ(host.recent.size(), 1u);
    EXPECT_EQ(host.recent[0], kept);
    commands.OpenRecent(0);
    ASSERT_NE(host.doc, nullptr);
    EXPECT_EQ(host.recent[0], kept);
}

TEST_F(ProjectCommandsTest, CloseAsksToSaveAndPostsTheWelcomePage) {
    commands.NewProject();
    host.doc->SetModified(true);
    prompt.answers = {IUserPrompt::kCancel};
    commands.Close();
    EXPECT_NE(host.doc, nullptr) << "Cancel keeps the project";
    prompt.answers = {IUserPrompt::kNo};
    host.debugging = true;
    commands.Close();
    EXPECT_EQ(host.doc, nullptr);
    EXPECT_FALSE(host.debugging);
    ASSERT_FALSE(host.posted.empty());
    EXPECT_EQ(host.posted.back(), CMD_SHOW_WELCOME);
}

TEST_F(ProjectCommandsTest, PasswordDialogStoresOnOkOnly) {
    commands.NewProject();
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
    host.newProperties.version = "1.2";
    host.newProperties.author = U8("张三");
    host.newProperties.company = "ACME";
    host.newProperties.comment = "pump line";
    host.newProperties.ioConfigFile = "/tmp/io.txt";
    commands.EditProperties();
    EXPECT_EQ(host.shownProperties.lastSaved, 0);
    EXPECT_EQ(host.doc->GetVersionText(), "1.2");
    EXPECT_EQ(host.doc->GetAuthor(), U8("张三"));
    EXPECT_EQ(host.doc->GetCompany(), "ACME");
    EXPECT_EQ(host.doc->GetComment(), "pump line");
    EXPECT_EQ(host.doc->GetIOConfigFile(), "/tmp/io.txt");
    EXPECT_TRUE(host.doc->IsModified());
}

TEST_F(ProjectCommandsTest, TextFileGetsTxtOnlyWithoutAnExtension) {
    prompt.paths = {wxString::FromUTF8(dir.File("notes")), wxString::FromUTF8(dir.File("list.csv"))};
    commands.SaveTextFile();
    commands.SaveTextFile();
    EXPECT_TRUE(wxFileName::FileExists(wxString::FromUTF8(dir.File("notes.txt"))));
    EXPECT_TRUE(wxFileName::FileExists(wxString::FromUTF8(dir.File("list.csv"))));
    EXPECT_EQ(wxFileName::GetSize(wxString::FromUTF8(dir.File("notes.txt"))), 0u);
}

TEST_F(ProjectCommandsTest, MemoryMapExportWritesFourFilesIntoTheChosenFolder) {
    const wxString path = SavedProject("map.rgx");
    ASSERT_TRUE(commands.OpenProject(path));
    host.folder = wxString::FromUTF8(dir.path());
    EXPECT_TRUE(commands.ExportMemoryMap());
    for (const char* name : {"MenMapMake_Parm.Bin", "MenMapMake_ParmINV.Bin", "MenMapMake_PrgAndSrc.Bin",
                             "MenMapMake_PrgAndSrcINV.Bin"})
        EXPECT_TRUE(wxFileName::FileExists(wxString::FromUTF8(dir.File(name)))) << name;
    const auto parm = rstest::ReadBytes(dir.File("MenMapMake_Parm.Bin"));
    const auto inv = rstest::ReadBytes(dir.File("MenMapMake_ParmINV.Bin"));
    ASSERT_EQ(parm.size(), inv.size());
    ASSERT_GE(parm.size(), 2u);
    EXPECT_EQ(parm[0], inv[1]);
    EXPECT_EQ(parm[1], inv[0]);
}

TEST_F(ProjectCommandsTest, MemoryMapExportStopsWithoutAFolder) {
    const wxString path = SavedProject("map.rgx");
    ASSERT_TRUE(commands.OpenProject(path));
    host.folder.clear();
    EXPECT_FALSE(commands.ExportMemoryMap());
}
