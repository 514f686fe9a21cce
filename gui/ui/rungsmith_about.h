// The about command of Rungsmith: its information record and the modal about box.
#pragma once

#include "gui/about/about_dialog.h"

// Fills the record from the program's version values and texts.
void FillRungsmithAboutInfo(CAboutDialogInfo* info);

// Shows the about box modally (the dialog lives on the stack for the call).
void ShowRungsmithAbout();
