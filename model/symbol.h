// Symbols: a name and a comment for an operand address, with the usage count of the networks
// that use the address. The record (three length-prefixed GBK texts) is shared by the symbol
// tables and the block symbol lists of the project file.
#pragma once

#include "base/byte_stream.h"

#include <wx/string.h>

#include <cstddef>
#include <cstdint>

constexpr size_t kSymbolTextMax = 511;  // bytes of a stored text

class CSymbol {
public:
    CSymbol() = default;
    CSymbol(const wxString& address, const wxString& symbol, const wxString& comment)
        : address_(address), symbol_(symbol), comment_(comment) {}
    virtual ~CSymbol() = default;

    // Reads all three texts; false when any length is above 511 or the input is short.
    bool Read(CByteReader& in);
    // Writes each text cut to 511 bytes; true.
    bool Write(CByteWriter& out) const;
    size_t StreamSize() const;

    void AdjustUsage(bool up) { usage_ += up ? 1 : -1; }
    void AdjustPendingUsage(bool up) { pendingUsage_ += up ? 1 : -1; }
    // Ends a full recount: usage := pending; an empty row never shows as unused.
    void CommitUsage();
    bool IsUnused() const { return usage_ <= 0; }
    bool IsMarked() const { return marker_ != 0; }

    const wxString& GetAddress() const { return address_; }
    const wxString& GetSymbol() const { return symbol_; }
    const wxString& GetComment() const { return comment_; }
    void SetAddress(const wxString& text) { address_ = text; }
    void SetSymbol(const wxString& text) { symbol_ = text; }
    void SetComment(const wxString& text) { comment_ = text; }
    int32_t GetUsage() const { return usage_; }
    int32_t GetPendingUsage() const { return pendingUsage_; }
    bool IsEmpty() const { return address_.empty() && symbol_.empty() && comment_.empty(); }

private:
    wxString address_;
    wxString symbol_;
    wxString comment_;
    int32_t pendingUsage_ = 0;
    int32_t usage_ = 1;
    int32_t marker_ = 0;
};

// A stored text of the project file: u32 length (at most 511 on reading) and GBK bytes.
bool ReadText511(CByteReader& in, wxString* out);
// Writes the GBK bytes of text cut on a character boundary to 511 bytes.
void WriteText511(CByteWriter& out, const wxString& text);
// The bytes WriteText511 writes.
size_t Text511Size(const wxString& text);
