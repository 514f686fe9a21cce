// The default failure report of a transfer.
#include "link/link_host.h"

#include "base/user_prompt.h"

void ILinkHost::ShowProgressFailure(IProgress* progress, const wxString& text, const wxString& title) {
    UserPrompt().ShowError(text, title);
}
