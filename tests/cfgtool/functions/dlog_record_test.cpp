// Data-log definition records: what the machine description offers, clamping on load, refused
// table indexes, and the byte layout of a stored record.
#include "cfgtool/functions/dlog_record.h"
#include "cfgtool/machine_info.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

// The two trigger modes have ranges that do not overlap, 100..36000 and 1..60, so a clamped time
// shows which mode's range was applied. The last valid indexes are 1 for the trigger, 2 for the
// mark and 1 for the save mode, which is where too large stored values must end up.
DlogInfo TwoTriggers(int budget = 4) {
    DlogInfo info;
    info.triggerCount = 2;
    info.triggerNames[0] = "Period";
    info.triggerMin[0] = 100;
    info.triggerMax[0] = 36000;
    info.triggerNames[1] = "Edge";
    info.triggerMin[1] = 1;
    info.triggerMax[1] = 60;
    info.markCount = 3;
    info.markNames[0] = "None";
    info.markNames[1] = "M1";
    info.markNames[2] = "M2";
    info.saveModeCount = 2;
    info.saveModeNames[0] = "Ring";
    info.saveModeNames[1] = "Stop";
    info.sourceCount = budget;
    return info;
}

using Record = std::array<uint8_t, DlogRecordLayout::kSize>;

// Builds a stored record from raw six-byte sources placed from byte 8 on. The count in byte 6 is
// passed separately, so it can disagree with the sources given. In each source the address and the
// quantity are 16-bit values with the low byte first: 0x34, 0x12 is address 0x1234. The sources
// must fit in the record, since the copy checks no bound.
Record WithSources(std::vector<std::array<uint8_t, 6>> sources, uint8_t count) {
    Record r{};
    for (size_t i = 0; i < sources.size(); ++i)
        std::copy(sources[i].begin(), sources[i].end(), r.begin() + 8 + 6 * static_cast<long>(i));
    r[6] = count;
    return r;
}

TEST(DlogDefinition, TimeRangeFollowsTheTriggerMode) {
    const DlogDefinition def(TwoTriggers());
    // An index with no trigger mode behind it, negative or too large, gets the range of mode 0
    // rather than an empty one.
    const struct {
        int trigger, min, max;
    } cases[] = {{0, 100, 36000}, {1, 1, 60}, {2, 100, 36000}, {-1, 100, 36000}, {7, 100, 36000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trigger);
        EXPECT_EQ(def.RangeOf(c.trigger).min, c.min);
        EXPECT_EQ(def.RangeOf(c.trigger).max, c.max);
    }
}

TEST(DlogDefinition, ThreeSourceRecordRoundTripsByteExact) {
    // The first source has quantity 3 in format 5, a four-byte integer, which gives the 12 bytes
    // expected below.
    Record stored = WithSources({{{1, 5, 10, 0, 3, 0}}, {{3, 2, 0x34, 0x12, 1, 0}}, {{4, 3, 0, 0, 8, 0}}}, 3);
    stored[0] = 1;
    stored[1] = 30;  // time 30, inside 1..60
    stored[2] = 0;
    stored[3] = 2;
    stored[4] = 1;
    const DlogDefinition def(TwoTriggers());
    DlogRecordFields f;
    wxString error;
    ASSERT_TRUE(def.Decode(stored.data(), &f, &error)) << error;
    EXPECT_EQ(f.trigger, 1);
    EXPECT_EQ(f.time, 30);
    EXPECT_EQ(f.mark, 2);
    EXPECT_EQ(f.saveMode, 1);
    ASSERT_EQ(f.sources.size(), 3u);
    EXPECT_EQ(f.sources[1].address, 0x1234);
    EXPECT_EQ(f.sources[0].ByteCount(), 12u);

    Record again;
    // The filler shows up any byte Encode leaves unwritten. Bytes 5 and 7 and the unused source
    // slots are zero in the stored record, so Encode has to write zeros there too.
    again.fill(0xEE);
    DlogDefinition::Encode(f, again.data());
    EXPECT_EQ(again, stored);
}

TEST(DlogDefinition, LoadClampsToTheDescriptionAndTheBudget) {
    // A stored record of another machine: indexes and counts beyond what this one defines.
    Record stored = WithSources(std::vector<std::array<uint8_t, 6>>(16, {{3, 2, 0, 0, 1, 0}}), 16);
    // The trigger has to be clamped before the time: 9 becomes mode 1, and only then is 65535 held
    // to that mode's upper end, 60. Clamping the time against mode 0 would give 36000.
    stored[0] = 9;
    stored[1] = 0xFF;  // 65535: beyond the range of the last trigger mode (1..60)
    stored[2] = 0xFF;
    stored[3] = 200;
    stored[4] = 3;
    const DlogDefinition def(TwoTriggers(4));
    DlogRecordFields f;
    ASSERT_TRUE(def.Decode(stored.data(), &f, nullptr));
    EXPECT_EQ(f.trigger, 1);
    EXPECT_EQ(f.time, 60);
    EXPECT_EQ(f.mark, 2);
    EXPECT_EQ(f.saveMode, 1);
    // The record holds sixteen sources, but the budget of 4 cuts the list; the load still
    // succeeds.
    EXPECT_EQ(f.sources.size(), 4u);

    Record stored200 = stored;
    stored200[6] = 200;  // a count the record cannot hold
    // The same fields object is decoded into again, so the result of 16 also shows that the four
    // earlier sources are replaced and not added to.
    ASSERT_TRUE(DlogDefinition(TwoTriggers(16)).Decode(stored200.data(), &f, nullptr));
    EXPECT_EQ(f.sources.size(), 16u);
}

TEST(DlogDefinition, BudgetFromTheDescription) {
    // The budget is held to 0..16: 40 gives 16 and -3 gives 0. An explicit 0 stays 0, unlike a
    // description that never sets it.
    const struct {
        int given, budget;
    } cases[] = {{1, 1}, {4, 4}, {16, 16}, {40, 16}, {0, 0}, {-3, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        DlogInfo info = TwoTriggers(c.given);
        EXPECT_EQ(DlogDefinition(info).Budget(), c.budget);
    }
    EXPECT_EQ(DlogDefinition(DlogInfo()).Budget(), 1);  // no budget given
}

TEST(DlogDefinition, SourcesOutsideTheTablesAreRefused) {
    // The last accepted memory type is 8 and the last accepted format is 6. Unlike the trigger or
    // the mark, these two are not clamped, because another type or format would change what is
    // logged.
    const struct {
        uint8_t type, format;
        bool ok;
    } cases[] = {{8, 0, true}, {9, 2, false}, {3, 7, false}, {0xFF, 0xFF, false}, {4, 6, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.type) << "/" << int(c.format));
        // The first source is valid, so a refusal comes from the second one alone: one bad source
        // refuses the whole record.
        const Record stored = WithSources({{{3, 2, 0, 0, 1, 0}}, {{c.type, c.format, 0, 0, 1, 0}}}, 2);
        DlogRecordFields f;
        // A value no decode of this record could produce. It must survive a refusal, so the
        // sources have to be checked before the caller's fields are written.
        f.trigger = 42;
        wxString error;
        EXPECT_EQ(DlogDefinition(TwoTriggers()).Decode(stored.data(), &f, &error), c.ok);
        if (!c.ok) {
            EXPECT_EQ(f.trigger, 42) << "fields untouched";
            EXPECT_FALSE(error.empty());
        }
    }
}

TEST(DlogDefinition, NoItemsGiveNoSelectionStoredAsFF) {
    DlogInfo info;  // no trigger modes, marks or save modes
    const DlogDefinition def(info);
    // The stored indexes are all 0, yet with empty tables there is no item 0 to select, so they
    // load as -1. The time bytes 0xE8, 0x03 are 1000 and come through unchanged.
    Record stored{};
    stored[1] = 0xE8;
    stored[2] = 0x03;
    DlogRecordFields f;
    ASSERT_TRUE(def.Decode(stored.data(), &f, nullptr));
    EXPECT_EQ(f.trigger, -1);
    EXPECT_EQ(f.mark, -1);
    EXPECT_EQ(f.saveMode, -1);
    EXPECT_EQ(f.time, 1000);
    Record out{};
    DlogDefinition::Encode(f, out.data());
    // The index -1 is stored as its low byte, 0xFF.
    EXPECT_EQ(out[0], 0xFF);
    EXPECT_EQ(out[3], 0xFF);
    EXPECT_EQ(out[4], 0xFF);
}

TEST(DlogDefinition, EncodeWritesAtMostSixteenSources) {
    DlogRecordFields f;
    // Four sources more than a record can hold: writing them all would run past the end of the
    // buffer. The sixteenth source starts at byte 8 + 15 * 6 = 98, and its memory type is checked
    // to show that the last slot is still filled.
    f.sources.assign(20, DlogSourceRecord{});
    Record out{};
    DlogDefinition::Encode(f, out.data());
    EXPECT_EQ(out[6], 16);
    EXPECT_EQ(out[8 + 15 * 6], kDlogMemVB);
}

TEST(DlogDefinition, NamesFromTheShippedDescriptionFormat) {
    DlogInfo info = TwoTriggers();
    info.triggerCount = 9;  // a broken count never reads past the arrays
    info.markCount = 5;
    const DlogDefinition def(info);
    // The trigger count of 9 is cut to 4 names although only two have text, so names are limited
    // by the array and not by which entries are filled. The mark count of 5 is cut to 3.
    EXPECT_EQ(def.TriggerNames().size(), 4u);
    EXPECT_EQ(def.MarkNames().size(), 3u);
    EXPECT_EQ(def.SaveModeNames().size(), 2u);
}

}  // namespace

namespace {

std::vector<DlogSourceRecord> Sources(int count, uint8_t format, uint16_t quantity) {
    return std::vector<DlogSourceRecord>(static_cast<size_t>(count), DlogSourceRecord{kDlogMemVB, format, 0, quantity});
}

}  // namespace

// A data log whose files the data-log reader would refuse is never stored; the message names the
// reader's limit, the same constant the reader checks.
TEST(DlogDefinition, SourcesWhoseFilesTheReaderRefusesAreNamed) {
    const wxString values = wxString::Format("at most %d values", kDlogMaxValues);
    // Sixteen equal shares add up to exactly the limit, so raising the last quantity by one is the
    // smallest step over it.
    std::vector<DlogSourceRecord> oneMore = Sources(16, kDlogFloat, kDlogMaxValues / 16);
    oneMore.back().quantity += 1;
    std::vector<DlogSourceRecord> badFormat = Sources(2, kDlogUint8, 1);
    badFormat[1].dataFormat = 9;
    // The quantity 34463 is what remains of 99999 in 16 bits (99999 - 65536), and it is still over
    // the limit. The limit covers the sum over all the sources: no quantity in the sixteen equal
    // shares is large by itself.
    const struct {
        const char* name;
        std::vector<DlogSourceRecord> sources;
        wxString named;  // empty: stored
    } cases[] = {
        {"no sources", {}, wxString()},
        {"the most values, as floats in sixteen sources", Sources(16, kDlogFloat, kDlogMaxValues / 16), wxString()},
        {"one value more", oneMore, values},
        {"one source of 34463 words (99999 typed)", Sources(1, kDlogUint16, 34463), values},
        {"sixteen sources of 65535 bytes", Sources(16, kDlogUint8, 65535), values},
        {"a format outside the table", badFormat, "data format (9)"},
        {"seventeen sources", Sources(17, kDlogUint8, 1), wxString::Format("at most %d sources", kDlogMaxDescriptors)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const wxString message = DlogSourcesLimitMessage(c.sources);
        if (c.named.empty()) {
            EXPECT_TRUE(message.empty()) << message;
        } else {
            // Only the part naming the limit or the bad format is looked for, so the wording
            // around it can change freely.
            EXPECT_NE(wxNOT_FOUND, message.Find(c.named)) << message;
        }
    }
}
