// Edit.dat: keys, defaults, clamping and the colour encoding of the editor settings.
#include "ide/edit_settings.h"

#include "base/app_folders.h"
#include "base/atomic_file.h"

#include <wx/confbase.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct WidthEntry {
    const char* key;
    int min;
    int max;
};

const WidthEntry kWidths[kEditWidthCount] = {
    {"/ElemWidth/CONTACT_WIDTH", 50, 90},
    {"/ElemWidth/COMP_CONTACT_WIDTH", 120, 170},
    {"/ElemWidth/COIL_WIDTH", 100, 130},
    {"/ElemWidth/BOX_WIDTH", 140, 200},
};

const char* const kColourKeys[kEditColourCount] = {
    "/ElemColor/COLOR_ID_Default",         "/ElemColor/COLOR_ID_PouComment",
    "/ElemColor/COLOR_ID_InstructionText", "/ElemColor/COLOR_ID_Symbols",
    "/ElemColor/COLOR_ID_Adress",          "/ElemColor/COLOR_ID_ConstData",
    "/ElemColor/COLOR_ID_Error",           "/ElemColor/COLOR_ID_Block_Cross",
    "/ElemColor/COLOR_ID_Location_Cross",  "/ElemColor/COLOR_ID_Context_Cross",
    "/ElemColor/COLOR_ID_Value_Debug",     "/ElemColor/COLOR_ID_Flow_Debug",
    "/ElemColor/COLOR_ID_OnText_Debug",
};

const char kShowDescription[] = "/LadderShow/Show_Description";
const char kShowWiring[] = "/LadderShow/Show_Wiring";
const char kShowNickname[] = "/LadderShow/Show_Nickname";
const char kShowSymbol[] = "/LadderShow/Show_Symbol";

constexpr long kColourMask = 0xFFFFFF;
// Edit.dat holds a few dozen short lines; a larger file is not read (defaults apply), since the
// configuration reader spends tens of microseconds on every line.
constexpr size_t kMaxEditSettingsBytes = 64u << 10;

bool ValidIndex(int index, int count) { return index >= 0 && index < count; }

}  // namespace

int EditWidthMin(int index) { return ValidIndex(index, kEditWidthCount) ? kWidths[index].min : 0; }
int EditWidthMax(int index) { return ValidIndex(index, kEditWidthCount) ? kWidths[index].max : 0; }

wxString EditWidthKey(int index) {
    return ValidIndex(index, kEditWidthCount) ? wxString(kWidths[index].key) : wxString();
}

wxString EditColourKey(int index) {
    return ValidIndex(index, kEditColourCount) ? wxString(kColourKeys[index]) : wxString();
}

void ReadEditSettings(const wxConfigBase& config, EditSettings* out) {
    const EditSettings defaults;
    for (int i = 0; i < kEditWidthCount; ++i) {
        long value = 0;
        config.Read(kWidths[i].key, &value, 0L);
        if (value < kWidths[i].min) value = kWidths[i].min;
        if (value > kWidths[i].max) value = kWidths[i].max;
        out->widths[i] = static_cast<int>(value);
    }
    for (int i = 0; i < kEditColourCount; ++i) {
        long value = 0;
        config.Read(kColourKeys[i], &value, static_cast<long>(defaults.colours[i]));
        out->colours[i] = static_cast<uint32_t>(value & kColourMask);
    }
    config.Read(kShowDescription, &out->showDescription, false);
    config.Read(kShowWiring, &out->showWiring, false);
    config.Read(kShowNickname, &out->showNickname, false);
    config.Read(kShowSymbol, &out->showSymbol, true);
    out->showNickname = out->showSymbol;
}

void WriteEditSettings(wxConfigBase& config, const EditSettings& settings) {
    for (int i = 0; i < kEditWidthCount; ++i)
        config.Write(kWidths[i].key, static_cast<long>(settings.widths[i]));
    for (int i = 0; i < kEditColourCount; ++i)
        config.Write(kColourKeys[i], static_cast<long>(settings.colours[i] & kColourMask));
    config.Write(kShowDescription, settings.showDescription);
    config.Write(kShowWiring, settings.showWiring);
    config.Write(kShowNickname, settings.showNickname);
    config.Write(kShowSymbol, settings.showSymbol);
}

wxString GetEditSettingsPath(const wxString& settingsFolder) {
    return JoinPath(JoinPath(settingsFolder, "cfg_Edit"), "Edit.dat");
}

std::unique_ptr<wxFileConfig> OpenEditSettingsFile(const wxString& path) {
    wxLogNull quiet;  // an unreadable file reads as defaults, without a message
    const long style = wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_RELATIVE_PATH | wxCONFIG_USE_NO_ESCAPE_CHARACTERS;
    wxString source = path;
    wxString cleaned;
    std::vector<uint8_t> bytes;
    if (wxFileName::FileExists(path)) {
        if (!ReadWholeFile(path, &bytes, kMaxEditSettingsBytes)) {
            source.clear();  // too large or unreadable: the defaults
        } else if (!bytes.empty() && std::memchr(bytes.data(), 0, bytes.size()) != nullptr) {
            // A NUL character stays in its line, and saving cuts a line at its NUL together
            // with the line end, so the next key would join the group header and be lost.
            // Settings texts hold no NUL: the file is read without them.
            wxString text(reinterpret_cast<const char*>(bytes.data()), wxConvAuto(), bytes.size());
            text.Replace(wxString(wxUniChar(0)), wxString());
            std::string utf8 = "\xEF\xBB\xBF" + std::string(text.utf8_str());
            cleaned = wxFileName::CreateTempFileName("rs-edit");
            source = !cleaned.empty() && WriteFileAtomic(cleaned, utf8, nullptr) ? cleaned : wxString();
        }
    }
    std::unique_ptr<wxFileConfig> config(new wxFileConfig(
        wxEmptyString, wxEmptyString, source, wxEmptyString,
        source.empty() ? static_cast<long>(wxCONFIG_USE_NO_ESCAPE_CHARACTERS) : style, wxConvAuto()));
    if (!cleaned.empty()) wxRemoveFile(cleaned);
    config->SetStyle(style);
    // Paths and texts are kept as written: "$HOME" in a recent file stays "$HOME".
    config->SetExpandEnvVars(false);
    config->DisableAutoSave();
    return config;
}

bool SaveEditSettingsFile(wxFileConfig& config, const wxString& path, wxString* error) {
    wxMemoryOutputStream out;
    if (!config.Save(out, wxConvUTF8)) {
        if (error) *error = "the settings could not be formatted";
        return false;
    }
    const size_t size = out.GetSize();
    std::string bytes(size, '\0');
    if (size) out.CopyTo(&bytes[0], size);
    EnsureFolder(wxFileName(path).GetPath());
    return WriteFileAtomic(path, bytes, error);
}
