// The instruction table, descriptions, operand slot list and contact mnemonics as constant data.
#include "model/instruction_table.h"

#include "base/text.h"

namespace {

// kind: level, operands, inputs, first slot, placement, browse code, shape, size, text
const InstructionRow kRows[kInstructionRowCount] = {
    {1, 1, 1, 0, 0, 1, 1, 3, "-| |-"},  // 20
    {1, 1, 1, 1, 0, 1, 1, 3, "-|/|-"},  // 21
    {13, 1, 1, 2, 0, 1, 1, 3, "-|I|-"},  // 22
    {13, 1, 1, 3, 0, 1, 1, 3, "-|NI|-"},  // 23
    {1, 1, 1, 4, 0, 1, 1, 3, "-|↑|-"},  // 24
    {1, 1, 1, 5, 0, 1, 1, 3, "-|↓|-"},  // 25
    {13, 0, 1, 6, 0, 1, 1, 1, "-|P|-"},  // 26
    {13, 0, 1, 6, 0, 1, 1, 1, "-|N|-"},  // 27
    {2, 0, 1, 6, 0, 1, 1, 1, "--/--"},  // 28
    {2, 2, 1, 6, 0, 5, 1, 6, "=B"},  // 29
    {2, 2, 1, 8, 0, 5, 1, 6, "<>B"},  // 30
    {2, 2, 1, 10, 0, 5, 1, 6, ">=B"},  // 31
    {2, 2, 1, 12, 0, 5, 1, 6, "<=B"},  // 32
    {2, 2, 1, 14, 0, 5, 1, 6, ">B"},  // 33
    {2, 2, 1, 16, 0, 5, 1, 6, "<B"},  // 34
    {2, 2, 1, 18, 0, 5, 1, 6, "=W"},  // 35
    {2, 2, 1, 20, 0, 5, 1, 6, "<>W"},  // 36
    {2, 2, 1, 22, 0, 5, 1, 6, ">=W"},  // 37
    {2, 2, 1, 24, 0, 5, 1, 6, "<=W"},  // 38
    {2, 2, 1, 26, 0, 5, 1, 6, ">W"},  // 39
    {2, 2, 1, 28, 0, 5, 1, 6, "<W"},  // 40
    {2, 2, 1, 30, 0, 5, 1, 6, "=D"},  // 41
    {2, 2, 1, 32, 0, 5, 1, 6, "<>D"},  // 42
    {2, 2, 1, 34, 0, 5, 1, 6, ">=D"},  // 43
    {2, 2, 1, 36, 0, 5, 1, 6, "<=D"},  // 44
    {2, 2, 1, 38, 0, 5, 1, 6, ">D"},  // 45
    {2, 2, 1, 40, 0, 5, 1, 6, "<D"},  // 46
    {4, 2, 1, 42, 0, 5, 1, 6, "=R"},  // 47
    {4, 2, 1, 44, 0, 5, 1, 6, "<>R"},  // 48
    {4, 2, 1, 46, 0, 5, 1, 6, ">=R"},  // 49
    {4, 2, 1, 48, 0, 5, 1, 6, "<=R"},  // 50
    {4, 2, 1, 50, 0, 5, 1, 6, ">R"},  // 51
    {4, 2, 1, 52, 0, 5, 1, 6, "<R"},  // 52
    {13, 2, 1, 54, 0, 5, 1, 6, "=S"},  // 53
    {13, 2, 1, 56, 0, 5, 1, 6, "<>S"},  // 54
    {1, 1, 1, 58, 1, 258, 2, 4, "OUT"},  // 55
    {13, 1, 1, 59, 1, 258, 2, 4, "OUTI"},  // 56
    {1, 1, 1, 60, 1, 258, 2, 4, "SET"},  // 57
    {13, 1, 1, 62, 1, 258, 2, 4, "SETI"},  // 58
    {1, 1, 1, 64, 1, 258, 2, 4, "RST"},  // 59
    {13, 1, 1, 66, 1, 258, 2, 4, "RSTI"},  // 60
    {1, 0, 1, 68, 3, 258, 2, 1, "NOP"},  // 61
    {1, 1, 1, 68, 1, 258, 2, 4, "SC"},  // 62
    {4, 0, 1, 69, 2, 269, 2, 1, "NEXT"},  // 63
    {1, 1, 1, 69, 1, 269, 2, 4, "JMP"},  // 64
    {1, 1, 1, 70, 1, 269, 2, 4, "SCRT"},  // 65
    {1, 0, 1, 71, 2, 269, 2, 1, "SCRE"},  // 66
    {4, 0, 1, 71, 1, 269, 2, 1, "RET"},  // 67
    {4, 0, 1, 71, 1, 269, 2, 1, "END"},  // 68
    {13, 0, 1, 71, 1, 269, 2, 1, "STOP"},  // 69
    {13, 0, 1, 71, 1, 269, 2, 1, "WDR"},  // 70
    {1, 0, 1, 71, 1, 269, 2, 1, "MCS"},  // 71
    {1, 0, 1, 71, 2, 269, 2, 1, "MCR"},  // 72
    {6, 0, 1, 71, 1, 266, 2, 1, "ENI"},  // 73
    {6, 0, 1, 71, 1, 266, 2, 1, "DISI"},  // 74
    {6, 0, 1, 71, 1, 266, 2, 1, "RETI"},  // 75
    {13, 1, 2, 71, 1, 514, 4, 5, "SR"},  // 76
    {13, 1, 2, 72, 1, 514, 4, 5, "RS"},  // 77
    {4, 3, 1, 73, 1, 525, 4, 9, "FOR"},  // 78
    {1, 1, 1, 76, 2, 525, 4, 5, "LBL"},  // 79
    {1, 1, 1, 77, 2, 525, 4, 5, "LSCR"},  // 80
    {5, 1, 1, 78, 1, 515, 4, 5, "READ_RTC"},  // 81
    {5, 1, 1, 79, 1, 515, 4, 5, "SET_RTC"},  // 82
    {1, 1, 1, 80, 1, 525, 4, 5, "CALL"},  // 83
    {6, 2, 1, 81, 1, 522, 4, 8, "ATCH"},  // 84
    {6, 1, 1, 83, 1, 522, 4, 5, "DTCH"},  // 85
    {1, 2, 2, 84, 1, 519, 4, 8, "CTU"},  // 86
    {3, 2, 2, 86, 1, 519, 4, 8, "CTD"},  // 87
    {3, 2, 3, 88, 1, 519, 4, 8, "CTUD"},  // 88
    {6, 2, 1, 90, 1, 519, 4, 8, "HDEF"},  // 89
    {6, 1, 1, 92, 1, 519, 4, 5, "HSC"},  // 90
    {6, 1, 1, 93, 1, 519, 4, 5, "PLS"},  // 91
    {3, 2, 1, 94, 1, 529, 4, 8, "TOF"},  // 92
    {1, 2, 1, 96, 1, 529, 4, 8, "TON"},  // 93
    {3, 2, 2, 98, 1, 529, 4, 8, "TONR"},  // 94
    {2, 2, 1, 100, 1, 518, 4, 8, "B_I"},  // 95
    {2, 2, 1, 102, 1, 518, 4, 8, "I_B"},  // 96
    {2, 2, 1, 104, 1, 518, 4, 8, "I_DI"},  // 97
    {2, 2, 1, 106, 1, 518, 4, 8, "DI_I"},  // 98
    {4, 2, 1, 108, 1, 518, 4, 8, "DI_R"},  // 99
    {2, 2, 1, 110, 1, 518, 4, 8, "BCD_I"},  // 100
    {2, 2, 1, 112, 1, 518, 4, 8, "I_BCD"},  // 101
    {4, 2, 1, 114, 1, 518, 4, 8, "ROUND"},  // 102
    {13, 2, 1, 116, 1, 518, 4, 8, "TRUNC"},  // 103
    {13, 3, 1, 118, 1, 518, 4, 9, "ITA"},  // 104
    {13, 3, 1, 121, 1, 518, 4, 9, "DTA"},  // 105
    {13, 3, 1, 124, 1, 518, 4, 9, "RTA"},  // 106
    {2, 2, 1, 127, 1, 518, 4, 8, "DECO"},  // 107
    {2, 2, 1, 129, 1, 518, 4, 8, "ENCO"},  // 108
    {13, 3, 1, 131, 1, 518, 4, 9, "ATH"},  // 109
    {2, 2, 1, 134, 1, 518, 4, 8, "SEG"},  // 110
    {4, 2, 1, 136, 1, 518, 4, 8, "GRAY"},  // 111
    {13, 3, 1, 138, 1, 518, 4, 9, "HTA"},  // 112
    {13, 3, 1, 141, 1, 518, 4, 9, "I_S"},  // 113
    {13, 3, 1, 144, 1, 518, 4, 9, "DI_S"},  // 114
    {13, 3, 1, 147, 1, 518, 4, 9, "R_S"},  // 115
    {13, 3, 1, 150, 1, 518, 4, 9, "S_I"},  // 116
    {13, 3, 1, 153, 1, 518, 4, 9, "S_DI"},  // 117
    {13, 3, 1, 156, 1, 518, 4, 9, "S_R"},  // 118
    {13, 2, 1, 159, 1, 527, 4, 8, "STR_LEN"},  // 119
    {13, 2, 1, 161, 1, 527, 4, 8, "STR_CPY"},  // 120
    {13, 4, 1, 163, 1, 527, 4, 10, "SSTR_CPY"},  // 121
    {13, 2, 1, 167, 1, 527, 4, 8, "SSR_CAT"},  // 122
    {13, 3, 1, 169, 1, 527, 4, 9, "STR_FIND"},  // 123
    {13, 3, 1, 172, 1, 527, 4, 9, "CHR_FIND"},  // 124
    {2, 3, 1, 175, 1, 521, 4, 9, "ADD_I"},  // 125
    {2, 3, 1, 178, 1, 521, 4, 9, "ADD_DI"},  // 126
    {2, 3, 1, 181, 1, 521, 4, 9, "SUB_I"},  // 127
    {2, 3, 1, 184, 1, 521, 4, 9, "SUB_DI"},  // 128
    {2, 3, 1, 187, 1, 521, 4, 9, "MUL"},  // 129
    {2, 3, 1, 190, 1, 521, 4, 9, "MUL_I"},  // 130
    {2, 3, 1, 193, 1, 521, 4, 9, "MUL_DI"},  // 131
    {2, 3, 1, 196, 1, 521, 4, 9, "DIV"},  // 132
    {2, 3, 1, 199, 1, 521, 4, 9, "DIV_I"},  // 133
    {2, 3, 1, 202, 1, 521, 4, 9, "DIV_DI"},  // 134
    {2, 2, 1, 205, 1, 521, 4, 8, "INC_B"},  // 135
    {2, 2, 1, 207, 1, 521, 4, 8, "INC_W"},  // 136
    {2, 2, 1, 209, 1, 521, 4, 8, "INC_DW"},  // 137
    {2, 2, 1, 211, 1, 521, 4, 8, "DEC_B"},  // 138
    {2, 2, 1, 213, 1, 521, 4, 8, "DEC_W"},  // 139
    {2, 2, 1, 215, 1, 521, 4, 8, "DEC_DW"},  // 140
    {2, 2, 1, 217, 1, 523, 4, 8, "INV_B"},  // 141
    {2, 2, 1, 219, 1, 523, 4, 8, "INV_W"},  // 142
    {2, 2, 1, 221, 1, 523, 4, 8, "INV_DW"},  // 143
    {2, 3, 1, 223, 1, 523, 4, 9, "WAND_B"},  // 144
    {2, 3, 1, 226, 1, 523, 4, 9, "WAND_W"},  // 145
    {2, 3, 1, 229, 1, 523, 4, 9, "WAND_DW"},  // 146
    {2, 3, 1, 232, 1, 523, 4, 9, "WOR_B"},  // 147
    {2, 3, 1, 235, 1, 523, 4, 9, "WOR_W"},  // 148
    {2, 3, 1, 238, 1, 523, 4, 9, "WOR_DW"},  // 149
    {2, 3, 1, 241, 1, 523, 4, 9, "WXOR_B"},  // 150
    {2, 3, 1, 244, 1, 523, 4, 9, "WXOR_W"},  // 151
    {2, 3, 1, 247, 1, 523, 4, 9, "WXOR_DW"},  // 152
    {2, 3, 1, 250, 1, 526, 4, 9, "SHL_B"},  // 153
    {2, 3, 1, 253, 1, 526, 4, 9, "SHL_W"},  // 154
    {2, 3, 1, 256, 1, 526, 4, 9, "SHL_DW"},  // 155
    {2, 3, 1, 259, 1, 526, 4, 9, "SHR_B"},  // 156
    {2, 3, 1, 262, 1, 526, 4, 9, "SHR_W"},  // 157
    {2, 3, 1, 265, 1, 526, 4, 9, "SHR_DW"},  // 158
    {2, 3, 1, 268, 1, 526, 4, 9, "ROL_B"},  // 159
    {2, 3, 1, 271, 1, 526, 4, 9, "ROL_W"},  // 160
    {2, 3, 1, 274, 1, 526, 4, 9, "ROL_DW"},  // 161
    {2, 3, 1, 277, 1, 526, 4, 9, "ROR_B"},  // 162
    {2, 3, 1, 280, 1, 526, 4, 9, "ROR_W"},  // 163
    {2, 3, 1, 283, 1, 526, 4, 9, "ROR_DW"},  // 164
    {4, 3, 1, 286, 1, 520, 4, 9, "ADD_R"},  // 165
    {4, 3, 1, 289, 1, 520, 4, 9, "SUB_R"},  // 166
    {4, 3, 1, 292, 1, 520, 4, 9, "MUL_R"},  // 167
    {4, 3, 1, 295, 1, 520, 4, 9, "DIV_R"},  // 168
    {4, 2, 1, 298, 1, 520, 4, 8, "SQRT"},  // 169
    {4, 2, 1, 300, 1, 520, 4, 8, "SIN"},  // 170
    {4, 2, 1, 302, 1, 520, 4, 8, "COS"},  // 171
    {4, 2, 1, 304, 1, 520, 4, 8, "TAN"},  // 172
    {4, 2, 1, 306, 1, 520, 4, 8, "LN"},  // 173
    {4, 2, 1, 308, 1, 520, 4, 8, "EXP"},  // 174
    {6, 2, 1, 310, 1, 520, 4, 8, "PID"},  // 175
    {1, 2, 1, 312, 1, 524, 4, 8, "MOV_B"},  // 176
    {1, 2, 1, 314, 1, 524, 4, 8, "MOV_W"},  // 177
    {1, 2, 1, 316, 1, 524, 4, 8, "MOV_DW"},  // 178
    {1, 2, 1, 318, 1, 524, 4, 8, "MOV_R"},  // 179
    {1, 3, 1, 320, 1, 524, 4, 9, "BLKMOV_B"},  // 180
    {1, 3, 1, 323, 1, 524, 4, 9, "BLKMOV_W"},  // 181
    {1, 3, 1, 326, 1, 524, 4, 9, "BLKMOV_DW"},  // 182
    {13, 2, 1, 329, 1, 524, 4, 8, "MOV_BIR"},  // 183
    {13, 2, 1, 331, 1, 524, 4, 8, "MOV_BIW"},  // 184
    {1, 1, 1, 333, 1, 524, 4, 5, "SWAP"},  // 185
    {13, 2, 1, 334, 1, 528, 4, 8, "LIFO"},  // 186
    {13, 2, 1, 336, 1, 528, 4, 8, "FIFO"},  // 187
    {13, 2, 1, 338, 1, 528, 4, 8, "ADD_T_TBL"},  // 188
    {13, 3, 1, 340, 1, 528, 4, 9, "FILL_N"},  // 189
    {13, 4, 1, 343, 1, 528, 4, 10, "TBL_FIND"},  // 190
    {13, 2, 1, 347, 1, 516, 4, 8, "XMT"},  // 191
    {13, 2, 1, 349, 1, 516, 4, 8, "RCV"},  // 192
    {13, 2, 1, 351, 1, 516, 4, 8, "NETR"},  // 193
    {13, 2, 1, 353, 1, 516, 4, 8, "NETW"},  // 194
    {13, 2, 1, 355, 1, 516, 4, 8, "GET_ADDR"},  // 195
    {13, 2, 1, 357, 1, 516, 4, 8, "SET_ADDR"},  // 196
    {1, 1, 1, 359, 1, 530, 4, 5, "CLR_B"},  // 197
    {13, 1, 2, 360, 1, 530, 4, 5, "SR_B"},  // 198
    {1, 1, 1, 361, 1, 530, 4, 5, "CLR_W"},  // 199
    {1, 1, 1, 362, 1, 530, 4, 5, "CLR_D"},  // 200
    {1, 2, 1, 363, 1, 530, 4, 8, "sysRd"},  // 201
    {1, 2, 1, 365, 1, 530, 4, 8, "sysWR"},  // 202
    // Twenty empty rows, so a lookup just past the last instruction reads nothing.
    {0, 0, 0, 0, 0, 0, 0, 0, ""},
    {0, 0, 0, 0, 0, 0, 0, 0, ""},
    {0, 0, 0, 0, 0, 0, 0, 0, ""},
    {0, 0, 0, 0, 0, 0, 0, 0, ""},
    {0, 0, 0, 0, 0, 0, 0, 0, ""},
    {0, 0, 0, 0, 0, 0, 0, 0, ""},
    {0, 0, 0, 0, 0, 0, 0, 0, ""},
    {0, 0, 0, 0, 0, 0, 0, 0, ""},
    {0, 0, 0, 0, 0, 0, 0, 0, ""},
    {0, 0, 0, 0, 0, 0, 0, 0, ""},
    {0, 0, 0, 0, 0, 0, 0, 0, ""},
    {0, 0, 0, 0, 0, 0, 0, 0, ""},
    {0, 0, 0, 0, 0, 0, 0, 0, ""},
    {0, 0, 0, 0, 0, 0, 0, 0, ""},
    {0, 0, 0, 0, 0, 0, 0, 0, ""},
    {0, 0, 0, 0, 0, 0, 0, 0, ""},
    {0, 0, 0, 0, 0, 0, 0, 0, ""},
    {0, 0, 0, 0, 0, 0, 0, 0, ""},
    {0, 0, 0, 0, 0, 0, 0, 0, ""},
    {0, 0, 0, 0, 0, 0, 0, 0, ""},
};

const char* const kDescriptions[kLastInstructionKind - kFirstInstructionKind + 1] = {
    "-| |- 常开触点",  // 20
    "-|/|- 常闭触点",  // 21
    "-| I |- 立即输出触点",  // 22
    "-| I/ |- 立即输出非触点",  // 23
    "-|↑|- 上升沿触点",  // 24
    "-|↓|- 下降沿触点",  // 25
    "-|P|- 上升沿转化",  // 26
    "-|N|- 下降沿转化",  // 27
    "--/-- 非触点",  // 28
    "-|= B|- 无符号8位数等于触点",  // 29
    "-|<>B|- 无符号8位数不等触点",  // 30
    "-|>=B|- 无符号8位数大于等于触点",  // 31
    "-|<=B|- 无符号8位数小于等于触点",  // 32
    "-|> B|- 无符号8位数大于触点",  // 33
    "-|< B|- 无符号8位数小于触点",  // 34
    "-|= I|- 有符合16位数等于触点",  // 35
    "-|<>I|- 有符合16位数不等触点",  // 36
    "-|>=I|- 有符合16位数大于等于触点",  // 37
    "-|<=I|- 有符合16位数小于等于触点",  // 38
    "-|> I|- 有符合16位数大于触点",  // 39
    "-|< I|- 有符合16位数小于触点",  // 40
    "-|= D|- 有符合32位数等于触点",  // 41
    "-|<>D|- 有符合32位数不等触点",  // 42
    "-|>=D|- 有符合32位数大于等于触点",  // 43
    "-|<=D|- 有符合32位数小于等于触点",  // 44
    "-|> D|- 有符合32位数大于触点",  // 45
    "-|< D|- 有符合32位数小于触点",  // 46
    "-|= R|- 浮点数等于触点",  // 47
    "-|<>R|- 浮点数不等触点",  // 48
    "-|>=R|- 浮点数大于等于触点",  // 49
    "-|<=R|- 浮点数小于等于触点",  // 50
    "-|> R|- 浮点数大于触点",  // 51
    "-|< R|- 浮点数小于触点",  // 52
    "-|==S|- Ascii字符串等于触点",  // 53
    "-|<>S|- Ascii字符串不等触点",  // 54
    "-( OUT ) 输出线圈",  // 55
    "-(OUTI ) 立即输出线圈",  // 56
    "-( SET ) 置位线圈",  // 57
    "-(SETI ) 立即置位线圈",  // 58
    "-( RST ) 复位线圈",  // 59
    "-(RSTI ) 立即复位线圈",  // 60
    "-( NOP ) 空操作",  // 61
    "-( SC ) 步控指令",  // 62
    "-( NEXT) Next (和FOR配合使用)",  // 63
    "-( JMP ) 跳转",  // 64
    "-(SCRT) 顺序控制",  // 65
    "-(SCRE) 顺序控制结束",  // 66
    "-(RET) 子程序返回",  // 67
    "-( END ) 主程序结束",  // 68
    "-( STOP) 停止PLC运行",  // 69
    "-( WDR ) PLC时钟监测",  // 70
    "-( MCS ) 主控母线开始",  // 71
    "-( MCR ) 主控母线结束",  // 72
    "-(ENI) 允许中断",  // 73
    "-(DISI) 禁止中断",  // 74
    "-(RETI) 中断程序返回",  // 75
    "-[ SR ] SR触发器",  // 76
    "-[ RS ] RS触发器",  // 77
    "-[ FOR ] For循环 (和 NEXT 配合使用)",  // 78
    "-[LBL] 程序分支标签 (n)",  // 79
    "-[LSCR] 装载顺序控制",  // 80
    "-[READ_RTC] 读实时时钟",  // 81
    "-[SET_RTC] 设置实时时钟",  // 82
    "-[CALL] 调用子程序",  // 83
    "-[ATCH] 关联中断子程序",  // 84
    "-[DTCH] 释放中断子程序",  // 85
    "-[CTU] 上计数器",  // 86
    "-[CTD] 下计数器",  // 87
    "-[CTUD] 双向计数器",  // 88
    "-[HDEF] 设置高速计数器",  // 89
    "-[HSC] 高速计数器",  // 90
    "-[PLS] 高速脉冲输出 (Q0.0 and Q0.1).",  // 91
    "-[TOF] 延时OFF定时器",  // 92
    "-[TON] 延时ON定时器",  // 93
    "-[TONR] 保持型延时ON定时器",  // 94
    "-[B_I] byte转化成16位符号数",  // 95
    "-[I_B] 16位符号数转化成8为无符号数",  // 96
    "-[I_DI] 16位符号数转化成32为无符号数",  // 97
    "-[DI_I] 32位符号数转化成16为无符号数",  // 98
    "-[DI_R] 32位符号数转化成浮点数",  // 99
    "-[BCD_I] BCD码转16位无符号数",  // 100
    "-[I_BCD] 16位无符号数转化成BCD码",  // 101
    "-[ROUND] 取整（四舍五入）",  // 102
    "-[TRUNC] 取整（舍去小数",  // 103
    "-[ITA] 整数至 ASCII",  // 104
    "-[DTA] 32位整数至 ASCII",  // 105
    "-[RTA] 实数至 ASCII",  // 106
    "-[DECO] 8bit解码",  // 107
    "-[ENCO] 16bit编码",  // 108
    "-[ATH] ASCII 至十六进制数",  // 109
    "-[SEG] 7段LED码转化",  // 110
    "-[GRAY] 格雷码转BCD",  // 111
    "-[HTA] 十六进制数至 ASCII",  // 112
    "-[I_S] 整数至字符串",  // 113
    "-[DI_S] 32位整数至字符串",  // 114
    "-[R_S] 实数至字符串",  // 115
    "-[S_I] 字符串至整数",  // 116
    "-[S_DI] 字符串至32位整数",  // 117
    "-[S_R] 字符串至实数",  // 118
    "-[STR_LEN] 查找字符串长度",  // 119
    "-[STR_CPY] 将字符串 1 复制至字符串 2",  // 120
    "-[SSTR_CPY] 从字符串复制子字符串",  // 121
    "-[SSR_CAT] 连接字符串",  // 122
    "-[STR_FIND]在字符串 1 中查找字符串 2",  // 123
    "-[CHR_FIND] 在字符串中查找字符",  // 124
    "-[ADD_I] 16位符号数加",  // 125
    "-[ADD_DI] 32位符合数加",  // 126
    "-[SUB_I] 16位符号数减",  // 127
    "-[SUB_DI] 32位符合数减",  // 128
    "-[MUL] 16位符号数乘结果为32位符合数",  // 129
    "-[MUL_I] 6位符号数乘结果为16位符合数",  // 130
    "-[MUL_DI] 32位符号数乘结果为32位符合数",  // 131
    "-[DIV] 16位符号数除结果为除数和余数",  // 132
    "-[DIV_I] 16位符号数除舍弃余数",  // 133
    "-[DIV_DI] 32位符号数除舍弃余数",  // 134
    "-[INC_B] 8位无符号数加1",  // 135
    "-[INC_W] 16位无符号数加1",  // 136
    "-[INC_DW] 32位无符号数加1",  // 137
    "-[DEC_B] 8位无符号数减1",  // 138
    "-[DEC_W] 16位无符号数减1",  // 139
    "-[DEC_DW] 32位无符号数减1",  // 140
    "-[INV_B] 8位无符号数取反",  // 141
    "-[INV_W] 16位无符号数取反",  // 142
    "-[INV_DW] 16位无符号数取反",  // 143
    "-[WAND_B] 8位无符号数位与",  // 144
    "-[WAND_W] 16位无符号数位与",  // 145
    "-[WAND_DW] 32位无符号数位与",  // 146
    "-[WOR_B] 8位无符号数位或",  // 147
    "-[WOR_W] 16位无符号数位或",  // 148
    "-[WOR_DW] 32位无符号数位或",  // 149
    "-[WXOR_B] 8位无符号数异或",  // 150
    "-[WXOR_W] 16位无符号数异或",  // 151
    "-[WXOR_DW] 32位无符号数异或",  // 152
    "-[SHL_B] 8位无符号数左移位",  // 153
    "-[SHL_W] 16位无符号数左移位",  // 154
    "-[SHL_DW] 32位无符号数左移位",  // 155
    "-[SHR_B] 8位无符号数右移位",  // 156
    "-[SHR_W] 16位无符号数右移位",  // 157
    "-[SHR_DW] 32位无符号数右移位",  // 158
    "-[ROL_B] 8位无符号数循环左移位",  // 159
    "-[ROL_W] 16位无符号数循环左移位",  // 160
    "-[ROL_DW] 32位无符号数循环左移位",  // 161
    "-[ROR_B] 8位无符号数循环右移位",  // 162
    "-[ROR_W] 16位无符号数循环右移位",  // 163
    "-[ROR_DW] 32位无符号数循环右移位",  // 164
    "-[ADD_R] 32位浮点加",  // 165
    "-[SUB_R] 32位浮点减",  // 166
    "-[MUL_R] 32位浮点乘",  // 167
    "-[DIV_R] 32位浮点除",  // 168
    "-[SQRT] 平方根",  // 169
    "-[SIN] 正弦",  // 170
    "-[COS] 余弦",  // 171
    "-[TAN] 正切",  // 172
    "-[LN] 自然对数",  // 173
    "-[EXP] 自然指数",  // 174
    "-[PID] PID控制",  // 175
    "-[MOV_B] 传送字节",  // 176
    "-[MOV_W] 传送字",  // 177
    "-[MOV_DW] 传送双字",  // 178
    "-[MOV_R] 传送浮点数",  // 179
    "-[BLKMOV_B] 批量传送字节",  // 180
    "-[BLKMOV_W] 批量传送字",  // 181
    "-[BLKMOV_DW] 批量传送双字",  // 182
    "-[MOV_BIR] 立即从输入点读入字节",  // 183
    "-[MOV_BIW] 立即传送字到输出点",  // 184
    "-[SWAP] 16位数高低位互换",  // 185
    "-[LIFO] 后进先出",  // 186
    "-[FIFO] 先进先出",  // 187
    "-[ADD_T_TBL] 表格增加",  // 188
    "-[FILL_N] 存储区填充",  // 189
    "-[TBL_FIND] 表格查找",  // 190
    "-[XMT] 发送",  // 191
    "-[RCV] 接收",  // 192
    "-[NETR] 读指定网络",  // 193
    "-[NETW] 写指定网络 ",  // 194
    "-[GET_ADDR] 获取网络地址",  // 195
    "-[SET_ADDR] 设置网络地址",  // 196
    "-[CLR_B] 清除字节",  // 197
    "-[SR_B] 字节移位指令",  // 198
    "-[CLR_W] 清除字",  // 199
    "-[CLR_D] 清除双字",  // 200
    "-[sysRD] 系统数据读取",  // 201
    "-[sysWR] 系统数据写入",  // 202
};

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

const char* const kLdMnemonics[kContactKindCount] = {
    "LD", "LDN", "LDI", "LDNI", "LDP", "LDF", "EU_Err",
    "ED_Err", "INV_Err", "LDB=", "LDB<>", "LDB>=", "LDB<=", "LDB>",
    "LDB<", "LDI=", "LDI<>", "LDI>=", "LDI<=", "LDI>", "LDI<",
    "LDD=", "LDD<>", "LDD>=", "LDD<=", "LDD>", "LDD<", "LDR=",
    "LDR<>", "LDR>=", "LDR<=", "LDR>", "LDR<", nullptr, nullptr,
};

const char* const kAndMnemonics[kContactKindCount] = {
    "AND", "ANDN", "ANDI", "ANDNI", "ANDP", "ANDF", "EU",
    "ED", "INV", "ANDB=", "ANDB<>", "ANDB>=", "ANDB<=", "ANDB>",
    "ANDB<", "ANDI=", "ANDI<>", "ANDI>=", "ANDI<=", "ANDI>", "ANDI<",
    "ANDD=", "ANDD<>", "ANDD>=", "ANDD<=", "ANDD>", "ANDD<", "ANDR=",
    "ANDR<>", "ANDR>=", "ANDR<=", "ANDR>", "ANDR<", nullptr, nullptr,
};

const char* const kOrMnemonics[kContactKindCount] = {
    "OR", "ORN", "ORI", "ORNI", "ORP", "ORF", "EU_Err",
    "ED_Err", "INV_Err", "ORB=", "ORB<>", "ORB>=", "ORB<=", "ORB>",
    "ORB<", "ORI=", "ORI<>", "ORI>=", "ORI<=", "ORI>", "ORI<",
    "ORD=", "ORD<>", "ORD>=", "ORD<=", "ORD>", "ORD<", "ORR=",
    "ORR<>", "ORR>=", "ORR<=", "ORR>", "ORR<", nullptr, nullptr,
};

const char* const kBlockMnemonics[kBlockMnemonicCount] = {"ANDB", "ORB", "MPS", "MPR", "MPP"};

const InstructionRow kNoRow = {0, 0, 0, 0, 0, 0, 0, 0, ""};

// Kinds without a row read as an empty row, so no lookup leaves the table.
const InstructionRow& RowOf(int kind) {
    const InstructionRow* row = GetInstructionRow(kind);
    return row ? *row : kNoRow;
}

}  // namespace

const InstructionRow* GetInstructionRow(int kind) {
    if (kind < kFirstInstructionKind || kind >= kFirstInstructionKind + kInstructionRowCount)
        return nullptr;
    return &kRows[kind - kFirstInstructionKind];
}

bool IsSubroutineCallKind(int kind) {
    return kind >= ElementKind::FIRST_CALL && kind <= ElementKind::LAST_CALL;
}

int GetSubroutineNumber(int kind) { return kind - ElementKind::FIRST_CALL; }

bool IsContinuationCellKind(int kind) {
    return kind == ElementKind::BOX_INPUT || kind == ElementKind::BOX_FILL;
}

int GetInstructionLevel(int kind) { return IsSubroutineCallKind(kind) ? 1 : RowOf(kind).level; }

int GetInstructionOperandCount(int kind) {
    if (kind < kFirstInstructionKind || IsSubroutineCallKind(kind)) return 0;
    return RowOf(kind).operandCount;
}

int GetInstructionInputCount(int kind) {
    return IsSubroutineCallKind(kind) ? 0 : RowOf(kind).inputCount;
}

int GetElementInputCount(int kind) {
    return IsSubroutineCallKind(kind) ? 1 : RowOf(kind).inputCount;
}

int GetElementInputCountChecked(int kind) {
    if (IsSubroutineCallKind(kind) || kind < kFirstInstructionKind || kind > kLastInstructionKind)
        return 1;
    return RowOf(kind).inputCount;
}

bool HasSeveralInputs(int kind) {
    if (IsSubroutineCallKind(kind)) return true;
    if (kind < kFirstInstructionKind) return false;
    return RowOf(kind).inputCount > 1;
}

int GetInstructionFirstParamType(int kind) {
    return IsSubroutineCallKind(kind) ? 0 : RowOf(kind).firstSlot;
}

int GetOperandSlotParamType(int slot) {
    if (slot < 0 || slot >= kOperandSlotCount) return 0;
    return kOperandSlots[slot];
}

int GetInstructionPlacement(int kind) {
    return IsSubroutineCallKind(kind) ? 0 : RowOf(kind).placement;
}

int GetInstructionShape(int kind) { return IsSubroutineCallKind(kind) ? 0 : RowOf(kind).shape; }

int GetInstructionSizeClass(int kind) {
    return IsSubroutineCallKind(kind) ? 0 : RowOf(kind).sizeClass;
}

int GetInstructionBrowseCode(int kind) { return RowOf(kind).browseCode; }

int GetInstructionGroup(int kind) { return RowOf(kind).browseCode & 0xFF; }

wxString GetInstructionSymbolAt(int row) {
    if (row < 0 || row >= kInstructionRowCount) return wxString();
    return U8(kRows[row].text);
}

wxString GetElementKindName(int kind) {
    if (IsSubroutineCallKind(kind)) return wxString::Format("SBR%d", GetSubroutineNumber(kind));
    return U8(RowOf(kind).text);
}

wxString GetElementKindDescription(int kind) {
    if (kind < kFirstInstructionKind || kind > kLastInstructionKind) return wxString();
    return U8(kDescriptions[kind - kFirstInstructionKind]);
}

const char* GetContactMnemonic(int position, int kind) {
    if (kind < ElementKind::FIRST_CONTACT || kind > ElementKind::LAST_CONTACT) return nullptr;
    const int i = kind - ElementKind::FIRST_CONTACT;
    switch (position) {
    case 1: return kLdMnemonics[i];
    case 2: return kAndMnemonics[i];
    case 3: return kOrMnemonics[i];
    default: return nullptr;
    }
}

const char* const* GetLdMnemonicTable() { return kLdMnemonics; }
const char* const* GetAndMnemonicTable() { return kAndMnemonics; }
const char* const* GetOrMnemonicTable() { return kOrMnemonics; }
const char* const* GetBlockMnemonicTable() { return kBlockMnemonics; }
