// Statement list to ladder: networks placed into seats, built into ladder networks that compile
// back to the same instruction list; the pre-check's refusals; the seat listing; an old compact
// program carried through to ladder networks.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "compile_fixture.h"
#include "compiler/compile_pipeline.h"
#include "compiler/stl_legacy.h"
#include "compiler/stl_place.h"
#include "compiler/stl_seats.h"
#include "model/element.h"
#include "model/instruction_table.h"
#include "model/rung.h"

using namespace comptest;

namespace {

using Lines = std::vector<std::string>;

// Keeps the first network of the text and drops the rest, so the cases pass lines without NETWORK
// headers. A text that yields no network gives an empty StlNetwork instead of an access past the
// end.
StlNetwork NetworkOf(const Lines& lines) {
    wxArrayString text;
    for (const std::string& l : lines) text.Add(wxString::FromUTF8(l));
    std::vector<StlNetwork> nets = SplitStlNetworks(text, nullptr);
    return nets.empty() ? StlNetwork{} : nets[0];
}

// The network in the test notation of network_notation.h, one string per row.
std::vector<std::string> Picture(const CRung& rung) {
    std::vector<std::string> rows;
    for (int r = 0; r < rung.GetRowCount(); ++r) {
        std::string row;
        for (int c = 0; c < rung.GetColumnCount(); ++c) {
            const CElement* e = rung.GetElementAt(r, c);
            std::string cell;
            if (e->GetLinkFlags() & LinkFlag::UP) cell += "^";
            const int k = e->GetKind();
            wxString op;
            e->GetParamText(0, &op);
            const std::string text = std::string(op.utf8_str());
            // Kinds without a sign of their own come out as k and their number, without operands:
            // the counter reads k86, the subroutine call k403.
            if (k == ElementKind::EMPTY) cell += ".";
            else if (k == ElementKind::WIRE) cell += "-";
            else if (k == ElementKind::BOX_INPUT) cell += "#";
            else if (k == ElementKind::CONTACT_NO) cell += text;
            else if (k == ElementKind::CONTACT_NC) cell += "/" + text;
            else if (k == ElementKind::OUT) cell += "(" + text + ")";
            else cell += "k" + std::to_string(k);
            row += (c ? " " : "") + cell;
        }
        rows.push_back(row);
    }
    return rows;
}

// Runs a statement list forward with Build and back with Compile. After Build, network and
// placement hold the split lines and their seats, which the tests read directly. Rungs built in
// one test pile up in the shared ladder.
class StlPlace : public ::testing::Test {
protected:
    // Places and builds the network; null when it does not place.
    CRung* Build(const Lines& lines) {
        // The network is kept in a member because placing may insert a NETWORKLINE into it.
        // BuildRungFromSeats must get that same changed network, since placement.lines is indexed
        // in step with its lines.
        network = NetworkOf(lines);
        if (!PlaceStlNetwork(network, &placement)) return nullptr;
        std::unique_ptr<CRung> built = BuildRungFromSeats(ladder, network, placement);
        if (!built) return nullptr;
        CRung* raw = built.get();
        ladder.InsertRungAt(std::move(built), ladder.GetRungCount() + 1);
        return raw;
    }
    // The instruction list of a built network, without the network header.
    Lines Compile(CRung* rung) {
        // The rung gets number 1, and the block tables and the earlier result are cleared first,
        // so that the list shows this rung alone even when the ladder already holds others.
        rung->SetNumber(1);
        context.ClearBlockTables();
        int mcs = 0;
        CElement* last = nullptr;
        ladder.CompileResult().Clear();
        // A failed compile comes back as a one-line list starting with "compile error". A
        // comparison then shows the code in its message, and the random test can pick such
        // networks out by that prefix.
        if (!CompileRung(*rung, mcs, last, context)) return {"compile error " + std::to_string(ladder.CompileResult().errorCode)};
        Lines all = comptest::Lines(ladder);
        if (!all.empty()) all.erase(all.begin());
        return all;
    }

    CLadder ladder{nullptr};
    CompileContext context;
    StlNetwork network;
    StlPlacement placement;
};

TEST_F(StlPlace, NetworksCompileBackToTheirInstructionList) {
    struct Case {
        const char* name;
        // The same strings serve as input and as expected output, so they are padded the way the
        // compiler prints them: the mnemonic fills ten columns, the first of two operands twelve.
        Lines il;
        std::vector<std::string> picture;  // empty: not checked
    };
    // In "parallel contacts" I0.1 lies below I0.0, and the "^" beside it leads its path up to row
    // 0 in front of the coil. In "output group" Q0.0 could follow I0.0 at once, but a wire moves
    // it to the last column, above Q0.1.
    const Case cases[] = {
        {"series", {"LD        I0.0", "AND       I0.1", "OUT       Q0.0"}, {"I0.0 I0.1 (Q0.0)"}},
        {"parallel contacts", {"LD        I0.0", "OR        I0.1", "OUT       Q0.0"}, {"I0.0 (Q0.0)", "I0.1 ^."}},
        {"normally closed", {"LD        I0.0", "ANDN      I0.1", "OUT       Q0.0"}, {"I0.0 /I0.1 (Q0.0)"}},
        {"parallel series paths",
         {"LD        I0.0", "AND       I0.1", "LD        I0.2", "AND       I0.3", "ORB", "OUT       Q0.0"},
         {"I0.0 I0.1 (Q0.0)", "I0.2 I0.3 ^."}},
        {"parallel inside series",
         {"LD        I0.0", "LD        I0.1", "OR        I0.2", "ANDB", "OUT       Q0.0"},
         {"I0.0 I0.1 (Q0.0)", ". ^I0.2 ^."}},
        {"output group",
         {"LD        I0.0", "OUT       Q0.0", "AND       I0.1", "OUT       Q0.1"},
         {"I0.0 - (Q0.0)", ". ^I0.1 (Q0.1)"}},
        {"two branches",
         {"LD        I0.0", "MPS", "AND       I0.1", "OUT       Q0.0", "MPP", "AND       I0.2", "OUT       Q0.1"},
         {"I0.0 I0.1 (Q0.0)", ". ^I0.2 (Q0.1)"}},
        {"three branches",
         {"LD        I0.0", "MPS", "AND       I0.1", "OUT       Q0.0", "MPR", "AND       I0.2", "OUT       Q0.1", "MPP",
          "AND       I0.3", "OUT       Q0.2"},
         {"I0.0 I0.1 (Q0.0)", ". ^I0.2 (Q0.1)", ". ^I0.3 (Q0.2)"}},
        {"two paths from the rail",
         {"LD        I0.0", "OUT       Q0.0", "LD        I0.1", "OUT       Q0.1"},
         {"I0.0 (Q0.0)", "I0.1 (Q0.1)"}},
        {"counter with two inputs", {"LD        I0.0", "LD        I0.1", "CTU       C0          10"}, {"I0.0 k86", "I0.1 #"}},
        {"box with two operands", {"LD        I0.0", "ATCH      0           1"}, {}},
        {"subroutine call", {"LD        I0.0", "CALL      SBR3"}, {"I0.0 k403"}},
        {"contact without operand", {"LD        I0.0", "INV", "OUT       Q0.0"}, {}},
        {"nested blocks",
         {"LD        I0.0", "LD        I0.1", "AND       I0.2", "LD        I0.3", "AND       I0.4", "ORB", "ANDB",
          "OUT       Q0.0"},
         {}},
        {"two coils on one condition", {"LD        I0.0", "AND       I0.1", "OUT       Q0.0", "OUT       Q0.1"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRung* rung = Build(c.il);
        ASSERT_NE(nullptr, rung) << StlPlaceErrorText(placement.error);
        if (!c.picture.empty()) { EXPECT_EQ(c.picture, Picture(*rung)); }
        // The expectation is taken from the case and not from the network member, which may hold
        // an inserted NETWORKLINE by now; that line must not show up in the compiled list. INV is
        // given bare but printed padded to twelve columns.
        Lines expected;
        for (const std::string& l : c.il) expected.push_back(l == "INV" ? "INV         " : l);
        EXPECT_EQ(expected, Compile(rung));
    }
}

TEST_F(StlPlace, LinesGetSeatsAndMarkers) {
    ASSERT_NE(nullptr, Build({"LD I0.0", "LD I0.1", "OR I0.2", "ANDB", "MPS", "AND I0.3", "OUT Q0.0", "MPP", "OUT Q0.1"}));
    // Column first, then row. ANDB, MPS and MPP draw no element and carry a marker in both fields.
    // OR I0.2 goes below I0.1 at row 1, and Q0.1, though its branch has no contact, lands in
    // column 3 below Q0.0.
    const struct {
        int column, row;
    } expected[] = {{0, 0}, {1, 0}, {1, 1}, {kStlSeatAndBlock, kStlSeatAndBlock}, {kStlSeatPush, kStlSeatPush},
                    {2, 0}, {3, 0}, {kStlSeatPop, kStlSeatPop}, {3, 1}};
    ASSERT_EQ(std::size(expected), placement.lines.size());
    for (size_t i = 0; i < placement.lines.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i].column, placement.lines[i].column);
        EXPECT_EQ(expected[i].row, placement.lines[i].row);
    }
    EXPECT_EQ(4, placement.width);
    EXPECT_EQ(2, placement.height);
    // The seats hold what was built: the coil of the second branch in the last column.
    const RungSeat* seat = GetRungSeat(1, 3);
    ASSERT_NE(nullptr, seat);
    // The seat names its statement by a number counted from 1: OUT Q0.1 is the ninth line, index
    // 8. GetRungSeat takes the row before the column.
    EXPECT_EQ(9, seat->reference);
}

TEST_F(StlPlace, OutputFollowedByALoadIsSplitAtANetworkLine) {
    CRung* rung = Build({"LD I0.0", "OUT Q0.0", "LD I0.1", "OUT Q0.1"});
    ASSERT_NE(nullptr, rung);
    // Four lines were given. The second LD starts again from the left rail, so a NETWORKLINE is
    // inserted before it, at index 2, and the placement gets an entry for it too.
    ASSERT_EQ(5u, network.lines.size());
    EXPECT_EQ("NETWORKLINE", network.lines[2].text);
    EXPECT_EQ(kStlSeatNetwork, placement.lines[2].column);
    EXPECT_EQ((std::vector<std::string>{"I0.0 (Q0.0)", "I0.1 (Q0.1)"}), Picture(*rung));
}

TEST_F(StlPlace, BadNetworksAreRefusedWithTheirReason) {
    // Eight loads, index 0 to 7, fill the block stack, so the ninth is refused at index 8. After a
    // NETWORKLINE no block is open, so an OR there misses its block instead of counting as an OR
    // after an output. A dangling AND is reported at its own line when it is the last one, but at
    // the NETWORKLINE when one follows.
    const struct {
        const char* name;
        Lines il;
        StlPlaceError error;
        // Index of the refused line counted from 0, or -1 when no single line is to blame, as with
        // an MPS that is still open at the end.
        int line;
    } cases[] = {
        {"ninth load", {"LD I0.0", "LD I0.1", "LD I0.2", "LD I0.3", "LD I0.4", "LD I0.5", "LD I0.6", "LD I0.7", "LD I1.0"},
         kStlStackFull, 8},
        {"or first", {"OR I0.0", "OUT Q0.0"}, kStlMissingBlock, 0},
        {"or after output", {"LD I0.0", "OUT Q0.0", "OR I0.1", "OUT Q0.1"}, kStlOrAfterOutput, 2},
        {"or after network line", {"LD I0.0", "OUT Q0.0", "NETWORKLINE", "OR I0.1"}, kStlMissingBlock, 3},
        {"and last", {"LD I0.0", "OUT Q0.0", "AND I0.1"}, kStlAndAtEnd, 2},
        {"and before network line", {"LD I0.0", "OUT Q0.0", "AND I0.1", "NETWORKLINE"}, kStlAndAtEnd, 3},
        {"orb with one block", {"LD I0.0", "ORB", "OUT Q0.0"}, kStlMissingBlock, 1},
        {"mpr without mps", {"LD I0.0", "MPR", "OUT Q0.0"}, kStlBranchMissing, 1},
        {"mps left open", {"LD I0.0", "MPS", "OUT Q0.0"}, kStlBranchOpen, -1},
        {"block left open", {"LD I0.0", "LD I0.1", "OUT Q0.0"}, kStlInputMismatch, 2},
        {"counter with one input", {"LD I0.0", "CTU C0 10"}, kStlInputMismatch, 1},
        {"operand missing", {"LD", "OUT Q0.0"}, kStlOperandCount, 0},
        {"edge in load position", {"EU_Err", "OUT Q0.0"}, kStlEdgeInLoad, 0},
        {"rail-only behind a contact", {"LD I0.0", "AND I0.1", "LBL 1"}, kStlInputMismatch, 2},
        {"only blocks", {"MPS"}, kStlMissingBlock, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t rungs = ladder.GetRungCount();
        EXPECT_EQ(nullptr, Build(c.il));
        EXPECT_EQ(c.error, placement.error) << StlPlaceErrorText(placement.error);
        EXPECT_EQ(c.line, placement.errorLine);
        EXPECT_EQ(rungs, static_cast<size_t>(ladder.GetRungCount()));
        EXPECT_TRUE(placement.lines.empty());
    }
}

TEST_F(StlPlace, NetworkWiderThanTheGridIsRefused) {
    Lines il = {"LD I0.0"};
    // One LD, 32 ANDs and the coil need 34 columns in series, while the seat grid has 32, numbered
    // 0 to 31.
    for (int i = 0; i < 32; ++i) il.push_back("AND I0.1");
    il.push_back("OUT Q0.0");
    EXPECT_EQ(nullptr, Build(il));
    EXPECT_EQ(kStlTooLarge, placement.error);
}

TEST_F(StlPlace, ListingShowsSeatsSizeAndRefusals) {
    wxArrayString text;
    for (const char* l : {"NETWORK 1", "LD I0.0", "OR I0.1", "OUT Q0.0", "NETWORK 2", "OR I0.2"}) text.Add(l);
    std::vector<StlNetwork> nets = SplitStlNetworks(text, nullptr);
    CLadder target(nullptr);
    StlConversion conversion = ConvertStlNetworks(nets, target);
    EXPECT_EQ(1u, conversion.rungs.size());
    EXPECT_EQ(1, conversion.failed);
    // The first two fields are column and row: OR I0.1 sits at column 0, row 1, the coil at column
    // 1, row 0. Two columns and two rows make the total. A refused network shows its reason and
    // the offending line in place of seats, and the network before it is still built.
    EXPECT_EQ(wxString("NETWORK 1\n"
                       "(0000,0000,0020,0000)LD I0.0                   \n"
                       "(0000,0001,0020,0000)OR I0.1                   \n"
                       "(0001,0000,0055,0001)OUT Q0.0                  \n"
                       "(total,col:2,rowss2)\n"
                       "NETWORK 2\n"
                       "preCheck error? no open block for this line: OR I0.2\n"),
              FormatStlSeatListing(nets, conversion.placements));
}

TEST_F(StlPlace, CompactProgramBecomesLadderNetworks) {
    // Packs the operation above a three-bit bit number: op(2, 1) is 2 * 8 + 1 = 17, and with the
    // address byte 21 behind it that makes AND V21.1.
    auto op = [](int operation, int bit) { return static_cast<uint8_t>(operation * 8 + bit); };
    // LD V20.0 AND V21.1 OUT V3.0; LDN V22.2 OR V23.3 OUT V4.1; END.
    const std::vector<uint8_t> bytes = {'Q', '1', op(1, 0), 20, op(2, 1), 21, op(5, 0), 3,
                                        op(13, 2), 22, op(3, 3), 23, op(5, 1), 4, op(20, 0), 0};
    const CompactProgram program = DecodeCompactProgram(bytes.data(), bytes.size());
    // The '\0' turns off wxSplit's escape character, so a backslash in the text would stay as it
    // is.
    const wxArrayString text = wxSplit(FormatCompactStatementList(program), '\n', '\0');
    std::vector<int> unmatched;
    std::vector<StlNetwork> nets = SplitStlNetworks(text, &unmatched);
    EXPECT_TRUE(unmatched.empty());
    StlConversion conversion = ConvertStlNetworks(nets, ladder);
    ASSERT_EQ(0, conversion.failed) << FormatStlSeatListing(nets, conversion.placements);
    std::vector<Lines> compiled;
    for (auto& rung : conversion.rungs) {
        CRung* raw = rung.get();
        ladder.InsertRungAt(std::move(rung), ladder.GetRungCount() + 1);
        compiled.push_back(Compile(raw));
    }
    // The decoded program is framed by two networks that are not in its bytes. The first copies
    // the inputs IB0 to IB7 into V memory and leaves out VB3 and VB4; the last copies these two to
    // QB0 and QB1, so OUT V3.0 ends up at Q0.0 and OUT V4.1 at Q1.1.
    const std::vector<Lines> expected = {
        {"LD        SM0.0", "MOV_B     IB0         VB0", "MOV_B     IB1         VB1", "MOV_B     IB2         VB2",
         "MOV_B     IB3         VB5", "MOV_B     IB4         VB6", "MOV_B     IB5         VB7",
         "MOV_B     IB6         VB8", "MOV_B     IB7         VB9"},
        {"LD        V20.0", "AND       V21.1", "OUT       V3.0"},
        {"LDN       V22.2", "OR        V23.3", "OUT       V4.1"},
        {"LD        SM0.0", "END       "},
        {"LD        SM0.0", "MOV_B     VB3         QB0", "MOV_B     VB4         QB1"},
    };
    EXPECT_EQ(expected, compiled);
}

}  // namespace

namespace {

// Networks of random contacts, coils and links that compile: their instruction list, placed as a
// statement list, builds a network that compiles to the same list.
TEST_F(StlPlace, CompiledRandomNetworksRoundTrip) {
    const char* cells[] = {".", "-", "I0.0", "/I0.1", "I0.2", "I0.3", "(Q0.0)", "(Q0.1)"};
    // The sequence of this generator for a given seed is fixed by the standard, and taking
    // remainders keeps it so; the library's distributions could differ between platforms.
    std::mt19937 rng(11);
    int compared = 0;
    for (int n = 0; n < 1000; ++n) {
        const int rows = 1 + static_cast<int>(rng() % 4), cols = 2 + static_cast<int>(rng() % 4);
        comptest::Picture picture;
        for (int r = 0; r < rows; ++r) {
            std::string row;
            for (int c = 0; c < cols; ++c) {
                // The last column holds a coil, the others a contact, a wire or nothing. The cell
                // is drawn in its own statement, before the link: two draws in one expression may
                // run in either order and would change the networks with the compiler.
                const char* cell = c + 1 == cols ? cells[6 + rng() % 2] : cells[rng() % 6];
                row += std::string(r > 0 && rng() % 3 == 0 ? "^" : "") + cell + " ";
            }
            picture.push_back(row);
        }
        CRung* source = AppendRung(ladder, picture);
        ASSERT_NE(nullptr, source);
        const Lines il = Compile(source);
        // Paths that end without an output compile to nothing a statement list can say.
        if (il.empty() || il[0].rfind("compile error", 0) == 0 || il.back().rfind("OUT", 0) != 0) continue;
        SCOPED_TRACE(::testing::PrintToString(picture));
        CRung* rung = Build(il);
        ASSERT_NE(nullptr, rung) << StlPlaceErrorText(placement.error) << ::testing::PrintToString(il);
        // Instruction lists are compared, not pictures: the rebuilt network may place its cells
        // differently and still mean the same.
        EXPECT_EQ(il, Compile(rung));
        ++compared;
    }
    EXPECT_GT(compared, 100);  // the generator must give a fair share of sound networks
}

}  // namespace
