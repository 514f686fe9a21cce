// Choosing a channel's protocol pages and the page a stored code shows.
#include "cfgtool/channels/protocol_registry.h"

// The outer loop runs over the allowed names, so their order decides the result; a name found in
// two tables gives two rows. The pointers lead into the tables, which must outlive the result.
std::vector<const ProtocolPageRow*> ProtocolPagesFor(std::initializer_list<ProtocolPageTable> tables,
                                                     const std::vector<wxString>& allowed) {
    std::vector<const ProtocolPageRow*> rows;
    for (const wxString& name : allowed)
        for (const ProtocolPageTable& table : tables)
            for (size_t i = 0; i < table.count; ++i)
                if (table.rows[i].name && name == wxString::FromUTF8(table.rows[i].name)) rows.push_back(&table.rows[i]);
    return rows;
}

int SelectPageIndex(const std::vector<uint8_t>& pageCodes, int shown, uint8_t stored) {
    // Bit 0 is ignored: a stored 7 selects page code 6. The page shown wins among equal codes, and
    // stays when none matches.
    const uint8_t code = static_cast<uint8_t>(stored & ~1u);
    const int count = static_cast<int>(pageCodes.size());
    if (shown >= 0 && shown < count && pageCodes[shown] == code) return shown;
    for (int i = 0; i < count; ++i)
        if (pageCodes[i] == code) return i;
    return shown >= 0 && shown < count ? shown : -1;
}
