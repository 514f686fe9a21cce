// Networks as users draw them, for the tests and the benchmark of large projects: 3 to 8 rows of
// 4 to 10 cells, contacts and compare contacts joined to the first row by vertical links, a coil
// at the end of the first row, an operand in every instruction and a comment on most networks.
// The same seed gives the same networks.
#pragma once

#include "model/comment_box.h"
#include "model/element.h"
#include "model/instruction_table.h"
#include "model/ladder.h"
#include "model/rung.h"

#include <cstdint>

namespace rstest {

inline void FillTypicalNetwork(CRung* r, int n, uint32_t& seed) {
    auto next = [&seed](int m) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<uint32_t>(m));
    };
    auto put = [](CElement* e, int kind, const wxString& a, const wxString& b = wxString()) {
        e->SetKind(kind);
        e->ResetParams();
        e->SetParamText(0, a);
        if (!b.empty() && e->GetParamCount() > 1) e->SetParamText(1, b);
    };
    const int rows = 3 + next(6), columns = 4 + next(7);
    while (r->GetColumnCount() > columns) {
        CElement* cell = r->GetElementAt(0, 1);
        r->DeleteColumn(cell);
    }
    if (r->GetColumnCount() < columns) r->InsertColumns(r->GetElementAt(0, 0), true, columns - r->GetColumnCount());
    r->InsertRows(r->GetElementAt(0, 0), true, rows - 1);
    auto contact = [&](CElement* e) {
        if (next(4) == 0)
            put(e, ElementKind::FIRST_COMPARE + next(24), wxString::Format("VW%d", 2 * next(2000)),
                wxString::Format("%d", next(30000)));
        else
            put(e, ElementKind::CONTACT_NO + next(2), wxString::Format("%c%d.%d", "IQMV"[next(4)], next(64), next(8)));
    };
    for (int c = 0; c + 1 < columns; ++c) contact(r->GetElementAt(0, c));
    put(r->GetElementAt(0, columns - 1), ElementKind::OUT + next(3), wxString::Format("Q%d.%d", next(8), next(8)));
    for (int row = 1; row < rows; ++row) {
        const int used = 1 + next(columns - 2);
        for (int c = 0; c < used; ++c) contact(r->GetElementAt(row, c));
        r->GetElementAt(row, 0)->SetLinkFlags(LinkFlag::BOTH);
        // Joins the row above where the contacts end.
        r->GetElementAt(row, used)->AddLinkFlags(LinkFlag::UP);
        r->GetElementAt(row - 1, used)->AddLinkFlags(LinkFlag::DOWN);
    }
    if (next(4) != 0) r->GetComment()->SetText(wxString::Format("Network %d: station %d, step %d", n, next(50), next(999)));
}

// Appends count typical networks to the block's list.
inline void AppendTypicalNetworks(CLadder* ladder, int count, uint32_t seed) {
    const int first = ladder->GetRungCount();
    ladder->AppendRungs(count);
    ladder->RenumberRungs();
    for (int i = first; i < first + count; ++i) {
        CRung* r = ladder->GetRung(i);
        r->SetBlock(nullptr);  // else every row insert lays out the whole block
        FillTypicalNetwork(r, i, seed);
        r->SetBlock(ladder);
    }
    ladder->LayoutRungs();
}

}  // namespace rstest
