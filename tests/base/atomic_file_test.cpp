#include "base/atomic_file.h"

#include "support/test_support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

TEST(AtomicFile, WritesAndReplaces) {
    rstest::TempDir dir;
    wxString path = wxString::FromUTF8(dir.File("a.bin").c_str());
    ASSERT_TRUE(WriteFileAtomic(path, std::string("first")));
    ASSERT_TRUE(WriteFileAtomic(path, std::string("second")));
    std::vector<uint8_t> data;
    ASSERT_TRUE(ReadWholeFile(path, &data));
    EXPECT_EQ(std::string(data.begin(), data.end()), "second");
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(AtomicFile, DiscardedWriteLeavesOldFile) {
    rstest::TempDir dir;
    wxString path = wxString::FromUTF8(dir.File("a.bin").c_str());
    ASSERT_TRUE(WriteFileAtomic(path, std::string("old")));
    {
        CAtomicFile f;
        ASSERT_TRUE(f.Open(path));
        ASSERT_TRUE(f.Write(std::string("half")));
    }  // never committed
    std::vector<uint8_t> data;
    ASSERT_TRUE(ReadWholeFile(path, &data));
    EXPECT_EQ(std::string(data.begin(), data.end()), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(AtomicFile, UnwritableFolderFailsAndKeepsOldFile) {
    if (geteuid() == 0) {
        // root ignores permission bits; a missing folder still shows the failure path
        wxString error;
        EXPECT_FALSE(WriteFileAtomic("/nonexistent-folder/x.bin", std::string("x"), &error));
        EXPECT_FALSE(error.empty());
        return;
    }
    rstest::TempDir dir;
    wxString path = wxString::FromUTF8(dir.File("a.bin").c_str());
    ASSERT_TRUE(WriteFileAtomic(path, std::string("old")));
    chmod(dir.path().c_str(), 0555);
    wxString error;
    EXPECT_FALSE(WriteFileAtomic(path, std::string("new"), &error));
    chmod(dir.path().c_str(), 0755);
    std::vector<uint8_t> data;
    ASSERT_TRUE(ReadWholeFile(path, &data));
    EXPECT_EQ(std::string(data.begin(), data.end()), "old");
}

TEST(AtomicFile, ReadRefusesOversizeFile) {
    rstest::TempDir dir;
    wxString path = wxString::FromUTF8(dir.File("big.bin").c_str());
    ASSERT_TRUE(WriteFileAtomic(path, std::string("0123456789")));
    std::vector<uint8_t> data = {1};
    EXPECT_FALSE(ReadWholeFile(path, &data, 9));
    EXPECT_EQ(data.size(), 1u);
    EXPECT_TRUE(ReadWholeFile(path, &data, 10));
    EXPECT_FALSE(ReadWholeFile(dir.File("missing").c_str(), &data));
}

namespace {

std::string Content(const std::string& path) {
    const std::vector<uint8_t> bytes = rstest::ReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

size_t EntriesIn(const std::string& folder) {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

}  // namespace

// A save through a symbolic link writes the file the link points to, wherever it lies, and the
// link stays a link; nothing is left beside either.
TEST(AtomicFile, ThroughALinkWritesItsTargetAndKeepsTheLink) {
    struct Case {
        const char* name;
        const char* linkTo;  // relative to the link's folder, or "@" for the target's absolute path
        bool chain;          // a link to a link to the target
        bool targetExists;
    };
    const Case cases[] = {
        {"absolute link", "@", false, true},
        {"relative link", "../real/target.rgx", false, true},
        {"a link to a link", "@", true, true},
        {"a link to a file not made yet", "../real/target.rgx", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rstest::TempDir dir;
        const std::string proj = dir.File("proj"), real = dir.File("real");
        ASSERT_EQ(0, mkdir(proj.c_str(), 0755));
        ASSERT_EQ(0, mkdir(real.c_str(), 0755));
        const std::string target = real + "/target.rgx", link = proj + "/link.rgx";
        if (c.targetExists) {
            ASSERT_TRUE(WriteFileAtomic(wxString::FromUTF8(target), std::string("old")));
        }
        const std::string to = std::string(c.linkTo) == "@" ? target : c.linkTo;
        if (c.chain) {
            ASSERT_EQ(0, symlink(to.c_str(), (proj + "/middle.rgx").c_str()));
            ASSERT_EQ(0, symlink("middle.rgx", link.c_str()));
        } else {
            ASSERT_EQ(0, symlink(to.c_str(), link.c_str()));
        }
        wxString error;
        ASSERT_TRUE(WriteFileAtomic(wxString::FromUTF8(link), std::string("new"), &error)) << error;
        struct stat st;
        ASSERT_EQ(0, lstat(link.c_str(), &st));
        EXPECT_TRUE(S_ISLNK(st.st_mode));
        EXPECT_EQ("new", Content(target));
        EXPECT_EQ("new", Content(link));
        EXPECT_EQ(c.chain ? 2u : 1u, EntriesIn(proj));
        EXPECT_EQ(1u, EntriesIn(real));
    }
}

TEST(AtomicFile, ALinkLoopFailsAndStaysALink) {
    rstest::TempDir dir;
    const std::string a = dir.File("a.cfg"), b = dir.File("b.cfg");
    ASSERT_EQ(0, symlink("b.cfg", a.c_str()));
    ASSERT_EQ(0, symlink("a.cfg", b.c_str()));
    wxString error;
    EXPECT_FALSE(WriteFileAtomic(wxString::FromUTF8(a), std::string("x"), &error));
    EXPECT_FALSE(error.empty());
    struct stat st;
    ASSERT_EQ(0, lstat(a.c_str(), &st));
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(2u, EntriesIn(dir.path()));
}

// A file its owner made read-only is not replaced, whoever saves (the rename alone would replace
// it, as only the folder's permissions count for it; root passes every access check, so the
// owner's own write bit is the rule the test sees either way); directly or through a link.
TEST(AtomicFile, AReadOnlyFileIsNotReplaced) {
    struct Case {
        const char* name;
        mode_t mode;
        bool throughLink;
        bool replaced;
    };
    const Case cases[] = {
        {"mode 444", 0444, false, false},
        {"mode 555", 0555, false, false},
        {"mode 444 through a link", 0444, true, false},
        {"mode 644", 0644, false, true},
        {"mode 644 through a link", 0644, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rstest::TempDir dir;
        const std::string file = dir.File("p.rgx"), link = dir.File("link.rgx");
        ASSERT_TRUE(WriteFileAtomic(wxString::FromUTF8(file), std::string("old")));
        ASSERT_EQ(0, chmod(file.c_str(), c.mode));
        if (c.throughLink) {
            ASSERT_EQ(0, symlink("p.rgx", link.c_str()));
        }
        CAtomicFile f;
        const bool opened = f.Open(wxString::FromUTF8(c.throughLink ? link : file));
        EXPECT_EQ(c.replaced, opened);
        EXPECT_EQ(!c.replaced, f.ReadOnly());
        if (opened) {
            ASSERT_TRUE(f.Write(std::string("new")));
            ASSERT_TRUE(f.Commit());
        } else {
            EXPECT_FALSE(f.Error().empty());
        }
        EXPECT_EQ(c.replaced ? "new" : "old", Content(file));
        struct stat st;
        ASSERT_EQ(0, stat(file.c_str(), &st));
        EXPECT_EQ(c.mode, st.st_mode & 07777);
        EXPECT_EQ(c.throughLink ? 2u : 1u, EntriesIn(dir.path()));
        bool readOnly = false;
        EXPECT_EQ(c.replaced, WriteFileAtomic(wxString::FromUTF8(file), std::string("again"), nullptr, &readOnly));
        EXPECT_EQ(!c.replaced, readOnly);
        chmod(file.c_str(), 0644);
    }
}

// A stamp tells a file rewritten since from the one it was taken of, and one file through a link
// from another file.
TEST(AtomicFile, StampsTellARewrittenFile) {
    rstest::TempDir dir;
    const wxString a = wxString::FromUTF8(dir.File("a.rgx")), b = wxString::FromUTF8(dir.File("b.rgx"));
    EXPECT_FALSE(StampOfFile(a).exists);
    ASSERT_TRUE(WriteFileAtomic(a, std::string("one")));
    ASSERT_TRUE(WriteFileAtomic(b, std::string("one")));
    const FileStamp first = StampOfFile(a);
    EXPECT_TRUE(first.exists);
    EXPECT_EQ(first, StampOfFile(a));
    EXPECT_FALSE(first.SameFileAs(StampOfFile(b)));
    ASSERT_EQ(0, symlink(dir.File("a.rgx").c_str(), dir.File("link.rgx").c_str()));
    EXPECT_TRUE(first.SameFileAs(StampOfFile(wxString::FromUTF8(dir.File("link.rgx")))));
    EXPECT_FALSE(StampOfFile(a).ChangedSince(first));
    // The same size, written at once: still another state.
    ASSERT_TRUE(WriteFileAtomic(a, std::string("two")));
    EXPECT_NE(first, StampOfFile(a));
    EXPECT_TRUE(StampOfFile(a).ChangedSince(first));
    // Nothing known, or no file left: no change to ask about.
    EXPECT_FALSE(StampOfFile(a).ChangedSince(FileStamp()));
    EXPECT_FALSE(StampOfFile(wxString::FromUTF8(dir.File("gone.rgx"))).ChangedSince(first));
}
