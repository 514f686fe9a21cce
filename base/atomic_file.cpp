#include "base/atomic_file.h"

#include "base/text.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::string NativePath(const wxString& path) {
    wxCharBuffer b = path.fn_str();
    return b.data() ? std::string(b.data()) : std::string();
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
}  // namespace

CAtomicFile::~CAtomicFile() { Discard(); }

void CAtomicFile::SetError(const char* what) {
    failed_ = true;
    if (error_.empty())
        error_ = wxString::Format("%s: %s", what, SystemErrorText(errno));
}

bool CAtomicFile::Open(const wxString& path) {
    Discard();
    failed_ = false;
    readOnly_ = false;
    error_.clear();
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
    struct stat old;
    const bool exists = ::stat(target_.c_str(), &old) == 0;
    if (exists && WriteProtected(target_, old)) {
        readOnly_ = failed_ = true;
        error_ = "the file is read-only";
        return false;
    }
    std::string tmpl = target_ + ".tmp-XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    fd_ = mkstemp(buf.data());
    if (fd_ < 0) {
        SetError("cannot create temporary file");
        return false;
    }
    temp_ = buf.data();
    // Keep the old file's permissions where there is one.
    if (exists) fchmod(fd_, old.st_mode & 07777);
    else fchmod(fd_, 0644);
    return true;
}

bool CAtomicFile::Write(const void* data, size_t size) {
    if (fd_ < 0 || failed_) return false;
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd_, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            SetError("write failed");
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool CAtomicFile::Commit() {
    if (fd_ < 0) return false;
    if (!failed_ && ::fsync(fd_) != 0) SetError("flush failed");
    if (::close(fd_) != 0 && !failed_) SetError("close failed");
    fd_ = -1;
    if (failed_) {
        ::unlink(temp_.c_str());
        temp_.clear();
        return false;
    }
    if (::rename(temp_.c_str(), target_.c_str()) != 0) {
        SetError("rename failed");
        ::unlink(temp_.c_str());
        temp_.clear();
        return false;
    }
    temp_.clear();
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

bool WriteFileAtomic(const wxString& path, const void* data, size_t size, wxString* error, bool* readOnly) {
    CAtomicFile f;
    bool ok = f.Open(path) && f.Write(data, size) && f.Commit();
    if (!ok && error) *error = f.Error();
    if (readOnly) *readOnly = !ok && f.ReadOnly();
    return ok;
}

bool WriteFileAtomic(const wxString& path, const std::vector<uint8_t>& data, wxString* error, bool* readOnly) {
    return WriteFileAtomic(path, data.data(), data.size(), error, readOnly);
}

bool WriteFileAtomic(const wxString& path, const std::string& data, wxString* error, bool* readOnly) {
    return WriteFileAtomic(path, data.data(), data.size(), error, readOnly);
}

FileStamp StampOfFile(const wxString& path) {
    FileStamp stamp;
    struct stat st;
    const std::string p = NativePath(path);
    if (p.empty() || ::stat(p.c_str(), &st) != 0) return stamp;
    stamp.exists = true;
    stamp.device = static_cast<uint64_t>(st.st_dev);
    stamp.inode = static_cast<uint64_t>(st.st_ino);
    stamp.size = static_cast<int64_t>(st.st_size);
    stamp.seconds = static_cast<int64_t>(st.st_mtim.tv_sec);
    stamp.nanoseconds = static_cast<int64_t>(st.st_mtim.tv_nsec);
    return stamp;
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
