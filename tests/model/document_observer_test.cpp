/*
 * Checks how a document passes its changes to subscribed observers, and how its block and
 * symbol-table managers reach windows through the same channel. The fixture owns the document and
 * one text log; a test puts observers on the stack, subscribes them, triggers a change and
 * compares the log or the events they kept. The document outlives those observers, so each is
 * unsubscribed before its test ends, by the test itself or by a reaction during the news.
 */
#include "model/document_observer.h"

#include "base/busy.h"
#include "model/ladder_doc.h"
#include "model/ladder_info.h"
#include "model/ladder_manager.h"
#include "model/symbol_tab_mrg.h"
#include "model/symbol_table.h"
#include "support/fake_prompt.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Records the news it hears as "name:change:value"; may answer which block a work window shows.
class Observer : public IDocumentObserver {
public:
    Observer(const char* name, std::vector<std::string>* log) : name_(name), log_(log) {}
    void OnDocumentChanged(CLadderDoc& doc, const DocumentEvent& e) override {
        // Recorded before react runs, so an observer that unsubscribes itself in its reaction
        // still leaves its entry.
        log_->push_back(name_ + ":" + std::to_string(static_cast<int>(e.change)) + ":" + std::to_string(e.value));
        events.push_back(e);
        if (react) react(doc);
    }
    CladderInfo* GetShownBlock(BlockView view) const override {
        return view == BlockView::Mnemonic ? mnemonicBlock : nullptr;
    }

    std::vector<DocumentEvent> events;
    std::function<void(CLadderDoc&)> react;
    CladderInfo* mnemonicBlock = nullptr;

private:
    std::string name_;
    std::vector<std::string>* log_;
};

// Builds the same text as OnDocumentChanged above; the two formats must change together, or every
// log comparison fails.
std::string Entry(const char* name, DocumentChange change, int value) {
    return std::string(name) + ":" + std::to_string(static_cast<int>(change)) + ":" + std::to_string(value);
}

class DocumentObserverTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so the fake prompt is installed before the document
    // exists and stays until after it is destroyed.
    DocumentObserverTest() : promptScope(&prompt) { doc.OnNewDocument(); }
    rstest::FakePrompt prompt;
    rstest::ScopedPrompt promptScope;
    CLadderDoc doc;
    std::vector<std::string> log;
};

TEST_F(DocumentObserverTest, SubscribersHearChangesInOrderUntilTheyUnsubscribe) {
    Observer a("a", &log), b("b", &log);
    doc.Subscribe(&a);
    doc.Subscribe(&b);
    doc.Subscribe(&a);  // once only
    doc.SetCpuType(4);
    doc.Unsubscribe(&a);
    doc.NotifyIOConfigView(3);
    const DocumentChange cpu = DocumentChange::CpuTypeChanged;
    EXPECT_EQ(log[0], Entry("a", cpu, 4));
    EXPECT_EQ(log[1], Entry("b", cpu, 4));
    EXPECT_EQ(log.back(), Entry("b", DocumentChange::IOConfigChanged, 3));
    // Had the second Subscribe(&a) left an extra registration behind, the single Unsubscribe would
    // not silence a, and its entry would turn up here.
    for (const std::string& line : log) EXPECT_NE(line, Entry("a", DocumentChange::IOConfigChanged, 3));
    doc.Unsubscribe(&b);
}

// A window that closes while it is told (and takes another with it) is not called again.
TEST_F(DocumentObserverTest, AnObserverRemovedDuringTheNewsIsNotCalled) {
    Observer a("a", &log), b("b", &log);
    a.react = [&](CLadderDoc& d) {
        d.Unsubscribe(&a);
        // b is next in line when a removes it, so the document must notice removals while it is
        // still going through its observers.
        d.Unsubscribe(&b);
    };
    doc.Subscribe(&a);
    doc.Subscribe(&b);
    doc.ResetOnlineData();
    EXPECT_EQ(log, (std::vector<std::string>{Entry("a", DocumentChange::OnlineDataReset, doc.GetCpuType())}));
    doc.ResetOnlineData();
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(DocumentObserverTest, BlocksAndSymbolTablesAskTheirWindowsThroughTheDocument) {
    Observer a("a", &log);
    doc.Subscribe(&a);
    CladderManager* blocks = doc.GetLadderManager();
    CladderInfo* sbr = blocks->FindBlock(kBlockSubroutine, 0);
    ASSERT_NE(sbr, nullptr);
    // With no window knowing a block, the ladder view opens on the main block.
    blocks->ShowAllInLadderView(nullptr);
    ASSERT_FALSE(a.events.empty());
    // Refers into a.events, so it is valid only until the clear below.
    const DocumentEvent& main = a.events.back();
    EXPECT_EQ(main.change, DocumentChange::ShowBlockInLadder);
    EXPECT_EQ(main.block, blocks->FindBlock(kBlockMain, 0));
    EXPECT_EQ(main.value, 1);
    // Otherwise on the block the instruction-list view shows; the others are shown inactive.
    a.events.clear();
    a.mnemonicBlock = sbr;
    blocks->ShowAllInLadderView(nullptr);
    int activated = 0;
    for (const DocumentEvent& e : a.events) {
        EXPECT_EQ(e.change, DocumentChange::ShowBlockInLadder);
        // The value is 1 for the block to activate and 0 for the others, so the sum counts
        // activations.
        activated += e.value;
    }
    EXPECT_EQ(activated, 1);
    // The activated block is announced last, after those shown inactive.
    EXPECT_EQ(a.events.back().block, sbr);
    EXPECT_EQ(a.events.back().value, 1);

    CSymbolTabMrg* symbols = doc.GetSymbolTabMrg();
    ASSERT_NE(symbols, nullptr);
    symbols->Reset();  // the default tables
    a.events.clear();
    symbols->ShowTable(nullptr);
    ASSERT_FALSE(a.events.empty());
    EXPECT_EQ(a.events[0].change, DocumentChange::ShowSymbolTable);
    EXPECT_NE(a.events[0].table, nullptr);
    EXPECT_EQ(a.events[0].value, 0);
    doc.Unsubscribe(&a);
}

class CountingBusy : public IBusyIndicator {
public:
    void BeginBusy(const wxString&) override { ++begun; }
    void EndBusy() override { ++ended; }
    int begun = 0;
    int ended = 0;
};

TEST_F(DocumentObserverTest, LongStepsShowTheDocumentsBusyCursorBalanced) {
    CountingBusy busy;
    doc.SetBusyIndicator(&busy);
    doc.SetModified(false);
    ASSERT_TRUE(doc.OnNewDocument());
    // Needed beside the balance check, which 0 == 0 would also pass.
    EXPECT_GT(busy.begun, 0);
    EXPECT_EQ(busy.begun, busy.ended);
    // busy is a local and dies before the fixture's document, which must not keep a pointer to it.
    doc.SetBusyIndicator(nullptr);
}

}  // namespace
