// What the program's page libraries give the main window: the factory of each page code and the
// main-window commands the pages carry out. The program hands it to the window; no page library
// registers anything by itself.
#pragma once

#include <cstddef>
#include <cstdint>

class WidgetsFrame;
class WidgetsPage;
class wxImageList;
class wxTreebook;

// (page book, image list, value, extra) → a new page, or null.
using PageFactory = WidgetsPage* (*)(wxTreebook* book, wxImageList* images, uint32_t value, int extra);

struct PageFactoryRow {
    uint32_t code;
    PageFactory factory;
};

// A main-window menu command a page carries out.
struct ToolPageCommand {
    int id;
    void (*run)(WidgetsFrame& frame);
};

struct ConfigToolPageKit {
    const PageFactoryRow* pages = nullptr;
    size_t pageCount = 0;
    const ToolPageCommand* commands = nullptr;
    size_t commandCount = 0;
    // Tells the texts of a configuration just opened that the pages' boxes would cut, and those
    // that hold a control character; may be null.
    void (*tellTextsOverLimits)() = nullptr;

    // The factory of a code (its instance byte ignored), or null.
    PageFactory FindPage(uint32_t code) const;
    // The command of an id, or null.
    const ToolPageCommand* FindCommand(int id) const;
};
