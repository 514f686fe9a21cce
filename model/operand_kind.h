// Operand kinds: the memory areas, address forms and constants an operand text can name,
// with their names and access widths.
#pragma once

#include <wx/string.h>

enum OperandKind : int {
    OPK_I = 0, OPK_Q, OPK_M, OPK_SM, OPK_S, OPK_L, OPK_V,    // bits: byte * 8 + bit
    OPK_T, OPK_C,                                            // timer and counter bits
    OPK_IB, OPK_QB, OPK_MB, OPK_SMB, OPK_SB, OPK_VB, OPK_LB,  // bytes
    OPK_IW, OPK_QW, OPK_MW, OPK_SMW, OPK_SW, OPK_VW, OPK_LW,  // words
    OPK_TW, OPK_CW,                                          // timer and counter values
    OPK_AIW, OPK_AQW,
    OPK_ID, OPK_QD, OPK_MD, OPK_SMD, OPK_SD, OPK_VD, OPK_LD,  // double words
    OPK_HC, OPK_AC,
    OPK_IND_LD, OPK_IND_VD, OPK_IND_AC,                      // *LD, *VD, *AC
    OPK_ADDR_VB, OPK_ADDR_IB, OPK_ADDR_QB, OPK_ADDR_MB, OPK_ADDR_SB, OPK_ADDR_T, OPK_ADDR_C,
    OPK_ADDR_SMB, OPK_ADDR_AIW, OPK_ADDR_AQW,                // no text produces these
    OPK_CONST8, OPK_CONST16, OPK_CONST32, OPK_CONSTREAL,
    OPK_NONE,  // 53: ends a kind list; an operand not parsed yet
};

constexpr int kOperandKindCount = 53;

inline bool IsConstantKind(int kind) { return kind >= OPK_CONST8 && kind <= OPK_CONSTREAL; }

// Name text of a kind ("I" … "CONSTREAL"); empty outside 0..52.
wxString GetOperandKindName(int kind);
const char* GetOperandKindNameAscii(int kind);
// Bytes read or written for the kind: 0 for bits; 0 outside 0..52.
int GetOperandKindWidth(int kind);
