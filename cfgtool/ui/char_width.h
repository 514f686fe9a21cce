// The unit in which the tool sizes status fields and list columns: the width of "W" in a 10-point
// fixed-pitch font, measured on the screen. It does not follow the interface font, whose "W" is
// far wider, so the fields given in it fit the main window at its smallest.
#pragma once

int MeasureCharWidth();
