// A read-only INI reader for the machine files and config.dat: sections, keys and literal values
// (no escape processing, no quotes removed), keys addressed as "/SECTION/key" without regard to
// case. Texts are GBK.
#pragma once

#include <wx/string.h>

#include <map>

class CIniFile {
public:
    // Reads a file; false when it cannot be read (the object is then empty).
    bool Load(const wxString& path);
    // Parses text already decoded.
    void Parse(const wxString& text);

    // "/SECTION/key" or "SECTION/key"; the default when the key is absent.
    wxString Read(const wxString& key, const wxString& def = wxString()) const;
    // Whole value as a decimal number (blanks allowed around it); the default when absent or not a number.
    long ReadLong(const wxString& key, long def = 0) const;
    bool Has(const wxString& key) const;

private:
    static wxString Normalise(const wxString& key);
    std::map<wxString, wxString> values_;
};
