// Watching the file writer's system calls: a test program that uses this has its own fsync and
// rename, which call the C library's and, while a watch lives, log the call or act after it.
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

    // The calls made while it lives, in order: "fsync <path synced>", "rename <from> <to>".
    std::vector<std::string> events;
    // Run after each successful rename (its own renames are not watched): another program's
    // save that lands between the writer's rename and what follows it.
    std::function<void(const std::string& to)> afterRename;
};

}  // namespace rstest
