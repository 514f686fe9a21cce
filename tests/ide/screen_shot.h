// Pictures of windows on the test display, read straight from the X server.
#pragma once

#include <string>

class wxWindow;

// Waits (bounded) for a shown window to be drawn, then saves its screen area as a PNG
// artefact. False when the display cannot be read.
bool SaveWindowShot(wxWindow* window, const std::string& name);
