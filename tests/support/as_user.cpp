/*
 * Runs a test's function under another user's ids and returns its text. RunAs forks; the child
 * takes the ids, runs the function and writes the result to a pipe, while the parent reads it to
 * the end and then checks the exit status. The ids change only in the child, so the test process
 * keeps its own. Without root only the current user can be run as, and that is what OrdinaryUser
 * then gives.
 */
#include "support/as_user.h"

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace rstest {

bool CanSwitchUser() {
    return ::geteuid() == 0;
}

UserIds OrdinaryUser() {
    if (CanSwitchUser()) return {kSavingUser, kSavingGroup, {kSharedGroup}};
    UserIds self{::geteuid(), ::getegid(), {}};
    const int n = ::getgroups(0, nullptr);
    if (n > 0) {
        self.groups.resize(static_cast<size_t>(n));
        self.groups.resize(static_cast<size_t>(std::max(0, ::getgroups(n, self.groups.data()))));
    }
    return self;
}

namespace {
bool TakeIds(const UserIds& user) {
    if (!CanSwitchUser()) return user.uid == ::geteuid();
    std::vector<gid_t> groups = user.groups;
    groups.insert(groups.begin(), user.gid);
    // The order matters: once the user id is given up, the process may no longer set its groups.
    return ::setgroups(groups.size(), groups.data()) == 0 && ::setresgid(user.gid, user.gid, user.gid) == 0 &&
           ::setresuid(user.uid, user.uid, user.uid) == 0;
}

void WriteAll(int fd, const std::string& text) {
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        p += n;
        left -= static_cast<size_t>(n);
    }
}
}  // namespace

::testing::AssertionResult RunAs(const UserIds& user, const std::function<std::string()>& fn,
                                 std::string* out) {
    int fds[2];
    if (::pipe(fds) != 0) return ::testing::AssertionFailure() << "no pipe: " << std::strerror(errno);
    // Text still buffered at the fork would exist in both processes and could be printed twice.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return ::testing::AssertionFailure() << "no child: " << std::strerror(errno);
    }
    if (child == 0) {
        ::close(fds[0]);
        if (!TakeIds(user)) {
            WriteAll(fds[1], std::string("cannot take the user's ids: ") + std::strerror(errno));
            ::_exit(2);
        }
        WriteAll(fds[1], fn());
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string text;
    char buf[4096];
    // Reads to the end before waiting: a child with more text than the pipe holds blocks until it
    // is read, so waiting first could hang both.
    for (;;) {
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buf, static_cast<size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return ::testing::AssertionFailure()
               << "the child as user " << user.uid << " failed (status " << status << "): " << text;
    *out = text;
    return ::testing::AssertionSuccess();
}

void OpenToEveryone(const std::string& folder) {
    ::chmod(folder.c_str(), 0777);
}

}  // namespace rstest
