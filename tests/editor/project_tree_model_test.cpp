// The project tree's model: root and node texts, pictures, popup items per kind, the enable rule
// and the limits on new program blocks.
#include "editor/project_tree_model.h"

#include "base/text.h"
#include "model/cpu_types.h"
#include "model/ladder_doc.h"
#include "model/ladder_manager.h"

#include "model/model_test_host.h"

#include <gtest/gtest.h>

namespace {

// Flattens a menu into one list for comparison: a separator becomes 0 and a submenu becomes -1
// followed by the ids of its items. Nothing marks the submenu's end, so in the cycle block's list
// 6092 stands right after the submenu's 6085 although it belongs to the outer menu. Only one level
// of nesting is followed.
std::vector<int> Ids(const std::vector<PopupItem>& items) {
    std::vector<int> ids;
    for (const PopupItem& i : items) {
        if (i.type == PopupItem::Separator) ids.push_back(0);
        if (i.type == PopupItem::Item) ids.push_back(i.id);
        if (i.type == PopupItem::Submenu) {
            ids.push_back(-1);
            for (const PopupItem& s : i.items) ids.push_back(s.id);
        }
    }
    return ids;
}

class ProjectTreeTest : public ::testing::Test {
protected:
    // The host is given the document and subscribed before the new project is made, so it is
    // already listening while OnNewDocument runs.
    void SetUp() override {
        host.document = &doc;
        doc.Subscribe(&host);
        ASSERT_TRUE(doc.OnNewDocument());  // Main, SBR0, INT0
    }
    // The order of these members matters: the scope is built from the host's services, and the
    // document comes last so that it is destroyed first, while both still exist.
    rstest::RecordingHost host;
    CScopedModelServices scope{host.Services()};
    CLadderDoc doc;
};

TEST(ProjectTree, RootTextIsThePathWithoutExtensionAndTheCpuType) {
    const wxString name = GetCpuTypeName(3);
    EXPECT_EQ(ProjectTreeModel::RootText("D:\\work\\pump.rgx", 3), "D:\\work\\pump(CPU " + name + ")");
    // The text ends at the first dot of the whole path, even one in a folder name, so
    // "/home/a.b/pump" gives "/home/a".
    EXPECT_EQ(ProjectTreeModel::RootText("/home/a.b/pump", 3), "/home/a(CPU " + name + ")");
    EXPECT_EQ(ProjectTreeModel::RootText("pump", 3), "pump(CPU " + name + ")");
    EXPECT_EQ(ProjectTreeModel::RootText("x.rgx", 99), "x(CPU UnknownType)");
}

TEST(ProjectTree, PopupItemsPerKind) {
    // Expected ids in the form Ids() returns. The last case, 15, is a kind without a menu and must
    // give an empty list rather than a default one.
    struct Case {
        int kind;
        std::vector<int> ids;
    } cases[] = {
        {BrowKind::kProject, {6079, 0, 6007, 6047}},
        {BrowKind::kProgramBlocks, {-1, 6084, 6086, 6085}},
        {BrowKind::kSymbolTables, {-1, 6087, 6088}},
        {BrowKind::kStatusCharts, {-1, 6090}},
        {BrowKind::kDataBlocks, {-1, 6091}},
        {BrowKind::kSystemBlock, {6080}},
        {BrowKind::kCommunications, {6080}},
        {BrowKind::kCycleBlock, {6080, 0, 6081, 6082, 6083, 0, -1, 6084, 6086, 6085, 6092, 0, 6093, 0, 6094, 0, 6095}},
        {BrowKind::kSystemSymbols, {6080, 0, 6081, 6082, 6083, 0, -1, 6087, 6088, 0, 6093}},
        {BrowKind::kUserSymbols, {6080, 0, 6081, 6082, 6083, 0, -1, 6087, 6088, 6092, 0, 6093}},
        {BrowKind::kStatusChart, {6080, 0, 6081, 6082, 6083, 0, -1, 6090, 6092, 0, 6093}},
        {BrowKind::kMemoryTable, {6080, 0, 6081, 6082, 6083, 0, -1, 6091, 6092, 0, 6093}},
        {15, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Ids(ProjectTreeModel::PopupItems(c.kind, "x")), c.ids) << c.kind;
    const auto items = ProjectTreeModel::PopupItems(BrowKind::kSubroutineBlock, "SBR-0");
    // Starts as false so that a menu without any 6092 item fails too, not just one with the wrong
    // text.
    bool found = false;
    for (const PopupItem& i : items)
        if (i.id == 6092) found = i.text == "Delete SBR-0";
    EXPECT_TRUE(found);
    EXPECT_EQ(ProjectTreeModel::PopupItems(BrowKind::kProgramBlocks, "")[0].text, U8("insert 插入..."));
}

TEST(ProjectTree, EnableRule) {
    // Unchanged means the rule makes no decision for that item. For 6079 that happens without a
    // current node; with one, the item is enabled, or disabled during monitoring. For 6092 the
    // kind decides as well: 8 is disabled even when not monitoring, 9 is enabled, and 12 and -1
    // are left alone.
    struct Case {
        int id;
        bool current;
        int kind;
        bool monitoring;
        EnableState state;
    } cases[] = {
        {6079, false, 0, false, EnableState::Unchanged}, {6079, true, 0, false, EnableState::Enabled},
        {6079, true, 0, true, EnableState::Disabled},    {6084, true, 1, true, EnableState::Disabled},
        {6086, true, 1, false, EnableState::Enabled},    {6081, true, 8, true, EnableState::Disabled},
        {6092, true, 8, false, EnableState::Disabled},   {6092, true, 9, false, EnableState::Enabled},
        {6092, true, 10, true, EnableState::Disabled},   {6092, true, 12, false, EnableState::Unchanged},
        {6092, true, -1, false, EnableState::Unchanged}, {6087, true, 2, true, EnableState::Unchanged},
        {6080, true, 8, true, EnableState::Unchanged},
        // Items without an effect are never offered.
        {6081, true, 8, false, EnableState::Disabled},   {6083, false, 8, false, EnableState::Disabled},
        {6093, true, 8, false, EnableState::Disabled},   {6094, true, 9, false, EnableState::Disabled},
        {6095, true, 8, false, EnableState::Disabled},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProjectTreeModel::EnableRule(c.id, c.current, c.kind, c.monitoring), c.state)
            << c.id << " kind " << c.kind;
}

TEST_F(ProjectTreeTest, TreeOfANewProject) {
    ProjectTreeNode root;
    // The reference tables may be null; the tree still gets all seven groups.
    ASSERT_TRUE(ProjectTreeModel::Build(&doc, nullptr, &root));
    EXPECT_EQ(root.kind, BrowKind::kProject);
    EXPECT_EQ(root.image, 0);
    // An assertion rather than an expectation, because the loop below indexes seven children.
    ASSERT_EQ(root.children.size(), 7u);
    // The groups have kinds 1 to 7 in tree order, hence i + 1 below. The picture numbers have gaps
    // because nodes inside the groups use some of them: 2 for a subroutine block, 8 for a status
    // chart and 10 for a memory table.
    const int images[] = {1, 4, 7, 9, 11, 12, 13};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(root.children[i].kind, i + 1);
        EXPECT_EQ(root.children[i].image, images[i]);
    }
    EXPECT_EQ(root.children[0].text, U8("程序块Program Block"));
    EXPECT_EQ(root.children[6].name, "Communications");
    const auto& blocks = root.children[0].children;
    ASSERT_EQ(blocks.size(), 3u);  // cycle, interrupt, subroutine
    EXPECT_EQ(blocks[0].text, "Main(OB0)");
    EXPECT_EQ(blocks[0].kind, BrowKind::kCycleBlock);
    EXPECT_EQ(blocks[1].text, "INT-0(INT0)");
    EXPECT_EQ(blocks[1].kind, BrowKind::kInterruptBlock);
    EXPECT_EQ(blocks[2].text, "SBR-0(SBR0)");
    EXPECT_EQ(blocks[2].image, 2);
    EXPECT_EQ(blocks[2].selectedImage, -1);

    // Without a document, Build reports failure and leaves the node without children.
    ProjectTreeNode none;
    EXPECT_FALSE(ProjectTreeModel::Build(nullptr, nullptr, &none));
    EXPECT_TRUE(none.children.empty());
}

TEST_F(ProjectTreeTest, ReferenceTablesAreListed) {
    // The stub's entries have null first members, which is enough here: the nodes take their texts
    // from the second.
    struct Tables : IReferenceTables {
        std::vector<Entry> StatusCharts() const override { return {{nullptr, "CHT1"}}; }
        std::vector<Entry> MemoryTables() const override { return {{nullptr, "VB0:10"}, {nullptr, "MB0:4"}}; }
    } tables;
    ProjectTreeNode root;
    ProjectTreeModel::Build(&doc, &tables, &root);
    ASSERT_EQ(root.children[2].children.size(), 1u);
    EXPECT_EQ(root.children[2].children[0].kind, BrowKind::kStatusChart);
    EXPECT_EQ(root.children[2].children[0].image, 8);
    ASSERT_EQ(root.children[3].children.size(), 2u);
    EXPECT_EQ(root.children[3].children[1].text, "MB0:4");
    EXPECT_EQ(root.children[3].children[1].image, 10);
}

TEST_F(ProjectTreeTest, BlockLimits) {
    CladderManager* m = doc.GetLadderManager();
    // Cleared before each refused insertion, so that the check after it shows the refusal itself
    // left the document unmodified.
    doc.SetModified(false);
    EXPECT_EQ(ProjectTreeModel::InsertBlock(&doc, 6084), nullptr);  // the one cycle block exists
    EXPECT_FALSE(doc.IsModified());
    // The new project already has INT0, so 127 insertions fill the limit of 128 and the next one
    // must fail.
    for (int i = 1; i < 128; ++i) ASSERT_NE(ProjectTreeModel::InsertBlock(&doc, 6086), nullptr) << i;
    EXPECT_EQ(m->Interrupts().size(), 128u);
    EXPECT_TRUE(doc.IsModified());
    doc.SetModified(false);
    EXPECT_EQ(ProjectTreeModel::InsertBlock(&doc, 6086), nullptr);
    EXPECT_EQ(m->Interrupts().size(), 128u);
    EXPECT_FALSE(doc.IsModified());
    // Full interrupt blocks do not hinder subroutines. SBR0 exists, so the new one gets number 1,
    // and it arrives with a ladder holding one rung.
    CladderInfo* sbr = ProjectTreeModel::InsertBlock(&doc, 6085);
    ASSERT_NE(sbr, nullptr);
    EXPECT_EQ(sbr->GetNumber(), 1);
    ASSERT_NE(sbr->GetLadder(), nullptr);
    EXPECT_EQ(sbr->GetLadder()->GetRungCount(), 1);
}

TEST_F(ProjectTreeTest, DeletingBlocksKeepsTheMainBlockAndRefreshesFindResults) {
    CladderManager* m = doc.GetLadderManager();
    CladderInfo* main = m->MainBlocks()[0].get();
    EXPECT_FALSE(ProjectTreeModel::DeleteBlock(&doc, main));
    EXPECT_EQ(m->MainBlocks().size(), 1u);
    // Forgets the calls made so far, so that "ld 14" can only come from the deletion below.
    host.calls.clear();
    // The pointer is borrowed from the manager's list, which the deletion empties, so it must not
    // be used after DeleteBlock.
    CladderInfo* sbr = m->Subroutines()[0].get();
    EXPECT_TRUE(ProjectTreeModel::DeleteBlock(&doc, sbr));
    EXPECT_TRUE(m->Subroutines().empty());
    EXPECT_TRUE(host.Called("ld 14"));
    EXPECT_TRUE(doc.IsModified());
}

// A new block brings a network: it is refused, with the limit named and nothing changed, when the
// project holds the most networks or payload it may; at the limit the project saves and reopens.
TEST(ProjectTreeLimits, ANewBlockMustFitTheProject) {
    // The payload a new subroutine adds, seen from outside.
    size_t blockBytes = 0;
    {
        // Measured in a project of its own instead of written as a number, so the payload cases
        // stay exactly on the edge if the size of a block changes.
        rstest::DocFixture g;
        const size_t before = g.doc.PayloadSize();
        ASSERT_NE(ProjectTreeModel::InsertBlock(&g.doc, 6085), nullptr);
        blockBytes = g.doc.PayloadSize() - before;
    }
    struct Case {
        const char* name;
        int64_t networks;  // networks before the insertion; 0: leave them
        size_t payload;    // payload before the insertion; 0: leave it
        int commandId;
        ProjectLimit refused;
    };
    // A new block brings one network, so starting one below the maximum lands exactly on it and is
    // accepted, while starting at the maximum is refused. The payload works alike: maximum -
    // blockBytes + blockBytes just fits, and one byte more does not. blockBytes was measured on a
    // subroutine, so the "a byte short" case relies on an interrupt block taking at least as much.
    const Case cases[] = {
        {"one network left", kMaxProjectNetworks - 1, 0, 6085, ProjectLimit::kNone},
        {"no network left", kMaxProjectNetworks, 0, 6086, ProjectLimit::kNetworks},
        {"payload left for the block", 0, kMaxProjectPayload - blockBytes, 6085, ProjectLimit::kNone},
        {"a byte short", 0, kMaxProjectPayload - blockBytes + 1, 6086, ProjectLimit::kPayload},
        {"every interrupt block number taken", 0, 0, 6086, ProjectLimit::kInterrupts},
        {"the cycle block's one number taken by the main block", 0, 0, 6084, ProjectLimit::kCycleBlocks},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh project, since the filling below would otherwise carry over into
        // the next one.
        rstest::DocFixture f;
        CladderManager* m = f.doc.GetLadderManager();
        CLadder* main = m->MainBlocks()[0]->GetLadder();
        if (c.networks > 0) {
            // The limit counts the networks of the whole project, so those already present in all
            // blocks are subtracted before the main block is filled up.
            main->AppendRungs(static_cast<int>(c.networks - m->CountNetworks()));
            main->RenumberRungs();
        }
        if (c.payload > 0) rstest::FillPayloadTo(f.doc, c.payload);
        // Uses up the interrupt numbers through the same command that is tested. The cycle block
        // case needs no such preparation, because the main block already holds the one number.
        if (c.refused == ProjectLimit::kInterrupts) {
            while (m->Interrupts().size() < 128u) ASSERT_NE(ProjectTreeModel::InsertBlock(&f.doc, 6086), nullptr);
        }
        // Wrapped in a lambda so that the helpers below run the insertion themselves; a null block
        // counts as a refusal.
        const auto insert = [&] { return ProjectTreeModel::InsertBlock(&f.doc, c.commandId) != nullptr; };
        if (c.refused == ProjectLimit::kNone)
            rstest::ExpectEditAccepted(f, insert);
        else
            rstest::ExpectEditRefused(f, c.refused, insert);
    }
}

}  // namespace
