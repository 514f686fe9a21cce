/*
 * Supplies tests with paths, scratch directories and byte-wise file access, and with scope objects
 * for state that belongs to the whole process: environment variables, the C locale, the file size
 * limit and the wx translations. These objects make their change in the constructor, and
 * ScopedEnv, ScopedLocale and ScopedFileSizeLimit save the old value first and put it back in the
 * destructor. Objects that change the same setting must therefore end in the reverse order of
 * their creation.
 */
#include "support/test_support.h"

#include <wx/filename.h>
#include <wx/stdpaths.h>
#include <wx/translation.h>

#include <pwd.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

namespace rstest {

std::string FixturePath(const std::string& name) {
    const char* dir = std::getenv("RS_FIXTURES");
    std::string base = dir ? dir : RS_FIXTURES_DEFAULT;
    return base + "/" + name;
}

std::string ArtifactPath(const std::string& name) {
    const char* dir = std::getenv("RS_TEST_OUT");
    std::string base = dir ? dir : std::string(RS_TEST_OUT_DEFAULT);
    // With an error_code nothing is thrown; a directory that could not be made shows only when the
    // caller writes the file.
    std::error_code ec;
    std::filesystem::create_directories(base, ec);
    return base + "/" + name;
}

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "rstest-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable copy with its own
    // terminating zero.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data()))
        path_ = buf.data();
}

TempDir::~TempDir() {
    if (!path_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
}

// A file that cannot be opened gives an empty vector, just as an empty file does.
std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

ScopedEnv::ScopedEnv(const char* name) : name_(name) {
    if (const char* old = std::getenv(name)) {
        // Copied, because a later setenv may invalidate the pointer from getenv. The flag tells a
        // variable that was empty from one that was not set.
        old_ = old;
        hadOld_ = true;
    }
}

// The delegated constructor records the old value before this body changes it. A null value
// removes the variable for the scope.
ScopedEnv::ScopedEnv(const char* name, const char* value) : ScopedEnv(name) {
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
    if (hadOld_)
        setenv(name_.c_str(), old_.c_str(), 1);
    else
        unsetenv(name_.c_str());
}

bool IsAllChinese(const wxString& text) {
    if (text.empty()) return false;
    // One character outside U+4E00 to U+9FFF is enough to fail: U+4E2D passes, but a digit 1
    // (0x31), a space or Chinese punctuation does not.
    for (wxUniChar c : text)
        if (c.GetValue() < 0x4E00 || c.GetValue() > 0x9FFF) return false;
    return true;
}

ScopedLocale::ScopedLocale(int category) : category_(category) {
    // A null argument only queries the locale. The returned string may be overwritten by the next
    // setlocale, hence the copy.
    const char* old = std::setlocale(category, nullptr);
    old_ = old ? old : "C";
}

ScopedLocale::~ScopedLocale() { std::setlocale(category_, old_.c_str()); }

ScopedSettingsHome::ScopedSettingsHome() { setenv("XDG_CONFIG_HOME", dir_.path().c_str(), 1); }

ScopedSettingsHome::~ScopedSettingsHome() = default;

ScopedUserFolders::ScopedUserFolders() {
    const std::string& home = dir_.path();
    // HOME is the scratch directory itself and the others lie below it: with /tmp/rstest-abc123,
    // XDG_DATA_HOME becomes /tmp/rstest-abc123/.local/share.
    const std::pair<const char*, const char*> folders[] = {{"HOME", ""},
                                                           {"XDG_CONFIG_HOME", "/.config"},
                                                           {"XDG_DATA_HOME", "/.local/share"},
                                                           {"XDG_CACHE_HOME", "/.cache"},
                                                           {"XDG_STATE_HOME", "/.local/state"}};
    for (const auto& folder : folders) {
        const std::string path = home + folder.second;
        std::error_code ec;
        std::filesystem::create_directories(path, ec);
        setenv(folder.first, path.c_str(), 1);
    }
}

std::string AccountHome() {
    // Read from the account database and not from HOME, so the answer stays the same after
    // ScopedUserFolders has changed HOME.
    const passwd* account = getpwuid(getuid());
    return account && account->pw_dir ? account->pw_dir : std::string();
}

std::vector<uint8_t> Cat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

ScopedFileSizeLimit::ScopedFileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    // Ignored before the limit drops, since the signal's default action ends the process; a write
    // past the limit then fails with an error instead. Only the soft limit is lowered, so it can
    // be raised again without privileges.
    oldHandler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit r = old_;
    r.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &r);
}

ScopedFileSizeLimit::~ScopedFileSizeLimit() {
    // The limit goes back first, so the old signal handling never meets the lowered limit.
    setrlimit(RLIMIT_FSIZE, &old_);
    signal(SIGXFSZ, oldHandler_);
}

ScopedChineseCatalog::ScopedChineseCatalog() {
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix(
        wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath() + "/locale");
    auto* zh = new wxTranslations;
    zh->SetLanguage(wxLANGUAGE_CHINESE_SIMPLIFIED);
    loaded_ = zh->AddCatalog("Tavik52CFG");
    // Set takes ownership of the object. It is installed even if the catalog was not found;
    // loaded_ keeps that result.
    wxTranslations::Set(zh);
}

ScopedChineseCatalog::~ScopedChineseCatalog() { wxTranslations::Set(nullptr); }

}  // namespace rstest
