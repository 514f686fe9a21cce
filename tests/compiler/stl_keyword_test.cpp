// Statement-list keyword classifier: category order, indexes and the kinds they stand for.
#include <gtest/gtest.h>

#include "compiler/stl_keyword.h"

namespace {

struct KeywordCase {
    const char* line;
    bool matches;
    int category, index, kind;
};

// Kinds follow from the index: contacts in the load, AND and OR categories count from 20,
// instructions from 55 and block mnemonics from 10. TON at index 38 is therefore 55 + 38 = 93.
// Network lines have kind 0.
const KeywordCase kCases[] = {
    {"LD", true, kStlLoad, 0, 20},
    {"LDN V1.0", true, kStlLoad, 1, 21},
    {"EU_Err", true, kStlLoad, 6, 26},  // also in the OR table: the load category wins
    {"ORN", true, kStlOr, 1, 21},
    {"ORB=", true, kStlOr, 9, 29},      // a compare contact, not the block mnemonic
    {"AND", true, kStlAnd, 0, 20},
    {"EU", true, kStlAnd, 6, 26},
    {"OUT", true, kStlInstruction, 0, 55},
    {"END", true, kStlInstruction, 13, 68},
    {"  TON  T37, 100", true, kStlInstruction, 38, 93},  // a box: the instruction's own kind
    {"MOV_B\tVB0 VB1", true, kStlInstruction, 121, 176},
    {"ANDB", true, kStlBlock, 0, 10},
    {"ORB", true, kStlBlock, 1, 11},
    {"MPS", true, kStlBlock, 2, 12},
    {"MPR", true, kStlBlock, 3, 13},
    {"MPP", true, kStlBlock, 4, 14},
    {"NETWORK 3", true, kStlNetwork, 0, 0},
    {"NETWORKLINE", true, kStlNetwork, 1, 0},
    {"ld", false, 0, 0, 0},        // case-sensitive
    {"NetWork 1", false, 0, 0, 0},
    {"LDX", false, 0, 0, 0},       // whole word only
    {"", false, 0, 0, 0},
    {"   ", false, 0, 0, 0},
};

TEST(StlKeyword, ClassifiesLinesByFirstWord) {
    for (const KeywordCase& c : kCases) {
        SCOPED_TRACE(c.line);
        StlKeywordMatch match;
        ASSERT_EQ(ClassifyStlLine(wxString::FromUTF8(c.line), &match), c.matches);
        if (!c.matches) {
            // Without a match only the category is checked; the zeros in the table's other columns
            // are placeholders.
            EXPECT_EQ(match.category, -1);
            continue;
        }
        EXPECT_EQ(match.category, c.category);
        EXPECT_EQ(match.index, c.index);
        EXPECT_EQ(match.kind, c.kind);
    }
}

// Checks both sides of the table ends. Contact index 34 is the last, 20 + 34 = 54, and instruction
// index 147 gives 55 + 147 = 202. One step further must give -1: block index 5 would otherwise
// yield 15, and load index -1 would yield 19. Category 6 belongs to no table.
TEST(StlKeyword, KindOfEveryCategoryBoundary) {
    const struct {
        int category, index, kind;
    } cases[] = {
        {kStlLoad, 34, 54},   {kStlAnd, 35, -1},        {kStlInstruction, 0, 55},
        {kStlInstruction, 147, 202}, {kStlInstruction, 148, -1}, {kStlBlock, 5, -1},
        {kStlNetwork, 1, 0},  {kStlNetwork, 2, -1},     {kStlLoad, -1, -1},
        {6, 0, -1},
    };
    for (const auto& c : cases) {
        // Names category and index in a failure message, since the cases carry no text of their
        // own.
        SCOPED_TRACE(testing::Message() << c.category << "," << c.index);
        EXPECT_EQ(StlKeywordKind(c.category, c.index), c.kind);
    }
}

}  // namespace
