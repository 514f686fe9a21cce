// What the main window's commands ask of the state pages.
#pragma once

class WidgetsPage;

// On the controller state page: sets the device clock from the PC's (while online).
void SyncControllerClock(WidgetsPage* page);
// On the SOE record viewer: reads every record the device holds.
void ReadSoeRecordsInto(WidgetsPage* page);
