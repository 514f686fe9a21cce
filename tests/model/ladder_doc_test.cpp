// The project document: flags, title, header texts and caps, the save prompt, Save/Save As
// extension rules, emptying, CPU type, monitor mode and the system block from the controller.
#include "model/ladder_doc.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/filename.h>

#include <cstring>

#include "base/text.h"
#include "model/ladder_manager.h"
#include "model/project_file.h"
#include "model/rung.h"
#include "model/symbol_tab_mrg.h"
#include "model_test_host.h"
#include "support/as_user.h"
#include "support/fake_prompt.h"
#include "support/file_calls.h"
#include "support/test_support.h"

using rstest::DocFixture;

// Until it has a file, a project's path is the bare default name, and Save goes to the chooser
// instead of writing.
TEST(LadderDoc, NewProjectIsUntitledAndFirstSaveAsksForAName) {
    DocFixture f;
    EXPECT_EQ("Untitled.rgx", f.doc.GetFilename());
    EXPECT_EQ("Untitled.rgx", f.doc.GetPath());
    EXPECT_EQ("Untitled.rgx", f.host.title);
    EXPECT_FALSE(f.doc.IsModified());
    EXPECT_FALSE(f.doc.HasFile());
    // The blocks a new project starts with; the symbol test below finds them as Main, INT0 and
    // SBR0.
    EXPECT_EQ(3, f.doc.GetLadderManager()->GetBlockCount());

    f.doc.SetModified(true);
    // The star marks unsaved changes in the title only. The name and path stay without it.
    EXPECT_EQ("Untitled.rgx*", f.host.title);
    EXPECT_FALSE(f.doc.Save());  // the chooser was cancelled
    ASSERT_EQ(1u, f.prompt.shown.size());
    EXPECT_EQ("save", f.prompt.shown[0].kind);
    EXPECT_EQ("Save as", f.prompt.shown[0].text);
    // A cancelled chooser changes nothing: the project is still modified and still has no other
    // path.
    EXPECT_TRUE(f.doc.IsModified());
    EXPECT_EQ("Untitled.rgx", f.doc.GetPath());
}

// Save changes the name to the project extension before it writes. Only a name that really changes
// is added to the recent list, so p.rgx adds none.
TEST(LadderDoc, SaveExtensionRules) {
    struct Case {
        const char* name;
        const char* given;
        const char* saved;
        bool recent;
    };
    const Case cases[] = {
        {"other extension replaced", "p.txt", "p.rgx", true},
        // The file written becomes the project's file: the recent list names it.
        {"no extension appended", "p", "p.rgx", true},
        {"upper case replaced", "p.RGX", "p.rgx", true},
        {"project extension kept", "p.rgx", "p.rgx", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocFixture f;
        const wxString given = f.dir.File(c.given), saved = f.dir.File(c.saved);
        f.doc.SetPath(given);
        // Without this flag Save would open the chooser and the given name would not be used.
        f.doc.SetHasFile(true);
        // Save returns early for an unmodified project that has a file, so the flag is needed to
        // make it write.
        f.doc.SetModified(true);
        ASSERT_TRUE(f.doc.Save());
        EXPECT_TRUE(wxFileName::FileExists(saved));
        // The given name must not appear beside the saved one. Where both are the same, the second
        // half of the condition takes the case out.
        EXPECT_FALSE(wxFileName::FileExists(given) && given != saved);
        EXPECT_EQ(saved, f.doc.GetPath());
        EXPECT_EQ(wxFileName(saved).GetFullName(), f.doc.GetFilename());
        EXPECT_EQ(c.recent ? 1u : 0u, f.host.recent.size());
        EXPECT_FALSE(f.doc.IsModified());
        // After a save the title is the full path, without the star.
        EXPECT_EQ(saved, f.host.title);
    }
}

// A project opened under a name the extension rule changes is saved under the new name: the
// recent list, which had the old name since the project was opened, names only the file written.
TEST(LadderDoc, SaveUnderTheAdjustedNameLeavesOneRecentEntry) {
    const struct {
        const char* given;
        const char* saved;
    } cases[] = {{"p", "p.rgx"}, {"p.txt", "p.rgx"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        DocFixture f;
        const wxString given = f.dir.File(c.given), saved = f.dir.File(c.saved);
        // OnSaveDocument writes to the path as it stands, so this creates a file called p or p.txt
        // for the project to be opened from. The extension rule comes in with Save.
        ASSERT_TRUE(f.doc.OnSaveDocument(given));
        ASSERT_TRUE(f.doc.OnOpenDocument(given));
        f.host.recent = {given};  // as the open command adds it
        // The setter marks the project modified; otherwise Save would write nothing and the list
        // would keep the old name.
        f.doc.SetAuthor("edited");
        ASSERT_TRUE(f.doc.Save());
        // Joined into one string, the list is checked for number, order and content at once, and a
        // failure prints all of it.
        std::string recent;
        for (const wxString& entry : f.host.recent) recent += std::string(entry.utf8_str()) + ";";
        EXPECT_EQ(std::string(saved.utf8_str()) + ";", recent);
    }
}

// The file at this path was not created, so its absence afterwards shows that Save reported
// success without writing.
TEST(LadderDoc, SaveOfAnUnmodifiedProjectWithAFileWritesNothing) {
    DocFixture f;
    const wxString path = f.dir.File("x.rgx");
    f.doc.SetPath(path);
    f.doc.SetHasFile(true);
    EXPECT_TRUE(f.doc.Save());
    EXPECT_FALSE(wxFileName::FileExists(path));
}

// The extension rule holds for a name from the chooser too: chosen.dat becomes chosen.rgx. That
// file does not exist yet, so nothing is asked before it is written.
TEST(LadderDoc, SaveAsAdjustsTheChosenName) {
    DocFixture f;
    f.prompt.paths.push_back(f.dir.File("chosen.dat"));
    f.doc.SetModified(true);
    ASSERT_TRUE(f.doc.SaveAs());
    EXPECT_EQ(f.dir.File("chosen.rgx"), f.doc.GetPath());
    EXPECT_TRUE(f.doc.HasFile());
    ASSERT_EQ(1u, f.host.recent.size());
    EXPECT_TRUE(wxFileName::FileExists(f.dir.File("chosen.rgx")));
}

namespace {

// A project file whose author tells it from the others.
void SaveProjectBy(const wxString& path, const char* author) {
    CLadderDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    doc.SetAuthor(author);
    ASSERT_TRUE(doc.OnSaveDocument(path));
}

// The author of the project file at path, or "" when it cannot be read.
wxString AuthorOf(const wxString& path) {
    // Reads with a document of its own, so the answer comes from the disk and not from what the
    // tested document holds in memory.
    CLadderDoc doc;
    return doc.OnOpenDocument(path) ? doc.GetAuthor() : wxString();
}

}  // namespace

// A project file named without the extension is saved with it: another file of that name is
// replaced only when the user says so; the recent list and the title name the file written.
TEST(LadderDoc, SaveUnderTheAddedExtensionAsksBeforeReplacingAnotherFile) {
    const IUserPrompt::Answer answers[] = {IUserPrompt::kNo, IUserPrompt::kYes};
    for (IUserPrompt::Answer answer : answers) {
        SCOPED_TRACE(answer == IUserPrompt::kYes ? "yes" : "no");
        DocFixture f;
        const wxString bare = f.dir.File("other"), other = f.dir.File("other.rgx");
        SaveProjectBy(bare, "bare");
        SaveProjectBy(other, "other");
        ASSERT_TRUE(f.doc.OnOpenDocument(bare));
        // Opening may have left entries of its own. With both lists empty, the counts below belong
        // to Save alone.
        f.host.recent.clear();
        f.prompt.shown.clear();
        f.doc.SetAuthor("edited");
        f.prompt.answers.push_back(answer);
        EXPECT_EQ(answer == IUserPrompt::kYes, f.doc.Save());
        ASSERT_EQ(1u, f.prompt.shown.size());
        EXPECT_EQ("yesno", f.prompt.shown[0].kind);
        // The question has to name the file that would be replaced, not the one the project was
        // opened from.
        EXPECT_TRUE(f.prompt.shown[0].text.Contains(other)) << f.prompt.shown[0].text;
        EXPECT_TRUE(f.prompt.shown[0].text.Contains("already exists"));
        // The file opened stays as it was with either answer, since the save goes to the name with
        // the extension.
        EXPECT_EQ("bare", AuthorOf(bare));
        if (answer == IUserPrompt::kYes) {
            EXPECT_EQ("edited", AuthorOf(other));
            EXPECT_EQ(other, f.doc.GetPath());
            EXPECT_EQ("other.rgx", f.doc.GetFilename());
            ASSERT_EQ(1u, f.host.recent.size());
            EXPECT_EQ(other, f.host.recent[0]);
            EXPECT_FALSE(f.doc.IsModified());
        } else {
            // After No the document is as before the save: old path, still modified, and nothing
            // in the recent list.
            EXPECT_EQ("other", AuthorOf(other));
            EXPECT_EQ(bare, f.doc.GetPath());
            EXPECT_TRUE(f.host.recent.empty());
            EXPECT_TRUE(f.doc.IsModified());
        }
    }
    // Save As: the file the extension makes of the name chosen is asked about; No keeps it and
    // goes back to the chooser.
    DocFixture f;
    const wxString chosen = f.dir.File("chosen.rgx");
    SaveProjectBy(chosen, "chosen");
    f.doc.SetAuthor("new");
    // Only one path is queued, so the chooser that comes after No finds none left and counts as
    // cancelled. That is why SaveAs returns false.
    f.prompt.paths.push_back(f.dir.File("chosen.dat"));
    f.prompt.answers.push_back(IUserPrompt::kNo);
    EXPECT_FALSE(f.doc.SaveAs());
    // Chooser, question, chooser again.
    ASSERT_EQ(3u, f.prompt.shown.size());
    EXPECT_EQ("yesno", f.prompt.shown[1].kind);
    EXPECT_TRUE(f.prompt.shown[1].noDefault);
    EXPECT_EQ("save", f.prompt.shown[2].kind);
    EXPECT_EQ("chosen", AuthorOf(chosen));
}

// Two windows on one project: a save over a file that another saved since this one opened or last
// saved it asks first; without a change in between, none is asked.
TEST(LadderDoc, SaveOverAFileChangedOnDiskAsksFirst) {
    const IUserPrompt::Answer answers[] = {IUserPrompt::kNo, IUserPrompt::kYes};
    for (IUserPrompt::Answer answer : answers) {
        SCOPED_TRACE(answer == IUserPrompt::kYes ? "yes" : "no");
        DocFixture f;
        const wxString path = f.dir.File("shared.rgx");
        SaveProjectBy(path, "start");
        CLadderDoc first;
        ASSERT_TRUE(first.OnOpenDocument(path));
        // Both documents open the file before either saves, so the one in the fixture knows only
        // the state with author "start".
        ASSERT_TRUE(f.doc.OnOpenDocument(path));
        first.SetAuthor("first");
        ASSERT_TRUE(first.Save());
        first.SetAuthor("first again");
        ASSERT_TRUE(first.Save());  // its own last save: nothing to ask
        // Two saves in a row by the same document raise no question, because each save makes the
        // file it wrote the known state.
        EXPECT_TRUE(f.prompt.shown.empty());

        f.doc.SetAuthor("second");
        f.prompt.answers.push_back(answer);
        EXPECT_EQ(answer == IUserPrompt::kYes, f.doc.Save());
        ASSERT_EQ(1u, f.prompt.shown.size());
        EXPECT_EQ("yesno", f.prompt.shown[0].kind);
        EXPECT_TRUE(f.prompt.shown[0].text.Contains("changed on disk")) << f.prompt.shown[0].text;
        // No leaves the other window's last save in place; Yes overwrites it.
        EXPECT_EQ(answer == IUserPrompt::kYes ? "second" : "first again", AuthorOf(path));
        EXPECT_EQ(answer != IUserPrompt::kYes, f.doc.IsModified());
        if (answer == IUserPrompt::kYes) {
            // The save after Yes has brought the known state up to date, so the next one is silent
            // and the count of prompts stays at 1.
            f.doc.SetAuthor("second again");
            EXPECT_TRUE(f.doc.Save());
            EXPECT_EQ(1u, f.prompt.shown.size());
        }
    }
}

// A read-only project file (the user's own, mode 444) is not replaced: the message says so and
// offers Save As, which writes the project elsewhere. Also through a symbolic link, which stays.
TEST(LadderDoc, AReadOnlyProjectFileIsNotReplacedAndSaveAsIsOffered) {
    struct Case {
        const char* name;
        bool throughLink;
        IUserPrompt::Answer answer;
    };
    const Case cases[] = {
        {"declined", false, IUserPrompt::kNo},
        {"saved elsewhere", false, IUserPrompt::kYes},
        {"through a link, saved elsewhere", true, IUserPrompt::kYes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocFixture f;
        const wxString real = f.dir.File("real.rgx"), link = f.dir.File("link.rgx"), elsewhere = f.dir.File("copy.rgx");
        SaveProjectBy(real, "protected");
        // Set only after the helper has written the file.
        ASSERT_EQ(0, chmod(f.dir.File("real.rgx").c_str(), 0444));
        if (c.throughLink) {
            // The target is relative, so it is looked up in the folder that holds the link.
            ASSERT_EQ(0, symlink("real.rgx", f.dir.File("link.rgx").c_str()));
        }
        const wxString opened = c.throughLink ? link : real;
        ASSERT_TRUE(f.doc.OnOpenDocument(opened));
        f.doc.SetAuthor("edited");
        f.prompt.answers.push_back(c.answer);
        // Queued in the declined case as well, where no chooser comes to take it: the document
        // keeps the path it was opened from.
        f.prompt.paths.push_back(elsewhere);
        EXPECT_EQ(c.answer == IUserPrompt::kYes, f.doc.Save());
        // Guards the reads of the first entry. The number is left open because the chooser adds a
        // prompt when the answer is Yes.
        ASSERT_GE(f.prompt.shown.size(), 1u);
        EXPECT_EQ("yesno", f.prompt.shown[0].kind);
        EXPECT_TRUE(f.prompt.shown[0].text.Contains("read-only")) << f.prompt.shown[0].text;
        EXPECT_TRUE(f.prompt.shown[0].text.Contains("another name"));
        EXPECT_EQ("protected", AuthorOf(real));
        struct stat st;
        ASSERT_EQ(0, stat(f.dir.File("real.rgx").c_str(), &st));
        // The mask drops the file type bits. The same mode as before shows that the file was
        // neither replaced nor opened up for the save.
        EXPECT_EQ(0444u, st.st_mode & 07777);
        if (c.answer == IUserPrompt::kYes) {
            EXPECT_EQ("edited", AuthorOf(elsewhere));
            EXPECT_EQ(elsewhere, f.doc.GetPath());
        } else {
            EXPECT_EQ(opened, f.doc.GetPath());
            EXPECT_TRUE(f.doc.IsModified());
        }
        if (c.throughLink) {
            // lstat looks at the link itself, where stat would follow it and report the file
            // behind it.
            ASSERT_EQ(0, lstat(f.dir.File("link.rgx").c_str(), &st));
            EXPECT_TRUE(S_ISLNK(st.st_mode));
        }
        chmod(f.dir.File("real.rgx").c_str(), 0644);
    }
}

// Save As onto a read-only file (the program asked only whether to replace it) is refused the
// same way, and the chooser comes again for another name.
TEST(LadderDoc, SaveAsOntoAReadOnlyFileAsksForAnotherName) {
    DocFixture f;
    const wxString real = f.dir.File("real.rgx"), elsewhere = f.dir.File("copy.rgx");
    SaveProjectBy(real, "protected");
    ASSERT_EQ(0, chmod(f.dir.File("real.rgx").c_str(), 0444));
    f.doc.SetAuthor("edited");
    // Paths and answers are used up in order: the chooser gives real.rgx first and copy.rgx the
    // second time. The first Yes agrees to replace the file, the second to choose another name.
    f.prompt.paths = {real, elsewhere};
    f.prompt.answers = {IUserPrompt::kYes, IUserPrompt::kYes};
    EXPECT_TRUE(f.doc.SaveAs());
    // Chooser, question about replacing, read-only question, chooser again.
    ASSERT_EQ(4u, f.prompt.shown.size());
    EXPECT_EQ("save", f.prompt.shown[0].kind);
    EXPECT_EQ("yesno", f.prompt.shown[1].kind);
    EXPECT_TRUE(f.prompt.shown[1].text.Contains("already exists")) << f.prompt.shown[1].text;
    EXPECT_EQ("yesno", f.prompt.shown[2].kind);
    EXPECT_TRUE(f.prompt.shown[2].text.Contains("read-only")) << f.prompt.shown[2].text;
    EXPECT_EQ("save", f.prompt.shown[3].kind);
    EXPECT_EQ("protected", AuthorOf(real));
    EXPECT_EQ("edited", AuthorOf(elsewhere));
    EXPECT_EQ(elsewhere, f.doc.GetPath());
    chmod(f.dir.File("real.rgx").c_str(), 0644);
}

// Saves by an ordinary user (a child that takes a user's ids where the tests run as root): a
// writable file in a folder that takes no new file is refused naming the folder, and Save As is
// offered; a save that cannot keep the file's owner says so.
TEST(LadderDoc, AsAUserAClosedFolderOffersSaveAsAndALostOwnerIsTold) {
    const rstest::UserIds user = rstest::OrdinaryUser();
    struct Case {
        const char* name;
        bool closedFolder;
    };
    const Case cases[] = {{"a writable file in a folder that takes no new file", true},
                          {"another user's writable file", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.closedFolder && !rstest::CanSwitchUser()) continue;  // files of another user need root
        DocFixture f;
        // The ordinary user must be able to reach the files below this folder and, in the first
        // case, to write elsewhere.rgx into it.
        rstest::OpenToEveryone(f.dir.path());
        const std::string folder = f.dir.File(c.closedFolder ? "closed" : "open");
        // Where the tests run as root, mode 0755 already closes the folder to the ordinary user:
        // only its owner may add files.
        ASSERT_EQ(0, mkdir(folder.c_str(), 0755));
        if (!c.closedFolder) rstest::OpenToEveryone(folder);
        const wxString path = wxString::FromUTF8(folder + "/p.rgx"), elsewhere = f.dir.File("elsewhere.rgx");
        SaveProjectBy(path, "old");
        // Anyone may write the file, so a refusal can only come from the folder.
        ASSERT_EQ(0, chmod(path.fn_str(), 0666));
        if (!c.closedFolder) {
            ASSERT_EQ(0, chown(path.fn_str(), rstest::kOtherUser, rstest::kOtherGroup));
        }
        // Without a switch of user the save runs as the folder's owner, so the owner's write
        // permission has to go too.
        if (!rstest::CanSwitchUser()) {
            ASSERT_EQ(0, chmod(folder.c_str(), 0555));
        }
        ASSERT_TRUE(f.doc.OnOpenDocument(path));
        f.doc.SetAuthor("edited");
        f.prompt.answers = {IUserPrompt::kYes};
        f.prompt.paths = {elsewhere};
        std::string told;
        // The save runs in a child process, and what it changes in the document and the prompt
        // does not come back here. The result and the prompts return as text in told, and the rest
        // is checked on the disk.
        ASSERT_TRUE(rstest::RunAs(
            user,
            [&] {
                const bool saved = f.doc.Save();
                return std::to_string(saved) + "\n" + f.prompt.Transcript();
            },
            &told));
        // Entries can be removed from a folder only with write permission on it, so the mode is
        // given back before the fixture ends.
        chmod(folder.c_str(), 0755);
        if (c.closedFolder) {
            const wxString asked = ProjectReadOnlyMessage(path, true, wxString::FromUTF8(folder));
            // The leading 1 is the result of Save: the project was saved, though under the other
            // name.
            EXPECT_EQ("1\nyesno: " + std::string(asked.utf8_str()) + "\nsave: Save as\n", told);
            // The line above compares with the function that makes the message and would accept
            // any wording, so the part naming the folder is checked by itself.
            EXPECT_TRUE(told.find("The folder " + folder + " cannot take a new file") != std::string::npos);
            EXPECT_EQ("old", AuthorOf(path));
            EXPECT_EQ("edited", AuthorOf(elsewhere));
        } else {
            // A lost owner does not stop the save. It succeeds without a question, and the message
            // only reports it.
            EXPECT_EQ("1\nmessage: " + std::string(ProjectOwnerNotKeptMessage(path).utf8_str()) + "\n", told);
            EXPECT_EQ("edited", AuthorOf(path));
            struct stat st;
            ASSERT_EQ(0, stat(path.fn_str(), &st));
            // The file belonged to kOtherUser before the save and now belongs to the user who
            // saved.
            EXPECT_EQ(user.uid, st.st_uid);
        }
    }
}

// The save's stamp is the file it wrote: a file another program saved right after the rename is
// a change on disk that the next save asks about.
TEST(LadderDoc, AFileSavedOverRightAfterTheSaveIsAskedAbout) {
    DocFixture f;
    const wxString path = f.dir.File("p.rgx");
    // The watch reports names as std::string, so the path is turned into one for the comparison.
    const std::string native(path.utf8_str());
    f.doc.SetPath(path);
    f.doc.SetHasFile(true);
    f.doc.SetModified(true);
    {
        rstest::FileCallWatch watch;
        watch.afterRename = [&](const std::string& to) {
            // Only the rename onto the project file counts; others are let through.
            if (to == native) SaveProjectBy(path, "other");
        };
        // Save still succeeds, as its own file was in place before the other program wrote. If it
        // took its stamp from the path after this point, it would record the other program's file
        // as its own, and the next save would overwrite it without asking.
        ASSERT_TRUE(f.doc.Save());
    }
    // Makes sure the watch did its work; without it the missing question would have another cause.
    ASSERT_EQ("other", AuthorOf(path));
    f.doc.SetAuthor("again");
    f.prompt.answers = {IUserPrompt::kNo};
    EXPECT_FALSE(f.doc.Save());
    ASSERT_EQ(1u, f.prompt.shown.size());
    EXPECT_TRUE(f.prompt.shown[0].text.Contains("changed on disk")) << f.prompt.shown[0].text;
    EXPECT_EQ("other", AuthorOf(path));
}

// A project opened through a symbolic link is saved into the file the link points to.
TEST(LadderDoc, SaveThroughALinkWritesItsTarget) {
    DocFixture f;
    const std::string realFolder = f.dir.File("real");
    ASSERT_EQ(0, mkdir(realFolder.c_str(), 0755));
    const wxString target = wxString::FromUTF8(realFolder + "/target.rgx"), link = f.dir.File("link.rgx");
    SaveProjectBy(target, "old");
    // The link and its target lie in different folders, so the save has to follow the link to find
    // where to write.
    ASSERT_EQ(0, symlink("real/target.rgx", f.dir.File("link.rgx").c_str()));
    ASSERT_TRUE(f.doc.OnOpenDocument(link));
    f.doc.SetAuthor("new");
    ASSERT_TRUE(f.doc.Save());
    EXPECT_EQ("new", AuthorOf(target));
    struct stat st;
    ASSERT_EQ(0, lstat(f.dir.File("link.rgx").c_str(), &st));
    // Had the save put its file in place of link.rgx, the link would be an ordinary file now and
    // the target would still have the author "old".
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    // The document keeps the name it was opened under, not the resolved one.
    EXPECT_EQ(link, f.doc.GetPath());
}

// OnSaveModified returns true when the caller may go on and drop the project. No gives up the
// changes and clears the flag; Yes counts only if the save went through.
TEST(LadderDoc, SavePromptAnswers) {
    struct Case {
        IUserPrompt::Answer answer;
        bool result;
        bool modifiedAfter;
    };
    const Case cases[] = {
        {IUserPrompt::kNo, true, false},
        {IUserPrompt::kCancel, false, true},
        {IUserPrompt::kYes, false, true},  // Yes, then the Save As chooser is cancelled
    };
    for (const Case& c : cases) {
        DocFixture f;
        f.doc.SetModified(true);
        f.prompt.answers.push_back(c.answer);
        EXPECT_EQ(c.result, f.doc.OnSaveModified());
        EXPECT_EQ(c.modifiedAfter, f.doc.IsModified());
        ASSERT_FALSE(f.prompt.shown.empty());
        EXPECT_EQ(U8("Do you want to save changes to project Untitled.rgx?\n当前文档未保存，是否保存Untitled.rgx?"),
                  f.prompt.shown[0].text);
    }
    DocFixture f;
    EXPECT_TRUE(f.doc.OnSaveModified());  // not modified: no question
    EXPECT_TRUE(f.prompt.shown.empty());
    f.doc.SetModified(true);
    f.prompt.answers.push_back(IUserPrompt::kCancel);
    // Cancel stops the closing, and the contents must still be there afterwards.
    EXPECT_FALSE(f.doc.Close());
    EXPECT_NE(nullptr, f.doc.GetLadderManager());
}

TEST(LadderDoc, HeaderTextsKeepTheirFieldSizeLessOne) {
    DocFixture f;
    struct Case {
        // Pointers to the setter and getter, so that one loop can test all the texts.
        void (CLadderDoc::*set)(const wxString&);
        wxString (CLadderDoc::*get)() const;
        // Longest text that survives, in characters for the plain letters used here. Of the 2000
        // letters given, SetAuthor keeps 63.
        size_t kept;
    };
    const Case cases[] = {
        {&CLadderDoc::SetVersionText, &CLadderDoc::GetVersionText, 63},
        {&CLadderDoc::SetCompany, &CLadderDoc::GetCompany, 63},
        {&CLadderDoc::SetAuthor, &CLadderDoc::GetAuthor, 63},
        {&CLadderDoc::SetComment, &CLadderDoc::GetComment, 1023},
        {&CLadderDoc::SetIOConfigFile, &CLadderDoc::GetIOConfigFile, 226},
        {&CLadderDoc::SetPassword, &CLadderDoc::GetPassword, 32},
    };
    for (const Case& c : cases) {
        // Both flags are set back before each setter; otherwise the first one would make the
        // checks pass for the rest.
        f.doc.SetModified(false);
        f.doc.SetCompiled(true);
        (f.doc.*c.set)(wxString('x', 2000));
        EXPECT_EQ(c.kept, (f.doc.*c.get)().length());
        EXPECT_TRUE(f.doc.IsModified());
        EXPECT_FALSE(f.doc.IsCompiled());
    }
    f.doc.SetAuthor(U8("张三"));
    EXPECT_EQ(U8("张三"), f.doc.GetAuthor());
    // Two characters take four bytes in GBK, and the fifth byte compared is the terminating zero.
    EXPECT_EQ(0, std::memcmp(f.doc.GetHeader().author, "\xD5\xC5\xC8\xFD\0", 5));  // GBK in the file
}

TEST(LadderDoc, DeleteContentsResetsHeaderAndSystemBlock) {
    DocFixture f;
    f.host.cpuType = 7;  // the window's type is not the document's
    // The document's own CPU type has to outlive the emptying, so it is given a value that differs
    // from the window's.
    ASSERT_TRUE(f.doc.SetCpuType(5));
    // Fixes the time that goes into the new header's created field, so it can be compared exactly.
    SetProjectTimeOverride(1234567);
    // Moves the block away from its default, so that the comparison below proves a reset.
    f.doc.GetSystemBlock().bytes[40] = 9;
    f.doc.SetAuthor("someone");
    ASSERT_TRUE(f.doc.DeleteContents());
    // Ends the override, which would otherwise reach the tests that follow.
    SetProjectTimeOverride(0);
    const ProjectHeader& h = f.doc.GetHeader();
    EXPECT_EQ(4, h.version);
    EXPECT_EQ(2, h.subVersion);
    EXPECT_EQ(5, h.cpuType);
    EXPECT_EQ(1234567, h.created);
    EXPECT_EQ("", f.doc.GetAuthor());
    EXPECT_EQ(DefaultSystemBlock(), f.doc.GetSystemBlock());
    // Emptying leaves no managers behind, unlike a fresh document, which has an empty block
    // manager.
    EXPECT_EQ(nullptr, f.doc.GetLadderManager());
    EXPECT_EQ(nullptr, f.doc.GetSymbolTabMrg());
    EXPECT_TRUE(f.host.Called("io 3"));
    EXPECT_TRUE(f.host.Called("close symbol"));
    EXPECT_TRUE(f.host.Called("close memory"));
}

TEST(LadderDoc, CpuTypeMonitorModeAndModifiedFlag) {
    DocFixture f;
    ASSERT_TRUE(f.doc.SetCpuType(5));
    EXPECT_EQ(5, f.doc.GetCpuType());
    EXPECT_TRUE(f.host.Called("image 5"));
    EXPECT_TRUE(f.doc.IsModified());
    EXPECT_GE(f.host.crossInvalidated, 1);
    f.doc.SetDebugMode(true);
    EXPECT_TRUE(f.doc.IsDebugMode());
    f.doc.SetDebugMode(false);
    EXPECT_FALSE(f.doc.IsDebugMode());
    wxString name;
    // The printable name is taken from the path only when there is no file name, so that is
    // cleared first. With both empty it is "unnamed".
    f.doc.SetFilename("");
    f.doc.SetPath("/a/b/c.rgx");
    f.doc.GetPrintableName(name);
    EXPECT_EQ("c.rgx", name);
    f.doc.SetPath("");
    f.doc.GetPrintableName(name);
    EXPECT_EQ("unnamed", name);
    EXPECT_FALSE(f.doc.Revert());

    CLadderDoc fresh;  // an empty block manager, no symbol tables, the default system block
    ASSERT_NE(nullptr, fresh.GetLadderManager());
    EXPECT_EQ(0, fresh.GetLadderManager()->GetBlockCount());
    EXPECT_EQ(nullptr, fresh.GetSymbolTabMrg());
    EXPECT_EQ(DefaultSystemBlock(), fresh.GetSystemBlock());
    EXPECT_FALSE(fresh.IsModified());
}

TEST(LadderDoc, SystemBlockFromTheControllerKeepsTheModifiedFlag) {
    DocFixture f;
    std::vector<uint8_t> block(174, 0x33);
    block[0] = 0x5A;
    block[1] = 170;
    block[2] = 2;
    block[3] = block[4] = block[5] = 0;
    block[173] = 0xA5;
    EXPECT_EQ(kSysBlockTaken, f.doc.SetSystemBlock(block.data(), block.size()));
    // The first 100 bytes come from the controller's block. From index 100 on the document holds
    // 0, although the input is still 0x33 there.
    EXPECT_EQ(0x33, f.doc.GetSystemBlock().bytes[99]);
    EXPECT_EQ(0, f.doc.GetSystemBlock().bytes[100]);
    // Taking over a block does not count as an edit by the user.
    EXPECT_FALSE(f.doc.IsModified());
    // Only this byte differs from the block accepted above, so the refusal is due to it alone.
    block[2] = 3;
    SystemBlock before = f.doc.GetSystemBlock();
    EXPECT_EQ(kSysBlockBadVersion, f.doc.SetSystemBlock(block.data(), block.size()));
    // A refused block leaves the earlier one whole, with no part of the new one copied in.
    EXPECT_EQ(before, f.doc.GetSystemBlock());
}

TEST(LadderDoc, SymbolEditRecountsUsageAndMarksModified) {
    DocFixture f;
    CladderManager* m = f.doc.GetLadderManager();
    CSymbolTabMrg* s = f.doc.GetSymbolTabMrg();
    CSymbolTable* t = s->GetTable(1);
    t->Symbols()[0]->SetAddress("I0.0");
    t->Symbols()[0]->SetSymbol("Start");
    t->Symbols()[1]->SetAddress("I0.1");
    // System table from the blocks.
    s->RebuildSystemTable();
    // Stops the test if the number is wrong, as the entries are read by index below: the main
    // block, then the interrupt, then the subroutine.
    ASSERT_EQ(3u, s->GetSystemTable()->Symbols().size());
    EXPECT_EQ("Main", s->GetSystemTable()->Symbols()[0]->GetAddress());
    EXPECT_EQ("OB0", s->GetSystemTable()->Symbols()[0]->GetSymbol());
    EXPECT_EQ("INT0", s->GetSystemTable()->Symbols()[1]->GetSymbol());
    EXPECT_EQ("SBR0", s->GetSystemTable()->Symbols()[2]->GetSymbol());
    // A new block enters the system table by itself, without another call to RebuildSystemTable.
    m->CreateBlock(kBlockSubroutine)->CreateLadder();
    EXPECT_EQ(4u, s->GetSystemTable()->Symbols().size());

    // Marks the document modified and recounts how often each address is used. No network uses
    // I0.0 yet, so its row is unused.
    t->NotifyModified(true);
    EXPECT_TRUE(f.doc.IsModified());
    EXPECT_TRUE(t->Symbols()[0]->IsUnused());

    // Two networks use I0.0: usage 2 after the next recount.
    for (CladderInfo* b : {m->MainBlocks()[0].get(), m->Subroutines()[0].get()}) {
        CElement* e = b->GetLadder()->GetRung(0)->GetElementAt(0, 0);
        // The kind comes before the text: kind 20 takes one operand, which is the one set at index
        // 0.
        e->SetKind(20);
        e->ResetParams();
        e->SetParamText(0, "I0.0");
    }
    // Edits to the networks do not have to reach the table by themselves; this call brings the
    // usage up to date.
    t->NotifyModified(true);
    EXPECT_EQ(2, t->Symbols()[0]->GetUsage());
    EXPECT_FALSE(t->Symbols()[0]->IsUnused());
    EXPECT_TRUE(t->Symbols()[1]->IsUnused());
    EXPECT_FALSE(t->Symbols()[4]->IsUnused());  // empty rows never show as unused
}

namespace {

// Stands in for a window that shows a block and records what the document tells it, in the order
// it comes.
class FakePage : public IBlockPage {
public:
    void SetBlock(CladderInfo* b) override { block = b; }
    void SwitchView(int code) override { codes.push_back(code); }
    void RequestClose() override { closeRequested = true; }
    // A dummy that is not null and must not be followed. A null pointer after the deletion then
    // proves that SetBlock was called to detach the page.
    CladderInfo* block = reinterpret_cast<CladderInfo*>(1);
    std::vector<int> codes;
    bool closeRequested = false;
};

}  // namespace

TEST(LadderDoc, BlockPagesGetNotificationsAndAreDetachedWithTheirBlock) {
    DocFixture f;
    CladderManager* m = f.doc.GetLadderManager();
    CladderInfo* sbr = m->CreateBlock(kBlockSubroutine);
    sbr->CreateLadder();
    FakePage ladderPage, listPage, third;
    ASSERT_TRUE(sbr->AttachLadderPage(&ladderPage));
    ASSERT_TRUE(sbr->AttachMnemonicPage(&listPage));
    ASSERT_TRUE(sbr->AttachLadderPage(&third));
    // The two places are taken by ladderPage and third. listPage does not count towards them,
    // being attached as a mnemonic page.
    EXPECT_FALSE(sbr->AttachLadderPage(&listPage));  // two ladder pages at most

    f.doc.SetDebugMode(true);
    // Cleared between the two calls, so the flag checked below is set by DeleteAllComments.
    f.doc.SetModified(false);
    f.doc.DeleteAllComments();
    // Everything the page was sent since it was attached, in order. The mnemonic page gets none of
    // it.
    EXPECT_EQ((std::vector<int>{11, 8}), ladderPage.codes);
    EXPECT_TRUE(listPage.codes.empty());
    EXPECT_TRUE(f.host.Called("ld 14"));
    EXPECT_TRUE(f.doc.IsModified());

    f.doc.GetSymbolTabMrg()->RebuildSystemTable();
    // Three blocks of the new project and the subroutine created above.
    ASSERT_EQ(4u, f.doc.GetSymbolTabMrg()->GetSystemTable()->Symbols().size());
    // Deleting the block detaches its pages and asks them to close, so that none keeps a pointer
    // to it. sbr must not be used after this.
    ASSERT_TRUE(m->DeleteBlock(sbr));
    EXPECT_EQ(nullptr, ladderPage.block);
    EXPECT_EQ(nullptr, listPage.block);
    EXPECT_TRUE(ladderPage.closeRequested && listPage.closeRequested && third.closeRequested);
    // The deleted block's entry leaves the system table without a rebuild.
    EXPECT_EQ(3u, f.doc.GetSymbolTabMrg()->GetSystemTable()->Symbols().size());
    EXPECT_FALSE(m->DeleteBlock(nullptr));
}
