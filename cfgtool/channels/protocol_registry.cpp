#include "cfgtool/channels/protocol_registry.h"

#include "cfgtool/protocol_codes.h"

namespace {
// Constant-initialised, so registrations from any static initialiser find it ready.
ProtocolPageInfo* g_head = nullptr;
}  // namespace

ProtocolPageInfo::ProtocolPageInfo(ProtocolPageFactory f, const char* n, int v)
    : name(n ? wxString::FromUTF8(n) : wxString()),
      description(ProtocolDescriptionFromName(name)),
      code(ProtocolCodeFromName(name)),
      value(v),
      factory(f) {
    if (!g_head || code < g_head->code) {
        next = g_head;
        g_head = this;
        return;
    }
    ProtocolPageInfo* at = g_head;
    while (at->next && at->next->code <= code) at = at->next;
    next = at->next;
    at->next = this;
}

ProtocolPageInfo::~ProtocolPageInfo() {
    // Unlink, so the list never holds a row that is gone.
    ProtocolPageInfo** link = &g_head;
    while (*link && *link != this) link = &(*link)->next;
    if (*link) *link = next;
}

const ProtocolPageInfo* ProtocolPageList() { return g_head; }

std::vector<const ProtocolPageInfo*> ProtocolPagesFor(const std::vector<wxString>& allowed) {
    std::vector<const ProtocolPageInfo*> rows;
    for (const wxString& name : allowed)
        for (const ProtocolPageInfo* row = g_head; row; row = row->next)
            if (row->name == name) rows.push_back(row);
    return rows;
}

int SelectPageIndex(const std::vector<uint8_t>& pageCodes, int shown, uint8_t stored) {
    const uint8_t code = static_cast<uint8_t>(stored & ~1u);
    const int count = static_cast<int>(pageCodes.size());
    if (shown >= 0 && shown < count && pageCodes[shown] == code) return shown;
    for (int i = 0; i < count; ++i)
        if (pageCodes[i] == code) return i;
    return shown >= 0 && shown < count ? shown : -1;
}
