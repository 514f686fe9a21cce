// The configuration tool's application object: settings folders and file, language and catalog,
// polling switch, machine list, config.dat, the one link object and the main window; at exit
// config.dat and the settings file are written.
#pragma once

#include "cfgtool/ui/page_factories.h"

#include <wx/app.h>

#include <memory>

class CRS232;
class CWindowPrompt;

// Application name; the settings folder is named after it.
extern const char* const kConfigToolAppName;
// Base title of the main window, the head of every later title and the about box's name.
wxString ConfigToolBaseTitle();

class WidgetsApp : public wxApp {
public:
    // The program's pages, for the main window.
    explicit WidgetsApp(const ConfigToolPageKit& pages);
    ~WidgetsApp() override;
    bool OnInit() override;
    int OnExit() override;

private:
    ConfigToolPageKit pages_;
    std::unique_ptr<CRS232> link_;
    std::unique_ptr<CWindowPrompt> prompt_;
};
