// The start-up picture as Rungsmith makes it (its logo centred on the screen, above every window,
// with no task bar entry), for the tests of the picture and of the start-up.
#pragma once

#include "gui/ui/bitmap_resources.h"
#include "ide/ladder_app.h"

#include <wx/splash.h>

namespace idetest {

// The picture's time in the tests: short, so that a test does not wait for the program's.
inline constexpr int kPictureMs = 300;

// A new start-up picture; timeout is wxSPLASH_TIMEOUT (it closes after kPictureMs) or
// wxSPLASH_NO_TIMEOUT (it closes on a click).
inline MySplashScreen* NewStartupPicture(long timeout = wxSPLASH_TIMEOUT) {
    return new MySplashScreen(GetLogoBitmap(), wxSPLASH_CENTRE_ON_SCREEN | timeout, kPictureMs, nullptr, wxID_ANY,
                              wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxSTAY_ON_TOP | wxFRAME_NO_TASKBAR);
}

}  // namespace idetest
