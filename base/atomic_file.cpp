#include "base/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "base/text.h"

namespace {
std::string NativePath(const wxString& path) {
    wxCharBuffer b = path.fn_str();
    return b.data() ? std::string(b.data()) : std::string();
}

wxString FromNativePath(const std::string& path) {
    return wxString(path.c_str(), *wxConvFileName);
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

FileStamp StampOf(const struct stat& st) {
    FileStamp stamp;
    stamp.exists = true;
    stamp.device = static_cast<uint64_t>(st.st_dev);
    stamp.inode = static_cast<uint64_t>(st.st_ino);
    stamp.size = static_cast<int64_t>(st.st_size);
    stamp.seconds = static_cast<int64_t>(st.st_mtim.tv_sec);
    stamp.nanoseconds = static_cast<int64_t>(st.st_mtim.tv_nsec);
    stamp.changeSeconds = static_cast<int64_t>(st.st_ctim.tv_sec);
    stamp.changeNanoseconds = static_cast<int64_t>(st.st_ctim.tv_nsec);
    return stamp;
}

// Errors that another name or folder would avoid: the place refuses the file, not the data.
bool IsPlaceError(int error) {
    switch (error) {
    case EACCES: case EPERM: case EROFS: case ENOSPC: case EDQUOT: case EFBIG: case EIO:
    case ENAMETOOLONG: case ENOENT: case ENOTDIR: case ELOOP:
        return true;
    default:
        return false;
    }
}

// The stamp of an open file with the digest of its content, read from its start; no digest when
// it could not be read whole or changed while it was read (every write moves the change time on).
FileStamp StampAndDigestOf(int fd) {
    struct stat before {};
    if (::fstat(fd, &before) != 0) return FileStamp();
    FileStamp stamp = StampOf(before);
    CContentDigest digest;
    std::vector<uint8_t> buf(65536);
    off_t at = 0;
    for (;;) {
        const ssize_t n = ::pread(fd, buf.data(), buf.size(), at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return stamp;
        if (n == 0) break;
        digest.Update(buf.data(), static_cast<size_t>(n));
        at += n;
    }
    struct stat after {};
    if (::fstat(fd, &after) != 0 || StampOf(after) != stamp || at != before.st_size) return stamp;
    stamp.hasDigest = digest.Finish(&stamp.digest);
    return stamp;
}

// The file a path names once its symbolic links are followed (the last name need not exist, as
// for a link to a file not made yet); false with errno set for a loop or an unreadable link.
bool FollowLinks(std::string* path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (::lstat(path->c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        std::vector<char> buf(PATH_MAX + 1);
        const ssize_t n = ::readlink(path->c_str(), buf.data(), buf.size());
        if (n <= 0 || static_cast<size_t>(n) >= buf.size()) {
            if (n >= 0) errno = ENAMETOOLONG;
            return false;
        }
        std::string to(buf.data(), static_cast<size_t>(n));
        // A relative link is relative to the folder that holds it.
        const size_t slash = path->rfind('/');
        if (to[0] != '/' && slash != std::string::npos) to = path->substr(0, slash + 1) + to;
        *path = to;
    }
    errno = ELOOP;
    return false;
}

// The rename replaces a file whatever its own permissions (only the folder's count), so they are
// checked here. root passes every access check: a file its owner has write-protected stays
// protected from its owner all the same.
bool WriteProtected(const std::string& path, const struct stat& st) {
    if (!S_ISREG(st.st_mode)) return false;
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0)
        return errno == EACCES || errno == EPERM || errno == EROFS;
    return st.st_uid == ::geteuid() && (st.st_mode & S_IWUSR) == 0;
}

// The start of the temporary names beside target: the target's own name and ".tmp-" when that
// leaves room for the six characters after it within the longest name the folder takes, else the
// target's name cut (before a character of a UTF-8 name) to make that room.
std::string TempPrefix(const std::string& target, const std::string& folder) {
    static const size_t kSuffix = 5 + 6;  // ".tmp-" and six characters
    const long longest = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    const size_t nameMax = longest > static_cast<long>(kSuffix) ? static_cast<size_t>(longest) : NAME_MAX;
    const size_t slash = target.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    size_t keep = target.size() - nameStart;
    if (keep + kSuffix > nameMax) {
        keep = nameMax - kSuffix;
        while (keep > 0 && (static_cast<unsigned char>(target[nameStart + keep]) & 0xC0) == 0x80) --keep;
    }
    return target.substr(0, nameStart + keep) + ".tmp-";
}

// A file of a name beside the target that nothing has: O_EXCL never opens another's file. The
// kernel applies the umask (and a folder's default ACL) to mode, which a mode set afterwards
// would not, and reading the umask is no thread's own business.
int CreateTemp(const std::string& target, const std::string& folder, mode_t mode, std::string* name) {
    static std::atomic<uint64_t> counter{0};
    static const char kDigits[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const std::string prefix = TempPrefix(target, folder);
    for (int attempt = 0; attempt < 100; ++attempt) {
        struct timespec now {};
        ::clock_gettime(CLOCK_REALTIME, &now);
        uint64_t v = (static_cast<uint64_t>(now.tv_nsec) << 20) ^ static_cast<uint64_t>(now.tv_sec) ^
                     (static_cast<uint64_t>(::getpid()) << 40) ^
                     (counter.fetch_add(1) * 0x9E3779B97F4A7C15ull);
        std::string candidate = prefix;
        for (int i = 0; i < 6; ++i, v /= 62) candidate += kDigits[v % 62];
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
            *name = candidate;
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    errno = EEXIST;
    return -1;
}

// Gives the temporary file the old file's owner, group and mode, as far as this user may; false
// in *ownerKept when the owner or group could not be kept, in *modeKept when the mode could not
// be set (the file keeps the 0600 it was made with). A group not kept gets no more than others
// had (it is now this user's group, which the old mode did not mean), and a set-id bit goes with
// an owner or group not kept.
void KeepOwnerAndMode(int fd, const struct stat& old, bool* ownerKeptOut, bool* modeKept) {
    struct stat now {};
    bool ownerKept = false, groupKept = false;
    if (::fstat(fd, &now) == 0) {
        ownerKept = now.st_uid == old.st_uid;
        groupKept = now.st_gid == old.st_gid;
    }
    if (!ownerKept || !groupKept) {
        if (::fchown(fd, old.st_uid, old.st_gid) == 0) {
            ownerKept = groupKept = true;
        } else if (!groupKept && ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0) {
            groupKept = true;  // a group this user belongs to
        }
    }
    mode_t mode = old.st_mode & 07777;
    if (!groupKept) mode = (mode & ~static_cast<mode_t>(S_IRWXG | S_ISGID)) | ((mode & S_IRWXO) << 3);
    if (!ownerKept) mode &= ~static_cast<mode_t>(S_ISUID);
    *modeKept = ::fchmod(fd, mode) == 0;
    *ownerKeptOut = ownerKept && groupKept;
}

// The folder lets only a file's owner (or the folder's) remove or replace it: the sticky bit, as
// /tmp and shared folders have. Root may all the same.
bool StickyKeepsTheFile(const std::string& folder, const struct stat& file) {
    struct stat dir {};
    if (::stat(folder.c_str(), &dir) != 0 || (dir.st_mode & S_ISVTX) == 0) return false;
    const uid_t me = ::geteuid();
    return me != 0 && file.st_uid != me && dir.st_uid != me;
}

// The rename is an entry of the folder: until the folder reaches the disk, a power loss can bring
// back the old file, or none. Some file systems cannot sync a folder; the file itself is synced.
void SyncFolder(const std::string& folder) {
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    ::fsync(dir);
    ::close(dir);
}
}  // namespace

CAtomicFile::~CAtomicFile() { Discard(); }

void CAtomicFile::SetError(const wxString& what) {
    failed_ = true;
    if (!report_.error.empty()) return;
    report_.error = wxString::Format("%s: %s", what, SystemErrorText(errno));
    report_.failedStep = step_;
}

void CAtomicFile::SetPlaceError(const wxString& what) {
    const bool place = IsPlaceError(errno);
    const bool first = report_.error.empty();
    SetError(what);
    if (first && place) report_.refusal = SaveRefusal::kCannotWriteThere;
}

bool CAtomicFile::Open(const wxString& path) {
    Discard();
    failed_ = false;
    report_ = AtomicWriteReport();
    step_ = AtomicWriteStep::kOpen;
    target_ = NativePath(path);
    if (target_.empty()) {
        errno = EINVAL;
        SetError("invalid path");
        return false;
    }
    if (!FollowLinks(&target_)) {
        SetError("cannot follow the link");
        return false;
    }
    const std::string folder = FolderOf(target_);
    report_.folder = FromNativePath(folder);
    struct stat old;
    const bool exists = ::stat(target_.c_str(), &old) == 0;
    if (!exists && errno == ENAMETOOLONG) {
        SetPlaceError("the name is too long for its folder");
        return false;
    }
    if (exists && WriteProtected(target_, old)) {
        report_.refusal = SaveRefusal::kReadOnlyFile;
        report_.failedStep = AtomicWriteStep::kOpen;
        failed_ = true;
        report_.error = "the file is read-only";
        return false;
    }
    // The rename would be refused after the whole file was written.
    if (exists && StickyKeepsTheFile(folder, old)) {
        report_.refusal = SaveRefusal::kCannotWriteThere;
        report_.failedStep = AtomicWriteStep::kReplace;
        failed_ = true;
        report_.error = wxString::Format("the folder %s lets only the owner of a file replace it", report_.folder);
        return false;
    }
    // Over an old file, the temporary one is this user's alone until it has the old one's mode.
    fd_ = CreateTemp(target_, folder, exists ? 0600 : 0666, &temp_);
    if (fd_ < 0) {
        if (errno == EACCES || errno == EPERM || errno == EROFS) {
            const int error = errno;
            const wxString what = wxString::Format("the folder %s cannot take a new file", report_.folder);
            report_.refusal = SaveRefusal::kFolderTakesNoFile;
            errno = error;
            SetError(what);
        } else {
            SetPlaceError("cannot create temporary file");
        }
        return false;
    }
    step_ = AtomicWriteStep::kWrite;
    digest_.Reset();
    if (exists) KeepOwnerAndMode(fd_, old, &report_.ownerKept, &report_.modeKept);
    return true;
}

bool CAtomicFile::Write(const void* data, size_t size) {
    if (fd_ < 0 || failed_) return false;
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd_, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            SetPlaceError("write failed");
            return false;
        }
        digest_.Update(p, static_cast<size_t>(n));
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool CAtomicFile::Commit() {
    if (fd_ < 0) return false;
    if (!failed_ && ::fsync(fd_) != 0) SetPlaceError("flush failed");
    // The stamp comes from the file written: one taken by name after the rename could be of a
    // file another program saved there in between.
    struct stat written {};
    if (!failed_ && ::fstat(fd_, &written) != 0) SetError("cannot read the file's state");
    if (::close(fd_) != 0 && !failed_) SetPlaceError("close failed");
    fd_ = -1;
    if (failed_) {
        ::unlink(temp_.c_str());
        temp_.clear();
        return false;
    }
    step_ = AtomicWriteStep::kReplace;
    if (::rename(temp_.c_str(), target_.c_str()) != 0) {
        SetPlaceError("the file could not be replaced");
        ::unlink(temp_.c_str());
        temp_.clear();
        return false;
    }
    temp_.clear();
    report_.stamp = StampOf(written);
    // The rename moves the file's change time on. The file under the name is still the one
    // written when nothing has written to it since; otherwise the stamp before the rename stays,
    // and the next save asks.
    struct stat now {};
    if (::stat(target_.c_str(), &now) == 0 && now.st_dev == written.st_dev && now.st_ino == written.st_ino &&
        now.st_size == written.st_size && now.st_mtim.tv_sec == written.st_mtim.tv_sec &&
        now.st_mtim.tv_nsec == written.st_mtim.tv_nsec)
        report_.stamp = StampOf(now);
    report_.stamp.hasDigest = digest_.Finish(&report_.stamp.digest);
    SyncFolder(FolderOf(target_));
    return true;
}

void CAtomicFile::Discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
}

bool WriteFileAtomic(const wxString& path, const void* data, size_t size, wxString* error, bool* refused) {
    CAtomicFile f;
    bool ok = f.Open(path) && f.Write(data, size) && f.Commit();
    if (!ok && error) *error = f.Error();
    if (refused) *refused = !ok && f.Refused();
    return ok;
}

bool WriteFileAtomic(const wxString& path, const std::vector<uint8_t>& data, wxString* error, bool* refused) {
    return WriteFileAtomic(path, data.data(), data.size(), error, refused);
}

bool WriteFileAtomic(const wxString& path, const std::string& data, wxString* error, bool* refused) {
    return WriteFileAtomic(path, data.data(), data.size(), error, refused);
}

const char* SaveFailedHeadline(AtomicWriteStep step) {
    switch (step) {
    case AtomicWriteStep::kWrite: return "Could not write this file.";
    case AtomicWriteStep::kReplace: return "Could not replace this file.";
    default: return "Could not open this file for saving.";
    }
}

FileStamp StampOfFile(const wxString& path) {
    struct stat st;
    const std::string p = NativePath(path);
    if (p.empty() || ::stat(p.c_str(), &st) != 0) return FileStamp();
    return StampOf(st);
}

FileStamp StampAndDigestOfFile(const wxString& path) {
    const std::string p = NativePath(path);
    const int fd = p.empty() ? -1 : ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return StampOfFile(path);
    const FileStamp stamp = StampAndDigestOf(fd);
    ::close(fd);
    return stamp;
}

FileStamp StampOfFileRead(const wxString& path, const FileStamp& before) {
    FileStamp read = before;
    if (StampOfFile(path) != before) read.hasDigest = false;
    return read;
}

bool FileChangedSince(const wxString& path, const FileStamp& known) {
    const FileStamp there = StampOfFile(path);
    switch (there.ChangeSince(known)) {
    case StampChange::kNone: return false;
    case StampChange::kSaved: return true;
    case StampChange::kChangeTimeOnly: break;
    }
    if (!known.hasDigest) return true;
    const FileStamp read = StampAndDigestOfFile(path);
    return !read.hasDigest || read.ChangeSince(known) == StampChange::kSaved || read.digest != known.digest;
}

bool ReadWholeFile(const wxString& path, std::vector<uint8_t>* out, size_t maxSize) {
    std::string p = NativePath(path);
    FILE* f = std::fopen(p.c_str(), "rb");
    if (!f) return false;
    std::vector<uint8_t> data;
    uint8_t buf[65536];
    bool ok = true;
    for (;;) {
        size_t n = std::fread(buf, 1, sizeof buf, f);
        if (n == 0) {
            ok = !std::ferror(f);
            break;
        }
        if (data.size() + n > maxSize) {
            ok = false;
            break;
        }
        data.insert(data.end(), buf, buf + n);
    }
    std::fclose(f);
    if (ok) out->swap(data);
    return ok;
}
