// Classification of a statement-list line by its first word: contact mnemonics by position,
// instruction display texts, block and stack mnemonics and the network keywords.
#pragma once

#include <wx/string.h>

enum StlKeywordCategory {
    kStlLoad = 0,         // load-position contacts, kinds 20 to 54
    kStlOr = 1,           // OR-position contacts
    kStlAnd = 2,          // AND-position contacts
    kStlInstruction = 3,  // display texts of the coil and box kinds
    kStlBlock = 4,        // "ANDB", "ORB", "MPS", "MPR", "MPP"
    kStlNetwork = 5,      // "NETWORK", "NETWORKLINE"
    kStlCategoryCount = 6
};

// Pseudo kinds of the block and stack lines.
constexpr int kStlKindAndBlock = 10;
constexpr int kStlKindOrBlock = 11;
constexpr int kStlKindPush = 12;
constexpr int kStlKindRead = 13;
constexpr int kStlKindPop = 14;

struct StlKeywordMatch {
    int category = -1;
    int index = -1;
    int kind = 0;  // element kind (or pseudo kind) of the match; 0 for the network keywords
};

// Element kind of {category, index}; -1 when the pair names no keyword.
int StlKeywordKind(int category, int index);

// The first blank-separated word of a line (leading blanks skipped); empty for a blank line.
wxString StlFirstWord(const wxString& line);

// Tries the categories in order and stops at the first exact, case-sensitive match.
// False (match untouched) when the word matches no keyword.
bool MatchStlKeyword(const wxString& word, StlKeywordMatch* match);

// Matches the first word of a line; false for a blank line or an unknown word.
bool ClassifyStlLine(const wxString& line, StlKeywordMatch* match);
