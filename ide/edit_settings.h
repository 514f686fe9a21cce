// The editor settings file Edit.dat: element widths, the thirteen ladder colours and the display
// switches, read once at start-up and written once at exit. Reading clamps the widths and falls
// back to the defaults for anything missing or unreadable; writing goes through a temporary file.
#pragma once

#include <wx/string.h>

#include <cstdint>
#include <memory>

class wxConfigBase;
class wxFileConfig;

constexpr int kEditWidthCount = 4;    // contact, compare contact, coil, box
constexpr int kEditColourCount = 13;

struct EditSettings {
    int widths[kEditWidthCount] = {50, 120, 100, 140};
    // blue << 16 | green << 8 | red, in the order of the colour keys.
    uint32_t colours[kEditColourCount] = {0,        32768,    0,       16744576, 0,
                                          4227200,  255,      12615680, 33023,  32768,
                                          16711935, 65280,    255};
    bool showDescription = false;
    bool showWiring = false;
    bool showNickname = true;
    bool showSymbol = true;
};

// Bounds of the four widths, in table order.
int EditWidthMin(int index);
int EditWidthMax(int index);
// The settings key of a width or colour ("/ElemWidth/CONTACT_WIDTH", "/ElemColor/COLOR_ID_Default").
wxString EditWidthKey(int index);
wxString EditColourKey(int index);

// Reads every entry: missing or non-numeric values take their defaults, widths are clamped,
// colours lose bits 24-31, and the nickname switch follows the symbol switch.
void ReadEditSettings(const wxConfigBase& config, EditSettings* out);
// Writes every entry (booleans as 1 or 0).
void WriteEditSettings(wxConfigBase& config, const EditSettings& settings);

// settingsFolder/cfg_Edit/Edit.dat
wxString GetEditSettingsPath(const wxString& settingsFolder);

// Opens the file as the program's INI configuration (an empty one when it is missing or
// unreadable). The object never writes by itself: SaveEditSettingsFile does.
std::unique_ptr<wxFileConfig> OpenEditSettingsFile(const wxString& path);
// Writes the configuration to the file through a temporary file; false with *error on failure.
bool SaveEditSettingsFile(wxFileConfig& config, const wxString& path, wxString* error);
