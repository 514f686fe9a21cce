// Default reports of the link host.
#include "link/link_host.h"

#include <wx/log.h>

#include "base/user_prompt.h"

void ILinkHost::ReportError(const wxString& text) { wxLogError("%s", text); }

void ILinkHost::ShowProgressFailure(IProgress* progress, const wxString& text, const wxString& title) {
    UserPrompt().ShowError(text, title);
}
