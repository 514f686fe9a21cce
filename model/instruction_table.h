// Element kinds and the instruction table: the fixed properties of every instruction kind,
// its description, the operand slot list and the instruction-list mnemonics of contacts.
// Read-only constant data; any thread may read it.
#pragma once

#include <wx/string.h>

#include <cstdint>

// Element kinds of a ladder cell.
namespace ElementKind {
constexpr int EMPTY = 0;             // empty cell
constexpr int WIRE = 1;              // horizontal wire
constexpr int BOX_INPUT = 2;         // lower cell of a multi-row box with a power-flow input
constexpr int BOX_FILL = 3;          // lower cell of a multi-row box without an input
constexpr int RUNG_HEADER = 17;      // the network's own header element
constexpr int FIRST_NETWORK_ITEM = 17;
constexpr int LAST_NETWORK_ITEM = 19;
constexpr int FIRST_CALL = 400;      // kind 400 + n calls subroutine n
constexpr int LAST_CALL = 655;

constexpr int CONTACT_NO = 20;
constexpr int CONTACT_NC = 21;
constexpr int CONTACT_NO_I = 22;
constexpr int CONTACT_NC_I = 23;
constexpr int CONTACT_P = 24;
constexpr int CONTACT_N = 25;
constexpr int EU = 26;
constexpr int ED = 27;
constexpr int NOT = 28;
constexpr int CMP_EQ_B = 29;
constexpr int CMP_NE_B = 30;
constexpr int CMP_GE_B = 31;
constexpr int CMP_LE_B = 32;
constexpr int CMP_GT_B = 33;
constexpr int CMP_LT_B = 34;
constexpr int CMP_EQ_W = 35;
constexpr int CMP_NE_W = 36;
constexpr int CMP_GE_W = 37;
constexpr int CMP_LE_W = 38;
constexpr int CMP_GT_W = 39;
constexpr int CMP_LT_W = 40;
constexpr int CMP_EQ_D = 41;
constexpr int CMP_NE_D = 42;
constexpr int CMP_GE_D = 43;
constexpr int CMP_LE_D = 44;
constexpr int CMP_GT_D = 45;
constexpr int CMP_LT_D = 46;
constexpr int CMP_EQ_R = 47;
constexpr int CMP_NE_R = 48;
constexpr int CMP_GE_R = 49;
constexpr int CMP_LE_R = 50;
constexpr int CMP_GT_R = 51;
constexpr int CMP_LT_R = 52;
constexpr int CMP_EQ_S = 53;
constexpr int CMP_NE_S = 54;
constexpr int OUT = 55;
constexpr int OUTI = 56;
constexpr int SET = 57;
constexpr int SETI = 58;
constexpr int RST = 59;
constexpr int RSTI = 60;
constexpr int NOP = 61;
constexpr int SC = 62;
constexpr int NEXT = 63;
constexpr int JMP = 64;
constexpr int SCRT = 65;
constexpr int SCRE = 66;
constexpr int RET = 67;
constexpr int END = 68;
constexpr int STOP = 69;
constexpr int WDR = 70;
constexpr int MCS = 71;
constexpr int MCR = 72;
constexpr int ENI = 73;
constexpr int DISI = 74;
constexpr int RETI = 75;
constexpr int SR = 76;
constexpr int RS = 77;
constexpr int FOR = 78;
constexpr int LBL = 79;
constexpr int LSCR = 80;
constexpr int READ_RTC = 81;
constexpr int SET_RTC = 82;
constexpr int CALL = 83;
constexpr int ATCH = 84;
constexpr int DTCH = 85;
constexpr int CTU = 86;
constexpr int CTD = 87;
constexpr int CTUD = 88;
constexpr int HDEF = 89;
constexpr int HSC = 90;
constexpr int PLS = 91;
constexpr int TOF = 92;
constexpr int TON = 93;
constexpr int TONR = 94;
constexpr int B_I = 95;
constexpr int I_B = 96;
constexpr int I_DI = 97;
constexpr int DI_I = 98;
constexpr int DI_R = 99;
constexpr int BCD_I = 100;
constexpr int I_BCD = 101;
constexpr int ROUND = 102;
constexpr int TRUNC = 103;
constexpr int ITA = 104;
constexpr int DTA = 105;
constexpr int RTA = 106;
constexpr int DECO = 107;
constexpr int ENCO = 108;
constexpr int ATH = 109;
constexpr int SEG = 110;
constexpr int GRAY = 111;
constexpr int HTA = 112;
constexpr int I_S = 113;
constexpr int DI_S = 114;
constexpr int R_S = 115;
constexpr int S_I = 116;
constexpr int S_DI = 117;
constexpr int S_R = 118;
constexpr int STR_LEN = 119;
constexpr int STR_CPY = 120;
constexpr int SSTR_CPY = 121;
constexpr int SSR_CAT = 122;
constexpr int STR_FIND = 123;
constexpr int CHR_FIND = 124;
constexpr int ADD_I = 125;
constexpr int ADD_DI = 126;
constexpr int SUB_I = 127;
constexpr int SUB_DI = 128;
constexpr int MUL = 129;
constexpr int MUL_I = 130;
constexpr int MUL_DI = 131;
constexpr int DIV = 132;
constexpr int DIV_I = 133;
constexpr int DIV_DI = 134;
constexpr int INC_B = 135;
constexpr int INC_W = 136;
constexpr int INC_DW = 137;
constexpr int DEC_B = 138;
constexpr int DEC_W = 139;
constexpr int DEC_DW = 140;
constexpr int INV_B = 141;
constexpr int INV_W = 142;
constexpr int INV_DW = 143;
constexpr int WAND_B = 144;
constexpr int WAND_W = 145;
constexpr int WAND_DW = 146;
constexpr int WOR_B = 147;
constexpr int WOR_W = 148;
constexpr int WOR_DW = 149;
constexpr int WXOR_B = 150;
constexpr int WXOR_W = 151;
constexpr int WXOR_DW = 152;
constexpr int SHL_B = 153;
constexpr int SHL_W = 154;
constexpr int SHL_DW = 155;
constexpr int SHR_B = 156;
constexpr int SHR_W = 157;
constexpr int SHR_DW = 158;
constexpr int ROL_B = 159;
constexpr int ROL_W = 160;
constexpr int ROL_DW = 161;
constexpr int ROR_B = 162;
constexpr int ROR_W = 163;
constexpr int ROR_DW = 164;
constexpr int ADD_R = 165;
constexpr int SUB_R = 166;
constexpr int MUL_R = 167;
constexpr int DIV_R = 168;
constexpr int SQRT = 169;
constexpr int SIN = 170;
constexpr int COS = 171;
constexpr int TAN = 172;
constexpr int LN = 173;
constexpr int EXP = 174;
constexpr int PID = 175;
constexpr int MOV_B = 176;
constexpr int MOV_W = 177;
constexpr int MOV_DW = 178;
constexpr int MOV_R = 179;
constexpr int BLKMOV_B = 180;
constexpr int BLKMOV_W = 181;
constexpr int BLKMOV_DW = 182;
constexpr int MOV_BIR = 183;
constexpr int MOV_BIW = 184;
constexpr int SWAP = 185;
constexpr int LIFO = 186;
constexpr int FIFO = 187;
constexpr int ADD_T_TBL = 188;
constexpr int FILL_N = 189;
constexpr int TBL_FIND = 190;
constexpr int XMT = 191;
constexpr int RCV = 192;
constexpr int NETR = 193;
constexpr int NETW = 194;
constexpr int GET_ADDR = 195;
constexpr int SET_ADDR = 196;
constexpr int CLR_B = 197;
constexpr int SR_B = 198;
constexpr int CLR_W = 199;
constexpr int CLR_D = 200;
constexpr int SYS_RD = 201;
constexpr int SYS_WR = 202;

// Ranges of the instruction kinds.
constexpr int FIRST_CONTACT = CONTACT_NO;
constexpr int FIRST_COMPARE = CMP_EQ_B;
constexpr int LAST_COMPARE = CMP_LT_R;  // the last compare with an instruction-list mnemonic
constexpr int LAST_CONTACT = CMP_NE_S;
constexpr int FIRST_COIL = OUT;
constexpr int LAST_COIL = RETI;
constexpr int FIRST_BOX = SR;
constexpr int LAST_BOX = SYS_WR;
}  // namespace ElementKind

constexpr int kFirstInstructionKind = ElementKind::FIRST_CONTACT;
constexpr int kLastInstructionKind = ElementKind::LAST_BOX;
constexpr int kEmptyInstructionRows = 20;  // rows past the last kind, so a lookup just past it reads nothing
constexpr int kInstructionRowCount = kLastInstructionKind - kFirstInstructionKind + 1 + kEmptyInstructionRows;
constexpr int kOperandSlotCount = 368;
constexpr int kContactKindCount = ElementKind::LAST_CONTACT - ElementKind::FIRST_CONTACT + 1;

// Placement classes.
namespace Placement {
constexpr int CONTACT = 0;     // anywhere in a logic path
constexpr int OUTPUT = 1;      // output or box
constexpr int RAIL_ONLY = 2;   // directly on the left rail, nothing after it
constexpr int FREE = 3;        // no rule (NOP)
}  // namespace Placement

// Shapes and the shape index of the browse code.
namespace InstructionShape {
constexpr int CONTACT = 1;
constexpr int COIL = 2;
constexpr int BOX = 4;
}  // namespace InstructionShape

// Groups (folders of the instruction tree), the low byte of the browse code.
namespace InstructionGroup {
constexpr int CONTACTS = 1;
constexpr int COILS = 2;
constexpr int CLOCK = 3;
constexpr int COMMUNICATION = 4;
constexpr int COMPARE = 5;
constexpr int CONVERT = 6;
constexpr int COUNTERS = 7;
constexpr int FLOAT_MATH = 8;
constexpr int INTEGER_MATH = 9;
constexpr int INTERRUPT = 10;
constexpr int LOGIC = 11;
constexpr int MOVE = 12;
constexpr int PROGRAM_CONTROL = 13;
constexpr int SHIFT_ROTATE = 14;
constexpr int STRING = 15;
constexpr int TABLE = 16;
constexpr int TIMERS = 17;
constexpr int OTHER = 18;
}  // namespace InstructionGroup

// Size classes; the editor derives a box's cell width from them.
namespace SizeClass {
constexpr int NO_OPERAND = 1;
constexpr int CONTACT_1 = 3;
constexpr int COIL_1 = 4;
constexpr int BOX_1 = 5;
constexpr int COMPARE = 6;
constexpr int BOX_2 = 8;
constexpr int BOX_3 = 9;
constexpr int BOX_4 = 10;
}  // namespace SizeClass

// Browse code: shape index (0 contact, 1 coil, 2 box) * 256 + group.
constexpr int32_t Browse(int shapeIndex, int group) { return shapeIndex * 256 + group; }

// Mnemonic positions of a contact in an instruction list.
namespace ContactPosition {
constexpr int LOAD = 1;
constexpr int AND = 2;
constexpr int OR = 3;
}  // namespace ContactPosition

// Everything fixed about one instruction kind. The code each generator emits for it is found by
// the same kind name in the generator's own table.
struct InstructionRow {
    int32_t kind = 0;              // ElementKind
    int32_t level = 0;             // minimum instruction level: 1 to 6, or 13
    int32_t operandCount = 0;      // 0 to 4
    int32_t inputCount = 0;        // power-flow inputs
    int32_t firstSlot = 0;         // first operand slot in the operand slot list
    int32_t placement = 0;         // Placement
    int32_t browseCode = 0;        // Browse(shape index, group)
    int32_t shape = 0;             // InstructionShape
    int32_t sizeClass = 0;         // SizeClass
    const char* text = "";         // display text, UTF-8
    const char* description = "";  // bracketed form and description, UTF-8
    // Contact mnemonics by position (load, and, or); null where there is none.
    const char* mnemonics[3] = {nullptr, nullptr, nullptr};
};

// The row of kinds 20 to 222 (kinds 203 to 222 are the empty rows); null for any other kind.
const InstructionRow* GetInstructionRow(int kind);

bool IsSubroutineCallKind(int kind);
int GetSubroutineNumber(int kind);
bool IsContinuationCellKind(int kind);
// Each answers as an empty row (0) for a kind without a row, unless stated otherwise.
int GetInstructionLevel(int kind);
int GetInstructionOperandCount(int kind);
int GetInstructionInputCount(int kind);
int GetElementInputCount(int kind);
int GetElementInputCountChecked(int kind);  // 1 for calls and for any kind without an instruction row
bool HasSeveralInputs(int kind);
int GetInstructionFirstParamType(int kind);  // the first operand slot
int GetOperandSlotParamType(int slot);       // 0 for a slot outside the list
int GetInstructionPlacement(int kind);
int GetInstructionShape(int kind);
int GetInstructionSizeClass(int kind);
int GetInstructionBrowseCode(int kind);
int GetInstructionGroup(int kind);
// Display text of row index (kind - 20); empty outside the table.
wxString GetInstructionSymbolAt(int row);
// "SBR%d" for a subroutine call, else the display text; empty for a kind without a row.
wxString GetElementKindName(int kind);
// Description of an instruction kind; empty for any other kind.
wxString GetElementKindDescription(int kind);
// Mnemonic of a contact in a ContactPosition; null when there is none.
const char* GetContactMnemonic(int position, int kind);
// "ANDB", "ORB", "MPS", "MPR", "MPP".
constexpr int kBlockMnemonicCount = 5;
const char* const* GetBlockMnemonicTable();
