// Version identity and fixed texts of Rungsmith: the about box's values, its description and the
// built-in start page shown when the quick-start guide is not installed.
#pragma once

#include <wx/string.h>

wxString GetProductVersion();          // "Ver1.04 " (trailing blank kept)
wxString GetBuildDate();               // compiler date stamp form, "Sep  4 2017"
wxString GetBuildTime();               // "21:54:22"
wxString GetSupportedDeviceVersion();  // "Tavik V19c"
wxString GetWebAddress();
wxString GetCreditText();
wxString GetCopyrightText();
wxString GetLegalNotice();

wxString GetAboutAppName();            // "Rungsmith Studio"
wxString GetAboutIconName();           // the icon resource the about box asks for
wxString GetAboutClosingSentence();

// The description format "%s %s %s\n适用于%s及低版本。\n\n%s" filled in this order.
wxString FormatAboutDescription(const wxString& credit, const wxString& buildDate,
                                const wxString& buildTime, const wxString& device,
                                const wxString& closing);

// The about description with this build's values.
wxString GetAboutDescription();

// The built-in welcome page: one constant HTML document.
wxString GetStartPageHtml();

// Date stamp of the compiler's form from its parts ("Sep  4 2017": day padded with a blank);
// empty for a month outside 1 to 12.
wxString FormatDateStamp(int year, int month, int day);

// A date stamp of the compiler's form in the language of the message catalog in force: the
// month's name and the order of the parts come from the catalog ("Sep  4 2017" stays as it is
// without one, the Chinese catalog gives "2017年9月4日"). A text of another form comes back as
// it is.
wxString TranslateDateStamp(const wxString& stamp);
