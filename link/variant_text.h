// A built-in text of the link in the running program's form: the programming environment shows
// the literal, the configuration tool passes it through its message catalog.
#pragma once

#include <wx/intl.h>
#include <wx/string.h>

#include "link/rs232.h"

inline wxString VariantText(LinkVariant variant, const char* utf8) {
    const wxString text = wxString::FromUTF8(utf8);
    return variant == LinkVariant::ConfigTool ? wxString(wxGetTranslation(text)) : text;
}
