// Keyword tables of the statement-list classifier, read from the instruction table.
#include "compiler/stl_keyword.h"

#include <wx/intl.h>

#include "model/instruction_table.h"

namespace {

constexpr int kFirstStlContactKind = ElementKind::FIRST_CONTACT;
constexpr int kFirstBoxOrCoilKind = ElementKind::FIRST_COIL;
// Both end kinds are included, hence the + 1: index 0 is the first coil kind and the last valid
// index is kLastInstructionKind itself.
constexpr int kInstructionKeywordCount = kLastInstructionKind - kFirstBoxOrCoilKind + 1;
constexpr int kNetworkKeywordCount = 2;
const char* const kNetworkKeywords[kNetworkKeywordCount] = {"NETWORK", "NETWORKLINE"};

// An unknown category has size 0, so StlKeywordKind rejects every index in it and the scan in
// MatchStlKeyword passes over it.
int CategorySize(int category) {
    switch (category) {
    case kStlLoad:
    case kStlOr:
    case kStlAnd: return kContactKindCount;
    case kStlInstruction: return kInstructionKeywordCount;
    case kStlBlock: return kBlockMnemonicCount;
    case kStlNetwork: return kNetworkKeywordCount;
    default: return 0;
    }
}

// Keyword text of {category, index}; empty where the table has no entry.
wxString KeywordAt(int category, int index) {
    const char* text = nullptr;
    switch (category) {
    case kStlLoad: text = GetContactMnemonic(ContactPosition::LOAD, kFirstStlContactKind + index); break;
    case kStlOr: text = GetContactMnemonic(ContactPosition::OR, kFirstStlContactKind + index); break;
    case kStlAnd: text = GetContactMnemonic(ContactPosition::AND, kFirstStlContactKind + index); break;
    case kStlInstruction:
        // The symbol lookup counts from the first contact kind, so the index is shifted by the
        // distance from there to the first coil kind.
        return wxGetTranslation(
            GetInstructionSymbolAt(kFirstBoxOrCoilKind - kFirstStlContactKind + index));
    case kStlBlock: text = GetBlockMnemonicTable()[index]; break;
    case kStlNetwork: text = kNetworkKeywords[index]; break;
    default: break;
    }
    // Keywords are compared in their translated form, so what matches depends on the active
    // translation catalogue.
    return text ? wxGetTranslation(wxString::FromUTF8(text)) : wxString();
}

}  // namespace

// Returns -1 for an index outside the category. Both network keywords give 0, so only the index
// tells them apart.
int StlKeywordKind(int category, int index) {
    if (index < 0 || index >= CategorySize(category)) return -1;
    switch (category) {
    case kStlLoad:
    case kStlOr:
    // The three contact categories share one range of kinds; the category alone says whether the
    // contact loads, ORs or ANDs.
    case kStlAnd: return kFirstStlContactKind + index;
    case kStlInstruction: return kFirstBoxOrCoilKind + index;
    case kStlBlock: return kStlKindAndBlock + index;
    default: return 0;
    }
}

// For "  LD\tI0.0" begin stops at 2 and end at 4, giving "LD". A blank line gives an empty word,
// which MatchStlKeyword refuses.
wxString StlFirstWord(const wxString& line) {
    size_t begin = 0;
    while (begin < line.length() && (line[begin] == ' ' || line[begin] == '\t')) ++begin;
    size_t end = begin;
    while (end < line.length() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r' &&
           line[end] != '\n')
        ++end;
    return line.substr(begin, end - begin);
}

// Compares whole words, case-sensitively, in category then index order, so a text found in two
// tables resolves to the earlier one.
bool MatchStlKeyword(const wxString& word, StlKeywordMatch* match) {
    if (word.empty()) return false;
    for (int category = 0; category < kStlCategoryCount; ++category) {
        const int count = CategorySize(category);
        for (int index = 0; index < count; ++index) {
            const wxString keyword = KeywordAt(category, index);
            if (keyword.empty() || keyword != word) continue;
            // A null match just tests the word; on failure the caller's struct is left untouched.
            if (match) {
                match->category = category;
                match->index = index;
                match->kind = StlKeywordKind(category, index);
            }
            return true;
        }
    }
    return false;
}

bool ClassifyStlLine(const wxString& line, StlKeywordMatch* match) {
    return MatchStlKeyword(StlFirstWord(line), match);
}
