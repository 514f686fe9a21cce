// Operand accessors of an instruction-list line: image offsets and data addresses by CPU type.
#include "compiler/instruction_record.h"

#include "model/cpu_types.h"
#include "model/operand_kind.h"

// Translates the parsed operands of an instruction line into constants, image offsets, bit numbers
// and data addresses, using the CPU type in the record. Each accessor checks the index first.
bool InstructionRecord::IsConstant(int i) const { return InRange(i) && IsConstantKind(operandKinds[i]); }

int InstructionRecord::Value(int i) const {
    if (!InRange(i)) return 0;
    if (IsConstantKind(operandKinds[i])) return operandValues[i];
    return GetOperandImageOffset(cpuType, operandKinds[i], operandValues[i]);
}

int InstructionRecord::RawValue(int i) const { return InRange(i) ? operandValues[i] : 0; }

// Adding 8 keeps the result in 0..7 for negative values too: 13 gives 5, and -3 gives -3 + 8 = 5.
int InstructionRecord::BitNumber(int i) const { return InRange(i) ? (operandValues[i] % 8 + 8) % 8 : 0; }

int InstructionRecord::DataAddress(int i) const {
    return InRange(i) ? GetOperandDataAddress(cpuType, operandKinds[i], operandValues[i]) : 0;
}

int InstructionRecord::DataAddress2(int i) const {
    return InRange(i) ? GetOperandDataAddress2(cpuType, operandKinds[i], operandValues[i]) : 0;
}
