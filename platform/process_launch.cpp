// Process launch by fork and exec. The started program is a grandchild: the child forks it and
// exits, so the program is never this process's to reap. Whether exec succeeded is read from a
// pipe that exec closes (close-on-exec) and a failed exec writes its error into, so the answer
// comes at once, without waiting for the program to end.
#include "platform/process_launch.h"

#include <cerrno>
#include <csignal>
#include <string>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#if __has_include(<linux/close_range.h>)
#include <linux/close_range.h>
#endif

namespace {

// Descriptors of this process (serial ports, sockets, files) are not the program's: all above the
// standard three are closed when it starts.
void CloseOursOnExec(int highest) {
#if defined(CLOSE_RANGE_CLOEXEC)
    if (close_range(3, ~0u, CLOSE_RANGE_CLOEXEC) == 0) return;
#endif
    for (int fd = 3; fd <= highest; ++fd) {
        const int flags = fcntl(fd, F_GETFD);
        if (flags >= 0) fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
    }
}

// Writes errno into the pipe and ends the child; only async-signal-safe calls.
[[noreturn]] void FailChild(int pipeOut) {
    const int error = errno;
    ssize_t written;
    do {
        written = write(pipeOut, &error, sizeof error);
    } while (written < 0 && errno == EINTR);
    _exit(127);
}

}  // namespace

bool StartProgram(const std::vector<wxString>& args) {
    if (args.empty() || args[0].empty()) return false;
    // Everything the child needs is made before the fork: after it only async-signal-safe calls.
    std::vector<std::string> texts;
    for (const wxString& arg : args) {
        const wxCharBuffer converted = arg.fn_str();
        if (!arg.empty() && (converted.data() == nullptr || converted.length() == 0)) return false;
        texts.emplace_back(converted.data() ? converted.data() : "");
    }
    std::vector<char*> argv;
    for (std::string& text : texts) argv.push_back(&text[0]);
    argv.push_back(nullptr);
    const bool searchPath = texts[0].find('/') == std::string::npos;
    const long openMax = sysconf(_SC_OPEN_MAX);
    const int highest = static_cast<int>(openMax > 0 && openMax < 65536 ? openMax - 1 : 65535);
    sigset_t none;
    sigemptyset(&none);

    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return false;
    const pid_t child = fork();
    if (child < 0) {
        close(report[0]);
        close(report[1]);
        return false;
    }
    if (child == 0) {
        close(report[0]);
        const pid_t program = fork();
        if (program < 0) FailChild(report[1]);
        if (program > 0) _exit(0);
        // The program starts with the signal mask and broken-pipe default a program expects.
        sigprocmask(SIG_SETMASK, &none, nullptr);
        signal(SIGPIPE, SIG_DFL);
        CloseOursOnExec(highest);
        if (searchPath)
            execvp(argv[0], argv.data());
        else
            execv(argv[0], argv.data());
        FailChild(report[1]);
    }
    close(report[1]);
    int error = 0;
    ssize_t got;
    do {
        got = read(report[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    close(report[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // Nothing read: the pipe closed when exec replaced the program's process.
    return got == 0;
}
