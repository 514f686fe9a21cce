// Entry point of the Rungsmith programming environment.
#include "ide/ladder_app.h"

wxIMPLEMENT_APP(CLadderApp);
