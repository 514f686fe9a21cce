#include "base/atomic_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <memory>
#include <filesystem>

#include "base/text.h"
#include "support/as_user.h"
#include "support/file_calls.h"
#include "support/test_support.h"
#include "support/wait_until.h"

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

namespace {

struct FileState {
    uid_t owner;
    gid_t group;
    mode_t mode;
};

FileState StateOf(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return {static_cast<uid_t>(-1), static_cast<gid_t>(-1), 0};
    return {st.st_uid, st.st_gid, st.st_mode & 07777};
}

// A file as another user could have left it (root only, for another owner).
void MakeFile(const std::string& path, const std::string& content, uid_t owner, gid_t group, mode_t mode) {
    ASSERT_TRUE(WriteFileAtomic(wxString::FromUTF8(path), content));
    ASSERT_EQ(0, lchown(path.c_str(), owner, group)) << path;
    ASSERT_EQ(0, chmod(path.c_str(), mode)) << path;
}

// What a save through Open, Write and Commit found, as one line a test compares whole.
std::string SaveAndTell(const std::string& path, const std::string& content) {
    CAtomicFile f;
    const bool opened = f.Open(wxString::FromUTF8(path));
    const bool saved = opened && f.Write(content) && f.Commit();
    return wxString::Format("saved=%d readOnly=%d refusal=%d ownerKept=%d", saved, f.Refused(),
                            static_cast<int>(f.Refusal()), f.OwnerKept())
        .ToStdString();
}

std::string Told(bool saved, SaveRefusal refusal, bool ownerKept) {
    return wxString::Format("saved=%d readOnly=%d refusal=%d ownerKept=%d", saved,
                            refusal != SaveRefusal::kNone, static_cast<int>(refusal), ownerKept)
        .ToStdString();
}

class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : old_(umask(mask)) {}
    ~ScopedUmask() { umask(old_); }

private:
    mode_t old_;
};

}  // namespace

// A file the saving user may not write, or that its owner has write-protected, is not replaced
// (the rename alone would replace it: only the folder's permissions count for it); directly or
// through a link. Root passes every access check, so the owner's own write bit is the rule for
// root; an ordinary user (a child that takes a user's ids) meets the access check.
TEST(AtomicFile, AReadOnlyFileIsNotReplaced) {
    const rstest::UserIds user = rstest::OrdinaryUser();
    enum Who { kUser, kRoot };
    enum Owner { kTheSaver, kAnother, kAnotherInTheUsersGroup };
    struct Case {
        const char* name;
        Who who;
        Owner owner;
        mode_t mode;
        bool throughLink;
        bool replaced;
    };
    const Case cases[] = {
        {"a user's own file, mode 444", kUser, kTheSaver, 0444, false, false},
        {"a user's own file, mode 444, through a link", kUser, kTheSaver, 0444, true, false},
        {"a user's own file, mode 644", kUser, kTheSaver, 0644, false, true},
        {"a user's own file, mode 644, through a link", kUser, kTheSaver, 0644, true, true},
        // Only the access check refuses these: the saver is not the owner.
        {"another's file, mode 644", kUser, kAnother, 0644, false, false},
        {"another's file, mode 644, through a link", kUser, kAnother, 0644, true, false},
        {"another's file in the user's group, mode 644", kUser, kAnotherInTheUsersGroup, 0644, false, false},
        {"another's file in the user's group, mode 664", kUser, kAnotherInTheUsersGroup, 0664, false, true},
        {"another's file, mode 666", kUser, kAnother, 0666, false, true},
        // Only the owner's write bit refuses these: root passes the access check.
        {"root's own file, mode 444", kRoot, kTheSaver, 0444, false, false},
        {"root's own file, mode 555, through a link", kRoot, kTheSaver, 0555, true, false},
        {"root's own file, mode 644", kRoot, kTheSaver, 0644, false, true},
    };
    int ran = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if ((c.who == kRoot || c.owner != kTheSaver) && !rstest::CanSwitchUser()) continue;  // needs root
        ++ran;
        rstest::TempDir dir;
        rstest::OpenToEveryone(dir.path());
        const std::string file = dir.File("p.rgx"), link = dir.File("link.rgx");
        uid_t owner = c.who == kRoot ? 0 : user.uid;
        gid_t group = c.who == kRoot ? 0 : user.gid;
        if (c.owner == kAnother) owner = rstest::kOtherUser, group = rstest::kOtherGroup;
        if (c.owner == kAnotherInTheUsersGroup) owner = rstest::kOtherUser, group = user.groups.at(0);
        if (rstest::CanSwitchUser()) {
            MakeFile(file, "old", owner, group, c.mode);
        } else {
            ASSERT_TRUE(WriteFileAtomic(wxString::FromUTF8(file), std::string("old")));
            ASSERT_EQ(0, chmod(file.c_str(), c.mode));
        }
        if (c.throughLink) {
            ASSERT_EQ(0, symlink("p.rgx", link.c_str()));
        }
        const std::string saved = c.throughLink ? link : file;
        // A file of another owner that is replaced is now the saver's.
        const std::string expected =
            Told(c.replaced, c.replaced ? SaveRefusal::kNone : SaveRefusal::kReadOnlyFile,
                 !c.replaced || c.owner == kTheSaver);
        std::string told;
        if (c.who == kRoot) {
            told = SaveAndTell(saved, "new");
        } else {
            ASSERT_TRUE(rstest::RunAs(
                user, [&] { return SaveAndTell(saved, "new"); }, &told));
        }
        EXPECT_EQ(expected, told);
        EXPECT_EQ(c.replaced ? "new" : "old", Content(file));
        const FileState after = StateOf(file);
        EXPECT_EQ(c.mode, after.mode);
        EXPECT_EQ(c.throughLink ? 2u : 1u, EntriesIn(dir.path()));
        if (c.who == kRoot) {
            bool readOnly = false;
            EXPECT_EQ(c.replaced,
                      WriteFileAtomic(wxString::FromUTF8(file), std::string("again"), nullptr, &readOnly));
            EXPECT_EQ(!c.replaced, readOnly);
        }
        chmod(file.c_str(), 0644);
    }
    if (ran == 0) GTEST_SKIP() << "every case needs root";
}

// A save keeps the file's owner and group where the saving user may give them, and says when it
// could not; a group not kept gets no more than others had.
TEST(AtomicFile, ASaveKeepsTheOwnerAndGroupWhereItMay) {
    if (!rstest::CanSwitchUser()) GTEST_SKIP() << "files of other users can only be made as root";
    const rstest::UserIds user = rstest::OrdinaryUser();
    struct Case {
        const char* name;
        bool asRoot;
        uid_t owner;
        gid_t group;
        mode_t mode;
        bool ownerKept;
        FileState after;
    };
    const Case cases[] = {
        {"another user's file in another group, mode 666, saved by a user",
         false,
         rstest::kOtherUser,
         rstest::kOtherGroup,
         0666,
         false,
         {user.uid, user.gid, 0666}},
        {"a shared group file, mode 660, saved by a member of the group",
         false,
         rstest::kOtherUser,
         rstest::kSharedGroup,
         0660,
         false,
         {user.uid, rstest::kSharedGroup, 0660}},
        {"the user's own file in the shared group, mode 660",
         false,
         user.uid,
         rstest::kSharedGroup,
         0660,
         true,
         {user.uid, rstest::kSharedGroup, 0660}},
        {"the user's own file in a group not the user's, mode 664",
         false,
         user.uid,
         rstest::kOtherGroup,
         0664,
         false,
         {user.uid, user.gid, 0644}},
        {"a user's file, mode 640, saved by root",
         true,
         rstest::kOtherUser,
         rstest::kOtherGroup,
         0640,
         true,
         {rstest::kOtherUser, rstest::kOtherGroup, 0640}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rstest::TempDir dir;
        rstest::OpenToEveryone(dir.path());
        const std::string file = dir.File("shared.rgx");
        MakeFile(file, "old", c.owner, c.group, c.mode);
        std::string told;
        if (c.asRoot) {
            told = SaveAndTell(file, "new");
        } else {
            ASSERT_TRUE(rstest::RunAs(
                user, [&] { return SaveAndTell(file, "new"); }, &told));
        }
        EXPECT_EQ(Told(true, SaveRefusal::kNone, c.ownerKept), told);
        EXPECT_EQ("new", Content(file));
        const FileState after = StateOf(file);
        EXPECT_EQ(c.after.owner, after.owner);
        EXPECT_EQ(c.after.group, after.group);
        EXPECT_EQ(c.after.mode, after.mode) << std::oct << after.mode;
    }
}

// A new file takes its mode from the umask; a file there keeps its own whatever the umask.
TEST(AtomicFile, ANewFilesModeComesFromTheUmask) {
    struct Case {
        mode_t umask;
        bool fileThere;
        mode_t mode;
    };
    const Case cases[] = {
        {027, false, 0640}, {022, false, 0644}, {077, false, 0600}, {002, false, 0664}, {077, true, 0604},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            wxString::Format("umask %03o, %s", c.umask, c.fileThere ? "a file there" : "a new file"));
        rstest::TempDir dir;
        const std::string file = dir.File("n.rgx");
        if (c.fileThere) {
            ASSERT_TRUE(WriteFileAtomic(wxString::FromUTF8(file), std::string("old")));
            ASSERT_EQ(0, chmod(file.c_str(), c.mode));
        }
        {
            ScopedUmask mask(c.umask);
            ASSERT_TRUE(WriteFileAtomic(wxString::FromUTF8(file), std::string("new")));
        }
        EXPECT_EQ(c.mode, StateOf(file).mode) << std::oct << StateOf(file).mode;
    }
}

// The rename is synced into the folder after it is made: the folder's sync follows the rename.
TEST(AtomicFile, TheFolderIsSyncedAfterTheRename) {
    rstest::TempDir dir;
    const std::string real = dir.File("real");
    ASSERT_EQ(0, mkdir(real.c_str(), 0755));
    const std::string target = real + "/t.rgx", link = dir.File("link.rgx");
    ASSERT_EQ(0, symlink("real/t.rgx", link.c_str()));
    const std::string folder = std::filesystem::canonical(real).string();
    for (const std::string& path : {target, link}) {
        SCOPED_TRACE(path);
        rstest::FileCallWatch watch;
        ASSERT_TRUE(WriteFileAtomic(wxString::FromUTF8(path), std::string("new")));
        size_t renamed = watch.events.size(), synced = watch.events.size();
        for (size_t i = 0; i < watch.events.size(); ++i) {
            if (watch.events[i].rfind("rename ", 0) == 0 && watch.events[i].size() > target.size() &&
                watch.events[i].compare(watch.events[i].size() - target.size(), target.size(), target) == 0)
                renamed = i;
            if (watch.events[i] == "fsync " + folder) synced = i;
        }
        ASSERT_LT(renamed, watch.events.size()) << ::testing::PrintToString(watch.events);
        ASSERT_LT(synced, watch.events.size()) << ::testing::PrintToString(watch.events);
        EXPECT_GT(synced, renamed) << ::testing::PrintToString(watch.events);
    }
}

namespace {
// Until the file system's clock has passed the file's change time, so that a change made now
// cannot carry the same one.
::testing::AssertionResult ClockPasses(const FileStamp& stamp) {
    return rstest::WaitUntil(
        [&] {
            struct timespec now {};
            clock_gettime(CLOCK_REALTIME_COARSE, &now);
            return now.tv_sec > stamp.changeSeconds ||
                   (now.tv_sec == stamp.changeSeconds && now.tv_nsec > stamp.changeNanoseconds);
        },
        "the clock passes the file's change time");
}

void SetModificationTime(const std::string& path, const FileStamp& stamp) {
    struct timespec times[2] = {{0, UTIME_OMIT}, {stamp.seconds, stamp.nanoseconds}};
    ASSERT_EQ(0, utimensat(AT_FDCWD, path.c_str(), times, 0));
}
}  // namespace

// A stamp tells a file rewritten since from the one it was taken of, and one file through a link
// from another file. A rewrite of the same size whose modification time is set back (as within
// one tick of a coarse clock) is still another state: a save makes a new file, a rewrite in place
// moves the change time on.
TEST(AtomicFile, StampsTellARewrittenFile) {
    rstest::TempDir dir;
    const std::string pa = dir.File("a.rgx");
    const wxString a = wxString::FromUTF8(pa), b = wxString::FromUTF8(dir.File("b.rgx"));
    EXPECT_FALSE(StampOfFile(a).exists);
    ASSERT_TRUE(WriteFileAtomic(a, std::string("one")));
    ASSERT_TRUE(WriteFileAtomic(b, std::string("one")));
    const FileStamp first = StampAndDigestOfFile(a);
    EXPECT_TRUE(first.exists);
    EXPECT_TRUE(first.hasDigest);
    EXPECT_EQ(first, StampOfFile(a));
    EXPECT_FALSE(first.SameFileAs(StampOfFile(b)));
    ASSERT_EQ(0, symlink(dir.File("a.rgx").c_str(), dir.File("link.rgx").c_str()));
    EXPECT_TRUE(first.SameFileAs(StampOfFile(wxString::FromUTF8(dir.File("link.rgx")))));
    EXPECT_FALSE(FileChangedSince(a, first));
    // Nothing known, or no file left: no change to ask about.
    EXPECT_FALSE(FileChangedSince(a, FileStamp()));
    EXPECT_FALSE(FileChangedSince(wxString::FromUTF8(dir.File("gone.rgx")), first));

    struct Way {
        const char* name;
        bool inPlace;
    };
    const Way ways[] = {{"saved again", false}, {"rewritten in place", true}};
    for (const Way& w : ways) {
        SCOPED_TRACE(w.name);
        const FileStamp before = StampAndDigestOfFile(a);
        ASSERT_TRUE(ClockPasses(before));
        if (w.inPlace) {
            const int fd = open(pa.c_str(), O_WRONLY | O_TRUNC);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(3, write(fd, "two", 3));
            ASSERT_EQ(0, close(fd));
        } else {
            ASSERT_TRUE(WriteFileAtomic(a, std::string("six")));
        }
        SetModificationTime(pa, before);
        const FileStamp after = StampOfFile(a);
        ASSERT_EQ(before.size, after.size);
        ASSERT_EQ(before.seconds, after.seconds);
        ASSERT_EQ(before.nanoseconds, after.nanoseconds);
        EXPECT_EQ(w.inPlace, before.SameFileAs(after));
        EXPECT_NE(before, after);
        EXPECT_EQ(w.inPlace ? StampChange::kChangeTimeOnly : StampChange::kSaved, after.ChangeSince(before));
        EXPECT_TRUE(FileChangedSince(a, before));
    }
}

// Every part of a stamp tells one state from another.
TEST(AtomicFile, StampsDifferByEachPart) {
    FileStamp base;
    base.exists = true;
    base.device = 1, base.inode = 2, base.size = 3, base.seconds = 4, base.nanoseconds = 5;
    base.changeSeconds = 6, base.changeNanoseconds = 7;
    struct Case {
        const char* name;
        void (*change)(FileStamp*);
        StampChange kind;
    };
    const StampChange kSaved = StampChange::kSaved, kChangeTime = StampChange::kChangeTimeOnly;
    const Case cases[] = {
        {"device", [](FileStamp* s) { ++s->device; }, kSaved},
        {"inode", [](FileStamp* s) { ++s->inode; }, kSaved},
        {"size", [](FileStamp* s) { ++s->size; }, kSaved},
        {"modification seconds", [](FileStamp* s) { ++s->seconds; }, kSaved},
        {"modification nanoseconds", [](FileStamp* s) { ++s->nanoseconds; }, kSaved},
        {"change seconds", [](FileStamp* s) { ++s->changeSeconds; }, kChangeTime},
        {"change nanoseconds", [](FileStamp* s) { ++s->changeNanoseconds; }, kChangeTime},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileStamp other = base;
        c.change(&other);
        EXPECT_NE(base, other);
        EXPECT_EQ(c.kind, other.ChangeSince(base));
    }
    EXPECT_EQ(StampChange::kNone, base.ChangeSince(base));
}

namespace {
// Rewrites the file in place with text of its size and sets its modification time back, as within
// one tick of a coarse clock: only the change time and the content tell.
void RewriteInPlace(const std::string& path, const std::string& text) {
    const FileStamp before = StampOfFile(wxString::FromUTF8(path));
    const int fd = open(path.c_str(), O_WRONLY | O_TRUNC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(static_cast<ssize_t>(text.size()), write(fd, text.data(), text.size()));
    ASSERT_EQ(0, close(fd));
    SetModificationTime(path, before);
}
}  // namespace

// A change of mode, owner, group or links moves the change time on but saves nothing: the file is
// not taken for one saved since (a project made read-only and writable again saves with no false
// "changed on disk"). Where the change time alone moved, the content tells, whether the state was
// known from a save or from a read: a rewrite in place with its times set back is still a save.
TEST(AtomicFile, OnlyAChangeOfContentIsASave) {
    struct Case {
        const char* name;
        void (*change)(const std::string& path);
        bool saved;
    };
    const Case cases[] = {
        {"made read-only and writable again",
         [](const std::string& p) {
             ASSERT_EQ(0, chmod(p.c_str(), 0444));
             ASSERT_EQ(0, chmod(p.c_str(), 0644));
         },
         false},
        {"made read-only", [](const std::string& p) { ASSERT_EQ(0, chmod(p.c_str(), 0444)); }, false},
        {"given the mode it has", [](const std::string& p) { ASSERT_EQ(0, chmod(p.c_str(), 0644)); }, false},
        {"given the owner and group it has",
         [](const std::string& p) { ASSERT_EQ(0, chown(p.c_str(), geteuid(), getegid())); }, false},
        {"a second name made and removed",
         [](const std::string& p) {
             ASSERT_EQ(0, link(p.c_str(), (p + ".second").c_str()));
             ASSERT_EQ(0, unlink((p + ".second").c_str()));
         },
         false},
        {"rewritten in place with the same bytes", [](const std::string& p) { RewriteInPlace(p, "one"); }, false},
        {"rewritten in place, same size, times set back", [](const std::string& p) { RewriteInPlace(p, "two"); },
         true},
        {"made read-only, then rewritten in place with its times set back",
         [](const std::string& p) {
             ASSERT_EQ(0, chmod(p.c_str(), 0444));
             ASSERT_EQ(0, chmod(p.c_str(), 0644));
             RewriteInPlace(p, "two");
             ASSERT_EQ(0, chmod(p.c_str(), 0444));
         },
         true},
        {"saved again", [](const std::string& p) { ASSERT_TRUE(WriteFileAtomic(wxString::FromUTF8(p), std::string("two"))); },
         true},
    };
    for (const bool fromRead : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (fromRead ? ", known from a read" : ", known from a save"));
            rstest::TempDir dir;
            const std::string pa = dir.File("a.rgx");
            const wxString a = wxString::FromUTF8(pa);
            CAtomicFile f;
            ASSERT_TRUE(f.Open(a) && f.Write(std::string("one")) && f.Commit());
            FileStamp read = StampOfFile(a);
            read.hasDigest = CContentDigest::Of("one", 3, &read.digest);
            const FileStamp known = fromRead ? StampOfFileRead(a, read) : f.Stamp();
            ASSERT_TRUE(known.hasDigest);
            ASSERT_TRUE(ClockPasses(known));
            c.change(pa);
            ASSERT_NE(known, StampOfFile(a)) << "the change time moved on";
            EXPECT_EQ(c.saved, FileChangedSince(a, known));
            // Without the content known, a change time moved on counts as a save.
            FileStamp bare = known;
            bare.hasDigest = false;
            EXPECT_TRUE(FileChangedSince(a, bare));
        }
    }
}

// The state a document read keeps the digest of the bytes it read, never of what the file holds
// by the time it is stamped: a save by another program that the stamps do not tell (within one
// tick of a coarse clock the stamp may not move) is not taken for what was read, and the next
// change of the file's mode shows it. A file whose stamp moved since the read keeps no digest.
TEST(AtomicFile, AReadStateHoldsTheBytesReadAndOnlyWhileTheFileStayedSo) {
    rstest::TempDir dir;
    const std::string pa = dir.File("r.cfg");
    const wxString a = wxString::FromUTF8(pa);
    ASSERT_TRUE(WriteFileAtomic(a, std::string("read")));
    FileStamp before = StampOfFile(a);
    ContentDigest ofFile{}, ofRead{};
    ASSERT_TRUE(CContentDigest::Of("read", 4, &ofFile));
    ASSERT_TRUE(CContentDigest::Of("past", 4, &ofRead));

    before.hasDigest = true;
    before.digest = ofFile;
    const FileStamp same = StampOfFileRead(a, before);
    EXPECT_TRUE(same.hasDigest);
    EXPECT_EQ(ofFile, same.digest);

    // The document read "past"; the file, in the same stamped state, holds "read" now.
    before.digest = ofRead;
    const FileStamp read = StampOfFileRead(a, before);
    EXPECT_EQ(before, read);
    ASSERT_TRUE(read.hasDigest);
    EXPECT_EQ(ofRead, read.digest);
    ASSERT_TRUE(ClockPasses(read));
    ASSERT_EQ(0, chmod(pa.c_str(), 0444));
    EXPECT_TRUE(FileChangedSince(a, read));
    ASSERT_EQ(0, chmod(pa.c_str(), 0644));

    before = StampOfFile(a);
    before.hasDigest = true;
    before.digest = ofFile;
    ASSERT_TRUE(ClockPasses(before));
    RewriteInPlace(pa, "diff");
    const FileStamp late = StampOfFileRead(a, before);
    EXPECT_FALSE(late.hasDigest);
    EXPECT_EQ(before, late);
    EXPECT_TRUE(FileChangedSince(a, late));
}

// The writer's stamp is of the file it wrote: the file's stamp right after the save (no change to
// ask about), and not that of a file another program saved under the name right after the rename.
TEST(AtomicFile, TheWritersStampIsTheFileItWrote) {
    rstest::TempDir dir;
    const std::string path = dir.File("s.rgx");
    {
        CAtomicFile f;
        ASSERT_TRUE(f.Open(wxString::FromUTF8(path)));
        EXPECT_FALSE(f.Stamp().exists);
        ASSERT_TRUE(f.Write(std::string("mine")));
        ASSERT_TRUE(f.Commit());
        EXPECT_EQ(StampOfFile(wxString::FromUTF8(path)), f.Stamp());
        EXPECT_EQ(4, f.Stamp().size);
    }
    CAtomicFile f;
    ASSERT_TRUE(f.Open(wxString::FromUTF8(path)));
    ASSERT_TRUE(f.Write(std::string("mine again")));
    {
        rstest::FileCallWatch watch;
        watch.afterRename = [&](const std::string& to) {
            if (to == path) {
                ASSERT_TRUE(WriteFileAtomic(wxString::FromUTF8(path), std::string("theirs")));
            }
        };
        ASSERT_TRUE(f.Commit());
    }
    ASSERT_EQ("theirs", Content(path));
    const FileStamp there = StampOfFile(wxString::FromUTF8(path));
    EXPECT_FALSE(there.SameFileAs(f.Stamp()));
    EXPECT_EQ(10, f.Stamp().size);
    EXPECT_TRUE(FileChangedSince(wxString::FromUTF8(path), f.Stamp()));
}

// A file the user may write, in a folder that takes no new file (and a new file there): refused
// as one that must be saved elsewhere, naming the folder; the file is unchanged.
TEST(AtomicFile, AFolderThatTakesNoNewFileIsNamed) {
    const rstest::UserIds user = rstest::OrdinaryUser();
    for (const bool fileThere : {true, false}) {
        SCOPED_TRACE(fileThere ? "a writable file there" : "a new file");
        rstest::TempDir dir;
        rstest::OpenToEveryone(dir.path());
        const std::string folder = dir.File("closed"), file = folder + "/c.rgx";
        ASSERT_EQ(0, mkdir(folder.c_str(), 0755));
        if (fileThere) {
            ASSERT_TRUE(WriteFileAtomic(wxString::FromUTF8(file), std::string("old")));
            ASSERT_EQ(0, chmod(file.c_str(), 0666));
        }
        // Root's folder is closed to the user; as the user, the user closes it.
        if (!rstest::CanSwitchUser()) {
            ASSERT_EQ(0, chmod(folder.c_str(), 0555));
        }
        std::string told;
        ASSERT_TRUE(rstest::RunAs(
            user,
            [&] {
                CAtomicFile f;
                const bool opened = f.Open(wxString::FromUTF8(file));
                return Told(opened, f.Refusal(), f.OwnerKept()) + "\n" + f.Folder().ToStdString() + "\n" +
                       f.Error().ToStdString();
            },
            &told));
        EXPECT_EQ(Told(false, SaveRefusal::kFolderTakesNoFile, true) + "\n" + folder + "\nthe folder " +
                      folder + " cannot take a new file: " + SystemErrorText(EACCES).ToStdString(),
                  told);
        if (fileThere) {
            EXPECT_EQ("old", Content(file));
        }
        EXPECT_EQ(fileThere ? 1u : 0u, EntriesIn(folder));
        // The plain writer calls it read-only too: the caller offers Save As.
        std::string plain;
        ASSERT_TRUE(rstest::RunAs(
            user,
            [&] {
                bool readOnly = false;
                const bool saved =
                    WriteFileAtomic(wxString::FromUTF8(file), std::string("x"), nullptr, &readOnly);
                return std::to_string(saved) + std::to_string(readOnly);
            },
            &plain));
        EXPECT_EQ("01", plain);
        chmod(folder.c_str(), 0755);
    }
}

namespace {
// A name of the given length in bytes: Chinese characters (three bytes each), filled up with
// ASCII, then ext.
std::string LongName(size_t bytes, const std::string& ext) {
    std::string name;
    while (name.size() + 3 + ext.size() <= bytes) name += "\xE5\xB7\xA5";  // 工
    while (name.size() + ext.size() < bytes) name += 'x';
    return name + ext;
}

bool IsWholeUtf8(const std::string& text) {
    return wxString::FromUTF8(text.c_str(), text.size()).utf8_string() == text && !text.empty();
}
}  // namespace

// Any name the folder takes can be saved, and saved over: the temporary file's name, cut to fit
// beside it, stays whole characters. A name longer than the folder takes is refused as one that
// another name avoids, and nothing is written.
TEST(AtomicFile, EveryNameTheFolderTakesCanBeSaved) {
    for (const size_t bytes : {size_t{240}, size_t{245}, size_t{250}, size_t{254}, size_t{255}}) {
        SCOPED_TRACE(bytes);
        rstest::TempDir dir;
        const std::string name = LongName(bytes, ".rgx");
        ASSERT_EQ(bytes, name.size());
        const std::string path = dir.path() + "/" + name;
        for (const char* content : {"new", "over"}) {
            rstest::FileCallWatch watch;
            wxString error;
            ASSERT_TRUE(WriteFileAtomic(wxString::FromUTF8(path), std::string(content), &error)) << error;
            EXPECT_EQ(content, Content(path));
            EXPECT_EQ(1u, EntriesIn(dir.path()));
            std::string temp;
            for (const std::string& e : watch.events)
                if (e.rfind("rename ", 0) == 0) temp = e.substr(7, e.find(' ', 7) - 7);
            const std::string tempName = temp.substr(temp.rfind('/') + 1);
            EXPECT_LE(tempName.size(), 255u);
            EXPECT_TRUE(IsWholeUtf8(tempName.substr(0, tempName.rfind(".tmp-")))) << tempName;
        }
    }
    rstest::TempDir dir;
    const std::string tooLong = dir.path() + "/" + LongName(256, ".rgx");
    CAtomicFile f;
    EXPECT_FALSE(f.Open(wxString::FromUTF8(tooLong)));
    EXPECT_EQ(SaveRefusal::kCannotWriteThere, f.Refusal());
    EXPECT_TRUE(f.Error().Contains("too long")) << f.Error();
    EXPECT_EQ(0u, EntriesIn(dir.path()));
}

// In a folder that lets only a file's owner replace it (mode 1777), another user's file is
// refused before anything is written, naming the folder, as one another folder avoids; the user's
// own file and a new one are saved.
TEST(AtomicFile, AStickyFolderKeepsAnotherUsersFile) {
    if (!rstest::CanSwitchUser()) GTEST_SKIP() << "files of other users can only be made as root";
    const rstest::UserIds user = rstest::OrdinaryUser();
    const struct {
        const char* name;
        uid_t owner;
        bool fileThere;
        bool saved;
    } cases[] = {
        {"another user's file, mode 666", rstest::kOtherUser, true, false},
        {"the user's own file", user.uid, true, true},
        {"a new file", user.uid, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rstest::TempDir dir;
        const std::string folder = dir.File("shared");
        ASSERT_EQ(0, mkdir(folder.c_str(), 0755));
        ASSERT_EQ(0, chmod(folder.c_str(), 01777));
        ASSERT_EQ(0, chmod(dir.path().c_str(), 0755));
        const std::string file = folder + "/s.cfg";
        if (c.fileThere) MakeFile(file, "old", c.owner, rstest::kOtherGroup, 0666);
        std::string told;
        ASSERT_TRUE(rstest::RunAs(
            user,
            [&] {
                CAtomicFile f;
                const bool saved = f.Open(wxString::FromUTF8(file)) && f.Write(std::string("new")) && f.Commit();
                return Told(saved, f.Refusal(), true) + "\n" + f.Error().ToStdString() +
                       (saved ? "" : std::string("\n") + SaveFailedHeadline(f.Report().failedStep));
            },
            &told));
        if (c.saved) {
            EXPECT_EQ(Told(true, SaveRefusal::kNone, true) + "\n", told);
        } else {
            // The file is not opened: what the folder refuses is the replacement.
            EXPECT_EQ(Told(false, SaveRefusal::kCannotWriteThere, true) + "\nthe folder " + folder +
                          " lets only the owner of a file replace it\nCould not replace this file.",
                      told);
        }
        EXPECT_EQ(c.saved ? "new" : "old", Content(file));
        EXPECT_EQ(1u, EntriesIn(folder));
    }
}

// A failed save tells the step that failed first, so that its message says what really failed: a
// file that could not be opened, one that opened and could not be written (a full disk), one
// written that could not take the old one's place.
TEST(AtomicFile, AFailedSaveTellsTheStepThatFailed) {
    rstest::TempDir dir;
    const std::string folder = dir.File("taken");
    ASSERT_EQ(0, mkdir(folder.c_str(), 0755));
    const struct {
        const char* name;
        std::string path;
        rlim_t sizeLimit;  // 0: none
        AtomicWriteStep step;
        const char* headline;
        const char* error;
    } cases[] = {
        {"a folder that is not there", dir.File("none/x.cfg"), 0, AtomicWriteStep::kOpen,
         "Could not open this file for saving.", "cannot create temporary file"},
        {"a full disk", dir.File("full.cfg"), 4, AtomicWriteStep::kWrite, "Could not write this file.",
         "write failed"},
        {"a folder under the name", folder, 0, AtomicWriteStep::kReplace, "Could not replace this file.",
         "the file could not be replaced"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CAtomicFile f;
        bool saved;
        {
            std::unique_ptr<rstest::ScopedFileSizeLimit> full;
            if (c.sizeLimit != 0) full = std::make_unique<rstest::ScopedFileSizeLimit>(c.sizeLimit);
            saved = f.Open(wxString::FromUTF8(c.path)) && f.Write(std::string("more than four bytes")) && f.Commit();
        }
        EXPECT_FALSE(saved);
        EXPECT_EQ(c.step, f.Report().failedStep);
        EXPECT_STREQ(c.headline, SaveFailedHeadline(f.Report().failedStep));
        EXPECT_TRUE(f.Error().StartsWith(c.error)) << f.Error();
    }
    EXPECT_EQ(1u, EntriesIn(dir.path()));  // no temporary file left
}

// A mode that cannot be given to the new file is told: the file is saved, but only its owner may
// read it.
TEST(AtomicFile, AModeNotKeptIsTold) {
    rstest::TempDir dir;
    const std::string file = dir.File("m.rgx");
    ASSERT_TRUE(WriteFileAtomic(wxString::FromUTF8(file), std::string("old")));
    ASSERT_EQ(0, chmod(file.c_str(), 0644));
    CAtomicFile f;
    {
        rstest::FileCallWatch watch;
        watch.failFchmod = EPERM;
        ASSERT_TRUE(f.Open(wxString::FromUTF8(file)));
    }
    ASSERT_TRUE(f.Write(std::string("new")) && f.Commit());
    EXPECT_FALSE(f.ModeKept());
    EXPECT_TRUE(f.OwnerKept());
    EXPECT_EQ(0600u, StateOf(file).mode);
    EXPECT_EQ("new", Content(file));
    CAtomicFile again;
    ASSERT_TRUE(again.Open(wxString::FromUTF8(file)) && again.Write(std::string("kept")) && again.Commit());
    EXPECT_TRUE(again.ModeKept());
}

// A write that the file system refuses (full, or the file too large for it) is a refusal of the
// place, which a folder on another disk would not give: the old file stays and nothing is left
// beside it.
TEST(AtomicFile, AFullFileSystemIsARefusalOfThePlace) {
    rstest::TempDir dir;
    const std::string file = dir.File("d.cfg");
    ASSERT_TRUE(WriteFileAtomic(wxString::FromUTF8(file), std::string("old")));
    CAtomicFile f;
    ASSERT_TRUE(f.Open(wxString::FromUTF8(file)));
    {
        rstest::ScopedFileSizeLimit full(2);
        EXPECT_FALSE(f.Write(std::string("new")));
    }
    EXPECT_FALSE(f.Commit());
    EXPECT_EQ(SaveRefusal::kCannotWriteThere, f.Refusal());
    EXPECT_EQ("write failed: " + SystemErrorText(EFBIG).ToStdString(), f.Error().ToStdString());
    EXPECT_EQ("old", Content(file));
    EXPECT_EQ(1u, EntriesIn(dir.path()));
}
