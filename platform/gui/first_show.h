// Showing a top-level window the first time under a window manager, and placing it on the screen.
#pragma once

#include <wx/gdicmn.h>

#include <vector>

class wxTopLevelWindow;
class wxWindow;

// Shows the window, laid out at its own size from the start. Left to itself, the toolkit holds a
// window's first show back until the window manager has told the border sizes, and then lays the
// children out in the 2 × 1 pixels it left the unshown window: the menu bar gets less than its
// items' width and the panes negative sizes (GTK criticals and pixman errors at every start).
void ShowMainWindow(wxTopLevelWindow& window);

// Readies a window not yet shown so that its next Show lays it out at its own size, as
// ShowMainWindow does: for a window class that calls it from its own Show, so that the first show
// is sound whoever asks for it.
void PrepareFirstShow(wxTopLevelWindow& window);

// Centres a dialog or box over its parent (on the screen without one) so that it shows there.
// While the program has shown only maximised windows the toolkit knows no border sizes and holds
// a new window's first show back until the window manager tells them; a dialog held back so came
// up at the screen's top-left corner, whatever position it had been given. Made beforehand, the
// window shows at once where it is put. It is centred over the parent as the screen shows it now,
// which the toolkit's own record of the parent's place and size can lag behind.
void CentreOverParent(wxTopLevelWindow& window);

// Where a window whose frame lies at that rect comes up on screens with those work areas: on the
// area it overlaps most, moved and if need be cut so that it lies wholly on it; an empty rect when
// it overlaps none (the window then comes up centred over its parent).
wxRect FitOnWorkArea(const wxRect& frame, const std::vector<wxRect>& areas);

// The work area (the screen less the desktop's panels) of the display the window is on, of the
// display that holds the point, and of every display; the first display's when none holds it.
wxRect WorkAreaOf(const wxWindow& window);
wxRect WorkAreaAt(const wxPoint& point);
std::vector<wxRect> WorkAreas();

// The rect moved onto the area, its top left corner kept on it when the rect is larger.
wxRect MoveOntoArea(const wxRect& rect, const wxRect& area);
// The same, cut first to the area's size.
wxRect FitOntoArea(const wxRect& rect, const wxRect& area);

// Moves a window that is not maximised, and if need be cuts it, so that it lies wholly on the
// work area it overlaps most; true when it had to.
bool KeepOnWorkArea(wxTopLevelWindow& window);
