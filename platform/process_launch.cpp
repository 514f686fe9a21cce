// Process launch by fork and exec. Whether exec succeeded is read from a pipe that exec closes
// (close-on-exec) and a failed exec writes its error into, so the answer comes at once, without
// waiting for the program to end. A detached program is a grandchild: the child forks it and exits,
// so it is never this process's to reap. A watched program is a child, reaped by a thread that
// exists before the fork, so no started program is ever left unreaped.
#include "platform/process_launch.h"

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#if __has_include(<linux/close_range.h>)
#include <linux/close_range.h>
#endif

namespace {

// Everything the program's process needs, made before the fork: after it only async-signal-safe
// calls. Not copied or moved, as argv points into texts.
struct Launch {
    std::vector<std::string> texts;
    std::vector<char*> argv;
    bool searchPath = false;
    int highest = 0;
    sigset_t none;
};

bool Prepare(const std::vector<wxString>& args, Launch* launch) {
    if (args.empty() || args[0].empty()) return false;
    for (const wxString& arg : args) {
        const wxCharBuffer converted = arg.fn_str();
        if (!arg.empty() && (converted.data() == nullptr || converted.length() == 0)) return false;
        launch->texts.emplace_back(converted.data() ? converted.data() : "");
    }
    for (std::string& text : launch->texts) launch->argv.push_back(&text[0]);
    launch->argv.push_back(nullptr);
    launch->searchPath = launch->texts[0].find('/') == std::string::npos;
    const long openMax = sysconf(_SC_OPEN_MAX);
    launch->highest = static_cast<int>(openMax > 0 && openMax < 65536 ? openMax - 1 : 65535);
    sigemptyset(&launch->none);
    return true;
}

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

// In the program's own process, after the fork.
[[noreturn]] void RunProgram(const Launch& launch, int pipeOut) {
    // A session of its own: the terminal's Ctrl+C and hang-up reach this process's group, not it.
    setsid();
    // The program starts with the signal mask and broken-pipe default a program expects.
    sigprocmask(SIG_SETMASK, &launch.none, nullptr);
    signal(SIGPIPE, SIG_DFL);
    CloseOursOnExec(launch.highest);
    if (launch.searchPath)
        execvp(launch.argv[0], launch.argv.data());
    else
        execv(launch.argv[0], launch.argv.data());
    FailChild(pipeOut);
}

// True when the pipe closed without a word: exec replaced the program's process.
bool ReadStarted(int pipeIn) {
    int error = 0;
    ssize_t got;
    do {
        got = read(pipeIn, &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    close(pipeIn);
    return got == 0;
}

int WaitFor(pid_t pid) {
    int status = 0;
    pid_t ended;
    do {
        ended = waitpid(pid, &status, 0);
    } while (ended < 0 && errno == EINTR);
    if (ended != pid) return -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

// What the waiting thread learns from the launching one.
struct Watch {
    std::mutex lock;
    std::condition_variable told;
    bool known = false;
    pid_t pid = -1;
    bool started = false;

    void Tell(pid_t child, bool ran) {
        {
            std::lock_guard<std::mutex> guard(lock);
            known = true;
            pid = child;
            started = ran;
        }
        told.notify_one();
    }
};

// Watched programs whose end has not yet been handed on.
std::atomic<size_t> g_watching{0};

}  // namespace

bool StartProgram(const std::vector<wxString>& args) {
    Launch launch;
    if (!Prepare(args, &launch)) return false;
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
        RunProgram(launch, report[1]);
    }
    close(report[1]);
    const bool started = ReadStarted(report[0]);
    WaitFor(child);
    return started;
}

bool StartWatchedProgram(const std::vector<wxString>& args, ProgramEnded onEnd) {
    Launch launch;
    if (!Prepare(args, &launch)) return false;
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return false;
    // The thread exists before the child does: a child that could not be waited for is never made.
    const auto watch = std::make_shared<Watch>();
    g_watching.fetch_add(1);
    try {
        std::thread([watch, onEnd = std::move(onEnd)] {
            pid_t pid;
            bool started;
            {
                std::unique_lock<std::mutex> guard(watch->lock);
                watch->told.wait(guard, [&] { return watch->known; });
                pid = watch->pid;
                started = watch->started;
            }
            if (pid > 0) {
                const int status = WaitFor(pid);
                if (started && status >= 0 && onEnd) onEnd(status);
            }
            g_watching.fetch_sub(1);
        }).detach();
    } catch (const std::system_error&) {
        // std::thread reports a failed start by exception; nothing was started.
        g_watching.fetch_sub(1);
        close(report[0]);
        close(report[1]);
        return false;
    }
    const pid_t child = fork();
    if (child < 0) {
        close(report[0]);
        close(report[1]);
        watch->Tell(-1, false);
        return false;
    }
    if (child == 0) {
        close(report[0]);
        RunProgram(launch, report[1]);
    }
    close(report[1]);
    const bool started = ReadStarted(report[0]);
    watch->Tell(child, started);
    return started;
}

size_t WatchedProgramsPending() { return g_watching.load(); }
