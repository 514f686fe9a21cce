// The system symbol file (RungsmithSymbols.sym) as the symbol view imports it.
#include "fuzz_support.h"
#include "model/symbol_tab_mrg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rsfuzz::Setup();
    CSymbolTabMrg symbols(nullptr);
    symbols.Reset();
    if (CSymbolTable* t = ImportSystemSymbolFile(&symbols, rsfuzz::WriteInput("symbols.sym", data, size))) {
        for (const auto& s : static_cast<const CSymbolTable&>(*t).Symbols()) symbols.FindSymbol(s->GetAddress());
        ByteVector out;
        CByteWriter w(&out);
        symbols.Write(w);
    }
    return 0;
}
