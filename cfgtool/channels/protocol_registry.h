// The rows of the protocol pages: one per page class, beside its class. A channel page builds its
// choice book from the rows in the order of its channel's allowed protocols, and shows the page
// of the stored protocol code. The factory's classes are window classes; this header only names
// them.
#pragma once

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

class ProtocolPage;
class wxWindow;

// (parent window, protocol code, channel index) → a new protocol page.
using ProtocolPageFactory = ProtocolPage* (*)(wxWindow* parent, uint8_t code, int channelIndex);

// A protocol page: the protocol's short name (its code and description come from the protocol
// table) and the page's factory.
struct ProtocolPageRow {
    const char* name;
    ProtocolPageFactory factory;
};

struct ProtocolPageTable {
    const ProtocolPageRow* rows;
    size_t count;
};

// The rows of a channel's choice book: for each allowed name in list order, every row of the
// tables under exactly that name, in table order. Names without a row add nothing; a name listed
// twice adds twice.
std::vector<const ProtocolPageRow*> ProtocolPagesFor(std::initializer_list<ProtocolPageTable> tables,
                                                     const std::vector<wxString>& allowed);

// The book page to show for a stored protocol byte, its option bit (bit 0) ignored: the shown
// page when it already has that code, else the first page with it, else the shown page again.
// pageCodes are the codes of the book's pages in book order; shown may be -1 (an empty book).
int SelectPageIndex(const std::vector<uint8_t>& pageCodes, int shown, uint8_t stored);
