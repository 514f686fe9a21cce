// Recent projects: loading stops at the first gap, saving clears unused keys, labels and order.
#include "ide/file_history.h"

#include "support/test_support.h"

#include <gtest/gtest.h>
#include <wx/fileconf.h>
#include <wx/sstream.h>

#include <cstdlib>
#include <string>

namespace {

std::unique_ptr<wxFileConfig> Config(const wxString& text) {
    wxStringInputStream in(text);
    return std::unique_ptr<wxFileConfig>(new wxFileConfig(in));
}

TEST(FileHistory, LoadStopsAtTheFirstMissingOrEmptyKey) {
    struct Case {
        const char* text;
        size_t count;
    };
    const Case cases[] = {
        {"[FileHistory]\nfile0=/p/a.rgx\nfile1=/p/b.rgx\nfile2=/p/c.rgx\nfile3=\nfile4=/p/e.rgx\n", 3},
        {"[FileHistory]\nfile1=/p/b.rgx\nfile2=/p/c.rgx\n", 0},
        {"", 0},
        {"[FileHistory]\nfile0=/p/0\nfile1=/p/1\nfile2=/p/2\nfile3=/p/3\nfile4=/p/4\nfile5=/p/5\n"
         "file6=/p/6\nfile7=/p/7\nfile8=/p/8\n", 8},
    };
    for (const Case& c : cases) {
        CFileHistory history;
        history.LoadFromConfig(*Config(c.text));
        EXPECT_EQ(history.GetCount(), c.count) << c.text;
    }
}

TEST(FileHistory, SaveWritesEveryKeyAndLosesWhatFollowedAGap) {
    CFileHistory history;
    history.LoadFromConfig(
        *Config("[FileHistory]\nfile0=/p/a.rgx\nfile1=/p/b.rgx\nfile2=/p/c.rgx\nfile3=\nfile4=/p/e.rgx\n"));
    auto out = Config("");
    history.SaveToConfig(*out);
    EXPECT_EQ(out->Read("/FileHistory/file0", "?"), "/p/a.rgx");
    EXPECT_EQ(out->Read("/FileHistory/file2", "?"), "/p/c.rgx");
    for (int n = 3; n < 8; ++n) {
        EXPECT_TRUE(out->HasEntry(CFileHistory::KeyOf(n))) << n;
        EXPECT_EQ(out->Read(CFileHistory::KeyOf(n), "?"), "") << n;
    }
}

TEST(FileHistory, NewestFirstAndAtMostEight) {
    CFileHistory history;
    for (int i = 0; i < 10; ++i) history.AddFileToHistory(wxString::Format("/p/%d.rgx", i));
    EXPECT_EQ(history.GetCount(), 8u);
    EXPECT_EQ(history.GetHistoryFile(0), "/p/9.rgx");
    history.AddFileToHistory("/p/5.rgx");  // reopened: moves to the top
    EXPECT_EQ(history.GetHistoryFile(0), "/p/5.rgx");
    EXPECT_EQ(history.GetCount(), 8u);
    EXPECT_EQ(history.GetBaseId(), 5051);
}

// Every project added here also reaches the toolkit's recent-files list, which GTK writes under
// the user's data folder: in a test run, folders of the run's own, apart from the account's.
TEST(FileHistory, TestRunsKeepAwayFromTheAccountsOwnFolders) {
    const std::string account = rstest::AccountHome();
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
        const char* value = std::getenv(name);
        ASSERT_NE(value, nullptr) << name;
        const std::string folder = value;
        EXPECT_TRUE(folder != account && folder.rfind(account + "/", 0) != 0) << name << "=" << folder;
    }
}

TEST(FileHistory, LabelsCarryTheNumberAndTheFullPath) {
    EXPECT_EQ(CFileHistory::LabelOf(0, "/home/u/my project/a.rgx"), "&1 /home/u/my project/a.rgx");
    EXPECT_EQ(CFileHistory::LabelOf(7, "/p/x.rgx"), "&8 /p/x.rgx");
    EXPECT_EQ(CFileHistory::LabelOf(1, "/p/R&D.rgx"), "&2 /p/R&&D.rgx");
    EXPECT_EQ(CFileHistory::KeyOf(3), "/FileHistory/file3");
}

// A project saved under its name with the extension added: the old name leaves the list, which
// names the file written first; a save under a new name keeps the old entry.
TEST(FileHistory, ASavedProjectIsListedOnceUnderTheNameWritten) {
    CFileHistory history;
    history.AddFileToHistory("/p/a.rgx");
    history.AddFileToHistory("/p/b");
    NoteSavedProject(history, "/p/b.rgx", "/p/b");
    ASSERT_EQ(history.GetCount(), 2u);
    EXPECT_EQ(history.GetHistoryFile(0), "/p/b.rgx");
    EXPECT_EQ(history.GetHistoryFile(1), "/p/a.rgx");
    NoteSavedProject(history, "/p/c.rgx", wxString());
    ASSERT_EQ(history.GetCount(), 3u);
    EXPECT_EQ(history.GetHistoryFile(0), "/p/c.rgx");
    EXPECT_EQ(history.GetHistoryFile(2), "/p/a.rgx");
}

}  // namespace
