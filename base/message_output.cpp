/*
 * Sends error reports to the wxWidgets log and shares one default output.
 */
#include "base/message_output.h"

#include <wx/log.h>

void IMessageOutput::ReportError(const wxString& text) { wxLogError("%s", text); }

IMessageOutput& DefaultMessageOutput() {
    static IMessageOutput output;
    return output;
}
