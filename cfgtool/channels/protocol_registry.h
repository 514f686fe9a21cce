// The registry of protocol pages: one static ProtocolPageInfo per page class links itself into one
// list ordered by protocol code. A channel page builds its choice book from the list in the
// order of its channel's allowed protocols, and shows the page of the stored protocol code.
// The factory's classes are window classes; this header only names them.
#pragma once

#include <wx/string.h>

#include <cstdint>
#include <vector>

class ProtocolPage;
class wxWindow;

// (parent window, protocol code, channel index) → a new protocol page.
using ProtocolPageFactory = ProtocolPage* (*)(wxWindow* parent, uint8_t code, int channelIndex);

struct ProtocolPageInfo {
    // Takes the code and the description of the short name from the protocol table (255 and the
    // empty text for a name the table lacks) and links the row behind every row of a smaller or
    // equal code. A null name counts as the empty text.
    ProtocolPageInfo(ProtocolPageFactory factory, const char* name, int value = 2);
    ~ProtocolPageInfo();
    ProtocolPageInfo(const ProtocolPageInfo&) = delete;
    ProtocolPageInfo& operator=(const ProtocolPageInfo&) = delete;

    wxString name;
    wxString description;
    uint8_t code;
    int value;
    ProtocolPageFactory factory;
    ProtocolPageInfo* next = nullptr;
};

// The list head, in ascending protocol code; null when nothing registered.
const ProtocolPageInfo* ProtocolPageList();

// The rows of a channel's choice book: for each allowed name in list order, every row registered
// under exactly that name. Names without a row add nothing; a name listed twice adds twice.
std::vector<const ProtocolPageInfo*> ProtocolPagesFor(const std::vector<wxString>& allowed);

// The book page to show for a stored protocol byte, its option bit (bit 0) ignored: the shown
// page when it already has that code, else the first page with it, else the shown page again.
// pageCodes are the codes of the book's pages in book order; shown may be -1 (an empty book).
int SelectPageIndex(const std::vector<uint8_t>& pageCodes, int shown, uint8_t stored);
