// Widening a window for its title.
#include "gui/widgets/title_width.h"

#include <wx/control.h>
#include <wx/dcmemory.h>
#include <wx/toplevel.h>

#include <algorithm>

namespace {
// A title bar's buttons and margins, and title fonts that are often bold or larger.
constexpr int kTitleBarButtons = 120;
constexpr int kTitleFontPercent = 125;
}  // namespace

int TitleBarWidth(const wxTopLevelWindow& window) {
    return window.GetTextExtent(window.GetTitle()).x * kTitleFontPercent / 100 + kTitleBarButtons;
}

void WidenForTitle(wxTopLevelWindow* window) {
    if (window == nullptr) return;
    const int need = TitleBarWidth(*window);
    const wxSize size = window->GetSize();
    if (size.x >= need) return;
    window->SetMinSize(wxSize(need, window->GetMinSize().y));
    window->SetSize(need, size.y);
    window->Layout();
}

wxString ShownTitle(const wxTopLevelWindow& window) {
    const wxString title = window.GetTitle();
    if (window.GetSize().x >= TitleBarWidth(window)) return title;
    wxMemoryDC dc;
    dc.SetFont(window.GetFont().Scaled(kTitleFontPercent / 100.0f));
    return wxControl::Ellipsize(title, dc, wxELLIPSIZE_MIDDLE, std::max(window.GetSize().x - kTitleBarButtons, 0));
}
