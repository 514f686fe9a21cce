// The program's pictures that Windows kept as named resources: the ten menu and tool bitmaps,
// the splash "LOGO" and the application icon, embedded in the program.
#pragma once

#include <wx/bitmap.h>
#include <wx/icon.h>
#include <wx/string.h>

// A named bitmap ("new", "open", "save", "print", "page", "preview", "cut", "copy", "paste",
// "help", "LOGO"; names are matched without regard to case); the null bitmap for other names.
wxBitmap LoadBitmapResource(const wxString& name);

// A named icon; the program holds none under the names its code asks for ("AWXICO_APP"), so
// this gives the null icon and callers fall back to the main window's icon.
wxIcon LoadIconResource(const wxString& name);

// The splash picture, 580 x 673.
wxBitmap GetLogoBitmap();

// The main window's 32 x 32 icon.
wxIcon GetAppIcon();

// The XPM data of a named menu or tool bitmap; null for other names.
const char* const* GetBitmapResourceXpm(const wxString& name);
const char* const* GetAppIconXpm();
