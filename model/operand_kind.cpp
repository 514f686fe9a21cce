// Names and access widths of the operand kinds.
#include "model/operand_kind.h"

namespace {

// Translates an operand kind number into its name text and access width. Both lookups lean on the
// enum's order, so a kind added to the enum needs its name at the same index here and a fresh look
// at the width bounds.
const char* const kNames[kOperandKindCount] = {
    "I",    "Q",    "M",    "SM",   "S",    "L",      "V",       "T",       "C",
    "IB",   "QB",   "MB",   "SMB",  "SB",   "VB",     "LB",      "IW",      "QW",
    "MW",   "SMW",  "SW",   "VW",   "LW",   "T",      "C",       "AIW",     "AQW",
    "ID",   "QD",   "MD",   "SMD",  "SD",   "VD",     "LD",      "HC",      "AC",
    "*LD",  "*VD",  "*AC",  "&VB",  "&IB",  "&QB",    "&MB",     "&SB",     "&T",
    "&C",   "&SMB", "&AIW", "&AQW", "CONST8", "CONST16", "CONST32", "CONSTREAL",
};

// Each test relies on those before it: OPK_TW (23) passes the first two and gets 2, while CONST8
// reaches the last return and gets 4.
int WidthOf(int kind) {
    if (kind <= OPK_C) return 0;
    if (kind <= OPK_LB) return 1;
    if (kind <= OPK_AQW) return 2;
    if (kind <= OPK_ADDR_C) return 4;
    if (kind <= OPK_ADDR_AQW) return 1;
    return 4;
}

}  // namespace

const char* GetOperandKindNameAscii(int kind) {
    if (kind < 0 || kind >= kOperandKindCount) return "";
    return kNames[kind];
}

wxString GetOperandKindName(int kind) { return wxString(GetOperandKindNameAscii(kind)); }

int GetOperandKindWidth(int kind) {
    if (kind < 0 || kind >= kOperandKindCount) return 0;
    return WidthOf(kind);
}
