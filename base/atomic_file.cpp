#include "base/atomic_file.h"

#include "base/text.h"

#include <cerrno>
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
    error_.clear();
    target_ = NativePath(path);
    if (target_.empty()) {
        errno = EINVAL;
        SetError("invalid path");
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
    struct stat st;
    if (stat(target_.c_str(), &st) == 0) fchmod(fd_, st.st_mode & 07777);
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

bool WriteFileAtomic(const wxString& path, const void* data, size_t size, wxString* error) {
    CAtomicFile f;
    bool ok = f.Open(path) && f.Write(data, size) && f.Commit();
    if (!ok && error) *error = f.Error();
    return ok;
}

bool WriteFileAtomic(const wxString& path, const std::vector<uint8_t>& data, wxString* error) {
    return WriteFileAtomic(path, data.data(), data.size(), error);
}

bool WriteFileAtomic(const wxString& path, const std::string& data, wxString* error) {
    return WriteFileAtomic(path, data.data(), data.size(), error);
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
