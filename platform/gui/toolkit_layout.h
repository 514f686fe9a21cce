// What the toolkit itself measures and lays out, where the sizes wx keeps fall short.
#pragma once

class wxListBox;
class wxWindow;

// The height the list box needs to show that many of its rows whole: the rows as the toolkit lays
// them out, its frame, and a horizontal scroll bar where one takes room (a long line brings one).
// 0 where the toolkit cannot tell.
int ListBoxHeightForRows(wxListBox& list, int rows);

// Has the toolkit lay the window's children out again at the sizes wx gave them. A child that
// grows inside a window that keeps its size otherwise stays at its old size on the screen (a
// scrolled page's protocol book: the protocol it shows is not laid out, its controls not drawn).
void RelayoutInToolkit(wxWindow& window);
