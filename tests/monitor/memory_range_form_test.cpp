/*
 * Checks the logic behind the dialog for a memory range: the type list, the start and end spins,
 * and the choices of display type and data length. Choosing a type sets the spins, the defaults
 * and whether the boxes can be changed, and choosing a display type then decides which lengths are
 * allowed. Accept validates the entry, and the tests read the final type, start, count and format
 * after it succeeds. The constructor can also take an existing range to reopen or an override for
 * the defaults.
 */
#include "monitor/memory_range_form.h"

#include <gtest/gtest.h>

#include "model/cpu_types.h"
#include "model/operand_kind.h"

namespace {

constexpr int kCpu = 0;

// Highest address of an area; addresses start at 0, so it is the size less one.
int Last(int kind) { return GetOperandAreaSize(kCpu, kind) - 1; }

// Finds the list index by the shown name, so most tests do not depend on the order of the types.
// Gives -1 for a name that is not in the list.
int ItemOf(const MemoryRangeForm& f, const char* name) {
    for (size_t i = 0; i < f.TypeItems().size(); ++i)
        if (f.TypeItems()[i].name == name) return static_cast<int>(i);
    return -1;
}

}  // namespace

TEST(MemoryRangeForm, NewTableProposesTheWholeIbArea) {
    MemoryRangeForm f(kCpu);
    const int last = Last(OPK_IB);
    ASSERT_GT(last, 0);
    EXPECT_EQ(f.TypeSelection(), 0);
    EXPECT_EQ(f.RangeText(), wxString::Format("IB(Range):0-%d", last));
    EXPECT_EQ(f.StartSpin().min, 0);
    // On a new form both spins cover the whole area. Once a type is chosen or a range reopened,
    // the start stops one short of the last address.
    EXPECT_EQ(f.StartSpin().max, last);
    EXPECT_EQ(f.StartSpin().value, 0);
    EXPECT_EQ(f.EndSpin().min, 0);
    EXPECT_EQ(f.EndSpin().max, last);
    EXPECT_EQ(f.EndSpin().value, last);
    EXPECT_EQ(f.DisplayTypeSelection(), MDT_UNSIGNED);
    EXPECT_EQ(f.DataLengthSelection(), MDL_8);
    EXPECT_TRUE(f.BoxesEnabled());
    EXPECT_FALSE(f.IsDataLengthEnabled(MDL_BIT));
    EXPECT_TRUE(f.IsDataLengthEnabled(MDL_32));

    wxString message;
    ASSERT_TRUE(f.Accept(&message));
    EXPECT_EQ(f.GetMemoryType(), OPK_IB);
    EXPECT_EQ(f.GetStart(), 0);
    // Both ends belong to the range, so 0 to last makes last + 1 elements.
    EXPECT_EQ(f.GetCount(), last + 1);
}

TEST(MemoryRangeForm, ChoosingATypeAppliesItsRangeAndDefaults) {
    struct Case {
        const char* name;
        int key;
        MemoryDisplayType display;
        MemoryDataLength length;
        bool changeable;
    };
    const Case cases[] = {
        {"VB", OPK_VB, MDT_UNSIGNED, MDL_8, true},   {"T", OPK_T, MDT_BINARY, MDL_BIT, false},
        {"C", OPK_C, MDT_BINARY, MDL_BIT, false},    {"Tcur", OPK_TW, MDT_SIGNED, MDL_16, false},
        {"Ccur", OPK_CW, MDT_SIGNED, MDL_16, false}, {"AIW", OPK_AIW, MDT_SIGNED, MDL_16, false},
        {"AQW", OPK_AQW, MDT_SIGNED, MDL_16, false}, {"SMB", OPK_SMB, MDT_UNSIGNED, MDL_8, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryRangeForm f(kCpu);
        f.ChooseType(ItemOf(f, c.name));
        const int max = Last(c.key);
        EXPECT_EQ(f.RangeText(), wxString::Format("%s(Range):0-%d", c.name, max));
        EXPECT_EQ(f.StartSpin().value, 0);
        // After a choice of type the start can reach max - 1 at most and the end begins at 1,
        // although the proposed range is still 0 to max.
        EXPECT_EQ(f.StartSpin().max, max - 1);
        EXPECT_EQ(f.EndSpin().min, 1);
        EXPECT_EQ(f.EndSpin().value, max);
        EXPECT_EQ(f.DisplayTypeSelection(), c.display);
        EXPECT_EQ(f.DataLengthSelection(), c.length);
        EXPECT_EQ(f.BoxesEnabled(), c.changeable);
        // The message is optional: a caller that does not want the text can pass null.
        ASSERT_TRUE(f.Accept(nullptr));
        EXPECT_EQ(f.GetMemoryType(), c.key);
        EXPECT_EQ(f.GetDisplayType(), c.display);
        EXPECT_EQ(f.GetDataLength(), c.length);
        // A fixed type ignores the user's radio clicks.
        f.ChooseDisplayType(MDT_HEX);
        EXPECT_EQ(f.DisplayTypeSelection(), c.changeable ? MDT_HEX : c.display);
    }
}

TEST(MemoryRangeForm, DisplayTypeRules) {
    // before is the length in force when the display type is chosen, after the length the form
    // must then hold, and the flags say which lengths stay selectable.
    struct Case {
        MemoryDataLength before;
        MemoryDisplayType display;
        MemoryDataLength after;
        bool bit, b8, b16, b32;
    };
    // A length stays if the new display type allows it and is replaced if not. Signed allows 16
    // and 32 bits, so 8 becomes 16 while 32 stays. Binary has no 32, which falls back to 16. Float
    // allows nothing but 32. Hex allows all four and changes nothing.
    const Case cases[] = {
        {MDL_8, MDT_SIGNED, MDL_16, false, false, true, true},
        {MDL_32, MDT_SIGNED, MDL_32, false, false, true, true},
        {MDL_16, MDT_UNSIGNED, MDL_16, false, true, true, true},
        {MDL_8, MDT_HEX, MDL_8, true, true, true, true},
        {MDL_32, MDT_BINARY, MDL_16, true, true, true, false},
        {MDL_8, MDT_BINARY, MDL_8, true, true, true, false},
        {MDL_8, MDT_FLOAT, MDL_32, false, false, false, true},
        {MDL_BIT, MDT_FLOAT, MDL_32, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.display << " from " << c.before);
        MemoryRangeForm f(kCpu);
        // Needed first because a new form starts as unsigned, where the bit length is disabled and
        // the choice of c.before would be ignored for the MDL_BIT case.
        f.ChooseDisplayType(MDT_HEX);  // every length selectable
        f.ChooseDataLength(c.before);
        ASSERT_EQ(f.DataLengthSelection(), c.before);
        f.ChooseDisplayType(c.display);
        EXPECT_EQ(f.DataLengthSelection(), c.after);
        EXPECT_EQ(f.IsDataLengthEnabled(MDL_BIT), c.bit);
        EXPECT_EQ(f.IsDataLengthEnabled(MDL_8), c.b8);
        EXPECT_EQ(f.IsDataLengthEnabled(MDL_16), c.b16);
        EXPECT_EQ(f.IsDataLengthEnabled(MDL_32), c.b32);
        // A disabled length cannot be chosen.
        if (!c.bit) {
            f.ChooseDataLength(MDL_BIT);
            EXPECT_EQ(f.DataLengthSelection(), c.after);
        }
        ASSERT_TRUE(f.Accept(nullptr));
        EXPECT_EQ(f.GetDisplayType(), c.display);
        EXPECT_EQ(f.GetDataLength(), c.after);
    }
}

TEST(MemoryRangeForm, AnotherTypeAfterFloatEnablesTheLengthsAgain) {
    MemoryRangeForm f(kCpu);
    // Float leaves 32 bits as the one enabled length. The defaults of the next type must lift that
    // limit, or its 8-bit default could not be selected. The bit length stays off because that
    // default is unsigned.
    f.ChooseDisplayType(MDT_FLOAT);
    f.ChooseType(ItemOf(f, "MB"));
    EXPECT_EQ(f.DisplayTypeSelection(), MDT_UNSIGNED);
    EXPECT_EQ(f.DataLengthSelection(), MDL_8);
    EXPECT_FALSE(f.IsDataLengthEnabled(MDL_BIT));
    EXPECT_TRUE(f.IsDataLengthEnabled(MDL_8));
    EXPECT_TRUE(f.IsDataLengthEnabled(MDL_16));
}

TEST(MemoryRangeForm, OpeningATableProposesTheTypeDefaultsAgain) {
    // Type, start and count: 20 bytes from 10 end at 10 + 20 - 1 = 29.
    const MemoryRangeSettings vb{OPK_VB, 10, 20};
    MemoryRangeForm f(kCpu, &vb);
    // VB is the fourth entry of the type list. This is one of the few places that depend on the
    // order of the list.
    EXPECT_EQ(f.TypeSelection(), 3);
    EXPECT_EQ(f.StartSpin().value, 10);
    EXPECT_EQ(f.EndSpin().value, 29);
    EXPECT_EQ(f.StartSpin().max, Last(OPK_VB) - 1);
    EXPECT_EQ(f.DisplayTypeSelection(), MDT_UNSIGNED);
    EXPECT_EQ(f.DataLengthSelection(), MDL_8);
    f.SetHideAddress(true);
    ASSERT_TRUE(f.Accept(nullptr));
    EXPECT_EQ(f.GetStart(), 10);
    EXPECT_EQ(f.GetCount(), 20);
    EXPECT_TRUE(f.GetHideAddress());

    // A range beyond the area is pulled inside it by the spins.
    const MemoryRangeSettings far{OPK_VB, 1000000, 50};
    MemoryRangeForm g(kCpu, &far);
    // Start and end are limited separately, each by its own maximum, so the far range shrinks to
    // the last two addresses of the area.
    EXPECT_EQ(g.StartSpin().value, Last(OPK_VB) - 1);
    EXPECT_EQ(g.EndSpin().value, Last(OPK_VB));
}

TEST(MemoryRangeForm, EndBelowStartIsRefused) {
    // Start 5 with count 1 puts the end at 5 too. Equal ends are a valid range of one element.
    const MemoryRangeSettings mb{OPK_MB, 5, 1};
    MemoryRangeForm f(kCpu, &mb);
    wxString message;
    ASSERT_TRUE(f.Accept(&message));
    EXPECT_EQ(f.GetCount(), 1);
    // The end spin accepts 4 although the start is 5; the order of the two is checked in Accept,
    // not while typing.
    f.SetEnd(4);
    EXPECT_FALSE(f.Accept(&message));
    EXPECT_EQ(message, MemoryRangeForm::RangeErrorMessage());
    EXPECT_FALSE(message.empty());
    // The entry stays as it was for the user to correct.
    EXPECT_EQ(f.StartSpin().value, 5);
    EXPECT_EQ(f.EndSpin().value, 4);
    // A refusal does not lock the form: with the end corrected, 5 to 6 is accepted and counts 2.
    f.SetEnd(6);
    ASSERT_TRUE(f.Accept(&message));
    EXPECT_EQ(f.GetCount(), 2);
}

TEST(MemoryRangeForm, OverrideReplacesTheTypeDefaults) {
    // Display type, length and whether the boxes can be changed. The override beats the defaults
    // of the first type and of a type chosen later, so VB stays on hex here instead of going to
    // unsigned.
    const MemoryTypeDefaults fixed{MDT_HEX, MDL_16, false};
    MemoryRangeForm f(kCpu, nullptr, &fixed);
    EXPECT_EQ(f.DisplayTypeSelection(), MDT_HEX);
    EXPECT_EQ(f.DataLengthSelection(), MDL_16);
    EXPECT_FALSE(f.BoxesEnabled());
    f.ChooseType(ItemOf(f, "VB"));
    EXPECT_EQ(f.DisplayTypeSelection(), MDT_HEX);
    EXPECT_FALSE(f.BoxesEnabled());
}
