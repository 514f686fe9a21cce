// Compile error table and the block's error record.
#include "compiler/compile_error.h"

#include "base/text.h"
#include "model/element.h"
#include "model/ladder.h"
#include "model/rung.h"

// Maps compile error codes to the fixed texts shown to the user, and reads and replaces the error
// record kept in a block's compile result. The reader returns a copy of the code and element, so a
// later compile does not change a copy already taken. The two setters end in the same write: the
// one that starts from a network first looks up that network's first element and passes it on.
wxString CCompileError::GetCompileErrorMessage(int code) {
    switch (code) {
    case 0: return "Ladder program compiled successfully";
    case 1: return "Rung is missing an output.";
    case 2: return "Rung contains multiple lines of execution.";
    case 3: return U8("Rung contains a short circuit.\n当前块中存在短路。");
    case 4: return "Output connection contains branches.";
    case 5: return U8("Rung contains a Reverse power flow.\n当前块中存在“电路逆流”。");
    case 6: return U8("COMPILE_ERROR_DirectOut_Has_conditional\nDirectOut类型有条件时错误。");
    case 7: return U8("COMPILE_ERROR_NoDirectOut_Has_Noconditional\n非DirectOut类型无条件时错误。");
    case 8: return U8("COMPILE_ERROR_OPEN_CIRCUIT,\n当前块中存在悬空的输出端。");
    case 9: return U8("COMPILE_ERROR_NoPower_CIRCUIT,\n当前块中存在悬空的输入端。");
    case 11: return U8("nErr_MCS_MPS_STLD_LD_GT,\nLD块过多，不能超过8级；\n或存在多余的LD指令。");
    case 12: return U8("nErr_MCS_MPS_STLD_LD_LT,\nLD块缺少，或过多的ANDB/ORB指令。");
    case 13: return U8("nErr_MCS_MPS_STLD_MCS_LT,\n MCS指令个数少于MCR指令,或MCR前缺少MCS指令。");
    case 14: return U8("nErr_MCS_MPS_STLD_MCS_GT,\nMCS嵌套层数超过8级,或MCS后缺少MCR指令。");
    case 15: return U8("nErr_MCS_MPS_STLD_MPS_GT,\nMPS嵌套过多，不能超过8级,或MPS后缺少MPP指令。");
    case 16: return U8("nErr_MCS_MPS_STLD_MPS_LT,\nMPR/MPP指令前缺少MPS指令,或MPP指令数量超过MPS指令。");
    case 17: return U8("nErr_MCS_MPS_STLD_MPP_GT,\nMPP指令数量超过MPS指令。");
    case 18: return U8("COMPILE_ERROR_INV_Element,\nNOT,-|N|-,-|P|-指令位置有误。");
    case 19: return U8("COMPILE_ERROR_LABEL_LACK,\nLabel缺少和JMP引用了无效的LABLE。");
    case 20: return U8("COMPILE_ERROR_PARAM,\n光标处指令参数有误，请参考手册。");
    default: return "An unknown error occurred.";
    }
}

CCompileError GetCompileError(const CLadder& ladder) {
    // The cast is there because the result is reached through the non-const accessor; the record
    // is only read.
    const LadderCompileResult& r = const_cast<CLadder&>(ladder).CompileResult();
    return CCompileError(r.errorCode, r.errorElement);
}

void SetCompileError(CLadder& ladder, int code, CElement* element) {
    LadderCompileResult& r = ladder.CompileResult();
    r.errorCode = code;
    r.errorElement = element;
    // The network follows from the element, so a null element clears the network as well. A caller
    // that knows the network without an element has to set errorRung after this call.
    r.errorRung = element != nullptr ? element->GetRung() : nullptr;
}

CElement* GetFirstElementOfRung(CRung* rung) {
    // The row check comes before the access to cell (0, 0). An empty network gives null, and
    // SetCompileErrorAtRung then records its code with neither element nor network.
    if (rung == nullptr || rung->GetRowCount() <= 0) return nullptr;
    return rung->GetElementAt(0, 0);
}

void SetCompileErrorAtRung(CLadder& ladder, int code, CRung* rung) {
    SetCompileError(ladder, code, GetFirstElementOfRung(rung));
}
