// Watching the file writer's system calls: a test program that uses this has its own fsync, rename
// and fchmod, which call the C library's and, while a watch lives, log the call, act after it or
// fail it as a file system would.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace rstest {

class FileCallWatch {
public:
    FileCallWatch();
    ~FileCallWatch();
    FileCallWatch(const FileCallWatch&) = delete;
    FileCallWatch& operator=(const FileCallWatch&) = delete;

    // The calls made while it lives, in order: "fsync <path synced>", "rename <from> <to>",
    // "fchmod <path>".
    std::vector<std::string> events;
    // An errno that every fchmod fails with (0: none), as on a file system that keeps no modes.
    int failFchmod = 0;
    // Run after each successful rename (its own renames are not watched): another program's
    // save that lands between the writer's rename and what follows it.
    std::function<void(const std::string& to)> afterRename;
};

}  // namespace rstest
