// Property test: generated series-parallel networks of contacts and coils (parallel paths,
// output branches, coils passing power on, several paths from the rail) compile to instruction
// lists that compute, for every input combination, what power flow through the picture gives.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "compile_fixture.h"
#include "compiler/byte_array.h"
#include "compiler/code_generator.h"
#include "compiler/compile_error.h"
#include "compiler/compile_pipeline.h"
#include "il_interpreter.h"
#include "model/rung.h"

using namespace comptest;

namespace {

// Networks are held as trees of Net nodes, generated from a seed or built by hand, and judged in
// two independent ways. Draw lays a tree out as a text picture, which is compiled to an
// instruction list and run in the interpreter; EvalOut walks the same tree and works out the coils
// directly. CheckNetwork compares the two maps of coil states for all 64 combinations of the six
// inputs. Contact bits must stay below kInputs, since they index the input vector, and a coil
// number may occur only once in a network, or the later coil would overwrite the earlier result.
constexpr int kInputs = 6;
constexpr int kMaxGrid = 32;

// The intended picture: conditions of contacts, and outputs that act on the power reaching them.
struct Net {
    // kSeries and kParallel serve for conditions as well as outputs. kTop holds paths that start
    // separately from the rail, so it belongs at the root only.
    enum Kind { kContact, kCoil, kSeries, kParallel, kTop } kind = kContact;
    int bit = 0;
    bool negated = false;
    int coil = 0;
    std::vector<Net> parts;
    // A group counts as an output as soon as one coil lies somewhere below it; EvalOut uses this
    // to tell a part to be driven from a condition that narrows the power.
    bool IsOutput() const {
        if (kind == kCoil) return true;
        for (const Net& p : parts)
            if (p.IsOutput()) return true;
        return false;
    }
};

// Parts in series add up and parallel ones share their columns, so the widest counts: a contact
// before a group of one and two contacts is 1 + 2 = 3 wide. Layout advances by the same figures,
// so a change here must match the drawing.
int Width(const Net& n) {
    switch (n.kind) {
    case Net::kContact:
    case Net::kCoil: return 1;
    case Net::kSeries: {
        int w = 0;
        for (const Net& p : n.parts) w += Width(p);
        return w;
    }
    default: {
        int w = 0;
        for (const Net& p : n.parts) w = std::max(w, Width(p));
        return w;
    }
    }
}

// Rows follow the opposite rule to columns: series takes the highest part and parallel adds up, so
// a contact before a group of two single contacts is max(1, 2) = 2 high.
int Height(const Net& n) {
    switch (n.kind) {
    case Net::kContact:
    case Net::kCoil: return 1;
    case Net::kSeries: {
        int h = 0;
        for (const Net& p : n.parts) h = std::max(h, Height(p));
        return h;
    }
    default: {
        int h = 0;
        for (const Net& p : n.parts) h += Height(p);
        return h;
    }
    }
}

// Eight coils share a byte, so number 9 becomes Q1.1.
std::string CoilName(int q) { return "Q" + std::to_string(q / 8) + "." + std::to_string(q % 8); }
std::string InputName(int i) { return "I0." + std::to_string(i); }

class Layout {
public:
    // The drawing methods do not check bounds, so the size has to come from Height and Width of
    // the net that is drawn.
    Layout(int rows, int cols) : cells_(rows, std::vector<std::string>(cols, ".")), up_(rows, std::vector<bool>(cols)) {}

    Picture ToPicture() const {
        Picture out;
        for (size_t r = 0; r < cells_.size(); ++r) {
            std::string row;
            // Untouched cells still print their dot; without it the later cells of the row would
            // slip to the left when the picture is read.
            for (size_t c = 0; c < cells_[r].size(); ++c) row += (up_[r][c] ? "^" : "") + cells_[r][c] + " ";
            out.push_back(row);
        }
        return out;
    }

    // The top left cell goes to r, c. The column just after the condition must exist, because a
    // parallel group marks its closing link there; the output to the right provides it.
    void Cond(const Net& n, int r, int c) {
        switch (n.kind) {
        case Net::kContact:
            cells_[r][c] = (n.negated ? "/" : "") + InputName(n.bit);
            break;
        case Net::kSeries:
            for (const Net& p : n.parts) {
                Cond(p, r, c);
                c += Width(p);
            }
            break;
        default: {
            const int w = Width(n);
            int row = r, lastTop = r;
            for (const Net& p : n.parts) {
                Cond(p, row, c);
                // Shorter paths are carried to the group's right edge by wire, or they would end
                // open before the join. With w = 3 and a path one wide, two wires follow.
                for (int x = c + Width(p); x < c + w; ++x) cells_[row][x] = "-";
                lastTop = row;
                row += Height(p);
            }
            // The vertical wires stop at the first row of the last path, not at its lowest. For
            // paths 1 and 2 rows high starting at row 0 they reach row 1; row 2 hangs on the links
            // of the inner group.
            Link(c, r, lastTop);
            Link(c + w, r, lastTop);
            break;
        }
        }
    }

    // Outputs end in the last column.
    void Out(const Net& n, int r, int c) {
        const int last = static_cast<int>(cells_[0].size()) - 1;
        switch (n.kind) {
        case Net::kCoil:
            // With c = 2 and last = 4, columns 2 and 3 become wire and the coil lands in column 4.
            for (int x = c; x < last; ++x) cells_[r][x] = "-";
            cells_[r][last] = "(" + CoilName(n.coil) + ")";
            break;
        case Net::kSeries:
            for (size_t i = 0; i < n.parts.size(); ++i) {
                const Net& p = n.parts[i];
                // Only the last part may branch into further outputs. An earlier part is either a
                // bare coil, one column wide, or a condition, so c stays in step with Width.
                if (i + 1 == n.parts.size()) {
                    Out(p, r, c);
                } else if (p.kind == Net::kCoil) {
                    cells_[r][c] = "(" + CoilName(p.coil) + ")";
                    c += 1;
                } else {
                    Cond(p, r, c);
                    c += Width(p);
                }
            }
            break;
        case Net::kParallel: {
            int row = r, lastTop = r;
            for (const Net& p : n.parts) {
                Out(p, row, c);
                lastTop = row;
                row += Height(p);
            }
            // Output branches part on the left and do not meet again, so there is no closing link
            // as in Cond.
            Link(c, r, lastTop);
            break;
        }
        case Net::kTop: {
            int row = r;
            for (const Net& p : n.parts) {
                Out(p, row, c);
                row += Height(p);
            }
            break;
        }
        default:
            break;
        }
    }

private:
    // The mark on a row joins it to the row above, so r0 itself gets none: Link(c, 0, 2) marks
    // rows 1 and 2, and equal rows mark nothing.
    void Link(int c, int r0, int r1) {
        for (int r = r0 + 1; r <= r1; ++r) up_[r][c] = true;
    }

    std::vector<std::vector<std::string>> cells_;
    std::vector<std::vector<bool>> up_;
};

bool EvalCond(const Net& n, const std::vector<bool>& in) {
    switch (n.kind) {
    case Net::kContact: return in[n.bit] != n.negated;
    case Net::kSeries:
        for (const Net& p : n.parts)
            if (!EvalCond(p, in)) return false;
        return true;
    default:
        for (const Net& p : n.parts)
            if (EvalCond(p, in)) return true;
        return false;
    }
}

// Power is passed by value, so parallel branches all start from what reached the group. Within a
// series a coil leaves it unchanged and a condition narrows it for the parts that follow: with
// power on, coil 0, an open contact and coil 1 give true and false.
void EvalOut(const Net& n, bool power, const std::vector<bool>& in, std::map<std::string, bool>& out) {
    switch (n.kind) {
    case Net::kCoil:
        out[CoilName(n.coil)] = power;
        break;
    case Net::kSeries:
        for (const Net& p : n.parts) {
            if (p.IsOutput())
                EvalOut(p, power, in, out);
            else
                power = power && EvalCond(p, in);
        }
        break;
    case Net::kParallel:
    case Net::kTop:
        for (const Net& p : n.parts) EvalOut(p, power, in, out);
        break;
    default:
        break;
    }
}

class Generator {
public:
    explicit Generator(unsigned seed) : rng_(seed) {}

    Net Network() {
        // Restarting the count keeps coil names unique within a network while letting every
        // network begin at Q0.0.
        coils_ = 0;
        if (Chance(0.2)) {
            Net top;
            top.kind = Net::kTop;
            const int paths = 2 + Pick(2);
            for (int i = 0; i < paths; ++i) top.parts.push_back(Series(Cond(2), Out(1)));
            return top;
        }
        return Series(Cond(3), Out(3));
    }

private:
    bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

    static Net Series(Net a, Net b) {
        Net s;
        s.kind = Net::kSeries;
        s.parts.push_back(std::move(a));
        s.parts.push_back(std::move(b));
        return s;
    }

    Net Coil() {
        Net c;
        c.kind = Net::kCoil;
        c.coil = coils_++;
        return c;
    }

    // The depth falls by one per level and zero forces a contact, so the recursion ends. Cond(3)
    // can still reach 27 contacts in a row, three groups of three deep, which is why oversized
    // pictures are skipped later.
    Net Cond(int depth) {
        if (depth == 0 || Chance(0.4)) {
            Net c;
            c.kind = Net::kContact;
            c.bit = Pick(kInputs);
            c.negated = Chance(0.25);
            return c;
        }
        Net n;
        n.kind = Chance(0.5) ? Net::kSeries : Net::kParallel;
        const int k = 2 + Pick(2);
        for (int i = 0; i < k; ++i) n.parts.push_back(Cond(depth - 1));
        return n;
    }

    Net Out(int depth) {
        // One draw picks the shape: 35% a coil, 25% a condition before a further output, 12% a
        // coil passing power on, and the remaining 28% two or three branches.
        const double r = std::uniform_real_distribution<double>(0, 1)(rng_);
        if (depth == 0 || r < 0.35) return Coil();
        if (r < 0.6) return Series(Cond(2), Out(depth - 1));
        if (r < 0.72) {
            Net s = Series(Coil(), Cond(1));
            s.parts.push_back(Out(depth - 1));
            return s;
        }
        Net p;
        p.kind = Net::kParallel;
        const int k = 2 + Pick(2);
        for (int i = 0; i < k; ++i) p.parts.push_back(Out(depth - 1));
        return p;
    }

    std::mt19937 rng_;
    int coils_ = 0;
};

// A net that is not kTop must have exactly two parts, the condition and then the output, because
// only parts 0 and 1 are drawn.
Picture Draw(const Net& net) {
    const int rows = Height(net);
    int width = 0;
    if (net.kind == Net::kTop) {
        for (const Net& p : net.parts) width = std::max(width, Width(p));
    } else {
        width = Width(net);
    }
    Layout layout(rows, width);
    if (net.kind == Net::kTop) {
        layout.Out(net, 0, 0);
    } else {
        layout.Cond(net.parts[0], 0, 0);
        layout.Out(net.parts[1], 0, Width(net.parts[0]));
    }
    return layout.ToPicture();
}

std::string Show(const Picture& p, const std::vector<wxString>& lines) {
    std::string s = "\npicture:\n";
    for (const std::string& row : p) s += "  " + row + "\n";
    s += "lines:\n";
    for (const wxString& l : lines) s += "  " + std::string(l.utf8_str()) + "\n";
    return s;
}

// Compiles one network and checks it against the picture for every input combination.
void CheckNetwork(const Net& net) {
    const Picture picture = Draw(net);
    ASSERT_LE(picture.size(), static_cast<size_t>(kMaxGrid));
    CLadder ladder(nullptr);
    CRung* rung = AppendRung(ladder, picture);
    ASSERT_NE(nullptr, rung);
    // This reference follows the ladder's own result, so after the loop below it shows the list
    // compiled for cpu 3, and that is the one interpreted.
    const std::vector<wxString>& lines = ladder.CompileResult().lines;
    rung->SetNumber(1);
    // Both code families accept every line the network emits.
    for (int cpu : {0, 3}) {
        CCodeGenerator generator;
        generator.Init(cpu);
        ASSERT_TRUE(generator.BeginBlock(1, 0));
        CompileContext context;
        context.ClearBlockTables();
        context.cpuType = cpu;
        context.codeGeneration = true;
        context.generator = &generator;
        int mcs = 0;
        CElement* last = nullptr;
        ladder.CompileResult().Clear();
        const bool ok = CompileRung(*rung, mcs, last, context);
        ASSERT_TRUE(ok) << "cpu " << cpu << " error " << ladder.CompileResult().errorCode << Show(picture, lines);
        EXPECT_GT(GetProgramImage().GetCount(), 532u);
    }
    // Bit i of the counter drives input i, so combination 5 switches on I0.0 and I0.2.
    for (int combo = 0; combo < (1 << kInputs); ++combo) {
        std::vector<bool> in(kInputs);
        // A fresh interpreter per combination keeps coil states of the previous run out of the
        // comparison.
        IlInterpreter il;
        for (int i = 0; i < kInputs; ++i) {
            in[i] = ((combo >> i) & 1) != 0;
            il.inputs[InputName(i)] = in[i];
        }
        std::map<std::string, bool> expected;
        EvalOut(net, true, in, expected);
        ASSERT_TRUE(il.Run(lines)) << il.error << Show(picture, lines);
        // Comparing whole maps also catches a coil that the list leaves out or adds, not just a
        // wrong state.
        ASSERT_EQ(expected, il.outputs) << "inputs " << combo << Show(picture, lines);
    }
}

Net Contact(int bit) {
    Net c;
    c.bit = bit;
    return c;
}

Net Group(Net::Kind kind, std::vector<Net> parts) {
    Net n;
    n.kind = kind;
    n.parts = std::move(parts);
    return n;
}

Net CoilNet(int q) {
    Net c;
    c.kind = Net::kCoil;
    c.coil = q;
    return c;
}

// The closing link of the first group and the opening link of the second fall in the same column
// 2, so the picture shows one vertical wire where two groups meet.
TEST(IlProperty, NestedOrBeforeParallelKeepsItsLogic) {
    // (a OR (b AND (c OR d))) AND (e OR f) -> Q
    const Net cond = Group(Net::kSeries,
                           {Group(Net::kParallel, {Contact(0), Group(Net::kSeries, {Contact(1), Group(Net::kParallel, {Contact(2), Contact(3)})})}),
                            Group(Net::kParallel, {Contact(4), Contact(5)})});
    CheckNetwork(Group(Net::kSeries, {cond, CoilNet(0)}));
}

TEST(IlProperty, CoilPassingPowerOnInsideABranch) {
    // a, then a branch whose first coil passes power to a contact and a second coil, beside a
    // branch with its own contact.
    const Net branch1 = Group(Net::kSeries, {CoilNet(0), Contact(1), CoilNet(1)});
    const Net branch2 = Group(Net::kSeries, {Contact(2), CoilNet(2)});
    // Q0.0 follows I0.0, Q0.1 also needs I0.1, and Q0.2 needs I0.0 and I0.2. The second branch
    // must therefore start from the power at the fork, not from the result that I0.1 left behind.
    CheckNetwork(Group(Net::kSeries, {Contact(0), Group(Net::kParallel, {branch1, branch2})}));
}

// Error code of compiling the picture of a network (0 when it compiled).
int CompileError(const Net& net) {
    CLadder ladder(nullptr);
    CRung* rung = AppendRung(ladder, Draw(net));
    // The value -1 keeps a picture that could not be read apart from 0, which means it compiled.
    if (rung == nullptr) return -1;
    CompileContext context;
    context.ClearBlockTables();
    int mcs = 0;
    CElement* last = nullptr;
    if (CompileRung(*rung, mcs, last, context)) return 0;
    return ladder.CompileResult().errorCode;
}

// a AND (b OR (c AND (d OR ...))): two more open LD blocks per level.
Net NestedCondition(int depth) {
    if (depth == 0) return Contact(0);
    return Group(Net::kSeries, {Contact(depth % kInputs), Group(Net::kParallel, {Contact((depth + 1) % kInputs), NestedCondition(depth - 1)})});
}

// Output branches nested in their first branch: one more MPS per level above the innermost,
// whose first branch is a bare coil that leaves the result alone.
Net NestedBranches(int depth, int* coil) {
    // The shared counter numbers the innermost coil first and hands out depth + 1 coils, so depth
    // 9 uses Q0.0 to Q1.1.
    if (depth == 0) return CoilNet((*coil)++);
    Net inner = NestedBranches(depth - 1, coil);
    Net other = Group(Net::kSeries, {Contact(depth % kInputs), CoilNet((*coil)++)});
    return Group(Net::kSeries, {Contact((depth + 2) % kInputs), Group(Net::kParallel, {inner, other})});
}

// Both limits are held from two sides, with a network that must compile and one level more that
// must be refused. Conditions grow by two blocks a level, so they are tried at eight and ten.
TEST(IlProperty, NestingLimits) {
    CheckNetwork(Group(Net::kSeries, {NestedCondition(4), CoilNet(0)}));  // eight LD blocks
    EXPECT_EQ(kErrLdBlocksOver, CompileError(Group(Net::kSeries, {NestedCondition(5), CoilNet(0)})));
    int coil = 0;
    CheckNetwork(NestedBranches(9, &coil));  // eight MPS levels
    coil = 0;
    EXPECT_EQ(kErrMpsNesting, CompileError(NestedBranches(10, &coil)));
}

TEST(IlProperty, GeneratedNetworks) {
    int checked = 0;
    for (unsigned seed = 1; seed <= 400; ++seed) {
        Generator gen(seed);
        const Net net = gen.Network();
        const Picture picture = Draw(net);
        int width = 0;
        std::istringstream row(picture[0]);
        std::string token;
        while (row >> token) ++width;
        // The width has to be tested here, since CheckNetwork asserts the number of rows only.
        if (picture.size() > kMaxGrid || width > kMaxGrid) continue;
        SCOPED_TRACE("seed " + std::to_string(seed));
        CheckNetwork(net);
        // A fatal assertion leaves only CheckNetwork itself, so without this test the loop would
        // go on to the next seed.
        if (HasFatalFailure()) return;
        ++checked;
    }
    // At least 301 of the 400 seeds must really be checked, so the test cannot pass by skipping
    // oversized networks.
    EXPECT_GT(checked, 300);
}

}  // namespace
