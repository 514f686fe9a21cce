// Operand validation: the parse for the project's CPU type, then the label-number limit of JMP
// and LBL by the kind of the holding block and the CALL target check.
#include "model/element_param.h"

#include "model/cpu_types.h"
#include "model/element.h"
#include "model/model_services.h"
#include "model/project_host.h"
#include "model/instruction_table.h"
#include "model/operand.h"

CElementParam::CElementParam(int paramType, CElement* owner)
    : paramType_(paramType), kind_(OPK_NONE), owner_(owner) {
    int kind = OPK_NONE;
    GetDefaultOperandText(&text_, paramType, 0, &kind);
    kind_ = kind;
    Validate();
}

namespace {

// Kind a new operand holds after its default text was validated for a CPU type: the start kind
// of a replacing text, since a failed parse keeps (or sets) the kind.
int ParsedDefaultKind(int paramType, int cpu) {
    wxString text;
    int kind = OPK_NONE;
    GetDefaultOperandText(&text, paramType, 0, &kind);
    int32_t value = 0;
    ParseOperand(text, cpu, paramType, &value, &kind);
    return kind;
}

// The CPU type an operand is parsed for: its element's.
int CpuTypeOf(const CElement* owner) { return owner ? owner->GetCpuType() : ProjectHost().GetCpuType(); }

int DefaultKindAfterValidate(int paramType, int cpu) {
    struct Table {
        int kind[kCpuTypeCount][kParamTypeCount];
    };
    static const Table table = [] {
        Table t{};
        for (int c = 0; c < kCpuTypeCount; ++c)
            for (int p = 0; p < kParamTypeCount; ++p) t.kind[c][p] = ParsedDefaultKind(p, c);
        return t;
    }();
    if (cpu >= 0 && cpu < kCpuTypeCount && paramType >= 0 && paramType < kParamTypeCount)
        return table.kind[cpu][paramType];
    return ParsedDefaultKind(paramType, cpu);
}

}  // namespace

CElementParam::CElementParam(int paramType, CElement* owner, wxString text)
    : paramType_(paramType),
      kind_(DefaultKindAfterValidate(paramType, CpuTypeOf(owner))),
      owner_(owner) {
    // wxString has no move: swap takes the decoded text without a copy.
    text_.swap(text);
    Validate();
}

CElementParam::CElementParam(const CElementParam& source, CElement* owner)
    : paramType_(source.paramType_),
      kind_(source.kind_),
      value_(source.value_),
      error_(source.error_),
      text_(source.text_),
      owner_(owner) {
    Validate();
}

void CElementParam::Validate() {
    const int cpu = CpuTypeOf(owner_);
    int32_t value = value_;
    int kind = kind_;
    const int result = ParseOperand(text_, cpu, paramType_, &value, &kind);
    kind_ = kind;
    if (result != ParseResult::OK) {
        value_ = -1;
        error_ = 1;
        return;
    }
    value_ = value;
    error_ = 0;
    if (!owner_) return;
    const int ownerKind = owner_->GetKind();
    if (ownerKind == ElementKind::JMP || ownerKind == ElementKind::LBL) {
        int limit = 0;
        switch (owner_->GetBlockKind()) {
        case 1: limit = GetMainLabelCount(cpu); break;
        case 2: limit = GetSbrLabelCount(cpu); break;
        case 3: limit = GetIntLabelCount(cpu); break;
        default: return;  // not in a block: nothing to check against
        }
        if (value_ > limit - 1) error_ = 1;
    } else if (ownerKind == ElementKind::CALL) {
        CheckCallTarget();
    }
}

bool CElementParam::IsConstant() const { return IsConstantKind(kind_); }

bool CElementParam::CheckCallTarget() {
    if (owner_ && owner_->GetKind() == ElementKind::CALL)
        error_ = ProjectHost().HasSubroutine(value_) ? 0 : 1;
    return error_ != 0;
}
