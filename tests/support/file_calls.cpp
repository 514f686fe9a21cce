/*
 * Defines fsync, fchmod and rename for the whole test program, each reaching the C library's
 * through dlsym(RTLD_NEXT), since a call by its own name would recurse. While a watch lives,
 * g_watch points to it and the calls are logged in its events.
 */
#include "support/file_calls.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <climits>

namespace {
rstest::FileCallWatch* g_watch = nullptr;

std::string PathOf(int fd) {
    char buf[PATH_MAX + 1];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    // readlink writes no ending zero, so the length it returns bounds the string.
    const ssize_t n = ::readlink(link.c_str(), buf, PATH_MAX);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string("?");
}
}  // namespace

namespace rstest {
FileCallWatch::FileCallWatch() {
    g_watch = this;
}
FileCallWatch::~FileCallWatch() {
    g_watch = nullptr;
}
}  // namespace rstest

extern "C" int fsync(int fd) {
    using Fn = int (*)(int);
    static const Fn real = reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, "fsync"));
    if (g_watch != nullptr) g_watch->events.push_back("fsync " + PathOf(fd));
    return real(fd);
}

extern "C" int fchmod(int fd, mode_t mode) {
    using Fn = int (*)(int, mode_t);
    static const Fn real = reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, "fchmod"));
    if (g_watch != nullptr) {
        g_watch->events.push_back("fchmod " + PathOf(fd));
        // The call is logged but does not reach the file, whose mode stays as it was.
        if (g_watch->failFchmod != 0) {
            errno = g_watch->failFchmod;
            return -1;
        }
    }
    return real(fd, mode);
}

extern "C" int rename(const char* from, const char* to) {
    using Fn = int (*)(const char*, const char*);
    static const Fn real = reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, "rename"));
    // Renamed first, so that afterRename finds the new file in place; a failed rename is logged
    // too but does not run it.
    const int result = real(from, to);
    rstest::FileCallWatch* watch = g_watch;
    if (watch != nullptr) {
        watch->events.push_back(std::string("rename ") + from + " " + to);
        if (result == 0 && watch->afterRename) {
            g_watch = nullptr;  // its own renames are not watched
            watch->afterRename(to);
            g_watch = watch;
        }
    }
    return result;
}
