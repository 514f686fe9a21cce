// Scroll bars that always show.
#include "gui/widgets/scroll_bars.h"

#include <wx/utils.h>

void UseClassicScrollBars() {
    if (!wxGetEnv("GTK_OVERLAY_SCROLLING", nullptr)) wxSetEnv("GTK_OVERLAY_SCROLLING", "0");
}
