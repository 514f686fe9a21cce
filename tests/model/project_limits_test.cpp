// Limits that agree: a project at a limit saves and opens to the same bytes; an edit or a save
// that would pass one is refused with a message that names it, and the file on disk stays.
#include "base/text.h"
#include "model/block_edit.h"
#include "model/comment_box.h"
#include "model/instruction_table.h"
#include "model/ladder_info.h"
#include "model/ladder_manager.h"
#include "model/project_file.h"
#include "model/project_header.h"
#include "model/rung.h"
#include "model/symbol_grid_table.h"
#include "model/symbol_tab_mrg.h"
#include "model_test_host.h"
#include "support/typical_networks.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using rstest::DocFixture;
using rstest::ExpectRoundTrip;
using rstest::ExpectSaveRefused;
using rstest::EditRefusalText;

namespace {

// Hands out a raw pointer into the document, with no check that a first main block exists. It is
// valid only while that document lives, which in these tests means as long as the fixture.
CLadder* MainLadder(CLadderDoc& doc) { return doc.GetLadderManager()->MainBlocks()[0]->GetLadder(); }
CladderInfo* MainBlock(CLadderDoc& doc) { return doc.GetLadderManager()->MainBlocks()[0].get(); }

}  // namespace

TEST(ProjectLimits, TwentyThousandTypicalNetworksSaveAndOpenToTheSameBytes) {
    DocFixture f;
    // The count is for the whole project, so the networks a new project already holds come off the
    // number to append.
    rstest::AppendTypicalNetworks(MainLadder(f.doc), 20000 - 3, 11);  // with the new project's three networks
    ASSERT_EQ(20000u, f.doc.GetLadderManager()->CountNetworks());
    EXPECT_EQ(ProjectLimit::kNone, f.doc.PassedLimit());
    ExpectRoundTrip(f);
}

// PayloadSize has to predict the written size exactly, since the payload tests below rely on it to
// stand on the last allowed byte.
TEST(ProjectLimits, PayloadSizeIsWhatASaveWrites) {
    DocFixture f;
    rstest::AppendTypicalNetworks(MainLadder(f.doc), 50, 11);
    // Mixed text tells bytes from characters: these 11 characters take 13 bytes in GBK, so a size
    // taken from the string length would come out 2 short.
    MainLadder(f.doc)->GetRung(3)->GetComment()->SetText(U8("注释 with GBK"));
    ByteVector payload;
    ASSERT_TRUE(f.doc.WritePayload(&payload));
    EXPECT_EQ(payload.size(), f.doc.PayloadSize());
}

// Rows, columns and comment bytes all stand at their maximum together, so the round trip also
// shows that the limits do not exclude one another.
TEST(ProjectLimits, ANetworkAtItsLimitsRoundTrips) {
    DocFixture f;
    CRung* r = MainLadder(f.doc)->GetRung(0);
    // A new network already has columns and one row, so only the difference is inserted. The cell
    // at 0, 0 is looked up again for the second call.
    r->InsertColumns(r->GetElementAt(0, 0), true, kMaxRungColumns - r->GetColumnCount());
    r->InsertRows(r->GetElementAt(0, 0), true, kMaxRungRows - 1);
    // An ASCII character is stored as one byte, so here the length in characters equals the length
    // in bytes.
    r->GetComment()->SetText(wxString(kMaxRungCommentBytes, 'c'));
    ASSERT_EQ(kMaxRungRows, r->GetRowCount());
    ASSERT_EQ(kMaxRungColumns, r->GetColumnCount());
    EXPECT_EQ(ProjectLimit::kNone, f.doc.PassedLimit());
    ExpectRoundTrip(f);
}

TEST(ProjectLimits, TheMostNetworksRoundTripAndOneMoreIsRefused) {
    DocFixture f;
    CLadder* ladder = MainLadder(f.doc);
    // CountNetworks takes in the subroutine networks as well as the main block's, so the number
    // still free comes from the manager and not from this ladder.
    ladder->AppendRungs(static_cast<int>(kMaxProjectNetworks - f.doc.GetLadderManager()->CountNetworks()));
    ladder->RenumberRungs();
    ASSERT_EQ(kMaxProjectNetworks, f.doc.GetLadderManager()->CountNetworks());
    ExpectRoundTrip(f);

    // Inserting one more network, pasting one, or undoing a deletion that brings one back.
    CladderInfo* block = MainBlock(f.doc);
    // Starts the list afresh, so that the two messages counted below can only come from the insert
    // and the paste.
    f.prompt.shown.clear();
    CElement* cursor = ladder->GetRung(0)->GetElementAt(0, 0);
    EXPECT_FALSE(EditInsertRungs(*block, cursor, true, 1));
    // The paste takes the networks over by unique_ptr. After the refusal the test has none left to
    // release, and the project's count must not have moved.
    std::vector<std::unique_ptr<CRung>> pasted;
    pasted.push_back(std::make_unique<CRung>(ladder));
    pasted.back()->InitNew();
    EXPECT_FALSE(EditPasteRungs(*block, cursor, std::move(pasted)));
    EXPECT_EQ(kMaxProjectNetworks, f.doc.GetLadderManager()->CountNetworks());
    ASSERT_EQ(2u, f.prompt.shown.size());
    for (const auto& shown : f.prompt.shown) EXPECT_EQ(EditRefusalText(ProjectLimit::kNetworks), shown.text);

    // Sets up an undo that no longer fits. The deletion takes the project from 65536 networks to
    // 65535, the insert in the subroutine brings it back to 65536, and undoing the deletion would
    // make 65537.
    block->SetCurrentElement(nullptr);
    block->Selection().push_back(ladder->GetRung(5));
    ASSERT_NE(nullptr, EditDeleteSelectedRungs(*block));
    CladderInfo* sbr = f.doc.GetLadderManager()->Subroutines()[0].get();
    CElement* sbrCursor = sbr->GetLadder()->GetRung(0)->GetElementAt(0, 0);
    // The insert goes to another block, so it takes up the freed place while the deletion is still
    // what Undo on the main block would reverse.
    ASSERT_TRUE(EditInsertRungs(*sbr, sbrCursor, true, 1));
    f.prompt.shown.clear();
    // Undo is held to the same limit as a fresh edit: it returns false, shows one message and
    // leaves the network count as it was.
    EXPECT_FALSE(block->Undo());
    EXPECT_EQ(kMaxProjectNetworks, f.doc.GetLadderManager()->CountNetworks());
    ASSERT_EQ(1u, f.prompt.shown.size());
    EXPECT_EQ(EditRefusalText(ProjectLimit::kNetworks), f.prompt.shown[0].text);

    // Past the limit by other means, the save refuses and names it.
    ladder->AppendRungs(1);
    ExpectSaveRefused(f, ProjectLimit::kNetworks);
}

TEST(ProjectLimits, ACommentPastItsLimitIsTakenBackAndNotSaved) {
    DocFixture f;
    CladderInfo* block = MainBlock(f.doc);
    CRung* r = MainLadder(f.doc)->GetRung(0);
    r->GetComment()->SetText("before");
    // The image before the edit is the yardstick: comparing the stored bytes afterwards covers the
    // whole network and not just its comment text.
    const ByteVector image = MainLadder(f.doc)->RungImage(r);
    // The callback changes the network and returns true, so the false result comes from the limit
    // check that follows it. EditRung must then put the old network back.
    EXPECT_FALSE(EditRung(*block, r, r->GetElementAt(0, 0), [r] {
        r->GetComment()->SetText(wxString(kMaxRungCommentBytes + 1, 'c'));
        return true;
    }));
    EXPECT_EQ(image, MainLadder(f.doc)->RungImage(r));
    // A refused edit leaves no undo step behind; otherwise the user could undo a change that never
    // took place.
    EXPECT_FALSE(block->CanUndo());
    ASSERT_EQ(1u, f.prompt.shown.size());
    EXPECT_EQ(EditRefusalText(ProjectLimit::kCommentBytes), f.prompt.shown[0].text);

    // Two-byte characters count as the two bytes they are stored as.
    EXPECT_FALSE(EditRung(*block, r, r->GetElementAt(0, 0), [r] {
        // 65536 / 2 + 1 is 32769 characters, stored as 65538 bytes. A check that counted
        // characters would let this through.
        r->GetComment()->SetText(wxString(kMaxRungCommentBytes / 2 + 1, wxUniChar(0x6CE8)));
        return true;
    }));
    // 32768 characters make exactly 65536 bytes. The limit itself is still allowed.
    EXPECT_TRUE(EditRung(*block, r, r->GetElementAt(0, 0), [r] {
        r->GetComment()->SetText(wxString(kMaxRungCommentBytes / 2, wxUniChar(0x6CE8)));
        return true;
    }));

    // Setting the text directly does not go through EditRung, so nothing takes it back and the
    // save is the last place that can refuse it.
    r->GetComment()->SetText(wxString(kMaxRungCommentBytes + 1, 'c'));
    ExpectSaveRefused(f, ProjectLimit::kCommentBytes);
}

// Unlike the other limits, a grid insert that asks for too much is not refused as a whole: what
// fits goes in, and the message gives the number that did.
TEST(ProjectLimits, RowsAndColumnsPastTheGridAreCutAndSaid) {
    struct Case {
        const char* name;
        bool rows;
        // Rows or columns, as `rows` says, that the network has before the edit. This plus
        // `inserted` must give the size afterwards.
        int before;
        int asked;
        int inserted;
        const char* said;  // null: nothing
    };
    // With 30 rows and 5 asked for, only 32 - 30 = 2 go in. The cases with 1 and 0 inserted also
    // fix the wording, singular for one and plural for zero.
    const Case cases[] = {
        {"rows up to 32", true, 30, 2, 2, nullptr},
        {"rows past 32", true, 30, 5, 2,
         "2 rows were inserted: a network holds at most 32 rows.\n插入了 2 行：一个网络最多 32 行。"},
        {"rows at 32", true, 32, 1, 0, "0 rows were inserted: a network holds at most 32 rows.\n插入了 0 行：一个网络最多 32 行。"},
        {"columns past 32", false, 31, 3, 1,
         "1 column was inserted: a network holds at most 32 columns.\n插入了 1 列：一个网络最多 32 列。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocFixture f;
        CladderInfo* block = MainBlock(f.doc);
        CRung* r = MainLadder(f.doc)->GetRung(0);
        // The starting size is built on the network directly, so no message is shown before the
        // edit under test. A new network has one row, hence before - 1.
        if (c.rows)
            r->InsertRows(r->GetElementAt(0, 0), true, c.before - 1);
        else
            r->InsertColumns(r->GetElementAt(0, 0), true, c.before - r->GetColumnCount());
        // The edit functions return how many were really inserted, which may be fewer than asked
        // for and may be 0.
        const int n = c.rows ? EditInsertRows(*block, r->GetElementAt(0, 0), true, c.asked)
                             : EditInsertColumns(*block, r->GetElementAt(0, 0), true, c.asked);
        EXPECT_EQ(c.inserted, n);
        EXPECT_EQ(c.before + c.inserted, c.rows ? r->GetRowCount() : r->GetColumnCount());
        // An insert that fits completely stays silent; a message appears only when something was
        // cut.
        if (c.said == nullptr) {
            EXPECT_TRUE(f.prompt.shown.empty());
        } else {
            ASSERT_EQ(1u, f.prompt.shown.size());
            EXPECT_EQ(wxString::FromUTF8(c.said), f.prompt.shown[0].text);
        }
    }
}

// Every limit message says what was refused in English and again in Chinese, naming the limit.
TEST(ProjectLimits, MessagesSayTheLimitInEnglishAndChinese) {
    // The texts are compared word for word, so a change of wording or of a limit's value has to be
    // made here too.
    struct Case {
        const char* name;
        wxString shown;
        const char* said;
    };
    // The same limits are worded for three situations: an edit that is refused, a file that cannot
    // be read, and a save that does not write. The columns from here pair the produced text with
    // the expected one.
    const Case cases[] = {
        {"an edit past the networks", LimitRefusalText(ProjectLimit::kNetworks),
         "This change is refused: the project would hold more than 65536 networks.\n此更改被拒绝：工程将包含超过 65536 个网络。"},
        {"an edit past the comment bytes", LimitRefusalText(ProjectLimit::kCommentBytes),
         "This change is refused: the project would hold a network comment of more than 65536 bytes.\n"
         "此更改被拒绝：工程将包含超过 65536 字节的网络注释。"},
        {"an edit past the subroutines", LimitRefusalText(ProjectLimit::kSubroutines),
         "This change is refused: the project would hold more than 128 subroutines.\n此更改被拒绝：工程将包含超过 128 个子程序。"},
        {"a file past the columns", ProjectFileMessage(kProjectInvalid, ProjectLimit::kColumns),
         "Sorry, could not read this file: it holds a network of more than 32 columns.\n"
         "无法读取此文件：文件包含超过 32 列的网络。"},
        {"a file larger than any project file", ProjectFileMessage(kProjectInvalid, ProjectLimit::kFileSize),
         "Sorry, could not read this file: it is larger than any project file can be (more than 34603008 bytes).\n"
         "无法读取此文件：文件大于任何工程文件可能的大小（超过 34603008 字节）。"},
        {"a save past the symbol tables", ProjectFileMessage(kProjectCannotSave, ProjectLimit::kSymbolTables),
         "Could not save this project: it holds more than 1024 symbol tables. The file was not written.\n"
         "无法保存此工程：工程包含超过 1024 个符号表。文件没有写入。"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wxString::FromUTF8(c.said), c.shown) << c.name;
    // Walks the enumerators by value, so a limit added between these two ends without a text in
    // both languages fails here. One added after kCycleBlocks is not reached until the end of the
    // loop moves.
    for (int limit = static_cast<int>(ProjectLimit::kPayload); limit <= static_cast<int>(ProjectLimit::kCycleBlocks);
         ++limit) {
        EXPECT_FALSE(ProjectLimitText(static_cast<ProjectLimit>(limit)).empty()) << limit;
        EXPECT_FALSE(ProjectLimitChineseText(static_cast<ProjectLimit>(limit)).empty()) << limit;
    }
}

TEST(ProjectLimits, ChangesThatWouldPassThePayloadAreRefused) {
    DocFixture f;
    CladderInfo* block = MainBlock(f.doc);
    CLadder* ladder = MainLadder(f.doc);
    // Leaves exactly ten bytes free, which the next edits use up to the byte.
    rstest::FillPayloadTo(f.doc, kMaxProjectPayload - 10);
    EXPECT_EQ(ProjectLimit::kNone, f.doc.PassedLimit());

    // A comment that takes the rest fits; a byte more does not.
    CRung* last = ladder->GetRung(ladder->GetRungCount() - 1);
    // The edits below replace the whole comment, so the text must be the old length plus the
    // growth. With one byte per character, had + 10 adds ten bytes.
    const size_t had = last->GetComment()->GetText().length();
    EXPECT_TRUE(EditRung(*block, last, last->GetElementAt(0, 0), [&] {
        last->GetComment()->SetText(wxString(had + 10, 'q'));
        return true;
    }));
    EXPECT_EQ(kMaxProjectPayload, f.doc.PayloadSize());
    ExpectRoundTrip(f);
    f.prompt.shown.clear();
    // One character more than the accepted text would put the payload at the limit plus one. The
    // size must stay at the limit, with the accepted comment still in place.
    EXPECT_FALSE(EditRung(*block, last, last->GetElementAt(0, 0), [&] {
        last->GetComment()->SetText(wxString(had + 11, 'q'));
        return true;
    }));
    EXPECT_EQ(kMaxProjectPayload, f.doc.PayloadSize());
    CElement* cursor = last->GetElementAt(0, 0);
    // There is ample room in the number of networks, but a new network also needs bytes, so the
    // refusal names the payload.
    EXPECT_FALSE(EditInsertRungs(*block, cursor, true, 1));
    ASSERT_EQ(2u, f.prompt.shown.size());
    for (const auto& shown : f.prompt.shown) EXPECT_EQ(EditRefusalText(ProjectLimit::kPayload), shown.text);

    // Past it by other means, the save refuses.
    last->GetComment()->SetText(wxString(had + 11, 'q'));
    ExpectSaveRefused(f, ProjectLimit::kPayload);
}

// Symbol tables and their rows: the table or row that reaches a limit is taken, the next one is
// refused with the limit named, whether it comes from the tree, the grid or the system file.
TEST(ProjectLimits, SymbolTablesAndRowsStopAtTheirLimits) {
    // Each case runs twice in a fresh project: once with room for one more, where the edit must be
    // accepted, and once with none, where it must be refused naming `limit`.
    struct Case {
        const char* name;
        // Leaves room for `room` more of what the edit adds (0: the project is at the limit).
        std::function<void(DocFixture&, int64_t room)> prepare;
        // Returns true when the edit took effect, so that accepted and refused can be told apart
        // in one way for all cases.
        std::function<bool(DocFixture&)> edit;
        ProjectLimit limit;
    };
    const auto userTable = [](DocFixture& f) { return f.doc.GetSymbolTabMrg()->GetTable(1); };
    // Tables are added one at a time until `room` are left. An ASSERT inside a lambda leaves only
    // the lambda, so the test itself goes on after a failure here.
    const auto fillTables = [](DocFixture& f, int64_t room) {
        while (f.doc.GetSymbolTabMrg()->CountUserTables() < kMaxSymbolTables - room)
            ASSERT_NE(nullptr, f.doc.GetSymbolTabMrg()->AddTable());
    };
    // The symbol limit is for the whole project, so the rows already counted in its user tables
    // come off before the rest is appended to this one.
    const auto fillSymbols = [&](DocFixture& f, int64_t room) {
        CSymbolGridTable grid(userTable(f));
        ASSERT_TRUE(grid.AppendRows(static_cast<int>(kMaxProjectSymbols - room - f.doc.GetSymbolTabMrg()->CountUserSymbols())));
    };
    // One unit of room is three bytes, the size of the \"abc\" that the edit types: with room 1 it
    // fits exactly, with room 0 there is no byte left.
    const auto fillPayload = [&](DocFixture& f, int64_t room) {
        rstest::FillPayloadTo(f.doc, kMaxProjectPayload - 3 * static_cast<size_t>(room));
    };
    const Case cases[] = {
        {"a new table", fillTables, [](DocFixture& f) { return f.doc.GetSymbolTabMrg()->AddTable() != nullptr; },
         ProjectLimit::kSymbolTables},
        {"a row appended", fillSymbols, [&](DocFixture& f) { return CSymbolGridTable(userTable(f)).AppendRows(1); },
         ProjectLimit::kSymbols},
        {"a row inserted", fillSymbols, [&](DocFixture& f) { return CSymbolGridTable(userTable(f)).InsertRows(2, 1); },
         ProjectLimit::kSymbols},
        {"a text typed", fillPayload,
         [&](DocFixture& f) {
             // SetValue reports nothing to the caller, so the cell is read back to learn whether
             // the text was taken.
             CSymbolGridTable grid(userTable(f));
             grid.SetValue(0, 4, "abc");  // three bytes more
             return grid.GetValue(0, 4) == "abc";
         },
         ProjectLimit::kPayload},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // This project ends with the inner block. The accepted edit has used up its room, so
            // the refusal needs a project prepared anew.
            DocFixture f;
            c.prepare(f, 1);
            rstest::ExpectEditAccepted(f, [&] { return c.edit(f); });
        }
        DocFixture f;
        c.prepare(f, 0);
        rstest::ExpectEditRefused(f, c.limit, [&] { return c.edit(f); });
    }
}

// The system symbol file comes in as one table, whole or not at all.
TEST(ProjectLimits, TheSystemSymbolFileIsRefusedWholePastTheSymbolLimit) {
    DocFixture f;
    // A file of one table with three symbols.
    CSymbolTable file(nullptr, 0, false);
    // Emptied first, so that the table holds three symbols whatever the constructor put in.
    file.DeleteSymbols();
    file.AppendEmptySymbols(3);
    ByteVector bytes;
    CByteWriter out(&bytes);
    ASSERT_TRUE(file.Write(out));
    const std::string path = f.dir.File("system.sym");
    ASSERT_TRUE(rstest::WriteBytes(path, bytes));

    CSymbolTabMrg* symbols = f.doc.GetSymbolTabMrg();
    // Leaves room for two symbols while the file brings three. Taking in a part would be possible
    // here, and that is what must not happen.
    ASSERT_TRUE(CSymbolGridTable(symbols->GetTable(1)).AppendRows(
        static_cast<int>(kMaxProjectSymbols - 2 - symbols->CountUserSymbols())));
    const int tables = symbols->GetTableCount();
    rstest::ExpectEditRefused(f, ProjectLimit::kSymbols,
                              [&] { return ImportSystemSymbolFile(symbols, wxString::FromUTF8(path)) != nullptr; });
    // The table count shows that the refused import did not leave an empty or partly filled table
    // behind.
    EXPECT_EQ(tables, symbols->GetTableCount());

    // Deleting one row raises the free places from two to three, so the same file now fits exactly
    // and the project ends at the limit.
    ASSERT_TRUE(CSymbolGridTable(symbols->GetTable(1)).DeleteRows(0, 1));
    CSymbolTable* imported = nullptr;
    rstest::ExpectEditAccepted(f, [&] {
        imported = ImportSystemSymbolFile(symbols, wxString::FromUTF8(path));
        return imported != nullptr;
    });
    ASSERT_NE(nullptr, imported);
    EXPECT_EQ(3u, imported->Symbols().size());
    EXPECT_EQ(kMaxProjectSymbols, symbols->CountUserSymbols());
}
