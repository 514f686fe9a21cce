// Scroll bars that always show. GTK 3 overlays scroll bars that appear only while the pointer
// moves over a window, so a tree or grid larger than its pane looked cut with nothing to scroll.
#pragma once

// Asks the toolkit for scroll bars beside the contents; call before it starts (from the application
// object's constructor). A user who set GTK_OVERLAY_SCROLLING keeps the choice.
void UseClassicScrollBars();
