// What the main window's commands ask of the state pages.
#pragma once

class WidgetsFrame;
class WidgetsPage;

// On the controller state page: sets the device clock from the PC's (while online).
void SyncControllerClock(WidgetsPage* page);
// On the SOE record viewer: reads every record the device holds.
void ReadSoeRecordsInto(WidgetsPage* page);

// The main-window commands: "Synchronize time" shows the controller state page and sets the
// clock; "Read SOE Rec" shows the SOE record viewer and reads the records.
void SyncTimeCommand(WidgetsFrame& frame);
void ReadSoeCommand(WidgetsFrame& frame);
