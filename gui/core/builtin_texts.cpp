// Version identity and fixed texts of Rungsmith.
#include "gui/core/builtin_texts.h"

#include "base/text.h"

#include <wx/translation.h>

namespace {

// wxTRANSLATE only marks the names for the message catalog; the array keeps the English text. One
// table therefore serves to build a stamp, to recognise one and as the key for wxGetTranslation.
// Entries count from 0, so month 9 is kMonths[8].
const char* const kMonths[] = {wxTRANSLATE("Jan"), wxTRANSLATE("Feb"), wxTRANSLATE("Mar"),
                               wxTRANSLATE("Apr"), wxTRANSLATE("May"), wxTRANSLATE("Jun"),
                               wxTRANSLATE("Jul"), wxTRANSLATE("Aug"), wxTRANSLATE("Sep"),
                               wxTRANSLATE("Oct"), wxTRANSLATE("Nov"), wxTRANSLATE("Dec")};

}  // namespace

wxString GetProductVersion() { return "Ver1.04 "; }
// Fixed when the program is built, in the compiler's own forms.
wxString GetBuildDate() { return __DATE__; }
wxString GetBuildTime() { return __TIME__; }
wxString GetSupportedDeviceVersion() { return "Tavik V19c"; }
// A reserved domain: the program names no outside site it does not control.
wxString GetWebAddress() { return "https://www.rungsmith.example/"; }
wxString GetCreditText() { return "Rungsmith Studio team"; }
wxString GetCopyrightText() { return U8("Copyright (C) 2017 Rungsmith Studio developers"); }
wxString GetLegalNotice() {
    return U8("This program is provided as is, without warranty of any kind.\n"
              "Check every download before you switch a controller to RUN.\n"
              "本软件按现状提供，不附带任何担保。");
}

wxString GetAboutAppName() { return "Rungsmith Studio"; }
wxString GetAboutIconName() { return "AWXICO_APP"; }
wxString GetAboutClosingSentence() { return U8("本软件界面简洁，使用方便。"); }

wxString FormatAboutDescription(const wxString& credit, const wxString& buildDate,
                                const wxString& buildTime, const wxString& device,
                                const wxString& closing) {
    return wxString::Format(U8("%s %s %s\n适用于%s及低版本。\n\n%s"), credit, buildDate, buildTime,
                            device, closing);
}

wxString GetAboutDescription() {
    return FormatAboutDescription(GetCreditText(), GetBuildDate(), GetBuildTime(),
                                  GetSupportedDeviceVersion(), GetAboutClosingSentence());
}

wxString GetStartPageHtml() {
    return U8("<html><body>"
              "<h3 align=\"center\">Rungsmith Studio Ver1.0.4 Beta</h3>"
              "Edited Data:2017年09月03<br><br>"
              "<b>简介</b>"
              "<p>Rungsmith Studio Ver1.0.4  "
              "</body></html>");
}

wxString FormatDateStamp(int year, int month, int day) {
    // Keeps month - 1 inside the twelve names. Day and year are taken as given.
    if (month < 1 || month > 12)
        return wxString();
    // The width in %2d pads a one-digit day with a blank: 2017, 9, 4 gives "Sep  4 2017". With a
    // four-digit year the result is 11 characters long, the length TranslateDateStamp accepts.
    return wxString::Format("%s %2d %d", kMonths[month - 1], day, year);
}

wxString TranslateDateStamp(const wxString& stamp) {
    // "Mmm dd yyyy", the day padded with a blank.
    if (stamp.length() != 11 || stamp[3] != ' ' || stamp[6] != ' ')
        return stamp;
    int month = 0;
    // Ends at 12 when no name matches; the bound is tested first, so the table is not read past
    // its end.
    while (month < 12 && stamp.substr(0, 3) != kMonths[month])
        ++month;
    long day = 0, year = 0;
    // In "Sep  4 2017" the month search ends at 8, these two characters are " 4", trimmed on the
    // left to "4", and the last four give 2017.
    wxString dayText = stamp.substr(4, 2);
    dayText.Trim(false);
    // Past this test month is below 12, so it can index kMonths. The day is not compared with the
    // month's length: "Feb 31 2017" passes.
    if (month == 12 || !dayText.ToLong(&day) || day < 1 || day > 31 || !stamp.substr(7, 4).ToLong(&year))
        return stamp;
    // The catalog may reorder the parts: its form names them by position (month, day, year).
    return wxString::Format(wxGetTranslation("%s %2d %d"), wxGetTranslation(kMonths[month]),
                            static_cast<int>(day), static_cast<int>(year));
}
