// The help window's place file: one group of four numbers.
#include "platform/help_window_place.h"

#include "base/app_folders.h"
#include "base/atomic_file.h"

#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <cstdint>
#include <vector>

namespace {

constexpr size_t kMaxFileBytes = 4096;  // four short lines; anything larger is not ours
constexpr long kMaxCoordinate = 32767;  // X11 keeps window coordinates and sizes in 16 bits

const char* const kGroup = "/HelpWindow/";

// Taking the value as text tells a missing key or a damaged number from a real one: "12px" fails
// in ToCLong instead of reading as 12. The range is checked while the value is still a long, so
// the cast to int cannot cut it, and *out is written only on success.
bool ReadNumber(const wxFileConfig& config, const char* key, int* out) {
    wxString text;
    long value = 0;
    if (!config.Read(wxString(kGroup) + key, &text) || !text.Trim(true).Trim(false).ToCLong(&value) ||
        value < -kMaxCoordinate || value > kMaxCoordinate)
        return false;
    *out = static_cast<int>(value);
    return true;
}

}  // namespace

bool IsSoundPlace(const HelpWindowPlace& p) {
    return p.x >= -kMaxCoordinate && p.x <= kMaxCoordinate && p.y >= -kMaxCoordinate && p.y <= kMaxCoordinate &&
           p.width > 0 && p.width <= kMaxCoordinate && p.height > 0 && p.height <= kMaxCoordinate;
}

bool ReadHelpWindowPlace(const wxString& path, HelpWindowPlace* place) {
    std::vector<uint8_t> bytes;
    if (!wxFileName::FileExists(path) || !ReadWholeFile(path, &bytes, kMaxFileBytes)) return false;
    wxLogNull quiet;  // a damaged file reads as no place: the window comes up centred
    wxMemoryInputStream in(bytes.data(), bytes.size());
    wxFileConfig config(in, wxConvUTF8);
    HelpWindowPlace read;
    // A width of 0 or -5 gets through ReadNumber, whose range suits coordinates; IsSoundPlace then
    // refuses it. The caller's place is set only after all four numbers passed.
    if (!ReadNumber(config, "X", &read.x) || !ReadNumber(config, "Y", &read.y) ||
        !ReadNumber(config, "Width", &read.width) || !ReadNumber(config, "Height", &read.height) || !IsSoundPlace(read))
        return false;
    *place = read;
    return true;
}

bool WriteHelpWindowPlace(const wxString& path, const HelpWindowPlace& place, wxString* error) {
    // The same test as on reading, so no file is written that ReadHelpWindowPlace would refuse for
    // its numbers.
    if (!IsSoundPlace(place)) {
        if (error) *error = "not a place on a screen";
        return false;
    }
    wxString text;
    // The group and key names must stay those that kGroup and ReadHelpWindowPlace look up.
    text << "[HelpWindow]\n"
         << "X=" << place.x << "\n"
         << "Y=" << place.y << "\n"
         << "Width=" << place.width << "\n"
         << "Height=" << place.height << "\n";
    const wxString folder = wxFileName(path).GetPath();
    // A bare file name has no folder part, so there is nothing to create.
    if (!folder.empty()) EnsureFolder(folder);
    return WriteFileAtomic(path, std::string(text.utf8_str()), error);
}
