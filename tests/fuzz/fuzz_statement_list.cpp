// The statement-list tool's readers: the first byte chooses an old compact program file (decoded,
// turned into a statement list and placed) or a statement-list text file (split and placed); the
// rest is the file.
#include "base/text.h"
#include "compiler/stl_legacy.h"
#include "compiler/stl_network.h"
#include "compiler/stl_place.h"
#include "fuzz_support.h"
#include "model/ladder.h"
#include "model/rung.h"

#include <wx/tokenzr.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rsfuzz::Setup();
    if (size < 1) return 0;
    wxString text;
    if (data[0] & 1) {
        const CompactProgram program = DecodeCompactProgram(data + 1, size - 1);
        FormatCompactHexDump(data + 1, size - 1);
        FormatCompactListing(program);
        text = FormatCompactStatementList(program);
    } else {
        text = FromGbk(reinterpret_cast<const char*>(data + 1), size - 1);
    }
    std::vector<StlNetwork> networks = SplitStlNetworks(wxStringTokenize(text, "\n", wxTOKEN_RET_EMPTY_ALL), nullptr);
    CLadder ladder(nullptr);
    StlConversion conversion = ConvertStlNetworks(networks, ladder);
    for (auto& rung : conversion.rungs) rung->Layout();
    FormatStlSeatListing(networks, conversion.placements);
    return 0;
}
