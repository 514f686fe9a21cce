// Network analysis, reduction and emission: golden instruction lists for the worked examples,
// the error table with the element each error records, dead-wiring repair and the grid bounds.
#include <gtest/gtest.h>

#include <random>

#include "compile_fixture.h"
#include "compiler/compile_error.h"
#include "compiler/compile_pipeline.h"
#include "model/element.h"
#include "model/rung.h"

using namespace comptest;

namespace {

// Small pictures are turned into rungs and compiled, and the outcome is compared with expected
// instruction lists, error codes, recorded elements and the state of the model afterwards. A
// Compiled value carries the result of one run out of the fixture, which appends a new rung for
// each picture and resets the numbering, tables and result before compiling. Because the fixture
// remembers the latest rung only, element checks have to come before the next picture is compiled.
// The remaining tests cover wide and random grids and the texts that belong to the error codes.
struct Compiled {
    bool ok = false;
    int code = 0;
    CElement* element = nullptr;
    std::vector<std::string> lines;  // without the network header line
};

// The ladder lives for one test and keeps the rungs of all its pictures. The rung pointer does not
// own anything; it shows the one that At and CompileCurrent work on.
class NetworkCompile : public ::testing::Test {
protected:
    Compiled Compile(const Picture& picture) {
        rung = AppendRung(ladder, picture);
        EXPECT_NE(nullptr, rung);
        return CompileCurrent();
    }
    // Kept apart from Compile so that a test can alter the rung through the model first and then
    // compile it.
    Compiled CompileCurrent() {
        Compiled out;
        if (rung == nullptr) return out;
        // A fixed number keeps the header the same, although the rung may be the tenth one in the
        // ladder.
        rung->SetNumber(1);
        context.ClearBlockTables();
        int mcs = 0;
        CElement* last = nullptr;
        ladder.CompileResult().Clear();
        out.ok = CompileRung(*rung, mcs, last, context);
        out.code = ladder.CompileResult().errorCode;
        out.element = ladder.CompileResult().errorElement;
        std::vector<std::string> all = Lines(ladder);
        // Only a successful compile begins with the header. After a failure the error line is
        // kept, or there would be nothing left to compare.
        if (out.ok && !all.empty()) all.erase(all.begin());
        out.lines = all;
        return out;
    }
    CElement* At(int r, int c) const { return rung->GetElementAt(r, c); }

    CLadder ladder{nullptr};
    CompileContext context;
    CRung* rung = nullptr;
};

TEST_F(NetworkCompile, GoldenInstructionLists) {
    struct Case {
        const char* name;
        Picture picture;
        std::vector<std::string> lines;
    };
    // The branch cases show when the stack is used. MPS saves the result before the first branch,
    // MPR reads it for a middle one and MPP takes it back for the last. In the output group the
    // first branch is a bare coil, which leaves the result unchanged, so no stack line appears.
    const Case cases[] = {
        {"series", {"I0.0 I0.1 (Q0.0)"}, {"LD        I0.0", "AND       I0.1", "OUT       Q0.0"}},
        {"parallel contacts", {"I0.0 (Q0.0)", "I0.1 ^."}, {"LD        I0.0", "OR        I0.1", "OUT       Q0.0"}},
        {"two branches",
         {"I0.0 I0.1 (Q0.0)", ". ^I0.2 (Q0.1)"},
         {"LD        I0.0", "MPS", "AND       I0.1", "OUT       Q0.0", "MPP", "AND       I0.2", "OUT       Q0.1"}},
        {"output group", {"I0.0 - (Q0.0)", ". ^I0.1 (Q0.1)"}, {"LD        I0.0", "OUT       Q0.0", "AND       I0.1", "OUT       Q0.1"}},
        {"three branches",
         {"I0.0 I0.1 (Q0.0)", ". ^I0.2 (Q0.1)", ". ^I0.3 (Q0.2)"},
         {"LD        I0.0", "MPS", "AND       I0.1", "OUT       Q0.0", "MPR", "AND       I0.2", "OUT       Q0.1", "MPP",
          "AND       I0.3", "OUT       Q0.2"}},
        {"two paths from the rail", {"I0.0 (Q0.0)", "I0.1 (Q0.1)"}, {"LD        I0.0", "OUT       Q0.0", "LD        I0.1", "OUT       Q0.1"}},
        {"parallel series paths",
         {"I0.0 I0.1 (Q0.0)", "I0.2 I0.3 ^."},
         {"LD        I0.0", "AND       I0.1", "LD        I0.2", "AND       I0.3", "ORB", "OUT       Q0.0"}},
        {"parallel inside series",
         {"I0.0 I0.1 - (Q0.0)", ". ^I0.2 ^. ."},
         {"LD        I0.0", "LD        I0.1", "OR        I0.2", "ANDB", "OUT       Q0.0"}},
        {"coil passes power on", {"I0.0 (Q0.0) I0.1 (Q0.1)"}, {"LD        I0.0", "OUT       Q0.0", "AND       I0.1", "OUT       Q0.1"}},
        {"counter with two inputs", {"I0.0 k86:C0,10", "I0.1 #"}, {"LD        I0.0", "LD        I0.1", "CTU       C0          10"}},
        {"contact without operand", {"I0.0 NOT (Q0.0)"}, {"LD        I0.0", "INV         ", "OUT       Q0.0"}},
        {"coil without operand", {"I0.0 k71"}, {"LD        I0.0", "MCS       "}},
        {"box with two operands", {"I0.0 k84:0,1"}, {"LD        I0.0", "ATCH      0           1"}},
        {"subroutine call", {"I0.0 k403"}, {"LD        I0.0", "CALL      SBR3"}},
        {"nop emits nothing", {"I0.0 NOP"}, {"LD        I0.0"}},
        {"wire turning down a link", {". - (Q0.0)", "I0.0 ^- ."}, {"LD        I0.0", "OUT       Q0.0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Compiled out = Compile(c.picture);
        EXPECT_TRUE(out.ok) << out.code;
        // Whole strings are compared, so the padding between mnemonic and operands counts,
        // including the trailing blanks of INV and MCS.
        EXPECT_EQ(c.lines, out.lines);
    }
}

TEST_F(NetworkCompile, NetworkHeaderAndErrorLines) {
    Compile({"I0.0 (Q0.0)"});
    EXPECT_EQ("NetWork   1", Lines(ladder)[0]);
    const Compiled bad = Compile({"NOT (Q0.0)"});
    EXPECT_FALSE(bad.ok);
    EXPECT_EQ(std::vector<std::string>{"NETWORK 1         Error!!!! Compile abert at this Network"}, Lines(ladder));
}

TEST_F(NetworkCompile, ErrorTable) {
    struct Case {
        const char* name;
        Picture picture;
        int code;
        int row, col;  // recorded element; -1 for none
    };
    // In the short circuit, the wire of the second row ties both ends of I0.0 to the rail. In the
    // bridge, I0.3 runs between the right ends of I0.2 and I0.0 while I0.1 and I0.4 both lead on
    // to the coil, so the contacts cannot be reduced to series and parallel pairs.
    const Case cases[] = {
        {"open right side", {"I0.0 . (Q0.0)"}, kErrOpenCircuit, 0, 1},
        {"nothing on the left", {". I0.0 (Q0.0)"}, kErrNoPower, 0, 1},
        {"dead wire chain", {"I0.0 - - . (Q0.0)"}, kErrOpenCircuit, 0, 1},
        {"output straight from the rail", {"- - (Q0.0)"}, kErrOutputWithoutCondition, 0, 2},
        {"label behind a contact", {"I0.0 k79:1"}, kErrDirectOutConditional, 0, 1},
        {"input cell without a box", {"I0.0 (Q0.0)", "I0.1 #"}, kErrReversePowerFlow, 1, 1},
        {"input cell inside the network", {"I0.0 # (Q0.0)"}, kErrReversePowerFlow, 0, 1},
        {"two boxes in the last column", {"I0.0 k86:C0,10", "I0.1 #", "I0.2 k86:C1,10", "I0.3 #"}, kErrReversePowerFlow, 0, 1},
        {"short circuit", {"I0.0 I0.1 (Q0.0)", "- ^. ."}, kErrShortCircuit, 0, 0},
        {"bridge", {"I0.0 - I0.1 (Q0.0)", "I0.2 I0.3 ^. ^.", ". ^I0.4 - ^."}, kErrReversePowerFlow, 0, 0},
        {"NOT in load position", {"NOT (Q0.0)"}, kErrEdgePosition, 0, 0},
        {"MCR without MCS", {"k72"}, kErrMcrWithoutMcs, 0, 0},
        {"operand in error", {"I0.0 (XYZ)"}, kErrParameter, 0, 1},
        {"coil first on a path", {"(Q0.0) I0.0 (Q0.1)"}, kErrOutputWithoutCondition, 0, 0},
        {"contact branch ends at the right end", {"I0.0 I0.1 (Q0.0)", ". ^I0.2 I0.3"}, kErrOpenCircuit, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Compiled out = Compile(c.picture);
        EXPECT_FALSE(out.ok);
        EXPECT_EQ(c.code, out.code);
        if (c.row >= 0) {
            // Element pointers are compared, so the error must name the very cell of the rung just
            // compiled, not an equal one in an earlier rung.
            EXPECT_EQ(At(c.row, c.col), out.element);
        } else {
            EXPECT_EQ(nullptr, out.element);
        }
    }
}

TEST_F(NetworkCompile, DeadWiringIsRemovedFromTheModel) {
    const Compiled out = Compile({"I0.0 - - . (Q0.0)"});
    EXPECT_FALSE(out.ok);
    // Kind 0 is the empty cell. The wires are gone although the compile failed, so a failed run
    // changes the model too.
    EXPECT_EQ(0, At(0, 1)->GetKind());
    EXPECT_EQ(0, At(0, 2)->GetKind());

    const Compiled wire = Compile({"I0.0 (Q0.0)", ". -"});
    EXPECT_TRUE(wire.ok);
    // Here the loose wire hangs beside a working network; it is removed and the compile still
    // succeeds.
    EXPECT_EQ(0, At(1, 1)->GetKind());
}

TEST_F(NetworkCompile, NetIdsAreStoredInTheElements) {
    ASSERT_TRUE(Compile({"I0.0 I0.1 (Q0.0)", "I0.2 ^I0.3 ^."}).ok);
    // Net 1 is the rail. The link at column 1 puts the right ends of I0.0 and I0.2 on one net, the
    // link at column 2 does so for I0.1 and I0.3, and the coil has 0 on its right.
    EXPECT_EQ(1, At(0, 0)->GetLeftNetId());
    EXPECT_EQ(At(0, 0)->GetRightNetId(), At(1, 0)->GetRightNetId());
    EXPECT_EQ(At(0, 1)->GetRightNetId(), At(1, 1)->GetRightNetId());
    EXPECT_EQ(0, At(0, 2)->GetRightNetId());
}

TEST_F(NetworkCompile, BranchToTheRailGetsTheRailNet) {
    // The wire from the rail shorts I0.0 out.
    EXPECT_EQ(kErrShortCircuit, Compile({"I0.0 I0.1 (Q0.0)", "- ^I0.2 ^."}).code);
    // The ids can be read although the compile was refused. Both contacts in column 1 report the
    // rail on their left, which is what leaves I0.0 with the same net on both sides.
    EXPECT_EQ(1, At(0, 1)->GetLeftNetId());
    EXPECT_EQ(1, At(1, 1)->GetLeftNetId());
}

TEST_F(NetworkCompile, ThirtyColumnsOfParallelContactsCompileAtOnce) {
    std::string top, bottom;
    for (int c = 0; c < 30; ++c) {
        top += "I0." + std::to_string(c % 8) + " ";
        // The first column needs no link, since both rows start at the rail there. In later
        // columns the link closes one pair and opens the next.
        bottom += (c == 0 ? "" : "^") + std::string("I1.") + std::to_string(c % 8) + " ";
    }
    top += "(Q0.0)";
    bottom += "^.";
    const Compiled out = Compile({top, bottom});
    // That makes 2 + 87 + 1 = 90 lines.
    ASSERT_TRUE(out.ok) << out.code;
    // LD, OR, then LD, OR, ANDB for every further column, and the coil.
    EXPECT_EQ(2u + 29u * 3u + 1u, out.lines.size());
}

TEST_F(NetworkCompile, OversizedNetworkIsRefusedWithoutTouchingTheGrid) {
    std::string row;
    // With the coil the row is 32 columns wide as read, so the extra columns have to be inserted
    // through the model to pass the limit.
    for (int c = 0; c < 31; ++c) row += "I0.0 ";
    row += "(Q0.0)";
    rung = AppendRung(ladder, {row});
    ASSERT_NE(nullptr, rung);
    rung->InsertColumns(rung->GetElementAt(0, 0), false, 4);
    ASSERT_GT(rung->GetColumnCount(), 32);
    const Compiled out = CompileCurrent();
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(kErrUnknown, out.code);
}

TEST_F(NetworkCompile, RandomGridsCompileOrFailCleanly) {
    const char* cells[] = {".", "-", "#", "=", "I0.0", "/I0.1", "NOT", "(Q0.0)", "k86:C1,3", "k79:2", "NOP", "k72"};
    std::mt19937 rng(7);
    for (int n = 0; n < 300; ++n) {
        const int rows = 1 + static_cast<int>(rng() % 6), cols = 1 + static_cast<int>(rng() % 6);
        Picture picture;
        for (int r = 0; r < rows; ++r) {
            std::string row;
            // Carets are left out of the top row, which has no row above to link to. The modulus
            // 12 must match the number of entries in cells.
            for (int c = 0; c < cols; ++c) row += std::string(r > 0 && rng() % 3 == 0 ? "^" : "") + cells[rng() % 12] + " ";
            picture.push_back(row);
        }
        SCOPED_TRACE(n);
        const Compiled out = Compile(picture);
        // A grid may fail for any reason, but its code has to stay within 0 to 20, and a success
        // must leave 0 behind.
        if (!out.ok) {
            EXPECT_GE(out.code, 0);
            EXPECT_LE(out.code, 20);
        } else {
            EXPECT_EQ(0, out.code);
        }
    }
}

TEST(CompileErrorTable, MessagesByCode) {
    EXPECT_EQ("Ladder program compiled successfully", CCompileError(0, nullptr).GetMessage());
    EXPECT_EQ("An unknown error occurred.", CCompileError(25, nullptr).GetMessage());
    // Code 10 lies inside the range that the random grids accept and still has no text of its own,
    // just like 25 beyond it.
    EXPECT_EQ("An unknown error occurred.", CCompileError(10, nullptr).GetMessage());
    EXPECT_TRUE(CCompileError(19, nullptr).GetMessage().StartsWith("COMPILE_ERROR_LABEL_LACK,\n"));
    EXPECT_TRUE(CCompileError(3, nullptr).GetMessage().StartsWith("Rung contains a short circuit.\n"));
}

}  // namespace
