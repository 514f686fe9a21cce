// Look-ups in the page libraries' kit.
#include "cfgtool/ui/page_factories.h"

PageFactory ConfigToolPageKit::FindPage(uint32_t code) const {
    // Clears the instance byte: 0x01020304 is looked up as 0x01020300, so a table row matches only
    // if its own low byte is zero.
    const uint32_t key = code & ~0xFFu;
    for (size_t i = 0; i < pageCount; ++i)
        if (pages[i].code == key) return pages[i].factory;
    return nullptr;
}

const ToolPageCommand* ConfigToolPageKit::FindCommand(int id) const {
    for (size_t i = 0; i < commandCount; ++i)
        if (commands[i].id == id) return &commands[i];
    return nullptr;
}
