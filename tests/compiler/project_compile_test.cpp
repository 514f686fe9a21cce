// Block and project compiles: compile-page texts, block errors, label and nesting checks at the
// block end, the used-operand hand-over, code generation and the finished images.
#include <gtest/gtest.h>

#include <algorithm>

#include "base/text.h"
#include "compile_fixture.h"
#include "compiler/byte_array.h"
#include "compiler/code_generator.h"
#include "compiler/compile_error.h"
#include "compiler/compile_pipeline.h"
#include "model/model_services.h"
#include "model/project_host.h"
#include "model/rung.h"
#include "support/test_support.h"

using namespace comptest;

namespace {

constexpr int kNativeCpu = 0;
constexpr int kWordCpu = 3;

// Stands in for the open project. Subroutine lookups go to the document currently set, and without
// one the answer is false.
class ProjectHost : public IProjectHost {
public:
    int GetCpuType() const override { return cpuType; }
    CLadderDoc* GetDocument() const override { return document; }
    bool HasSubroutine(int number) const override {
        return document != nullptr && FindSubroutine(*document->GetLadderManager(), number) != nullptr;
    }
    int cpuType = kWordCpu;
    CLadderDoc* document = nullptr;
};

ModelServices Services(IProjectHost* project) {
    ModelServices s;
    s.project = project;
    return s;
}

class ProjectCompile : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(doc.OnNewDocument());
        host.document = &doc;
        UseCpu(kWordCpu);
    }
    // The CPU type is held both by the host and by the document. Both change together, or code
    // asking through the services would see another CPU than code asking the document.
    void UseCpu(int cpu) {
        host.cpuType = cpu;
        doc.SetCpuType(cpu);
    }
    CladderManager& Manager() { return *doc.GetLadderManager(); }
    CladderInfo* Block(int kind, int number) { return Manager().FindBlock(kind, number); }
    // Replaces a block's networks by the pictures.
    void SetNetworks(CladderInfo* block, const std::vector<Picture>& pictures) {
        // The old networks go first, so the new ones are numbered from 0 in picture order, which
        // the tests rely on when they fetch a network with GetRung.
        CLadder* ladder = block->GetLadder();
        while (ladder->GetRungCount() > 0) ladder->DeleteRung(ladder->GetRung(0));
        // A failed ASSERT here leaves only this helper, not the calling test, which goes on with
        // the networks appended so far.
        for (const Picture& p : pictures) ASSERT_NE(nullptr, AppendRung(*ladder, p));
    }
    // Leaves the main block alone in the project, so messages, used operands and code come from it
    // only. List and front entry are fetched again on each pass because DeleteBlock shrinks the
    // list.
    void OnlyMainBlock() {
        for (int kind : {kBlockSubroutine, kBlockInterrupt})
            while (!(kind == kBlockSubroutine ? Manager().Subroutines() : Manager().Interrupts()).empty())
                Manager().DeleteBlock((kind == kBlockSubroutine ? Manager().Subroutines() : Manager().Interrupts()).front().get());
    }
    // Copies the lines into UTF-8 std::string values, so they compare with the U8 literals and
    // gtest can print them on a mismatch.
    std::vector<std::string> Page() const {
        std::vector<std::string> out;
        for (const wxString& l : output.compileLines) out.push_back(std::string(l.utf8_str()));
        return out;
    }
    // Matches a whole line; a text that is only part of a line is not found.
    bool PageHas(const std::string& text) const {
        const auto page = Page();
        return std::find(page.begin(), page.end(), text) != page.end();
    }

    // The order of these members matters. scopedHost holds the address of host, so host is built
    // before it and destroyed after it; doc is declared last and therefore destroyed while the
    // services are still in place.
    ProjectHost host;
    CScopedModelServices scopedHost{Services(&host)};
    RecordingCompileOutput output;
    CLadderDoc doc;
};

TEST_F(ProjectCompile, EmptyNetworksLeaveOneNetworkAndNoLines) {
    CladderInfo* main = Block(kBlockMain, 0);
    SetNetworks(main, {{". . ."}, {". ."}});
    EXPECT_TRUE(CompileCurrentBlock(*main, &output));
    EXPECT_EQ((std::vector<std::string>{U8("正在编译 Main(OB0) .........").utf8_str().data(),
                                        U8("程序段总数： 2  NetWorks").utf8_str().data(),
                                        U8(" Main(OB0) 编译成功!").utf8_str().data()}),
              Page());
    // The page reports the 2 networks that were drawn, yet one is left afterwards: removing empty
    // networks stops short of an empty block.
    EXPECT_EQ(1, main->GetLadder()->GetRungCount());
    EXPECT_TRUE(Lines(*main->GetLadder()).empty());
}

TEST_F(ProjectCompile, BlankRowRemovalMakesNoLinkThatIsNotDrawn) {
    // I0.0's output has a stub down into the blank row, and the coil's wire a stub up into it.
    // Where the blank row's cell ends both stubs the contact is left open; where its cell
    // carries the wire on through, the contact drives the coil.
    struct Case {
        const char* name;
        int blankCellFlags;
        bool ok;
    };
    const Case cases[] = {
        {"stubs end in the blank row", 0, false},
        {"only the upper stub reaches into the row", LinkFlag::UP, false},
        {"only the lower stub reaches into the row", LinkFlag::DOWN, false},
        {"the wire runs on through the row", LinkFlag::BOTH, true},
    };
    CladderInfo* main = Block(kBlockMain, 0);
    // The reference network has the same link without a blank row. Its statement list is what the
    // last case must reproduce.
    SetNetworks(main, {{"I0.0 . .", ". ^- (Q0.0)"}});
    ASSERT_TRUE(CompileCurrentBlock(*main));
    const std::vector<std::string> drawnLink = Lines(*main->GetLadder());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetNetworks(main, {{"I0.0 . .", ". . .", ". - (Q0.0)"}});
        CRung* rung = main->GetLadder()->GetRung(0);
        // The stubs are set by hand on column 1: down from the contact's row, up from the coil's
        // row, and the case's flags on the blank cell between them.
        rung->GetElementAt(0, 1)->AddLinkFlags(LinkFlag::DOWN);
        rung->GetElementAt(1, 1)->SetLinkFlags(c.blankCellFlags);
        rung->GetElementAt(2, 1)->AddLinkFlags(LinkFlag::UP);
        EXPECT_EQ(c.ok, CompileCurrentBlock(*main));
        // The blank row is removed in the failing cases too, so three rows become two whatever the
        // result.
        EXPECT_EQ(2, rung->GetRowCount());
        if (c.ok) {
            EXPECT_EQ(drawnLink, Lines(*main->GetLadder()));
        } else {
            EXPECT_EQ(kErrOpenCircuit, main->GetLadder()->CompileResult().errorCode);
            // The error sits on the cell right of I0.0, where the wire ends. Comparing pointers
            // works because removing the blank row keeps this element.
            EXPECT_EQ(rung->GetElementAt(0, 1), main->GetLadder()->CompileResult().errorElement);
        }
    }
}

TEST_F(ProjectCompile, BlockEndChecks) {
    struct Case {
        const char* name;
        std::vector<Picture> networks;
        int code;
        int network, row, col;  // recorded element; network 0 for none
    };
    // Network numbers count from 1 here, while GetRung counts from 0. Label errors concern the
    // block as a whole and record no element, so their row and column are unused.
    const Case cases[] = {
        {"MCS without MCR", {{"I0.0 k71"}, {"I0.1 (Q0.0)"}}, kErrMcsNesting, 1, 0, 1},
        {"jump without label", {{"I0.0 k64:5"}}, kErrLabel, 0, 0, 0},
        {"label twice", {{"k79:5"}, {"k79:5"}}, kErrLabel, 0, 0, 0},
        {"MCR without MCS", {{"I0.0 (Q0.0)"}, {"k72"}}, kErrMcrWithoutMcs, 2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CladderInfo* main = Block(kBlockMain, 0);
        SetNetworks(main, c.networks);
        EXPECT_FALSE(CompileCurrentBlock(*main, &output));
        const CCompileError error = GetCompileError(*main->GetLadder());
        EXPECT_EQ(c.code, error.GetCode());
        if (c.network == 0)
            EXPECT_EQ(nullptr, error.GetElement());
        else
            EXPECT_EQ(main->GetLadder()->GetRung(c.network - 1)->GetElementAt(c.row, c.col), error.GetElement());
    }
}

TEST_F(ProjectCompile, NineNestedMcsFailAtTheNinth) {
    // Eight open levels are accepted. An MCS that is never closed gives the same error code, so
    // the depth limit shows only in the recorded element: the box in column 1 of the ninth
    // network, rung 8.
    std::vector<Picture> networks(9, Picture{"I0.0 k71"});
    CladderInfo* main = Block(kBlockMain, 0);
    SetNetworks(main, networks);
    EXPECT_FALSE(CompileCurrentBlock(*main, &output));
    const CCompileError error = GetCompileError(*main->GetLadder());
    EXPECT_EQ(kErrMcsNesting, error.GetCode());
    EXPECT_EQ(main->GetLadder()->GetRung(8)->GetElementAt(0, 1), error.GetElement());
}

TEST_F(ProjectCompile, SecondLabelIsRefusedByTheCodeGenerator) {
    OnlyMainBlock();
    CladderInfo* main = Block(kBlockMain, 0);
    SetNetworks(main, {{"k79:5"}, {"k79:5"}});
    EXPECT_FALSE(CompileProject(doc, output.Outputs()));
    const CCompileError error = GetCompileError(*main->GetLadder());
    // The block compile reports these same networks as kErrLabel without an element. In a project
    // compile the generator meets the second label first, which gives code 0 and that label's
    // element.
    EXPECT_EQ(0, error.GetCode());
    EXPECT_EQ(main->GetLadder()->GetRung(1)->GetElementAt(0, 0), error.GetElement());
}

TEST_F(ProjectCompile, OpenLoopOrStepFailsTheBlockAtItsOpeningElement) {
    OnlyMainBlock();
    CladderInfo* main = Block(kBlockMain, 0);
    // A loop opened with k78 and never closed by k63. The box stands in column 1 behind its
    // contact, so the error must point there and not at the start of the network.
    SetNetworks(main, {{"I0.0 k78:VW0,1,10"}});
    EXPECT_FALSE(CompileProject(doc, output.Outputs()));
    EXPECT_EQ(main->GetLadder()->GetRung(0)->GetElementAt(0, 1), GetCompileError(*main->GetLadder()).GetElement());
    // Counted before the second compile, because output keeps collecting across both.
    ASSERT_EQ(1u, output.messageLines.size());
    EXPECT_EQ(U8("CLadder->Compile()..缺少Next语句.......ERR?"), output.messageLines[0]);

    // The step opens in column 0 and a normal network follows it. The error still goes back to the
    // opening element instead of the last network.
    SetNetworks(main, {{"k80:S0.0"}, {"I0.0 (Q0.0)"}});
    EXPECT_FALSE(CompileProject(doc, output.Outputs()));
    EXPECT_EQ(main->GetLadder()->GetRung(0)->GetElementAt(0, 0), GetCompileError(*main->GetLadder()).GetElement());
}

TEST_F(ProjectCompile, EveryBlockIsCompiledAfterAFailure) {
    SetNetworks(Block(kBlockMain, 0), {{"NOT (Q0.0)"}});
    SetNetworks(Block(kBlockInterrupt, 0), {{"I0.0 (Q0.1)"}});
    SetNetworks(Block(kBlockSubroutine, 0), {{"I0.1 (Q0.2)"}});
    EXPECT_FALSE(CompileProject(doc, output.Outputs()));
    const std::vector<std::string> page = Page();
    // The order is main, interrupt, subroutine, then an empty line and the system block. The
    // failure in main stops none of the later stages; it only withholds the compiled state checked
    // below.
    const std::vector<std::string> expected = {
        U8("正在编译 Main(OB0) .........").utf8_str().data(), U8("程序段总数： 1  NetWorks").utf8_str().data(),
        U8(" Main(OB0) 编译错误!").utf8_str().data(),        U8("正在编译 INT-0(INT0) .........").utf8_str().data(),
        U8("程序段总数： 1  NetWorks").utf8_str().data(),     U8(" INT-0(INT0) 编译成功!").utf8_str().data(),
        U8("正在编译 SBR-0(SBR0) .........").utf8_str().data(), U8("程序段总数： 1  NetWorks").utf8_str().data(),
        U8(" SBR-0(SBR0) 编译成功!").utf8_str().data(),      "",
        U8("正在编译系统块 .........").utf8_str().data(),     U8("系统块编译成功。").utf8_str().data(),
    };
    EXPECT_EQ(expected, page);
    // The failing block's line is the one the output bar keeps in view.
    EXPECT_EQ((std::vector<wxString>{U8(" Main(OB0) 编译错误!")}), output.failureLines);
    EXPECT_FALSE(doc.IsCompiled());
    EXPECT_FALSE(output.valid);
    // The failed network leaves this one error line in the block's list in place of statements.
    EXPECT_EQ((std::vector<std::string>{"NETWORK 1         Error!!!! Compile abert at this Network"}),
              Lines(*Block(kBlockMain, 0)->GetLadder()));
}

TEST_F(ProjectCompile, UsedOperandsAreSortedAndStartEmpty) {
    OnlyMainBlock();
    CladderInfo* main = Block(kBlockMain, 0);
    // I0.1 is used before I0.0 and Q0.0 before M0.0, so a list kept in network order would fail
    // the comparison.
    SetNetworks(main, {{"I0.1 (Q0.0)"}, {"M0.0 I0.0 (Q0.1)"}});
    ASSERT_TRUE(CompileProject(doc, output.Outputs()));
    EXPECT_TRUE(doc.IsCompiled());
    EXPECT_TRUE(output.valid);
    const std::vector<wxString> sorted = {"I0.0", "I0.1", "M0.0", "Q0.0", "Q0.1"};
    EXPECT_EQ(sorted, output.marked);
    EXPECT_FALSE(output.refs.empty());

    // The second compile uses fewer operands. If the list were not emptied first, I0.0, M0.0 and
    // Q0.1 would still be in it.
    SetNetworks(main, {{"I0.1 (Q0.0)"}});
    ASSERT_TRUE(CompileProject(doc, output.Outputs()));
    EXPECT_EQ((std::vector<wxString>{"I0.1", "Q0.0"}), output.marked);
}

TEST_F(ProjectCompile, EachBlockKeepsItsOwnUsedOperands) {
    CladderInfo* main = Block(kBlockMain, 0);
    CladderInfo* sub = Block(kBlockSubroutine, 0);
    // I0.1 occurs twice in main, and Q0.1 in both main and the interrupt. This checks that
    // duplicates drop out within a block as well as in the union.
    SetNetworks(main, {{"I0.1 (Q0.0)"}, {"I0.1 M0.0 (Q0.1)"}});
    SetNetworks(Block(kBlockInterrupt, 0), {{"I0.0 (Q0.1)"}});
    SetNetworks(sub, {{"M0.0 (Q0.2)"}});
    ASSERT_TRUE(CompileProject(doc, output.Outputs()));
    // Network order, each text once; the document's list holds the union.
    EXPECT_EQ((std::vector<wxString>{"I0.1", "Q0.0", "M0.0", "Q0.1"}), main->GetLadder()->CompileResult().usedOperands);
    EXPECT_EQ((std::vector<wxString>{"I0.0", "Q0.1"}), Block(kBlockInterrupt, 0)->GetLadder()->CompileResult().usedOperands);
    EXPECT_EQ((std::vector<wxString>{"M0.0", "Q0.2"}), sub->GetLadder()->CompileResult().usedOperands);
    EXPECT_EQ((std::vector<wxString>{"I0.0", "I0.1", "M0.0", "Q0.0", "Q0.1", "Q0.2"}), output.marked);

    // A block compile replaces the block's list; a failing network adds nothing.
    SetNetworks(sub, {{"M0.3 (Q0.4)"}, {"NOT (Q0.5)"}});
    // The first network's operands are kept and Q0.5 of the failing one is missing. The block's
    // earlier list, M0.0 and Q0.2, is gone although the compile failed.
    EXPECT_FALSE(CompileCurrentBlock(*sub, &output));
    EXPECT_EQ((std::vector<wxString>{"M0.3", "Q0.4"}), sub->GetLadder()->CompileResult().usedOperands);
}

TEST_F(ProjectCompile, MemoryMarksSeeEveryUsedOperandBeforeTheCrossReferenceFilesThem) {
    // Records the call like its base, then empties the list it was handed. Whatever reads that
    // list later in the compile would find nothing.
    class FilingOutput : public RecordingCompileOutput {
    public:
        void SetCrossReferenceValid(std::vector<wxString>& used) override {
            RecordingCompileOutput::SetCrossReferenceValid(used);
            used.clear();
        }
    } filing;
    OnlyMainBlock();
    SetNetworks(Block(kBlockMain, 0), {{"I0.0 (Q0.0)"}});
    ASSERT_TRUE(CompileProject(doc, filing.Outputs()));
    EXPECT_EQ((std::vector<wxString>{"I0.0", "Q0.0"}), filing.marked);
    // The block's own list is separate from the one cleared above and must survive it.
    EXPECT_EQ((std::vector<wxString>{"I0.0", "Q0.0"}), Block(kBlockMain, 0)->GetLadder()->CompileResult().usedOperands);
}

TEST_F(ProjectCompile, FailedParameterImageFailsTheProject) {
    UseCpu(11);  // no such CPU type: no code family builds its images
    OnlyMainBlock();
    // With an empty network there is no statement to encode, so the test centres on the parameter
    // image.
    SetNetworks(Block(kBlockMain, 0), {{". ."}});
    EXPECT_FALSE(CompileProject(doc, output.Outputs()));
    EXPECT_TRUE(PageHas(U8("System block compile failed(系统块编译失败)！").utf8_str().data()));
    EXPECT_FALSE(PageHas(U8("系统块编译成功。").utf8_str().data()));
    EXPECT_FALSE(doc.IsCompiled());
}

TEST_F(ProjectCompile, CurrentBlockCompileWritesNoCodeAndNoSystemBlock) {
    GetProgramImage().Clear();
    // Three marker bytes stand in for an earlier program. A block compile that cleared the image
    // or added code to it would change the count.
    GetProgramImage().Add(0x77, 3);
    CladderInfo* main = Block(kBlockMain, 0);
    SetNetworks(main, {{"I0.0 (Q0.0)"}});
    EXPECT_TRUE(CompileCurrentBlock(*main, &output));
    EXPECT_EQ(3u, GetProgramImage().GetCount());
    EXPECT_FALSE(PageHas(U8("正在编译系统块 .........").utf8_str().data()));
}

TEST_F(ProjectCompile, EmptyProjectImagesInBothFamilies) {
    struct Case {
        int cpu;
        size_t length;
        std::vector<uint8_t> tail;  // from offset 532
    };
    const Case cases[] = {
        {kWordCpu, 544, {0x00, 0x00, 0xAA, 0x55, 0x00, 0x00, 0xAA, 0x55, 0x00, 0x00, 0x00, 0x00}},
        {kNativeCpu, 535, {0x22, 0x55, 0xAA}},
    };
    // The cases share one document and one program image, so the second also shows that a project
    // compile starts its image afresh instead of appending to the finished one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cpu);
        UseCpu(c.cpu);
        OnlyMainBlock();
        SetNetworks(Block(kBlockMain, 0), {{". ."}});
        ASSERT_TRUE(CompileProject(doc, output.Outputs()));
        EXPECT_EQ(512u, GetParameterImage().GetCount());
        // CompileProject leaves the image open; the end marker, and for word code the trailer,
        // appear only with this separate call.
        ASSERT_EQ(kFinishOk, GetCodeGenerator().FinishImage());
        const ByteArray& image = GetProgramImage();
        ASSERT_EQ(c.length, image.GetCount());
        std::vector<uint8_t> tail(image.GetBytes().begin() + 532, image.GetBytes().end());
        EXPECT_EQ(c.tail, tail);
        if (c.cpu == kWordCpu) {
            // The checksum 0x064E with its low byte first, the same value as for a bare generator
            // run with an empty main block.
            EXPECT_EQ(0x4E, image[530]);
            EXPECT_EQ(0x06, image[531]);
        } else {
            EXPECT_EQ(0x02, image[512]);
            EXPECT_EQ(0x15, image[513]);
        }
    }
}

TEST_F(ProjectCompile, BlocksGetVectorsAndCode) {
    SetNetworks(Block(kBlockMain, 0), {{"I0.0 (Q0.0)"}});
    SetNetworks(Block(kBlockInterrupt, 0), {{". ."}});
    SetNetworks(Block(kBlockSubroutine, 0), {{". ."}});
    ASSERT_TRUE(CompileProject(doc, output.Outputs()));
    const ByteArray& image = GetProgramImage();
    // Main at 532: LD I0.0 (4 bytes), OUT Q0.0 (4 bytes), end code; then INT0 and SBR0.
    EXPECT_EQ(0x01, image[532]);
    EXPECT_EQ(0x07, image[536]);
    // 542 is 0x021E, so the interrupt vector at offset 0 reads 1E 02. The empty interrupt still
    // emits its 2-byte end code, which puts the subroutine at 544, with its vector at 256.
    const uint32_t intStart = 532 + 8 + 2;
    EXPECT_EQ(intStart, static_cast<uint32_t>(image[0] | (image[1] << 8)));
    EXPECT_EQ(intStart + 2, static_cast<uint32_t>(image[256] | (image[257] << 8)));
}

// A page that only notes what it is told: the block bound last, the number of binds and the view
// codes in order of arrival.
class RecordingPage : public IBlockPage {
public:
    void SetBlock(CladderInfo* b) override {
        block = b;
        ++binds;
    }
    void SwitchView(int code) override { codes.push_back(code); }
    void RequestClose() override {}
    CladderInfo* block = nullptr;
    int binds = 0;
    std::vector<int> codes;
};

TEST_F(ProjectCompile, PagesAreToldAboutTheCompile) {
    CladderInfo* main = Block(kBlockMain, 0);
    RecordingPage ladderPage, listPage;
    ASSERT_TRUE(main->AttachLadderPage(&ladderPage));
    ASSERT_TRUE(main->AttachMnemonicPage(&listPage));
    SetNetworks(main, {{"I0.0 (Q0.0)"}});
    EXPECT_TRUE(CompileCurrentBlock(*main, &output));
    // The order of the codes is checked, not just their presence. Both outcomes begin with 4;
    // success goes on with 13 and 1, failure with 5 alone.
    EXPECT_EQ((std::vector<int>{4, 13, 1}), ladderPage.codes);
    EXPECT_EQ(main, listPage.block);
    ladderPage.codes.clear();
    SetNetworks(main, {{"NOT (Q0.0)"}});
    EXPECT_FALSE(CompileCurrentBlock(*main, &output));
    EXPECT_EQ((std::vector<int>{4, 5}), ladderPage.codes);
    // The pages are locals of this test while the block belongs to the fixture's document, which
    // lives longer. Without detaching, the block would keep pointers to destroyed pages.
    main->DetachPage(&ladderPage);
    main->DetachPage(&listPage);
}

TEST_F(ProjectCompile, JumpsLoopsAndStepsInOneBlock) {
    OnlyMainBlock();
    // The jump leads forward over the whole loop to label 3. Its target is unknown when the jump
    // is emitted, so the address has to be filled in afterwards.
    SetNetworks(Block(kBlockMain, 0), {{"I0.0 k64:3"},
                                       {"I0.1 k78:VW0,1,10"},
                                       {"I0.2 (Q0.0)"},
                                       {"k63"},
                                       {"k79:3"},
                                       {"k80:S0.0"},
                                       {"I0.3 k65:S0.1"},
                                       {"k66"}});
    ASSERT_TRUE(CompileProject(doc, output.Outputs())) << GetCompileError(*Block(kBlockMain, 0)->GetLadder()).GetCode();
    const ByteArray& image = GetProgramImage();
    // LD I0.0 (4 bytes), then JMP at 536: opcode 39 01 and the label address.
    EXPECT_EQ(0x39, image[536]);
    // The address is stored low byte first. The jump itself fills 536 to 539, so the next network
    // starts at 540 and the label works out as 569, bytes 39 02.
    const uint32_t label = image[538] | (image[539] << 8);
    // The label stands behind NEXT: LD I0.1, FOR (13 bytes), LD I0.2, OUT Q0.0, NEXT (4 bytes).
    EXPECT_EQ(540u + 4 + 13 + 4 + 4 + 4, label);
    // A label emits no bytes of its own; its address is that of the next instruction.
    EXPECT_EQ(0x21, image[label]);  // LSCR follows the label
}

TEST_F(ProjectCompile, InstructionWithoutCodeIsReported) {
    UseCpu(kNativeCpu);
    OnlyMainBlock();
    SetNetworks(Block(kBlockMain, 0), {{"I0.0 (Q0.0)"}, {"I0.1 k92:T1,5"}});
    // The native family has no code for this timer box, yet the compile succeeds. The gap shows
    // only as a line on the compile page, which must name both the network and the instruction.
    ASSERT_TRUE(CompileProject(doc, output.Outputs()));
    bool warned = false;
    for (const std::string& line : Page())
        warned = warned || (line.find("NetWork 2") != std::string::npos && line.find("TOF") != std::string::npos);
    EXPECT_TRUE(warned);
}

}  // namespace

namespace {

// Turns a running number into a bit address: 37 gives byte 4, bit 5. Bytes wrap after 15, so 128
// becomes 0.0 again and large seeds stay within 16 bytes.
std::string Bit(const char* area, int n) { return std::string(area) + std::to_string(n / 8 % 16) + "." + std::to_string(n % 8); }

// rows x cols contacts joined at every column, ending in one coil: the densest network the
// editor builds.
Picture Mesh(int rows, int cols, int seed) {
    // Mesh(2, 2, 0) gives the rows "I0.0 I0.1 (Q0.0)" and "I0.3 ^I0.4 ^.". The ^ joins a cell to
    // the row above; column 0 goes without it, and the lower rows end in a link instead of a coil.
    Picture p;
    for (int r = 0; r < rows; ++r) {
        std::string row;
        for (int c = 0; c < cols; ++c) row += (r > 0 && c > 0 ? "^" : "") + Bit("I", seed + r * 3 + c) + " ";
        row += r == 0 ? "(" + Bit("Q", seed) + ")" : "^.";
        p.push_back(row);
    }
    return p;
}

std::vector<uint8_t> CompiledImages(CLadderDoc& doc) {
    // The 8051 image of so large a program may pass the controller's size; it is compared anyway.
    if (!CompileProject(doc)) return {};
    GetCodeGenerator().FinishImage();
    // Copied out, because the next compile reuses the shared image. An empty result means that the
    // compile failed, which the caller checks before comparing.
    std::vector<uint8_t> images = GetProgramImage().GetBytes();
    const std::vector<uint8_t>& parameters = GetParameterImage().GetBytes();
    images.insert(images.end(), parameters.begin(), parameters.end());
    return images;
}

}  // namespace

// The project's file keeps everything the code depends on: 128 networks of 32 x 31 meshed contacts
// compile to the same images before a save and after the reload, in both code families.
TEST_F(ProjectCompile, DenseProjectCompilesToTheSameImagesAfterSaveAndReload) {
    OnlyMainBlock();
    std::vector<Picture> networks;
    for (int i = 0; i < 128; ++i) networks.push_back(Mesh(32, 31, i));
    SetNetworks(Block(kBlockMain, 0), networks);
    rstest::TempDir dir;
    const wxString path = wxString::FromUTF8(dir.File("dense.rgx"));
    // Saved once, ahead of both compiles, so neither CPU setting made in the loop is in the file
    // and the reloaded document needs its own SetCpuType.
    ASSERT_TRUE(doc.OnSaveDocument(path));
    for (int cpu : {kNativeCpu, kWordCpu}) {
        SCOPED_TRACE(cpu);
        UseCpu(cpu);
        host.document = &doc;
        const std::vector<uint8_t> before = CompiledImages(doc);
        ASSERT_FALSE(before.empty());

        CLadderDoc reloaded;
        // The services must answer for the document being compiled, so the host is switched over
        // before the load and the compile.
        host.document = &reloaded;
        ASSERT_TRUE(reloaded.OnOpenDocument(path));
        reloaded.SetCpuType(cpu);
        // Compared inside EXPECT_TRUE, so a mismatch prints only false and not the bytes of two
        // very large images.
        EXPECT_TRUE(CompiledImages(reloaded) == before);
        // Switched back before reloaded goes out of scope at the end of this pass; otherwise the
        // host would point to a destroyed document.
        host.document = &doc;
    }
}
