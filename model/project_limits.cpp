// The project limits in words.
#include "model/project_limits.h"

#include "base/text.h"
#include "model/ladder_info.h"

// Puts a project limit into a phrase that messages insert after words such as "it holds", once in
// English and once in Chinese. The numbers come from the limit constants and block capacities, so
// the wording follows when those change; the cycle block phrase is fixed text. The two functions
// are separate switches over the same enum, so a new limit needs a case in each. Without one the
// phrase is empty, as for kNone, and the message has a gap.
wxString ProjectLimitText(ProjectLimit limit) {
    switch (limit) {
        case ProjectLimit::kPayload:
            return wxString::Format("more than %zu bytes of project data", kMaxProjectPayload);
        case ProjectLimit::kFileSize:
            return wxString::Format("a file of more than %zu bytes", kMaxProjectFileSize);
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

// The placeholders must fit the constants' types, because wxString::Format checks its arguments
// against them: %zu for the size_t limits, %u for the uint32_t ones and %d for the signed ones.
// Changing a constant's type means changing the format here and in ProjectLimitText.
wxString ProjectLimitChineseText(ProjectLimit limit) {
    switch (limit) {
        case ProjectLimit::kPayload: return wxString::Format(U8("超过 %zu 字节的工程数据"), kMaxProjectPayload);
        case ProjectLimit::kFileSize: return wxString::Format(U8("超过 %zu 字节的文件"), kMaxProjectFileSize);
        case ProjectLimit::kNetworks: return wxString::Format(U8("超过 %u 个网络"), kMaxProjectNetworks);
        case ProjectLimit::kRows: return wxString::Format(U8("超过 %d 行的网络"), kMaxRungRows);
        case ProjectLimit::kColumns: return wxString::Format(U8("超过 %d 列的网络"), kMaxRungColumns);
        case ProjectLimit::kCommentBytes:
            return wxString::Format(U8("超过 %u 字节的网络注释"), kMaxRungCommentBytes);
        case ProjectLimit::kSubroutines:
            return wxString::Format(U8("超过 %d 个子程序"), GetBlockCapacity(kBlockSubroutine));
        case ProjectLimit::kInterrupts:
            return wxString::Format(U8("超过 %d 个中断程序"), GetBlockCapacity(kBlockInterrupt));
        case ProjectLimit::kSymbols: return wxString::Format(U8("超过 %d 个符号"), kMaxProjectSymbols);
        case ProjectLimit::kSymbolTables: return wxString::Format(U8("超过 %d 个符号表"), kMaxSymbolTables);
        case ProjectLimit::kCycleBlocks: return U8("超过一个主程序块");
        default: return wxString();
    }
}
