// Settings file, language and catalog of the configuration tool.
#include "cfgtool/app_settings.h"

#include "base/app_folders.h"
#include "base/text.h"
#include "cfgtool/tool_folders.h"

#include <wx/fileconf.h>
#include <wx/intl.h>
#include <wx/translation.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <string>

namespace {

const char* const kLanguageUtf8[kLanguageRows] = {"System Default", "English", "简体中文(Chinese Simplified)"};
const char kCatalog[] = "Tavik52CFG";

int g_scanThreadDisable = 0;

// What the process started with, before the tool chose a language.
struct ToolkitLanguage {
    bool hadLanguage = false;
    std::string language;  // LANGUAGE
    std::string messages;  // the LC_MESSAGES locale
};

const ToolkitLanguage& StartLanguage() {
    static const ToolkitLanguage start = [] {
        ToolkitLanguage s;
        if (const char* language = std::getenv("LANGUAGE")) {
            s.hadLanguage = true;
            s.language = language;
        }
        const char* messages = std::setlocale(LC_MESSAGES, nullptr);
        s.messages = messages ? messages : "C";
        return s;
    }();
    return start;
}

// gettext takes the language list from LANGUAGE but ignores it under the "C" messages locale.
bool IsCLocale(const std::string& name) { return name == "C" || name == "POSIX"; }

// glibc converts its own translated texts (the system error texts, which wxWidgets shows too) to
// the character set of LC_CTYPE; under "C", where wxWidgets leaves the process, each Chinese
// character would become '?'. LC_CTYPE says nothing of numbers, which stay in the C locale.
bool UseUtf8Characters() {
    const char* codeset = nl_langinfo(CODESET);
    if (codeset && std::strcmp(codeset, "UTF-8") == 0) return true;
    return std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
}

}  // namespace

wxString LanguageText(int row) {
    if (row < 0 || row >= kLanguageRows) return wxString();
    return U8(kLanguageUtf8[row]);
}

int ChooseLanguageRow(const wxString& text) {
    if (text.empty()) return kLanguageSystem;
    const wxString lower = text.Lower();
    for (int row : {kLanguageEnglish, kLanguageChinese})
        if (lower == LanguageText(row).Lower()) return row;
    return kLanguageSystem;
}

int LanguageOfRow(int row) {
    switch (row) {
    case kLanguageEnglish:
        return wxLANGUAGE_ENGLISH_US;
    case kLanguageChinese:
        return wxLANGUAGE_CHINESE_SIMPLIFIED;
    default:
        return wxLANGUAGE_DEFAULT;
    }
}

wxString GetToolLocaleFolder() { return JoinPath(GetToolSettingsFolder(), "cfg_locale"); }
wxString GetToolSettingsPath() { return JoinPath(GetToolLocaleFolder(), "Tavik.lng"); }

wxFileConfig* OpenToolSettings() {
    auto* config = new wxFileConfig(wxEmptyString, wxEmptyString, GetToolSettingsPath(), wxEmptyString,
                                    wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_RELATIVE_PATH | wxCONFIG_USE_NO_ESCAPE_CHARACTERS);
    config->SetExpandEnvVars(false);
    config->SetRecordDefaults(true);
    delete wxConfigBase::Set(config);
    return config;
}

void CloseToolSettings() { delete wxConfigBase::Set(nullptr); }

bool FollowToolLanguageInToolkit(int row) {
    const ToolkitLanguage& start = StartLanguage();
    const bool utf8 = UseUtf8Characters();
    if (row != kLanguageChinese && row != kLanguageEnglish) {
        if (start.hadLanguage)
            setenv("LANGUAGE", start.language.c_str(), 1);
        else
            unsetenv("LANGUAGE");
        // Setting the locale again also drops what gettext has looked up already.
        std::setlocale(LC_MESSAGES, start.messages.c_str());
        return utf8;
    }
    setenv("LANGUAGE", row == kLanguageChinese ? "zh_CN" : "en_US", 1);
    // C.UTF-8 is built into glibc and differs from "C" in nothing a message shows.
    if (IsCLocale(start.messages)) return std::setlocale(LC_MESSAGES, "C.UTF-8") != nullptr && utf8;
    std::setlocale(LC_MESSAGES, start.messages.c_str());
    return utf8;
}

bool InstallToolTranslations(int row) {
    FollowToolLanguageInToolkit(row);
    // Prefixes are kept by the framework and ignored when present already.
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix(GetToolLocaleFolder());
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix(JoinPath(GetProgramFolder(), "locale"));
    auto* translations = new wxTranslations;
    translations->SetLanguage(static_cast<wxLanguage>(LanguageOfRow(row)));
    translations->AddStdCatalog();
    const bool loaded = translations->AddCatalog(kCatalog);
    wxTranslations::Set(translations);  // deletes the previous one
    return loaded || row != kLanguageChinese;
}

AppSettings LoadAppSettings() {
    EnsureToolFolders();
    wxFileConfig* config = OpenToolSettings();
    AppSettings s;
    wxString language;
    config->SetRecordDefaults(false);  // the language is recorded only by the options dialog
    config->Read("/Tavik52/Language", &language);
    config->SetRecordDefaults(true);
    s.languageRow = ChooseLanguageRow(language);
    InstallToolTranslations(s.languageRow);
    s.scanThreadDisable = static_cast<int>(config->ReadLong("/Tavik52/PlcMsgScanThreadDisable", 0));
    g_scanThreadDisable = s.scanThreadDisable;
    return s;
}

int GetScanThreadDisable() { return g_scanThreadDisable; }

wxString ReadStoredLanguage() {
    wxConfigBase* config = wxConfigBase::Get(false);
    if (!config) return LanguageText(kLanguageSystem);
    const wxString old = config->GetPath();
    const bool record = config->IsRecordingDefaults();
    config->SetRecordDefaults(false);  // only a confirmed dialog stores the language
    config->SetPath("/Tavik52");
    const wxString text = config->Read("Language", LanguageText(kLanguageSystem));
    config->SetPath(old);
    config->SetRecordDefaults(record);
    return text;
}

void StoreLanguage(const wxString& text) {
    wxConfigBase* config = wxConfigBase::Get(false);
    if (!config) return;
    const wxString old = config->GetPath();
    config->SetPath("/Tavik52");
    config->Write("Language", text);
    config->SetPath(old);
}
