// Start-up settings of the configuration tool: its settings file Tavik.lng (INI, defaults
// recorded on read), the user-interface language and the message catalog "Tavik52CFG", and the
// switch that keeps the link-polling thread from starting. The catalog is loaded through
// wxTranslations, so Simplified Chinese works without a Chinese system locale.
#pragma once

#include <wx/string.h>

class wxFileConfig;

enum LanguageRow : int { kLanguageSystem = 0, kLanguageEnglish = 1, kLanguageChinese = 2, kLanguageRows = 3 };

// The language texts of the options dialog, in table order (not translated).
wxString LanguageText(int row);
// Row of a stored language text: compared without case with rows 1 and 2; anything else is 0.
int ChooseLanguageRow(const wxString& text);
// The framework language (wxLanguage) of a row.
int LanguageOfRow(int row);

// <settings>/cfg_locale/Tavik.lng
wxString GetToolSettingsPath();
// <settings>/cfg_locale: the first place catalogs are looked for; the program folder's "locale"
// (the shipped catalog) comes after it.
wxString GetToolLocaleFolder();

// Creates the settings object on Tavik.lng (no environment expansion, defaults recorded) and
// makes it the global one; the previous global object is deleted.
wxFileConfig* OpenToolSettings();
// Deletes the global settings object, which writes Tavik.lng.
void CloseToolSettings();

// Makes the catalog of the row's language the one in force, with the toolkit's own catalog
// (wxstd: the progress box's times, stock labels); false when a Chinese catalog was asked for and
// not found (the texts then stay English). It calls FollowToolLanguageInToolkit first.
bool InstallToolTranslations(int row);
// GTK's own texts (the file chooser, stock buttons) and the system error texts come from gettext,
// which follows LANGUAGE and the messages locale, not wxTranslations: English or Chinese set
// LANGUAGE to that language (under the "C" messages locale, which makes gettext ignore LANGUAGE,
// the messages of C.UTF-8 are taken, so no Chinese system locale is needed); the system default
// restores what the process started with. Whatever the row the character set (LC_CTYPE) becomes
// UTF-8 when it is not, so glibc's translated texts keep their characters. False when a locale
// could not be changed (the toolkit's texts then stay as the system has them).
bool FollowToolLanguageInToolkit(int row);

struct AppSettings {
    int languageRow = kLanguageSystem;
    int scanThreadDisable = 0;
};
// Folders, settings object, language and catalog, polling switch, in this order.
AppSettings LoadAppSettings();
// The polling switch read at start-up: 1 keeps the polling thread from starting.
int GetScanThreadDisable();

// The options dialog's setting: the stored language text ("System Default" when none), and
// storing a new one (it takes effect at the next start).
wxString ReadStoredLanguage();
void StoreLanguage(const wxString& text);
