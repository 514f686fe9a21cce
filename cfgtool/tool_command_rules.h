// When the configuration tool's main-window commands are enabled: a plain function of the
// document and link state, evaluated on every user-interface update. It reads flags only and
// never touches the device.
#pragma once

struct ToolCommandState {
    bool docOpen = false;
    bool modified = false;   // the open document has unsaved changes
    bool online = false;     // the link reported a connection (the online flag)
    bool linkOpen = false;   // the link object's open flag
    int downAllEn = 0;       // of the current machine description
};

// True when an enabling rule decides the id; other commands are always enabled.
bool HasToolCommandRule(int id);
// The rule's answer; true for ids without a rule.
bool IsToolCommandEnabled(int id, const ToolCommandState& state);
