// Where the help window was left, kept in a small file of the settings folder between runs, as
// the Windows help viewer keeps its own. Read and written with the base library alone.
#pragma once

#include <wx/string.h>

// The frame's top-left corner on the screen (the window manager's frame included) and the size
// of the window's inside. The inside, not the whole frame: the frame's widths are known only once
// the manager has framed the window, so a whole-frame size would come back changed by them.
struct HelpWindowPlace {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// True when the place can be a window's on a screen: coordinates and sizes within what the
// display server keeps, sizes above zero.
bool IsSoundPlace(const HelpWindowPlace& place);

// Reads a place file; false when it is missing, unreadable, too large or holds no sound place
// (a coordinate or size out of range, a value missing or not a number).
bool ReadHelpWindowPlace(const wxString& path, HelpWindowPlace* place);

// Writes the place through a temporary file; false, with the reason, when the place is not sound
// or the file cannot be written (the old file then stays as it was).
bool WriteHelpWindowPlace(const wxString& path, const HelpWindowPlace& place, wxString* error = nullptr);
