// Starting a program: what cannot run is reported at once, a program that runs is not waited for,
// gets its arguments whole and none of this process's descriptors, and runs in a session of its
// own; a watched program's end is reported.
#include "platform/process_launch.h"

#include "support/test_support.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

namespace {

wxString W(const std::string& s) { return wxString::FromUTF8(s); }

std::string Read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A shell script, executable.
void Script(const std::string& path, const std::string& body) {
    std::ofstream(path) << "#!/bin/sh\n" << body;
    ASSERT_EQ(0, chmod(path.c_str(), 0755));
}

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

}  // namespace

TEST(ProcessLaunch, WhatCannotRunIsReportedAtOnce) {
    rstest::TempDir dir;
    const std::string text = dir.File("text"), junk = dir.File("junk");
    std::ofstream(text) << "#!/bin/sh\ntrue\n";  // a script without execute permission
    ASSERT_TRUE(rstest::WriteBytes(junk, {0x7F, 'E', 'L', 'F', 0, 0, 0, 0}));  // no program for this machine
    ASSERT_EQ(0, chmod(junk.c_str(), 0755));
    struct Case {
        const char* what;
        std::vector<wxString> args;
    };
    const Case cases[] = {
        {"no program named", {}},
        {"an empty name", {wxString()}},
        {"a path to nothing", {W(dir.File("missing")), "manual.pdf"}},
        {"a name not on PATH", {"rungsmith-no-such-opener", "manual.pdf"}},
        {"a file that may not be run", {W(text)}},
        {"a folder", {W(dir.path())}},
        {"a file that is no program", {W(junk)}},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(StartProgram(c.args)) << c.what;
        EXPECT_FALSE(StartWatchedProgram(c.args, ProgramEnded())) << c.what << " (watched)";
    }
}

// The program still runs when the call returns: it waits for a release that only comes after.
TEST(ProcessLaunch, StartsWithoutWaitingAndPassesArgumentsWhole) {
    rstest::TempDir dir;
    const std::string program = dir.File("opener"), seen = dir.File("seen"), release = dir.File("release"),
                      done = dir.File("done");
    Script(program, "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + seen + ".part'\nmv '" + seen + ".part' '" +
                        seen + "'\ni=0\nwhile [ ! -e '" + release + "' ] && [ $i -lt 200 ]; do sleep 0.1; i=$((i+1)); done\n" +
                        "touch '" + done + "'\n");
    const wxString odd = W(dir.File("a b;$(touch x)'\"*.pdf"));
    ASSERT_TRUE(StartProgram({W(program), odd, wxString::FromUTF8("说明书.pdf")}));
    ASSERT_TRUE(rstest::WaitUntil([&] { return Exists(seen); }, "the program records its arguments"));
    EXPECT_EQ(std::string(odd.utf8_str()) + "\n说明书.pdf\n", Read(seen));
    EXPECT_FALSE(Exists(done)) << "the call waited for the program to end";
    EXPECT_FALSE(Exists(dir.File("x"))) << "a shell read the argument";
    std::ofstream(release) << "go";
    EXPECT_TRUE(rstest::WaitUntil([&] { return Exists(done); }, "the program ends"));
}

TEST(ProcessLaunch, TheProgramGetsNoneOfOurDescriptors) {
    rstest::TempDir dir;
    const std::string program = dir.File("lister"), listed = dir.File("listed");
    Script(program, "ls /proc/$$/fd > '" + listed + ".part'\nmv '" + listed + ".part' '" + listed + "'\n");
    // Inheritable, as a port opened elsewhere may be; at a number the shell keeps for nothing of its own.
    const int opened = open(dir.path().c_str(), O_RDONLY);
    ASSERT_GE(opened, 0);
    const int ours = dup2(opened, 200);
    close(opened);
    ASSERT_EQ(200, ours);
    ASSERT_TRUE(StartProgram({W(program)}));
    ASSERT_TRUE(rstest::WaitUntil([&] { return Exists(listed); }, "the program lists its descriptors"));
    close(ours);
    std::istringstream fds(Read(listed));
    std::string fd;
    bool any = false;
    while (fds >> fd) {
        any = true;
        EXPECT_NE("200", fd) << "our descriptor was handed over";
    }
    EXPECT_TRUE(any);
}

namespace {

// The session and process group of the script's own process, after its name in /proc.
const char kRecordSession[] = "sed 's/.*) //' /proc/$$/stat | cut -d' ' -f3,4 > \"$1.part\"\nmv \"$1.part\" \"$1\"\n";

}  // namespace

// A Ctrl+C or hang-up from the terminal that started us reaches our session's foreground group;
// a started program is in neither, so it keeps running (and its unsaved work).
TEST(ProcessLaunch, TheProgramRunsInASessionOfItsOwn) {
    rstest::TempDir dir;
    const std::string program = dir.File("session");
    Script(program, kRecordSession);
    struct Case {
        const char* what;
        std::function<bool(const std::vector<wxString>&)> start;
    };
    const Case cases[] = {
        {"detached", [](const std::vector<wxString>& args) { return StartProgram(args); }},
        {"watched", [](const std::vector<wxString>& args) { return StartWatchedProgram(args, ProgramEnded()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string seen = dir.File(std::string("seen-") + c.what);
        ASSERT_TRUE(c.start({W(program), W(seen)}));
        ASSERT_TRUE(rstest::WaitUntil([&] { return Exists(seen); }, "the program records its session"));
        std::istringstream ids(Read(seen));
        long group = 0, session = 0;
        ASSERT_TRUE(ids >> group >> session) << Read(seen);
        EXPECT_NE(session, static_cast<long>(getsid(0)));
        EXPECT_NE(group, static_cast<long>(getpgrp()));
        EXPECT_EQ(group, session) << "the program leads its own session";
    }
}

// An opener hands its work on and ends; how it ended comes back on another thread, without the
// call waiting for it.
TEST(ProcessLaunch, AWatchedProgramsEndIsReportedWithoutWaiting) {
    rstest::TempDir dir;
    const std::string program = dir.File("ends"), release = dir.File("release");
    Script(program, "i=0\nwhile [ ! -e '" + release + "' ] && [ $i -lt 200 ]; do sleep 0.1; i=$((i+1)); done\n" +
                        "case \"$1\" in kill) kill -TERM $$;; esac\nexit \"$1\"\n");
    struct Case {
        const char* what;
        const char* arg;
        int status;
    };
    const Case cases[] = {
        {"success", "0", 0},
        {"no application found", "3", 3},
        {"ended by a signal", "kill", 128 + SIGTERM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        remove(release.c_str());
        // Shared with the watching thread, which may outlive a failed wait.
        const auto ended = std::make_shared<std::atomic<int>>(-1);
        // Reported only once the report has returned.
        const auto reported = std::make_shared<std::atomic<bool>>(false);
        ASSERT_TRUE(StartWatchedProgram({W(program), c.arg}, [ended, reported](int status) {
            ended->store(status);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            reported->store(true);
        }));
        EXPECT_EQ(-1, ended->load()) << "the program ended before it was released";
        EXPECT_GE(WatchedProgramsPending(), 1u) << "a running program counts as pending";
        std::ofstream(release) << "go";
        ASSERT_TRUE(rstest::WaitUntil([] { return WatchedProgramsPending() == 0; }, "no end is left to report"));
        EXPECT_TRUE(reported->load()) << "counted as reported while its report still ran";
        EXPECT_EQ(c.status, ended->load());
    }
}
