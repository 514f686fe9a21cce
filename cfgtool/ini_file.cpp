// Read-only INI reader for the configuration tool's machine database and tool settings.
#include "cfgtool/ini_file.h"

#include "base/atomic_file.h"
#include "base/num_text.h"
#include "base/text.h"

#include <wx/tokenzr.h>

namespace {
const size_t kMaxIniBytes = 1u << 20;  // machine descriptions are a few kilobytes
}

bool CIniFile::Load(const wxString& path) {
    values_.clear();
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, &bytes, kMaxIniBytes)) return false;
    Parse(FromGbk(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return true;
}

void CIniFile::Parse(const wxString& text) {
    values_.clear();
    wxString section;
    wxStringTokenizer lines(text, "\r\n", wxTOKEN_STRTOK);
    while (lines.HasMoreTokens()) {
        wxString line = lines.GetNextToken();
        line.Trim(true).Trim(false);
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line[0] == '[') {
            size_t close = line.find(']');
            if (close == wxString::npos) continue;
            section = line.Mid(1, close - 1);
            section.Trim(true).Trim(false);
            continue;
        }
        size_t eq = line.find('=');
        if (eq == wxString::npos) continue;
        wxString key = line.Left(eq);
        wxString value = line.Mid(eq + 1);
        key.Trim(true).Trim(false);
        value.Trim(true).Trim(false);
        if (key.empty()) continue;
        // The first occurrence wins, as the framework's reader keeps it.
        values_.emplace(Normalise(section.empty() ? key : section + "/" + key), value);
    }
}

// Keys match without regard to case, as the descriptions were written for a Windows tool.
wxString CIniFile::Normalise(const wxString& key) {
    wxString k = key.Lower();
    while (k.StartsWith("/")) k.Remove(0, 1);
    return k;
}

wxString CIniFile::Read(const wxString& key, const wxString& def) const {
    auto it = values_.find(Normalise(key));
    return it == values_.end() ? def : it->second;
}

long CIniFile::ReadLong(const wxString& key, long def) const {
    auto it = values_.find(Normalise(key));
    if (it == values_.end()) return def;
    long v = 0;
    return ParseLong(it->second, &v) ? v : def;
}

bool CIniFile::Has(const wxString& key) const { return values_.count(Normalise(key)) != 0; }
