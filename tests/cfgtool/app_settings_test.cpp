// The settings file Tavik.lng, the language choice and the message catalog.
#include "cfg_test_support.h"
#include "base/atomic_file.h"
#include "base/text.h"
#include "cfgtool/app_settings.h"
#include "cfgtool/tool_folders.h"

#include <gtest/gtest.h>

#include <wx/fileconf.h>
#include <wx/log.h>
#include <wx/translation.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <fstream>
#include <libintl.h>
#include <sstream>

namespace {

std::string ReadText(const wxString& path) {
    std::ifstream in(path.ToStdString(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(AppSettings, LanguageTextChoosesTheRow) {
    const struct {
        const char* text;
        int row;
    } cases[] = {
        {"English", kLanguageEnglish},
        {"eNGLISH", kLanguageEnglish},
        {"简体中文(Chinese Simplified)", kLanguageChinese},
        {"简体中文(chinese simplified)", kLanguageChinese},
        {"System Default", kLanguageSystem},
        {"", kLanguageSystem},
        {"Deutsch", kLanguageSystem},
        {"English ", kLanguageSystem},
    };
    for (const auto& c : cases) EXPECT_EQ(ChooseLanguageRow(wxString::FromUTF8(c.text)), c.row) << c.text;
    EXPECT_EQ(LanguageOfRow(kLanguageEnglish), wxLANGUAGE_ENGLISH_US);
    EXPECT_EQ(LanguageOfRow(kLanguageChinese), wxLANGUAGE_CHINESE_SIMPLIFIED);
    EXPECT_EQ(LanguageOfRow(kLanguageSystem), wxLANGUAGE_DEFAULT);
    EXPECT_EQ(LanguageText(3), "");
}

class AppSettingsFile : public ::testing::Test {
protected:
    void TearDown() override {
        CloseToolSettings();
        InstallToolTranslations(kLanguageEnglish);
    }
    // Given back after TearDown: a language choice sets LANGUAGE and the messages locale.
    rstest::ScopedToolkitLanguage toolkitLanguage;
    rstest::ScopedSettingsHome home;
};

TEST_F(AppSettingsFile, FirstRunRecordsThePollingSwitchButNoLanguage) {
    const AppSettings s = LoadAppSettings();
    EXPECT_EQ(s.languageRow, kLanguageSystem);
    EXPECT_EQ(s.scanThreadDisable, 0);
    EXPECT_EQ(ReadStoredLanguage(), "System Default");  // what the options dialog shows
    CloseToolSettings();
    const std::string text = ReadText(GetToolSettingsPath());
    EXPECT_NE(text.find("PlcMsgScanThreadDisable=0"), std::string::npos) << text;
    EXPECT_EQ(text.find("Language"), std::string::npos) << text;
}

TEST_F(AppSettingsFile, StoredSettingsAreReadBack) {
    const struct {
        const char* language;
        const char* disable;
        int row;
        int scanDisable;
    } cases[] = {{"ENGLISH", "1", kLanguageEnglish, 1}, {"Klingon", "2", kLanguageSystem, 2}, {"", "-1", kLanguageSystem, -1}};
    for (const auto& c : cases) {
        EnsureToolFolders();
        cfgtest::MachineSandbox::Write(GetToolSettingsPath(), std::string("[Tavik52]\nLanguage=") + c.language +
                                                                 "\nPlcMsgScanThreadDisable=" + c.disable + "\n");
        const AppSettings s = LoadAppSettings();
        EXPECT_EQ(s.languageRow, c.row) << c.language;
        EXPECT_EQ(s.scanThreadDisable, c.scanDisable);
        EXPECT_EQ(GetScanThreadDisable(), c.scanDisable);
        CloseToolSettings();
    }
}

TEST_F(AppSettingsFile, OptionsStoreTheLanguageForTheNextStart) {
    LoadAppSettings();
    StoreLanguage(LanguageText(kLanguageChinese));
    EXPECT_EQ(ReadStoredLanguage(), LanguageText(kLanguageChinese));
    CloseToolSettings();
    EXPECT_EQ(LoadAppSettings().languageRow, kLanguageChinese);
}

// The shipped catalog works without a Chinese system locale: the test runs in the C locale.
TEST_F(AppSettingsFile, ChineseCatalogTranslatesWithoutASystemLocale) {
    EnsureToolFolders();
    OpenToolSettings();
    ASSERT_TRUE(InstallToolTranslations(kLanguageChinese));
    EXPECT_EQ(wxGetTranslation("&File"), wxString::FromUTF8("文件(&F)"));
    EXPECT_EQ(wxGetTranslation("offline"), wxString::FromUTF8("离线"));
    ASSERT_TRUE(InstallToolTranslations(kLanguageEnglish));
    EXPECT_EQ(wxGetTranslation("&File"), "&File");
}

// The toolkit's own texts follow the tool's language without a Chinese system locale: GTK's, which
// gettext looks up (the file chooser's), and those of the wxWidgets catalog (the progress box's).
TEST_F(AppSettingsFile, ToolkitTextsFollowTheToolsLanguage) {
    const char* started = std::getenv("LANGUAGE");
    const std::string language = started ? started : "";
    const std::string messages = std::setlocale(LC_MESSAGES, nullptr);
    bind_textdomain_codeset("gtk30", "UTF-8");  // as GTK asks for its texts
    const struct {
        int row;
        const char* gtk;
        const char* wx;
    } cases[] = {
        {kLanguageChinese, "名称", "已用时间："},
        {kLanguageEnglish, "Name", "Elapsed time:"},
        {kLanguageChinese, "名称", "已用时间："},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(FollowToolLanguageInToolkit(c.row)) << c.row;
        InstallToolTranslations(c.row);
        EXPECT_STREQ(dgettext("gtk30", "Name"), c.gtk) << c.row;
        EXPECT_EQ(wxGetTranslation("Elapsed time:"), wxString::FromUTF8(c.wx)) << c.row;
        // Numbers stay in the C locale whatever the language.
        EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    }
    // The system default gives back what the program started with.
    InstallToolTranslations(kLanguageSystem);
    const char* now = std::getenv("LANGUAGE");
    EXPECT_EQ(now != nullptr, started != nullptr);
    EXPECT_EQ(now ? std::string(now) : std::string(), language);
    EXPECT_EQ(std::setlocale(LC_MESSAGES, nullptr), messages);
}

// The system error texts that failure messages carry (an export to a read-only folder) read in the
// tool's language, whole, with no Chinese system locale: through our conversion, through the
// toolkit's (its own file errors) and in a failed save.
TEST_F(AppSettingsFile, SystemErrorTextsFollowTheToolsLanguage) {
    ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);  // where wxWidgets leaves the program
    rstest::TempDir dir;
    const wxString unwritable = wxString::FromUTF8(dir.File("missing/plant.cfg").c_str());
    const struct {
        int row;
        const char* denied;  // null: Chinese
    } cases[] = {{kLanguageChinese, nullptr},
                 {kLanguageEnglish, "Permission denied"},
                 {kLanguageSystem, "Permission denied"},
                 {kLanguageChinese, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        InstallToolTranslations(c.row);
        const wxString denied = SystemErrorText(EACCES);
        if (c.denied)
            EXPECT_EQ(denied, c.denied);
        else
            EXPECT_TRUE(rstest::IsAllChinese(denied)) << denied.utf8_string();
        EXPECT_EQ(wxSysErrorMsgStr(EACCES), denied) << wxSysErrorMsgStr(EACCES).utf8_string();
        CAtomicFile file;
        EXPECT_FALSE(file.Open(unwritable));
        const wxString missing = SystemErrorText(ENOENT);
        EXPECT_TRUE(file.Error().EndsWith(": " + missing)) << file.Error().utf8_string();
        EXPECT_EQ(rstest::IsAllChinese(missing), c.denied == nullptr) << missing.utf8_string();
        EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    }
}

}  // namespace
