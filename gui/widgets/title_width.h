// Dialogs whose content is narrower than their title: a window manager shortens the title in the
// middle ("密码输入 Pas... ntry dialog") unless the window is wide enough for it beside its buttons.
#pragma once

#include <wx/string.h>

class wxTopLevelWindow;

// The width a window needs so that its whole title shows in a usual title bar.
int TitleBarWidth(const wxTopLevelWindow& window);

// Widens the window (and its minimum size) to TitleBarWidth when it is narrower.
void WidenForTitle(wxTopLevelWindow* window);

// The title as such a title bar shows it at the window's width: whole, or shortened in the middle.
wxString ShownTitle(const wxTopLevelWindow& window);
