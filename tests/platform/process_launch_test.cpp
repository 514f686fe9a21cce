// Starting a program: what cannot run is reported at once, a program that runs is not waited for,
// gets its arguments whole and none of this process's descriptors.
#include "platform/process_launch.h"

#include "support/test_support.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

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
    for (const Case& c : cases) EXPECT_FALSE(StartProgram(c.args)) << c.what;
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
