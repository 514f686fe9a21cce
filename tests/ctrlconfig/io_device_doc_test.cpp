/*
 * Takes the device configuration document through new, open, save, close and revert on real files
 * in a temporary folder. The document reports its title and update codes to a recording view, and
 * asks its questions through a fake prompt that records what is shown and answers from lists the
 * test fills beforehand. After a step the tests compare the recorded prompts, the document's flags
 * and name, and the bytes on disk. The later ones also change file modes and owners, or write to
 * the file behind the document's back, to see what it asks or reports.
 */
#include "ctrlconfig/io_device_doc.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <wx/filename.h>

#include <cerrno>

#include "base/atomic_file.h"
#include "base/text.h"
#include "support/as_user.h"
#include "support/fake_prompt.h"
#include "support/file_calls.h"

using namespace ctrlconfig;

namespace {

struct View : IDeviceDocView {
    void SetTitle(const wxString& t) override { title = t; }
    void UpdateView(int code) override { codes.push_back(code); }
    wxString title;
    std::vector<int> codes;
};

class DeviceDocTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = wxFileName::CreateTempFileName("iodoc");
        // CreateTempFileName creates a file to reserve the name; it must go before a folder can
        // take that name.
        wxRemoveFile(dir_);
        ASSERT_TRUE(wxFileName::Mkdir(dir_));
    }
    void TearDown() override { wxFileName::Rmdir(dir_, wxPATH_RMDIR_RECURSIVE); }

    wxString Path(const char* name) const { return dir_ + "/" + name; }
    // The device is pushed straight into the vector, so Modify(true) has to follow: it sets the
    // flag and the title that Save and the prompts go by.
    void AddDevice(CIODeviceDoc& doc, int controller) {
        auto d = std::make_unique<CIODevice>();
        d->SetController(controller);
        doc.GetDevices().push_back(std::move(d));
        doc.Modify(true);
    }
    std::string FileText(const wxString& path) {
        std::vector<uint8_t> b;
        ReadWholeFile(path, &b);
        return std::string(b.begin(), b.end());
    }

    wxString dir_;
    rstest::FakePrompt prompt_;
    // Holds a pointer to prompt_ and must stay declared after it: members are destroyed in reverse
    // order, so the prompt outlives its user.
    rstest::ScopedPrompt scope_{&prompt_};
    View view_;
};

}  // namespace

TEST_F(DeviceDocTest, NewSaveAsAddsExtensionAndTitleFollowsFlag) {
    CIODeviceDoc doc(&view_);
    doc.OnNewDocument();
    EXPECT_EQ(view_.title, "Untitled.txt");
    EXPECT_FALSE(doc.GetDocumentSaved());
    AddDevice(doc, 4);
    EXPECT_EQ(view_.title, "Untitled.txt *");

    prompt_.paths.push_back(Path("plant"));
    ASSERT_TRUE(doc.Save());
    ASSERT_EQ(prompt_.shown.size(), 1u);
    EXPECT_EQ(prompt_.shown[0].kind, "save");
    EXPECT_EQ(prompt_.shown[0].text, "Save as");
    EXPECT_EQ(doc.GetFilename(), Path("plant.txt"));
    EXPECT_EQ(view_.title, "plant.txt");
    EXPECT_TRUE(doc.GetDocumentSaved());
    EXPECT_FALSE(doc.IsModified());
    // The newline in the search text pins the record to the start of a line: type 2, the default,
    // then controller 4.
    EXPECT_NE(FileText(Path("plant.txt")).find("\n 2,         4,"), std::string::npos);

    // Not modified and saved: nothing is written.
    wxRemoveFile(Path("plant.txt"));
    EXPECT_TRUE(doc.Save());
    EXPECT_FALSE(wxFileExists(Path("plant.txt")));
}

TEST_F(DeviceDocTest, SavePromptAnswers) {
    CIODeviceDoc doc(&view_);
    doc.OnNewDocument();
    AddDevice(doc, 1);

    prompt_.answers.push_back(IUserPrompt::kCancel);
    EXPECT_FALSE(doc.OnNewDocument());
    EXPECT_EQ(doc.GetDevices().size(), 1u);
    EXPECT_TRUE(doc.IsModified());
    ASSERT_EQ(prompt_.shown.size(), 1u);
    EXPECT_EQ(prompt_.shown[0].text,
              "Do you want to save changes to Device Configuration File Untitled.txt *?");
    prompt_.answers.push_back(IUserPrompt::kCancel);
    EXPECT_FALSE(doc.Close());

    prompt_.answers.push_back(IUserPrompt::kNo);
    EXPECT_TRUE(doc.Close());
    EXPECT_TRUE(doc.GetDevices().empty());
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(view_.title, "Untitled.txt");

    // Yes with a cancelled Save As chooser keeps the document open.
    AddDevice(doc, 2);
    prompt_.answers.push_back(IUserPrompt::kYes);
    // An unsaved document sends the Yes to Save As. The prompt has no path queued, which counts as
    // a cancelled chooser, so the save fails and Close must not drop the device.
    doc.SetDocumentSaved(false);
    EXPECT_FALSE(doc.Close());
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(DeviceDocTest, OpenGoodBadAndMissingFiles) {
    CIODeviceDoc doc(&view_);
    ASSERT_TRUE(WriteFileAtomic(Path("good.txt"), std::string("#x\n2,5,200,1.1.1.1,X0,8,Y0,8\n")));
    ASSERT_TRUE(doc.OnOpenDocument(Path("good.txt")));
    EXPECT_EQ(doc.GetDevices().size(), 1u);
    EXPECT_EQ(view_.title, "good.txt");
    EXPECT_EQ(doc.GetFilename(), Path("good.txt"));
    EXPECT_EQ(view_.codes, (std::vector<int>{3, 2}));
    EXPECT_TRUE(prompt_.shown.empty());

    ASSERT_TRUE(WriteFileAtomic(Path("bad.txt"), std::string("2,5,200,1.1.1.1,X0,8,Y0,8\n9,1\n")));
    // A bad file still returns true. The first record is kept; type 9 on the second line is
    // refused with its own message, and a general one follows. The document's name is emptied, so
    // a later save cannot put the partial list over the file.
    ASSERT_TRUE(doc.OnOpenDocument(Path("bad.txt")));
    ASSERT_EQ(prompt_.shown.size(), 2u);
    EXPECT_EQ(prompt_.shown[0].text,
              "Invalid device type found at line 2 in file " + Path("bad.txt") + ".");
    EXPECT_EQ(prompt_.shown[1].kind, "error");
    EXPECT_EQ(prompt_.shown[1].text, "Sorry, could not read this file.  Invalid format.");
    EXPECT_EQ(doc.GetDevices().size(), 1u);
    EXPECT_TRUE(doc.GetFilename().empty());
    EXPECT_TRUE(doc.IsModified());  // the partial list is not the file
    EXPECT_EQ(view_.title, "Invalid file format *");

    prompt_.shown.clear();
    // The partial list counts as modified, so opening the next file asks about it first; that
    // question is shown[0] and the read error shown[1].
    prompt_.answers.push_back(IUserPrompt::kNo);
    ASSERT_TRUE(doc.OnOpenDocument(Path("none.txt")));
    ASSERT_EQ(prompt_.shown.size(), 2u);
    EXPECT_EQ(prompt_.shown[1].text, "Could not open this file for reading.");
    EXPECT_TRUE(doc.GetDevices().empty());
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(doc.GetDocumentSaved());
    EXPECT_EQ(view_.title, "Invalid file format");

    // A later save asks for a name.
    AddDevice(doc, 3);
    EXPECT_FALSE(doc.Save());
    EXPECT_EQ(prompt_.shown.back().kind, "save");
}

TEST_F(DeviceDocTest, SaveFailureKeepsStateAndRevertDoesNothing) {
    CQX5IODeviceDoc doc(&view_);
    doc.OnNewDocument();
    doc.GetDevices().push_back(std::make_unique<CQX5IODevice>());
    doc.Modify(true);
    // The folder "missing" does not exist. The save writes a temporary file before it touches the
    // target, so it fails there with ENOENT.
    EXPECT_FALSE(doc.OnSaveDocument(Path("missing/x.txt")));
    ASSERT_FALSE(prompt_.shown.empty());
    // Why, and that nothing was written where there was no file.
    EXPECT_EQ(prompt_.shown.back().text, "Could not open this file for saving.\n" + Path("missing/x.txt") +
                                             ": cannot create temporary file: " + SystemErrorText(ENOENT) +
                                             "\nNothing was written.");
    EXPECT_TRUE(doc.IsModified());
    EXPECT_FALSE(doc.OnSaveDocument(wxString()));
    EXPECT_FALSE(doc.Revert());
    EXPECT_EQ(doc.GetDevices().size(), 1u);
    wxString name;
    EXPECT_TRUE(doc.GetPrintableName(name));
    EXPECT_EQ(name, "Untitled.txt *");
}

// A read-only device file (the user's own, mode 444) is not replaced: the message says so and
// offers Save As.
TEST_F(DeviceDocTest, AReadOnlyFileIsNotReplacedAndSaveAsIsOffered) {
    for (const auto answer : {IUserPrompt::kNo, IUserPrompt::kYes}) {
        SCOPED_TRACE(answer == IUserPrompt::kYes ? "yes" : "no");
        const std::string old = "#x\n2,5,200,1.1.1.1,X0,8,Y0,8\n";
        const wxString path = Path("protected.txt"), elsewhere = Path("copy.txt");
        ASSERT_TRUE(WriteFileAtomic(path, old));
        // Replacing a file by a rename needs write permission on the folder, not on the file. Mode
        // 444 alone would therefore not stop the save; the document has to look for it itself.
        ASSERT_EQ(chmod(path.fn_str(), 0444), 0);
        CIODeviceDoc doc(&view_);
        ASSERT_TRUE(doc.OnOpenDocument(path));
        AddDevice(doc, 7);
        prompt_.shown.clear();
        // Assigned and not appended, since the round that answers No leaves its path unused and it
        // would still be queued in the next.
        prompt_.answers = {answer};
        prompt_.paths = {elsewhere};
        EXPECT_EQ(doc.Save(), answer == IUserPrompt::kYes);
        ASSERT_GE(prompt_.shown.size(), 1u);
        EXPECT_EQ(prompt_.shown[0].kind, "yesno");
        EXPECT_EQ(prompt_.shown[0].text, "The file " + path + " is read-only: the device list was not saved and the "
                                                              "file was not changed.\nSave the device list under "
                                                              "another name?");
        EXPECT_EQ(FileText(path), old);
        if (answer == IUserPrompt::kYes) {
            EXPECT_EQ(doc.GetFilename(), elsewhere);
            CIODeviceDoc copy(&view_);
            ASSERT_TRUE(copy.OnOpenDocument(elsewhere));
            ASSERT_EQ(copy.GetDevices().size(), 2u);
            EXPECT_EQ(copy.GetDevices()[1]->GetController(), 7);
        } else {
            EXPECT_TRUE(doc.IsModified());
        }
        chmod(path.fn_str(), 0644);
        wxRemoveFile(path);
        if (wxFileExists(elsewhere))
            wxRemoveFile(elsewhere);
    }
}

// Saves by an ordinary user (a child that takes a user's ids where the tests run as root): a
// writable file in a folder that takes no new file is refused naming the folder, and Save As is
// offered; a save that cannot keep the file's owner says so.
TEST_F(DeviceDocTest, AsAUserAClosedFolderOffersSaveAsAndALostOwnerIsTold) {
    const rstest::UserIds user = rstest::OrdinaryUser();
    for (const bool closedFolder : {true, false}) {
        SCOPED_TRACE(closedFolder ? "a writable file in a folder that takes no new file"
                                  : "another user's file");
        if (!closedFolder && !rstest::CanSwitchUser()) continue;  // files of another user need root
        const std::string top(dir_.utf8_str());
        // The ordinary user must be able to get into the test's folder and to write copy.txt
        // there.
        rstest::OpenToEveryone(top);
        const std::string folder = top + (closedFolder ? "/closed" : "/open");
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        if (!closedFolder) rstest::OpenToEveryone(folder);
        const std::string old = "#x\n2,5,200,1.1.1.1,X0,8,Y0,8\n";
        const wxString path = wxString::FromUTF8(folder + "/d.txt"), elsewhere = Path("copy.txt");
        ASSERT_TRUE(WriteFileAtomic(path, old));
        // The file itself may be written by everyone, so a refusal can come from the folder alone.
        ASSERT_EQ(chmod(path.fn_str(), 0666), 0);
        // The owner is a different user from the one who saves. The save makes a new file, which
        // belongs to its maker, and an ordinary user may not give it to someone else.
        if (!closedFolder) {
            ASSERT_EQ(chown(path.fn_str(), rstest::kOtherUser, rstest::kOtherGroup), 0);
        }
        // When the tests run as root, a folder made with mode 755 already shuts out the ordinary
        // user. Otherwise the tests' own user owns the folder, so its write bit is taken away
        // instead; just the closed case gets here then.
        if (!rstest::CanSwitchUser()) {
            ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
        }
        CIODeviceDoc doc(&view_);
        ASSERT_TRUE(doc.OnOpenDocument(path));
        AddDevice(doc, 7);
        prompt_.shown.clear();
        prompt_.answers = {IUserPrompt::kYes};
        prompt_.paths = {elsewhere};
        std::string told;
        // The save runs in a child process, so what it changes in doc and prompt_ does not reach
        // this one. The result, 1 for saved, and the prompts shown come back as text in told; the
        // files on disk are checked from here.
        ASSERT_TRUE(rstest::RunAs(
            user,
            [&] {
                const bool saved = doc.Save();
                return std::to_string(saved) + "\n" + prompt_.Transcript();
            },
            &told));
        // The write bit returns before the end of the test; without it a user other than root
        // could not delete the files in the folder at TearDown.
        chmod(folder.c_str(), 0755);
        const std::string native(path.utf8_str());
        if (closedFolder) {
            EXPECT_EQ(told, "1\nyesno: The folder " + folder +
                                " cannot take a new file: the device list was not "
                                "saved as " +
                                native +
                                " and nothing was changed.\nSave the device list under another "
                                "name?\nsave: Save as\n");
            EXPECT_EQ(FileText(path), old);
            CIODeviceDoc copy(&view_);
            ASSERT_TRUE(copy.OnOpenDocument(elsewhere));
            EXPECT_EQ(copy.GetDevices().size(), 2u);
        } else {
            EXPECT_EQ(told, "1\nmessage: The device list was saved, but the file " + native +
                                " now belongs to you: its owner or group could not be kept.\n");
            EXPECT_NE(FileText(path), old);
            struct stat st;
            ASSERT_EQ(stat(path.fn_str(), &st), 0);
            EXPECT_EQ(st.st_uid, user.uid);
        }
    }
}

// The save's stamp is the file it wrote: a file another program saved right after the rename is
// a change on disk that the next save asks about.
TEST_F(DeviceDocTest, AFileSavedOverRightAfterTheSaveIsAskedAbout) {
    const wxString path = Path("s.txt");
    const std::string native(path.utf8_str());
    const std::string theirs = "#theirs\n";
    ASSERT_TRUE(WriteFileAtomic(path, std::string("#x\n")));
    CIODeviceDoc doc(&view_);
    ASSERT_TRUE(doc.OnOpenDocument(path));
    AddDevice(doc, 1);
    {
        rstest::FileCallWatch watch;
        // Runs between the rename and the end of Save. A stamp read from the path after that would
        // describe the other program's file and take it for the document's own, and the next save
        // would replace it without a question.
        watch.afterRename = [&](const std::string& to) {
            if (to == native) {
                ASSERT_TRUE(WriteFileAtomic(path, theirs));
            }
        };
        ASSERT_TRUE(doc.Save());
    }
    ASSERT_EQ(FileText(path), theirs);
    AddDevice(doc, 2);
    prompt_.shown.clear();
    prompt_.answers = {IUserPrompt::kNo};
    EXPECT_FALSE(doc.Save());
    ASSERT_EQ(prompt_.shown.size(), 1u);
    EXPECT_TRUE(prompt_.shown[0].text.Contains("changed on disk")) << prompt_.shown[0].text;
    EXPECT_EQ(FileText(path), theirs);
}

// Two windows on one file: a save over a file the other saved since asks first; the chooser's
// name given without ".txt" is asked about when the file it makes exists.
TEST_F(DeviceDocTest, AFileChangedOnDiskOrNamedByTheAddedExtensionIsReplacedOnlyWhenAsked) {
    const wxString path = Path("shared.txt");
    ASSERT_TRUE(WriteFileAtomic(path, std::string("#x\n")));
    // Both documents open the same state. The saves by first renew its own stamp but not that of
    // second, which therefore asks before it writes.
    CIODeviceDoc first(&view_), second(&view_);
    ASSERT_TRUE(first.OnOpenDocument(path));
    ASSERT_TRUE(second.OnOpenDocument(path));
    AddDevice(first, 1);
    ASSERT_TRUE(first.Save());
    AddDevice(first, 2);
    ASSERT_TRUE(first.Save());  // over its own last save: nothing to ask
    EXPECT_TRUE(prompt_.shown.empty());
    const std::string firsts = FileText(path);
    AddDevice(second, 3);
    prompt_.answers = {IUserPrompt::kNo};
    EXPECT_FALSE(second.Save());
    ASSERT_EQ(prompt_.shown.size(), 1u);
    EXPECT_EQ(prompt_.shown[0].kind, "yesno");
    EXPECT_NE(prompt_.shown[0].text.Find("changed on disk"), wxNOT_FOUND);
    EXPECT_EQ(FileText(path), firsts);
    prompt_.answers = {IUserPrompt::kYes};
    EXPECT_TRUE(second.Save());
    EXPECT_NE(FileText(path), firsts);

    prompt_.shown.clear();
    CIODeviceDoc fresh(&view_);
    fresh.OnNewDocument();
    AddDevice(fresh, 4);
    // The chooser returns "shared", which does not exist, and the added .txt turns it into the
    // existing shared.txt. The document has to ask about the replacement by itself, after the
    // extension is in place.
    prompt_.paths = {Path("shared")};
    prompt_.answers = {IUserPrompt::kNo};
    const std::string seconds = FileText(path);
    EXPECT_FALSE(fresh.Save());
    // No keeps the file and goes back to the chooser.
    ASSERT_EQ(prompt_.shown.size(), 3u);
    EXPECT_EQ(prompt_.shown[1].text, "A file named " + path + " already exists.\nReplace it?");
    EXPECT_TRUE(prompt_.shown[1].noDefault);
    EXPECT_EQ(prompt_.shown[2].kind, "save");
    EXPECT_EQ(FileText(path), seconds);
}
