// The instruction table, descriptions, operand slot list and contact mnemonics as constant data.
#include "model/instruction_table.h"

#include "base/text.h"

namespace {

namespace K = ElementKind;
namespace G = InstructionGroup;

// A kind past the last instruction: every number 0, empty text.
constexpr InstructionRow EmptyRow(int pastLast) {
    // Nothing but the kind is assigned below, so the zeros and the empty text come from the member
    // defaults of InstructionRow. A member added there without a default would leave this row
    // uninitialised, which a constant expression does not allow.
    InstructionRow row;
    // Counts from 1: EmptyRow(1) takes the kind right after kLastInstructionKind, while 0 would
    // repeat the last real kind. The argument has to match the row's place in the table, since
    // RowsInKindOrder() compares the kinds of these padding rows too.
    row.kind = kLastInstructionKind + pastLast;
    return row;
}

// One row per instruction kind, in kind order:
// kind, level, operands, inputs, first slot, placement, browse code, shape, size class,
// display text, description, and for contacts the load, and, or mnemonics.
constexpr InstructionRow kRows[kInstructionRowCount] = {
    {K::CONTACT_NO, 1, 1, 1, 0, Placement::CONTACT, Browse(0, G::CONTACTS), InstructionShape::CONTACT, SizeClass::CONTACT_1,
     "-| |-", "-| |- 常开触点", {"LD", "AND", "OR"}},
    {K::CONTACT_NC, 1, 1, 1, 1, Placement::CONTACT, Browse(0, G::CONTACTS), InstructionShape::CONTACT, SizeClass::CONTACT_1,
     "-|/|-", "-|/|- 常闭触点", {"LDN", "ANDN", "ORN"}},
    {K::CONTACT_NO_I, 13, 1, 1, 2, Placement::CONTACT, Browse(0, G::CONTACTS), InstructionShape::CONTACT, SizeClass::CONTACT_1,
     "-|I|-", "-| I |- 立即输出触点", {"LDI", "ANDI", "ORI"}},
    {K::CONTACT_NC_I, 13, 1, 1, 3, Placement::CONTACT, Browse(0, G::CONTACTS), InstructionShape::CONTACT, SizeClass::CONTACT_1,
     "-|NI|-", "-| I/ |- 立即输出非触点", {"LDNI", "ANDNI", "ORNI"}},
    {K::CONTACT_P, 1, 1, 1, 4, Placement::CONTACT, Browse(0, G::CONTACTS), InstructionShape::CONTACT, SizeClass::CONTACT_1,
     "-|↑|-", "-|↑|- 上升沿触点", {"LDP", "ANDP", "ORP"}},
    {K::CONTACT_N, 1, 1, 1, 5, Placement::CONTACT, Browse(0, G::CONTACTS), InstructionShape::CONTACT, SizeClass::CONTACT_1,
     "-|↓|-", "-|↓|- 下降沿触点", {"LDF", "ANDF", "ORF"}},
    {K::EU, 13, 0, 1, 6, Placement::CONTACT, Browse(0, G::CONTACTS), InstructionShape::CONTACT, SizeClass::NO_OPERAND,
     "-|P|-", "-|P|- 上升沿转化", {"EU_Err", "EU", "EU_Err"}},
    {K::ED, 13, 0, 1, 6, Placement::CONTACT, Browse(0, G::CONTACTS), InstructionShape::CONTACT, SizeClass::NO_OPERAND,
     "-|N|-", "-|N|- 下降沿转化", {"ED_Err", "ED", "ED_Err"}},
    {K::NOT, 2, 0, 1, 6, Placement::CONTACT, Browse(0, G::CONTACTS), InstructionShape::CONTACT, SizeClass::NO_OPERAND,
     "--/--", "--/-- 非触点", {"INV_Err", "INV", "INV_Err"}},
    {K::CMP_EQ_B, 2, 2, 1, 6, Placement::CONTACT, Browse(0, G::COMPARE), InstructionShape::CONTACT, SizeClass::COMPARE,
     "=B", "-|= B|- 无符号8位数等于触点", {"LDB=", "ANDB=", "ORB="}},
    {K::CMP_NE_B, 2, 2, 1, 8, Placement::CONTACT, Browse(0, G::COMPARE), InstructionShape::CONTACT, SizeClass::COMPARE,
     "<>B", "-|<>B|- 无符号8位数不等触点", {"LDB<>", "ANDB<>", "ORB<>"}},
    {K::CMP_GE_B, 2, 2, 1, 10, Placement::CONTACT, Browse(0, G::COMPARE), InstructionShape::CONTACT, SizeClass::COMPARE,
     ">=B", "-|>=B|- 无符号8位数大于等于触点", {"LDB>=", "ANDB>=", "ORB>="}},
    {K::CMP_LE_B, 2, 2, 1, 12, Placement::CONTACT, Browse(0, G::COMPARE), InstructionShape::CONTACT, SizeClass::COMPARE,
     "<=B", "-|<=B|- 无符号8位数小于等于触点", {"LDB<=", "ANDB<=", "ORB<="}},
    {K::CMP_GT_B, 2, 2, 1, 14, Placement::CONTACT, Browse(0, G::COMPARE), InstructionShape::CONTACT, SizeClass::COMPARE,
     ">B", "-|> B|- 无符号8位数大于触点", {"LDB>", "ANDB>", "ORB>"}},
    {K::CMP_LT_B, 2, 2, 1, 16, Placement::CONTACT, Browse(0, G::COMPARE), InstructionShape::CONTACT, SizeClass::COMPARE,
     "<B", "-|< B|- 无符号8位数小于触点", {"LDB<", "ANDB<", "ORB<"}},
    {K::CMP_EQ_W, 2, 2, 1, 18, Placement::CONTACT, Browse(0, G::COMPARE), InstructionShape::CONTACT, SizeClass::COMPARE,
     "=W", "-|= I|- 有符合16位数等于触点", {"LDI=", "ANDI=", "ORI="}},
    {K::CMP_NE_W, 2, 2, 1, 20, Placement::CONTACT, Browse(0, G::COMPARE), InstructionShape::CONTACT, SizeClass::COMPARE,
     "<>W", "-|<>I|- 有符合16位数不等触点", {"LDI<>", "ANDI<>", "ORI<>"}},
    {K::CMP_GE_W, 2, 2, 1, 22, Placement::CONTACT, Browse(0, G::COMPARE), InstructionShape::CONTACT, SizeClass::COMPARE,
     ">=W", "-|>=I|- 有符合16位数大于等于触点", {"LDI>=", "ANDI>=", "ORI>="}},
    {K::CMP_LE_W, 2, 2, 1, 24, Placement::CONTACT, Browse(0, G::COMPARE), InstructionShape::CONTACT, SizeClass::COMPARE,
     "<=W", "-|<=I|- 有符合16位数小于等于触点", {"LDI<=", "ANDI<=", "ORI<="}},
    {K::CMP_GT_W, 2, 2, 1, 26, Placement::CONTACT, Browse(0, G::COMPARE), InstructionShape::CONTACT, SizeClass::COMPARE,
     ">W", "-|> I|- 有符合16位数大于触点", {"LDI>", "ANDI>", "ORI>"}},
    {K::CMP_LT_W, 2, 2, 1, 28, Placement::CONTACT, Browse(0, G::COMPARE), InstructionShape::CONTACT, SizeClass::COMPARE,
     "<W", "-|< I|- 有符合16位数小于触点", {"LDI<", "ANDI<", "ORI<"}},
    {K::CMP_EQ_D, 2, 2, 1, 30, Placement::CONTACT, Browse(0, G::COMPARE), InstructionShape::CONTACT, SizeClass::COMPARE,
     "=D", "-|= D|- 有符合32位数等于触点", {"LDD=", "ANDD=", "ORD="}},
    {K::CMP_NE_D, 2, 2, 1, 32, Placement::CONTACT, Browse(0, G::COMPARE), InstructionShape::CONTACT, SizeClass::COMPARE,
     "<>D", "-|<>D|- 有符合32位数不等触点", {"LDD<>", "ANDD<>", "ORD<>"}},
    {K::CMP_GE_D, 2, 2, 1, 34, Placement::CONTACT, Browse(0, G::COMPARE), InstructionShape::CONTACT, SizeClass::COMPARE,
     ">=D", "-|>=D|- 有符合32位数大于等于触点", {"LDD>=", "ANDD>=", "ORD>="}},
    {K::CMP_LE_D, 2, 2, 1, 36, Placement::CONTACT, Browse(0, G::COMPARE), InstructionShape::CONTACT, SizeClass::COMPARE,
     "<=D", "-|<=D|- 有符合32位数小于等于触点", {"LDD<=", "ANDD<=", "ORD<="}},
    {K::CMP_GT_D, 2, 2, 1, 38, Placement::CONTACT, Browse(0, G::COMPARE), InstructionShape::CONTACT, SizeClass::COMPARE,
     ">D", "-|> D|- 有符合32位数大于触点", {"LDD>", "ANDD>", "ORD>"}},
    {K::CMP_LT_D, 2, 2, 1, 40, Placement::CONTACT, Browse(0, G::COMPARE), InstructionShape::CONTACT, SizeClass::COMPARE,
     "<D", "-|< D|- 有符合32位数小于触点", {"LDD<", "ANDD<", "ORD<"}},
    {K::CMP_EQ_R, 4, 2, 1, 42, Placement::CONTACT, Browse(0, G::COMPARE), InstructionShape::CONTACT, SizeClass::COMPARE,
     "=R", "-|= R|- 浮点数等于触点", {"LDR=", "ANDR=", "ORR="}},
    {K::CMP_NE_R, 4, 2, 1, 44, Placement::CONTACT, Browse(0, G::COMPARE), InstructionShape::CONTACT, SizeClass::COMPARE,
     "<>R", "-|<>R|- 浮点数不等触点", {"LDR<>", "ANDR<>", "ORR<>"}},
    {K::CMP_GE_R, 4, 2, 1, 46, Placement::CONTACT, Browse(0, G::COMPARE), InstructionShape::CONTACT, SizeClass::COMPARE,
     ">=R", "-|>=R|- 浮点数大于等于触点", {"LDR>=", "ANDR>=", "ORR>="}},
    {K::CMP_LE_R, 4, 2, 1, 48, Placement::CONTACT, Browse(0, G::COMPARE), InstructionShape::CONTACT, SizeClass::COMPARE,
     "<=R", "-|<=R|- 浮点数小于等于触点", {"LDR<=", "ANDR<=", "ORR<="}},
    {K::CMP_GT_R, 4, 2, 1, 50, Placement::CONTACT, Browse(0, G::COMPARE), InstructionShape::CONTACT, SizeClass::COMPARE,
     ">R", "-|> R|- 浮点数大于触点", {"LDR>", "ANDR>", "ORR>"}},
    {K::CMP_LT_R, 4, 2, 1, 52, Placement::CONTACT, Browse(0, G::COMPARE), InstructionShape::CONTACT, SizeClass::COMPARE,
     "<R", "-|< R|- 浮点数小于触点", {"LDR<", "ANDR<", "ORR<"}},
    {K::CMP_EQ_S, 13, 2, 1, 54, Placement::CONTACT, Browse(0, G::COMPARE), InstructionShape::CONTACT, SizeClass::COMPARE,
     "=S", "-|==S|- Ascii字符串等于触点", {nullptr, nullptr, nullptr}},
    {K::CMP_NE_S, 13, 2, 1, 56, Placement::CONTACT, Browse(0, G::COMPARE), InstructionShape::CONTACT, SizeClass::COMPARE,
     "<>S", "-|<>S|- Ascii字符串不等触点", {nullptr, nullptr, nullptr}},
    {K::OUT, 1, 1, 1, 58, Placement::OUTPUT, Browse(1, G::COILS), InstructionShape::COIL, SizeClass::COIL_1,
     "OUT", "-( OUT ) 输出线圈"},
    {K::OUTI, 13, 1, 1, 59, Placement::OUTPUT, Browse(1, G::COILS), InstructionShape::COIL, SizeClass::COIL_1,
     "OUTI", "-(OUTI ) 立即输出线圈"},
    {K::SET, 1, 1, 1, 60, Placement::OUTPUT, Browse(1, G::COILS), InstructionShape::COIL, SizeClass::COIL_1,
     "SET", "-( SET ) 置位线圈"},
    {K::SETI, 13, 1, 1, 62, Placement::OUTPUT, Browse(1, G::COILS), InstructionShape::COIL, SizeClass::COIL_1,
     "SETI", "-(SETI ) 立即置位线圈"},
    {K::RST, 1, 1, 1, 64, Placement::OUTPUT, Browse(1, G::COILS), InstructionShape::COIL, SizeClass::COIL_1,
     "RST", "-( RST ) 复位线圈"},
    {K::RSTI, 13, 1, 1, 66, Placement::OUTPUT, Browse(1, G::COILS), InstructionShape::COIL, SizeClass::COIL_1,
     "RSTI", "-(RSTI ) 立即复位线圈"},
    {K::NOP, 1, 0, 1, 68, Placement::FREE, Browse(1, G::COILS), InstructionShape::COIL, SizeClass::NO_OPERAND,
     "NOP", "-( NOP ) 空操作"},
    {K::SC, 1, 1, 1, 68, Placement::OUTPUT, Browse(1, G::COILS), InstructionShape::COIL, SizeClass::COIL_1,
     "SC", "-( SC ) 步控指令"},
    {K::NEXT, 4, 0, 1, 69, Placement::RAIL_ONLY, Browse(1, G::PROGRAM_CONTROL), InstructionShape::COIL, SizeClass::NO_OPERAND,
     "NEXT", "-( NEXT) Next (和FOR配合使用)"},
    {K::JMP, 1, 1, 1, 69, Placement::OUTPUT, Browse(1, G::PROGRAM_CONTROL), InstructionShape::COIL, SizeClass::COIL_1,
     "JMP", "-( JMP ) 跳转"},
    {K::SCRT, 1, 1, 1, 70, Placement::OUTPUT, Browse(1, G::PROGRAM_CONTROL), InstructionShape::COIL, SizeClass::COIL_1,
     "SCRT", "-(SCRT) 顺序控制"},
    {K::SCRE, 1, 0, 1, 71, Placement::RAIL_ONLY, Browse(1, G::PROGRAM_CONTROL), InstructionShape::COIL, SizeClass::NO_OPERAND,
     "SCRE", "-(SCRE) 顺序控制结束"},
    {K::RET, 4, 0, 1, 71, Placement::OUTPUT, Browse(1, G::PROGRAM_CONTROL), InstructionShape::COIL, SizeClass::NO_OPERAND,
     "RET", "-(RET) 子程序返回"},
    {K::END, 4, 0, 1, 71, Placement::OUTPUT, Browse(1, G::PROGRAM_CONTROL), InstructionShape::COIL, SizeClass::NO_OPERAND,
     "END", "-( END ) 主程序结束"},
    {K::STOP, 13, 0, 1, 71, Placement::OUTPUT, Browse(1, G::PROGRAM_CONTROL), InstructionShape::COIL, SizeClass::NO_OPERAND,
     "STOP", "-( STOP) 停止PLC运行"},
    {K::WDR, 13, 0, 1, 71, Placement::OUTPUT, Browse(1, G::PROGRAM_CONTROL), InstructionShape::COIL, SizeClass::NO_OPERAND,
     "WDR", "-( WDR ) PLC时钟监测"},
    {K::MCS, 1, 0, 1, 71, Placement::OUTPUT, Browse(1, G::PROGRAM_CONTROL), InstructionShape::COIL, SizeClass::NO_OPERAND,
     "MCS", "-( MCS ) 主控母线开始"},
    {K::MCR, 1, 0, 1, 71, Placement::RAIL_ONLY, Browse(1, G::PROGRAM_CONTROL), InstructionShape::COIL, SizeClass::NO_OPERAND,
     "MCR", "-( MCR ) 主控母线结束"},
    {K::ENI, 6, 0, 1, 71, Placement::OUTPUT, Browse(1, G::INTERRUPT), InstructionShape::COIL, SizeClass::NO_OPERAND,
     "ENI", "-(ENI) 允许中断"},
    {K::DISI, 6, 0, 1, 71, Placement::OUTPUT, Browse(1, G::INTERRUPT), InstructionShape::COIL, SizeClass::NO_OPERAND,
     "DISI", "-(DISI) 禁止中断"},
    {K::RETI, 6, 0, 1, 71, Placement::OUTPUT, Browse(1, G::INTERRUPT), InstructionShape::COIL, SizeClass::NO_OPERAND,
     "RETI", "-(RETI) 中断程序返回"},
    {K::SR, 13, 1, 2, 71, Placement::OUTPUT, Browse(2, G::COILS), InstructionShape::BOX, SizeClass::BOX_1,
     "SR", "-[ SR ] SR触发器"},
    {K::RS, 13, 1, 2, 72, Placement::OUTPUT, Browse(2, G::COILS), InstructionShape::BOX, SizeClass::BOX_1,
     "RS", "-[ RS ] RS触发器"},
    {K::FOR, 4, 3, 1, 73, Placement::OUTPUT, Browse(2, G::PROGRAM_CONTROL), InstructionShape::BOX, SizeClass::BOX_3,
     "FOR", "-[ FOR ] For循环 (和 NEXT 配合使用)"},
    {K::LBL, 1, 1, 1, 76, Placement::RAIL_ONLY, Browse(2, G::PROGRAM_CONTROL), InstructionShape::BOX, SizeClass::BOX_1,
     "LBL", "-[LBL] 程序分支标签 (n)"},
    {K::LSCR, 1, 1, 1, 77, Placement::RAIL_ONLY, Browse(2, G::PROGRAM_CONTROL), InstructionShape::BOX, SizeClass::BOX_1,
     "LSCR", "-[LSCR] 装载顺序控制"},
    {K::READ_RTC, 5, 1, 1, 78, Placement::OUTPUT, Browse(2, G::CLOCK), InstructionShape::BOX, SizeClass::BOX_1,
     "READ_RTC", "-[READ_RTC] 读实时时钟"},
    {K::SET_RTC, 5, 1, 1, 79, Placement::OUTPUT, Browse(2, G::CLOCK), InstructionShape::BOX, SizeClass::BOX_1,
     "SET_RTC", "-[SET_RTC] 设置实时时钟"},
    {K::CALL, 1, 1, 1, 80, Placement::OUTPUT, Browse(2, G::PROGRAM_CONTROL), InstructionShape::BOX, SizeClass::BOX_1,
     "CALL", "-[CALL] 调用子程序"},
    {K::ATCH, 6, 2, 1, 81, Placement::OUTPUT, Browse(2, G::INTERRUPT), InstructionShape::BOX, SizeClass::BOX_2,
     "ATCH", "-[ATCH] 关联中断子程序"},
    {K::DTCH, 6, 1, 1, 83, Placement::OUTPUT, Browse(2, G::INTERRUPT), InstructionShape::BOX, SizeClass::BOX_1,
     "DTCH", "-[DTCH] 释放中断子程序"},
    {K::CTU, 1, 2, 2, 84, Placement::OUTPUT, Browse(2, G::COUNTERS), InstructionShape::BOX, SizeClass::BOX_2,
     "CTU", "-[CTU] 上计数器"},
    {K::CTD, 3, 2, 2, 86, Placement::OUTPUT, Browse(2, G::COUNTERS), InstructionShape::BOX, SizeClass::BOX_2,
     "CTD", "-[CTD] 下计数器"},
    {K::CTUD, 3, 2, 3, 88, Placement::OUTPUT, Browse(2, G::COUNTERS), InstructionShape::BOX, SizeClass::BOX_2,
     "CTUD", "-[CTUD] 双向计数器"},
    {K::HDEF, 6, 2, 1, 90, Placement::OUTPUT, Browse(2, G::COUNTERS), InstructionShape::BOX, SizeClass::BOX_2,
     "HDEF", "-[HDEF] 设置高速计数器"},
    {K::HSC, 6, 1, 1, 92, Placement::OUTPUT, Browse(2, G::COUNTERS), InstructionShape::BOX, SizeClass::BOX_1,
     "HSC", "-[HSC] 高速计数器"},
    {K::PLS, 6, 1, 1, 93, Placement::OUTPUT, Browse(2, G::COUNTERS), InstructionShape::BOX, SizeClass::BOX_1,
     "PLS", "-[PLS] 高速脉冲输出 (Q0.0 and Q0.1)."},
    {K::TOF, 3, 2, 1, 94, Placement::OUTPUT, Browse(2, G::TIMERS), InstructionShape::BOX, SizeClass::BOX_2,
     "TOF", "-[TOF] 延时OFF定时器"},
    {K::TON, 1, 2, 1, 96, Placement::OUTPUT, Browse(2, G::TIMERS), InstructionShape::BOX, SizeClass::BOX_2,
     "TON", "-[TON] 延时ON定时器"},
    {K::TONR, 3, 2, 2, 98, Placement::OUTPUT, Browse(2, G::TIMERS), InstructionShape::BOX, SizeClass::BOX_2,
     "TONR", "-[TONR] 保持型延时ON定时器"},
    {K::B_I, 2, 2, 1, 100, Placement::OUTPUT, Browse(2, G::CONVERT), InstructionShape::BOX, SizeClass::BOX_2,
     "B_I", "-[B_I] byte转化成16位符号数"},
    {K::I_B, 2, 2, 1, 102, Placement::OUTPUT, Browse(2, G::CONVERT), InstructionShape::BOX, SizeClass::BOX_2,
     "I_B", "-[I_B] 16位符号数转化成8为无符号数"},
    {K::I_DI, 2, 2, 1, 104, Placement::OUTPUT, Browse(2, G::CONVERT), InstructionShape::BOX, SizeClass::BOX_2,
     "I_DI", "-[I_DI] 16位符号数转化成32为无符号数"},
    {K::DI_I, 2, 2, 1, 106, Placement::OUTPUT, Browse(2, G::CONVERT), InstructionShape::BOX, SizeClass::BOX_2,
     "DI_I", "-[DI_I] 32位符号数转化成16为无符号数"},
    {K::DI_R, 4, 2, 1, 108, Placement::OUTPUT, Browse(2, G::CONVERT), InstructionShape::BOX, SizeClass::BOX_2,
     "DI_R", "-[DI_R] 32位符号数转化成浮点数"},
    {K::BCD_I, 2, 2, 1, 110, Placement::OUTPUT, Browse(2, G::CONVERT), InstructionShape::BOX, SizeClass::BOX_2,
     "BCD_I", "-[BCD_I] BCD码转16位无符号数"},
    {K::I_BCD, 2, 2, 1, 112, Placement::OUTPUT, Browse(2, G::CONVERT), InstructionShape::BOX, SizeClass::BOX_2,
     "I_BCD", "-[I_BCD] 16位无符号数转化成BCD码"},
    {K::ROUND, 4, 2, 1, 114, Placement::OUTPUT, Browse(2, G::CONVERT), InstructionShape::BOX, SizeClass::BOX_2,
     "ROUND", "-[ROUND] 取整（四舍五入）"},
    {K::TRUNC, 13, 2, 1, 116, Placement::OUTPUT, Browse(2, G::CONVERT), InstructionShape::BOX, SizeClass::BOX_2,
     "TRUNC", "-[TRUNC] 取整（舍去小数"},
    {K::ITA, 13, 3, 1, 118, Placement::OUTPUT, Browse(2, G::CONVERT), InstructionShape::BOX, SizeClass::BOX_3,
     "ITA", "-[ITA] 整数至 ASCII"},
    {K::DTA, 13, 3, 1, 121, Placement::OUTPUT, Browse(2, G::CONVERT), InstructionShape::BOX, SizeClass::BOX_3,
     "DTA", "-[DTA] 32位整数至 ASCII"},
    {K::RTA, 13, 3, 1, 124, Placement::OUTPUT, Browse(2, G::CONVERT), InstructionShape::BOX, SizeClass::BOX_3,
     "RTA", "-[RTA] 实数至 ASCII"},
    {K::DECO, 2, 2, 1, 127, Placement::OUTPUT, Browse(2, G::CONVERT), InstructionShape::BOX, SizeClass::BOX_2,
     "DECO", "-[DECO] 8bit解码"},
    {K::ENCO, 2, 2, 1, 129, Placement::OUTPUT, Browse(2, G::CONVERT), InstructionShape::BOX, SizeClass::BOX_2,
     "ENCO", "-[ENCO] 16bit编码"},
    {K::ATH, 13, 3, 1, 131, Placement::OUTPUT, Browse(2, G::CONVERT), InstructionShape::BOX, SizeClass::BOX_3,
     "ATH", "-[ATH] ASCII 至十六进制数"},
    {K::SEG, 2, 2, 1, 134, Placement::OUTPUT, Browse(2, G::CONVERT), InstructionShape::BOX, SizeClass::BOX_2,
     "SEG", "-[SEG] 7段LED码转化"},
    {K::GRAY, 4, 2, 1, 136, Placement::OUTPUT, Browse(2, G::CONVERT), InstructionShape::BOX, SizeClass::BOX_2,
     "GRAY", "-[GRAY] 格雷码转BCD"},
    {K::HTA, 13, 3, 1, 138, Placement::OUTPUT, Browse(2, G::CONVERT), InstructionShape::BOX, SizeClass::BOX_3,
     "HTA", "-[HTA] 十六进制数至 ASCII"},
    {K::I_S, 13, 3, 1, 141, Placement::OUTPUT, Browse(2, G::CONVERT), InstructionShape::BOX, SizeClass::BOX_3,
     "I_S", "-[I_S] 整数至字符串"},
    {K::DI_S, 13, 3, 1, 144, Placement::OUTPUT, Browse(2, G::CONVERT), InstructionShape::BOX, SizeClass::BOX_3,
     "DI_S", "-[DI_S] 32位整数至字符串"},
    {K::R_S, 13, 3, 1, 147, Placement::OUTPUT, Browse(2, G::CONVERT), InstructionShape::BOX, SizeClass::BOX_3,
     "R_S", "-[R_S] 实数至字符串"},
    {K::S_I, 13, 3, 1, 150, Placement::OUTPUT, Browse(2, G::CONVERT), InstructionShape::BOX, SizeClass::BOX_3,
     "S_I", "-[S_I] 字符串至整数"},
    {K::S_DI, 13, 3, 1, 153, Placement::OUTPUT, Browse(2, G::CONVERT), InstructionShape::BOX, SizeClass::BOX_3,
     "S_DI", "-[S_DI] 字符串至32位整数"},
    {K::S_R, 13, 3, 1, 156, Placement::OUTPUT, Browse(2, G::CONVERT), InstructionShape::BOX, SizeClass::BOX_3,
     "S_R", "-[S_R] 字符串至实数"},
    {K::STR_LEN, 13, 2, 1, 159, Placement::OUTPUT, Browse(2, G::STRING), InstructionShape::BOX, SizeClass::BOX_2,
     "STR_LEN", "-[STR_LEN] 查找字符串长度"},
    {K::STR_CPY, 13, 2, 1, 161, Placement::OUTPUT, Browse(2, G::STRING), InstructionShape::BOX, SizeClass::BOX_2,
     "STR_CPY", "-[STR_CPY] 将字符串 1 复制至字符串 2"},
    {K::SSTR_CPY, 13, 4, 1, 163, Placement::OUTPUT, Browse(2, G::STRING), InstructionShape::BOX, SizeClass::BOX_4,
     "SSTR_CPY", "-[SSTR_CPY] 从字符串复制子字符串"},
    {K::SSR_CAT, 13, 2, 1, 167, Placement::OUTPUT, Browse(2, G::STRING), InstructionShape::BOX, SizeClass::BOX_2,
     "SSR_CAT", "-[SSR_CAT] 连接字符串"},
    {K::STR_FIND, 13, 3, 1, 169, Placement::OUTPUT, Browse(2, G::STRING), InstructionShape::BOX, SizeClass::BOX_3,
     "STR_FIND", "-[STR_FIND]在字符串 1 中查找字符串 2"},
    {K::CHR_FIND, 13, 3, 1, 172, Placement::OUTPUT, Browse(2, G::STRING), InstructionShape::BOX, SizeClass::BOX_3,
     "CHR_FIND", "-[CHR_FIND] 在字符串中查找字符"},
    {K::ADD_I, 2, 3, 1, 175, Placement::OUTPUT, Browse(2, G::INTEGER_MATH), InstructionShape::BOX, SizeClass::BOX_3,
     "ADD_I", "-[ADD_I] 16位符号数加"},
    {K::ADD_DI, 2, 3, 1, 178, Placement::OUTPUT, Browse(2, G::INTEGER_MATH), InstructionShape::BOX, SizeClass::BOX_3,
     "ADD_DI", "-[ADD_DI] 32位符合数加"},
    {K::SUB_I, 2, 3, 1, 181, Placement::OUTPUT, Browse(2, G::INTEGER_MATH), InstructionShape::BOX, SizeClass::BOX_3,
     "SUB_I", "-[SUB_I] 16位符号数减"},
    {K::SUB_DI, 2, 3, 1, 184, Placement::OUTPUT, Browse(2, G::INTEGER_MATH), InstructionShape::BOX, SizeClass::BOX_3,
     "SUB_DI", "-[SUB_DI] 32位符合数减"},
    {K::MUL, 2, 3, 1, 187, Placement::OUTPUT, Browse(2, G::INTEGER_MATH), InstructionShape::BOX, SizeClass::BOX_3,
     "MUL", "-[MUL] 16位符号数乘结果为32位符合数"},
    {K::MUL_I, 2, 3, 1, 190, Placement::OUTPUT, Browse(2, G::INTEGER_MATH), InstructionShape::BOX, SizeClass::BOX_3,
     "MUL_I", "-[MUL_I] 6位符号数乘结果为16位符合数"},
    {K::MUL_DI, 2, 3, 1, 193, Placement::OUTPUT, Browse(2, G::INTEGER_MATH), InstructionShape::BOX, SizeClass::BOX_3,
     "MUL_DI", "-[MUL_DI] 32位符号数乘结果为32位符合数"},
    {K::DIV, 2, 3, 1, 196, Placement::OUTPUT, Browse(2, G::INTEGER_MATH), InstructionShape::BOX, SizeClass::BOX_3,
     "DIV", "-[DIV] 16位符号数除结果为除数和余数"},
    {K::DIV_I, 2, 3, 1, 199, Placement::OUTPUT, Browse(2, G::INTEGER_MATH), InstructionShape::BOX, SizeClass::BOX_3,
     "DIV_I", "-[DIV_I] 16位符号数除舍弃余数"},
    {K::DIV_DI, 2, 3, 1, 202, Placement::OUTPUT, Browse(2, G::INTEGER_MATH), InstructionShape::BOX, SizeClass::BOX_3,
     "DIV_DI", "-[DIV_DI] 32位符号数除舍弃余数"},
    {K::INC_B, 2, 2, 1, 205, Placement::OUTPUT, Browse(2, G::INTEGER_MATH), InstructionShape::BOX, SizeClass::BOX_2,
     "INC_B", "-[INC_B] 8位无符号数加1"},
    {K::INC_W, 2, 2, 1, 207, Placement::OUTPUT, Browse(2, G::INTEGER_MATH), InstructionShape::BOX, SizeClass::BOX_2,
     "INC_W", "-[INC_W] 16位无符号数加1"},
    {K::INC_DW, 2, 2, 1, 209, Placement::OUTPUT, Browse(2, G::INTEGER_MATH), InstructionShape::BOX, SizeClass::BOX_2,
     "INC_DW", "-[INC_DW] 32位无符号数加1"},
    {K::DEC_B, 2, 2, 1, 211, Placement::OUTPUT, Browse(2, G::INTEGER_MATH), InstructionShape::BOX, SizeClass::BOX_2,
     "DEC_B", "-[DEC_B] 8位无符号数减1"},
    {K::DEC_W, 2, 2, 1, 213, Placement::OUTPUT, Browse(2, G::INTEGER_MATH), InstructionShape::BOX, SizeClass::BOX_2,
     "DEC_W", "-[DEC_W] 16位无符号数减1"},
    {K::DEC_DW, 2, 2, 1, 215, Placement::OUTPUT, Browse(2, G::INTEGER_MATH), InstructionShape::BOX, SizeClass::BOX_2,
     "DEC_DW", "-[DEC_DW] 32位无符号数减1"},
    {K::INV_B, 2, 2, 1, 217, Placement::OUTPUT, Browse(2, G::LOGIC), InstructionShape::BOX, SizeClass::BOX_2,
     "INV_B", "-[INV_B] 8位无符号数取反"},
    {K::INV_W, 2, 2, 1, 219, Placement::OUTPUT, Browse(2, G::LOGIC), InstructionShape::BOX, SizeClass::BOX_2,
     "INV_W", "-[INV_W] 16位无符号数取反"},
    {K::INV_DW, 2, 2, 1, 221, Placement::OUTPUT, Browse(2, G::LOGIC), InstructionShape::BOX, SizeClass::BOX_2,
     "INV_DW", "-[INV_DW] 16位无符号数取反"},
    {K::WAND_B, 2, 3, 1, 223, Placement::OUTPUT, Browse(2, G::LOGIC), InstructionShape::BOX, SizeClass::BOX_3,
     "WAND_B", "-[WAND_B] 8位无符号数位与"},
    {K::WAND_W, 2, 3, 1, 226, Placement::OUTPUT, Browse(2, G::LOGIC), InstructionShape::BOX, SizeClass::BOX_3,
     "WAND_W", "-[WAND_W] 16位无符号数位与"},
    {K::WAND_DW, 2, 3, 1, 229, Placement::OUTPUT, Browse(2, G::LOGIC), InstructionShape::BOX, SizeClass::BOX_3,
     "WAND_DW", "-[WAND_DW] 32位无符号数位与"},
    {K::WOR_B, 2, 3, 1, 232, Placement::OUTPUT, Browse(2, G::LOGIC), InstructionShape::BOX, SizeClass::BOX_3,
     "WOR_B", "-[WOR_B] 8位无符号数位或"},
    {K::WOR_W, 2, 3, 1, 235, Placement::OUTPUT, Browse(2, G::LOGIC), InstructionShape::BOX, SizeClass::BOX_3,
     "WOR_W", "-[WOR_W] 16位无符号数位或"},
    {K::WOR_DW, 2, 3, 1, 238, Placement::OUTPUT, Browse(2, G::LOGIC), InstructionShape::BOX, SizeClass::BOX_3,
     "WOR_DW", "-[WOR_DW] 32位无符号数位或"},
    {K::WXOR_B, 2, 3, 1, 241, Placement::OUTPUT, Browse(2, G::LOGIC), InstructionShape::BOX, SizeClass::BOX_3,
     "WXOR_B", "-[WXOR_B] 8位无符号数异或"},
    {K::WXOR_W, 2, 3, 1, 244, Placement::OUTPUT, Browse(2, G::LOGIC), InstructionShape::BOX, SizeClass::BOX_3,
     "WXOR_W", "-[WXOR_W] 16位无符号数异或"},
    {K::WXOR_DW, 2, 3, 1, 247, Placement::OUTPUT, Browse(2, G::LOGIC), InstructionShape::BOX, SizeClass::BOX_3,
     "WXOR_DW", "-[WXOR_DW] 32位无符号数异或"},
    {K::SHL_B, 2, 3, 1, 250, Placement::OUTPUT, Browse(2, G::SHIFT_ROTATE), InstructionShape::BOX, SizeClass::BOX_3,
     "SHL_B", "-[SHL_B] 8位无符号数左移位"},
    {K::SHL_W, 2, 3, 1, 253, Placement::OUTPUT, Browse(2, G::SHIFT_ROTATE), InstructionShape::BOX, SizeClass::BOX_3,
     "SHL_W", "-[SHL_W] 16位无符号数左移位"},
    {K::SHL_DW, 2, 3, 1, 256, Placement::OUTPUT, Browse(2, G::SHIFT_ROTATE), InstructionShape::BOX, SizeClass::BOX_3,
     "SHL_DW", "-[SHL_DW] 32位无符号数左移位"},
    {K::SHR_B, 2, 3, 1, 259, Placement::OUTPUT, Browse(2, G::SHIFT_ROTATE), InstructionShape::BOX, SizeClass::BOX_3,
     "SHR_B", "-[SHR_B] 8位无符号数右移位"},
    {K::SHR_W, 2, 3, 1, 262, Placement::OUTPUT, Browse(2, G::SHIFT_ROTATE), InstructionShape::BOX, SizeClass::BOX_3,
     "SHR_W", "-[SHR_W] 16位无符号数右移位"},
    {K::SHR_DW, 2, 3, 1, 265, Placement::OUTPUT, Browse(2, G::SHIFT_ROTATE), InstructionShape::BOX, SizeClass::BOX_3,
     "SHR_DW", "-[SHR_DW] 32位无符号数右移位"},
    {K::ROL_B, 2, 3, 1, 268, Placement::OUTPUT, Browse(2, G::SHIFT_ROTATE), InstructionShape::BOX, SizeClass::BOX_3,
     "ROL_B", "-[ROL_B] 8位无符号数循环左移位"},
    {K::ROL_W, 2, 3, 1, 271, Placement::OUTPUT, Browse(2, G::SHIFT_ROTATE), InstructionShape::BOX, SizeClass::BOX_3,
     "ROL_W", "-[ROL_W] 16位无符号数循环左移位"},
    {K::ROL_DW, 2, 3, 1, 274, Placement::OUTPUT, Browse(2, G::SHIFT_ROTATE), InstructionShape::BOX, SizeClass::BOX_3,
     "ROL_DW", "-[ROL_DW] 32位无符号数循环左移位"},
    {K::ROR_B, 2, 3, 1, 277, Placement::OUTPUT, Browse(2, G::SHIFT_ROTATE), InstructionShape::BOX, SizeClass::BOX_3,
     "ROR_B", "-[ROR_B] 8位无符号数循环右移位"},
    {K::ROR_W, 2, 3, 1, 280, Placement::OUTPUT, Browse(2, G::SHIFT_ROTATE), InstructionShape::BOX, SizeClass::BOX_3,
     "ROR_W", "-[ROR_W] 16位无符号数循环右移位"},
    {K::ROR_DW, 2, 3, 1, 283, Placement::OUTPUT, Browse(2, G::SHIFT_ROTATE), InstructionShape::BOX, SizeClass::BOX_3,
     "ROR_DW", "-[ROR_DW] 32位无符号数循环右移位"},
    {K::ADD_R, 4, 3, 1, 286, Placement::OUTPUT, Browse(2, G::FLOAT_MATH), InstructionShape::BOX, SizeClass::BOX_3,
     "ADD_R", "-[ADD_R] 32位浮点加"},
    {K::SUB_R, 4, 3, 1, 289, Placement::OUTPUT, Browse(2, G::FLOAT_MATH), InstructionShape::BOX, SizeClass::BOX_3,
     "SUB_R", "-[SUB_R] 32位浮点减"},
    {K::MUL_R, 4, 3, 1, 292, Placement::OUTPUT, Browse(2, G::FLOAT_MATH), InstructionShape::BOX, SizeClass::BOX_3,
     "MUL_R", "-[MUL_R] 32位浮点乘"},
    {K::DIV_R, 4, 3, 1, 295, Placement::OUTPUT, Browse(2, G::FLOAT_MATH), InstructionShape::BOX, SizeClass::BOX_3,
     "DIV_R", "-[DIV_R] 32位浮点除"},
    {K::SQRT, 4, 2, 1, 298, Placement::OUTPUT, Browse(2, G::FLOAT_MATH), InstructionShape::BOX, SizeClass::BOX_2,
     "SQRT", "-[SQRT] 平方根"},
    {K::SIN, 4, 2, 1, 300, Placement::OUTPUT, Browse(2, G::FLOAT_MATH), InstructionShape::BOX, SizeClass::BOX_2,
     "SIN", "-[SIN] 正弦"},
    {K::COS, 4, 2, 1, 302, Placement::OUTPUT, Browse(2, G::FLOAT_MATH), InstructionShape::BOX, SizeClass::BOX_2,
     "COS", "-[COS] 余弦"},
    {K::TAN, 4, 2, 1, 304, Placement::OUTPUT, Browse(2, G::FLOAT_MATH), InstructionShape::BOX, SizeClass::BOX_2,
     "TAN", "-[TAN] 正切"},
    {K::LN, 4, 2, 1, 306, Placement::OUTPUT, Browse(2, G::FLOAT_MATH), InstructionShape::BOX, SizeClass::BOX_2,
     "LN", "-[LN] 自然对数"},
    {K::EXP, 4, 2, 1, 308, Placement::OUTPUT, Browse(2, G::FLOAT_MATH), InstructionShape::BOX, SizeClass::BOX_2,
     "EXP", "-[EXP] 自然指数"},
    {K::PID, 6, 2, 1, 310, Placement::OUTPUT, Browse(2, G::FLOAT_MATH), InstructionShape::BOX, SizeClass::BOX_2,
     "PID", "-[PID] PID控制"},
    {K::MOV_B, 1, 2, 1, 312, Placement::OUTPUT, Browse(2, G::MOVE), InstructionShape::BOX, SizeClass::BOX_2,
     "MOV_B", "-[MOV_B] 传送字节"},
    {K::MOV_W, 1, 2, 1, 314, Placement::OUTPUT, Browse(2, G::MOVE), InstructionShape::BOX, SizeClass::BOX_2,
     "MOV_W", "-[MOV_W] 传送字"},
    {K::MOV_DW, 1, 2, 1, 316, Placement::OUTPUT, Browse(2, G::MOVE), InstructionShape::BOX, SizeClass::BOX_2,
     "MOV_DW", "-[MOV_DW] 传送双字"},
    {K::MOV_R, 1, 2, 1, 318, Placement::OUTPUT, Browse(2, G::MOVE), InstructionShape::BOX, SizeClass::BOX_2,
     "MOV_R", "-[MOV_R] 传送浮点数"},
    {K::BLKMOV_B, 1, 3, 1, 320, Placement::OUTPUT, Browse(2, G::MOVE), InstructionShape::BOX, SizeClass::BOX_3,
     "BLKMOV_B", "-[BLKMOV_B] 批量传送字节"},
    {K::BLKMOV_W, 1, 3, 1, 323, Placement::OUTPUT, Browse(2, G::MOVE), InstructionShape::BOX, SizeClass::BOX_3,
     "BLKMOV_W", "-[BLKMOV_W] 批量传送字"},
    {K::BLKMOV_DW, 1, 3, 1, 326, Placement::OUTPUT, Browse(2, G::MOVE), InstructionShape::BOX, SizeClass::BOX_3,
     "BLKMOV_DW", "-[BLKMOV_DW] 批量传送双字"},
    {K::MOV_BIR, 13, 2, 1, 329, Placement::OUTPUT, Browse(2, G::MOVE), InstructionShape::BOX, SizeClass::BOX_2,
     "MOV_BIR", "-[MOV_BIR] 立即从输入点读入字节"},
    {K::MOV_BIW, 13, 2, 1, 331, Placement::OUTPUT, Browse(2, G::MOVE), InstructionShape::BOX, SizeClass::BOX_2,
     "MOV_BIW", "-[MOV_BIW] 立即传送字到输出点"},
    {K::SWAP, 1, 1, 1, 333, Placement::OUTPUT, Browse(2, G::MOVE), InstructionShape::BOX, SizeClass::BOX_1,
     "SWAP", "-[SWAP] 16位数高低位互换"},
    {K::LIFO, 13, 2, 1, 334, Placement::OUTPUT, Browse(2, G::TABLE), InstructionShape::BOX, SizeClass::BOX_2,
     "LIFO", "-[LIFO] 后进先出"},
    {K::FIFO, 13, 2, 1, 336, Placement::OUTPUT, Browse(2, G::TABLE), InstructionShape::BOX, SizeClass::BOX_2,
     "FIFO", "-[FIFO] 先进先出"},
    {K::ADD_T_TBL, 13, 2, 1, 338, Placement::OUTPUT, Browse(2, G::TABLE), InstructionShape::BOX, SizeClass::BOX_2,
     "ADD_T_TBL", "-[ADD_T_TBL] 表格增加"},
    {K::FILL_N, 13, 3, 1, 340, Placement::OUTPUT, Browse(2, G::TABLE), InstructionShape::BOX, SizeClass::BOX_3,
     "FILL_N", "-[FILL_N] 存储区填充"},
    {K::TBL_FIND, 13, 4, 1, 343, Placement::OUTPUT, Browse(2, G::TABLE), InstructionShape::BOX, SizeClass::BOX_4,
     "TBL_FIND", "-[TBL_FIND] 表格查找"},
    {K::XMT, 13, 2, 1, 347, Placement::OUTPUT, Browse(2, G::COMMUNICATION), InstructionShape::BOX, SizeClass::BOX_2,
     "XMT", "-[XMT] 发送"},
    {K::RCV, 13, 2, 1, 349, Placement::OUTPUT, Browse(2, G::COMMUNICATION), InstructionShape::BOX, SizeClass::BOX_2,
     "RCV", "-[RCV] 接收"},
    {K::NETR, 13, 2, 1, 351, Placement::OUTPUT, Browse(2, G::COMMUNICATION), InstructionShape::BOX, SizeClass::BOX_2,
     "NETR", "-[NETR] 读指定网络"},
    {K::NETW, 13, 2, 1, 353, Placement::OUTPUT, Browse(2, G::COMMUNICATION), InstructionShape::BOX, SizeClass::BOX_2,
     "NETW", "-[NETW] 写指定网络 "},
    {K::GET_ADDR, 13, 2, 1, 355, Placement::OUTPUT, Browse(2, G::COMMUNICATION), InstructionShape::BOX, SizeClass::BOX_2,
     "GET_ADDR", "-[GET_ADDR] 获取网络地址"},
    {K::SET_ADDR, 13, 2, 1, 357, Placement::OUTPUT, Browse(2, G::COMMUNICATION), InstructionShape::BOX, SizeClass::BOX_2,
     "SET_ADDR", "-[SET_ADDR] 设置网络地址"},
    {K::CLR_B, 1, 1, 1, 359, Placement::OUTPUT, Browse(2, G::OTHER), InstructionShape::BOX, SizeClass::BOX_1,
     "CLR_B", "-[CLR_B] 清除字节"},
    {K::SR_B, 13, 1, 2, 360, Placement::OUTPUT, Browse(2, G::OTHER), InstructionShape::BOX, SizeClass::BOX_1,
     "SR_B", "-[SR_B] 字节移位指令"},
    {K::CLR_W, 1, 1, 1, 361, Placement::OUTPUT, Browse(2, G::OTHER), InstructionShape::BOX, SizeClass::BOX_1,
     "CLR_W", "-[CLR_W] 清除字"},
    {K::CLR_D, 1, 1, 1, 362, Placement::OUTPUT, Browse(2, G::OTHER), InstructionShape::BOX, SizeClass::BOX_1,
     "CLR_D", "-[CLR_D] 清除双字"},
    {K::SYS_RD, 1, 2, 1, 363, Placement::OUTPUT, Browse(2, G::OTHER), InstructionShape::BOX, SizeClass::BOX_2,
     "sysRd", "-[sysRD] 系统数据读取"},
    {K::SYS_WR, 1, 2, 1, 365, Placement::OUTPUT, Browse(2, G::OTHER), InstructionShape::BOX, SizeClass::BOX_2,
     "sysWR", "-[sysWR] 系统数据写入"},
    // Twenty empty rows, so a lookup just past the last instruction reads nothing.
    EmptyRow(1),
    EmptyRow(2),
    EmptyRow(3),
    EmptyRow(4),
    EmptyRow(5),
    EmptyRow(6),
    EmptyRow(7),
    EmptyRow(8),
    EmptyRow(9),
    EmptyRow(10),
    EmptyRow(11),
    EmptyRow(12),
    EmptyRow(13),
    EmptyRow(14),
    EmptyRow(15),
    EmptyRow(16),
    EmptyRow(17),
    EmptyRow(18),
    EmptyRow(19),
    EmptyRow(20),
};

// Compares the kind stored in each row with the one its index implies, so that lookups can index
// the table directly instead of searching it. It can run at compile time because kRows is
// constexpr and the loop reads nothing else. Only the kinds are compared: operand counts, first
// slots and texts are not looked at.
constexpr bool RowsInKindOrder() {
    // The loop runs over the whole array, padding included. This ties kLastInstructionKind to the
    // table as well: with one real row too few or too many, EmptyRow(1) would sit at an index that
    // does not fit its kind.
    for (int i = 0; i < kInstructionRowCount; ++i)
        if (kRows[i].kind != kFirstInstructionKind + i) return false;
    // Reached only when no row was out of place; the first mismatch has already returned false.
    return true;
}
// Stops the build when a row is inserted, dropped or swapped without the same change to the kinds.
// Without it a lookup would quietly return the neighbour's data. The first row is CONTACT_NO, so
// that kind equals kFirstInstructionKind, and CONTACT_NC one further on is index 1.
static_assert(RowsInKindOrder(), "the row of a kind sits at index kind - kFirstInstructionKind");

// Parameter types of the operands of all instructions, laid end to end; the number after each line
// is the index of its first entry. A row's first slot points in here: ADD_I starts at 175 and has
// three operands, so its types are 5, 5 and 6. Rows without operands repeat the start of the next
// row, as EU, ED and NOT do with 6. An entry inserted here shifts everything behind it, so every
// later first slot in kRows must move too, and no compile-time check covers that.
const int32_t kOperandSlots[kOperandSlotCount] = {
    0, 0, 0, 0, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3,  // 0
    3, 3, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 9, 9,  // 16
    9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 13, 13, 13, 13, 13, 13,  // 32
    13, 13, 13, 13, 13, 13, 15, 15, 15, 15, 1, 1, 1, 17, 1, 17,  // 48
    1, 17, 1, 17, 1, 17, 16, 1, 1, 18, 5, 5, 17, 16, 19, 4,  // 64
    17, 17, 17, 17, 20, 5, 20, 5, 20, 5, 17, 17, 17, 25, 21, 5,  // 80
    21, 5, 21, 5, 3, 6, 5, 4, 5, 10, 9, 6, 9, 14, 7, 8,  // 96
    7, 8, 13, 10, 13, 10, 5, 3, 4, 9, 3, 4, 13, 3, 4, 3,  // 112
    8, 8, 3, 4, 3, 4, 3, 4, 3, 4, 4, 3, 4, 5, 3, 19,  // 128
    9, 3, 19, 13, 3, 19, 19, 3, 6, 19, 3, 10, 19, 3, 14, 19,  // 144
    4, 19, 19, 19, 3, 3, 19, 19, 19, 19, 19, 4, 19, 19, 4, 5,  // 160
    5, 6, 9, 9, 10, 5, 5, 6, 9, 9, 10, 5, 5, 10, 5, 5,  // 176
    6, 9, 9, 10, 5, 5, 10, 5, 5, 6, 9, 9, 10, 3, 4, 5,  // 192
    6, 9, 10, 3, 4, 5, 6, 9, 10, 3, 4, 5, 6, 9, 10, 3,  // 208
    3, 4, 5, 5, 6, 9, 9, 10, 3, 3, 4, 5, 5, 6, 9, 9,  // 224
    10, 3, 3, 4, 5, 5, 6, 9, 9, 10, 3, 3, 4, 5, 3, 6,  // 240
    9, 3, 10, 3, 3, 4, 5, 3, 6, 9, 3, 10, 3, 3, 4, 5,  // 256
    3, 6, 9, 3, 10, 3, 3, 4, 5, 3, 6, 9, 3, 10, 13, 13,  // 272
    14, 13, 13, 14, 13, 13, 14, 13, 13, 14, 13, 14, 13, 14, 13, 14,  // 288
    13, 14, 13, 14, 13, 14, 22, 17, 3, 4, 7, 8, 11, 12, 13, 14,  // 304
    4, 3, 4, 5, 3, 6, 9, 3, 10, 23, 4, 3, 24, 8, 8, 6,  // 320
    8, 6, 5, 8, 5, 3, 6, 11, 5, 8, 17, 4, 17, 4, 17, 4,  // 336
    17, 4, 17, 4, 17, 4, 17, 19, 19, 8, 12, 26, 22, 26, 22, 0,  // 352
};

// Mnemonics that belong to no single element kind and therefore have no row in kRows. Callers get
// this array by index through GetBlockMnemonicTable(), so the order is part of the interface.
// "ANDB" and "ORB" are also the beginnings of the byte comparisons "ANDB=" and "ORB=", so telling
// them apart takes the whole word.
const char* const kBlockMnemonics[kBlockMnemonicCount] = {"ANDB", "ORB", "MPS", "MPR", "MPP"};

// The row RowOf() falls back to. It holds only member defaults, so its kind is the default one too
// and not the kind that was asked for.
const InstructionRow kNoRow;

// Kinds without a row read as an empty row, so no lookup leaves the table.
const InstructionRow& RowOf(int kind) {
    // The range check is left to GetInstructionRow(), so both lookups agree on which kinds have a
    // row.
    const InstructionRow* row = GetInstructionRow(kind);
    // Both possible results have static storage, so the reference stays valid for the whole run
    // and callers need not copy the row.
    return row ? *row : kNoRow;
}

}  // namespace

// Finds the row by position, without a search, which relies on the order asserted above. The
// pointer refers to constant static data, so the caller does not own it and it never goes stale.
const InstructionRow* GetInstructionRow(int kind) {
    // The upper bound is the size of the table and not kLastInstructionKind, so the twenty kinds
    // after the last instruction also get a row, an empty one. A non-null result therefore does
    // not prove that the kind is an instruction.
    if (kind < kFirstInstructionKind || kind >= kFirstInstructionKind + kInstructionRowCount)
        return nullptr;
    // The check above keeps the index between 0 and kInstructionRowCount - 1.
    return &kRows[kind - kFirstInstructionKind];
}

// Calls of subroutines take a whole range of kinds, one per subroutine, instead of one kind with a
// number beside it. Most accessors below ask this first and answer for a call with a fixed value,
// because the table has no row written for such kinds. This is not the CALL instruction, which is
// an ordinary row.
bool IsSubroutineCallKind(int kind) {
    // Both ends belong to the range, so the kind FIRST_CALL itself is a call, that of subroutine
    // 0.
    return kind >= ElementKind::FIRST_CALL && kind <= ElementKind::LAST_CALL;
}

// The offset in the call range is the subroutine number: FIRST_CALL gives 0 and FIRST_CALL + 3
// gives 3. The range is not checked here, so a kind below FIRST_CALL gives a negative number and
// one above LAST_CALL a number past the last; ask IsSubroutineCallKind() first when the kind may
// be something else.
int GetSubroutineNumber(int kind) { return kind - ElementKind::FIRST_CALL; }

// Recognises two kinds that no row of kRows names, so code that handles elements by their table
// data has to sort these out by this test and not by looking for a row.
bool IsContinuationCellKind(int kind) {
    // The two kinds are compared one by one, so nothing here depends on their being neighbours in
    // the numbering.
    return kind == ElementKind::BOX_INPUT || kind == ElementKind::BOX_FILL;
}

// A subroutine call counts as level 1, like the basic contacts, OUT and the CALL row. A kind
// without a row gives 0, which is below the level of every real row, so a test of the form "level
// at most n" lets unknown kinds pass unless they are excluded separately.
int GetInstructionLevel(int kind) { return IsSubroutineCallKind(kind) ? 1 : RowOf(kind).level; }

// The number of operands as the row states it, for example 3 for FOR and 0 for NOP. It is not
// always the distance to the next row's first slot: SET has 1 here, yet it starts at slot 60 and
// the next row at 62. Start positions must therefore be read with GetInstructionFirstParamType()
// and not summed from these counts.
int GetInstructionOperandCount(int kind) {
    // Calls report 0 operands because no row describes them. A kind below the first instruction
    // would get 0 from the empty row as well, so the first test only settles that case early.
    if (kind < kFirstInstructionKind || IsSubroutineCallKind(kind)) return 0;
    // Kinds above the table end up at the empty row and give 0 too.
    return RowOf(kind).operandCount;
}

// First of four related queries that differ only for calls and for kinds without an instruction.
// This one gives 0 for both, so 0 means that the table states no inputs; the real rows all have at
// least 1. CTU gives 2 and CTUD gives 3.
int GetInstructionInputCount(int kind) {
    // The call test must come first, since a call is answered with a fixed 0 whatever RowOf()
    // would find for its kind.
    return IsSubroutineCallKind(kind) ? 0 : RowOf(kind).inputCount;
}

// Same as GetInstructionInputCount() except that a subroutine call has one input here. Kinds
// without a row still give 0, so a caller that divides by the result or loops at least once has to
// expect that.
int GetElementInputCount(int kind) {
    // Swapping this for the function above changes the result for calls alone, from 1 to 0.
    return IsSubroutineCallKind(kind) ? 1 : RowOf(kind).inputCount;
}

// The variant that never returns 0: whatever is not an instruction from the table counts as having
// one input. It suits callers that need a usable count for any kind, at the price that an unknown
// kind looks like a plain one-input element.
int GetElementInputCountChecked(int kind) {
    // The upper bound is the last real instruction and not the end of the table. With the table's
    // end as the bound, the padding rows would pass and their 0 would come out instead of 1.
    if (IsSubroutineCallKind(kind) || kind < kFirstInstructionKind || kind > kLastInstructionKind)
        return 1;
    // Only real rows get here, and each of those states 1, 2 or 3 inputs.
    return RowOf(kind).inputCount;
}

// True for rows with more than one input, such as SR, CTU, CTUD and TONR, and for each subroutine
// call. For a call this does not match GetElementInputCount(), which says 1, so neither of the two
// can be replaced by a comparison on the other.
bool HasSeveralInputs(int kind) {
    // Answered before the table is asked, because the input count of a call is not stored there.
    if (IsSubroutineCallKind(kind)) return true;
    // The empty row would lead to false as well; kinds past the last instruction take that way in
    // the line below.
    if (kind < kFirstInstructionKind) return false;
    // The count is compared with 1, so a kind with an empty row, count 0, is treated like a
    // one-input element.
    return RowOf(kind).inputCount > 1;
}

// Despite its name this returns a slot index and not a type. The type of operand i comes from
// GetOperandSlotParamType(GetInstructionFirstParamType(kind) + i), with i below
// GetInstructionOperandCount(kind). For ADD_DI the start is 178, so the three operands have the
// types 9, 9 and 10.
int GetInstructionFirstParamType(int kind) {
    // The 0 for calls and unknown kinds is also the true first slot of CONTACT_NO, so it cannot
    // serve as a sign that there is none. Likewise a row without operands returns the slot of a
    // later instruction; check the operand count before using the result.
    return IsSubroutineCallKind(kind) ? 0 : RowOf(kind).firstSlot;
}

// Second half of the operand lookup: turns a slot index into the parameter type stored there. The
// slot does not know its instruction, so counting one operand too far gives the type of the next
// instruction's operand and no error.
int GetOperandSlotParamType(int slot) {
    // Slots outside the list give 0, which is also the type at slots 0 to 3, those of the first
    // four contacts. A 0 alone therefore does not tell a bad slot from a valid one.
    if (slot < 0 || slot >= kOperandSlotCount) return 0;
    // Slot 73, for example, gives 18, the type of FOR's first operand; slots 74 and 75 give 5 for
    // the other two.
    return kOperandSlots[slot];
}

// Where the row allows the element to stand, as one of the Placement values: SCRE and LBL are
// RAIL_ONLY, for instance, and NOP is FREE.
int GetInstructionPlacement(int kind) {
    // A call gets the same 0 as a kind without a row, so a caller that has to place calls must
    // recognise them with IsSubroutineCallKind() instead of by this result.
    return IsSubroutineCallKind(kind) ? 0 : RowOf(kind).placement;
}

// Tells contact, coil and box apart by the row. A call gives 0 although it is an element that can
// be drawn, so drawing code has to test for calls before it switches on the shape.
int GetInstructionShape(int kind) { return IsSubroutineCallKind(kind) ? 0 : RowOf(kind).shape; }

// The size class follows the operands in the rows: boxes with one to four operands are BOX_1 to
// BOX_4, and contacts and coils without any are NO_OPERAND.
int GetInstructionSizeClass(int kind) {
    // The size of a call is not known from the table, hence the fixed 0, the same answer as for a
    // kind without a row.
    return IsSubroutineCallKind(kind) ? 0 : RowOf(kind).sizeClass;
}

// The full code as Browse() composed it from two numbers: 0 for contacts, 1 for coils or 2 for
// boxes, and the instruction group. There is no special case for calls here, so a call is looked
// up like any other kind and gives 0 if it lies outside the table.
int GetInstructionBrowseCode(int kind) { return RowOf(kind).browseCode; }

// Keeps the group, which sits in the low byte of the browse code, and drops the other part. OUT
// with Browse(1, G::COILS) and SR with Browse(2, G::COILS) have different browse codes but the
// same group. This holds only while group numbers stay below 256. Kinds without a row give 0.
int GetInstructionGroup(int kind) { return RowOf(kind).browseCode & 0xFF; }

// Takes a row index and not a kind, unlike the functions around it: index 0 is the normally open
// contact. It suits a loop over the table; passing a kind here would read a row shifted by
// kFirstInstructionKind.
wxString GetInstructionSymbolAt(int row) {
    // Indexes of the padding rows pass this check and yield their empty text, so a loop up to
    // kInstructionRowCount meets twenty entries without a symbol at its end.
    if (row < 0 || row >= kInstructionRowCount) return wxString();
    // Some symbols hold characters outside ASCII, such as the arrows of the edge contacts. They go
    // through U8() because the plain wxString constructor would read the bytes in the encoding of
    // the current locale.
    return U8(kRows[row].text);
}

// The short text for an element: the row's display text, or a name made up for a subroutine call.
// Note that it is meant for display and not the same as the mnemonic: CONTACT_NO gives "-| |-"
// here, while GetContactMnemonic() gives "LD", "AND" or "OR".
wxString GetElementKindName(int kind) {
    // Calls have no stored text, so the name is built from the number: FIRST_CALL + 3 becomes
    // "SBR3". The numbering starts at SBR0.
    if (IsSubroutineCallKind(kind)) return wxString::Format("SBR%d", GetSubroutineNumber(kind));
    // A kind without a row takes its text from the empty row, so there is no error to catch for an
    // unknown kind, only an empty name.
    return U8(RowOf(kind).text);
}

// The long text of an instruction, symbol and explanation together. Calls are not treated apart as
// in GetElementKindName(), so no text is composed for them.
wxString GetElementKindDescription(int kind) {
    // Bounded by the last real instruction, so this check also stands in for the one in
    // GetInstructionRow() and the table can be indexed directly below.
    if (kind < kFirstInstructionKind || kind > kLastInstructionKind) return wxString();
    // The descriptions are largely Chinese text, so they need the same conversion by U8() as the
    // symbols.
    return U8(kRows[kind - kFirstInstructionKind].description);
}

// Finds the instruction-list word for a contact by where it stands in the logic: the same contact
// is written differently when it starts a branch, continues in series or lies in parallel.
// CMP_GE_W, for example, is "LDI>=", "ANDI>=" or "ORI>=". The result points to constant text that
// the caller must not free.
const char* GetContactMnemonic(int position, int kind) {
    // Only contacts have these words; coils and boxes leave the field at its default in their
    // rows. The table is indexed directly below, so the contact range has to stay inside the rows.
    if (kind < ElementKind::FIRST_CONTACT || kind > ElementKind::LAST_CONTACT) return nullptr;
    // Both ends are valid. LOAD, AND and OR must keep consecutive values in this order, since the
    // distance from LOAD becomes the index of the word.
    if (position < ContactPosition::LOAD || position > ContactPosition::OR) return nullptr;
    // A null result is possible for valid arguments too: the string comparisons CMP_EQ_S and
    // CMP_NE_S store null in all three places. EU, ED and NOT have a real word only for AND; at
    // the other two positions the caller receives a text such as "EU_Err", so a non-null result is
    // not proof of a usable instruction.
    return kRows[kind - kFirstInstructionKind].mnemonics[position - ContactPosition::LOAD];
}

// Gives the bare array without its length; kBlockMnemonicCount is the bound to use. The entries
// are constant and live for the whole run, so the pointer may be kept.
const char* const* GetBlockMnemonicTable() { return kBlockMnemonics; }
