// Symbol record and the 511-byte stored texts of the project file.
#include "model/symbol.h"

#include "model/gbk_text.h"

bool ReadText511(CByteReader& in, wxString* out) {
    std::string bytes;
    if (!in.String32(kSymbolTextMax, &bytes)) return false;
    *out = GbkBytesToText(bytes);
    return true;
}

void WriteText511(CByteWriter& out, const wxString& text) { WriteGbkString32(out, text, kSymbolTextMax); }

size_t Text511Size(const wxString& text) { return GbkString32Size(text, kSymbolTextMax); }

size_t CSymbol::StreamSize() const { return Text511Size(address_) + Text511Size(symbol_) + Text511Size(comment_); }

bool CSymbol::Read(CByteReader& in) {
    // All three fields are attempted, as the record reader always did.
    bool ok = ReadText511(in, &address_);
    ok = ReadText511(in, &symbol_) && ok;
    ok = ReadText511(in, &comment_) && ok;
    return ok;
}

bool CSymbol::Write(CByteWriter& out) const {
    WriteText511(out, address_);
    WriteText511(out, symbol_);
    WriteText511(out, comment_);
    return true;
}

void CSymbol::CommitUsage() {
    usage_ = pendingUsage_;
    pendingUsage_ = 0;
    if (usage_ == 0 && IsEmpty()) usage_ = 1;
}
