// Helpers for tests: fixture paths, artefact folder, scratch folders and byte files.
#pragma once

#include <sys/resource.h>

#include <wx/string.h>

#include <clocale>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace rstest {

// Folder of small checked-in files (tests/fixtures).
std::string FixturePath(const std::string& name);

// Folder where tests leave artefacts (screenshots); created on demand.
std::string ArtifactPath(const std::string& name);

// A fresh empty folder under the system temporary folder, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

std::vector<uint8_t> ReadBytes(const std::string& path);
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
// The parts one after another.
std::vector<uint8_t> Cat(std::initializer_list<std::vector<uint8_t>> parts);

// An environment variable as it was, given back at the end of the scope whatever the test or the
// code under test did to it; the second form also sets it (unsets it for nullptr).
class ScopedEnv {
public:
    explicit ScopedEnv(const char* name);
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::string old_;
    bool hadOld_ = false;
};

// A locale category (LC_MESSAGES, LC_NUMERIC) as it was, given back at the end of the scope.
class ScopedLocale {
public:
    explicit ScopedLocale(int category);
    ~ScopedLocale();
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

private:
    int category_;
    std::string old_;
};

// Chinese characters only (CJK ideographs), not empty: no '?' or replacement character that a
// failed conversion leaves.
bool IsAllChinese(const wxString& text);

// What a program's language choice changes in the process for the toolkit's own texts (LANGUAGE,
// the messages locale and the character set), given back at the end of the scope.
struct ScopedToolkitLanguage {
    ScopedEnv language{"LANGUAGE"};
    ScopedLocale messages{LC_MESSAGES};
    ScopedLocale characters{LC_CTYPE};
};

// Points XDG_CONFIG_HOME at a scratch folder for the life of the object.
class ScopedSettingsHome {
public:
    ScopedSettingsHome();
    ~ScopedSettingsHome();
    const std::string& path() const { return dir_.path(); }

private:
    TempDir dir_;
    ScopedEnv home_{"XDG_CONFIG_HOME"};
};

// The user's own folders (HOME and the XDG settings, data, cache and state folders) pointed at a
// scratch folder for the life of the object: what the code under test or the toolkit writes there
// (the toolkit's recent-files list, settings) never reaches the files of whoever runs the tests.
// The test mains make one before the toolkit starts, since GLib reads these once per process.
class ScopedUserFolders {
public:
    ScopedUserFolders();
    ScopedUserFolders(const ScopedUserFolders&) = delete;
    ScopedUserFolders& operator=(const ScopedUserFolders&) = delete;
    const std::string& path() const { return dir_.path(); }

private:
    TempDir dir_;
    ScopedEnv home_{"HOME"};
    ScopedEnv config_{"XDG_CONFIG_HOME"};
    ScopedEnv data_{"XDG_DATA_HOME"};
    ScopedEnv cache_{"XDG_CACHE_HOME"};
    ScopedEnv state_{"XDG_STATE_HOME"};
};

// The home folder the system has for the account running the tests, whatever HOME says.
std::string AccountHome();

// Files written past this many bytes fail, as on a full disk (tests run as root, so permissions
// cannot make a write fail), for the life of the object.
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t bytes);
    ~ScopedFileSizeLimit();
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

private:
    rlimit old_;
    void (*oldHandler_)(int);
};

// The tool's Chinese message catalog, as the build compiles it next to the test programs, is the
// process's translations for the life of the object (none after it).
class ScopedChineseCatalog {
public:
    ScopedChineseCatalog();
    ~ScopedChineseCatalog();
    ScopedChineseCatalog(const ScopedChineseCatalog&) = delete;
    ScopedChineseCatalog& operator=(const ScopedChineseCatalog&) = delete;
    bool Loaded() const { return loaded_; }

private:
    bool loaded_ = false;
};

}  // namespace rstest
