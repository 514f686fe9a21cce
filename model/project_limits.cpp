// The project limits in words.
#include "model/project_limits.h"

#include "model/ladder_info.h"

wxString ProjectLimitText(ProjectLimit limit) {
    switch (limit) {
        case ProjectLimit::kPayload:
            return wxString::Format("more than %zu bytes of project data", kMaxProjectPayload);
        case ProjectLimit::kNetworks: return wxString::Format("more than %u networks", kMaxProjectNetworks);
        case ProjectLimit::kRows: return wxString::Format("a network of more than %d rows", kMaxRungRows);
        case ProjectLimit::kColumns: return wxString::Format("a network of more than %d columns", kMaxRungColumns);
        case ProjectLimit::kCommentBytes:
            return wxString::Format("a network comment of more than %u bytes", kMaxRungCommentBytes);
        case ProjectLimit::kSubroutines:
            return wxString::Format("more than %d subroutines", GetBlockCapacity(kBlockSubroutine));
        case ProjectLimit::kInterrupts:
            return wxString::Format("more than %d interrupt blocks", GetBlockCapacity(kBlockInterrupt));
        case ProjectLimit::kSymbols: return wxString::Format("more than %d symbols", kMaxProjectSymbols);
        case ProjectLimit::kSymbolTables: return wxString::Format("more than %d symbol tables", kMaxSymbolTables);
        case ProjectLimit::kCycleBlocks: return "more than one cycle block";
        default: return wxString();
    }
}
